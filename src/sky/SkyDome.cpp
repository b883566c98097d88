// The sky dome, its material and its light-absorption programs.
#include "sky/SkyDome.h"

#include "sky/SkyColourModel.h"
#include "sky/SkyMaterial.h"
#include "sky/SkyResourceGroup.h"
#include "sky/SphereMesh.h"
#include "sky/Sun.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreHighLevelGpuProgram.h>
#include <OGRE/OgreHighLevelGpuProgramManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreTechnique.h>

#include <algorithm>

namespace sky
{
namespace
{
// The sphere mesh made in build; the scene element is given the same name, so the mesh is created
// before it.
const char* const kMeshName = "SkySphericDome";
const char* const kMaterialName = "SkyDomeMaterial";
const char* const kLabel = "sky dome";  // in the log's lines about the material
const char* const kEntityName = "Dome";
const char* const kVertexProgram = "SkyLightAbsorptionVP";
const char* const kFragmentProgram = "SkyLightAbsorptionFP";
const char* const kProgramSource = "SkyLightAbsorption.glsl";
constexpr unsigned kSegments = 32;
// Drawn after the starfield (queue 6) and before the sun (queue 8).
constexpr Ogre::uint8 kRenderQueue = 7;
// Lower bound for height and scattering before they are inverted: 1 / 0.00001 gives 100000 rather
// than a division by zero.
constexpr float kMinAtmosphereValue = 0.00001f;

void log(const std::string& line)
{
    Ogre::LogManager::getSingleton().logMessage(line);
}

// Parameters of the first pass of the first technique, or an empty pointer when there is no
// material or that pass has no program of the kind asked for.
Ogre::GpuProgramParametersSharedPtr programParameters(const Ogre::MaterialPtr& material, bool vertex)
{
    if (!material)
        return {};
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    if (vertex)
        return pass->hasVertexProgram() ? pass->getVertexProgramParameters() : Ogre::GpuProgramParametersSharedPtr();
    return pass->hasFragmentProgram() ? pass->getFragmentProgramParameters() : Ogre::GpuProgramParametersSharedPtr();
}

// Writes only when there are parameters and the program declares the constant, so the setters
// below do nothing on hardware without programs or when a program lacks a constant.
template <typename Value>
void setConstant(const Ogre::GpuProgramParametersSharedPtr& params, const char* name, const Value& value)
{
    if (params && params->_findNamedConstantDefinition(name))
        params->setNamedConstant(name, value);
}
}

// If build throws, whatever it had made is released and the exception is passed on to the caller.
SkyDome::SkyDome(Ogre::SceneManager* manager, ShaderSupport support) : sceneManager(manager), shaders(support)
{
    try
    {
        build();
    }
    catch (...)
    {
        release();  // the destructor does not run for a dome that was never made
        throw;
    }
}

// The material comes first and the mesh second, because the scene element is handed both names
// when it is made.
void SkyDome::build()
{
    createSkyDomeMaterial();
    createSphereMesh(kMeshName, kSegments, SphereKind::Pole);
    element = std::make_unique<SceneElement>(sceneManager, kEntityName, kMeshName, kMaterialName, kRenderQueue);
}

SkyDome::~SkyDome()
{
    release();
}

// Works after a partial build: resetting an empty element does nothing, and removing the material
// also copes with an empty pointer.
void SkyDome::release()
{
    element.reset();
    destroySkyDomeMaterial();
}

// Needs the element, which exists whenever the constructor has returned.
void SkyDome::followCamera(const Ogre::Camera* camera)
{
    followCameraWithSphere(element->getNode(), camera, autoRadius);
}

void SkyDome::setFarDistance(float distance)
{
    fixSphereRadius(element->getNode(), distance, autoRadius);
}

// A material that was found already in the resource group is taken unchanged, so it may have no
// texture unit.
Ogre::TextureUnitState* SkyDome::getGradientTextureUnit() const
{
    if (!material)
        return nullptr;
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    return pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
}

// Without a model this does nothing. The fragment parameters are passed first and the vertex
// parameters second; either may be empty.
void SkyDome::updateMaterial(SkyColourModel* model, float relativeDayTime, const Sun* sun)
{
    if (!model)
        return;
    // Without a sun, the direction straight up is used.
    const Ogre::Vector3 sunDirection = sun ? sun->getSunDirection() : Ogre::Vector3::UNIT_Y;
    model->updateMaterial(programParameters(material, false), programParameters(material, true), relativeDayTime,
                          sunDirection);
}

void SkyDome::setSunDirection(const Ogre::Vector3& direction)
{
    if (shaders.vertexPrograms)
        setConstant(programParameters(material, true), "sunDirection", direction);
}

// Example: a height of 0.04 gives an inverse of 25, which is the starting value. A height of 2 is
// cut to 1, giving 1. A height of -3 becomes 0.00001, giving 100000.
void SkyDome::setAtmosphereHeight(float height)
{
    // The programs take the inverse: a height of 0 or less would divide by zero or turn the
    // haze round. A small positive height stays as given.
    if (height <= 0.0f)
        height = kMinAtmosphereValue;
    else if (height > 1.0f)
        height = 1.0f;
    if (shaders.fragmentPrograms)
        setConstant(programParameters(material, false), "atmosphereInvHeight", 1.0f / height);
}

// There is no upper bound here: a scattering of 0.5 gives 2, and 0 gives 100000.
void SkyDome::setLightScattering(float scattering)
{
    if (scattering <= 0.0f)
        scattering = kMinAtmosphereValue;
    if (shaders.fragmentPrograms)
        setConstant(programParameters(material, false), "lightInvScattering", 1.0f / scattering);
}

// Example: 1.3 is clamped to 1, and -0.2 is clamped to 0.
void SkyDome::setLightAbsorption(float absorption)
{
    absorption = std::clamp(absorption, 0.0f, 1.0f);
    if (shaders.vertexPrograms)
        setConstant(programParameters(material, true), "lightAbsorption", absorption);
}

// Creates the program as GLSL in the sky resource group and loads it at once. Failures are checked
// afterwards by refuseBrokenProgram.
Ogre::HighLevelGpuProgramPtr SkyDome::loadProgram(const char* name, int type)
{
    const bool vertex = type == Ogre::GPT_VERTEX_PROGRAM;
    Ogre::HighLevelGpuProgramPtr program = Ogre::HighLevelGpuProgramManager::getSingleton().createProgram(
        name, getSkyResourceGroupName(), "glsl", static_cast<Ogre::GpuProgramType>(type));
    program->setSourceFile(kProgramSource);
    // One source for both programs: the define picks the half.
    program->setParameter("preprocessor_defines", vertex ? "SKY_VERTEX_PROGRAM" : "SKY_FRAGMENT_PROGRAM");
    program->load();
    return program;
}

void SkyDome::refuseBrokenProgram(const Ogre::HighLevelGpuProgramPtr& program)
{
    // The dome that fails to build removes its material and programs as it goes.
    if (program->hasCompileError() || !program->isSupported())
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, "Unable to load sky shader.", "SkyDome::createSkyDomeMaterial");
}

