// The tree loaders: what a planted tree comes back as (packing, clamping, wrapping), trees
// at and past the bounds, the iterators, deleting, and the instances a loaded page gets,
// tinted by the colour map laid over the loader's bounds.
#include "BatchMeshes.h"
#include "HeadlessOgre.h"
#include "paging/ColorMap.h"
#include "paging/GeometryPage.h"
#include "paging/GeometryPager.h"
#include "paging/TreeIterator.h"
#include "paging/TreeLoader2D.h"
#include "paging/TreeLoader3D.h"

#include <OGRE/Ogre.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// One recorded addEntity call: what a loaded page was handed for a single tree.
struct Instance
{
    Ogre::Entity* entity;
    Ogre::Vector3 position;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
    Ogre::ColourValue colour;
};

// A function-local static, because the pager creates the pages itself and the test holds no handle
// on them; SetUp and the colour-map test clear it between loads.
std::vector<Instance>& loadedInstances()
{
    static std::vector<Instance> instances;
    return instances;
}

// Keeps what the loader hands it, all pages in one list.
class CapturingPage : public GeometryPage
{
public:
    // Only addEntity records anything; the other overrides do nothing, so building, fading and
    // showing pages has no effect here.
    void init(GeometryPager*) override {}
    void addEntity(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                   const Ogre::Vector3& scale, const Ogre::ColourValue& colour) override
    {
        loadedInstances().push_back({entity, position, rotation, scale, colour});
    }
    void build() override {}
    void removeEntities() override {}
    void setFade(bool, float, float) override {}
    void setVisible(bool) override {}
};

// The pager's page size: over the 200 x 200 bounds this gives four pages a side, and the cases
// place trees in cells of this width.
constexpr float kPage = 50.0f;
// One step of the byte a yaw is packed into: 360 / 255, about 1.412 degrees.
constexpr float kYawStep = 360.0f / 255.0f;

class TreeLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadedInstances().clear();
        sceneMgr = HeadlessOgre::createSceneManager();
        camera = sceneMgr->createCamera("Viewer");
        // The camera stands at (100, 2, 100), the middle of the bounds, so every page is within
        // the 1000-unit detail level that loadAll adds.
        eye = sceneMgr->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(100.0f, 2.0f, 100.0f));
        eye->attachObject(camera);
        // The pager reads time from nowMs through this lambda, so only loadAll moves its clock.
        pager = std::make_unique<GeometryPager>(camera, kPage, [this] { return nowMs; });
        pager->setBounds(TBounds(0.0f, 0.0f, 200.0f, 200.0f));
        BatchMeshes::Layout layout;
        // Two entities from meshes of the same layout, so trees can be told apart by entity alone.
        tree = sceneMgr->createEntity(BatchMeshes::make("TreeLoaderTest.mesh", layout));
        other = sceneMgr->createEntity(BatchMeshes::make("TreeLoaderTest2.mesh", layout));
    }

    void TearDown() override
    {
        // The pager holds the camera of this scene manager, so it is released before the manager
        // is destroyed.
        pager.reset();
        HeadlessOgre::root().destroySceneManager(sceneMgr);
    }

    // The pages unload through their loader: they must go before it does.
    struct Paged
    {
        GeometryPager* pager;
        // Removing the detail levels unloads the pages; in each test Paged is declared after the
        // loader, so it is destroyed first.
        ~Paged() { pager->removeDetailLevels(); }
    };

    // Every page in range, loaded until the result goes.
    [[nodiscard]] Paged loadAll(PageLoader& loader)
    {
        // The pager keeps a pointer to loader, which must outlive the returned Paged.
        pager->setPageLoader(&loader);
        pager->addDetailLevel<CapturingPage>(1000.0f, 0.0f);
        // Forty updates 20 ms apart on the pager's clock; the cases expect every page loaded after
        // them.
        for (int i = 0; i < 40; ++i)
        {
            nowMs += 20;
            pager->update();
        }
        return Paged{pager.get()};
    }

    // Drains a copy of the iterator into a vector, in the order the iterator yields trees.
    static std::vector<TreeRef> all(TreeIterator3D it)
    {
        std::vector<TreeRef> trees;
        while (it.hasMoreElements())
            trees.push_back(it.getNext());
        return trees;
    }

    Ogre::SceneManager* sceneMgr = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* eye = nullptr;
    std::unique_ptr<GeometryPager> pager;
    Ogre::Entity* tree = nullptr;
    Ogre::Entity* other = nullptr;
    uint32_t nowMs = 0;
};
}

