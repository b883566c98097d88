// The materials the dome, the sun and the starfield make for themselves in the sky's
// resource group: taken when the group has one of the name, else made, set up and loaded.
#pragma once

#include <OGRE/OgreMaterial.h>

#include <functional>
#include <string>

namespace sky
{
// The group's material of that name, or a new one that setUp fills before it is loaded. A new
// one whose setting up throws is removed again before the exception passes on.
Ogre::MaterialPtr takeSkyMaterial(const std::string& name, const std::function<void(Ogre::Material&)>& setUp);
// Removes the material from its group and lets go of it; nothing for a null one.
void removeSkyMaterial(Ogre::MaterialPtr& material);
}
