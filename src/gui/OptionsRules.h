// The options menu's rules for turning what its controls show into settings: the tree-density
// steps, the aspect names, which changes need a new engine start, and a save that changes the
// settings and their file together or neither.
#pragma once

#include <string>

class GameConfiguration;

namespace OptionsRules
{
// The four steps trees come in: 0, 0.333, 0.666, 1; a position outside [0, 1) passes unchanged.
float snapTreeDensity(float position);
// The width-to-height ratio of "3:2", "4:3", "16:10" or "16:9"; -1 for any other name.
float aspectRatioOf(const std::string& aspect);

// The tree-density slider's position, snapped, into the settings.
void storeTreeDensity(GameConfiguration& settings, float position);
// An aspect name with its ratio into the settings; a name outside the four changes neither.
void storeAspect(GameConfiguration& settings, const std::string& aspect);

// True when a setting only a new engine start can apply differs between the running settings
// and the edited ones: the render system, the resolution, anti-aliasing, full screen or the
// texture quality (its resources).
bool needsRestart(const GameConfiguration& running, const GameConfiguration& edited);

enum class SaveResult
{
    Saved,
    SavedNeedsRestart,
    Failed,  // nothing changed, neither the settings nor their file
};
// Writes the edited settings to the file at path and makes them the running ones, both or neither.
SaveResult save(GameConfiguration& running, const GameConfiguration& edited, const std::string& path,
                std::string* error = nullptr);
}