TEST_F(TreeLoaderTest, ScaleAndYawArePackedAfterClampingAndWrapping)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Yaw is wrapped into 0..360 and packed as a whole number of kYawStep steps: -90 becomes 270,
    // step 191; 765 becomes 45, step 31; 359.99 gives 254.99, step 254. Scale is clamped to 0..2
    // and packed to a byte: 1.0 gives 127.5, stored 127, read back 127 * 2 / 255; 5 becomes 2,
    // byte 255. NaN yaw gives 0 and NaN scale the bottom.
    struct Case
    {
        float yaw, scale;
        float expectedYaw, expectedScale;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 127 * 2.0f / 255},
        {359.0f, 0.0f, 254 * kYawStep, 0.0f},
        {359.99f, 2.0f, 254 * kYawStep, 2.0f},  // never the byte of a full turn
        {-90.0f, 1.0f, 191 * kYawStep, 127 * 2.0f / 255},
        {720.0f + 45.0f, 1.0f, 31 * kYawStep, 127 * 2.0f / 255},
        {nan, 5.0f, 0.0f, 2.0f},   // above the range: its top
        {10.0f, -3.0f, 7 * kYawStep, 0.0f},  // below: its bottom
        {10.0f, nan, 7 * kYawStep, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " scale " << c.scale);
        // A fresh loader per case, so the iterator yields just this tree.
        TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
        ASSERT_TRUE(loader.addTree(tree, Ogre::Vector3(20.0f, 7.5f, 30.0f), c.yaw, c.scale));
        const std::vector<TreeRef> trees = all(TreeIterator3D(loader));
        ASSERT_EQ(trees.size(), 1u);
        EXPECT_NEAR(Ogre::Degree(trees[0].yaw).valueDegrees(), c.expectedYaw, 1e-3);
        EXPECT_NEAR(trees[0].scale, c.expectedScale, 1e-5);
        // Height comes back as given, while x and z come back within one 65535th of a page plus
        // rounding.
        EXPECT_FLOAT_EQ(trees[0].position.y, 7.5f);
        EXPECT_NEAR(trees[0].position.x, 20.0f, kPage / 65535 + 1e-4);
        EXPECT_NEAR(trees[0].position.z, 30.0f, kPage / 65535 + 1e-4);
    }
}

TEST_F(TreeLoaderTest, ScaleRangeRunsFromMinimumOverSpan)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    // The cases expect the range to run from the minimum up to the minimum plus the value set as
    // maximum, here 0.5 to 1.5: 1.5 packs to the top byte and reads back exactly, and 0.25 clamps
    // up to 0.5.
    loader.setMinimumScale(0.5f);
    loader.setMaximumScale(1.0f);
    loader.addTree(tree, Ogre::Vector3(1.0f, 0.0f, 1.0f), 0.0f, 1.5f);
    loader.addTree(tree, Ogre::Vector3(2.0f, 0.0f, 1.0f), 0.0f, 0.25f);
    const std::vector<TreeRef> trees = all(TreeIterator3D(loader));
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_FLOAT_EQ(trees[0].scale, 1.5f);
    EXPECT_FLOAT_EQ(trees[1].scale, 0.5f);
}

