// Private to the physics layer: a wheel's Bullet side, its pose in the actor and what its
// ray met in this step, and the step its actor hands all its wheels.
#pragma once

#include "platform/physics/WheelRayCaster.h"

#include <LinearMath/btTransform.h>

namespace nxOgre
{

// One step of an actor's wheels: the actor's pose, which holds through the casts, gravity
// and the step's length.
struct WheelStep
{
    btTransform actorPose;
    btVector3 gravity;
    float dt;
};

// A wheel's suspension ray, from its top down through its travel and radius.
struct WheelRay
{
    btVector3 from;
    btVector3 to;
};

struct BulletWheel
{
    btTransform localPose;  // in the actor's frame
    WheelRayHit ground;
    btVector3 upWorld{0, 1, 0};
    btVector3 headingWorld{1, 0, 0};
    // The tyre's directions on the ground this step, as the hold iterations read them.
    btVector3 forward{1, 0, 0};
    btVector3 side{0, 0, 1};
};

}