// The set-up lambdas run only when takeSkyMaterial creates a new material. A material of the same
// name already in the group is returned as it is, and no program is loaded for it.
void SkyDome::createSkyDomeMaterial()
{
    const auto setUpPass = [this](Ogre::Pass& pass) {
        pass.setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass.setDepthCheckEnabled(false);
        pass.setDepthWriteEnabled(false);
        pass.setLightingEnabled(false);
        pass.setFog(true);
        // Each program is loaded and checked before the pass uses it. A throw leaves through
        // takeSkyMaterial, which removes the new material, and then through the constructor, which
        // releases everything else.
        if (shaders.fragmentPrograms)
        {
            refuseBrokenProgram(loadProgram(kFragmentProgram, Ogre::GPT_FRAGMENT_PROGRAM));
            pass.setFragmentProgram(kFragmentProgram);
            Ogre::GpuProgramParametersSharedPtr params = pass.getFragmentProgramParameters();
            // Named constants that the compiled program does not declare are then skipped instead
            // of raising an error.
            params->setIgnoreMissingParams(true);
            // Samples texture unit 0, the unit returned by getGradientTextureUnit.
            params->setNamedConstant("gradient", 0);
            params->setNamedConstant("offset", 0.0f);
            // Matches an atmosphere height of 0.04.
            params->setNamedConstant("atmosphereInvHeight", 25.0f);
        }
        if (shaders.vertexPrograms)
        {
            log("before load...");
            const Ogre::HighLevelGpuProgramPtr program = loadProgram(kVertexProgram, Ogre::GPT_VERTEX_PROGRAM);
            log("after load...");
            refuseBrokenProgram(program);
            pass.setVertexProgram(kVertexProgram);
            log("after setVertexProgram...");
            Ogre::GpuProgramParametersSharedPtr params = pass.getVertexProgramParameters();
            log("after getVertexProgramParameters...");
            params->setIgnoreMissingParams(true);
            params->setNamedAutoConstant("worldViewProj", Ogre::GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX);
            // Starting values, kept until setSunDirection or setLightAbsorption changes them.
            params->setNamedConstant("sunDirection", Ogre::Vector3(1, 0, 0));
            params->setNamedConstant("lightAbsorption", 0.3f);
        }
    };
    // Wraps across the first texture coordinate and clamps the other two.
    const auto setUpTextureUnit = [](Ogre::TextureUnitState& unit) {
        unit.setTextureAddressingMode(Ogre::TAM_WRAP, Ogre::TAM_CLAMP, Ogre::TAM_CLAMP);
    };
    material = takeSkyMaterial(kLabel, kMaterialName, setUpPass, setUpTextureUnit);
}

// The programs are removed before the material, each one only if the group holds it. This makes
// the call work when only one program, or neither, was made.
void SkyDome::destroySkyDomeMaterial()
{
    removeSkyMaterial(kLabel, kMaterialName, material, [] {
        Ogre::HighLevelGpuProgramManager& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
        for (const char* name : {kFragmentProgram, kVertexProgram})
            if (programs.resourceExists(name, getSkyResourceGroupName()))
            {
                log(std::string("Removing sky dome ") + name + "...");
                programs.remove(name, getSkyResourceGroupName());
            }
    });
}
}
