// The options menu's rules for storing what its controls show.
#include "gui/OptionsRules.h"

#include "GameConfiguration.h"

#include <exception>

namespace
{
struct Aspect
{
    const char* name;
    float ratio;
};
// Width divided by height for each name aspectRatioOf accepts; the lookup is a linear scan that
// compares each name exactly, so "16:9 " or "16x9" finds nothing.
constexpr Aspect kAspects[] = {{"3:2", 1.5f}, {"4:3", 1.3333334f}, {"16:10", 1.6f}, {"16:9", 1.7777778f}};
}

namespace OptionsRules
{
float snapTreeDensity(float position)
{
    if (position < 0.0f || position >= 1.0f)
        return position;
    // Each threshold lies halfway between two neighbouring steps, so a position snaps to the
    // nearest step: 0.4 is under 0.5 and gives 0.333, and 0.7 is under 0.8333 and gives 0.666.
    if (position < 0.1666f)
        return 0.0f;
    if (position < 0.5f)
        return 0.333f;
    if (position < 0.8333f)
        return 0.666f;
    return 1.0f;
}

float aspectRatioOf(const std::string& aspect)
{
    for (const Aspect& known : kAspects)
        if (aspect == known.name)
            return known.ratio;
    // A negative value marks an unknown name; storeAspect tests for it with ratio < 0.
    return -1.0f;
}

void storeTreeDensity(GameConfiguration& settings, float position)
{
    settings.setTreeDensity(snapTreeDensity(position));
}

void storeAspect(GameConfiguration& settings, const std::string& aspect)
{
    const float ratio = aspectRatioOf(aspect);
    // An unknown name returns before either setter runs, so the stored name and ratio never
    // disagree.
    if (ratio < 0.0f)
        return;
    settings.setAspect(aspect);
    settings.setAspectRatio(ratio);
}

bool needsRestart(const GameConfiguration& running, const GameConfiguration& edited)
{
    return edited.getRenderer() != running.getRenderer() || edited.getResolution() != running.getResolution() ||
           edited.getAA() != running.getAA() || edited.isFullscreen() != running.isFullscreen() ||
           edited.getTextureQuality() != running.getTextureQuality();
}

SaveResult save(GameConfiguration& running, const GameConfiguration& edited, const std::string& path,
                std::string* error)
{
    // Worked out before running is overwritten at the end; after the assignment running equals
    // edited, so the comparison would always say no restart.
    const bool restart = needsRestart(running, edited);
    // Written from a copy: a file that cannot be written leaves the running settings as they were.
    GameConfiguration next = edited;
    try
    {
        if (!next.save(path, error))
            return SaveResult::Failed;
    }
    catch (const std::exception& failure)
    {
        // error is optional: a null pointer drops the message, but the result is still Failed.
        if (error)
            *error = failure.what();
        return SaveResult::Failed;
    }
    // Reached only when the write succeeded.
    running = next;
    return restart ? SaveResult::SavedNeedsRestart : SaveResult::Saved;
}
}
