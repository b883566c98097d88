// Reading a track file into the loaded track: tiles, coverage mask, path graph, start,
// finish and checkpoints.
#include "track/MapObject.h"

#include "LogStream.h"
#include "XMLParser.h"
#include "track/CheckPointTracker.h"
#include "track/TileConnector.h"
#include "track/TileTemplate.h"
#include "track/TrackGraph.h"
#include "track/TrackScene.h"
#include "track/TrackSpline.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <vector>

namespace
{
// Headline shared by every DataFileError thrown from this file; the detail argument says what went
// wrong.
const char* const kMapError = "Unable to read map!";

// The covered rows a0..a1 and columns b0..b1 of a turned tile's 9-per-cell footprint.
struct CoveredCells
{
    // Inclusive bounds: a is the row offset added to entry.x * kCoveragePerTile, b the column
    // offset added to entry.y * kCoveragePerTile, as coverTile uses them.
    int a0, a1, b0, b1;
};

// Turns a vegetation rectangle, given in the unturned footprint, by rotation quarter turns; lastX
// and lastY are the footprint's last index on each side. For example, rotation 1 with x1..x2 =
// 0..2, y1 = y2 = 0 and lastY 8 gives rows 8..8 and columns 0..2. The rectangle's coordinates are
// truncated to int first.
CoveredCells turnRect(const TrackObjectDesc::VegetationRect& rect, int rotation, int lastX, int lastY)
{
    const int x1 = static_cast<int>(rect.x1), y1 = static_cast<int>(rect.y1);
    const int x2 = static_cast<int>(rect.x2), y2 = static_cast<int>(rect.y2);
    switch (rotation)
    {
    case 0:
        return {x1, x2, y1, y2};
    case 1:
        return {lastY - y2, lastY - y1, x1, x2};
    case 2:
        return {lastX - x2, lastX - x1, lastY - y2, lastY - y1};
    case 3:
        return {y1, y2, lastX - x2, lastX - x1};
    default:
        return {0, 0, 0, 0};
    }
}

// The entries that keep their cell, in file order: a tile placed on a cell taken before
// replaces the earlier one wholly, so that one is never read (no checkpoint, line, cover or
// start of it stays behind). The left-out tiles are counted in one log line, however many.
std::vector<const MapEntry*> lastTileOfEachCell(const std::string& path, const MapEntries& entries)
{
    constexpr int kCells = MapObject::kGridSize * MapObject::kGridSize;
    const auto cellOf = [](const MapEntry& entry) { return entry.x * MapObject::kGridSize + entry.y; };
    // entries.size() marks a cell with no entry, since no real index can equal it.
    std::vector<size_t> lastEntryOf(kCells, entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        assert(entries[i].x >= 0 && entries[i].y >= 0 && cellOf(entries[i]) < kCells &&
               "the reader keeps tiles on the grid");
        // Later entries overwrite earlier ones, so each cell ends up holding its last index. For
        // example, with A at index 0 and B at index 3 on the same cell, the slot holds 3 and A is
        // left out.
        lastEntryOf[cellOf(entries[i])] = i;
    }
    std::vector<const MapEntry*> kept;
    const MapEntry* firstReplaced = nullptr;
    size_t replaced = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (lastEntryOf[cellOf(entries[i])] == i)
        {
            kept.push_back(&entries[i]);
            continue;
        }
        // Every left-out entry is counted, but only the first is kept for the log line.
        if (replaced++ == 0)
            firstReplaced = &entries[i];
    }
    if (firstReplaced)
        debugLog() << path << ": " << replaced << (replaced == 1 ? " tile is" : " tiles are")
                   << " left out, each replaced by a later tile on its cell; the first: \"" << firstReplaced->name
                   << "\" at " << firstReplaced->x << ", " << firstReplaced->y << std::endl;
    // The pointers point into entries, so they are valid only while the caller's list lives.
    return kept;
}
}

