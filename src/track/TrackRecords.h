// What a race's load needs of the data files, read once: the track choice reads them to
// offer the tracks and hands the chosen track's records on, through the loading screen, to
// the race scene, which then reads none of these files again.
#pragma once

#include "track/MapDescription.h"
#include "track/MapEntry.h"
#include "track/TerrainDesc.h"
#include "track/TrackObjectDesc.h"

#include <memory>
#include <string>

// The two lists every track of a choice is checked against.
struct TrackLists
{
    TerrainDescs terrains;
    std::shared_ptr<const TrackObjectDescs> tiles;  // shared with the records handed on

    // Reads the terrain list, then the tile list; throws DataFileError.
    static TrackLists read(const std::string& terrainListPath, const std::string& tileListPath);
};

struct TrackRecords
{
    MapDescription description;  // with the file's path and kind
    MapEntries entries;          // its placed tiles, each a tile of tiles
    std::shared_ptr<const TrackObjectDescs> tiles;
    TerrainDesc terrain;         // the terrain list's entry the track names

    // "" when the track file at path can be raced on these lists, with records filled from
    // one read of it; otherwise why not, in words for the player.
    static std::string read(const std::string& path, bool standard, const TrackLists& lists, TrackRecords& records);
    // Everything a load needs for the track a description names, read now (for loads that
    // come without a track choice). Throws DataFileError as the race's load reports it.
    static TrackRecords read(const MapDescription& description, const std::string& terrainListPath,
                             const std::string& tileListPath);
};
