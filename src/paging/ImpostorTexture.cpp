// Impostor atlases: the registry by mesh, the pictures rendered or taken from the cache, and
// the cell materials.
#include "paging/ImpostorTexture.h"

#include "LogStream.h"
#include "paging/GeometryPager.h"
#include "paging/ImpostorAtlasCache.h"
#include "paging/ImpostorPage.h"
#include "paging/ImpostorRenderState.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <cmath>
#include <map>

namespace
{
// All atlases, their cell materials and temporary render targets are made in this resource group.
const char* const kGroup = "Impostors";
// Must match ImpostorPage's node name. ImpostorPage::renderNode creates the node, and
// renderPictures attaches the entity to it by this name.
const char* const kRenderNode = "ImpostorPage::renderNode";
// The render-state guard is given this queue for the time the cells are drawn, and the temporary
// entity is put in it.
constexpr uint8_t kRenderQueue = 60;  // drawn alone while an atlas is rendered
// Placing the camera 100 radii away keeps the view rays almost parallel, so a picture looks the
// same from anywhere on a page.
constexpr float kCameraDistanceRadii = 100.0f;  // nearly parallel projection

// Weak: an atlas goes with the last batch that holds it, and the registry never hands out a
// dead one.
std::map<uint32_t, std::weak_ptr<ImpostorTexture>>& registry()
{
    // Keyed by mesh handle, as the batches are. An entry is erased by the destructor of its atlas,
    // unless a newer atlas has taken the key.
    static std::map<uint32_t, std::weak_ptr<ImpostorTexture>> atlases;
    return atlases;
}

void ensureGroup()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(kGroup))
        groups.createResourceGroup(kGroup);
}

// Scene objects made for one rendering, destroyed whatever ends it.
struct RenderScaffold
{
    Ogre::SceneManager& sceneMgr;
    Ogre::TexturePtr target;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* entityNode = nullptr;

    explicit RenderScaffold(Ogre::SceneManager& manager) : sceneMgr(manager) {}
    ~RenderScaffold()
    {
        if (target)
        {
            target->getBuffer()->getRenderTarget()->removeAllViewports();
            Ogre::TextureManager::getSingleton().remove(target);
        }
        if (entityNode)
            entityNode->detachAllObjects();
        if (entity)
            sceneMgr.destroyEntity(entity);
        if (camera)
            sceneMgr.destroyCamera(camera);
        if (cameraNode)
            sceneMgr.destroySceneNode(cameraNode);
    }
};
}

// A live atlas for the mesh is shared. An expired or missing one is replaced by a new atlas, built
// from this page's settings and written over the old entry. With a null page the function only
// looks up.
std::shared_ptr<ImpostorTexture> ImpostorTexture::getTexture(ImpostorPage* page, Ogre::Entity* entity)
{
    const uint32_t key = static_cast<uint32_t>(entity->getMesh()->getHandle());
    auto found = registry().find(key);
    if (found != registry().end())
        if (std::shared_ptr<ImpostorTexture> atlas = found->second.lock())
            return atlas;
    if (!page)
        return nullptr;
    std::shared_ptr<ImpostorTexture> atlas(new ImpostorTexture(*page, *entity));
    registry()[key] = atlas;
    return atlas;
}

// Expired entries are skipped. Every live atlas drops its cached picture and renders again.
void ImpostorTexture::regenerateAll()
{
    for (auto& entry : registry())
        if (std::shared_ptr<ImpostorTexture> atlas = entry.second.lock())
            atlas->regenerate();
}

// Counts entries, live or expiring. Destructors erase their own entry, so expired entries do not
// pile up.
size_t ImpostorTexture::registeredCount() { return registry().size(); }

// One counter serves every prefix, so no two names made by this process repeat, even across
// prefixes.
std::string ImpostorTexture::getUniqueID(const std::string& prefix)
{
    static uint32_t counter = 0;
    return prefix + std::to_string(++counter);
}

