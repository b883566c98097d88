// The OpenAL sound layer measured through the loopback device: what was really played.
#include "support/SoundSignals.h"

#include "platform/sound/AudioChannel.h"
#include "platform/sound/AudioSystem.h"
#include "support/TempFolder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <filesystem>

using namespace soundtest;

namespace
{
// Each test gets a fresh AudioSystem opened on the loopback device, so every sample it mixes can
// be read back. The fixture also gets a TempFolder for the files the test writes. The 20 passed to
// initLoopback is the number of sources the stealing test fills.
class LoopbackAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // An ASSERT in SetUp ends the test before its body when the device fails to open, and
        // prints the reason initLoopback wrote into error.
        ASSERT_TRUE(system.initLoopback(20, kRateHz, &error)) << error;
    }

    // Renders seconds of sound in pieces, running the system's update between them as frames do.
    Stereo render(double seconds, double frameSeconds = 0.02)
    {
        Stereo out;
        const int frames = int(std::lround(seconds * kRateHz));
        // This is the number of frames between updates: with the default 0.02 s, it is a fiftieth
        // of kRateHz.
        const int step = int(frameSeconds * kRateHz);
        for (int done = 0; done < frames; done += step)
        {
            // The last piece is cut short, so the pieces add up to exactly the rounded frame count
            // and never run past it.
            const int count = std::min(step, frames - done);
            // Each frame holds two interleaved floats; channel 0 and channel 1 are read separately
            // by rms and at.
            std::vector<float> piece(size_t(count) * 2);
            system.renderSamples(piece.data(), count);
            out.samples.insert(out.samples.end(), piece.begin(), piece.end());
            // The update runs between pieces, as a game frame would. Streams refill only here, and
            // the stalled-stream test relies on leaving it out.
            system.update();
        }
        return out;
    }

    // This uses EXPECT rather than ASSERT. A file that fails to load records a failure with its
    // reason and hands back an empty pointer, which the caller passes on.
    std::shared_ptr<AudioSound> load(const std::string& path, AudioSoundMode mode)
    {
        std::string error;
        auto sound = system.createSound(path, mode, &error);
        EXPECT_TRUE(sound) << error;
        return sound;
    }

    // Members are destroyed in reverse order, so the system is torn down before the folder that
    // holds its files.
    TempFolder folder;
    AudioSystem system;
};

// This counts the entries of /proc/self/fd, including "." and ".." and the descriptor opendir
// itself holds. Only the difference between two calls means anything. Where /proc is missing, it
// returns 0 both times.
int openFileCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}
}

TEST_F(LoopbackAudio, PitchScalesTheFrequency)
{
    // The mode fields are loop, 3D and stream, in that order; this is a looping, non-3D, decoded
    // tone.
    writeTone(folder.path() + "tone.wav", 440.0, 2.0);
    auto sound = load(folder.path() + "tone.wav", {true, false, false});
    auto plain = system.playSound(sound, false);
    // One second of 440 Hz gives about 440 rising zero crossings, so raising the pitch to 1.5
    // should give about 660.
    const int plainCrossings = risingZeroCrossings(render(1.0), 0);
    // The first channel is stopped, so that only the raised one sounds in the second render.
    plain->stop();
    auto raised = system.playSound(sound, false);
    raised->setPitch(1.5f);
    const int raisedCrossings = risingZeroCrossings(render(1.0), 0);
    EXPECT_NEAR(plainCrossings, 440, 3);
    EXPECT_NEAR(double(raisedCrossings) / plainCrossings, 1.5, 0.02);
}

