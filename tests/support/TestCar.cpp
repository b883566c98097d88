// The test car's construction.
#include "TestCar.h"

#include "platform/physics/convexShape.h"

namespace testcar
{
namespace
{
float dot(const nxOgre::NxVec3& a, const nxOgre::NxVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

nxOgre::NxVec3 cross(const nxOgre::NxVec3& a, const nxOgre::NxVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v turned by the unit quaternion q: v + 2w (u × v) + 2 u × (u × v), u the vector part.
nxOgre::NxVec3 rotate(const nxOgre::NxQuat& q, const nxOgre::NxVec3& v)
{
    // The terms are t = u × v and tt = u × t. For example, a quarter turn about y (w = y = 0.7071)
    // with v = (1,0,0) gives t = (0,0,−0.7071) and tt = (−0.5,0,0), so the result is (0,0,−1).
    const nxOgre::NxVec3 u(q.x, q.y, q.z);
    const nxOgre::NxVec3 t = cross(u, v);
    const nxOgre::NxVec3 tt = cross(u, t);
    return {v.x + 2 * (q.w * t.x + tt.x), v.y + 2 * (q.w * t.y + tt.y), v.z + 2 * (q.w * t.z + tt.z)};
}
}

nxOgre::NxTireFunctionDesc longitudalTyre(float stiffness)
{
    nxOgre::NxTireFunctionDesc tyre;
    // Longitudinal grip peaks at 1 for slip 2, then falls to 0.75 from slip 8 on.
    tyre.extremumSlip = 2.0f;
    tyre.extremumValue = 1.0f;
    tyre.asymptoteSlip = 8.0f;
    tyre.asymptoteValue = 0.75f;
    tyre.stiffnessFactor = stiffness;
    return tyre;
}

nxOgre::NxTireFunctionDesc lateralTyre(float stiffness)
{
    nxOgre::NxTireFunctionDesc tyre;
    // Lateral grip is lower than longitudinal: it peaks at 0.75 for slip 1.5 and settles at 0.6
    // from slip 6.
    tyre.extremumSlip = 1.5f;
    tyre.extremumValue = 0.75f;
    tyre.asymptoteSlip = 6.0f;
    tyre.asymptoteValue = 0.6f;
    tyre.stiffnessFactor = stiffness;
    return tyre;
}

float Car::forwardSpeed() const
{
    // Forward is the chassis' +x, the way the wheels roll, so the speed is positive when moving
    // that way.
    const nxOgre::NxVec3 forward = rotate(actor().getGlobalOrientationQuat(), {1, 0, 0});
    return dot(actor().getLinearVelocity(), forward);
}

float Car::yawRate() const
{
    const nxOgre::NxVec3 up = rotate(actor().getGlobalOrientationQuat(), {0, 1, 0});
    // Angular velocity is taken about the chassis' own up, so by the right-hand rule positive
    // means counter-clockwise seen from above.
    return dot(actor().getAngularVelocity(), up);
}

void Car::setMotor(float torquePerRearWheel)
{
    // Wheels 2 and 3 sit at −kWheelX, behind the forward +x, so the car has rear-wheel drive.
    wheels[2]->setMotorTorque(torquePerRearWheel);
    wheels[3]->setMotorTorque(torquePerRearWheel);
}

void Car::setBrake(float torquePerWheel)
{
    for (auto* wheel : wheels)
        wheel->setBrakeTorque(torquePerWheel);
}

void Car::setSteer(float angleRad)
{
    // Only wheels 0 and 1, at +kWheelX, steer, and both take the same angle.
    wheels[0]->setSteerAngle(angleRad);
    wheels[1]->setSteerAngle(angleRad);
}

Car makeCar(nxOgre::scene& scene, const std::string& name, const nxOgre::NxVec3& at, const nxOgre::NxQuat& turn,
            float lateralStiffness, float longitudalStiffness)
{
    // Chassis 4.2 × 1.2 × 1.8, a little narrower on top.
    std::vector<nxOgre::NxVec3> points;
    // The hull has eight corners. The top corners are at y = 0.9, 1.7 long and 0.8 wide as half
    // sizes; the bottom corners are at y = −0.3, 2.1 and 0.9. That makes the car 4.2 long and 1.2
    // high.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2)
            {
                const float halfLength = sy > 0 ? 1.7f : 2.1f, halfWidth = sy > 0 ? 0.8f : 0.9f;
                points.emplace_back(sx * halfLength, sy * 0.6f + 0.3f, sz * halfWidth);
            }
    nxOgre::convexShape hull(points, 0);
    // Start with the wheels just touching the ground; they settle within a second.
    const nxOgre::NxVec3 up = rotate(turn, {0, 1, 0});
    const float lift = kTravel + kRadius - kWheelY - 0.1f;
    Car car;
    car.chassis = scene.createBody(name, hull, kMass,
                                   nxOgre::pose({at.x + up.x * lift, at.y + up.y * lift, at.z + up.z * lift}, turn));
    // Linear motion is left undamped, so speed is lost only through the tyres, brakes and
    // contacts. Spin is damped lightly.
    car.actor().setLinearDamping(0.0f);
    car.actor().setAngularDamping(0.2f);

    // The order is front −z, front +z, rear −z, rear +z; setMotor and setSteer pick wheels by
    // these indexes.
    const nxOgre::NxVec3 positions[4] = {{kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                                    {-kWheelX, kWheelY, -kWheelZ}, {-kWheelX, kWheelY, kWheelZ}};
    for (int i = 0; i < 4; ++i)
    {
        nxOgre::NxWheelShapeDesc desc;
        // A quarter turn about up: the wheel rolls along the chassis' +x.
        desc.localPose = nxOgre::NxPose(positions[i], nxOgre::NxQuat(0.70710677f, 0, 0.70710677f, 0));
        desc.radius = kRadius;
        desc.suspensionTravel = kTravel;
        desc.suspension.spring = 35000.0f;
        desc.suspension.damper = 2500.0f;
        desc.suspension.targetValue = 1.0f;
        desc.inverseWheelMass = 0.01f;
        desc.longitudalTireForceFunction = longitudalTyre(longitudalStiffness);
        desc.lateralTireForceFunction = lateralTyre(lateralStiffness);
        // With these flags the slip values of both tyre functions are read as slip velocities.
        desc.wheelFlags = nxOgre::NX_WF_INPUT_LAT_SLIPVELOCITY | nxOgre::NX_WF_INPUT_LNG_SLIPVELOCITY;
        car.wheels[static_cast<std::size_t>(i)] = car.actor().createWheelShape(desc);
    }
    return car;
}

nxOgre::scene* makeGameScene(nxOgre::world& world, bool floor)
{
    nxOgre::scene* scene = world.createScene("DefaultScene");
    // The floor is optional, for tests that bring their own ground.
    scene->hasFloor(floor);
    scene->setGravity(nxOgre::NxVec3(0, -kGravity, 0));
    // The scene uses a fixed step of kStep.
    scene->setTiming(0, kStep, 1);
    return scene;
}

}