void MapObject::load(const std::string& trackPath, const std::string& tileListPath)
{
    clearTrack();  // a file that can't be read leaves no track
    // The descriptions are local; the inner load uses them only during its own run.
    const TrackObjectDescs tiles = XMLParser::getInstance()->loadTrackObjectDescs(tileListPath);
    // Unknown tiles and rotations outside 0..3 are refused here; tiles off the grid are skipped.
    const MapEntries entries = XMLParser::getInstance()->loadMap(trackPath, &tiles);
    load(trackPath, entries, tiles);
}

void MapObject::load(const std::string& trackPath, const MapEntries& entries, const TrackObjectDescs& tiles)
{
    clearTrack();
    // Set only for the duration of loadMap and cleared on both the normal and the throwing exit,
    // so the object never keeps a pointer to the caller's list.
    tileDescriptions = &tiles;
    try
    {
        loadMap(trackPath, entries);
    }
    catch (...)
    {
        tileDescriptions = nullptr;
        // A partly built track is dropped before the error goes on to the caller.
        clearTrack();
        throw;
    }
    tileDescriptions = nullptr;
}

void MapObject::clearTrack()
{
    deleteTiles();
    std::fill(coverage.begin(), coverage.end(), 0u);
    spline.reset();
    // An empty graph and tracker are made rather than left null, so later calls find objects to
    // use.
    graph = std::make_unique<TrackGraph>();
    tracker = std::make_unique<CheckPointTracker>();
    setScale(scale, pageSize);
    startPosition = Ogre::Vector3::ZERO;
    startOrientation = Ogre::Quaternion::IDENTITY;
}

void MapObject::loadMap(const std::string& path, const MapEntries& entries)
{
    // Start and finish are checked on the kept tiles only, before anything is built. A track whose
    // only start tile was replaced is therefore refused.
    const std::vector<const MapEntry*> placed = lastTileOfEachCell(path, entries);
    bool hasStart = false, hasFinish = false;
    for (const MapEntry* entry : placed)
    {
        hasStart = hasStart || isStartTile(entry->name);
        hasFinish = hasFinish || isFinishTile(entry->name);
    }
    if (!hasStart)
        throw DataFileError(path, kMapError, "the track has no start tile");
    if (!hasFinish)
        throw DataFileError(path, kMapError, "the track has no finish tile");

    const int total = static_cast<int>(placed.size());
    int done = 0;
    for (const MapEntry* entry : placed)
    {
        // Reported before each tile: done runs 0..total-1.
        reportProgress(done++, total);
        const TrackObjectDesc* desc = findTileDescriptor(entry->name);
        // A name without a description still gets its marks and its tile, but no path lines or
        // coverage.
        if (desc)
        {
            addTileLines(*entry, *desc);
            coverTile(*entry, *desc);
        }
        addTileMarks(*entry);
        // The same x * kGridSize + y indexing as cellOf, so each cell holds exactly one kept tile.
        tiles[static_cast<size_t>(entry->x) * kGridSize + entry->y] = makeTile(*entry, desc, path);
    }
}

// Each line of the description becomes a connector. A point shared by several lines of this tile
// is added to the graph once, and later lines reuse its id through placed.
void MapObject::addTileLines(const MapEntry& entry, const TrackObjectDesc& desc)
{
    std::map<std::string, int32_t> placed;  // point name -> node id, for this tile only
    for (size_t i = 0; i < desc.lines.size(); ++i)
    {
        TileConnector connector;
        connector.setDirection(desc.lines[i].searchDirection);
        // The direction is set in tile space first, then turned with the tile.
        connector.rotate(entry.rotation);
        for (const std::string& pointName : desc.lines[i].pointNames)
        {
            if (const auto known = placed.find(pointName); known != placed.end())
            {
                connector.addNode(known->second);
                continue;
            }
            const auto point = desc.points.find(pointName);
            // Point names with no matching point are skipped silently.
            if (point == desc.points.end())
                continue;
            TrackNode node = point->second;
            // A copy of the description's point, moved to this cell and rotation.
            node.place(entry.x, entry.y, entry.rotation, desc.width, desc.height);
            connector.addNode(node.getId());
            graph->addNode(node);
            placed[pointName] = node.getId();
        }
        // A start-finish tile starts the path with its first line and ends it with the others.
        if (desc.start && !(desc.finish && i != 0))
            graph->setStart(connector);
        if (desc.finish && !(desc.start && i == 0))
            graph->setEnd(connector);
        // Every connector goes into the graph, whether or not it is a start or an end.
        graph->addConnector(connector);
    }
}

