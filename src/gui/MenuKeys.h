// What a key does in the menus over and around a race, apart from their windows.
#pragma once

#include <OIS/OISKeyboard.h>

enum class MenuKey
{
    None,     // the key only goes to the GUI
    Confirm,  // the open dialog's OK
    Leave,    // the menu's way out: resume the race, back to the main menu or the previous screen
};

// The high-score table: while the name dialog is open, Enter (either one) confirms it and no
// key leaves, so a name being typed is never lost; without it, Escape leads to the main menu.
MenuKey highScoreMenuKey(OIS::KeyCode key, bool dialogOpen);
// The pause menu and the track choice: Escape resumes the race, or returns to the main menu.
MenuKey inGameMenuKey(OIS::KeyCode key);
MenuKey levelMenuKey(OIS::KeyCode key);
