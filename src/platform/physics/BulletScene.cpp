// A scene's Bullet world: its set-up, the material of each contact, ray tests and wheel rays.
#include "platform/physics/BulletScene.h"

#include "platform/physics/BulletActor.h"
#include "platform/physics/BulletMesh.h"
#include "platform/physics/HullMeshCollision.h"
#include "platform/physics/scene.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace nxOgre
{
namespace
{
const btCollisionObject* objectOf(const btCollisionObjectWrapper* wrapper)
{
    return wrapper->getCollisionObject();
}

// The material and, for smooth meshes, the mesh of one side of a new contact.
struct ContactSide
{
    const material* surface = nullptr;
    bool smoothMesh = false;
};

ContactSide describeSide(const btCollisionObjectWrapper* wrapper, int index)
{
    ContactSide side;
    const btCollisionObject* object = objectOf(wrapper);
    const auto* actor = static_cast<const NxActor*>(object->getUserPointer());
    if (!actor || !actor->ownerScene)
        return side;
    // Compound children come with their child index, mesh triangles with theirs.
    const bool moving = actor->isDynamic();
    const BulletActor& bullet = actor->getBullet();
    const int shapeIndex = bullet.shapeIndexOf(object, moving ? index : -1);
    const int triangle = moving ? -1 : index;
    side.surface = actor->ownerScene->getMaterialFromIndex(actor->getMaterialAt(shapeIndex, triangle));
    if (!moving && shapeIndex >= 0 && static_cast<std::size_t>(shapeIndex) < bullet.shapes.size())
    {
        const NxShapeDesc& desc = *bullet.shapes[static_cast<std::size_t>(shapeIndex)].desc;
        if (desc.type == NxShapeType::TriangleMesh)
        {
            const auto& meshDesc = static_cast<const NxTriangleMeshShapeDesc&>(desc);
            side.smoothMesh = (meshDesc.meshFlags & NX_MESH_SMOOTH_SPHERE_COLLISIONS) != 0;
            // Built at the mesh's first contact, not with its actor: the actors made so that
            // a lightmap's rays meet every shape of a track would hold it for every mesh.
            if (side.smoothMesh)
                meshDesc.meshData->buildInternalEdgeInfo();
        }
    }
    return side;
}

// Per-contact friction and bounce from both materials (their average), and smoothing of
// mesh edges; Bullet only calls this for objects flagged for it, which ours all are.
bool onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                    const btCollisionObjectWrapper* wrap1, int part1, int index1)
{
    const ContactSide side0 = describeSide(wrap0, index0);
    const ContactSide side1 = describeSide(wrap1, index1);
    if (side1.smoothMesh)
        btAdjustInternalEdgeContacts(point, wrap1, wrap0, part1, index1);
    else if (side0.smoothMesh)
        btAdjustInternalEdgeContacts(point, wrap0, wrap1, part0, index0);
    if (side0.surface && side1.surface)
    {
        point.m_combinedFriction = 0.5f * (side0.surface->getContactFriction() + side1.surface->getContactFriction());
        point.m_combinedRestitution = 0.5f * (side0.surface->getBounce() + side1.surface->getBounce());
    }
    return true;
}

// Closest hit with the triangle or compound child recorded, and filters for static or moving shapes.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback
{
    ClosestHit(const btVector3& from, const btVector3& to, NxShapesType shapeTypes, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), types(shapeTypes), exclude(skip)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == exclude)
            return false;
        const bool isStatic = object->isStaticOrKinematicObject();
        if (isStatic && !(types & NX_STATIC_SHAPES))
            return false;
        if (!isStatic && !(types & NX_DYNAMIC_SHAPES))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    NxShapesType types;
    const btCollisionObject* exclude;
    int part = -1;
};

// Two fixed shapes never touch. Without this every fixed shape whose box overlaps another
// (tiles at their edges, terrain patches, the endless boundary planes) makes a pair that
// the dispatcher walks at every step; on a loaded track those were nine pairs in ten.
struct SkipFixedPairs : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (first && second && first->isStaticObject() && second->isStaticObject())
            return false;
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
};

// Stops at the first hit.
struct AnyHit : ClosestHit
{
    using ClosestHit::ClosestHit;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        ClosestHit::addSingleResult(result, normalInWorldSpace);
        m_closestHitFraction = 0.0f;
        return 0.0f;
    }
};

struct GatherProxies : btBroadphaseAabbCallback
{
    explicit GatherProxies(std::vector<const btBroadphaseProxy*>& into) : proxies(into) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        proxies.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*>& proxies;
};

bool inBox(const btVector3& point, const btVector3& boxMin, const btVector3& boxMax)
{
    return point.x() >= boxMin.x() && point.y() >= boxMin.y() && point.z() >= boxMin.z() &&
           point.x() <= boxMax.x() && point.y() <= boxMax.y() && point.z() <= boxMax.z();
}

