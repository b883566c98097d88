// Test scene for the far view of a track: loads the test loop on its terrain, draws the far
// tiles' pictures and looks straight down on each curve (the loop has one of every turn, and
// a curve turned half round is another curve), drawn whole and then as its far picture. The
// two screenshots of a curve must match but for the picture's softness: a picture turned
// the wrong way or mirrored puts the road where the whole tile has grass.
// Run from the build's bin folder. Exit code 0 when every check holds.
// usage: quillmor_farviewscene <Plugins.cfg> <output folder>
#include "LogStream.h"
#include "XMLParser.h"
#include "graphics/LightMapBakeParameters.h"
#include "physic/PhysicBase.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TerrainPageSource.h"
#include "track/TileImpostors.h"
#include "track/TrackScene.h"
#include "track/TrackTile.h"

#include "ScreenshotChecks.h"
#include "ToolEngine.h"

#include <OGRE/Ogre.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
constexpr unsigned kWindowWidth = 800;   // pixels
constexpr unsigned kWindowHeight = 600;  // pixels
constexpr float kViewTiles = 1.25f;      // the view's height in tiles
// Pixels of the tile's inner square whose colour differs by more than this in a channel.
constexpr int kDifferent = 48;
// The share of those a right picture leaves: its texels are softer than the tile's own.
constexpr double kMostDifferent = 0.15;
const char* const kTrack = "../media/maps/TestLoop.map";
const Ogre::ColourValue kSky(0.55f, 0.7f, 0.9f);

// The scene the track loads into: terrain and physics; no lightmaps.
class ViewScene : public TrackScene
{
public:
    ViewScene(Ogre::Root& root, Ogre::SceneManager* sceneManager, const std::string& userFolder)
        : sceneManager(sceneManager)
    {
        source = std::make_unique<TerrainPageSource>(sceneManager);
        terrain = std::make_unique<TerrainObject>(sceneManager, source.get());
        source->addListener(terrain.get());
        physics = std::make_unique<PhysicBase>(&root, sceneManager, userFolder);
        physics->init();
    }
    ~ViewScene() { source->removeListener(terrain.get()); }
    Ogre::SceneManager* getSceneManager() override { return sceneManager; }
    TerrainObject* getTerrainObject() const override { return terrain.get(); }
    PhysicBase* getPhysicBase() const override { return physics.get(); }
    nxOgre::scene* getPhysicScene() const override { return physics->getScene(); }
    TempImageManagerTLM* getLightmapCache() const override { return nullptr; }
    LightMapBakeParameters getLightMapParameters() const override { return LightMapBakeParameters(); }

private:
    Ogre::SceneManager* sceneManager;
    std::unique_ptr<TerrainPageSource> source;
    std::unique_ptr<TerrainObject> terrain;
    std::unique_ptr<PhysicBase> physics;
};

// The share of the pixels of the centre square (side pixels) that differ between a and b.
double differentShare(const Ogre::Image& a, const Ogre::Image& b, int side)
{
    const int x0 = static_cast<int>(kWindowWidth) / 2 - side / 2, y0 = static_cast<int>(kWindowHeight) / 2 - side / 2;
    size_t different = 0;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
        {
            const Ogre::ColourValue p = a.getColourAt(x, y, 0), q = b.getColourAt(x, y, 0);
            different += std::abs(p.r - q.r) * 255 > kDifferent || std::abs(p.g - q.g) * 255 > kDifferent ||
                         std::abs(p.b - q.b) * 255 > kDifferent;
        }
    return static_cast<double>(different) / (static_cast<double>(side) * side);
}

