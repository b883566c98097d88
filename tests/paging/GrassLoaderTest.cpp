// The grass loader on the offline engine: how many blades a page gets and where, what the
// blade meshes hold, the maps and hooks that place, tint and size them, and that every mesh,
// node and clone a page makes goes again with it.
#include "HeadlessOgre.h"
#include "OfflinePrograms.h"
#include "paging/ColorMap.h"
#include "paging/DensityMap.h"
#include "paging/GeometryPager.h"
#include "paging/GrassLoader.h"
#include "paging/GrassPage.h"

#include <OGRE/Ogre.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace
{
// Loads grass pages through a GrassLoader subclass on a headless Ogre scene, then reads the blade
// meshes back from their hardware buffers to check counts, placement, sizes, colours and shader
// variants. The fixture builds a camera, a pager of four 50-unit pages with one level wide enough
// to load all of them on the first frame, and a test loader whose height and size hooks can be
// scripted. frame moves the pager's clock on by 20 ms before each update. Helpers decode the
// vertices and 16-bit indices of a page mesh's first sub-mesh and count meshes and engine names;
// kMaterial is the blade material, created once and reused.
const char* const kMaterial = "GrassLoaderTest/Blade";

// Gently sloping ground, so a blade standing on the wrong point shows.
float ground(float x, float z) { return 0.1f * x + 0.05f * z; }

// Loader whose ground defaults to ground and can be replaced by heightAt, with every query
// counted; flatten makes the size hook shrink each blade to nothing.
class TestGrassLoader : public GrassLoader
{
public:
    using GrassLoader::GrassLoader;
    float getHeightAt(float x, float z) override
    {
        ++heightCalls;
        return heightAt ? heightAt(x, z) : ground(x, z);
    }
    void adjustGrassSize(float, float, float& height, float& halfWidth) override
    {
        // Zeroing both leaves the blade's ground point as it is, so all its corners collapse onto
        // that point.
        if (flatten)
            height = halfWidth = 0.0f;
    }
    int heightCalls = 0;
    bool flatten = false;
    std::function<float(float, float)> heightAt;
};

// One decoded vertex; normal stays zero for meshes without a normal element, and colour is the raw
// 32-bit diffuse value as stored.
struct Vertex
{
    Ogre::Vector3 position;
    Ogre::Vector4 normal = Ogre::Vector4::ZERO;
    uint32_t colour = 0;
    Ogre::Vector2 uv;
};

// The vertices of a mesh's one sub-mesh, decoded by its declaration.
std::vector<Vertex> readVertices(const Ogre::Mesh& mesh)
{
    // Only buffer 0 is read, so position, texture coordinates, diffuse and any normal must all
    // live in that one buffer at the offsets the declaration gives.
    const Ogre::VertexData& data = *mesh.getSubMesh(0)->vertexData;
    const Ogre::VertexDeclaration& declaration = *data.vertexDeclaration;
    Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(0);
    std::vector<uint8_t> bytes(buffer->getSizeInBytes());
    buffer->readData(0, bytes.size(), bytes.data());
    std::vector<Vertex> vertices(data.vertexCount);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Each vertex starts at its index times the buffer's vertex size; element offsets count
        // from that start.
        const uint8_t* base = bytes.data() + i * buffer->getVertexSize();
        const auto floats = [base](const Ogre::VertexElement* element, float* out, int n) {
            std::memcpy(out, base + element->getOffset(), sizeof(float) * n);
        };
        floats(declaration.findElementBySemantic(Ogre::VES_POSITION), vertices[i].position.ptr(), 3);
        floats(declaration.findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES), vertices[i].uv.ptr(), 2);
        std::memcpy(&vertices[i].colour,
                    base + declaration.findElementBySemantic(Ogre::VES_DIFFUSE)->getOffset(), 4);
        // The normal element is optional and read as four floats, which is where sprites keep
        // their corner offsets.
        if (const Ogre::VertexElement* normal = declaration.findElementBySemantic(Ogre::VES_NORMAL))
            floats(normal, vertices[i].normal.ptr(), 4);
    }
    return vertices;
}

std::vector<uint16_t> readIndices(const Ogre::Mesh& mesh)
{
    const Ogre::IndexData& data = *mesh.getSubMesh(0)->indexData;
    std::vector<uint16_t> indices(data.indexCount);
    // The byte count read assumes 16-bit indices, which the blade count test asserts for page
    // meshes.
    data.indexBuffer->readData(0, indices.size() * sizeof(uint16_t), indices.data());
    return indices;
}

size_t meshCount()
{
    size_t count = 0;
    // Counts only entries that hold a mesh, so tests compare totals before and after loading and
    // unloading.
    for (const auto& entry : Ogre::MeshManager::getSingleton().getResourceIterator())
        count += entry.second ? 1 : 0;
    return count;
}

// The number at the end of an engine name such as "GrassLDR12".
int serial(const std::string& name, const std::string& prefix)
{
    // A missing prefix fails the test, but parsing still starts after the prefix's length.
    EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    return std::stoi(name.substr(prefix.size()));
}

class GrassLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The camera sits at (50, 2, 50), the corner all four pages share, and the pager reads its
        // time from nowMs rather than a clock.
        sceneMgr = HeadlessOgre::createSceneManager();
        Ogre::Camera* camera = sceneMgr->createCamera("Viewer");
        sceneMgr->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(50.0f, 2.0f, 50.0f))->attachObject(camera);
        pager = std::make_unique<GeometryPager>(camera, 50.0f, [this] { return nowMs; });
        pager->setBounds(TBounds(0.0f, 0.0f, 100.0f, 100.0f));  // 2 x 2 pages of 50 x 50
        level = pager->addDetailLevel<GrassPage>(200.0f, 0.0f);  // every page at once
        // The loader is built on the pager and then set as its page loader, so each refers to the
        // other until TearDown.
        loader = std::make_unique<TestGrassLoader>(pager.get());
        pager->setPageLoader(loader.get());
        // Created only if an earlier test has not made it already, since the material manager
        // keeps it between tests.
        if (!Ogre::MaterialManager::getSingleton().resourceExists(kMaterial))
            Ogre::MaterialManager::getSingleton().create(kMaterial, Ogre::RGN_DEFAULT);
    }

    void TearDown() override
    {
        pager.reset();  // unloads its pages through the loader
        loader.reset();
        // The scene manager goes last, after the pages' nodes and entities have gone through the
        // loader.
        HeadlessOgre::root().destroySceneManager(sceneMgr);
    }

    void frame()
    {
        // The clock moves before the update so each frame reports a 20 ms step.
        nowMs += 20;
        pager->update();
    }

    // Cells are 0 or 1 on each axis; cell (x, z) spans x * 50 to x * 50 + 50 and likewise in z.
    GrassPage& page(int x, int z) { return static_cast<GrassPage&>(*level->getGridPage(x, z)); }

    // The mesh of the page's first layer.
    Ogre::Mesh& pageMesh(int x, int z)
    {
        const std::vector<Ogre::SceneNode*>& nodes = page(x, z).getNodes();
        EXPECT_FALSE(nodes.empty());
        // Each layer's blades are one entity on one scene node; the first node belongs to the
        // first layer added.
        return *static_cast<Ogre::Entity*>(nodes.front()->getAttachedObject(0))->getMesh();
    }

    // The page (0, 0): x 0..50, z 0..50, centre (25, 0, 25).
    PageInfo firstPage() const
    {
        PageInfo info;
        info.bounds = TBounds(0.0f, 0.0f, 50.0f, 50.0f);
        info.centerPoint = Ogre::Vector3(25.0f, 0.0f, 25.0f);
        return info;
    }

    Ogre::SceneManager* sceneMgr = nullptr;
    uint32_t nowMs = 0;
    std::unique_ptr<GeometryPager> pager;
    GeometryPageManager* level = nullptr;
    std::unique_ptr<TestGrassLoader> loader;
};

TEST_F(GrassLoaderTest, PagesGetTheirDensitysBladesUpToWhat16BitIndicesReach)
{
    // Blades are density times the page's 2500 square units with the fraction dropped, capped
    // where a mesh reaches 65536 vertices, all that 16-bit indices address: 1.5 gives 3750, 0.0101
    // gives 25.25 and so 25, and 10 gives 25000, capped at 16384 quads or 8192 cross quads of 8
    // vertices.
    GrassLayer* layer = loader->addLayer(kMaterial);
    struct Case
    {
        const char* what;
        float density;
        GrassTechnique technique;
        size_t blades;
        size_t verticesPerBlade;
    };
    const Case cases[] = {
        {"50 x 50 units at 1.5 a square unit", 1.5f, GRASSTECH_QUAD, 3750, 4},
        {"a fraction of a blade is none", 0.0101f, GRASSTECH_QUAD, 25, 4},
        {"quads beyond 16-bit indices are clamped", 10.0f, GRASSTECH_QUAD, 16384, 4},
        {"cross quads take twice the vertices", 10.0f, GRASSTECH_CROSSQUADS, 8192, 8},
        {"sprites take four", 10.0f, GRASSTECH_SPRITE, 16384, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        layer->setDensity(c.density);
        layer->setRenderTechnique(c.technique);
        // Reloading unloads the pages so the next frame rebuilds them with the new density and
        // technique.
        pager->reloadGeometry();
        frame();
        ASSERT_EQ(level->getLoadedPageCount(), 4u);
        const Ogre::Mesh& mesh = pageMesh(1, 0);
        EXPECT_EQ(mesh.getSubMesh(0)->vertexData->vertexCount, c.blades * c.verticesPerBlade);
        EXPECT_EQ(mesh.getSubMesh(0)->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);
        const std::vector<uint16_t> indices = readIndices(mesh);
        ASSERT_EQ(indices.size(), c.blades * c.verticesPerBlade / 4 * 6);
        // Each quad's 4 vertices make two triangles: for base b, (b, b+2, b+1) and (b+1, b+2,
        // b+3).
        for (size_t i = 0; i < indices.size(); i += 6)
        {
            const uint16_t b = static_cast<uint16_t>(i / 6 * 4);
            const std::array<uint16_t, 6> quad = {indices[i], indices[i + 1], indices[i + 2],
                                                  indices[i + 3], indices[i + 4], indices[i + 5]};
            ASSERT_EQ(quad, (std::array<uint16_t, 6>{b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1),
                                                     uint16_t(b + 2), uint16_t(b + 3)}))
                << "quad " << i / 6;
        }
    }
}

