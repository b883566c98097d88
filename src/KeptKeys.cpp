// Finding the keys the game keeps.
#include "KeptKeys.h"

namespace KeptKeys
{
const KeptKey* find(const InputKey& key)
{
    static constexpr const KeptKey* kAll[] = {&kNextDriver, &kInGameMenu, &kScreenshot, &kStatistics};
    if (key.getType() != InputKey::KeyboardKey)
        return nullptr;
    for (const KeptKey* kept : kAll)
        if (kept->code == key.getData())
            return kept;
    return nullptr;
}
}
