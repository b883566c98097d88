// Actors on Bullet: static collision objects or a rigid body with a movable centre of mass.
#include "platform/physics/NxActor.h"

#include "platform/physics/BulletActor.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletMesh.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/BulletWheel.h"

namespace nxOgre
{
namespace
{
// Builds and drives an actor's Bullet side. create copies each shape description and makes its
// Bullet shape, or borrows a triangle mesh's shared one. buildStatic then places one sleeping
// static object per shape, while buildDynamic derives mass, centre and principal axes and puts
// every shape in one compound under a rigid body posed at actor pose times massFrame. Objects
// enter the world in group 1 << shapeGroup with a mask of -1, meaning every bit is set. Velocity
// and force calls act only on a rigid body and do nothing while frozen.
constexpr int kAllFilterBits = -1;

// The product a·bᵀ, used for the parallel-axis term and the covariance shift.
btMatrix3x3 outer(const btVector3& a, const btVector3& b)
{
    return btMatrix3x3(a.x() * b.x(), a.x() * b.y(), a.x() * b.z(), a.y() * b.x(), a.y() * b.y(), a.y() * b.z(),
                       a.z() * b.x(), a.z() * b.y(), a.z() * b.z());
}

// Scales every element by scaling each of the three rows.
btMatrix3x3 scaled(const btMatrix3x3& m, float s)
{
    return btMatrix3x3(m[0] * s, m[1] * s, m[2] * s);
}
}

// The body lives at the mass frame, so the actor pose is composed with massFrame. Setting the
// interpolation transform too keeps it from blending from the old pose. updateSingleAabb lets the
// broadphase see the move before the next step; the sleeping static objects would not otherwise
// have their bounds refreshed.
void BulletActor::setGlobalPose(const btTransform& pose)
{
    if (rigidBody)
    {
        const btTransform massPose = pose * massFrame;
        rigidBody->setWorldTransform(massPose);
        rigidBody->setInterpolationWorldTransform(massPose);
        world->updateSingleAabb(rigidBody.get());
        return;
    }
    staticPose = pose;
    for (Shape& shape : shapes)
    {
        shape.staticObject->setWorldTransform(staticPose * toBullet(shape.desc->localPose));
        world->updateSingleAabb(shape.staticObject.get());
    }
}

NxActor::NxActor() : bullet(std::make_unique<BulletActor>()) {}

std::unique_ptr<NxActor> NxActor::create(const NxActorDesc& desc, BulletScene& world, NxIdleMeshShapes& idleShapes,
                                         std::string* error)
{
    // Any early return below destroys the actor through this pointer, so its destructor runs on
    // partly built actors.
    std::unique_ptr<NxActor> actor(new NxActor());
    actor->name = desc.name;
    actor->bullet->world = world.dynamicsWorld.get();
    // Set before any shape is made because the destructor, which also runs on a failed create,
    // needs it to release borrowed meshes.
    actor->idleShapes = &idleShapes;
    actor->group = desc.group;
    // An out-of-range group falls back to 0, so 1 << shapeGroup always names one of the
    // kShapeGroupCount groups.
    actor->shapeGroup = desc.shapeGroup < kShapeGroupCount ? desc.shapeGroup : 0;
    std::vector<BulletActor::Shape>& shapes = actor->bullet->shapes;
    for (const NxShapeDesc* shapeDesc : desc.shapes)
    {
        // Null entries in the description are skipped rather than treated as errors.
        if (!shapeDesc)
            continue;
        if (shapeDesc->type == NxShapeType::TriangleMesh)
        {
            const auto& meshDesc = static_cast<const NxTriangleMeshShapeDesc&>(*shapeDesc);
            if (!meshDesc.meshData)
            {
                if (error)
                    *error = "actor '" + desc.name + "': triangle-mesh shape without a mesh";
                return nullptr;
            }
        }
        BulletActor::Shape shape;
        // The clone makes the actor own its description, so the caller's copy need not outlive it.
        shape.desc = shapeDesc->clone();
        // Null only for triangle meshes, which share the mesh's shape; acquireShape here pairs
        // with releaseShape in the destructor.
        shape.ownShape = createCollisionShape(*shapeDesc);
        if (shape.ownShape)
            shape.collisionShape = shape.ownShape.get();
        else
        {
            NxTriangleMesh& mesh = *static_cast<const NxTriangleMeshShapeDesc&>(*shapeDesc).meshData;
            mesh.acquireShape();
            shape.collisionShape = mesh.getBullet().shape.get();
        }
        // Each mesh shape is pushed right after acquiring, so every acquired mesh is released even
        // if a later shape fails.
        shapes.push_back(std::move(shape));
    }
    if (shapes.empty())
    {
        if (error)
            *error = "actor '" + desc.name + "' has no shapes";
        return nullptr;
    }
    if (desc.dynamic)
    {
        if (!actor->buildDynamic(desc, error))
            return nullptr;
    }
    else
        actor->buildStatic(desc);
    return actor;
}

void NxActor::buildStatic(const NxActorDesc& desc)
{
    BulletActor& b = *bullet;
    b.staticPose = toBullet(desc.globalPose);
    for (std::size_t i = 0; i < b.shapes.size(); ++i)
    {
        BulletActor::Shape& shape = b.shapes[i];
        // One object per shape, so each shape keeps its own pose and material. The user pointer
        // and user index lead back to this actor and to the shape index that getMaterialAt takes.
        shape.staticObject = std::make_unique<btCollisionObject>();
        shape.staticObject->setCollisionShape(shape.collisionShape);
        shape.staticObject->setWorldTransform(b.staticPose * toBullet(shape.desc->localPose));
        // The custom material flag makes Bullet run the global contact-added callback for this
        // object's contacts.
        shape.staticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        shape.staticObject->setUserPointer(this);
        shape.staticObject->setUserIndex(static_cast<int>(i));
        // Asleep, as Bullet keeps its fixed bodies: the world then leaves its bounds alone.
        shape.staticObject->setActivationState(ISLAND_SLEEPING);
        // Group bit 1 << shapeGroup; the mask of every bit lets it meet all groups.
        b.world->addCollisionObject(shape.staticObject.get(), 1 << shapeGroup, kAllFilterBits);
    }
}

bool NxActor::buildDynamic(const NxActorDesc& desc, std::string* error)
{
    BulletActor& b = *bullet;
    // Mass properties from the solid shapes, shared out by volume (uniform density).
    float totalVolume = 0.0f;
    struct Part
    {
        float volume;
        btVector3 centre;
        btMatrix3x3 unitInertia;
    };
    std::vector<Part> parts(b.shapes.size());
    for (std::size_t i = 0; i < b.shapes.size(); ++i)
    {
        const NxShapeDesc& shapeDesc = *b.shapes[i].desc;
        // A moving actor rejects planes and meshes outright; other shapes without volume are kept
        // as colliders but carry no mass.
        if (shapeDesc.type == NxShapeType::TriangleMesh || shapeDesc.type == NxShapeType::Plane)
        {
            if (error)
                *error = "actor '" + desc.name + "': a moving actor can't have a plane or triangle-mesh shape";
            return false;
        }
        Part& part = parts[i];
        if (!massProperties(shapeDesc, part.volume, part.centre, part.unitInertia))
            part.volume = 0.0f;
        totalVolume += part.volume;
    }
    // Fails when no shape has volume or when the mass is zero or negative.
    if (totalVolume <= 0.0f || desc.mass <= 0.0f)
    {
        if (error)
            *error = "actor '" + desc.name + "': a moving actor needs a positive mass and a solid shape";
        return false;
    }
    btVector3 centre(0, 0, 0);
    // The centre is the volume-weighted mean of the shape centres in the actor's frame: two equal
    // boxes centred at x=0 and x=2 give x=1.
    for (std::size_t i = 0; i < b.shapes.size(); ++i)
        centre += (toBullet(b.shapes[i].desc->localPose) * parts[i].centre) * (parts[i].volume / totalVolume);
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < b.shapes.size(); ++i)
    {
        if (parts[i].volume <= 0.0f)
            continue;
        // Mass is shared by volume: with a mass of 1000 and volumes 3 and 1, the parts weigh 750
        // and 250.
        const float partMass = desc.mass * parts[i].volume / totalVolume;
        const btTransform localPose = toBullet(b.shapes[i].desc->localPose);
        const btMatrix3x3& rotation = localPose.getBasis();
        const btVector3 offset = localPose * parts[i].centre - centre;
        // R·I·Rᵀ turns the shape's own inertia into the actor's axes.
        const btMatrix3x3 own = rotation * parts[i].unitInertia * rotation.transpose();
        const float d2 = offset.length2();
        // Parallel-axis term per unit mass, d²·E − d·dᵀ: an offset of (1,0,0) adds 0 about x and 1
        // about both y and z, each times partMass.
        const btMatrix3x3 parallel = btMatrix3x3(d2, 0, 0, 0, d2, 0, 0, 0, d2) - outer(offset, offset);
        inertia = inertia + scaled(own + parallel, partMass);
    }
    // Bullet wants the inertia diagonal: the centre-of-mass frame turns onto its principal axes.
    btMatrix3x3 principal;
    principal.setIdentity();
    // After the call, inertia is diagonal and principal is the rotation from its axes into the
    // actor's frame, with the old tensor equal to principal·diag·principalᵀ. It runs at most 20
    // sweeps, to a threshold of 1e-6.
    inertia.diagonalize(principal, 1e-6f, 20);
    b.massFrame = btTransform(principal, centre);

