// What a loaded track and its tiles use of the race scene: the scene manager, the
// terrain, the physics world, the tile lightmap cache and how the lightmaps are lit and
// filtered. The race scene implements it.
#pragma once

#include "graphics/LightMapBakeParameters.h"

namespace Ogre
{
class SceneManager;
}
namespace nxOgre
{
class scene;
}
class PhysicBase;
class TempImageManagerTLM;
class TerrainObject;

class TrackScene
{
public:
    virtual Ogre::SceneManager* getSceneManager() = 0;
    virtual TerrainObject* getTerrainObject() const = 0;
    virtual PhysicBase* getPhysicBase() const = 0;
    virtual nxOgre::scene* getPhysicScene() const = 0;
    virtual TempImageManagerTLM* getLightmapCache() const = 0;
    // The light the tiles' lightmaps are baked in and their materials' filtering; each tile
    // sets its own surface offset and hit recording.
    virtual LightMapBakeParameters getLightMapParameters() const = 0;

protected:
    ~TrackScene() = default;
};