TEST_F(LoopbackAudio, GroupVolumeAndMasterScaleTheAmplitude)
{
    writeTone(folder.path() + "tone.wav", 440.0, 1.0);
    auto sound = load(folder.path() + "tone.wav", {true, false, false});
    auto channel = system.playSound(sound, false);
    // This is the reference level for all later ratios.
    const double full = rms(render(0.5), 0);
    ASSERT_GT(full, 0.05);

    AudioChannelGroup* effects = system.getChannelGroup("effects");
    channel->setChannelGroup(effects);
    effects->setVolume(0.5f);
    // The third argument of rms skips the first 2205 frames of the render, so whatever follows the
    // volume change right away is not counted.
    EXPECT_NEAR(rms(render(0.5), 0, 2205) / full, 0.5, 0.02);

    effects->setVolume(1.0f);
    // The group is back at 1.0, so the halving here can come only from the master group.
    system.getMasterChannelGroup()->setVolume(0.5f);
    EXPECT_NEAR(rms(render(0.5), 0, 2205) / full, 0.5, 0.02);

    system.getMasterChannelGroup()->setMute(true);
    EXPECT_LT(rms(render(0.5), 0, 2205), 1e-4);
}

TEST_F(LoopbackAudio, NegativeVolumeSilencesAndBadPitchIsClamped)
{
    writeTone(folder.path() + "tone.wav", 440.0, 1.0);
    auto channel = system.playSound(load(folder.path() + "tone.wav", {true, false, false}), false);
    // The test expects out-of-range values to be taken without an OpenAL error: a negative volume
    // gives silence, and a negative pitch is turned into a positive one.
    channel->setVolume(-0.5f);
    channel->setPitch(-2.0f);
    EXPECT_LT(rms(render(0.3), 0, 2205), 1e-4);
    ALfloat pitch = 0.0f;
    // The pitch is read straight from the OpenAL source the channel holds, so the check sees what
    // the wrapper actually passed on.
    alGetSourcef(channel->source(), AL_PITCH, &pitch);
    EXPECT_GT(pitch, 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(LoopbackAudio, A3DSoundOnTheRightIsLouderOnTheRight)
{
    // A stereo file played in 3D is mixed down, so it can be placed.
    writeTone(folder.path() + "tone.wav", 440.0, 1.0, 2);
    auto sound = load(folder.path() + "tone.wav", {true, true, false});
    system.set3DSettings(1.0f, 3.5f, 0.5f);
    // The listener faces -z with +y up, so +x lies to its right.
    system.set3DListenerAttributes({0, 0, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    auto channel = system.playSound(sound, false);
    channel->set3DAttributes({5, 0, 0}, {0, 0, 0});
    const Stereo right = render(0.5);
    // Channel 1 is the right ear, and it must carry more than twice the level of the left.
    EXPECT_GT(rms(right, 1, 2205), 2.0 * rms(right, 0, 2205));

    // Turning the listener round puts the same sound on its left.
    system.set3DListenerAttributes({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    const Stereo left = render(0.5);
    EXPECT_GT(rms(left, 0, 2205), 2.0 * rms(left, 1, 2205));
}

TEST_F(LoopbackAudio, ADistantSoundIsQuieterThanANearOne)
{
    writeTone(folder.path() + "tone.wav", 440.0, 1.0);
    auto sound = load(folder.path() + "tone.wav", {true, true, false});
    system.set3DSettings(1.0f, 3.5f, 0.5f);
    auto channel = system.playSound(sound, false);
    channel->set3DAttributes({0, 0, -1}, {0, 0, 0});
    // At distance 1, the reference distance, the gain is 1.
    const double near = rms(render(0.3), 0, 2205);
    // This is 40 units beyond the reference distance, which gives the 1/21 below.
    channel->set3DAttributes({0, 0, -41}, {0, 0, 0});
    const double far = rms(render(0.3), 0, 2205);
    // Inverse distance clamped, roll-off 0.5, reference 1: gain 1 / (1 + 0.5 * 40).
    EXPECT_NEAR(far / near, 1.0 / 21.0, 0.01);
}

TEST_F(LoopbackAudio, LoopsHaveNoGap)
{
    // 0.25 s of 440 Hz holds whole periods only when cut at a period: 110 periods.
    const double seconds = 110.0 / 440.0;
    // The Ogg file feeds the streamed case and the WAV file the decoded case, so both loop paths
    // are exercised.
    writeTone(folder.path() + "loop.ogg", 440.0, seconds);
    writeTone(folder.path() + "loop.wav", 440.0, seconds);
    for (const AudioSoundMode mode : {AudioSoundMode{true, false, true}, AudioSoundMode{true, false, false}})
    {
        SCOPED_TRACE(mode.stream ? "stream" : "decoded");
        auto channel = system.playSound(load(folder.path() + (mode.stream ? "loop.ogg" : "loop.wav"), mode), false);
        const Stereo played = render(2.0);
        const double whole = rms(played, 0);
        ASSERT_GT(whole, 0.1);
        // Every 5 ms window carries the tone, across every seam of the loop.
        for (size_t first = 0; first + 220 < played.frames(); first += 220)
            ASSERT_GT(rms(played, 0, first, 220), 0.5 * whole) << "gap at frame " << first;
        // Two seconds is eight passes of the 0.25 s sound, yet the looping channel is still
        // playing.
        EXPECT_TRUE(channel->isPlaying());
        channel->stop();
    }
}

TEST_F(LoopbackAudio, AStreamHasMoreThanASecondQueued)
{
    writeTone(folder.path() + "music.ogg", 440.0, 5.0);
    // This is a non-looping stream of five seconds, longer than the stalled render below.
    auto channel = system.playSound(load(folder.path() + "music.ogg", {false, false, true}), false);
    // A long frame: 1.2 s rendered with no update to refill the queue.
    Stereo stalled;
    // A single render call of 1.2 s with no update in between stands for a long frame.
    stalled.samples.resize(size_t(1.2 * kRateHz) * 2);
    system.renderSamples(stalled.samples.data(), int(stalled.frames()));
    // Sound must still be there in the last 2205 frames, so more than a second was queued before
    // the render began.
    EXPECT_GT(rms(stalled, 0, stalled.frames() - 2205, 2205), 0.1);
}

TEST_F(LoopbackAudio, PauseAndResumeContinueWhereTheyStopped)
{
    // A slow ramp: the level tells where in the file the sound is.
    writeSignal(folder.path() + "ramp.wav", 1.0, 1, [](double t, int) { return -0.8 + 1.6 * t; });
    for (const bool stream : {false, true})
    {
        SCOPED_TRACE(stream ? "stream" : "decoded");
        auto channel = system.playSound(load(folder.path() + "ramp.wav", {false, false, stream}), false);
        const Stereo before = render(0.3);
        channel->setPaused(true);
        // A paused channel still counts as playing, yet renders silence.
        EXPECT_TRUE(channel->isPlaying());
        EXPECT_LT(rms(render(0.2), 0), 1e-4);
        channel->setPaused(false);
        const Stereo after = render(0.1);
        const float lastBefore = before.at(before.frames() - 1, 0);
        // The first sample after resuming matches the last one before pausing, so playback
        // continued from where it stopped rather than restarting or skipping.
        EXPECT_NEAR(after.at(0, 0), lastBefore, 0.01);
        // This checks that the ramp moved during the first render, so the match above cannot come
        // from a constant level.
        EXPECT_GT(std::fabs(lastBefore - before.at(0, 0)), 0.1);
        channel->stop();
        EXPECT_FALSE(channel->isPlaying());
    }
}

TEST_F(LoopbackAudio, SourcesAreStolenFromTheOldestOneShotFirst)
{
    writeTone(folder.path() + "tone.wav", 440.0, 2.0);
    auto loopSound = load(folder.path() + "tone.wav", {true, true, false});
    auto shotSound = load(folder.path() + "tone.wav", {false, true, false});
    // The looping 3D sound and the one-shot 3D sound share one buffer.
    EXPECT_EQ(loopSound->buffer(), shotSound->buffer()) << "one file is decoded once";

    auto engine = system.playSound(loopSound, false);
    std::vector<std::shared_ptr<AudioChannel>> shots;
    // The loop plus 19 one-shots take all 20 sources.
    for (int i = 0; i < 19; ++i)
        shots.push_back(system.playSound(shotSound, false));
    EXPECT_EQ(system.busySourceCount(), 20);

    // A 21st sound needs a source, so one must be taken from a channel already playing.
    auto extra = system.playSound(shotSound, false);
    EXPECT_TRUE(extra->isPlaying());
    EXPECT_FALSE(shots[0]->isPlaying()) << "the oldest one-shot gave up its source";
    EXPECT_TRUE(shots[1]->isPlaying());
    EXPECT_TRUE(engine->isPlaying()) << "a loop outlives one-shots";
    // A stolen handle stays safe to use.
    shots[0]->setVolume(0.5f);
    shots[0]->stop();
}

TEST_F(LoopbackAudio, EndedChannelsGiveBackSourcesAndStreamsCloseTheirFiles)
{
    writeTone(folder.path() + "short.ogg", 440.0, 0.05);
    // The same file is loaded both decoded and as a stream, so both kinds of channel are exercised
    // in each round.
    auto shot = load(folder.path() + "short.ogg", {false, false, false});
    auto stream = load(folder.path() + "short.ogg", {false, false, true});
    const int filesBefore = openFileCount();
    for (int round = 0; round < 50; ++round)
    {
        system.playSound(shot, false);           // handle dropped at once: plays on to its end
        auto music = system.playSound(stream, false);
        // The render of 0.1 s outlasts the 0.05 s file, so both channels reach their end within
        // it.
        render(0.1);
        EXPECT_FALSE(music->isPlaying());
    }
    EXPECT_EQ(system.busySourceCount(), 0);
    // After 50 rounds, the open descriptors are back to their starting count, so every stream
    // closed its file.
    EXPECT_EQ(openFileCount(), filesBefore);
}

TEST_F(LoopbackAudio, UnreadableFilesAreRefusedWithAReason)
{
    // The folder's write returns the full path of the file it wrote.
    const std::string notSound = folder.write("notes.txt", "not a sound");
    for (const bool stream : {false, true})
    {
        std::string error;
        EXPECT_FALSE(system.createSound(notSound, {false, false, stream}, &error));
        EXPECT_FALSE(error.empty());
        // A file that does not exist must be refused too, whether decoded or streamed.
        EXPECT_FALSE(system.createSound(folder.path() + "missing.ogg", {false, false, stream}, &error));
    }
}

TEST_F(LoopbackAudio, ReleaseLeavesHandlesSafe)
{
    writeTone(folder.path() + "tone.wav", 440.0, 1.0);
    auto sound = load(folder.path() + "tone.wav", {true, false, false});
    auto channel = system.playSound(sound, false);
    // After release, the test expects existing channels to accept calls without effect, and new
    // plays to return an empty handle.
    system.release();
    EXPECT_FALSE(system.isActive());
    EXPECT_FALSE(channel->isPlaying());
    channel->setPitch(2.0f);
    channel->stop();
    EXPECT_FALSE(system.playSound(sound, false));
}

// Drivers are chosen when OpenAL starts in a process, so these run in a fresh child.
TEST(AudioSystemDevice, NoDeviceMeansSoundIsOff)
{
    // The threadsafe style re-runs the test binary for the child. The driver variable is therefore
    // set inside the child before any OpenAL start in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if init failed with a reason, creating and playing gave nothing,
    // the system reports itself inactive, and the calls made on it did not crash.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "nosuchdriver", 1);
            AudioSystem system;
            std::string error;
            const bool started = system.init(20, &error);
            const bool silent = !system.createSound("/nonexistent.ogg", {}, nullptr) &&
                                !system.playSound(nullptr, false);
            system.update();
            system.getMasterChannelGroup()->setVolume(0.3f);
            system.set3DListenerAttributes({}, {}, {0, 0, -1}, {0, 1, 0});
            std::exit(!started && !error.empty() && silent && !system.isActive() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioSystemDevice, TheNullDriverPlaysIntoNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    writeTone(folder.path() + "tone.wav", 440.0, 0.5);
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            AudioSystem system;
            const bool started = system.init(20, nullptr);
            auto sound = system.createSound(folder.path() + "tone.wav", {false, true, false}, nullptr);
            auto channel = system.playSound(sound, false);
            const bool playing = channel && channel->isPlaying();
            system.update();
            const bool passed = started && system.sourceCount() == 20 && playing;
            // The child runs the test from its start, with a folder of its own, and std::exit
            // skips the folder's destructor.
            std::filesystem::remove_all(folder.path());
            std::exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
