// The bloom's listener driven as the HDR compositor drives it, on the headless engine with the
// effect's own fragment programs: what the two blur passes and the exposure pass receive, and
// the game's own script read for the passes and targets the listener relies on.
#include "HeadlessOgre.h"
#include "OfflinePrograms.h"
#include "graphics/HDRListener.h"

#include <OGRE/Ogre.h>
#include <OGRE/OgreCompositionPass.h>
#include <OGRE/OgreCompositionTargetPass.h>
#include <OGRE/OgreCompositionTechnique.h>
#include <OGRE/OgreCompositor.h>
#include <OGRE/OgreCompositorManager.h>
#include <OGRE/OgreHardwarePixelBuffer.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{
// Side of the test's bloom target, in texels: the blur test expects one tap step to be 1/64 =
// 0.015625 in texture units, so changing it changes every expected offset.
constexpr int kBloomSize = 64;  // texels

// Returns the whole text of a file under media/compositors in the source tree, so the programs
// compiled here are the game's own shaders.
std::string mediaProgram(const std::string& file)
{
    std::ifstream in(std::string(QUILLMOR_SOURCE_DIR) + "/media/compositors/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A material as GL compiles it: loaded, with its first technique the best one, which the
// headless engine (no render system) would otherwise never pick.
class CompiledMaterial : public Ogre::Material
{
public:
    // Resource handle 0 and the default group; the fragment program is looked up by name, so it
    // must already exist, which SetUpTestSuite sees to before any test makes a material.
    CompiledMaterial(const std::string& name, const std::string& program)
        : Material(Ogre::MaterialManager::getSingletonPtr(), name, 0, Ogre::RGN_DEFAULT)
    {
        removeAllTechniques();
        createTechnique()->createPass()->setFragmentProgram(program);
        load();
        // The technique is inserted only after load(), because loading compiles the material and
        // rebuilds its supported list, which the headless engine would leave empty.
        insertSupportedTechnique(getTechnique(0));
    }
};

// The compositor's 1x1 half-float luminance target, in memory.
class LuminancePixel : public Ogre::HardwarePixelBuffer
{
public:
    // One texel, one slice, static usage, kept in system memory without a shadow buffer; bytes is
    // sized by Ogre for one half-float RGB pixel, six bytes.
    LuminancePixel()
        : HardwarePixelBuffer(1, 1, 1, Ogre::PF_FLOAT16_RGB, Ogre::HardwareBuffer::HBU_STATIC, true, false),
          bytes(Ogre::PixelUtil::getMemorySize(1, 1, 1, Ogre::PF_FLOAT16_RGB))
    {
    }
    // Red carries the luminance; green and blue differ so a wrong channel shows.
    void set(float red)
    {
        // For example set(0.2f) stores 0.2, 0.45 and 0.7; half floats keep about three decimal
        // digits, which is why the exposure checks allow 1e-3.
        const float rgb[3] = {red, red + 0.25f, red + 0.5f};
        // PixelBox takes a non-const pointer, but the source box is only read while the three
        // 32-bit floats are narrowed into the half-float bytes.
        Ogre::PixelUtil::bulkPixelConversion(Ogre::PixelBox(1, 1, 1, Ogre::PF_FLOAT32_RGB, const_cast<float*>(rgb)),
                                             Ogre::PixelBox(1, 1, 1, Ogre::PF_FLOAT16_RGB, bytes.data()));
    }
    // A read of the target into memory must ask for the single texel; the stored half floats are
    // converted into whatever format the destination box names.
    void blitToMemory(const Ogre::Box& source, const Ogre::PixelBox& destination) override
    {
        EXPECT_EQ(source.getWidth(), 1u);
        EXPECT_EQ(source.getHeight(), 1u);
        Ogre::PixelUtil::bulkPixelConversion(Ogre::PixelBox(1, 1, 1, Ogre::PF_FLOAT16_RGB, bytes.data()),
                                             destination);
    }
    // Writes into the target are dropped: only set() changes what later reads see.
    void blitFromMemory(const Ogre::PixelBox&, const Ogre::Box&) override {}

protected:
    // A lock hands out the very bytes set() wrote, so a read through a lock sees the latest value.
    Ogre::PixelBox lockImpl(const Ogre::Box&, LockOptions) override
    {
        return Ogre::PixelBox(1, 1, 1, Ogre::PF_FLOAT16_RGB, bytes.data());
    }
    void unlockImpl() override {}

private:
    // Storage shared by set(), blitToMemory() and lockImpl().
    std::vector<Ogre::uint8> bytes;
};

// Stands in for the compositor's rt_lum0: a texture whose only buffer is one LuminancePixel that
// the test fills frame by frame.
class LuminanceTexture : public Ogre::Texture
{
public:
    LuminanceTexture()
        : Texture(Ogre::TextureManager::getSingletonPtr(), "HDRListenerTest/rt_lum0", 0, Ogre::RGN_DEFAULT),
          pixel(std::make_shared<LuminancePixel>())
    {
    }
    // Only the first face and the top mip level are expected; every call returns the same buffer,
    // so the value set before a frame is what that frame reads.
    const Ogre::HardwarePixelBufferSharedPtr& getBuffer(size_t face, size_t mipmap) override
    {
        EXPECT_EQ(face, 0u);
        EXPECT_EQ(mipmap, 0u);
        return pixel;
    }
    // The static_cast relies on pixel being the LuminancePixel made in the constructor and never
    // replaced.
    void set(float red) { static_cast<LuminancePixel&>(*pixel).set(red); }

protected:
    // No GPU resources exist, so creating, freeing and loading do nothing and the buffer survives
    // them.
    void createInternalResourcesImpl() override {}
    void freeInternalResourcesImpl() override {}
    void loadImpl() override {}

private:
    Ogre::HardwarePixelBufferSharedPtr pixel;
};

// The listener reading the luminance target the test fills.
class ListenerOnTarget : public HDRListener
{
public:
    // fading goes to HDRListener unchanged; the exposure test expects it to be the count of
    // earlier readings averaged with the current one.
    ListenerOnTarget(Ogre::CompositorInstance* instance, int fading, Ogre::TexturePtr target)
        : HDRListener(instance, fading), target(std::move(target))
    {
    }

protected:
    // Points the listener at the test's texture instead of the compositor's, so each frame's
    // reading is the one the test chose.
    Ogre::TexturePtr luminanceTarget() const override { return target; }

private:
    Ogre::TexturePtr target;
};

// State shared by all tests of the suite: the engine, the two compiled fragment programs and a
// compositor technique holding only texture definitions and no passes, since the tests call the
// listener's notifications by hand.
class HDRListenerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Textures come first: LuminanceTexture and the texture definitions need the
        // TextureManager.
        HeadlessOgre::rootWithTextures();
        programs = new OfflinePrograms();
        Ogre::HighLevelGpuProgramManager& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
        // Each program gets a test-only name and the source of the game's shader, so the constant
        // names the listener writes are those of the real programs.
        for (const auto& program : {std::make_pair("HDRListenerTest/BloomFP", "HDR_Bloom.glsl"),
                                    std::make_pair("HDRListenerTest/ToneMapFP", "HDR_ToneMap.glsl")})
        {
            Ogre::HighLevelGpuProgramPtr made =
                manager.createProgram(program.first, Ogre::RGN_DEFAULT, "glsl", Ogre::GPT_FRAGMENT_PROGRAM);
            made->setSource(mediaProgram(program.second));
            made->load();
        }
        // The compositor's bloom target, as the HDR script declares it but smaller.
        Ogre::CompositorPtr compositor =
            Ogre::CompositorManager::getSingleton().create("HDRListenerTest/HDR", Ogre::RGN_DEFAULT);
        technique = compositor->createTechnique();
        Ogre::CompositionTechnique::TextureDefinition* bloom = technique->createTextureDefinition("rt_bloom0");
        // The bloom target is square, 64 × 64; the listener's blur steps are expected to follow
        // its size.
        bloom->width = bloom->height = kBloomSize;
        // Only the width of rt_lum0 is set here; its height stays at the definition's default.
        technique->createTextureDefinition("rt_lum0")->width = 1;
    }
    static void TearDownTestSuite()
    {
        // Undoes SetUpTestSuite: the compositor is removed by name, then OfflinePrograms is
        // deleted and its pointer cleared.
        Ogre::CompositorManager::getSingleton().remove("HDRListenerTest/HDR", Ogre::RGN_DEFAULT);
        delete programs;
        programs = nullptr;
    }

    static Ogre::MaterialPtr bloomPass(const char* name)
    {
        // A new material on each call, so each test starts from parameters the listener has not
        // yet written.
        return std::make_shared<CompiledMaterial>(name, "HDRListenerTest/BloomFP");
    }
    static Ogre::MaterialPtr exposurePass()
    {
        // The exposure pass, drawn with the tone-map program whose "inLum" constant the exposure
        // test reads.
        return std::make_shared<CompiledMaterial>("HDRListenerTest/ToneMap", "HDRListenerTest/ToneMapFP");
    }

    // The 15 four-float values of an array constant of the material's first pass.
    static std::vector<Ogre::Vector4> array(const Ogre::MaterialPtr& material, const char* name)
    {
        // Reads pass 0 of technique 0, the technique CompiledMaterial made the only one.
        const Ogre::GpuProgramParametersSharedPtr params =
            material->getTechnique(0)->getPass(0)->getFragmentProgramParameters();
        const Ogre::GpuConstantDefinition* definition = params->_findNamedConstantDefinition(name);
        EXPECT_NE(definition, nullptr) << name;
        // Four floats per element is what the indexing below assumes: tap i occupies floats 4i to
        // 4i + 3.
        EXPECT_EQ(definition ? definition->elementSize : 0u, 4u) << name;
        std::vector<Ogre::Vector4> values;
        // A missing constant yields an empty vector, so the caller's size assertion fails instead
        // of reading through a null definition.
        if (!definition)
            return values;
        const float* data = params->getFloatPointer(definition->physicalIndex);
        for (int i = 0; i < BloomKernel::kTaps; ++i)
            values.emplace_back(data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]);
        return values;
    }
    static float inLum(const Ogre::MaterialPtr& material)
    {
        const Ogre::GpuProgramParametersSharedPtr params =
            material->getTechnique(0)->getPass(0)->getFragmentProgramParameters();
        const Ogre::GpuConstantDefinition* definition = params->_findNamedConstantDefinition("inLum");
        // -1 marks a missing constant; every reading fed in here is non-negative, so -1 never
        // matches an expected mean.
        return definition ? *params->getFloatPointer(definition->physicalIndex) : -1.0f;
    }

    static OfflinePrograms* programs;
    static Ogre::CompositionTechnique* technique;
};
OfflinePrograms* HDRListenerTest::programs = nullptr;
Ogre::CompositionTechnique* HDRListenerTest::technique = nullptr;

