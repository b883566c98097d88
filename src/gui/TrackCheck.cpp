// The track choice's check of a track file.
#include "gui/TrackCheck.h"

#include "XMLParser.h"

#include <exception>
#include <memory>

std::string checkTrack(const std::string& path, bool standard, const TerrainDescs& terrains,
                       const TrackObjectDescs& tiles, MapDescription& description)
{
    try
    {
        std::unique_ptr<MapDescription> read = XMLParser::getInstance()->loadMapDescription(path);
        description = *read;
        description.filePath = path;
        description.standardMap = standard;
        if (terrains.find(description.terrainName) == terrains.end())
            return "Requested terrain could not be found! (" + description.terrainName + ")";
        XMLParser::getInstance()->loadMap(path, &tiles);
        return "";
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
}

std::string skippedTrackLine(const std::string& path, const std::string& problem)
{
    return "Skipped broken track " + path.substr(path.rfind('/') + 1) + ": " + problem;
}
