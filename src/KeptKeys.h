// The keys the game keeps for itself: the race's A and Escape, F8 and F12 everywhere. The code
// acting on them reads these records, and no race action may be bound to one of them.
#pragma once

#include "InputKey.h"

#include <OIS/OISKeyboard.h>

#include <string>

namespace KeptKeys
{
struct KeptKey
{
    OIS::KeyCode code;
    const char* name;    // as the menus write it
    const char* keeper;  // "the race" or "the game" (everywhere)
    const char* use;     // what it does, after its name: "A hands the car to..."
};

// Released in the race: the car goes to the next computer driver, and back to the player.
inline constexpr KeptKey kNextDriver{OIS::KC_A, "A", "the race", "hands the car to a computer driver"};
inline constexpr KeptKey kInGameMenu{OIS::KC_ESCAPE, "Escape", "the race", "opens the in-game menu"};
inline constexpr KeptKey kScreenshot{OIS::KC_F8, "F8", "the game", "takes a screenshot"};
inline constexpr KeptKey kStatistics{OIS::KC_F12, "F12", "the game", "shows or hides the statistics"};

// The kept key the input is, null for any other input.
const KeptKey* find(const InputKey& key);
// Why no action may take the key, as the menu and the settings' log say it: "A is kept by the
// race: it hands the car to a computer driver".
std::string whyKept(const KeptKey& kept);
}
