// Planting the race's trees: the game's forest, over the paging core's paging/TreeLoader3D.
#include "TreeLoader.h"

#include "graphics/OgreToyPicture.h"
#include "graphics/TempImageManager.h"
#include "graphics/ToyPictureGrey.h"
#include "physic/MeshEntity.h"
#include "physic/PhysicBase.h"
#include "platform/physics/NxActorDesc.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>

#include <algorithm>
#include <cmath>

// stampedLightmap is a private copy of the ground's lightmap that each tree's shadow is stamped
// into. It is made only when the lightmap lacks the trees' shadows. The shadow and colour pictures
// are made whenever there is a lightmap at all.
TreeLoader::TreeLoader(const std::string& loaderName, GeometryPager* geometry, const TBounds& bounds,
                       Ground groundOf, std::uint32_t treeCount)
    : TreeLoader3D(geometry, bounds), name(loaderName), ground(std::move(groundOf)), count(treeCount), area(bounds)
{
    // A lightmap that already carries the trees' shadows gets none stamped again.
    if (ground.lightmap && !ground.lightmapHasTrees)
        stampedLightmap = std::make_unique<ToyPictureGrey>(static_cast<const ToyPicture&>(*ground.lightmap));
    if (ground.lightmap)
    {
        shadowPicture = std::make_unique<ToyPictureGrey>();
        treeColourPicture = std::make_unique<ToyPictureGrey>();
    }
}

// Every entity made by addKind is destroyed, along with each actor series this loader added to the
// physics.
TreeLoader::~TreeLoader()
{
    for (Ogre::Entity* entity : entities)
        ground.sceneManager->destroyEntity(entity);
    if (ground.physics)
        for (const auto& series : actorSeries)
            ground.physics->removeStaticActorSeries(series.second);
}

std::string TreeLoader::actorPrefix() const
{
    return name + "StaticActor";
}

// For example, loader "Forest" with tree number 7 gives "ForestStaticActor7".
std::string TreeLoader::actorNameFor(std::uint32_t number) const
{
    return actorPrefix() + std::to_string(number);
}

// There is one name per tree that got actors, in the order those trees were added.
std::vector<std::string> TreeLoader::getActorNames() const
{
    std::vector<std::string> names;
    names.reserve(actorNumbers.size());
    for (const std::uint32_t number : actorNumbers)
        names.push_back(actorNameFor(number));
    return names;
}

// A kind's index is its position in entities. A null collider is pushed alongside it so that both
// vectors share indices, and setCollider's at() throws for a kind not yet added.
Ogre::Entity* TreeLoader::addKind(const TreeKind& kind)
{
    Ogre::Entity* entity = createMeshEntity(*ground.sceneManager, kind.entityName, kind.mesh);
    entity->setCastShadows(kind.castShadows);
    entities.push_back(entity);
    colliders.push_back(nullptr);
    return entity;
}

void TreeLoader::setCollider(unsigned kind, const nxOgre::NxShapeDesc* shape)
{
    colliders.at(kind) = shape;
}

void TreeLoader::loadMediaPicture(ToyPictureGrey& picture, const std::string& file)
{
    if (!picture.loadFromFile(file, 0, 0, Ogre::RGN_DEFAULT))
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Cannot load the picture '" + file + "'",
                    "TreeLoader::loadMediaPicture");
}

// Without a coverage function, every point has coverage 0.
float TreeLoader::getCoverage(float x, float z) const
{
    return ground.coverage ? ground.coverage(x, z) : 0.0f;
}

float TreeLoader::getTerrainHeight(float x, float z) const
{
    return ground.height ? ground.height(x, z) : 0.0f;
}

// A tree is counted and its shadow stamped only when the base loader accepts it.
bool TreeLoader::addTree(Ogre::Entity* entity, const Ogre::Vector3& position, float yawDegrees, float scale)
{
    if (!TreeLoader3D::addTree(entity, position, yawDegrees, scale))
        return false;
    ++treesAdded;
    stampShadow(position);
    return true;
}