// The cache folder and resolution are captured from the page's pager when the atlas is made.
// Changing them later affects only atlases made afterwards. Without a pager the cache is in memory
// only and the default resolution is used.
ImpostorTexture::ImpostorTexture(ImpostorPage& page, Ogre::Entity& entity)
    : sceneMgr(page.getSceneManager()),
      mesh(entity.getMesh()),
      cacheFolder(page.getPager() ? page.getPager()->getImpostorCacheFolder() : std::string()),
      resolution(page.getPager() ? page.getPager()->getImpostorResolution()
                                 : GeometryPager::kDefaultImpostorResolution),
      entityKey(static_cast<uint32_t>(entity.getMesh()->getHandle())),
      blended(page.getBlendMode() == ALPHA_BLENDING)
{
    ensureGroup();
    // Called for its side effect: renderPictures refuses to run unless the render node exists in
    // this scene.
    page.renderNode();
    for (size_t i = 0; i < entity.getNumSubEntities(); ++i)
        templateMaterials.push_back(entity.getSubEntity(i)->getMaterial());

    boundingBox = entity.getBoundingBox();
    entityCentre = boundingBox.getCenter();
    const Ogre::Vector3 half = boundingBox.getMaximum() - entityCentre;
    // The radius is the largest half-extent of the bounding box, so the frame covers the longest
    // side of the mesh.
    entityRadius = std::max(half.x, std::max(half.y, half.z));
    entityDiameter = 2.0f * entityRadius;
    // The file name depends on the mesh and the resolution, so atlases of different resolutions do
    // not overwrite each other in the cache.
    fileName = ImpostorAtlasCache::fileName(*mesh, resolution);

    // false allows the cached file to be used. regenerate passes true to skip it.
    renderTextures(false);

    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    for (int yaw = 0; yaw < kYawCells; ++yaw)
        for (int pitch = 0; pitch < kPitchCells; ++pitch)
        {
            Ogre::MaterialPtr cell = manager.create(getUniqueID("ImpostorMaterial"), kGroup);
            Ogre::Pass* pass = cell->getTechnique(0)->getPass(0);
            Ogre::TextureUnitState* unit = pass->createTextureUnitState();
            // Shifts the texture coordinates by one cell per step, yaw across and pitch down, so
            // each material shows its own picture of the shared atlas.
            unit->setTextureScroll(static_cast<float>(yaw) / kYawCells, static_cast<float>(pitch) / kPitchCells);
            pass->setLightingEnabled(false);
            cell->setReceiveShadows(false);
            // The blend mode is fixed when the atlas is made. Blended cells draw without depth
            // writes, while rejected cells keep only texels with alpha 128 or more.
            if (blended)
            {
                pass->setSceneBlending(Ogre::SBF_SOURCE_ALPHA, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
                pass->setDepthWriteEnabled(false);
            }
            else
                pass->setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, 128);
            materials[pitch][yaw] = cell;
        }
    // Called only here, after all the cells exist, because the texture was made before them.
    updateMaterials();
}

ImpostorTexture::~ImpostorTexture()
{
    // The engine's managers may already be gone at shutdown, so they are fetched as pointers and
    // skipped if null.
    if (texture)
        if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
            textures->remove(texture);
    if (Ogre::MaterialManager* manager = Ogre::MaterialManager::getSingletonPtr())
        for (auto& row : materials)
            for (Ogre::MaterialPtr& cell : row)
                if (cell)
                    manager->remove(cell);
    auto found = registry().find(entityKey);
    // Erases the entry only when it is still expired. If a newer atlas for the same mesh
    // registered meanwhile, its live entry stays.
    if (found != registry().end() && found->second.expired())
        registry().erase(found);
}

const std::string& ImpostorTexture::getMaterialName(uint16_t pitchIndex, uint16_t yawIndex) const
{
    // Indices are wrapped, so kPitchCells as a pitch index gives row 0.
    return materials[pitchIndex % kPitchCells][yawIndex % kYawCells]->getName();
}

void ImpostorTexture::regenerate()
{
    // The old texture is removed before rendering again. If the new render fails, texture stays
    // null and the cells keep whatever texture they had.
    if (texture)
        Ogre::TextureManager::getSingleton().remove(texture);
    texture.reset();
    renderTextures(true);
    updateMaterials();
}

void ImpostorTexture::updateMaterials()
{
    for (auto& row : materials)
        for (Ogre::MaterialPtr& cell : row)
            if (texture)
                cell->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTexture(texture);
}

// force skips the cache. A cached picture of the wrong size is rejected and rendered again.
// Example: at a resolution of 128, the width must be kYawCells * 128. Only Ogre exceptions are
// caught. A failed render leaves texture null, and the far trees of this mesh are not drawn.
void ImpostorTexture::renderTextures(bool force)
{
    const std::string& folder = cacheFolder;
    Ogre::Image atlas;
    bool cached = !force && ImpostorAtlasCache::load(folder, fileName, atlas);
    if (cached && (atlas.getWidth() != kYawCells * resolution || atlas.getHeight() != kPitchCells * resolution))
    {
        debugLog() << "Impostor atlas '" << folder << fileName << "' has the wrong size: rendered again" << std::endl;
        cached = false;
    }
    try
    {
        if (!cached)
        {
            renderPictures(atlas);
            // A newly rendered atlas is written to the cache, including after a forced regenerate.
            // A failed write is only logged.
            const bool kept = ImpostorAtlasCache::save(folder, fileName, atlas);
            debugLog() << "Impostor atlas '" << fileName << "' rendered" << (kept ? " and kept in '" + folder + "'" : "")
                       << std::endl;
        }
        else
            debugLog() << "Impostor atlas '" << fileName << "' taken from '" << folder << "'" << std::endl;
        // Named after the file, and unique: a reloaded mesh may still have its old atlas alive.
        texture = Ogre::TextureManager::getSingleton().loadImage(fileName + "#" + getUniqueID(""), kGroup, atlas,
                                                                 Ogre::TEX_TYPE_2D, Ogre::MIP_UNLIMITED, 1.0f);
    }
    catch (const Ogre::Exception& error)
    {
        // A tree kind met mid-race must not end the race: its far trees are left out.
        debugLog() << "Impostor atlas of mesh '" << mesh->getName() << "' can't be made, its far trees are not "
                   << "drawn: " << error.getDescription() << std::endl;
        texture.reset();
    }
}

