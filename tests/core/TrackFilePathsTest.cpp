// Every place where a track file's names become paths, written through: whatever a shared
// track names its table and its images, the table, the ghost and every cached image land in
// their own folders of the player's, under plain names, and nothing anywhere else.
#include "GrassTreeLoader.h"
#include "HighScore.h"
#include "HighScorePath.h"
#include "RaceSettings.h"
#include "VegetationPlan.h"
#include "graphics/TempImageManager.h"
#include "graphics/ToyPictureGrey.h"
#include "track/MapDescription.h"
#include "track/TrackFileNames.h"

#include "support/HeadlessOgre.h"
#include "support/HostileNames.h"
#include "support/OfflineEngine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// The files of /tmp whose names the hostile names aim at, removed so that a failure is seen once.
std::vector<std::string> takeStrayFiles()
{
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        if (entry.path().filename().string().rfind("qm-pwned", 0) == 0)
            stray.push_back(entry.path().string());
    for (const std::string& path : stray)
        std::filesystem::remove_all(path);
    return stray;
}

// Whether name is a plain name followed by one of the endings a track's files have in folder:
// ".sde" and ".sde.shadow" beside the tables, ".map." + a key of letters and digits + ".png"
// among the cached images.
bool isTrackFileOf(const std::string& folder, const std::string& name)
{
    const std::string stem = name.substr(0, name.find('.'));
    const std::string ending = name.substr(stem.size());
    bool known = false;
    if (folder == "maps" || folder == "maps/stdHighscore")
        known = ending == ".sde" || ending == ".sde.shadow";
    else if (folder == "tmp/mapdata" || folder == "tmp/stdmapdata")
    {
        const std::string start = ".map.", end = ".png";
        const bool framed = ending.size() > start.size() + end.size() && ending.rfind(start, 0) == 0 &&
                            ending.compare(ending.size() - end.size(), end.size(), end) == 0;
        const std::string key = framed ? ending.substr(start.size(), ending.size() - start.size() - end.size()) : "";
        known = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(c); });
    }
    return known && TrackFileNames::isPlainName(stem);
}
}

TEST(TrackFilePaths, NoNameATrackGivesWritesOutsideItsOwnFolders)
{
    HeadlessOgre::root();
    OfflineEngine::loadImageCodecs();
    takeStrayFiles();
    TempFolder sandbox;
    const std::string savePath = sandbox.path() + "user/";
    for (const char* folder : {"user", "user/maps", "user/maps/stdHighscore"})
        ASSERT_EQ(mkdir((sandbox.path() + folder).c_str(), 0700), 0);
    ToyPictureGrey picture(4, 2);
    picture.clear(0);
    const VegetationPlan plan = VegetationPlanning::plan("Grass", 1.0f, 1.0f);
    // Every key the race and the vegetation cache a track's images under.
    const std::string keys[] = {RaceSettings::kLightmapName, plan.lightmapName(), plan.grassColorMapName(),
                                GrassTreeLoader::kTintCacheName};
    for (const HostileName& hostile : hostileNames())
    {
        for (const bool standard : {false, true})
        {
            for (const std::string& extended : {std::string(), std::string(".ext")})
            {
                SCOPED_TRACE(std::string(hostile.what) + (standard ? ", built in" : ", the player's") + extended);
                MapDescription map;
                map.name = hostile.name + (extended.empty() ? "" : ".map");
                map.highscoreName = hostile.name + (extended.empty() ? "" : ".sde");
                map.filePath = savePath + "maps/Hostile.map";
                map.standardMap = standard;
                const std::string table = highScorePathFor(savePath, map);
                std::string problem;
                EXPECT_TRUE(HighScore::save(table, HighScore(), &problem)) << problem;
                EXPECT_TRUE(HighScore::save(ghostPathFor(table), HighScore(), &problem)) << problem;
                TempImageManager cache(TrackFileNames::imageCachePrefix(map), standard, savePath);
                for (const std::string& key : keys)
                {
                    EXPECT_TRUE(cache.saveImage(picture, key)) << key;
                    EXPECT_TRUE(cache.exists(key)) << key;
                }
            }
        }
    }
    EXPECT_EQ(takeStrayFiles(), std::vector<std::string>{});
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.path()))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        ASSERT_EQ(path.rfind(savePath, 0), 0u) << path;
        const std::string inside = path.substr(savePath.size());
        const std::string folder = inside.substr(0, inside.find_last_of('/'));
        EXPECT_TRUE(isTrackFileOf(folder, inside.substr(folder.size() + 1))) << path;
    }
}
