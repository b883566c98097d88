// The checkpoint tracker following a fake car: gates in number order, strict rectangles,
// the gate ahead, the finish only after every gate, and putting the car back facing the
// way the road is driven.
#include "track/CheckPointTracker.h"

#include "support/NodeCar.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CheckPointTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tracker.setCar(&car);
        tracker.setStart(Ogre::Vector2(0, 0), 1);
        tracker.setFinish(Ogre::Vector2(500, 0), 1);  // 2 wide along x, 30 along z
        // Added out of order: visited 2, 5, 9.
        tracker.addCheckPointByDirection(5, Ogre::Vector2(200, 0), 1);
        tracker.addCheckPointByDirection(2, Ogre::Vector2(100, 0), 1);
        tracker.addCheckPointByDirection(9, Ogre::Vector2(300, 0), 2);
    }

    // Drives the car through the gate at x and runs one update.
    bool passAt(float x, float z = 0)
    {
        car.moveTo(x, z);
        return tracker.update();
    }

    NodeCar car;
    CheckPointTracker tracker;
};

bool sameOrientation(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    return a.equals(b, Ogre::Radian(1e-3f));
}
}

TEST(CheckPointTrackerDirections, OrientationTurnsByDirectionCode)
{
    const struct
    {
        int direction;
        float degrees;
    } cases[] = {{0, 90}, {1, 0}, {2, -90}, {3, -180}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.direction);
        const Ogre::Quaternion expected(Ogre::Degree(c.degrees), Ogre::Vector3::UNIT_Y);
        EXPECT_TRUE(sameOrientation(expected, CheckPointTracker::directionToOrientation(c.direction)));
        // Forward (+x) turned by the orientation points where the direction code says.
        const Ogre::Vector3 forward = CheckPointTracker::directionToOrientation(c.direction) * Ogre::Vector3::UNIT_X;
        const Ogre::Vector3 wanted[] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
        EXPECT_TRUE(forward.positionEquals(wanted[c.direction], 1e-5f)) << forward;
    }
}

TEST(CheckPointTrackerEmpty, WithoutCarOrGatesNothingFails)
{
    CheckPointTracker tracker;
    EXPECT_TRUE(tracker.update());  // no car
    EXPECT_EQ(0, tracker.getRemainingCount());
    EXPECT_EQ(-1, tracker.getCurrentKey());
    tracker.setFinish(Ogre::Vector2(10, 10), 0);
    EXPECT_EQ(Ogre::Vector2(10, 10), tracker.getCheckPointPosition(0));
    EXPECT_EQ(Ogre::Vector2(10, 10), tracker.getCheckPointPosition(-3));
    tracker.resetCar();  // no car: nothing happens

    // Without gates the finish counts at once.
    NodeCar car;
    tracker.setCar(&car);
    car.moveTo(10, 10);
    EXPECT_FALSE(tracker.update());
}

TEST_F(CheckPointTrackerTest, GatesAreTakenInNumberOrderWhateverTheOrderOfAddition)
{
    EXPECT_EQ(3, tracker.getGateCount());
    EXPECT_EQ(2, tracker.getCurrentKey());
    EXPECT_TRUE(passAt(200));  // gate 5 first: not the current gate
    EXPECT_FALSE(tracker.takePassed());
    EXPECT_EQ(3, tracker.getRemainingCount());

    EXPECT_TRUE(passAt(100));
    EXPECT_TRUE(tracker.takePassed());
    EXPECT_FALSE(tracker.takePassed());  // cleared by reading
    EXPECT_EQ(5, tracker.getCurrentKey());
    EXPECT_TRUE(passAt(100));  // standing in a passed gate passes nothing more
    EXPECT_FALSE(tracker.takePassed());
    EXPECT_TRUE(passAt(200));
    EXPECT_EQ(9, tracker.getCurrentKey());
    EXPECT_EQ(1, tracker.getRemainingCount());
}

