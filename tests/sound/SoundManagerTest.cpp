// The facade's rules: the listener follows the camera in units per second and faces where it
// looks, node sounds follow their nodes, and a missing file or device never breaks the game.
#include "FakeSound.h"

#include "sound/NodeSound.h"
#include "sound/SoundManager.h"
#include "support/HeadlessOgre.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

namespace
{
struct FacadeFixture : ::testing::Test
{
    FacadeFixture()
    {
        auto fake = std::make_unique<FakeSoundBase>();
        base = fake.get();
        facade = std::make_unique<SoundManager>(std::move(fake), [this] { return now; });
        scene = HeadlessOgre::createSceneManager();
        cameraNode = scene->getRootSceneNode()->createChildSceneNode("CameraNode");
        camera = scene->createCamera("Camera");
        cameraNode->attachObject(camera);
    }
    ~FacadeFixture() override
    {
        facade.reset();
        HeadlessOgre::root().destroySceneManager(scene);
    }
    Ogre::Vector3 listenerVelocity() const
    {
        const float* v = base->getListenerVelocity();
        return {v[0], v[1], v[2]};
    }
    // Where a point lies for the listener, as OpenAL hears it: (right, up, ahead), the right
    // being at x up.
    Ogre::Vector3 heardAt(const float* point) const
    {
        const float* p = base->getListenerPosition();
        const float* f = base->getListenerForward();
        const float* u = base->getListenerUp();
        const Ogre::Vector3 at = Ogre::Vector3(f[0], f[1], f[2]).normalisedCopy();
        const Ogre::Vector3 right = at.crossProduct(Ogre::Vector3(u[0], u[1], u[2])).normalisedCopy();
        const Ogre::Vector3 up = right.crossProduct(at);
        const Ogre::Vector3 offset = Ogre::Vector3(point[0], point[1], point[2]) - Ogre::Vector3(p[0], p[1], p[2]);
        return {offset.dotProduct(right), offset.dotProduct(up), offset.dotProduct(at)};
    }

    double now = 100.0;
    FakeSoundBase* base = nullptr;
    std::unique_ptr<SoundManager> facade;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    Ogre::Camera* camera = nullptr;
};
}

TEST_F(FacadeFixture, ListenerVelocityIsInUnitsPerSecondWithoutAStartSpike)
{
    cameraNode->setPosition(500, 0, 0);
    facade->update();  // no camera yet: the listener stays
    facade->setCamera(camera);
    now += 0.5;
    facade->update();
    EXPECT_EQ(listenerVelocity(), Ogre::Vector3::ZERO) << "the first update after a camera is set";

    now += 0.5;
    facade->update();
    EXPECT_EQ(listenerVelocity(), Ogre::Vector3::ZERO) << "a camera that did not move";

    cameraNode->translate(10, 0, 0);
    now += 0.5;
    facade->update();
    EXPECT_TRUE(listenerVelocity().positionEquals(Ogre::Vector3(20, 0, 0), 1e-3f)) << listenerVelocity();

    // The loop updates twice per pass: an update with no time passed keeps the velocity.
    facade->update();
    EXPECT_TRUE(listenerVelocity().positionEquals(Ogre::Vector3(20, 0, 0), 1e-3f));

    // A camera handed over far away is no jump.
    facade->setCamera(nullptr);
    cameraNode->setPosition(-3000, 0, 0);
    facade->setCamera(camera);
    now += 0.01;
    facade->update();
    EXPECT_EQ(listenerVelocity(), Ogre::Vector3::ZERO);
}

