// One pair of actors in contact after a step, as handed to contact reporters.
#pragma once

#include "platform/physics/NxVectors.h"

#include <vector>

namespace nxOgre
{

class NxActor;

struct NxContactPoint
{
    NxVec3 point;
    NxVec3 normal;  // pointing from the second actor to the first
    float separation = 0.0f;    // negative when the shapes overlap
    int shapeIndex[2] = {-1, -1};
    bool isWheel[2] = {false, false};  // our wheels are rays: never part of a contact
};

struct NxContactPair
{
    NxActor* actors[2] = {nullptr, nullptr};
    // Sum of the contact impulses of the step divided by the step: the push on the first actor.
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    std::vector<NxContactPoint> points;
};

}
