// Every built-in track loaded on its terrain and built headless: tiles draped on the
// ground, collision shapes in the paged store, coverage, gates, path and spline; the
// boundary planes; the tile lightmaps baked once and then taken from the cache; the terrain
// lightmap baked while paging, with the tiles' shadows.
#include "FolderManager.h"
#include "XMLParser.h"
#include "graphics/CLightMap.h"
#include "physic/PhysicBase.h"
#include "platform/physics/NxActorDesc.h"
#include "platform/physics/NxRaycastHit.h"
#include "platform/physics/scene.h"
#include "track/CheckPointTracker.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TrackGraph.h"
#include "track/TrackSpline.h"
#include "track/TrackTile.h"

#include "support/BuiltInTracks.h"
#include "support/NodeCar.h"
#include "support/OfflineEngine.h"
#include "support/RaceTestScene.h"
#include "support/TempFolder.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace
{
const std::string kMaps = "../media/maps/";

// Loads and builds a track the way the race scene does, up to the spline.
void buildTrack(RaceTestScene& scene, MapObject& track, const std::string& fileName)
{
    const auto description = XMLParser::getInstance()->loadMapDescription(kMaps + fileName);
    TerrainObject& terrain = *scene.getTerrainObject();
    terrain.load(description->terrainName);
    track.setScale(terrain.getHorizontalScale(), terrain.getPageSize());
    track.load(kMaps + fileName);
    track.buildTiles();
    track.buildTrackSpline();
}

// World positions of every vertex of an entity's mesh.
std::vector<Ogre::Vector3> worldVertices(Ogre::Entity& entity)
{
    std::vector<Ogre::Vector3> vertices;
    const Ogre::Affine3& transform = entity.getParentSceneNode()->_getFullTransform();
    for (const Ogre::SubMesh* sub : entity.getMesh()->getSubMeshes())
    {
        const Ogre::VertexData* data = sub->useSharedVertices ? entity.getMesh()->sharedVertexData : sub->vertexData;
        const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
        auto* base = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        for (size_t i = 0; i < data->vertexCount; ++i)
        {
            float* p = nullptr;
            position->baseVertexPointerToElement(base + (data->vertexStart + i) * buffer->getVertexSize(), &p);
            vertices.push_back(transform * Ogre::Vector3(p[0], p[1], p[2]));
        }
        buffer->unlock();
    }
    return vertices;
}

class BuiltInTrackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OfflineEngine::loadImageCodecs(); }
};
}

