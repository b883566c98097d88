// The play state.
#include "PlayState.h"

#include "ActionMapper.h"
#include "DrivingInput.h"
#include "GameConfiguration.h"
#include "GameEnding.h"
#include "GameManager.h"
#include "GamePlay.h"
#include "GameScene.h"
#include "GuiScene.h"
#include "KeptKeys.h"
#include "RaceRestart.h"
#include "ai/StrategicAI.h"
#include "gui/HighScoreMenuState.h"
#include "gui/InGameMenuState.h"
#include "gui/MainMenuState.h"
#include "physic/Car.h"
#include "physic/PhysicBase.h"
#include "track/CheckPointTracker.h"
#include "track/MapObject.h"

#include <OGRE/OgreLogManager.h>
#include <OIS/OISKeyboard.h>

// The one instance of the state; getInstance hands out its address, so every caller works on the
// same flags and pointers.
PlayState PlayState::instance;

PlayState* PlayState::getInstance()
{
    return &instance;
}

void PlayState::enter()
{
    GameManager* manager = GameManager::getInstance();
    if (GuiScene* gui = manager->getGuiScene())
        gui->enable();
    // The scene's car, physics and strategic AI are cached from it below, and each later method
    // uses these copies until exit clears them.
    scene = manager->getGameScene();
    scene->disable();  // the view and its effects come in the start-up frames
    // New action objects on every entry, so no press or binding from an earlier race reaches this
    // one.
    driveActions = std::make_unique<DriveActions>();
    resetGameAction = std::make_unique<Action>();
    // Without a mapper the actions still exist, unbound and never pressed, and handleInput still
    // applies them each frame.
    if (actionMapper)
    {
        driveActions->bindAll(actionMapper, manager->getGameConfiguration());
        actionMapper->bind(manager->getGameConfiguration()->getResetGameKey(), resetGameAction.get());
    }
    car = scene->getCar();
    physics = scene->getPhysicBase();
    strategicAI = scene->getStrategicAI();
    mainMenuRequested = false;
    inGameMenuRequested = false;
    // From here each frame's runStartupStep takes the next start-up step, so the race starts a few
    // frames after enter.
    startup.restart();
}

void PlayState::exit()
{
    // The main menu or the window's close right after the finish: the run is not lost.
    if (scene)
    {
        if (GamePlay* rules = scene->getGamePlay(); rules && rules->saveFinishedRace())
        {
            const std::string& error = rules->getSaveError();
            Ogre::LogManager::getSingleton().logMessage("Race left after the finish: " +
                                                        (error.empty() ? std::string("results saved") : error));
            // On the way out no screen follows to tell the player; the exit status does.
            if (!error.empty())
                GameEnding::noteFailedSave();
        }
    }
    // Unbinding comes before the resets below: the mapper was given raw pointers to these actions,
    // and the resets destroy them.
    if (actionMapper)
    {
        driveActions->unbindAll(actionMapper);
        actionMapper->unbind(resetGameAction.get());
    }
    driveActions.reset();
    resetGameAction.reset();
    // Called while scene is still set; rulesSetGUIVisible does nothing once scene is null.
    rulesSetGUIVisible(false);
    // A request left over must not act in a later race.
    mainMenuRequested = false;
    inGameMenuRequested = false;
    car = nullptr;
    physics = nullptr;
    strategicAI = nullptr;
    scene = nullptr;
    // The cached pointers are cleared first, so none of them outlives the scene being reset.
    GameManager::getInstance()->resetGameScene();
}

void PlayState::pause()
{
    if (car)
        car->stopSounds();
    // physics and scene are used without a null check here and in resume, so these expect a state
    // that has been entered and not exited.
    physics->pause();
    rulesSetGUIVisible(false);
    // Another screen has taken over: an Escape from before must not open the menu later.
    inGameMenuRequested = false;
}

void PlayState::resume()
{
    // Keys typed into the menu (a name for the table) are not the driver's.
    if (driveActions)
    {
        driveActions->dropPresses();
        resetGameAction->dropPress();
    }
    physics->resume();
    rulesSetGUIVisible(true);
    // The start-up's EffectsOn step passes true as the second argument, and resuming passes false.
    scene->enableEffects(true, false);
    if (GuiScene* gui = GameManager::getInstance()->getGuiScene())
        gui->disable();
    if (car)
        car->enableSounds();
}

void PlayState::keyPressed(GameManager*, const OIS::KeyEvent& event)
{
    // Only a request is noted; frameStarted opens the menu, so the menu never opens in the middle
    // of an input callback.
    if (event.key == KeptKeys::kInGameMenu.code)
        inGameMenuRequested = true;
}

void PlayState::keyReleased(GameManager*, const OIS::KeyEvent& event)
{
    // The A key acts on release, while Escape acts on press; with no strategic AI the release is
    // ignored.
    if (event.key == KeptKeys::kNextDriver.code && strategicAI)
        strategicAI->nextOperationalAI();
}