TEST_F(FacadeFixture, ASoundOnTheCamerasRightIsHeardOnTheRightAndOneAheadAhead)
{
    Ogre::SceneNode* rightNode = scene->getRootSceneNode()->createChildSceneNode("RightOfCamera");
    Ogre::SceneNode* aheadNode = scene->getRootSceneNode()->createChildSceneNode("AheadOfCamera");
    NodeSoundPtr onTheRight = facade->create3DNodeSound(scene, "engine.ogg", true, "SoundEffects");
    onTheRight->setNodeName("RightOfCamera");
    NodeSoundPtr ahead = facade->create3DNodeSound(scene, "skid.ogg", true, "SoundEffects");
    ahead->setNodeName("AheadOfCamera");
    facade->setCamera(camera);
    cameraNode->setPosition(40, 3, -70);

    const Ogre::Vector3 up = Ogre::Vector3::UNIT_Y;
    struct Case
    {
        const char* name;
        Ogre::Quaternion turn;
    } cases[] = {
        {"turned a quarter left", Ogre::Quaternion(Ogre::Degree(90), up)},
        {"turned round", Ogre::Quaternion(Ogre::Degree(180), up)},
        {"turned a little right", Ogre::Quaternion(Ogre::Degree(-30), up)},
        {"turned back left, looking down, rolled",
         Ogre::Quaternion(Ogre::Degree(135), up) * Ogre::Quaternion(Ogre::Degree(-25), Ogre::Vector3::UNIT_X) *
             Ogre::Quaternion(Ogre::Degree(10), Ogre::Vector3::UNIT_Z)},
    };
    constexpr float kDistance = 10.0f;  // world units from the camera
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cameraNode->setOrientation(c.turn);
        rightNode->setPosition(camera->getRealPosition() + kDistance * camera->getRealRight());
        aheadNode->setPosition(camera->getRealPosition() + kDistance * camera->getRealDirection());
        facade->update();
        const Ogre::Vector3 heardRight = heardAt(onTheRight->getSound()->getPosition());
        EXPECT_TRUE(heardRight.positionEquals(Ogre::Vector3(kDistance, 0, 0), 1e-3f)) << heardRight;
        const Ogre::Vector3 heardAhead = heardAt(ahead->getSound()->getPosition());
        EXPECT_TRUE(heardAhead.positionEquals(Ogre::Vector3(0, 0, kDistance), 1e-3f)) << heardAhead;
    }
}

TEST_F(FacadeFixture, NodeSoundsFollowTheirNodes)
{
    Ogre::SceneNode* car = scene->getRootSceneNode()->createChildSceneNode("CarNode");
    car->setPosition(1, 2, 3);
    NodeSoundPtr engine = facade->create3DNodeSound(scene, "engine.ogg", true, "SoundEffects");
    engine->setNodeName("CarNode");
    NodeSoundPtr unnamed = facade->create3DNodeSound(scene, "skid.ogg", true, "SoundEffects");
    unnamed->getSound()->setPosition(7, 7, 7);
    NodeSoundPtr lost = facade->create3DNodeSound(scene, "touch.ogg", false, "SoundEffects");
    lost->setNodeName("NoSuchNode");
    facade->update();
    EXPECT_FLOAT_EQ(engine->getSound()->getPosition()[2], 3.0f);
    EXPECT_FLOAT_EQ(unnamed->getSound()->getPosition()[0], 7.0f) << "an empty node name keeps the position";
    EXPECT_FLOAT_EQ(lost->getSound()->getPosition()[0], 0.0f);

    // A destroyed node sound is no longer moved; the others still are.
    SoundFilePtr engineSound = engine->getSound();
    facade->destroyNodeSound(std::move(engine));
    car->setPosition(9, 9, 9);
    lost->setNodeName("CarNode");
    facade->update();
    EXPECT_FLOAT_EQ(engineSound->getPosition()[0], 1.0f);
    EXPECT_FLOAT_EQ(lost->getSound()->getPosition()[0], 9.0f);
    EXPECT_EQ(facade->nodeSoundCount(), 2u);
}

TEST_F(FacadeFixture, AMissingFileGivesAnEmptyNodeSoundThatDoesNothing)
{
    base->missing.insert("../media/sounds/none.ogg");
    NodeSoundPtr missing = facade->create2DNodeSound(nullptr, "../media/sounds/none.ogg", false, "SoundEffects");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->getSound());
    missing->play();
    missing->setVelocity(1, 2, 3);
    missing->setNodeName("Anything");
    EXPECT_FALSE(missing->isPlaying());
    facade->update();
    facade->destroyNodeSound(std::move(missing));
    EXPECT_EQ(facade->nodeSoundCount(), 0u);
}