TEST_F(TreeLoaderTest, PositionsOutsideTheBoundsAreRefused)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points on the far edge are accepted (the corner case plants at 200, 200), but 200.5,
    // anything negative, 1e9 and NaN are refused with false.
    for (const Ogre::Vector3& at : {Ogre::Vector3(-0.01f, 0, 10), Ogre::Vector3(10, 0, 200.5f),
                                    Ogre::Vector3(1e9f, 0, 10), Ogre::Vector3(nan, 0, 10)})
        EXPECT_FALSE(loader.addTree(tree, at, 0.0f, 1.0f)) << at;
    // Refused trees leave nothing behind for the iterator.
    EXPECT_FALSE(TreeIterator3D(loader).hasMoreElements());

    TreeLoader2D flat(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    EXPECT_FALSE(flat.addTree(tree, Ogre::Vector2(-5.0f, 5.0f), 0.0f));
    EXPECT_FALSE(TreeIterator2D(flat).hasMoreElements());
}

TEST_F(TreeLoaderTest, EmptyLoaderIteratesNothingAndThrowsPastTheEnd)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    TreeIterator3D it(loader);
    EXPECT_FALSE(it.hasMoreElements());
    try
    {
        // Reading past the end throws InvalidStateException rather than returning an empty
        // reference.
        it.getNext();
        FAIL() << "no exception";
    }
    catch (const Ogre::InvalidStateException& e)
    {
        EXPECT_EQ(e.getDescription(), "Cannot read past end of TreeIterator list");
    }

    loader.addTree(tree, Ogre::Vector3(5, 0, 5), 0.0f);
    TreeIterator3D one(loader);
    one.getNext();
    EXPECT_FALSE(one.hasMoreElements());
    // After the last tree is consumed, moveNext throws as well.
    EXPECT_THROW(one.moveNext(), Ogre::InvalidStateException);
}

TEST_F(TreeLoaderTest, IteratorWalksEntitiesThenCellsXFastest)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    loader.addTree(tree, Ogre::Vector3(10, 0, 60), 0.0f);   // cell (0, 1)
    loader.addTree(other, Ogre::Vector3(10, 0, 10), 0.0f);  // the second entity
    loader.addTree(tree, Ogre::Vector3(60, 0, 10), 0.0f);   // cell (1, 0)
    loader.addTree(tree, Ogre::Vector3(70, 0, 10), 0.0f);   // cell (1, 0), after
    // Trees come out grouped by entity in the order the entities were first added, then cell by
    // cell with x varying fastest, then in insertion order within a cell: cell (1, 0) on row 0
    // comes before cell (0, 1), and the other entity's tree comes last.
    const std::vector<TreeRef> trees = all(TreeIterator3D(loader));
    ASSERT_EQ(trees.size(), 4u);
    const float expectedX[] = {60, 70, 10, 10};
    const Ogre::Entity* expectedEntity[] = {tree, tree, tree, other};
    for (size_t i = 0; i < trees.size(); ++i)
    {
        EXPECT_NEAR(trees[i].position.x, expectedX[i], 1e-3) << i;
        EXPECT_EQ(trees[i].entity, expectedEntity[i]) << i;
    }
}

TEST_F(TreeLoaderTest, LoadedPagesGetTheirTreesWhiteWithoutColourMap)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    // Yaw 90 packs to 90 / kYawStep = 63.75, step 63, and scale 1 to 127 * 2 / 255.
    loader.addTree(tree, Ogre::Vector3(25.0f, 3.0f, 75.0f), 90.0f, 1.0f);
    loader.addTree(tree, Ogre::Vector3(200.0f, 1.0f, 200.0f), 0.0f, 1.0f);  // the far corner
    const Paged paged = loadAll(loader);
    ASSERT_EQ(loadedInstances().size(), 2u);
    bool sawCorner = false;
    for (const Instance& instance : loadedInstances())
    {
        EXPECT_EQ(instance.entity, tree);
        EXPECT_EQ(instance.colour, Ogre::ColourValue::White);
        EXPECT_FLOAT_EQ(instance.scale.x, 127 * 2.0f / 255);
        EXPECT_EQ(instance.scale.x, instance.scale.z);
        // Only the corner tree has x above 150; its rotation is not checked.
        if (instance.position.x > 150.0f)
        {
            sawCorner = true;
            EXPECT_NEAR(instance.position.z, 200.0f, 1e-3);
            continue;
        }
        EXPECT_NEAR(instance.position.x, 25.0f, 1e-3);
        EXPECT_FLOAT_EQ(instance.position.y, 3.0f);
        // A yaw about the vertical axis turns +z toward +x by sin(yaw), so facing.x checks the
        // decoded yaw of 63 steps.
        const Ogre::Vector3 facing = instance.rotation * Ogre::Vector3::UNIT_Z;
        EXPECT_NEAR(facing.x, std::sin(Ogre::Degree(63 * kYawStep).valueRadians()), 1e-4);
    }
    EXPECT_TRUE(sawCorner) << "a tree on the far edge loads with the last page";
}

