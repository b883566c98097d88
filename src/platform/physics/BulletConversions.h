// Private to the physics layer: its value types to Bullet's and back, inline, for the hot
// paths of the step. Only the layer's own files include this.
#pragma once

#include "platform/physics/NxVectors.h"

#include <LinearMath/btTransform.h>

namespace nxOgre
{

inline btVector3 toBullet(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline btQuaternion toBullet(const NxQuat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline btTransform toBullet(const NxPose& pose)
{
    return btTransform(toBullet(pose.orientation), toBullet(pose.position));
}

inline NxVec3 toNx(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

inline NxQuat toNx(const btQuaternion& q)
{
    return NxQuat(q.w(), q.x(), q.y(), q.z());
}

inline NxPose toNx(const btTransform& t)
{
    return NxPose(toNx(t.getOrigin()), toNx(t.getRotation()));
}

}
