// The menu music across entries to the main menu, on a sound system that records its calls.
#include "gui/MenuMusic.h"

#include "sound/FakeSound.h"
#include "sound/NodeSound.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

TEST(MenuMusic, MadeOnceStoppedWhileAwayPlayedOnReturnAndMadeAnewOnlyAfterARestart)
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
        music.stop(sound);
        EXPECT_FALSE(theme.playing) << "round " << round;
        music.play(sound);
        EXPECT_TRUE(theme.playing) << "round " << round;
    }
    EXPECT_EQ(base->made.size(), 1u) << "each entry made the music again";
    EXPECT_EQ(sound.nodeSoundCount(), 1u);

    // An engine restart destroys the node sounds: the next entry makes the music anew.
    sound.clearNodeSounds();
    EXPECT_EQ(music.live(sound), nullptr);
    music.stop(sound);  // nothing to stop, nothing touched
    music.play(sound);
    EXPECT_EQ(base->made.size(), 2u);
    EXPECT_TRUE(base->last().playing);

    music.release(sound);
    EXPECT_EQ(sound.nodeSoundCount(), 0u);
    EXPECT_EQ(music.live(sound), nullptr);
}
