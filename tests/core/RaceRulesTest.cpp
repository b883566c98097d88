// The race rules against fake services: the countdown's beeps, the clock, the checkpoint
// differences, the finish and its saving, restarts and car resets in every phase.
#include "CarStateWriter.h"
#include "FolderManager.h"
#include "RaceRules.h"

#include "AtomicFile.h"
#include "RaceServices.h"
#include "TableLock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace
{
// Each frame moves the rules on by 10 ms, so 100 frames are one second of racing.
constexpr float kStep = 0.01f;  // seconds

// Counts what the rules asked for; the test moves the car through the course by hand.
class FakeServices : public RaceServices
{
public:
    // The rules see the car cross the line when this returns false, once the test sets atFinish.
    bool updateCourse() override { return !atFinish; }
    // Reports a passed checkpoint once and clears it, so a checkpoint set by the test counts in a
    // single frame.
    bool takePassedCheckPoint() override
    {
        const bool was = passed;
        passed = false;
        return was;
    }
    // A restart also clears the finish, so the next race runs until the test sets it again.
    void restartCourse() override { ++calls["restartCourse"]; atFinish = false; }
    void resetCarToCheckPoint() override { ++calls["resetCar"]; }
    void holdCar(bool held) override { carHeld = held; }
    void stopCarSounds() override { ++calls["stopCarSounds"]; }
    void enableCarSounds() override { ++calls["enableCarSounds"]; }
    // Beeps are logged in order: 1 for each countdown beep, 2 for the start signal.
    void playCountdownBeep() override { beeps.push_back(1); }
    void playStartBeep() override { beeps.push_back(2); }
    void playMusic() override { ++calls["playMusic"]; }
    void pauseMusic() override { ++calls["pauseMusic"]; }
    void updateMusic() override {}
    // A frame per step while recording, numbered from the start.
    void startRecording() override
    {
        recording = true;
        ++calls["startRecording"];
        // Each recording starts a new writer, dropping the previous run's frames.
        run = std::make_unique<CarStateWriter>();
        // Records a first frame at once, at the moment recording starts.
        recordStep();
    }
    void recordStep() override
    {
        // Frames are numbered by recordedSteps, which keeps counting across recordings of the same
        // fake.
        if (recording)
            run->addFrame({{"step", static_cast<float>(recordedSteps++)}});
    }
    void stopRecording() override { recording = false; }
    // The rules read the run from here when they write the ghost file.
    const CarStateWriter* getRecording() const override { return run.get(); }
    void loadGhost(const std::string& path) override { loadedGhosts.push_back(path); }
    void playGhost() override { ++calls["playGhost"]; }
    void stopGhost() override { ++calls["stopGhost"]; }
    void resetDrivers() override { ++calls["resetDrivers"]; }

    bool atFinish = false;
    bool passed = false;
    bool carHeld = false;
    bool recording = false;
    int recordedSteps = 0;
    std::unique_ptr<CarStateWriter> run;
    std::vector<int> beeps;
    std::vector<std::string> loadedGhosts;
    std::map<std::string, int> calls;
};

// Members are built in declaration order, so folder, path and services exist before rules,
// declared last, is given them.
class RaceRulesTest : public ::testing::Test
{
protected:
    // One physics step and the frame after it.
    void frame()
    {
        // update runs one physics step; updatePhase then advances the phase, as a game frame does.
        rules.update(kStep);
        rules.updatePhase();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    void runUntilPhase(int phase)
    {
        // Capped at 100000 frames, 1000 s of race time, so a phase never reached fails the
        // assertion rather than hanging.
        for (int i = 0; i < 100000 && rules.getPhase() != phase; ++i)
            frame();
        ASSERT_EQ(rules.getPhase(), phase);
    }
    void passCheckPoint()
    {
        // Passing a checkpoint takes one frame of its own.
        services.passed = true;
        frame();
    }
    // A whole race: start, optional checkpoints after the given seconds of racing, finish.
    void race(const std::vector<float>& checkPointSeconds, float finishSeconds)
    {
        rules.startRace();
        runUntilPhase(RaceRules::kRacing);
        float at = 0.0f;
        for (float seconds : checkPointSeconds) {
            // The frame that passes the checkpoint is one of the interval's, hence the -1: 1.0 s
            // after the start is 100 frames, 99 here and the passing one. Adding 0.5 rounds to
            // whole frames.
            frames(static_cast<int>((seconds - at) / kStep + 0.5f) - 1);
            passCheckPoint();
            at = seconds;
        }
        // Likewise up to the finish; the frame that sees the line is run by runUntilPhase.
        frames(static_cast<int>((finishSeconds - at) / kStep + 0.5f) - 1);
        services.atFinish = true;
        runUntilPhase(RaceRules::kSaved);
    }
    // Whether a table file stands at the fixture's path.
    bool tableFileExists() const { return std::ifstream(path).good(); }
    // The frames of the ghost file, -1 when there is none.
    int ghostFrames() const
    {
        CarStateWriter ghost;
        // Counts the frames of the ghost file written beside the table.
        return ghost.load(path + ".shadow") ? static_cast<int>(ghost.getFrameCount()) : -1;
    }

    TempFolder folder;
    std::string path = folder.path() + "Oval.sde";
    FakeServices services;
    // Writes whole files, until told to fail its n-th write from then on (a full disk).
    int writes = 0;
    int failingWrite = 0;
    // The writer the rules use for each file: it counts every call, fails only the one whose
    // number equals failingWrite and hands the rest to writeFileAtomically. With failingWrite 0
    // nothing fails, as the first write is number 1.
    RaceRules rules{&services, path, [this](const std::string& file, const std::string& content, std::string& error) {
                        if (++writes == failingWrite) {
                            error = "injected failure";
                            return false;
                        }
                        return writeFileAtomically(file, content, &error);
                    }};
};
}  // namespace

TEST_F(RaceRulesTest, CountsDownWithBeepsThenRacesFinishesAndSaves)
{
    // A new race starts prepared with the car held.
    EXPECT_EQ(rules.getPhase(), RaceRules::kPrepared);
    EXPECT_TRUE(services.carHeld);
    rules.updatePhase();
    EXPECT_EQ(rules.getPhase(), RaceRules::kPrepared) << "nothing happens before the start";

    // The start loads the ghost beside the table even when none has been written yet.
    rules.startRace();
    EXPECT_EQ(services.loadedGhosts, std::vector<std::string>{path + ".shadow"});
    std::vector<std::string> shown;
    // Records each countdown text when it changes, so the list holds each number once.
    while (rules.getPhase() != RaceRules::kRacing) {
        frame();
        // Guards the loop against a countdown that never ends.
        ASSERT_LT(shown.size() + services.beeps.size(), 1000u);
        if (rules.getPhase() != RaceRules::kCountdown)
            continue;
        if (shown.empty() || shown.back() != rules.getCountdownText())
            shown.push_back(rules.getCountdownText());
        EXPECT_TRUE(services.carHeld);
        // The clock stays at zero through the countdown.
        EXPECT_EQ(rules.getTimer().getTime(), 0u);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(services.beeps, (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(services.carHeld);
    EXPECT_EQ(rules.getCountdownText(), "");
    // Recording begins with the clock, not with the countdown.
    EXPECT_EQ(services.calls["startRecording"], 0);

    frame();
    // The start beep, the recording and the ghost all begin on the first racing frame.
    EXPECT_EQ(services.beeps, (std::vector<int>{1, 1, 1, 2})) << "the start signal on the first step of the clock";
    EXPECT_EQ(services.calls["startRecording"], 1);
    EXPECT_EQ(services.calls["playGhost"], 1);
    frames(50);
    EXPECT_EQ(services.beeps.size(), 4u);
    EXPECT_GT(rules.getTimer().getTime(), 0u);

    passCheckPoint();
    EXPECT_EQ(rules.getCurrentScore().getCheckPointCount(), 1u);
    EXPECT_EQ(rules.getDifferenceText(), "") << "no best run, no difference";

    services.atFinish = true;
    // One frame with the car at the line moves the phase to finished.
    frame();
    EXPECT_EQ(rules.getPhase(), RaceRules::kFinished);
    EXPECT_TRUE(services.carHeld);
    EXPECT_TRUE(services.recording) << "the ghost also shows the car standing after the line";
    const int stepsAtFinish = services.recordedSteps;
    const unsigned long total = rules.getTimer().getTime();
    // Frames after the finish leave the clock where it stopped and the results unsaved.
    frames(100);
    EXPECT_EQ(rules.getTimer().getTime(), total) << "the clock stopped at the finish";
    EXPECT_FALSE(rules.isRaceOver());
    EXPECT_FALSE(tableFileExists());

    // The save comes kFinishSeconds after the finish.
    runUntilPhase(RaceRules::kSaved);
    EXPECT_TRUE(rules.isRaceOver());
    EXPECT_FALSE(rules.isActive());
    EXPECT_EQ(rules.getRaceRank(), 1);
    EXPECT_FALSE(services.recording) << "until the results are saved";
    // The recording runs on for kFinishSeconds after the finish, within 1.5 steps: 3 s is about
    // 300 frames.
    EXPECT_NEAR((services.recordedSteps - stepsAtFinish) * kStep, RaceRules::kFinishSeconds, 1.5f * kStep)
        << "recorded until the results were saved";
    // This fake recorded only this race, so the file's frame count is recordedSteps.
    EXPECT_EQ(ghostFrames(), services.recordedSteps) << "the ghost file holds the whole recording";
    const HighScore saved = HighScore::load(path);
    ASSERT_NE(saved.getScore(1), nullptr);
    // The stored time is the clock's at the finish.
    EXPECT_EQ(saved.getScore(1)->getTotalTime(), total);
    EXPECT_EQ(saved.getLastRank(), 1);
    EXPECT_EQ(rules.getSaveError(), "");
}

TEST_F(RaceRulesTest, FinishIsSavedThreeSecondsAfterIt)
{
    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    frames(10);
    services.atFinish = true;
    frame();
    ASSERT_EQ(rules.getPhase(), RaceRules::kFinished);
    // kFinishSeconds / kStep frames after the finish frame: with 3 s that is 300, and two short of
    // it the race is still finished.
    frames(static_cast<int>(RaceRules::kFinishSeconds / kStep) - 2);
    EXPECT_EQ(rules.getPhase(), RaceRules::kFinished);
    // Three frames more cross the mark and the results are saved.
    frames(3);
    EXPECT_EQ(rules.getPhase(), RaceRules::kSaved);
}

TEST_F(RaceRulesTest, DifferencesToTheBestRunShowForFourSeconds)
{
    // The first race, with checkpoints at 1 s and 2 s and the finish at 5 s, becomes the best run.
    race({1.0f, 2.0f}, 5.0f);
    const HighScore firstTable = HighScore::load(path);
    const Score* first = firstTable.getScore(1);
    ASSERT_NE(first, nullptr);
    const std::int64_t split1 = first->getCheckPointTime(0);
    const std::int64_t split2 = first->getCheckPointTime(1);
    const int firstGhostFrames = ghostFrames();
    ASSERT_GT(firstGhostFrames, 0);

    // restart succeeds after a saved race, and the best time text now shows the first run's total.
    ASSERT_TRUE(rules.restart());
    EXPECT_EQ(rules.getBestTimeText(), first->getTotalText());
    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    // 59 frames plus the passing one put the checkpoint near 0.6 s, against the best split near
    // 1.0 s.
    frames(59);
    passCheckPoint();  // 0.4 s faster than the best run
    const std::int64_t now1 = rules.getCurrentScore().getCheckPointTime(0);
    // The difference is taken against the best run's split of the same index.
    EXPECT_EQ(rules.getDifferenceText(), RaceRules::formatDifference(now1, split1));
    EXPECT_EQ(rules.getDifferenceText().front(), '-');

    // kDifferenceSeconds / kStep frames mark its end; two short of it the text still shows.
    frames(static_cast<int>(RaceRules::kDifferenceSeconds / kStep) - 2);
    EXPECT_NE(rules.getDifferenceText(), "") << "still shown just before 4 s";
    // Near 4.6 s into the run against the best split at 2 s, so this difference is positive; a new
    // checkpoint starts the display time again.
    passCheckPoint();  // the second one restarts the 4 s
    const std::int64_t now2 = rules.getCurrentScore().getCheckPointTime(1);
    EXPECT_EQ(rules.getDifferenceText(), RaceRules::formatDifference(now2, split2));
    EXPECT_EQ(rules.getDifferenceText().front(), '+');
    frames(static_cast<int>(RaceRules::kDifferenceSeconds / kStep) - 2);
    EXPECT_NE(rules.getDifferenceText(), "");
    // Three frames more pass the mark and the text clears.
    frames(3);
    EXPECT_EQ(rules.getDifferenceText(), "") << "gone 4 s after the checkpoint";

    // A slower run enters at rank 2: the table is written, the ghost is not.
    frames(500);
    // The run is now far slower than the 5 s best.
    services.atFinish = true;
    runUntilPhase(RaceRules::kSaved);
    EXPECT_EQ(rules.getRaceRank(), 2);
    // The ghost file stays the best run's, frame for frame.
    EXPECT_EQ(ghostFrames(), firstGhostFrames) << "only a new best writes the ghost";
    EXPECT_EQ(HighScore::load(path).size(), 2u);
    // Each startRace loaded the ghost path once.
    EXPECT_EQ(services.loadedGhosts.size(), 2u) << "the second race replays the best run";
}

TEST_F(RaceRulesTest, TheFinishSetsNoDifferenceAndTheLastSplitRunsOut)
{
    race({1.0f}, 5.0f);
    const std::int64_t bestSplit = HighScore::load(path).getScore(1)->getCheckPointTime(0);

    // A checkpoint 0.4 s ahead, then the finish 2 s later, far ahead: the display still shows
    // the split, untouched by the finish, and only for the checkpoint's 4 s.
    ASSERT_TRUE(rules.restart());
    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    // The checkpoint is again near 0.6 s, ahead of the 1.0 s best split.
    frames(59);
    passCheckPoint();
    const std::string splitText = RaceRules::formatDifference(rules.getCurrentScore().getCheckPointTime(0), bestSplit);
    ASSERT_EQ(rules.getDifferenceText(), splitText);
    // 199 frames plus the finish frame put the finish 2 s after the checkpoint.
    frames(199);
    services.atFinish = true;
    frame();
    ASSERT_EQ(rules.getPhase(), RaceRules::kFinished);
    EXPECT_EQ(rules.getDifferenceText(), splitText) << "the finish replaced the checkpoint's split";
    // Brings the time since the checkpoint to two frames short of its display time, counting the
    // 200 frames already run.
    frames(static_cast<int>(RaceRules::kDifferenceSeconds / kStep) - 200 - 2);
    EXPECT_EQ(rules.getDifferenceText(), splitText);
    // The split clears 4 s after its checkpoint, only about 2 s into the finish's 3 s.
    frames(3);
    EXPECT_EQ(rules.getDifferenceText(), "") << "gone 4 s after the checkpoint, the finish's 3 s not over";
    EXPECT_EQ(rules.getPhase(), RaceRules::kFinished);

    // With no checkpoint in the last 4 s the finish shows nothing against a best run.
    runUntilPhase(RaceRules::kSaved);
    ASSERT_TRUE(rules.restart());
    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    // About 1 s to the finish, against the 2.6 s best just saved.
    frames(100);
    services.atFinish = true;
    frame();
    ASSERT_EQ(rules.getPhase(), RaceRules::kFinished);
    EXPECT_EQ(rules.getDifferenceText(), "");
    runUntilPhase(RaceRules::kSaved);
    EXPECT_EQ(rules.getRaceRank(), 1) << "the run beat the best one all the same";
}

TEST(RaceRulesText, DifferencesAndGears)
{
    struct Case
    {
        std::int64_t nowMs, bestMs;
        const char* text;
    };
    // The text is now minus best in seconds, two decimals, sign always shown: 600 against 1000 is
    // -400 ms, "-0.40"; equal times give "+0.00". The 64-bit inputs hold 4000000000 ms, so
    // 4000000000 - 10 = 3999999990 ms gives "+3999999.99".
    const Case differences[] = {
        {1250, 0, "+1.25"},  // the best run had fewer checkpoints
        {600, 1000, "-0.40"},
        {1000, 1000, "+0.00"},
        {0, 4000000000LL, "-4000000.00"},  // far faster than a huge split: no wrap-around
        {4000000000LL, 10, "+3999999.99"},
    };
    for (const Case& c : differences)
        EXPECT_EQ(RaceRules::formatDifference(c.nowMs, c.bestMs), c.text) << c.nowMs << " vs " << c.bestMs;

    // Any negative gear is reverse, 0 is neutral, and forward gears show their number.
    const std::pair<int, const char*> gears[] = {{-1, "R"}, {-2, "R"}, {0, "N"}, {1, "1"}, {6, "6"}};
    for (const auto& [gear, text] : gears)
        EXPECT_EQ(RaceRules::gearText(gear), text) << gear;
}

TEST_F(RaceRulesTest, RestartInEveryPhase)
{
    // In the prepared phase restart does nothing and returns false.
    EXPECT_FALSE(rules.restart()) << "prepared";
    EXPECT_EQ(services.calls["resetCar"], 0);

    rules.startRace();
    frame();
    ASSERT_EQ(rules.getPhase(), RaceRules::kCountdown);
    frames(50);
    const std::string countdown = rules.getCountdownText();
    // A copy of the call counts, to show the refused restart called no service.
    const auto calls = services.calls;
    EXPECT_FALSE(rules.restart()) << "a restart during the countdown changes nothing";
    EXPECT_EQ(rules.getPhase(), RaceRules::kCountdown);
    EXPECT_EQ(rules.getCountdownText(), countdown);
    EXPECT_EQ(services.calls, calls);
    EXPECT_TRUE(rules.isActive());

    runUntilPhase(RaceRules::kRacing);
    frames(20);
    // During the race a restart goes back to prepared: clock zero, car held and reset, drivers
    // reset, ghost stopped, recording off.
    EXPECT_TRUE(rules.restart()) << "racing";
    EXPECT_EQ(rules.getPhase(), RaceRules::kPrepared);
    EXPECT_FALSE(rules.isActive());
    EXPECT_EQ(rules.getTimer().getTime(), 0u);
    EXPECT_TRUE(services.carHeld);
    EXPECT_EQ(services.calls["resetCar"], 1);
    EXPECT_EQ(services.calls["resetDrivers"], 1);
    EXPECT_EQ(services.calls["stopGhost"], 1);
    EXPECT_FALSE(services.recording);
    EXPECT_FALSE(tableFileExists()) << "an unfinished race saves nothing";

    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    frames(20);
    services.atFinish = true;
    frame();
    ASSERT_EQ(rules.getPhase(), RaceRules::kFinished);
    // A restart inside the seconds after the finish saves the run first.
    EXPECT_TRUE(rules.restart()) << "finished";
    EXPECT_EQ(HighScore::load(path).size(), 1u) << "the finished race is saved before the reset";
    EXPECT_GT(ghostFrames(), 0);

    // A second race on the same table adds a second rank.
    race({}, 1.0f);
    EXPECT_EQ(HighScore::load(path).size(), 2u);
    // Removing the table shows whether the restart below writes it again.
    std::remove(path.c_str());
    EXPECT_TRUE(rules.restart()) << "saved";
    EXPECT_FALSE(tableFileExists()) << "nothing more is saved once saved";
    EXPECT_EQ(rules.getPhase(), RaceRules::kPrepared);
}

TEST_F(RaceRulesTest, ResetCarOnlyWhileRacing)
{
    // Only racing allows a car reset; the count at the end shows exactly one reached the services.
    EXPECT_FALSE(rules.resetCar());
    rules.startRace();
    frame();
    EXPECT_FALSE(rules.resetCar()) << "countdown";
    runUntilPhase(RaceRules::kRacing);
    EXPECT_TRUE(rules.resetCar());
    services.atFinish = true;
    frame();
    EXPECT_FALSE(rules.resetCar()) << "finished";
    runUntilPhase(RaceRules::kSaved);
    EXPECT_FALSE(rules.resetCar()) << "saved";
    EXPECT_EQ(services.calls["resetCar"], 1);
}

TEST_F(RaceRulesTest, ANewBestsTableAndGhostAreWrittenAsOneOrNotAtAll)
{
    // A 5 s first run writes the table and its ghost.
    race({}, 5.0f);
    const std::string oldTable = TempFolder::read(path);
    const std::string oldGhost = TempFolder::read(path + ".shadow");
    ASSERT_FALSE(oldGhost.empty());

    // A faster run, and the second file can't be written (a full disk).
    ASSERT_TRUE(rules.restart());
    // Counting starts again so the failing number refers to this save's writes.
    writes = 0;
    // Whichever file this save writes second fails; the checks below require both files to keep
    // their old bytes.
    failingWrite = 2;
    race({}, 4.0f);
    EXPECT_TRUE(rules.isRaceOver());
    EXPECT_EQ(rules.getRaceRank(), 1);
    // The save error carries the writer's text, while the race still ends with rank 1.
    EXPECT_NE(rules.getSaveError().find("injected failure"), std::string::npos) << rules.getSaveError();
    // Compared as a truth value: a failure would print both archives whole.
    EXPECT_TRUE(TempFolder::read(path) == oldTable) << "the old best keeps its table";
    EXPECT_TRUE(TempFolder::read(path + ".shadow") == oldGhost) << "and its ghost";
    // The listing holds the two files and the lock file beside them, and no temporary.
    EXPECT_EQ(FolderManager::getFileList(folder.path()),
              (std::vector<std::string>{".", "..", "Oval.sde", "Oval.sde.lock", "Oval.sde.shadow"}))
        << "no temporary left behind";
}

TEST_F(RaceRulesTest, AFailedSaveNamesTheFileAndTheRaceStillEnds)
{
    const std::string missing = folder.path() + "no/such/folder/Oval.sde";
    // Built without a writer argument; the table's folder does not exist.
    RaceRules unsaved(&services, missing);
    unsaved.startRace();
    // Both loops are capped at 1000 frames so a stuck phase fails rather than hangs.
    for (int i = 0; i < 1000 && unsaved.getPhase() != RaceRules::kRacing; ++i) {
        unsaved.update(kStep);
        unsaved.updatePhase();
    }
    services.atFinish = true;
    for (int i = 0; i < 1000 && !unsaved.isRaceOver(); ++i) {
        unsaved.update(kStep);
        unsaved.updatePhase();
    }
    ASSERT_TRUE(unsaved.isRaceOver());
    EXPECT_NE(unsaved.getSaveError().find("no/such/folder/Oval.sde"), std::string::npos) << unsaved.getSaveError();
    // After a failed save, a further save attempt does not succeed either.
    EXPECT_FALSE(unsaved.saveResults());
}

TEST_F(RaceRulesTest, MusicResumesOnlyDuringARace)
{
    // Resuming before any race plays no music.
    rules.resume();
    EXPECT_EQ(services.calls["playMusic"], 0);
    rules.startRace();
    rules.pause();
    rules.resume();
    EXPECT_EQ(services.calls["pauseMusic"], 1);
    // Two plays in all across the start and the resume, and one pause.
    EXPECT_EQ(services.calls["playMusic"], 2);
}

TEST_F(RaceRulesTest, ADamagedTableStaysKnownThroughTheTracksRacesAfterItIsKeptAside)
{
    {
        // The block closes the stream so the file is complete before the rules read it.
        std::ofstream damaged(path, std::ios::binary);
        damaged << "not a high-score table";
    }
    // Building the rules loads the table; the damaged one is moved aside and the load error says
    // so.
    RaceRules damagedRules(&services, path);
    EXPECT_NE(damagedRules.getLoadError().find("kept aside"), std::string::npos) << damagedRules.getLoadError();
    // The race scene resets the rules again before the start, and every restart does: the
    // table is aside by then, and the player is still to learn what happened to it.
    damagedRules.reset();
    // After two resets the error still names the aside file, though the table path is now empty.
    damagedRules.reset();
    EXPECT_NE(damagedRules.getLoadError().find(path + HighScore::kDamagedSuffix), std::string::npos)
        << damagedRules.getLoadError();
    // The fixture's rules found no table at their path and report nothing.
    EXPECT_TRUE(rules.getLoadError().empty()) << "a track without a table has nothing wrong with it";
}

namespace
{
// Starts a race on its own rules and drives it over the line until the results are saved.
void raceToTheSave(RaceRules& rules, FakeServices& services)
{
    // Clears a finish that an earlier race on the same fake may have left set.
    services.atFinish = false;
    rules.startRace();
    for (int i = 0; i < 1000 && rules.getPhase() != RaceRules::kRacing; ++i) {
        rules.update(kStep);
        rules.updatePhase();
    }
    // 100 updates, one second, with no phase changes, before the finish is set.
    for (int i = 0; i < 100; ++i)
        rules.update(kStep);
    // Runs until the results are saved, or 1000 frames.
    services.atFinish = true;
    for (int i = 0; i < 1000 && !rules.isRaceOver(); ++i) {
        rules.update(kStep);
        rules.updatePhase();
    }
}

bool isPlainFile(const std::string& path)
{
    struct stat info{};
    // lstat does not follow links, so a symbolic link at path is not a plain file.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

namespace
{
// Drives a started race over the line after the given seconds of racing; the results are not
// saved yet (phase 30).
void raceToTheLine(RaceRules& rules, FakeServices& services, float seconds)
{
    services.atFinish = false;
    rules.startRace();
    for (int i = 0; i < 1000 && rules.getPhase() != RaceRules::kRacing; ++i) {
        rules.update(kStep);
        rules.updatePhase();
    }
    // Rounds the seconds to whole steps: 2.0 s is 200 updates.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
        rules.update(kStep);
    services.atFinish = true;
    // One frame with the finish set moves the race to finished without saving.
    rules.update(kStep);
    rules.updatePhase();
}
}  // namespace

TEST(RaceRulesSave, TwoGamesOnOneFolderKeepBothRunsAndTheBestRunsGhost)
{
    // Two games race the same track at once, each with the table it read at its start; the first
    // to finish saves first.
    struct Case
    {
        const char* what;
        float firstSeconds, secondSeconds;
        int firstRank, secondRank;  // in the table both saved
    };
    // Rank 1 always belongs to the faster game, whichever saves first.
    const Case cases[] = {
        {"the second game is faster", 5.0f, 3.0f, 2, 1},
        {"the second game is slower", 3.0f, 5.0f, 1, 2},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        const std::string table = folder.path() + "Oval.sde";
        FakeServices firstServices, secondServices;
        // Both rules are built before either race, so each starts from the empty table.
        RaceRules first(&firstServices, table), second(&secondServices, table);
        raceToTheLine(first, firstServices, c.firstSeconds);
        raceToTheLine(second, secondServices, c.secondSeconds);
        // The first save writes to the empty place; the second must add its run to the table now
        // on disk rather than to the one it read at its start.
        ASSERT_TRUE(first.saveFinishedRace()) << c.what;
        ASSERT_TRUE(second.saveFinishedRace()) << c.what;
        EXPECT_EQ(first.getSaveError() + second.getSaveError(), "") << c.what;

        const HighScore saved = HighScore::load(table);
        ASSERT_EQ(saved.size(), 2u) << c.what << ": no run is lost";
        EXPECT_TRUE(*saved.getScore(c.firstRank) == first.getCurrentScore()) << c.what;
        EXPECT_TRUE(*saved.getScore(c.secondRank) == second.getCurrentScore()) << c.what;
        EXPECT_EQ(first.getRaceRank(), 1) << c.what << ": the rank the run took in the table it was saved to";
        // The reported rank is the one in the saved table: 2 when the first game was faster.
        EXPECT_EQ(second.getRaceRank(), c.secondRank) << c.what << ": not the rank in the table read at its start";
        const FakeServices& best = c.firstRank == 1 ? firstServices : secondServices;
        CarStateWriter ghost;
        // The ghost beside the table holds the faster game's frames, even when the slower game
        // saved last.
        ASSERT_TRUE(ghost.load(table + RaceRules::kGhostSuffix)) << c.what;
        EXPECT_EQ(ghost.getFrameCount(), static_cast<unsigned>(best.recordedSteps)) << c.what << ": the best run's ghost";
    }
}

TEST(RaceRulesSave, ASaveWaitsForAnotherGamesSaveAndAddsToWhatItWrote)
{
    TempFolder folder;
    const std::string table = folder.path() + "Oval.sde";
    FakeServices services;
    RaceRules rules(&services, table);
    raceToTheLine(rules, services, 2.0f);
    // The other game holds the lock while it writes its table: a faster run.
    auto otherLock = std::make_unique<TableLock>(table);
    // The lock is taken in this thread before the save begins, so the save cannot get it until the
    // other thread drops it.
    ASSERT_TRUE(otherLock->isHeld());
    // After 300 ms the other game saves a 1 s run, then releases the lock.
    std::thread otherGame([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HighScore other;
        Score faster;
        faster.setTotal(1000, "00:00:01:00");
        other.addScore(&faster);
        HighScore::save(table, other);
        otherLock.reset();
    });
    // The save waits for the lock, reads the other game's table and adds its 2 s run below the 1 s
    // one.
    const bool saved = rules.saveFinishedRace();
    otherGame.join();
    ASSERT_TRUE(saved);
    EXPECT_EQ(rules.getSaveError(), "");
    const HighScore both = HighScore::load(table);
    ASSERT_EQ(both.size(), 2u) << "the other game's run is kept";
    EXPECT_EQ(both.getScore(1)->getTotalTime(), 1000u);
    EXPECT_TRUE(*both.getScore(2) == rules.getCurrentScore());
    EXPECT_EQ(rules.getRaceRank(), 2);
    // The run is rank 2, so no ghost file is written.
    EXPECT_FALSE(std::ifstream(table + RaceRules::kGhostSuffix).good()) << "no ghost for a run that is not the best";
}

TEST(RaceRulesSave, ATableOrGhostThatIsALinkOrADeviceOrHugeIsReplacedAndNothingElseTouched)
{
    TempFolder outside;
    HighScore slower;
    Score slowRun;
    slowRun.setTotal(99000, "00:01:39:00");
    slower.addScore(&slowRun);
    // A table with one 99 s run outside the race folder; a link to it must not receive the new
    // run.
    const std::string outsideTable = outside.write("elsewhere.sde", HighScore::toArchive(slower));
    const std::string outsideFile = outside.write("notes.txt", "someone else's file");
    // Marks the cases that make a file of holes rather than a link.
    const std::string sparse = "sparse";
    struct Case
    {
        const char* what;
        const char* file;    // "table" or "ghost"
        std::string target;  // where the link points, or sparse for a huge file of holes
    };
    const Case cases[] = {
        {"a ghost linked to a file elsewhere", "ghost", outsideFile},
        {"a ghost linked to /dev/zero", "ghost", "/dev/zero"},
        {"a ghost linked to /dev/urandom", "ghost", "/dev/urandom"},
        {"a 2 GB ghost of holes", "ghost", sparse},
        {"a table linked to a table elsewhere", "table", outsideTable},
        {"a table linked to /dev/zero", "table", "/dev/zero"},
        {"a 2 GB table of holes", "table", sparse},
    };
    const std::string outsideTableBytes = TempFolder::read(outsideTable);
    for (const Case& c : cases)
    {
        TempFolder folder;
        const std::string table = folder.path() + "Oval.sde";
        // The case names which of the two files is made a link or a huge file.
        const std::string hostile = std::string(c.file) == "table" ? table : table + RaceRules::kGhostSuffix;
        constexpr off_t kHugeBytes = 2LL << 30;  // holes only: it takes no room
        // folder.write takes a name relative to the folder, hence the cut path; truncate then
        // grows the empty file to 2 GiB of holes.
        if (c.target == sparse)
            ASSERT_EQ(0, ::truncate(folder.write(hostile.substr(folder.path().size()), "").c_str(), kHugeBytes)) << c.what;
        else
            ASSERT_EQ(0, ::symlink(c.target.c_str(), hostile.c_str())) << c.what;

        FakeServices services;
        RaceRules rules(&services, table);
        raceToTheSave(rules, services);
        ASSERT_TRUE(rules.isRaceOver()) << c.what;
        EXPECT_EQ(rules.getSaveError(), "") << c.what;
        EXPECT_EQ(rules.getRaceRank(), 1) << c.what << ": the new best";
        // After the save both are regular files, no longer links.
        EXPECT_TRUE(isPlainFile(table) && isPlainFile(table + RaceRules::kGhostSuffix)) << c.what;
        const HighScore saved = HighScore::load(table);
        ASSERT_NE(saved.getScore(1), nullptr) << c.what;
        EXPECT_EQ(saved.getScore(1)->getTotalTime(), rules.getCurrentScore().getTotalTime()) << c.what;
        CarStateWriter ghost;
        EXPECT_TRUE(ghost.load(table + RaceRules::kGhostSuffix)) << c.what;
        EXPECT_EQ(ghost.getFrameCount(), static_cast<unsigned>(services.recordedSteps)) << c.what;
    }
    // The files the links pointed to were never written through.
    EXPECT_EQ(TempFolder::read(outsideFile), "someone else's file");
    EXPECT_TRUE(TempFolder::read(outsideTable) == outsideTableBytes) << "the table elsewhere is unchanged";
}

TEST(RaceRulesSave, ATableKeptAsideKeepsItsGhostWhenTheNextRunIsTheNewTablesBest)
{
    // The old table holds a best run of 10 s; the new run is slower, yet rank 1 of the empty
    // table that takes the old one's place.
    HighScore old;
    Score fast;
    fast.setTotal(10000, "00:00:10:00");
    old.addScore(&fast);
    const std::string oldGhost = "the 10 s run";
    struct Case
    {
        const char* what;
        std::function<void(const std::string& table)> spoil;
    };
    // Either spoil makes the table unusable: grown past the size limit, or replaced by damaged
    // bytes.
    const Case cases[] = {
        {"a table over the size limit", [](const std::string& table) { ASSERT_EQ(0, ::truncate(table.c_str(), 2LL << 30)); }},
        {"a damaged table", [](const std::string& table) { std::ofstream(table, std::ios::binary) << "damaged"; }},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        // The old table, with its 10 s best run, and its ghost stand before the table is spoiled.
        const std::string table = folder.write("Oval.sde", HighScore::toArchive(old));
        folder.write("Oval.sde.shadow", oldGhost);
        // spoil works on the table path alone, so the old ghost still stands beside it.
        c.spoil(table);
        FakeServices services;
        RaceRules rules(&services, table);
        raceToTheSave(rules, services);
        ASSERT_TRUE(rules.isRaceOver()) << c.what;
        EXPECT_EQ(rules.getSaveError(), "") << c.what;
        EXPECT_EQ(rules.getRaceRank(), 1) << c.what;
        // The old ghost now lies at the aside name plus ".shadow", so the new best did not
        // overwrite it.
        EXPECT_EQ(TempFolder::read(table + HighScore::kDamagedSuffix + RaceRules::kGhostSuffix), oldGhost)
            << c.what << ": the old best's ghost is kept aside with its table";
        CarStateWriter ghost;
        EXPECT_TRUE(ghost.load(table + RaceRules::kGhostSuffix)) << c.what << ": the new table's best has its own ghost";
    }
}

TEST_F(RaceRulesTest, LeavingRightAfterTheFinishSavesTheRunOnce)
{
    // With no race there is nothing to save.
    EXPECT_FALSE(rules.saveFinishedRace()) << "prepared";
    rules.startRace();
    runUntilPhase(RaceRules::kRacing);
    frames(30);
    // Before the finish there is nothing to save, and no write is made.
    EXPECT_FALSE(rules.saveFinishedRace()) << "a race left before the line saves nothing";
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(tableFileExists());

    services.atFinish = true;
    frame();
    frames(50);  // inside the seconds after the finish
    ASSERT_EQ(rules.getPhase(), RaceRules::kFinished);
    // Saving inside the finish seconds ends the race at once and stops the recording.
    EXPECT_TRUE(rules.saveFinishedRace());
    EXPECT_TRUE(rules.isRaceOver());
    EXPECT_FALSE(rules.isActive());
    EXPECT_FALSE(services.recording);
    EXPECT_EQ(writes, 2) << "the table and the new best's ghost";
    ASSERT_NE(HighScore::load(path).getScore(1), nullptr);
    EXPECT_EQ(HighScore::load(path).getScore(1)->getTotalTime(), rules.getCurrentScore().getTotalTime());
    EXPECT_EQ(ghostFrames(), services.recordedSteps);

    // Whatever follows, the run is not written again.
    EXPECT_FALSE(rules.saveFinishedRace());
    frames(400);
    // 400 frames pass the usual save time after the finish and a restart follows, yet the write
    // count stays 2.
    EXPECT_TRUE(rules.restart());
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(HighScore::load(path).size(), 1u);
}
