// Density and colour map lookups at the edges and outside, the shared registry and failed
// builds.
#include "HeadlessOgre.h"
#include "paging/ColorMap.h"
#include "paging/DensityMap.h"

#include <OGRE/OgreException.h>
#include <OGRE/OgreHardwareVertexBuffer.h>
#include <OGRE/OgreRoot.h>

#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// 4 x 2 texels over the world square (100, 200)..(140, 220): a texel is 10 x 10 units.
// Red rises along x, green along z, blue is 255 - red, alpha 255 except the last texel.
constexpr uint32_t kWidth = 4;
constexpr uint32_t kHeight = 2;
// Both map kinds are placed on these bounds, so a world point lands on texel ((x - 100) / 10, (z -
// 200) / 10); for example (125, 215) is texel (2, 1).
const TBounds kBounds(100.0f, 200.0f, 140.0f, 220.0f);

// Builds the ramp as tightly packed RGBA bytes, one row of kWidth texels per z, so every test
// starts from the same texels; a test may edit bytes before calling box() again.
struct Texels
{
    std::array<uint8_t, kWidth * kHeight * 4> bytes{};
    Texels()
    {
        for (uint32_t z = 0; z < kHeight; ++z)
        {
            for (uint32_t x = 0; x < kWidth; ++x)
            {
                // Four bytes per texel and kWidth texels per row: texel (2, 1) starts at byte 24
                // and holds red 170, green 255, blue 85, alpha 255.
                uint8_t* texel = &bytes[(z * kWidth + x) * 4];
                texel[0] = static_cast<uint8_t>(x * 85);  // 0, 85, 170, 255
                texel[1] = static_cast<uint8_t>(z * 255);
                texel[2] = static_cast<uint8_t>(255 - x * 85);
                texel[3] = (x == kWidth - 1 && z == kHeight - 1) ? 0 : 255;
            }
        }
    }
    // The box points at bytes rather than holding its own copy, so each load reads the array as it
    // is at that call, and the Texels must outlive the load.
    Ogre::PixelBox box() { return Ogre::PixelBox(kWidth, kHeight, 1, Ogre::PF_BYTE_RGBA, bytes.data()); }
};

class PropertyMapTest : public ::testing::Test
{
protected:
    // Reaches the helper's root before any map is loaded in a test body.
    void SetUp() override { HeadlessOgre::root(); }

    // Loads the red channel under the name ramp.png and places it on kBounds; the caller holds one
    // reference and releases it with unload().
    DensityMap* redDensity(MapFilter filter)
    {
        DensityMap* map = DensityMap::load("ramp.png", texels.box(), CHANNEL_RED);
        map->setMapBounds(kBounds);
        map->setFilter(filter);
        return map;
    }

    Texels texels;
};

// Byte 0 is the lowest eight bits of the packed colour; for 0xFF555555, index 3 gives 0xFF and
// indices 0 to 2 give 0x55.
uint8_t byteOf(uint32_t color, int index) { return static_cast<uint8_t>(color >> (8 * index)); }
}

