// Triangle mesh storage and its Bullet shape.
#include "platform/physics/NxTriangleMesh.h"

#include "platform/physics/BulletMesh.h"
#include "platform/physics/NxIdleMeshShapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include <string>

namespace nxOgre
{

// Checks the flat arrays, copies them into a new mesh, and lets Bullet read the copies in place
// through a vertex-index view with no further copy. The bounding-volume shape is built only on
// acquireShape and counted per holder. When the count falls to zero the mesh joins the idle set,
// and acquiring takes it out again. Destruction leaves the idle set and frees the shape before its
// edge map.
std::shared_ptr<NxTriangleMesh> NxTriangleMesh::create(const NxTriangleMeshDesc& desc, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::shared_ptr<NxTriangleMesh>();
    };
    // Integer division; a remainder is rejected below. For example, 9 floats give 3 vertices,
    // while 10 floats fail.
    const std::size_t vertexCount = desc.points.size() / 3;
    const std::size_t triangleCount = desc.triangles.size() / 3;
    if (desc.points.size() % 3 != 0 || desc.triangles.size() % 3 != 0)
        return fail("point or index count is not a multiple of 3");
    if (vertexCount == 0 || triangleCount == 0)
        return fail("mesh has no triangles");
    // Every index must name an existing vertex: with 4 vertices, index 4 fails.
    for (std::uint32_t index : desc.triangles)
        if (index >= vertexCount)
            return fail("triangle index " + std::to_string(index) + " beyond " + std::to_string(vertexCount) +
                        " vertices");
    // Materials are either absent, in which case every triangle answers 0, or exactly one per
    // triangle.
    if (!desc.materialIndices.empty() && desc.materialIndices.size() != triangleCount)
        return fail("material count " + std::to_string(desc.materialIndices.size()) + " differs from triangle count " +
                    std::to_string(triangleCount));

    std::shared_ptr<NxTriangleMesh> mesh(new NxTriangleMesh());
    mesh->points = desc.points;
    // Triangles and materials are held as shared const vectors so that createLike can reuse them.
    mesh->triangles = std::make_shared<const std::vector<std::uint32_t>>(desc.triangles);
    mesh->materials = std::make_shared<const std::vector<NxMaterialIndex>>(desc.materialIndices);
    mesh->makeArrays();
    return mesh;
}

std::shared_ptr<NxTriangleMesh> NxTriangleMesh::createLike(const NxTriangleMesh& model, std::vector<float> points,
                                                           std::string* error)
{
    // Only the point count is compared, so the model's indices stay in range for the new points.
    if (points.size() != model.points.size())
    {
        if (error)
            *error = std::to_string(points.size() / 3) + " points where the mesh it is like has " +
                     std::to_string(model.points.size() / 3);
        return nullptr;
    }
    std::shared_ptr<NxTriangleMesh> mesh(new NxTriangleMesh());
    mesh->points = std::move(points);
    mesh->triangles = model.triangles;
    mesh->materials = model.materials;
    // This runs after the points are moved in, since the view keeps raw pointers into this mesh's
    // vectors.
    mesh->makeArrays();
    return mesh;
}

void NxTriangleMesh::makeArrays()
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles->size() / 3);
    // Bullet reads through these pointers, so points and triangles must never be resized while the
    // arrays live.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles->data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(points.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    bullet = std::make_unique<BulletMesh>();
    bullet->arrays = std::make_unique<btTriangleIndexVertexArray>();
    // PHY_INTEGER means 32-bit indices, matching std::uint32_t.
    bullet->arrays->addIndexedMesh(part, PHY_INTEGER);
}

void NxTriangleMesh::leaveIdle()
{
    if (idleIn)
        idleIn->remove(*this);
}

void NxTriangleMesh::freeShape()
{
    // The shape points at the info map: it goes first.
    bullet->shape.reset();
    bullet->edgeInfo.reset();
}

void NxTriangleMesh::acquireShape()
{
    // The mesh leaves the idle set first, so that set cannot free a shape that is being reused.
    leaveIdle();
    if (!bullet->shape)
        bullet->shape = std::make_unique<btBvhTriangleMeshShape>(bullet->arrays.get(), true);
    ++shapeUsers;
}

bool NxTriangleMesh::hasShape() const
{
    return bullet->shape != nullptr;
}

void NxTriangleMesh::releaseShape(NxIdleMeshShapes& idleShapes)
{
    // A release with no users is ignored, and only the release that takes the count from 1 to 0
    // hands the mesh over. With 2 users, the first release leaves 1 and returns.
    if (shapeUsers == 0 || --shapeUsers > 0)
        return;
    idleShapes.add(*this);
}

NxTriangleMesh::~NxTriangleMesh()
{
    // Leaving the idle set keeps it from holding a pointer to a destroyed mesh.
    leaveIdle();
    // The shape points at the info map and the arrays: it goes first.
    if (bullet)
        freeShape();
}

NxMaterialIndex NxTriangleMesh::getTriangleMaterial(int triangle) const
{
    // A negative index, one past the end, or an empty material list all answer 0.
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= materials->size())
        return 0;
    return (*materials)[static_cast<std::size_t>(triangle)];
}

void NxTriangleMesh::buildInternalEdgeInfo()
{
    if (bullet->edgeInfo || !bullet->shape)
        return;
    bullet->edgeInfo = std::make_unique<btTriangleInfoMap>();
    // This fills the map from the shape's triangles; it is built once and needs a shape.
    btGenerateInternalEdgeInfo(bullet->shape.get(), bullet->edgeInfo.get());
}

bool NxTriangleMesh::hasInternalEdgeInfo() const
{
    return bullet->edgeInfo != nullptr;
}

}
