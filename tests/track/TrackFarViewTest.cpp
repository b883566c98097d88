// The far view of a track: a tile's surface on as few grid lines as keep it, and which tiles
// are drawn whole (near the eye, kept so a little further) and which as their picture, as the
// eye goes about a built-in track and jumps across it.
#include "XMLParser.h"
#include "track/MapObject.h"
#include "track/SurfaceGrid.h"
#include "track/TerrainObject.h"
#include "track/TileImpostors.h"
#include "track/TrackDetail.h"
#include "track/TrackTile.h"

#include "support/OfflineEngine.h"
#include "support/RaceTestScene.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// 24 steps of 0.125 span the 3 units from -1.5 to 1.5, so a made-up tile has 25 vertex lines each
// way, and the spacing lines -1.5, -0.5, 0.5 and 1.5 fall exactly on vertices.
constexpr float kStep = 0.125f;  // mesh units between the vertices of a made-up tile
// The height error handed to fromVertices; the checks allow twice this between the grid's bilinear
// surface and any vertex.
constexpr float kTolerance = 0.02f;

// Vertices on a made-up tile's grid over [-1.5, 1.5]², at the height surface(x, z), where
// present(x, z) holds.
std::vector<float> tileVertices(const std::function<float(float, float)>& surface,
                                const std::function<bool(float, float)>& present)
{
    // Flat x, y, z triples, the layout the tests read back three floats at a time.
    std::vector<float> points;
    for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j)
        {
            // Each coordinate comes from i * kStep rather than a running sum, so multiples of
            // 0.125 stay exact in float and i = 8 gives exactly -0.5.
            const float x = -1.5f + i * kStep, z = -1.5f + j * kStep;
            if (present(x, z))
                points.insert(points.end(), {x, surface(x, z), z});
        }
    return points;
}

// The grid's surface at (x, z), bilinear between its lines.
float gridHeight(const SurfaceGrid& grid, float x, float z)
{
    // Finds the segment [lines[i], lines[i + 1]] holding at, stopping at the last one so points
    // past either end extrapolate; a point exactly on a line takes the lower segment. E.g. lines
    // {-1.5, -0.5, 0.5, 1.5} and at = 0 gives 1.
    const auto cell = [](const std::vector<float>& lines, float at) {
        size_t i = 0;
        while (i + 2 < lines.size() && at > lines[i + 1])
            ++i;
        return i;
    };
    const size_t c = cell(grid.xs, x), r = cell(grid.zs, z);
    // 0 on the segment's lower line and 1 on its upper one.
    const float tx = (x - grid.xs[c]) / (grid.xs[c + 1] - grid.xs[c]);
    const float tz = (z - grid.zs[r]) / (grid.zs[r + 1] - grid.zs[r]);
    // The four weights sum to 1, so at a crossing of two lines this is that crossing's stored
    // height exactly.
    return (1 - tx) * (1 - tz) * grid.height(c, r) + tx * (1 - tz) * grid.height(c + 1, r) +
           (1 - tx) * tz * grid.height(c, r + 1) + tx * tz * grid.height(c + 1, r + 1);
}

