// The per-user paths of a track's table and ghost.
#include "HighScorePath.h"

#include "LogStream.h"
#include "XMLParser.h"
#include "track/MapDescription.h"

#include <cstdint>
#include <cstdio>

namespace
{
const std::string kExtension = ".sde";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "Oval.sde" for "Oval.sde"; "" for "../x.sde", "a/b.sde" or "evil".
std::string safeTableName(const std::string& name)
{
    if (!endsWith(name, kExtension))
        return "";
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    return XMLParser::isSafeMapName(stem) ? name : "";
}

// FNV-1a of the bytes in eight hex digits: the same track file always gives the same mark.
std::string nameMark(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The track file's name without its folder and extension. When characters had to be replaced,
// or none were left, a mark made from the file's own name follows, so that two tracks whose
// names differ only there never share one table.
std::string nameFromTrackFile(const std::string& trackPath)
{
    const std::string fileName = trackPath.substr(trackPath.find_last_of('/') + 1);
    std::string stem = fileName;
    if (endsWith(stem, ".map"))
        stem.resize(stem.size() - 4);
    if (XMLParser::isSafeMapName(stem))
        return stem + kExtension;
    constexpr std::size_t kLongestStem = 64;  // bytes, so that the table's own files stay short names
    std::string safe;
    for (const char c : stem.substr(0, kLongestStem))
        safe += XMLParser::isSafeMapName(std::string(1, c)) ? c : '_';
    return (safe.empty() ? std::string("track") : safe) + "-" + nameMark(fileName) + kExtension;
}
}

std::string highScorePathFor(const std::string& savePath, const MapDescription& map)
{
    std::string table = safeTableName(map.highscoreName);
    if (table.empty())
    {
        table = nameFromTrackFile(map.filePath);
        debugLog() << "High scores: " << map.filePath << " names its table \"" << map.highscoreName
                   << "\", which is not a plain file name; using \"" << table << "\"" << std::endl;
    }
    return savePath + "maps/" + (map.standardMap ? "stdHighscore/" : "") + table;
}
