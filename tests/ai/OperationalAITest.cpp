// The computer drivers on a fake car: the angle to the target, the steering and pedal
// split, the speed limits, the neural driver's modes and its training files, and the game's
// exit status when they cannot be written as it ends.
#include "GameEnding.h"
#include "ai/AdaptivePIDOperationalAI.h"
#include "ai/NNOperationalAI.h"
#include "ai/PIDOperationalAI.h"
#include "physic/LinearCurve.h"

#include "support/TempFolder.h"

#include <OGRE/OgreStringConverter.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
constexpr float kStep = 0.01f;

// A car standing at `position` looking along `heading`, remembering what it was told.
struct FakeCar : AiCar
{
    Ogre::Vector2 position{0, 0};
    Ogre::Vector2 heading{0, -1};  // along -z
    float wheelSpeed = 0.0f;
    bool stopped = false;
    const LinearCurve* curve = nullptr;
    float left = -1, right = -1, throttle = -1, brake = -1;

    bool isStopped() const override { return stopped; }
    Ogre::Vector2 getGroundPosition() const override { return position; }
    Ogre::Vector2 getGroundHeading() const override { return heading; }
    float getWheelSpeed() const override { return wheelSpeed; }
    const LinearCurve* getSpeedCurve() const override { return curve; }
    void setSteerLeft(float value) override { left = value; }
    void setSteerRight(float value) override { right = value; }
    void setThrottle(float value) override { throttle = value; }
    void setBrake(float value) override { brake = value; }
};

LinearCurve roadsterCurve()
{
    LinearCurve curve;
    for (auto [steer, kmh] : {std::pair{0.0f, 500.0f}, {0.3f, 300.0f}, {1.05f, 200.0f}, {10.0f, 20.0f}})
        curve.addPoint(steer, kmh);
    return curve;
}
}

TEST(OperationalAI, AngleToTheTargetIsNegativeToTheRight)
{
    struct Case
    {
        const char* what;
        Ogre::Vector2 target;
        float degrees;
    };
    const Case cases[] = {
        {"straight ahead", {0, -10}, 0.0f},
        {"to the right (+x)", {10, 0}, -90.0f},
        {"to the left (-x)", {-10, 0}, 90.0f},
        {"ahead right", {10, -10}, -45.0f},
        {"straight behind", {0, 10}, -180.0f},
        {"on the car itself", {0, 0}, -90.0f},
    };
    FakeCar car;
    PIDOperationalAI driver;
    driver.setAiCar(&car);
    for (const Case& c : cases)
        EXPECT_NEAR(driver.getAngleToTarget(c.target), c.degrees, 1e-3f) << c.what;
    car.stopped = true;
    EXPECT_EQ(driver.getAngleToTarget(Ogre::Vector2(10, 0)), 0.0f) << "a held car";
}

TEST(OperationalAI, SteersAndPedalsWithOneSignEach)
{
    FakeCar car;
    PIDOperationalAI driver;
    driver.setAiCar(&car);
    driver.setTarget(Ogre::Vector2(-10, -10), 100.0f);  // left, and faster than the car
    driver.update(kStep);
    EXPECT_GT(car.left, 0.0f);
    EXPECT_EQ(car.right, 0.0f);
    EXPECT_GT(car.throttle, 0.0f);
    EXPECT_EQ(car.brake, 0.0f);
    EXPECT_EQ(driver.getInfo1(), "P:0.05 I:0.03 D:0.02");
    EXPECT_EQ(driver.getInfo2(), "P:0.05 I:0.02 D:0");

    PIDOperationalAI braking;
    car.wheelSpeed = 150.0f;
    braking.setAiCar(&car);
    braking.setTarget(Ogre::Vector2(10, -10), 100.0f);  // right, and slower than the car
    braking.update(kStep);
    EXPECT_EQ(car.left, 0.0f);
    EXPECT_LT(car.right, 0.0f);
    EXPECT_EQ(car.throttle, 0.0f);
    EXPECT_GT(car.brake, 0.0f);

    FakeCar held;
    held.stopped = true;
    braking.setAiCar(&held);
    braking.update(kStep);
    EXPECT_EQ(held.left, -1.0f) << "a held car is not touched";
    EXPECT_EQ(held.throttle, -1.0f);
}