// Each surface is sampled on the 25 by 25 vertex grid, then reduced; the four spacing lines must
// always stay, and every sampled vertex must be reproduced, not only the crossings kept.
TEST(SurfaceGrid, KeepsTheSpacingLinesAndWhatTheSurfaceNeedsWithinTheTolerance)
{
    const auto everywhere = [](float, float) { return true; };
    // Vertices exist only where |x| <= 1.2, so the lines at x = ±1.5 have no vertex under them.
    const auto verge = [](float x, float) { return std::fabs(x) <= 1.2f; };
    struct Case
    {
        const char* what;
        std::function<float(float, float)> surface;
        std::function<bool(float, float)> present;
        // Expected sizes of xs and zs.
        size_t columns, rows;  // lines kept
    };
    // Ridge: its kinks at x = -0.25, 0.25 and 0.75 lie between spacing lines, giving the 4 + 3 = 7
    // columns expected. Road: bilinear from 0.02 at x = 0.5 to 0 at 1.5 gives 0.01 at x = 1.0
    // where the road is 0.02, an error of 0.01 within the tolerance, so no extra line.
    const Case cases[] = {
        {"flat: the spacing lines only", [](float, float) { return 0.02f; }, everywhere, 4, 4},
        {"a ridge along z at x = 0.25: one more line across",
         [](float x, float) { return 0.3f * std::max(0.0f, 1.0f - std::fabs(x - 0.25f) / 0.5f); }, everywhere, 7, 4},
        {"a slope along z, straight: the spacing lines do",
         [](float, float z) { return 0.1f * (z + 1.5f); }, everywhere, 4, 4},
        {"a road with no surface past its verges, which counts as height 0",
         [](float x, float) { return std::fabs(x) < 1.0f ? 0.02f : 0.02f * (1.2f - std::fabs(x)) / 0.2f; }, verge, 4,
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<float> points = tileVertices(c.surface, c.present);
        // The spacing lines checked below are 1.0 apart from -1.5, matching the 1.0 passed here.
        const SurfaceGrid grid = SurfaceGrid::fromVertices(points, -1.5f, 1.5f, -1.5f, 1.5f, 1.0f, kTolerance);
        ASSERT_EQ(grid.xs.size(), c.columns);
        ASSERT_EQ(grid.zs.size(), c.rows);
        ASSERT_EQ(grid.heights.size(), grid.xs.size() * grid.zs.size());
        for (float line : {-1.5f, -0.5f, 0.5f, 1.5f})
        {
            EXPECT_NE(std::find(grid.xs.begin(), grid.xs.end(), line), grid.xs.end()) << line;
            EXPECT_NE(std::find(grid.zs.begin(), grid.zs.end(), line), grid.zs.end()) << line;
        }
        // Bounded at 2 * kTolerance, not kTolerance.
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            ASSERT_NEAR(gridHeight(grid, points[i], points[i + 2]), points[i + 1], 2 * kTolerance)
                << points[i] << ", " << points[i + 2];
    }
}

TEST(SurfaceGrid, HighestVertexWhereSeveralMeetAndZeroWhereNone)
{
    // Two sub-meshes meeting at x = 0 with their own copies of the vertices there; none past 1.
    std::vector<float> points;
    for (float z : {-1.5f, -0.5f, 0.5f, 1.5f})
        points.insert(points.end(), {0.0f, 0.1f, z, 0.0f, 0.3f, z, -1.5f, 0.1f, z, 1.0f, 0.1f, z});
    // Tolerance 0, so no line may be dropped for being close enough.
    const SurfaceGrid grid = SurfaceGrid::fromVertices(points, -1.5f, 1.5f, -1.5f, 1.5f, 1.0f, 0.0f);
    for (size_t row = 0; row < grid.zs.size(); ++row)
        for (size_t column = 0; column < grid.xs.size(); ++column)
        {
            const float x = grid.xs[column];
            // The higher copy, 0.3, wins at x = 0; 0.1 at the single vertices; 0 on any other
            // line, such as 1.5 where no vertex lies.
            const float expected = x == 0.0f ? 0.3f : (x == -1.5f || x == 1.0f) ? 0.1f : 0.0f;
            EXPECT_FLOAT_EQ(grid.height(column, row), expected) << x;
        }
}

class TrackFarView : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OfflineEngine::loadImageCodecs(); }

    void SetUp() override
    {
        // A track large enough for a far view: the first test below asserts over 50 tiles.
        const std::string path = "../media/maps/DesertRun.map";
        const auto description = XMLParser::getInstance()->loadMapDescription(path);
        TerrainObject& terrain = *scene.getTerrainObject();
        terrain.load(description->terrainName);
        track.setScale(terrain.getHorizontalScale(), terrain.getPageSize());
        track.load(path);
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
                if (TrackTile* tile = track.getTile(x, y))
                    tiles.push_back(tile);
        // Counts each change of shown state that the detail reports, for comparison with the
        // whole-tile counts.
        detail.setShownChange([this](TrackTile&, bool shown) { ++(shown ? shownEvents : hiddenEvents); });
    }

    // Tiles shown when built, or shown as the far view asks.
    void build(bool shown)
    {
        track.buildTiles(shown);
        ASSERT_TRUE(detail.build(false));
    }

    // Counts only scene entities that are some tile's own entity, so the far view's region meshes
    // are left out.
    size_t tileEntities()
    {
        size_t count = 0;
        for (const auto& named : scene.getSceneManager()->getMovableObjects("Entity"))
            count += std::any_of(tiles.begin(), tiles.end(),
                                 [&](const TrackTile* tile) { return tile->getEntity() == named.second; });
        return count;
    }

    // Every tile whole exactly when expected (in the scene, not in the far view), else far.
    void expectWhole(const std::function<bool(const TrackTile&)>& expected)
    {
        size_t whole = 0;
        for (const TrackTile* tile : tiles)
        {
            const bool near = expected(*tile);
            whole += near;
            EXPECT_EQ(tile->isShown(), near) << tile->getName();
            EXPECT_EQ(detail.getImpostors()->isFar(*tile), !near) << tile->getName();
        }
        // The detail's own list must agree with the per-tile count.
        EXPECT_EQ(detail.getWholeTiles().size(), whole);
    }

    RaceTestScene scene;
    MapObject track{&scene, scene.getPhysicScene()};
    TrackDetail detail{*scene.getSceneManager(), track};
    std::vector<TrackTile*> tiles;
    int shownEvents = 0;
    int hiddenEvents = 0;
};

