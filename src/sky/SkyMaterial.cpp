// Making and removing the sky elements' materials.
#include "sky/SkyMaterial.h"

#include "sky/SkyResourceGroup.h"

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreTechnique.h>

namespace sky
{
namespace
{
void log(const std::string& line)
{
    Ogre::LogManager::getSingleton().logMessage(line);
}

// Removes the material only if it exists, so repeated calls, or a call after a failed creation, do
// nothing.
void dropMaterial(const std::string& name, const std::string& group)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(name, group))
        materials.remove(name, group);
}
}

// Only a newly created material is set up and loaded. A material found by name is returned without
// either callback being called.
Ogre::MaterialPtr takeSkyMaterial(const std::string& label, const std::string& name,
                                  const std::function<void(Ogre::Pass&)>& setUpPass,
                                  const std::function<void(Ogre::TextureUnitState&)>& setUpTextureUnit)
{
    log("Generating " + label + " material...");
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(name, getSkyResourceGroupName());
    if (!material)
    {
        log("\tMaterial not found; creating...");
        material = materials.create(name, getSkyResourceGroupName());
        log("\t\tMaterial [OK]");
        // Any failure while setting up or loading is caught here, so the half-built material does
        // not stay in the group.
        try
        {
            Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
            setUpPass(*pass);
            log("\t\tPass [OK]");
            if (setUpTextureUnit)
            {
                setUpTextureUnit(*pass->createTextureUnitState());
                log("\t\tTextureUnit [OK]");
            }
            material->load();
        }
        catch (...)
        {
            // Its owner logs its own removal; this one never was its.
            const std::string group = material->getGroup();
            // The group was read before this line, because the pointer is empty once it is reset.
            material.reset();
            dropMaterial(name, group);
            throw;
        }
        log("\tDONE");
    }
    log("DONE");
    return material;
}

// The caller's pointer is reset through the reference. A null material falls back to the sky
// group, for example after a build that failed before the material existed.
void removeSkyMaterial(const std::string& label, const std::string& name, Ogre::MaterialPtr& material,
                       const std::function<void()>& removeAlongside)
{
    log("Removing " + label + " material...");
    if (removeAlongside)
        removeAlongside();
    const std::string group = material ? material->getGroup() : getSkyResourceGroupName();
    material.reset();
    dropMaterial(name, group);
    log("DONE");
}
}
