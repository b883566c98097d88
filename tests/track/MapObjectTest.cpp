// The loaded track on small tile sets of our own: units, the coverage mask, start, finish
// and gates, tile rotations and offsets, replaced cells, and every malformed track refused
// before anything is kept.
#include "LogStream.h"
#include "XMLParser.h"
#include "track/CheckPointTracker.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TrackGraph.h"
#include "track/TrackTile.h"

#include "support/RaceTestScene.h"
#include "support/TempFolder.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One tile description file; extra goes inside <TrackObject>, meshes inside <Meshes>.
std::string tileXml(const std::string& name, int width, int height, const std::string& flags,
                    const std::string& meshes, const std::string& extra = "")
{
    // The flags string is pasted into the opening tag as raw attributes, so it must be empty or
    // hold whole attributes such as start="true". Every tile type gets the same picture and sits
    // at x and y zero.
    return "<TrackObject name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" x=\"0\" y=\"0\" " + flags + ">\n<Picture>TileStraight.png</Picture>\n<Meshes>" +
           meshes + "</Meshes>\n" + extra + "</TrackObject>\n";
}

// A graphic and a physics mesh shared by most tile types. Tiles that name other meshes test
// per-direction graphics or loading failures.
const std::string kStraightMeshes =
    "<Graphic>TileStraight.mesh</Graphic><Physic smooth=\"true\">TileStraightPhysic.mesh</Physic>";

// A road along z through the middle of a cell: its line towards -z, and back for two-way tiles.
std::string roadLines(bool bothWays)
{
    // Points are named and then referred to by name from the lines. The one-way line runs zmax,
    // mid, zmin under Z_MINUS, and the two-way tile adds the reverse under Z_PLUS, so a chain of
    // Road tiles can be searched in both directions.
    return "<Points><Point name=\"zmin\" x=\"0.5\" y=\"0\" z=\"0\" /><Point name=\"mid\" x=\"0.5\" y=\"0\" z=\"0.5\" />"
           "<Point name=\"zmax\" x=\"0.5\" y=\"0\" z=\"1\" /></Points><Lines>"
           "<Line searchdirection=\"Z_MINUS\"><Point>zmax</Point><Point>mid</Point><Point>zmin</Point></Line>" +
           std::string(bothWays ? "<Line searchdirection=\"Z_PLUS\"><Point>zmin</Point><Point>mid</Point>"
                                  "<Point>zmax</Point></Line>"
                                : "") +
           "</Lines>";
}

// One placement in a written track file. x and y pick the grid cell. Rotation is written as given,
// so out-of-range values such as 4 or -1 reach the loader.
struct PlacedTile
{
    std::string name;
    int x, y, rotation;
    // Negative means the placement gets no checkpoint attribute at all (see writeTrack). Zero and
    // above are written as the gate number.
    int checkpoint = -1;
};

