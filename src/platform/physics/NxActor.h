// A physics actor: a static one is a set of fixed collision objects, a dynamic one a Bullet
// rigid body whose centre of mass is kept apart from the actor's own frame, so that it can
// be moved without moving the actor. Wheel shapes ride on dynamic actors. The Bullet side
// lives in BulletActor.h, private to the layer.
#pragma once

#include "platform/physics/NxActorDesc.h"
#include "platform/physics/NxVectors.h"
#include "platform/physics/NxWheelShape.h"

#include <memory>
#include <vector>

namespace nxOgre
{

struct BulletActor;
class BulletScene;
class NxIdleMeshShapes;
class WheelRayCaster;
class scene;

// Force modes of addForce.
enum NxForceMode
{
    NX_FORCE = 0,    // N, acts over the next step
    NX_IMPULSE = 1,  // N·s, at once
};

class NxActor
{
public:
    // Made by the scene; fails (null, with error) for dynamic actors without a solid shape
    // or with a triangle mesh, or for shapes Bullet can't take. The meshes' shapes it gives
    // back wait among idleShapes, which must outlive the actor.
    static std::unique_ptr<NxActor> create(const NxActorDesc& desc, BulletScene& world, NxIdleMeshShapes& idleShapes,
                                           std::string* error);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    const std::string& getName() const { return name; }
    bool isDynamic() const { return dynamic; }
    NxActorGroup getGroup() const { return group; }
    void setGroup(NxActorGroup actorGroup) { group = actorGroup; }
    unsigned getShapeGroup() const { return shapeGroup; }
    void setShapeGroup(unsigned groupIndex);

    // Shapes in the order of the description; their materials and the per-triangle ones.
    std::size_t getShapeCount() const;
    const NxShapeDesc& getShape(std::size_t index) const;
    NxMaterialIndex getMaterialAt(int shapeIndex, int triangleIndex) const;

    NxPose getGlobalPose() const;
    void setGlobalPose(const NxPose& pose);
    NxVec3 getGlobalPosition() const;
    NxQuat getGlobalOrientationQuat() const;

    // Dynamic actors only; static ones answer zero and ignore the setters.
    float getMass() const;
    NxVec3 getLinearVelocity() const;
    void setLinearVelocity(const NxVec3& velocity);
    NxVec3 getAngularVelocity() const;
    void setAngularVelocity(const NxVec3& velocity);
    void setLinearMomentum(const NxVec3& momentum);
    void setAngularMomentum(const NxVec3& momentum);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE);
    // Drops the forces gathered for the next step.
    void clearForces();
    void addForceAtPos(const NxVec3& force, const NxVec3& worldPoint, NxForceMode mode = NX_FORCE);
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;
    // The centre of mass in the actor's frame, and moving it there.
    NxVec3 getCMassLocalPosition() const;
    void setCMassOffsetLocalPosition(const NxVec3& position);
    NxVec3 getCMassGlobalPosition() const;

    bool isSleeping() const;
    void putToSleep();
    void wakeUp();
    // Freezing stops every motion until unfrozen.
    void freezeAll(bool frozen);
    bool isFrozen() const { return frozen; }

    NxWheelShape* createWheelShape(const NxWheelShapeDesc& desc);
    const std::vector<std::unique_ptr<NxWheelShape>>& getWheelShapes() const { return wheels; }
    // One wheel step for all wheels: every suspension first, then every tyre, then the hold.
    void updateWheels(WheelRayCaster& ground, float dt, const NxVec3& gravity);

    // The shapes, body and frames in Bullet's types, for the layer's own files.
    BulletActor& getBullet() const { return *bullet; }
    void* userData = nullptr;           // the wrapper's body, when there is one
    const scene* ownerScene = nullptr;  // for material look-ups during contacts

private:
    NxActor();
    bool buildDynamic(const NxActorDesc& desc, std::string* error);
    void buildStatic(const NxActorDesc& desc);
    void applyFilter();

    std::string name;
    NxIdleMeshShapes* idleShapes = nullptr;  // the scene's
    NxActorGroup group = 0;
    unsigned shapeGroup = 0;
    bool dynamic = false;
    bool frozen = false;
    std::unique_ptr<BulletActor> bullet;
    std::vector<std::unique_ptr<NxWheelShape>> wheels;
};

}