// The expected steps are 1/64, from the bloom target, not 1/800 or 1/600 from this viewport;
// fading 60 only concerns the exposure pass, which this test never renders.
TEST_F(HDRListenerTest, TheVerticalBlurStepsDownAndTheHorizontalAcrossWithTheSameWeights)
{
    Ogre::CompositorInstance instance(technique, nullptr);
    HDRListener listener(&instance, 60);
    listener.notifyViewportSize(800, 600);
    listener.notifyCompositor(&instance);
    // Without a kernel every comparison below would fail, so the test stops here instead.
    ASSERT_TRUE(listener.hasKernel());

    // The compositor sets its passes up in target order: the horizontal blur first.
    Ogre::MaterialPtr horizontal = bloomPass("HDRListenerTest/BloomHorizontal");
    Ogre::MaterialPtr vertical = bloomPass("HDRListenerTest/BloomVertical");
    Ogre::MaterialPtr exposure = exposurePass();
    listener.notifyMaterialSetup(HDRListener::kHorizontalBloomPass, horizontal);
    listener.notifyMaterialSetup(HDRListener::kVerticalBloomPass, vertical);
    listener.notifyMaterialSetup(HDRListener::kAdaptPass, exposure);

    const float texel = 1.0f / kBloomSize;
    // Weights by distance from the centre tap, 0 to 7, the same for both directions: tap 9, for
    // instance, is at distance -2 and expects 0.133103.
    const float weights[] = {0.132981f, 0.157243f, 0.133103f, 0.100821f, 0.068338f, 0.041449f, 0.022496f, 0.010926f};
    struct Case
    {
        const char* pass;
        Ogre::MaterialPtr material;
        Ogre::Vector2 step;  // one tap's offset, in texture units
    };
    const Case cases[] = {
        {"horizontal (701)", horizontal, Ogre::Vector2(texel, 0.0f)},
        {"vertical (700)", vertical, Ogre::Vector2(0.0f, texel)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        const std::vector<Ogre::Vector4> offsets = array(c.material, "sampleOffsets");
        const std::vector<Ogre::Vector4> tapWeights = array(c.material, "sampleWeights");
        ASSERT_EQ(offsets.size(), 15u);
        ASSERT_EQ(tapWeights.size(), 15u);
        for (int tap = 0; tap < BloomKernel::kTaps; ++tap)
        {
            // Taps 1..7 step one way, 8..14 mirror them.
            const int distance = tap == 0 ? 0 : tap <= 7 ? tap : -(tap - 7);
            EXPECT_NEAR(offsets[tap].x, distance * c.step.x, 1e-7f) << "tap " << tap;
            EXPECT_NEAR(offsets[tap].y, distance * c.step.y, 1e-7f) << "tap " << tap;
            const float weight = weights[std::abs(distance)];
            EXPECT_NEAR(tapWeights[tap].x, weight, 1e-6f) << "tap " << tap;
            EXPECT_NEAR(tapWeights[tap].y, weight, 1e-6f) << "tap " << tap;
            EXPECT_NEAR(tapWeights[tap].z, weight, 1e-6f) << "tap " << tap;
            // The fourth component of every weight is exactly 1, not the weight.
            EXPECT_EQ(tapWeights[tap].w, 1.0f) << "tap " << tap;
        }
    }
    // The exposure pass has no kernel to take.
    EXPECT_EQ(exposure->getTechnique(0)->getPass(0)->getFragmentProgramParameters()->_findNamedConstantDefinition(
                  "sampleOffsets"),
              nullptr);
}

// Each expected value is the mean of the current reading and up to fading earlier ones: with
// fading 2, frame 2 gives (0.2 + 0.4 + 0.6) / 3 = 0.4 and frame 3 (0.4 + 0.6 + 0.8) / 3 = 0.6;
// with fading 1, frame 2 gives (0.5 + 2.0) / 2 = 1.25; with fading 0 it stays 0.4 whatever the
// target holds.
TEST_F(HDRListenerTest, TheExposurePassGetsTheMeanOfTheLatestLuminanceReadings)
{
    struct Case
    {
        const char* what;
        int fading;
        std::vector<float> readings;  // the luminance target's red, frame by frame
        std::vector<float> handed;    // "inLum" of the exposure pass
    };
    const Case cases[] = {
        {"two readings kept", 2, {0.2f, 0.4f, 0.6f, 0.8f}, {0.2f, 0.3f, 0.4f, 0.6f}},
        {"one reading kept", 1, {1.0f, 0.5f, 2.0f}, {1.0f, 0.75f, 1.25f}},
        {"no fading: the target is not read", 0, {0.9f, 0.1f}, {0.4f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh instance, texture and listener, so no reading carries over from
        // the case before.
        Ogre::CompositorInstance instance(technique, nullptr);
        auto target = std::make_shared<LuminanceTexture>();
        ListenerOnTarget listener(&instance, c.fading, target);
        listener.notifyCompositor(&instance);
        Ogre::MaterialPtr exposure = exposurePass();
        Ogre::MaterialPtr vertical = bloomPass("HDRListenerTest/BloomVertical");
        listener.notifyMaterialSetup(HDRListener::kAdaptPass, exposure);
        for (std::size_t frame = 0; frame < c.readings.size(); ++frame)
        {
            target->set(c.readings[frame]);
            // The blur passes render every frame too and must leave the exposure alone.
            listener.notifyMaterialRender(HDRListener::kVerticalBloomPass, vertical);
            listener.notifyMaterialRender(HDRListener::kAdaptPass, exposure);
            EXPECT_NEAR(inLum(exposure), c.handed[frame], 1e-3f) << "frame " << frame;
        }
    }
}
}

// The game's own "HDR" script and its materials, read on the headless engine: the listener
// acts on a pass by its identifier alone, so the blur pass of each direction, and the
// exposure pass alone, must carry the listener's identifier and take what it writes; the
// targets it reads must be there.
TEST_F(HDRListenerTest, TheGamesScriptCarriesTheListenersPassesAndTargets)
{
    // A group of its own lets the script's materials and compositor go with it at the end, apart
    // from the suite's resources.
    const std::string group = "HDRListenerTest/Script";
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup(group);
    groups.addResourceLocation(std::string(QUILLMOR_SOURCE_DIR) + "/media/compositors", "FileSystem", group);
    // Materials are parsed before the compositor, so that its passes can find their materials by
    // name when the script names them.
    for (const char* script : {"HDR.material", "HDR.compositor"})
    {
        Ogre::DataStreamPtr stream = groups.openResource(script, group);
        if (std::string(script).find(".material") != std::string::npos)
            Ogre::MaterialManager::getSingleton().parseScript(stream, group);
        else
            Ogre::CompositorManager::getSingleton().parseScript(stream, group);
    }
    const Ogre::CompositorPtr compositor = Ogre::CompositorManager::getSingleton().getByName("HDR", group);
    ASSERT_TRUE(compositor);
    compositor->load();
    ASSERT_GT(compositor->getNumTechniques(), 0u);
    Ogre::CompositionTechnique* script = compositor->getTechnique(0);

    // The kernel's size and the luminance's read-back.
    ASSERT_NE(script->getTextureDefinition("rt_bloom0"), nullptr);
    // The read-back target must be one texel, the size LuminancePixel models.
    const Ogre::CompositionTechnique::TextureDefinition* luminance = script->getTextureDefinition("rt_lum0");
    ASSERT_NE(luminance, nullptr);
    EXPECT_EQ(luminance->width, 1u);
    EXPECT_EQ(luminance->height, 1u);

    // Every quad the compositor draws tells the listener its pass's identifier.
    std::vector<Ogre::CompositionTargetPass*> targets = script->getTargetPasses();
    targets.push_back(script->getOutputTargetPass());
    std::vector<const Ogre::CompositionPass*> passes;
    for (const Ogre::CompositionTargetPass* target : targets)
        for (const Ogre::CompositionPass* pass : target->getPasses())
            if (pass->getType() == Ogre::CompositionPass::PT_RENDERQUAD)
                passes.push_back(pass);
    ASSERT_FALSE(passes.empty());

    struct Case
    {
        const char* material;
        Ogre::uint32 identifier;
        std::vector<const char*> constants;  // the listener writes them
    };
    const Case cases[] = {
        {"HDR/BloomVertical", HDRListener::kVerticalBloomPass, {"sampleOffsets", "sampleWeights"}},
        {"HDR/BloomHorizontal", HDRListener::kHorizontalBloomPass, {"sampleOffsets", "sampleWeights"}},
        {"HDR/ToneMap", HDRListener::kAdaptPass, {"inLum"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material);
        int found = 0;
        for (const Ogre::CompositionPass* pass : passes)
        {
            // A pass drawn with another material must not carry this identifier, or the listener
            // would write into it as well.
            const bool theMaterials = pass->getMaterial() && pass->getMaterial()->getName() == c.material;
            if (!theMaterials)
            {
                EXPECT_NE(pass->getIdentifier(), c.identifier)
                    << "the pass of " << (pass->getMaterial() ? pass->getMaterial()->getName() : "no material")
                    << " is taken for it";
                continue;
            }
            ++found;
            EXPECT_EQ(pass->getIdentifier(), c.identifier);
            // Technique 0, pass 0 is where the other tests check what the listener writes.
            Ogre::Pass* program = pass->getMaterial()->getTechnique(0)->getPass(0);
            ASSERT_TRUE(program->hasFragmentProgram());
            for (const char* constant : c.constants)
                EXPECT_NE(program->getFragmentProgramParameters()->_findNamedConstantDefinition(constant), nullptr)
                    << constant;
        }
        // Exactly one pass draws with each material.
        EXPECT_EQ(found, 1) << "passes drawn with the material";
    }

    // So a frame of the script's passes adds one luminance reading, as the exposure expects.
    Ogre::CompositorInstance instance(script, nullptr);
    auto target = std::make_shared<LuminanceTexture>();
    ListenerOnTarget listener(&instance, 2, target);
    listener.notifyCompositor(&instance);
    // The script's own tone-map material, the one whose "inLum" the exposure pass hands over.
    Ogre::MaterialPtr exposure = Ogre::MaterialManager::getSingleton().getByName("HDR/ToneMap", group);
    const float readings[] = {0.2f, 0.4f, 0.6f}, handed[] = {0.2f, 0.3f, 0.4f};
    for (int frame = 0; frame < 3; ++frame)
    {
        target->set(readings[frame]);
        // Every quad pass is notified in script order, so a frame adds exactly one reading only if
        // the exposure identifier sits on one pass alone.
        for (const Ogre::CompositionPass* pass : passes)
        {
            Ogre::MaterialPtr material = pass->getMaterial();
            listener.notifyMaterialRender(pass->getIdentifier(), material);
        }
        EXPECT_NEAR(inLum(exposure), handed[frame], 1e-3f) << "frame " << frame;
    }
    // The compositor is removed before its group is destroyed.
    Ogre::CompositorManager::getSingleton().remove(compositor);
    groups.destroyResourceGroup(group);
}
