// Building the race's vegetation.
#include "VegetationManager.h"

#include "DesertTreeLoader.h"
#include "GameConfiguration.h"
#include "GrassLoaderSR.h"
#include "GrassTreeLoader.h"
#include "VegetationScene.h"
#include "graphics/OgreToyPicture.h"
#include "graphics/TempImageManager.h"
#include "graphics/ToyPictureGrey.h"
#include "graphics/ToyPictureRGBA.h"
#include "paging/BatchPage.h"
#include "paging/GeometryPager.h"
#include "paging/GrassPage.h"
#include "paging/ImpostorPage.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"

#include <OGRE/OgreException.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>

namespace
{
// Both pagers use squares of this side, and their bounds cover the whole terrain from the origin.
constexpr float kTreePageSize = 50.0f;  // world units
constexpr float kGrassPageSize = 50.0f;  // world units
constexpr float kGrassRange = 100.0f;    // world units: no blade farther from the camera
constexpr uint8_t kGrassQueue = 50;      // the main queue, with the terrain
// Used directly as the grass colour map with lightmaps off; with them on, it is loaded at
// kGrassColourSize square and the lightmap is multiplied into it.
const char* const kGrassColours = "map1_TX_new3_grass.png";
const char* const kGrassColourTexture = "VG_Grass_Color_Map";
constexpr uint32_t kGrassColourSize = 1024;  // pixels, the colour map's side
// Compared by string with the settings' resources file, and a match selects the smaller impostor
// pictures.
const char* const kLowResources = "resources_low.cfg";
constexpr uint32_t kImpostorPixels = 128;    // one picture of an atlas, each side
constexpr uint32_t kLowImpostorPixels = 64;  // with the low-detail resources

// The side in world units is (page size - 1) steps of the horizontal scale: a page size of 513 at
// scale 2.0 gives 1024.
float terrainSize(const TerrainObject& terrain)
{
    return (terrain.getPageSize() - 1.0f) * terrain.getHorizontalScale();
}

// A pager of the given page size over the whole terrain, following the camera.
std::unique_ptr<GeometryPager> terrainPager(Ogre::Camera* camera, float pageSize, const TerrainObject& terrain)
{
    auto pager = std::make_unique<GeometryPager>(camera, pageSize);
    const float size = terrainSize(terrain);
    pager->setBounds(TBounds(0.0f, 0.0f, size, size));
    return pager;
}
}

VegetationManager::VegetationManager() = default;

VegetationManager::~VegetationManager()
{
    // The pages unload through the loader: they go first, the loader before its geometry.
    if (grassGeometry)
        grassGeometry->removeDetailLevels();
    grassLoader.reset();
    grassGeometry.reset();
    if (treeGeometry)
        treeGeometry->removeDetailLevels();
    treeLoader.reset();
    treeGeometry.reset();
    // These two hold something only while setGrassColours runs, so resetting them here covers a
    // throw before that method released them.
    grassColourTexture.reset();
    grassColourPicture.reset();
}

VegetationPlan VegetationManager::planFor(const VegetationScene& scene)
{
    const GameConfiguration& config = scene.getSettings();
    return VegetationPlanning::plan(scene.getTerrainObject()->getName(), config.getTreeDensity(),
                                    config.getGrassDensity());
}

void VegetationManager::log(const std::string& text) const
{
    if (plan.kind == VegetationKind::Grass)
        Ogre::LogManager::getSingleton().logMessage(text);
}

void VegetationManager::init(VegetationScene& scene, Ogre::Camera* camera, MapObject& track)
{
    // The plan is replaced on each init; with None no pager is made, so update does nothing.
    plan = planFor(scene);
    if (plan.kind == VegetationKind::None)
        return;
    // Trees and grass are chosen separately, so either terrain kind can have one without the
    // other.
    if (plan.hasTrees())
    {
        log("init trees ... ");
        buildTrees(scene, camera, track);
        log("init trees ... done");
    }
    if (plan.grassDensity > 0.0f)
    {
        log("init grass ...");
        buildGrass(scene, camera, track);
        log("init grass ... done");
    }
    // The first update pages in what lies around the camera as soon as everything is built.
    update();
}

