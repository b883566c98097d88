// The grid of a detail level along scripted camera paths: which pages load, show, queue,
// expire and scroll.
#include "PagingFakes.h"

#include "paging/GeometryPager.h"

#include <OGRE/OgreException.h>

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Drives one detail level of a GeometryPager through scripted camera positions and checks its page
// grid through the RecordingPage and RecordingLoader fakes, which record loads, unloads,
// visibility and fades. The Level helper builds a pager with a page size, optional bounds and a
// loader, then adds one level whose near range is 0. Each frame then calls that level's update
// directly with an elapsed time, camera position and speed, with caching allowed and no previous
// level. kFrameMs is the elapsed time a frame reports unless a test passes its own.
constexpr uint32_t kFrameMs = 20;

// Grid cells are indexed from 0 on each axis, not by world page index; the cast holds because
// every level in these tests is created with RecordingPage.
RecordingPage& pageAt(const GeometryPageManager& level, int x, int z)
{
    GeometryPage* page = level.getGridPage(x, z);
    EXPECT_NE(page, nullptr);
    return static_cast<RecordingPage&>(*page);
}

struct Level
{
    RecordingLoader loader;  // outlives the pager, which unloads through it
    GeometryPager pager;
    // Set by the constructor to the level the pager adds; this struct only points at it.
    GeometryPageManager* level = nullptr;

    Level(float pageSize, const TBounds* bounds, float farRange)
    {
        // Page size, bounds and loader are set before any level exists, because the layout setters
        // throw once a level has been added, as the last test checks.
        pager.setPageSize(pageSize);
        // Without bounds the pager stays infinite, which the infinite-grid tests rely on.
        if (bounds)
            pager.setBounds(*bounds);
        pager.setPageLoader(&loader);
        level = pager.addDetailLevel<RecordingPage>(farRange, 0.0f);
    }

    void frame(const Ogre::Vector3& camPos, uint32_t deltaMs = kFrameMs,
               const Ogre::Vector3& speed = Ogre::Vector3::ZERO)
    {
        // update takes the cache permission by reference; a fresh true each frame lets this level
        // load a queued page whenever its interval allows.
        bool enableCache = true;
        level->update(deltaMs, camPos, speed, enableCache, nullptr);
    }
};
}

TEST(GeometryPageManagerTest, BoundedGridCoversTheEdgeStripsToo)
{
    // 250 units at 100 a page round up to 3 pages a side, so the grid reaches 300 and its last
    // column holds the strip from 200 to 250.
    const TBounds bounds(0.0f, 0.0f, 250.0f, 250.0f);
    Level tl(100.0f, &bounds, 70.0f);
    EXPECT_FALSE(tl.level->isInfinite());
    ASSERT_EQ(tl.level->getGridSize(), 3);
    EXPECT_FLOAT_EQ(tl.level->getGridBounds().right, 300.0f);

    // A camera in the last half page sees the edge strip's page.
    tl.frame(Ogre::Vector3(240.0f, 5.0f, 240.0f));
    // Cell (2, 2) spans 200 to 300 on both axes, so its centre (250, 0, 250) lies past the bounds,
    // 10 units in x and z from the camera and well inside the far range of 70; no cell 3 exists.
    RecordingPage& corner = pageAt(*tl.level, 2, 2);
    EXPECT_TRUE(corner.isLoaded());
    EXPECT_TRUE(corner.shown);
    EXPECT_EQ(corner.getCenterPoint(), Ogre::Vector3(250.0f, 0.0f, 250.0f));
    EXPECT_EQ(tl.level->getGridPage(3, 2), nullptr);
}

