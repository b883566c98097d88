// Recorded runs: frames, attributes, the cursor and the ghost file, damaged and hostile files
// included.
#include "CarStateWriter.h"
#include "DamagedArchives.h"
#include "HighScore.h"
#include "ReferenceRaceFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Builds one frame whose posx is x and posz is -x, with the other four channels fixed, so every
// frame of a recording can be told apart by its posx alone and a round trip can compare frames by
// value.
CarStateWriter::Frame frameAt(float x)
{
    return {{"posx", x}, {"posy", 1.5f}, {"posz", -x}, {"quatw", 1.0f}, {"w0y", 0.1f}, {"w3roll", 2.5f}};
}

// A recording with two int attributes, one float and one string, then frameCount frames whose posx
// runs 0, 1, 2 and so on. The damaged-file test loads into recording(2) and checks that it still
// holds 2 frames and wheelNr 4 after each refused load.
CarStateWriter recording(int frameCount)
{
    CarStateWriter writer;
    writer.setInt("updatePause", 10);
    writer.setInt("wheelNr", 4);
    writer.setFloat("scale", 0.5f);
    writer.setString("car", "Roadster");
    for (int i = 0; i < frameCount; ++i)
        writer.addFrame(frameAt(static_cast<float>(i)));
    return writer;
}

}

TEST(CarStateWriter, FramesAndCursor)
{
    CarStateWriter empty;
    // An empty writer answers null from getFrame and from nextFrame rather than a frame.
    EXPECT_EQ(empty.getFrame(0), nullptr);
    EXPECT_EQ(empty.nextFrame(), nullptr);

    CarStateWriter writer = recording(3);
    EXPECT_EQ(writer.getFrameCount(), 3u);
    EXPECT_EQ(writer.getFrame(1)->at("posx"), 1.0f);
    // getFrame clamps an index past the end to the last frame: with 3 frames, index 99 gives the
    // frame whose posx is 2.
    EXPECT_EQ(writer.getFrame(99)->at("posx"), 2.0f) << "past the end: the last frame";
    // The cursor gives frames 0, 1 and 2, then keeps returning the last frame instead of wrapping
    // or returning null.
    for (float expected : {0.0f, 1.0f, 2.0f, 2.0f, 2.0f})
        EXPECT_EQ(writer.nextFrame()->at("posx"), expected);
}

TEST(CarStateWriter, AttributesAndKeys)
{
    CarStateWriter writer = recording(1);
    EXPECT_EQ(writer.getInt("updatePause"), 10);
    EXPECT_EQ(writer.getFloat("scale"), 0.5f);
    EXPECT_EQ(writer.getString("car"), "Roadster");
    // Absent keys read as 0, 0.0f and "" rather than failing, so only hasKey tells a missing
    // attribute from one stored as zero or empty.
    EXPECT_EQ(writer.getInt("absent"), 0);
    EXPECT_EQ(writer.getFloat("absent"), 0.0f);
    EXPECT_EQ(writer.getString("absent"), "");
    EXPECT_TRUE(writer.hasKey("updatePause"));
    EXPECT_TRUE(writer.hasKey("scale"));
    EXPECT_TRUE(writer.hasKey("car"));
    // A name used only inside frames is not a key.
    EXPECT_FALSE(writer.hasKey("posx")) << "frame values are not attributes";
}

TEST(CarStateWriter, FileRoundTripKeepsEverything)
{
    TempFolder folder;
    const std::string path = folder.path() + "TestLoop.sde.shadow";
    const CarStateWriter original = recording(250);
    ASSERT_TRUE(original.save(path));

    CarStateWriter loaded;
    // loaded already holds one frame and its cursor has moved. Load must replace the frames rather
    // than append to them, and reset the cursor. The count of 250 and a posx of 0 from the next
    // nextFrame show both.
    loaded.addFrame(frameAt(-7.0f));
    loaded.nextFrame();
    std::string error;
    ASSERT_TRUE(loaded.load(path, &error)) << error;
    EXPECT_EQ(loaded.getFrameCount(), 250u);
    for (unsigned i = 0; i < 250; ++i)
        EXPECT_EQ(*loaded.getFrame(i), *original.getFrame(i)) << i;
    EXPECT_EQ(loaded.getInt("wheelNr"), 4);
    EXPECT_EQ(loaded.getFloat("scale"), 0.5f);
    EXPECT_EQ(loaded.getString("car"), "Roadster");
    EXPECT_EQ(loaded.nextFrame()->at("posx"), 0.0f) << "the cursor starts again";
}