TEST(OperationalAI, TheCurveOnlyLowersTheRequestTheStepsReplaceIt)
{
    const LinearCurve curve = roadsterCurve();
    FakeCar withCurve;
    withCurve.curve = &curve;
    FakeCar without;
    struct Case
    {
        const char* what;
        const FakeCar& car;
        float requested;
        float steering;
        float expected;
    };
    const Case cases[] = {
        {"curve, straight", withCurve, 300, 0.0f, 300},
        {"curve, at its 0.3 key", withCurve, 300, 0.3f, 300},
        {"curve, half way to 1.05", withCurve, 300, -0.675f, 250},
        {"curve, 1.05", withCurve, 300, 1.05f, 200},
        {"curve, full lock", withCurve, 300, 12.0f, 20},
        {"curve, a slow request is never raised", withCurve, 200, 0.3f, 200},
        {"steps, 0.5 leaves it", without, 300, 0.5f, 300},
        {"steps, 0.9", without, 300, 0.9f, 160},
        {"steps, exactly 1.0", without, 300, 1.0f, 160},
        {"steps, 2", without, 300, -2.0f, 145},
        {"steps, 6", without, 300, 6.0f, 100},
        {"steps, 11", without, 300, 11.0f, 20},
        {"steps replace a slow request too", without, 50, 0.9f, 160},
        {"steps leave a slow request below 0.8", without, 50, 0.8f, 50},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OperationalAI::limitSpeed(c.requested, c.steering, c.car), c.expected, 1e-3f) << c.what;
}

TEST(OperationalAI, AdaptiveDriverTunesOnlyItsSteeringWithinLimits)
{
    FakeCar car;
    AdaptivePIDOperationalAI driver;
    driver.setAiCar(&car);
    for (int step = 0; step < 300; ++step)
    {
        car.heading = Ogre::Vector2(std::sin(step * 0.05f), -std::cos(step * 0.05f));
        driver.setTarget(Ogre::Vector2(-20, -20), 120.0f);
        // The overlay's line shows the gains the step began with, never an older text.
        const AdaptivePIDController& steer = driver.getSteerController();
        const std::string gainsAtStart = "P:" + Ogre::StringConverter::toString(steer.getGain(0)) +
                                         " I:" + Ogre::StringConverter::toString(steer.getGain(1)) +
                                         " D:" + Ogre::StringConverter::toString(steer.getGain(2));
        driver.update(kStep);
        ASSERT_EQ(driver.getInfo1(), gainsAtStart) << "at step " << step;
        ASSERT_GE(steer.getGain(0), 0.015f);
        ASSERT_LE(steer.getGain(0), 0.15f);
        ASSERT_GE(steer.getGain(1), 0.015f);
        ASSERT_LE(steer.getGain(1), 0.08f);
        ASSERT_GE(steer.getGain(2), 0.008f);
        ASSERT_LE(steer.getGain(2), 0.05f);
    }
    EXPECT_NE(driver.getInfo1(), "P:0.03 I:0.03 D:0.02") << "the steering gains moved";
    EXPECT_EQ(driver.getInfo2(), "P:0.05 I:0.02 D:0") << "the speed gains stay";
}