// Every test gets a fresh temporary folder, tile set, scene and track. track is declared after
// scene, so it is built after the scene whose address and physics scene it takes, and destroyed
// before it.
class MapObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pad is both start and finish, so one Pad makes a track that loads and leaves the other
        // tiles free to be tested. Block's rectangle 0..8 spans nine mask cells, one tile's worth.
        addTile("Pad", tileXml("Pad", 1, 1, "start=\"true\" finish=\"true\"", kStraightMeshes));
        addTile("Start", tileXml("Start", 1, 1, "start=\"true\"", kStraightMeshes));
        addTile("Finish", tileXml("Finish", 1, 1, "finish=\"true\"", kStraightMeshes));
        addTile("Block", tileXml("Block", 1, 1, "", kStraightMeshes,
                                 "<Vegetation><Rect x1=\"0\" y1=\"0\" x2=\"8\" y2=\"8\" /></Vegetation>"));
        // Two cells wide, so its rectangle runs to 17, eighteen mask cells, and covers both of its
        // cells.
        addTile("Long", tileXml("Long", 2, 1, "", kStraightMeshes,
                                "<Vegetation><Rect x1=\"0\" y1=\"0\" x2=\"17\" y2=\"8\" /></Vegetation>"));
        addTile("Tall", tileXml("Tall", 1, 2, "", kStraightMeshes));
        // The four direction graphics give this tile per-direction render meshes. Its single
        // physics mesh still has to be turned, as the rotation test checks.
        addTile("Turned", tileXml("Turned", 1, 2, "",
                                  "<Graphic><North>TileStraight.mesh</North><East>TileCurve.mesh</East>"
                                  "<South>TileStraight.mesh</South><West>TileCurve.mesh</West></Graphic>"
                                  "<Physic>TileStraightPhysic.mesh</Physic>"));
        // These two name meshes that do not exist, so a track using them must be refused with the
        // mesh name in the problem text.
        addTile("Broken", tileXml("Broken", 1, 1, "", "<Graphic>NoSuchTile.mesh</Graphic>"));
        addTile("BrokenPhysic", tileXml("BrokenPhysic", 1, 1, "",
                                        "<Graphic>TileStraight.mesh</Graphic><Physic>NoSuchPhysic.mesh</Physic>"));
        addTile("Bare", tileXml("Bare", 1, 1, "", kStraightMeshes));
        addTile("RoadStart", tileXml("RoadStart", 1, 1, "start=\"true\"", kStraightMeshes, roadLines(false)));
        addTile("Road", tileXml("Road", 1, 1, "", kStraightMeshes, roadLines(true)));
        addTile("RoadFinish", tileXml("RoadFinish", 1, 1, "finish=\"true\"", kStraightMeshes, roadLines(false)));
        // The list holds only entries added so far. A test that adds a tile later must write the
        // list again, as the probe test does.
        listPath = folder.write("TrackObjectList.xml", "<TrackObjects>" + listEntries + "</TrackObjects>");
    }

    void addTile(const std::string& name, const std::string& xml)
    {
        // The entry is the path returned by folder.write, so the list names each description file
        // by that full path.
        listEntries += "<Name>" + folder.write(name + ".xml", xml) + "</Name>";
    }

    // Each call writes the same file name unless one is given, so a later track overwrites the
    // earlier file.
    std::string writeTrack(const std::vector<PlacedTile>& placed, const std::string& fileName = "Test.map")
    {
        std::string xml = "<Map name=\"" + fileName + "\" highscore=\"Test.sde\" terrain=\"Grass\">\n";
        for (const PlacedTile& tile : placed)
            xml += "<TrackObject name=\"" + tile.name + "\" rotation=\"" + std::to_string(tile.rotation) + "\" x=\"" +
                   std::to_string(tile.x) + "\" y=\"" + std::to_string(tile.y) + "\"" +
                   (tile.checkpoint >= 0 ? " checkpoint=\"" + std::to_string(tile.checkpoint) + "\"" : "") + " />\n";
        return folder.write(fileName, xml + "</Map>\n");
    }

    // The same MapObject is loaded again and again within a test. The comparison tests therefore
    // rely on load dropping whatever the previous load kept.
    void load(const std::vector<PlacedTile>& placed) { track.load(writeTrack(placed), listPath); }

    // Every covered mask cell as (row, column).
    std::vector<std::pair<int, int>> coveredCells() const
    {
        std::vector<std::pair<int, int>> cells;
        // Rows are scanned outer and columns inner, so the list comes out sorted by row then
        // column. The snapshot test compares these vectors element by element, so that order
        // matters.
        for (int row = 0; row < MapObject::kCoverageSize; ++row)
            for (int column = 0; column < MapObject::kCoverageSize; ++column)
                if (track.getCoverageCell(row, column) == MapObject::kCovered)
                    cells.emplace_back(row, column);
        return cells;
    }

    // Counts every Entity in the scene manager. Loading should add none; only buildTiles creates
    // display entities.
    size_t entityCount() { return scene.getSceneManager()->getMovableObjects("Entity").size(); }

    TempFolder folder;
    std::string listEntries;
    std::string listPath;
    RaceTestScene scene;
    MapObject track{&scene, scene.getPhysicScene()};
};