    // Children sit at massFrame⁻¹ times their local pose, so the compound's origin is the centre
    // of mass and its axes are the principal ones, as a Bullet rigid body assumes.
    b.compound = std::make_unique<btCompoundShape>();
    const btTransform toMassFrame = b.massFrame.inverse();
    for (BulletActor::Shape& shape : b.shapes)
        b.compound->addChildShape(toMassFrame * toBullet(shape.desc->localPose), shape.collisionShape);

    // Only the diagonal is passed on; the off-diagonal entries left by diagonalize are dropped.
    const btVector3 diagonalInertia(inertia[0][0], inertia[1][1], inertia[2][2]);
    // With no motion state, Bullet reads and writes the body's transform directly.
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, b.compound.get(), diagonalInertia);
    info.m_startWorldTransform = toBullet(desc.globalPose) * b.massFrame;
    b.rigidBody = std::make_unique<btRigidBody>(info);
    b.rigidBody->setUserPointer(this);
    b.rigidBody->setCollisionFlags(b.rigidBody->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.world->addRigidBody(b.rigidBody.get(), 1 << shapeGroup, kAllFilterBits);
    dynamic = true;
    return true;
}

// The body or objects are taken out of the world before the unique pointers free them.
NxActor::~NxActor()
{
    BulletActor& b = *bullet;
    if (b.rigidBody)
        b.world->removeRigidBody(b.rigidBody.get());
    for (BulletActor::Shape& shape : b.shapes)
    {
        if (shape.staticObject)
            b.world->removeCollisionObject(shape.staticObject.get());
        // Out of the world first: Bullet drops the pairs that still point at the mesh.
        shape.staticObject.reset();
        // Only borrowed mesh shapes are released; owned shapes go with ownShape.
        if (!shape.ownShape && shape.desc->type == NxShapeType::TriangleMesh)
            static_cast<const NxTriangleMeshShapeDesc&>(*shape.desc).meshData->releaseShape(*idleShapes);
    }
}

