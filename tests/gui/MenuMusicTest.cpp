// The menu music across entries to the main menu, on a sound system that records its calls.
#include "gui/MenuMusic.h"

#include "sound/FakeSound.h"
#include "sound/NodeSound.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

TEST(MenuMusic, MadeOnceStoppedWhileAwayPlayedOnReturnAndKeptAcrossARestart)
{
    auto fake = std::make_unique<FakeSoundBase>();
    FakeSoundBase* base = fake.get();
    SoundManager sound(std::move(fake));
    MenuMusic music;

    music.play(sound);
    ASSERT_EQ(base->made.size(), 1u);
    FakeSoundFile& theme = base->last();
    EXPECT_EQ(theme.getFileName(), MenuMusic::kFile);
    EXPECT_TRUE(theme.isLooping());
    EXPECT_TRUE(theme.playing);

    // Away to another screen and back, twice: the one sound stops and plays again.
    for (int round = 1; round <= 2; ++round)
    {
        music.stop();
        EXPECT_FALSE(theme.playing) << "round " << round;
        music.play(sound);
        EXPECT_TRUE(theme.playing) << "round " << round;
    }
    EXPECT_EQ(base->made.size(), 1u) << "each entry made the music again";
    EXPECT_EQ(sound.nodeSoundCount(), 1u);

    // An engine restart only makes the facade forget the music: the menu keeps it and plays it.
    music.stop();
    sound.clearNodeSounds();
    ASSERT_NE(music.get(), nullptr);
    music.play(sound);
    EXPECT_EQ(base->made.size(), 1u);
    EXPECT_TRUE(theme.playing);

    music.release(sound);
    EXPECT_FALSE(theme.playing);
    EXPECT_EQ(base->soundCount(), 0u) << "the released music leaves the sound system";
    EXPECT_EQ(music.get(), nullptr);
}
