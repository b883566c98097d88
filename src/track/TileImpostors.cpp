// The far tiles' pictures and their batched, draped quads.
#include "track/TileImpostors.h"

#include "LogStream.h"
#include "graphics/TopViewAtlas.h"
#include "physic/getMeshVertices.h"
#include "track/MapObject.h"
#include "track/TrackTile.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreDistanceLodStrategy.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
constexpr float kMeshUnitsPerCell = 3.0f;  // a tile mesh's cell; cell 0 is centred on its origin
constexpr size_t kFloatsPerVertex = 5;     // position, picture uv

// The edge of the grid cell nearest to a mesh coordinate.
float cellEdge(float meshCoordinate)
{
    const float half = kMeshUnitsPerCell / 2;
    return std::round((meshCoordinate + half) / kMeshUnitsPerCell) * kMeshUnitsPerCell - half;
}
}

// Gives each instance its own atlas and region mesh names.
unsigned TileImpostors::instanceCounter = 0;

TileImpostors::TileImpostors(Ogre::SceneManager& sceneManager, MapObject& track)
    : sceneManager(sceneManager), track(track), instance(instanceCounter++)
{
}

TileImpostors::~TileImpostors()
{
    destroyRegions();
}

// Collects one look per distinct pair of render mesh and render rotation, in grid order; looks
// maps each look to its picture index. Returns false when there are no looks or the pictures
// cannot be drawn. Without pictures the atlas is only laid out, so its material may be absent.
bool TileImpostors::build(bool withPictures)
{
    destroyRegions();
    looks.clear();
    lookTiles.clear();
    for (int x = 0; x < MapObject::kGridSize; ++x)
        for (int y = 0; y < MapObject::kGridSize; ++y)
            if (TrackTile* tile = track.getTile(x, y); tile && !tile->getRenderMeshName().empty())
            {
                const auto key = std::make_pair(tile->getRenderMeshName(), tile->getRenderRotation());
                if (looks.emplace(key, static_cast<int>(lookTiles.size())).second)
                    lookTiles.push_back(tile);
            }
    if (lookTiles.empty())
        return false;
    atlas = std::make_unique<TopViewAtlas>(sceneManager, "TrackTilePictures" + std::to_string(instance));
    if (!withPictures)
        atlas->layOut(lookTiles.size());
    else if (!drawPictures())
    {
        atlas.reset();
        return false;
    }
    // Rounds up: were kGridSize 20 and kRegionCells 8, there would be 3 regions per side, the last
    // one partial.
    const int regionsAlong = (MapObject::kGridSize + kRegionCells - 1) / kRegionCells;
    for (int regionX = 0; regionX < regionsAlong; ++regionX)
        for (int regionY = 0; regionY < regionsAlong; ++regionY)
            buildRegion(regionX, regionY);
    return true;
}

bool TileImpostors::redraw()
{
    // Blank pictures stay blank.
    return atlas && atlas->getMaterial() && drawPictures();
}

bool TileImpostors::drawPictures()
{
    std::vector<TopViewAtlas::View> views;
    std::vector<bool> wasShown;
    for (TrackTile* tile : lookTiles)
    {
        // A tile drawn whole only near the eye may be out of the scene, without its mesh.
        wasShown.push_back(tile->isShown());
        // Every look's tile is shown while drawing; the loop below restores each one's earlier
        // state, whether or not the drawing succeeded.
        tile->setShown(true);
        const SurfaceGrid& grid = surfaceGrid(tile->getRenderMeshName());
        const float minX = grid.xs.front(), maxX = grid.xs.back(), minZ = grid.zs.front(), maxZ = grid.zs.back();
        const float midZ = (minZ + maxZ) / 2, midX = (minX + maxX) / 2;
        const auto along = [](const Ogre::Vector3& a, const Ogre::Vector3& b) {
            return Ogre::Vector2(a.x - b.x, a.z - b.z).length();
        };
        TopViewAtlas::View view;
        view.object = tile->getEntity();
        // The centre and extents are the mesh-space grid bounds placed into the world and measured
        // in x and z, so the tile's scale is included.
        view.centre = tile->placeRenderPoint(Ogre::Vector3(midX, 0.0f, midZ));
        view.width = along(tile->placeRenderPoint(Ogre::Vector3(maxX, 0.0f, midZ)),
                           tile->placeRenderPoint(Ogre::Vector3(minX, 0.0f, midZ)));
        view.depth = along(tile->placeRenderPoint(Ogre::Vector3(midX, 0.0f, maxZ)),
                           tile->placeRenderPoint(Ogre::Vector3(midX, 0.0f, minZ)));
        // 90 degrees per quarter turn of the tile's render rotation.
        view.turn = Ogre::Degree(90.0f * static_cast<float>(tile->getRenderRotation()));
        views.push_back(view);
    }
    // Each look has its own cell: a tile without its mesh leaves the pictures undrawn.
    const bool allMade = std::all_of(views.begin(), views.end(), [](const auto& view) { return view.object; });
    const bool drawn = allMade && atlas->draw(views);
    for (size_t i = 0; i < lookTiles.size(); ++i)
        lookTiles[i]->setShown(wasShown[i]);
    if (!drawn)
        debugLog() << "Track: the far tiles' pictures can't be drawn" << std::endl;
    return drawn;
}

