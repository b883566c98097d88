// Private to the physics layer: a triangle mesh's Bullet side, the arrays over its points
// and triangles, and the shape with its tree and edge data while actors hold it.
#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <memory>

namespace nxOgre
{

struct BulletMesh
{
    std::unique_ptr<btTriangleIndexVertexArray> arrays;  // for the mesh's whole life
    // Declared before the shape, which points at it: the shape goes first.
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    std::unique_ptr<btBvhTriangleMeshShape> shape;  // null while idle shapes were freed
};

}