TEST_F(GrassLoaderTest, QuadsAndCrossQuadsStandOnTheGroundSizedByOneRandomNumber)
{
    GrassLayer* layer = loader->addLayer(kMaterial);
    layer->setDensity(0.2f);
    // Width runs 0.4 to 1.2 and height 1.0 to 3.0, and one random fraction picks both, so a width
    // of 0.8 (fraction 0.5) must come with a height of 2.0.
    layer->setMinimumSize(0.4f, 1.0f);
    layer->setMaximumSize(1.2f, 3.0f);
    for (GrassTechnique technique : {GRASSTECH_QUAD, GRASSTECH_CROSSQUADS})
    {
        SCOPED_TRACE(technique == GRASSTECH_QUAD ? "quads" : "cross quads");
        layer->setRenderTechnique(technique);
        pager->reloadGeometry();
        frame();
        const Ogre::Vector3 centre(75.0f, 0.0f, 25.0f);  // page (1, 0)
        const Ogre::Mesh& mesh = pageMesh(1, 0);
        // Positions are relative to the page centre (75, 0, 25), added back before comparing with
        // the ground.
        const std::vector<Vertex> vertices = readVertices(mesh);
        ASSERT_EQ(vertices.size() % 4, 0u);
        // The extremes over the whole page, for the mesh bounds check after the loop.
        float lowestFoot = 1e9f, highestTop = -1e9f;
        for (size_t q = 0; q < vertices.size(); q += 4)
        {
            // Quads run top left, top right, bottom left, bottom right, as the texture coordinates
            // show; vertices 2 and 3 are the feet.
            const Vertex* v = &vertices[q];
            const Ogre::Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(v[i].uv, uvs[i]);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(v[i].colour, 0xFFFFFFFFu) << "white without a colour map";
            for (int foot : {2, 3})
            {
                const Ogre::Vector3 world = v[foot].position + centre;
                ASSERT_NEAR(world.y, ground(world.x, world.z), 1e-4f) << "quad " << q / 4;
                // Each top corner stands straight above its foot, so only y differs between them.
                ASSERT_EQ(v[foot - 2].position.x, v[foot].position.x);
                ASSERT_EQ(v[foot - 2].position.z, v[foot].position.z);
            }
            const float height = v[0].position.y - v[2].position.y;
            const Ogre::Vector3 span = v[3].position - v[2].position;
            // Width is taken in the xz plane because the two feet sit at different heights on the
            // slope.
            const float width = std::sqrt(span.x * span.x + span.z * span.z);  // across the slope
            EXPECT_NEAR((width - 0.4f) / 0.8f, (height - 1.0f) / 2.0f, 1e-3f) << "quad " << q / 4;
            EXPECT_NEAR(v[1].position.y - v[3].position.y, height, 1e-4f);
            // The middle of the feet is where the blade was placed, so it must lie inside page (1,
            // 0): x 50 to 100, z 0 to 50.
            const Ogre::Vector3 middle = 0.5f * (v[2].position + v[3].position) + centre;
            EXPECT_TRUE(middle.x >= 50.0f && middle.x <= 100.0f && middle.z >= 0.0f && middle.z <= 50.0f)
                << middle;
            lowestFoot = std::min({lowestFoot, v[2].position.y, v[3].position.y});
            highestTop = std::max({highestTop, v[0].position.y, v[1].position.y});

            // With cross quads each blade's second quad begins at an odd quad index; it must be
            // perpendicular to the first, equally wide, and share its middle and height.
            if (technique == GRASSTECH_CROSSQUADS && q % 8 == 4)
            {
                // The second quad: the first turned a right angle about the same middle.
                const Vertex* first = v - 4;
                const Ogre::Vector3 across = v[3].position - v[2].position;
                const Ogre::Vector3 along = first[3].position - first[2].position;
                EXPECT_NEAR(across.x * along.x + across.z * along.z, 0.0f, 1e-3f);
                EXPECT_NEAR(across.x * across.x + across.z * across.z, along.x * along.x + along.z * along.z, 1e-3f);
                const Ogre::Vector3 firstMiddle = 0.5f * (first[2].position + first[3].position);
                const Ogre::Vector3 secondMiddle = 0.5f * (v[2].position + v[3].position);
                EXPECT_NEAR(firstMiddle.x, secondMiddle.x, 1e-4f);
                EXPECT_NEAR(firstMiddle.z, secondMiddle.z, 1e-4f);
                EXPECT_NEAR(height, first[0].position.y - first[2].position.y, 1e-4f);
            }
        }
        const Ogre::AxisAlignedBox& bounds = mesh.getBounds();
        // The mesh bounds cover the whole page in x and z, -25 to 25 around its centre, whatever
        // the blades span, and in y run from the lowest foot to the highest top; the sphere radius
        // is half the box diagonal.
        EXPECT_EQ(bounds.getMinimum(), Ogre::Vector3(-25.0f, lowestFoot, -25.0f));
        EXPECT_EQ(bounds.getMaximum(), Ogre::Vector3(25.0f, highestTop, 25.0f));
        EXPECT_FLOAT_EQ(mesh.getBoundingSphereRadius(), 0.5f * (bounds.getMaximum() - bounds.getMinimum()).length());
    }
}

