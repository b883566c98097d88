// Reading a race's data files once.
#include "track/TrackRecords.h"

#include "XMLParser.h"
#include "track/TerrainObject.h"

#include <exception>

// Reads the terrain list before the tile list, so a fault in the terrain list is thrown first. The
// tile list sits behind a shared pointer so that each TrackRecords filled from these lists can
// keep it after the lists themselves are gone. Any exception from the parser propagates to the
// caller.
TrackLists TrackLists::read(const std::string& terrainListPath, const std::string& tileListPath)
{
    TrackLists lists;
    lists.terrains = XMLParser::getInstance()->loadTerrainDescMap(terrainListPath);
    lists.tiles = std::make_shared<const TrackObjectDescs>(XMLParser::getInstance()->loadTrackObjectDescs(tileListPath));
    return lists;
}

std::string TrackRecords::read(const std::string& path, bool standard, const TrackLists& lists,
                               TrackRecords& records)
{
    // An unknown terrain is told before any fault among the tiles.
    bool terrainKnown = true;
    // loadTrack is handed this check and calls it with the description it has read. The answer is
    // also kept in terrainKnown, so the terrain message can be returned after loadTrack returns
    // and before the terrain is looked up.
    const auto knownTerrain = [&](const MapDescription& description) {
        terrainKnown = lists.terrains.count(description.terrainName) > 0;
        return terrainKnown;
    };
    try
    {
        records.entries = XMLParser::getInstance()->loadTrack(path, *lists.tiles, records.description, knownTerrain);
        // Set after loadTrack, so these two fields keep the caller's values whatever loadTrack
        // wrote into the description.
        records.description.filePath = path;
        records.description.standardMap = standard;
        if (!terrainKnown)
            return "Requested terrain could not be found! (" + records.description.terrainName + ")";
        // at throws std::out_of_range when the name is absent; the catch below turns that into the
        // returned text.
        records.terrain = lists.terrains.at(records.description.terrainName);
        records.tiles = lists.tiles;
        return "";
    }
    catch (const std::exception& error)
    {
        // By this point records may already hold entries and a description from the read that
        // failed.
        return error.what();
    }
}

TrackRecords TrackRecords::read(const MapDescription& description, const std::string& terrainListPath,
                                const std::string& tileListPath)
{
    TrackRecords records;
    records.description = description;
    // This overload reads the terrain list again on every call; nothing is shared with TrackLists.
    const TerrainDescs terrains = XMLParser::getInstance()->loadTerrainDescMap(terrainListPath);
    records.terrain = TerrainObject::findTerrain(terrains, description.terrainName, terrainListPath,
                                                 description.filePath);
    auto tiles = std::make_shared<const TrackObjectDescs>(XMLParser::getInstance()->loadTrackObjectDescs(tileListPath));
    // Unknown tiles and rotations outside 0..3 are refused here; tiles off the grid are skipped.
    records.entries = XMLParser::getInstance()->loadMap(description.filePath, tiles.get());
    // Moved in only after loadMap has used the raw pointer; from here the records own the tile
    // list.
    records.tiles = std::move(tiles);
    return records;
}
