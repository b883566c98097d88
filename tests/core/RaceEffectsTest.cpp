// The race view's screen effects when their compositors cannot be built: each is switched off
// in the settings, so the next race does not try again, and the race goes on without it.
#include "GameConfiguration.h"
#include "RaceEffects.h"

#include "support/HeadlessOgre.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct EngineLog : Ogre::LogListener
{
    EngineLog() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~EngineLog() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        lines.push_back(message);
    }
    std::vector<std::string> lines;
};
}

TEST(RaceEffects, EffectsWithoutTheirCompositorsAreSwitchedOffAndTheRaceGoesOn)
{
    HeadlessOgre::root();  // no compositor scripts: neither "Motion Blur" nor "HDR" is defined
    GameConfiguration settings;
    settings.setMotionBlurEnabled(true);
    settings.setHDREnabled(true);
    RaceEffects effects(settings);
    EngineLog log;
    // The engine refuses an undefined compositor before it looks at the viewport.
    effects.createMotionBlur(nullptr, [] { return 200.0f; });
    effects.createHDR(nullptr, true);

    EXPECT_FALSE(effects.hasMotionBlur());
    EXPECT_FALSE(effects.hasHDR());
    EXPECT_FALSE(settings.isMotionBlurEnabled()) << "the next race would try the blur again";
    EXPECT_FALSE(settings.isHDREnabled()) << "the next race would try the bloom again";
    const std::vector<std::string> expected{
        "Creating MotionBlur Effect...",
        "The compositor \"Motion Blur\" is not defined: its script \"MotionBlur.compositor\" was not found",
        "FAILED",
        "Creating HDR Effect...",
        "The compositor \"HDR\" is not defined: its script \"HDR.compositor\" was not found",
        "FAILED",
    };
    EXPECT_EQ(log.lines, expected);

    // Fast frames switch nothing on, and the viewport is left as it is.
    for (float speedKmh : {150.0f, 250.0f})
        effects.followSpeed(speedKmh);
    EXPECT_FALSE(effects.isBlurActive());
    effects.remove(nullptr);
    EXPECT_EQ(log.lines.size(), expected.size()) << log.lines.back();
}