void VegetationManager::buildTrees(VegetationScene& scene, Ogre::Camera* camera, MapObject& track)
{
    TerrainObject* terrain = scene.getTerrainObject();
    treeGeometry = terrainPager(camera, kTreePageSize, *terrain);
    const TBounds bounds = treeGeometry->getBounds();
    treeGeometry->addDetailLevel<BatchPage>(plan.batchRange, 0.0f);
    treeGeometry->addDetailLevel<ImpostorPage>(plan.impostorRange, 0.0f);
    const GameConfiguration& config = scene.getSettings();
    // Low-detail resources give 64-pixel atlas pictures instead of 128.
    treeGeometry->setImpostorResolution(config.getResourcesFile() == kLowResources ? kLowImpostorPixels
                                                                                    : kImpostorPixels);
    // The atlases are rendered once and kept with the player's other caches.
    const std::string savePath = config.getSavePath();
    // Without a save path the folder is empty rather than a bare "tmp/", which would be resolved
    // against the working directory.
    treeGeometry->setImpostorCacheFolder(savePath.empty() ? std::string() : savePath + "tmp/");

    TreeLoader::Ground ground;
    ground.sceneManager = scene.getSceneManager();
    ground.physics = scene.getPhysicBase();
    // Both fields keep references into the track and the terrain, so these must outlive the
    // loader, whose getCoverage and getTerrainHeight call them after planting.
    ground.coverage = [&track](float x, float z) { return track.getCoverage(x, z); };
    ground.height = [terrain](float x, float z) { return terrain->getHeight(x, z); };
    // With lightmaps off the loader gets no lightmap, even when the scene has one, so no shadows
    // are stamped.
    ground.lightmap = config.isLightMapsEnabled() ? scene.getLightmapPicture() : nullptr;
    ground.lightmapHasTrees = scene.lightmapHasTrees();
    ground.cache = scene.getImageCache();
    ground.lightmapCacheName = plan.lightmapName();
    // None has already returned from init, so any plan other than Grass here is the desert.
    if (plan.kind == VegetationKind::Grass)
        treeLoader = std::make_unique<GrassTreeLoader>("GrassTrees", treeGeometry.get(), bounds, std::move(ground),
                                                       plan.treeCount);
    else
        treeLoader = std::make_unique<DesertTreeLoader>("DesertTrees", treeGeometry.get(), bounds, std::move(ground),
                                                        plan.treeCount);
    // The loader is attached before createTrees, which plants every tree and then calls
    // loadLightmap.
    treeGeometry->setPageLoader(treeLoader.get());
    treeLoader->createTrees();
}

void VegetationManager::buildGrass(VegetationScene& scene, Ogre::Camera* camera, MapObject& track)
{
    TerrainObject* terrain = scene.getTerrainObject();
    grassGeometry = terrainPager(camera, kGrassPageSize, *terrain);
    const TBounds bounds = grassGeometry->getBounds();
    grassGeometry->addDetailLevel<GrassPage>(kGrassRange, 0.0f);
    grassLoader = std::make_unique<GrassLoaderSR>(grassGeometry.get());
    grassLoader->setTerrainObject(terrain);
    grassLoader->setMapObject(&track);
    grassLoader->setRenderQueueGroup(kGrassQueue);

    const bool desert = plan.kind == VegetationKind::Desert;
    // The desert and the grass terrain each get their own blade picture; the sizes below differ
    // the same way.
    GrassLayer* layer = grassLoader->addLayer(desert ? "GRAS/gras5.png" : "GRAS/gras4.png");
    layer->setDensity(plan.grassDensity);  // blades per square unit, the plan's
    if (desert)
    {
        layer->setMaximumSize(2.0f, 0.8f);
        layer->setMinimumSize(1.5f, 0.4f);
    }
    else
    {
        layer->setMaximumSize(1.2f, 0.6f);
        layer->setMinimumSize(1.0f, 0.4f);
    }
    layer->setRenderTechnique(GRASSTECH_QUAD, true);
    layer->setAnimationEnabled(true);
    layer->setSwayLength(0.2f);
    layer->setSwaySpeed(0.5f);
    layer->setSwayDistribution(10.0f);
    // The colours are set before the bounds and the page loader, so the layer is complete before
    // the pager can load a page with it.
    setGrassColours(scene, *layer);
    log("init grass [last steps]...");
    layer->setMapBounds(bounds);
    grassGeometry->setPageLoader(grassLoader.get());
}