void NxActor::applyFilter()
{
    BulletActor& b = *bullet;
    // Bullet reads the filter when an object enters the world: re-enter it.
    if (b.rigidBody)
    {
        b.world->removeRigidBody(b.rigidBody.get());
        b.world->addRigidBody(b.rigidBody.get(), 1 << shapeGroup, kAllFilterBits);
    }
    // Static objects are re-entered as well, so every object of the actor takes the new group.
    for (BulletActor::Shape& shape : b.shapes)
        if (shape.staticObject)
        {
            b.world->removeCollisionObject(shape.staticObject.get());
            b.world->addCollisionObject(shape.staticObject.get(), 1 << shapeGroup, kAllFilterBits);
        }
}

void NxActor::setShapeGroup(unsigned groupIndex)
{
    // An out-of-range or unchanged group is ignored, which avoids a needless removal and re-entry.
    if (groupIndex >= kShapeGroupCount || groupIndex == shapeGroup)
        return;
    shapeGroup = groupIndex;
    applyFilter();
}

std::size_t NxActor::getShapeCount() const
{
    return bullet->shapes.size();
}

const NxShapeDesc& NxActor::getShape(std::size_t index) const
{
    // index must be below getShapeCount().
    return *bullet->shapes[index].desc;
}

NxMaterialIndex NxActor::getMaterialAt(int shapeIndex, int triangleIndex) const
{
    // An out-of-range shape index gives material 0.
    if (shapeIndex < 0 || static_cast<std::size_t>(shapeIndex) >= bullet->shapes.size())
        return 0;
    const NxShapeDesc& desc = *bullet->shapes[static_cast<std::size_t>(shapeIndex)].desc;
    if (desc.type == NxShapeType::TriangleMesh)
    {
        const auto& mesh = *static_cast<const NxTriangleMeshShapeDesc&>(desc).meshData;
        if (mesh.getTriangleCount() > 0 && triangleIndex >= 0 &&
            static_cast<std::size_t>(triangleIndex) < mesh.getTriangleCount())
        {
            // A mesh without its own materials takes the shape's.
            const NxMaterialIndex own = mesh.getTriangleMaterial(triangleIndex);
            // A triangle material of 0 means the mesh has none of its own, so the shape's material
            // is used.
            return own != 0 ? own : desc.materialIndex;
        }
    }
    return desc.materialIndex;
}

