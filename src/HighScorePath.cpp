// The per-user paths of a track's table and ghost.
#include "HighScorePath.h"

#include "track/MapDescription.h"
#include "track/TrackFileNames.h"

std::string highScorePathFor(const std::string& savePath, const MapDescription& map)
{
    return savePath + "maps/" + (map.standardMap ? "stdHighscore/" : "") + TrackFileNames::tableName(map);
}
