// Which sound controls of the options menu each sound check box enables or disables as it
// changes.
#include "gui/OptionsMenuWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(SoundControls, MasterSwitchesAllFiveAndSoundAndMusicEachItsOwnVolume)
{
    const struct Case
    {
        const char* box;
        std::vector<std::string> controls;
    } cases[] = {
        {"Master", {"MasterVolume", "Sound", "SoundVolume", "Music", "MusicVolume"}},
        {"Sound", {"SoundVolume"}},
        {"Music", {"MusicVolume"}},
        // Other boxes and the volumes themselves switch no sound control.
        {"Vegetation", {}},
        {"Shadows", {}},
        {"MasterVolume", {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<const char*> switched = OptionsMenuWindows::soundControlsSwitchedBy(c.box);
        EXPECT_EQ(std::vector<std::string>(switched.begin(), switched.end()), c.controls) << c.box;
    }
}

TEST(SoundControls, EverySoundControlIsAWindowOfTheMenu)
{
    for (const char* control : OptionsMenuWindows::kSoundControls)
    {
        bool listed = false;
        for (const OptionsMenuWindows::Window& window : OptionsMenuWindows::kWindows)
            listed = listed || std::strcmp(window.name, control) == 0;
        EXPECT_TRUE(listed) << control;
    }
}
