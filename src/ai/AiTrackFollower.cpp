// The computer driver's target on the track.
#include "ai/AiTrackFollower.h"

#include "ai/AiCar.h"
#include "ai/OperationalAI.h"
#include "track/CheckPointTracker.h"
#include "track/TrackSpline.h"

#include <OGRE/OgreSceneNode.h>

#include <algorithm>

namespace
{
// Step between sampled points in the nearest-point search. Each search costs about the target's
// distance divided by this many spline evaluations.
constexpr float kSearchStep = 2.0f;   // world units along the spline
// A later sample replaces the best only if it is nearer by more than this, so of nearly equal
// points the earliest is kept.
constexpr float kSameNearness = 1.0f; // world units
}

void AiTrackFollower::update(float dtSeconds)
{
    if (driver && tracker)
    {
        followCheckPoints();
        driver->update(dtSeconds);
    }
    if (spline)
        followSpline();
    if (driver && spline)
        driver->update(dtSeconds);
}

void AiTrackFollower::followCheckPoints()
{
    tracker->update();
    driver->setTarget(tracker->getCheckPointPosition(0), kCheckPointSpeedKmh);
}

Ogre::Vector2 AiTrackFollower::splinePoint(float at) const
{
    const Ogre::Vector3 point = spline->getPointAt(at);
    return Ogre::Vector2(point.x, point.z);
}

float AiTrackFollower::nearestDistance(const Ogre::Vector2& position) const
{
    // The search ends at the current target, so the result never lies beyond it, and on a looped
    // spline the start wins over the end.
    const float end = std::min(distance, spline->getLength());
    float best = 0.0f;
    float bestSquared = position.squaredDistance(splinePoint(0.0f));
    for (float at = kSearchStep; at <= end; at += kSearchStep)
    {
        const float squared = position.squaredDistance(splinePoint(at));
        // Example: with the best point 10 units away, a sample 9.5 away is not taken and one 8.9
        // away is.
        if (std::sqrt(squared) < std::sqrt(bestSquared) - kSameNearness)
        {
            best = at;
            bestSquared = squared;
        }
    }
    return best;
}

void AiTrackFollower::followSpline()
{
    if (!car)
        return;
    const Ogre::Vector2 position = car->getGroundPosition();
    // At 100 km/h the look-ahead is 100 * 0.28 = 28 units. Below about 71 km/h the 20-unit minimum
    // holds.
    lookAhead = std::max(kMinLookAhead, car->getWheelSpeed() * kLookAheadPerKmh);
    Ogre::Vector2 target = splinePoint(distance);
    float away = target.distance(position);
    // With a look-ahead of 28, a target more than 84 units from the car counts as lost.
    if (away > kLostLookAheads * lookAhead)
    {
        setDistance(nearestDistance(position) + lookAhead);
        target = splinePoint(distance);
        away = target.distance(position);
    }
    if (lookAhead > away)
    {
        // The target moves along the spline by the shortfall. This branch only ever increases
        // distance, so the target never runs backwards.
        distance += lookAhead - away;
        target = splinePoint(distance);
    }
    if (driver)
        driver->setTarget(target, kSplineSpeedKmh);
    if (marker)
        marker->setPosition(target.x, kMarkerHeight, target.y);
}