TEST_F(FacadeFixture, DestroyingANodeSoundStopsAndRemovesItsSound)
{
    NodeSoundPtr beep = facade->create2DNodeSound(nullptr, "beep.ogg", false, "SoundEffects");
    beep->play();
    EXPECT_TRUE(beep->isPlaying());
    facade->destroyNodeSound(std::move(beep));
    EXPECT_FALSE(base->last().playing);
    EXPECT_EQ(base->soundCount(), 0u);
    EXPECT_EQ(facade->nodeSoundCount(), 0u);
    facade->destroyNodeSound(nullptr);

    // An owner letting its node sound go destroys it the same way.
    NodeSoundPtr other = facade->create2DNodeSound(nullptr, "beep.ogg", false, "SoundEffects");
    other->play();
    other.reset();
    EXPECT_FALSE(base->last().playing);
    EXPECT_EQ(base->soundCount(), 0u);
    EXPECT_EQ(facade->nodeSoundCount(), 0u);
}

// The sanitizer build tells a node sound deleted twice, or never, or moved after its deletion.
TEST_F(FacadeFixture, AnEngineRestartForgetsTheNodeSoundsAndTheirOwnersDestroyThem)
{
    Ogre::SceneNode* car = scene->getRootSceneNode()->createChildSceneNode("CarNode");
    NodeSoundPtr engine = facade->create3DNodeSound(scene, "engine.ogg", true, "SoundEffects");
    engine->setNodeName("CarNode");
    engine->play();
    NodeSoundPtr music = facade->create2DNodeSound(nullptr, "music.ogg", true, "Music");
    music->play();
    facade->clearNodeSounds();
    EXPECT_EQ(facade->nodeSoundCount(), 0u);
    EXPECT_TRUE(engine->isPlaying()) << "forgotten, not stopped";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(base->soundCount(), 2u);

    car->setPosition(5, 0, 0);
    facade->update();
    EXPECT_FLOAT_EQ(engine->getSound()->getPosition()[0], 0.0f) << "a forgotten node sound is no longer moved";

    // Not in the list any more, still stopped, removed and deleted once.
    const SoundFilePtr engineSound = engine->getSound();
    facade->destroyNodeSound(std::move(engine));
    EXPECT_FALSE(engineSound->isPlaying());
    EXPECT_EQ(base->soundCount(), 1u);
    facade->update();

    // The facade goes first (a static owner's music at exit): the music stops with it and is
    // deleted by its owner alone.
    const SoundFilePtr musicSound = music->getSound();
    NodeSoundPtr listed = facade->create2DNodeSound(nullptr, "beep.ogg", false, "SoundEffects");
    listed->play();
    facade.reset();
    EXPECT_FALSE(listed->isPlaying()) << "the facade stops what it still lists";
    listed.reset();
    music.reset();
    EXPECT_FALSE(musicSound->isPlaying());
}

TEST_F(FacadeFixture, MuteAndVolumeReachTheSoundSystem)
{
    facade->setVolume(0.4f);
    facade->setMute(true);
    EXPECT_TRUE(facade->isMuted());
    EXPECT_FLOAT_EQ(facade->getVolume(), 0.4f);
    facade->getGroup("Music")->setVolume(0.8f);
    EXPECT_FLOAT_EQ(base->getGroup("Music")->getVolume(), 0.8f);
}

// The shared facade opens the default device: without one it must be silent and harmless.
TEST(StaticFacade, WithoutADeviceEveryCallDoesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The facade is made at its first use, in the child process, with this driver list: no device.
    setenv("ALSOFT_DRIVERS", "nosuchdriver", 1);
    EXPECT_EXIT(
        {
            SoundManager* facade = SoundManager::getInstance();
            NodeSoundPtr music = facade->create2DNodeSound(nullptr, "../media/sounds/menu_theme.ogg", true, "Music");
            music->play();
            facade->setMute(true);
            facade->setVolume(0.5f);
            facade->getGroup("Music")->setVolume(0.2f);
            facade->getSoundBase()->playOnce(music->getSound());
            facade->update();
            const bool silent = music && !music->getSound() && !music->isPlaying();
            facade->destroyNodeSound(std::move(music));
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("ALSOFT_DRIVERS");
}
