// The race scene.
#include "GameScene.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "LogStream.h"
#include "RaceResourceGroup.h"
#include "RaceSettings.h"
#include "GamePlay.h"
#include "HighScorePath.h"
#include "RaceSky.h"
#include "ScreenProjection.h"
#include "SpeedEffects.h"
#include "StepClock.h"
#include "TerrainLightmap.h"
#include "VegetationManager.h"
#include "XMLParser.h"
#include "ai/StrategicAI.h"
#include "graphics/ShadowReceiverRange.h"
#include "graphics/TempImageManager.h"
#include "graphics/TempImageManagerTLM.h"
#include "graphics/ToyPictureGrey.h"
#include "physic/CameraRig.h"
#include "physic/Car.h"
#include "physic/CarDesc.h"
#include "physic/PhysicBase.h"
#include "physic/RaceMaterials.h"
#include "physic/TerrainPhysicManager.h"
#include "sound/SoundManager.h"
#include "track/CheckPointTracker.h"
#include "track/MapDescription.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TerrainPageSource.h"
#include "track/TrackDetail.h"
#include "track/TrackFileNames.h"
#include "track/TrackRecords.h"
#include "track/TrackTile.h"

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>
#include <CEGUI/Window.h>

#include <cassert>
#include <stdexcept>
#include <chrono>
#include <memory>

namespace
{
const char* const kLightmapCacheName = "lightmaps";
// The trained networks lie beside the game, and the learning driver's training files go
// there too, beside the screenshots.
const char* const kNetworkFolder = "";
const char* const kTrainingFolder = "";
constexpr float kCameraWindowSeconds = 0.4f;
constexpr float kCameraDelaySeconds = 0.3f;
constexpr float kCameraOffset = -0.25f;
constexpr float kStartSquare = 4.0f;        // world units about the start the car stands above
constexpr float kMarkerHeight = 1.0f;       // the AI marker floats this far above the ground
constexpr float kShadowFarDistance = 15.0f;
const Ogre::ColourValue kShadowColour(0.7f, 0.7f, 0.7f, 1.0f);
const Ogre::ColourValue kSunColour(0.88235295f, 1.5882354f, 2.2213373f, 1.0f);
const Ogre::Vector3 kSunDirection(0.25218579f, -0.86644399f, -0.43090263f);
constexpr float kSkyBoxDistance = 100.0f;
const char* const kSkyBoxMaterial = "CubeMapSky/sky05";

void log(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}

// Shows a loading stage on the loading screen at once, before the stage's work starts.
void showCaption(CEGUI::Window* caption, const char* text)
{
    if (!caption)
        return;
    caption->setText(text);
    Ogre::Root::getSingleton().renderOneFrame();
}

// Keeps a long stage's caption moving: "<stage> 40%", drawn at most about once a second.
MapObject::Progress stageProgress(CEGUI::Window* caption, const std::string& stage)
{
    if (!caption)
        return nullptr;
    auto shown = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    return [caption, stage, shown](int done, int total) {
        const auto now = std::chrono::steady_clock::now();
        if (total <= 0 || now - *shown < std::chrono::seconds(1))
            return;
        *shown = now;
        showCaption(caption, (stage + " " + std::to_string(done * 100 / total) + "%").c_str());
    };
}

Ogre::RenderWindow* renderWindow()
{
    return GameManager::getInstance()->getRenderWindow();
}

GameConfiguration& gameSettings()
{
    GameConfiguration* own = GameManager::getInstance()->getGameConfiguration();
    if (!own)
        throw std::logic_error("the race scene is made once the game has its settings");
    return *own;
}
}

GameScene::GameScene() : GameScene(gameSettings())
{
}

GameScene::GameScene(GameConfiguration& settings) : settings(settings), effects(settings)
{
    // A scene made in part is taken down as a whole one is, in destroy()'s order.
    try
    {
        create();
    }
    catch (...)
    {
        destroy();
        throw;
    }
}

GameScene::~GameScene()
{
    destroy();
}

