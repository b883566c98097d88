// The names of a track's own files in the player's folder.
#include "track/TrackFileNames.h"

#include "LogStream.h"
#include "Utf8Text.h"
#include "track/MapDescription.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

namespace
{
constexpr std::size_t kMarkBytes = 9;               // "-" and eight hex digits
constexpr std::size_t kLongestReplacedBytes = 64;  // of a name whose characters had to be replaced

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// FNV-1a of the bytes in eight hex digits: the same name always gives the same mark.
std::string nameMark(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// A plain stem as it stands when the name fits, else its start (never a character cut in two)
// and the mark of the whole name that stem came from.
std::string fitted(const std::string& stem, const std::string& markedName, const std::string& extension)
{
    if (stem.size() + extension.size() <= TrackFileNames::kLongestBytes)
        return stem + extension;
    assert(extension.size() + kMarkBytes < TrackFileNames::kLongestBytes);
    std::size_t end = TrackFileNames::kLongestBytes - extension.size() - kMarkBytes;
    while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80)
        --end;
    return stem.substr(0, end) + "-" + nameMark(markedName) + extension;
}

// The track file's name without its folder and ".map". When characters had to be replaced, or
// none were left, a mark made from the file's own name follows, so that two tracks whose names
// differ only there never share a file.
std::string nameFromTrackFile(const std::string& trackPath, const std::string& extension)
{
    const std::string fileName = trackPath.substr(trackPath.find_last_of('/') + 1);
    std::string stem = fileName;
    if (endsWith(stem, ".map"))
        stem.resize(stem.size() - 4);
    if (TrackFileNames::isPlainName(stem))
        return fitted(stem, fileName, extension);
    std::string safe;
    for (const char c : stem.substr(0, kLongestReplacedBytes))
        safe += TrackFileNames::isPlainName(std::string(1, c)) ? c : '_';
    return (safe.empty() ? std::string("track") : safe) + "-" + nameMark(fileName) + extension;
}
}

namespace TrackFileNames
{
bool isPlainName(const std::string& name)
{
    if (name.find_first_not_of(' ') == std::string::npos || !isValidUtf8(name))
        return false;
    for (const char32_t c : utf8CodePoints(name))
    {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                   isLetterBeyondAscii(c);
        if (!letterOrDigit && c != ' ' && c != '-' && c != '_')
            return false;
    }
    return true;
}

std::string fileNameFor(const std::string& given, const std::string& extension, const std::string& trackPath)
{
    if (endsWith(given, extension))
    {
        const std::string stem = given.substr(0, given.size() - extension.size());
        if (isPlainName(stem))
            return fitted(stem, given, extension);
    }
    return nameFromTrackFile(trackPath, extension);
}

std::string tableName(const MapDescription& map)
{
    const std::string name = fileNameFor(map.highscoreName, ".sde", map.filePath);
    if (name != map.highscoreName)
        debugLog() << "High scores: " << map.filePath << " names its table " << quoted(map.highscoreName)
                   << ", which is not a plain file name of at most " << kLongestBytes << " bytes; using \"" << name
                   << "\"" << std::endl;
    return name;
}

std::string imageCachePrefix(const MapDescription& map)
{
    const std::string prefix = fileNameFor(map.name, ".map", map.filePath);
    if (prefix != map.name)
        debugLog() << "Image cache: " << map.filePath << " names itself " << quoted(map.name)
                   << ", which is not a plain file name of at most " << kLongestBytes
                   << " bytes; its images are cached as \"" << prefix << ".*\"" << std::endl;
    return prefix;
}

std::string quoted(const std::string& name)
{
    constexpr std::size_t kShownCharacters = 80;
    const std::string repaired = repairedUtf8(name);
    std::string shown = utf8Prefix(repaired, kShownCharacters);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    const bool cut = shown.size() < repaired.size();
    return "\"" + shown + (cut ? "...\" (" + std::to_string(name.size()) + " bytes)" : "\"");
}
}
