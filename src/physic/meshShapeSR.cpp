// Cooking an entity's triangles into a collision mesh.
#include "physic/meshShapeSR.h"

#include "physic/getMeshVertices.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreSubMesh.h>

namespace nxOgre
{
namespace
{
// Each index is offset by base so that it points into the sub-mesh's block of the combined point
// list: with base 100, index 5 becomes 105.
void appendIndices(const Ogre::IndexData& indexData, std::uint32_t base, std::vector<std::uint32_t>& out)
{
    if (!indexData.indexBuffer || indexData.indexCount == 0)
        return;
    const Ogre::HardwareIndexBufferSharedPtr& buffer = indexData.indexBuffer;
    const void* data = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    // The buffer's own index type decides whether entries are read as 16-bit or 32-bit values.
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    // indexStart counts entries, not bytes, so it indexes the typed array directly.
    for (std::size_t i = indexData.indexStart; i < indexData.indexStart + indexData.indexCount; ++i)
        out.push_back(base + (wide ? static_cast<const std::uint32_t*>(data)[i] : static_cast<const std::uint16_t*>(data)[i]));
    buffer->unlock();
}

void appendPlacedPositions(const Ogre::VertexData& vertexData, const meshShapeSR::PlaceVertex& place,
                           std::vector<float>& out)
{
    // Only the points appended by this call are placed; points from earlier blocks are already
    // placed and must not go through place twice.
    const std::size_t first = out.size();
    appendVertexPositions(vertexData, Ogre::Vector3::UNIT_SCALE, out);
    for (std::size_t i = first; i + 2 < out.size(); i += 3)
    {
        const Ogre::Vector3 placed = place(Ogre::Vector3(out[i], out[i + 1], out[i + 2]));
        out[i] = placed.x;
        out[i + 1] = placed.y;
        out[i + 2] = placed.z;
    }
}

// The mesh's points placed, as the cooking lays them out: the shared vertices once, where the
// first sub-mesh using them comes, and each sub-mesh's own in turn. blockStarts, when given,
// gets each sub-mesh's first point, which its indices count from.
std::vector<float> placedPoints(const Ogre::Mesh& source, const meshShapeSR::PlaceVertex& place,
                                std::vector<std::uint32_t>* blockStarts = nullptr)
{
    std::vector<float> points;
    bool haveShared = false;
    std::uint32_t sharedStart = 0;
    for (const Ogre::SubMesh* sub : source.getSubMeshes())
    {
        // The block's first point is the number of points so far; 300 floats give a block start of
        // 100.
        std::uint32_t blockStart = static_cast<std::uint32_t>(points.size() / 3);
        if (sub->useSharedVertices)
        {
            if (!haveShared && source.sharedVertexData)
            {
                sharedStart = blockStart;
                haveShared = true;
                appendPlacedPositions(*source.sharedVertexData, place, points);
            }
            // Every sub-mesh that uses the shared vertices counts its indices from where that
            // shared block was laid out, even if other blocks came between.
            blockStart = sharedStart;
        }
        else if (sub->vertexData)
            appendPlacedPositions(*sub->vertexData, place, points);
        if (blockStarts)
            blockStarts->push_back(blockStart);
    }
    return points;
}
}

meshShapeSR::meshShapeSR(Ogre::Entity* entity, scene* physicsScene, bool smooth, const MeshShapeParams& params)
    : meshShapeSR(entity->getMesh(), "Entity '" + entity->getName() + "'", physicsScene, smooth,
                  [&params](const Ogre::Vector3& p) { return p * params.scale; })
{
}

meshShapeSR::meshShapeSR(const Ogre::MeshPtr& source, const std::string& owner, scene* physicsScene, bool smooth,
                         const PlaceVertex& place, const NxTriangleMeshPtr& model)
    : shape(kShapeTypeMesh)
{
    // The smooth flag is set before either path, so the shared-model mesh and a freshly cooked one
    // both get it.
    if (smooth)
        description.meshFlags = NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    std::string error;
    // With a model, only the points are placed and the model's triangles and materials are reused;
    // if there is no model or createLike yields no mesh, the full cooking below runs instead.
    if (model && (description.meshData = NxTriangleMesh::createLike(*model, placedPoints(*source, place), &error)))
        return;
    NxTriangleMeshDesc mesh;
    std::vector<std::uint32_t> blockStarts;
    // blockStarts gets one entry per sub-mesh in the order the loop below reads them by index i.
    mesh.points = placedPoints(*source, place, &blockStarts);
    for (unsigned short i = 0; i < source->getNumSubMeshes(); ++i)
    {
        const Ogre::SubMesh* sub = source->getSubMesh(i);
        const NxMaterialIndex materialIndex = physicsScene->findMaterialIndex(sub->getMaterialName());
        const std::size_t before = mesh.triangles.size();
        appendIndices(*sub->indexData, blockStarts[i], mesh.triangles);
        // Drops an incomplete trailing triangle: if a sub-mesh adds 7 indices, 7 mod 3 = 1 is
        // removed and 6 remain.
        mesh.triangles.resize(mesh.triangles.size() - (mesh.triangles.size() - before) % 3);
        // One material index per kept triangle, all the sub-mesh's own material: 6 kept indices
        // add 2 entries.
        mesh.materialIndices.insert(mesh.materialIndices.end(), (mesh.triangles.size() - before) / 3, materialIndex);
    }
    description.meshData = NxTriangleMesh::create(mesh, &error);
    // On failure the shape is marked failed and the log line names the owner, so the shape is left
    // with no mesh.
    if (!description.meshData)
    {
        setFailed();
        physicsScene->logLine("Failed meshShape cooking for " + owner + ": " + error);
    }
}

}