NxPose NxActor::getGlobalPose() const
{
    return toNx(bullet->getGlobalPose());
}

void NxActor::setGlobalPose(const NxPose& pose)
{
    bullet->setGlobalPose(toBullet(pose));
}

NxVec3 NxActor::getGlobalPosition() const
{
    return toNx(bullet->getGlobalPose().getOrigin());
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    return toNx(bullet->getGlobalPose().getRotation());
}

float NxActor::getMass() const
{
    const btRigidBody* body = bullet->rigidBody.get();
    // A static actor, or a body with zero inverse mass, reports 0.
    return body && body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
}

NxVec3 NxActor::getLinearVelocity() const
{
    return bullet->rigidBody ? toNx(bullet->rigidBody->getLinearVelocity()) : NxVec3();
}

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (bullet->rigidBody && !frozen)
    {
        bullet->rigidBody->setLinearVelocity(toBullet(velocity));
        // Waking is needed, or a sleeping body would ignore the new velocity.
        bullet->rigidBody->activate(true);
    }
}

void NxActor::clearForces()
{
    if (bullet->rigidBody)
        bullet->rigidBody->clearForces();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return bullet->rigidBody ? toNx(bullet->rigidBody->getAngularVelocity()) : NxVec3();
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (bullet->rigidBody && !frozen)
    {
        bullet->rigidBody->setAngularVelocity(toBullet(velocity));
        bullet->rigidBody->activate(true);
    }
}

void NxActor::setLinearMomentum(const NxVec3& momentum)
{
    if (bullet->rigidBody)
        setLinearVelocity(toNx(toBullet(momentum) * bullet->rigidBody->getInvMass()));
}

void NxActor::setAngularMomentum(const NxVec3& momentum)
{
    // ω = I⁻¹·L using the world inverse inertia at the current orientation.
    if (bullet->rigidBody)
        setAngularVelocity(toNx(bullet->rigidBody->getInvInertiaTensorWorld() * toBullet(momentum)));
}

void NxActor::setLinearDamping(float damping)
{
    // Bullet sets both dampings in one call, so the angular one is read back and kept.
    if (bullet->rigidBody)
        bullet->rigidBody->setDamping(damping, bullet->rigidBody->getAngularDamping());
}

void NxActor::setAngularDamping(float damping)
{
    if (bullet->rigidBody)
        bullet->rigidBody->setDamping(bullet->rigidBody->getLinearDamping(), damping);
}

void NxActor::addForce(const NxVec3& force, NxForceMode mode)
{
    btRigidBody* body = bullet->rigidBody.get();
    if (!body || frozen)
        return;
    // An impulse changes velocity at once; a force is accumulated for the next step.
    if (mode == NX_IMPULSE)
        body->applyCentralImpulse(toBullet(force));
    else
        body->applyCentralForce(toBullet(force));
    body->activate(true);
}

void NxActor::addForceAtPos(const NxVec3& force, const NxVec3& worldPoint, NxForceMode mode)
{
    btRigidBody* body = bullet->rigidBody.get();
    if (!body || frozen)
        return;
    // The lever arm is measured from the centre of mass, which is how Bullet's applyImpulse and
    // applyForce take it.
    const btVector3 arm = toBullet(worldPoint) - body->getCenterOfMassPosition();
    if (mode == NX_IMPULSE)
        body->applyImpulse(toBullet(force), arm);
    else
        body->applyForce(toBullet(force), arm);
    body->activate(true);
}

NxVec3 NxActor::getPointVelocity(const NxVec3& worldPoint) const
{
    const btRigidBody* body = bullet->rigidBody.get();
    if (!body)
        return NxVec3();
    return toNx(body->getVelocityInLocalPoint(toBullet(worldPoint) - body->getCenterOfMassPosition()));
}

