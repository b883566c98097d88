// The menu states entered as the game enters them, on the GUI library without a window: the
// game's manager, never started, holds the settings of a new player whose folder is a fresh
// one, and the working folder is the game's, with the built media beside it. Input reaches
// the state on top through its own handlers, as the manager passes it on.
#pragma once

#include "support/TempFolder.h"

#include <CEGUI/Size.h>
#include <OIS/OISKeyboard.h>
#include <gtest/gtest.h>

#include <string>

namespace CEGUI
{
class Window;
}

class GameConfiguration;
class GameManager;
class GameState;

class HeadlessMenus : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Fresh settings in a fresh folder with the game's folders in it, and no state.
    void SetUp() override;
    // Leaves every state entered and takes the settings away.
    void TearDown() override;

    GameManager& manager() const;
    GameConfiguration& settings() const;
    // The player's folder, ending in "/".
    const std::string& playerFolder() const { return folder.path(); }
    GameState* top() const;
    // Leaves every state entered, top first, as the game does when it ends.
    void leaveStates() const;

    // The window of that name in the screen shown; fails the test when there is none.
    static CEGUI::Window* window(const std::string& name);
    // A left click at the middle of the named window.
    void click(const std::string& name) const;
    // A left click at a point of the screen, in pixels.
    void clickAt(float x, float y) const;
    // A key without text pressed and let go.
    void press(OIS::KeyCode key) const;
    // The frame of the state on top; false ends the game.
    bool frame() const;

private:
    TempFolder folder;
    static std::string gameFolder;  // the working folder before the suite
    static CEGUI::Sizef doubleClickArea;  // the GUI's before the suite
};