// The first step of a gain's turn knows no earlier change of it, so the gain's rate of change
// is its learning rate times the step's adaptation error (the measured rate at which the angle
// shrinks less the reference rate, -0.05 beyond 10 degrees): P and I learn at 0.001, D at 0.0001.
TEST(OperationalAI, AdaptiveDriverLearnsEachSteeringGainAtItsOwnRate)
{
    constexpr float kFarReference = -0.05f;  // the reference rate at 10 degrees and more
    const float rates[AdaptivePIDController::kGainCount] = {0.001f, 0.001f, 0.0001f};
    int checked[AdaptivePIDController::kGainCount] = {0, 0, 0};
    FakeCar car;
    AdaptivePIDOperationalAI driver;
    driver.setAiCar(&car);
    const AdaptivePIDController& steer = driver.getSteerController();
    const Ogre::Vector2 target(-20, -20);
    int lastTuned = -1;
    for (int step = 0; step < 600; ++step)
    {
        car.heading = Ogre::Vector2(std::sin(step * 0.05f), -std::cos(step * 0.05f));
        driver.setTarget(target, 120.0f);
        const float angle = driver.getAngleToTarget(target);
        const float derivative = steer.getDerivative();  // before this step's sample
        const float measured = angle * derivative < 0.0f ? -std::fabs(derivative) : std::fabs(derivative);
        driver.update(kStep);
        const int tuned = steer.tunedGain();
        const bool firstOfTurn = tuned != lastTuned;
        lastTuned = tuned;
        const float change = steer.getLastGainChange(tuned);
        if (!firstOfTurn || std::fabs(angle) < 10.0f || change == 0.0f)
            continue;
        SCOPED_TRACE(testing::Message() << "gain " << tuned << " at step " << step);
        EXPECT_NEAR(std::fabs(change) / std::fabs(measured - kFarReference), rates[tuned], rates[tuned] * 1e-3f);
        ++checked[tuned];
    }
    for (int gain = 0; gain < AdaptivePIDController::kGainCount; ++gain)
        EXPECT_GT(checked[gain], 5) << "turns of gain " << gain << " checked";
}