// The covered rectangle rows a0..a1, columns b0..b1, and nothing else.
void expectCoveredRectangle(const std::vector<std::pair<int, int>>& cells, int a0, int a1, int b0, int b1)
{
    // The count is checked first, and ASSERT stops there on a mismatch. With the right count and
    // every cell inside the rectangle, every cell of the rectangle must be covered.
    ASSERT_EQ(static_cast<size_t>((a1 - a0 + 1) * (b1 - b0 + 1)), cells.size());
    for (const auto& [row, column] : cells)
    {
        EXPECT_TRUE(row >= a0 && row <= a1 && column >= b0 && column <= b1) << row << ", " << column;
    }
}
}

TEST_F(MapObjectTest, UnitsFollowTheTerrain)
{
    EXPECT_FLOAT_EQ(6.0f, track.getTileSize());
    EXPECT_EQ(Ogre::Vector2(11, 11), track.getTileCentre(0, 0));
    track.setScale(1.0f, 1.5f);
    // A fractional page size of 1.5 is reported back as 2.
    EXPECT_FLOAT_EQ(2.0f, track.getPageSize());
    track.setScale(12.0f, 257.0f);
    // The tile size is three horizontal units stretched by page/256. For example 3 * 12 * 257 /
    // 256 = 36.140625.
    EXPECT_FLOAT_EQ(3 * 12.0f * 257 / 256, track.getTileSize());
    const Ogre::Vector2 centre = track.getTileCentre(79, 2);
    // Cells advance by 3 * scale, not by the stretched tile size. Only the half-tile offset uses
    // getTileSize. Traced: (237 + 8) * 12 + 18.0703125 = 2958.0703125.
    EXPECT_FLOAT_EQ((3 * 79 + 8) * 12.0f + track.getTileSize() / 2, centre.x);
    EXPECT_FLOAT_EQ((3 * 2 + 8) * 12.0f + track.getTileSize() / 2, centre.y);
    // Free area: 6.4 boundary units in from both ends of the terrain.
    EXPECT_FLOAT_EQ(static_cast<float>(6.4 * 12.0 * 257 / 256), track.getBoundaryLow());
    // The same margin comes off the far end of the terrain, 12 * 257 = 3084 long: 3084 - 77.1 =
    // 3006.9.
    EXPECT_FLOAT_EQ(static_cast<float>(12.0 * 257 - 6.4 * 12.0 * 257 / 256), track.getBoundaryHigh());
}

