// The terrain's lightmap: a grey picture of the light on the ground, read from the track's
// image cache or baked by rays through the physics world and stored there for the next race,
// and the texture and material the terrain is drawn with. The trees stamp their shadows into
// the picture; a picture cached with them in is taken only when the same trees are planted.
#pragma once

#include "graphics/LightMapBakeParameters.h"
#include "graphics/ToyPictureGrey.h"

#include <memory>

namespace Ogre
{
class SubEntity;
}

class CLightMap;
class PhysicBase;
class TempImageManager;
class TerrainObject;
struct VegetationPlan;

class TerrainLightmap
{
public:
    static constexpr int kSize = 1024;  // pixels, each side

    // For the terrain's ground mesh (borrowed, as the physics), lit and filtered as the race's
    // lightmaps are.
    TerrainLightmap(PhysicBase& physics, Ogre::SubEntity& ground, const LightMapBakeParameters& light);
    ~TerrainLightmap();
    TerrainLightmap(const TerrainLightmap&) = delete;
    TerrainLightmap& operator=(const TerrainLightmap&) = delete;

    // The cached picture, uploaded: the one with the trees' shadows when vegetation is on and
    // the plan's trees were cached, else the plain one. False when none reads (the cache may be
    // null): the lightmap is then to be baked.
    bool loadCached(TempImageManager* cache, bool vegetationEnabled, const VegetationPlan& plan);
    // Rays through the physics world; the picture is stored in the cache when there is one.
    void bake(TempImageManager* cache);
    // The picture into the texture again, once the trees have stamped their shadows in it.
    void upload();
    // The plain picture back from the cache, when the trees whose shadows it holds are gone.
    void takePlainPicture(TempImageManager& cache);
    // The terrain drawn in the lightmap's material; the ground mesh is no longer needed.
    void applyTo(TerrainObject& terrain);

    ToyPictureGrey* getPicture() { return &picture; }
    // Whether the picture came from the cache with the trees' shadows in it.
    bool hasTrees() const { return withTrees; }

private:
    PhysicBase& physics;
    Ogre::SubEntity* ground;  // null once the terrain no longer needs its mesh
    LightMapBakeParameters bakeParameters;
    ToyPictureGrey picture;
    std::unique_ptr<CLightMap> lightmap;  // null until loaded or baked
    bool withTrees = false;
};
