// The main menu as the player meets it: what a frame does with the choices made since the
// last, and the audio settings it applies on entry.
#include "HeadlessMenus.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "gui/LevelMenuState.h"
#include "gui/MainMenuState.h"
#include "gui/OptionsMenuState.h"
#include "sound/SoundGroup.h"
#include "sound/SoundManager.h"

#include <vector>

namespace
{
struct MainMenu : HeadlessMenus
{
};
}

TEST_F(MainMenu, AFrameActsOnEveryChoiceMadeSinceTheLastInTheMenusOrder)
{
    // Play, Editor, Options, Quit: each choice in turn, also after an earlier one left the
    // menu, and Quit (or Escape) ends the game after it.
    struct Case
    {
        const char* name;
        std::vector<const char*> clicked;
        bool escape;
        GameState* landsIn;
        bool goesOn;
    };
    const Case cases[] = {
        {"Options and Escape", {"Options"}, true, OptionsMenuState::getInstance(), false},
        {"Play and Escape", {"Play"}, true, LevelMenuState::getInstance(), false},
        {"Options and Quit", {"Options", "Quit"}, false, OptionsMenuState::getInstance(), false},
        {"Play and Options", {"Play", "Options"}, false, OptionsMenuState::getInstance(), true},
        {"Options", {"Options"}, false, OptionsMenuState::getInstance(), true},
        {"Escape", {}, true, MainMenuState::getInstance(), false},
        {"nothing", {}, false, MainMenuState::getInstance(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager().changeState(MainMenuState::getInstance());
        for (const char* button : c.clicked)
            click(button);
        if (c.escape)
            press(OIS::KC_ESCAPE);
        EXPECT_EQ(frame(), c.goesOn);
        EXPECT_EQ(top(), c.landsIn);
        leaveStates();
    }
}

TEST_F(MainMenu, EntryAppliesEachAudioSettingToItsOwnGroup)
{
    struct Case
    {
        bool audio, music, sounds;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "audio " << c.audio << ", music " << c.music << ", sounds " << c.sounds);
        // Three volumes apart, so that each shows where it went.
        settings().setAudioVolume(0.9f);
        settings().setMusicVolume(0.3f);
        settings().setSoundsVolume(0.6f);
        settings().setAudioEnabled(c.audio);
        settings().setMusicEnabled(c.music);
        settings().setSoundsEnabled(c.sounds);
        manager().changeState(MainMenuState::getInstance());

        SoundManager& sound = *SoundManager::getInstance();
        EXPECT_FLOAT_EQ(sound.getVolume(), 0.9f);
        EXPECT_FLOAT_EQ(sound.getGroup("Music")->getVolume(), 0.3f);
        EXPECT_FLOAT_EQ(sound.getGroup("SoundEffects")->getVolume(), 0.6f);
        EXPECT_EQ(sound.isMuted(), !c.audio);
        EXPECT_EQ(sound.getGroup("Music")->isMuted(), !c.music);
        EXPECT_EQ(sound.getGroup("SoundEffects")->isMuted(), !c.sounds);
        leaveStates();
    }
}