TEST(GeometryPageManagerTest, PagesAreLaidOutFromTheBoundsWithWorldIndices)
{
    // Bounds 400 units wide starting at x -200 and z 100: the first cell's world indices are -200
    // / 100 = -2 and 100 / 100 = 1, hence x - 2 and z + 1 below.
    const TBounds bounds(-200.0f, 100.0f, 200.0f, 500.0f);
    Level tl(100.0f, &bounds, 70.0f);
    ASSERT_EQ(tl.level->getGridSize(), 4);
    for (int x = 0; x < 4; ++x)
    {
        for (int z = 0; z < 4; ++z)
        {
            const RecordingPage& page = pageAt(*tl.level, x, z);
            // Building the level initialises each of the 16 pages exactly once, before any frame.
            EXPECT_EQ(page.initCalls, 1);
            EXPECT_EQ(page.getXIndex(), x - 2);
            EXPECT_EQ(page.getZIndex(), z + 1);
            EXPECT_FLOAT_EQ(page.getCenterPoint().x, -150.0f + 100.0f * x);
            EXPECT_FLOAT_EQ(page.getCenterPoint().z, 150.0f + 100.0f * z);
        }
    }
}

TEST(GeometryPageManagerTest, FarOutsideABoundedGridNothingIsTouched)
{
    const TBounds bounds(0.0f, 0.0f, 200.0f, 200.0f);
    Level tl(100.0f, &bounds, 70.0f);
    // Cameras far off the bounds on either side, one so far that its page index is beyond int
    // range; none may load or queue a page.
    for (const Ogre::Vector3 camPos : {Ogre::Vector3(-1000.0f, 0.0f, 50.0f),
                                       Ogre::Vector3(50.0f, 0.0f, 5000.0f),
                                       Ogre::Vector3(-1e9f, 0.0f, 1e9f)})
        tl.frame(camPos);
    EXPECT_EQ(tl.loader.loads, 0);
    EXPECT_EQ(tl.level->getPendingPageCount(), 0u);
}

TEST(GeometryPageManagerTest, InfiniteGridIsSizedByTheRangeAndScrollsWithTheCamera)
{
    Level tl(50.0f, nullptr, 70.0f);
    ASSERT_TRUE(tl.level->isInfinite());
    // 70 units of range each side at 50 a page gives 2.8, plus 4 makes 6.8; the grid holds 6
    // cells, so the first grid spans 0 to 300.
    ASSERT_EQ(tl.level->getGridSize(), 6);  // 2 * 70 / 50 + 4
    EXPECT_FLOAT_EQ(tl.level->getGridBounds().right, 300.0f);

    // Fly east and then north; every page must stay where its indices say it is, every page
    // within range must be loaded and shown, and the loader sees each page loaded once at a time.
    Ogre::Vector3 camPos(150.0f, 0.0f, 150.0f);
    // 200 steps of 3 units east then 200 of 4 north carry the camera from (150, 150) to (750,
    // 950), far past the first grid, so it must scroll on both axes.
    for (int step = 0; step < 400; ++step)
    {
        camPos += step < 200 ? Ogre::Vector3(3.0f, 0.0f, 0.0f) : Ogre::Vector3(0.0f, 0.0f, 4.0f);
        tl.frame(camPos);
        for (int x = 0; x < 6; ++x)
        {
            for (int z = 0; z < 6; ++z)
            {
                const RecordingPage& page = pageAt(*tl.level, x, z);
                // A cell's page moves with its indices when the grid scrolls: centre = (index +
                // 0.5) * 50, e.g. index 14 gives 725.
                ASSERT_FLOAT_EQ(page.getCenterPoint().x, (page.getXIndex() + 0.5f) * 50.0f);
                ASSERT_FLOAT_EQ(page.getCenterPoint().z, (page.getZIndex() + 0.5f) * 50.0f);
                // A page scrolled out and waiting to be unloaded may still hold geometry, but it
                // must be hidden.
                if (page.needsUnloading())
                {
                    ASSERT_FALSE(page.shown) << "a page scrolled away keeps nothing on screen";
                }
                const float dx = page.getCenterPoint().x - camPos.x;
                const float dz = page.getCenterPoint().z - camPos.z;
                // Near range is 0 here, so every page whose centre is under 70 units away must be
                // loaded and shown in this same frame.
                if (dx * dx + dz * dz < 70.0f * 70.0f)
                {
                    ASSERT_TRUE(page.isLoaded() && page.shown)
                        << "step " << step << " page " << page.getXIndex() << ","
                        << page.getZIndex();
                }
            }
        }
    }
    // The camera ends at x 750 and z 950, and the grid's left and top edges must have followed
    // past 500 and 600.
    EXPECT_GT(tl.level->getGridBounds().left, 500.0f);
    EXPECT_GT(tl.level->getGridBounds().top, 600.0f);
    // The loader never holds more live pages than the 6 x 6 cells, so scrolled-out pages are
    // unloaded rather than kept.
    EXPECT_LE(tl.loader.liveCount(), 36);
}

