// What the vegetation set-up uses of the race scene: the settings, the scene manager, the
// physics world the trunks stand in, the terrain, the terrain lightmap's picture the trees
// shade and the track's image cache. The race scene implements it.
#pragma once

namespace Ogre
{
class SceneManager;
}
class GameConfiguration;
class PhysicBase;
class TempImageManager;
class TerrainObject;
class ToyPictureGrey;

class VegetationScene
{
public:
    virtual const GameConfiguration& getSettings() const = 0;
    virtual Ogre::SceneManager* getSceneManager() = 0;
    virtual PhysicBase* getPhysicBase() const = 0;
    virtual TerrainObject* getTerrainObject() const = 0;
    // The grey terrain lightmap; null with lightmaps off.
    virtual ToyPictureGrey* getLightmapPicture() const = 0;
    // Whether that picture came from the cache with the trees' shadows already in it.
    virtual bool lightmapHasTrees() const = 0;
    // The track's cache of generated pictures; null without a per-user folder.
    virtual TempImageManager* getImageCache() const = 0;

protected:
    ~VegetationScene() = default;
};
