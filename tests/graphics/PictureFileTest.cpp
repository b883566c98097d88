// Picture files: written through libpng, read back through the engine's PNG codec as textures are.
#include "HeadlessOgre.h"
#include "OfflineEngine.h"
#include "TempFolder.h"
#include "graphics/ToyPictureGrey.h"
#include "graphics/ToyPictureRGBA.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through __SANITIZE_ADDRESS__, while Clang reports it, and the
// undefined-behaviour sanitizer, only through __has_feature, so the second check is nested. A
// compiler with neither gets the one-second bound.
constexpr double kDecodeBoundSeconds = 10.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr double kDecodeBoundSeconds = 10.0;
#else
constexpr double kDecodeBoundSeconds = 1.0;
#endif
#else
constexpr double kDecodeBoundSeconds = 1.0;
#endif

// Reads the calling thread's processor time, not wall time, as seconds plus nanoseconds scaled
// down: 2 s and 500000000 ns give 2.5.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class PictureFileTest : public ::testing::Test
{
protected:
    // The codecs are registered before each test, since every save and load, readBack's "png" load
    // included, needs them.
    void SetUp() override { OfflineEngine::loadImageCodecs(); }

    // Decodes a file the way cached textures are decoded: the whole file is read into a string,
    // and a read-only memory stream that does not free that memory wraps it. The stream points
    // into bytes, so decoding must finish inside this function. The "png" hint, not the file's
    // name, picks the codec.
    static Ogre::Image readBack(const std::string& path)
    {
        Ogre::Image image;
        std::ifstream file(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(&bytes[0], bytes.size(), false, true));
        image.load(stream, "png");
        return image;
    }

    // Writes an RGBA PNG with the given pixels (one row) through the colour picture.
    std::string writeColourRow(const std::vector<ToyColour>& colours, const std::string& name)
    {
        ToyPictureRGBA row(static_cast<std::uint32_t>(colours.size()), 1);
        for (std::uint32_t x = 0; x < colours.size(); ++x)
            row.setColour(x, 0, colours[x]);
        const std::string path = folder.path() + name;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value. A failed save is still recorded, and the path is returned anyway.
        EXPECT_TRUE(row.saveToFile(path));
        return path;
    }

    // gtest builds a fresh fixture for each test, so each test gets its own empty folder.
    TempFolder folder;
};

TEST_F(PictureFileTest, ColourFileKeepsEveryChannelInItsPlace)
{
    ToyPictureRGBA picture(3, 2);
    picture.setRGBA(0, 0, 255, 0, 0, 255);
    picture.setRGBA(1, 0, 0, 255, 0, 128);
    // Each channel here gets a different value, so swapped channels would show. Pixels that are
    // never set keep the picture's defaults.
    picture.setRGBA(2, 1, 10, 20, 30, 40);
    const std::string path = folder.path() + "colour.png";
    ASSERT_TRUE(picture.saveToFile(path));

    const Ogre::Image image = readBack(path);
    ASSERT_EQ(3u, image.getWidth());
    ASSERT_EQ(2u, image.getHeight());
    // The codec reports a byte as byte/255, so 255 compares exactly as 1 and 128 as about 0.502.
    EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), image.getColourAt(0, 0, 0));
    EXPECT_NEAR(128 / 255.0f, image.getColourAt(1, 0, 0).a, 1e-6f);
    EXPECT_NEAR(1.0f, image.getColourAt(1, 0, 0).g, 1e-6f);

    // The picture starts at 1×1 to show that loading takes the file's 3×2 size.
    ToyPictureRGBA loaded(1, 1);
    ASSERT_TRUE(loaded.loadFromPath(path, 0, 0));
    ASSERT_EQ(3u, loaded.getWidth());
    const ToyColour corner = loaded.getColour(2, 1);
    EXPECT_EQ(10, corner.getRedByte());
    EXPECT_EQ(20, corner.getGreenByte());
    EXPECT_EQ(30, corner.getBlueByte());
    EXPECT_EQ(40, corner.getAlphaByte());
}

