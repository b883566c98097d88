// Each computer driver takes the Roadster round every built-in track on its own, headless:
// through every gate in order to the finish, within a bound of simulated steps, never on
// its roof nor through the road; and the PID driver, handed the car through the selector
// after the player ran off the road and was put back at a gate, finishes from there.
#include "XMLParser.h"
#include "ai/AdaptivePIDOperationalAI.h"
#include "ai/AiTrackFollower.h"
#include "ai/NNOperationalAI.h"
#include "ai/NeuronalNetwork.h"
#include "ai/PIDOperationalAI.h"
#include "ai/StrategicAI.h"
#include "physic/Car.h"
#include "track/CheckPointTracker.h"
#include "track/TerrainObject.h"
#include "track/TrackSpline.h"

#include "support/BuiltInTracks.h"
#include "support/CarScene.h"
#include "support/OfflineEngine.h"
#include "support/TrackDriveScene.h"

#include <OGRE/OgreSceneNode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace
{
constexpr float kSlowestLapKmh = 25.0f;  // average: a lap slower than this has gone wrong
constexpr float kSunk = 0.5f;            // units below the terrain: fallen through the road
constexpr float kFromRest = 5.0f;        // seconds more for a car put back at rest

struct DriverCase
{
    const char* name;
    std::function<std::unique_ptr<OperationalAI>()> make;
};

void PrintTo(const DriverCase& driver, std::ostream* out)
{
    *out << driver.name;
}

const DriverCase kDrivers[] = {
    {"PID", [] { return std::make_unique<PIDOperationalAI>(); }},
    {"AdaptivePID", [] { return std::make_unique<AdaptivePIDOperationalAI>(); }},
    // The shipped networks, driving; no training files.
    {"NeuralNet",
     [] {
         return std::make_unique<NNOperationalAI>(QUILLMOR_BUILD_DIR "/bin/NNOperationalSpeed.net",
                                                  QUILLMOR_BUILD_DIR "/bin/NNOperationalSteer.net", "", "");
     }},
};
}

class AiTrackDriveTest : public ::testing::TestWithParam<std::tuple<const char*, DriverCase>>
{
};

TEST_P(AiTrackDriveTest, DriverTakesTheRoadsterThroughEveryGateToTheFinish)
{
    const std::string trackFile = std::get<0>(GetParam());
    const DriverCase& driverCase = std::get<1>(GetParam());
    OfflineEngine::loadImageCodecs();
    TrackDriveScene race(trackFile);
    MapObject& track = race.track();
    ASSERT_NE(nullptr, track.getTrackSpline());
    CheckPointTracker& tracker = *track.getCheckPointTracker();
    const auto desc = CarScene::roadster();
    auto car = race.makeCarAfterTheCountdown(*desc);

    std::unique_ptr<OperationalAI> driver = driverCase.make();
    driver->setCar(car.get());
    AiTrackFollower follower;
    follower.setOperationalAI(driver.get());
    follower.setCar(driver->getAiCar());
    follower.setTrackSpline(track.getTrackSpline());

    std::vector<int32_t> gates;
    float fastest = 0.0f;
    bool finished = false;
    const float length = track.getTrackSpline()->getLength();
    const long stepLimit = static_cast<long>(length / (kSlowestLapKmh / 3.6f) / TrackDriveScene::kStep);
    long steps = 0;
    for (; !finished && steps < stepLimit; ++steps)
    {
        follower.update(TrackDriveScene::kStep);
        const int32_t gate = tracker.getCurrentKey();
        finished = !race.step(*car);
        if (tracker.takePassed())
            gates.push_back(gate);
        fastest = std::max(fastest, car->getSpeedKmh());
        const Ogre::Vector3 at = car->getNode()->_getDerivedPosition();
        ASSERT_FALSE(car->isUpsideDown()) << "after " << steps << " steps";
        ASSERT_GT(at.y, race.scene().getTerrainObject()->getHeight(at.x, at.z) - kSunk) << "after " << steps;
    }
    std::cout << trackFile << " " << driverCase.name << ": lap of " << length << " units in "
              << steps * TrackDriveScene::kStep << " s, top " << fastest << " km/h\n";

    std::set<int32_t> numbers;
    for (const MapEntry& entry : XMLParser::getInstance()->loadMap("../media/maps/" + trackFile))
        if (entry.checkpoint >= 0)
            numbers.insert(entry.checkpoint);
    EXPECT_EQ(std::vector<int32_t>(numbers.begin(), numbers.end()), gates) << "gates in number order";
    EXPECT_TRUE(finished) << "finish not reached in " << stepLimit << " steps; at gate " << tracker.getCurrentKey();
    driver->setCar(nullptr);
    car.reset();
}

