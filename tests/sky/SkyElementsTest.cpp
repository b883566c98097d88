// The sky's elements on a headless scene: the sun's colours and disc, the starfield's
// turn, the dome's radius, the elements' names and draw order, the dome's program constants
// and a dome whose shader programs do not load, the materials' log lines, and the sky
// system's frame update and release.
#include "sky/DayClock.h"
#include "sky/SimpleSunPositionModel.h"
#include "sky/SkyDome.h"
#include "sky/SkyListener.h"
#include "sky/SkyResourceGroup.h"
#include "sky/SkySystem.h"
#include "sky/SphereMesh.h"
#include "sky/Starfield.h"
#include "sky/StoredImageElvBasedSkyColourModel.h"
#include "sky/Sun.h"

#include "support/HeadlessOgre.h"
#include "support/OfflinePrograms.h"

#include <OGRE/Ogre.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The headless engine and its resource groups outlive each test. Each test gets its own scene
// manager and a camera at (10, 20, 30) with clip distances 1 and 5000.
class SkyScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = &HeadlessOgre::root();
        // The starfield and the dome name textures; a texture manager that loads nothing will do.
        if (!Ogre::TextureManager::getSingletonPtr())
            new Ogre::DefaultTextureManager();  // lives as long as the headless engine
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The group and its location persist across tests, so each is added only the first time
        // SetUp finds it missing.
        if (!groups.resourceGroupExists(sky::getSkyResourceGroupName()))
            groups.createResourceGroup(sky::getSkyResourceGroupName());
        // The dome's program source is found: only the missing render system can fail it.
        const std::string media = std::string(QUILLMOR_SOURCE_DIR) + "/media/sky";
        if (!groups.resourceLocationExists(media, sky::getSkyResourceGroupName()))
            groups.addResourceLocation(media, "FileSystem", sky::getSkyResourceGroupName());
        // This eight-segment sphere is the mesh the sun's disc entity uses.
        sky::createSphereMesh("sphere.mesh", 8, sky::SphereKind::UV);
        sceneManager = HeadlessOgre::createSceneManager();
        camera = sceneManager->createCamera("SkyTestCamera");
        sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10, 20, 30))->attachObject(camera);
        // A far clip distance of 5000 is what gives the dome its default radius of 4999.9 in the
        // dome test.
        camera->setNearClipDistance(1.0f);
        camera->setFarClipDistance(5000.0f);
    }
    // Destroying the scene manager removes whatever nodes and entities the test left in it.
    void TearDown() override { root->destroySceneManager(sceneManager); }

    Ogre::Root* root = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
};

// Each of the four components must match to within 1e-5; the message names which colour failed.
void expectColour(const Ogre::ColourValue& actual, const Ogre::ColourValue& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// The picture is 4 by 4 and holds one colour only, so wherever a colour model samples it, it reads
// that colour.
std::unique_ptr<Ogre::Image> plainPicture(const Ogre::ColourValue& colour)
{
    auto image = std::make_unique<Ogre::Image>(Ogre::PF_FLOAT32_RGBA, 4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            image->setColourAt(colour, x, y, 0);
    return image;
}

// Keeps the engine log's lines while it lives, less the engine's own warnings (a headless
// engine finds no technique it could draw).
struct LogLines : Ogre::LogListener
{
    // The listener is registered for exactly its own lifetime, so a scoped LogLines captures only
    // the lines written inside its scope.
    LogLines() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~LogLines() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        // rfind from position 0 tests for a prefix: only lines that do not begin with "Warning: "
        // are kept.
        if (message.rfind("Warning: ", 0) != 0)
            lines.push_back(message);
    }
    std::vector<std::string> lines;
};

sky::ShaderSupport bothPrograms()
{
    sky::ShaderSupport both;
    both.vertexPrograms = both.fragmentPrograms = true;
    return both;
}

// The start hook counts its calls and returns false, which is meant to stop the sky's frame
// update; the finish hook never vetoes.
struct StopAtStart : sky::SkyListener
{
    int calls = 0;
    bool skyUpdateStarted(const Ogre::FrameEvent&, sky::SkySystem*) override { return ++calls, false; }
    bool skyUpdateFinished(const Ogre::FrameEvent&, sky::SkySystem*) override { return true; }
};
}

