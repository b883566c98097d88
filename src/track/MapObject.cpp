// The loaded track: set-up, building, boundaries and queries. Reading the track file is
// in MapObjectLoad.cpp.
#include "track/MapObject.h"

#include "LogStream.h"
#include "XMLParser.h"
#include "platform/physics/NxActorDesc.h"
#include "platform/physics/NxVectors.h"
#include "platform/physics/scene.h"
#include "track/CheckPointTracker.h"
#include "track/TrackGraph.h"
#include "track/TrackSpline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kBorderSamples = 8.0f;      // terrain samples before the first tile
constexpr float kSamplesPerTile = 3.0f;     // tile pitch in terrain samples
constexpr double kBoundaryMargin = 6.4;     // boundary units kept free at each edge

Ogre::Vector2 ground(const Ogre::Vector4& pathPoint)
{
    // Path points carry four components; only x and z count on the ground.
    return Ogre::Vector2(pathPoint.x, pathPoint.z);
}

// The way the driving path runs at its point nearest to a ground position: from the point
// before it to the point after it (tiles that meet repeat their shared point); zero for a
// path without two distinct points.
Ogre::Vector2 pathDirectionAt(const std::vector<Ogre::Vector4>& path, const Ogre::Vector2& at)
{
    if (path.empty())
        return Ogre::Vector2::ZERO;
    // Strict less-than keeps the earliest point among equally near ones.
    size_t nearest = 0;
    for (size_t i = 1; i < path.size(); ++i)
        if (ground(path[i]).squaredDistance(at) < ground(path[nearest]).squaredDistance(at))
            nearest = i;
    // Example: points A, B, B, C with the nearest at the first B: before walks back to A, after
    // walks on to C, giving C - A. At the path's first point before cannot move, so the direction
    // runs from that point onwards.
    size_t before = nearest, after = nearest;
    while (before > 0 && ground(path[before]) == ground(path[nearest]))
        --before;
    while (after + 1 < path.size() && ground(path[after]) == ground(path[nearest]))
        ++after;
    return ground(path[after]) - ground(path[before]);
}
}

uint32_t MapObject::templateCounter = 0;

// The coverage mask starts as 720 × 720 zeros, all free; setScale then derives the graph's
// parameters and tileSize from the defaults.
MapObject::MapObject(TrackScene* scene, nxOgre::scene* physicsScene)
    : scene(scene), physicsScene(physicsScene), coverage(static_cast<size_t>(kCoverageSize) * kCoverageSize, 0)
{
    graph = std::make_unique<TrackGraph>();
    tracker = std::make_unique<CheckPointTracker>();
    setScale(1.0f, 2.0f);
}

MapObject::~MapObject()
{
    deleteTiles();
    releaseBoundaries();
}

void MapObject::setScale(float newScale, float newPageSize)
{
    scale = newScale;
    // Page sizes under 2 are raised to 2, which keeps pageSize - 1 at least 1 in this division and
    // in the boundary units.
    pageSize = newPageSize >= 2.0f ? newPageSize : 2.0f;
    // The first parameter is one tile pitch in world units: 3 samples times scale.
    graph->setParams(kSamplesPerTile * scale, 8.0f / 3.0f, 0.0f, 8.0f / 3.0f);
    // Example: scale 1 and page size 2 give 1 × 2 / 1 × 3 = 6, the default; page size 513 gives
    // about 3.006.
    tileSize = scale * pageSize / (pageSize - 1.0f) * kSamplesPerTile;
}

// Example: with 130 tiles the callback sees 64, 128 and 130; without a callback nothing is called.
void MapObject::reportProgress(int done, int total) const
{
    // Every 64 tiles: often enough for a caption, rare enough to cost nothing.
    if (progress && (done % 64 == 0 || done == total))
        progress(done, total);
}

void MapObject::buildTiles(bool shown)
{
    // Only filled cells are counted and visited, so done reaches total exactly at the end of the
    // pass.
    const int total = getTileCount();
    int done = 0;
    // One SharedShapes lives through the whole pass, so each tile's build is handed the same store
    // that earlier tiles used.
    SharedShapes sharedShapes;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y)
            if (TrackTile* tile = getTile(x, y))
            {
                tile->build(x, y, *this, shown, &sharedShapes);
                reportProgress(++done, total);
            }
}

void MapObject::showAllTiles()
{
    for (const auto& tile : tiles)
        if (tile)
            tile->setShown(true);
}