// Sprites keep all four vertices on the blade's ground point and carry each corner in the normal
// as plus or minus the half width and the height or 0, left for a vertex program to turn toward
// the camera.
TEST_F(GrassLoaderTest, SpritesCarryTheirCornersForTheProgramToTurn)
{
    GrassLayer* layer = loader->addLayer(kMaterial);
    layer->setDensity(0.2f);
    layer->setMinimumSize(0.4f, 1.0f);
    layer->setMaximumSize(1.2f, 3.0f);
    layer->setRenderTechnique(GRASSTECH_SPRITE);
    frame();
    const Ogre::Vector3 centre(25.0f, 0.0f, 75.0f);  // page (0, 1)
    const std::vector<Vertex> vertices = readVertices(pageMesh(0, 1));
    ASSERT_FALSE(vertices.empty());
    std::set<bool> mirrored;
    for (size_t q = 0; q < vertices.size(); q += 4)
    {
        const Vertex* v = &vertices[q];
        const Ogre::Vector3 world = v[0].position + centre;
        ASSERT_NEAR(world.y, ground(world.x, world.z), 1e-4f);
        // Half width comes from vertex 1's normal x and height from vertex 0's; twice the half
        // width follows the same size fraction as the quads.
        const float halfWidth = v[1].normal.x;
        const float height = v[0].normal.y;
        EXPECT_NEAR((2.0f * halfWidth - 0.4f) / 0.8f, (height - 1.0f) / 2.0f, 1e-3f);
        const Ogre::Vector4 corners[4] = {{-halfWidth, height, 0, 0}, {halfWidth, height, 0, 0},
                                          {-halfWidth, 0, 0, 0}, {halfWidth, 0, 0, 0}};
        // A u of 1 on vertex 0 marks a mirrored sprite: then even vertices have u 1 and odd ones u
        // 0, the reverse of an unmirrored one.
        const bool flipped = v[0].uv.x == 1.0f;
        mirrored.insert(flipped);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(v[i].position, v[0].position) << "all four at the blade's ground point";
            EXPECT_EQ(v[i].normal, corners[i]);
            EXPECT_EQ(v[i].uv, Ogre::Vector2(flipped == (i % 2 == 0) ? 1.0f : 0.0f, i < 2 ? 0.0f : 1.0f));
        }
    }
    // Both mirrored and unmirrored sprites must occur among the page's blades.
    EXPECT_EQ(mirrored.size(), 2u) << "about half the sprites are mirrored";
}

TEST_F(GrassLoaderTest, ASizeHookOfNothingLeavesLinesOnTheGround)
{
    GrassLayer* layer = loader->addLayer(kMaterial);
    layer->setDensity(0.05f);
    // The size hook returns zero height and half width, so every vertex of a blade lands on one
    // point.
    loader->flatten = true;
    frame();
    const std::vector<Vertex> vertices = readVertices(pageMesh(1, 1));
    ASSERT_FALSE(vertices.empty());
    for (size_t q = 0; q < vertices.size(); q += 4)
        for (int i = 1; i < 4; ++i)
            ASSERT_EQ(vertices[q + i].position, vertices[q].position) << "quad " << q / 4;
}

TEST_F(GrassLoaderTest, APageLoadsTheSameGrassEveryTimeAndItsNeighboursDiffer)
{
    struct Seed
    {
        int x, z;
        unsigned seed;
    };
    // Fixed expectations for pageSeed, covering zero, negative indices and indices past 16 bits.
    const Seed seeds[] = {
        {0, 0, 0u},
        {1, 2, 0x00010002u},
        {-1, -2, 0xFFFFFFFEu},          // the low 16 bits of the C remainders
        {65535, -65536, 0x0000FFFFu},
        {70000, 3, (4465u << 16) | 3u},
    };
    for (const Seed& s : seeds)
        EXPECT_EQ(GrassLoader::pageSeed(s.x, s.z), s.seed) << s.x << ", " << s.z;

    loader->addLayer(kMaterial)->setDensity(0.1f);
    frame();
    const std::vector<Vertex> first = readVertices(pageMesh(0, 1));
    const std::vector<Vertex> neighbour = readVertices(pageMesh(1, 1));
    // Reseeding the C generator between loads must leave the reloaded page unchanged, so its grass
    // follows its page seed.
    std::srand(12345);  // whatever ran in between
    pager->reloadGeometry();
    frame();
    const std::vector<Vertex> again = readVertices(pageMesh(0, 1));
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(again[i].position, first[i].position) << "vertex " << i;
    ASSERT_FALSE(neighbour.empty());
    // The neighbouring page, with its own seed, starts with a different first vertex.
    EXPECT_NE(neighbour[0].position, first[0].position);
}

