// The names of a track's own files: every hostile name becomes one plain file name, the names
// the game writes itself stay as they are, and a name too long is cut without meeting another.
#include "XMLParser.h"
#include "track/MapDescription.h"
#include "track/TrackFileNames.h"

#include "support/HostileNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
// The two names a track's file gives, each with the extension it should carry.
struct Kind
{
    const char* what;
    const char* extension;
    std::function<std::string(const MapDescription&)> nameOf;
    std::string MapDescription::*given;
};

const Kind kKinds[] = {
    {"the table", ".sde", TrackFileNames::tableName, &MapDescription::highscoreName},
    {"the image cache's prefix", ".map", TrackFileNames::imageCachePrefix, &MapDescription::name},
};

// A plain name, then the extension, short enough: one file name of its folder, never a path.
void expectPlainFileName(const std::string& name, const std::string& extension)
{
    ASSERT_GT(name.size(), extension.size()) << name;
    EXPECT_EQ(name.compare(name.size() - extension.size(), extension.size(), extension), 0) << name;
    EXPECT_TRUE(TrackFileNames::isPlainName(name.substr(0, name.size() - extension.size()))) << name;
    EXPECT_LE(name.size(), TrackFileNames::kLongestBytes) << name;
}
}

TEST(TrackFileNames, EveryHostileNameBecomesOnePlainFileName)
{
    // The track file's own name comes from a folder's listing: no separator, but anything else.
    const std::string trackFiles[] = {"/home/p/maps/Hostile.map", "/home/p/maps/.map", "/home/p/maps/...map",
                                      "/home/p/maps/we;rd$.map", "/home/p/maps/" + std::string(250, 'a') + ".map",
                                      "/home/p/maps/ \xe4\xb8\xad .map", "Hostile.map"};
    for (const Kind& kind : kKinds)
    {
        for (const HostileName& hostile : hostileNames())
        {
            for (const std::string& given : {hostile.name, hostile.name + kind.extension})
            {
                for (const std::string& trackFile : trackFiles)
                {
                    SCOPED_TRACE(std::string(kind.what) + ", " + hostile.what + ", " + trackFile);
                    MapDescription map;
                    map.*kind.given = given;
                    map.filePath = trackFile;
                    const std::string name = kind.nameOf(map);
                    expectPlainFileName(name, kind.extension);
                    EXPECT_EQ(name, kind.nameOf(map)) << "the same name every time";
                }
            }
        }
    }
}

TEST(TrackFileNames, NamesTheGameWritesItselfStayAsTheyAre)
{
    std::string widest;  // the editor's longest name: 40 letters, here of three bytes each
    for (int i = 0; i < 40; ++i)
        widest += "\xe4\xb8\xad";
    const std::string names[] = {"TestLoop", "FigureEight", "DesertRun", "My Track-2_b", "\xc3\xbc" "ber",
                                 widest, std::string(TrackFileNames::kLongestBytes - 4, 'a')};
    for (const Kind& kind : kKinds)
    {
        for (const std::string& name : names)
        {
            MapDescription map;
            map.*kind.given = name + kind.extension;
            map.filePath = "/home/p/maps/Other.map";
            EXPECT_EQ(kind.nameOf(map), name + kind.extension) << kind.what;
        }
    }
    // The built-in tracks, as they stand in their files.
    for (const char* track : {"TestLoop", "FigureEight", "DesertRun"})
    {
        const std::string path = std::string("../media/maps/") + track + ".map";
        const auto map = XMLParser::getInstance()->loadMapDescription(path);
        map->filePath = path;
        EXPECT_EQ(TrackFileNames::tableName(*map), std::string(track) + ".sde");
        EXPECT_EQ(TrackFileNames::imageCachePrefix(*map), std::string(track) + ".map");
    }
}

TEST(TrackFileNames, AnUnusableNameIsMadeFromTheTrackFilesOwnName)
{
    const struct
    {
        const char* given;
        const char* trackFile;
        const char* expected;
    } cases[] = {
        {"../../../tmp/x.sde", "/home/p/maps/Evil.map", "Evil.sde"},
        {"Oval.map", "/home/p/maps/Evil.map", "Evil.sde"},
        {"", "/home/p/maps/we;rd$.map", "we_rd_-fb5a0868.sde"},
        {"a.b.sde", "/home/p/maps/Dotted.map", "Dotted.sde"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackFileNames::fileNameFor(c.given, ".sde", c.trackFile), c.expected) << c.given;
    EXPECT_EQ(TrackFileNames::fileNameFor("/tmp/x", ".map", "/home/p/maps/Evil.map"), "Evil.map");
}

// Two tracks whose long names differ only past the cut, or only in the characters that were
// replaced, never share a file; the start of the name is kept, never a letter cut in two.
TEST(TrackFileNames, LongNamesAreCutAndKeepTracksApart)
{
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xe4\xb8\xad";
    const std::string longest(TrackFileNames::kLongestBytes - 4, 'a');
    std::set<std::string> names;
    for (const std::string& stem : {longest, longest + "a", longest + "b", std::string(10240, 'a'),
                                    std::string(10240, 'a') + "b", wide, wide + "b", "a" + wide})
    {
        const std::string name = TrackFileNames::fileNameFor(stem + ".sde", ".sde", "/home/p/maps/Long.map");
        expectPlainFileName(name, ".sde");
        EXPECT_TRUE(names.insert(name).second) << name << " is another track's";
        EXPECT_EQ(name.compare(0, 60, stem, 0, 60), 0) << name;
    }
    const std::string fileStem(240, 'f');
    for (const std::string& file : {fileStem, fileStem + "g", fileStem + "?", fileStem + "*"})
    {
        const std::string name = TrackFileNames::fileNameFor("../x.sde", ".sde", "/home/p/maps/" + file + ".map");
        expectPlainFileName(name, ".sde");
        EXPECT_TRUE(names.insert(name).second) << name << " is another track's";
    }
}

TEST(TrackFileNames, ALogShowsAHostileNameShortAndOnOneLine)
{
    const struct
    {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Oval.sde", "\"Oval.sde\""},
        {"a\nb\tc\x7f", "\"a?b?c?\""},
        {std::string(10240, 'a'), "\"" + std::string(80, 'a') + "...\" (10240 bytes)"},
        {"a\xff", "\"a\xef\xbf\xbd\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackFileNames::quoted(c.name), c.shown);
}