// Throws when there is no render system, scene or render node. renderTextures catches this. The
// atlas is one render target split into cells: yaw runs across in eighths of the width and pitch
// runs down in quarters of the height.
void ImpostorTexture::renderPictures(Ogre::Image& atlas)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root || !root->getRenderSystem() || !sceneMgr || !sceneMgr->hasSceneNode(kRenderNode))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "no renderer to draw the pictures with",
                    "ImpostorTexture::renderPictures()");
    const uint32_t width = kYawCells * resolution;
    const uint32_t height = kPitchCells * resolution;

    RenderScaffold scaffold(*sceneMgr);
    scaffold.target = Ogre::TextureManager::getSingleton().createManual(
        getUniqueID("ImpostorTexture"), kGroup, Ogre::TEX_TYPE_2D, width, height, 0, Ogre::PF_A8R8G8B8,
        Ogre::TU_RENDERTARGET);
    Ogre::RenderTexture* target = scaffold.target->getBuffer()->getRenderTarget();
    // Not auto-updated, so the target renders only on the explicit update() in the cell loop.
    target->setAutoUpdated(false);

    scaffold.camera = sceneMgr->createCamera(getUniqueID("ImpostorCam"));
    scaffold.camera->setLodBias(1000.0f);  // always the full-detail mesh
    scaffold.cameraNode = sceneMgr->getRootSceneNode()->createChildSceneNode();
    scaffold.cameraNode->attachObject(scaffold.camera);
    Ogre::Viewport* viewport = target->addViewport(scaffold.camera, 0);
    viewport->setOverlaysEnabled(false);
    viewport->setClearEveryFrame(true);
    viewport->setShadowsEnabled(false);
    viewport->setBackgroundColour(ImpostorPage::getBackgroundColour());

    // A fresh entity of the mesh wearing the template's materials: the template may be
    // attached elsewhere, and its render queue stays as the game set it.
    scaffold.entity = sceneMgr->createEntity(mesh);
    for (size_t i = 0; i < templateMaterials.size() && i < scaffold.entity->getNumSubEntities(); ++i)
        scaffold.entity->getSubEntity(i)->setMaterial(templateMaterials[i]);
    scaffold.entity->setRenderQueueGroup(kRenderQueue);
    scaffold.entityNode = sceneMgr->getSceneNode(kRenderNode);
    scaffold.entityNode->attachObject(scaffold.entity);
    // Moves the mesh so its bounding-box centre sits at the node's origin, the point the camera
    // circles.
    scaffold.entityNode->setPosition(-entityCentre);

    const float distance = entityRadius * kCameraDistanceRadii;
    scaffold.camera->setAspectRatio(1.0f);
    // At distance D, an opening angle of atan(diameter/D) spans about one diameter. Example: a
    // radius of 5 gives D = 500 and an angle of atan(10/500), about 1.15 degrees. The clip planes
    // hug the bounding sphere, with one unit to spare on each side.
    scaffold.camera->setFOVy(Ogre::Radian(std::atan(entityDiameter / distance)));
    scaffold.camera->setNearClipDistance(distance - (entityRadius + 1.0f));
    scaffold.camera->setFarClipDistance(distance + (entityRadius + 1.0f));

    {
        // Held only while the cells render, and released at the end of this block, before the
        // pixels are copied.
        ImpostorRenderState renderState(*sceneMgr, kRenderQueue);
        for (int pitch = 0; pitch < kPitchCells; ++pitch)
            for (int yaw = 0; yaw < kYawCells; ++yaw)
            {
                Ogre::SceneNode& eye = *scaffold.cameraNode;
                // The node is reset on each cell so rotations do not add up from the previous one.
                // Pitch tilts it down by 22.5 degrees per row and yaw turns it about world Y by 45
                // degrees per column. The local translation then backs it away along its own axis,
                // so row 0 is a level view and higher rows look from above.
                eye.setPosition(Ogre::Vector3::ZERO);
                eye.setOrientation(Ogre::Quaternion::IDENTITY);
                eye.pitch(Ogre::Degree(-pitch * 90.0f * 0.25f));
                eye.yaw(Ogre::Degree(yaw * 360.0f * 0.125f), Ogre::Node::TS_WORLD);
                eye.translate(Ogre::Vector3(0.0f, 0.0f, distance), Ogre::Node::TS_LOCAL);
                // Only this cell's part of the target is drawn. The viewport clears only that
                // area, to the transparent background colour.
                viewport->setDimensions(yaw * 0.125f, pitch * 0.25f, 0.125f, 0.25f);
                target->update();
            }
    }
    // The whole target is copied into an RGBA image of the atlas size. The scaffold then destroys
    // the temporary objects as the function returns.
    atlas.create(Ogre::PF_BYTE_RGBA, width, height);
    target->copyContentsToMemory(Ogre::Box(0, 0, width, height), atlas.getPixelBox());
}