TEST_F(BuiltInTrackTest, EveryTrackBuildsOnItsTerrain)
{
    const auto tracks = BuiltInTracks::shipped();
    ASSERT_GE(tracks.size(), 3u);
    for (const std::string& fileName : tracks)
    {
        SCOPED_TRACE(fileName);
        RaceTestScene scene;
        MapObject track(&scene, scene.getPhysicScene());
        ASSERT_NO_THROW(buildTrack(scene, track, fileName));
        const TerrainObject& terrain = *scene.getTerrainObject();
        const float scale = terrain.getHorizontalScale();

        const MapEntries entries = XMLParser::getInstance()->loadMap(kMaps + fileName);
        int gates = 0;
        std::set<std::pair<int, int>> cells;
        for (const MapEntry& entry : entries)
        {
            gates += entry.checkpoint >= 0;
            cells.insert({entry.x, entry.y});
        }
        EXPECT_EQ(static_cast<int>(cells.size()), track.getTileCount());
        EXPECT_EQ(gates, track.getCheckPointTracker()->getGateCount());

        // Path and spline from the start to the finish, about a tile per placed tile.
        ASSERT_NE(nullptr, track.getTrackSpline());
        EXPECT_GT(track.getTrackSpline()->getLength(), 0.5f * track.getTileSize() * entries.size());

        // The start lies on covered ground, on a tile shown at its centre.
        const Ogre::Vector3 start = track.getStartPosition();
        EXPECT_FLOAT_EQ(255.0f, track.getCoverage(start.x, start.z));
        EXPECT_EQ(0.0f, track.getCoverage(track.getBoundaryLow(), track.getBoundaryLow()));

        size_t shapes = 0;
        for (const MapEntry& entry : entries)
        {
            TrackTile* tile = track.getTile(entry.x, entry.y);
            ASSERT_NE(nullptr, tile);
            ASSERT_NE(nullptr, tile->getEntity());
            const Ogre::Vector2 centre = track.getTileCentre(entry.x, entry.y);
            EXPECT_EQ(Ogre::Vector3(centre.x, terrain.getVerticalScale(), centre.y), tile->getNode()->getPosition());
            shapes += tile->getShapeNames().size();
        }
        EXPECT_GE(shapes, cells.size());

        // Every vertex of the start tile lies on the terrain or above it, and on its cell.
        const TrackTile& startTile = *track.getTile(entries.front().x, entries.front().y);
        const Ogre::Vector2 corner = track.getTileCentre(entries.front().x, entries.front().y) - track.getTileSize() / 2;
        for (const Ogre::Vector3& v : worldVertices(*startTile.getEntity()))
        {
            ASSERT_GE(v.y, terrain.getHeight(v.x, v.z) - 1e-3f) << v;
            ASSERT_LE(v.y, terrain.getHeight(v.x, v.z) + scale) << v;
            ASSERT_GE(v.x, corner.x - 1e-2f);
            ASSERT_LE(v.x, corner.x + track.getTileSize() + 1e-2f);
        }

        // With paging off every registered shape is in the physics scene: a ray from above
        // the start meets the road just above the terrain.
        scene.getPhysicBase()->setPaging(false);
        nxOgre::NxRay ray;
        ray.orig = nxOgre::NxVec3(start.x + 0.3f, terrain.getHeight(start.x, start.z) + 50, start.z + 0.3f);
        nxOgre::NxRaycastHit hit;
        ASSERT_TRUE(scene.getPhysicScene()->raycastClosestShape(ray, nxOgre::NX_ALL_SHAPES, hit));
        const float ground = terrain.getHeight(start.x + 0.3f, start.z + 0.3f);
        EXPECT_GT(hit.worldImpact.y, ground - 1e-2f);
        EXPECT_LT(hit.worldImpact.y, ground + scale);
    }
}

TEST_F(BuiltInTrackTest, StartFinishTileStartsThePathWithItsFirstLineAndEndsWithItsSecond)
{
    RaceTestScene scene;
    MapObject track(&scene, scene.getPhysicScene());
    buildTrack(scene, track, "TestLoop.map");
    const std::vector<Ogre::Vector4> points = track.getTrackGraph()->getPoints();
    ASSERT_GE(points.size(), 4u);
    const Ogre::Vector2 centre = track.getTileCentre(10, 10);
    // Out of the tile's middle towards -z first; back into the middle from +z last.
    EXPECT_NEAR(centre.y, points.front().z, track.getTileSize() * 0.05f);
    EXPECT_LT(points[1].z, points.front().z);
    EXPECT_NEAR(centre.y, points.back().z, track.getTileSize() * 0.05f);
    EXPECT_GT(points[points.size() - 2].z, points.back().z);
    // The tile is both: the tracker's finish is the start.
    EXPECT_EQ(centre, track.getCheckPointTracker()->getFinishPosition());
    EXPECT_EQ(centre, track.getCheckPointTracker()->getStartPosition());
}

