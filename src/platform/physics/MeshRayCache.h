// The triangles of fixed meshes round a car's wheels, kept between steps: a wheel's ray then
// meets the few triangles under the car instead of walking a whole tile's tree each step.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <LinearMath/btTransform.h>

#include <vector>

class btBvhTriangleMeshShape;

namespace nxOgre
{

class MeshRayCache
{
public:
    // Casts a world-space ray against a fixed triangle-mesh object into result, hit for hit as
    // Bullet's own ray test of that object would. The triangles are gathered over the given
    // world box (round all of a car's rays) when the ones kept don't cover the ray.
    void castRay(const btVector3& from, const btVector3& to, const btVector3& gatherMin,
                 const btVector3& gatherMax, const btCollisionObject& object,
                 const btBvhTriangleMeshShape& mesh, btCollisionWorld::RayResultCallback& result);
    // Forgets every mesh: needed before an object's memory can be reused.
    void clear() { entries.clear(); }
    std::size_t getEntryCount() const { return entries.size(); }

    // How far around a ray's box the triangles are gathered, in the mesh's own units: a car at
    // full speed moves about half a unit a step, so a gathering serves a few dozen steps.
    static constexpr btScalar kMargin = 1.0f;
    // Meshes kept at once: a few cars, each over a few tiles and terrain patches.
    static constexpr std::size_t kMaxEntries = 16;

private:
    struct Triangle
    {
        btVector3 corners[3];
        btVector3 boxMin, boxMax;
        int part = 0;
        int index = 0;
    };
    struct Entry
    {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        btTransform pose;
        btVector3 boxMin{0, 0, 0};  // in the mesh's own space
        btVector3 boxMax{0, 0, 0};
        std::vector<Triangle> triangles;
        unsigned lastUse = 0;
    };

    Entry& entryFor(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh, const btVector3& rayMin,
                    const btVector3& rayMax, const btVector3& gatherMin, const btVector3& gatherMax);

    std::vector<Entry> entries;
    unsigned useCount = 0;
};

}
