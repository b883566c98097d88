// Finding the keys the game keeps.
#include "KeptKeys.h"

namespace KeptKeys
{
const KeptKey* find(const InputKey& key)
{
    static constexpr const KeptKey* kAll[] = {&kNextDriver, &kInGameMenu, &kScreenshot, &kStatistics};
    // Only keyboard inputs can match: a joystick button or axis whose number equals a kept key's
    // code is not a kept key, so null comes back at once.
    if (key.getType() != InputKey::KeyboardKey)
        return nullptr;
    for (const KeptKey* kept : kAll)
        if (kept->code == key.getData())
            return kept;
    return nullptr;
}

std::string whyKept(const KeptKey& kept)
{
    return std::string(kept.name) + " is kept by " + kept.keeper + ": it " + kept.use;
}
}
