// The race test driver's questions about the race's trees.
#include "TreeProbe.h"

#include "GameScene.h"
#include "TreeLoader.h"
#include "VegetationManager.h"
#include "paging/TreeIterator.h"
#include "physic/Car.h"
#include "physic/PhysicBase.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxRaycastHit.h"
#include "platform/physics/scene.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Well inside the planes that fence the track's world in (world units).
constexpr float kWorldMargin = 300.0f;
// The most the ground may rise or fall from the tree's foot at any sampled step of the run-up
// before the tree is rejected.
constexpr float kFlatWithin = 1.0f;  // world units of height along the run-up

// Collects every tree the loader's 3D iterator yields into one vector, so that loneTree can walk
// the list once for candidates and again for neighbours.
std::vector<TreeRef> allTrees(const TreeLoader& loader)
{
    std::vector<TreeRef> trees;
    for (TreeIterator3D it(loader); it.hasMoreElements();)
        trees.push_back(it.getNext());
    return trees;
}

bool clearRunUp(const GameScene& scene, const TreeRef& tree, float radius)
{
    const float x = tree.position.x, z = tree.position.z;
    const TerrainObject& ground = *scene.getTerrainObject();
    // The world's far edge less the margin, from its side length (page size − 1) × horizontal
    // scale; a page size of 513 at scale 10 gives 5120 − 300 = 4820.
    const float far = (ground.getPageSize() - 1.0f) * ground.getHorizontalScale() - kWorldMargin;
    if (x < kWorldMargin || z < kWorldMargin || x > far || z > far)
        return false;
    // Samples the strip behind the tree along −x every world unit; radius 20 gives 21 samples,
    // back 0 to 20, each needing flat ground and no map coverage.
    for (float back = 0.0f; back <= radius; back += 1.0f)
    {
        if (std::fabs(ground.getHeight(x - back, z) - tree.position.y) > kFlatWithin)
            return false;
        if (scene.getMapObject()->getCoverage(x - back, z) > 0.0f)
            return false;
    }
    return true;
}
}

std::optional<TreeRef> TreeProbe::loneTree(const GameScene& scene, float radius, const std::string& entity)
{
    if (!scene.getVegetation() || !scene.getVegetation()->getTreeLoader() || !scene.getCar())
        return std::nullopt;
    const std::vector<TreeRef> trees = allTrees(*scene.getVegetation()->getTreeLoader());
    const Ogre::Vector3 car = scene.getCar()->getNode()->getPosition();
    std::optional<TreeRef> nearest;
    for (const TreeRef& tree : trees)
    {
        // Trees no nearer the car than the best so far are skipped before the costlier checks, so
        // on a tie the earlier tree stays.
        if (nearest && tree.position.squaredDistance(car) >= nearest->position.squaredDistance(car))
            continue;
        if (!entity.empty() && tree.entity->getName() != entity)
            continue;
        if (!clearRunUp(scene, tree, radius))
            continue;
        bool alone = true;
        // Only the tree itself is excused, by address, so another tree at exactly the same spot
        // (distance 0) still makes it not alone.
        for (const TreeRef& other : trees)
            alone = alone && (&other == &tree || other.position.distance(tree.position) > radius);
        if (alone)
            nearest = tree;
    }
    return nearest;
}

std::string TreeProbe::castRay(const GameScene& scene, const Ogre::Vector3& origin, const Ogre::Vector3& direction,
                               float length)
{
    nxOgre::NxRay ray;
    ray.orig = nxOgre::NxVec3(origin.x, origin.y, origin.z);
    ray.dir = nxOgre::NxVec3(direction.x, direction.y, direction.z);
    nxOgre::NxRaycastHit hit;
    // Only static shapes within length count, and a hit without an actor is reported as a miss
    // too.
    if (!scene.getPhysicBase()->getScene()->raycastClosestShape(ray, nxOgre::NX_STATIC_SHAPES, hit,
                                                                nxOgre::kAllShapeGroups, length) ||
        !hit.actor)
        return "missed";
    const nxOgre::NxVec3 at = hit.actor->getGlobalPosition();
    char text[256];
    // snprintf cuts the text to 255 characters when the actor's name is long.
    std::snprintf(text, sizeof text, "hit %s at %.3f actor at %.2f %.2f %.2f", hit.actor->getName().c_str(),
                  hit.distance, at.x, at.y, at.z);
    return text;
}
