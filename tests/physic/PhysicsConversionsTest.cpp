// The crossing between the engine's and the physics layer's vectors, rotations and poses:
// the engine and the physics must agree on where a rotation takes a point.
#include "physic/PhysicsConversions.h"
#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PhysicsConversions, TheEngineAndThePhysicsAgreeOnRotationsAndPoses)
{
    struct Case
    {
        const char* name;
        Ogre::Vector3 axis;
        float angleRad;
    };
    const Case cases[] = {
        {"quarter turn about y", {0, 1, 0}, static_cast<float>(M_PI) / 2},
        {"tilt about x", {1, 0, 0}, 0.3f},
        {"oblique", {1, 2, -3}, -2.0f},
    };
    const Ogre::Vector3 local(1.5f, -0.5f, 2.0f), origin(10, -2, 7);
    nxOgre::world physics(0, 1, "");
    nxOgre::scene* scene = physics.createScene("DefaultScene");
    // A small ball off the actor's origin: the physics puts the actor's centre of mass on it.
    nxOgre::NxSphereShapeDesc ball;
    ball.radius = 0.1f;
    ball.localPose.position = toPhysics(local);
    for (const Case& c : cases)
    {
        const Ogre::Quaternion turn(Ogre::Radian(c.angleRad), c.axis.normalisedCopy());
        const Ogre::Vector3 expected = turn * local + origin;
        nxOgre::NxActorDesc desc;
        desc.dynamic = true;
        desc.mass = 1.0f;
        desc.shapes = {&ball};
        desc.globalPose = nxOgre::NxPose(toPhysics(origin), toPhysics(turn));
        nxOgre::NxActor* actor = scene->createActor(desc);
        ASSERT_NE(actor, nullptr) << c.name;

        // Where the physics placed the point, read back in the engine's types.
        EXPECT_NEAR((toOgre(actor->getCMassGlobalPosition()) - expected).length(), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR((toWorld(actor->getGlobalPose(), local) - expected).length(), 0.0f, 1e-4f) << c.name;
        // There and back: the engine's rotation through the physics and home again.
        EXPECT_NEAR(std::fabs(toOgre(actor->getGlobalOrientationQuat()).Dot(turn)), 1.0f, 1e-6f) << c.name;
        scene->releaseActor(actor);
    }
}