TEST_F(CheckPointTrackerTest, RectangleEdgesAreOutside)
{
    // Gate 2 at (100, 0), direction 1: 2 along x, 30 along z.
    const struct
    {
        float x, z;
        bool inside;
    } cases[] = {{100, 0, true},   {100.99f, 14.99f, true}, {101, 0, false},
                 {99, 0, false},   {100, 15, false},        {100, -15, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        car.moveTo(c.x, c.z);
        EXPECT_EQ(c.inside, tracker.isInside(Ogre::Vector2(100, 0), 2, 30));
    }
    // Heights play no part.
    car.getNode()->setPosition(100, -1000, 0);
    EXPECT_TRUE(tracker.isInside(Ogre::Vector2(100, 0), 2, 30));
}

TEST_F(CheckPointTrackerTest, GateExtentsFollowTheRoadDirection)
{
    CheckPointTracker gates;
    gates.setCar(&car);
    gates.addCheckPointByDirection(0, Ogre::Vector2(0, 0), 0);  // road along z: 30 across x
    car.moveTo(14, 0.5f);
    EXPECT_TRUE(gates.update());
    EXPECT_TRUE(gates.takePassed());

    gates.addCheckPointByDirection(0, Ogre::Vector2(0, 0), 3);  // replaced: road along x
    EXPECT_EQ(1, gates.getGateCount());
    EXPECT_EQ(1, gates.getRemainingCount());  // adding rewinds
    car.moveTo(14, 0.5f);
    gates.update();
    EXPECT_FALSE(gates.takePassed());
    car.moveTo(0.5f, 14);
    gates.update();
    EXPECT_TRUE(gates.takePassed());
}

// A gate and the finish are 2 units deep along the road and 30 across it, whichever way the
// road runs: a car counts within a unit of the line along the road and 15 units across it.
TEST(CheckPointTrackerBoxes, GatesAndTheFinishAreTwoDeepAlongTheRoadAndThirtyAcross)
{
    const Ogre::Vector2 along[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // by direction code
    const Ogre::Vector2 centre(400, 400);
    const struct
    {
        const char* what;
        float alongRoad, acrossRoad;  // units from the centre
        bool inside;
    } cases[] = {
        {"on the centre", 0, 0, true},
        {"just short of the depth ahead", 0.99f, 0, true},
        {"just short of the depth behind", -0.99f, 0, true},
        {"on the depth's edge ahead", 1.0f, 0, false},
        {"on the depth's edge behind", -1.0f, 0, false},
        {"a unit and a half ahead", 1.5f, 0, false},
        {"just inside the width, at the depth's corner", 0.99f, 14.99f, true},
        {"on the width's edge", 0, 15.0f, false},
        {"on the width's other edge", 0, -15.0f, false},
    };
    for (int direction = 0; direction < 4; ++direction)
        for (bool finish : {false, true})
            for (const auto& c : cases)
            {
                SCOPED_TRACE(testing::Message() << (finish ? "finish" : "gate") << ", direction " << direction << ", "
                                                << c.what);
                NodeCar car;
                CheckPointTracker tracker;
                tracker.setCar(&car);
                if (finish)
                    tracker.setFinish(centre, direction);
                else
                {
                    tracker.addCheckPointByDirection(1, centre, direction);
                    tracker.setFinish(Ogre::Vector2(-500, -500), 0);
                }
                const Ogre::Vector2 at = centre + along[direction] * c.alongRoad + along[direction].perpendicular() * c.acrossRoad;
                car.moveTo(at.x, at.y);
                const bool finished = !tracker.update();
                EXPECT_EQ(c.inside, finish ? finished : tracker.takePassed());
            }
}

TEST_F(CheckPointTrackerTest, GateAheadAndFinish)
{
    EXPECT_EQ(Ogre::Vector2(100, 0), tracker.getCheckPointPosition(0));
    EXPECT_EQ(Ogre::Vector2(200, 0), tracker.getCheckPointPosition(1));
    EXPECT_EQ(Ogre::Vector2(500, 0), tracker.getCheckPointPosition(3));
    EXPECT_EQ(Ogre::Vector2(100, 0), tracker.getCheckPointPosition(-2));
    passAt(100);
    passAt(200);
    EXPECT_EQ(1, tracker.getRemainingCount());
    EXPECT_EQ(Ogre::Vector2(300, 0), tracker.getCheckPointPosition(0));
    EXPECT_EQ(Ogre::Vector2(500, 0), tracker.getCheckPointPosition(1));
    EXPECT_EQ(Ogre::Vector2(200, 0), tracker.getCheckPointPosition(-1));
}

TEST_F(CheckPointTrackerTest, FinishCountsOnlyAfterEveryGate)
{
    EXPECT_TRUE(passAt(500));  // in the finish box, gates still ahead
    passAt(100);
    passAt(200);
    EXPECT_TRUE(passAt(500));
    EXPECT_TRUE(passAt(300));
    EXPECT_EQ(0, tracker.getRemainingCount());
    EXPECT_TRUE(passAt(400));  // past the last gate, outside the finish
    EXPECT_TRUE(passAt(400));
    EXPECT_FALSE(passAt(500));
    EXPECT_FALSE(passAt(500));

    tracker.restart();
    EXPECT_EQ(3, tracker.getRemainingCount());
    EXPECT_EQ(2, tracker.getCurrentKey());
    EXPECT_TRUE(passAt(500));
}

TEST_F(CheckPointTrackerTest, ResetCarGoesToTheStartThenToTheLastGatePassed)
{
    car.moveTo(50, 3);
    tracker.resetCar();
    ASSERT_EQ(1u, car.poses.size());
    EXPECT_EQ(Ogre::Vector3(0, 0, 0), car.poses.back().position);
    EXPECT_TRUE(sameOrientation(CheckPointTracker::directionToOrientation(1), car.poses.back().orientation));

    passAt(100);
    tracker.resetCar();
    EXPECT_EQ(Ogre::Vector3(100, 0, 0), car.poses.back().position);
    EXPECT_EQ(5, tracker.getCurrentKey());  // the current gate stays

    passAt(200);
    passAt(300);
    tracker.resetCar();
    EXPECT_EQ(Ogre::Vector3(300, 0, 0), car.poses.back().position);  // the last gate, height 0
    EXPECT_TRUE(sameOrientation(CheckPointTracker::directionToOrientation(2), car.poses.back().orientation));
    EXPECT_EQ(0, tracker.getRemainingCount());
}

// A straight checkpoint tile looks the same turned half round, so its turn need not be the
// way the road is driven: T after a gate faces the road's own way where the track knows it,
// else the way on to the next gate (the finish after the last); a gate turned along the
// road keeps its turn.
TEST(CheckPointTrackerPutBack, FacesTheWayTheRoadIsDrivenWhicheverWayTheGateIsTurned)
{
    const Ogre::Vector2 along[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // by direction code
    const Ogre::Vector2 gate(400, 400);
    constexpr float kApart = 60.0f;  // units to the next gate
    struct Case
    {
        std::string what;
        int direction;            // the gate tile's turn
        Ogre::Vector2 next;       // the next gate's position
        Ogre::Vector2 road;       // the road's way through the gate; zero: not known
        bool lastGate;            // the next is the finish
        Ogre::Vector2 expected;   // the car's forward (x, z)
    };
    std::vector<Case> cases;
    for (int direction = 0; direction < 4; ++direction)
        for (float way : {1.0f, -1.0f})
            for (bool lastGate : {false, true})
            {
                const Ogre::Vector2 driven = along[direction] * way;
                std::string what = "turn " + std::to_string(direction) + (way > 0 ? ", driven its way" : ", driven against it");
                cases.push_back({what + (lastGate ? ", the finish next" : ", a gate next"), direction,
                                 gate + driven * kApart, Ogre::Vector2::ZERO, lastGate, driven});
                // A hairpin after the gate: the next gate lies back beside it, the road says the way.
                cases.push_back({what + ", a hairpin after it" + (lastGate ? " to the finish" : ""), direction,
                                 gate - driven * 20.0f + driven.perpendicular() * 40.0f, driven, lastGate, driven});
            }
    cases.push_back({"the next gate straight across the road, the way not known: the gate's turn", 1,
                     gate + Ogre::Vector2(0, kApart), Ogre::Vector2::ZERO, false, along[1]});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NodeCar car;
        CheckPointTracker tracker;
        tracker.setCar(&car);
        tracker.setStart(Ogre::Vector2(0, 0), 1);
        tracker.addCheckPointByDirection(1, gate, c.direction);
        if (c.lastGate)
            tracker.setFinish(c.next, 0);
        else
        {
            tracker.addCheckPointByDirection(2, c.next, 0);
            tracker.setFinish(Ogre::Vector2(-500, -500), 0);
        }
        tracker.setRoadDirections([&](const Ogre::Vector2& at) { return at == gate ? c.road : Ogre::Vector2::ZERO; });
        car.moveTo(gate.x, gate.y);
        tracker.update();
        ASSERT_TRUE(tracker.takePassed());
        car.moveTo(gate.x + 7, gate.y - 3);  // off the road
        tracker.resetCar();
        ASSERT_EQ(1u, car.poses.size());
        EXPECT_EQ(Ogre::Vector3(gate.x, 0, gate.y), car.poses.back().position) << "on the gate, height 0";
        const Ogre::Vector3 forward = car.poses.back().orientation * Ogre::Vector3::UNIT_X;
        EXPECT_TRUE(forward.positionEquals(Ogre::Vector3(c.expected.x, 0, c.expected.y), 1e-5f)) << forward;
        EXPECT_EQ(c.lastGate ? 0 : 1, tracker.getRemainingCount()) << "the current gate stays";
    }
}

TEST(CheckPointTrackerAcrossTheRoad, CarsAnywhereAcrossTheRoadPassTheGateAndFinish)
{
    // A checkpoint and further on the finish, on a road running in each direction; cars drive
    // through both along lines off the road's centre line, as players and drivers do. Gates
    // and the finish box reach 15 units either side of the line.
    NodeCar car;
    const Ogre::Vector2 gateCentre(400, 400);
    constexpr float kTilesApart = 60.0f;  // units from the gate to the finish
    constexpr float kStepLength = 0.5f;   // units a step: 180 km/h at the physics step
    const float offsets[] = {0, 1.5f, -1.5f, 5, -5, 10, -10, 14, -14};
    for (int direction = 0; direction < 4; ++direction)
    {
        // Along the road and across it.
        const Ogre::Vector3 along3 = CheckPointTracker::directionToOrientation(direction) * Ogre::Vector3::UNIT_X;
        const Ogre::Vector2 along(along3.x, along3.z);
        const Ogre::Vector2 across(along.y, -along.x);
        for (float offset : offsets)
        {
            SCOPED_TRACE(testing::Message() << "direction " << direction << ", " << offset << " units off the line");
            CheckPointTracker tracker;
            tracker.setCar(&car);
            tracker.addCheckPointByDirection(1, gateCentre, direction);
            tracker.setFinish(gateCentre + along * kTilesApart, direction);

            bool passedGate = false;
            bool finished = false;
            for (float travelled = -20; travelled <= kTilesApart + 20 && !finished; travelled += kStepLength)
            {
                const Ogre::Vector2 at = gateCentre + along * travelled + across * offset;
                car.moveTo(at.x, at.y);
                finished = !tracker.update();
                passedGate = tracker.takePassed() || passedGate;
            }
            EXPECT_TRUE(passedGate) << "the car drove through the gate without passing it";
            EXPECT_TRUE(finished) << "the car drove through the finish without finishing";
        }
    }
}
