// Wheel rays against the kept triangles hit what Bullet's own ray test of the mesh hits: the
// same fraction, normal, part and triangle, as the car moves over the mesh, as the mesh is
// moved, and for a ray that misses.
#include "platform/physics/MeshRayCache.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using nxOgre::MeshRayCache;

namespace
{
// Bumpy ground 40 × 40 units in 1 unit squares, two triangles each.
std::unique_ptr<btTriangleMesh> bumpyGround()
{
    auto mesh = std::make_unique<btTriangleMesh>();
    // The 0.05·x term tilts the whole ground along x, while the sine/cosine term adds the bumps;
    // for example height(0, z) is 0 for every z, since sin 0 is 0.
    const auto height = [](float x, float z) { return 0.4f * std::sin(x * 0.7f) * std::cos(z * 0.45f) + 0.05f * x; };
    // Squares span −20 to 20 on x and z: 40 × 40 squares, two triangles each, added in this loop
    // order.
    for (int i = -20; i < 20; ++i)
        for (int k = -20; k < 20; ++k)
        {
            const float x0 = static_cast<float>(i), x1 = x0 + 1, z0 = static_cast<float>(k), z1 = z0 + 1;
            const btVector3 a(x0, height(x0, z0), z0), b(x1, height(x1, z0), z0), c(x1, height(x1, z1), z1),
                d(x0, height(x0, z1), z1);
            // Wound a, c, b so the normal points up: on flat ground, (c − a) × (b − a) = (1, 0, 1)
            // × (1, 0, 0) = (0, 1, 0). The second triangle a, d, c gives the same.
            mesh->addTriangle(a, c, b);
            mesh->addTriangle(a, d, c);
        }
    return mesh;
}

// The defaults describe a miss: fraction 1, zero normal, part and triangle −1.
struct Hit
{
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    int part = -1;
    int triangle = -1;
};

// Records the mesh part and triangle of each reported hit, then lets the base class keep the
// fraction and normal.
struct ClosestWithTriangle : btCollisionWorld::ClosestRayResultCallback
{
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Non-mesh shapes report no local shape info, so part and triangle stay −1.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int part = -1;
    int triangle = -1;
};

Hit toHit(const ClosestWithTriangle& callback)
{
    Hit hit;
    hit.hit = callback.hasHit();
    hit.fraction = callback.m_closestHitFraction;
    hit.normal = callback.m_hitNormalWorld;
    hit.part = callback.part;
    hit.triangle = callback.triangle;
    return hit;
}

class MeshRayCacheTest : public ::testing::Test
{
protected:
    // mesh is declared before shape, so it is built before shape takes its pointer.
    MeshRayCacheTest() : mesh(bumpyGround()), shape(mesh.get(), true)
    {
        object.setCollisionShape(&shape);
        object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }

    // The reference result tests the object directly with rayTestSingle, with no world or
    // broadphase involved.
    Hit bullet(const btVector3& from, const btVector3& to)
    {
        ClosestWithTriangle callback(from, to);
        btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromPose, toPose, &object, &shape, object.getWorldTransform(), callback);
        return toHit(callback);
    }

    Hit cached(const btVector3& from, const btVector3& to, const btVector3& boxMin, const btVector3& boxMax)
    {
        ClosestWithTriangle callback(from, to);
        cache.castRay(from, to, boxMin, boxMax, object, shape, callback);
        return toHit(callback);
    }

