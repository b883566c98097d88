// One race's rules wired to the race scene: tracker, car, beeps, music, recorder, ghost and
// the on-screen display.
#include "GamePlay.h"

#include "CarPlayer.h"
#include "CarRecorder.h"
#include "CheckPointArrow.h"
#include "LogStream.h"
#include "RegularFile.h"
#include "XMLParser.h"
#include "ai/StrategicAI.h"
#include "physic/Car.h"
#include "physic/CarDesc.h"
#include "sound/NodeSound.h"
#include "sound/SBMusicPlayer.h"
#include "sound/SoundManager.h"
#include "track/CheckPointTracker.h"

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayContainer.h>
#include <OGRE/Overlay/OgreTextAreaOverlayElement.h>
#include <OGRE/Overlay/OgreFont.h>
#include <OGRE/Overlay/OgreOverlayElement.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include <cstdio>

namespace
{
// Render queue group given to the arrow entity in createOnScreenGUI.
constexpr Ogre::uint8 kArrowQueue = 100;

// Shorthand for the shared log stream that every failure message in this file goes to.
std::ostream& log()
{
    return LogStream::getInstance()->getStream();
}
}  // namespace

// The rules get this object as their services while it is still being built. The header declares
// them as the last member, so the other members already exist when the rules are constructed. The
// steps below then fill in the display, sounds and ghost. A final reset makes the rules start
// again with all of them in place.
GamePlay::GamePlay(Ogre::SceneManager* sceneManager, CheckPointTracker* tracker, CameraRig* /*cameraRig*/,
                   const std::string& highScorePath)
    : sceneManager(sceneManager), tracker(tracker), rules(this, highScorePath)
{
    createOnScreenGUI();

    SoundManager* sound = SoundManager::getInstance();
    // Both beeps are created and stopped at once, so nothing sounds until the rules ask for the
    // countdown or start beep.
    beep1 = sound->create2DNodeSound(nullptr, kBeep1File, false, "SoundEffects");
    beep1->stop();
    beep2 = sound->create2DNodeSound(nullptr, kBeep2File, false, "SoundEffects");
    beep2->stop();
    // Without a sound base, music stays null and every music service below does nothing.
    if (sound->getSoundBase()) {
        music = std::make_unique<SBMusicPlayer>(sound->getSoundBase());
        music->setShuffle(true);
        if (!music->loadPlaylist(kMusicFolder, "Music"))
            log() << "No race music in " << kMusicFolder << std::endl;
        music->stop();
    }

    ghost = std::make_unique<CarPlayer>(kGhostName, sceneManager);
    // A failed car file only leaves ghostCar null, and loadGhost then skips every ghost.
    try {
        ghostCar = XMLParser().loadCar(kGhostCarFile);
    } catch (const std::exception& error) {
        log() << "No ghost car, races run without a ghost: " << error.what() << std::endl;
    }
    rules.reset();
}

GamePlay::~GamePlay()
{
    // The beeps are handed back to the sound manager, which destroyed them; the ghost, recorder
    // and music go with their unique pointers.
    SoundManager::getInstance()->destroyNodeSound(std::move(beep1));
    SoundManager::getInstance()->destroyNodeSound(std::move(beep2));
    // The arrow leaves the overlay before its node is destroyed, so the overlay never keeps a
    // destroyed node. The entity is detached and destroyed by the name it was created with.
    if (arrowNode) {
        if (display)
            display->remove3D(arrowNode);
        arrowNode->detachAllObjects();
        if (sceneManager->hasEntity("Arrow"))
            sceneManager->destroyEntity("Arrow");
        sceneManager->destroySceneNode(arrowNode);
    }
    if (display)
        display->hide();
}

// A new recorder is bound to the new car and replaces any earlier one and its recording. The car
// is held still until the rules release it.
void GamePlay::setCar(Car* newCar)
{
    car = newCar;
    recorder = std::make_unique<CarRecorder>(car, CarRecorder::kRaceInterval);
    holdCar(true);
}

