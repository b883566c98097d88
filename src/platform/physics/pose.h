// A position and an orientation, the wrapper's way of placing things.
#pragma once

#include "platform/physics/NxVectors.h"

namespace nxOgre
{

struct pose
{
    NxVec3 position;
    NxQuat orientation;

    pose() = default;
    explicit pose(const NxVec3& at, const NxQuat& turn = NxQuat()) : position(at), orientation(turn) {}
};

}