// While the car swings toward its target more slowly than the reference rate, the gain in its
// turn moves the way its last move worked: a move followed by a quicker swing is repeated, one
// followed by a slower swing is taken back; the first move of a turn, knowing none before it,
// goes up when the swing quickens and down when it slows. The angle is scripted: the rate at
// which it changes moves evenly through the gain's second turn, crossing zero in its middle.
TEST(OperationalAI, AdaptiveDriverRepeatsAGainMoveThatQuickenedTheSwingAndUndoesOneThatSlowedIt)
{
    constexpr float kReferenceRate = 0.05f;  // degrees per second, the reference beyond 10 degrees
    constexpr float kRateStep = 0.0075f;     // degrees per second, per step: well above the angle's rounding
    constexpr float kStartDegrees = 80.0f;   // far from 0 and 180, where the arc cosine rounds coarsely
    struct Case
    {
        const char* what;
        int gain;
        float rateChange;  // per step, of the rate at which the angle grows
        float firstMove;   // the sign of the turn's first move
        float nextMove;    // the sign of each later move relative to the one before
    };
    const Case cases[] = {
        {"P, swinging quicker each step", 0, -kRateStep, 1.0f, 1.0f},
        {"P, swinging slower each step", 0, kRateStep, -1.0f, -1.0f},
        {"I, swinging quicker each step", 1, -kRateStep, 1.0f, 1.0f},
        {"I, swinging slower each step", 1, kRateStep, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeCar car;
        AdaptivePIDOperationalAI driver;
        driver.setAiCar(&car);
        const AdaptivePIDController& steer = driver.getSteerController();
        // Turns of about six steps, P, I, D: the rates the driver measures through the gain's
        // second turn are centred here.
        const int middle = 6 * AdaptivePIDController::kGainCount + 6 * c.gain;
        float angle = kStartDegrees;
        float measuredRate = 0.0f;  // the rate of the step before: the one the driver sees
        int lastTuned = -1;
        int turnsOfGain = 0;
        float lastMove = 0.0f;
        int checked = 0;
        for (int step = 0; step < 12 * AdaptivePIDController::kGainCount; ++step)
        {
            const float rate = c.rateChange * static_cast<float>(step - middle);  // degrees per second
            angle += rate * kStep;
            const float radians = Ogre::Degree(angle).valueRadians();
            const Ogre::Vector2 target = 100.0f * Ogre::Vector2(-std::sin(radians), -std::cos(radians));  // to the left
            driver.setTarget(target, 120.0f);
            driver.update(kStep);
            const int tuned = steer.tunedGain();
            if (tuned != lastTuned && tuned == c.gain)
                ++turnsOfGain;
            lastTuned = tuned;
            const float move = steer.getLastGainChange(c.gain);
            const bool inTurn = tuned == c.gain && turnsOfGain == 2;
            if (inTurn)
            {
                ASSERT_LT(std::fabs(measuredRate), kReferenceRate)
                    << "at step " << step << ": slower than the reference";
                ASSERT_NE(move, 0.0f) << "at step " << step;
                const float way = move > 0.0f ? 1.0f : -1.0f;
                const float expected = lastMove == 0.0f ? c.firstMove : c.nextMove * (lastMove > 0.0f ? 1.0f : -1.0f);
                EXPECT_EQ(way, expected) << "at step " << step << ": moved by " << move << " after " << lastMove;
                ++checked;
            }
            lastMove = inTurn ? move : 0.0f;
            measuredRate = rate;
        }
        EXPECT_GE(checked, 5) << "steps of the gain's turn checked";
    }
}

TEST(NNOperationalAI, WithoutUsableNetworksItNeitherSteersNorAcceleratesAndItsPanelSaysWhy)
{
    TempFolder folder;
    // A network of two inputs, which the driver's one input cannot run.
    NeuronalNetwork twoInputs(3, 3);
    twoInputs.addName("a", true);
    twoInputs.addName("b", true);
    twoInputs.addName("out", false);
    ASSERT_TRUE(twoInputs.create());
    const std::string wide = folder.path() + "NNOperationalSteer.net";
    ASSERT_EQ(twoInputs.save(wide), 0);
    const std::string damaged = folder.write("NNOperationalSpeed.net", "FANN_FLO_2.1\nnum_layers=0\n");
    struct Case
    {
        const char* what;
        std::string speedFile, steerFile;
        const char* speedLine;  // the panel's lines: the steering network first
        const char* steerLine;
    };
    const Case cases[] = {
        {"no files", "/nonexistent/NNOperationalSpeed.net", "/nonexistent/NNOperationalSteer.net",
         "NNOperationalSpeed.net: missing", "NNOperationalSteer.net: missing"},
        {"damaged and of the wrong size", damaged, wide, "NNOperationalSpeed.net: damaged",
         "NNOperationalSteer.net: wrong size"},
        {"a folder", folder.path(), "", ": unreadable", ": missing"},
    };
    for (const Case& c : cases)
    {
        FakeCar car;
        car.wheelSpeed = 50.0f;
        NNOperationalAI neural(c.speedFile, c.steerFile, "", "");
        neural.setAiCar(&car);
        EXPECT_FALSE(neural.hasNetworks()) << c.what;
        neural.setTarget(Ogre::Vector2(-10, -10), 100.0f);  // ahead left, faster than the car
        neural.update(kStep);
        EXPECT_EQ(car.left, 0.0f) << c.what;
        EXPECT_EQ(car.right, 0.0f) << c.what;
        EXPECT_EQ(car.throttle, 0.0f) << c.what;
        EXPECT_EQ(car.brake, 0.0f) << c.what;
        EXPECT_NE(neural.getInfo1().find(c.steerLine), std::string::npos) << c.what << ": " << neural.getInfo1();
        EXPECT_NE(neural.getInfo2().find(c.speedLine), std::string::npos) << c.what << ": " << neural.getInfo2();
        // Learning it does not need them: the panel names its files.
        neural.setLearning(true);
        EXPECT_EQ(neural.getInfo1(), c.steerFile) << c.what;
        EXPECT_EQ(neural.getInfo2(), c.speedFile) << c.what;
    }
}

namespace
{
// Writes speed.net and steer.net into the folder: networks of the driver's names that answer
// a twentieth of their input, within the symmetric sigmoid's range.
void writeTwentiethNetworks(const TempFolder& folder)
{
    for (auto [name, input, output] : {std::tuple{"speed", "speeddiff", "speedresult"},
                                        std::tuple{"steer", "diffphi1", "steerresult"}})
    {
        NeuronalNetwork network(3, 3);
        network.addName(input, true);
        network.addName(output, false);
        for (int i = -10; i <= 10; ++i)
        {
            network.setInput(input, i);
            network.setOutput(output, i / 20.0f);
            network.addTrainingSample();
        }
        ASSERT_TRUE(network.writeTrainingFile(folder.path() + name + ".data"));
        ASSERT_TRUE(network.trainFromFile(folder.path() + name + ".data", 2000, 0));
        ASSERT_EQ(network.save(folder.path() + name + ".net"), 0);
    }
}
}

TEST(NNOperationalAI, DrivesWithItsNetworksAndSteersHarderAbove200)
{
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(writeTwentiethNetworks(folder));
    NNOperationalAI neural(folder.path() + "speed.net", folder.path() + "steer.net", "", "");
    ASSERT_TRUE(neural.hasNetworks());
    float steering[2];
    for (int fast = 0; fast < 2; ++fast)
    {
        FakeCar car;
        car.wheelSpeed = fast ? 201.0f : 199.0f;
        neural.setAiCar(&car);
        neural.setTarget(car.position + Ogre::Vector2(-std::sin(0.1f), -std::cos(0.1f)), 500.0f);
        neural.update(kStep);
        steering[fast] = car.left;
    }
    EXPECT_GT(steering[0], 0.0f);
    EXPECT_NEAR(steering[1], 2.0f * steering[0], 1e-5f);
}

// Driving, the pedals take one and a half times the speed network's answer: a positive
// answer on the throttle, a negative one on the brake.
TEST(NNOperationalAI, PedalsWithOneAndAHalfTimesItsSpeedNetwork)
{
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(writeTwentiethNetworks(folder));
    NeuronalNetwork speedNetwork(3, 3);
    speedNetwork.addName("speeddiff", true);
    speedNetwork.addName("speedresult", false);
    ASSERT_TRUE(speedNetwork.load(folder.path() + "speed.net"));
    struct Case
    {
        const char* what;
        float targetKmh;
        float wheelSpeedKmh;
        bool braking;
    };
    const Case cases[] = {
        {"5 km/h too slow", 55.0f, 50.0f, false},
        {"8 km/h too slow", 88.0f, 80.0f, false},
        {"5 km/h too fast", 45.0f, 50.0f, true},
        {"8 km/h too fast", 112.0f, 120.0f, true},
    };
    NNOperationalAI neural(folder.path() + "speed.net", folder.path() + "steer.net", "", "");
    ASSERT_TRUE(neural.hasNetworks());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        speedNetwork.setInput("speeddiff", c.targetKmh - c.wheelSpeedKmh);
        ASSERT_TRUE(speedNetwork.run());
        const float answer = speedNetwork.getOutput("speedresult");
        ASSERT_GT(std::fabs(answer), 0.2f) << "an answer large enough for the scale to show";
        FakeCar car;
        car.wheelSpeed = c.wheelSpeedKmh;
        neural.setAiCar(&car);
        neural.setTarget(car.position + Ogre::Vector2(0, -10), c.targetKmh);  // straight ahead: no steering limit
        neural.update(kStep);
        EXPECT_NEAR(car.throttle, c.braking ? 0.0f : 1.5f * answer, 1e-5f);
        EXPECT_NEAR(car.brake, c.braking ? -1.5f * answer : 0.0f, 1e-5f);
    }
}