// Cached per mesh name. Heights are in mesh space, so every rotation of a mesh shares one grid.
const SurfaceGrid& TileImpostors::surfaceGrid(const std::string& meshName)
{
    if (const auto known = surfaceGrids.find(meshName); known != surfaceGrids.end())
        return known->second;
    SurfaceGrid& grid = surfaceGrids[meshName];
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(meshName);
    // A missing mesh gets a flat grid one cell square, centred on the origin.
    if (!mesh)
        return grid = SurfaceGrid::fromVertices({}, -0.5f * kMeshUnitsPerCell, 0.5f * kMeshUnitsPerCell,
                                                 -0.5f * kMeshUnitsPerCell, 0.5f * kMeshUnitsPerCell, kLineSpacing,
                                                 kHeightTolerance);
    mesh->load();
    const std::vector<float> points = getMeshPositions(*mesh);
    // The whole cells the mesh lies on.
    const Ogre::AxisAlignedBox& bounds = mesh->getBounds();
    const float minX = cellEdge(bounds.getMinimum().x), minZ = cellEdge(bounds.getMinimum().z);
    const float maxX = std::max(cellEdge(bounds.getMaximum().x), minX + kMeshUnitsPerCell);
    // Snapped outward to cell edges and at least one cell wide. For example, bounds from -1.4 to
    // 4.0 in x become -1.5 to 4.5, which is two cells.
    const float maxZ = std::max(cellEdge(bounds.getMaximum().z), minZ + kMeshUnitsPerCell);
    grid = SurfaceGrid::fromVertices(points, minX, maxX, minZ, maxZ, kLineSpacing, kHeightTolerance);
    debugLog() << "Track: far view of " << meshName << " on " << grid.xs.size() - 1 << " x " << grid.zs.size() - 1
               << " quads" << std::endl;
    return grid;
}