void GameScene::create()
{
    const std::string savePath = settings.getSavePath();
    // Without a per-user folder there is nowhere to keep lightmaps: they are baked each time.
    if (!savePath.empty())
        lightmapCache = std::make_unique<TempImageManagerTLM>(kLightmapCacheName, savePath);
    log("\n\nCreating [GameScene]...");
    log("creating TerrainSceneManager");
    // The octree scene manager with our own terrain page source stands in for the engine's
    // old terrain scene manager.
    sceneManager = Ogre::Root::getSingleton().createSceneManager("OctreeSceneManager");
    if (Ogre::OverlaySystem* overlays = GameManager::getInstance()->getOverlaySystem())
        sceneManager->addRenderQueueListener(overlays);
    cameraRig = std::make_unique<CameraRig>("Default_Cam", sceneManager, kCameraWindowSeconds, kCameraDelaySeconds);
    cameraRig->setOffset(kCameraOffset);
    SoundManager::getInstance()->setCamera(cameraRig->getCamera());
    log("creating PhysicBase");
    physics = std::make_unique<PhysicBase>(Ogre::Root::getSingletonPtr(), sceneManager, savePath);
    physics->init();
    createRaceMaterials(*physics->getScene());
    log("creating scene object managers");
    mapObject = std::make_unique<MapObject>(this, physics->getScene());
    terrainSource = std::make_unique<TerrainPageSource>(sceneManager);
    terrain = std::make_unique<TerrainObject>(sceneManager, terrainSource.get());
    terrainSource->addListener(terrain.get());
    log("\nCreating [GameScene]...done\n");
}

void GameScene::load(const MapDescription& map, CEGUI::Window* caption)
{
    load(TrackRecords::read(map, TerrainObject::kTerrainListPath, MapObject::kTileListPath), caption);
}

void GameScene::load(const TrackRecords& track, CEGUI::Window* caption)
{
    const MapDescription& map = track.description;
    log("\n\n" + std::string(47, '*') + "\nLoad [GameScene]...\n");
    StepClock clock("race load");
    RaceResourceGroup::prepare();
    clock.step("race resources");

    log("\n\nCreating World...");
    showCaption(caption, "Creating World...");
    createWorld();
    clock.step("world and sky");
    terrain->load(track.terrain);
    clock.step("terrain");

    log("\n\nBuilding Track...");
    showCaption(caption, "Building Track...");
    mapObject->setProgress(stageProgress(caption, "Building Track..."));
    createTrack(track);
    clock.step("track");

    log("\n\nLoading Lightmap...");
    showCaption(caption, "Loading Lightmap...");
    createTerrainLightmap(map, caption);
    clock.step("terrain lightmap");

    log("\n\nCreating Static Geometry...");
    showCaption(caption, "Creating Static Geometry...");
    mapObject->setProgress(stageProgress(caption, "Creating Static Geometry..."));
    createStaticGeometry();
    mapObject->setProgress(nullptr);
    clock.step("static geometry");

    if (settings.isVegetationEnabled())
    {
        createVegetation(caption);
        clock.step("vegetation");
    }

    if (terrainLightmap)
    {
        terrainLightmap->applyTo(*terrain);
        // The terrain as one mesh was only the surface to make the lightmap on; the race
        // draws the page's tiles.
        terrain->destroyMesh();
    }
    clock.step("terrain material");
    createTrackDetail();
    clock.step("far view");
    // After the terrain's tiles are remade with their material, and with only the track's
    // tiles near the start in the scene.
    limitShadowReceivers();

    log("\n\nCreating Cars...");
    showCaption(caption, "Creating Cars...");
    createCar();
    createRaceRules(map);
    createAI();
    drawStartView();

    physics->resume();
    physics->addListener(this);  // last: the camera follows the car's finished step
    clock.step("car, rules and AI");
    log("\nLoad [GameScene]...done\n" + std::string(47, '*') + "\n");
}

