// The materials the dome, the sun and the starfield make for themselves in the sky's
// resource group: taken when the group has one of the name, else made, set up and loaded,
// each step written to the engine's log under the element's label ("sky dome", "sun", ...).
#pragma once

#include <OGRE/OgreMaterial.h>

#include <functional>
#include <string>

namespace Ogre
{
class Pass;
class TextureUnitState;
}

namespace sky
{
// The group's material of that name, or a new one: setUpPass fills its first pass, then,
// when given, setUpTextureUnit the one texture unit added to that pass, and it is loaded.
// A new one whose setting up throws is removed again before the exception passes on.
Ogre::MaterialPtr takeSkyMaterial(const std::string& label, const std::string& name,
                                  const std::function<void(Ogre::Pass&)>& setUpPass,
                                  const std::function<void(Ogre::TextureUnitState&)>& setUpTextureUnit = {});
// Removes the group's material of that name, if it holds one, and lets go of the reference;
// removeAlongside, when given, first removes what the material was made with.
void removeSkyMaterial(const std::string& label, const std::string& name, Ogre::MaterialPtr& material,
                       const std::function<void()>& removeAlongside = {});
}
