// The race clock's texts, the ten best runs, and the table file with damaged and hostile files.
#include "CarStateWriter.h"
#include "DamagedArchives.h"
#include "HighScore.h"
#include "HighScorePath.h"
#include "RaceTimer.h"
#include "TableLock.h"
#include "ReferenceRaceFiles.h"
#include "XMLParser.h"
#include "track/MapDescription.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Builds a run whose single checkpoint lies at half its total, e.g. 83456 ms gives a split of
// 41728 ms. Both times carry the clock's own texts, so file round trips compare like with like.
Score run(std::uint32_t ms, const std::string& name = "")
{
    Score score;
    score.setTotal(ms, RaceTimer::toString(ms));
    score.addCheckPoint(static_cast<std::int32_t>(ms / 2), RaceTimer::toString(ms / 2));
    score.setName(name);
    return score;
}

// Enters the times in the order given, each named by its own digits ("30" for 30 ms), so a test
// can tell by name which of two equal times holds a rank.
HighScore tableOf(std::initializer_list<std::uint32_t> times)
{
    HighScore table;
    for (std::uint32_t ms : times)
    {
        const Score score = run(ms, std::to_string(ms));
        // addScore takes a pointer; a test below also passes nullptr, which leaves the table
        // unchanged.
        table.addScore(&score);
    }
    return table;
}

// Ranks count from 1, so the loop asks for ranks 1 to size().
std::vector<std::uint32_t> timesOf(const HighScore& table)
{
    std::vector<std::uint32_t> times;
    for (int rank = 1; rank <= static_cast<int>(table.size()); ++rank)
        times.push_back(table.getScore(rank)->getTotalTime());
    return times;
}

// Uses stat, so a folder or a FIFO counts as existing, not only a regular file.
bool exists(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}
}

TEST(RaceTimer, ClockTexts)
{
    struct Case
    {
        std::uint32_t ms;
        const char* text;
    };
    // Hundredths are cut, not rounded: 83456 ms is 1 min 23 s 456 ms and reads "...:45". Hours are
    // not capped at two digits: the largest uint32, 4294967295 ms, is 1193 h 2 min 47 s 295 ms.
    const Case cases[] = {{0, "00:00:00:00"},          {83456, "00:01:23:45"},     {59999, "00:00:59:99"},
                          {60000, "00:01:00:00"},      {3600000, "01:00:00:00"},   {360000000, "100:00:00:00"},
                          {4294967295u, "1193:02:47:29"}};
    for (const Case& c : cases)
        EXPECT_EQ(RaceTimer::toString(c.ms), c.text) << c.ms;
}

TEST(RaceTimer, CountsWholeMillisecondsWhileRunning)
{
    RaceTimer timer;
    // An update before start() must leave the clock at zero.
    timer.update(1.0f);
    EXPECT_EQ(timer.getTime(), 0u) << "stopped";
    timer.start();
    // 0.0149 s is 14.9 ms, read as 14 whole milliseconds.
    timer.update(0.0149f);
    EXPECT_EQ(timer.getTime(), 14u);
    for (int step = 0; step < 100; ++step)
        timer.update(0.01f);
    EXPECT_EQ(timer.getTime(), 1014u);
    // restart() zeroes the time and leaves the clock running, unlike a freshly built timer.
    timer.restart();
    EXPECT_EQ(timer.getTime(), 0u);
    EXPECT_TRUE(timer.isRunning());
}