TEST_F(SkyScene, SunColoursAndDisc)
{
    sky::Sun sun(sceneManager);
    // The setter returns the model it replaces: none the first time, then the model set just
    // before.
    EXPECT_EQ(sun.setSunPositionModel(std::make_unique<sky::SimpleSunPositionModel>(Ogre::Degree(0))), nullptr);
    EXPECT_NE(sun.setSunPositionModel(std::make_unique<sky::SimpleSunPositionModel>(Ogre::Degree(0))), nullptr);

    sun.setSunColours(Ogre::ColourValue::White);
    // White in gives (3, 3, 2.7, 3) on the light and (3.5, 3.4, 2.9, 4) on the disc, so the sun
    // scales each component by its own factor.
    expectColour(sun.getLight()->getDiffuseColour(), Ogre::ColourValue(3, 3, 2.7f, 3), "light");
    expectColour(Ogre::MaterialManager::getSingleton()
                     .getByName("SkySunMaterial", sky::getSkyResourceGroupName())
                     ->getTechnique(0)
                     ->getPass(0)
                     ->getSelfIllumination(),
                 Ogre::ColourValue(3.5f, 3.4f, 2.9f, 4), "disc");

    // At half the day, the light points straight down.
    sun.update(0.5f);
    EXPECT_NEAR(sun.getSunDirection().y, -1.0f, 1e-5f);
    sun.followCamera(camera);
    const Ogre::Vector3 offset = sun.getNode()->getPosition() - camera->getRealPosition();
    EXPECT_NEAR(offset.length(), 2499.514f, 1e-2f);
    // The light points down, so the disc it comes from stands above the camera.
    EXPECT_GT(offset.y, 0.0f) << "the disc stands where the light comes from";
    EXPECT_NEAR(sun.getNode()->getScale().x, 0.43625f, 1e-4f);
}

TEST_F(SkyScene, StarfieldTurnsAboutItsTiltedAxis)
{
    sky::Starfield stars(sceneManager);
    stars.setInclination(Ogre::Degree(13));
    stars.update(0.0f);
    // At time 0, the expected tilt is 103° about X, which is the inclination of 13° plus 90°.
    EXPECT_TRUE(stars.getNode()->getOrientation().equals(
        Ogre::Quaternion(Ogre::Degree(103), Ogre::Vector3::UNIT_X), Ogre::Degree(0.01f)));
    stars.update(0.5f);
    // Half the day adds a half turn, 180° about Y, applied after the tilt.
    const Ogre::Quaternion expected =
        Ogre::Quaternion(Ogre::Degree(103), Ogre::Vector3::UNIT_X) * Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(stars.getNode()->getOrientation().equals(expected, Ogre::Degree(0.01f)));
}

TEST_F(SkyScene, DomeFollowsTheCameraAtItsRadius)
{
    sky::SkyDome dome(sceneManager, sky::ShaderSupport{});
    dome.followCamera(camera);
    EXPECT_EQ(dome.getNode()->getPosition(), camera->getRealPosition());
    // With no fixed distance, the radius is the camera's far clip of 5000 less 0.1.
    EXPECT_FLOAT_EQ(dome.getNode()->getScale().x, 4999.9f);
    dome.setFarDistance(5000.0f);
    camera->setFarClipDistance(800.0f);
    dome.followCamera(camera);
    EXPECT_FLOAT_EQ(dome.getNode()->getScale().x, 5000.0f) << "a fixed radius";
    dome.setFarDistance(0.0f);
    dome.followCamera(camera);
    // Setting the distance to 0 returns the dome to following the far clip, now 800 less 0.1.
    EXPECT_FLOAT_EQ(dome.getNode()->getScale().x, 799.9f);
    camera->setFarClipDistance(0.0f);  // infinite
    dome.followCamera(camera);
    // With an infinite far clip, the expected radius is 1.1, just beyond the near clip distance of
    // 1.
    EXPECT_FLOAT_EQ(dome.getNode()->getScale().x, 1.1f);
    EXPECT_NE(dome.getGradientTextureUnit(), nullptr);
}

