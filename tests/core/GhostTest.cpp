// The ghost: the recorder's cadence and frames on the Roadster, and the player's replay of
// a recording between its frames, with damaged recordings refused and another car's run
// driven without its wheels.
#include "CarPlayer.h"
#include "CarRecorder.h"

#include "support/CarScene.h"
#include "support/TempFolder.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

namespace
{
// A run along +x at 100 units/s turning 10 degrees a frame, wheels bobbing and steering.
CarStateWriter straightRun(int frames, int wheels = 4)
{
    // Every run says its frames are ten steps apart; the player turns that into 0.1 s a frame, as
    // the 0.5 s span of six frames expects, so x stepping 10 per frame is 100 units/s.
    CarStateWriter run;
    run.setInt("updatePause", 10);
    run.setInt("wheelNr", wheels);
    for (int i = 0; i < frames; ++i)
    {
        const Ogre::Quaternion turn(Ogre::Degree(10.0f * i), Ogre::Vector3::UNIT_Y);
        CarStateWriter::Frame frame{{"posx", 10.0f * i}, {"posy", 1.0f}, {"posz", 0.0f},
                                    {"quatw", turn.w},   {"quatx", turn.x}, {"quaty", turn.y}, {"quatz", turn.z}};
        for (int w = 0; w < wheels; ++w)
        {
            // The keys come from the recorder's own helper, so these frames use the same wheel
            // names as a recorded run, such as "w0y" and "w3steer".
            frame[CarRecorder::wheelKey(w, "y")] = -0.01f * i;
            frame[CarRecorder::wheelKey(w, "steer")] = 0.02f * i;
            frame[CarRecorder::wheelKey(w, "roll")] = 0.5f * i;
        }
        run.addFrame(frame);
    }
    return run;
}

struct GhostTest : ::testing::Test
{
    CarScene scene;
    std::unique_ptr<CarDesc> desc = CarScene::roadster();
    TempFolder folder;

    // Every call writes to the same path and overwrites the last run; the ".shadow" ending is what
    // the load errors are checked to name.
    std::string saved(const CarStateWriter& run)
    {
        const std::string path = folder.path() + "TestLoop.sde.shadow";
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(run.save(path));
        return path;
    }
};
}

TEST_F(GhostTest, RecorderTakesAFrameEveryTenStepsAndStopsWhenTold)
{
    auto car = scene.makeCar(*desc, Ogre::Vector3(100, 0, 100));
    CarRecorder recorder(car.get(), CarRecorder::kRaceInterval);
    // With no start() there is no recording to write, so save must fail.
    EXPECT_FALSE(recorder.save(folder.path() + "none.shadow")) << "nothing recorded yet";
    recorder.start();
    EXPECT_EQ(recorder.getRecording()->getFrameCount(), 1u) << "the first frame at once";
    for (int step = 0; step < 25; ++step)
        recorder.record();
    // Of the 25 record() calls only the 10th and 20th take a frame; the 25th is still five short
    // of the next.
    EXPECT_EQ(recorder.getRecording()->getFrameCount(), 3u) << "at the 10th and 20th step after it";
    recorder.stop();
    for (int step = 0; step < 40; ++step)
        recorder.record();
    EXPECT_EQ(recorder.getRecording()->getFrameCount(), 3u) << "stopped";

    const CarStateWriter& run = *recorder.getRecording();
    EXPECT_EQ(run.getInt("updatePause"), 10);
    EXPECT_EQ(run.getInt("wheelNr"), 4);
    const CarStateWriter::Frame& first = *run.getFrame(0);
    // Frame values come from the node's derived, world-space position.
    EXPECT_FLOAT_EQ(first.at("posx"), car->getNode()->_getDerivedPosition().x);
    for (const char* key : {"quatw", "w0y", "w3steer", "w3roll"})
        EXPECT_EQ(first.count(key), 1u) << key;
    EXPECT_TRUE(recorder.save(folder.path() + "run.shadow"));
}