void MapObject::buildTrackSpline()
{
    // Reset first so that a broken path leaves no spline from an earlier build.
    spline.reset();
    if (!graph->buildPath())
    {
        debugLog() << "Track: the driving path from the start to the finish is broken, no spline" << std::endl;
        return;
    }
    // path is a local copy; the lambda below captures it by reference, which holds because
    // setRoadDirections calls it for each gate before returning.
    const std::vector<Ogre::Vector4> path = graph->getPoints();
    spline = std::make_unique<TrackSpline>();
    spline->build(path);
    // A car put back at a gate faces the way the path drives through it.
    tracker->setRoadDirections([&path](const Ogre::Vector2& at) { return pathDirectionAt(path, at); });
}

LightMapTally MapObject::bakeLightMaps()
{
    LightMapTally tally;
    // One shared store is passed to every tile in grid order, and the tally adds up each tile's
    // baked and cached counts.
    SharedLightMaps shared;
    const int total = getTileCount();
    int done = 0;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y)
            if (TrackTile* tile = getTile(x, y))
            {
                tally += tile->bakeLightMaps(shared);
                reportProgress(++done, total);
            }
    debugLog() << "Tile lightmaps: " << tally.baked << " baked, " << tally.fromCache << " from the cache"
               << std::endl;
    return tally;
}

float MapObject::getBoundaryLow() const
{
    // Example: scale 1 and page size 513 give a unit of about 1.002, so low is about 6.41 and high
    // about 513 - 6.41 = 506.59.
    const float unit = scale * pageSize / (pageSize - 1.0f);
    return static_cast<float>(kBoundaryMargin * unit);
}

float MapObject::getBoundaryHigh() const
{
    const float unit = scale * pageSize / (pageSize - 1.0f);
    return static_cast<float>(scale * pageSize - kBoundaryMargin * unit);
}

void MapObject::createBoundaries()
{
    releaseBoundaries();
    // Without a physics scene no planes are made and the list stays empty.
    if (!physicsScene)
        return;
    const float low = getBoundaryLow();
    const float high = getBoundaryHigh();
    // Each plane holds the points where normal · p equals distance: +x and +z at low are the near
    // edges, and the negated normals with -high put the far edges at x = high and z = high, all
    // normals facing inwards.
    const struct
    {
        nxOgre::NxVec3 normal;
        float distance;
    } planes[] = {{{1, 0, 0}, low}, {{0, 0, 1}, low}, {{-1, 0, 0}, -high}, {{0, 0, -1}, -high}};
    for (const auto& plane : planes)
    {
        nxOgre::NxPlaneShapeDesc shape;
        shape.normal = plane.normal;
        shape.d = plane.distance;
        nxOgre::NxActorDesc actor;
        actor.shapes.push_back(&shape);
        // An actor the scene does not create is skipped, so boundaries can hold fewer than four.
        if (nxOgre::NxActor* created = physicsScene->createActor(actor))
            boundaries.push_back(created);
    }
}

void MapObject::releaseBoundaries()
{
    // The list is cleared even without a physics scene, where createBoundaries leaves it empty
    // anyway.
    if (physicsScene)
        for (nxOgre::NxActor* actor : boundaries)
            physicsScene->releaseActor(actor);
    boundaries.clear();
}

void MapObject::deleteTiles()
{
    for (auto& tile : tiles)
        tile.reset();
}

Ogre::Vector2 MapObject::getTileCentre(int x, int y) const
{
    // Example: scale 1 and tile size 6 put cell 0 at 8 + 3 = 11 and cell 1 at 3 + 8 + 3 = 14.
    return Ogre::Vector2((kSamplesPerTile * static_cast<float>(x) + kBorderSamples) * scale + tileSize / 2,
                         (kSamplesPerTile * static_cast<float>(y) + kBorderSamples) * scale + tileSize / 2);
}

