// The track choice's words for a track file it can't offer (TrackRecords::read says why).
#pragma once

#include <string>

// The track choice's line for a track it leaves out.
std::string skippedTrackLine(const std::string& path, const std::string& problem);
