// Private to the physics layer: a scene's Bullet world, its ray tests, and the casting of
// the wheels' rays (what lies under a car gathered once for its four rays, the fixed
// meshes' triangles kept between steps).
#pragma once

#include "platform/physics/MeshRayCache.h"
#include "platform/physics/NxRaycastHit.h"
#include "platform/physics/WheelRayCaster.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace nxOgre
{

class scene;

class BulletScene : public WheelRayCaster
{
public:
    // The world steps the owner's wheels before each of its steps.
    explicit BulletScene(scene& owner);
    ~BulletScene() override;
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    // What a ray met: the object, the point and normal in the world, the fraction of the way
    // and the triangle or compound child (-1 for neither).
    struct RayHit
    {
        const btCollisionObject* object = nullptr;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};
        float fraction = 1.0f;
        int part = -1;
    };
    // The closest hit from from to to among the shapes of the given kinds whose group's bit
    // is in groups; with firstHit, the first one found.
    bool castRay(const btVector3& from, const btVector3& to, NxShapesType types, unsigned groups, bool firstHit,
                 RayHit& hit) const;

    WheelRayHit castWheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* exclude) override;
    void beginWheelRays(const btVector3& boxMin, const btVector3& boxMax) override;
    void endWheelRays() override;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    // Chassis hulls against meshes; the dispatcher holds them, so they outlive it.
    std::unique_ptr<btCollisionAlgorithmCreateFunc> hullMeshCollision;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> meshHullCollision;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    // A tree broadphase: the wheel rays read the boxes of its leaves.
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
    // The fixed meshes' triangles under the cars, for their wheel rays.
    MeshRayCache wheelRayMeshes;

private:
    static void preTick(btDynamicsWorld* world, btScalar dt);

    // What lies in the box of the car whose wheels are casting now (see beginWheelRays).
    std::vector<const btBroadphaseProxy*> wheelRayGround;
    bool wheelRayGroundGathered = false;
    btVector3 wheelRayBoxMin{0, 0, 0};
    btVector3 wheelRayBoxMax{0, 0, 0};
};

}