float MapObject::getCoverage(float x, float z) const
{
    // Cell coordinates along both axes; each cell's value sits at its centre.
    const float rawX = (x / scale - kBorderSamples) / kSamplesPerTile * kCoveragePerTile;
    const float rawZ = (z / scale - kBorderSamples) / kSamplesPerTile * kCoveragePerTile;
    // Written negated so that NaN coordinates fail the test too. Example: scale 1 and x = 9.5 give
    // rawX = (9.5 - 8) / 3 × 9 = 4.5, so cx = 4 and fx = 0: cell 4's value alone.
    if (!(rawX >= 0.0f && rawZ >= 0.0f && rawX < kCoverageSize && rawZ < kCoverageSize))
        return 0.0f;
    // Clamped to the outer cell centres, so the first and last rows and columns count whole.
    const float last = static_cast<float>(kCoverageSize - 1);
    const float cx = std::clamp(rawX - 0.5f, 0.0f, last);
    const float cz = std::clamp(rawZ - 0.5f, 0.0f, last);
    // Capping at 718 keeps ix + 1 inside the mask; at cx = 719 this gives ix 718 and fx 1, the
    // last cell whole.
    const int ix = std::min(static_cast<int>(cx), kCoverageSize - 2);
    const int iz = std::min(static_cast<int>(cz), kCoverageSize - 2);
    const float fx = cx - static_cast<float>(ix);
    const float fz = cz - static_cast<float>(iz);
    // Row runs along world x and column along world z, as getCoverageCell reads them.
    const auto m = [this](int row, int column) { return static_cast<float>(getCoverageCell(row, column)); };
    return (1 - fx) * (1 - fz) * m(ix, iz) + fx * (1 - fz) * m(ix + 1, iz) + (1 - fx) * fz * m(ix, iz + 1) +
           fx * fz * m(ix + 1, iz + 1);
}

uint32_t MapObject::getCoverageCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= kCoverageSize || column >= kCoverageSize)
        return 0;
    // Row-major: row 2, column 5 is entry 2 × 720 + 5 = 1445.
    return coverage[static_cast<size_t>(row) * kCoverageSize + static_cast<size_t>(column)];
}

TrackTile* MapObject::getTile(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize)
        return nullptr;
    // x-major: cell (2, 5) is tiles[2 × 80 + 5], entry 165.
    return tiles[static_cast<size_t>(x) * kGridSize + static_cast<size_t>(y)].get();
}

int MapObject::getTileCount() const
{
    // Walks all 6400 cells on each call.
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [](const auto& tile) { return tile != nullptr; }));
}

Ogre::Vector2 MapObject::getCornerOffset(const TrackObjectDesc& desc, int rotation)
{
    // Example: a tile 2 wide and 3 high gives width 1 and height 2, so rotation 1 shifts by (0,
    // 2), 2 by (1, 2) and 3 by (1, 0); rotation 0 and any other value give no shift.
    const float width = static_cast<float>(desc.width - 1);
    const float height = static_cast<float>(desc.height - 1);
    switch (rotation)
    {
    case 1:
        return Ogre::Vector2(0.0f, height);
    case 2:
        return Ogre::Vector2(width, height);
    case 3:
        return Ogre::Vector2(width, 0.0f);
    default:
        return Ogre::Vector2::ZERO;
    }
}

const TrackObjectDesc* MapObject::findTileDescriptor(const std::string& name) const
{
    // tileDescriptions is set only while a load runs, so outside one every lookup finds nothing.
    if (!tileDescriptions)
        return nullptr;
    const auto found = tileDescriptions->find(name);
    return found == tileDescriptions->end() ? nullptr : found->second.get();
}

bool MapObject::isStartTile(const std::string& name) const
{
    const TrackObjectDesc* desc = findTileDescriptor(name);
    return desc && desc->start;
}

bool MapObject::isFinishTile(const std::string& name) const
{
    const TrackObjectDesc* desc = findTileDescriptor(name);
    return desc && desc->finish;
}

std::string MapObject::getRenderMeshName(const std::string& name, int rotation) const
{
    const TrackObjectDesc* desc = findTileDescriptor(name);
    if (!desc)
        return "";
    // A tile with one graphic uses mesh 0 for every rotation; per direction, a rotation outside 0
    // to 3 gives an empty name.
    if (!desc->perDirectionGraphic)
        return desc->graphicMeshes[0];
    return rotation >= 0 && rotation < 4 ? desc->graphicMeshes[rotation] : "";
}

std::vector<std::string> MapObject::meshNames(const TrackObjectDesc::MeshTable& table, bool perDirection,
                                              int rotation)
{
    // Without per-direction meshes key 0 serves every rotation; a missing key gives an empty list.
    const auto found = table.find(perDirection ? rotation : 0);
    return found == table.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> MapObject::getPhysicMeshNames(const std::string& name, int rotation) const
{
    const TrackObjectDesc* desc = findTileDescriptor(name);
    return desc ? meshNames(desc->physicMeshes, desc->perDirectionPhysic, rotation) : std::vector<std::string>();
}

std::vector<std::string> MapObject::getSmoothMeshNames(const std::string& name, int rotation) const
{
    const TrackObjectDesc* desc = findTileDescriptor(name);
    // Smooth meshes follow the same per-direction flag as the physic meshes.
    return desc ? meshNames(desc->smoothPhysicMeshes, desc->perDirectionPhysic, rotation)
                : std::vector<std::string>();
}
