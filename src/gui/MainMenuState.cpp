// The main menu.
#include "gui/MainMenuState.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "gui/EditorMenuState.h"
#include "gui/LevelMenuState.h"
#include "gui/MenuRequests.h"
#include "gui/OptionsMenuState.h"
#include "sound/SoundGroup.h"
#include "sound/SoundManager.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>

// The one instance that getInstance hands out.
MainMenuState MainMenuState::instance;

MainMenuState* MainMenuState::getInstance()
{
    return &instance;
}

// The configuration's levels and switches go to the sound manager: first the overall volume, then
// the Music and SoundEffects groups. A disabled switch mutes its part. Without a configuration,
// the current levels stay.
void MainMenuState::applyAudioSettings()
{
    const GameConfiguration* settings = GameManager::getInstance()->getGameConfiguration();
    if (!settings)
        return;
    SoundManager* sound = SoundManager::getInstance();
    sound->setVolume(settings->getAudioVolume());
    sound->getGroup("Music")->setVolume(settings->getMusicVolume());
    sound->getGroup("SoundEffects")->setVolume(settings->getSoundsVolume());
    sound->setMute(!settings->isAudioEnabled());
    sound->getGroup("Music")->setMute(!settings->isMusicEnabled());
    sound->getGroup("SoundEffects")->setMute(!settings->isSoundsEnabled());
}

void MainMenuState::enter()
{
    MenuState::enter();
    // Choices left from the previous visit are cleared, so they are not acted on in the first
    // frame.
    playRequested = editorRequested = optionsRequested = quitRequested = false;
    // Applied on every entry, so settings changed since the last visit take effect before the
    // music starts.
    applyAudioSettings();
    // The music is made on the first entry and played again on each later one.
    music.play(*SoundManager::getInstance());

    CEGUI::Window* menu = showLayout("MainMenuState", "MainMenu.xml");
    const auto subscribe = [menu, this](const char* name, bool (MainMenuState::*handler)(const CEGUI::EventArgs&)) {
        findWindow("MainMenuState", menu, name)->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                      CEGUI::Event::Subscriber(handler, this));
    };
    subscribe("Play", &MainMenuState::handlePlay);
    subscribe("Editor", &MainMenuState::handleEditor);
    subscribe("Options", &MainMenuState::handleOptions);
    subscribe("Quit", &MainMenuState::handleQuit);
}

void MainMenuState::exit()
{
    // The music is only stopped, so it stays for the next entry; it is released only when
    // quitting.
    music.stop();
    MenuState::exit();
}

void MainMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    MenuState::keyPressed(manager, event);
    // Escape quits straight from this menu, after the GUI has seen the key.
    if (event.key == OIS::KC_ESCAPE)
        quitRequested = true;
}

bool MainMenuState::handlePlay(const CEGUI::EventArgs&)
{
    playRequested = true;
    return true;
}

bool MainMenuState::handleEditor(const CEGUI::EventArgs&)
{
    editorRequested = true;
    return true;
}

bool MainMenuState::handleOptions(const CEGUI::EventArgs&)
{
    optionsRequested = true;
    return true;
}

bool MainMenuState::handleQuit(const CEGUI::EventArgs&)
{
    quitRequested = true;
    return true;
}

bool MainMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    // Builds an action that changes to the given state and returns true, so the main loop goes on.
    const auto changeTo = [manager](GameState* next) {
        return [manager, next] {
            manager->changeState(next);
            return true;
        };
    };
    // The requests are acted on in this order. Quit releases the music and returns false, which
    // ends the main loop.
    return actOnRequests({
        {&playRequested, changeTo(LevelMenuState::getInstance())},
        {&editorRequested, changeTo(EditorMenuState::getInstance())},
        {&optionsRequested, changeTo(OptionsMenuState::getInstance())},
        {&quitRequested,
         [this] {
             // The music goes back to the sound manager before the loop ends.
             music.release(*SoundManager::getInstance());
             return false;
         }},
    });
}

bool MainMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}
