// The sky's sun: light, disc and colours.
#include "sky/Sun.h"

#include "sky/SkyMaterial.h"
#include "sky/SkyResourceGroup.h"
#include "sky/SunPositionModel.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>

#include <cmath>

namespace sky
{
namespace
{
const char* const kLightName = "SkySun";
const char* const kEntityName = "SkySun";
const char* const kMaterialName = "SkySunMaterial";
const char* const kLabel = "sun";  // in the log's lines about the material
// The power scale given to the directional light.
constexpr float kLightPowerScale = 10.0f;
constexpr Ogre::uint8 kRenderQueue = 8;       // after the starfield (6) and the dome (7)
// The disc's scale is its distance times this value.
constexpr float kTanDiscAngle = 0.000174533f;  // tan(0.01 degrees)
// Keeps the disc inside the camera's clip planes.
constexpr float kClipMargin = 0.1f;
}

Sun::Sun(Ogre::SceneManager* manager) : sceneManager(manager)
{
    try
    {
        build();
    }
    catch (...)
    {
        release();  // the destructor does not run for a sun that was never made
        throw;
    }
}

// The light hangs on its own child node of the root and starts out facing the current
// sunDirection. Its material is made before the disc, which is given the material's name.
void Sun::build()
{
    light = sceneManager->createLight(kLightName);
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setPowerScale(kLightPowerScale);
    light->setCastShadows(false);
    lightNode = sceneManager->getRootSceneNode()->createChildSceneNode();
    lightNode->attachObject(light);
    lightNode->setDirection(sunDirection, Ogre::Node::TS_WORLD);

    createSunMaterial();
    // The disc is the media's sphere: its size in mesh units sets the disc's apparent size.
    disc = std::make_unique<SceneElement>(sceneManager, kEntityName, kMeshName, kMaterialName, kRenderQueue);
}

Sun::~Sun()
{
    release();
}

// Each part is checked first, so this also works after a failed build. The node is detached and
// destroyed before the light it carried is destroyed.
void Sun::release()
{
    disc.reset();
    if (lightNode)
    {
        lightNode->detachAllObjects();
        sceneManager->destroySceneNode(lightNode);
        lightNode = nullptr;
    }
    if (light)
    {
        sceneManager->destroyLight(light);
        light = nullptr;
    }
    destroySunMaterial();
}

// Puts the new model in place and returns the previous one, which may be null.
std::unique_ptr<SunPositionModel> Sun::setSunPositionModel(std::unique_ptr<SunPositionModel> model)
{
    std::swap(model, positionModel);
    return model;
}

void Sun::update(float relativeDayTime)
{
    // Without a position model the light points straight down.
    sunDirection = positionModel ? positionModel->getSunDirection(relativeDayTime) : Ogre::Vector3::NEGATIVE_UNIT_Y;
    lightNode->setDirection(sunDirection, Ogre::Node::TS_WORLD);
}

void Sun::setSunColours(const Ogre::ColourValue& colour)
{
    // Example: white (1,1,1,1) becomes (3,3,2.7,3), because alpha is multiplied as well. The
    // self-illumination is then (3.5,3.4,2.9,4).
    const Ogre::ColourValue light3 = colour * Ogre::ColourValue(1.0f, 1.0f, 0.9f, 1.0f) * 3.0f;
    light->setDiffuseColour(light3);
    light->setSpecularColour(light3);
    // Needs the light and the material, which both exist after a successful constructor.
    material->getTechnique(0)->getPass(0)->setSelfIllumination(light3 + Ogre::ColourValue(0.5f, 0.4f, 0.2f, 1.0f));
    sunColour = light3;
}

// Example: with a far clip of 1000, the radius is 499.95 and side is -1. The distance is then
// 499.95 × (1 − 0.000174533) ≈ 499.863, and the scale is ≈ 0.0872. With a far clip of 0, the
// radius is twice (near + 0.1) and side +1 pushes the disc slightly farther out.
void Sun::followCamera(const Ogre::Camera* camera)
{
    float side = 1.0f;
    if (autoRadius)
    {
        const float farClip = camera->getFarClipDistance();
        if (farClip > 0.0f)
        {
            radius = (farClip - kClipMargin) * 0.5f;
            side = -1.0f;
        }
        else
            radius = (camera->getNearClipDistance() + kClipMargin) * 2.0f;
    }
    const float distance = radius + kTanDiscAngle * radius * side;
    Ogre::SceneNode* node = disc->getNode();
    // The disc is placed on the side opposite to the light's direction, which is where the light
    // comes from.
    node->setPosition(camera->getRealPosition() - sunDirection * distance);
    const float scale = distance * kTanDiscAngle;
    node->setScale(scale, scale, scale);
}

// A positive distance fixes the radius. Zero or a negative value returns to the automatic radius
// taken from the camera's clip distances.
void Sun::setFarDistance(float distance)
{
    if (distance > 0.0f)
    {
        radius = distance;
        autoRadius = false;
    }
    else
        autoRadius = true;
}

// Ambient, diffuse and specular are set to black, so the disc's colour comes from the
// self-illumination that setSunColours sets.
void Sun::createSunMaterial()
{
    material = takeSkyMaterial(kLabel, kMaterialName, [](Ogre::Pass& pass) {
        pass.setDepthCheckEnabled(false);
        pass.setDepthWriteEnabled(false);
        pass.setFog(true);
        pass.setAmbient(Ogre::ColourValue::Black);
        pass.setDiffuse(Ogre::ColourValue::Black);
        pass.setSpecular(Ogre::ColourValue::Black);
    });
}

void Sun::destroySunMaterial()
{
    removeSkyMaterial(kLabel, kMaterialName, material);
}
}
