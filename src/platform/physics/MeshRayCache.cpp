// Wheel rays against cached mesh triangles.
#include "platform/physics/MeshRayCache.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace nxOgre
{
namespace
{
// Casts wheel rays against fixed triangle meshes using a small per-object cache of triangles
// instead of Bullet's tree walk. castRay moves the ray into the mesh's own space and asks entryFor
// for an entry whose kept box covers the ray. It then feeds every kept triangle whose box overlaps
// the ray's box to a ReportHit, which passes hits to the caller's callback in world space.
// entryFor keeps at most kMaxEntries entries. It regathers an object's triangles when the shape,
// pose or cover no longer fit, and otherwise overwrites the least recently used entry.
bool sameTransform(const btTransform& a, const btTransform& b)
{
    // Exact comparison with no tolerance: any change in origin or basis, however small, counts as
    // a new pose and triggers a regathering.
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// True only when the inner box lies wholly inside the outer one on all three axes; a shared face
// still counts as inside.
bool contains(const btVector3& outerMin, const btVector3& outerMax, const btVector3& innerMin,
              const btVector3& innerMax)
{
    for (int i = 0; i < 3; ++i)
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i])
            return false;
    return true;
}

// Copies each triangle Bullet reports, together with a box of its own, so later rays can skip
// triangles by box alone; part and index are kept so a hit names the same part and triangle as
// Bullet's own test would.
template <class Triangle>
struct GatherTriangles : btTriangleCallback
{
    explicit GatherTriangles(std::vector<Triangle>& into) : triangles(into) {}
    void processTriangle(btVector3* corners, int part, int index) override
    {
        Triangle& triangle = triangles.emplace_back();
        triangle.corners[0] = corners[0];
        triangle.corners[1] = corners[1];
        triangle.corners[2] = corners[2];
        // Starts the box at the first corner and widens it with the other two: corners (0,0,0),
        // (2,1,0) and (1,3,-1) give the box (0,0,-1) to (2,3,0).
        triangle.boxMin = triangle.boxMax = corners[0];
        for (int i = 1; i < 3; ++i)
        {
            triangle.boxMin.setMin(corners[i]);
            triangle.boxMax.setMax(corners[i]);
        }
        triangle.part = part;
        triangle.index = index;
    }
    std::vector<Triangle>& triangles;
};

// Reports a triangle's hit to the ray's result in world space, with its part and triangle,
// as Bullet's world ray test does for a mesh.
struct ReportHit : btTriangleRaycastCallback
{
    // The ray given here is in the mesh's space; the flags come from the callback so the same
    // triangle-test options apply.
    ReportHit(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
              const btCollisionObject& hitObject, const btTransform& objectPose)
        : btTriangleRaycastCallback(from, to, callback.m_flags), result(callback), object(hitObject),
          pose(objectPose)
    {
    }
    // The normal is turned by the rotation alone, being a direction. The fraction along the
    // segment is the same in both spaces, since an affine map keeps ratios along a line. The value
    // returned becomes the cut-off for later triangles.
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int index) override
    {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = part;
        shapeInfo.m_triangleIndex = index;
        btCollisionWorld::LocalRayResult hit(&object, &shapeInfo, pose.getBasis() * normalLocal, fraction);
        return result.addSingleResult(hit, true);
    }
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;
    const btTransform& pose;
};
}

MeshRayCache::Entry& MeshRayCache::entryFor(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh,
                                            const btVector3& rayMin, const btVector3& rayMax,
                                            const btVector3& gatherMin, const btVector3& gatherMax)
{
    // useCount is a clock that ticks once per call, so a lower lastUse means an entry was used
    // longer ago.
    ++useCount;
    Entry* oldest = nullptr;
    for (Entry& entry : entries)
    {
        if (entry.object == &object)
        {
            // The same object with another shape or pose is another mesh: gather it anew.
            if (entry.shape == &mesh && sameTransform(entry.pose, object.getWorldTransform()) &&
                contains(entry.boxMin, entry.boxMax, rayMin, rayMax))
            {
                entry.lastUse = useCount;
                return entry;
            }
            // The object's stale entry is overwritten in place, so an object never holds two
            // entries.
            oldest = &entry;
            break;
        }
        if (!oldest || entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    // A new entry is made only for an object not yet cached while room remains; with 16 entries
    // full, a 17th object takes over the entry with the lowest lastUse.
    if (!oldest || (oldest->object != &object && entries.size() < kMaxEntries))
        oldest = &entries.emplace_back();
    Entry& entry = *oldest;
    entry.object = &object;
    entry.shape = &mesh;
    entry.pose = object.getWorldTransform();
    // The caller's world box is turned into the mesh's space, and the box round that rotated box
    // is taken, widened by kMargin. It is then grown to hold this ray, so the next call's cover
    // check passes for the same ray.
    btTransformAabb(gatherMin, gatherMax, kMargin, entry.pose.inverse(), entry.boxMin, entry.boxMax);
    entry.boxMin.setMin(rayMin);
    entry.boxMax.setMax(rayMax);
    entry.triangles.clear();
    GatherTriangles<Triangle> gather(entry.triangles);
    // The costly walk of the mesh's tree that the cache exists to avoid repeating.
    mesh.processAllTriangles(&gather, entry.boxMin, entry.boxMax);
    entry.lastUse = useCount;
    return entry;
}

void MeshRayCache::castRay(const btVector3& from, const btVector3& to, const btVector3& gatherMin,
                           const btVector3& gatherMax, const btCollisionObject& object,
                           const btBvhTriangleMeshShape& mesh, btCollisionWorld::RayResultCallback& result)
{
    // In the mesh's own space, as Bullet casts it.
    const btTransform& pose = object.getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 fromLocal = toLocal * from;
    const btVector3 toLocalEnd = toLocal * to;
    // The ray's box in mesh space serves both the cover check and the per-triangle filter.
    btVector3 rayMin = fromLocal, rayMax = fromLocal;
    rayMin.setMin(toLocalEnd);
    rayMax.setMax(toLocalEnd);
    Entry& entry = entryFor(object, mesh, rayMin, rayMax, gatherMin, gatherMax);
    ReportHit report(fromLocal, toLocalEnd, result, object, pose);
    // Starting from the callback's closest fraction drops triangles farther than a hit already
    // held: with 0.4 held, a triangle met at 0.7 is never reported.
    report.m_hitFraction = result.m_closestHitFraction;
    // The box overlap is only a coarse filter; the exact ray-triangle test runs inside
    // processTriangle.
    for (Triangle& triangle : entry.triangles)
        if (TestAabbAgainstAabb2(triangle.boxMin, triangle.boxMax, rayMin, rayMax))
            report.processTriangle(triangle.corners, triangle.part, triangle.index);
}

}