bool TreeLoader::addTreeWithActor(Ogre::Entity* entity, const nxOgre::NxShapeDesc& shape,
                                  const Ogre::Vector3& position, float yawDegrees, float scale)
{
    if (!TreeLoader3D::addTree(entity, position, yawDegrees, scale))
        return false;
    createStaticActors(position, Ogre::Quaternion(Ogre::Degree(yawDegrees), Ogre::Vector3::UNIT_Y), shape);
    ++treesAdded;
    stampShadow(position);
    return true;
}

void TreeLoader::createStaticActors(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                    const nxOgre::NxShapeDesc& shape)
{
    // Without physics, no actors are made and actorNumbers stays unchanged.
    if (!ground.physics)
        return;
    // One series of actors per collider: tens of thousands of trees, a few dozen bytes each.
    auto series = actorSeries.find(&shape);
    // The series is keyed by the collider's address. The first tree using a collider creates its
    // series, and later trees reuse it.
    if (series == actorSeries.end())
    {
        nxOgre::NxActorDesc model;  // no body: static
        model.shapes.push_back(&shape);
        series = actorSeries.emplace(&shape, ground.physics->addStaticActorSeries(actorPrefix(), model)).first;
    }
    // The number is treesAdded before addTreeWithActor increments it, so the first tree is 0.
    // Trees without a collider leave gaps in the numbering.
    actorNumbers.push_back(treesAdded);
    Ogre::Quaternion turn = orientation;
    turn.normalise();
    // The physics makes the actor once a car comes near its cell.
    ground.physics->addSeriesActor(series->second, treesAdded, position, turn);
}

void TreeLoader::createTrees()
{
    // The shadow and colour pictures are prepared before planting because each addTree stamps
    // immediately.
    if (shadowPicture)
        prepareLightmap();
    const TreePlanter planter(area);
    const auto trees = planter.plant(
        count + 1, [this](float x, float z) { return getCoverage(x, z); },
        [this](float x, float z) { return getTerrainHeight(x, z); }, [this] { return chooseKind(); });
    for (const PlantedTree& tree : trees)
    {
        // at() throws if the planter returns a kind index that addKind never created.
        Ogre::Entity* entity = entities.at(tree.kind);
        if (const nxOgre::NxShapeDesc* collider = colliders.at(tree.kind))
            addTreeWithActor(entity, *collider, tree.position, tree.yawDegrees, 1.0f);
        else
            addTree(entity, tree.position, tree.yawDegrees, 1.0f);
    }
    // The lightmap is handed back only after every tree has been stamped.
    loadLightmap();
}

void TreeLoader::loadLightmap()
{
    if (!ground.lightmap)
        return;
    // The stamped copy replaces the ground's picture once, is stored in the cache under
    // lightmapCacheName, and is then freed.
    if (stampedLightmap)
    {
        *ground.lightmap = static_cast<const ToyPicture&>(*stampedLightmap);
        if (ground.cache)
            ground.cache->saveImage(*stampedLightmap, ground.lightmapCacheName);
        stampedLightmap.reset();
    }
    // Without a render system (tools, tests) there are no textures to tint with.
    if (!Ogre::Root::getSingleton().getRenderSystem())
        return;
    // The colour picture becomes a texture that is passed as the loader's colour map, then both
    // are released.
    treeColourTexture = std::make_unique<OgreToyPicture>(name + "Tree_Light_Map", treeColourPicture.get(), true);
    setColorMap(treeColourTexture->getTexture(), CHANNEL_COLOR);
    // The loader keeps the colours it read: neither the texture nor its picture is read again.
    treeColourTexture.reset();
    treeColourPicture.reset();
}