TEST_F(MapObjectTest, CornerOffsetsOfTurnedFootprints)
{
    TrackObjectDesc desc;
    desc.width = 3;
    desc.height = 2;
    const struct
    {
        int rotation;
        Ogre::Vector2 offset;
    } cases[] = {{0, {0, 0}}, {1, {0, 1}}, {2, {2, 1}}, {3, {2, 0}}, {4, {0, 0}}, {-1, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.offset, MapObject::getCornerOffset(desc, c.rotation)) << c.rotation;
}

TEST_F(MapObjectTest, VegetationRectanglesCoverTheMaskUnderTheTurnedTile)
{
    // Pad has no vegetation, so only Block's nine-by-nine rectangle at the grid origin can cover
    // anything.
    load({{"Pad", 40, 40, 0}, {"Block", 0, 0, 0}});
    expectCoveredRectangle(coveredCells(), 0, 8, 0, 8);
}

TEST_F(MapObjectTest, TwoCellTileTurnedOnceCoversItsTurnedFootprint)
{
    load({{"Pad", 40, 40, 0}, {"Long", 10, 20, 1}});
    // Turned once, the eighteen-cell extent lies along y. Cell x 10 gives rows 90..98 and cells y
    // 20..21 give columns 180..197, so mask rows follow x and mask columns follow y.
    expectCoveredRectangle(coveredCells(), 90, 98, 180, 197);
}

TEST_F(MapObjectTest, CoverageBlendsBetweenCellCentresAndReachesTheLastRowAndColumn)
{
    // These blocks cover rows and columns 45..53; rows and columns 711..719 (the grid's last
    // tile); and rows 0..8 with columns 711..719.
    load({{"Pad", 40, 40, 0}, {"Block", 5, 5, 0}, {"Block", 79, 79, 0}, {"Block", 0, 79, 0}});
    // World position of mask cell coordinate k (its left edge) at scale 1.
    const auto at = [](float k) { return 8.0f + k / 3.0f; };
    const struct
    {
        const char* what;
        float cellX, cellZ;
        float coverage;
    } cases[] = {
        {"centre of a covered block", 49.5f, 49.5f, 255},
        {"free ground", 20.5f, 20.5f, 0},
        {"half-way into the block's first cell", 45.0f, 49.5f, 127.5f},
        {"centre of cell 711, the last tile's first", 711.5f, 711.5f, 255},
        {"edge of the last tile", 711.0f, 715.0f, 127.5f},
        {"last cell's far half", 719.9f, 719.9f, 255},
        {"last column, first row", 4.5f, 715.0f, 255},
        {"past the mask", 720.1f, 715.0f, 0},
        {"before the mask", -0.1f, 4.0f, 0},
    };
    // The tolerance absorbs float rounding in the k / 3 conversion of the at lambda.
    for (const auto& c : cases)
        EXPECT_NEAR(c.coverage, track.getCoverage(at(c.cellX), at(c.cellZ)), 1e-2f) << c.what;
}

TEST_F(MapObjectTest, StartFinishAndGatesComeFromTheirTiles)
{
    // The scale is set before loading, so positions and gates are computed in the scaled units.
    track.setScale(12.0f, 257.0f);
    // Gate numbers are deliberately out of placement order: Long has 4 and Block has 1.
    load({{"Start", 10, 11, 2}, {"Finish", 30, 11, 3}, {"Long", 20, 11, 0, 4}, {"Block", 15, 11, 1, 1}});
    const Ogre::Vector2 start = track.getTileCentre(10, 11);
    // The start sits at height zero, with its x and z taken from the start tile's centre.
    EXPECT_EQ(Ogre::Vector3(start.x, 0, start.y), track.getStartPosition());
    EXPECT_TRUE(track.getStartOrientation().equals(Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y),
                                                   Ogre::Radian(1e-3f)));
    CheckPointTracker& tracker = *track.getCheckPointTracker();
    EXPECT_EQ(start, tracker.getStartPosition());
    EXPECT_EQ(2, tracker.getGateCount());
    // The current key is the lowest gate number, 1. Gates are then indexed in gate-number order:
    // Block (1), then Long (4), then the finish at index 2.
    EXPECT_EQ(1, tracker.getCurrentKey());
    EXPECT_EQ(track.getTileCentre(15, 11), tracker.getCheckPointPosition(0));
    // A two-cell tile's gate is placed at the centre of its placement cell, not of its whole
    // footprint.
    EXPECT_EQ(track.getTileCentre(20, 11), tracker.getCheckPointPosition(1));
    EXPECT_EQ(track.getTileCentre(30, 11), tracker.getCheckPointPosition(2));
    EXPECT_EQ(track.getTileCentre(30, 11), tracker.getFinishPosition());
}

