// Placed tiles: cloning, draping on the terrain, collision shapes and lightmaps.
#include "track/TrackTile.h"

#include "LogStream.h"
#include "graphics/CLightMap.h"
#include "graphics/TempImageManagerTLM.h"
#include "graphics/ToyPictureGrey.h"
#include "physic/PhysicBase.h"
#include "physic/meshShapeSR.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TileTemplate.h"
#include "track/TrackScene.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreSubMesh.h>

#include <cmath>

namespace
{
// Offsets are given in grid cells; times 3 they become mesh units. For example, an offset of (1,
// -0.5) cells shifts by (3, 0, -1.5) before the scale and the turn.
constexpr float kMeshUnitsPerCell = 3.0f;

Ogre::Matrix4 translation(const Ogre::Vector3& by)
{
    Ogre::Matrix4 transform;
    transform.makeTrans(by);
    return transform;
}

// Turns about Y by 90° per turn: 2 gives 180°, and 5 gives the same as 1.
Ogre::Quaternion quarterTurns(int turns)
{
    return Ogre::Quaternion(Ogre::Degree(90.0f * static_cast<float>(turns)), Ogre::Vector3::UNIT_Y);
}

// Scaled to the terrain and turned, after the shift by the offset (in cells).
Ogre::Matrix4 localMatrix(float horizontalScale, const Ogre::Quaternion& rotation, const Ogre::Vector2& offset)
{
    Ogre::Matrix4 transform;
    transform.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3(horizontalScale), rotation);
    // The product applies the shift to a vertex first. With scale 2, offset (1, 0) and no turn,
    // (0,0,0) becomes (3,0,0) and then (6,0,0). Vector3(horizontalScale) scales y too, which drape
    // then uses only as |y|.
    return transform * translation(Ogre::Vector3(kMeshUnitsPerCell * offset.x, 0.0f, kMeshUnitsPerCell * offset.y));
}

// Calls visit(float*) on the element of every vertex, the buffer locked for writing.
template <typename Visit>
void forEachElement(Ogre::VertexData& data, Ogre::VertexElementSemantic semantic, Visit visit)
{
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(semantic);
    // Positions or normals stored in any other format are left as they are, without a word.
    if (!element || element->getType() != Ogre::VET_FLOAT3)
        return;
    Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(element->getSource());
    auto* base = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_NORMAL));
    // Elements may be interleaved with others in one buffer, so each step moves by the whole
    // vertex size, starting from vertexStart.
    base += data.vertexStart * buffer->getVertexSize();
    for (size_t i = 0; i < data.vertexCount; ++i, base += buffer->getVertexSize())
    {
        float* values = nullptr;
        element->baseVertexPointerToElement(base, &values);
        visit(values);
    }
    buffer->unlock();
}
}

TrackTile::TrackTile(TrackScene* scene, TileTemplate& tileTemplate, int renderRotation, int physicRotation,
                     const Ogre::Vector2& renderOffset, const Ogre::Vector2& physicOffset)
    : scene(scene),
      renderRotation(renderRotation),
      physicRotation(physicRotation),
      renderOffset(renderOffset),
      physicOffset(physicOffset),
      lightMapped(tileTemplate.isLightMapped())
{
    // createInstance fills the two mesh lists, which build turns into collision shapes and then
    // empties.
    name = tileTemplate.createInstance(physicMeshes, smoothMeshes);
    renderMeshName = tileTemplate.getRenderMeshName();
}

TrackTile::~TrackTile()
{
    PhysicBase* physics = scene ? scene->getPhysicBase() : nullptr;
    // Shapes are removed from the physics store by the names they were registered under, which sit
    // at the same index in shapeNames.
    for (size_t j = 0; j < shapes.size(); ++j)
    {
        if (physics)
            physics->removeStaticShape(shapeNames[j]);
        shapes[j]->releaseMesh();
    }
    shapes.clear();
    // The maps refer to the shown entity's sub-entities: they go first.
    lightMaps.clear();
    Ogre::SceneManager* sceneManager = scene ? scene->getSceneManager() : nullptr;
    if (!sceneManager)
        return;
    // Cleared so that dropMesh destroys even a mesh a lightmap was made on.
    keepMesh = false;
    dropMesh();
    if (node)
        sceneManager->destroySceneNode(node);
}

