// One placed tile of a loaded track: its own copy of the tile type's render mesh, turned,
// scaled to the terrain and draped over it, shown on a node at the tile centre, with one
// collision shape per physics mesh (draped the same way) in the paged store and, for tiles that ask for it,
// lightmaps shared by every tile of the type through the disk cache. The copy of the render
// mesh may be made only while the tile is shown: a full track's copies took most of a gigabyte.
#pragma once

#include <OGRE/OgreAxisAlignedBox.h>
#include <OGRE/OgreMaterial.h>
#include <OGRE/OgreMatrix4.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre
{
class Entity;
class SceneNode;
class SubEntity;
}
namespace nxOgre
{
class meshShapeSR;
class NxTriangleMesh;
}
class CLightMap;
struct LightMapBakeParameters;
class MapObject;
class TileTemplate;
class TrackScene;

// What a lightmap pass did: maps baked now and maps taken from the cache (the disk's, or one
// an earlier tile of the same type already holds).
struct LightMapTally
{
    int baked = 0;
    int fromCache = 0;
    LightMapTally& operator+=(const LightMapTally& other)
    {
        baked += other.baked;
        fromCache += other.fromCache;
        return *this;
    }
};

// The lightmaps of one track load by cache key and the material they modulate: every tile
// of a type shows the same picture, so one texture and one material serve them all.
struct SharedLightMaps
{
    std::map<std::string, std::shared_ptr<CLightMap>> maps;
    // Set once paging is on for the first bake: its rays bring in the collision shapes
    // along them, which is worth it only when something is baked.
    bool raysReady = false;
};

// The collision meshes of one track load by source mesh and smoothness: the tiles of a type
// have the same triangles and materials, only placed elsewhere, so they share them.
struct SharedShapes
{
    std::map<std::pair<std::string, bool>, std::shared_ptr<nxOgre::NxTriangleMesh>> models;
};

class TrackTile
{
public:
    static constexpr float kLightMapTexelsPerUnit = 5.0f;
    static constexpr float kLightMapSurfaceOffset = 0.1f;  // world units

    // Takes the template's meshes by name; the template is not kept. Rotations in quarter
    // turns, offsets in grid cells.
    TrackTile(TrackScene* scene, TileTemplate& tileTemplate, int renderRotation, int physicRotation,
              const Ogre::Vector2& renderOffset, const Ogre::Vector2& physicOffset);
    ~TrackTile();
    TrackTile(const TrackTile&) = delete;
    TrackTile& operator=(const TrackTile&) = delete;

    // Places the tile on grid cell (x, y) and registers its collision shapes, draped on the
    // terrain (sharing what they can with the shapes of other tiles, when given); with shown,
    // makes its render mesh and shows it. Once; later calls do nothing.
    void build(int x, int y, const MapObject& track, bool shown = true, SharedShapes* sharedShapes = nullptr);
    // Turns, scales and drapes one mesh: each vertex goes where drape puts it; normals are
    // turned by rotation.
    void transformMesh(const Ogre::MeshPtr& mesh, const Ogre::Matrix4& world, const Ogre::Matrix4& local,
                       const Ogre::Quaternion& rotation);
    // Vertex v goes to W⁻¹ of the terrain point under W·L·v, raised by |(L·v).y|.
    Ogre::Vector3 drape(const Ogre::Vector3& v, const Ogre::Matrix4& world, const Ogre::Matrix4& worldInverse,
                        const Ogre::Matrix4& local) const;
    // Lightmaps from the ones shared, the cache, or baked and stored (and then shared);
    // nothing without the lightmap flag or before the tile is built. A tile whose mesh a map
    // is made on keeps its mesh from then on; the others take the map's material whenever
    // they make theirs.
    LightMapTally bakeLightMaps(SharedLightMaps& shared);

    const std::string& getName() const { return name; }
    // The tile type's render mesh (a resource name), which every tile of the type clones.
    const std::string& getRenderMeshName() const { return renderMeshName; }
    Ogre::SceneNode* getNode() const { return node; }
    // Puts the built tile into the scene (its mesh made first when it has none) or takes it
    // out (its mesh let go, unless a lightmap was made on it).
    void setShown(bool shown);
    bool isShown() const;
    // The tile's box in the world, once built: its mesh's, or while it has none, the type's
    // mesh placed without the terrain's heights.
    const Ogre::AxisAlignedBox& getWorldBounds() const { return worldBounds; }
    // Where a point of the type's unturned render mesh lies in the world on the built tile:
    // turned, scaled and draped as the tile's own vertices are.
    Ogre::Vector3 placeRenderPoint(const Ogre::Vector3& meshPoint) const;
    // The tile's entity while it has its render mesh, else null.
    Ogre::Entity* getEntity() const { return entity; }
    // The names under which the collision shapes are registered in the paged store.
    const std::vector<std::string>& getShapeNames() const { return shapeNames; }
    const std::vector<std::shared_ptr<CLightMap>>& getLightMaps() const { return lightMaps; }
    int getRenderRotation() const { return renderRotation; }
    int getPhysicRotation() const { return physicRotation; }
    const Ogre::Vector2& getRenderOffset() const { return renderOffset; }
    const Ogre::Vector2& getPhysicOffset() const { return physicOffset; }
    bool isLightMapped() const { return lightMapped; }

private:
    // The shapes of the type's physics meshes, draped where the tile lies.
    void addCollisionShapes(const std::vector<Ogre::MeshPtr>& meshes, bool smooth, const Ogre::Matrix4& world,
                            const Ogre::Matrix4& local, SharedShapes* sharedShapes);
    // The copy of the type's render mesh, draped, and its entity on the node; once.
    void makeMesh();
    void dropMesh();
    LightMapBakeParameters lightMapParameters() const;
    std::shared_ptr<CLightMap> loadCachedLightMap(Ogre::SubEntity* subEntity, const std::string& key);
    std::shared_ptr<CLightMap> bakeLightMap(Ogre::SubEntity* subEntity, const std::string& key, bool& raysReady);

    TrackScene* scene;
    std::vector<std::unique_ptr<nxOgre::meshShapeSR>> shapes;  // plain ones first
    std::vector<std::string> shapeNames;
    std::string name;
    std::string renderMeshName;
    std::vector<Ogre::MeshPtr> physicMeshes;  // the tile type's, shared; dropped once built
    std::vector<Ogre::MeshPtr> smoothMeshes;
    Ogre::Entity* entity = nullptr;  // on its own copy of the render mesh, while it has one
    Ogre::SceneNode* node = nullptr;
    std::vector<Ogre::MaterialPtr> materials;  // per sub-entity, the lightmaps' (or none)
    bool keepMesh = false;                     // a lightmap was made on it
    Ogre::AxisAlignedBox worldBounds;
    Ogre::Matrix4 placedWorld = Ogre::Matrix4::IDENTITY;  // the render mesh's placing, once built
    Ogre::Matrix4 placedLocal = Ogre::Matrix4::IDENTITY;
    std::vector<std::shared_ptr<CLightMap>> lightMaps;
    int renderRotation;
    int physicRotation;
    Ogre::Vector2 renderOffset;
    Ogre::Vector2 physicOffset;
    bool lightMapped;
};