TEST(GeometryPageManagerTest, AJumpOffTheGridUnloadsEveryPage)
{
    Level tl(50.0f, nullptr, 70.0f);
    tl.frame(Ogre::Vector3(150.0f, 0.0f, 150.0f));
    ASSERT_GT(tl.loader.liveCount(), 0);
    const int loadedBefore = tl.loader.liveCount();

    // A jump of 100000 units leaves no cell of the old grid in range: each page loaded before is
    // unloaded once, and the pages loaded around the new position match what the loader counts as
    // live.
    tl.frame(Ogre::Vector3(100150.0f, 0.0f, 150.0f));
    EXPECT_EQ(tl.loader.unloads, loadedBefore);
    EXPECT_EQ(tl.loader.liveCount(), static_cast<int>(tl.level->getLoadedPageCount()));
    // A cell near the middle must be loaded again after the jump, so the grid was placed around
    // the new camera within the same frame.
    EXPECT_TRUE(pageAt(*tl.level, 3, 3).isLoaded());
}

TEST(GeometryPageManagerTest, VisibleExactlyBetweenNearAndFarRange)
{
    RecordingLoader loader;
    GeometryPager pager;
    pager.setPageSize(10.0f);
    pager.setBounds(TBounds(0.0f, 0.0f, 400.0f, 400.0f));
    pager.setPageLoader(&loader);
    // This first level is never updated; it only hands its far range of 50 to the next level as
    // that level's near range.
    pager.addDetailLevel<RecordingPage>(50.0f, 0.0f);
    GeometryPageManager* level = pager.addDetailLevel<RecordingPage>(100.0f, 0.0f);
    EXPECT_FLOAT_EQ(level->getNearRange(), 50.0f);

    // (205, 205) is the centre of page (20, 20) in the 40 x 40 grid of 10-unit pages.
    const Ogre::Vector3 camPos(205.0f, 0.0f, 205.0f);
    for (int frame = 0; frame < 200; ++frame)  // long enough to work off the queue
    {
        bool enableCache = true;
        level->update(kFrameMs, camPos, Ogre::Vector3::ZERO, enableCache, nullptr);
    }
    // Every page of the ring is loaded and shown, every other one hidden, loaded or not.
    int shown = 0;
    for (int x = 0; x < level->getGridSize(); ++x)
    {
        for (int z = 0; z < level->getGridSize(); ++z)
        {
            const RecordingPage& page = pageAt(*level, x, z);
            const float distance = page.getCenterPoint().distance(camPos);
            // Near range inclusive, far range exclusive: a centre at exactly 50 counts, one at
            // exactly 100 does not.
            const bool inRing = distance >= 50.0f && distance < 100.0f;
            if (inRing)
            {
                EXPECT_TRUE(page.isLoaded()) << "page at distance " << distance;
            }
            EXPECT_EQ(page.shown, inRing) << "page at distance " << distance;
            shown += page.shown ? 1 : 0;
        }
    }
    // The ring counted on its own, from the page centres of the whole bounds: the grid must
    // not have missed any of it.
    int ring = 0;
    // Counts the ring over all 1600 page centres of the bounds without the grid, so a ring page
    // outside the level's grid would make the totals differ.
    for (int x = 0; x < 40; ++x)
    {
        for (int z = 0; z < 40; ++z)
        {
            const float distance = Ogre::Vector3(x * 10.0f + 5.0f, 0.0f, z * 10.0f + 5.0f).distance(camPos);
            ring += distance >= 50.0f && distance < 100.0f;
        }
    }
    EXPECT_EQ(shown, ring);
}