void GameScene::drawStartView()
{
    // The GL driver compiles a material's shaders when it first draws it: drawn first in
    // the race, the start view stood still for a second and more. Drawn here, behind the
    // loading screen, from where the race's first frame will look.
    if (!car || !viewport)
        return;
    cameraRig->update(physics->getStep(), 0.0f, car->getHeading(true));
    const Ogre::Vector3 eye = cameraRig->getPosition();
    cameraRig->follow(terrain->getHeight(eye.x, eye.z));
    if (vegetation)
        vegetation->update();
    if (trackDetail)
        trackDetail->update(cameraRig->getCamera()->getDerivedPosition());
    Ogre::Root::getSingleton().renderOneFrame();
}

void GameScene::createWorld()
{
    const GameConfiguration& config = settings;
    // What this race is built with, as the options menu last saved it.
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    log(std::string("Race graphics: shadows ") + onOff(config.isShadowEnabled()) + ", HDR " +
        onOff(config.isHDREnabled()) + ", vegetation " + onOff(config.isVegetationEnabled()) + ", motion blur " +
        onOff(config.isMotionBlurEnabled()) + ", advanced sky " + onOff(config.isAdvancedSkyEnabled()) +
        ", lightmaps " + onOff(config.isLightMapsEnabled()));
    if (config.isShadowEnabled())
    {
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
        sceneManager->setShadowColour(kShadowColour);
        sceneManager->setShadowTexturePixelFormat(Ogre::PF_L8);
        sceneManager->setShadowTextureSelfShadow(false);
        sceneManager->setShadowFarDistance(kShadowFarDistance);
        const unsigned size = RaceSettings::shadowTextureSize(config.getShadowQuality());
        sceneManager->setShadowTextureSize(static_cast<unsigned short>(size));
    }
    else
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    createSky();
    staticGeometry = sceneManager->createStaticGeometry("Default_Static_Geometry");
}

void GameScene::createSky()
{
    GameConfiguration& config = settings;
    if (config.isAdvancedSkyEnabled())
    {
        raceSky = std::make_unique<RaceSky>();
        std::string error;
        if (!raceSky->create(Ogre::Root::getSingletonPtr(), sceneManager, renderWindow(), error))
        {
            log("Advanced sky failed, using the sky box: " + error);
            raceSky.reset();
            config.setAdvancedSkyEnabled(false);
        }
    }
    if (!raceSky)
    {
        sceneManager->setSkyBox(true, kSkyBoxMaterial, kSkyBoxDistance, true);
        Ogre::Light* sun = sceneManager->createLight("SkySun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        sun->setDiffuseColour(kSunColour);
        sun->setSpecularColour(kSunColour);
        sun->setCastShadows(false);
        sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
        sun->getParentSceneNode()->setDirection(kSunDirection.normalisedCopy(), Ogre::Node::TS_WORLD);
    }
    // Adds no light; it only casts the texture shadows, straight down.
    Ogre::Light* shadowLight = sceneManager->createLight("shadowLight");
    shadowLight->setType(Ogre::Light::LT_DIRECTIONAL);
    shadowLight->setDiffuseColour(Ogre::ColourValue::Black);
    shadowLight->setSpecularColour(Ogre::ColourValue::Black);
    shadowLight->setPowerScale(0.0f);
    shadowLight->setCastShadows(true);
    sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(shadowLight);
    shadowLight->getParentSceneNode()->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Node::TS_WORLD);
}

void GameScene::createTrack(const TrackRecords& track)
{
    assert(track.tiles && "the track's records come with the tile list they were checked against");
    mapObject->setScale(terrain->getHorizontalScale(), terrain->getPageSize());
    mapObject->load(track.description.filePath, track.entries, *track.tiles);
    // Shown once the far view knows where the camera is.
    mapObject->buildTiles(false);
    mapObject->buildTrackSpline();
}

