// Crash sounds: picked by the strongest contact force, started once per chassis contact.
#include "TestCar.h"
#include "physic/CarContactSounds.h"
#include "platform/physics/convexShape.h"
#include "platform/physics/world.h"
#include "sound/FakeSound.h"

#include <gtest/gtest.h>

using namespace nxOgre;

namespace
{
convexShape boxHull(float half)
{
    std::vector<NxVec3> corners;
    // Three nested two-value loops give 2 × 2 × 2 = 8 corners.
    for (float x : {-half, half})
        for (float y : {-half, half})
            for (float z : {-half, half})
                corners.emplace_back(x, y, z);
    return convexShape(corners, 0);
}

// Members are built in declaration order: the world, then the scene inside it, then the bodies,
// and only then the reporter that needs the car body and the sound base.
struct CarContactSoundsTest : ::testing::Test
{
    world physics{0, 1, ""};
    scene* sc = testcar::makeGameScene(physics);
    convexShape hull = boxHull(0.5f);
    // The car's hull reaches down to y = 2.5. The crate stands 20 units along x, so the two bodies
    // never touch unless a test reports a pair for them.
    body* car = sc->createBody("car", hull, 1000.0f, pose(NxVec3(0, 3, 0)));
    body* other = sc->createBody("crate", hull, 10.0f, pose(NxVec3(20, 3, 0)));
    FakeSoundBase sounds;
    CarContactSounds reporter{car, &sounds};
    // These two files are the first two entries in sounds.made. Every later entry is a sound that
    // the reporter started.
    SoundFilePtr soft = sounds.create3DSound("crash_light.ogg", false, "SoundEffects");
    SoundFilePtr hard = sounds.create3DSound("crash.ogg", false, "SoundEffects");
    // Skips the two files created by the fixture. For example, made holding 4 entries means one
    // crash started both of its sounds.
    size_t oneShots() const { return sounds.made.size() - 2; }

    void SetUp() override
    {
        // The two ranges meet at 5000. A force of 8000 falls only in the second range.
        reporter.addCarCrashSound(soft, 0, 5000);
        reporter.addCarCrashSound(hard, 5000, 100000);
    }

    // A pair with one chassis contact point and the given push between the bodies.
    NxContactPair pair(float force) const
    {
        NxContactPair contact;
        // Only the size of the force matters to the reporter here, so the whole push is put on y.
        contact.sumNormalForce = NxVec3(0, force, 0);
        contact.points.emplace_back();
        return contact;
    }

    // The reporter reads the pair from currentPair, so the pair must be set before onContact is
    // called. The result tells whether the pair was accepted.
    bool report(const NxContactPair& contact, body* a, body* b)
    {
        reporter.currentPair = &contact;
        return reporter.onContact(a, b);
    }
};
}

TEST_F(CarContactSoundsTest, TheForcePicksTheSound)
{
    const NxContactPair contact = pair(8000);
    EXPECT_TRUE(report(contact, nullptr, car)) << "the car as the second actor";
    reporter.update();
    // Sounds are made in the order they were added. So made[2] is the soft sound and made[3] is
    // the hard one.
    ASSERT_EQ(2u, oneShots()) << "every car-crash sound is started, the selected one unmuted";
    EXPECT_TRUE(sounds.made[2]->isMuted()) << "0..5000 is not heard at 8000";
    EXPECT_FALSE(sounds.made[3]->isMuted()) << "5000..100000 is heard at 8000";
    EXPECT_TRUE(reporter.hasCarContact());
}

TEST_F(CarContactSoundsTest, AContactIsHeardOnceUntilItEnds)
{
    const NxContactPair contact = pair(1000);
    for (int step = 0; step < 5; ++step)
    {
        // The same contact is reported on every step. Only its first step starts sounds.
        report(contact, car, nullptr);
        reporter.update();
    }
    EXPECT_EQ(2u, oneShots()) << "a lasting contact plays once";
    reporter.update();  // a step without contact
    EXPECT_FALSE(reporter.hasCarContact());
    report(contact, car, nullptr);
    reporter.update();
    // Two sounds from the first contact plus two from the new one make 4.
    EXPECT_EQ(4u, oneShots()) << "a new contact plays again";
}

TEST_F(CarContactSoundsTest, PairsWithoutTheCarAreRefused)
{
    const NxContactPair contact = pair(50000);
    // Neither body is the car, so even a 50000 force starts nothing.
    EXPECT_FALSE(report(contact, other, nullptr));
    reporter.update();
    EXPECT_EQ(0u, oneShots());
    EXPECT_FALSE(reporter.hasCarContact());
}

TEST_F(CarContactSoundsTest, LandingOnTheFloorIsOneCrash)
{
    // The car's actor joins the "car" group, and that group has contact reports turned on. With
    // the reporter registered, the physics steps call it themselves instead of the test calling
    // report.
    car->getNxActor()->setGroup(sc->findGroupIndex("car"));
    sc->setGroupContactReport(sc->findGroupIndex("car"), true);
    sc->addContactReporter(&reporter);
    // 300 steps give the car time to fall, bounce and come to rest.
    for (int step = 0; step < 300; ++step)
    {
        physics.frameStarted(FrameEvent{testcar::kStep, testcar::kStep});
        reporter.update();
    }
    EXPECT_EQ(2u, oneShots()) << "falling 2.5 units and then resting is one crash";
    EXPECT_TRUE(reporter.hasCarContact()) << "resting on the floor is an ongoing contact";
    // Unregisters the reporter that was added above.
    sc->removeContactReporter(&reporter);
}