TEST(GeometryPageManagerTest, QueuedPagesLoadOneAtATimeAtTheInterval)
{
    // Near range 50: the pages nearer than that are only cached, one every 200 ms at rest.
    RecordingLoader loader;
    GeometryPager pager;
    pager.setPageSize(10.0f);
    pager.setBounds(TBounds(0.0f, 0.0f, 400.0f, 400.0f));
    pager.setPageLoader(&loader);
    pager.addDetailLevel<RecordingPage>(50.0f, 0.0f);
    GeometryPageManager* level = pager.addDetailLevel<RecordingPage>(100.0f, 0.0f);
    const Ogre::Vector3 camPos(205.0f, 0.0f, 205.0f);

    bool enableCache = true;
    // A first update with zero elapsed time: pages in the 50 to 100 ring load at once, while those
    // nearer than 50 only join the queue.
    level->update(0, camPos, Ogre::Vector3::ZERO, enableCache, nullptr);
    const int immediate = loader.loads;  // within range: in the same frame
    EXPECT_GT(immediate, 0);
    // More than two pending pages keep the queue from running dry over the next 600 ms, which can
    // take three of them.
    ASSERT_GT(level->getPendingPageCount(), 2u);

    // 30 frames of 20 ms with the camera at rest and a 200 ms interval: queued loads reach
    // elapsedMs / 200, e.g. 1 from 200 to 380 ms and 3 at 600.
    for (uint32_t elapsedMs = kFrameMs; elapsedMs <= 600; elapsedMs += kFrameMs)
    {
        enableCache = true;
        level->update(kFrameMs, camPos, Ogre::Vector3::ZERO, enableCache, nullptr);
        EXPECT_EQ(loader.loads - immediate, static_cast<int>(elapsedMs / 200)) << elapsedMs;
    }

    // Another level that already loaded a queued page this frame holds this one back.
    enableCache = false;
    const int before = loader.loads;
    // With enableCache false even a 1000 ms frame, five intervals long, loads nothing from the
    // queue.
    level->update(1000, camPos, Ogre::Vector3::ZERO, enableCache, nullptr);
    EXPECT_EQ(loader.loads, before);
}