TEST_F(SkyScene, ElementsAreNamedAndDrawnStarsDomeThenSun)
{
    sky::Starfield stars(sceneManager);
    sky::SkyDome dome(sceneManager, sky::ShaderSupport{});
    sky::Sun sun(sceneManager);
    // The queues draw the stars first, the dome over them and the sun's disc last.
    struct Case
    {
        const char* entity;
        const char* mesh;
        const char* material;
        Ogre::uint8 queue;
        Ogre::SceneNode* node;
    } cases[] = {
        {"StarfieldDome", "SkyStarfieldDome", "SkyStarfieldMaterial", 6, stars.getNode()},
        {"Dome", "SkySphericDome", "SkyDomeMaterial", 7, dome.getNode()},
        {"SkySun", "sphere.mesh", "SkySunMaterial", 8, sun.getNode()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(sceneManager->hasEntity(c.entity));
        Ogre::Entity* entity = sceneManager->getEntity(c.entity);
        EXPECT_EQ(entity->getMesh()->getName(), c.mesh);
        EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), c.material);
        EXPECT_EQ(entity->getSubEntity(0)->getMaterial()->getGroup(), sky::getSkyResourceGroupName());
        // Queue groups 6, 7 and 8 give the stars-dome-sun draw order named in the test.
        EXPECT_EQ(entity->getRenderQueueGroup(), c.queue);
        EXPECT_FALSE(entity->getCastShadows());
        EXPECT_EQ(entity->getParentSceneNode(), c.node);
        // Each element's node hangs directly off the root node.
        EXPECT_EQ(c.node->getParentSceneNode(), sceneManager->getRootSceneNode());
    }
}

TEST_F(SkyScene, ADomeWhoseProgramsDoNotLoadLeavesNeitherMaterialNorPrograms)
{
    // Without a render system no shader program loads.
    sky::ShaderSupport shaders;
    shaders.fragmentPrograms = shaders.vertexPrograms = true;
    // The dome is built as a temporary, so the throw comes from its constructor and nothing is
    // left to destroy.
    EXPECT_THROW(sky::SkyDome(sceneManager, shaders), Ogre::Exception);
    const std::string group = sky::getSkyResourceGroupName();
    // A throw part-way through must take the material and the fragment program with it.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("SkyDomeMaterial", group));
    EXPECT_FALSE(Ogre::HighLevelGpuProgramManager::getSingleton().resourceExists("SkyLightAbsorptionFP", group));
    EXPECT_FALSE(sceneManager->hasEntity("Dome"));

    // The next dome makes its material afresh, without the programs.
    sky::SkyDome plain(sceneManager, sky::ShaderSupport{});
    // The material exists again and has no fragment program, so it was built afresh rather than
    // left over from the failed dome.
    ASSERT_TRUE(plain.getMaterial());
    EXPECT_FALSE(plain.getMaterial()->getTechnique(0)->getPass(0)->hasFragmentProgram());
}

// The atmosphere's setters hand the programs inverses: only a value the programs cannot take
// (0 or less; a height above 1) is changed, a small positive one is kept as given.
TEST_F(SkyScene, DomeAtmosphereSettersChangeOnlyWhatTheProgramsCannotTake)
{
    // With OfflinePrograms alive, both of the dome's programs load, so their constants can be
    // read.
    OfflinePrograms programs;
    sky::SkyDome dome(sceneManager, bothPrograms());
    enum class Setter
    {
        Height,
        Scattering,
        Absorption
    };
    struct Case
    {
        const char* what;
        Setter setter;
        float value;
        float expected;  // of the program constant
    };
    // The constants hold inverses. A height of 0.5 gives 2, and a height of 0 or less becomes
    // 100000. A height above 1 is capped at 1, so 2 gives 1. A millionth is kept and gives
    // 1000000, beyond the fallback. Scattering behaves like height below but has no cap, so 4
    // gives 0.25. Absorption is not inverted and is clamped to the range 0 to 1.
    const Case cases[] = {
        {"height 0", Setter::Height, 0.0f, 100000.0f},
        {"height below 0", Setter::Height, -2.0f, 100000.0f},
        {"height half", Setter::Height, 0.5f, 2.0f},
        {"height 1", Setter::Height, 1.0f, 1.0f},
        {"height 2", Setter::Height, 2.0f, 1.0f},
        {"height a millionth: kept", Setter::Height, 0.000001f, 1000000.0f},
        {"scattering 0", Setter::Scattering, 0.0f, 100000.0f},
        {"scattering below 0", Setter::Scattering, -3.0f, 100000.0f},
        {"scattering a millionth: kept", Setter::Scattering, 0.000001f, 1000000.0f},
        {"scattering 4: no upper limit", Setter::Scattering, 4.0f, 0.25f},
        {"absorption below 0", Setter::Absorption, -0.5f, 0.0f},
        {"absorption 0.3", Setter::Absorption, 0.3f, 0.3f},
        {"absorption above 1", Setter::Absorption, 1.5f, 1.0f},
    };
    Ogre::Pass* pass = dome.getMaterial()->getTechnique(0)->getPass(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Absorption lives on the vertex program under this name; the other two setters switch to
        // fragment constants.
        const char* name = "lightAbsorption";
        Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
        switch (c.setter)
        {
        case Setter::Height:
            dome.setAtmosphereHeight(c.value);
            name = "atmosphereInvHeight";
            params = pass->getFragmentProgramParameters();
            break;
        case Setter::Scattering:
            dome.setLightScattering(c.value);
            name = "lightInvScattering";
            params = pass->getFragmentProgramParameters();
            break;
        case Setter::Absorption: dome.setLightAbsorption(c.value); break;
        }
        // The constant is looked up by name and its float read at its physical index, which is the
        // value the program would receive.
        const Ogre::GpuConstantDefinition* definition = params->_findNamedConstantDefinition(name);
        ASSERT_NE(definition, nullptr) << name;
        EXPECT_FLOAT_EQ(*params->getFloatPointer(definition->physicalIndex), c.expected) << name;
    }
}