void MapObject::coverTile(const MapEntry& entry, const TrackObjectDesc& desc)
{
    // The footprint's last index on each side. Were kCoveragePerTile 3, a tile 2 wide would give
    // lastX 5.
    const int lastX = desc.width * kCoveragePerTile - 1;
    const int lastY = desc.height * kCoveragePerTile - 1;
    for (const TrackObjectDesc::VegetationRect& rect : desc.vegetation)
    {
        const CoveredCells cells = turnRect(rect, entry.rotation, lastX, lastY);
        for (int a = cells.a0; a <= cells.a1; ++a)
        {
            for (int b = cells.b0; b <= cells.b1; ++b)
            {
                const int row = entry.x * kCoveragePerTile + a;
                const int column = entry.y * kCoveragePerTile + b;
                // The reader keeps footprints on the grid; this keeps the mask safe regardless.
                if (row >= 0 && column >= 0 && row < kCoverageSize && column < kCoverageSize)
                    coverage[static_cast<size_t>(row) * kCoverageSize + column] = kCovered;
            }
        }
    }
}

void MapObject::addTileMarks(const MapEntry& entry)
{
    const Ogre::Vector2 centre = getTileCentre(entry.x, entry.y);
    // A start-finish tile sets both marks. With several start tiles, the last kept one in file
    // order sets the start.
    if (isStartTile(entry.name))
    {
        // The centre's second component becomes the world z; the start height is 0.
        startPosition = Ogre::Vector3(centre.x, 0.0f, centre.y);
        startOrientation = CheckPointTracker::directionToOrientation(entry.rotation);
        tracker->setStart(centre, entry.rotation);
    }
    if (isFinishTile(entry.name))
        tracker->setFinish(centre, entry.rotation);
    // A negative checkpoint means the tile has none.
    if (entry.checkpoint >= 0)
        tracker->addCheckPointByDirection(entry.checkpoint, centre, entry.rotation);
}

std::unique_ptr<TrackTile> MapObject::makeTile(const MapEntry& entry, const TrackObjectDesc* desc,
                                               const std::string& path)
{
    const int r = entry.rotation;
    // templateCounter makes each template name unique, even when the same tile name appears many
    // times.
    const std::string templateName = entry.name + "." + std::to_string(templateCounter++);
    std::unique_ptr<TileTemplate> tileTemplate;
    try
    {
        tileTemplate = std::make_unique<TileTemplate>(
            templateName, getRenderMeshName(entry.name, r), getPhysicMeshNames(entry.name, r),
            getSmoothMeshNames(entry.name, r), scene->getSceneManager(), desc && desc->automaticLightMap);
    }
    catch (const std::runtime_error& error)
    {
        // A runtime_error from building the template is rethrown as a DataFileError naming the
        // tile and its cell.
        throw DataFileError(path, kMapError,
                            "tile \"" + entry.name + "\" at " + std::to_string(entry.x) + ", " +
                                std::to_string(entry.y) + ": " + error.what());
    }
    // A tile modelled once per direction is used as it is; a single mesh is turned.
    const bool turnRender = desc && !desc->perDirectionGraphic;
    const bool turnPhysic = desc && !desc->perDirectionPhysic;
    const Ogre::Vector2 renderOffset = turnRender ? getCornerOffset(*desc, r) : Ogre::Vector2::ZERO;
    const Ogre::Vector2 physicOffset = turnPhysic ? getCornerOffset(*desc, r) : Ogre::Vector2::ZERO;
    // A turned mesh gets rotation -r and the negated corner offset. A per-direction mesh, or a
    // tile without a description, gets 0 and no offset.
    return std::make_unique<TrackTile>(scene, *tileTemplate, turnRender ? -r : 0, turnPhysic ? -r : 0, -renderOffset,
                                       -physicOffset);
}
