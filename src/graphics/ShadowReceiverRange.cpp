// Receivers of the texture shadows near the camera only.
#include "graphics/ShadowReceiverRange.h"

#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreRenderQueue.h>
#include <OGRE/OgreRenderQueueSortingGrouping.h>
#include <OGRE/OgreSceneManager.h>

#include <algorithm>
#include <cmath>

namespace
{
// The reach is scaled by 1.25.
constexpr float kMargin = 1.25f;  // the square's corners, and rounding, are well inside
}

ShadowReceiverRange::ShadowReceiverRange(Ogre::SceneManager* sceneManager)
    : reachDistance(reach(sceneManager->getShadowFarDistance(), sceneManager->getShadowDirLightTextureOffset()))
{
    // Shadows are turned off for the whole far group, so any object moved there receives none.
    sceneManager->getRenderQueue()->getQueueGroup(kFarQueue)->setShadowsEnabled(false);
}

float ShadowReceiverRange::reach(float shadowFarDistance, float textureOffset)
{
    // With a far distance of 100 and an offset of 0.6: 1.25 × 100 × (0.6 + 1.414) ≈ 251.8. The
    // centre lies |offset| × far away, and the square's corner lies √2 × far beyond it.
    return kMargin * shadowFarDistance * (std::fabs(textureOffset) + std::sqrt(2.0f));
}

bool ShadowReceiverRange::isWithin(const Ogre::AxisAlignedBox& box, const Ogre::Vector3& eye, float reach)
{
    // An empty box is never within reach, and an infinite one always is.
    if (box.isNull())
        return false;
    if (box.isInfinite())
        return true;
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    // Gap from the eye to the box along each axis, 0 when the eye lies within the box's range on
    // that axis; the two gaps are compared with the reach squared.
    const float dx = std::max({low.x - eye.x, 0.0f, eye.x - high.x});
    const float dz = std::max({low.z - eye.z, 0.0f, eye.z - high.z});
    return dx * dx + dz * dz <= reach * reach;
}

ShadowReceiverRange::~ShadowReceiverRange()
{
    clear();
}

void ShadowReceiverRange::add(Ogre::MovableObject* object)
{
    // Objects of other queues (the sky, overlays) keep theirs.
    if (!object || object->getRenderQueueGroup() != kNearQueue || object->getListener())
        return;
    object->setListener(this);
    objects.push_back(object);
}

void ShadowReceiverRange::remove(Ogre::MovableObject* object)
{
    const auto held = std::find(objects.begin(), objects.end(), object);
    if (held == objects.end())
        return;
    object->setListener(nullptr);
    // Put back in the main queue, because update may have left it in the far one.
    object->setRenderQueueGroup(kNearQueue);
    *held = objects.back();
    objects.pop_back();
}

void ShadowReceiverRange::clear()
{
    for (Ogre::MovableObject* object : objects)
        object->setListener(nullptr);
    objects.clear();
}

void ShadowReceiverRange::objectDestroyed(Ogre::MovableObject* object)
{
    const auto held = std::find(objects.begin(), objects.end(), object);
    if (held == objects.end())
        return;
    *held = objects.back();
    objects.pop_back();
}

void ShadowReceiverRange::update(const Ogre::Vector3& eye)
{
    for (Ogre::MovableObject* object : objects)
    {
        // Passing true updates the world bounds before they are used.
        const bool near = isWithin(object->getWorldBoundingBox(true), eye, reachDistance);
        const unsigned char queue = near ? kNearQueue : kFarQueue;
        // The group is only written when it differs from the one the object has.
        if (object->getRenderQueueGroup() != queue)
            object->setRenderQueueGroup(queue);
    }
}