TEST_F(TreeLoaderTest, LoadedTreesTakeTheColourMapsColourWhereTheyStand)
{
    // A map of four colours over the loader's bounds, narrower than the geometry's 200 x 200:
    // each quarter 60 x 80 world units.
    const TBounds bounds(0.0f, 0.0f, 120.0f, 160.0f);
    uint8_t rgba[] = {200, 30, 30, 255, 30, 180, 40, 255,    // the top row: red, green
                      40, 60, 220, 255, 230, 210, 20, 255};  // the bottom: blue, yellow
    // ColourValue's alpha defaults to 1, matching the opaque texels, so the comparison covers all
    // four components.
    const auto colour = [&rgba](int texel) {
        return Ogre::ColourValue(rgba[texel * 4] / 255.0f, rgba[texel * 4 + 1] / 255.0f, rgba[texel * 4 + 2] / 255.0f);
    };
    const std::string name = "TreeLoaderTest/quarters.png";
    // The texture can't be read without a render system: the loader finds its texels already
    // shared under the texture's name.
    ColorMap* held = ColorMap::load(name, Ogre::PixelBox(2, 2, 1, Ogre::PF_BYTE_RGBA, rgba), CHANNEL_COLOR);
    HeadlessOgre::rootWithTextures();
    // A texture under the same name gives setColorMap something to take; its texels come from the
    // map registered above.
    const Ogre::TexturePtr texture =
        Ogre::TextureManager::getSingleton().create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);

    // Where a tree is planted and the colour of its texel: quarters are 60 x 80, so x 30 and 70
    // fall in columns 0 and 1 and z 40 and 90 in rows 0 and 1, giving texels 0 to 3.
    struct Planted
    {
        Ogre::Vector2 at;
        Ogre::ColourValue colour;
    };
    // x 70 and z 90 are in the map's far halves, though in the near halves of the geometry
    // and of the whole pages the loader covers (150 x 200).
    const Planted planted[] = {{{30.0f, 40.0f}, colour(0)},
                               {{70.0f, 40.0f}, colour(1)},
                               {{30.0f, 90.0f}, colour(2)},
                               {{70.0f, 90.0f}, colour(3)}};
    struct Case
    {
        const char* name;
        // A factory, so each case builds its loader only after the captures are cleared.
        std::function<std::unique_ptr<PageLoader>()> plant;
    } cases[] = {
        {"3D",
         [&] {
             auto loader = std::make_unique<TreeLoader3D>(pager.get(), bounds);
             loader->setColorMap(texture);
             for (const Planted& p : planted)
                 loader->addTree(tree, Ogre::Vector3(p.at.x, 5.0f, p.at.y), 0.0f);
             return loader;
         }},
        {"2D",
         [&] {
             auto loader = std::make_unique<TreeLoader2D>(pager.get(), bounds);
             loader->setColorMap(texture);
             for (const Planted& p : planted)
                 loader->addTree(tree, p.at, 0.0f);
             return loader;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loadedInstances().clear();
        // Declared before paged, so the pages unload before the loader goes.
        const std::unique_ptr<PageLoader> loader = c.plant();
        const Paged paged = loadAll(*loader);
        ASSERT_EQ(loadedInstances().size(), std::size(planted));
        for (const Planted& p : planted)
        {
            // Instances are matched by position within 0.01, since the cases do not fix the order
            // in which pages hand them over.
            const auto standsThere = [&p](const Instance& i) {
                return std::abs(i.position.x - p.at.x) < 1e-2f && std::abs(i.position.z - p.at.y) < 1e-2f;
            };
            const auto found = std::find_if(loadedInstances().begin(), loadedInstances().end(), standsThere);
            ASSERT_NE(found, loadedInstances().end()) << p.at;
            EXPECT_EQ(found->colour, p.colour) << "the tree at " << p.at;
        }
    }
    // Removes the texture and drops the reference taken by the load above.
    Ogre::TextureManager::getSingleton().remove(texture);
    held->unload();
}

TEST_F(TreeLoaderTest, PagesOutsideTheLoaderBoundsGetNoTrees)
{
    // The loader covers only the top-left page of the geometry.
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 40.0f, 40.0f));
    loader.addTree(tree, Ogre::Vector3(10, 0, 10), 0.0f);
    // (120, 120) lies outside the loader's 40 x 40 bounds, so addTree refuses it although the
    // geometry covers that point.
    EXPECT_FALSE(loader.addTree(tree, Ogre::Vector3(120, 0, 120), 0.0f));
    const Paged paged = loadAll(loader);
    // Pages beyond the loader's bounds add no instances, leaving only the tree at (10, 10).
    ASSERT_EQ(loadedInstances().size(), 1u);
    EXPECT_NEAR(loadedInstances()[0].position.x, 10.0f, 1e-3);
}

