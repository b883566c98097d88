// The track choice offers a track only when it can be raced, and says in its message box which
// file it left out and why.
#include "gui/TrackCheck.h"
#include "track/TrackRecords.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Adjacent string literals join at compile time, so the lists are always read from the build
// folder's media, whatever folder the tests run in.
const std::string kMedia = QUILLMOR_BUILD_DIR "/media/";

class TrackCheck : public testing::Test
{
protected:
    // The terrain and tile lists are read once for the whole suite, and every test checks its
    // tracks against them. Tear-down swaps in empty lists.
    static void SetUpTestSuite()
    {
        lists = TrackLists::read(kMedia + "terrain/TerrainList.xml", kMedia + "tiles/TrackObjectList.xml");
    }
    static void TearDownTestSuite() { lists = TrackLists(); }

    static std::string track(const std::string& terrain, const std::string& tiles)
    {
        // Builds a map file with its description in the Map element and the tile lines appended as
        // given. The name attribute differs from the file's name: the first test expects filePath
        // to be the path written and highscoreName to be the attribute.
        return "<Map name=\"T.map\" highscore=\"T.sde\" terrain=\"" + terrain + "\">\n" + tiles + "</Map>\n";
    }

    static TrackLists lists;
    TempFolder folder;
};
TrackLists TrackCheck::lists;

// A start and a finish on neighbouring cells of column 5, which the first test shows read accepts
// as a raceable track.
const std::string kRoad = "<TrackObject name=\"Start\" rotation=\"0\" x=\"5\" y=\"6\" />\n"
                          "<TrackObject name=\"Finish\" rotation=\"0\" x=\"5\" y=\"5\" />\n";
}

// What the load is handed: the description, the placed tiles, the tile list and the terrain.
TEST_F(TrackCheck, ARaceableTrackIsDescribedWithItsPathKindTilesAndTerrain)
{
    ASSERT_FALSE(lists.terrains.empty());
    const std::string path = folder.write("Mine.map", track("Grass", kRoad));
    TrackRecords records;
    // An empty string means the track can be offered; any other text is the reason it is left out.
    EXPECT_EQ(TrackRecords::read(path, false, lists, records), "");
    EXPECT_EQ(records.description.filePath, path);
    EXPECT_FALSE(records.description.standardMap);
    EXPECT_EQ(records.description.terrainName, "Grass");
    EXPECT_EQ(records.description.highscoreName, "T.sde");
    ASSERT_EQ(records.entries.size(), 2u);
    EXPECT_EQ(records.entries[0].name, "Start");
    EXPECT_EQ(records.entries[0].y, 6);
    EXPECT_EQ(records.entries[1].name, "Finish");
    EXPECT_EQ(records.tiles, lists.tiles);
    EXPECT_EQ(records.terrain.name, "Grass");
    EXPECT_EQ(records.terrain.file, lists.terrains.at("Grass").file);
}

TEST_F(TrackCheck, ADamagedTrackIsLeftOutWithItsFileNameAndTheReason)
{
    struct Case
    {
        const char* what;
        std::string content;
        const char* reason;  // a part of the text the player reads
    };
    // The cut at 60 characters: the Map line and its newline take 53, so the text stops seven
    // characters into the first TrackObject element. The fourth case expects the terrain message,
    // so a bad terrain is reported ahead of an unknown tile.
    const Case cases[] = {
        {"cut short", track("Grass", kRoad).substr(0, 60), "Broken.map: Failed to read"},
        {"not XML", "\x01\x02 binary junk", "Broken.map"},
        {"an unknown terrain", track("Moon", kRoad), "Requested terrain could not be found! (Moon)"},
        {"an unknown terrain before an unknown tile",
         track("Moon", kRoad + "<TrackObject name=\"Loop\" rotation=\"0\" x=\"5\" y=\"4\" />\n"),
         "Requested terrain could not be found! (Moon)"},
        {"an unknown tile", track("Grass", kRoad + "<TrackObject name=\"Loop\" rotation=\"0\" x=\"5\" y=\"4\" />\n"),
         "Loop"},
        {"a rotation out of range", track("Grass", "<TrackObject name=\"Start\" rotation=\"7\" x=\"5\" y=\"6\" />\n"),
         "rotation"},
    };
    for (const Case& c : cases)
    {
        // Every case writes the same file name, so each reason can be checked for Broken.map.
        const std::string path = folder.write("Broken.map", c.content);
        TrackRecords records;
        const std::string problem = TrackRecords::read(path, false, lists, records);
        EXPECT_NE(problem, "") << c.what << ": offered";
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
        // The line the player reads is expected to be a fixed prefix, the file's name and then the
        // whole problem text, unchanged.
        const std::string line = skippedTrackLine(path, problem);
        EXPECT_EQ(line, "Skipped broken track Broken.map: " + problem) << c.what;
    }
}

TEST_F(TrackCheck, AMissingFileIsLeftOutToo)
{
    TrackRecords records;
    EXPECT_NE(TrackRecords::read(folder.path() + "Gone.map", true, lists, records), "");
}
