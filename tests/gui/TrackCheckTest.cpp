// The track choice offers a track only when it can be raced, and says in its message box which
// file it left out and why.
#include "XMLParser.h"
#include "gui/TrackCheck.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string kMedia = QUILLMOR_BUILD_DIR "/media/";

class TrackCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        terrains = XMLParser::getInstance()->loadTerrainDescMap(kMedia + "terrain/TerrainList.xml");
        tiles = XMLParser::getInstance()->loadTrackObjectDescs(kMedia + "tiles/TrackObjectList.xml");
    }
    static void TearDownTestSuite()
    {
        XMLParser::getInstance()->deleteTerrainDescs(terrains);
        XMLParser::getInstance()->deleteTrackObjectDescs(tiles);
    }

    static std::string track(const std::string& terrain, const std::string& tiles)
    {
        return "<Map name=\"T.map\" highscore=\"T.sde\" terrain=\"" + terrain + "\">\n" + tiles + "</Map>\n";
    }

    static TerrainDescs terrains;
    static TrackObjectDescs tiles;
    TempFolder folder;
};
TerrainDescs TrackCheck::terrains;
TrackObjectDescs TrackCheck::tiles;

const std::string kRoad = "<TrackObject name=\"Start\" rotation=\"0\" x=\"5\" y=\"6\" />\n"
                          "<TrackObject name=\"Finish\" rotation=\"0\" x=\"5\" y=\"5\" />\n";
}

TEST_F(TrackCheck, ARaceableTrackIsDescribedWithItsPathAndKind)
{
    ASSERT_FALSE(terrains.empty());
    const std::string path = folder.write("Mine.map", track("Grass", kRoad));
    MapDescription description;
    EXPECT_EQ(checkTrack(path, false, terrains, tiles, description), "");
    EXPECT_EQ(description.filePath, path);
    EXPECT_FALSE(description.standardMap);
    EXPECT_EQ(description.terrainName, "Grass");
}

TEST_F(TrackCheck, ADamagedTrackIsLeftOutWithItsFileNameAndTheReason)
{
    struct Case
    {
        const char* what;
        std::string content;
        const char* reason;  // a part of the text the player reads
    };
    const Case cases[] = {
        {"cut short", track("Grass", kRoad).substr(0, 60), "Broken.map: Failed to read"},
        {"not XML", "\x01\x02 binary junk", "Broken.map"},
        {"an unknown terrain", track("Moon", kRoad), "Requested terrain could not be found! (Moon)"},
        {"an unknown tile", track("Grass", kRoad + "<TrackObject name=\"Loop\" rotation=\"0\" x=\"5\" y=\"4\" />\n"),
         "Loop"},
        {"a rotation out of range", track("Grass", "<TrackObject name=\"Start\" rotation=\"7\" x=\"5\" y=\"6\" />\n"),
         "rotation"},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.write("Broken.map", c.content);
        MapDescription description;
        const std::string problem = checkTrack(path, false, terrains, tiles, description);
        EXPECT_NE(problem, "") << c.what << ": offered";
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
        const std::string line = skippedTrackLine(path, problem);
        EXPECT_EQ(line, "Skipped broken track Broken.map: " + problem) << c.what;
    }
}

TEST_F(TrackCheck, AMissingFileIsLeftOutToo)
{
    MapDescription description;
    EXPECT_NE(checkTrack(folder.path() + "Gone.map", true, terrains, tiles, description), "");
}
