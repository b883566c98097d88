// Lightmaps: construction, texture, material and the exchange with grey pictures.
#include "graphics/CLightMap.h"

#include "LogStream.h"
#include "graphics/PhysicsLightRayCaster.h"
#include "graphics/TextureFiltering.h"
#include "graphics/ToyColour.h"
#include "graphics/ToyPictureFloatGrey.h"
#include "graphics/ToyPictureGrey.h"

#include <CImg.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>

#include <cstring>

// Shared by every map: each construction takes the next value, so maps are named LightMap0,
// LightMap1 and so on until resetNameCounter sets it back to 0.
std::uint32_t CLightMap::nameCounter = 0;

namespace
{
// Channel indexes along the raster's fourth dimension: light values in channel 0, a nonzero
// coverage mark in channel 1.
constexpr int kLightChannel = 0;
constexpr int kCoverageChannel = 1;

// Textures can only be made while a render system runs (not in offline tools and tests).
bool canMakeTextures()
{
    // All three must exist; offline, any one of them missing gives false.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root && root->getRenderSystem() && Ogre::TextureManager::getSingletonPtr();
}
}

CLightMap::CLightMap(PhysicBase* physics, Ogre::SubEntity* subEntity, int size, bool blankMaterial,
                     const LightMapBakeParameters& parameters)
{
    // The caster is made even for a null physics, but rays then stays null, which the header's
    // compute treats as nothing to cast rays through.
    ownRays = std::make_unique<PhysicsLightRayCaster>(physics);
    rays = physics ? ownRays.get() : nullptr;
    construct(subEntity, size, blankMaterial, parameters);
}

CLightMap::CLightMap(PhysicBase* physics, Ogre::SubEntity* subEntity, float texelsPerUnit, int size,
                     bool blankMaterial, const LightMapBakeParameters& parameters)
    : CLightMap(physics, subEntity, size, blankMaterial, parameters)
{
    // Set after the delegated constructor, because construct leaves texelsPerUnit alone, and
    // before compute, which reads it.
    this->texelsPerUnit = texelsPerUnit;
    compute();
}

// ownRays stays empty here, so the borrowed caster is never deleted by this map.
CLightMap::CLightMap(LightRayCaster* rays, Ogre::SubEntity* subEntity, int size, bool blankMaterial,
                     const LightMapBakeParameters& parameters)
    : rays(rays)
{
    construct(subEntity, size, blankMaterial, parameters);
}

void CLightMap::construct(Ogre::SubEntity* subEntity, int size, bool blankMaterial,
                          const LightMapBakeParameters& parameters)
{
    this->parameters = parameters;
    this->subEntity = subEntity;
    this->size = size;
    this->blankMaterial = blankMaterial;
    // For example, the third map made after a reset gets "LightMap2". The same name registers both
    // the texture and the material.
    name = "LightMap" + std::to_string(nameCounter);
    ++nameCounter;
}

CLightMap::~CLightMap()
{
    // A texture this map loads must not outlive it in the engine: a reload would call back
    // into a loader that is gone. An adopted (cached) texture stays in its cache.
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    // Only a texture still under this map's name is removed; one adopted through setTexture has
    // another name and is left alone.
    if (texture && texture->getName() == name && textures && textures->resourceExists(name))
        textures->remove(name);
    // So does its material: every race load makes new ones, and hours of play would pile them up.
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    // Only the material createMaterial made under this name is removed, looked up in the group it
    // was created in.
    if (material && material->getName() == name && materials &&
        materials->resourceExists(name, material->getGroup()))
        materials->remove(name, material->getGroup());
    hitPicture.reset();
    raster.reset();
    material.reset();
    texture.reset();
}

std::uint8_t CLightMap::lightAt(int x, int y) const
{
    // No bounds check: with a raster, x and y must lie in 0..size-1.
    return raster ? (*raster)(x, y, 0, kLightChannel) : 0;
}

bool CLightMap::isCovered(int x, int y) const
{
    return raster && (*raster)(x, y, 0, kCoverageChannel) != 0;
}

void CLightMap::createTexture()
{
    // Checked before the early return below, so a later call still makes the hit picture for a map
    // whose raster already exists.
    if (parameters.recordHits && !hitPicture)
        hitPicture = std::make_unique<ToyPictureFloatGrey>(size, size);
    // Once a raster exists this returns at once, so a texture skipped earlier for want of a render
    // system is not made by a later call.
    if (raster || size <= 0)
        return;
    // size × size texels, depth 1, 2 channels, all zero: no light and no coverage.
    raster = std::make_shared<Raster>(size, size, 1, 2, 0);
    // Offline the raster alone serves the bake and the picture exchange.
    if (!canMakeTextures())
        return;
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    // A resource left under the same name, as after resetNameCounter, is removed first so the new
    // one does not clash with it.
    if (textures.resourceExists(name))
        textures.remove(name);
    // Passing this as the loader makes the engine call loadResource to fill the texture, on first
    // load and on every reload. PF_L8 gives one byte per texel.
    texture = textures.createManual(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D,
                                    size, size, Ogre::MIP_DEFAULT, Ogre::PF_L8, Ogre::TU_DEFAULT, this);
}

