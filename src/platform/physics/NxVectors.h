// The physics layer's own small value types for what the game hands in and reads out:
// a vector, a rotation and a pose. The layer converts them to Bullet's types inside
// (BulletConversions.h), so that nothing above it ever sees Bullet.
#pragma once

namespace nxOgre
{

struct NxVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    NxVec3() = default;
    NxVec3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
};

// A unit rotation quaternion, w first.
struct NxQuat
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    NxQuat() = default;
    NxQuat(float qw, float qx, float qy, float qz) : w(qw), x(qx), y(qy), z(qz) {}
};

// A rigid placement: the rotation applied first, then the translation.
struct NxPose
{
    NxVec3 position;
    NxQuat orientation;

    NxPose() = default;
    NxPose(const NxVec3& at, const NxQuat& turn) : position(at), orientation(turn) {}
};

}
