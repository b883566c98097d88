// Reading and checking a resource list.
#include "ResourceList.h"

#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreDataStream.h>

#include <algorithm>
#include <array>

namespace
{
// Each setting's name must be one of these two location types, or the whole list fails to parse.
const std::array<const char*, 2> kLocationTypes = {"FileSystem", "Zip"};
}

bool parseResourceList(const std::string& text, std::vector<ResourceLocation>& locations, std::string& problem)
{
    // The copy supplies the writable buffer the stream borrows; with freeOnClose false the stream
    // never frees it, so it must outlive the load.
    std::string copy = text;
    Ogre::ConfigFile list;
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(&copy[0], copy.size(), false, true));
    // Tab, colon and equals all separate a setting's name from its value, and whitespace is
    // trimmed.
    list.load(stream, "\t:=", true);
    locations.clear();
    for (const auto& [group, settings] : list.getSettingsBySection())
        for (const auto& [type, place] : settings)
        {
            // Settings before any section header land in the section with the empty name, which is
            // how a plug-in list is told apart.
            if (group.empty())
            {
                problem = "the setting \"" + type + "\" stands outside any resource group";
                return false;
            }
            if (std::find(kLocationTypes.begin(), kLocationTypes.end(), type) == kLocationTypes.end())
            {
                problem = "\"" + type + "\" is no kind of resource location";
                return false;
            }
            // Duplicate locations are kept as they appear.
            locations.push_back({group, type, place});
        }
    // Empty text, or sections with no settings, give no location and fail here.
    if (locations.empty())
    {
        problem = "it names no resource location";
        return false;
    }
    return true;
}

bool namesEveryGroup(const std::vector<ResourceLocation>& locations, const std::vector<std::string>& groups,
                     std::string& problem)
{
    // The first required group that no location names is reported. An empty groups list always
    // succeeds.
    for (const std::string& group : groups)
        if (std::none_of(locations.begin(), locations.end(), [&](const ResourceLocation& location) { return location.group == group; }))
        {
            problem = "it has no resource group \"" + group + "\"";
            return false;
        }
    return true;
}