void CLightMap::createMaterial()
{
    // Made once only; after releaseSurface there is no sub-entity and nothing is made.
    if (material || !subEntity)
        return;
    if (!texture)
        createTexture();
    if (!texture)
    {
        debugLog() << "Lightmap " << name << ": no texture (size " << size << "), so no lightmapped material"
                   << std::endl;
        return;
    }
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(name))
        materials.remove(name);
    // A blank material starts from the engine's default; otherwise the sub-entity's current
    // material is cloned, so its own texture units stay and the lightmap unit is added after them.
    if (blankMaterial)
        material = materials.create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    else
        material = subEntity->getMaterial()->clone(name);
    // By the texture itself: a cached texture lives in its cache's group, not the material's.
    Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->createTextureUnitState();
    unit->setTexture(texture);
    // uvSet is set by findLightmapUvSet when a texture is adopted or a picture is loaded.
    unit->setTextureCoordSet(static_cast<unsigned short>(uvSet));
    // Modulate multiplies the colour so far by the light: 255 leaves it unchanged, 100 darkens it
    // to about 39%.
    unit->setColourOperation(Ogre::LBO_MODULATE);
    // Clamping keeps texels at one edge from bleeding in from the opposite edge.
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    applyTextureFiltering(*material, parameters.anisotropy);
    subEntity->setMaterialName(name, material->getGroup());
}

void CLightMap::setTexture(const Ogre::TexturePtr& cached)
{
    // Looked up here because an adopted texture skips the bake, yet the material still needs the
    // lightmap's UV set.
    uvSet = findLightmapUvSet();
    texture = cached;
}

bool CLightMap::saveToPicture(ToyPictureGrey* picture) const
{
    if (!raster || !picture)
        return false;
    picture->resize(size, size, false);
    // One block copy works because CImg stores each channel as its own contiguous plane of size ×
    // size bytes.
    std::memcpy(picture->getGreyData(), raster->data(0, 0, 0, kLightChannel), static_cast<std::size_t>(size) * size);
    return true;
}

bool CLightMap::copyToPicture(ToyPicture* picture) const
{
    if (!raster || !picture)
        return false;
    picture->resize(size, size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->setColour(x, y, ToyColour(lightAt(x, y), static_cast<std::uint8_t>(255)));
    return true;
}

bool CLightMap::loadFromPicture(ToyPictureGrey* picture)
{
    // Makes the raster first, so a cached picture can be loaded without a bake; a size of 0 still
    // leaves none.
    if (!texture)
        createTexture();
    if (!raster || !picture)
    {
        debugLog() << "Lightmap " << name << ": nothing to load a picture into (size " << size << ")" << std::endl;
        return false;
    }
    uvSet = findLightmapUvSet();
    picture->resize(size, size, true);
    // Only the light channel is overwritten; coverage keeps whatever it held, which is zero in a
    // fresh raster.
    std::memcpy(raster->data(0, 0, 0, kLightChannel), picture->getGreyData(), static_cast<std::size_t>(size) * size);
    return true;
}

void CLightMap::loadResource(Ogre::Resource* resource)
{
    // This map is only ever registered as the loader of its own texture in createTexture, so the
    // resource is that texture.
    auto* target = static_cast<Ogre::Texture*>(resource);
    target->createInternalResources();
    const Ogre::HardwarePixelBufferSharedPtr& buffer = target->getBuffer(0, 0);
    // Without a raster, the buffer's storage is created but left unfilled.
    if (!buffer || !raster)
        return;
    // Discard, because every texel is rewritten and the old contents are never read.
    buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD);
    const Ogre::PixelBox& box = buffer->getCurrentLock();
    const std::size_t pixelBytes = Ogre::PixelUtil::getNumElemBytes(box.format);
    const int width = static_cast<int>(box.getWidth());
    // Packed by the buffer's real format and row pitch, whatever was asked for.
    for (int y = 0; y < width; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Clamping repeats the last row and column when the buffer is larger than the map:
            // with size 64 and a 128-wide buffer, x = 100 reads texel 63.
            const std::uint8_t light = lightAt(std::min(x, size - 1), std::min(y, size - 1));
            // rowPitch counts pixels, not bytes, so the pixel offset is formed first and then
            // scaled by the bytes per pixel.
            Ogre::uchar* target = box.data + (static_cast<std::size_t>(y) * box.rowPitch + x) * pixelBytes;
            // The same grey goes into red, green and blue with alpha 255, converted to whatever
            // format the buffer has.
            Ogre::PixelUtil::packColour(light, light, light, 255, box.format, target);
        }
    }
    // Unlocking hands the written pixels over to the texture.
    buffer->unlock();
}