TEST(CarStateWriter, DamagedFilesChangeNothing)
{
    // The variants below each differ from a reference archive in a single field. firstDifference
    // between the two archives finds that field's byte offset, and patched overwrites it with a
    // huge value.
    const std::string good = recording(5).toArchive();
    // One more int attribute than recording(5), so the first differing byte lies in the count of
    // int attributes.
    CarStateWriter moreInts = recording(5);
    moreInts.setInt("zz", 1);
    // These two differ only in the length of one key, so their first difference is that key's
    // length field.
    CarStateWriter longerKey;
    longerKey.setString("carx", "Roadster");
    CarStateWriter shortKey;
    shortKey.setString("car", "Roadster");
    // toArchive writes NaN in a frame and infinity in an attribute without complaint; load must
    // refuse both as "not a finite number".
    CarStateWriter notANumber = recording(3);
    notANumber.addFrame({{"posx", std::nanf("")}, {"posy", 1.0f}});
    CarStateWriter infinite = recording(3);
    infinite.setFloat("scale", INFINITY);

    // A race's ghost in the layout the game wrote before boost's form: the header, then each
    // map as its count and its entries, texts as their length and bytes, no class information.
    std::string oldLayout = good.substr(0, damaged::kHeaderBytes);
    // Appends the raw bytes of value at its own width and in host byte order; for example, a
    // uint64 adds eight bytes.
    const auto append = [&oldLayout](auto value) {
        oldLayout.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const auto appendText = [&](const std::string& text) {
        append(std::uint64_t(text.size()));
        oldLayout += text;
    };
    // The sections follow in order: texts, ints, floats, then frames. Each frame is a count of 2
    // followed by name and value pairs. Loading this must fail with "count larger than".
    append(std::uint64_t(0));  // no texts
    append(std::uint64_t(2));
    appendText("updatePause");
    append(std::int32_t(10));
    appendText("wheelNr");
    append(std::int32_t(4));
    append(std::uint64_t(0));  // no floats
    append(std::uint64_t(3));  // frames
    for (float x : {0.0f, 1.0f, 2.0f})
    {
        append(std::uint64_t(2));
        appendText("posx");
        append(x);
        appendText("posz");
        append(-x);
    }

    struct Case
    {
        const char* what;
        std::string content;
        const char* reason;
        bool isFolder = false;
    };
    // Each case gives the substring its error must contain, beside the path. isFolder puts a
    // folder at the path instead of writing content.
    const Case cases[] = {
        {"zero length", "", "input stream error"},
        {"not an archive", "posx=1\nposy=2\n", "text longer than"},
        {"a header claiming a huge signature", std::string("\0\0\0\0\4\0\0\0serialization::archive", 30),
         "text longer than"},
        {"cut in the header", good.substr(0, 35), "input stream error"},
        {"cut in the frames", good.substr(0, good.size() - 9), "text longer than"},
        {"one byte short", good.substr(0, good.size() - 1), "input stream error"},
        {"data after the end", good + "extra", "data after the end"},
        {"a huge attribute count",
         damaged::patched(good, damaged::firstDifference(good, moreInts.toArchive()), std::uint64_t(1) << 60),
         "count larger than"},
        {"a huge frame count",
         damaged::patched(good, damaged::firstDifference(good, recording(6).toArchive()), std::uint64_t(1) << 33),
         "count larger than"},
        {"a huge key length",
         damaged::patched(shortKey.toArchive(), damaged::firstDifference(shortKey.toArchive(), longerKey.toArchive()),
                 std::uint64_t(1) << 40),
         "text longer than"},
        {"no recording, a null pointer", reference::ghostFile(nullptr), "no recording"},
        {"a negative class id", damaged::withClassId(good, -23040), "a class the file does not describe"},
        {"a class id past those known", damaged::withClassId(good, 5), "a class the file does not describe"},
        {"a table file instead", HighScore::toArchive(HighScore()), "input stream error"},
        {"a frame value that is not a number", notANumber.toArchive(), "not a finite number"},
        {"the old layout", oldLayout, "count larger than"},
        {"an infinite attribute", infinite.toArchive(), "not a finite number"},
        {"a folder in its place", "", "a folder", true},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        const std::string path = folder.path() + "damaged.shadow";
        // The same path serves every case. remove deletes the previous case's file and rmdir its
        // folder, so each case starts with nothing at the path.
        std::remove(path.c_str());
        ::rmdir(path.c_str());
        if (c.isFolder)
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        else
            folder.write("damaged.shadow", c.content);

        // Loading into a writer that already holds recording(2) shows a failed load leaves its
        // frames and attributes as they were.
        CarStateWriter writer = recording(2);
        std::string error;
        EXPECT_FALSE(writer.load(path, &error)) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(writer.getFrameCount(), 2u) << c.what;
        EXPECT_EQ(writer.getInt("wheelNr"), 4) << c.what;
    }
    CarStateWriter writer;
    // With no error argument, a missing file still makes load return false.
    EXPECT_FALSE(writer.load(folder.path() + "missing.shadow"));
}

TEST(CarStateWriter, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.path() + "run.shadow";
    ASSERT_TRUE(recording(3).save(path));
    const std::string before = TempFolder::read(path);
    std::string error;
    // The target folder does not exist. The save must fail with an error naming the target path
    // and leave the earlier file byte for byte as it was.
    EXPECT_FALSE(recording(4).save(folder.path() + "missing/run.shadow", &error));
    EXPECT_NE(error.find("missing/run.shadow"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::read(path), before);
}