TEST_F(GrassLoaderTest, AHeightRangeAsksTheGroundOncePerTryAndKeepsWhatFits)
{
    GrassLayer* layer = loader->addLayer(kMaterial);
    // The ground rises with x, so the page's x 0 to 50 maps to heights 0 to 5 and a kept blade's
    // height is its x / 10.
    loader->heightAt = [](float x, float) { return x / 10.0f; };  // 0..5 over the page
    struct Case
    {
        const char* what;
        float low, high;
        float keptLow, keptHigh;  // the heights the kept blades may have
    };
    // A zero end means no limit on that side; the kept share follows the part of 0..5 the range
    // leaves, e.g. 2 to 3 keeps about 400 * 1 / 5 = 80 of the 400 tries, give or take 40.
    const Case cases[] = {
        {"no range: the ground is not asked", 0.0f, 0.0f, 0.0f, 5.0f},
        {"a low end only", 2.0f, 0.0f, 2.0f, 5.0f},
        {"a high end only", 0.0f, 3.0f, 0.0f, 3.0f},
        {"both ends", 2.0f, 3.0f, 2.0f, 3.0f},
    };
    const size_t tries = 400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        layer->setHeightRange(c.low, c.high);
        loader->heightCalls = 0;
        const std::vector<GrassLoader::Position> kept =
            loader->_populateGrassList_Uniform(*layer, firstPage().bounds, tries);
        // The ground is asked once per try only when a range is set; with both ends zero it is
        // never asked.
        EXPECT_EQ(static_cast<size_t>(loader->heightCalls), c.low == 0.0f && c.high == 0.0f ? 0u : tries);
        const size_t expected = static_cast<size_t>(tries * (c.keptHigh - c.keptLow) / 5.0f);
        EXPECT_NEAR(static_cast<double>(kept.size()), static_cast<double>(expected), tries * 0.1);
        for (const GrassLoader::Position& p : kept)
        {
            ASSERT_GE(p.x / 10.0f, c.keptLow);
            ASSERT_LE(p.x / 10.0f, c.keptHigh);
        }
    }
}

// Maps made from texels in memory; the layer finds them in the shared registry by name.
struct Texels
{
    std::vector<uint8_t> bytes;
    uint32_t width;
    // One row of texelsWide RGBA texels, four bytes each.
    Texels(std::initializer_list<uint8_t> rgba, uint32_t texelsWide) : bytes(rgba), width(texelsWide) {}
    Ogre::PixelBox box() { return Ogre::PixelBox(width, 1, 1, Ogre::PF_BYTE_RGBA, bytes.data()); }
};

TEST_F(GrassLoaderTest, BladesOnAColourMapsEdgeStayAndJustOutsideGo)
{
    Texels green({40, 160, 30, 255}, 1);
    // The map is registered by name, so setColorMap below finds this same object, as the next
    // assertion checks.
    ColorMap* held = ColorMap::load("GrassLoaderTest/green.png", green.box(), CHANNEL_COLOR);
    GrassLayer* layer = loader->addLayer(kMaterial);
    // The map covers x 10 to 30 and z 20 to 40, edges included.
    layer->setMapBounds(TBounds(10.0f, 20.0f, 30.0f, 40.0f));
    layer->setColorMap("GrassLoaderTest/green.png", CHANNEL_COLOR);
    ASSERT_EQ(layer->getColorMap(), held);

    struct Case
    {
        const char* what;
        float x, z;
        bool kept;
    };
    // 0.001 units past any edge is already outside.
    const float out = 0.001f;
    const Case cases[] = {
        {"left edge", 10.0f, 30.0f, true},         {"right edge", 30.0f, 30.0f, true},
        {"top edge", 20.0f, 20.0f, true},          {"bottom edge", 20.0f, 40.0f, true},
        {"a corner", 30.0f, 40.0f, true},          {"left of it", 10.0f - out, 30.0f, false},
        {"right of it", 30.0f + out, 30.0f, false}, {"above it", 20.0f, 20.0f - out, false},
        {"below it", 20.0f, 40.0f + out, false},
    };
    for (const Case& c : cases)
    {
        // A page of no size puts every try on its one point.
        const std::vector<GrassLoader::Position> kept =
            loader->_populateGrassList_Uniform(*layer, TBounds(c.x, c.z, c.x, c.z), 1);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u) << c.what;
    }

    // Blades take the map's colour, packed as the map packs it.
    layer->setMapBounds(TBounds(0.0f, 0.0f, 100.0f, 100.0f));
    layer->setDensity(0.05f);
    frame();
    const uint32_t expected = held->getColorAt(60.0f, 10.0f);
    EXPECT_NE(expected, 0xFFFFFFFFu);
    for (const Vertex& v : readVertices(pageMesh(1, 0)))
        ASSERT_EQ(v.colour, expected);
    // Releases the map loaded at the start of the test.
    held->unload();
}