void GameScene::createTerrainLightmap(const MapDescription& map, CEGUI::Window* caption)
{
    const std::string savePath = settings.getSavePath();
    if (!savePath.empty())
        imageCache =
            std::make_unique<TempImageManager>(TrackFileNames::imageCachePrefix(map), map.standardMap, savePath);
    const GameConfiguration& config = settings;
    if (!config.isLightMapsEnabled())
        return;
    // For the terrain's and the tiles' lightmapped materials alike.
    const Ogre::RenderSystem* renderer = Ogre::Root::getSingleton().getRenderSystem();
    const bool software = renderer && renderer->getCapabilities() &&
                          RaceSettings::isSoftwareRenderer(renderer->getCapabilities()->getDeviceName());
    if (software && config.getTextureQuality() >= 2)
        log("Software renderer " + renderer->getCapabilities()->getDeviceName() +
            ": the lightmapped materials are filtered trilinearly, not anisotropically");
    lightmapAnisotropy = RaceSettings::textureAnisotropy(config.getTextureQuality(), software);
    terrainLightmap =
        std::make_unique<TerrainLightmap>(*physics, *terrain->getEntity()->getSubEntity(0), getLightMapParameters());
    if (terrainLightmap->loadCached(imageCache.get(), config.isVegetationEnabled(), VegetationManager::planFor(*this)))
        return;
    log("\n\nCreating Lightmap...");
    showCaption(caption, "Creating Lightmap...");
    terrainLightmap->bake(imageCache.get());
}

ToyPictureGrey* GameScene::getLightmapPicture() const
{
    return terrainLightmap ? terrainLightmap->getPicture() : nullptr;
}

bool GameScene::lightmapHasTrees() const
{
    return terrainLightmap && terrainLightmap->hasTrees();
}

LightMapBakeParameters GameScene::getLightMapParameters() const
{
    LightMapBakeParameters parameters;
    parameters.lightDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
    parameters.anisotropy = lightmapAnisotropy;
    return parameters;
}

void GameScene::createStaticGeometry()
{
    if (settings.isLightMapsEnabled())
    {
        log("BakeLightMap for TrackTiles...");
        // Paging goes off (every shape made for the rays) only if a tile's map is baked.
        mapObject->bakeLightMaps();
        log("setPaging...");
    }
    physics->setPaging(true);
    log("createStatic...");
    mapObject->createBoundaries();
    terrainCollision = std::make_unique<TerrainPhysicManager>(physics.get(), terrain.get());
    terrainCollision->createPagedPatches();
    staticGeometry->build();
}

void GameScene::createVegetation(CEGUI::Window* caption)
{
    log("\n\nBuilding vegetation...");
    showCaption(caption, "Building vegetation...");
    const auto begin = std::chrono::steady_clock::now();
    try
    {
        vegetation = std::make_unique<VegetationManager>();
        vegetation->init(*this, cameraRig->getCamera(), *mapObject);
        const auto spent = std::chrono::steady_clock::now() - begin;
        log("Vegetation built in " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()) + " ms");
    }
    catch (const std::exception& error)
    {
        dropVegetation(error.what());
    }
    catch (...)
    {
        dropVegetation("unknown error");
    }
    if (terrainLightmap)
        terrainLightmap->upload();
}

void GameScene::dropVegetation(const std::string& why)
{
    // The race goes on as it would without vegetation.
    log("Vegetation failed, switched off: " + why);
    vegetation.reset();
    settings.setVegetationEnabled(false);
    // The picture may carry the trees' shadows, cached or stamped before the failure: there
    // are no trees to go with them now.
    if (terrainLightmap && imageCache)
        terrainLightmap->takePlainPicture(*imageCache);
}

void GameScene::createTrackDetail()
{
    trackDetail = std::make_unique<TrackDetail>(*sceneManager, *mapObject);
    if (!trackDetail->build())
    {
        trackDetail.reset();
        mapObject->showAllTiles();
        return;
    }
    trackDetail->update(mapObject->getStartPosition());
}

void GameScene::limitShadowReceivers()
{
    if (!settings.isShadowEnabled())
        return;
    // The terrain's render tiles and the track's tiles in the scene: everything of the world so far.
    shadowReceivers = std::make_unique<ShadowReceiverRange>(sceneManager);
    for (const char* type : {"ManualObject", "Entity"})
        for (const auto& named : sceneManager->getMovableObjects(type))
            if (named.second->isInScene())
                shadowReceivers->add(named.second);
    if (!trackDetail)
        return;
    // The track's tiles come and go as the camera does.
    trackDetail->setShownChange([this](TrackTile& tile, bool shown) {
        if (!shadowReceivers || !tile.getEntity())
            return;
        if (shown)
            shadowReceivers->add(tile.getEntity());
        else
            shadowReceivers->remove(tile.getEntity());
    });
}

