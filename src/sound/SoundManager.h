// The sound facade: one object, made at its first use, that owns the sound system and the
// listener, and moves the node sounds it made (held by their owners) with their scene nodes.
#pragma once

#include "sound/SoundFile.h"

#include <OGRE/OgreVector.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Camera;
class SceneManager;
}
class NodeSound;
class SoundBase;
class SoundGroup;
class SoundManager;

// Lets a node sound go through the facade that made it (stopped, forgotten, its sound removed,
// deleted). One that outlives its facade, a static owner's at exit, is stopped and deleted.
class NodeSoundRelease
{
public:
    NodeSoundRelease() = default;
    NodeSoundRelease(SoundManager* facade, std::weak_ptr<const void> facadeAlive)
        : facade(facade), facadeAlive(std::move(facadeAlive))
    {
    }
    void operator()(NodeSound* nodeSound) const;

private:
    SoundManager* facade = nullptr;
    std::weak_ptr<const void> facadeAlive;
};

// A node sound held by its owner, who deletes it through the facade by letting it go.
using NodeSoundPtr = std::unique_ptr<NodeSound, NodeSoundRelease>;

class SoundManager
{
public:
    static SoundManager* getInstance();

    // A facade over a given sound system; clockSeconds tells the time (steady clock when empty).
    explicit SoundManager(std::unique_ptr<SoundBase> soundBase, std::function<double()> clockSeconds = {});
    // The node sounds still listed stay with their owners: they are only stopped here.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The camera the listener follows (the race camera rig's); null leaves the listener where it is.
    void setCamera(Ogre::Camera* camera);

    bool isMuted();
    void setMute(bool mute);
    void setVolume(float volume);
    float getVolume();
    SoundBase* getSoundBase() { return soundBase.get(); }
    SoundGroup* getGroup(const std::string& name);

    // Never null: when the file can't be loaded the node sound has an empty sound. The caller
    // owns it; the facade moves it with its node until it is destroyed or forgotten.
    NodeSoundPtr create3DNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop,
                                   const std::string& group);
    // Streamed and without position: callers pass a null scene manager.
    NodeSoundPtr create2DNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop,
                                   const std::string& group);
    NodeSoundPtr createNodeSound(Ogre::SceneManager* sceneManager, const std::string& file, bool loop, bool is3D,
                                 bool stream, const std::string& group);
    // Stops the node sound, drops it from the list when it is there and its sound from the
    // sound system, and deletes it. Null is ignored. Letting a NodeSoundPtr go does the same.
    void destroyNodeSound(NodeSoundPtr nodeSound);
    // Forgets every node sound without deleting it (an engine restart): their owners keep them
    // and destroy them later; the facade no longer moves them.
    void clearNodeSounds();
    size_t nodeSoundCount() const { return nodeSounds.size(); }

    // Once per frame: moves the listener with the camera and updates every sound.
    void update();

private:
    friend class NodeSoundRelease;
    SoundManager();
    void updateListener();
    void release(NodeSound* nodeSound);

    std::unique_ptr<SoundBase> soundBase;
    Ogre::Camera* camera = nullptr;
    std::vector<NodeSound*> nodeSounds;  // the ones moved each frame; their owners hold them
    Ogre::Vector3 lastListenerPosition = Ogre::Vector3::ZERO;
    double lastListenerSeconds = 0.0;
    bool listenerPlaced = false;  // false until the first update after a camera is set
    Ogre::Vector3 listenerVelocity = Ogre::Vector3::ZERO;
    std::function<double()> clock;
    std::string pendingLog;  // start-up report, written with the first update (the log opens after us)
    std::shared_ptr<const void> alive = std::make_shared<int>(0);  // expires with the facade
};