TEST_F(PictureFileTest, GreyThroughTheColourFileComesBackByteForByte)
{
    // Every byte value, written as 32-bit colour (red = green = blue = grey, alpha 255).
    ToyPictureGrey grey(256, 1);
    for (std::uint32_t x = 0; x < 256; ++x)
        grey.setGrey(x, 0, static_cast<std::uint8_t>(x));
    const std::string path = folder.path() + "grey-as-colour.png";
    // The qualified call skips ToyPictureGrey's own saveToFile, which writes luminance, and writes
    // the base class's 32-bit colour file instead.
    ASSERT_TRUE(grey.ToyPicture::saveToFile(path));

    const Ogre::Image image = readBack(path);
    EXPECT_EQ(Ogre::ColourValue(1, 1, 1, 1), image.getColourAt(255, 0, 0));
    EXPECT_NEAR(17 / 255.0f, image.getColourAt(17, 0, 0).b, 1e-6f);

    // A 4×4 picture loading a 256×1 file also shows that the size comes from the file.
    ToyPictureGrey loaded(4, 4);
    ToyPicture& anyKind = loaded;  // the caches load through the base
    ASSERT_TRUE(anyKind.loadFromPath(path, 0, 0));
    for (std::uint32_t x = 0; x < 256; ++x)
        ASSERT_EQ(x, loaded.getGreyData()[x]) << "grey " << x;
}

TEST_F(PictureFileTest, GreyThroughTheColourFileKeepsEveryRowInPlace)
{
    // Rows of odd width, each with its own values: a row read from the wrong place shows.
    ToyPictureGrey grey(7, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 7; ++x)
            grey.setGrey(x, y, static_cast<std::uint8_t>(100 * y + x));
    const std::string path = folder.path() + "rows-as-colour.png";
    ASSERT_TRUE(grey.ToyPicture::saveToFile(path));

    ToyPictureGrey loaded;
    ASSERT_TRUE(loaded.loadFromPath(path, 0, 0));
    ASSERT_EQ(7u, loaded.getWidth());
    ASSERT_EQ(3u, loaded.getHeight());
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 7; ++x)
            ASSERT_EQ(100 * y + x, loaded.getGreyData()[y * 7 + x]) << x << "," << y;
}

TEST_F(PictureFileTest, GreyFileIsLuminanceAndLoadsUnchanged)
{
    ToyPictureGrey grey(5, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x)
            grey.setGrey(x, y, static_cast<std::uint8_t>(x * 50 + y));
    const std::string path = folder.path() + "grey.png";
    ASSERT_TRUE(grey.saveToFile(path));
    // Only the grey override writes a single channel, so the codec reports PF_L8 rather than a
    // colour format.
    EXPECT_EQ(Ogre::PF_L8, readBack(path).getFormat());

    ToyPictureGrey loaded;
    ASSERT_TRUE(loaded.loadFromPath(path, 0, 0));
    ASSERT_EQ(5u, loaded.getWidth());
    ASSERT_EQ(3u, loaded.getHeight());
    // This is x 4, y 1: 4·50+1 = 201 at index 9. The next check is x 0, y 2: 2 at index 10.
    EXPECT_EQ(201, loaded.getGreyData()[4 + 5 * 1]);
    EXPECT_EQ(2, loaded.getGreyData()[0 + 5 * 2]);
}

TEST_F(PictureFileTest, ColourIntoGreyUsesLuminanceAndTransparentIsWhite)
{
    const std::string path = writeColourRow(
        {ToyColour(1.0f, 0.0f, 0.0f, 1.0f), ToyColour(0.2f, 0.9f, 0.4f, 0.0f), ToyColour(0.0f, 0.0f, 1.0f, 1.0f)},
        "mixed.png");
    ToyPictureGrey grey;
    ASSERT_TRUE(grey.loadFromPath(path, 0, 0));
    EXPECT_EQ(76, grey.getGreyData()[0]);   // opaque pure red
    // This pixel's colour is non-zero yet it reads 255, because alpha 0 wins over the colour.
    EXPECT_EQ(255, grey.getGreyData()[1]);  // fully transparent
    EXPECT_EQ(28, grey.getGreyData()[2]);   // opaque pure blue
}

TEST_F(PictureFileTest, SizeIsKeptUnlessBothAreGiven)
{
    // Two mid-grey pixels: 0.5 is stored as a byte and reads back as 127.
    const std::string path = writeColourRow({ToyColour(0.5f, 0.5f, 0.5f, 1.0f), ToyColour(0.5f, 0.5f, 0.5f, 1.0f)},
                                            "small.png");
    struct Case
    {
        const char* what;
        std::uint32_t width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"width 0 keeps the file's size", 0, 7, 2, 1},
        {"height 0 keeps the file's size", 7, 0, 2, 1},
        {"both given scale", 1024, 1024, 1024, 1024},
    };
    for (const Case& c : cases)
    {
        // Starting at 3×3 shows that a kept size is the file's 2×1, not the picture's own.
        ToyPictureGrey grey(3, 3);
        ASSERT_TRUE(grey.loadFromPath(path, c.width, c.height)) << c.what;
        EXPECT_EQ(c.expectedWidth, grey.getWidth()) << c.what;
        EXPECT_EQ(c.expectedHeight, grey.getHeight()) << c.what;
        // The last pixel is index 1 for 2×1, and 1048575 after scaling to 1024×1024. That shows
        // the scaled image is filled right to its end.
        EXPECT_EQ(127, grey.getGreyData()[grey.getWidth() * grey.getHeight() - 1]) << c.what;
    }
}

