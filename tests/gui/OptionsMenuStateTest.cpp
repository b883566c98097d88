// The options menu as the player meets it: which sound controls can be used on entry and as
// the sound check boxes are clicked, a binding left armed as the player turns to another tab,
// and the keys the game keeps refused while a binding waits.
#include "HeadlessMenus.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "InputKey.h"
#include "gui/OptionsMenuState.h"
#include "gui/OptionsMenuWindows.h"

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

namespace
{
struct OptionsMenu : HeadlessMenus
{
    // For MasterVolume, Sound, SoundVolume, Music and MusicVolume in turn: "o" usable, "-" not.
    static std::string usable()
    {
        std::string shown;
        for (const char* control : OptionsMenuWindows::kSoundControls)
            shown += window(control)->isDisabled() ? '-' : 'o';
        return shown;
    }
};
}

TEST_F(OptionsMenu, TheMasterSwitchAloneEnablesTheSoundControlsOnEntryAndWhenItChanges)
{
    struct Case
    {
        const char* name;
        bool master, sound, music;  // saved
        std::vector<const char*> clicked;
        const char* usable;
    };
    const Case cases[] = {
        {"entry, all on", true, true, true, {}, "ooooo"},
        {"entry, sound and music off", true, false, false, {}, "ooooo"},
        {"entry, master off", false, true, true, {}, "-----"},
        {"sound switched off", true, true, true, {"Sound"}, "oo-oo"},
        {"sound and music switched on", true, false, false, {"Sound", "Music"}, "ooooo"},
        {"music switched off and on", true, true, true, {"Music", "Music"}, "ooooo"},
        {"master switched off", true, false, true, {"Master"}, "-----"},
        {"master switched on, sound and music off", false, false, false, {"Master"}, "ooooo"},
        {"sound off, then master off and on", true, true, true, {"Sound", "Master", "Master"}, "ooooo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings().setAudioEnabled(c.master);
        settings().setSoundsEnabled(c.sound);
        settings().setMusicEnabled(c.music);
        manager().changeState(OptionsMenuState::getInstance());
        click("__auto_btnSoundTab");
        for (const char* box : c.clicked)
            click(box);
        EXPECT_EQ(usable(), c.usable);
        leaveStates();
    }
}

TEST_F(OptionsMenu, TurningToAnotherTabEndsTheWaitOfAnArmedBinding)
{
    // The next key, meant for that tab or the race, must not bind: Down is Brake's key, and
    // bound to Accelerate it would leave Brake undefined too.
    for (const char* tab : {"VideoTab", "GraphicsTab", "SoundTab"})
    {
        SCOPED_TRACE(tab);
        const InputKey accelerate(InputKey::KeyboardKey, OIS::KC_UP);
        const InputKey brake(InputKey::KeyboardKey, OIS::KC_DOWN);
        settings().setAccelerateKey(accelerate);
        settings().setBrakeKey(brake);
        manager().changeState(OptionsMenuState::getInstance());
        click("__auto_btnControlsTab");
        const std::string accelerateText = window("Accelerate")->getText().c_str();
        const std::string brakeText = window("Brake")->getText().c_str();
        click("Accelerate");
        ASSERT_TRUE(window("Accelerate")->isDisabled()) << "the click armed the binding";

        click(std::string("__auto_btn") + tab);
        EXPECT_FALSE(window("Accelerate")->isDisabled());
        press(OIS::KC_DOWN);
        EXPECT_EQ(window("Accelerate")->getText().c_str(), accelerateText);
        EXPECT_EQ(window("Brake")->getText().c_str(), brakeText);

        click("Save");
        frame();
        EXPECT_EQ(settings().getAccelerateKey(), accelerate) << settings().getAccelerateKey().toString(nullptr);
        EXPECT_EQ(settings().getBrakeKey(), brake) << settings().getBrakeKey().toString(nullptr);
        leaveStates();
    }
}

TEST_F(OptionsMenu, AKeyTheGameKeepsIsNotBoundAndTheMenuSaysWhatItDoes)
{
    // A new player's W, A, S, D: bound to Left, A would hand the car to a computer driver on
    // every release.
    struct Case
    {
        OIS::KeyCode key;
        const char* message;
    };
    const Case cases[] = {
        {OIS::KC_A, "A is kept by the race: it hands the car to a computer driver. Press another key."},
        {OIS::KC_F8, "F8 is kept by the game: it takes a screenshot. Press another key."},
        {OIS::KC_F12, "F12 is kept by the game: it shows or hides the statistics. Press another key."},
    };
    const GameConfiguration defaults;
    const auto bindings = [](const GameConfiguration& config) {
        return std::vector<InputKey>{config.getLeftKey(),         config.getRightKey(),
                                     config.getAccelerateKey(),   config.getBrakeKey(),
                                     config.getHandbrakeKey(),    config.getChangeCameraKey(),
                                     config.getResetCarKey(),     config.getResetGameKey()};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        manager().changeState(OptionsMenuState::getInstance());
        click("__auto_btnControlsTab");
        const std::string leftText = window("TurnLeft")->getText().c_str();
        click("TurnLeft");
        press(c.key);
        EXPECT_EQ(window("Message")->getText().c_str(), std::string(c.message));
        EXPECT_EQ(window("TurnLeft")->getText().c_str(), leftText);
        EXPECT_TRUE(window("TurnLeft")->isDisabled()) << "Left still waits";
        click("Save");
        frame();
        EXPECT_EQ(bindings(settings()), bindings(defaults)) << "Save stores the keys as they were";
        leaveStates();

        // The next ordinary key binds and takes the message away.
        manager().changeState(OptionsMenuState::getInstance());
        click("__auto_btnControlsTab");
        click("TurnLeft");
        press(c.key);
        press(OIS::KC_Q);
        EXPECT_EQ(window("Message")->getText().c_str(), std::string());
        EXPECT_FALSE(window("TurnLeft")->isDisabled());
        click("Save");
        frame();
        EXPECT_EQ(settings().getLeftKey(), InputKey(InputKey::KeyboardKey, OIS::KC_Q))
            << settings().getLeftKey().toString(nullptr);
        settings().setLeftKey(defaults.getLeftKey());
        leaveStates();
    }
}
