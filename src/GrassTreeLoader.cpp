// Broad-leaf trees and pines.
#include "GrassTreeLoader.h"

#include "graphics/TempImageManager.h"
#include "graphics/ToyPictureGrey.h"

#include <cstdlib>

namespace
{
// The enumerators match treeKinds() by position, since the constructor adds the kinds in that
// order: kBroadLeaf 0 is NormalTree.mesh and kPine1 to kPine3 are the three pine meshes.
enum Kind : unsigned
{
    kBroadLeaf,
    kPine1,
    kPine2,
    kPine3,
};
}

GrassTreeLoader::GrassTreeLoader(const std::string& name, GeometryPager* geometry, const TBounds& bounds,
                                 Ground ground, std::uint32_t count)
    : TreeLoader(name, geometry, bounds, std::move(ground), count)
{
    // The shapes are filled in before setCollider is given their addresses below; the box has
    // equal x and z half extents.
    box.dimensions = nxOgre::NxVec3(kBoxHalfWidth, kBoxHalfHeight, kBoxHalfWidth);
    capsule.radius = kCapsuleRadius;
    capsule.height = kCapsuleHeight;
    // Every kind is added before any setCollider call, so each index set below already names a
    // kind.
    for (const TreeKind& kind : treeKinds())
        addKind(kind);
    setCollider(kBroadLeaf, &box);
    for (const unsigned pine : {kPine1, kPine2, kPine3})
        setCollider(pine, &capsule);
}

const std::vector<TreeKind>& GrassTreeLoader::treeKinds()
{
    // This is built once on the first call and shared by every loader.
    static const std::vector<TreeKind> kinds = {
        TreeKind{"m_Entity1", "NormalTree.mesh", TreeKind::Collider::Box, false},
        TreeKind{"m_Entity2", "pinetree_01.mesh", TreeKind::Collider::Capsule, false},
        TreeKind{"m_Entity3", "pinetree_02.mesh", TreeKind::Collider::Capsule, false},
        TreeKind{"m_Entity4", "pinetree_03.mesh", TreeKind::Collider::Capsule, false},
    };
    return kinds;
}

void GrassTreeLoader::prepareLightmap()
{
    // When the cache holds the tinted picture under kTintCacheName, it is used as it stands.
    // Otherwise the picture is loaded, multiplied by the ground's lightmap from (0, 0) and saved.
    // Without a cache it is rebuilt on every call.
    loadShadowStamp();
    TempImageManager* cache = getGround().cache;
    if (cache && cache->loadImage(treeColours(), kTintCacheName))
        return;
    loadMediaPicture(treeColours(), kTintPicture);
    treeColours().multiply(0, 0, *getGround().lightmap);
    if (cache)
        cache->saveImage(treeColours(), kTintCacheName);
}

unsigned GrassTreeLoader::chooseKind()
{
    // Half broad-leaf; of the pines two thirds the first, a sixth each of the others.
    if (std::rand() & 1)
        return kBroadLeaf;
    // Overall, kPine1 comes with chance 1/2 × 2/3 = 1/3, and kPine2 and kPine3 each with 1/2 × 1/6
    // = 1/12.
    if (std::rand() % 3 != 0)
        return kPine1;
    return (std::rand() & 1) ? kPine2 : kPine3;
}
