// Bodies: named dynamic actors.
#include "platform/physics/body.h"

#include "platform/physics/BulletActor.h"
#include "platform/physics/BulletConversions.h"

namespace nxOgre
{

body::body(const std::string& name, NxActor& nxActor) : bodyName(name), actor(nxActor)
{
    // Starting from the current pose keeps a blend before the first step from sweeping in from the
    // origin.
    previousPose = actor.getGlobalPose();
    // reportContacts casts userData back to body* when it calls the reporters.
    actor.userData = this;
}

void body::setGlobalPosition(const NxVec3& position)
{
    BulletActor& bullet = actor.getBullet();
    btTransform pose = bullet.getGlobalPose();
    pose.setOrigin(toBullet(position));
    bullet.setGlobalPose(pose);
    // A teleport would otherwise render as a slide from the old place.
    previousPose = toNx(pose);  // a teleport is not blended
}

void body::setGlobalOrientation(const NxQuat& orientation)
{
    BulletActor& bullet = actor.getBullet();
    btTransform pose = bullet.getGlobalPose();
    pose.setRotation(toBullet(orientation));
    bullet.setGlobalPose(pose);
    // As with position, the blend restarts at the new orientation.
    previousPose = toNx(pose);
}

void body::rememberPose()
{
    previousPose = actor.getGlobalPose();
}

NxPose body::getInterpolatedPose(float alpha) const
{
    // Position is interpolated linearly and rotation by slerp, between the remembered pose and
    // Bullet's current one.
    const btTransform current = actor.getBullet().getGlobalPose();
    return NxPose(toNx(toBullet(previousPose.position).lerp(current.getOrigin(), alpha)),
                  toNx(toBullet(previousPose.orientation).slerp(current.getRotation(), alpha)));
}

}
