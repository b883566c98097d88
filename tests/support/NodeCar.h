// A car for the checkpoint tracker that is only a scene node in a scene manager of its own,
// moved by hand, recording the poses the tracker gives it.
#pragma once

#include "physic/TrackedCar.h"

#include <vector>

namespace Ogre
{
class SceneManager;
}

class NodeCar : public TrackedCar
{
public:
    NodeCar();
    ~NodeCar();
    NodeCar(const NodeCar&) = delete;
    NodeCar& operator=(const NodeCar&) = delete;

    Ogre::SceneNode* getNode() override { return node; }
    // Records the pose and moves the node there.
    void setPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    // The node to a ground position, above the ground.
    void moveTo(float x, float z);

    struct Pose
    {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
    };
    std::vector<Pose> poses;  // oldest first

private:
    Ogre::SceneManager* sceneManager;
    Ogre::SceneNode* node;
};
