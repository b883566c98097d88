// The options menu as the player meets it: which sound controls can be used on entry and as
// the sound check boxes are clicked.
#include "HeadlessMenus.h"

#include "GameConfiguration.h"
#include "GameManager.h"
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
