// The music player's order, requests and failures, on a fake back end with a clock that
// stands still unless a test moves it.
#include "FakeSound.h"

#include "sound/SBMusicPlayer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Every player a test builds shares this one fake back end, so base.made gathers the tracks of all
// of them in creation order. The default clock returns a fixed second, so repeated shuffle draws
// see the same seed.
struct MusicFixture : ::testing::Test
{
    // Loads n tracks "t0".."t<n-1>" and returns the player.
    std::unique_ptr<SBMusicPlayer> player(int n, bool shuffle, std::function<std::time_t()> clock = [] { return 7; })
    {
        auto result = std::make_unique<SBMusicPlayer>(&base, std::move(clock));
        // Shuffle is set before any track is added because, as DrawsInOneSecondPickTheSamePlace
        // shows, the current track is already drawn while tracks are being added, before play.
        result->setShuffle(shuffle);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(result->addTrack("t" + std::to_string(i), "Music"));
        return result;
    }
    // Ends the current track and runs a frame; returns the file that plays next.
    std::string endTrack(SBMusicPlayer& music)
    {
        // The cast holds because the fake base makes only FakeSoundFile objects. finish leaves the
        // track neither playing nor paused, so update takes it as ended and moves on.
        static_cast<FakeSoundFile&>(*music.getCurrentTrack()).finish();
        music.update();
        return music.getCurrentTrack()->getFileName();
    }
    FakeSoundFile& current(SBMusicPlayer& music) { return static_cast<FakeSoundFile&>(*music.getCurrentTrack()); }

    FakeSoundBase base;
};
}

TEST_F(MusicFixture, InOrderTheListStartsAgainAfterTheLast)
{
    auto music = player(3, false);
    music->play();
    EXPECT_EQ(music->getCurrentTrack()->getFileName(), "t0");
    EXPECT_TRUE(current(*music).playing);
    EXPECT_EQ(endTrack(*music), "t1");
    EXPECT_EQ(endTrack(*music), "t2");
    EXPECT_EQ(endTrack(*music), "t0");
    EXPECT_TRUE(current(*music).playing);
}

TEST_F(MusicFixture, ShufflePlaysEveryTrackOncePerCycleAndNeverTwiceInARow)
{
    // The mutable counter makes each call of the clock one second later than the last, starting at
    // 12345, so every draw gets a new seed.
    auto music = player(5, true, [second = std::time_t(12345)]() mutable { return second++; });
    music->play();
    std::vector<std::string> order{music->getCurrentTrack()->getFileName()};
    for (int i = 1; i < 20; ++i)
        order.push_back(endTrack(*music));
    // The first cycle holds all five; each later one leaves out the track that closed the last.
    size_t first = 0;
    // The windows are [0,5), [5,9), [9,13) and [13,17), and each must hold only distinct tracks.
    // The last three of the twenty draws start a fifth cycle and are left unchecked here.
    for (const size_t length : {5u, 4u, 4u, 4u})
    {
        std::set<std::string> heard(order.begin() + first, order.begin() + first + length);
        EXPECT_EQ(heard.size(), length) << "cycle from " << first;
        first += length;
    }
    // Every one of the five tracks turns up again after the first cycle, so none is starved by the
    // rule that leaves one out.
    EXPECT_EQ(std::set<std::string>(order.begin() + 5, order.end()).size(), 5u);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]) << "at " << i;
}

TEST_F(MusicFixture, ShuffleWithOneOrTwoTracks)
{
    // With a single track, the end of the track starts the same one again.
    auto single = player(1, true);
    single->play();
    EXPECT_EQ(endTrack(*single), "t0");
    EXPECT_TRUE(current(*single).playing);

    // With two tracks, the no-repeat rule leaves one choice, so they must alternate.
    auto pair = player(2, true);
    pair->play();
    std::string playing = pair->getCurrentTrack()->getFileName();
    for (int i = 0; i < 6; ++i)
    {
        const std::string next = endTrack(*pair);
        EXPECT_NE(next, playing);
        playing = next;
    }
}

TEST_F(MusicFixture, DrawsInOneSecondPickTheSamePlace)
{
    // The place is the C generator's first value after seeding with the second, scaled to the
    // queue: the last draw, over all six tracks, picks the first one to play.
    std::srand(99);
    // The divisor scales the first value into [0, 1) as long as it is below it; times six and
    // truncated, that gives a place from 0 to 5.
    const int expected = static_cast<int>(6 * (std::rand() / 2147483648.0));
    auto first = player(6, true, [] { return 99; });
    auto second = player(6, true, [] { return 99; });
    EXPECT_EQ(first->getCurrentTrack()->getFileName(), "t" + std::to_string(expected));
    first->play();
    second->play();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(endTrack(*first), endTrack(*second));
}

