// Following one car through the start, the checkpoint gates and the finish box.
#include "track/CheckPointTracker.h"

#include "physic/TrackedCar.h"

#include <OGRE/OgreSceneNode.h>

#include <iterator>

namespace
{
// Roads running along z (directions 0 and 2) are crossed by a gate wide along x.
bool runsAlongZ(int direction)
{
    return direction == 0 || direction == 2;
}
}

CheckPointTracker::CheckPointTracker()
{
    // reset sets currentKey to -1 and rewinds, which also points currentGate at the empty map's
    // begin so it is not left unset.
    reset();
}

CheckPointTracker::~CheckPointTracker() = default;

void CheckPointTracker::setStart(const Ogre::Vector2& position, int direction)
{
    startPosition = position;
    startOrientation = directionToOrientation(direction);
}

void CheckPointTracker::addCheckPoint(int32_t number, const Ogre::Vector2& position, int direction, float extentX,
                                      float extentZ)
{
    // Assigning by key replaces a gate of the same number; its road direction stays zero until
    // setRoadDirections fills it.
    gates[number] = Gate{position, extentX, extentZ, directionToOrientation(direction), Ogre::Vector2::ZERO};
    gateCount = static_cast<int32_t>(gates.size());
    // Rewinding is needed because the new gate can land before the current one in number order,
    // which would put passedCount and currentGate out of step.
    rewind();
}

void CheckPointTracker::addCheckPointByDirection(int32_t number, const Ogre::Vector2& position, int direction)
{
    // A road along z gets a gate 30 wide in x and 2 deep in z; along x the two extents swap.
    if (runsAlongZ(direction))
        addCheckPoint(number, position, direction, kGateWidth, kGateDepth);
    else
        addCheckPoint(number, position, direction, kGateDepth, kGateWidth);
}

void CheckPointTracker::setFinishBox(const Ogre::Vector2& position, float extentX, float extentZ)
{
    finishPosition = position;
    finishExtentX = extentX;
    finishExtentZ = extentZ;
}

void CheckPointTracker::setFinish(const Ogre::Vector2& position, int direction)
{
    if (runsAlongZ(direction))
        setFinishBox(position, kGateWidth, kGateDepth);
    else
        setFinishBox(position, kGateDepth, kGateWidth);
}

Ogre::Quaternion CheckPointTracker::directionToOrientation(int direction)
{
    // Example: direction 0 turns 90°, 1 turns 0°, 2 turns -90° and 3 turns -180°, each about +y.
    return Ogre::Quaternion(Ogre::Degree(90.0f - 90.0f * static_cast<float>(direction)), Ogre::Vector3::UNIT_Y);
}

bool CheckPointTracker::isInside(const Ogre::Vector2& centre, float extentX, float extentZ) const
{
    if (!car || !car->getNode())
        return false;
    const Ogre::Vector3& p = car->getNode()->getPosition();
    // Strict bounds: with centre (10, 20) and extents 30 by 2 the car counts as inside only for -5
    // < x < 25 and 19 < z < 21, so a car exactly on an edge is outside.
    return centre.x - extentX / 2 < p.x && p.x < centre.x + extentX / 2 && centre.y - extentZ / 2 < p.z &&
           p.z < centre.y + extentZ / 2;
}

bool CheckPointTracker::update()
{
    if (!car)
        return true;
    // Gates are tested only in number order, so a car touching a later gate first passes nothing.
    // With no gates this block is skipped and only the finish test runs.
    if (passedCount < gateCount)
    {
        const Gate& gate = currentGate->second;
        if (isInside(gate.position, gate.extentX, gate.extentZ))
        {
            passed = true;
            ++currentGate;
            ++passedCount;
            // Once every gate is passed currentGate is end, so currentKey keeps the last gate's
            // number.
            if (passedCount < gateCount)
                currentKey = currentGate->first;
        }
        return true;
    }
    // Returns false while the car sits in the finish box; with no finish box set the extents are
    // zero and the strict test can never hold.
    return !isInside(finishPosition, finishExtentX, finishExtentZ);
}

bool CheckPointTracker::takePassed()
{
    const bool wasPassed = passed;
    passed = false;
    return wasPassed;
}

int32_t CheckPointTracker::getRemainingCount() const
{
    // Example: 3 gates with 1 passed leave 2.
    return gates.empty() ? 0 : gateCount - passedCount;
}

Ogre::Vector2 CheckPointTracker::getCheckPointPosition(int32_t offset) const
{
    // Example: 4 gates, 1 passed and offset 2 give index 3, the fourth gate; offset 3 gives index
    // 4, the finish.
    const int32_t index = passedCount + offset;
    if (index >= gateCount || gates.empty())
        return finishPosition;
    // A negative offset that reaches before the first gate stops at the first gate.
    if (index < 1)
        return gates.begin()->second.position;
    // The current gate is always the one at passedCount in number order.
    return std::next(gates.begin(), index)->second.position;
}

void CheckPointTracker::rewind()
{
    passedCount = 0;
    currentGate = gates.begin();
    if (!gates.empty())
        currentKey = currentGate->first;
}

void CheckPointTracker::reset()
{
    currentKey = -1;
    rewind();
}

void CheckPointTracker::setRoadDirections(const RoadDirection& roadAt)
{
    // Only gates present now are asked; a gate added later keeps a zero road direction.
    for (auto& [number, gate] : gates)
        gate.roadDirection = roadAt(gate.position);
}

Ogre::Quaternion CheckPointTracker::drivenOrientation(const Gate& gate, const Ogre::Vector2& nextPosition)
{
    // A straight tile looks the same turned half round, so its turn need not be the way the
    // road is driven. Without the road's own way, the road leads on to the next gate.
    const Ogre::Vector2 driven =
        gate.roadDirection != Ogre::Vector2::ZERO ? gate.roadDirection : nextPosition - gate.position;
    // forward is +x turned by the gate; for direction 1 (no turn) it stays +x, so a road driven
    // towards -x gives a negative dot product and the half turn.
    const Ogre::Vector3 forward = gate.orientation * Ogre::Vector3::UNIT_X;
    if (forward.x * driven.x + forward.z * driven.y >= 0.0f)
        return gate.orientation;
    return gate.orientation * Ogre::Quaternion(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y);
}

void CheckPointTracker::resetCar()
{
    if (!car)
        return;
    Ogre::Vector2 position = startPosition;
    Ogre::Quaternion orientation = startOrientation;
    if (passedCount > 0)
    {
        // The gate at passedCount - 1 in number order is the last one passed; next is the gate
        // after it, or the finish once every gate is passed.
        const auto last = std::next(gates.begin(), passedCount - 1);
        const Ogre::Vector2 next = passedCount < gateCount ? std::next(last)->second.position : finishPosition;
        position = last->second.position;
        orientation = drivenOrientation(last->second, next);
    }
    // The height is always 0; the ground position's y becomes world z.
    car->setPose(Ogre::Vector3(position.x, 0.0f, position.y), orientation);
}