void TrackTile::build(int x, int y, const MapObject& track, bool shown, SharedShapes* sharedShapes)
{
    // A node means the tile is already built; this is what makes later calls do nothing.
    if (!scene || node)
        return;
    const TerrainObject* terrain = scene->getTerrainObject();
    const float horizontalScale = terrain->getHorizontalScale();
    const float verticalScale = terrain->getVerticalScale();
    const Ogre::Vector2 centre = track.getTileCentre(x, y);
    // The node's height has no effect on the draped result: drape works on the terrain height and
    // returns to node space, so placedWorld cancels out.
    const Ogre::Vector3 position(centre.x, verticalScale, centre.y);
    const Ogre::Matrix4 world = translation(position);
    // Kept so that makeMesh and placeRenderPoint can drape the render mesh later, possibly long
    // after build.
    placedWorld = world;
    placedLocal = localMatrix(horizontalScale, quarterTurns(renderRotation), renderOffset);
    const Ogre::Matrix4 physicLocal = localMatrix(horizontalScale, quarterTurns(physicRotation), physicOffset);

    // Created without a parent; isShown is false until setShown adds the node to the root.
    node = scene->getSceneManager()->createSceneNode();
    node->setPosition(position);
    if (Ogre::MeshPtr mesh = renderMeshName.empty() ? nullptr : Ogre::MeshManager::getSingleton().getByName(renderMeshName))
    {
        // Until the mesh is made: the type's, placed and turned.
        worldBounds = mesh->getBounds();
        worldBounds.transform(world * placedLocal);
    }
    // Plain meshes go first, so their shapes take the lower numbers in the names.
    addCollisionShapes(physicMeshes, false, world, physicLocal, sharedShapes);
    addCollisionShapes(smoothMeshes, true, world, physicLocal, sharedShapes);
    // The type's meshes are let go once the shapes are made, so nothing of the template stays
    // held.
    physicMeshes.clear();
    smoothMeshes.clear();
    if (shown)
        setShown(true);
}

void TrackTile::makeMesh()
{
    if (entity || !node || renderMeshName.empty())
        return;
    Ogre::MeshPtr type = Ogre::MeshManager::getSingleton().getByName(renderMeshName);
    if (!type)
        return;
    type->load();  // nothing holds it between the load and a tile coming near
    // Each tile gets its own clone, because draping rewrites the vertices in place.
    Ogre::MeshPtr mesh = type->clone(name + "_RenderMesh");
    transformMesh(mesh, placedWorld, placedLocal, quarterTurns(renderRotation));
    Ogre::SceneManager* sceneManager = scene->getSceneManager();
    entity = sceneManager->createEntity(name, mesh);
    entity->setCastShadows(false);
    // Applies materials from an earlier bakeLightMaps, so a re-made mesh shows the shared
    // lightmaps.
    for (size_t i = 0; i < materials.size() && i < entity->getNumSubEntities(); ++i)
        if (materials[i])
            entity->getSubEntity(i)->setMaterial(materials[i]);
    node->attachObject(entity);
    // After transformMesh the bounds lie in node space; placedWorld moves them into the world.
    worldBounds = mesh->getBounds();
    worldBounds.transform(placedWorld);
}

void TrackTile::dropMesh()
{
    // A kept mesh stays, because its lightmaps refer to its sub-entities.
    if (!entity || keepMesh)
        return;
    scene->getSceneManager()->destroyEntity(entity);
    entity = nullptr;
    Ogre::MeshManager::getSingleton().remove(name + "_RenderMesh");
}

void TrackTile::setShown(bool shown)
{
    // Does nothing before build or when the tile is already in the requested state.
    if (!node || shown == isShown())
        return;
    Ogre::SceneNode* root = scene->getSceneManager()->getRootSceneNode();
    if (shown)
    {
        // The mesh is made before the node is attached, so the node never appears without its
        // entity.
        makeMesh();
        root->addChild(node);
    }
    else
    {
        root->removeChild(node);
        dropMesh();
    }
}

bool TrackTile::isShown() const
{
    return node && node->getParent();
}

Ogre::Vector3 TrackTile::placeRenderPoint(const Ogre::Vector3& meshPoint) const
{
    return placedWorld * drape(meshPoint, placedWorld, placedWorld.inverse(), placedLocal);
}

