// The player's car built from the shipped Roadster file: its inputs, the holding brakes,
// the brake lights, the pose, cameras, and a car that leaves nothing behind when it goes.
#include "support/CarScene.h"

#include "physic/CameraRig.h"
#include "physic/VehicleSR.h"
#include "platform/physics/body.h"
#include "sound/SoundBase.h"
#include "sound/SoundManager.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

namespace
{
// The car is made from the Roadster description at (100, 0, 100). Because scene and desc are
// declared first, they exist before makeCar runs.
struct CarTest : ::testing::Test
{
    CarScene scene;
    std::unique_ptr<CarDesc> desc = CarScene::roadster();
    std::unique_ptr<Car> car = scene.makeCar(*desc, Ogre::Vector3(100, 0, 100));

    // Each step calls the callback. The lambdas in these tests return false once their goal is
    // met, and run also ends after the given seconds.
    void run(float seconds, const std::function<bool()>& each = {}) { scene.run(*car, seconds, each); }
    // Settles on the ground, then drives with the throttle until the speed is reached.
    bool accelerateTo(float kmh)
    {
        // Half a second lets the car land and settle before the throttle is applied.
        run(0.5f);
        car->setThrottle(1.0f);
        bool reached = false;
        // The assignment inside the lambda records the result. If 20 s pass first, reached stays
        // false.
        run(20.0f, [&] { return !(reached = car->getSpeedKmh() >= kmh); });
        return reached;
    }
};
}

TEST_F(CarTest, StandsAtItsStartPoseAndTheSettersClampTheirInputs)
{
    const nxOgre::NxVec3 at = car->getVehicle()->getBody()->getGlobalPosition();
    // The car body starts 0.8 above the flat ground.
    EXPECT_EQ(Ogre::Vector3(100, 0.8f, 100), Ogre::Vector3(at.x, at.y, at.z)) << "0.8 above the flat ground";
    EXPECT_EQ(4u, car->getWheels().size());
    EXPECT_EQ(4u, car->getEngineSounds().size());

    // Throttle and brake are clamped to 0..1, so 1.4 reads back as 1 and -0.2 as 0.
    car->setThrottle(1.4f);
    car->setBrake(-0.2f);
    EXPECT_FLOAT_EQ(1.0f, car->getThrottle());
    EXPECT_FLOAT_EQ(0.0f, car->getBrake());
    car->setSteerLeft(1.4f);
    // A positive right-steer value reads back as 0. The analogue-right case below steers with
    // -0.6.
    car->setSteerRight(0.3f);
    EXPECT_FLOAT_EQ(1.0f, car->getSteerLeft());
    EXPECT_FLOAT_EQ(0.0f, car->getSteerRight());
}

TEST_F(CarTest, ThrottleDrivesForwardAndSteeringTurnsLeftOrRight)
{
    ASSERT_TRUE(accelerateTo(40.0f)) << "full throttle reaches 40 km/h";
    EXPECT_GT(car->getNode()->getPosition().x, 105.0f) << "forward is +x";
    // Gear 1 or above and rpm over 900 show the gearbox is engaged above idle.
    EXPECT_GE(car->getGear(), 1);
    EXPECT_GT(car->getRpm(), 900.0f);

    struct Case
    {
        const char* what;
        std::function<void(Car&)> steer;
        float headingSign;  // + turns left (counter-clockwise from above)
    };
    const Case cases[] = {
        {"keys left", [](Car& c) { c.setDigitalLeft(true); }, 1.0f},
        {"keys right", [](Car& c) { c.setDigitalRight(true); }, -1.0f},
        {"analogue left", [](Car& c) { c.setSteerLeft(0.6f); }, 1.0f},
        {"analogue right", [](Car& c) { c.setSteerRight(-0.6f); }, -1.0f},
    };
    // Each case starts again from the start pose at 30 km/h. It steers for 1 s at 0.4 throttle,
    // and the heading must change by more than 10 in the case's direction.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        car->resetPose();
        ASSERT_TRUE(accelerateTo(30.0f));
        const float before = car->getHeadingAngle();
        c.steer(*car);
        car->setThrottle(0.4f);
        run(1.0f);
        EXPECT_GT(c.headingSign * (car->getHeadingAngle() - before), 10.0f)
            << "heading from " << before << " to " << car->getHeadingAngle();
        // Clears both steering keys so the next case starts straight.
        car->setDigitalLeft(false);
        car->setDigitalRight(false);
    }
}