TEST_F(SkyScene, FrozenClockColoursFogAndSunEveryFrame)
{
    sky::SkySystem system(root, sceneManager, true, "Sky", true, true, true);
    system.getSun()->setSunPositionModel(std::make_unique<sky::SimpleSunPositionModel>(Ogre::Degree(13)));
    sky::StoredImageElvBasedSkyColourModel model;
    model.setImages(plainPicture(Ogre::ColourValue(0.5f, 0.6f, 0.7f, 1.0f)),
                    plainPicture(Ogre::ColourValue(0.2f, 0.4f, 0.6f, 0.5f)));
    model.setFogDensity(0.0015f);
    system.setSkyColourModel(&model);
    system.setManageFog(true);
    system.getDayClock()->setCurrentTime(36000.0);
    // A time scale of 0 keeps the clock at 36000 s on every frame, so the colours below are the
    // same each frame.
    system.getDayClock()->setTimeScale(0.0f);

    Ogre::FrameEvent frame{};
    frame.timeSinceLastFrame = 0.016f;
    // Three frames are run, and each must return true when no listener objects.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(system.frameStarted(frame));
    EXPECT_EQ(sceneManager->getFogMode(), Ogre::FOG_EXP2);
    // The model's fog density of 0.0015 comes out halved.
    EXPECT_FLOAT_EQ(sceneManager->getFogDensity(), 0.00075f);
    expectColour(sceneManager->getFogColour(), Ogre::ColourValue(0.14f, 0.28f, 0.42f, 0.35f), "fog x 0.7");
    // The expected colour is the first picture's colour times the factors white gave the light in
    // the sun test: 0.5×3, 0.6×3, 0.7×2.7 and 1×3.
    expectColour(system.getSun()->getSunColour(), Ogre::ColourValue(1.5f, 1.8f, 1.89f, 3.0f), "sun");
    EXPECT_LT(system.getSun()->getSunDirection().y, -0.7f) << "10:00 is daylight";

    StopAtStart stopper;
    system.addListener(&stopper);
    // A listener that refuses at the start makes the whole frame return false, and it is asked
    // exactly once.
    EXPECT_FALSE(system.frameStarted(frame));
    EXPECT_EQ(stopper.calls, 1);
    system.shutdown(true);
}

TEST_F(SkyScene, RacesLeaveNothingBehind)
{
    // The snapshot holds the number of materials, the root node's children, the entities and
    // whether the sun's light exists.
    auto counts = [&] {
        auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
        std::size_t materialCount = 0;
        for (; materials.hasMoreElements(); materials.moveNext())
            ++materialCount;
        return std::make_tuple(materialCount,
                               sceneManager->getRootSceneNode()->numChildren(),
                               sceneManager->getMovableObjects("Entity").size(), sceneManager->hasLight("SkySun"));
    };
    decltype(counts()) afterFirst;
    // Each round builds a full system and shuts it down. Every later round must leave the same
    // counts as the first, so nothing piles up.
    for (int race = 0; race < 10; ++race)
    {
        {
            sky::SkySystem system(root, sceneManager, false, "Sky", true, true, true);
            system.getDayClock()->setTimeScale(0.0f);
            system.shutdown(true);
        }
        if (race == 0)
            afterFirst = counts();
        EXPECT_EQ(counts(), afterFirst) << race;
    }
    EXPECT_FALSE(std::get<3>(afterFirst)) << "the sun's light is gone";
    // Only the camera's node remains under the root.
    EXPECT_EQ(std::get<1>(afterFirst), 1u) << "only the camera's node stays";
}

