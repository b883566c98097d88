// Template entities of a tile type, which load the meshes its placed tiles take.
#include "track/TileTemplate.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreSceneManager.h>

#include <stdexcept>

// Creates named template entities through the scene manager for a tile type's render, physics and
// smooth meshes, so each mesh is loaded once before placed tiles use it. createInstance then hands
// out the template entities' meshes, and nextInstanceName hands out the names. destroyAll removes
// every entity made here, both when the constructor fails partway and in the destructor. Names
// join the type's name, a role and an index: a type "curve" gets "curve_PhysicEntity_Template0",
// "curve_PhysicEntity_Template1" and so on.
TileTemplate::TileTemplate(const std::string& name, const std::string& renderMesh,
                           const std::vector<std::string>& physicMeshes, const std::vector<std::string>& smoothMeshes,
                           Ogre::SceneManager* sceneManager, bool lightMapped)
    : sceneManager(sceneManager), name(name), renderMeshName(renderMesh), lightMapped(lightMapped)
{
    try
    {
        if (!renderMesh.empty())
            renderEntity = createTemplateEntity(name + "_RenderEntity_Template", renderMesh);
        for (size_t i = 0; i < physicMeshes.size(); ++i)
            physicEntities.push_back(
                createTemplateEntity(name + "_PhysicEntity_Template" + std::to_string(i), physicMeshes[i]));
        for (size_t i = 0; i < smoothMeshes.size(); ++i)
            smoothEntities.push_back(
                createTemplateEntity(name + "_PhysicSmoothEntity_Template" + std::to_string(i), smoothMeshes[i]));
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the entities made before
        // the failing mesh are destroyed here before the exception goes on.
        destroyAll();
        throw;
    }
}

TileTemplate::~TileTemplate()
{
    destroyAll();
}

Ogre::Entity* TileTemplate::createTemplateEntity(const std::string& entityName, const std::string& meshName)
{
    try
    {
        return sceneManager->createEntity(entityName, meshName);
    }
    catch (const Ogre::Exception& error)
    {
        // Callers see one exception type, naming the mesh, whatever the engine raised.
        throw std::runtime_error("mesh \"" + meshName + "\" can't be loaded (" + error.getDescription() + ")");
    }
}

void TileTemplate::destroyAll()
{
    // Null when the render mesh name was empty or loading failed before it.
    if (renderEntity)
        sceneManager->destroyEntity(renderEntity);
    // Nulled and cleared so that a later call destroys nothing twice.
    renderEntity = nullptr;
    for (Ogre::Entity* entity : physicEntities)
        sceneManager->destroyEntity(entity);
    physicEntities.clear();
    for (Ogre::Entity* entity : smoothEntities)
        sceneManager->destroyEntity(entity);
    smoothEntities.clear();
}

std::string TileTemplate::nextInstanceName()
{
    // Post-increment: the first instance of "curve" is "curve.0", the next "curve.1".
    return name + "." + std::to_string(instanceCounter++);
}

std::string TileTemplate::createInstance(std::vector<Ogre::MeshPtr>& physicMeshes,
                                         std::vector<Ogre::MeshPtr>& smoothMeshes)
{
    // Appends to the caller's vectors without clearing them, one mesh per template entity in
    // creation order.
    for (const Ogre::Entity* entity : physicEntities)
        physicMeshes.push_back(entity->getMesh());
    for (const Ogre::Entity* entity : smoothEntities)
        smoothMeshes.push_back(entity->getMesh());
    return nextInstanceName();
}