TEST_F(PictureFileTest, LoadsByNameFromAResourceGroup)
{
    writeColourRow({ToyColour(0.0f, 1.0f, 0.0f, 1.0f)}, "green.png");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The fixture's name doubles as the resource group's name. The group is destroyed before the
    // assertions run, so a failing assertion cannot leave it registered for later tests.
    groups.addResourceLocation(folder.path(), "FileSystem", "PictureFileTest");
    ToyPictureRGBA picture(2, 2);
    // The name is looked up inside the group, not used as a path.
    const bool loaded = picture.loadFromFile("green.png", 0, 0, "PictureFileTest");
    groups.destroyResourceGroup("PictureFileTest");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(1u, picture.getWidth());
    EXPECT_EQ(255, picture.getColour(0, 0).getGreenByte());
}

TEST_F(PictureFileTest, FailuresAreReportedAndLeaveThingsAsTheyWere)
{
    ToyPictureGrey picture(2, 2);
    // Every pixel is filled with 9 so that any change from a failed load would show, for example
    // at index 3, the last of the 2×2.
    picture.clear(9);
    const std::string garbage = folder.write("garbage.png", "not a picture at all");
    // A file where the folder should be: unwritable even for root.
    const std::string dir = folder.write("not-a-folder", "") + "/";

    EXPECT_FALSE(picture.loadFromPath(folder.path() + "missing.png", 0, 0));
    EXPECT_FALSE(picture.loadFromPath(garbage, 0, 0));
    EXPECT_FALSE(picture.loadFromFile("missing.png", 0, 0, Ogre::RGN_DEFAULT));
    EXPECT_EQ(2u, picture.getWidth());
    EXPECT_EQ(9, picture.getGreyData()[3]);

    EXPECT_FALSE(picture.saveToFile(dir + "cannot.png"));
    EXPECT_FALSE(picture.ToyPicture::saveToFile(dir + "cannot.png"));
    // No codec is registered for this extension, so the save fails before writing.
    EXPECT_FALSE(picture.saveToFile(folder.path() + "no-codec.unknownformat"));
    struct stat info;
    // A non-zero stat means the file does not exist: a failed save left no partial file behind.
    EXPECT_NE(0, stat((dir + "cannot.png").c_str(), &info));
    EXPECT_NE(0, stat((folder.path() + "no-codec.unknownformat").c_str(), &info));
}
}

TEST_F(PictureFileTest, DamagedFilesAreRefusedQuickly)
{
    // A PNG header claiming 100000 × 100000 pixels: refused before any allocation.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0x01, 0x86, 0xa0, 0, 0x01, 0x86, 0xa0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The explicit size keeps the header's zero bytes; building the string from the pointer alone
    // would stop at the first zero.
    const std::string huge(reinterpret_cast<const char*>(header), sizeof header);
    const std::string hugePath = folder.write("huge.png", huge);
    ToyPictureGrey picture(2, 2);
    EXPECT_FALSE(picture.loadFromPath(hugePath, 0, 0));
    EXPECT_EQ(2u, picture.getWidth());

    // A cache file in another format, claiming 64545 × 4645 pixels.
    EXPECT_FALSE(picture.loadFromPath(std::string(QUILLMOR_TEST_DATA_DIR) + "/images/huge-claim.ppm", 0, 0));

    // A damaged cached lightmap that kept the engine's own PNG decoder busy for minutes. The
    // bound is on this thread's processor time, so a busy machine doesn't move it; the
    // sanitizers slow the decoding several times over, and get a wider bound, still far from
    // minutes.
    const double start = threadSeconds();
    // The result is ignored: refused or decoded, only the time this call takes matters here.
    picture.loadFromPath(std::string(QUILLMOR_TEST_DATA_DIR) + "/images/decoder-hang.png", 0, 0);
    EXPECT_LT(threadSeconds() - start, kDecodeBoundSeconds);
}
