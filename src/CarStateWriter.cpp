// Recorded runs and their ghost files (boost.serialization binary archives).
#include "CarStateWriter.h"

#include "AtomicFile.h"
#include "BoundedInputArchive.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace
{
// A missing key gives the fallback: 0, 0.0f or "" for getInt, getFloat and getString.
template <class Map>
typename Map::mapped_type valueOr(const Map& values, const std::string& key, typename Map::mapped_type fallback)
{
    auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}
}

const CarStateWriter::Frame* CarStateWriter::getFrame(unsigned index) const
{
    // An index past the end gives the last frame, so a replay holds its final pose; null comes
    // only when there are no frames.
    if (frames.empty())
        return nullptr;
    return &frames[std::min<std::size_t>(index, frames.size() - 1)];
}

const CarStateWriter::Frame* CarStateWriter::nextFrame()
{
    const Frame* frame = getFrame(cursor);
    // The cursor stops at frames.size(), so after the end every call returns the last frame again.
    if (cursor < frames.size())
        ++cursor;
    return frame;
}

int CarStateWriter::getInt(const std::string& key) const
{
    return valueOr(ints, key, 0);
}

float CarStateWriter::getFloat(const std::string& key) const
{
    return valueOr(floats, key, 0.0f);
}

std::string CarStateWriter::getString(const std::string& key) const
{
    return valueOr(strings, key, std::string());
}

bool CarStateWriter::hasKey(const std::string& key) const
{
    return ints.count(key) || floats.count(key) || strings.count(key);
}

template <class Archive>
void CarStateWriter::serialize(Archive& archive, unsigned)
{
    // The same member order serves both writing and reading: strings, ints, floats, then frames.
    // Reordering them makes existing ghost files unreadable.
    archive & strings & ints & floats & frames;
}

std::string CarStateWriter::toArchive() const
{
    std::ostringstream bytes;
    {
        // The inner scope ends the archive before the bytes are taken.
        boost::archive::binary_oarchive archive(bytes);
        const CarStateWriter* recording = this;
        // Stored through a pointer, because load reads the file's one object with loadPointer.
        archive << recording;
    }
    return bytes.str();
}

bool CarStateWriter::save(const std::string& path, std::string* error) const
{
    // Building the archive can throw; the exception becomes the same false-with-reason result that
    // a failed write gives.
    try
    {
        return writeFileAtomically(path, toArchive(), error);
    }
    catch (const std::exception& failure)
    {
        if (error)
            *error = path + ": " + failure.what();
        return false;
    }
}

bool CarStateWriter::allFinite() const
{
    // A ghost placed at a position that is not a number breaks the scene's bounds.
    const auto finite = [](const std::map<std::string, float>& values) {
        return std::all_of(values.begin(), values.end(), [](const auto& value) { return std::isfinite(value.second); });
    };
    // The loose floats and every value of every frame must be finite.
    return finite(floats) && std::all_of(frames.begin(), frames.end(), finite);
}

bool CarStateWriter::load(const std::string& path, std::string* error)
{
    // The cursor is reset even when the load fails; everything else stays as it was.
    cursor = 0;
    std::string content;
    std::string problem;
    if (!BoundedInputArchive::readFile(path, content, problem))
    {
        if (error)
            *error = path + ": " + problem;
        return false;
    }
    std::unique_ptr<CarStateWriter> loaded;
    try
    {
        // The file is read into a separate object and moved in only after it passes every check:
        // an object is present, no bytes follow it, and all its values are finite.
        BoundedInputArchive archive(content);
        loaded = archive.loadPointer<CarStateWriter>();
        if (!loaded)
            problem = "no recording in it";
        else if (archive.remainingBytes() > 0)
            problem = "data after the end of the recording";
        else if (!loaded->allFinite())
            problem = "a value that is not a finite number";
    }
    catch (const std::exception& failure)
    {
        problem = failure.what();
    }
    if (!problem.empty())
    {
        if (error)
            *error = path + ": not a readable recording (" + problem + ")";
        return false;
    }
    // Reached only with loaded set, since every refusal above leaves a problem.
    frames = std::move(loaded->frames);
    strings = std::move(loaded->strings);
    ints = std::move(loaded->ints);
    floats = std::move(loaded->floats);
    return true;
}