void TrackTile::addCollisionShapes(const std::vector<Ogre::MeshPtr>& meshes, bool smooth, const Ogre::Matrix4& world,
                                   const Ogre::Matrix4& local, SharedShapes* sharedShapes)
{
    PhysicBase* physics = scene->getPhysicBase();
    const Ogre::Matrix4 worldInverse = world.inverse();
    const auto place = [&](const Ogre::Vector3& v) { return drape(v, world, worldInverse, local); };
    for (const Ogre::MeshPtr& mesh : meshes)
    {
        // The index counts across both calls, so for a tile named "t" the plain and smooth shapes
        // are "tShape0", "tShape1" and so on.
        std::string shapeName = name + "Shape" + std::to_string(shapes.size());
        std::shared_ptr<nxOgre::NxTriangleMesh>* model =
            sharedShapes ? &sharedShapes->models[std::make_pair(mesh->getName(), smooth)] : nullptr;
        auto shape = std::make_unique<nxOgre::meshShapeSR>(mesh, "tile '" + name + "' (" + mesh->getName() + ")",
                                                           scene->getPhysicScene(), smooth, place,
                                                           model ? *model : nullptr);
        if (model && !*model)
            *model = shape->getShapeDescription().meshData;
        // A mesh that could not be cooked is in the physics log; there is nothing to register.
        if (!shape->hasFailed())
            physics->addStaticShape(shapeName, &shape->getShapeDescription(), world.getTrans());
        // A name and a shape are kept even on failure, so the two vectors stay index-aligned for
        // the destructor.
        shapeNames.push_back(shapeName);
        shapes.push_back(std::move(shape));
    }
}

Ogre::Vector3 TrackTile::drape(const Ogre::Vector3& v, const Ogre::Matrix4& world, const Ogre::Matrix4& worldInverse,
                               const Ogre::Matrix4& local) const
{
    // Take terrain height 12 and verticalScale 4, so W lifts by 4. Then back.y is 8; W puts it
    // back at 12, plus |turned.y|.
    const Ogre::Vector3 turned = local * v;
    const Ogre::Vector3 placed = world * turned;
    const float ground = scene->getTerrainObject()->getHeight(placed.x, placed.z);
    const Ogre::Vector3 back = worldInverse * Ogre::Vector3(placed.x, ground, placed.z);
    // The absolute value puts a vertex 2 below the mesh origin 2 above the ground, like one 2
    // above.
    return Ogre::Vector3(back.x, std::fabs(turned.y) + back.y, back.z);
}

void TrackTile::transformMesh(const Ogre::MeshPtr& mesh, const Ogre::Matrix4& world, const Ogre::Matrix4& local,
                              const Ogre::Quaternion& rotation)
{
    if (!scene || !mesh)
        return;
    const Ogre::Matrix4 worldInverse = world.inverse();
    Ogre::AxisAlignedBox box = mesh->getBounds();
    bool first = true;
    bool sharedDone = false;
    for (Ogre::SubMesh* sub : mesh->getSubMeshes())
    {
        Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        if (sub->useSharedVertices)
        {
            // Shared vertices belong to every sub-mesh that uses them: moved once.
            if (sharedDone)
                continue;
            sharedDone = true;
        }
        if (!data)
            continue;
        // The bounds are rebuilt from the draped positions: the first vertex replaces the old
        // extents. With no position element, the mesh keeps its previous bounds.
        forEachElement(*data, Ogre::VES_POSITION, [&](float* p) {
            const Ogre::Vector3 draped = drape(Ogre::Vector3(p[0], p[1], p[2]), world, worldInverse, local);
            p[0] = draped.x;
            p[1] = draped.y;
            p[2] = draped.z;
            if (first)
                box.setExtents(draped, draped);
            else
                box.merge(draped);
            first = false;
        });
        // Normals are only turned; the terrain slope under the tile does not change them.
        forEachElement(*data, Ogre::VES_NORMAL, [&](float* n) {
            const Ogre::Vector3 normal = rotation * Ogre::Vector3(n[0], n[1], n[2]);
            n[0] = normal.x;
            n[1] = normal.y;
            n[2] = normal.z;
        });
    }
    mesh->_setBounds(box, false);
    // A box with no vertices is not finite and gets radius 0.
    mesh->_setBoundingSphereRadius(box.isFinite() ? box.getHalfSize().length() : 0.0f);
}

