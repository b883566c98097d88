// The raycast wheel: suspension, slip, tyre forces, axle and the standing hold.
#include "platform/physics/NxWheelShape.h"

#include "platform/physics/BulletActor.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletWheel.h"
#include "platform/physics/NxActor.h"

#include <algorithm>
#include <cmath>

namespace nxOgre
{
namespace
{
// Below this speed along the wheel (units/s) a velocity-cancelling hold blends in, so a
// parked car neither creeps nor jitters; the tyre curves alone can't hold a car at zero slip.
constexpr float kHoldBlendSpeed = 1.0f;

// Returns -1, 0 or +1 from two comparisons. A zero slip gives 0, so a wheel with no slip gets no
// tyre force through this factor.
float sign(float x)
{
    return static_cast<float>((x > 0.0f) - (x < 0.0f));
}

// The highest force the tyre curve reaches, whichever of its extremum and asymptote is larger. The
// standing hold uses it as its cap.
float peak(const NxTireFunctionDesc& f)
{
    return std::max(f.extremumValue, f.asymptoteValue);
}

// The mass the body shows to an impulse along dir: its inverse mass plus the rotational share
// through the arms, then inverted. When that sum is at or near zero, as for a body with no inverse
// mass or inertia, it returns 0, so the hold pushes nothing.
float effectiveMass(const btRigidBody& body, const btVector3& relPoint, const btVector3& relApply,
                    const btVector3& dir)
{
    const float w = body.getInvMass() + relPoint.cross(dir).dot(body.getInvInertiaTensorWorld() * relApply.cross(dir));
    return w > 1e-9f ? 1.0f / w : 0.0f;
}
}

// A non-positive radius and a non-positive inverse mass fall back to 1, because both feed the
// axle's inverse inertia (inverseWheelMass / radius²). A negative travel becomes 0, and brake
// torque is clamped to non-negative, as setBrakeTorque does.
NxWheelShape::NxWheelShape(NxActor& owner, const NxWheelShapeDesc& desc)
    : actor(owner),
      bullet(std::make_unique<BulletWheel>()),
      radius(desc.radius > 0.0f ? desc.radius : 1.0f),
      travel(desc.suspensionTravel > 0.0f ? desc.suspensionTravel : 0.0f),
      suspension(desc.suspension),
      longitudal(desc.longitudalTireForceFunction),
      lateral(desc.lateralTireForceFunction),
      inverseWheelMass(desc.inverseWheelMass > 0.0f ? desc.inverseWheelMass : 1.0f),
      materialIndex(desc.materialIndex),
      motorTorque(desc.motorTorque),
      brakeTorque(std::max(0.0f, desc.brakeTorque)),
      steerAngle(desc.steerAngle)
{
    // The spring relaxes at (1 - targetValue) × travel of compression, so this clamp keeps that
    // point within the travel. For example, 0.5 with travel 0.4 relaxes at 0.2.
    suspension.targetValue = std::clamp(suspension.targetValue, 0.0f, 1.0f);
    bullet->localPose = toBullet(desc.localPose);
}

NxWheelShape::~NxWheelShape() = default;

NxPose NxWheelShape::getLocalPose() const
{
    return toNx(bullet->localPose);
}

NxVec3 NxWheelShape::getLocalPosition() const
{
    return toNx(bullet->localPose.getOrigin());
}

void NxWheelShape::setLocalPosition(const NxVec3& position)
{
    bullet->localPose.setOrigin(toBullet(position));
}

void NxWheelShape::setBrakeTorque(float torque)
{
    const float clamped = std::max(0.0f, torque);
    // The flag is set only by a real change and stays set until takeInputsChanged reads it.
    // Because the clamp runs first, a negative torque set while the brake is at 0 counts as no
    // change.
    inputsChanged |= clamped != brakeTorque;
    brakeTorque = clamped;
}

// Reads the flag and clears it, so each change wakes the car once.
bool NxWheelShape::takeInputsChanged()
{
    const bool changed = inputsChanged;
    inputsChanged = false;
    return changed;
}

NxVec3 NxWheelShape::getGlobalPosition() const
{
    // Uses the actor's current pose, not a step's pose, giving the wheel's top, where the
    // suspension starts.
    return toNx(actor.getBullet().getGlobalPose() * bullet->localPose.getOrigin());
}

// When the wheel is out of contact, the copied data is replaced by defaults, with contactPosition
// at the full travel, which reports a fully extended suspension.
NxActor* NxWheelShape::getContact(NxWheelContactData& contact) const
{
    contact = contactData;
    if (!inContact)
    {
        contact = NxWheelContactData();
        contact.contactPosition = travel;
        return nullptr;
    }
    return bullet->ground.actor;
}

void NxWheelShape::brakeAxle(float dt)
{
    // The axle inertia is mass × radius². Example: inverseWheelMass 0.05 and radius 0.5 give 0.2;
    // a brake of 100 N·m over dt 0.01 then removes 0.2 rad/s.
    const float inverseInertia = inverseWheelMass / (radius * radius);
    const float change = brakeTorque * inverseInertia * dt;
    // A brake slows the spin down to a stop, never reverses it.
    if (std::fabs(axleSpeed) <= change)
        axleSpeed = 0.0f;
    else
        axleSpeed -= sign(axleSpeed) * change;
}

WheelRay NxWheelShape::getRay(const WheelStep& step) const
{
    // The same pose composition as castAndSpring, so this ray matches the one actually cast in the
    // step.
    const btTransform pose = step.actorPose * bullet->localPose;
    const btVector3 from = pose.getOrigin();
    return WheelRay{from, from - pose.getBasis().getColumn(1) * (travel + radius)};
}

void NxWheelShape::castAndSpring(WheelRayCaster& caster, const WheelStep& step)
{
    const float dt = step.dt;
    btRigidBody& body = *actor.getBullet().rigidBody;
    WheelRayHit& ground = bullet->ground;
    btVector3& upWorld = bullet->upWorld;
    const btTransform pose = step.actorPose * bullet->localPose;
    const btMatrix3x3& basis = pose.getBasis();
    upWorld = basis.getColumn(1);
    // The steer angle turns the heading about the wheel's +y, away from its +z. At 0 the heading
    // is the basis's third column.
    bullet->headingWorld = basis * btVector3(std::sin(steerAngle), 0, std::cos(steerAngle));
    const btVector3 origin = pose.getOrigin();
    const float rayLength = travel + radius;

    // The chassis's own body is passed so the ray does not hit the car it belongs to.
    ground = caster.castWheelRay(origin, origin - upWorld * rayLength, &body);
    // Contact data and the hold blend are reset every step, so a step without ground leaves no
    // stale values for applyTyreForces or holdIteration.
    contactData = NxWheelContactData();
    holdBlend = 0.0f;
    if (!ground.hit)
    {
        // Clearing hadContact means the next touchdown measures compression speed from full
        // extension.
        inContact = hadContact = false;
        compression = 0.0f;
        load = 0.0f;
        contactData.contactPosition = travel;
        return;
    }
    inContact = true;
    const float distance = ground.fraction * rayLength;
    // Example: travel 0.3 and radius 0.4 give a ray of 0.7. A hit at distance 0.5 gives
    // compression 0.2, and a hit at 0.2 clamps to 0.3.
    const float newCompression = std::clamp(rayLength - distance, 0.0f, travel);
    // On the first step of contact the speed counts from zero compression, so a landing is damped
    // at once.
    const float compressionSpeed = hadContact ? (newCompression - compression) / dt : newCompression / dt;
    compression = newCompression;
    hadContact = true;
    // Example: spring 20000, targetValue 0.5 and travel 0.3 relax at 0.15. A compression of 0.2
    // then gives 1000 N, before damping.
    const float relaxedAt = (1.0f - suspension.targetValue) * travel;
    // A spring only pushes: a wheel leaving the ground never pulls the chassis down.
    load = std::max(0.0f, suspension.spring * (compression - relaxedAt) + suspension.damper * compressionSpeed);
    // The spring pushes along the wheel's up, not the ground normal, at the wheel's top relative
    // to the centre of mass.
    body.applyImpulse(upWorld * (load * dt), origin - body.getCenterOfMassPosition());

    contactData.contactPoint = toNx(ground.point);
    contactData.contactNormal = toNx(ground.normal);
    contactData.contactForce = load;
    contactData.otherShapeMaterialIndex = ground.materialIndex;
    // The wheel centre sits one radius above the hit along the ray.
    contactData.contactPosition = distance - radius;
}

void NxWheelShape::applyTyreForces(const WheelStep& step)
{
    const float dt = step.dt;
    const float inverseInertia = inverseWheelMass / (radius * radius);
    // In the air the motor spins the axle freely and the brake slows it; no tyre force is applied.
    if (!inContact)
    {
        axleSpeed += motorTorque * inverseInertia * dt;
        brakeAxle(dt);
        return;
    }
    btRigidBody& body = *actor.getBullet().rigidBody;
    const WheelRayHit& ground = bullet->ground;
    const btVector3 centre = body.getCenterOfMassPosition();
    const btVector3 normal = ground.normal;
    btVector3& forward = bullet->forward;
    // The heading is projected onto the ground plane, so the drive force never pushes into or off
    // the ground.
    forward = bullet->headingWorld - normal * normal.dot(bullet->headingWorld);
    if (forward.length2() < 1e-8f)
        forward = bullet->upWorld.cross(normal).cross(normal);  // wheel lying on its side: any direction will do
    forward.normalize();
    btVector3& side = bullet->side;
    // The side direction is perpendicular to both the heading and the normal, so the two force
    // directions stay orthogonal.
    side = forward.cross(normal);
    const btVector3 point = ground.point;
    const btVector3 arm = point - centre;

    btVector3 velocity = body.getVelocityInLocalPoint(arm);
    // On moving ground the slip is taken relative to the ground's own velocity at the contact.
    if (ground.movingGround)
        velocity -= ground.movingGround->getVelocityInLocalPoint(point - ground.movingGround->getCenterOfMassPosition());
    const float speedAlong = velocity.dot(forward);
    // Example: axle 10 rad/s on radius 0.3 gives a rim speed of 3. At a ground speed of 2.5 the
    // slip is 0.5, and the tyre pushes the car forward.
    const float slipAlong = axleSpeed * radius - speedAlong;
    const float slipAcross = velocity.dot(side);

    // The drive force follows the sign of the slip along the wheel, while the lateral force
    // opposes the sideways slip. Both scale with the spring's load, so an unloaded wheel has no
    // grip.
    float forceAlong = sign(slipAlong) * longitudal.curve(slipAlong) * longitudal.stiffnessFactor * load;
    float forceAcross = -sign(slipAcross) * lateral.curve(slipAcross) * lateral.stiffnessFactor * load;
    float gripSlope = longitudal.curveSlope(slipAlong) * longitudal.stiffnessFactor * load;

    // Example: a speed of 0.25 gives a blend of 0.75, and any speed of 1 or more gives 0, so the
    // hold is off.
    holdBlend = std::clamp(1.0f - std::fabs(speedAlong) / kHoldBlendSpeed, 0.0f, 1.0f);
    holdLateral = holdLongitudal = 0.0f;
    holdCapLateral = holdCapLongitudal = 0.0f;
    if (holdBlend > 0.0f)
    {
        // The curve's lateral force fades out as the hold takes over, so the two don't add up.
        forceAcross *= 1.0f - holdBlend;
        holdCapLateral = holdBlend * peak(lateral) * lateral.stiffnessFactor * load * dt;
        // The car is held along its heading only while braked with the axle stopped; otherwise it
        // may still roll.
        if (brakeTorque > 0.0f && axleSpeed == 0.0f)
        {
            forceAlong *= 1.0f - holdBlend;
            gripSlope *= 1.0f - holdBlend;
            // A locked axle can pass at most brakeTorque / radius to the ground. The cap is the
            // smaller of that and the tyre's peak, and times dt it becomes an impulse.
            const float brakeLimit = brakeTorque / radius;
            holdCapLongitudal =
                holdBlend * std::min(peak(longitudal) * longitudal.stiffnessFactor * load, brakeLimit) * dt;
        }
        // These effective masses let holdIteration turn a velocity to cancel into an impulse.
        holdMassLateral = effectiveMass(body, arm, arm, side);
        holdMassLongitudal = effectiveMass(body, arm, arm, forward);
    }

    // Implicit axle: the tyre's answer to the new spin is part of the update, else stiff
    // tyres on a light axle oscillate.
    const float slope = std::max(0.0f, gripSlope);
    // Solves the spin change with the tyre force linearised in it, F' = F + slope·r·Δω, which
    // gives Δω(1 + I⁻¹·dt·r²·slope) = (T - F·r)·I⁻¹·dt. A negative slope is clamped to 0, so the
    // divisor is at least 1.
    const float spinChange = (motorTorque - forceAlong * radius) * inverseInertia * dt /
                             (1.0f + inverseInertia * dt * radius * radius * slope);
    // The force is brought in line with the new spin, matching the linearisation above.
    forceAlong += slope * radius * spinChange;
    axleSpeed += spinChange;
    // The brake acts after the motor and tyre, so within a step it can stop the spin but not
    // reverse it.
    brakeAxle(dt);

    const btVector3 force = forward * forceAlong + side * forceAcross;
    // The force is applied at the contact point, and its reaction goes onto moving ground, so a
    // car driving on a platform pushes it back.
    body.applyImpulse(force * dt, arm);
    if (ground.movingGround)
        ground.movingGround->applyImpulse(-force * dt, point - ground.movingGround->getCenterOfMassPosition());

    contactData.longitudalDirection = toNx(forward);
    contactData.lateralDirection = toNx(side);
    contactData.longitudalSlip = slipAlong;
    contactData.lateralSlip = slipAcross;
    // These hold only the tyre force; holdIteration adds its hold impulses on top.
    contactData.longitudalImpulse = forceAlong * dt;
    contactData.lateralImpulse = forceAcross * dt;
}

void NxWheelShape::holdIteration(const WheelStep& step)
{
    // Only a grounded, slow wheel (blend above 0) takes part in the hold.
    if (!inContact || holdBlend <= 0.0f)
        return;
    const float dt = step.dt;
    const btVector3& gravity = step.gravity;
    btRigidBody& body = *actor.getBullet().rigidBody;
    const WheelRayHit& ground = bullet->ground;
    const btVector3 point = ground.point;
    const btVector3 arm = point - body.getCenterOfMassPosition();
    btVector3 velocity = body.getVelocityInLocalPoint(arm);
    if (ground.movingGround)
        velocity -= ground.movingGround->getVelocityInLocalPoint(point - ground.movingGround->getCenterOfMassPosition());
    const btVector3& forward = bullet->forward;
    const btVector3& side = bullet->side;

    // Cancel the sideways motion plus what gravity adds in this step, within the tyre's limit.
    const float targetAcross = velocity.dot(side) + gravity.dot(side) * dt;
    // The accumulated-impulse scheme: each call clamps the running total to the cap and applies
    // only the difference. Example: cap 5, running 4, wanted 7 gives a total of 5, so 1 is
    // applied. A later call can also take some back.
    float total = std::clamp(holdLateral - holdMassLateral * targetAcross, -holdCapLateral, holdCapLateral);
    const float changeAcross = total - holdLateral;
    holdLateral = total;
    float changeAlong = 0.0f;
    // A zero longitudinal cap (not braked, or axle spinning) leaves motion along the heading free.
    if (holdCapLongitudal > 0.0f)
    {
        const float targetAlong = velocity.dot(forward) + gravity.dot(forward) * dt;
        total = std::clamp(holdLongitudal - holdMassLongitudal * targetAlong, -holdCapLongitudal, holdCapLongitudal);
        changeAlong = total - holdLongitudal;
        holdLongitudal = total;
    }
    const btVector3 impulse = side * changeAcross + forward * changeAlong;
    // The hold acts at the contact point, with the reaction on moving ground, like the tyre force.
    body.applyImpulse(impulse, arm);
    if (ground.movingGround)
        ground.movingGround->applyImpulse(-impulse, point - ground.movingGround->getCenterOfMassPosition());
    // The reported impulses then cover the tyre force plus the hold.
    contactData.longitudalImpulse += changeAlong;
    contactData.lateralImpulse += changeAcross;
}

}