TEST_F(TreeLoaderTest, TwoDimensionalTreesStandOnTheHeightFunction)
{
    TreeLoader2D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    loader.addTree(tree, Ogre::Vector2(30.0f, 40.0f), 0.0f);
    {
        TreeIterator2D flat(loader);
        ASSERT_TRUE(flat.hasMoreElements());
        // Without a height function a 2D tree stands at y 0; peekNext reads it without advancing.
        EXPECT_EQ(flat.peekNext().position.y, 0.0f);
    }
    loader.setHeightFunction([](float x, float z) { return x + z; });
    TreeIterator2D it(loader);
    // Once set, the function gives the height for both the iterator and the loaded page: 30 + 40 =
    // 70.
    EXPECT_NEAR(it.getNext().position.y, 70.0f, 1e-2);
    const Paged paged = loadAll(loader);
    ASSERT_EQ(loadedInstances().size(), 1u);
    EXPECT_NEAR(loadedInstances()[0].position.y, 70.0f, 1e-2);
}

TEST_F(TreeLoaderTest, DeleteTreesTakesThoseWithinTheRadius)
{
    TreeLoader3D loader(pager.get(), TBounds(0.0f, 0.0f, 200.0f, 200.0f));
    loader.addTree(tree, Ogre::Vector3(0, 0, 0), 0.0f);  // decodes exactly
    loader.addTree(tree, Ogre::Vector3(0.5f, 0, 0), 0.0f);
    loader.addTree(other, Ogre::Vector3(48, 0, 0), 0.0f);
    loader.addTree(tree, Ogre::Vector3(52, 0, 0), 0.0f);  // the next cell
    loader.addTree(tree, Ogre::Vector3(100, 0, 100), 0.0f);

    // Radius 0 still takes the tree at the origin, whose distance is exactly 0, leaving 4.
    loader.deleteTrees(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(all(TreeIterator3D(loader)).size(), 4u);
    // The circle from x 47 to 53 spans cells 0 and 1; limited to tree, it takes the tree at 52 and
    // keeps the other entity's at 48.
    loader.deleteTrees(50.0f, 0.0f, 3.0f, tree);  // only this entity, across two cells
    std::vector<TreeRef> left = all(TreeIterator3D(loader));
    ASSERT_EQ(left.size(), 3u);
    // Without an entity the same circle takes the tree at 48, leaving those at 0.5 and (100, 100).
    loader.deleteTrees(50.0f, 0.0f, 3.0f);
    left = all(TreeIterator3D(loader));
    ASSERT_EQ(left.size(), 2u);
    for (const TreeRef& t : left)
        EXPECT_NE(t.entity, other);
}