int run(const std::string& pluginsFile, const std::string& outDir)
{
    const std::string userFolder = outDir + "/";
    if (!LogStream::getInstance()->open(userFolder + "debug.txt"))
        throw std::runtime_error("cannot write the debug log in " + userFolder);
    std::unique_ptr<ToolEngine> engine =
        ToolEngine::start(pluginsFile, outDir + "/farviewscene.ogre.log", "farviewscene", kWindowWidth, kWindowHeight);
    if (!engine)
        throw std::runtime_error("no OpenGL render system in " + pluginsFile);
    Ogre::Root& root = *engine->root;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* folder : {"tiles", "terrain", "materials"})
        groups.addResourceLocation(std::string("../media/") + folder, "FileSystem", Ogre::RGN_DEFAULT);
    groups.initialiseAllResourceGroups();
    Ogre::SceneManager* sceneManager = root.createSceneManager("OctreeSceneManager");
    sceneManager->setAmbientLight(Ogre::ColourValue(0.4f, 0.4f, 0.42f));
    addDirectionalLight(*sceneManager, "SkySun", Ogre::Vector3(0.4f, -1.0f, 0.3f), Ogre::ColourValue(0.9f, 0.85f, 0.75f));
    bool ok = true;
    {
        ViewScene scene(root, sceneManager, userFolder);
        MapObject track(&scene, scene.getPhysicScene());
        const auto description = XMLParser::getInstance()->loadMapDescription(kTrack);
        TerrainObject& terrain = *scene.getTerrainObject();
        terrain.load(description->terrainName);
        track.setScale(terrain.getHorizontalScale(), terrain.getPageSize());
        track.load(kTrack);
        track.buildTiles();
        TileImpostors impostors(*sceneManager, track);
        if (!check(impostors.build(), "the far tiles' pictures are drawn"))
            return 1;

        Ogre::Camera* camera = sceneManager->createCamera("FarViewCamera");
        Ogre::SceneNode* eye = sceneManager->getRootSceneNode()->createChildSceneNode();
        eye->attachObject(camera);
        // Straight down, world -z up the screen.
        eye->setOrientation(Ogre::Quaternion(Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::UNIT_Y));
        camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        camera->setAspectRatio(static_cast<float>(kWindowWidth) / kWindowHeight);
        camera->setOrthoWindowHeight(kViewTiles * track.getTileSize());
        camera->setNearClipDistance(1.0f);
        camera->setFarClipDistance(500.0f);
        engine->window->addViewport(camera)->setBackgroundColour(kSky);
        // The tile's inner square on the screen, its edges left out.
        const int side = static_cast<int>(0.8f * kWindowHeight / kViewTiles);

        int curves = 0;
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
            {
                TrackTile* tile = track.getTile(x, y);
                if (!tile || tile->getName().rfind("Curve", 0) != 0)
                    continue;
                ++curves;
                const Ogre::Vector2 centre = track.getTileCentre(x, y);
                eye->setPosition(centre.x, tile->getWorldBounds().getMaximum().y + 100.0f, centre.y);
                const int turn = ((tile->getRenderRotation() % 4) + 4) % 4;
                const std::string name = "curve_turn" + std::to_string(turn);
                impostors.setFar(*tile, false);
                impostors.flush();
                tile->setShown(true);
                root.renderOneFrame();
                const Ogre::Image whole = takeScreenshot(*engine->window, outDir + "/" + name + "_whole.png");
                tile->setShown(false);
                impostors.setFar(*tile, true);
                impostors.flush();
                root.renderOneFrame();
                const Ogre::Image far = takeScreenshot(*engine->window, outDir + "/" + name + "_far.png");
                impostors.setFar(*tile, false);
                impostors.flush();
                tile->setShown(true);
                const double share = differentShare(whole, far, side);
                std::cout << tile->getName() << " at " << x << ", " << y << ", turn " << turn << ": " << share * 100
                          << " % of the pixels differ\n";
                ok = check(share < kMostDifferent, name + ": the far picture shows the curve as drawn whole") && ok;
            }
        ok = check(curves >= 4, "the loop's curves were looked at") && ok;
        engine->window->removeAllViewports();
        sceneManager->destroySceneNode(eye);
        sceneManager->destroyCamera(camera);
    }
    root.destroySceneManager(sceneManager);
    return ok ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: quillmor_farviewscene <Plugins.cfg> <output folder>\n";
        return 2;
    }
    int status = 1;
    try
    {
        status = run(argv[1], argv[2]);
    }
    catch (const Ogre::Exception& error)
    {
        std::cerr << "engine error: " << error.getFullDescription() << "\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << "error: " << error.what() << "\n";
    }
    LogStream::destroy();
    return status;
}