TEST_F(SkyScene, MaterialsLogEachStepOfTheirMakingAndRemoval)
{
    // The spheres exist already, so that only the materials write.
    sky::createSphereMesh("SkySphericDome", 32, sky::SphereKind::Pole);
    sky::createSphereMesh("SkyStarfieldDome", 32, sky::SphereKind::UV);
    using Element = std::shared_ptr<void>;
    sky::ShaderSupport vertexOnly;
    vertexOnly.vertexPrograms = true;  // cannot load without a render system
    struct Case
    {
        const char* name;
        std::function<Element()> make;
        std::vector<std::string> made;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"sky dome",
         [&] { return std::make_shared<sky::SkyDome>(sceneManager, sky::ShaderSupport{}); },
         {"Generating sky dome material...", "\tMaterial not found; creating...", "\t\tMaterial [OK]",
          "\t\tPass [OK]", "\t\tTextureUnit [OK]", "\tDONE", "DONE"},
         {"Removing sky dome material...", "DONE"}},
        {"sun",
         [&] { return std::make_shared<sky::Sun>(sceneManager); },
         {"Generating sun material...", "\tMaterial not found; creating...", "\t\tMaterial [OK]", "\t\tPass [OK]",
          "\tDONE", "DONE"},
         {"Removing sun material...", "DONE"}},
        {"starfield",
         [&] { return std::make_shared<sky::Starfield>(sceneManager); },
         {"Generating starfield material...", "\tMaterial not found; creating...", "\t\tMaterial [OK]",
          "\t\tPass [OK]", "\t\tTextureUnit [OK]", "\tDONE", "DONE"},
         {"Removing starfield material...", "DONE"}},
        {"sun on a material the group has already",
         [&] {
             // The material already exists in the group, so the sun logs only the start and end of
             // its making.
             Ogre::MaterialManager::getSingleton().create("SkySunMaterial", sky::getSkyResourceGroupName());
             return std::make_shared<sky::Sun>(sceneManager);
         },
         {"Generating sun material...", "DONE"},
         {"Removing sun material...", "DONE"}},
        {"sky dome with both its programs",
         [&]() -> Element {
             // The programs load on the engine's stand-in for GL; it goes after the dome.
             struct DomeOnPrograms
             {
                 // Members are built in declaration order, so programs exists before the dome's
                 // constructor loads its programs.
                 explicit DomeOnPrograms(Ogre::SceneManager* scene) : dome(scene, bothPrograms()) {}
                 OfflinePrograms programs;
                 sky::SkyDome dome;
             };
             return std::make_shared<DomeOnPrograms>(sceneManager);
         },
         {"Generating sky dome material...", "\tMaterial not found; creating...", "\t\tMaterial [OK]",
          "before load...", "after load...", "after setVertexProgram...", "after getVertexProgramParameters...",
          "\t\tPass [OK]", "\t\tTextureUnit [OK]", "\tDONE", "DONE"},
         {"Removing sky dome material...", "Removing sky dome SkyLightAbsorptionFP...",
          "Removing sky dome SkyLightAbsorptionVP...", "DONE"}},
        {"sky dome whose vertex program does not load",
         [&]() -> Element {
             // The vertex program fails to load, and the material and program are removed during
             // the failed build. Nothing is returned, so the reset below logs nothing.
             EXPECT_THROW(sky::SkyDome(sceneManager, vertexOnly), Ogre::Exception);
             return nullptr;
         },
         {"Generating sky dome material...", "\tMaterial not found; creating...", "\t\tMaterial [OK]",
          "before load...", "after load...", "Removing sky dome material...",
          "Removing sky dome SkyLightAbsorptionVP...", "DONE"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Element element;
        {
            // This LogLines lives only for the making, so the lines written during removal go to
            // the second one.
            LogLines log;
            element = c.make();
            EXPECT_EQ(log.lines, c.made);
        }
        LogLines log;
        // Resetting the last owner destroys the element, and with it the element's removal writes
        // its lines.
        element.reset();
        EXPECT_EQ(log.lines, c.removed);
    }
}