void GameScene::createCar()
{
    // A car file that does not read stops the load here (DataFileError names the file):
    // there is no race without the player's car.
    carDesc = XMLParser::getInstance()->loadCar(carFile);
    Ogre::Vector3 start = mapObject->getStartPosition();
    start.y = terrain->getMaxHeight(start.x, start.z, kStartSquare);
    car = std::make_unique<Car>("Car1_", carDesc.get(), start, mapObject->getStartOrientation(),
                                physics->getScene(), sceneManager, terrain.get());
    car->setCameraRig(cameraRig.get());
    mapObject->getCheckPointTracker()->setCar(car.get());
    physics->addListener(car.get());
}

void GameScene::createRaceRules(const MapDescription& map)
{
    const std::string savePath = settings.getSavePath();
    // Without a per-user folder the table is read from nowhere and saving it reports why.
    const std::string tablePath = savePath.empty() ? std::string() : highScorePathFor(savePath, map);
    gamePlay = std::make_unique<GamePlay>(sceneManager, mapObject->getCheckPointTracker(), cameraRig.get(), tablePath);
    gamePlay->setCar(car.get());
    physics->addListener(gamePlay.get());
}

void GameScene::createAI()
{
    Ogre::Entity* marker = sceneManager->createEntity("AIDebug", "sphere.1m.mesh");
    aiDebugNode = sceneManager->getRootSceneNode()->createChildSceneNode("AIDebugNode", Ogre::Vector3::ZERO);
    // On the marker node so that it goes with the scene; shown only while debugging the AI.
    aiDebugNode->attachObject(marker);
    marker->setVisible(false);
    strategicAI = std::make_unique<StrategicAI>(kNetworkFolder, kTrainingFolder);
    // The computer drivers take over the player's car when the AI key selects one.
    strategicAI->setCar(car.get());
    strategicAI->setMarker(aiDebugNode);
    if (TrackSpline* spline = mapObject->getTrackSpline())
        strategicAI->setTrackSpline(spline);
    else
        strategicAI->setCheckPointTracker(mapObject->getCheckPointTracker());
    physics->addListener(strategicAI.get());
    gamePlay->setStrategicAI(strategicAI.get());
}

void GameScene::update()
{
    if (!(physics->update() > 0.0f))
        return;  // paused
    if (gamePlay)
        gamePlay->updateGUI();
    const float speed = car ? car->getSpeedKmh() : 0.0f;
    const GameConfiguration& config = settings;
    effects.followSpeed(speed);
    cameraRig->setFOV(SpeedEffects::fieldOfView(speed, config.getAspectRatio()));
    cameraRig->setLag(SpeedEffects::cameraLag(speed));
    if (aiDebugNode)
    {
        Ogre::Vector3 at = aiDebugNode->getPosition();
        at.y = terrain->getHeight(at.x, at.z) + kMarkerHeight;
        aiDebugNode->setPosition(at);
    }
    if (vegetation)
        vegetation->update();
    const Ogre::Vector3 eye = cameraRig->getPosition();
    cameraRig->follow(terrain->getHeight(eye.x, eye.z));
    if (viewport)
        terrainSource->updateLevels(*cameraRig->getCamera(), static_cast<float>(viewport->getActualHeight()));
    if (trackDetail)
        trackDetail->update(cameraRig->getCamera()->getDerivedPosition());
    if (shadowReceivers)
        shadowReceivers->update(cameraRig->getCamera()->getDerivedPosition());
}

void GameScene::onPhysicStep(float dt)
{
    if (!car)
        return;
    terrainCollision->update({car->getNode()->getPosition()});
    cameraRig->update(dt, car->getAcceleration(), car->getHeading(true));
}

void GameScene::onPhysicFrame(float alpha, float, float)
{
    cameraRig->setAlpha(alpha);
}