TEST_F(MusicFixture, ShuffleDrawsEachNextTrackAmongThoseTheCycleHasNotPlayed)
{
    // Each draw seeds the C generator with the clock's second and scales its first value to
    // the tracks left, which stay in loading order; the clock moves on a second a track.
    const auto place = [](std::time_t second, std::size_t left) {
        std::srand(static_cast<unsigned>(second));
        // The min keeps the index inside the remaining list even if the scaled value were to reach
        // left.
        return std::min(static_cast<std::size_t>(left * (std::rand() / 2147483648.0)), left - 1);
    };
    for (const std::time_t start : {std::time_t(5), std::time_t(99), std::time_t(4242)})
    {
        SCOPED_TRACE(testing::Message() << "clock from second " << start);
        std::time_t second = start;
        // The clock reads second by reference. Because second is incremented before endTrack, the
        // draw for the next track uses the seed the expectation was computed with.
        auto music = player(6, true, [&second] { return second; });
        std::vector<std::string> left = {"t0", "t1", "t2", "t3", "t4", "t5"};
        std::string expected = left[place(second, left.size())];
        music->play();
        while (true)
        {
            ASSERT_EQ(music->getCurrentTrack()->getFileName(), expected) << left.size() << " tracks left";
            // The remaining list shrinks the way the cycle's queue does. Once it is empty the
            // cycle is over, and the loop stops before drawing from nothing.
            left.erase(std::find(left.begin(), left.end(), expected));
            if (left.empty())
                break;
            ++second;
            expected = left[place(second, left.size())];
            endTrack(*music);
        }
    }
}

TEST_F(MusicFixture, PauseResumesAndStopStartsAgain)
{
    auto music = player(2, false);
    music->play();
    FakeSoundFile& track = current(*music);
    music->pause();
    EXPECT_TRUE(track.paused);
    EXPECT_EQ(music->getState(), SBMusicPlayer::kPaused);
    music->update();  // a paused track is not taken for ended
    EXPECT_EQ(&current(*music), &track);
    music->play();
    EXPECT_FALSE(track.paused);
    // freshStarts counts only a play from a stopped state, so one here means the track was
    // resumed.
    EXPECT_EQ(track.freshStarts, 1) << "resumed, not started again";

    music->stop();
    EXPECT_FALSE(track.playing);
    // After stop, play starts the same track again from the beginning, which counts as a second
    // fresh start.
    music->play();
    EXPECT_EQ(track.freshStarts, 2);
    EXPECT_EQ(&current(*music), &track);
}

TEST_F(MusicFixture, NextAndPreviousWrapAround)
{
    auto music = player(3, false);
    // Without play, previous from the first track wraps to the last, and next from the last wraps
    // back to the first.
    music->previous();
    EXPECT_EQ(music->getCurrentTrack()->getFileName(), "t2");
    music->next();
    EXPECT_EQ(music->getCurrentTrack()->getFileName(), "t0");
}

TEST_F(MusicFixture, ATrackThatWillNotPlayIsSkippedForGood)
{
    base.unplayable.insert("t1");
    auto music = player(3, false);
    music->play();
    EXPECT_EQ(endTrack(*music), "t2");
    // Index 1 is t1, because the fixture loads t0 to t2 in order. Its single play call must not
    // grow over five more track ends.
    FakeSoundFile& broken = *base.made[1];
    const int attempts = broken.playCalls;
    EXPECT_EQ(attempts, 1);
    for (int i = 0; i < 5; ++i)
        endTrack(*music);
    EXPECT_EQ(broken.playCalls, attempts);
}

TEST_F(MusicFixture, WhenNoTrackPlaysThePlayerGivesUp)
{
    base.unplayable = {"t0", "t1"};
    auto music = player(2, true);
    music->play();
    for (int frame = 0; frame < 100; ++frame)
        music->update();
    // Over a hundred frames, each unplayable track is tried exactly once and then never again.
    EXPECT_EQ(base.made[0]->playCalls + base.made[1]->playCalls, 2);
}

TEST_F(MusicFixture, APlaylistTakesTheFolderInNameOrderAndSkipsWhatIsNotSound)
{
    TempFolder folder;
    for (const char* name : {"b.ogg", "a.ogg", "notes.txt"})
        folder.write(name, "x");
    // notes.txt is made to throw on loading, as a file that is not sound would. The two .ogg files
    // are kept in name order, so a.ogg is current even though it was written second.
    base.missing.insert(folder.path() + "/notes.txt");
    SBMusicPlayer music(&base);
    music.setShuffle(false);
    EXPECT_TRUE(music.loadPlaylist(folder.path(), "Music"));
    EXPECT_EQ(music.trackCount(), 2u);
    EXPECT_EQ(music.getCurrentTrack()->getFileName(), folder.path() + "/a.ogg");
    EXPECT_EQ(base.getGroup("Music")->size(), 2u);

    SBMusicPlayer empty(&base);
    // A folder that does not exist loads nothing. Play and next on the empty player must not fail,
    // and it must still have no current track.
    EXPECT_FALSE(empty.loadPlaylist(folder.path() + "none", "Music"));
    empty.play();
    empty.next();
    EXPECT_FALSE(empty.getCurrentTrack());
}

TEST_F(MusicFixture, TheTracksLeaveTheSoundSystemWithThePlayer)
{
    {
        auto music = player(3, false);
        music->play();
        EXPECT_EQ(base.soundCount(), 3u);
    }
    // Ending the player in the inner scope removes its three tracks from the back end and stops
    // them. A null back end throws a const char*.
    EXPECT_EQ(base.soundCount(), 0u);
    EXPECT_FALSE(base.made[0]->playing);
    EXPECT_THROW(SBMusicPlayer(nullptr), const char*);
}
