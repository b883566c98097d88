// The ghost car and its replay.
#include "CarPlayer.h"

#include "CarRecorder.h"
#include "LogStream.h"
#include "graphics/EntityMaterialInstance.h"
#include "physic/MeshEntity.h"
#include "physic/CarDesc.h"
#include "physic/VehicleDesc.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>

namespace
{
// A key missing from a frame reads as 0, so a recording without some wheel key leaves that wheel
// at rest rather than failing.
float valueOf(const CarStateWriter::Frame& frame, const std::string& key)
{
    auto found = frame.find(key);
    return found == frame.end() ? 0.0f : found->second;
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Roll angles wrap at a whole turn: interpolate the short way round.
float lerpAngle(float a, float b, float t)
{
    // std::remainder brings the difference into [-π, π]: from 6.2 to 0.1 radians the raw
    // difference of -6.1 becomes about 0.18, so the wheel rolls 0.18 forward instead of nearly a
    // turn back.
    float difference = std::remainder(b - a, Ogre::Math::TWO_PI);
    return a + difference * t;
}
}

CarPlayer::CarPlayer(const std::string& playerName, Ogre::SceneManager* manager)
    : name(playerName), sceneManager(manager)
{
}

// Frees the scene nodes and entities through clear, so the scene manager must still exist when the
// player is destroyed.
CarPlayer::~CarPlayer()
{
    clear();
}

std::string CarPlayer::wheelName(std::size_t i) const
{
    // For the name "a" and i 2 this is "a_PlayerCarWheel2"; the node names add suffixes to it, and
    // Ogre names must be unique within a scene manager, so two players in one scene need different
    // names.
    return name + "_PlayerCarWheel" + std::to_string(i);
}

// Clears the old ghost, reads the recording, checks it, then builds the body and wheels; every
// refusal after the read clears again, so on false the player holds nothing.
bool CarPlayer::load(const std::string& path, const CarDesc& car, std::string* error)
{
    auto refuse = [&](const std::string& reason) {
        clear();
        if (error)
            *error = path + ": " + reason;
        return false;
    };
    clear();
    std::string problem;
    if (!recording.load(path, &problem))
    {
        // The recording's own message already names the path.
        if (error)
            *error = problem;
        return false;
    }
    if (recording.getFrameCount() == 0)
        return refuse("the recording holds no frames");
    const int interval = recording.getInt("updatePause");
    const int wheels = recording.getInt("wheelNr");
    // A negative interval or one over kMaxIntervalSteps is refused before it can scale the
    // replay's time.
    if (interval < 0 || interval > kMaxIntervalSteps)
        return refuse("a frame interval of " + std::to_string(interval) + " steps");
    intervalSteps = interval;
    // The wheels go where the car's description puts them: a run of another car has none.
    if (wheels == static_cast<int>(car.vehicle.wheels.size()))
        wheelCount = static_cast<std::size_t>(wheels);
    else
        debugLog() << "The ghost " << path << " was recorded with " << wheels << " wheels, the car has "
                   << car.vehicle.wheels.size() << ": it drives without wheels" << std::endl;
    // Seconds between frames: an interval of 5 steps gives 5 × kStepSeconds; 0 is treated like 1,
    // so update never divides by zero.
    frameInterval = intervalSteps > 0 ? intervalSteps * kStepSeconds : kStepSeconds;

    // Mesh and node creation can throw Ogre::Exception; refuse then calls clear on the parts
    // already made, since each one is stored as soon as it is created.
    try
    {
        bodyEntity = createMeshEntity(*sceneManager, name + "_PlayerCar", car.vehicle.graphicMesh);
        bodyNode = sceneManager->getRootSceneNode()->createChildSceneNode(name + "_PlayerCarNode");
        bodyNode->attachObject(bodyEntity);
        bodyMaterial = std::make_unique<EntityMaterialInstance>(bodyEntity);
        bodyMaterial->setTransparency(kTransparency);
        for (std::size_t i = 0; i < wheelCount; ++i)
        {
            const WheelDesc& wheel = car.vehicle.wheels[i];
            Ogre::Entity* entity = createMeshEntity(*sceneManager, wheelName(i), wheel.mesh);
            wheelEntities.push_back(entity);
            // The same nodes the car has: the wheel turned a quarter, its roll node again.
            Ogre::SceneNode* wheelNode =
                bodyNode->createChildSceneNode(wheelName(i) + "Node", wheel.position, wheel.orientation);
            // Both nodes store their initial state so that place can reset them and apply each
            // frame's values afresh, instead of adding to the previous frame's.
            wheelNode->setInitialState();
            wheelNodes.push_back(wheelNode);
            Ogre::SceneNode* rollNode =
                wheelNode->createChildSceneNode(wheelName(i) + "NodeRoll", Ogre::Vector3::ZERO, wheel.orientation);
            rollNode->setInitialState();
            rollNode->attachObject(entity);
            rollNodes.push_back(rollNode);
            wheelMaterials.push_back(std::make_unique<EntityMaterialInstance>(entity));
            wheelMaterials.back()->setTransparency(kTransparency);
        }
    }
    catch (const Ogre::Exception& failure)
    {
        return refuse("the car's meshes: " + failure.getDescription());
    }
    // The first call moves the cleared pose into previous and reads frame 0; the second shifts
    // frame 0 into previous and reads frame 1, so place(0) stands the ghost on frame 0 with frame
    // 1 next.
    applyFrame(recording.nextFrame());
    applyFrame(recording.nextFrame());
    place(0.0f);
    return true;
}

void CarPlayer::play()
{
    playing = true;
    paused = false;
}

// Frames mark instants: n frames span n − 1 intervals, so 201 frames at 0.05 s make 10 s; one
// frame or none gives 0.
float CarPlayer::getRunSeconds() const
{
    const unsigned frames = recording.getFrameCount();
    return frames > 1 ? static_cast<float>(frames - 1) * frameInterval : 0.0f;
}

void CarPlayer::stop()
{
    playing = false;
    paused = false;
}

// Shifts current into previous, then reads the new current; a null frame changes nothing. The
// quaternion is normalised so Slerp gets unit length, and the wheel vectors are resized to
// wheelCount before each is read.
void CarPlayer::applyFrame(const CarStateWriter::Frame* frame)
{
    if (!bodyNode || !frame)
        return;
    previousPosition = currentPosition;
    previousOrientation = currentOrientation;
    currentPosition = Ogre::Vector3(valueOf(*frame, "posx"), valueOf(*frame, "posy"), valueOf(*frame, "posz"));
    currentOrientation = Ogre::Quaternion(valueOf(*frame, "quatw"), valueOf(*frame, "quatx"),
                                          valueOf(*frame, "quaty"), valueOf(*frame, "quatz"));
    currentOrientation.normalise();
    previousOffsets = currentOffsets;
    previousSteer = currentSteer;
    previousRoll = currentRoll;
    currentOffsets.assign(wheelCount, 0.0f);
    currentSteer.assign(wheelCount, 0.0f);
    currentRoll.assign(wheelCount, 0.0f);
    for (std::size_t i = 0; i < wheelCount; ++i)
    {
        currentOffsets[i] = valueOf(*frame, CarRecorder::wheelKey(i, "y"));
        currentSteer[i] = valueOf(*frame, CarRecorder::wheelKey(i, "steer"));
        currentRoll[i] = valueOf(*frame, CarRecorder::wheelKey(i, "roll"));
    }
}

// Each whole frameInterval in the accumulator consumes one frame: at 0.05 s with 0.12 s
// accumulated, two frames are applied, 0.02 s is left and the ghost is placed at t = 0.4. Past the
// end, nextFrame keeps returning the last frame, so the ghost comes to rest there.
void CarPlayer::update(float seconds)
{
    if (!playing || paused || !bodyNode)
        return;
    playedSeconds += seconds;
    accumulator += seconds;
    if (accumulator >= frameInterval)
    {
        const int frames = static_cast<int>(accumulator / frameInterval);
        accumulator -= frames * frameInterval;
        for (int i = 0; i < frames; ++i)
            applyFrame(recording.nextFrame());
    }
    // After the loop the accumulator is below frameInterval, so t stays in [0, 1).
    place(accumulator > 0.0f ? accumulator / frameInterval : 0.0f);
}

// Needs bodyNode. Wheels move only once previousOffsets has wheelCount entries, which takes two
// applyFrame calls after load.
void CarPlayer::place(float t)
{
    bodyNode->setPosition(previousPosition + (currentPosition - previousPosition) * t);
    bodyNode->setOrientation(Ogre::Quaternion::Slerp(t, previousOrientation, currentOrientation, true));
    const bool haveWheels = previousOffsets.size() == wheelCount && wheelNodes.size() == wheelCount;
    for (std::size_t i = 0; haveWheels && i < wheelCount; ++i)
    {
        wheelNodes[i]->resetToInitialState();
        // The suspension offset moves in the parent's space and steering yaws about the wheel's
        // own axis; the roll goes to the child node so it does not turn the steering axis.
        wheelNodes[i]->translate(0, lerp(previousOffsets[i], currentOffsets[i], t), 0, Ogre::Node::TS_PARENT);
        wheelNodes[i]->yaw(Ogre::Radian(lerp(previousSteer[i], currentSteer[i], t)), Ogre::Node::TS_LOCAL);
        rollNodes[i]->resetToInitialState();
        rollNodes[i]->roll(Ogre::Radian(lerpAngle(previousRoll[i], currentRoll[i], t)), Ogre::Node::TS_LOCAL);
    }
}

void CarPlayer::clear()
{
    // Materials are released first, while their entities still exist; roll nodes go before their
    // parent wheel nodes, and each node is detached before its entity is destroyed.
    bodyMaterial.reset();
    wheelMaterials.clear();
    for (std::size_t i = 0; i < wheelNodes.size(); ++i)
    {
        rollNodes[i]->detachAllObjects();
        sceneManager->destroySceneNode(rollNodes[i]);
        sceneManager->destroySceneNode(wheelNodes[i]);
    }
    for (Ogre::Entity* entity : wheelEntities)
        sceneManager->destroyEntity(entity);
    wheelNodes.clear();
    rollNodes.clear();
    wheelEntities.clear();
    if (bodyNode)
    {
        bodyNode->detachAllObjects();
        sceneManager->destroySceneNode(bodyNode);
        bodyNode = nullptr;
    }
    if (bodyEntity)
    {
        sceneManager->destroyEntity(bodyEntity);
        bodyEntity = nullptr;
    }
    // Every field returns to its unloaded value, and the empty recording makes getRunSeconds 0.
    playing = paused = false;
    intervalSteps = 0;
    frameInterval = kStepSeconds;
    accumulator = 0.0f;
    playedSeconds = 0.0f;
    wheelCount = 0;
    previousPosition = currentPosition = Ogre::Vector3::ZERO;
    previousOrientation = currentOrientation = Ogre::Quaternion::IDENTITY;
    previousOffsets.clear();
    currentOffsets.clear();
    previousSteer.clear();
    currentSteer.clear();
    previousRoll.clear();
    currentRoll.clear();
    recording = CarStateWriter();
}
