// Saving an editor track: the name check, the files written (track, empty table, no ghost),
// the same bytes on a second save, nothing outside the player's maps folder, and a save
// killed midway leaving a whole track.
#include "HighScore.h"
#include "XMLParser.h"
#include "gui/TrackCells.h"
#include "gui/TrackPainter.h"
#include "gui/TrackSaving.h"
#include "track/TrackFileList.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace
{
// Width and height default to one cell. The start, finish and checkpoint flags follow from the
// name, so only those three names act as race tiles in this catalogue.
std::unique_ptr<TrackObjectDesc> tileType(const std::string& name, int width = 1, int height = 1)
{
    auto desc = std::make_unique<TrackObjectDesc>();
    desc->name = name;
    desc->width = width;
    desc->height = height;
    desc->start = name == "Start";
    desc->finish = name == "Finish";
    desc->checkpoint = name == "Checkpoint";
    return desc;
}

TrackObjectDescs catalogue()
{
    TrackObjectDescs descs;
    for (const char* name : {"Start", "Finish", "Checkpoint", "Straight"})
        descs[name] = tileType(name);
    // A 2 by 2 tile, so the tests can check that a tile over several cells is saved and loaded as
    // one entry.
    descs["Wide"] = tileType("Wide", 2, 2);
    return descs;
}

// Every file below the folder, relative to it.
void listFiles(const std::string& folder, const std::string& prefix, std::set<std::string>& files)
{
    // The folder must end in '/', since names are appended straight to it. A folder that cannot be
    // opened adds nothing, so it lists as empty.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status{};
        const std::string path = folder + name;
        // Only files are inserted, never folders. A name whose stat fails is listed as a file
        // rather than skipped.
        if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            listFiles(path + "/", prefix + name + "/", files);
        else
            files.insert(prefix + name);
    }
    closedir(dir);
}

// A temporary home with maps/ and maps/stdHighscore/ made ahead of time. Since listFiles records
// no folders, an untouched home lists as the empty set, which the refusal checks compare against.
struct UserFolder
{
    TempFolder home;
    UserFolder()
    {
        mkdir((home.path() + "maps").c_str(), 0700);
        mkdir((home.path() + "maps/stdHighscore").c_str(), 0700);
    }
    std::set<std::string> files() const
    {
        std::set<std::string> found;
        listFiles(home.path(), "", found);
        return found;
    }
};

// Places five tiles near the middle of the 80 by 80 grid. The Wide tile at 31,34 spans two cells
// each way, beside the Checkpoint at 30,34. The other tiles run down column 30 and end at 29,35.
void placeTrack(TrackCells& cells, const TrackObjectDescs& types)
{
    TrackPainter painter(cells);
    painter.place(EditorTrackObject(*types.at("Start"), 1), 30, 32);
    painter.place(EditorTrackObject(*types.at("Straight"), 0), 30, 33);
    painter.place(EditorTrackObject(*types.at("Wide"), 2), 31, 34);
    painter.place(EditorTrackObject(*types.at("Checkpoint"), 3), 30, 34);
    painter.place(EditorTrackObject(*types.at("Finish"), 0), 29, 35);
}
}