TEST_F(MapObjectTest, SingleMeshTilesAreTurnedAndShiftedPerDirectionTilesAreNot)
{
    load({{"Pad", 40, 40, 0}, {"Tall", 10, 10, 1}, {"Turned", 20, 20, 3}, {"Tall", 30, 30, 2}});
    const TrackTile& tall = *track.getTile(10, 10);
    // The rotation is stored negated. The offset is the corner offset negated: for a 1-by-2 tile,
    // rotation 1 gives corner (0, 1) and offset (0, -1).
    EXPECT_EQ(-1, tall.getRenderRotation());
    EXPECT_EQ(-1, tall.getPhysicRotation());
    EXPECT_EQ(Ogre::Vector2(0, -1), tall.getRenderOffset());
    EXPECT_EQ(Ogre::Vector2(0, -1), tall.getPhysicOffset());
    const TrackTile& turned = *track.getTile(20, 20);
    // Per-direction graphics pick a mesh instead of turning one, so the render rotation and offset
    // stay zero.
    EXPECT_EQ(0, turned.getRenderRotation());
    EXPECT_EQ(Ogre::Vector2::ZERO, turned.getRenderOffset());
    EXPECT_EQ(-3, turned.getPhysicRotation());  // one physics mesh: turned
    // Rotation 3 on a 1-by-2 footprint has corner (0, 0), so the physics mesh is turned but not
    // shifted.
    EXPECT_EQ(Ogre::Vector2(0, 0), turned.getPhysicOffset());
    EXPECT_EQ(Ogre::Vector2(0, -1), track.getTile(30, 30)->getRenderOffset());
}

TEST_F(MapObjectTest, TileOnATakenCellReplacesTheEarlierOne)
{
    load({{"Pad", 40, 40, 0}, {"Block", 5, 5, 0}, {"Tall", 5, 5, 0}});
    // Pad plus the Tall tile that replaced Block on cell 5,5.
    EXPECT_EQ(2, track.getTileCount());
    const std::string name = track.getTile(5, 5)->getName();
    // Tile names start with the type name and a dot, so the prefix shows which type now holds the
    // cell.
    EXPECT_EQ("Tall.", name.substr(0, 5));
    // Loading makes no copies of meshes; built, the tiles have one display copy each and the
    // earlier tile none (the collision shapes are made from the tile types' meshes).
    EXPECT_EQ(0u, entityCount());
    track.buildTiles();
    EXPECT_EQ(2u, entityCount());
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    size_t clones = 0;
    // Counts meshes whose name contains "_RenderMesh", which is how the display copies are
    // recognised here.
    for (const auto& resource : meshes.getResourceIterator())
        clones += resource.second->getName().find("_RenderMesh") != std::string::npos;
    EXPECT_EQ(2u, clones);
}

// What a race takes from a loaded track: tiles, gates, cover, start, finish and driving path.
struct TrackSnapshot
{
    int tiles = 0;
    std::vector<Ogre::Vector2> gates;
    std::vector<std::pair<int, int>> covered;
    Ogre::Vector3 start;
    Ogre::Quaternion startTurn;
    Ogre::Vector2 finish;
    // The track graph's points, taken after buildTrackSpline so the driving path is part of the
    // comparison.
    std::vector<Ogre::Vector4> path;
};

