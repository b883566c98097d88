// Lightmap baking against a fake scene: the size rule, the rasteriser's texel ownership,
// edges and degenerate triangles, the gap fill's neighbour order, the shadow rays, naming,
// the parameters a map keeps, picture exchange and the bakes that cannot work.
#include "HeadlessOgre.h"
#include "LightMapMeshes.h"
#include "graphics/CLightMap.h"
#include "graphics/LightRayCaster.h"
#include "graphics/ToyPictureFloatGrey.h"
#include "graphics/ToyPictureGrey.h"

#include <CImg.h>
#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Answers every ray with a rule and remembers where rays started.
class FakeRays : public LightRayCaster
{
public:
    using Rule = std::function<bool(const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length)>;
    // The default rule never hits, as an empty scene would.
    explicit FakeRays(Rule rule = [](const Ogre::Vector3&, const Ogre::Vector3&, float) { return false; })
        : rule(std::move(rule))
    {
    }
    // Records every ray's origin, hit or miss, in casting order; on a hit with an impact pointer
    // it reports the point halfway along the ray, so a ray from y = 100 down to y = 0.1 reports
    // 50.05.
    bool castRay(const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length,
                 Ogre::Vector3* impact) override
    {
        origins.push_back(origin);
        const bool hit = rule(origin, direction, length);
        if (hit && impact)
            *impact = origin + direction * length * 0.5f;
        return hit;
    }
    // Public, so a test can swap the rule between queries and inspect or clear the origins.
    Rule rule;
    std::vector<Ogre::Vector3> origins;
};

// Whether a ray crosses the horizontal plane at height y within its length.
bool crossesHeight(const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length, float y)
{
    // A level ray never crosses a horizontal plane.
    if (direction.y == 0.0f)
        return false;
    // The distance is in units of direction, so comparing it with length holds for a unit
    // direction: from y = 100 straight down, a plane at 30 lies 70 along.
    const float distance = (y - origin.y) / direction.y;
    return distance >= 0.0f && distance <= length;
}

class LightMapTest : public ::testing::Test
{
protected:
    void SetUp() override { HeadlessOgre::root(); }

    // Lit from straight above, rays kept 0.1 off the surface, as the tiles bake.
    static LightMapBakeParameters fromAbove()
    {
        LightMapBakeParameters parameters;
        parameters.lightDirection = Ogre::Vector3(0, -1, 0);
        parameters.surfaceOffset = 0.1f;
        parameters.recordHits = false;
        return parameters;
    }
    // Same offset and no hit recording as fromAbove; only the light direction changes.
    static LightMapBakeParameters along(const Ogre::Vector3& lightDirection)
    {
        LightMapBakeParameters parameters = fromAbove();
        parameters.lightDirection = lightDirection;
        return parameters;
    }

    // A raster of size × size with nothing behind it; rays from or to surfaces above height 5
    // say "shadow".
    std::unique_ptr<CLightMap> rasterOnly(int size)
    {
        // No subentity: the map is fed by rasteriseTriangle alone, and createTexture gives it the
        // raster the tests write and read.
        auto map = std::make_unique<CLightMap>(&highIsShadowed, nullptr, size, false, fromAbove());
        map->createTexture();
        return map;
    }

    FakeRays highIsShadowed{[](const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length) {
        // For a downward ray the surface is at the far end, for any other at the origin; either
        // way triangles rasterised at height 10 bake shadowed and at height 0 lit.
        const float surfaceEnd = direction.y < 0.0f ? origin.y + direction.y * length : origin.y;
        return surfaceEnd > 5.0f;
    }};
};

// Every vertex faces up, the side fromAbove's downward light falls on.
const Ogre::Vector3 kUp[3] = {Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Y};

// Positions at a height that marks the triangle: 0 bakes lit, 10 shadowed.
void rasterise(CLightMap& map, float height, Ogre::Vector2 a, Ogre::Vector2 b, Ogre::Vector2 c)
{
    // Only the UVs vary between calls; the positions are a fixed triangle at the marking height.
    const Ogre::Vector3 positions[3] = {Ogre::Vector3(0, height, 0), Ogre::Vector3(1, height, 0),
                                        Ogre::Vector3(0, height, 1)};
    const Ogre::Vector2 uvs[3] = {a, b, c};
    map.rasteriseTriangle(positions, kUp, uvs);
}

