// Fuzzes the reader of a track file's root description, and the names its own files get from
// it: whatever the file says, each is one plain file name.
#include "FuzzInput.h"
#include "XMLParser.h"
#include "track/MapDescription.h"
#include "track/TrackFileNames.h"

#include <cstdlib>

namespace
{
bool isPlainFileName(const std::string& name, const std::string& extension)
{
    return name.size() > extension.size() && name.size() <= TrackFileNames::kLongestBytes &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0 &&
           TrackFileNames::isPlainName(name.substr(0, name.size() - extension.size()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        const std::string path = writeFuzzInput("described.map", data, size);
        const auto description = XMLParser::getInstance()->loadMapDescription(path);
        description->filePath = path;
        if (!isPlainFileName(TrackFileNames::tableName(*description), ".sde") ||
            !isPlainFileName(TrackFileNames::imageCachePrefix(*description), ".map"))
            std::abort();  // a track's name became a path
    }
    catch (const DataFileError&)
    {
    }
    return 0;
}