TEST_F(MapObjectTest, ATileReplacedOnItsCellLeavesNothingOfItself)
{
    // Each call loads into the same track, reads its state, then builds the spline. getTrackGraph
    // is read only after buildTrackSpline.
    const auto snapshot = [this](const std::vector<PlacedTile>& placed) {
        load(placed);
        TrackSnapshot taken;
        taken.tiles = track.getTileCount();
        CheckPointTracker& tracker = *track.getCheckPointTracker();
        for (int i = 0; i < tracker.getGateCount(); ++i)
            taken.gates.push_back(tracker.getCheckPointPosition(i));
        taken.covered = coveredCells();
        taken.start = track.getStartPosition();
        taken.startTurn = track.getStartOrientation();
        taken.finish = tracker.getFinishPosition();
        track.buildTrackSpline();
        taken.path = track.getTrackGraph()->getPoints();
        return taken;
    };
    const struct
    {
        const char* what;
        std::vector<PlacedTile> placed;
        std::vector<size_t> replaced;  // entries of placed that a later one replaces
    } cases[] = {
        {"its checkpoint",
         {{"RoadStart", 10, 12, 0}, {"Road", 10, 11, 0, 1}, {"Road", 10, 11, 0}, {"RoadFinish", 10, 10, 0}},
         {1}},
        {"its road lines",
         {{"RoadStart", 10, 12, 0}, {"Road", 10, 11, 0}, {"Bare", 10, 11, 0}, {"RoadFinish", 10, 10, 0}},
         {1}},
        {"its vegetation cover", {{"Pad", 40, 40, 0}, {"Block", 5, 5, 0, 3}, {"Bare", 5, 5, 0}}, {1}},
        {"its start, given after the track's own", {{"Pad", 40, 40, 0}, {"Start", 5, 5, 1}, {"Bare", 5, 5, 0}}, {1}},
        {"its finish, given after the track's own", {{"Pad", 40, 40, 0}, {"Finish", 5, 5, 2}, {"Bare", 5, 5, 0}},
         {1}},
        {"several on one cell, and on two",
         {{"RoadStart", 10, 12, 0},
          {"Road", 10, 11, 0, 1},
          {"Block", 10, 10, 0, 2},
          {"Road", 10, 11, 1, 3},
          {"RoadFinish", 10, 10, 0},
          {"Road", 10, 11, 0, 4}},
         {1, 2, 3}},
    };
    // The scale is set once for all cases, so both the expected and the loaded snapshots use the
    // same units.
    track.setScale(12.0f, 257.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PlacedTile> kept;
        // The expected track keeps only the placements that are not replaced. A replaced placement
        // must leave no trace in any snapshot field.
        for (size_t i = 0; i < c.placed.size(); ++i)
            if (std::find(c.replaced.begin(), c.replaced.end(), i) == c.replaced.end())
                kept.push_back(c.placed[i]);
        const TrackSnapshot expected = snapshot(kept);
        // The full track is loaded second, so what it leaves cannot be inherited from the expected
        // load.
        const TrackSnapshot loaded = snapshot(c.placed);
        EXPECT_EQ(expected.tiles, loaded.tiles);
        EXPECT_EQ(expected.gates, loaded.gates);
        EXPECT_EQ(expected.covered, loaded.covered);
        EXPECT_EQ(expected.start, loaded.start);
        EXPECT_EQ(expected.startTurn, loaded.startTurn);
        EXPECT_EQ(expected.finish, loaded.finish);
        EXPECT_EQ(expected.path, loaded.path);
    }
}

TEST_F(MapObjectTest, ThousandsOfTilesOnOneCellRaceAsOneAndAreLoggedOnce)
{
    // Each one a checkpoint: raced through, every one would count and the race never end.
    std::vector<PlacedTile> placed{{"Pad", 40, 40, 0}};
    constexpr int kStacked = 3000;
    // The rotation cycles through 0..3 and every tile carries its own gate number, 0 to 2999.
    for (int i = 0; i < kStacked; ++i)
        placed.push_back({"Block", 5, 5, i % 4, i});
    const std::string logPath = folder.path() + "debug.txt";
    // Any open log is dropped first, so the file holds only this load. It is dropped again after
    // loading so the file is ended before being read.
    LogStream::destroy();
    ASSERT_TRUE(LogStream::getInstance()->open(logPath));
    load(placed);
    LogStream::destroy();

    EXPECT_EQ(2, track.getTileCount());
    CheckPointTracker& tracker = *track.getCheckPointTracker();
    EXPECT_EQ(1, tracker.getGateCount());
    // Only the last tile's gate survives, so the current key is 2999.
    EXPECT_EQ(kStacked - 1, tracker.getCurrentKey()) << "the last tile's checkpoint";
    const std::string log = TempFolder::read(logPath);
    // Under 1000 bytes for 2999 replacements: the replacements are reported in one summary naming
    // the count and the cell, not one line each.
    EXPECT_LT(log.size(), 1000u) << log.substr(0, 2000);
    EXPECT_NE(log.find(std::to_string(kStacked - 1) + " tiles"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Block\" at 5, 5"), std::string::npos) << log;
}

