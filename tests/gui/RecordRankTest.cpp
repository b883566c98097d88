// The new-record dialog names only this race's own entry of the table read back, wherever
// other games' runs moved it, and the name is kept only when the table was written with it,
// with every run another game saved meanwhile.
#include "HighScore.h"
#include "gui/RecordRank.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
Score run(std::uint32_t ms, const std::string& name = "")
{
    Score score;
    score.setTotal(ms, std::to_string(ms));
    score.setName(name);
    return score;
}
}

TEST(RecordRank, NamesOnlyTheEntryThatIsThisRace)
{
    HighScore table;
    for (std::uint32_t ms : {1000u, 2000u, 3000u})
    {
        const Score score = run(ms, "old");
        table.addScore(&score);
    }
    const Score thisRace = run(1500);
    HighScore saved = table;
    saved.addScore(&thisRace);  // rank 2 once saved
    HighScore fasterSavedSince = saved;
    const Score faster = run(500);
    fasterSavedSince.addScore(&faster);

    struct Case
    {
        const char* what;
        const HighScore& read;
        int raceRank;
        int expected;
    };
    const Case cases[] = {
        {"saved at its rank", saved, 2, 2},
        {"save failed: rank 2 is an older record", table, 2, 0},
        {"did not make the table", saved, 0, 0},
        {"rank past the table", saved, 11, 0},
        {"negative rank", saved, -1, 0},
        {"rank of an empty slot", table, 4, 0},
        {"moved down by a faster run another game saved meanwhile", fasterSavedSince, 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordRankToName(c.read, c.raceRank, thisRace), c.expected) << c.what;
}

TEST(RecordRank, ANameIsShownOnlyWhenItWasSaved)
{
    TempFolder folder;
    HighScore table;
    const Score score = run(1500);
    table.addScore(&score);
    const std::string path = folder.path() + "Oval.sde";
    ASSERT_TRUE(HighScore::save(path, table));

    std::string error;
    EXPECT_EQ(nameRecord(table, 1, "Ada", folder.path() + "gone/Oval.sde", error), NameSave::Failed)
        << "the file can't be written";
    EXPECT_NE(error.find("gone/Oval.sde"), std::string::npos) << error;
    EXPECT_EQ(table.getScore(1)->getName(), "") << "the list keeps showing what the file holds";

    ASSERT_EQ(nameRecord(table, 1, "Ada", path, error), NameSave::Saved) << error;
    EXPECT_EQ(table.getScore(1)->getName(), "Ada");
    EXPECT_EQ(HighScore::load(path).getScore(1)->getName(), "Ada");
    EXPECT_EQ(nameRecord(table, 2, "Bob", path, error), NameSave::Failed) << "no entry at rank 2";

    // A folder in the table's place: the name waits for the file to come back.
    const std::string kept = folder.path() + "kept.sde";
    ASSERT_EQ(0, std::rename(path.c_str(), kept.c_str()));
    ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
    EXPECT_EQ(nameRecord(table, 1, "Bob", path, error), NameSave::Failed);
    EXPECT_EQ(error, path + ": a folder, not a file");
    EXPECT_EQ(table.getScore(1)->getName(), "Ada");
    ASSERT_EQ(0, ::rmdir(path.c_str()));
    ASSERT_EQ(0, std::rename(kept.c_str(), path.c_str()));
    EXPECT_EQ(nameRecord(table, 1, "Bob", path, error), NameSave::Saved) << "with the file back: " << error;
    EXPECT_EQ(HighScore::load(path).getScore(1)->getName(), "Bob");
}

TEST(RecordRank, ANameSavedKeepsTheRunsAnotherGameSavedMeanwhile)
{
    // This game's menu read the table with its race at rank 1; then a second game on the same
    // folder saved a faster run. Naming this race must keep that run, and name this one.
    TempFolder folder;
    const std::string path = folder.path() + "Oval.sde";
    const Score thisRace = run(1500);
    HighScore shown;
    shown.addScore(&thisRace);
    ASSERT_TRUE(HighScore::save(path, shown));
    HighScore other = shown;
    const Score faster = run(1000);
    other.addScore(&faster);
    ASSERT_TRUE(HighScore::save(path, other));

    std::string error;
    ASSERT_EQ(nameRecord(shown, 1, "Ada", path, error), NameSave::Saved) << error;
    const HighScore saved = HighScore::load(path);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.getScore(1)->getTotalTime(), 1000u) << "the other game's run is kept";
    EXPECT_EQ(saved.getScore(1)->getName(), "") << "and not named";
    EXPECT_EQ(saved.getScore(2)->getTotalTime(), 1500u);
    EXPECT_EQ(saved.getScore(2)->getName(), "Ada");
    ASSERT_EQ(shown.size(), 2u) << "the list shows what the file holds";
    EXPECT_EQ(shown.getScore(2)->getName(), "Ada");
}

TEST(RecordRank, ARunPushedOutOfTheTableMeanwhileIsNotNamedAndNothingElseIs)
{
    // Ten faster runs saved by other games since the dialog opened: the name has no run to go to.
    TempFolder folder;
    const std::string path = folder.path() + "Oval.sde";
    const Score thisRace = run(5000);
    HighScore shown;
    shown.addScore(&thisRace);
    HighScore tenFaster;
    for (std::uint32_t ms = 1000; ms < 1010; ++ms)
    {
        const Score faster = run(ms);
        tenFaster.addScore(&faster);
    }
    ASSERT_TRUE(HighScore::save(path, tenFaster));
    const std::string before = TempFolder::read(path);

    std::string error;
    EXPECT_EQ(nameRecord(shown, 1, "Ada", path, error), NameSave::RunGone);
    EXPECT_EQ(error, "the run is no longer among the table's ten");
    EXPECT_TRUE(TempFolder::read(path) == before) << "no other run is named";
    EXPECT_EQ(shown.size(), 10u) << "the list shows what the file holds";
}
