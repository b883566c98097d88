// A scene node standing in for the player's car.
#include "NodeCar.h"

#include "HeadlessOgre.h"

#include <OGRE/Ogre.h>

NodeCar::NodeCar()
{
    // The node sits in a manager of its own, so destroying that manager in the destructor takes
    // the node with it.
    sceneManager = HeadlessOgre::createSceneManager();
    node = sceneManager->getRootSceneNode()->createChildSceneNode();
}

NodeCar::~NodeCar()
{
    HeadlessOgre::root().destroySceneManager(sceneManager);
}

void NodeCar::setPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // The node takes only the position; the orientation is recorded but never applied.
    poses.push_back({position, orientation});
    node->setPosition(position);
}

void NodeCar::moveTo(float x, float z)
{
    // Height is fixed at 5, the orientation is kept, and nothing is added to poses.
    node->setPosition(x, 5.0f, z);
}