TEST(HighScore, RunsEnterInOrderAndTiesRankBelow)
{
    HighScore table;
    const Score first = run(50000);
    table.addScore(&first);
    EXPECT_EQ(table.getLastRank(), 1);
    // A null score is ignored, so the size stays 1.
    table.addScore(nullptr);
    EXPECT_EQ(table.size(), 1u);

    // Ten entries fill the table, so each later add must either push rank 10 out or be refused.
    HighScore full = tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    const Score tie = run(30, "tie");
    full.addScore(&tie);
    // An equal time ranks below the entry already there: the new 30 takes rank 4, the old one
    // keeps 3, and 100 drops off the end.
    EXPECT_EQ(full.getLastRank(), 4);
    EXPECT_EQ(full.getScore(4)->getName(), "tie");
    EXPECT_EQ(full.getScore(3)->getName(), "30") << "the older entry stays above";
    EXPECT_EQ(timesOf(full), (std::vector<std::uint32_t>{10, 20, 30, 30, 40, 50, 60, 70, 80, 90}));
    // Past the tenth rank there is no entry, and getScore gives null.
    EXPECT_EQ(full.getScore(11), nullptr);

    const Score slow = run(1000);
    full.addScore(&slow);
    // 1000 ms is slower than rank 10 (90 ms): the table is unchanged and getLastRank reports 0 for
    // a run that did not enter.
    EXPECT_EQ(full.getLastRank(), 0) << "an 11th never stays";
    EXPECT_EQ(full.size(), 10u);
    EXPECT_EQ(full.getScore(10)->getTotalTime(), 90u);

    const Score best = run(1);
    full.addScore(&best);
    // The fastest run takes rank 1 and shifts the rest down, so 90 leaves and 80 is now last.
    EXPECT_EQ(full.getLastRank(), 1);
    EXPECT_EQ(timesOf(full).front(), 1u);
    EXPECT_EQ(timesOf(full).back(), 80u);
}

TEST(HighScore, TheTenthRankEntersTheEleventhDoesNot)
{
    struct Case
    {
        const char* what;
        HighScore table;
        std::uint32_t ms;
        int rank;  // 0: not entered
    };
    // 500 enters a table of nine at rank 10 though slower than all; 99 beats rank 10's 100 by 1 ms
    // and replaces it; 100 ties rank 10 and, ranked below it, would be an 11th and falls out.
    const Case cases[] = {
        {"the tenth run of a table of nine", tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90}), 500, 10},
        {"between ranks 9 and 10 of a full table", tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 95, 10},
        {"ahead of rank 10 by a millisecond", tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 99, 10},
        {"as fast as rank 10", tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 100, 0},
        {"slower than rank 10", tableOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 101, 0},
    };
    for (const Case& c : cases)
    {
        // Copied out of the const case so addScore can change it, and so each case starts from its
        // own table.
        HighScore table = c.table;
        const Score score = run(c.ms, "new");
        table.addScore(&score);
        EXPECT_EQ(table.getLastRank(), c.rank) << c.what;
        EXPECT_EQ(table.size(), 10u) << c.what;
        // Otherwise the old rank 10, named "100" by tableOf, is still in place.
        EXPECT_EQ(table.getScore(10)->getName(), c.rank == 10 ? "new" : "100") << c.what;
    }
}

TEST(HighScore, NamesAreCutToWholeCharacters)
{
    const auto times = [](std::size_t count, const std::string& character) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += character;
        return text;
    };
    struct Case
    {
        const char* what;
        std::string typed;
        std::string kept;
    };
    // kMaxNameLength counts characters, not bytes: 30 two-byte characters keep kMaxNameLength of
    // them, and a leading ASCII byte takes one of those places, leaving kMaxNameLength - 1
    // two-byte characters. Four-byte characters are never split either.
    const Case cases[] = {
        {"short", "Ada", "Ada"},
        {"ASCII, too long", std::string(200, 'x'), std::string(Score::kMaxNameLength, 'x')},
        {"23 two-byte characters fit", times(23, "é"), times(23, "é")},
        {"30 two-byte characters", times(30, "é"), times(Score::kMaxNameLength, "é")},
        {"an odd byte before them", "a" + times(30, "é"), "a" + times(Score::kMaxNameLength - 1, "é")},
        {"four-byte characters", times(25, "🏁"), times(Score::kMaxNameLength, "🏁")},
    };
    for (const Case& c : cases)
    {
        Score score;
        // setName applies the cut; getName returns what was kept.
        score.setName(c.typed);
        EXPECT_EQ(score.getName(), c.kept) << c.what;
    }
}