TEST(GeometryPageManagerTest, CacheIntervalShrinksWithSpeedAndNeverBreaks)
{
    Level tl(50.0f, nullptr, 70.0f);
    // Asked before any update: with nothing pending the interval is its 200 ms cap whatever the
    // speed.
    EXPECT_EQ(tl.level->cacheInterval(1.0f), 200u) << "nothing pending";

    RecordingLoader loader;
    GeometryPager pager;
    pager.setPageSize(10.0f);
    pager.setBounds(TBounds(0.0f, 0.0f, 400.0f, 400.0f));
    pager.setPageLoader(&loader);
    pager.addDetailLevel<RecordingPage>(50.0f, 0.0f);
    GeometryPageManager* level = pager.addDetailLevel<RecordingPage>(100.0f, 0.0f);
    // enableCache false lets this update fill the queue without working any of it off.
    bool enableCache = false;
    level->update(0, Ogre::Vector3(205.0f, 0.0f, 205.0f), Ogre::Vector3::ZERO, enableCache, nullptr);
    const auto pending = static_cast<float>(level->getPendingPageCount());
    ASSERT_GT(pending, 0.0f);

    struct Case
    {
        const char* name;
        float speedPerMs;
        uint32_t expectedMs;
    };
    // Expected intervals in ms for a speed in units per ms: tiny and denormal speeds stay at the
    // 200 ms cap, 1 unit a ms gives 8 divided by the pending count with the fraction dropped (40
    // pending gives 0), and huge or infinite speeds give 0.
    const Case cases[] = {
        {"at rest", 0.0f, 200u},
        {"slow: capped", 0.0001f, 200u},
        {"too slow to divide by", 1e-38f, 200u},
        {"denormal speed", 1e-44f, 200u},
        {"fast", 1.0f, static_cast<uint32_t>(8.0f / pending)},
        {"very fast", 1e30f, 0u},
        {"infinite", INFINITY, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level->cacheInterval(c.speedPerMs), c.expectedMs) << c.name;
}

TEST(GeometryPageManagerTest, PagesExpireAfterTheirInactiveLife)
{
    const TBounds bounds(0.0f, 0.0f, 1000.0f, 1000.0f);
    Level tl(50.0f, &bounds, 70.0f);
    // Zero elapsed time for the loading frame, so the page's inactive time starts from nothing.
    tl.frame(Ogre::Vector3(125.0f, 0.0f, 125.0f), 0);
    RecordingPage& page = pageAt(*tl.level, 2, 2);
    ASSERT_TRUE(page.isLoaded());

    // Far away: the page stops being refreshed and ages by 100 ms a frame.
    const Ogre::Vector3 away(900.0f, 0.0f, 900.0f);
    // 20 frames of 100 ms bring the unrefreshed page to 2000 ms; it stays loaded but hidden
    // through each of them.
    for (int frame = 0; frame < 20; ++frame)
    {
        tl.frame(away, 100);
        ASSERT_TRUE(page.isLoaded()) << "frame " << frame;
        EXPECT_FALSE(page.shown);
    }
    // 2000 ms reached in the last frame: unloaded in the next one.
    tl.frame(away, 100);
    // The next frame unloads it, releasing its entities and the loader's record for index (2, 2).
    EXPECT_FALSE(page.isLoaded());
    EXPECT_EQ(page.entities, 0);
    EXPECT_EQ(tl.loader.live[RecordingLoader::Index(2, 2)], 0);
}

TEST(GeometryPageManagerTest, ReloadingUnloadsOnlyLoadedPagesInsideTheGrid)
{
    const TBounds bounds(0.0f, 0.0f, 200.0f, 200.0f);
    Level tl(100.0f, &bounds, 70.0f);
    tl.frame(Ogre::Vector3(50.0f, 0.0f, 50.0f));
    ASSERT_TRUE(pageAt(*tl.level, 0, 0).isLoaded());
    const size_t loaded = tl.level->getLoadedPageCount();

    // x -10 and x 250 lie outside the 2 x 2 grid of 100-unit pages over 0 to 200, so neither
    // reload may unload anything.
    tl.pager.reloadGeometryPage(Ogre::Vector3(-10.0f, 0.0f, 50.0f));
    tl.pager.reloadGeometryPage(Ogre::Vector3(250.0f, 0.0f, 50.0f));
    EXPECT_EQ(tl.loader.unloads, 0);

    // (99, 1) falls in the page spanning 0 to 100 on both axes, cell (0, 0), which alone is
    // unloaded.
    tl.pager.reloadGeometryPage(Ogre::Vector3(99.0f, 0.0f, 1.0f));
    EXPECT_FALSE(pageAt(*tl.level, 0, 0).isLoaded());
    EXPECT_EQ(tl.level->getLoadedPageCount(), loaded - 1);

    // Reloading everything unloads all pages and leaves them for the next frame to load again.
    tl.pager.reloadGeometry();
    EXPECT_EQ(tl.level->getLoadedPageCount(), 0u);
    EXPECT_EQ(tl.loader.liveCount(), 0);
    tl.frame(Ogre::Vector3(50.0f, 0.0f, 50.0f));
    EXPECT_TRUE(pageAt(*tl.level, 0, 0).isLoaded());
}

TEST(GeometryPageManagerTest, DeletingALevelUnloadsItsPagesThroughTheLoader)
{
    Level tl(50.0f, nullptr, 70.0f);
    Ogre::Vector3 camPos(150.0f, 0.0f, 150.0f);
    for (int step = 0; step < 50; ++step)  // scrolls, leaving pages that still hold entities
    {
        camPos.x += 5.0f;
        tl.frame(camPos);
    }
    ASSERT_GT(tl.loader.liveCount(), 0);
    // Removing the levels must hand back to the loader every page still holding entities.
    tl.pager.removeDetailLevels();
    EXPECT_EQ(tl.loader.liveCount(), 0);
}

TEST(GeometryPageManagerTest, TransitionsFadeTheFarEdgeAndTheNextLevelIn)
{
    // The engine offline reports no vertex programs, so the levels are set up by hand here.
    RecordingLoader loader;
    GeometryPager pager;
    pager.setPageSize(10.0f);
    pager.setBounds(TBounds(0.0f, 0.0f, 400.0f, 400.0f));
    pager.setPageLoader(&loader);
    GeometryPageManager* nearLevel = pager.addDetailLevel<RecordingPage>(50.0f, 0.0f);
    GeometryPageManager* farLevel = pager.addDetailLevel<RecordingPage>(100.0f, 0.0f);
    // A 20-unit transition on the near level: its pages fade out from its far range 50 to 70, and
    // the far level, updated with nearLevel as its previous level, fades its own pages in over
    // that band.
    nearLevel->setTransition(20.0f);

    const Ogre::Vector3 camPos(205.0f, 0.0f, 205.0f);
    for (int frame = 0; frame < 300; ++frame)
    {
        bool enableCache = true;
        nearLevel->update(kFrameMs, camPos, Ogre::Vector3::ZERO, enableCache, nullptr);
        farLevel->update(kFrameMs, camPos, Ogre::Vector3::ZERO, enableCache, nearLevel);
    }
    // A near page at 60 units is in its fade band: fading out from 50 to 70.
    const RecordingPage& fadingOut = pageAt(*nearLevel, 26, 20);  // centre (265, 205)
    ASSERT_TRUE(fadingOut.isLoaded());
    EXPECT_TRUE(fadingOut.shown && fadingOut.fadeOn);
    EXPECT_FLOAT_EQ(fadingOut.fadeVisible, 50.0f);
    EXPECT_FLOAT_EQ(fadingOut.fadeInvisible, 70.0f);
    // The far level's page there fades in: whole from 60, gone at 50.
    const RecordingPage& fadingIn = pageAt(*farLevel, 26, 20);
    ASSERT_TRUE(fadingIn.isLoaded());
    EXPECT_TRUE(fadingIn.shown && fadingIn.fadeOn);
    EXPECT_FLOAT_EQ(fadingIn.fadeVisible, 60.0f);
    EXPECT_FLOAT_EQ(fadingIn.fadeInvisible, 50.0f);
}

TEST(GeometryPagerLayoutTest, LevelsAndLayoutAreCheckedWhenSet)
{
    GeometryPager pager;
    // Bounds with unequal sides, with no size, and with right and bottom before left and top each
    // throw, and the pager keeps its empty bounds.
    EXPECT_THROW(pager.setBounds(TBounds(0.0f, 0.0f, 100.0f, 90.0f)),
                 Ogre::InvalidParametersException);
    EXPECT_THROW(pager.setBounds(TBounds(10.0f, 10.0f, 10.0f, 10.0f)),
                 Ogre::InvalidParametersException);
    EXPECT_THROW(pager.setBounds(TBounds(10.0f, 10.0f, 0.0f, 0.0f)),
                 Ogre::InvalidParametersException);
    EXPECT_FLOAT_EQ(pager.getBounds().width(), 0.0f) << "nothing changes on failure";

    // Once a level exists only a larger far range may follow, and page size, infinite mode and
    // bounds are locked until the levels are removed.
    pager.addDetailLevel<RecordingPage>(70.0f, 0.0f);
    EXPECT_THROW(pager.addDetailLevel<RecordingPage>(70.0f, 0.0f), Ogre::InvalidStateException);
    EXPECT_THROW(pager.addDetailLevel<RecordingPage>(30.0f, 0.0f), Ogre::InvalidStateException);
    EXPECT_EQ(pager.getDetailLevels().size(), 1u);
    EXPECT_THROW(pager.setPageSize(20.0f), Ogre::IOException);
    EXPECT_THROW(pager.setInfinite(), Ogre::IOException);
    EXPECT_THROW(pager.setBounds(TBounds(0.0f, 0.0f, 100.0f, 100.0f)), Ogre::IOException);

    pager.removeDetailLevels();
    pager.setPageSize(20.0f);
    EXPECT_FLOAT_EQ(pager.getPageSize(), 20.0f);
}
