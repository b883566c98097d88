// The pause menu.
#include "gui/InGameMenuState.h"

#include "GameManager.h"
#include "PlayState.h"
#include "gui/MenuKeys.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>

// The one instance that getInstance hands out; popState in frameStarted returns to whatever state
// lies below it.
InGameMenuState InGameMenuState::instance;

InGameMenuState* InGameMenuState::getInstance()
{
    return &instance;
}

void InGameMenuState::enter()
{
    MenuState::enter();
    // Requests left from an earlier visit are cleared, or the menu would act on them in its first
    // frame and close at once.
    resumeRequested = mainMenuRequested = restartRequested = false;
    CEGUI::Window* menu = showLayout("InGameMenuState", "InGameMenu.xml");
    // A button missing from the layout makes findWindow throw the state's entry error, so the menu
    // never opens with only some buttons working.
    const auto subscribe = [menu, this](const char* name, bool (InGameMenuState::*handler)(const CEGUI::EventArgs&)) {
        findWindow("InGameMenuState", menu, name)->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                      CEGUI::Event::Subscriber(handler, this));
    };
    subscribe("Resume", &InGameMenuState::handleResume);
    subscribe("Restart", &InGameMenuState::handleRestart);
    subscribe("MainMenu", &InGameMenuState::handleMainMenu);
}

void InGameMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    // The GUI gets the key first; Escape then asks to resume, just as the Resume button does.
    MenuState::keyPressed(manager, event);
    if (inGameMenuKey(event.key) == MenuKey::Leave)
        resumeRequested = true;
}

bool InGameMenuState::handleResume(const CEGUI::EventArgs&)
{
    resumeRequested = true;
    return true;
}

bool InGameMenuState::handleMainMenu(const CEGUI::EventArgs&)
{
    mainMenuRequested = true;
    return true;
}

bool InGameMenuState::handleRestart(const CEGUI::EventArgs&)
{
    restartRequested = true;
    return true;
}

bool InGameMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    // Only one request is acted on per frame: restart comes before the main menu, which comes
    // before resume.
    if (restartRequested)
    {
        // The race is told to restart while this menu is still on top; popping the menu then hands
        // control back to the race.
        PlayState::getInstance()->restartRace();
        manager->popState();
    }
    else if (mainMenuRequested)
    {
        // The race leaves on its own next frame, as it does for every other way out.
        PlayState::getInstance()->requestMainMenu();
        manager->popState();
    }
    else if (resumeRequested)
        manager->popState();
    return true;
}

// Nothing is left to do after a frame, and true keeps the main loop running.
bool InGameMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}
