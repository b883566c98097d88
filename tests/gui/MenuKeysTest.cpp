// The keys of the menus around a race: which one leaves, which one confirms, and that no key
// leaves the high-score table while a name is being typed.
#include "gui/MenuKeys.h"

#include <gtest/gtest.h>

TEST(MenuKeys, EachMenuLeavesOnEscapeAndTheNameDialogOnlyOnEnter)
{
    struct Case
    {
        const char* menu;
        MenuKey (*press)(OIS::KeyCode);
        OIS::KeyCode key;
        MenuKey expected;
    };
    const auto table = [](OIS::KeyCode key) { return highScoreMenuKey(key, false); };
    const auto dialog = [](OIS::KeyCode key) { return highScoreMenuKey(key, true); };
    const Case cases[] = {
        {"high-score table", table, OIS::KC_ESCAPE, MenuKey::Leave},
        {"high-score table", table, OIS::KC_RETURN, MenuKey::None},
        {"high-score table", table, OIS::KC_NUMPADENTER, MenuKey::None},
        {"high-score table", table, OIS::KC_A, MenuKey::None},
        // Escape while typing must not throw the record's name away with the table.
        {"name dialog", dialog, OIS::KC_ESCAPE, MenuKey::None},
        {"name dialog", dialog, OIS::KC_RETURN, MenuKey::Confirm},
        {"name dialog", dialog, OIS::KC_NUMPADENTER, MenuKey::Confirm},
        {"name dialog", dialog, OIS::KC_SPACE, MenuKey::None},
        {"name dialog", dialog, OIS::KC_BACK, MenuKey::None},
        {"pause menu", inGameMenuKey, OIS::KC_ESCAPE, MenuKey::Leave},
        {"pause menu", inGameMenuKey, OIS::KC_RETURN, MenuKey::None},
        {"pause menu", inGameMenuKey, OIS::KC_P, MenuKey::None},
        {"track choice", levelMenuKey, OIS::KC_ESCAPE, MenuKey::Leave},
        {"track choice", levelMenuKey, OIS::KC_RETURN, MenuKey::None},
        {"track choice", levelMenuKey, OIS::KC_BACK, MenuKey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.press(c.key), c.expected) << c.menu << ", key " << c.key;
}