TEST_F(CarTest, TheIdleBrakeHoldsTheCarOnlyBelowIdleSpeed)
{
    ASSERT_TRUE(accelerateTo(60.0f));
    car->setThrottle(0.0f);
    bool heldAbove = false;
    float lightsOnAt = -1.0f;
    run(20.0f, [&] {
        // Records the wheel speed at the moment the lights first come on. The lights are the sign
        // that the idle brake has engaged.
        if (car->areBrakeLightsOn() && lightsOnAt < 0.0f)
            lightsOnAt = car->getWheelSpeed();
        // Fails if the lights are ever on while the wheel speed is at or above kIdleBrakeKmh.
        heldAbove = heldAbove || (car->getWheelSpeed() >= Car::kIdleBrakeKmh && car->areBrakeLightsOn());
        return car->getSpeedKmh() > 0.2f;
    });
    EXPECT_FALSE(heldAbove) << "coasting above 35 km/h is not braked";
    EXPECT_GT(lightsOnAt, 25.0f) << "the idle brake takes over just below 35 km/h";
    EXPECT_LT(car->getSpeedKmh(), 0.2f) << "and stops the car";

    // Stopped: held with brake 5, lights on, even with the throttle pressed.
    car->setStopped(true);
    // The throttle is pressed while the car is stopped, to show that the stop still holds it.
    car->setThrottle(1.0f);
    const Ogre::Vector3 before = car->getNode()->getPosition();
    run(2.0f);
    EXPECT_LT(car->getNode()->getPosition().distance(before), 0.05f);
    EXPECT_TRUE(car->areBrakeLightsOn());
    // Held stopped, the car is in gear 0.
    EXPECT_EQ(0, car->getGear()) << "neutral";
    car->setStopped(false);
    run(2.0f);
    EXPECT_GT(car->getSpeedKmh(), 10.0f) << "released, it drives";
}

TEST_F(CarTest, TheBrakeLightMaterialLightsWithTheBrake)
{
    // The car holds its own clone of the brake-light material. Its name starts with the car's
    // name, "Player".
    const Ogre::MaterialPtr& lights = car->getBrakeLightMaterial();
    ASSERT_TRUE(lights) << "the Roadster's brake lights have their clone";
    EXPECT_EQ("PlayerShadowMaterialRoadster/BrakeLight", lights->getName());
    // Reads the self-illumination of the first pass of the first technique. That is the value the
    // brake light switches.
    auto illumination = [&] { return lights->getTechnique(0)->getPass(0)->getSelfIllumination(); };

    ASSERT_TRUE(accelerateTo(50.0f));
    scene.frame(*car);
    EXPECT_EQ(Ogre::ColourValue::Black, illumination()) << "driving";
    car->setThrottle(0.0f);
    car->setBrake(1.0f);
    // The brake is applied over two physics steps, then a frame, before the colour is read.
    scene.step(*car);
    scene.step(*car);
    scene.frame(*car);
    EXPECT_EQ(Ogre::ColourValue::White, illumination()) << "braking";
    car->setBrake(0.0f);
    car->setThrottle(1.0f);
    scene.step(*car);
    scene.frame(*car);
    EXPECT_EQ(Ogre::ColourValue::Black, illumination()) << "off again";
}

TEST_F(CarTest, ResetPutsTheCarBackAtRest)
{
    // Drives with left steer and the handbrake on, to show that resetPose clears them as well as
    // moving the car.
    ASSERT_TRUE(accelerateTo(40.0f));
    car->setDigitalLeft(true);
    car->setHandbrake(true);
    car->resetPose();
    EXPECT_FLOAT_EQ(0.0f, car->getThrottle()) << "inputs are cleared";
    // One step is enough to bring the node back within 0.05 of the start point.
    scene.step(*car);
    EXPECT_LT(car->getNode()->getPosition().distance(Ogre::Vector3(100, 0.8f, 100)), 0.05f);
    run(1.0f);
    EXPECT_LT(car->getSpeedKmh(), 1.0f) << "at rest";
    EXPECT_LT(std::fabs(car->getHeadingAngle()), 1.0f) << "facing its start orientation";
    EXPECT_FALSE(car->isUpsideDown());
}

// One hundred cars are made and destroyed; each unique_ptr ends with its loop pass. Then seven
// counts are compared with their values from before the loop.
TEST(CarLifetime, AHundredCarsLeaveNothingBehind)
{
    CarScene scene;
    const auto desc = CarScene::roadster();
    SoundManager& sounds = *SoundManager::getInstance();
    Ogre::SceneManager& manager = *scene.sceneManager();
    // The rig is made before the first count, so its own nodes appear in both counts. Only what
    // the cars leave behind can make them differ.
    CameraRig rig("Default_Cam", &manager, 0.4f, 0.3f);
    auto count = [&] {
        size_t nodes = 0;
        // Counts the root node and every node below it, recursively.
        std::function<void(Ogre::Node*)> walk = [&](Ogre::Node* node) {
            ++nodes;
            for (Ogre::Node* child : node->getChildren())
                walk(child);
        };
        walk(manager.getRootSceneNode());
        size_t materials = 0;
        // Counts every material resource, including the cars' brake-light clones.
        for (auto it = Ogre::MaterialManager::getSingleton().getResourceIterator(); it.hasMoreElements(); it.moveNext())
            ++materials;
        return std::vector<size_t>{sounds.nodeSoundCount(), sounds.getSoundBase()->soundCount(), nodes,
                                   manager.getMovableObjects("Entity").size(),
                                   manager.getMovableObjects("ParticleSystem").size(), materials,
                                   scene.physicsScene().getActiveBodies().size()};
    };
    const std::vector<size_t> before = count();
    for (int i = 0; i < 100; ++i)
    {
        auto car = scene.makeCar(*desc, Ogre::Vector3(50, 0, 50));
        car->setCameraRig(&rig);
        car->setThrottle(1.0f);
        scene.run(*car, 0.05f);
        if (i == 0)
        {
            // Checks that the count sees the car's node sounds at all, so the final equality is
            // not trivial.
            EXPECT_GT(count()[0], before[0]) << "the car has sounds to release";
        }
    }
    EXPECT_EQ(before, count()) << "node sounds, sounds, scene nodes, entities, particle systems, materials, bodies";
}
