// Whether the track choice can offer a track file: it must read, name a known terrain and
// use only known tiles.
#pragma once

#include "track/MapDescription.h"
#include "track/TerrainDesc.h"
#include "track/TrackObjectDesc.h"

#include <string>

// "" when the track can be raced, its description filled in (path and kind included);
// otherwise why not, in words for the player.
std::string checkTrack(const std::string& path, bool standard, const TerrainDescs& terrains,
                       const TrackObjectDescs& tiles, MapDescription& description);
// The track choice's line for a track it leaves out.
std::string skippedTrackLine(const std::string& path, const std::string& problem);