LightMapTally TrackTile::bakeLightMaps(SharedLightMaps& shared)
{
    LightMapTally tally;
    Ogre::MeshPtr type = renderMeshName.empty() ? nullptr : Ogre::MeshManager::getSingleton().getByName(renderMeshName);
    if (!lightMapped || !node || !type)
        return tally;
    // Cleared so that a second pass does not add to the maps of the first.
    lightMaps.clear();
    const size_t dot = name.find('.');
    // The cache key is the tile name up to its first '.': for a name "Ramp.12", sub-mesh 1 uses
    // "Ramp_1". A name without a dot gets no lightmaps.
    if (dot == std::string::npos)
        return tally;
    const std::string base = name.substr(0, dot);
    materials.assign(type->getNumSubMeshes(), nullptr);
    for (unsigned short i = 0; i < type->getNumSubMeshes(); ++i)
    {
        const std::string key = base + "_" + std::to_string(i);
        // The key includes the material name, so sub-meshes with the same key but different
        // materials do not share a map.
        std::shared_ptr<CLightMap>& map = shared.maps[key + "|" + type->getSubMesh(i)->getMaterialName()];
        if (map)
            ++tally.fromCache;
        else
        {
            // Made on this tile's own mesh, which it keeps from now on.
            makeMesh();
            keepMesh = true;
            // entity is set here: makeMesh's guards are the same ones already checked above.
            Ogre::SubEntity* subEntity = entity->getSubEntity(i);
            if ((map = loadCachedLightMap(subEntity, key)))
                ++tally.fromCache;
            else
            {
                map = bakeLightMap(subEntity, key, shared.raysReady);
                ++tally.baked;
            }
        }
        // Without a renderer there is no material, only the light values.
        materials[i] = map->getMaterial();
        // A tile whose mesh is not made yet keeps the material in materials; makeMesh applies it
        // later.
        if (entity && materials[i])
            entity->getSubEntity(i)->setMaterial(materials[i]);
        lightMaps.push_back(map);
    }
    return tally;
}

LightMapBakeParameters TrackTile::lightMapParameters() const
{
    // Lit and filtered as the race scene has it, the rays kept off the tile's own surface.
    LightMapBakeParameters parameters = scene->getLightMapParameters();
    parameters.surfaceOffset = kLightMapSurfaceOffset;
    parameters.recordHits = false;
    return parameters;
}

std::shared_ptr<CLightMap> TrackTile::loadCachedLightMap(Ogre::SubEntity* subEntity, const std::string& key)
{
    TempImageManagerTLM* cache = scene->getLightmapCache();
    // A missing cache or key sends the caller to bake the map instead.
    if (!cache || !cache->exists(key))
        return nullptr;
    PhysicBase* physics = scene->getPhysicBase();
    Ogre::TexturePtr texture = cache->loadTexture(key);
    if (texture && texture->getWidth() > 0)
    {
        auto map = std::make_shared<CLightMap>(physics, subEntity, static_cast<int>(texture->getWidth()), false,
                                               lightMapParameters());
        map->setTexture(texture);
        map->createMaterial();
        return map;
    }
    // Without a renderer (offline tools, tests) the cached picture fills the map. A file that
    // can't be read either is baked again rather than trusted.
    ToyPictureGrey picture;
    // Only a square picture with a width is used.
    if (!cache->loadImage(picture, key) || picture.getWidth() == 0 || picture.getWidth() != picture.getHeight())
        return nullptr;
    auto map = std::make_shared<CLightMap>(physics, subEntity, static_cast<int>(picture.getWidth()), false,
                                           lightMapParameters());
    if (!map->loadFromPicture(&picture))
        return nullptr;
    map->createMaterial();
    return map;
}

std::shared_ptr<CLightMap> TrackTile::bakeLightMap(Ogre::SubEntity* subEntity, const std::string& key,
                                                   bool& raysReady)
{
    // Paging is switched on once per load; raysReady is set even without a physics base, so it is
    // not tried again.
    if (!raysReady && scene->getPhysicBase())
        scene->getPhysicBase()->setPaging(true);
    raysReady = true;
    auto map = std::make_shared<CLightMap>(scene->getPhysicBase(), subEntity, kLightMapTexelsPerUnit, 0, false,
                                           lightMapParameters());
    map->createMaterial();
    TempImageManagerTLM* cache = scene->getLightmapCache();
    // A failed bake is not stored: the next race tries again.
    if (!cache || !map->isBaked())
        return map;
    ToyPictureGrey picture;
    // Stored only when the map could be written into a picture.
    if (map->saveToPicture(&picture))
        cache->saveImage(picture, key);
    return map;
}
