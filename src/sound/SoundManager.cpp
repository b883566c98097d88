// The sound facade.
#include "sound/SoundManager.h"

#include "LogStream.h"
#include "sound/NodeSound.h"
#include "sound/SoundBaseOpenAL.h"

#include <OGRE/OgreCamera.h>

#include <algorithm>
#include <chrono>

namespace
{
// Two listener updates closer than this keep the last velocity: the frame loop updates
// twice per pass, and a tiny interval would turn any jitter into a huge speed.
constexpr double kMinVelocityIntervalSeconds = 0.001;

// Seconds since the steady clock's own epoch; only differences between two readings are used, for
// the listener's velocity.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}

SoundManager* SoundManager::getInstance()
{
    // Opened at first use, not before main: a program that never sounds never opens a device.
    static SoundManager instance;
    return &instance;
}

SoundManager::SoundManager() : soundBase(std::make_unique<SoundBaseOpenAL>()), clock(steadySeconds)
{
    // The cast holds because soundBase was made as a SoundBaseOpenAL on the line before; init
    // reports failure by throwing a std::string.
    auto* openAL = static_cast<SoundBaseOpenAL*>(soundBase.get());
    try
    {
        openAL->init();
        pendingLog = openAL->getStartupReport() + "\n";
    }
    catch (const std::string& message)
    {
        // On failure the facade is still made, with the uninitialised sound system, and the
        // message waits in pendingLog until the first update writes it.
        pendingLog = openAL->getStartupReport() + "\n" + message + ": no sound device, sound is off\n";
    }
}

// An empty clockSeconds falls back to the steady clock, so a caller can pass its own clock to
// drive the listener's velocity by hand.
SoundManager::SoundManager(std::unique_ptr<SoundBase> base, std::function<double()> clockSeconds)
    : soundBase(std::move(base)), clock(clockSeconds ? std::move(clockSeconds) : steadySeconds)
{
}

SoundManager::~SoundManager()
{
    // Expiring alive first means a NodeSoundPtr let go after this point stops and deletes its node
    // sound itself instead of calling release on a destroyed facade.
    alive.reset();
    for (NodeSound* nodeSound : nodeSounds)
        nodeSound->stop();
    nodeSounds.clear();
    soundBase->release();
}

void SoundManager::setCamera(Ogre::Camera* newCamera)
{
    camera = newCamera;
    // Cleared so that the next update starts the new camera at zero velocity instead of measuring
    // the jump between two cameras as speed.
    listenerPlaced = false;
}

bool SoundManager::isMuted()
{
    return soundBase->isMuted();
}

void SoundManager::setMute(bool mute)
{
    soundBase->setMute(mute);
}

void SoundManager::setVolume(float volume)
{
    soundBase->setVolume(volume);
}

float SoundManager::getVolume()
{
    return soundBase->getVolume();
}

SoundGroup* SoundManager::getGroup(const std::string& name)
{
    return soundBase->getGroup(name);
}

NodeSoundPtr SoundManager::create3DNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop,
                                             const std::string& group)
{
    return createNodeSound(sceneManager, file, loop, true, false, group);
}

NodeSoundPtr SoundManager::create2DNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop,
                                             const std::string& group)
{
    return createNodeSound(sceneManager, file, loop, false, true, group);
}

NodeSoundPtr SoundManager::createNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop,
                                           bool is3D, bool stream, const std::string& group)
{
    SoundFilePtr sound;
    try
    {
        // createSound reports a file it cannot load by throwing a std::string; the message is
        // logged and sound stays null, which NodeSound is then given.
        sound = soundBase->createSound(file, loop, is3D, stream, group);
    }
    catch (const std::string& message)
    {
        debugLog() << message << "\n";
    }
    // The deleter keeps this facade and a weak copy of alive, so letting the pointer go comes back
    // to release for as long as the facade exists.
    NodeSoundPtr nodeSound(new NodeSound(sound, sceneManager), NodeSoundRelease(this, alive));
    nodeSounds.push_back(nodeSound.get());
    return nodeSound;
}

void SoundManager::destroyNodeSound(NodeSoundPtr nodeSound)
{
    // Resetting the by-value pointer runs NodeSoundRelease; an empty pointer calls no deleter, so
    // null is ignored.
    nodeSound.reset();
}

void SoundManager::release(NodeSound* nodeSound)
{
    nodeSound->stop();
    // Erase-remove drops every listing of the pointer and changes nothing when clearNodeSounds has
    // already forgotten it.
    nodeSounds.erase(std::remove(nodeSounds.begin(), nodeSounds.end(), nodeSound), nodeSounds.end());
    // Null when the file failed to load in createNodeSound, so there is nothing to remove from the
    // sound system.
    if (nodeSound->getSound())
        soundBase->removeSound(nodeSound->getSound());
    delete nodeSound;
}

void SoundManager::clearNodeSounds()
{
    nodeSounds.clear();
}

void NodeSoundRelease::operator()(NodeSound* nodeSound) const
{
    // A default-constructed deleter has no facade and takes the else branch too.
    if (facade && !facadeAlive.expired())
        facade->release(nodeSound);
    else
    {
        nodeSound->stop();
        delete nodeSound;
    }
}

void SoundManager::updateListener()
{
    const Ogre::Vector3 position = camera->getRealPosition();
    const double now = clock();
    if (!listenerPlaced)
    {
        // A camera just handed over has no previous position to move from.
        listenerVelocity = Ogre::Vector3::ZERO;
        lastListenerPosition = position;
        lastListenerSeconds = now;
        listenerPlaced = true;
    }
    else if (now - lastListenerSeconds >= kMinVelocityIntervalSeconds)
    {
        // Example: the camera moves 0.5 units in 0.02 s, giving 25 units per second. Updates under
        // 1 ms apart keep the old velocity and the old sample, so the next update measures from
        // the older position and time.
        listenerVelocity = (position - lastListenerPosition) / static_cast<float>(now - lastListenerSeconds);
        lastListenerPosition = position;
        lastListenerSeconds = now;
    }
    const Ogre::Vector3 direction = camera->getRealDirection();
    const Ogre::Vector3 up = camera->getRealUp();
    soundBase->setListenerPosition(position.x, position.y, position.z);
    soundBase->setListenerVelocity(listenerVelocity.x, listenerVelocity.y, listenerVelocity.z);
    soundBase->setListenerOrientation(direction.x, direction.y, direction.z, up.x, up.y, up.z);
}

void SoundManager::update()
{
    // Written here rather than in the constructor because the log opens after the facade.
    if (!pendingLog.empty())
    {
        debugLog() << pendingLog;
        pendingLog.clear();
    }
    // Without a camera the listener keeps its last position, velocity and orientation.
    if (camera)
        updateListener();
    for (NodeSound* nodeSound : nodeSounds)
        nodeSound->update();
    soundBase->update();
}
