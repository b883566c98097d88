// The player's car: inputs, read-outs, pose and cameras.
#include "physic/Car.h"

#include "graphics/WorldTransform.h"
#include "physic/CameraRig.h"
#include "physic/CarCam.h"
#include "physic/PhysicsConversions.h"
#include "physic/VehicleSR.h"
#include "physic/Wheel.h"
#include "platform/physics/NxWheelShape.h"
#include "platform/physics/body.h"
#include "sound/NodeSound.h"
#include "physic/TerrainHeights.h"

#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreSceneNode.h>

#include <algorithm>
#include <cmath>

// Values outside 0..1 are clamped, so a pad reading of 1.3 drives as 1.
void Car::setThrottle(float value)
{
    throttle = std::clamp(value, 0.0f, 1.0f);
}

void Car::setBrake(float value)
{
    brake = std::clamp(value, 0.0f, 1.0f);
}

void Car::setHandbrake(bool on)
{
    handbrake = on;
}

void Car::setSteerLeft(float value)
{
    // Writing either analogue side clears the digital flag, so the pair last set (analogue or
    // keys) is the one marked in use.
    steerLeft = std::clamp(value, 0.0f, 1.0f);
    digitalSteering = false;
}

void Car::setSteerRight(float value)
{
    // Right steering is the negative range, so a positive value is clamped to 0 and -1.4 to -1.
    steerRight = std::clamp(value, -1.0f, 0.0f);
    digitalSteering = false;
}

void Car::setDigitalLeft(bool on)
{
    digitalLeft = on;
    digitalSteering = true;
}

void Car::setDigitalRight(bool on)
{
    digitalRight = on;
    digitalSteering = true;
}

float Car::getWheelSpeed() const
{
    // Reversing also reads as a positive speed.
    return std::fabs(vehicle->getWheelSpeed());
}

float Car::getSpeedKmh() const
{
    // The vehicle's speed per second times 3600/1000, i.e. times 3.6: 10 per second reads 36 km/h.
    return std::fabs(vehicle->getSpeed()) * 60.0f * 60.0f / 1000.0f;
}

float Car::getRpm() const
{
    return vehicle->getRpm();
}

int Car::getGear() const
{
    return vehicle->getGearbox()->getCurrentGear();
}

float Car::getHeadingAngle() const
{
    return vehicle->getAngleTo(Ogre::Vector2(1.0f, 0.0f));
}

Ogre::Vector2 Car::getHeading(bool interpolated) const
{
    return vehicle->getHeading2D(interpolated);
}

bool Car::isUpsideDown() const
{
    if (!node)
        return false;
    // The car's up axis turned into world space points downward when its y is negative; a car
    // without a node never counts as upside down.
    return (WorldTransform::orientation(node) * Ogre::Vector3::UNIT_Y).y < 0.0f;
}

float Car::getSteerRatio() const
{
    const auto& wheels = vehicle->getWheels();
    if (wheels.empty())
        return 0.0f;
    // The limit depends on the current wheel speed, so the same wheel angle gives a larger ratio
    // at speed: 10 degrees under a 20 degree limit is 0.5.
    const float limit = vehicle->getSteeringRestriction().getValue(getWheelSpeed());
    // Only the front wheel's angle is read; a zero limit gives 0 instead of dividing by it.
    return limit != 0.0f ? wheels.front()->getSteerAngle() / limit : 0.0f;
}

std::vector<Wheel*> Car::getWheels() const
{
    std::vector<Wheel*> wheels;
    // The vehicle keeps ownership; the pointers are valid only while it lives.
    for (const auto& wheel : vehicle->getWheels())
        wheels.push_back(wheel.get());
    return wheels;
}

bool Car::isSmoking(size_t wheel) const
{
    // False for an index past the wheels, a wheel without a smoke system, or a system without
    // emitters; otherwise the first emitter's state decides.
    return wheel < smokeSystems.size() && smokeSystems[wheel] && smokeSystems[wheel]->getNumEmitters() > 0 &&
           smokeSystems[wheel]->getEmitter(0)->getEnabled();
}

