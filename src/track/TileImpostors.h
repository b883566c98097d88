// The far view of a loaded track: each tile drawn as its top-down picture on a few triangles
// draped as the tile is, instead of its thousand. The pictures are drawn from one tile of
// each look (mesh and turn) with the scene's lights; the tiles are batched by square regions
// of the grid, one draw a region. Which tiles show their picture is set tile by tile: the
// near ones are drawn whole.
#pragma once

#include "track/SurfaceGrid.h"

#include <OGRE/OgreMesh.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
}
class MapObject;
class TopViewAtlas;
class TrackTile;

class TileImpostors
{
public:
    static constexpr int kRegionCells = 8;   // grid cells along a region's side
    // Mesh units: the lines every picture's quads keep, about the terrain's samples, so that
    // they follow the terrain as the tile does; more where the tile's own heights need them.
    static constexpr float kLineSpacing = 1.0f;
    static constexpr float kHeightTolerance = 0.02f;  // mesh units
    // The regions' levels of detail: all the lines; beyond the coarse distance (world units
    // from the eye to the region), the spacing lines only, a bump's heights a pixel or two
    // then; beyond the far distance, the cells' edges only, a tile a few pixels deep.
    static constexpr int kLevels = 3;
    static constexpr float kCoarseDistance = 450.0f;
    static constexpr float kFarDistance = 900.0f;

    // Both borrowed; the track must be built and outlive this.
    TileImpostors(Ogre::SceneManager& sceneManager, MapObject& track);
    ~TileImpostors();
    TileImpostors(const TileImpostors&) = delete;
    TileImpostors& operator=(const TileImpostors&) = delete;

    // Draws the pictures and builds the regions, no tile showing its picture yet. False, with
    // nothing built, when the pictures can't be drawn (no renderer). Without withPictures the
    // regions are built on blank pictures (for tests without a renderer).
    bool build(bool withPictures = true);
    // Draws the pictures again, in the scene's light as it is now.
    bool redraw();
    // Whether the tile is drawn as its picture; the regions change at the next flush.
    void setFar(const TrackTile& tile, bool far);
    bool isFar(const TrackTile& tile) const;
    // Whether the tile has a picture in the far view.
    bool has(const TrackTile& tile) const { return sliceOf.count(&tile) != 0; }
    // Rewrites the regions whose tiles changed.
    void flush();

    size_t getRegionCount() const { return regions.size(); }
    size_t getPictureCount() const { return looks.size(); }
    // The far tiles' triangles in full detail (as of the last flush).
    size_t getFarTriangles() const;

private:
    // Where a tile's triangles lie in its region's list of each level.
    struct Slice
    {
        uint32_t first[kLevels] = {};
        uint32_t count[kLevels] = {};
        bool far = false;
    };
    struct Region
    {
        Ogre::MeshPtr mesh;
        Ogre::Entity* entity = nullptr;
        Ogre::SceneNode* node = nullptr;
        std::vector<uint16_t> indices[kLevels];  // every tile's, by level
        std::vector<Slice> slices;
        size_t shownTriangles = 0;  // full
        bool dirty = false;
    };
    bool drawPictures();
    // The surface of a tile type's unturned render mesh, under the whole footprint.
    const SurfaceGrid& surfaceGrid(const std::string& meshName);
    void buildRegion(int regionX, int regionY);
    void addTile(const TrackTile& tile, int picture, Region& region, const Ogre::Vector3& origin,
                 std::vector<float>& vertices);
    void destroyRegions();

    Ogre::SceneManager& sceneManager;
    MapObject& track;
    std::unique_ptr<TopViewAtlas> atlas;
    std::map<std::pair<std::string, int>, int> looks;  // (mesh, turn) -> picture
    std::vector<TrackTile*> lookTiles;                  // the tile each picture is drawn from
    std::map<std::string, SurfaceGrid> surfaceGrids;
    std::vector<Region> regions;
    std::unordered_map<const TrackTile*, std::pair<size_t, size_t>> sliceOf;  // region, slice
    static unsigned instanceCounter;  // names the textures and meshes of every track of the run
    unsigned instance;
};
