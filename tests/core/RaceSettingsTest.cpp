// The race scene's choices: shadow texture sizes, texture filtering and which lightmap picture a load uses.
#include "GameConfiguration.h"
#include "RaceSettings.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using RaceSettings::LightmapSource;

TEST(RaceSettings, QualitiesOutsideTheirRangeCountAsHighAsTheSettingsReadThem)
{
    // The settings store any quality other than 0 and 1 as 2; a value that reaches the race
    // some other way must not fall between the three sizes or pick the low filtering.
    struct Case
    {
        int quality;
        unsigned shadowSize;
        unsigned anisotropy;
    };
    const Case cases[] = {
        {0, 128u, 1u},  {1, 512u, 1u},   {2, 1024u, 8u},         {3, 1024u, 8u},
        {-1, 1024u, 8u}, {100, 1024u, 8u}, {INT_MIN, 1024u, 8u}, {INT_MAX, 1024u, 8u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(RaceSettings::shadowTextureSize(c.quality), c.shadowSize);
        EXPECT_EQ(RaceSettings::textureAnisotropy(c.quality, false), c.anisotropy);
        EXPECT_EQ(RaceSettings::textureAnisotropy(c.quality, true), 1u) << "never in software";

        // What the settings make of the same value gives the same choices.
        GameConfiguration settings;
        settings.setShadowQuality(c.quality);
        settings.setTextureQuality(c.quality);
        EXPECT_EQ(RaceSettings::shadowTextureSize(settings.getShadowQuality()), c.shadowSize);
        EXPECT_EQ(RaceSettings::textureAnisotropy(settings.getTextureQuality(), false), c.anisotropy);
    }
}

TEST(RaceSettings, SoftwareRenderersByTheirDeviceName)
{
    const struct
    {
        const char* device;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaceSettings::isSoftwareRenderer(c.device), c.software) << c.device;
}

TEST(RaceSettings, LightmapSourceUsesTheTreeVariantOnlyWithVegetation)
{
    struct Case
    {
        bool vegetation, vegetationCached, plainCached;
        LightmapSource expected;
    };
    for (const Case& c : {Case{true, true, true, LightmapSource::VegetationCache},
                          Case{true, true, false, LightmapSource::VegetationCache},
                          Case{false, true, true, LightmapSource::PlainCache},  // vegetation off: never the tree picture
                          Case{false, true, false, LightmapSource::Compute},
                          Case{true, false, true, LightmapSource::PlainCache},
                          Case{true, false, false, LightmapSource::Compute}})
        EXPECT_EQ(RaceSettings::chooseLightmapSource(c.vegetation, c.vegetationCached, c.plainCached), c.expected)
            << c.vegetation << c.vegetationCached << c.plainCached;
}
}