// The test of a ray against an object's box in the broadphase tree, made as the world's
// ray test makes it. It is more than a shortcut: Bullet's cast of a ray against a convex
// shape can report a hit for a ray that stops a few centimetres short of a large box far
// out, and only this test keeps a wheel hanging just above a road pad out of contact.
class RayBoxTest
{
public:
    RayBoxTest(const btVector3& from, const btVector3& to) : origin(from)
    {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
        {
            inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        length = direction.dot(to - from);
    }

    bool meets(const btBroadphaseProxy* proxy) const
    {
        // The tree's box, not the proxy's: a moving body's box in the tree has room to move.
        const btDbvtVolume& volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
        btScalar entry = 1;
        return btRayAabb2(origin, inverse, signs, bounds, entry, 0, length);
    }

private:
    btVector3 origin;
    btVector3 inverse;
    unsigned signs[3] = {0, 0, 0};
    btScalar length = 0;
};
}

BulletScene::BulletScene(scene& owner)
{
    gContactAddedCallback = &onContactAdded;
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    hullMeshCollision = std::make_unique<HullMeshCollision::CreateFunc>(false);
    meshHullCollision = std::make_unique<HullMeshCollision::CreateFunc>(true);
    dispatcher->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                            hullMeshCollision.get());
    dispatcher->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                            meshHullCollision.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                              configuration.get());
    static SkipFixedPairs skipFixedPairs;  // holds no state: one serves every scene
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&skipFixedPairs);
    // Only moving bodies have their bounds refreshed each step; a fixed actor refreshes its
    // own when its pose is set. On a loaded track the fixed shapes outnumber the cars tenfold.
    dynamicsWorld->setForceUpdateAllAabbs(false);
    dynamicsWorld->setInternalTickCallback(&BulletScene::preTick, &owner, true);
}

BulletScene::~BulletScene() = default;

void BulletScene::preTick(btDynamicsWorld* world, btScalar dt)
{
    static_cast<scene*>(world->getWorldUserInfo())->stepWheels(dt);
}

bool BulletScene::castRay(const btVector3& from, const btVector3& to, NxShapesType types, unsigned groups,
                          bool firstHit, RayHit& hit) const
{
    auto cast = [&](ClosestHit& callback) {
        callback.m_collisionFilterMask = static_cast<int>(groups);
        dynamicsWorld->rayTest(from, to, callback);
        if (!callback.hasHit())
            return false;
        hit.object = callback.m_collisionObject;
        hit.point = callback.m_hitPointWorld;
        hit.normal = callback.m_hitNormalWorld;
        hit.fraction = callback.m_closestHitFraction;
        hit.part = callback.part;
        return true;
    };
    if (firstHit)
    {
        AnyHit callback(from, to, types, nullptr);
        return cast(callback);
    }
    ClosestHit callback(from, to, types, nullptr);
    return cast(callback);
}

void BulletScene::beginWheelRays(const btVector3& boxMin, const btVector3& boxMax)
{
    // One search of the broadphase for the car's four rays: each ray then meets only the
    // two or three objects under the car instead of walking the world's tree again.
    wheelRayGround.clear();
    GatherProxies gather(wheelRayGround);
    broadphase->aabbTest(boxMin, boxMax, gather);
    wheelRayBoxMin = boxMin;
    wheelRayBoxMax = boxMax;
    wheelRayGroundGathered = true;
}

void BulletScene::endWheelRays()
{
    // Objects may be released before the next step: never test a stale list.
    wheelRayGround.clear();
    wheelRayGroundGathered = false;
}

WheelRayHit BulletScene::castWheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* exclude)
{
    ClosestHit callback(from, to, NX_ALL_SHAPES, exclude);
    if (wheelRayGroundGathered && inBox(from, wheelRayBoxMin, wheelRayBoxMax) &&
        inBox(to, wheelRayBoxMin, wheelRayBoxMax))
    {
        btTransform fromPose, toPose;
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        const RayBoxTest ray(from, to);
        for (const btBroadphaseProxy* proxy : wheelRayGround)
        {
            if (callback.m_closestHitFraction == btScalar(0))
                break;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!ray.meets(proxy) || !callback.needsCollision(object->getBroadphaseHandle()))
                continue;
            const btCollisionShape* shape = object->getCollisionShape();
            if (object->isStaticObject() && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
                wheelRayMeshes.castRay(from, to, wheelRayBoxMin, wheelRayBoxMax, *object, *static_cast<const btBvhTriangleMeshShape*>(shape),
                                       callback);
            else
                btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, object->getWorldTransform(),
                                                callback);
        }
    }
    else
        dynamicsWorld->rayTest(from, to, callback);
    WheelRayHit hit;
    if (!callback.hasHit())
        return hit;
    hit.hit = true;
    hit.fraction = callback.m_closestHitFraction;
    hit.point = callback.m_hitPointWorld;
    hit.normal = callback.m_hitNormalWorld.normalized();
    const btCollisionObject* object = callback.m_collisionObject;
    hit.actor = static_cast<NxActor*>(object->getUserPointer());
    if (hit.actor)
    {
        const bool moving = hit.actor->isDynamic();
        const int shapeIndex = hit.actor->getBullet().shapeIndexOf(object, moving ? callback.part : -1);
        hit.materialIndex = hit.actor->getMaterialAt(shapeIndex, moving ? -1 : callback.part);
    }
    btRigidBody* groundBody = const_cast<btRigidBody*>(btRigidBody::upcast(object));
    if (groundBody && !groundBody->isStaticOrKinematicObject())
        hit.movingGround = groundBody;
    return hit;
}

}