void TileImpostors::buildRegion(int regionX, int regionY)
{
    const int firstX = regionX * kRegionCells, firstY = regionY * kRegionCells;
    const Ogre::Vector2 corner = track.getTileCentre(firstX, firstY) - track.getTileSize() / 2;
    // The region's corner; vertices are stored relative to it, so coordinates stay small.
    const Ogre::Vector3 origin(corner.x, 0.0f, corner.y);
    Region region;
    std::vector<float> vertices;
    std::vector<const TrackTile*> tiles;
    for (int x = firstX; x < std::min(firstX + kRegionCells, MapObject::kGridSize); ++x)
        for (int y = firstY; y < std::min(firstY + kRegionCells, MapObject::kGridSize); ++y)
            if (const TrackTile* tile = track.getTile(x, y); tile && !tile->getRenderMeshName().empty())
            {
                const auto look = looks.find(std::make_pair(tile->getRenderMeshName(), tile->getRenderRotation()));
                addTile(*tile, look->second, region, origin, vertices);
                tiles.push_back(tile);
            }
    if (tiles.empty())
        return;
    const size_t vertexCount = vertices.size() / kFloatsPerVertex;
    // 16-bit indices reach only 65535 vertices. A region over that is skipped, so its tiles get no
    // slice and setFar ignores them.
    if (vertexCount > std::numeric_limits<uint16_t>::max())
    {
        debugLog() << "Track: region " << regionX << ", " << regionY << " has too many far-view vertices"
                   << std::endl;
        return;
    }
    const std::string name =
        "TrackFarView" + std::to_string(instance) + "_" + std::to_string(regionX) + "_" + std::to_string(regionY);
    region.mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    Ogre::SubMesh* sub = region.mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertexCount;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    size_t offset = declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    // Position at offset 0 (12 bytes) and uv at offset 12, giving 20-byte vertices that match
    // kFloatsPerVertex floats.
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
        buffers.createVertexBuffer(offset, vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), vertices.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    // The coarser lists as the mesh's levels of detail, which the engine picks by the distance
    // from the eye to the region's box.
    region.mesh->setLodStrategy(&Ogre::DistanceLodBoxStrategy::getSingleton());
    region.mesh->_setLodInfo(kLevels);
    for (int level = 1; level < kLevels; ++level)
    {
        Ogre::MeshLodUsage usage;
        // Level 1 switches in at kCoarseDistance, and every later level at kFarDistance.
        usage.userValue = level == 1 ? kCoarseDistance : kFarDistance;
        usage.value = region.mesh->getLodStrategy()->transformUserValue(usage.userValue);
        region.mesh->_setLodUsage(static_cast<unsigned short>(level), usage);
        region.mesh->_setSubMeshLodFaceList(0, static_cast<unsigned short>(level), OGRE_NEW Ogre::IndexData());
    }
    for (int level = 0; level < kLevels; ++level)
    {
        Ogre::IndexData* indexData = level == 0 ? sub->indexData : sub->mLodFaceList[level - 1];
        // Each level's buffer holds all of that level's indices for every tile in the region. The
        // count stays 0 until flush, so nothing is drawn yet.
        indexData->indexBuffer =
            buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, region.indices[level].size(),
                                      Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
        indexData->indexCount = 0;
    }
    Ogre::AxisAlignedBox bounds;
    for (size_t i = 0; i < vertices.size(); i += kFloatsPerVertex)
        bounds.merge(Ogre::Vector3(vertices[i], vertices[i + 1], vertices[i + 2]));
    region.mesh->_setBounds(bounds, false);
    // About the mesh's origin, the region's corner.
    const Ogre::Vector3 farthest(std::max(std::fabs(bounds.getMinimum().x), std::fabs(bounds.getMaximum().x)),
                                 std::max(std::fabs(bounds.getMinimum().y), std::fabs(bounds.getMaximum().y)),
                                 std::max(std::fabs(bounds.getMinimum().z), std::fabs(bounds.getMaximum().z)));
    // The radius of the box's farthest corner from the origin, so it encloses the whole box.
    region.mesh->_setBoundingSphereRadius(farthest.length());
    region.mesh->load();

    region.entity = sceneManager.createEntity(region.mesh);
    if (atlas->getMaterial())
        region.entity->setMaterial(atlas->getMaterial());
    region.entity->setCastShadows(false);
    region.entity->setVisible(false);  // no far tile yet
    region.node = sceneManager.getRootSceneNode()->createChildSceneNode(origin);
    region.node->attachObject(region.entity);
    for (size_t i = 0; i < tiles.size(); ++i)
        sliceOf[tiles[i]] = std::make_pair(regions.size(), i);
    regions.push_back(std::move(region));
}