NxVec3 NxActor::getCMassLocalPosition() const
{
    return toNx(bullet->massFrame.getOrigin());
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    // Only massFrame's origin moves; its axes and the body's local inertia stay as buildDynamic
    // left them.
    BulletActor& b = *bullet;
    if (!b.rigidBody)
        return;
    // Read before massFrame changes, so the actor stays put while the body moves under it.
    const btTransform actorPose = b.getGlobalPose();
    const btVector3 oldCentre = b.rigidBody->getCenterOfMassPosition();
    b.massFrame.setOrigin(toBullet(position));
    const btTransform toMassFrame = b.massFrame.inverse();
    // Child i is shape i, the order buildDynamic added them in.
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
        b.compound->updateChildTransform(i, toMassFrame * toBullet(b.shapes[static_cast<std::size_t>(i)].desc->localPose),
                                         false);
    b.compound->recalculateLocalAabb();
    const btTransform massPose = actorPose * b.massFrame;
    b.rigidBody->setWorldTransform(massPose);
    b.rigidBody->setInterpolationWorldTransform(massPose);
    // The actor keeps its motion: the new centre moves with the old one's velocity field.
    const btVector3 omega = b.rigidBody->getAngularVelocity();
    // v_new = v + ω × (newCentre − oldCentre): with ω = (0,1,0) and the centre moved by (1,0,0),
    // (0,0,-1) is added.
    b.rigidBody->setLinearVelocity(b.rigidBody->getLinearVelocity() + omega.cross(massPose.getOrigin() - oldCentre));
    // Recomputes the world inverse inertia for the new orientation of the body.
    b.rigidBody->updateInertiaTensor();
    b.world->updateSingleAabb(b.rigidBody.get());
}

NxVec3 NxActor::getCMassGlobalPosition() const
{
    // A static actor reports its pose's origin.
    return toNx(bullet->rigidBody ? bullet->rigidBody->getCenterOfMassPosition() : bullet->staticPose.getOrigin());
}

bool NxActor::isSleeping() const
{
    return bullet->rigidBody && bullet->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

void NxActor::putToSleep()
{
    btRigidBody* body = bullet->rigidBody.get();
    if (!body)
        return;
    // Velocities are cleared so the body does not wake with old motion.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void NxActor::wakeUp()
{
    if (bullet->rigidBody)
        bullet->rigidBody->activate(true);
}

void NxActor::freezeAll(bool freeze)
{
    btRigidBody* body = bullet->rigidBody.get();
    if (!body)
        return;
    // The flag makes velocity and force calls do nothing; zero factors also lock the body against
    // the solver.
    frozen = freeze;
    const btVector3 factor = freeze ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
    body->setLinearFactor(factor);
    body->setAngularFactor(factor);
    if (freeze)
    {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Waking lets the new factors and velocities take effect at once.
    body->activate(true);
}

NxWheelShape* NxActor::createWheelShape(const NxWheelShapeDesc& desc)
{
    // Wheels need a rigid body; a static actor gets null.
    if (!bullet->rigidBody)
        return nullptr;
    wheels.push_back(std::make_unique<NxWheelShape>(*this, desc));
    return wheels.back().get();
}

void NxActor::updateWheels(WheelRayCaster& ground, float dt, const NxVec3& gravity)
{
    if (wheels.empty() || !bullet->rigidBody || frozen)
        return;
    bool wake = false;
    for (const auto& wheel : wheels)
        wake = wheel->takeInputsChanged() || wake || wheel->getMotorTorque() != 0.0f;
    if (wake)
        bullet->rigidBody->activate(true);
    // Skips the step when nothing woke a sleeping body.
    if (isSleeping())
        return;
    // Wheel by wheel, one wheel's suspension impulse would read as slip at the next.
    constexpr int kHoldIterations = 4;
    // One pose, gravity and dt shared by every wheel in this step.
    const WheelStep step{bullet->getGlobalPose(), toBullet(gravity), dt};
    // The box starts inverted so the first ray's ends set it; it grows to cover every wheel's ray.
    btVector3 boxMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 boxMax = -boxMin;
    for (const auto& wheel : wheels)
    {
        const WheelRay ray = wheel->getRay(step);
        boxMin.setMin(ray.from);
        boxMin.setMin(ray.to);
        boxMax.setMax(ray.from);
        boxMax.setMax(ray.to);
    }
    // All casts run between begin and end, so the ground under the car is gathered once for all of
    // its wheels.
    ground.beginWheelRays(boxMin, boxMax);
    for (const auto& wheel : wheels)
        wheel->castAndSpring(ground, step);
    ground.endWheelRays();
    for (const auto& wheel : wheels)
        wheel->applyTyreForces(step);
    // Each pass visits every wheel in turn, so no wheel finishes its passes before the others have
    // had theirs.
    for (int i = 0; i < kHoldIterations; ++i)
        for (const auto& wheel : wheels)
            wheel->holdIteration(step);
}

}
