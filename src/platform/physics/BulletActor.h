// Private to the physics layer: an actor's Bullet side, its collision objects or rigid body
// and the frames between them, reached by the layer's own files through NxActor::getBullet.
#pragma once

#include "platform/physics/NxShapeDesc.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace nxOgre
{

struct BulletActor
{
    struct Shape
    {
        std::unique_ptr<NxShapeDesc> desc;                // our copy
        std::unique_ptr<btCollisionShape> ownShape;       // null for shared meshes
        btCollisionShape* collisionShape = nullptr;
        std::unique_ptr<btCollisionObject> staticObject;  // static actors: one object per shape
    };

    // The actor's frame in the world: the body's centre-of-mass frame moved back by the mass
    // frame, or the static pose.
    btTransform getGlobalPose() const
    {
        return rigidBody ? rigidBody->getWorldTransform() * massFrame.inverse() : staticPose;
    }
    void setGlobalPose(const btTransform& pose);
    // Which of the actor's shapes a Bullet collision object or compound child is.
    int shapeIndexOf(const btCollisionObject* object, int childIndex) const
    {
        if (rigidBody && object == rigidBody.get())
            return childIndex >= 0 && static_cast<std::size_t>(childIndex) < shapes.size() ? childIndex : 0;
        return object ? object->getUserIndex() : -1;
    }

    btDiscreteDynamicsWorld* world = nullptr;
    std::vector<Shape> shapes;
    btTransform staticPose = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigidBody;
    btTransform massFrame = btTransform::getIdentity();  // the centre-of-mass frame in the actor's frame
};

}