// A player drives each track along its path and presses T after every checkpoint: the car
// stands on the gate facing the way it was driven through it, whichever way the gate's tile
// is turned (a straight tile looks the same turned half round).
TEST_F(BuiltInTrackTest, TAfterEveryCheckpointFacesTheWayTheRoadIsDriven)
{
    constexpr float kStepLength = 0.5f;  // units a step: 180 km/h at the physics step
    constexpr float kMostAskew = 10.0f;  // degrees between the car and the way it was driven
    for (const std::string& fileName : BuiltInTracks::shipped())
    {
        SCOPED_TRACE(fileName);
        RaceTestScene scene;
        MapObject track(&scene, scene.getPhysicScene());
        buildTrack(scene, track, fileName);
        ASSERT_NE(nullptr, track.getTrackSpline());
        const TrackSpline& path = *track.getTrackSpline();
        CheckPointTracker& tracker = *track.getCheckPointTracker();
        NodeCar car;
        tracker.setCar(&car);

        int putBack = 0;
        for (float along = 0.0f; along < path.getLength(); along += kStepLength)
        {
            const Ogre::Vector3 at = path.getPointAt(along);
            car.moveTo(at.x, at.z);
            tracker.update();
            if (!tracker.takePassed())
                continue;
            const Ogre::Vector3 ahead = path.getPointAt(along + 1.0f) - path.getPointAt(std::max(along - 1.0f, 0.0f));
            const Ogre::Vector2 driven = Ogre::Vector2(ahead.x, ahead.z).normalisedCopy();
            tracker.resetCar();
            ++putBack;
            const Ogre::Vector3 forward = car.poses.back().orientation * Ogre::Vector3::UNIT_X;
            const float degrees = Ogre::Math::RadiansToDegrees(
                std::acos(std::clamp(forward.x * driven.x + forward.z * driven.y, -1.0f, 1.0f)));
            EXPECT_LT(degrees, kMostAskew) << "after checkpoint " << putBack << ": facing " << forward
                                           << ", driven towards " << driven;
            car.moveTo(at.x, at.z);  // on along the path from where T was pressed
        }
        EXPECT_EQ(tracker.getGateCount(), putBack) << "gates passed along the path";
        EXPECT_EQ(0, tracker.getRemainingCount());
    }
}

TEST_F(BuiltInTrackTest, BoundaryPlanesHoldABodyInsideTheTrack)
{
    RaceTestScene scene;
    MapObject track(&scene, scene.getPhysicScene());
    track.setScale(12.0f, 257.0f);
    track.createBoundaries();
    ASSERT_EQ(4u, track.getBoundaries().size());
    const float low = track.getBoundaryLow(), high = track.getBoundaryHigh(), middle = (low + high) / 2;
    constexpr float kRadius = 1.0f;
    constexpr float kPenetration = 0.5f;  // a fast body sinks into a plane for a step
    const struct
    {
        nxOgre::NxVec3 from;
        nxOgre::NxVec3 velocity;
    } cases[] = {{{low + 5, kRadius, middle}, {-60, 0, 0}},
                 {{middle, kRadius, low + 5}, {0, 0, -60}},
                 {{high - 5, kRadius, middle}, {60, 0, 0}},
                 {{middle, kRadius, high - 5}, {0, 0, 60}}};
    nxOgre::scene& physics = *scene.getPhysicScene();
    for (const auto& c : cases)
    {
        nxOgre::NxSphereShapeDesc sphere;
        sphere.radius = kRadius;
        nxOgre::NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.dynamic = true;
        desc.mass = 100;
        desc.globalPose.position = c.from;
        nxOgre::NxActor* ball = physics.createActor(desc);
        ASSERT_NE(nullptr, ball);
        ball->setLinearVelocity(c.velocity);
        for (int step = 0; step < 200; ++step)
        {
            physics.simulate(0.01f);
            const nxOgre::NxVec3 at = ball->getGlobalPosition();
            ASSERT_GE(at.x, low + kRadius - kPenetration) << step;
            ASSERT_GE(at.z, low + kRadius - kPenetration) << step;
            ASSERT_LE(at.x, high - kRadius + kPenetration) << step;
            ASSERT_LE(at.z, high - kRadius + kPenetration) << step;
        }
        physics.releaseActor(ball);
    }
}