// Vertices go row by row over the tile's grid, placed into the world relative to origin. Each
// level's triangles are appended to region.indices[level], and a slice records where they lie.
void TileImpostors::addTile(const TrackTile& tile, int picture, Region& region, const Ogre::Vector3& origin,
                            std::vector<float>& vertices)
{
    const SurfaceGrid& grid = surfaceGrid(tile.getRenderMeshName());
    const Ogre::Vector4 area = atlas->pictureArea(static_cast<size_t>(picture));
    const size_t columns = grid.xs.size(), rows = grid.zs.size();
    const float width = grid.xs.back() - grid.xs.front(), depth = grid.zs.back() - grid.zs.front();
    const uint32_t first = static_cast<uint32_t>(vertices.size() / kFloatsPerVertex);
    for (size_t row = 0; row < rows; ++row)
        for (size_t column = 0; column < columns; ++column)
        {
            const float x = grid.xs[column], z = grid.zs[row];
            const Ogre::Vector3 at = tile.placeRenderPoint(Ogre::Vector3(x, grid.height(column, row), z)) - origin;
            const float u = area.x + (area.z - area.x) * (x - grid.xs.front()) / width;
            // uv maps the grid's extent linearly into the picture's area. For example, with area
            // (0.25, 0, 0.5, 0.25), x halfway across gives u = 0.375.
            const float v = area.y + (area.w - area.y) * (z - grid.zs.front()) / depth;
            vertices.insert(vertices.end(), {at.x, at.y, at.z, u, v});
        }
    // The full grid; the lines every `kLineSpacing` alone; the cells' edges alone.
    const auto every = [](const std::vector<float>& lines, float spacing) {
        std::vector<size_t> kept;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const float steps = (lines[i] - lines.front()) / spacing;
            if (std::fabs(steps - std::round(steps)) < 1e-3f)
                kept.push_back(i);
        }
        return kept;
    };
    std::vector<size_t> allColumns(columns), allRows(rows);
    std::iota(allColumns.begin(), allColumns.end(), size_t{0});
    std::iota(allRows.begin(), allRows.end(), size_t{0});
    const std::vector<size_t> spacingColumns = every(grid.xs, kLineSpacing), spacingRows = every(grid.zs, kLineSpacing);
    // A tile with heights of its own (a bump) keeps the spacing lines: its hump shows on the
    // skyline far off.
    const bool flat = spacingColumns.size() == columns && spacingRows.size() == rows;
    const std::vector<size_t> lineSets[kLevels][2] = {
        {allColumns, allRows},
        {spacingColumns, spacingRows},
        {flat ? every(grid.xs, kMeshUnitsPerCell) : spacingColumns, flat ? every(grid.zs, kMeshUnitsPerCell) : spacingRows}};
    Slice slice;
    for (int level = 0; level < kLevels; ++level)
    {
        std::vector<uint16_t>& indices = region.indices[level];
        const std::vector<size_t>& across = lineSets[level][0];
        const std::vector<size_t>& along = lineSets[level][1];
        const auto vertex = [&](size_t column, size_t row) {
            // along[row] * columns + across[column] is the vertex's row-major position in this
            // tile's full grid.
            return static_cast<uint16_t>(first + static_cast<uint32_t>(along[row] * columns + across[column]));
        };
        slice.first[level] = static_cast<uint32_t>(indices.size());
        // The tile meshes' own order of corners, so the quads face up as they do.
        for (size_t column = 0; column + 1 < across.size(); ++column)
            for (size_t row = 0; row + 1 < along.size(); ++row)
                indices.insert(indices.end(),
                               {vertex(column, row), vertex(column, row + 1), vertex(column + 1, row),
                                vertex(column + 1, row), vertex(column, row + 1), vertex(column + 1, row + 1)});
        slice.count[level] = static_cast<uint32_t>(indices.size()) - slice.first[level];
    }
    region.slices.push_back(slice);
}

// Only marks the region dirty; flush applies the change. Tiles without a slice are ignored.
void TileImpostors::setFar(const TrackTile& tile, bool far)
{
    const auto found = sliceOf.find(&tile);
    if (found == sliceOf.end())
        return;
    Region& region = regions[found->second.first];
    Slice& slice = region.slices[found->second.second];
    if (slice.far == far)
        return;
    slice.far = far;
    region.dirty = true;
}

bool TileImpostors::isFar(const TrackTile& tile) const
{
    const auto found = sliceOf.find(&tile);
    return found != sliceOf.end() && regions[found->second.first].slices[found->second.second].far;
}

// Rebuilds each dirty region's index lists from its far slices alone. They never exceed the
// buffers' sizes, since each is a subset of that level's full list.
void TileImpostors::flush()
{
    std::vector<uint16_t> shown;
    for (Region& region : regions)
    {
        if (!region.dirty)
            continue;
        region.dirty = false;
        Ogre::SubMesh* sub = region.mesh->getSubMesh(0);
        for (int level = 0; level < kLevels; ++level)
        {
            shown.clear();
            const std::vector<uint16_t>& all = region.indices[level];
            for (const Slice& slice : region.slices)
                if (slice.far)
                    shown.insert(shown.end(), all.begin() + slice.first[level],
                                 all.begin() + slice.first[level] + slice.count[level]);
            Ogre::IndexData* indexData = level == 0 ? sub->indexData : sub->mLodFaceList[level - 1];
            if (!shown.empty())
                indexData->indexBuffer->writeData(0, shown.size() * sizeof(uint16_t), shown.data(), true);
            // The count is set even when nothing is far, so an empty list draws nothing.
            indexData->indexCount = shown.size();
            if (level == 0)
                region.shownTriangles = shown.size() / 3;
        }
        // Shown only while it has level-0 triangles to draw.
        region.entity->setVisible(region.shownTriangles > 0);
    }
}

// Counts level-0 triangles only, whatever level the engine draws.
size_t TileImpostors::getFarTriangles() const
{
    size_t triangles = 0;
    for (const Region& region : regions)
        triangles += region.shownTriangles;
    return triangles;
}

// Used by build and by the destructor; looks, the atlas and the cached surface grids are left as
// they are.
void TileImpostors::destroyRegions()
{
    for (Region& region : regions)
    {
        sceneManager.destroyEntity(region.entity);
        sceneManager.destroySceneNode(region.node);
        Ogre::MeshManager::getSingleton().remove(region.mesh);
    }
    regions.clear();
    sliceOf.clear();
}