void GameScene::enableEffects(bool withMotionBlur, bool testHDR)
{
    if (enabled)
        return;
    log("Enable GameScene...");
    enabled = true;
    // The loading screen enables the scene before the load makes the effects' scripts ready.
    RaceResourceGroup::prepare();
    viewport = renderWindow()->addViewport(cameraRig->getCamera(), kViewportZOrder, 0.0f, 0.0f, 1.0f, 1.0f);
    cameraRig->getCamera()->setAspectRatio(settings.getAspectRatio());
    if (withMotionBlur && settings.isMotionBlurEnabled() && !effects.hasMotionBlur())
    {
        Car* speedSource = car.get();
        effects.createMotionBlur(viewport, [speedSource] { return speedSource ? speedSource->getWheelSpeed() : 0.0f; });
    }
    if (settings.isHDREnabled() && !effects.hasHDR())
        effects.createHDR(viewport, testHDR);
}

void GameScene::disable()
{
    if (!enabled)
        return;
    log("Disable GameScene...");
    effects.remove(viewport);
    if (Ogre::RenderWindow* window = renderWindow())
    {
        if (window->hasViewportWithZOrder(kViewportZOrder))
            window->removeViewport(kViewportZOrder);
    }
    viewport = nullptr;
    enabled = false;
}

void GameScene::destroy()
{
    if (!sceneManager)
        return;
    LogStream::getInstance()->getStream() << "DestroyScene" << std::endl;
    disable();
    if (physics)
        physics->clearPagedActors();
    if (terrainSource && terrain)
        terrainSource->removeListener(terrain.get());
    vegetation.reset();
    if (cameraRig)
        cameraRig->camSwitch(nullptr, nullptr);
    // The rules and the drivers hold the car: they go before it.
    if (gamePlay)
    {
        physics->removeListener(gamePlay.get());
        gamePlay.reset();
    }
    if (strategicAI)
    {
        physics->removeListener(strategicAI.get());
        strategicAI.reset();
    }
    if (car)
    {
        mapObject->getCheckPointTracker()->setCar(nullptr);
        physics->removeListener(car.get());
        car->clearCameraRig();
        car.reset();
    }
    carDesc.reset();
    if (physics)
        physics->removeListener(this);
    trackDetail.reset();
    shadowReceivers.reset();  // holds the track's and the terrain's objects
    terrainLightmap.reset();
    mapObject.reset();
    terrainCollision.reset();
    terrain.reset();
    terrainSource.reset();
    if (physics)
        physics->pause();
    physics.reset();
    if (raceSky)
    {
        raceSky->destroy();
        raceSky.reset();
    }
    imageCache.reset();
    lightmapCache.reset();
    SoundManager::getInstance()->setCamera(nullptr);
    cameraRig.reset();
    sceneManager->clearScene();
    sceneManager->destroyAllStaticGeometry();
    sceneManager->destroyAllCameras();
    Ogre::Root::getSingleton().destroySceneManager(sceneManager);
    sceneManager = nullptr;
    staticGeometry = nullptr;
    aiDebugNode = nullptr;
    Ogre::MeshManager::getSingleton().unloadUnreferencedResources(true);
    LogStream::getInstance()->getStream() << "DestroyScene END" << std::endl;
}

nxOgre::scene* GameScene::getPhysicScene() const
{
    return physics ? physics->getScene() : nullptr;
}

Ogre::Camera* GameScene::getCamera() const
{
    return cameraRig ? cameraRig->getCamera() : nullptr;
}

void GameScene::addToStaticGeometry(Ogre::SceneNode* node)
{
    if (staticGeometry)
        staticGeometry->addSceneNode(node);
}

Ogre::Vector3 GameScene::screenToWorld(const Ogre::Vector2& screen)
{
    return screenExtentToWorld(*cameraRig->getCamera(), screen);
}

Ogre::Vector3 GameScene::screenToWorldRay(const Ogre::Vector2& screen)
{
    return screenPointToWorld(*cameraRig->getCamera(), screen);
}