TEST_F(TrackFarView, TilesNearTheEyeWholeTheRestFarAsTheEyeGoesAndJumps)
{
    build(true);
    ASSERT_GT(tiles.size(), 50u);
    ASSERT_GT(detail.getImpostors()->getPictureCount(), 1u);
    // Tiles start whole: the first update sends the far ones out.
    const auto nearTo = [](const Ogre::Vector3& eye) {
        // Whole exactly when isNear with false holds; the test treats isNear with true as the
        // wider keep bound.
        return [eye](const TrackTile& tile) { return TrackDetail::isNear(tile.getWorldBounds(), eye, false); };
    };
    const Ogre::Vector3 start = track.getStartPosition();
    detail.update(start);
    expectWhole(nearTo(start));
    EXPECT_EQ(shownEvents, 0);
    // All tiles began shown, so each tile not near fires one hidden event and none fires shown.
    EXPECT_EQ(static_cast<size_t>(hiddenEvents), tiles.size() - detail.getWholeTiles().size());
    EXPECT_GT(detail.getImpostors()->getFarTriangles(), 0u);

    // Along the track tile by tile; then jumps, off the track (everything far) and back.
    for (size_t i = 0; i < tiles.size(); i += 7)
    {
        const Ogre::Vector3 eye = tiles[i]->getWorldBounds().getCenter();
        detail.update(eye);
        for (const TrackTile* tile : tiles)
        {
            // A tile between the near and keep bounds may be either, depending on what it was, so
            // it goes unchecked.
            if (TrackDetail::isNear(tile->getWorldBounds(), eye, false))
            {
                EXPECT_TRUE(tile->isShown()) << tile->getName();
            }
            else if (!TrackDetail::isNear(tile->getWorldBounds(), eye, true))
            {
                EXPECT_FALSE(tile->isShown()) << tile->getName();
            }
        }
    }
    // Far from every tile: the check after it expects no whole tiles.
    const Ogre::Vector3 away(-5000.0f, 0.0f, -5000.0f);
    detail.update(away);
    expectWhole(nearTo(away));
    EXPECT_TRUE(detail.getWholeTiles().empty());
    const Ogre::Vector3 last = tiles.back()->getWorldBounds().getCenter();
    detail.update(last);
    expectWhole(nearTo(last));
    detail.update(away);
    detail.update(start);
    expectWhole(nearTo(start));
    // Every tile started shown, so hidden minus shown events must equal the tiles now far, after
    // all the jumps.
    EXPECT_EQ(static_cast<size_t>(hiddenEvents - shownEvents), tiles.size() - detail.getWholeTiles().size());
}

TEST_F(TrackFarView, AWholeTileStaysSoUntilTheKeepDistanceAndAFarOneUntilTheNearDistance)
{
    build(true);
    TrackTile& tile = *tiles.front();
    const Ogre::AxisAlignedBox& box = tile.getWorldBounds();
    // The eye due +x of the tile's box, at a distance across the ground.
    const auto eyeAt = [&](float distance) {
        // Due +x at the box's centre height and z, so the eye lies exactly distance beyond the
        // box's maximum x face.
        return Ogre::Vector3(box.getMaximum().x + distance, box.getCenter().y, box.getCenter().z);
    };
    // Midway between the two distances: whole when arriving from nearer, far when arriving from
    // further.
    const float between = (TrackDetail::kNearDistance + TrackDetail::kKeepDistance) / 2;
    const struct
    {
        float distance;
        bool whole;
    } steps[] = {{TrackDetail::kNearDistance - 5, true},  {between, true},
                 {TrackDetail::kKeepDistance + 5, false}, {between, false},
                 {TrackDetail::kNearDistance - 5, true}};
    for (const auto& step : steps)
    {
        detail.update(eyeAt(step.distance));
        EXPECT_EQ(tile.isShown(), step.whole) << step.distance;
        EXPECT_EQ(detail.getImpostors()->isFar(tile), !step.whole) << step.distance;
    }
}