TEST_F(MapObjectTest, TilesOffTheGridAreSkippedAndTheRestLoads)
{
    // Column 80 and row -1 lie off the 80-cell grid. Long at 79,3 unrotated and Long at 3,79
    // turned once each stick one cell past an edge. Long at 78,79 fits exactly.
    load({{"Pad", 40, 40, 0},
          {"Block", 80, 3, 0},
          {"Block", 3, -1, 0},
          {"Long", 79, 3, 0},
          {"Long", 3, 79, 1},
          {"Long", 78, 79, 0},
          {"Block", 79, 79, 0, 1}});
    EXPECT_EQ(3, track.getTileCount());
    EXPECT_NE(nullptr, track.getTile(40, 40));
    EXPECT_NE(nullptr, track.getTile(78, 79));
    EXPECT_NE(nullptr, track.getTile(79, 79));
    EXPECT_EQ(1, track.getCheckPointTracker()->getGateCount());
    // Only the kept tiles cover the mask: nothing of the skipped ones, no cell past the edge.
    expectCoveredRectangle(coveredCells(), 78 * 9, 80 * 9 - 1, 79 * 9, 80 * 9 - 1);
}

TEST_F(MapObjectTest, MalformedTracksAreRefusedAndNothingIsKept)
{
    const struct
    {
        const char* what;
        std::vector<PlacedTile> placed;
        const char* problem;
    } cases[] = {
        {"unknown tile", {{"Pad", 40, 40, 0}, {"Nothing", 3, 3, 0}}, "unknown tile"},
        {"rotation 4", {{"Pad", 40, 40, 0}, {"Block", 3, 3, 4}}, "rotation"},
        {"rotation -1", {{"Pad", 40, 40, 0}, {"Block", 3, 3, -1}}, "rotation"},
        {"no start", {{"Finish", 40, 40, 0}, {"Block", 3, 3, 0}}, "no start"},
        {"no finish", {{"Start", 40, 40, 0}, {"Block", 3, 3, 0}}, "no finish"},
        {"the only start replaced", {{"Start", 3, 3, 0}, {"Block", 3, 3, 0}, {"Finish", 40, 40, 0}}, "no start"},
        {"the only finish replaced", {{"Finish", 3, 3, 0}, {"Block", 3, 3, 0}, {"Start", 40, 40, 0}}, "no finish"},
        {"empty track", {}, "no start"},
        {"missing render mesh", {{"Pad", 40, 40, 0}, {"Block", 3, 3, 0}, {"Broken", 4, 4, 0}}, "NoSuchTile.mesh"},
        {"missing physics mesh", {{"Pad", 40, 40, 0}, {"BrokenPhysic", 4, 4, 0}}, "NoSuchPhysic.mesh"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = writeTrack(c.placed);
        try
        {
            track.load(path, listPath);
            ADD_FAILURE() << "accepted";
        }
        catch (const DataFileError& error)
        {
            // The error names the map file that was passed in, not a tile description file.
            EXPECT_EQ(path, error.getFile());
            EXPECT_EQ("Unable to read map!", error.getMessage());
            EXPECT_NE(std::string::npos, error.getProblem().find(c.problem)) << error.getProblem();
        }
        // After each refusal, every observable part of the track is empty: no tiles, no cover, no
        // entities, no gates.
        EXPECT_EQ(0, track.getTileCount());
        EXPECT_TRUE(coveredCells().empty());
        EXPECT_EQ(0u, entityCount());
        EXPECT_EQ(0, track.getCheckPointTracker()->getGateCount());
    }
    // A truncated file and a non-XML file must both fail as a DataFileError, not as some other
    // exception.
    for (const std::string& broken : {std::string("<Map><TrackObject"), std::string("not xml at all")})
        EXPECT_THROW(track.load(folder.write("Bad.map", broken), listPath), DataFileError);
    EXPECT_THROW(track.load(folder.path() + "Missing.map", listPath), DataFileError);
    // The map itself is valid here; only the tile list path is missing.
    EXPECT_THROW(track.load(writeTrack({{"Pad", 1, 1, 0}}), folder.path() + "NoList.xml"), DataFileError);
}

TEST_F(MapObjectTest, TurnedTileIsShiftedScaledTurnedAndDrapedOnTheTerrain)
{
    // A probe mesh of one triangle: two points on the first cell's centre, half a unit below
    // and above the tile's plane, and one on the second cell's centre; normals along +x.
    Ogre::SceneManager* sceneManager = scene.getSceneManager();
    Ogre::ManualObject* probe = sceneManager->createManualObject("ProbeShape");
    probe->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Each model cell is three units long, so z 3 is the second cell's centre.
    for (const Ogre::Vector3& point : {Ogre::Vector3(0, -0.5f, 0), Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(0, 0, 3)})
    {
        probe->position(point);
        probe->normal(Ogre::Vector3::UNIT_X);
    }
    probe->end();
    // Converting registers ProbeTile.mesh, so the manual object can be destroyed while the mesh
    // stays loadable by name.
    probe->convertToMesh("ProbeTile.mesh");
    sceneManager->destroyManualObject(probe);
    addTile("Probe", tileXml("Probe", 1, 2, "", "<Graphic>ProbeTile.mesh</Graphic>"));
    // The list must be rewritten, since SetUp wrote it before the probe tile existed.
    listPath = folder.write("TrackObjectList.xml", "<TrackObjects>" + listEntries + "</TrackObjects>");

    TerrainObject& terrain = *scene.getTerrainObject();
    terrain.load("Valley");
    // The track takes the loaded terrain's scale so that tile centres and terrain heights use the
    // same units.
    track.setScale(terrain.getHorizontalScale(), terrain.getPageSize());
    load({{"Pad", 40, 40, 0}, {"Probe", 10, 10, 1}});
    track.buildTiles();
    const TrackTile& tile = *track.getTile(10, 10);
    ASSERT_NE(nullptr, tile.getEntity());

    // Shifted back one cell, scaled and turned by -90 degrees about +y: the
    // model's first cell lands one tile pitch along +x, its second on the tile's own cell.
    const float pitch = 3 * terrain.getHorizontalScale();
    const float lift = 0.5f * terrain.getHorizontalScale();
    const Ogre::Vector2 centre = track.getTileCentre(10, 10);
    const Ogre::Vector2 expected[] = {{centre.x + pitch, centre.y}, {centre.x + pitch, centre.y}, centre};
    const float heightAbove[] = {lift, lift, 0};
    // World positions below are the node position plus the raw vertex. Turning, scaling and
    // draping must therefore be in the vertex data itself, not in node rotation or scale.
    const Ogre::Vector3 node = tile.getNode()->getPosition();
    Ogre::VertexData& data = *tile.getEntity()->getMesh()->getSubMesh(0)->vertexData;
    const Ogre::VertexElement* position = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* normal = data.vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL);
    Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(position->getSource());
    // One locked pointer serves both elements, so position and normal must come from the same
    // buffer.
    ASSERT_EQ(position->getSource(), normal->getSource());
    auto* base = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < 3; ++i)
    {
        float* p = nullptr;
        float* n = nullptr;
        // Vertex i starts at i times the vertex size within the shared buffer.
        position->baseVertexPointerToElement(base + i * buffer->getVertexSize(), &p);
        normal->baseVertexPointerToElement(base + i * buffer->getVertexSize(), &n);
        const Ogre::Vector3 world = node + Ogre::Vector3(p[0], p[1], p[2]);
        EXPECT_NEAR(expected[i].x, world.x, 1e-3f) << i;
        EXPECT_NEAR(expected[i].y, world.z, 1e-3f) << i;
        EXPECT_NEAR(terrain.getHeight(world.x, world.z) + heightAbove[i], world.y, 1e-3f) << i;
        // A normal along +x turned by -90 degrees about +y ends up along +z.
        EXPECT_TRUE(Ogre::Vector3(n[0], n[1], n[2]).positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f)) << i;
    }
    buffer->unlock();
}