TEST(NNOperationalAI, LearningWritesBothTrainingFilesOnlyWhenItEnds)
{
    TempFolder folder;
    const std::string speedData = folder.path() + "speedtraining.data";
    const std::string steerData = folder.path() + "steertraining.data";
    FakeCar car;
    {
        NNOperationalAI neural("", "", speedData, steerData);
        neural.setAiCar(&car);
        neural.setLearning(false);  // never learned: nothing
        neural.setLearning(true);
        for (int step = 0; step < 5; ++step)
        {
            neural.setTarget(Ogre::Vector2(-5, -10), 80.0f);
            neural.update(kStep);
        }
        EXPECT_EQ(neural.getSampleCount(), 5u);
        EXPECT_TRUE(TempFolder::read(steerData).empty()) << "nothing before learning ends";
    }
    EXPECT_EQ(TempFolder::read(speedData).substr(0, 6), "5 1 1\n");
    EXPECT_EQ(TempFolder::read(steerData).substr(0, 6), "5 1 1\n");
}

TEST(NNOperationalAI, LearningKeepsItsSamplesWhenTheNetworkFilesHaveAnotherShape)
{
    TempFolder folder;
    // Networks of two inputs and of two outputs, where the driver has one of each.
    const std::string speedNet = folder.path() + "NNOperationalSpeed.net";
    const std::string steerNet = folder.path() + "NNOperationalSteer.net";
    for (auto [file, inputs, outputs] : {std::tuple{speedNet, 2, 1}, std::tuple{steerNet, 1, 2}})
    {
        NeuronalNetwork other(3, 3);
        for (int i = 0; i < inputs; ++i)
            other.addName("in" + std::to_string(i), true);
        for (int i = 0; i < outputs; ++i)
            other.addName("out" + std::to_string(i), false);
        ASSERT_TRUE(other.create());
        ASSERT_EQ(other.save(file), 0);
    }
    const std::string speedData = folder.path() + "speedtraining.data";
    const std::string steerData = folder.path() + "steertraining.data";
    FakeCar car;
    {
        NNOperationalAI neural(speedNet, steerNet, speedData, steerData);
        ASSERT_FALSE(neural.hasNetworks());
        neural.setAiCar(&car);
        neural.setLearning(true);
        for (int step = 0; step < 5; ++step)
        {
            neural.setTarget(Ogre::Vector2(-5, -10), 80.0f);
            neural.update(kStep);
        }
        neural.setLearning(false);
    }
    for (const std::string& data : {speedData, steerData})
    {
        const std::string text = TempFolder::read(data);
        EXPECT_EQ(text.substr(0, 6), "5 1 1\n") << data;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11) << data << ": five samples of two lines";
    }
}

