// Our raycast wheel on a chassis actor: a sprung ray along the suspension, tyre forces
// from slip velocities through the tyre force functions, and a spinning axle driven by
// motor and brake torque. Its actor steps all its wheels together (see NxActor); the step's
// Bullet side lives in BulletWheel.h, private to the layer.
#pragma once

#include "platform/physics/NxWheelContactData.h"
#include "platform/physics/NxWheelShapeDesc.h"

#include <memory>

namespace nxOgre
{

struct BulletWheel;
class NxActor;
class WheelRayCaster;
struct WheelRay;
struct WheelStep;

class NxWheelShape
{
public:
    NxWheelShape(NxActor& owner, const NxWheelShapeDesc& desc);
    ~NxWheelShape();
    NxWheelShape(const NxWheelShape&) = delete;
    NxWheelShape& operator=(const NxWheelShape&) = delete;

    NxActor& getActor() const { return actor; }

    void setMotorTorque(float torque) { inputsChanged |= torque != motorTorque; motorTorque = torque; }
    float getMotorTorque() const { return motorTorque; }
    void setBrakeTorque(float torque);
    float getBrakeTorque() const { return brakeTorque; }
    void setSteerAngle(float angleRad) { inputsChanged |= angleRad != steerAngle; steerAngle = angleRad; }
    float getSteerAngle() const { return steerAngle; }
    void setAxleSpeed(float radPerSecond) { axleSpeed = radPerSecond; }
    float getAxleSpeed() const { return axleSpeed; }  // rad/s, positive when rolling forward

    void setLongitudalTireForceFunction(const NxTireFunctionDesc& f) { longitudal = f; }
    const NxTireFunctionDesc& getLongitudalTireForceFunction() const { return longitudal; }
    void setLateralTireForceFunction(const NxTireFunctionDesc& f) { lateral = f; }
    const NxTireFunctionDesc& getLateralTireForceFunction() const { return lateral; }
    void setSuspension(const NxSpringDesc& spring) { suspension = spring; }
    const NxSpringDesc& getSuspension() const { return suspension; }

    float getRadius() const { return radius; }
    float getSuspensionTravel() const { return travel; }
    float getInverseWheelMass() const { return inverseWheelMass; }
    NxMaterialIndex getMaterialIndex() const { return materialIndex; }
    NxPose getLocalPose() const;
    NxVec3 getLocalPosition() const;
    void setLocalPosition(const NxVec3& position);
    NxVec3 getGlobalPosition() const;

    // The contact of the last step; returns the touched actor (null for ground that is not
    // an actor, such as the scene's floor) and fills contact. Without contact it returns
    // null and contact.contactForce is 0.
    NxActor* getContact(NxWheelContactData& contact) const;
    bool hasContact() const { return inContact; }
    // Whether motor, brake or steering changed since the last call: a resting car must wake.
    bool takeInputsChanged();

    // The suspension's ray with the actor at the step's pose: from the wheel's top down
    // through its travel and radius.
    WheelRay getRay(const WheelStep& step) const;

    // The three phases of a step, run by the actor for all its wheels in turn; the actor's
    // pose holds through the casts, so the actor hands it once for all its wheels.
    void castAndSpring(WheelRayCaster& ground, const WheelStep& step);
    void applyTyreForces(const WheelStep& step);
    void holdIteration(const WheelStep& step);

private:
    void brakeAxle(float dt);

    NxActor& actor;
    std::unique_ptr<BulletWheel> bullet;  // its pose in the actor and this step's ray
    float radius;
    float travel;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudal;
    NxTireFunctionDesc lateral;
    float inverseWheelMass;
    NxMaterialIndex materialIndex;

    // inputs
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    bool inputsChanged = false;

    // state carried between steps
    float axleSpeed = 0.0f;
    float compression = 0.0f;
    bool hadContact = false;

    // this step's contact
    bool inContact = false;
    float load = 0.0f;  // N
    NxWheelContactData contactData;

    // this step's standing hold, solved across the wheels of the actor
    float holdBlend = 0.0f;
    float holdLateral = 0.0f, holdLongitudal = 0.0f;      // accumulated impulses
    float holdCapLateral = 0.0f, holdCapLongitudal = 0.0f;
    float holdMassLateral = 0.0f, holdMassLongitudal = 0.0f;
};

}
