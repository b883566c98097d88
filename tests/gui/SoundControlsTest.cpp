// Which sound controls of the options menu can be used for each state of its three sound
// check boxes.
#include "gui/OptionsMenuWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(SoundControls, MasterLocksEverySoundControlAndEachBoxItsOwnVolume)
{
    struct Case
    {
        bool master, sound, music;
        // MasterVolume, Sound, SoundVolume, Music, MusicVolume
        bool enabled[OptionsMenuWindows::kSoundControlCount];
    };
    const Case cases[] = {
        {true, true, true, {true, true, true, true, true}},
        {true, true, false, {true, true, true, true, false}},
        {true, false, true, {true, true, false, true, true}},
        {true, false, false, {true, true, false, true, false}},
        // With Master off the other boxes change nothing: all stay locked.
        {false, true, true, {false, false, false, false, false}},
        {false, true, false, {false, false, false, false, false}},
        {false, false, true, {false, false, false, false, false}},
        {false, false, false, {false, false, false, false, false}},
    };
    const char* const names[] = {"MasterVolume", "Sound", "SoundVolume", "Music", "MusicVolume"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("master ") + (c.master ? "on" : "off") + ", sound " + (c.sound ? "on" : "off") +
                     ", music " + (c.music ? "on" : "off"));
        const OptionsMenuWindows::SoundControls rule = OptionsMenuWindows::soundControls(c.master, c.sound, c.music);
        for (int i = 0; i < OptionsMenuWindows::kSoundControlCount; ++i)
        {
            ASSERT_STREQ(names[i], rule.controls[i].name);
            EXPECT_EQ(c.enabled[i], rule.controls[i].enabled) << names[i];
        }
    }
}

TEST(SoundControls, EveryControlTheRuleNamesIsAWindowOfTheMenu)
{
    const OptionsMenuWindows::SoundControls rule = OptionsMenuWindows::soundControls(true, true, true);
    for (const OptionsMenuWindows::SoundControl& control : rule.controls)
    {
        bool listed = false;
        for (const OptionsMenuWindows::Window& window : OptionsMenuWindows::kWindows)
            listed = listed || std::strcmp(window.name, control.name) == 0;
        EXPECT_TRUE(listed) << control.name;
    }
}