TEST_F(PropertyMapTest, NearestLookupSamplesTheTexelUnderThePoint)
{
    DensityMap* map = redDensity(MAPFILTER_NONE);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float x, z;
        float density;
    };
    // Nearest lookups take the texel containing the point: x 115 gives (115 - 100) / 10 = 1.5,
    // column 1, red 85, and 139.99 stays in column 3. x 140 or z 220 fall one texel past the last
    // and read 0, as do far-off points and NaN.
    const Case cases[] = {
        {"left top corner", 100.0f, 200.0f, 0.0f},
        {"second texel", 115.0f, 205.0f, 85.0f / 255.0f},
        {"just inside the right edge", 139.99f, 219.99f, 1.0f},
        {"on the right edge", 140.0f, 210.0f, 0.0f},
        {"on the bottom edge", 135.0f, 220.0f, 0.0f},
        {"far left", -1e9f, 205.0f, 0.0f},
        {"far left and below", -4e9f, 4e9f, 0.0f},
        {"no number", nan, 205.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(map->getDensityAt(c.x, c.z), c.density) << c.name;
    map->unload();
}

TEST_F(PropertyMapTest, NearestLookupsLessThanATexelLeftOrAboveReadTheFirstTexel)
{
    // Blue falls along x (255, 170, 85, 0), so the first column reads non-zero.
    DensityMap* density = DensityMap::load("ramp.png", texels.box(), CHANNEL_BLUE);
    ColorMap* colour = ColorMap::load("ramp.png", texels.box(), CHANNEL_COLOR);
    density->setMapBounds(kBounds);
    density->setFilter(MAPFILTER_NONE);
    colour->setMapBounds(kBounds);
    colour->setFilter(MAPFILTER_NONE);
    struct Case
    {
        const char* name;
        float x, z;
        int texelX, texelZ;  // -1: off the map
    };
    // A point less than one texel left of or above the map still reads texel 0 in that direction:
    // x 95 gives -0.5 and x 90.01 gives -0.999, but x 90 gives -1 and is off. On the right and
    // bottom, half a texel past the edge is already off.
    const Case cases[] = {
        {"on the left edge", 100.0f, 205.0f, 0, 0},
        {"half a texel left", 95.0f, 205.0f, 0, 0},
        {"just under a texel left", 90.01f, 215.0f, 0, 1},
        {"a whole texel left", 90.0f, 205.0f, -1, -1},
        {"half a texel above", 135.0f, 195.0f, 3, 0},
        {"just under a texel above", 115.0f, 190.01f, 1, 0},
        {"a whole texel above", 135.0f, 190.0f, -1, -1},
        {"half a texel left and above", 95.0f, 195.0f, 0, 0},
        {"half a texel right", 145.0f, 205.0f, -1, -1},
        {"half a texel below", 105.0f, 225.0f, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool off = c.texelX < 0;
        // The texel's own centre, read through the same map.
        const float centreX = kBounds.left + 10.0f * static_cast<float>(c.texelX) + 5.0f;
        const float centreZ = kBounds.top + 10.0f * static_cast<float>(c.texelZ) + 5.0f;
        // Column x of the blue ramp is 255 - 85x, so column 1 reads 170 / 255; points off the map
        // read density 0.
        const float blue = off ? 0.0f : static_cast<float>(255 - c.texelX * 85) / 255.0f;
        EXPECT_FLOAT_EQ(density->getDensityAt(c.x, c.z), blue);
        // Off the map a nearest colour lookup is expected to give opaque white, not 0.
        EXPECT_EQ(colour->getColorAt(c.x, c.z), off ? 0xFFFFFFFFu : colour->getColorAt(centreX, centreZ));
    }
    colour->unload();
    density->unload();
}

TEST_F(PropertyMapTest, BilinearLookupMixesNeighboursAndClampsAtTheEdges)
{
    DensityMap* map = redDensity(MAPFILTER_BILINEAR);
    struct Case
    {
        const char* name;
        float x, z;
        float density;
    };
    // Bilinear lookups mix the texels whose centres surround the point: x 120 lies halfway between
    // the centres at 115 (red 85) and 125 (red 170), giving 127.5. Between an edge and the
    // outermost centre the edge texel's value holds, so x 100 reads 0 and x 139 reads 255, while
    // points past the bounds read 0.
    const Case cases[] = {
        {"texel centre", 115.0f, 205.0f, 85.0f / 255.0f},
        {"between two texels", 120.0f, 205.0f, 127.5f / 255.0f},
        {"left edge: the edge texel", 100.0f, 210.0f, 0.0f},
        {"last half texel: the edge texel", 139.0f, 219.0f, 1.0f},
        {"outside right", 140.0f, 205.0f, 0.0f},
        {"outside top", 115.0f, 199.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(map->getDensityAt(c.x, c.z), c.density, 1e-5f) << c.name;

    // Never beyond the texels' own range, anywhere on or around the map.
    for (float x = 90.0f; x <= 150.0f; x += 0.25f)
    {
        for (float z = 190.0f; z <= 230.0f; z += 0.25f)
        {
            // A density is a byte over 255, so a value outside 0..1 would mean the mix reached
            // past the texels.
            const float density = map->getDensityAt(x, z);
            ASSERT_GE(density, 0.0f) << x << "," << z;
            ASSERT_LE(density, 1.0f) << x << "," << z;
        }
    }
    map->unload();
}

TEST_F(PropertyMapTest, ColourLookupsOutsideAndAtTheEdges)
{
    ColorMap* map = ColorMap::load("ramp.png", texels.box(), CHANNEL_COLOR);
    map->setMapBounds(kBounds);

    map->setFilter(MAPFILTER_NONE);
    // With nearest filtering a point off the map reads opaque white.
    EXPECT_EQ(map->getColorAt(89.0f, 205.0f), 0xFFFFFFFFu) << "outside: opaque white";
    // Texel (1, 0): red 85, green 0 in the top row, blue 255 - 85 = 170, alpha 255.
    const Ogre::ColourValue second = map->getColorAt_Unpacked(115.0f, 205.0f);
    EXPECT_NEAR(second.r, 85.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(second.g, 0.0f, 1e-6f);
    EXPECT_NEAR(second.b, 170.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(second.a, 1.0f, 1e-6f);
    // (135, 215) is texel (3, 1), the only texel with alpha 0.
    EXPECT_NEAR(map->getColorAt_Unpacked(135.0f, 215.0f).a, 0.0f, 1e-6f);

    map->setFilter(MAPFILTER_BILINEAR);
    // With bilinear filtering the same kind of off-map point reads 0 instead of white.
    EXPECT_EQ(map->getColorAt(140.0f, 205.0f), 0u) << "outside: nothing";
    // Every byte stays within its texels' range: no extrapolation, no wrapped bytes.
    for (float x = 100.0f; x < 140.0f; x += 0.25f)
    {
        for (float z = 200.0f; z < 220.0f; z += 0.25f)
        {
            const Ogre::ColourValue colour = map->getColorAt_Unpacked(x, z);
            // red + blue = 255, less what truncating each of the three mixes loses
            ASSERT_GE(colour.b + colour.r, 249.0f / 255.0f) << x << "," << z;
            ASSERT_LE(colour.b + colour.r, 1.0f + 1e-6f) << x << "," << z;
        }
    }
    // (139.9, 219.9) lies past the centre of texel (3, 1), so the edge texel's values hold: red
    // 255 and alpha 0.
    const Ogre::ColourValue lastCorner = map->getColorAt_Unpacked(139.9f, 219.9f);
    EXPECT_NEAR(lastCorner.r, 1.0f, 1e-6f);
    EXPECT_NEAR(lastCorner.a, 0.0f, 1e-6f);
    map->unload();
}

TEST_F(PropertyMapTest, ASingleChannelColourMapIsGrey)
{
    ColorMap* map = ColorMap::load("ramp.png", texels.box(), CHANNEL_BLUE);
    map->setMapBounds(kBounds);
    map->setFilter(MAPFILTER_NONE);
    const uint32_t color = map->getColorAt(125.0f, 215.0f);  // blue 85
    // A single-channel colour map repeats the channel's byte in the three low bytes and sets the
    // top byte to 255.
    for (int index : {0, 1, 2})
        EXPECT_EQ(byteOf(color, index), 85) << "byte " << index;
    EXPECT_EQ(byteOf(color, 3), 255);
    map->unload();
}

TEST_F(PropertyMapTest, ASingleChannelTextureIsGreyWhicheverChannelIsRead)
{
    if (Ogre::VertexElement::getBestColourVertexElementType() != Ogre::VET_COLOUR_ABGR)
        GTEST_SKIP() << "the red channel stands in for the others with the ABGR vertex colour layout";
    std::array<uint8_t, kWidth * kHeight> grey{};
    for (size_t texel = 0; texel < grey.size(); ++texel)
        grey[texel] = static_cast<uint8_t>(10 + texel * 30);
    const Ogre::PixelBox pixels(kWidth, kHeight, 1, Ogre::PF_L8, grey.data());
    struct Case
    {
        const char* name;
        MapChannel channel;
    };
    const Case cases[] = {{"red", CHANNEL_RED},   {"green", CHANNEL_GREEN}, {"blue", CHANNEL_BLUE},
                          {"alpha", CHANNEL_ALPHA}, {"colour", CHANNEL_COLOR}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each channel gets its own map, loaded and unloaded within the same iteration.
        ColorMap* map = ColorMap::load("grey.png", pixels, c.channel);
        map->setMapBounds(kBounds);
        map->setFilter(MAPFILTER_NONE);
        const uint32_t color = map->getColorAt(125.0f, 215.0f);  // texel (2, 1)
        for (int index : {0, 1, 2})
            EXPECT_EQ(byteOf(color, index), grey[1 * kWidth + 2]) << "byte " << index;
        EXPECT_EQ(byteOf(color, 3), 255);
        map->unload();
    }
}

TEST_F(PropertyMapTest, MapsAreSharedByKeyUntilTheLastUnload)
{
    DensityMap* first = DensityMap::load("shared.png", texels.box(), CHANNEL_GREEN);
    DensityMap* second = DensityMap::load("shared.png", texels.box(), CHANNEL_GREEN);
    DensityMap* otherChannel = DensityMap::load("shared.png", texels.box(), CHANNEL_RED);
    // Maps are keyed by name and channel: a second load of the same pair returns the same object
    // with its count raised to 2, while another channel builds a separate map.
    EXPECT_EQ(first, second);
    EXPECT_NE(first, otherChannel);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    otherChannel->unload();

    // Each unload drops one reference; second stays usable until the count reaches 0.
    first->unload();
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->unload();

    // Rebuilt from what it is given now: the old map is gone.
    texels.bytes[1] = 0;  // green of the first texel
    // With the last reference gone the key is free, so this load builds a new map from the edited
    // bytes and starts its count at 1.
    DensityMap* rebuilt = DensityMap::load("shared.png", texels.box(), CHANNEL_GREEN);
    rebuilt->setMapBounds(kBounds);
    rebuilt->setFilter(MAPFILTER_NONE);
    EXPECT_EQ(rebuilt->getReferenceCount(), 1u);
    // (135, 215) is texel (3, 1), whose green is 255, so it reads 1.
    EXPECT_FLOAT_EQ(rebuilt->getDensityAt(135.0f, 215.0f), 1.0f);
    rebuilt->unload();
}

TEST_F(PropertyMapTest, AMapThatFailsToBuildIsNotRegistered)
{
    // Channel 7 is expected to be refused by both loaders with an IOException.
    const auto badChannel = static_cast<MapChannel>(7);
    // A second round must throw again: a map left registered by the first failure would be handed
    // back instead of a new build being tried.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_THROW(DensityMap::load("bad.png", texels.box(), badChannel), Ogre::IOException);
        EXPECT_THROW(ColorMap::load("bad.png", texels.box(), badChannel), Ogre::IOException);
    }
    try
    {
        // Caught as the base Ogre::Exception so its description and source can be read.
        DensityMap::load("bad.png", texels.box(), badChannel);
    }
    catch (const Ogre::Exception& error)
    {
        EXPECT_EQ(error.getDescription(), "Invalid channel");
        EXPECT_EQ(error.getSource(), "GrassLayer::setDensityMap()");
    }
}