TEST_F(GrassLoaderTest, DensityMapsThinOutTheGrassByTheirFilter)
{
    // Dense on the left texel, bare on the right one, over the page x 0..50.
    Texels halves({255, 0, 0, 255, 0, 0, 0, 255}, 2);
    DensityMap* held = DensityMap::load("GrassLoaderTest/halves.png", halves.box(), CHANNEL_RED);
    GrassLayer* layer = loader->addLayer(kMaterial);
    layer->setMapBounds(firstPage().bounds);
    layer->setDensityMap("GrassLoaderTest/halves.png", CHANNEL_RED);
    ASSERT_EQ(layer->getDensityMap(), held);
    const size_t tries = 2000;

    // Nearest texel: tries over the left texel, x 0 to 25, are all kept and those over the right
    // texel none, so about half of 2000 tries stay.
    layer->setDensityMapFilter(MAPFILTER_NONE);
    const std::vector<GrassLoader::Position> nearest =
        loader->_populateGrassList_UnfilteredDM(*layer, firstPage().bounds, tries);
    EXPECT_NEAR(static_cast<double>(nearest.size()), tries / 2.0, tries * 0.05);
    for (const GrassLoader::Position& p : nearest)
        ASSERT_LE(p.x, 25.0f) << "nearest texel: only the dense half";

    // Bilinear: the density falls from the left texel's centre at 12.5 to zero at the right
    // texel's centre at 37.5, so some blades land between 25 and 37.5 and none beyond.
    layer->setDensityMapFilter(MAPFILTER_BILINEAR);
    const std::vector<GrassLoader::Position> smooth =
        loader->_populateGrassList_BilinearDM(*layer, firstPage().bounds, tries);
    size_t inTheRamp = 0;
    for (const GrassLoader::Position& p : smooth)
    {
        ASSERT_LE(p.x, 37.5f) << "bare beyond the right texel's centre";
        inTheRamp += p.x > 25.0f ? 1 : 0;
    }
    EXPECT_GT(inTheRamp, 0u) << "the density falls off between the texel centres";

    // The loader picks the population by the layer's filter.
    layer->setDensity(2000.0f / 2500.0f);
    layer->setDensityMapFilter(MAPFILTER_NONE);
    frame();
    for (const Vertex& v : readVertices(pageMesh(0, 0)))
        ASSERT_LE(v.position.x + 25.0f, 25.0f + 1.0f) << "within a blade's half width of the dense half";
    // Clearing the density map drops the layer's reference, leaving only the one taken when the
    // map was loaded.
    layer->setDensityMap("");
    EXPECT_EQ(held->getReferenceCount(), 1u) << "the layer let its map go";
    held->unload();
}

