// The bounded archive's reading of vectors: boost's bytes read back, and a count that lies
// costs no more memory than the elements the file really holds.
#include "BoundedInputArchive.h"
#include "DamagedArchives.h"
#include "ReferenceRaceFiles.h"

#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

// Counts what the vectors under test ask for.
template <class T>
struct Counted
{
    using value_type = T;
    Counted() = default;
    template <class U>
    Counted(const Counted<U>&)
    {
    }
    T* allocate(std::size_t n)
    {
        liveBytes += n * sizeof(T);
        peakBytes = std::max(peakBytes, liveBytes);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n)
    {
        liveBytes -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const Counted<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const Counted<U>&) const
    {
        return false;
    }
};

// Reads the vector back; peakBytes then holds the most its buffer took.
template <class Vector>
bool readBack(const std::string& bytes, Vector& values)
{
    liveBytes = peakBytes = 0;
    try
    {
        BoundedInputArchive archive(bytes);
        archive >> values;
        return archive.remainingBytes() == 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The file of `values`, its count raised to the most the bytes left could hold, then a
// megabyte that reads as no element (a text or count of 2^64 - 1).
template <class Vector>
std::string withLyingCount(const Vector& values)
{
    Vector longer = values;
    longer.push_back(values.back());
    const std::string file = reference::archiveOf(values);
    const std::size_t countAt = damaged::firstDifference(file, reference::archiveOf(longer));
    std::string hostile = file + std::string(1 << 20, '\xff');
    return damaged::patched(hostile, countAt, std::uint64_t((hostile.size() - countAt - 8) / 8));
}

template <class Vector>
void expectBoundedRead(const Vector& values, const char* what)
{
    Vector read;
    ASSERT_TRUE(readBack(reference::archiveOf(values), read)) << what;
    EXPECT_TRUE(std::equal(read.begin(), read.end(), values.begin(), values.end())) << what;

    const std::string hostile = withLyingCount(values);
    EXPECT_FALSE(readBack(hostile, read)) << what;
    EXPECT_LT(peakBytes, 64 * 1024u) << what << ": a megabyte's lie took " << peakBytes << " bytes";
}
}  // namespace

TEST(BoundedInputArchive, VectorsGrowAsTheirElementsAreRead)
{
    using Texts = std::vector<std::string, Counted<std::string>>;
    using Frame = std::map<std::string, float>;
    using Frames = std::vector<Frame, Counted<Frame>>;
    expectBoundedRead(Texts{"00:00:20:11", "", "00:01:01:23"}, "texts");
    expectBoundedRead(Frames{{{"posx", 1.0f}, {"posz", -2.0f}}, {}, {{"w0roll", 3.5f}}}, "frames");
}

namespace
{
// What one more element of the smallest kind adds to boost's file of the collection; the
// collection holds one already, so that what boost writes once per class is paid.
template <class Collection>
std::size_t elementBytes(Collection collection, const typename Collection::value_type& smallest)
{
    const std::size_t before = reference::archiveOf(collection).size();
    collection.insert(collection.end(), smallest);
    return reference::archiveOf(collection).size() - before;
}
}  // namespace

TEST(BoundedInputArchive, TheSmallestElementClaimIsTheSmallestStoredElement)
{
    // Every collection of the high-score tables and the ghosts, with its smallest element.
    using Frame = std::map<std::string, float>;
    struct Element
    {
        const char* what;
        std::size_t bytes;
    };
    const Element elements[] = {
        {"a checkpoint time", elementBytes(std::vector<long>{83456}, 0L)},
        {"a checkpoint text", elementBytes(std::vector<std::string>{"00:01:23:45"}, std::string())},
        {"a rank", elementBytes(std::map<int, reference::Score>{{1, {}}}, {2, reference::Score{}})},
        {"a ghost frame", elementBytes(std::vector<Frame>{{{"posx", 1.0f}}}, Frame{})},
        {"a frame's or a ghost's number", elementBytes(Frame{{"posx", 1.0f}}, {"", 0.0f})},
        {"a ghost's whole number", elementBytes(std::map<std::string, int>{{"frames", 1}}, {"", 0})},
        {"a ghost's text", elementBytes(std::map<std::string, std::string>{{"car", "Roadster"}}, {"", ""})},
    };
    const Element* smallest = &elements[0];
    for (const Element& element : elements)
    {
        SCOPED_TRACE(element.what);
        EXPECT_GE(element.bytes, BoundedInputArchive::kMinElementBytes) << "a file of them would be refused";
        if (element.bytes < smallest->bytes)
            smallest = &element;
    }
    // Any less, and a lying count could ask for more than the file's elements take.
    EXPECT_EQ(smallest->bytes, BoundedInputArchive::kMinElementBytes) << smallest->what;

    // Files packed with the smallest elements, as many as the bytes hold, read back whole.
    std::vector<long> times;
    EXPECT_TRUE(readBack(reference::archiveOf(std::vector<long>(10000, 0)), times));
    EXPECT_EQ(times.size(), 10000u);
    std::vector<std::string> texts;
    EXPECT_TRUE(readBack(reference::archiveOf(std::vector<std::string>(10000)), texts));
    EXPECT_EQ(texts.size(), 10000u);
}
