// The Roadster driven into a lone tree of every kind the terrains grow (the broad-leaf box,
// the pines' capsules, each palm its own model) on flat grass, from several angles and
// speeds, its accelerator held against the trunk; then the driver gets away from it, in
// reverse when the trunk is ahead (the wheels that spun against it soon turning backwards)
// and forwards when the blow turned the car round. A car that touched a trunk is never held
// there.
#include "DesertTreeLoader.h"
#include "GrassTreeLoader.h"
#include "paging/GeometryPager.h"
#include "physic/Car.h"
#include "physic/VehicleSR.h"
#include "physic/Wheel.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/body.h"
#include "platform/physics/scene.h"

#include "support/CarScene.h"
#include "support/RaceTestScene.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr float kGround = 50.0f;       // the flat grass's height, well above the world's floor plane
constexpr float kRunUp = 15.0f;        // units from the car's start to the trunk
constexpr float kPressSeconds = 1.0f;  // the accelerator held on after the first touch
constexpr float kAwaySeconds = 5.0f;   // the driver's time to get away
constexpr float kAway = 2.0f;          // units further from the trunk than at the first touch
constexpr float kTouching = 0.1f;      // units between the body and a trunk that count as touching
constexpr float kSpinStops = 1.5f;     // seconds in reverse until the driven wheels turn backwards
const Ogre::Vector3 kTree(500.0f, kGround, 500.0f);

// How the car comes at the trunk: its heading (degrees counter-clockwise from +x seen from
// above) and how far left of the trunk its centre line passes.
struct Approach
{
    const char* name;
    float headingDegrees;
    float offset;  // units
};

const Approach kApproaches[] = {
    {"head-on", 0.0f, 0.0f},          {"30 degrees left", 30.0f, 0.3f},  {"30 degrees right", -30.0f, -0.3f},
    {"60 degrees left", 60.0f, 0.6f}, {"60 degrees right", -60.0f, -0.6f}, {"glancing left", 0.0f, 0.8f},
    {"glancing right", 0.0f, -0.8f},
};
const float kSpeedsKmh[] = {20.0f, 60.0f, 100.0f};

// Told the contacts of every step: whether the car's body has touched a tree's actor.
struct TreeTouch : nxOgre::customContactReporter
{
    bool onContact(nxOgre::body*, nxOgre::body*) override
    {
        const nxOgre::NxContactPair& pair = *currentPair;
        const nxOgre::NxActor* other = pair.actors[0] == chassis   ? pair.actors[1]
                                       : pair.actors[1] == chassis ? pair.actors[0]
                                                                   : nullptr;
        if (!other || other->getName().rfind("Trees", 0) != 0)
            return false;
        for (const nxOgre::NxContactPoint& point : pair.points)
            touched = touched || point.separation < kTouching;
        return true;
    }

    const nxOgre::NxActor* chassis = nullptr;
    bool touched = false;
};

class TreeTrunkDriveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RaceTestScene::prepareMedia();
        CarScene::prepareMedia();
    }

    static Ogre::Vector3 position(const Car& car)
    {
        const nxOgre::NxVec3 p = car.getVehicle()->getBody()->getGlobalPosition();
        return Ogre::Vector3(p.x, p.y, p.z);
    }

    // The fastest forward (or, all turning backwards, the slowest backward) rpm of the driven wheels.
    static float drivenWheelRpm(const Car& car)
    {
        float rpm = -1e9f;
        for (const Wheel* wheel : car.getWheels())
            if (wheel->isDriven())
                rpm = std::max(rpm, wheel->getRpm());
        return rpm;
    }

    static float fromTrunk(const Car& car)
    {
        const Ogre::Vector3 at = position(car);
        return std::hypot(at.x - kTree.x, at.z - kTree.z);
    }

    // Drives at the kind's trunk and away again; the failures name the case.
    template <typename Loader>
    void driveAtTree(unsigned kind, const Approach& approach, float speedKmh)
    {
        const std::string what = std::string(Loader::treeKinds().at(kind).mesh) + ", " + approach.name + " at " +
                                 std::to_string(static_cast<int>(speedKmh)) + " km/h";
        SCOPED_TRACE(what);
        TreeTouch touch;  // outlives the scene that tells it
        CarScene scene;
        scene.loadTerrain(65, 1000.0f, 2.0f * kGround, [](unsigned, unsigned) { return 0.5f; });
        GeometryPager pager{nullptr, 50.0f};
        pager.setBounds(TBounds(0.0f, 0.0f, 1000.0f, 1000.0f));
        TreeLoader::Ground ground;
        ground.sceneManager = scene.sceneManager();
        ground.physics = &scene.physicBase();
        Loader loader("Trees", &pager, TBounds(0.0f, 0.0f, 1000.0f, 1000.0f), ground, 0);
        // A yaw that turns the box's faces and the palms away from the approaches' axes.
        loader.addTreeWithActor(loader.getEntity(kind), *loader.getCollider(kind), kTree, 17.0f);

        const Ogre::Radian heading = Ogre::Degree(approach.headingDegrees);
        const Ogre::Vector3 forward(Ogre::Math::Cos(heading), 0.0f, -Ogre::Math::Sin(heading));
        const Ogre::Vector3 left(-Ogre::Math::Sin(heading), 0.0f, -Ogre::Math::Cos(heading));
        const std::unique_ptr<CarDesc> desc = CarScene::roadster();
        std::unique_ptr<Car> car = scene.makeCar(*desc, kTree - forward * kRunUp - left * approach.offset,
                                                 Ogre::Quaternion(heading, Ogre::Vector3::UNIT_Y));
        touch.chassis = car->getVehicle()->getBody()->getNxActor();
        scene.physicsScene().addContactReporter(&touch);
        scene.run(*car, 0.5f);
        car->setRollingSpeed(speedKmh);
        car->setThrottle(1.0f);
        float touchedAt = -1.0f;  // units from the trunk at the first touch
        int pressed = 0;
        const float arrival = kRunUp / (speedKmh / 3.6f) + 2.0f;  // seconds, with time to spare
        scene.run(*car, arrival + kPressSeconds, [&] {
            if (touchedAt < 0.0f && touch.touched)
                touchedAt = fromTrunk(*car);
            return touchedAt < 0.0f || ++pressed < static_cast<int>(kPressSeconds / CarScene::kStep);
        });
        ASSERT_GE(touchedAt, 0.0f) << "the car never touched the trunk";

        // Away from the trunk: backwards when it is ahead of the car, forwards when behind.
        const nxOgre::NxQuat q = car->getVehicle()->getBody()->getGlobalOrientation();
        const Ogre::Vector3 nose = Ogre::Quaternion(q.w, q.x, q.y, q.z) * Ogre::Vector3::UNIT_X;
        const bool trunkAhead = nose.dotProduct(kTree - position(*car)) > 0.0f;
        const float spinRpm = drivenWheelRpm(*car);
        car->setThrottle(trunkAhead ? 0.0f : 1.0f);
        car->setBrake(trunkAhead ? 1.0f : 0.0f);
        float seconds = 0.0f;
        float backwardsAfter = -1.0f;  // seconds until the driven wheels turn backwards
        scene.run(*car, kAwaySeconds, [&] {
            seconds += CarScene::kStep;
            if (backwardsAfter < 0.0f && drivenWheelRpm(*car) < 0.0f)
                backwardsAfter = seconds;
            return fromTrunk(*car) < touchedAt + kAway;
        });
        EXPECT_GT(fromTrunk(*car), touchedAt + kAway)
            << "held at the trunk: " << fromTrunk(*car) << " units from it after " << kAwaySeconds << " s "
            << (trunkAhead ? "in reverse" : "forwards") << ", " << touchedAt << " at the first touch";
        // The wheels spun against the trunk: in reverse the drive works against that spin at
        // once, else the spin goes on pushing the car against the trunk.
        if (trunkAhead && seconds > kSpinStops)
        {
            EXPECT_TRUE(backwardsAfter > 0.0f && backwardsAfter <= kSpinStops)
                << "the driven wheels, at " << spinRpm << " rpm when reverse was chosen, turned backwards after "
                << backwardsAfter << " s";
        }
    }
};
}

TEST_F(TreeTrunkDriveTest, ACarPushedAgainstAnyTrunkGetsAwayFromIt)
{
    for (unsigned kind = 0; kind < GrassTreeLoader::treeKinds().size(); ++kind)
        for (const Approach& approach : kApproaches)
            for (const float speed : kSpeedsKmh)
                driveAtTree<GrassTreeLoader>(kind, approach, speed);
    for (unsigned kind = 0; kind < DesertTreeLoader::treeKinds().size(); ++kind)
        for (const Approach& approach : kApproaches)
            for (const float speed : kSpeedsKmh)
                driveAtTree<DesertTreeLoader>(kind, approach, speed);
}