INSTANTIATE_TEST_SUITE_P(BuiltInTracks, AiTrackDriveTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltInTracks::kFiles), ::testing::ValuesIn(kDrivers)),
                         [](const auto& info) {
                             return BuiltInTracks::testName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The player drives through the first gates, runs off the road, presses T (back to the last
// gate) and hands the car to the PID driver through the selector, as the game does: the
// driver takes up the road where the car stands and finishes, in the time the path left
// takes. After every gate of a track.
class AiTakeOverTest : public ::testing::TestWithParam<const char*>
{
protected:
    struct TakeOver
    {
        float seconds = -1.0f;  // from the take-over to the finish; negative when it did not finish
        float pathLeft = 0.0f;  // units of the path from where the car was put back to its end
    };
    static TakeOver raceAfterGate(const std::string& trackFile, int gatesByThePlayer, int& gateCount);
};

namespace
{
// Units along the path to its end from the path's point nearest to a place. Where the path
// passes the place twice (the figure eight's crossing), the earlier pass: the longer way left.
float pathLeftFrom(const TrackSpline& spline, const Ogre::Vector2& place)
{
    constexpr float kStep = 1.0f, kSamePlace = 3.0f;  // units
    const auto away = [&](float along) {
        const Ogre::Vector3 point = spline.getPointAt(along);
        return place.distance(Ogre::Vector2(point.x, point.z));
    };
    float nearest = 1e9f;
    for (float along = 0.0f; along <= spline.getLength(); along += kStep)
        nearest = std::min(nearest, away(along));
    for (float along = 0.0f; along <= spline.getLength(); along += kStep)
        if (away(along) <= nearest + kSamePlace)
            return spline.getLength() - along;
    return spline.getLength();
}
}

AiTakeOverTest::TakeOver AiTakeOverTest::raceAfterGate(const std::string& trackFile, int gatesByThePlayer,
                                                       int& gateCount)
{
    TrackDriveScene race(trackFile);
    MapObject& track = race.track();
    CheckPointTracker& tracker = *track.getCheckPointTracker();
    gateCount = tracker.getGateCount();
    const auto desc = CarScene::roadster();
    auto car = race.makeCarAfterTheCountdown(*desc);
    StrategicAI selector("", "");
    selector.setCar(car.get());
    selector.setTrackSpline(track.getTrackSpline());
    const auto step = [&] {
        const bool going = race.step(*car);
        selector.onPhysicStep(TrackDriveScene::kStep);
        EXPECT_FALSE(car->isUpsideDown());
        return going;
    };

    // The player: a good line to the gate (a driver of its own), then two seconds at full lock.
    PIDOperationalAI player;
    player.setCar(car.get());
    AiTrackFollower playerLine;
    playerLine.setOperationalAI(&player);
    playerLine.setCar(player.getAiCar());
    playerLine.setTrackSpline(track.getTrackSpline());
    for (long steps = 0; tracker.getPassedCount() < gatesByThePlayer; ++steps)
    {
        if (steps == 100000)
            return {};
        playerLine.update(TrackDriveScene::kStep);
        step();
    }
    player.setCar(nullptr);
    for (float t = 0; t < 2.0f; t += TrackDriveScene::kStep)
    {
        car->setSteerLeft(1.0f);
        car->setThrottle(1.0f);
        step();
    }
    tracker.resetCar();  // T
    selector.nextOperationalAI();
    EXPECT_EQ(selector.getSelected()->getName(), "PID");

    TakeOver result;
    const float length = track.getTrackSpline()->getLength();
    const long stepLimit = static_cast<long>(length / (kSlowestLapKmh / 3.6f) / TrackDriveScene::kStep);
    for (long steps = 0; steps < stepLimit; ++steps)
    {
        const bool going = step();
        if (steps == 0)
        {
            const Ogre::Vector3 at = car->getNode()->_getDerivedPosition();
            result.pathLeft = pathLeftFrom(*track.getTrackSpline(), Ogre::Vector2(at.x, at.z));
        }
        if (!going)
        {
            result.seconds = steps * TrackDriveScene::kStep;
            break;
        }
    }
    return result;
}

TEST_P(AiTakeOverTest, PidDriverFinishesAfterThePlayerRanOffAndPutTheCarBack)
{
    const std::string trackFile = GetParam();
    OfflineEngine::loadImageCodecs();
    int gateCount = 0;
    for (int gate = 0; gate <= gateCount; ++gate)
    {
        const TakeOver run = raceAfterGate(trackFile, gate, gateCount);
        std::cout << trackFile << ", put back at gate " << gate << ", " << run.pathLeft
                  << " units of the path left: the finish " << run.seconds << " s after the take-over\n";
        EXPECT_GT(run.seconds, 0.0f) << "no finish after the player was put back at gate " << gate;
        // The driver takes up the road where the car stands: it drives the rest of the path,
        // not back to where the player started.
        EXPECT_LT(run.seconds, kFromRest + run.pathLeft / (kSlowestLapKmh / 3.6f))
            << "put back at gate " << gate << ", the driver took the long way";
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInTracks, AiTakeOverTest, ::testing::ValuesIn(BuiltInTracks::kFiles),
                         [](const auto& info) { return BuiltInTracks::testName(info.param); });

TEST(ShippedNetworks, BothLoadWithOneInputAndOneOutput)
{
    for (const char* file : {QUILLMOR_BUILD_DIR "/bin/NNOperationalSpeed.net", QUILLMOR_BUILD_DIR "/bin/NNOperationalSteer.net"})
    {
        NeuronalNetwork network(3, 3);
        ASSERT_TRUE(network.load(file)) << file;
        EXPECT_EQ(1u, network.getInputCount()) << file;
        EXPECT_EQ(1u, network.getOutputCount()) << file;
    }
}