TEST_F(LightMapTest, SizeIsTheSmallestPowerOfTwoCoveringTheArea)
{
    struct Case
    {
        const char* what;
        float area, texelsPerUnit;
        int expected;
    };
    // The side s = √area × texelsPerUnit is rounded up to a power of two, at least 1: 3600 gives
    // 60 × 5 = 300, so 512; an area of 1 at 5 per unit gives 5, so 8; exactly 256 stays 256.
    const Case cases[] = {
        {"no area", 0.0f, 5.0f, 1},
        {"s below 1", 0.01f, 5.0f, 1},
        {"s exactly 256", 65536.0f, 1.0f, 256},
        {"s = 256.1", 256.1f * 256.1f, 1.0f, 512},
        {"s = 5", 1.0f, 5.0f, 8},
        {"a 60 × 60 tile at 5 per unit", 3600.0f, 5.0f, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CLightMap::sizeForArea(c.area, c.texelsPerUnit)) << c.what;
    // The edges (4, 0, 0) and (0, 3, 3) cross to (0, -12, 12), of length 12√2, so the area is 6√2
    // and the ratio 6.
    EXPECT_FLOAT_EQ(6.0f, CLightMap::triangleArea(Ogre::Vector3(0, 0, 0), Ogre::Vector3(4, 0, 0), Ogre::Vector3(0, 3, 3)) /
                              std::sqrt(2.0f));
}

TEST_F(LightMapTest, TexelsOnASharedEdgeBelongToTheFirstTriangle)
{
    const Ogre::Vector2 o(0, 0), u(1, 0), v(0, 1), uv(1, 1);
    struct Case
    {
        const char* what;
        float firstHeight, secondHeight;  // lower-left triangle, then the upper-right one
        bool lowerFirst;
    };
    // On an 8 × 8 map the diagonal u + v = 1 passes exactly through centres such as that of (3,
    // 4), at (0.4375, 0.5625).
    const Case cases[] = {{"lower-left first", 0.0f, 10.0f, true}, {"upper-right first", 10.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        auto map = rasterOnly(8);
        if (c.lowerFirst)
        {
            rasterise(*map, c.firstHeight, o, u, v);
            rasterise(*map, c.secondHeight, u, uv, v);
        }
        else
        {
            rasterise(*map, c.firstHeight, u, uv, v);
            rasterise(*map, c.secondHeight, o, u, v);
        }
        for (int x = 0; x < 8; ++x)
        {
            for (int y = 0; y < 8; ++y)
            {
                ASSERT_TRUE(map->isCovered(x, y)) << c.what;
                // Centres with x + y = 7 lie on the diagonal: the first triangle has them.
                const bool lowerLeft = x + y < 7 || (x + y == 7 && c.lowerFirst);
                // A texel owned by the triangle drawn first takes firstHeight's light, any other
                // secondHeight's.
                const bool lit = lowerLeft == c.lowerFirst ? c.firstHeight == 0.0f : c.secondHeight == 0.0f;
                EXPECT_EQ(lit ? CLightMap::kLit : CLightMap::kShadowed, map->lightAt(x, y))
                    << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(LightMapTest, TrianglesCoverOnlyTexelsWhoseCentresTheyHold)
{
    struct Case
    {
        const char* what;
        Ogre::Vector2 a, b, c;
        int coveredTexels;
    };
    // On a 4 × 4 map centres sit at 0.125, 0.375, 0.625 and 0.875. The one-texel triangle's edge u
    // + v = 0.25 passes through centre (0.125, 0.125), which still counts; the border case holds
    // (0.625, 0.125), (0.625, 0.375) and (0.875, 0.125), the last two on its edge u + v = 1.
    const Case cases[] = {
        {"degenerate in UV space (a line)", {0, 0}, {0.5f, 0.5f}, {1, 1}, 0},
        {"degenerate in UV space (a point)", {0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}, 0},
        {"wholly outside the unit square", {1.5f, 1.5f}, {3, 1.5f}, {1.5f, 3}, 0},
        {"half a texel wide, holding no centre", {0.01f, 0.01f}, {0.06f, 0.01f}, {0.01f, 0.06f}, 0},
        {"one texel's centre", {0.0f, 0.0f}, {0.25f, 0.0f}, {0.0f, 0.25f}, 1},
        {"past the border: clamped box, centres inside only", {0.5f, -1.0f}, {2.0f, -1.0f}, {0.5f, 0.5f}, 3},
    };
    for (const Case& c : cases)
    {
        auto map = rasterOnly(4);
        rasterise(*map, 0.0f, c.a, c.b, c.c);
        int covered = 0;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                covered += map->isCovered(x, y) ? 1 : 0;
        EXPECT_EQ(c.coveredTexels, covered) << c.what;
    }
}

TEST_F(LightMapTest, DegenerateTriangleLeavesItsTexelsToALaterOne)
{
    auto map = rasterOnly(4);
    // The degenerate triangle covers nothing, so the lit triangle after it takes (0, 0) and (1,
    // 1), though a first triangle would otherwise keep shared texels.
    rasterise(*map, 10.0f, Ogre::Vector2(0, 0), Ogre::Vector2(1, 1), Ogre::Vector2(0.5f, 0.5f));
    rasterise(*map, 0.0f, Ogre::Vector2(0, 0), Ogre::Vector2(1, 0), Ogre::Vector2(0, 1));
    EXPECT_TRUE(map->isCovered(0, 0));
    EXPECT_EQ(CLightMap::kLit, map->lightAt(0, 0));
    EXPECT_EQ(CLightMap::kLit, map->lightAt(1, 1));
}

// Channel 0 of the raster holds light and channel 1 marks coverage. The uncovered texel (5, 5)
// takes the light of the first covered neighbour in the fill's table, which reaches 5 texels on
// each axis, corners included; with (6, 0) out of reach the light stays 0.
TEST_F(LightMapTest, GapTakesTheFirstCoveredNeighbourInTableOrder)
{
    struct Covered
    {
        int dx, dy;
        std::uint8_t light;
    };
    struct Case
    {
        const char* what;
        std::vector<Covered> covered;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"above before below, right and left", {{0, -1, 10}, {0, 1, 20}, {1, 0, 30}, {-1, 0, 40}}, 10},
        {"below before right and left", {{0, 1, 20}, {1, 0, 30}, {-1, 0, 40}}, 20},
        {"right before left", {{-1, 0, 40}, {1, 0, 30}}, 30},
        {"a side before a corner", {{1, -1, 50}, {-1, 0, 40}}, 40},
        {"corners: up-right first", {{-1, 1, 70}, {1, 1, 60}, {1, -1, 50}}, 50},
        {"ring 4: (0, 2) before (0, -2)", {{0, -2, 80}, {0, 2, 90}}, 90},
        {"ring 5 starts at (-1, -2)", {{2, 1, 11}, {-1, -2, 12}, {1, -2, 13}}, 12},
        {"the far corner (5, 5) still counts", {{5, 5, 33}}, 33},
        {"nothing within 5 texels", {{6, 0, 44}}, 0},
    };
    for (const Case& c : cases)
    {
        auto map = rasterOnly(16);
        CLightMap::Raster& raster = *map->getRaster();
        const int x = 5, y = 5;
        for (const Covered& covered : c.covered)
        {
            raster(x + covered.dx, y + covered.dy, 0, 0) = covered.light;
            raster(x + covered.dx, y + covered.dy, 0, 1) = 1;
        }
        map->fillGaps();
        EXPECT_EQ(c.expected, map->lightAt(x, y)) << c.what;
    }
}

// The only covered texel is (0, 0), with light 77.
TEST_F(LightMapTest, FilledGapsAreNeverSources)
{
    auto map = rasterOnly(16);
    CLightMap::Raster& raster = *map->getRaster();
    raster(0, 0, 0, 0) = 77;
    raster(0, 0, 0, 1) = 1;
    map->fillGaps();
    // (5, 5) is 5 away on each axis, still within reach of (0, 0).
    EXPECT_EQ(77, map->lightAt(5, 5));
    EXPECT_EQ(0, map->lightAt(6, 0));  // only 6 away from the covered texel, through filled ones
    // Filling sets light only; coverage stays as the raster had it.
    EXPECT_FALSE(map->isCovered(1, 0));
}

TEST_F(LightMapTest, RaysNeverStartOnTheSurfaceAndGrazingRaysAreLifted)
{
    // A scene that also reports the surface itself whenever a ray starts on or below it.
    FakeRays surfaceAndRoof([](const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length) {
        return origin.y <= 0.0f || crossesHeight(origin, direction, length, 150.0f);
    });
    // The rule is swapped before each query, while origins keeps accumulating until cleared.
    CLightMap map(&surfaceAndRoof, nullptr, 4, false, fromAbove());
    surfaceAndRoof.rule = [](const Ogre::Vector3& origin, const Ogre::Vector3&, float) { return origin.y <= 0.0f; };
    // The rule hits only rays starting at or below the surface, so lit means every ray of this
    // query started above it.
    EXPECT_EQ(CLightMap::kLit, map.isShadowed(Ogre::Vector3(3, 0, 3), Ogre::Vector3::UNIT_Y));
    for (const Ogre::Vector3& origin : surfaceAndRoof.origins)
        EXPECT_GT(origin.y, 0.0f);

    // A roof 150 units up: beyond the first ray's reach, found by the ray from the surface.
    surfaceAndRoof.rule = [](const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length) {
        return crossesHeight(origin, direction, length, 150.0f);
    };
    EXPECT_EQ(CLightMap::kShadowed, map.isShadowed(Ogre::Vector3(3, 0, 3), Ogre::Vector3::UNIT_Y));

    // Light along the surface of a wall facing +x: rays leave 5 × 0.1 out along the normal.
    CLightMap alongWall(&surfaceAndRoof, nullptr, 4, false, along(Ogre::Vector3(0, 0, 1)));
    surfaceAndRoof.origins.clear();
    // Hits only rays starting at or behind the wall plane x = 0.
    surfaceAndRoof.rule = [](const Ogre::Vector3& origin, const Ogre::Vector3&, float) { return origin.x <= 0.0f; };
    EXPECT_EQ(CLightMap::kLit, alongWall.isShadowed(Ogre::Vector3(0, 2, 0), Ogre::Vector3::UNIT_X));
    ASSERT_FALSE(surfaceAndRoof.origins.empty());
    // The light is perpendicular to the normal, so the lift is 5 × 0.1 = 0.5 along +x.
    EXPECT_FLOAT_EQ(0.5f, surfaceAndRoof.origins.back().x);
    // Just outside the grazing band (|L·N| = 0.2 = 2 × offset): no lift.
    CLightMap pastBand(&surfaceAndRoof, nullptr, 4, false, along(Ogre::Vector3(0.2f, 0, -std::sqrt(0.96f))));
    // The test expects no lift here and a ray starting at or behind the wall, hence shadow.
    EXPECT_EQ(CLightMap::kShadowed, pastBand.isShadowed(Ogre::Vector3(0, 2, 0), Ogre::Vector3::UNIT_X));
}

TEST_F(LightMapTest, RecordedHitsHoldTheHeightOfTheFirstRaysHit)
{
    // recordHits makes the map keep a hit picture, checked to exist once the texture is made.
    LightMapBakeParameters recording = fromAbove();
    recording.recordHits = true;
    FakeRays roofAt30([](const Ogre::Vector3& origin, const Ogre::Vector3& direction, float length) {
        return crossesHeight(origin, direction, length, 30.0f);
    });
    auto map = std::make_unique<CLightMap>(&roofAt30, nullptr, 4, false, recording);
    map->createTexture();
    ASSERT_NE(nullptr, map->getHitPicture());
    rasterise(*map, 0.0f, Ogre::Vector2(0, 0), Ogre::Vector2(1, 0), Ogre::Vector2(0, 1));
    // The lower-left triangle covers (0, 0), and the roof at 30 shadows it.
    EXPECT_EQ(CLightMap::kShadowed, map->lightAt(0, 0));
    // The fake puts the impact halfway along the first ray: from 100 up down to 0.1.
    EXPECT_NEAR((100.0f + 0.1f) / 2.0f, map->getHitPicture()->getColour(0, 0).getGrey(), 1e-3f);
    // The centre of (3, 3), (0.875, 0.875), lies outside u + v ≤ 1, so its recorded value stays 0.
    EXPECT_EQ(0.0f, map->getHitPicture()->getColour(3, 3).getGrey());  // not covered
}

TEST_F(LightMapTest, MapsAreNamedByACountShared)
{
    // The counter is shared by all maps, so it is reset to make the names independent of earlier
    // tests.
    CLightMap::resetNameCounter();
    FakeRays rays;
    CLightMap first(&rays, nullptr, 4, false);
    CLightMap second(&rays, nullptr, 4, false);
    EXPECT_EQ("LightMap0", first.getName());
    EXPECT_EQ("LightMap1", second.getName());
}

TEST_F(LightMapTest, MapKeepsTheParametersItWasMadeWith)
{
    LightMapBakeParameters given;
    given.lightDirection = Ogre::Vector3(2, 0, 0);
    given.surfaceOffset = 0.25f;
    given.recordHits = true;
    given.anisotropy = 3;
    FakeRays rays;
    CLightMap made(&rays, nullptr, 4, false, given);
    CLightMap plain(&rays, nullptr, 4, false);

    EXPECT_EQ(Ogre::Vector3(2, 0, 0), made.getParameters().lightDirection) << "stored as given, not normalised";
    EXPECT_TRUE(made.getParameters().recordHits);
    EXPECT_EQ(3u, made.getParameters().anisotropy);
    // A map made beside it without parameters takes the defaults, not the other's.
    EXPECT_EQ(LightMapBakeParameters().lightDirection, plain.getParameters().lightDirection);
    EXPECT_FLOAT_EQ(LightMapBakeParameters().surfaceOffset, plain.getParameters().surfaceOffset);
    EXPECT_FALSE(plain.getParameters().recordHits);
    // Its rays follow them: light along the ground grazes it, so the first ray starts 100 back
    // towards the light and 5 × 0.25 up.
    made.isShadowed(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Y);
    ASSERT_FALSE(rays.origins.empty());
    EXPECT_FLOAT_EQ(-100.0f, rays.origins.front().x);
    EXPECT_FLOAT_EQ(1.25f, rays.origins.front().y);
}

TEST_F(LightMapTest, PicturesGoInAndOutByteForByteAndAreResampled)
{
    auto map = rasterOnly(8);
    CLightMap::Raster& raster = *map->getRaster();
    // One covered texel with light 123; the rest stay uncovered at 0.
    raster(3, 2, 0, 0) = 123;
    raster(3, 2, 0, 1) = 1;
    ToyPictureGrey out(1, 1);
    ASSERT_TRUE(map->saveToPicture(&out));
    ASSERT_EQ(8u, out.getWidth());
    // Saved row by row into the picture, resized from 1 × 1 to 8 × 8: texel (3, 2) is byte 3 + 2 ×
    // 8 = 19.
    EXPECT_EQ(123, out.getGreyData()[3 + 2 * 8]);

    ToyPictureGrey half(4, 4);
    half.clear(200);
    // The uniform 4 × 4 picture is resampled to 8 × 8, so every texel reads 200, covered or not.
    ASSERT_TRUE(map->loadFromPicture(&half));
    EXPECT_EQ(8u, half.getWidth());  // the caller's picture is resampled to the map
    EXPECT_EQ(200, map->lightAt(3, 2));
    EXPECT_EQ(200, map->lightAt(7, 7));
    EXPECT_TRUE(map->isCovered(3, 2));  // coverage keeps what it had
    EXPECT_FALSE(map->isCovered(0, 0));
}

TEST_F(LightMapTest, BakesThatCannotWorkSayNoAndLeaveNoSizeZeroMap)
{
    LightMapMeshes meshes;
    FakeRays rays;
    Ogre::Entity* withoutUvs = meshes.groundEntity("NoUvGround", 0);
    // A ground without UV sets leaves the map no set to bake from.
    CLightMap noUvs(&rays, withoutUvs->getSubEntity(0), 0, false, fromAbove());
    EXPECT_FALSE(noUvs.compute());
    EXPECT_EQ(-1, noUvs.getUvSet());
    EXPECT_EQ(0, noUvs.getSize());
    EXPECT_EQ(nullptr, noUvs.getRaster());
    noUvs.createMaterial();  // no texture of size 0: nothing happens
    EXPECT_EQ(nullptr, noUvs.getTexture());
    ToyPictureGrey picture(2, 2);
    EXPECT_FALSE(noUvs.saveToPicture(&picture));

    Ogre::Entity* ground = meshes.groundEntity("NoRaysGround", 2);
    // The cast picks the constructor taking a PhysicBase, sized from 5 texels per unit; with no
    // physics the map ends unbaked and of size 0.
    CLightMap noScene(static_cast<PhysicBase*>(nullptr), ground->getSubEntity(0), 5.0f, 0, false, fromAbove());
    EXPECT_FALSE(noScene.isBaked());
    EXPECT_EQ(0, noScene.getSize());
}

TEST_F(LightMapTest, BakeUsesTheLastUvSetAndKeepsAGivenSize)
{
    LightMapMeshes meshes;
    FakeRays rays;
    Ogre::Entity* ground = meshes.groundEntity("TwoUvGround", 2);
    // Size 16 is given, so the area rule is not applied; the ground has two UV sets and set 1, the
    // last, is used.
    CLightMap map(&rays, ground->getSubEntity(0), 16, false, fromAbove());
    ASSERT_TRUE(map.compute());
    EXPECT_EQ(1, map.getUvSet());
    EXPECT_EQ(16, map.getSize());
    // The default rays never hit, so all 256 texels must bake lit.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(CLightMap::kLit, map.lightAt(x, y)) << x << "," << y;
}
}