void Car::setPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (vehicle)
    {
        // The highest ground in a square around the point sets the height, so no corner of the car
        // starts inside a slope; without terrain the ground is 0.
        const float ground = terrain ? terrain->getMaxHeight(position.x, position.z, kPoseGroundSquare) : 0.0f;
        nxOgre::body* body = vehicle->getBody();
        body->setGlobalPosition(nxOgre::NxVec3(position.x, ground + kPoseLift, position.z));
        body->setGlobalOrientation(toPhysics(orientation));
        vehicle->resetMotion();
    }
    // A new pose also releases every input and stops the smoke, so nothing carries over from
    // before.
    throttle = brake = 0.0f;
    handbrake = false;
    steerLeft = steerRight = 0.0f;
    digitalLeft = digitalRight = false;
    for (Ogre::ParticleSystem* system : smokeSystems)
        if (system && system->getNumEmitters() > 0)
            system->getEmitter(0)->setEnabled(false);
    // An outside pose is applied once more from the body at the next step.
    poseAgain = !poseAgain;
}

void Car::setRollingSpeed(float speedKmh)
{
    if (!vehicle)
        return;
    // km/h divided by 3.6 gives per second: 72 km/h becomes 20.
    const float speed = speedKmh / 3.6f;  // m/s
    const Ogre::Vector2 heading = getHeading(false);
    // The velocity follows the uninterpolated 2D heading, with no vertical part.
    vehicle->getBody()->setLinearVelocity(nxOgre::NxVec3(heading.x * speed, 0.0f, heading.y * speed));
    for (const auto& wheel : vehicle->getWheels())
        wheel->getShape()->setAxleSpeed(speed / wheel->getRadius());
}

void Car::resetPose()
{
    setPose(startPosition, startOrientation);
}

void Car::resetToNode()
{
    // Only the position comes from the node; the orientation is the start one.
    setPose(WorldTransform::position(node), startOrientation);
}

void Car::setStopped(bool value)
{
    stopped = value;
    if (!vehicle)
        return;
    Gearbox* gearbox = vehicle->getGearbox();
    // A stopped car loses the automatic gearbox and sits in gear 0; releasing it gives the
    // automatic back without choosing a gear.
    gearbox->setAutomatic(!value);
    if (value)
        gearbox->setGear(0);
}

void Car::stopSounds()
{
    soundsEnabled = false;
    for (const NodeSoundPtr& sound : engineSounds)
        sound->stop();
    for (NodeSound* sound : {terrainSound.get(), skidSound.get(), crashTouchSound.get()})
        if (sound)
            sound->stop();
}

void Car::enableSounds()
{
    soundsEnabled = true;
}

CarCam* Car::cameraAt(int index) const
{
    // Any index outside 1..4, or a role without a camera, gives null.
    switch (index)
    {
    case kFollowCamera: return followCamera.get();
    case kBumperCamera: return bumperCamera.get();
    case kHoodCamera: return hoodCamera.get();
    case kCockpitCamera: return cockpitCamera.get();
    default: return nullptr;
    }
}

void Car::switchRig(const CarCam* camera)
{
    // The rig follows the camera's own nodes and smooths only when the camera's flag asks for it.
    cameraRig->camSwitch(camera->getPositionNode(), camera->getLookAtNode());
    cameraRig->setSmooth(camera->getFlag());
}

void Car::setCameraRig(CameraRig* rig)
{
    cameraRig = rig;
    if (!cameraRig)
        return;
    // A car without a follow camera shows its first camera.
    for (int index = kFollowCamera; index <= kCockpitCamera; ++index)
        if (CarCam* camera = cameraAt(index))
        {
            switchRig(camera);
            return;
        }
}

void Car::nextCamera()
{
    if (!cameraRig)
        return;
    // Missing cameras are skipped: from the bumper with no hood camera, the cockpit comes next.
    int index = cameraIndex + 1;
    while (index >= kBumperCamera && index <= kCockpitCamera && !cameraAt(index))
        ++index;
    if (index < kBumperCamera || index > kCockpitCamera)
    {
        // Past the cockpit: back to the follow camera, or the first there is.
        index = kFollowCamera;
        // If the car has no camera at all, the index and rig stay as they were.
        while (index <= kCockpitCamera && !cameraAt(index))
            ++index;
        if (index > kCockpitCamera)
            return;
    }
    cameraIndex = index;
    switchRig(cameraAt(index));
}
