// Making and removing the sky elements' materials.
#include "sky/SkyMaterial.h"

#include "sky/SkyResourceGroup.h"

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>

namespace sky
{
Ogre::MaterialPtr takeSkyMaterial(const std::string& name, const std::function<void(Ogre::Material&)>& setUp)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(name, getSkyResourceGroupName());
    if (material)
        return material;
    material = materials.create(name, getSkyResourceGroupName());
    try
    {
        setUp(*material);
        material->load();
    }
    catch (...)
    {
        removeSkyMaterial(material);
        throw;
    }
    Ogre::LogManager::getSingleton().logMessage("Sky material " + name + " made");
    return material;
}

void removeSkyMaterial(Ogre::MaterialPtr& material)
{
    if (!material)
        return;
    const std::string name = material->getName();
    const std::string group = material->getGroup();
    material.reset();
    Ogre::MaterialManager::getSingleton().remove(name, group);
}
}
