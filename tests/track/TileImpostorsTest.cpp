// The far view's draped quads on a small built-in track, read back from the regions' meshes:
// where each far tile's vertices lie, which part of the atlas they show and which way round,
// and which triangles a flush hands the engine.
#include "XMLParser.h"
#include "graphics/TopViewAtlas.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TileImpostors.h"
#include "track/TrackTile.h"

#include "support/OfflineEngine.h"
#include "support/RaceTestScene.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace
{
constexpr float kMeshUnitsPerCell = 3.0f;
constexpr const char* kRegionMeshPrefix = "TrackFarView";

struct Vertex
{
    Ogre::Vector3 world;
    Ogre::Vector2 uv;
};

// One region's mesh as the engine draws it: vertices in the world, and each level's triangles.
struct RegionMesh
{
    Ogre::Entity* entity = nullptr;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices[TileImpostors::kLevels];
};

std::vector<RegionMesh> readRegions(Ogre::SceneManager& sceneManager)
{
    std::vector<RegionMesh> regions;
    for (const auto& named : sceneManager.getMovableObjects("Entity"))
    {
        auto* entity = static_cast<Ogre::Entity*>(named.second);
        if (entity->getMesh()->getName().rfind(kRegionMeshPrefix, 0) != 0)
            continue;
        RegionMesh region;
        region.entity = entity;
        const Ogre::Vector3 origin = entity->getParentSceneNode()->_getDerivedPosition();
        Ogre::SubMesh* sub = entity->getMesh()->getSubMesh(0);
        const Ogre::VertexData* data = sub->vertexData;
        const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        const Ogre::VertexElement* uv = data->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
        auto* base = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        for (size_t i = 0; i < data->vertexCount; ++i)
        {
            float* p = nullptr;
            float* t = nullptr;
            position->baseVertexPointerToElement(base + i * buffer->getVertexSize(), &p);
            uv->baseVertexPointerToElement(base + i * buffer->getVertexSize(), &t);
            region.vertices.push_back({origin + Ogre::Vector3(p[0], p[1], p[2]), Ogre::Vector2(t[0], t[1])});
        }
        buffer->unlock();
        for (int level = 0; level < TileImpostors::kLevels; ++level)
        {
            const Ogre::IndexData* indexData = level == 0 ? sub->indexData : sub->mLodFaceList[level - 1];
            if (indexData->indexCount == 0)
                continue;
            auto* first = static_cast<const uint16_t*>(
                indexData->indexBuffer->lock(0, indexData->indexCount * sizeof(uint16_t),
                                             Ogre::HardwareBuffer::HBL_READ_ONLY));
            region.indices[level].assign(first, first + indexData->indexCount);
            indexData->indexBuffer->unlock();
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

// The edge of the tile mesh's grid cell nearest to a mesh coordinate (cells 3 units, cell 0
// centred on the origin).
float cellEdge(float meshCoordinate)
{
    const float half = kMeshUnitsPerCell / 2;
    return std::round((meshCoordinate + half) / kMeshUnitsPerCell) * kMeshUnitsPerCell - half;
}

// The area under a triangle seen from above, positive when it faces up as the tiles' own
// triangles do (counter-clockwise seen from +y).
float upwardArea(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c)
{
    return (b - a).crossProduct(c - a).y / 2;
}

class TileImpostorsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OfflineEngine::loadImageCodecs(); }

    void SetUp() override
    {
        const std::string path = "../media/maps/TestLoop.map";
        TerrainObject& terrain = *scene.getTerrainObject();
        terrain.load(XMLParser::getInstance()->loadMapDescription(path)->terrainName);
        track.setScale(terrain.getHorizontalScale(), terrain.getPageSize());
        track.load(path);
        track.buildTiles(false);
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
                if (TrackTile* tile = track.getTile(x, y))
                    tiles.push_back(tile);
        ASSERT_TRUE(impostors.build(false));
        atlas.layOut(impostors.getPictureCount());
    }

    // The region holding the tile's triangles, with it alone far; its level's vertices.
    const RegionMesh* regionOfAlone(const TrackTile& tile, std::vector<RegionMesh>& regions)
    {
        for (TrackTile* other : tiles)
            impostors.setFar(*other, other == &tile);
        impostors.flush();
        regions = readRegions(*scene.getSceneManager());
        const RegionMesh* found = nullptr;
        for (const RegionMesh& region : regions)
            if (!region.indices[0].empty())
            {
                EXPECT_EQ(nullptr, found) << tile.getName() << " in two regions";
                found = &region;
            }
        return found;
    }

    RaceTestScene scene;
    MapObject track{&scene, scene.getPhysicScene()};
    TileImpostors impostors{*scene.getSceneManager(), track};
    TopViewAtlas atlas{*scene.getSceneManager(), "TileImpostorsTestLayout"};
    std::vector<TrackTile*> tiles;
};

// Each far tile's quads lie where the tile's own mesh is placed, cover its cells once and
// face up, and show its own picture turned as the tile is: the picture's u axis is the
// mesh's x axis turned with the tile, its v axis the mesh's z axis.
TEST_F(TileImpostorsTest, FarTilesLieWhereTheTileIsAndShowTheirPictureTurnedAsItIs)
{
    // Render rotation (quarter turns about +y, mod 4) -> world directions of the picture's
    // u and v axes.
    const std::map<int, std::pair<Ogre::Vector3, Ogre::Vector3>> axes = {
        {0, {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z}},
        {1, {Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::UNIT_X}},
        {2, {Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_Z}},
        {3, {Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X}},
    };
    const TerrainObject& terrain = *scene.getTerrainObject();
    const float scale = terrain.getHorizontalScale();
    std::set<int> turnsSeen;
    std::map<std::pair<std::string, int>, size_t> pictureOfLook;
    std::set<size_t> picturesUsed;
    for (const TrackTile* tile : tiles)
    {
        SCOPED_TRACE(tile->getName());
        std::vector<RegionMesh> regions;
        const RegionMesh* region = regionOfAlone(*tile, regions);
        ASSERT_NE(nullptr, region);
        const int turn = ((tile->getRenderRotation() % 4) + 4) % 4;
        turnsSeen.insert(turn);

        // The mesh's whole cells, and the picture they show.
        const Ogre::AxisAlignedBox& bounds =
            Ogre::MeshManager::getSingleton().getByName(tile->getRenderMeshName())->getBounds();
        const float minX = cellEdge(bounds.getMinimum().x), minZ = cellEdge(bounds.getMinimum().z);
        const float maxX = std::max(cellEdge(bounds.getMaximum().x), minX + kMeshUnitsPerCell);
        const float maxZ = std::max(cellEdge(bounds.getMaximum().z), minZ + kMeshUnitsPerCell);
        const float footprint = (maxX - minX) * (maxZ - minZ) * scale * scale;  // world units²
        std::set<uint16_t> used(region->indices[0].begin(), region->indices[0].end());
        const Ogre::Vector2 firstUv = region->vertices[*used.begin()].uv;
        size_t picture = atlas.getPictureCount();
        for (size_t i = 0; i < atlas.getPictureCount(); ++i)
        {
            const Ogre::Vector4 area = atlas.pictureArea(i);
            if (firstUv.x >= area.x && firstUv.x <= area.z && firstUv.y >= area.y && firstUv.y <= area.w)
                picture = i;
        }
        ASSERT_LT(picture, atlas.getPictureCount()) << "uv " << firstUv << " in no picture";
        const auto look = std::make_pair(tile->getRenderMeshName(), turn);
        if (const auto known = pictureOfLook.find(look); known != pictureOfLook.end())
        {
            EXPECT_EQ(known->second, picture) << "a look has one picture";
        }
        else
        {
            EXPECT_TRUE(picturesUsed.insert(picture).second) << "two looks share picture " << picture;
            pictureOfLook[look] = picture;
        }
        const Ogre::Vector4 area = atlas.pictureArea(picture);

        // Every vertex: inside the picture; its uv names the mesh point it stands for, and
        // the vertex lies where the tile places that point, on or above the terrain.
        Ogre::Vector2 uvLow(area.z, area.w), uvHigh(area.x, area.y);
        for (uint16_t index : used)
        {
            const Vertex& vertex = region->vertices[index];
            ASSERT_GE(vertex.uv.x, area.x - 1e-6f) << vertex.uv;
            ASSERT_LE(vertex.uv.x, area.z + 1e-6f) << vertex.uv;
            ASSERT_GE(vertex.uv.y, area.y - 1e-6f) << vertex.uv;
            ASSERT_LE(vertex.uv.y, area.w + 1e-6f) << vertex.uv;
            uvLow.makeFloor(vertex.uv);
            uvHigh.makeCeil(vertex.uv);
            const float meshX = minX + (maxX - minX) * (vertex.uv.x - area.x) / (area.z - area.x);
            const float meshZ = minZ + (maxZ - minZ) * (vertex.uv.y - area.y) / (area.w - area.y);
            const Ogre::Vector3 placed = tile->placeRenderPoint(Ogre::Vector3(meshX, 0.0f, meshZ));
            ASSERT_NEAR(vertex.world.x, placed.x, 1e-2f) << "uv " << vertex.uv;
            ASSERT_NEAR(vertex.world.z, placed.z, 1e-2f) << "uv " << vertex.uv;
            ASSERT_GE(vertex.world.y, terrain.getHeight(vertex.world.x, vertex.world.z) - 1e-2f);
        }
        // The picture whole, its corners where the tile's turn puts them.
        EXPECT_NEAR(uvLow.x, area.x, 1e-6f);
        EXPECT_NEAR(uvLow.y, area.y, 1e-6f);
        EXPECT_NEAR(uvHigh.x, area.z, 1e-6f);
        EXPECT_NEAR(uvHigh.y, area.w, 1e-6f);
        const auto corner = [&](float u, float v) {
            for (uint16_t index : used)
                if (region->vertices[index].uv.positionEquals(Ogre::Vector2(u, v), 1e-6f))
                    return region->vertices[index].world * Ogre::Vector3(1, 0, 1);
            ADD_FAILURE() << "no vertex at uv " << u << ", " << v;
            return Ogre::Vector3::ZERO;
        };
        const Ogre::Vector3 origin = corner(area.x, area.y);
        const Ogre::Vector3 alongU = (corner(area.z, area.y) - origin).normalisedCopy();
        const Ogre::Vector3 alongV = (corner(area.x, area.w) - origin).normalisedCopy();
        EXPECT_TRUE(alongU.positionEquals(axes.at(turn).first, 1e-3f)) << "u along " << alongU << ", turn " << turn;
        EXPECT_TRUE(alongV.positionEquals(axes.at(turn).second, 1e-3f)) << "v along " << alongV << ", turn " << turn;

        // Every level: six indices a quad, the quads facing up and covering the tile's cells
        // once.
        for (int level = 0; level < TileImpostors::kLevels; ++level)
        {
            SCOPED_TRACE(level);
            const std::vector<uint16_t>& indices = region->indices[level];
            ASSERT_EQ(0u, indices.size() % 6);
            float covered = 0.0f;
            for (size_t i = 0; i < indices.size(); i += 3)
            {
                const float triangle = upwardArea(region->vertices[indices[i]].world,
                                                  region->vertices[indices[i + 1]].world,
                                                  region->vertices[indices[i + 2]].world);
                ASSERT_GT(triangle, 0.0f) << "triangle " << i / 3 << " faces down";
                covered += triangle;
            }
            EXPECT_NEAR(covered, footprint, 1e-3f * footprint);
        }
    }
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), turnsSeen) << "the track has tiles of every turn";
}