TEST_F(GhostTest, PlayerInterpolatesBetweenFrames)
{
    CarPlayer ghost("BestCarPlayer", scene.sceneManager());
    std::string error;
    ASSERT_TRUE(ghost.load(saved(straightRun(6)), *desc, &error)) << error;
    ASSERT_EQ(ghost.getWheelNodes().size(), 4u);
    // A loaded ghost is posed at frame 0, which is (0, 1, 0).
    EXPECT_EQ(ghost.getBodyNode()->getPosition(), Ogre::Vector3(0, 1, 0)) << "stopped at the first frame";
    ghost.update(1.0f);
    // Time passed before play() is dropped, not stored.
    EXPECT_EQ(ghost.getBodyNode()->getPosition().x, 0.0f) << "not before it plays";

    ghost.play();
    ghost.update(0.0f);
    ghost.update(0.25f);  // two frames on, half way to the next
    // 0.25 s at 0.1 s a frame is 2.5 frames in, so x lies half way from frame 2 (20) to frame 3
    // (30).
    EXPECT_NEAR(ghost.getBodyNode()->getPosition().x, 25.0f, 1e-3f);
    // The turn is blended the same way: half way from 20 to 30 degrees is 25.
    EXPECT_TRUE(ghost.getBodyNode()->getOrientation().equals(Ogre::Quaternion(Ogre::Degree(25), Ogre::Vector3::UNIT_Y),
                                                              Ogre::Degree(0.01f)));
    const Ogre::SceneNode* wheel = ghost.getWheelNodes()[2];
    // Wheel height is an offset from the wheel's rest position in the car description: frames 2
    // and 3 give -0.02 and -0.03, and half way is -0.025.
    EXPECT_NEAR(wheel->getPosition().y - desc->vehicle.wheels[2].position.y, -0.025f, 1e-5f);
    // Steer blends from 0.04 to 0.06 rad, giving 0.05, and is applied about Y after the wheel's
    // rest orientation.
    const Ogre::Quaternion steered = desc->vehicle.wheels[2].orientation *
                                     Ogre::Quaternion(Ogre::Radian(0.05f), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(wheel->getOrientation().equals(steered, Ogre::Degree(0.01f)));

    ghost.update(10.0f);  // past the end: the ghost stands at the last frame
    // Frame 5 is the last, at x = 50.
    EXPECT_NEAR(ghost.getBodyNode()->getPosition().x, 50.0f, 1e-3f);
}

TEST_F(GhostTest, PlayerReachesItsLastFrameAfterTheRunsSpan)
{
    CarPlayer ghost("BestCarPlayer", scene.sceneManager());
    ASSERT_TRUE(ghost.load(saved(straightRun(6)), *desc));
    // Six frames have five gaps of 0.1 s.
    EXPECT_FLOAT_EQ(ghost.getRunSeconds(), 0.5f) << "six frames a tenth apart";
    ghost.play();
    // Uneven frames, as a busy machine draws them; 0.49 s in all, then 0.02 s more.
    for (float seconds : {0.07f, 0.13f, 0.01f, 0.2f, 0.08f})
    {
        // The five steps add up to 0.49 s, just short of the 0.5 s span, so none of them may end
        // the run.
        ghost.update(seconds);
        EXPECT_FALSE(ghost.isAtEnd()) << "after " << ghost.getPlayedSeconds() << " s";
    }
    EXPECT_NEAR(ghost.getPlayedSeconds(), 0.49f, 1e-5f);
    // The wider tolerance allows for float error that builds up over the uneven steps.
    EXPECT_NEAR(ghost.getBodyNode()->getPosition().x, 49.0f, 1e-2f);
    // This brings the total to 0.51 s, past the span, so play ends and stays at frame 5.
    ghost.update(0.02f);
    EXPECT_TRUE(ghost.isAtEnd());
    EXPECT_NEAR(ghost.getBodyNode()->getPosition().x, 50.0f, 1e-3f);

    // Loading again on the same player resets both the played time and the end flag.
    ASSERT_TRUE(ghost.load(saved(straightRun(6)), *desc));
    EXPECT_FALSE(ghost.isAtEnd()) << "a new load plays from the start";
    EXPECT_EQ(ghost.getPlayedSeconds(), 0.0f);
}

TEST_F(GhostTest, OneFrameStandsStill)
{
    CarPlayer ghost("BestCarPlayer", scene.sceneManager());
    // A single frame has no next frame to blend towards, so every update must leave the ghost
    // where it is.
    ASSERT_TRUE(ghost.load(saved(straightRun(1)), *desc));
    ghost.play();
    for (int frame = 0; frame < 5; ++frame)
    {
        ghost.update(0.07f);
        EXPECT_EQ(ghost.getBodyNode()->getPosition(), Ogre::Vector3(0, 1, 0));
    }
}

TEST_F(GhostTest, ARunOfAnotherWheelCountDrivesAsABodyWithoutWheels)
{
    CarStateWriter huge = straightRun(3);
    // The frames still carry keys for only four wheels, while the header claims over a billion.
    huge.setInt("wheelNr", 1 << 30);
    CarStateWriter none = straightRun(3);
    none.setInt("wheelNr", 0);
    struct Case
    {
        const char* what;
        CarStateWriter run;
    };
    // None of these runs matches the Roadster's four wheels, which is what this test is about.
    const Case cases[] = {
        {"three wheels", straightRun(3, 3)},
        {"a huge wheel count", huge},
        {"no wheels", none},
    };
    // Each load below should add only the body's entity to this baseline, with no wheel entities.
    const std::size_t entitiesBefore = scene.sceneManager()->getMovableObjects("Entity").size();
    for (const Case& c : cases)
    {
        // Each ghost is destroyed at the end of its turn, so the +1 check below holds on every
        // turn, not just the first.
        CarPlayer ghost("BestCarPlayer", scene.sceneManager());
        std::string error;
        ASSERT_TRUE(ghost.load(saved(c.run), *desc, &error)) << c.what << ": " << error;
        EXPECT_TRUE(ghost.hasGhost()) << c.what;
        EXPECT_TRUE(ghost.getWheelNodes().empty()) << c.what;
        EXPECT_EQ(scene.sceneManager()->getMovableObjects("Entity").size(), entitiesBefore + 1)
            << c.what << ": the body alone";
        ghost.play();
        // 0.15 s is 1.5 frames, half way from x = 10 to x = 20.
        ghost.update(0.15f);
        EXPECT_NEAR(ghost.getBodyNode()->getPosition().x, 15.0f, 1e-3f) << c.what << ": it drives";
    }
}

TEST_F(GhostTest, ForeignAndDamagedRecordingsGiveNoGhost)
{
    CarStateWriter slow = straightRun(3);
    slow.setInt("updatePause", -5);
    struct Case
    {
        const char* what;
        CarStateWriter run;
        const char* reason;
    };
    const Case cases[] = {
        {"no frames", straightRun(0), "no frames"},
        {"a negative interval", slow, "interval"},
    };
    // A refused load must leave no scene nodes under the root.
    const std::size_t nodesBefore = scene.sceneManager()->getRootSceneNode()->numChildren();
    for (const Case& c : cases)
    {
        CarPlayer ghost("BestCarPlayer", scene.sceneManager());
        std::string error;
        EXPECT_FALSE(ghost.load(saved(c.run), *desc, &error)) << c.what;
        // Each error has to give its cause and name the file it came from.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(".shadow"), std::string::npos) << c.what << ": the file is named";
        EXPECT_FALSE(ghost.hasGhost()) << c.what;
        EXPECT_EQ(scene.sceneManager()->getRootSceneNode()->numChildren(), nodesBefore) << c.what;
    }
    CarPlayer ghost("BestCarPlayer", scene.sceneManager());
    // Text that is not a recording at all must fail to load, and the error names the file.
    folder.write("garbage.shadow", "not a recording");
    std::string error;
    EXPECT_FALSE(ghost.load(folder.path() + "garbage.shadow", *desc, &error));
    EXPECT_NE(error.find("garbage.shadow"), std::string::npos) << error;
}

TEST_F(GhostTest, ClearedGhostLeavesNothingBehind)
{
    const std::size_t nodesBefore = scene.sceneManager()->getRootSceneNode()->numChildren();
    const std::size_t entitiesBefore = scene.sceneManager()->getMovableObjects("Entity").size();
    {
        CarPlayer ghost("BestCarPlayer", scene.sceneManager());
        ASSERT_TRUE(ghost.load(saved(straightRun(4)), *desc));
        ASSERT_TRUE(ghost.load(saved(straightRun(5)), *desc)) << "a second load replaces the first";
        // Five entities means the body and four wheels of the second run only; the first load's
        // entities were removed when it was replaced.
        EXPECT_EQ(scene.sceneManager()->getMovableObjects("Entity").size(), entitiesBefore + 5);
    }
    EXPECT_EQ(scene.sceneManager()->getRootSceneNode()->numChildren(), nodesBefore);
    EXPECT_EQ(scene.sceneManager()->getMovableObjects("Entity").size(), entitiesBefore);
}
