// The high-score menu's table as the player reads it: each score at its rank, "---" in both
// labels of every empty rank.
#include "HeadlessMenus.h"

#include "GameManager.h"
#include "HighScore.h"
#include "gui/HighScoreMenuState.h"

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

namespace
{
// The fixture adds only a reader for one rank's two labels; the menu, settings and player folder
// come from HeadlessMenus.
struct HighScoreMenu : HeadlessMenus
{
    // The texts of rank's name and time labels.
    static std::pair<std::string, std::string> row(int rank)
    {
        const std::string label = "HighScore" + std::to_string(rank);
        // Label names are built from the rank, e.g. "HighScore3_Name" and "HighScore3_Time", and
        // the CEGUI texts become std::strings so the pair compares with the cases' expected pairs.
        return {window(label + "_Name")->getText().c_str(), window(label + "_Time")->getText().c_str()};
    }
};
}

TEST_F(HighScoreMenu, EachScoreStandsAtItsRankAndEveryEmptyRankShowsDashes)
{
    struct Run
    {
        const char* name;
        unsigned long milliseconds;
        const char* time;
    };
    struct Case
    {
        const char* table;
        std::vector<Run> runs;  // in rank order
    };
    // "three runs" saves Ann, Bob and Cy, so ranks 1 to 3 carry them and every later rank shows
    // dashes; "no file" saves nothing, so its path names no file and every rank must show dashes.
    const Case cases[] = {
        {"three runs", {{"Ann", 61000, "01:01.00"}, {"Bob", 62500, "01:02.50"}, {"Cy", 90000, "01:30.00"}}},
        {"no file", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        HighScore table;
        for (const Run& run : c.runs)
        {
            Score score;
            score.setName(run.name);
            score.setTotal(run.milliseconds, run.time);
            table.addScore(&score);
        }
        // The case's name becomes the file name, e.g. "maps/three runs.sde", so each case reads
        // its own file.
        const std::string path = playerFolder() + "maps/" + c.table + ".sde";
        if (!c.runs.empty())
        {
            ASSERT_TRUE(HighScore::save(path, table));
        }

        manager().pushState(HighScoreMenuState::getInstance());
        HighScoreMenuState::getInstance()->setRaceResult(0, Score());
        HighScoreMenuState::getInstance()->setTrack(path);
        // With a zero result and an empty score the test expects no name dialog, so the labels
        // read are the table's alone.
        EXPECT_FALSE(HighScoreMenuState::getInstance()->isDialogOpen());
        for (int rank = 1; rank <= HighScore::kRanks; ++rank)
        {
            SCOPED_TRACE(testing::Message() << "rank " << rank);
            const std::size_t index = static_cast<std::size_t>(rank - 1);
            if (index < c.runs.size())
                EXPECT_EQ(row(rank), std::make_pair(std::string(c.runs[index].name), std::string(c.runs[index].time)));
            else
                EXPECT_EQ(row(rank), std::make_pair(std::string("---"), std::string("---")));
        }
        // The menu is left so the next case pushes it afresh rather than over this one.
        leaveStates();
    }
}
