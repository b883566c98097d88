// Impostor pages: trees grouped by mesh, and the atlas picture each page shows this frame.
#include "paging/ImpostorPage.h"

#include "paging/GeometryPager.h"
#include "paging/ImpostorBatch.h"
#include "paging/ImpostorTexture.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMath.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>

namespace
{
// Must match the node name used in ImpostorTexture.cpp: the texture code looks up by this name the
// node that pages create.
const char* const kRenderNode = "ImpostorPage::renderNode";
// Elevations at or above this angle all map to the top row of the atlas (see pitchIndex).
constexpr float kTopRowDegrees = 67.5f;  // the highest elevation pictured
}

// Counts pages that went through init. The last of them to be destroyed removes the shared render
// node.
uint32_t ImpostorPage::pageCount = 0;
// The alpha is zero, so the empty background around each picture is cut away by alpha rejection or
// faded out by blending.
const Ogre::ColourValue ImpostorPage::backgroundColour(0.0f, 0.3f, 0.0f, 0.0f);
// The scene manager that first created the render node. Only pages of that same scene manager are
// given the node.
Ogre::SceneManager* ImpostorPage::renderNodeOwner = nullptr;

ImpostorPage::ImpostorPage() = default;

// Batches are cleared before the node goes. A page that never had init called (pager still null)
// is not counted, so it does not decrement the count.
ImpostorPage::~ImpostorPage()
{
    batches.clear();
    if (pager && --pageCount == 0 && renderNodeOwner)
    {
        if (renderNodeOwner->hasSceneNode(kRenderNode))
            renderNodeOwner->destroySceneNode(kRenderNode);
        renderNodeOwner = nullptr;
    }
}

void ImpostorPage::init(GeometryPager* owner)
{
    pager = owner;
    sceneMgr = owner->getSceneManager();
    blendMode = ALPHA_REJECTION;
    ++pageCount;
}

// The first page with a scene manager creates the node under its root and records that scene as
// the owner. A page of any other scene manager gets nullptr.
Ogre::SceneNode* ImpostorPage::renderNode()
{
    if (!sceneMgr)
        return nullptr;
    if (!renderNodeOwner)
    {
        renderNodeOwner = sceneMgr;
        renderNodeOwner->getRootSceneNode()->createChildSceneNode(kRenderNode);
    }
    return renderNodeOwner == sceneMgr ? sceneMgr->getSceneNode(kRenderNode) : nullptr;
}

// Only x and z of the centre come from the region. centre.y is reset to 0 and then collects the
// tree heights that build averages.
void ImpostorPage::setRegion(float left, float top, float right, float bottom)
{
    centre = Ogre::Vector3((left + right) * 0.5f, 0.0f, (top + bottom) * 0.5f);
    entityCount = 0;
}

// Batches are keyed by mesh handle, so all trees sharing a mesh land in one batch and therefore
// share one atlas.
ImpostorBatch& ImpostorPage::batchFor(Ogre::Entity* entity)
{
    if (!sceneMgr)
        sceneMgr = pager->getSceneManager();  // the pager knows it once it has a camera
    const uint32_t key = static_cast<uint32_t>(entity->getMesh()->getHandle());
    std::unique_ptr<ImpostorBatch>& batch = batches[key];
    if (!batch)
        batch = std::make_unique<ImpostorBatch>(*this, entity);
    return *batch;
}

void ImpostorPage::addEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                             const Ogre::Quaternion& rotation, const Ogre::Vector3& scale,
                             const Ogre::ColourValue& color)
{
    batchFor(entity).addBillboard(position, rotation, scale, color);
    // Adds the height of the middle of the tree's bounding box, scaled. Example: two trees at y 10
    // and 20, each with a box centre of 5 and scale 1, add 15 and 25, so the sum is 40. build then
    // divides by 2 to get 20.
    centre.y += position.y + entity->getBoundingBox().getCenter().y * scale.y;
    ++entityCount;
}

void ImpostorPage::build()
{
    // Turns the sum into a mean. A page with no trees gets height 0 instead of a division by zero.
    centre.y = entityCount != 0 ? centre.y / entityCount : 0.0f;
    for (auto& entry : batches)
        entry.second->build();
}

