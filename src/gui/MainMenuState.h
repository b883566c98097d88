// The main menu: the first state entered, with the menu music; quitting here ends the game.
#pragma once

#include "gui/MenuMusic.h"
#include "gui/MenuState.h"

namespace CEGUI
{
class EventArgs;
}

class MainMenuState : public MenuState
{
public:
    static MainMenuState* getInstance();

    void enter() override;
    void exit() override;
    void keyPressed(GameManager* manager, const OIS::KeyEvent& event) override;
    // False once the player chose to quit.
    bool frameStarted(GameManager* manager, const Ogre::FrameEvent& event) override;
    bool frameEnded(GameManager* manager, const Ogre::FrameEvent& event) override;

private:
    MainMenuState() = default;
    static void applyAudioSettings();
    bool handlePlay(const CEGUI::EventArgs& args);
    bool handleEditor(const CEGUI::EventArgs& args);
    bool handleOptions(const CEGUI::EventArgs& args);
    bool handleQuit(const CEGUI::EventArgs& args);

    bool playRequested = false;
    bool editorRequested = false;
    bool optionsRequested = false;
    bool quitRequested = false;
    MenuMusic music;
    static MainMenuState instance;
};