void GamePlay::createOnScreenGUI()
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    display = overlays ? overlays->getByName(kOverlayName) : nullptr;
    // Without the overlay no arrow is made either, so arrowNode stays null and setArrowColour
    // returns early.
    if (!display) {
        log() << "The overlay " << kOverlayName << " is missing: the race runs without its display" << std::endl;
        return;
    }
    // The engine loads a text area's font when it first draws it, but lays out the captions
    // before that: a caption the script gives (a label), laid out once, stays an empty row of
    // glyphs. Load the font first and lay the captions out again.
    for (Ogre::OverlayContainer* container : display->get2DElements())
        for (const auto& child : container->getChildren())
            if (auto* text = dynamic_cast<Ogre::TextAreaOverlayElement*>(child.second); text && text->getFont()) {
                text->getFont()->load();
                text->setCaption(text->getCaption());
            }
    // The material must exist before the entity is created, because the entity is given the
    // material by name.
    createArrowMaterial();
    Ogre::Entity* arrow = nullptr;
    // A missing arrow mesh only drops the arrow: the captions still work and arrowNode stays null.
    try {
        arrow = sceneManager->createEntity("Arrow", kArrowMesh);
    } catch (const Ogre::Exception& error) {
        log() << "No arrow to the checkpoints: " << error.getFullDescription() << std::endl;
        return;
    }
    arrow->setMaterialName(kArrowMaterial);
    arrow->setRenderQueueGroup(kArrowQueue);
    // The arrow hangs on the very node the overlay is given: the overlay culls its nodes by
    // their bounds, and an octree scene node's bounds hold only its own objects, so an empty
    // parent would hide the arrow.
    arrowNode = sceneManager->createSceneNode();
    arrowNode->attachObject(arrow);
    arrowNode->translate(CheckPointArrow::kOffset);
    // The offset becomes the node's initial state, so each reset in setArrowColour returns to it
    // unrotated. The yaw is therefore set afresh every frame and does not build up.
    arrowNode->setInitialState();
    display->add3D(arrowNode);
}

void GamePlay::createArrowMaterial()
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // An existing material of this name is reused, so a second race rewrites the same pass instead
    // of creating a duplicate.
    Ogre::MaterialPtr material = materials.getByName(kArrowMaterial, Ogre::RGN_DEFAULT);
    if (!material)
        material = materials.create(kArrowMaterial, Ogre::RGN_DEFAULT);
    arrowPass = material->getTechnique(0)->getPass(0);
    arrowPass->setLightingEnabled(true);
    // With depth checks and depth writes off, the arrow is drawn over the scene instead of being
    // hidden behind it.
    arrowPass->setDepthCheckEnabled(false);
    arrowPass->setDepthWriteEnabled(false);
    arrowPass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    arrowPass->setAmbient(CheckPointArrow::kAhead * 0.5f);
    arrowPass->setDiffuse(CheckPointArrow::kAhead);
}

void GamePlay::onPhysicFrame(float /*alpha*/, float /*alphaTime*/, float frameDt)
{
    // The end state is read before the update, so the message is written only on the frame the
    // ghost reaches its end, not on every later frame.
    const bool wasAtEnd = ghost->isAtEnd();
    ghost->update(frameDt);
    // Whether the ghost keeps step with the race clock: it should reach its last frame when
    // the clock shows the recording's span.
    if (ghost->isPlaying() && !wasAtEnd && ghost->isAtEnd()) {
        char seconds[64];
        // The timer counts milliseconds, so 61250 becomes "61.250 s".
        std::snprintf(seconds, sizeof seconds, "%.3f s, %.3f s played of its %.3f s run",
                      rules.getTimer().getTime() / 1000.0, ghost->getPlayedSeconds(), ghost->getRunSeconds());
        debugLog() << "Ghost at its last frame at race time " << seconds << std::endl;
    }
}

void GamePlay::update(float dtSeconds)
{
    // Called once per physics step with that step's length.
    rules.update(dtSeconds);
}

void GamePlay::updateGUI()
{
    // The phase is updated first, so the countdown and difference captions below match the current
    // phase.
    rules.updatePhase();
    if (car) {
        setCaption("Gear", RaceRules::gearText(car->getGear()));
        // The speed and RPM captions are truncated, not rounded, so a wheel speed of 87.9 shows
        // "87".
        setCaption("Speed", std::to_string(static_cast<int>(car->getWheelSpeed())));
        setCaption("RPM", std::to_string(static_cast<int>(car->getRpm())));
    }
    setCaption("RaceTime", rules.getTimer().toString());
    setCaption("BestRaceTime", rules.getBestTimeText());
    setCaption("CheckPointDiff", rules.getDifferenceText());
    setCaption("Countdown", rules.getCountdownText());
    setArrowColour();
}