// The batches themselves stay alive, only emptied, so the atlases they hold are not released.
void ImpostorPage::removeEntities()
{
    for (auto& entry : batches)
        entry.second->clear();
    centre.y = 0.0f;
    entityCount = 0;
}

void ImpostorPage::setFade(bool enabled, float visibleDist, float invisibleDist)
{
    for (auto& entry : batches)
        entry.second->setFade(enabled, visibleDist, invisibleDist);
}

void ImpostorPage::setVisible(bool visible)
{
    for (auto& entry : batches)
        entry.second->setVisible(visible);
}

uint16_t ImpostorPage::pitchIndex(float pitchDegrees)
{
    // The negated test also sends NaN to row 0, together with level and downward views.
    if (!(pitchDegrees > 0.0f))
        return 0;  // level, below, or not a number
    // Scales elevation linearly so that kTopRowDegrees reaches the last row. Example: half of
    // kTopRowDegrees gives row kPitchCells/2. Any elevation at or above kTopRowDegrees is clamped
    // to kPitchCells - 1.
    const float row = pitchDegrees / kTopRowDegrees * ImpostorTexture::kPitchCells;
    return row >= ImpostorTexture::kPitchCells - 1 ? ImpostorTexture::kPitchCells - 1 : static_cast<uint16_t>(row);
}

uint16_t ImpostorPage::yawIndex(float yawDegrees)
{
    if (!std::isfinite(yawDegrees))
        return 0;
    // Adding 0.5 rounds to the nearest column rather than the one below. Non-positive angles are
    // shifted up by a full turn. Example: a yaw of minus a quarter turn gives -kYawCells/4 + 0.5 +
    // kYawCells, which is column 3*kYawCells/4.
    float column = yawDegrees / 360.0f * ImpostorTexture::kYawCells + 0.5f;
    if (!(yawDegrees > 0.0f))
        column += ImpostorTexture::kYawCells;
    // Past a full turn either way the fraction alone decides.
    column = std::fmod(column, static_cast<float>(ImpostorTexture::kYawCells));
    if (column < 0.0f)
        column += ImpostorTexture::kYawCells;
    // The mask assumes kYawCells is a power of two. It keeps the index below kYawCells even if
    // rounding leaves column at exactly kYawCells.
    return static_cast<uint16_t>(static_cast<int>(column) & (ImpostorTexture::kYawCells - 1));
}

void ImpostorPage::update()
{
    const Ogre::Camera* camera = pager ? pager->getCamera() : nullptr;
    if (!camera)
        return;
    // Elevation is measured from the mean height of the page's trees, so a camera level with their
    // middles sees row 0.
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    const float dx = eye.x - centre.x;
    const float dy = eye.y - centre.y;
    const float dz = eye.z - centre.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    const float pitch = Ogre::Math::ATan2(dy, flat).valueDegrees();
    float yaw = 0.0f;
    // More than three page sizes away, each page takes its own bearing from its centre to the
    // camera.
    if (flat > 3.0f * pager->getPageSize())
        yaw = Ogre::Math::ATan2(dx, dz).valueDegrees();
    else
    {
        // Near pages all take the view direction, so neighbours never show different sides.
        const Ogre::Vector3 direction = camera->getDerivedDirection();
        // Uses the negated view direction, so the bearing points from the scene back toward the
        // eye. That matches the far-page case, where the bearing runs from the page to the camera.
        yaw = Ogre::Math::ATan2(-direction.x, -direction.z).valueDegrees();
    }
    for (auto& entry : batches)
        entry.second->setAngle(pitch, yaw);
}

void ImpostorPage::regenerate(Ogre::Entity* entity)
{
    // A null page makes getTexture only look up the registry, so a mesh without a live atlas is
    // skipped instead of getting a new one.
    if (std::shared_ptr<ImpostorTexture> atlas = ImpostorTexture::getTexture(nullptr, entity))
        atlas->regenerate();
}

void ImpostorPage::regenerateAll() { ImpostorTexture::regenerateAll(); }