// A full track's copies of the render meshes took most of a gigabyte: a tile built unshown has
// none, and a tile has one only while it is drawn whole (or a lightmap was made on it).
TEST_F(TrackFarView, TilesBuiltUnshownHaveTheirMeshesOnlyWhileDrawnWhole)
{
    build(false);
    // Built unshown, no tile has an entity in the scene yet.
    EXPECT_EQ(tileEntities(), 0u);
    for (const TrackTile* tile : tiles)
    {
        EXPECT_FALSE(tile->isShown());
        EXPECT_FALSE(tile->getShapeNames().empty()) << "collision shapes come with the building";
    }

    const Ogre::Vector3 start = track.getStartPosition();
    detail.update(start);
    // Nothing was shown before this update, so each whole tile fired exactly one shown event.
    EXPECT_EQ(static_cast<size_t>(shownEvents), detail.getWholeTiles().size());
    EXPECT_EQ(tileEntities(), detail.getWholeTiles().size());
    for (const TrackTile* tile : tiles)
    {
        // An entity exists exactly while its tile is drawn whole.
        EXPECT_EQ(tile->getEntity() != nullptr, tile->isShown()) << tile->getName();
        EXPECT_EQ(detail.getImpostors()->isFar(*tile), !tile->isShown()) << tile->getName();
    }
    detail.update(Ogre::Vector3(-5000.0f, 0.0f, -5000.0f));
    EXPECT_EQ(tileEntities(), 0u);

    // A lightmap's tile keeps its mesh: one per tile type and sub-mesh at most.
    SharedLightMaps shared;
    for (TrackTile* tile : tiles)
        tile->bakeLightMaps(shared);
    EXPECT_GT(tileEntities(), 0u);
    // Baked tiles keep entities, bounded by the shared map count.
    EXPECT_LE(tileEntities(), shared.maps.size());
    detail.update(start);
    detail.update(Ogre::Vector3(-5000.0f, 0.0f, -5000.0f));
    // The bound still holds after coming near and going away again.
    EXPECT_LE(tileEntities(), shared.maps.size());
    for (const TrackTile* tile : tiles)
    {
        const size_t subMeshes = Ogre::MeshManager::getSingleton().getByName(tile->getRenderMeshName())->getNumSubMeshes();
        // A lightmapped tile has one map per sub-mesh of its render mesh; any other has none.
        EXPECT_EQ(tile->getLightMaps().size(), tile->isLightMapped() ? subMeshes : 0u) << tile->getName();
    }
}
}

TEST(TrackFarViewSmall, ATrackOfARegionsWorthOfTilesOrFewerHasNoFarView)
{
    OfflineEngine::loadImageCodecs();
    RaceTestScene scene;
    MapObject track(&scene, scene.getPhysicScene());
    const std::string path = "../media/maps/TestLoop.map";
    scene.getTerrainObject()->load(XMLParser::getInstance()->loadMapDescription(path)->terrainName);
    track.setScale(scene.getTerrainObject()->getHorizontalScale(), scene.getTerrainObject()->getPageSize());
    track.load(path);
    track.buildTiles(false);
    // Precondition: this track has no more tiles than kWholeTrackTiles.
    ASSERT_LE(track.getTileCount(), TrackDetail::kWholeTrackTiles);
    TrackDetail detail(*scene.getSceneManager(), track);
    // With so few tiles build declines and no impostors are made.
    EXPECT_FALSE(detail.build(false));
    EXPECT_EQ(detail.getImpostors(), nullptr);
    // With no impostors the update must not hide anything.
    detail.update(track.getStartPosition());  // changes nothing
    track.showAllTiles();
    for (int x = 0; x < MapObject::kGridSize; ++x)
        for (int y = 0; y < MapObject::kGridSize; ++y)
            if (const TrackTile* tile = track.getTile(x, y))
            {
                // After showAllTiles every tile is shown with its own entity.
                EXPECT_TRUE(tile->isShown() && tile->getEntity()) << tile->getName();
            }
}
