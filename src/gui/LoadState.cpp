// The loading screen.
#include "gui/LoadState.h"

#include "ErrorText.h"
#include "GameManager.h"
#include "GameScene.h"
#include "LogStream.h"
#include "PlayState.h"
#include "gui/LevelMenuState.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreLogManager.h>

// The one instance that getInstance hands out and the track choice fills through
// setMapDescription.
LoadState LoadState::instance;

LoadState* LoadState::getInstance()
{
    return &instance;
}

void LoadState::enter()
{
    MenuState::enter();
    CEGUI::Window* screen = showLayout("LoadState", "LoadMenu.xml");
    // MenuState::enter showed the cursor; the loading screen hides it again.
    showCursor(false);
    CEGUI::Window* caption = findWindow("LoadState", screen, "LoadText");

    GameManager* manager = GameManager::getInstance();
    std::string failure;
    try
    {
        // The scene is enabled, then loads the track stored by setMapDescription, writing its
        // progress into the caption window.
        manager->getGameScene()->enable();
        manager->getGameScene()->load(track, caption);
    }
    catch (const std::exception&)  // the engine's exceptions too, by their description
    {
        // The text describes the exception being handled; a non-empty text means the load failed.
        failure = currentErrorText();
    }
    if (failure.empty())
    {
        manager->changeState(PlayState::getInstance());
        Ogre::LogManager::getSingleton().logMessage("LoadState: the race runs on " + track.description.filePath);
        return;
    }
    // A half-loaded scene is never raced: it is replaced and the player chooses again.
    Ogre::LogManager::getSingleton().logMessage("LoadState: cannot load " + track.description.filePath + ": " + failure);
    // The failed scene is replaced, and the reason reaches the track choice through setMessage,
    // which shows it on that entry.
    manager->resetGameScene();
    LevelMenuState::getInstance()->setMessage("Could not load the track: " + failure);
    manager->changeState(LevelMenuState::getInstance());
}

// The whole load happens inside enter, so the frames have nothing left to do.
bool LoadState::frameStarted(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}

bool LoadState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}
