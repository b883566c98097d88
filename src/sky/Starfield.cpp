// The starfield sphere and its material.
#include "sky/Starfield.h"

#include "sky/SkyMaterial.h"
#include "sky/SkyResourceGroup.h"
#include "sky/SphereMesh.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreTextureUnitState.h>

namespace sky
{
namespace
{
const char* const kMeshName = "SkyStarfieldDome";
const char* const kMaterialName = "SkyStarfieldMaterial";
const char* const kLabel = "starfield";  // in the log's lines about the material
const char* const kEntityName = "StarfieldDome";
constexpr unsigned kSegments = 32;
constexpr Ogre::uint8 kRenderQueue = 6;  // before the dome (7) and the sun (8)
}

Starfield::Starfield(Ogre::SceneManager* manager) : sceneManager(manager)
{
    try
    {
        build();
    }
    catch (...)
    {
        release();  // the destructor does not run for a starfield that was never made
        throw;
    }
}

void Starfield::build()
{
    createStarfieldMaterial();
    createSphereMesh(kMeshName, kSegments, SphereKind::UV);
    element = std::make_unique<SceneElement>(sceneManager, kEntityName, kMeshName, kMaterialName, kRenderQueue);
}

Starfield::~Starfield()
{
    release();
}

void Starfield::release()
{
    element.reset();
    destroyStarfieldMaterial();
}

void Starfield::setStarfieldTexture(const std::string& name)
{
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique)
        technique = material->getTechnique(0);
    // Made without mipmaps, as none is sampled: building them took longer than all the rest of
    // the sky's set-up.
    Ogre::TextureManager::getSingleton().createOrRetrieve(name, getSkyResourceGroupName(), false, nullptr, nullptr,
                                                          Ogre::TEX_TYPE_2D, 0);
    technique->getPass(0)->getTextureUnitState(0)->setTextureName(name, Ogre::TEX_TYPE_2D);
}

void Starfield::update(float relativeDayTime)
{
    const Ogre::Quaternion tilt(Ogre::Radian(inclination + Ogre::Degree(90)), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion turn(Ogre::Radian(Ogre::Math::TWO_PI * relativeDayTime), Ogre::Vector3::UNIT_Y);
    element->getNode()->setOrientation(tilt * turn);
}

void Starfield::followCamera(const Ogre::Camera* camera)
{
    followCameraWithSphere(element->getNode(), camera, autoRadius);
}

void Starfield::setFarDistance(float distance)
{
    fixSphereRadius(element->getNode(), distance, autoRadius);
}

void Starfield::createStarfieldMaterial()
{
    const auto setUpPass = [](Ogre::Pass& pass) {
        pass.setDepthCheckEnabled(false);
        pass.setDepthWriteEnabled(false);
        pass.setLightingEnabled(false);
        pass.setFog(true);
    };
    const auto setUpTextureUnit = [](Ogre::TextureUnitState& unit) {
        unit.setTextureAddressingMode(Ogre::TAM_WRAP);
        // Never a mipmap: round the poles a whole row of the map crowds into a small circle,
        // so a smaller mipmap would be chosen there, its rows taller, and each star drawn as
        // a streak pointing at the pole.
        unit.setTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
    };
    material = takeSkyMaterial(kLabel, kMaterialName, setUpPass, setUpTextureUnit);
}

void Starfield::destroyStarfieldMaterial()
{
    removeSkyMaterial(kLabel, kMaterialName, material);
}
}