TEST_F(GrassLoaderTest, EveryMeshNodeAndCloneGoesWithItsPage)
{
    // Taken before anything loads, so leftovers from earlier tests do not affect the counts.
    const size_t meshesBefore = meshCount();
    const unsigned short nodesBefore = sceneMgr->getRootSceneNode()->numChildren();
    loader->addLayer(kMaterial)->setDensity(0.02f);
    GrassLayer* crossed = loader->addLayer(kMaterial);
    crossed->setDensity(0.01f);
    crossed->setRenderTechnique(GRASSTECH_CROSSQUADS);
    // The render queue group set on the loader must reach each clone it makes.
    loader->setRenderQueueGroup(50);
    frame();
    ASSERT_EQ(level->getLoadedPageCount(), 4u);
    // Two layers on four pages: 8 meshes and 8 scene nodes, one of each per layer and page.
    EXPECT_EQ(meshCount(), meshesBefore + 8) << "one mesh per layer and page";
    EXPECT_EQ(loader->getLiveMeshCount(), 8u);
    EXPECT_EQ(sceneMgr->getRootSceneNode()->numChildren(), nodesBefore + 8);

    const std::vector<Ogre::SceneNode*>& nodes = page(0, 0).getNodes();
    ASSERT_EQ(nodes.size(), 2u);
    const auto* firstClone = static_cast<Ogre::Entity*>(nodes[0]->getAttachedObject(0));
    const auto* secondClone = static_cast<Ogre::Entity*>(nodes[1]->getAttachedObject(0));
    EXPECT_EQ(nodes[0]->getPosition(), Ogre::Vector3(25.0f, 0.0f, 25.0f));
    EXPECT_EQ(firstClone->getRenderQueueGroup(), 50);
    EXPECT_FALSE(firstClone->getCastShadows());
    // A mesh's template entity takes the next "GrassLDR" name; the clones count on their own.
    EXPECT_EQ(serial(secondClone->getMesh()->getName(), "GrassLDR"),
              serial(firstClone->getMesh()->getName(), "GrassLDR") + 2);
    // The page's clones count up by one per layer.
    EXPECT_EQ(serial(secondClone->getName(), "GrassPage"), serial(firstClone->getName(), "GrassPage") + 1);

    // (10, 10) lies in page (0, 0); reloading it frees that page's two meshes and nodes, leaving 6
    // of the 8 meshes.
    pager->reloadGeometryPage(Ogre::Vector3(10.0f, 0.0f, 10.0f));
    EXPECT_EQ(meshCount(), meshesBefore + 6);
    EXPECT_TRUE(page(0, 0).getNodes().empty());
    pager->reloadGeometry();
    EXPECT_EQ(meshCount(), meshesBefore);
    EXPECT_EQ(sceneMgr->getRootSceneNode()->numChildren(), nodesBefore);

    // Layers that keep nothing make nothing, and the page holds no data of the loader's.
    for (const auto& layer : loader->getLayers())
        layer->setDensity(0.0f);
    frame();
    ASSERT_EQ(level->getLoadedPageCount(), 4u);
    EXPECT_EQ(meshCount(), meshesBefore);
    EXPECT_EQ(page(1, 1).getUserData(), nullptr);

    for (const auto& layer : loader->getLayers())
        layer->setDensity(0.02f);
    pager->reloadGeometry();
    frame();
    EXPECT_EQ(meshCount(), meshesBefore + 8);
    // Destroying the pager with pages loaded frees their meshes through the loader, which is still
    // alive.
    pager.reset();
    EXPECT_EQ(meshCount(), meshesBefore) << "deleting the pager frees the meshes of loaded pages";
    EXPECT_EQ(loader->getLiveMeshCount(), 0u);
}

TEST_F(GrassLoaderTest, LayersNeedAnExistingMaterialAndRebuildOnlyOnChange)
{
    // An unknown material throws ItemIdentityException naming it, and no layer is added.
    try
    {
        loader->addLayer("GrassLoaderTest/NoSuchMaterial");
        FAIL() << "an unknown material is refused";
    }
    catch (const Ogre::ItemIdentityException& error)
    {
        EXPECT_NE(error.getDescription().find("GrassLoaderTest/NoSuchMaterial"), std::string::npos);
    }
    EXPECT_TRUE(loader->getLayers().empty());

    GrassLayer* layer = loader->addLayer(kMaterial);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool dirty;
    };
    // Each change follows a call to _updateShaders that cleared the flag: setting a value again
    // leaves it clear, a new maximum height, blending, technique, fade technique or animation sets
    // it, and sway speed with density does not.
    const Case cases[] = {
        {"the same maximum height", [&] { layer->setMaximumSize(2.0f, 1.0f); }, false},
        {"a new maximum height", [&] { layer->setMaximumSize(2.0f, 0.6f); }, true},
        {"the same techniques", [&] { layer->setRenderTechnique(GRASSTECH_QUAD, false); }, false},
        {"blending", [&] { layer->setRenderTechnique(GRASSTECH_QUAD, true); }, true},
        {"sprites", [&] { layer->setRenderTechnique(GRASSTECH_SPRITE, true); }, true},
        {"the same fade", [&] { layer->setFadeTechnique(FADETECH_ALPHA); }, false},
        {"growing", [&] { layer->setFadeTechnique(FADETECH_GROW); }, true},
        {"animation", [&] { layer->setAnimationEnabled(true); }, true},
        {"sway and density", [&] { layer->setSwaySpeed(3.0f); layer->setDensity(4.0f); }, false},
        {"the same material", [&] { layer->setMaterialName(kMaterial); }, false},
    };
    for (const Case& c : cases)
    {
        layer->_updateShaders(false);
        ASSERT_FALSE(layer->isShaderDirty());
        c.change();
        EXPECT_EQ(layer->isShaderDirty(), c.dirty) << c.what;
    }
    // Without vertex programs the layer draws with its own material.
    layer->_updateShaders(false);
    EXPECT_EQ(layer->getMaterial()->getName(), kMaterial);
}