TEST(TrackSaving, BadNamesAreRefusedAndWriteNothing)
{
    // Each name breaks one rule: empty, path separators, dot names, a .map ending, control
    // characters, a lone Latin-1 byte, a sign outside the allowed set, a backslash, a quote, and
    // 41 digits, one over the limit.
    const char* refused[] = {
        "", "../escape", "a/b", "/abs", ".", "..", ".hidden", "name.map", "tab\there", "line\nbreak",
        "caf\xe9", "star*", "back\\slash", "quote\"", "12345678901234567890123456789012345678901",
    };
    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    for (const char* name : refused)
    {
        // A fresh home for each name, so files left by one refusal cannot hide those of another.
        UserFolder user;
        const std::set<std::string> before = user.files();
        std::string error;
        EXPECT_FALSE(TrackSaving::save(cells, name, "Grass", user.home.path(), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(TrackSaving::nameProblem(name).empty()) << name;
        EXPECT_EQ(user.files(), before) << name;
        EXPECT_FALSE(TrackSaving::exists(user.home.path(), name)) << name;
    }
    // The last name is exactly 40 digits, the longest that is accepted.
    for (const char* name : {"E2E Test", "a", "my-track_2", "1234567890123456789012345678901234567890"})
        EXPECT_EQ(TrackSaving::nameProblem(name), "") << name;
}

TEST(TrackSaving, ANameIsSavedAsTypedOrRefusedWithTheEditorsMessage)
{
    const std::string spelled = "Please type a name for the track.";
    const std::string onlyThese = "The track name may hold only letters, digits, spaces, '-' and '_'.";
    const std::string tooLong = "The track name is too long: at most 40 characters.";
    std::string fortyLetters, fortyOneLetters;
    // The limit counts letters, not bytes. Forty two-byte letters make 80 bytes and still pass.
    // One more ASCII "e" makes 41 letters, and the name is refused as too long.
    for (int i = 0; i < 40; ++i)
        fortyLetters += "\xc3\xa9";  // e acute: two bytes, one letter
    fortyOneLetters = fortyLetters + "e";
    struct Case
    {
        const char* what;
        std::string name;
        std::string problem;  // "" when the name is kept as typed
    };
    // A name of spaces only counts as no name at all. Bytes that are not UTF-8, and code points
    // that are not letters, digits or spaces, all get the same "only these" message. A combining
    // mark is refused even though it shows as part of a letter.
    const Case cases[] = {
        {"letters beyond ASCII", "na\xc3\xafve", ""},
        {"Cyrillic and Chinese letters", "\xd1\x82\xd1\x80\xd0\xb0\xd1\x81\xd1\x81\xd0\xb0 \xe8\xb5\x9b\xe9\x81\x93", ""},
        {"forty letters of two bytes", fortyLetters, ""},
        {"spaces inside", "My  Track 2", ""},
        {"one space", " ", spelled},
        {"spaces only", "     ", spelled},
        {"nothing", "", spelled},
        {"forty-one letters", fortyOneLetters, tooLong},
        {"Latin-1 bytes, not UTF-8", "na\xefve", onlyThese},
        {"a sign beyond ASCII", "2\xc3\x97" "3", onlyThese},        // multiplication sign
        {"a space beyond ASCII", "a\xc2\xa0" "b", onlyThese},       // no-break space
        {"a private code point", "a\xee\x80\x80", onlyThese},      // U+E000
        {"a combining mark", "nai\xcc\x88ve", onlyThese},          // i + diaeresis apart
    };
    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    for (const Case& c : cases)
    {
        EXPECT_EQ(TrackSaving::nameProblem(c.name), c.problem) << c.what;
        UserFolder user;
        std::string error;
        const bool saved = TrackSaving::save(cells, c.name, "Grass", user.home.path(), error);
        EXPECT_EQ(saved, c.problem.empty()) << c.what << ": " << error;
        if (!saved)
        {
            EXPECT_EQ(error, c.problem) << c.what;
            // A refused save creates no file anywhere below the home.
            EXPECT_EQ(user.files(), std::set<std::string>{}) << c.what;
            continue;
        }
        // A kept name becomes the file name exactly as typed. Only the track and its table are
        // written, with no ghost file.
        EXPECT_EQ(user.files(), (std::set<std::string>{"maps/" + c.name + ".map", "maps/" + c.name + ".sde"})) << c.what;
        const auto description = XMLParser::getInstance()->loadMapDescription(TrackSaving::mapPath(user.home.path(), c.name));
        EXPECT_EQ(description->name, c.name + ".map") << c.what;
        EXPECT_EQ(description->highscoreName, c.name + ".sde") << c.what;
        // The race finds the table through tablePath, so it must name the same file that save
        // wrote.
        EXPECT_EQ(TrackSaving::tablePath(user.home.path(), c.name), user.home.path() + "maps/" + c.name + ".sde")
            << c.what << ": the race finds the same table";
        // The level listing must give back the typed name as the base name, so a saved track shows
        // up under the name it was saved with.
        const std::vector<TrackFile> listed = listTrackFiles(user.home.path() + "maps/");
        ASSERT_EQ(listed.size(), 1u) << c.what;
        EXPECT_EQ(listed[0].baseName, c.name) << c.what;
    }
}

TEST(TrackSaving, SavesTrackAndEmptyTableAndTheSameBytesAfterALoad)
{
    UserFolder user;
    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    std::string error;
    ASSERT_TRUE(TrackSaving::save(cells, "E2E Test", "Grass", user.home.path(), error)) << error;
    EXPECT_EQ(user.files(), (std::set<std::string>{"maps/E2E Test.map", "maps/E2E Test.sde"}));
    EXPECT_TRUE(TrackSaving::exists(user.home.path(), "E2E Test"));
    // The new table loads with no scores.
    EXPECT_EQ(HighScore::load(TrackSaving::tablePath(user.home.path(), "E2E Test")).size(), 0u);

    const std::string path = user.home.path() + "maps/E2E Test.map";
    const std::string first = TempFolder::read(path);
    const auto description = XMLParser::getInstance()->loadMapDescription(path);
    EXPECT_EQ(description->name, "E2E Test.map");
    EXPECT_EQ(description->highscoreName, "E2E Test.sde");
    EXPECT_EQ(description->terrainName, "Grass");

    // Loaded back, the same cells hold the same tiles, and a second save writes the same bytes.
    TrackCells loaded(80, 80);
    std::vector<std::string> skipped;
    // The load is expected to return 1 and to skip nothing.
    EXPECT_EQ(loaded.load(XMLParser::getInstance()->loadMap(path, &types), types, skipped), 1);
    EXPECT_TRUE(skipped.empty());
    // Every cell is compared, so the grids must also agree on which cells are empty.
    for (int column = 0; column < 80; ++column)
    {
        for (int row = 0; row < 80; ++row)
        {
            const EditorTrackObject* a = cells.at(column, row);
            const EditorTrackObject* b = loaded.at(column, row);
            ASSERT_EQ(a == nullptr, b == nullptr) << column << "," << row;
            if (!a)
                continue;
            EXPECT_EQ(a->getName(), b->getName());
            EXPECT_EQ(a->getRotation(), b->getRotation());
            EXPECT_EQ(a->getCheckPointNumber(), b->getCheckPointNumber());
        }
    }
    // Five placed tiles: the Wide tile counts once, however many cells it covers.
    EXPECT_EQ(loaded.placedTiles().size(), 5u) << "the wide tile is one entry";
    ASSERT_TRUE(TrackSaving::save(loaded, "E2E Test", "Grass", user.home.path(), error)) << error;
    // The second save, made from the loaded cells, must write the same bytes, so saving a track
    // unchanged leaves its file unchanged.
    EXPECT_EQ(TempFolder::read(path), first);
}

TEST(TrackSaving, OverwritingEmptiesTheTableAndDeletesTheGhostOfThatTrackOnly)
{
    UserFolder user;
    const std::string maps = user.home.path() + "maps/";
    // A built-in track of the same name keeps its table and ghost in stdHighscore/.
    user.home.write("maps/stdHighscore/TestLoop.sde", "built-in table");
    user.home.write("maps/stdHighscore/TestLoop.sde.shadow", "built-in ghost");
    user.home.write("maps/TestLoop.sde", "old table");
    user.home.write("maps/TestLoop.sde.shadow", "old ghost");
    user.home.write("maps/Other.sde.shadow", "other ghost");
    mkdir((user.home.path() + "tmp").c_str(), 0700);
    mkdir((user.home.path() + "tmp/mapdata").c_str(), 0700);
    // The lightmap of TestLoop.map must go, while TestLoop.map2's stays. So the clean-up matches
    // the exact track file name, not a prefix of it.
    user.home.write("tmp/mapdata/TestLoop.map.Lightmap.png", "stale");
    user.home.write("tmp/mapdata/TestLoop.map2.Lightmap.png", "another track's");

    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    std::string error;
    ASSERT_TRUE(TrackSaving::save(cells, "TestLoop", "Grass", user.home.path(), error)) << error;
    EXPECT_EQ(HighScore::load(maps + "TestLoop.sde").size(), 0u);
    EXPECT_NE(TempFolder::read(maps + "TestLoop.sde"), "old table");
    // The overwritten track's own ghost reads as empty, while the ghosts of the built-in track and
    // of Other are kept.
    EXPECT_EQ(TempFolder::read(maps + "TestLoop.sde.shadow"), "");
    EXPECT_EQ(TempFolder::read(maps + "stdHighscore/TestLoop.sde"), "built-in table");
    EXPECT_EQ(TempFolder::read(maps + "stdHighscore/TestLoop.sde.shadow"), "built-in ghost");
    EXPECT_EQ(TempFolder::read(maps + "Other.sde.shadow"), "other ghost");
    const std::set<std::string> files = user.files();
    EXPECT_EQ(files.count("tmp/mapdata/TestLoop.map.Lightmap.png"), 0u);
    EXPECT_EQ(files.count("tmp/mapdata/TestLoop.map2.Lightmap.png"), 1u);
}

TEST(TrackSaving, AFailedWriteIsReportedAndLeavesTheScoresAlone)
{
    // "maps" is a file, not a folder: nothing can be written below it.
    TempFolder home;
    // A plain file named maps stands where the folder should be.
    home.write("maps", "not a folder");
    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    std::string error;
    EXPECT_FALSE(TrackSaving::save(cells, "Track", "Grass", home.path(), error));
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
    // The failed save left the blocking file unchanged.
    EXPECT_EQ(TempFolder::read(home.path() + "maps"), "not a folder");
}

TEST(TrackSaving, ASaveOverATrackKilledAtAnyStepLeavesTheOldTrackOrTheNewOneWhole)
{
    const TrackObjectDescs types = catalogue();
    TrackCells cells(80, 80);
    placeTrack(cells, types);
    bool sawOld = false, sawNew = false;
    // killAt grows by one each round. The child kills itself at that step of the save, so every
    // step is tried until a save runs to its end. The ASSERT_LT stops the loop after 50 steps.
    for (int killAt = 1;; ++killAt)
    {
        UserFolder user;
        const std::string maps = user.home.path() + "maps/";
        user.home.write("maps/Oval.map", "old track");
        user.home.write("maps/Oval.sde", "old table");
        user.home.write("maps/Oval.sde.shadow", "old ghost");
        // Only the forked child saves and is killed. The parent inspects the folder the child left
        // behind.
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0)
        {
            int steps = 0;
            std::string error;
            // The callback runs once per save step. On the killAt-th call it raises SIGKILL, which
            // cannot be caught, so the save stops exactly there.
            TrackSaving::save(cells, "Oval", "Grass", user.home.path(), error, [&] {
                if (++steps == killAt)
                    raise(SIGKILL);
            });
            // _exit leaves the child without running its destructors or exit handlers, so the
            // child's copies of the test's objects do nothing on the way out.
            _exit(0);
        }
        int status = 0;
        waitpid(saver, &status, 0);
        // The level menu's listing settles the folder before anything reads it.
        ASSERT_EQ(listTrackFiles(maps).size(), 1u);
        const std::set<std::string> files = user.files();
        const std::string track = TempFolder::read(maps + "Oval.map");
        // Old state: the old track, table and ghost, with no other file left beside them. New
        // state: the new track and an empty table, and the ghost is gone.
        if (track == "old track")
        {
            sawOld = true;
            EXPECT_EQ(TempFolder::read(maps + "Oval.sde"), "old table") << "killed at " << killAt;
            EXPECT_EQ(TempFolder::read(maps + "Oval.sde.shadow"), "old ghost") << "killed at " << killAt;
            EXPECT_EQ(files.size(), 3u) << "killed at " << killAt;
        }
        else
        {
            sawNew = true;
            EXPECT_NE(track.find("<Map name=\"Oval.map\""), std::string::npos) << "killed at " << killAt;
            EXPECT_NE(TempFolder::read(maps + "Oval.sde"), "old table") << "killed at " << killAt;
            EXPECT_EQ(HighScore::load(maps + "Oval.sde").size(), 0u) << "killed at " << killAt;
            EXPECT_EQ(files, (std::set<std::string>{"maps/Oval.map", "maps/Oval.sde"})) << "killed at " << killAt;
        }
        // A child that exits normally finished its save before reaching step killAt, so every
        // earlier step has already been tried.
        if (!WIFSIGNALED(status))
            break;
        ASSERT_LT(killAt, 50) << "the save never ends";
    }
    // Both outcomes must occur, so some kill came before the new track took over and some came
    // after.
    EXPECT_TRUE(sawOld && sawNew);
}