bool PlayState::frameStarted(GameManager* manager, const Ogre::FrameEvent&)
{
    handleInput();
    runStartupStep();
    // One outcome per frame, in this order: a finished race wins over a pending Escape, and the
    // scene is only updated on frames that do not change the state.
    if (rulesRaceOver())
        openHighScoreMenu();
    else if (inGameMenuRequested)
        openInGameMenu();
    else if (mainMenuRequested)
        manager->changeState(MainMenuState::getInstance());
    else
        scene->update();
    return true;
}

bool PlayState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}

void PlayState::handleInput()
{
    if (!car || !driveActions)
        return;
    // The computer drives when the strategic AI has a driver selected; DrivingInput then receives
    // that flag along with the actions and this state, which takes the driving calls below.
    const bool computerDrives = strategicAI && strategicAI->getSelected();
    DrivingInput::apply(*driveActions, *resetGameAction, *this, computerDrives);
}

void PlayState::runStartupStep()
{
    // startup.next yields at most one step per call, None when there is nothing to do this frame.
    switch (startup.next())
    {
    case StartupSequence::Step::FixedFrameOn:
        physics->setFixedFrame(true);
        break;
    case StartupSequence::Step::EffectsOn:
        physics->setFixedFrame(false);
        if (GuiScene* gui = GameManager::getInstance()->getGuiScene())
            gui->disable();
        scene->enableEffects(true, true);
        break;
    case StartupSequence::Step::StartRace:
        rulesSetGUIVisible(true);
        rulesStartRace();
        break;
    case StartupSequence::Step::None:
        break;
    }
}

void PlayState::restartRace()
{
    if (!physics)
        return;
    // RaceRestart gets the physics and two callbacks: rulesRestart, which reports whether the
    // rules agreed to restart, and rulesStartRace.
    RaceRestart::run(*physics, [this] { return rulesRestart(); }, [this] { rulesStartRace(); });
}

bool PlayState::rulesRestart()
{
    GamePlay* rules = scene->getGamePlay();
    // False without a log line when the scene has no rules or the rules refuse, for example before
    // the countdown is over.
    if (!rules || !rules->restart())
        return false;
    Ogre::LogManager::getSingleton().logMessage("Race restarted");
    return true;
}

void PlayState::rulesStartRace()
{
    if (GamePlay* rules = scene->getGamePlay())
        rules->startRace();
}

void PlayState::rulesSetGUIVisible(bool visible)
{
    if (scene)
    {
        if (GamePlay* rules = scene->getGamePlay())
            rules->setGUIVisible(visible);
    }
}

bool PlayState::rulesRaceOver() const
{
    const GamePlay* rules = scene->getGamePlay();
    return rules && rules->isRaceOver();
}

void PlayState::openHighScoreMenu()
{
    const GamePlay* rules = scene->getGamePlay();
    // Logs, for example, "race over: rank 3", with the save error appended after a comma when
    // there is one.
    Ogre::LogManager::getSingleton().logMessage("race over: rank " + std::to_string(rules->getRaceRank()) +
                                                (rules->getSaveError().empty() ? "" : ", " + rules->getSaveError()));
    HighScoreMenuState* menu = HighScoreMenuState::getInstance();
    GameManager::getInstance()->pushState(menu);
    menu->setRaceResult(rules->getRaceRank(), rules->getRules().getCurrentScore());
    menu->setTrack(rules->getHighScorePath());
    // The table this race began with was damaged and kept aside: the player learns it here.
    const std::string& tableProblem = rules->getRules().getLoadError();
    // A load error and a save error are shown to the player separately; either, both or neither
    // may appear.
    if (!tableProblem.empty())
        menu->showProblem("The old high scores could not be read: " + tableProblem);
    if (!rules->getSaveError().empty())
        menu->showSaveError(rules->getSaveError());
}

void PlayState::openInGameMenu()
{
    Ogre::LogManager::getSingleton().logMessage("In-game menu requested");
    // Cleared before the push, so the menu does not open again when this state resumes.
    inGameMenuRequested = false;
    GameManager::getInstance()->pushState(InGameMenuState::getInstance());
}

void PlayState::setThrottle(float value)
{
    // Reached through DrivingInput from handleInput, which returns early without a car, so car is
    // set here; the same holds for the setters below.
    car->setThrottle(value);
}

void PlayState::setBrake(float value)
{
    car->setBrake(value);
}

void PlayState::setSteerLeft(float value)
{
    car->setSteerLeft(value);
}

void PlayState::setSteerRight(float value)
{
    car->setSteerRight(value);
}

void PlayState::setDigitalLeft(bool on)
{
    car->setDigitalLeft(on);
}

void PlayState::setDigitalRight(bool on)
{
    car->setDigitalRight(on);
}

void PlayState::setHandbrake(bool on)
{
    car->setHandbrake(on);
}

void PlayState::nextCamera()
{
    car->nextCamera();
}

void PlayState::resetCar()
{
    GamePlay* rules = scene->getGamePlay();
    // Logged only when the rules accept the reset; otherwise the key does nothing.
    if (rules && rules->resetCar())
        Ogre::LogManager::getSingleton().logMessage("Car reset to the last checkpoint");
}