TEST(HighScore, FileRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.path() + "TestLoop.sde";
    HighScore table = tableOf({300, 100, 200});
    // getScore gives a pointer into the table, so the name is changed in place before the save.
    table.getScore(2)->setName("[colour='FFFF0000']Ada");
    ASSERT_TRUE(HighScore::save(path, table));
    std::string error;
    const HighScore loaded = HighScore::load(path, &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(loaded.size(), 3u);
    // The last rank survives the trip as well as the scores.
    EXPECT_EQ(loaded.getLastRank(), table.getLastRank());
    for (int rank = 1; rank <= 3; ++rank)
        EXPECT_EQ(*loaded.getScore(rank), *table.getScore(rank)) << rank;
    EXPECT_EQ(loaded.getScore(2)->getName(), "[colour='FFFF0000']Ada") << "stored as typed";
}

TEST(HighScore, DamagedTablesAreKeptAsideAndGiveAnEmptyTable)
{
    // good is the stored form of a three-run table; most cases below are cut or patched from it.
    const HighScore three = tableOf({100, 200, 300});
    const std::string good = HighScore::toArchive(three);
    HighScore four = three;
    const Score fourth = run(400, "400");
    four.addScore(&fourth);
    // Putting the last rank back leaves the extra rank as four's only change, so the first byte
    // where the archives part is the rank count, which a case below sets to 2^60.
    four.setLastRank(three.getLastRank());
    HighScore longerName = three;
    // "100" becomes "1000", one byte longer, so the first byte where the archives part is that
    // name's length, which a case below sets to 2^40.
    longerName.getScore(1)->setName("1000");

    // Tables boost writes well but that no game writes: from the reference types.
    reference::HighScore eleven;
    // Ranks 1 to 11, one more than a table holds, each 1000 ms per rank.
    for (int rank = 1; rank <= 11; ++rank)
        eleven.ranks[rank].totalTime = 1000ul * rank;
    reference::HighScore gap;
    // Ranks 1 and 3 with no rank 2 between them.
    gap.ranks[1].totalTime = 1;
    gap.ranks[3].totalTime = 3;
    reference::HighScore lastRankPastTheTable;
    lastRankPastTheTable.ranks[1].totalTime = 1;
    // A last rank of 2 in a table that holds one rank.
    lastRankPastTheTable.lastRank = 2;
    reference::HighScore splitsWithoutTexts;
    // Two checkpoint times but only one text.
    splitsWithoutTexts.ranks[1].checkPointTimes = {100, 200};
    splitsWithoutTexts.ranks[1].checkPointTexts = {"00:00:00:10"};
    // Sets one text field of rank 1 through a pointer to member, so one helper serves both the
    // name and the total time text.
    const auto withText = [](std::string reference::Score::*field, const std::string& text) {
        reference::HighScore table;
        table.ranks[1].*field = text;
        return reference::tableFile(table);
    };
    reference::HighScore badSplitText;
    badSplitText.ranks[1].checkPointTimes = {100};
    // Checkpoint texts are checked for UTF-8 like names and total texts.
    badSplitText.ranks[1].checkPointTexts = {"00:00:00:\xff"};

    // The layout of the game before it wrote boost's form: a header, then its own counts.
    std::string oldLayout = good.substr(0, damaged::kHeaderBytes);
    // Appends each value's raw bytes in the machine's byte order and at its own size, so the int32
    // and uint64 calls below add 4 and 8 bytes.
    const auto append = [&oldLayout](auto value) {
        oldLayout.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(std::int32_t(1));
    append(std::uint64_t(1));
    append(std::int32_t(1));
    append(std::uint32_t(83456));
    append(std::uint64_t(11));
    oldLayout += "00:01:23:45";
    append(std::uint64_t(0));
    append(std::uint64_t(0));
    append(std::uint64_t(3));
    oldLayout += "Ada";

    struct Case
    {
        const char* what;
        std::string content;
        const char* reason;
    };
    // Each case must be refused with the reason text it names.
    const Case cases[] = {
        {"zero length", "", "input stream error"},
        {"garbage", "this is no table", "text longer than"},
        {"a header claiming a huge signature", std::string("\0\0\0\0\4\0\0\0serialization::archive", 30),
         "text longer than"},
        {"truncated", good.substr(0, good.size() - 7), "input stream error"},
        {"cut in the header", good.substr(0, 30), "unsupported version"},
        {"trailing data", good + "more", "data after the table"},
        {"a huge rank count",
         damaged::patched(good, damaged::firstDifference(good, HighScore::toArchive(four)), std::uint64_t(1) << 60),
         "count larger than"},
        {"a huge name length",
         damaged::patched(good, damaged::firstDifference(good, HighScore::toArchive(longerName)), std::uint64_t(1) << 40),
         "text longer than"},
        {"a ghost file instead", CarStateWriter().toArchive(), "data after the table"},
        {"the old layout", oldLayout, "count larger than"},
        {"eleven ranks", reference::tableFile(eleven), "11 ranks"},
        {"ranks 1 and 3", reference::tableFile(gap), "rank 3 out of order"},
        {"the last rank past the table", reference::tableFile(lastRankPastTheTable), "last rank 2"},
        {"checkpoint times without their texts", reference::tableFile(splitsWithoutTexts), "texts differ in number"},
        {"a name that is not UTF-8", withText(&reference::Score::name, "Ad\xe9"), "UTF-8"},
        {"a time text cut in a character", withText(&reference::Score::totalText, "00:01:23:4\xc3"), "UTF-8"},
        {"an overlong slash in a name", withText(&reference::Score::name, "a\xc0\xaf" "b"), "UTF-8"},
        {"a checkpoint text that is not UTF-8", reference::tableFile(badSplitText), "UTF-8"},
    };
    // One folder serves all cases: each aside file is removed at the end of the loop, so the next
    // case is again kept aside under the plain suffix.
    TempFolder folder;
    for (const Case& c : cases)
    {
        // The file is written afresh for each case at the same path.
        const std::string path = folder.write("damaged.sde", c.content);
        std::string error;
        const HighScore table = HighScore::load(path, &error);
        EXPECT_EQ(table.size(), 0u) << c.what;
        EXPECT_EQ(table.getLastRank(), 0) << c.what;
        // The error names the file as well as the reason.
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The damaged file no longer stands at its path, so the next save writes a fresh table
        // there.
        EXPECT_FALSE(exists(path)) << c.what << ": moved away";
        // Moved aside byte for byte: a file the loader refused is not lost.
        EXPECT_EQ(TempFolder::read(path + HighScore::kDamagedSuffix), c.content) << c.what << ": nothing lost";
        std::remove((path + HighScore::kDamagedSuffix).c_str());
    }

    std::string error;
    // A missing file gives an empty table, an empty error and nothing moved.
    const HighScore missing = HighScore::load(folder.path() + "never.sde", &error);
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_EQ(error, "") << "a track nobody has finished yet is no error";
    EXPECT_FALSE(exists(folder.path() + "never.sde" + HighScore::kDamagedSuffix));
}

TEST(HighScore, RaceFilesThatAreNoFilesAreRefusedAtOnceAndLeftAlone)
{
    // Both the table path and the ghost path beside it (".shadow") are made a FIFO in one case and
    // a folder in the other.
    TempFolder folder;
    const std::string fifo = folder.path() + "Fifo.sde";
    const std::string inFolder = folder.path() + "Folder.sde";
    for (const std::string& table : {fifo, fifo + ".shadow"})
        ASSERT_EQ(0, mkfifo(table.c_str(), 0600));
    for (const std::string& table : {inFolder, inFolder + ".shadow"})
        ASSERT_EQ(0, mkdir(table.c_str(), 0700));
    struct Case
    {
        const char* what;
        std::string table;  // the ghost is beside it
        const char* problem;
        bool write;  // never write to the device
    };
    // /dev/zero is only read; its case skips the saves with write false.
    const Case cases[] = {
        {"a FIFO", fifo, "not a regular file", true},
        {"a folder", inFolder, "a folder, not a file", true},
        {"a device", "/dev/zero", "not a regular file", false},
    };
    // A reader that opened a FIFO would wait for ever for a writer: the test ends then.
    alarm(20);
    // Each case checks the table load, the ghost load and then, where allowed, both saves against
    // the same path.
    for (const Case& c : cases)
    {
        std::string error;
        const HighScore table = HighScore::load(c.table, &error);
        EXPECT_EQ(table.size(), 0u) << c.what;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
        // Nothing was read, so nothing is moved aside: the FIFO or folder stays where it is.
        EXPECT_FALSE(exists(c.table + HighScore::kDamagedSuffix)) << c.what << ": no file to keep aside";

        CarStateWriter ghost;
        ghost.addFrame({{"posx", 1.0f}});
        // For the device both the table and the ghost are /dev/zero itself.
        const std::string ghostPath = c.write ? c.table + ".shadow" : c.table;
        error.clear();
        // A failed ghost load leaves the writer's one frame in place, so the recording in memory
        // is not lost.
        EXPECT_FALSE(ghost.load(ghostPath, &error)) << c.what;
        EXPECT_NE(error.find(ghostPath + ": " + c.problem), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ghost.getFrameCount(), 1u) << c.what << ": the recording is unchanged";
        if (!c.write)
            continue;
        // Saves onto a FIFO or folder fail rather than replacing it.
        EXPECT_FALSE(HighScore::save(c.table, tableOf({100}))) << c.what;
        EXPECT_FALSE(ghost.save(ghostPath)) << c.what;
    }
    // Cancels the alarm once all loads have returned, so it cannot end a later test.
    alarm(0);
    struct stat info{};
    // Each path is still the same kind of node after the loads and the failed saves.
    for (const std::string& path : {fifo, fifo + ".shadow"})
        EXPECT_TRUE(::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << path << " is left as it was";
    for (const std::string& path : {inFolder, inFolder + ".shadow"})
        EXPECT_TRUE(::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << path << " is left as it was";
}

TEST(HighScore, ATableThatCannotBeReadIsKeptAsideUnderANameOfItsOwn)
{
    TempFolder folder;
    const std::string path = folder.path() + "Oval.sde";
    const std::string records = HighScore::toArchive(tableOf({100, 200}));
    struct Case
    {
        const char* what;
        std::function<void()> make;  // puts the table that can't be read at path
        const char* reason;
        bool asRootToo;
    };
    // The size case grows the file with truncate to 2 GiB (2 << 30 bytes) of holes, past the
    // loader's limit, without taking disk space.
    const Case cases[] = {
        {"a table over the size limit",
         [&] { ASSERT_EQ(0, ::truncate(folder.write("Oval.sde", records).c_str(), 2LL << 30)); }, "larger than", true},
        // Root reads whatever the permissions say.
        {"a table without read permission", [&] { ::chmod(folder.write("Oval.sde", records).c_str(), 0); },
         "Permission denied", false},
        {"a damaged table", [&] { folder.write("Oval.sde", "not a table"); }, "not a high-score table", true},
    };
    // The aside names taken so far; from the second on each carries "-n", e.g.
    // "Oval.sde.damaged-2".
    std::vector<std::string> aside;
    for (const Case& c : cases)
    {
        // The permission case is skipped when running as root.
        if (!c.asRootToo && ::geteuid() == 0)
            continue;
        // make writes the table afresh, since the previous case's path was removed at the end of
        // its iteration.
        c.make();
        std::string error;
        EXPECT_EQ(HighScore::load(path, &error).size(), 0u) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The table leaves its path even when it could not be opened for reading.
        EXPECT_FALSE(exists(path)) << c.what << ": out of the next save's way";
        // With one name taken, aside.size() is 1 and the suffix is "-2". As root the permission
        // case is skipped, so the damaged case gets "-2" rather than "-3".
        const std::string expected =
            path + HighScore::kDamagedSuffix + (aside.empty() ? "" : "-" + std::to_string(aside.size() + 1));
        EXPECT_NE(error.find("kept aside as " + expected), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(exists(expected)) << c.what;
        aside.push_back(expected);
        // A save after the move writes a fresh table at the freed path; it is removed again so the
        // next case's make writes to an empty place.
        ASSERT_TRUE(HighScore::save(path, tableOf({50}))) << c.what;
        ASSERT_EQ(0, std::remove(path.c_str()));
    }
    // The first one kept aside still holds its records, the later ones took other names.
    struct stat info{};
    // Later cases did not overwrite the first aside file: it still has the 2 GiB size it was kept
    // with.
    ASSERT_EQ(0, ::stat(aside.front().c_str(), &info));
    EXPECT_EQ(info.st_size, 2LL << 30);
    EXPECT_TRUE(TempFolder::read(aside.back()) == "not a table");
}

TEST(HighScore, ATableKeptAsideTakesItsGhostWithIt)
{
    // The ghost beside a table is its rank 1's run: left behind, the next run, rank 1 of the new
    // empty table, would write over it.
    const std::string records = HighScore::toArchive(tableOf({100, 200}));
    const std::string ghostBytes = "the old best run";
    struct Case
    {
        const char* what;
        std::function<void(const TempFolder&)> make;  // the table that can't be used, and what else stands there
        bool withGhost;
        const char* aside;  // the name the table and its ghost are kept aside under
        bool asRootToo;
    };
    // The last two cases show that a table and its ghost share one aside name: an existing
    // "Oval.sde.damaged.shadow" pushes the table to "-2" even when it has no ghost to move.
    const Case cases[] = {
        {"a table over the size limit",
         [&](const TempFolder& f) { ASSERT_EQ(0, ::truncate(f.write("Oval.sde", records).c_str(), 2LL << 30)); }, true,
         "Oval.sde.damaged", true},
        {"a table without read permission", [&](const TempFolder& f) { ::chmod(f.write("Oval.sde", records).c_str(), 0); },
         true, "Oval.sde.damaged", false},
        {"a damaged table", [](const TempFolder& f) { f.write("Oval.sde", "not a table"); }, true, "Oval.sde.damaged",
         true},
        {"a damaged table whose ghost's aside name is taken",
         [](const TempFolder& f) {
             f.write("Oval.sde", "not a table");
             f.write("Oval.sde.damaged.shadow", "an earlier ghost kept aside");
         },
         true, "Oval.sde.damaged-2", true},
        {"a damaged table without a ghost", [](const TempFolder& f) { f.write("Oval.sde", "not a table"); }, false,
         "Oval.sde.damaged", true},
        {"a damaged table without a ghost, where an earlier one's ghost was kept aside",
         [](const TempFolder& f) {
             f.write("Oval.sde", "not a table");
             f.write("Oval.sde.damaged.shadow", "an earlier ghost kept aside");
         },
         false, "Oval.sde.damaged-2", true},
    };
    for (const Case& c : cases)
    {
        if (!c.asRootToo && ::geteuid() == 0)
            continue;
        // A fresh folder per case, so names taken in one case do not shift another's.
        TempFolder folder;
        const std::string path = folder.path() + "Oval.sde";
        c.make(folder);
        // The ghost is written after make, beside the table.
        if (c.withGhost)
            folder.write("Oval.sde.shadow", ghostBytes);
        std::string error;
        EXPECT_EQ(HighScore::load(path, &error).size(), 0u) << c.what;
        EXPECT_NE(error.find("kept aside as " + folder.path() + c.aside), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(exists(folder.path() + c.aside)) << c.what << ": the table";
        EXPECT_FALSE(exists(path + ".shadow")) << c.what << ": no ghost is left beside the empty table";
        // With a ghost, it moves to the table's aside name plus ".shadow", bytes unchanged.
        if (c.withGhost)
            EXPECT_TRUE(TempFolder::read(folder.path() + c.aside + ".shadow") == ghostBytes) << c.what << ": the ghost";
        else
            EXPECT_FALSE(exists(folder.path() + c.aside + ".shadow")) << c.what;
        // The error reports the move only: no step of it failed.
        EXPECT_EQ(error.find("could not"), std::string::npos) << c.what << ": nothing went wrong: " << error;
        // When the plain aside name was passed over, the table must not have taken it and the
        // earlier ghost must still be there.
        if (std::string(c.aside) != "Oval.sde.damaged")
        {
            EXPECT_FALSE(exists(folder.path() + "Oval.sde.damaged")) << c.what << ": the table goes with its ghost";
            EXPECT_EQ(TempFolder::read(folder.path() + "Oval.sde.damaged.shadow"), "an earlier ghost kept aside") << c.what;
        }
    }
}

TEST(HighScore, ATableAnotherGameReplacesWhileItIsFoundDamagedIsReadNotKeptAside)
{
    // Another game holds the table's lock and is about to replace a damaged table with its own:
    // the damaged one read before is no reason to move the new one aside.
    TempFolder folder;
    // The damaged table stands at the path before the lock is taken.
    const std::string path = folder.write("Oval.sde", "not a table");
    // This lock stands for another game's: it is taken in this thread and released by the other
    // thread after its save.
    auto otherLock = std::make_unique<TableLock>(path);
    ASSERT_TRUE(otherLock->isHeld());
    // Captures by reference; the join below keeps path and otherLock alive until the thread ends.
    std::thread otherGame([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HighScore::save(path, tableOf({100}));
        // Releasing after the save is what lets the load go on, and it then finds the new table.
        otherLock.reset();
    });
    std::string error;
    // load runs while the lock is held; the result below is the table saved after the 300 ms
    // sleep, so the load waited for the lock.
    const HighScore table = HighScore::load(path, &error);
    otherGame.join();
    EXPECT_EQ(timesOf(table), std::vector<std::uint32_t>{100});
    // The damaged content stood there before, yet there is no error and no aside file, as the file
    // at the path was replaced.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(exists(path + HighScore::kDamagedSuffix));
    // The table on disk is the other game's.
    EXPECT_EQ(timesOf(HighScore::load(path)), std::vector<std::uint32_t>{100});
}

TEST(HighScore, AFailedSaveKeepsTheOldTable)
{
    TempFolder folder;
    const std::string path = folder.path() + "TestLoop.sde";
    // The table's bytes are kept for the comparison at the end.
    ASSERT_TRUE(HighScore::save(path, tableOf({100})));
    const std::string before = TempFolder::read(path);
    std::string error;
    // The folder "missing" is never made, so the save must fail and name its path.
    EXPECT_FALSE(HighScore::save(folder.path() + "missing/TestLoop.sde", tableOf({50}), &error));
    EXPECT_NE(error.find("missing/TestLoop.sde"), std::string::npos) << error;
    // The table already on disk is unchanged.
    EXPECT_EQ(TempFolder::read(path), before);
}

TEST(HighScorePath, OnlyPlainNamesInThePlayersMapsFolder)
{
    struct Case
    {
        const char* what;
        const char* highscore;
        const char* file;
        bool standard;
        const char* expected;
    };
    // Built-in tracks keep their tables in "maps/stdHighscore/" under the base folder. A player's
    // track keeps a plain ".sde" name in "maps/"; a name that climbs out, goes into a folder or
    // has another extension is replaced by the map file's stem plus ".sde". Odd characters become
    // '_' and a tag is appended so such names stay apart.
    const Case cases[] = {
        {"a built-in track", "TestLoop.sde", "../media/maps/TestLoop.map", true, "/home/p/maps/stdHighscore/TestLoop.sde"},
        {"the player's track", "My Track.sde", "/home/p/maps/My Track.map", false, "/home/p/maps/My Track.sde"},
        {"climbing out", "../../.bashrc.sde", "/home/p/maps/Evil.map", false, "/home/p/maps/Evil.sde"},
        {"into a folder", "sub/x.sde", "/home/p/maps/Sub.map", false, "/home/p/maps/Sub.sde"},
        {"another extension", "x.cfg", "/home/p/maps/Cfg.map", false, "/home/p/maps/Cfg.sde"},
        {"a built-in's table from a player's track", "TestLoop.sde", "/home/p/maps/Copy.map", false,
         "/home/p/maps/TestLoop.sde"},
        {"odd characters in the file name", "", "/home/p/maps/we;rd$.map", false, "/home/p/maps/we_rd_-fb5a0868.sde"},
    };
    for (const Case& c : cases)
    {
        MapDescription map;
        map.highscoreName = c.highscore;
        map.filePath = c.file;
        map.standardMap = c.standard;
        // The base folder ends in '/', and the rest is joined onto it as given.
        EXPECT_EQ(highScorePathFor("/home/p/", map), c.expected) << c.what;
    }
    // The ghost path is the table path with ".shadow" added.
    EXPECT_EQ(ghostPathFor("/home/p/maps/A.sde"), "/home/p/maps/A.sde.shadow");
    // The editor's longest name, 40 letters of three bytes each, is taken as it stands.
    std::string wide;
    // 40 letters of 3 bytes give a 120-byte stem, 124 bytes with ".sde", kept whole.
    for (int i = 0; i < 40; ++i)
        wide += "\xe4\xb8\xad";
    MapDescription map;
    map.highscoreName = wide + ".sde";
    map.filePath = "/home/p/maps/" + wide + ".map";
    EXPECT_EQ(highScorePathFor("/home/p/", map), "/home/p/maps/" + wide + ".sde");
}

// A name longer than a file system takes would fail every save: it is cut, and marked by the
// whole name, so that two tracks whose long names differ only past the cut keep two tables.
TEST(HighScorePath, ATableNameTooLongForAFileNameIsCutAndKeepsTracksApart)
{
    // Tables go to "maps/" under the base folder, which must exist for the saves below.
    TempFolder folder;
    ASSERT_EQ(mkdir((folder.path() + "maps").c_str(), 0700), 0);
    // 10240 bytes, far beyond what one file name may hold.
    const std::string kiloBytes10(10240, 'a');
    const std::string wide = [] {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "\xe4\xb8\xad";  // a letter of three bytes: never cut in two
        return text;
    }();
    std::set<std::string> tables;
    // Pairs differ only in their last byte, past any cut: 10240 'a' against the same plus 'b', and
    // 100 three-byte letters against the same plus 'b'; 300 'a' is one more name.
    for (const std::string& stem : {kiloBytes10, kiloBytes10 + "b", std::string(300, 'a'), wide, wide + "b"})
    {
        MapDescription map;
        map.highscoreName = stem + ".sde";
        map.filePath = folder.path() + "maps/Long.map";
        const std::string table = highScorePathFor(folder.path(), map);
        // The cut name comes from the name alone, so a second call gives the same table.
        EXPECT_EQ(table, highScorePathFor(folder.path(), map)) << "the same table every time";
        // insert returns false for a name already taken, which would mean two tracks sharing one
        // table.
        EXPECT_TRUE(tables.insert(table).second) << table << " is another track's";
        // Skips the base folder and "maps/", 5 characters, leaving the file name.
        const std::string name = table.substr(folder.path().size() + 5);
        // The first 30 bytes are the stem's; with three-byte letters, 30 bytes are exactly 10
        // whole letters.
        EXPECT_EQ(name.compare(0, 30, stem, 0, 30), 0) << name << ": the name's start is kept";
        ASSERT_GT(name.size(), 4u);
        // Drops the 4 bytes of ".sde" before checking the name.
        EXPECT_TRUE(XMLParser::isSafeMapName(name.substr(0, name.size() - 4))) << name;
        std::string problem;
        EXPECT_TRUE(HighScore::save(table, tableOf({100}), &problem)) << problem;
        // The ghost path is 7 bytes longer than the table's (".shadow"), and it must still be a
        // name the file system takes.
        EXPECT_TRUE(HighScore::save(ghostPathFor(table), tableOf({100}), &problem)) << problem;
    }
}

TEST(HighScorePath, TracksWithUnusableTableNamesEachGetTheirOwnTable)
{
    // Names that once all came down to "_.sde", "__.sde" or "we_rd_.sde".
    const char* const files[] = {"?.map", "*.map", "\xc3\xbc.map", "\xc3\xb6.map", "we;rd$.map", "we$rd;.map", ".map",
                                 "#.map", "Evil.map"};
    // "../shared.sde" climbs out of the folder, so each track's table comes from its own file
    // name.
    std::set<std::string> tables;
    for (const char* file : files)
    {
        MapDescription map;
        map.highscoreName = "../shared.sde";
        map.filePath = std::string("/home/p/maps/") + file;
        map.standardMap = false;
        const std::string table = highScorePathFor("/home/p/", map);
        EXPECT_EQ(table, highScorePathFor("/home/p/", map)) << file << ": the same table every time";
        // Names such as "?" and "*", or "we;rd$" and "we$rd;", which differ only in replaced
        // characters, must still give different tables.
        EXPECT_TRUE(tables.insert(table).second) << file << " shares " << table;
        // The file name after "/home/p/maps/"; the check below drops ".sde".
        const std::string name = table.substr(std::string("/home/p/maps/").size());
        ASSERT_GT(name.size(), 4u) << file;
        EXPECT_TRUE(XMLParser::isSafeMapName(name.substr(0, name.size() - 4))) << file << ": " << name;
    }
}