TEST_F(BuiltInTrackTest, LightmapsAreBakedOnceThenTakenFromTheCache)
{
    TempFolder userFolder;
    LightMapTally runs[2];
    double seconds[2] = {0, 0};
    for (int run = 0; run < 2; ++run)
    {
        RaceTestScene scene(userFolder.path());
        scene.lightMapParameters.lightDirection = Ogre::Vector3(0.0f, -2.0f, 0.5f);
        scene.lightMapParameters.surfaceOffset = 0.25f;
        scene.lightMapParameters.recordHits = true;
        scene.lightMapParameters.anisotropy = 3;
        MapObject track(&scene, scene.getPhysicScene());
        const auto begin = std::chrono::steady_clock::now();
        buildTrack(scene, track, "TestLoop.map");
        scene.getPhysicBase()->setPaging(false);  // the bake's rays see every shape
        runs[run] = track.bakeLightMaps();
        seconds[run] = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

        // Every shown sub-entity of a lightmapped tile has its map.
        int subEntities = 0;
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
                if (const TrackTile* tile = track.getTile(x, y); tile && tile->isLightMapped())
                {
                    subEntities += static_cast<int>(tile->getEntity()->getNumSubEntities());
                    EXPECT_EQ(tile->getEntity()->getNumSubEntities(), tile->getLightMaps().size());
                    // Lit and filtered as the scene says, the rays kept off the tile by its own offset.
                    for (const auto& map : tile->getLightMaps())
                    {
                        const LightMapBakeParameters& used = map->getParameters();
                        EXPECT_EQ(scene.lightMapParameters.lightDirection, used.lightDirection);
                        EXPECT_EQ(3u, used.anisotropy);
                        EXPECT_FLOAT_EQ(TrackTile::kLightMapSurfaceOffset, used.surfaceOffset);
                        EXPECT_FALSE(used.recordHits);
                    }
                }
        EXPECT_EQ(subEntities, runs[run].baked + runs[run].fromCache);
    }
    // One bake per tile type and sub-mesh, stored under the type's name; none the second time.
    std::set<std::string> files;
    for (const std::string& name : FolderManager::getFileList(userFolder.path() + "tmp/lightmaps/"))
        if (name != "." && name != "..")
            files.insert(name);
    EXPECT_GT(runs[0].baked, 0);
    EXPECT_EQ(static_cast<size_t>(runs[0].baked), files.size());
    EXPECT_EQ(1u, files.count("StartFinish_0.png"));
    EXPECT_EQ(0, runs[1].baked);
    EXPECT_EQ(runs[0].baked + runs[0].fromCache, runs[1].fromCache);
    std::cout << "TestLoop load with tile lightmaps: cold " << seconds[0] << " s, warm " << seconds[1] << " s\n";
}

// The race bakes the terrain's map with paging on (a track's every shape at once took
// hundreds of MB), so its rays must bring in the tiles' shapes along them: the map must be
// the one baked with every shape in the scene, with the tiles' shadows in it.
TEST_F(BuiltInTrackTest, TerrainLightmapBakedWhilePagingHoldsTheTilesShadows)
{
    constexpr int kSize = 1024;  // texels along each side, as in a race
    LightMapBakeParameters parameters;
    parameters.lightDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
    parameters.surfaceOffset = 0.6f;  // the terrain's
    for (const char* fileName : BuiltInTracks::kFiles)
    {
        SCOPED_TRACE(fileName);
        RaceTestScene scene;
        MapObject track(&scene, scene.getPhysicScene());
        buildTrack(scene, track, fileName);
        TerrainObject& terrain = *scene.getTerrainObject();
        Ogre::SubEntity* ground = terrain.getEntity()->getSubEntity(0);
        PhysicBase& physics = *scene.getPhysicBase();

        physics.setPaging(true);
        CLightMap paged(&physics, ground, 0.0f, kSize, false, parameters);
        physics.setPaging(false);
        CLightMap allIn(&physics, ground, 0.0f, kSize, false, parameters);
        ASSERT_TRUE(paged.isBaked());
        ASSERT_TRUE(allIn.isBaked());

        // The shadows lie under the tiles, the blur's few texels aside.
        std::vector<Ogre::AxisAlignedBox> tiles;
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
                if (const TrackTile* tile = track.getTile(x, y))
                    tiles.push_back(tile->getWorldBounds());
        const float texel = terrain.getHorizontalScale() * (terrain.getPageSize() - 1) / kSize;
        const Ogre::Vector3 reach(5 * texel, 0.0f, 5 * texel);
        int shadowed = 0, differ = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
            {
                differ += allIn.lightAt(x, y) != paged.lightAt(x, y);
                if (allIn.lightAt(x, y) == CLightMap::kLit)
                    continue;
                ++shadowed;
                const Ogre::Vector3 at((x + 0.5f) * texel, 0.0f, (y + 0.5f) * texel);
                EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const Ogre::AxisAlignedBox& box) {
                    return at.x > box.getMinimum().x - reach.x && at.x < box.getMaximum().x + reach.x &&
                           at.z > box.getMinimum().z - reach.z && at.z < box.getMaximum().z + reach.z;
                })) << "texel " << x << ", " << y;
            }
        EXPECT_GT(shadowed, 0);
        EXPECT_EQ(0, differ) << "of " << shadowed << " shadowed texels";
    }
}