void GamePlay::setArrowColour()
{
    // The arrow is aimed only when a car with a scene node exists and the arrow was created.
    if (!car || !car->getNode() || !arrowNode)
        return;
    const Ogre::Vector3 position = car->getNode()->_getDerivedPosition();
    // Only the world x and z are passed, so the angle lies on the ground plane and ignores height.
    const float angle = CheckPointArrow::angleToCheckPoint(car->getHeading(false), {position.x, position.z},
                                                           tracker->getCheckPointPosition(0));
    arrowNode->resetToInitialState();
    arrowNode->yaw(Ogre::Radian(-angle), Ogre::Node::TS_LOCAL);
    // The ambient colour stays at half the diffuse, as in createArrowMaterial.
    const Ogre::ColourValue colour = CheckPointArrow::colourFor(angle);
    arrowPass->setDiffuse(colour);
    arrowPass->setAmbient(colour * 0.5f);
}

void GamePlay::setCaption(const char* element, const std::string& caption)
{
    if (!display)
        return;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // Elements are looked up by name in the overlay manager, and an unknown name is silently
    // skipped.
    if (overlays.hasOverlayElement(element))
        overlays.getOverlayElement(element)->setCaption(caption);
}

std::string GamePlay::getCaption(const std::string& element) const
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    // Returns an empty string when there is no display, no overlay manager or no element of that
    // name.
    if (!display || !overlays || !overlays->hasOverlayElement(element))
        return "";
    return overlays->getOverlayElement(element)->getCaption();
}

void GamePlay::setGUIVisible(bool visible)
{
    if (display) {
        if (visible)
            display->show();
        else
            display->hide();
    }
    // The AI's debug display follows the race display.
    if (strategicAI)
        strategicAI->setDebugGUI(visible);
}

bool GamePlay::updateCourse()
{
    // The tracker services only forward to the tracker and return its answer unchanged.
    return tracker->update();
}

bool GamePlay::takePassedCheckPoint()
{
    return tracker->takePassed();
}

void GamePlay::restartCourse()
{
    tracker->restart();
}

void GamePlay::resetCarToCheckPoint()
{
    tracker->resetCar();
}

void GamePlay::holdCar(bool held)
{
    // The car services do nothing until setCar has given a car.
    if (car)
        car->setStopped(held);
}

void GamePlay::stopCarSounds()
{
    if (car)
        car->stopSounds();
}

void GamePlay::enableCarSounds()
{
    if (car)
        car->enableSounds();
}

void GamePlay::playCountdownBeep()
{
    if (beep1)
        beep1->restart();
}

void GamePlay::playStartBeep()
{
    if (beep2)
        beep2->restart();
}

void GamePlay::playMusic()
{
    if (music)
        music->play();
}

void GamePlay::pauseMusic()
{
    if (music)
        music->pause();
}

void GamePlay::updateMusic()
{
    if (music)
        music->update();
}

void GamePlay::startRecording()
{
    // The recorder is null until setCar, so recording before a car is set does nothing.
    if (recorder)
        recorder->start();
}

void GamePlay::recordStep()
{
    if (recorder)
        recorder->record();
}

void GamePlay::stopRecording()
{
    if (recorder)
        recorder->stop();
}

const CarStateWriter* GamePlay::getRecording() const
{
    // Null until setCar has created a recorder.
    return recorder ? recorder->getRecording() : nullptr;
}

void GamePlay::loadGhost(const std::string& path)
{
    // The previous ghost is cleared first, so it never plays again when this load is skipped or
    // fails.
    ghost->clear();
    std::string error;
    if (!ghostCar)
        return;
    if (!isAbsentOrRegularFile(path, &error))
    {
        log() << "Race without a ghost: " << path << ": " << error << std::endl;
        return;
    }
    // A path that does not exist yet passed the check above; it means there is no recording to
    // load.
    if (!isRegularFile(path))
        return;  // no best run yet
    if (!ghost->load(path, *ghostCar, &error))
        log() << "Race without a ghost: " << error << std::endl;
}

void GamePlay::playGhost()
{
    if (!ghost->hasGhost())
        return;
    ghost->play();
    // A zero-length update right after play updates the ghost once before the next physics frame
    // without advancing its time.
    ghost->update(0.0f);
}

void GamePlay::stopGhost()
{
    ghost->stop();
}

void GamePlay::resetDrivers()
{
    // Does nothing when no AI was set.
    if (strategicAI)
        strategicAI->reset();
}