    // A car's four wheel rays at (x, z) heading along the given angle, cast both ways.
    void expectCarRaysAgree(float x, float z, float heading)
    {
        // side is forward turned a quarter turn about y: heading 0 gives forward (1, 0, 0) and
        // side (0, 0, 1).
        const btVector3 forward(std::cos(heading), 0, std::sin(heading)), side(-forward.z(), 0, forward.x());
        btVector3 starts[4];
        // The box starts inverted, so the first setMin and setMax take the first wheel's values.
        btVector3 boxMin(1e9f, 1e9f, 1e9f), boxMax(-1e9f, -1e9f, -1e9f);
        for (int w = 0; w < 4; ++w)
        {
            // Wheels 0 and 1 sit 1.3 ahead and wheels 2 and 3 sit 1.3 behind; even wheels are 0.8
            // to one side and odd wheels 0.8 to the other. At (0, 0) with heading 0, wheel 0
            // starts at (1.3, 2, −0.8).
            starts[w] = btVector3(x, 2, z) + forward * ((w < 2) ? 1.3f : -1.3f) + side * ((w % 2) ? 0.8f : -0.8f);
            boxMin.setMin(starts[w] - btVector3(0, 3, 0));
            boxMax.setMax(starts[w]);
        }
        for (int w = 0; w < 4; ++w)
        {
            const btVector3 from = starts[w], to = starts[w] - btVector3(0, 3, 0);
            const Hit expected = bullet(from, to), got = cached(from, to, boxMin, boxMax);
            SCOPED_TRACE("car at " + std::to_string(x) + ", " + std::to_string(z) + " wheel " + std::to_string(w));
            // A fatal assertion here stops this call; the driving test checks HasFatalFailure
            // after each step.
            ASSERT_EQ(got.hit, expected.hit);
            if (!expected.hit)
                continue;
            // EXPECT_FLOAT_EQ allows only a few units in the last place between the two fractions.
            EXPECT_FLOAT_EQ(got.fraction, expected.fraction);
            EXPECT_NEAR(got.normal.distance(expected.normal), 0, 1e-5);
            EXPECT_EQ(got.part, expected.part);
            EXPECT_EQ(got.triangle, expected.triangle);
        }
    }

    std::unique_ptr<btTriangleMesh> mesh;
    btBvhTriangleMeshShape shape;
    btCollisionObject object;
    MeshRayCache cache;
};
}

TEST_F(MeshRayCacheTest, ACarDrivingOverTheMeshHitsWhatBulletHits)
{
    // Small steps reuse the kept triangles; the long drive leaves them behind many times.
    for (int step = 0; step < 400; ++step)
    {
        // t runs from 0 to 35.91, so x goes from −15 to about 20.9. The front wheels then pass x =
        // 20, the mesh's edge, where both casts must miss.
        const float t = static_cast<float>(step) * 0.09f;
        expectCarRaysAgree(-15 + t, 8 * std::sin(t * 0.2f), 0.3f + t * 0.05f);
        if (HasFatalFailure())
            return;
    }
    // After every re-gathering, the cache may hold at most one entry.
    EXPECT_LE(cache.getEntryCount(), 1u);
}

TEST_F(MeshRayCacheTest, AMovedMeshIsGatheredAgain)
{
    expectCarRaysAgree(2, 3, 0.5f);
    // The mesh turns 0.4 rad about y and shifts, so triangles gathered at the old pose no longer
    // match.
    btTransform moved(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(1.5f, -0.3f, 0.7f));
    object.setWorldTransform(moved);
    expectCarRaysAgree(2, 3, 0.5f);
    expectCarRaysAgree(-6, -4, 2.0f);
}

TEST_F(MeshRayCacheTest, RaysOffTheMeshOrAboveItMissAsBulletsDo)
{
    // The point (60, 60) lies beyond the 40 × 40 mesh, so every wheel ray misses.
    expectCarRaysAgree(60, 60, 0);
    const btVector3 boxMin(-1, 5, -1), boxMax(1, 10, 1);
    // The ray runs from y 10 down to y 5, all above the highest ground, about 1.4 at x = 20, so it
    // hits nothing.
    const Hit above = cached(btVector3(0, 10, 0), btVector3(0, 5, 0), boxMin, boxMax);
    EXPECT_FALSE(above.hit);
    // A ray the kept triangles don't cover (cast from far away) gathers anew, not misses.
    const Hit far = cached(btVector3(10, 3, 10), btVector3(10, -3, 10), boxMin, boxMax);
    const Hit expected = bullet(btVector3(10, 3, 10), btVector3(10, -3, 10));
    ASSERT_TRUE(expected.hit);
    EXPECT_TRUE(far.hit);
    EXPECT_FLOAT_EQ(far.fraction, expected.fraction);
}