TEST_F(GrassLoaderTest, TheProgramVariantFadesTheGrassOutInsideTheFirstLevelsRange)
{
    // While programs lives, _updateShaders(true) is expected to find vertex programs and build a
    // variant material for each setting.
    OfflinePrograms programs;
    // Two levels, so the fade range shows which level's far range it comes from.
    GeometryPager grass(sceneMgr->getCamera("Viewer"), 50.0f, [this] { return nowMs; });
    grass.setBounds(TBounds(0.0f, 0.0f, 100.0f, 100.0f));
    grass.addDetailLevel<GrassPage>(100.0f, 0.0f);
    grass.addDetailLevel<GrassPage>(300.0f, 0.0f);
    TestGrassLoader grassLoader(&grass);
    // Every variant expects the first level's far range of 100 divided by 1.225, about 81.63; the
    // second level's 300 plays no part.
    const float fadeRange = 100.0f / 1.225f;

    struct Case
    {
        const char* what;
        bool animate, blend;
        GrassTechnique technique;
        FadeTechnique fade;
        const char* program;
        float grassHeight;  // 0: the program has none
    };
    // Each case expects a material named kMaterial, an underscore and the vertex program, and a
    // grassHeight constant only when growing: 0.63 for a maximum height of 0.6.
    const Case cases[] = {
        {"the race's grass", true, true, GRASSTECH_QUAD, FADETECH_ALPHA, "GrassVS_anim_blend_0_0_vp", 0.0f},
        {"still sprites", false, false, GRASSTECH_SPRITE, FADETECH_ALPHA, "GrassVS_2_0_vp", 0.0f},
        {"growing cross quads", false, true, GRASSTECH_CROSSQUADS, FADETECH_GROW, "GrassVS_blend_1_1_0.6_vp", 0.63f},
    };
    std::vector<std::string> variants;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GrassLayer* layer = grassLoader.addLayer(kMaterial);
        layer->setMaximumSize(1.2f, 0.6f);
        layer->setRenderTechnique(c.technique, c.blend);
        layer->setFadeTechnique(c.fade);
        layer->setAnimationEnabled(c.animate);
        layer->_updateShaders(true);
        EXPECT_FALSE(layer->isShaderDirty());

        const Ogre::MaterialPtr& material = layer->getMaterial();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->getName(), std::string(kMaterial) + "_" + c.program);
        variants.push_back(material->getName());
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        ASSERT_TRUE(pass->hasVertexProgram());
        EXPECT_EQ(pass->getVertexProgramName(), c.program);
        EXPECT_FALSE(pass->getLightingEnabled());

        const Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
        // Reads a named float constant, or -1 when the program has none, which the fade range
        // check would then catch.
        const auto value = [&](const char* name) {
            const Ogre::GpuConstantDefinition* definition = params->_findNamedConstantDefinition(name);
            return definition ? *params->getFloatPointer(definition->physicalIndex) : -1.0f;
        };
        EXPECT_NEAR(value("fadeRange"), fadeRange, 1e-4f);
        if (c.grassHeight > 0.0f)
        {
            EXPECT_NEAR(value("grassHeight"), c.grassHeight, 1e-6f);
        }
        // The world-view-projection matrix and the object-space camera position must be bound as
        // automatic constants.
        for (const auto& automatic : {std::make_pair("worldViewProj", Ogre::GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX),
                                      std::make_pair("camPos", Ogre::GpuProgramParameters::ACT_CAMERA_POSITION_OBJECT_SPACE)})
        {
            const Ogre::GpuProgramParameters::AutoConstantEntry* entry = params->findAutoConstantEntry(automatic.first);
            ASSERT_NE(entry, nullptr) << automatic.first;
            EXPECT_EQ(entry->paramType, automatic.second) << automatic.first;
        }
    }
    // The variants are shared by name: none may outlive the programs they draw with.
    for (const std::string& variant : variants)
        Ogre::MaterialManager::getSingleton().remove(variant, Ogre::RGN_DEFAULT);
}

TEST(GrassLayerTest, TheWavePhaseStaysWithinAFullTurn)
{
    struct Case
    {
        const char* what;
        float phase, speed, seconds, expected;
    };
    const float turn = Ogre::Math::TWO_PI;
    // The phase grows by speed times seconds times pi, e.g. 0.5 * 0.2 gives 0.1 pi; past a full
    // turn one turn comes off, while exactly 2 pi is kept rather than wrapped to 0.
    const Case cases[] = {
        {"a step", 1.0f, 0.5f, 0.2f, 1.0f + 0.1f * Ogre::Math::PI},
        {"a full turn stays", turn, 1.0f, 0.0f, turn},
        {"past a turn wraps", 6.0f, 1.0f, 0.2f, 6.0f + 0.2f * Ogre::Math::PI - turn},
        {"a frame of almost a period", 0.5f, 1.0f, 1.99f, 0.5f + 1.99f * Ogre::Math::PI - turn},
    };
    for (const Case& c : cases)
    {
        // Even a step of almost a period, 0.5 + 1.99 pi, lands within 0 to 2 pi after one wrap, at
        // about 0.47.
        const float phase = GrassLayer::advanceWavePhase(c.phase, c.speed, c.seconds);
        EXPECT_NEAR(phase, c.expected, 1e-5f) << c.what;
        EXPECT_GE(phase, 0.0f) << c.what;
        EXPECT_LE(phase, turn) << c.what;
    }
}
}