void VegetationManager::setGrassColours(VegetationScene& scene, GrassLayer& layer)
{
    // Lightmaps are used only when the settings enable them, the same rule buildTrees applies.
    ToyPictureGrey* lightmap = scene.getSettings().isLightMapsEnabled() ? scene.getLightmapPicture() : nullptr;
    const bool desert = plan.kind == VegetationKind::Desert;
    if (!lightmap)
    {
        // Without lightmaps the desert's sand-coloured blades keep their own colour.
        if (!desert)
            layer.setColorMap(kGrassColours, CHANNEL_COLOR);
        return;
    }
    // Without a render system (tools, tests) there are no textures to tint with.
    const bool textures = Ogre::Root::getSingleton().getRenderSystem() != nullptr;
    // The desert tints its blades from the lightmap alone, so no colour picture is loaded,
    // multiplied or cached.
    if (desert)
    {
        if (!textures)
            return;
        grassColourTexture = std::make_unique<OgreToyPicture>(kGrassColourTexture, lightmap, true);
        layer.setColorMap(grassColourTexture->getTexture(), CHANNEL_COLOR);
        grassColourTexture.reset();
        return;
    }
    log("init grass [load image]...");
    grassColourPicture = std::make_unique<ToyPictureRGBA>();
    TempImageManager* cache = scene.getImageCache();
    // The cache is tried first under the plan's name; a missing cache, or a failed load, falls
    // through to building the picture.
    const bool cached = cache && cache->loadImage(*grassColourPicture, plan.grassColorMapName());
    if (!cached)
    {
        // The picture is loaded at 1024 by 1024; a failure throws the engine's file-not-found
        // exception out of init.
        if (!grassColourPicture->loadFromFile(kGrassColours, kGrassColourSize, kGrassColourSize, Ogre::RGN_DEFAULT))
            OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                        std::string("Cannot load the picture '") + kGrassColours + "'", "VegetationManager::setGrassColours");
        log("init grass [multiply image]...");
        // The lightmap is multiplied in at the picture's origin, and the result is saved so a
        // later race with the same plan loads it instead.
        grassColourPicture->multiplyRegion(0, 0, *lightmap);
        if (cache)
            cache->saveImage(*grassColourPicture, plan.grassColorMapName());
        log("init grass [convert image]...");
    }
    // Without a render system the picture is still built and cached, then dropped without tinting
    // the layer.
    if (textures)
    {
        grassColourTexture = std::make_unique<OgreToyPicture>(kGrassColourTexture, grassColourPicture.get(), false);
        if (!cached)
            log("init grass [set color map]...");
        layer.setColorMap(grassColourTexture->getTexture(), CHANNEL_COLOR);
    }
    // The layer keeps the colours it read from the texture: neither the texture nor its
    // picture is drawn or read again.
    grassColourTexture.reset();
    grassColourPicture.reset();
}

void VegetationManager::update()
{
    // Either pager may be absent, depending on the plan, so each is checked before updating.
    if (treeGeometry)
        treeGeometry->update();
    if (grassGeometry)
        grassGeometry->update();
}