void TreeLoader::stampShadow(const Ogre::Vector3& position)
{
    // Nothing is stamped without a copy to stamp into, without a non-empty stamp, or with a
    // zero-sized area.
    if (!stampedLightmap || !shadowPicture || shadowPicture->getWidth() == 0 || area.width() <= 0.0f ||
        area.height() <= 0.0f)
        return;
    ToyPictureGrey& stamped = *stampedLightmap;
    const ToyPictureGrey& stamp = *shadowPicture;
    // A negative offset means it has not been computed yet, so this runs on the first stamp only.
    // For example, a 9-pixel stamp on a 1024-pixel lightmap gives (4 + 0.5) / 1024 ≈ 0.0044.
    if (shadowOffsetU < 0.0f)
    {
        // The stamp's centre on the tree.
        shadowOffsetU = (static_cast<float>(stamp.getWidth() - 1) / 2.0f + 0.5f) / static_cast<float>(stamped.getWidth());
        shadowOffsetV =
            (static_cast<float>(stamp.getHeight() - 1) / 2.0f + 0.5f) / static_cast<float>(stamped.getHeight());
    }
    // Positions from 0 to the area's width map to u from 0 to 1, shifted back by half the stamp so
    // its centre lands on the tree.
    float u = position.x / area.width() - shadowOffsetU;
    float v = position.z / area.height() - shadowOffsetV;
    // As ToyPicture::multiplyAt, on the grey bytes: through colours a dense forest's
    // stamps took seconds.
    ToyPicture::clampUV(u, v);
    const std::uint32_t width = stamped.getWidth(), height = stamped.getHeight();
    // For example, u = 0.50049 on 1024 pixels gives 512.5, so px is 512 and dx is 0.5. px is
    // clamped to the last pixel.
    const std::uint32_t px = std::min(static_cast<std::uint32_t>(u * width), width - 1);
    const std::uint32_t py = std::min(static_cast<std::uint32_t>(v * height), height - 1);
    const float dx = u * width - px, dy = v * height - py;
    // A fractional shift spreads the stamp over one extra column or row. The window is cut off at
    // the lightmap's right and bottom edges.
    const std::uint32_t windowWidth = std::min(stamp.getWidth() + (dx > 0.0f ? 1 : 0), width - px);
    const std::uint32_t windowHeight = std::min(stamp.getHeight() + (dy > 0.0f ? 1 : 0), height - py);
    const int stampWidth = static_cast<int>(stamp.getWidth());
    const int stampHeight = static_cast<int>(stamp.getHeight());
    const std::uint8_t* stampGrey = stamp.getGreyData();
    // The stamp's texel at (x, y), its edge repeated outside.
    const auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, stampWidth - 1);
        y = std::clamp(y, 0, stampHeight - 1);
        return static_cast<float>(stampGrey[y * stampWidth + x]);
    };
    std::uint8_t* grey = stamped.getGreyData();
    for (std::uint32_t j = 0; j < windowHeight; ++j)
    {
        std::uint8_t* row = grey + static_cast<std::size_t>(py + j) * width + px;
        // Each lightmap pixel samples the stamp bilinearly at its position minus the fractional
        // shift, with fx and fy as the weights.
        const float sy = static_cast<float>(j) - dy;
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (std::uint32_t i = 0; i < windowWidth; ++i)
        {
            const float sx = static_cast<float>(i) - dx;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            const float top = texel(x0, y0) * (1.0f - fx) + texel(x0 + 1, y0) * fx;
            const float bottom = texel(x0, y0 + 1) * (1.0f - fx) + texel(x0 + 1, y0 + 1) * fx;
            // A stamp grey of 255 leaves the pixel unchanged and 0 blackens it, with +0.5
            // rounding. For example, pixel 200 under stamp 128 gives 200 × 0.502 ≈ 100.4, stored
            // as 100.
            const float factor = (top * (1.0f - fy) + bottom * fy) / 255.0f;
            row[i] = static_cast<std::uint8_t>(row[i] * factor + 0.5f);
        }
    }
}
