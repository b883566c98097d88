// The names a track's own files get in the player's folder, made from what its track file
// says: its high-score table ("Oval.sde") and what its cached images' names begin with
// ("Oval.map"). Track files are what players share, so a name given there is only ever a
// name: one that is not plain ("../../x", "/tmp/x", "a/b", "..", a NUL) is replaced by one
// made from the track file's own name, one too long for a file name is cut, the same each time.
#pragma once

#include <cstddef>
#include <string>

struct MapDescription;

namespace TrackFileNames
{
// bytes: the longest name made here. Our writers add at most 55 bytes behind it (a cache key
// and ".png", ".shadow", a kept-aside or staged copy's ending, a temporary's ".tmp-XXXXXX"),
// so every file stays within the 255 bytes a file name may have on any file system.
constexpr std::size_t kLongestBytes = 200;

// Letters of any script, digits, ' ', '-' and '_' in well-formed UTF-8, not blanks only: a
// name taken as it stands (no separator, no dot). The editor's track names follow it too.
bool isPlainName(const std::string& name);

// The file name for one of a track's own files: given, when it is a plain name followed by
// extension and at most kLongestBytes long; a plain name longer than that cut and marked by
// the whole of it; anything else made from trackPath's file name (less ".map") the same way,
// characters that are not plain replaced and marked. Always a plain name, then extension.
std::string fileNameFor(const std::string& given, const std::string& extension, const std::string& trackPath);

// The track's high-score table, from its "highscore"; logs when that name is not used.
std::string tableName(const MapDescription& map);
// What the names of the track's cached images begin with, from its "name"; logs when that
// name is not used.
std::string imageCachePrefix(const MapDescription& map);

// A name as a log line shows it: quoted, at most 80 characters, anything but printable text
// shown as '?', so that a hostile name neither floods nor breaks the log.
std::string quoted(const std::string& name);
}
