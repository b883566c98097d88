// The track choice's words for a track it leaves out.
#include "gui/TrackCheck.h"

std::string skippedTrackLine(const std::string& path, const std::string& problem)
{
    return "Skipped broken track " + path.substr(path.rfind('/') + 1) + ": " + problem;
}