// A flush hands each region exactly the triangles of its far tiles, every level, and shows
// only regions that have any.
TEST_F(TileImpostorsTest, FlushWritesExactlyTheFarTilesTriangles)
{
    // Each tile's own triangles (as vertex triples) per level, drawn far alone.
    std::map<const TrackTile*, std::array<std::multiset<std::array<uint16_t, 3>>, TileImpostors::kLevels>> own;
    const auto triangles = [](const std::vector<uint16_t>& indices) {
        std::multiset<std::array<uint16_t, 3>> set;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            set.insert({indices[i], indices[i + 1], indices[i + 2]});
        return set;
    };
    std::map<const TrackTile*, Ogre::Entity*> entityOf;
    for (const TrackTile* tile : tiles)
    {
        std::vector<RegionMesh> regions;
        const RegionMesh* region = regionOfAlone(*tile, regions);
        ASSERT_NE(nullptr, region) << tile->getName();
        entityOf[tile] = region->entity;
        for (int level = 0; level < TileImpostors::kLevels; ++level)
            own[tile][level] = triangles(region->indices[level]);
    }
    ASSERT_GE(std::set<Ogre::Entity*>({entityOf[tiles.front()], entityOf[tiles.back()]}).size(), 2u)
        << "the track spans two regions";

    // Every other tile far; then none.
    for (size_t i = 0; i < tiles.size(); ++i)
        impostors.setFar(*tiles[i], i % 2 == 0);
    impostors.flush();
    size_t fullTriangles = 0;
    for (const RegionMesh& region : readRegions(*scene.getSceneManager()))
    {
        bool anyFar = false;
        for (int level = 0; level < TileImpostors::kLevels; ++level)
        {
            std::multiset<std::array<uint16_t, 3>> expected;
            for (size_t i = 0; i < tiles.size(); i += 2)
                if (entityOf[tiles[i]] == region.entity)
                {
                    expected.insert(own[tiles[i]][level].begin(), own[tiles[i]][level].end());
                    anyFar = true;
                }
            EXPECT_EQ(expected, triangles(region.indices[level])) << "level " << level;
            if (level == 0)
                fullTriangles += expected.size();
        }
        EXPECT_EQ(anyFar, region.entity->isVisible());
    }
    EXPECT_EQ(fullTriangles, impostors.getFarTriangles());
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(i % 2 == 0, impostors.isFar(*tiles[i])) << tiles[i]->getName();

    for (TrackTile* tile : tiles)
        impostors.setFar(*tile, false);
    impostors.flush();
    for (const RegionMesh& region : readRegions(*scene.getSceneManager()))
    {
        for (int level = 0; level < TileImpostors::kLevels; ++level)
            EXPECT_TRUE(region.indices[level].empty()) << "level " << level;
        EXPECT_FALSE(region.entity->isVisible());
    }
    EXPECT_EQ(0u, impostors.getFarTriangles());
}
}