TEST(NNOperationalAI, ALearningDriverThatRecordedNothingKeepsEarlierTrainingFiles)
{
    TempFolder folder;
    const std::string speedData = folder.write("speedtraining.data", "1 1 1\n5 \n0.3 \n");
    const std::string steerData = folder.write("steertraining.data", "1 1 1\n-2 \n0.1 \n");
    {
        NNOperationalAI neural("", "", speedData, steerData);
        neural.setLearning(true);  // picked by no one in this race
    }
    EXPECT_EQ(TempFolder::read(speedData), "1 1 1\n5 \n0.3 \n");
    EXPECT_EQ(TempFolder::read(steerData), "1 1 1\n-2 \n0.1 \n");
}

TEST(NNOperationalAI, TrainingFilesNotWrittenAsTheGameEndsFailItsStatusAndOnlyThen)
{
    struct Case
    {
        const char* name;
        bool gameEnding;  // whether the driver goes as the game ends, or when a race is left for the menu
        bool folderThere;
        int status;  // the ending's
    };
    const Case cases[] = {
        {"written as the game ends", true, true, 0},
        {"not written as the game ends", true, false, 1},
        {"not written when a race was left before", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string place = folder.path() + (c.folderThere ? "" : "gone/");
        GameEnding::forget();
        if (c.gameEnding)
            GameEnding::begin();
        FakeCar car;
        {
            NNOperationalAI neural("", "", place + "speedtraining.data", place + "steertraining.data");
            neural.setAiCar(&car);
            neural.setLearning(true);
            neural.setTarget(Ogre::Vector2(-5, -10), 80.0f);
            neural.update(kStep);
            ASSERT_EQ(neural.getSampleCount(), 1u);
        }
        EXPECT_EQ(!TempFolder::read(place + "steertraining.data").empty(), c.folderThere);
        GameEnding::begin();
        EXPECT_EQ(GameEnding::status(), c.status);
    }
    GameEnding::forget();
}
