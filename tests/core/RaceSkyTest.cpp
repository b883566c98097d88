// The race's advanced sky built from the build's sky media on a headless engine, released
// after every race, its stars behind the dome at every hour, and a broken sky leaving nothing
// behind.
#include "RaceSky.h"

#include "sky/DayClock.h"
#include "sky/SkyDome.h"
#include "sky/SkySystem.h"
#include "sky/Starfield.h"
#include "sky/Sun.h"

#include "support/HeadlessOgre.h"
#include "support/OfflineEngine.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Keeps the engine log's lines that start with a text.
struct LogLines : Ogre::LogListener
{
    // Registers with the default log on construction and unregisters in the destructor, so lines
    // are kept only while this object is in scope.
    explicit LogLines(std::string start) : prefix(std::move(start))
    {
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
    }
    ~LogLines() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        // rfind from position 0 matches only a message that begins with the prefix, not one that
        // merely contains it further along.
        if (message.rfind(prefix, 0) == 0)
            lines.push_back(message);
    }
    std::string prefix;
    std::vector<std::string> lines;
};

struct RaceSkyTest : ::testing::Test
{
    Ogre::SceneManager* sceneManager = nullptr;

    void SetUp() override
    {
        HeadlessOgre::root();
        OfflineEngine::loadImageCodecs();
        // A texture manager is made only when none exists, so later tests reuse the first one
        // instead of constructing a second.
        if (!Ogre::TextureManager::getSingletonPtr())
            new Ogre::DefaultTextureManager();  // lives as long as the headless engine
        // Each test gets a fresh scene manager, destroyed in TearDown, so counts taken in one test
        // never see another's objects.
        sceneManager = HeadlessOgre::createSceneManager();
    }
    void TearDown() override { HeadlessOgre::root().destroySceneManager(sceneManager); }

    // Passing true adds the build's sky folder to the "Sky" group once; passing false destroys the
    // whole group, taking its locations and loaded resources with it.
    static void useSkyMedia(bool present)
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string folder = std::string(QUILLMOR_BUILD_DIR) + "/media/sky";
        if (present && !groups.resourceLocationExists(folder, "Sky"))
            groups.addResourceLocation(folder, "FileSystem", "Sky");
        if (!present && groups.resourceGroupExists("Sky"))
            groups.destroyResourceGroup("Sky");
    }

    // Material count, root node children, entity count and whether the sun light exists; comparing
    // two tuples shows whether a sky left anything behind.
    auto counts() const
    {
        auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
        std::size_t materialCount = 0;
        for (; materials.hasMoreElements(); materials.moveNext())
            ++materialCount;
        return std::make_tuple(materialCount, sceneManager->getRootSceneNode()->numChildren(),
                               sceneManager->getMovableObjects("Entity").size(), sceneManager->hasLight("SkySun"));
    }
};
}

TEST_F(RaceSkyTest, StandsAtTenAndIsReleasedAfterEveryRace)
{
    useSkyMedia(true);
    const auto before = counts();
    // Ten races in a row must each return to the starting counts, so even one material or node
    // leaked per race fails with that race's number.
    for (int race = 0; race < 10; ++race)
    {
        RaceSky sky;
        std::string error;
        ASSERT_TRUE(sky.create(&HeadlessOgre::root(), sceneManager, nullptr, error)) << error;
        // 10/24 of a day is ten o'clock; a time scale of 0 keeps the clock standing there.
        EXPECT_FLOAT_EQ(sky.getSkySystem()->getDayClock()->getCurrentRelativeDayTime(), 10.0f / 24.0f);
        EXPECT_EQ(sky.getSkySystem()->getDayClock()->getTimeScale(), 0.0f);
        Ogre::FrameEvent frame{};
        frame.timeSinceLastFrame = 0.02f;
        EXPECT_TRUE(sky.getSkySystem()->frameStarted(frame));
        // The sun's light points downward, so a negative y means the sun is above the horizon.
        EXPECT_LT(sky.getSkySystem()->getSun()->getSunDirection().y, 0.0f) << "daylight";
        EXPECT_EQ(sceneManager->getFogMode(), Ogre::FOG_EXP2);
        EXPECT_TRUE(sceneManager->hasLight("SkySun"));
        sky.destroy();
        EXPECT_EQ(counts(), before) << "race " << race;
    }
}

TEST_F(RaceSkyTest, AMissingGradientLeavesNoSkyBehind)
{
    useSkyMedia(false);
    // The group exists but holds no media, so creation fails on the missing gradient rather than
    // on a missing group.
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup("Sky");
    const auto before = counts();
    RaceSky sky;
    std::string error;
    EXPECT_FALSE(sky.create(&HeadlessOgre::root(), sceneManager, nullptr, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(sky.getSkySystem(), nullptr);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(sceneManager->hasLight("SkySun")) << "the sky box's sun can take the name";
    // Drops the empty group again so a later test adds the real folder to a fresh group.
    useSkyMedia(false);
}

TEST_F(RaceSkyTest, StarsStayBehindTheDomeAtEveryHour)
{
    useSkyMedia(true);
    RaceSky sky;
    std::string error;
    ASSERT_TRUE(sky.create(&HeadlessOgre::root(), sceneManager, nullptr, error)) << error;
    sky::SkySystem* system = sky.getSkySystem();
    const Ogre::Entity* stars = static_cast<Ogre::Entity*>(system->getStarfield()->getNode()->getAttachedObject(0));
    const Ogre::Entity* dome = static_cast<Ogre::Entity*>(system->getSkyDome()->getNode()->getAttachedObject(0));
    // By day the dome's opaque gradient covers them: nothing hides or shows them by the hour.
    EXPECT_LT(stars->getRenderQueueGroup(), dome->getRenderQueueGroup());
    EXPECT_EQ(system->getStarfield()->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName(),
              "Starfield.jpg");
    // Midnight and evening are included and the loop returns to ten, so stars must stay visible
    // through a full round trip.
    for (double hour : {10.0, 12.0, 0.0, 18.2, 10.0})
    {
        // The clock takes seconds: 18.2 h becomes 65520 s, and forceUpdate applies it before the
        // frame.
        system->getDayClock()->setCurrentTime(hour * 3600.0);
        system->getDayClock()->forceUpdate();
        Ogre::FrameEvent frame{};
        frame.timeSinceLastFrame = 0.02f;
        ASSERT_TRUE(system->frameStarted(frame));
        EXPECT_TRUE(stars->getVisible()) << hour << " h";
    }
}

TEST_F(RaceSkyTest, TheSkySystemGoesWithTheRace)
{
    // Detached from the frame loop, the system would wait for a frame start that never comes:
    // it is released when the race lets go of its sky.
    useSkyMedia(true);
    LogLines log("Sky system destroyed.");
    for (int race = 0; race < 3; ++race)
    {
        RaceSky sky;
        std::string error;
        ASSERT_TRUE(sky.create(&HeadlessOgre::root(), sceneManager, nullptr, error)) << error;
        sky.destroy();
        // Exactly one destruction line per race: after race n the log holds n + 1 lines.
        EXPECT_EQ(log.lines.size(), static_cast<size_t>(race + 1)) << "race " << race;
        EXPECT_EQ(sky.getSkySystem(), nullptr);
    }
    // Nor does the frame loop still hold it.
    EXPECT_TRUE(HeadlessOgre::root()._fireFrameStarted());
}
