// The terrain's lightmap.
#include "TerrainLightmap.h"

#include "RaceSettings.h"
#include "VegetationPlan.h"
#include "graphics/CLightMap.h"
#include "graphics/TempImageManager.h"
#include "physic/PhysicBase.h"
#include "track/TerrainObject.h"

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>

namespace
{
constexpr float kSurfaceOffset = 0.6f;  // world units

void log(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}
}

TerrainLightmap::TerrainLightmap(PhysicBase& physics, Ogre::SubEntity& ground, const LightMapBakeParameters& light)
    : physics(physics), ground(&ground), bakeParameters(light)
{
    bakeParameters.surfaceOffset = kSurfaceOffset;
    bakeParameters.recordHits = false;
}

TerrainLightmap::~TerrainLightmap() = default;

bool TerrainLightmap::loadCached(TempImageManager* cache, bool vegetationEnabled, const VegetationPlan& plan)
{
    // Only a race that plants trees has a picture with their shadows.
    const std::string vegetationKey = plan.lightmapName();
    const auto source = RaceSettings::chooseLightmapSource(
        vegetationEnabled, plan.hasTrees() && cache && cache->exists(vegetationKey),
        cache && cache->exists(RaceSettings::kLightmapName));
    // A cached picture that does not read is baked anew.
    if (source == RaceSettings::LightmapSource::VegetationCache && cache->loadImage(picture, vegetationKey))
    {
        lightmap = std::make_unique<CLightMap>(&physics, ground, kSize, false, bakeParameters);
        // The trees' shadows are already in it.
        withTrees = true;
        lightmap->loadFromPicture(&picture);
        return true;
    }
    if (source != RaceSettings::LightmapSource::Compute && cache->loadImage(picture, RaceSettings::kLightmapName))
    {
        lightmap = std::make_unique<CLightMap>(&physics, ground, kSize, false, bakeParameters);
        lightmap->loadFromPicture(&picture);
        return true;
    }
    return false;
}

void TerrainLightmap::bake(TempImageManager* cache)
{
    log("setPaging...");
    // The rays bring in the shapes along them: a full track's all at once took hundreds of MB.
    physics.setPaging(true);
    log("LightMap...");
    lightmap = std::make_unique<CLightMap>(&physics, ground, 0.0f, kSize, false, bakeParameters);
    lightmap->saveToPicture(&picture);
    if (cache)
        cache->saveImage(picture, RaceSettings::kLightmapName);
}

void TerrainLightmap::upload()
{
    lightmap->loadFromPicture(&picture);
}

void TerrainLightmap::takePlainPicture(TempImageManager& cache)
{
    if (cache.loadImage(picture, RaceSettings::kLightmapName))
        withTrees = false;
}

void TerrainLightmap::applyTo(TerrainObject& terrain)
{
    log("SetMaterial...");
    lightmap->createMaterial();
    // Without a render system there is no lightmap texture and so no material to take.
    if (Ogre::MaterialManager::getSingleton().resourceExists(lightmap->getName()))
        terrain.setCustomMaterial(lightmap->getName());
    lightmap->releaseSurface();
    ground = nullptr;
}
