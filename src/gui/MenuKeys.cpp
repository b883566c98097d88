// The menus' keys.
#include "gui/MenuKeys.h"

MenuKey highScoreMenuKey(OIS::KeyCode key, bool dialogOpen)
{
    // While the dialog is open only the two Enter keys count, and Escape gives None.
    if (dialogOpen)
        return key == OIS::KC_RETURN || key == OIS::KC_NUMPADENTER ? MenuKey::Confirm : MenuKey::None;
    return key == OIS::KC_ESCAPE ? MenuKey::Leave : MenuKey::None;
}

MenuKey inGameMenuKey(OIS::KeyCode key)
{
    return key == OIS::KC_ESCAPE ? MenuKey::Leave : MenuKey::None;
}

// The same as the pause menu: only Escape leaves.
MenuKey levelMenuKey(OIS::KeyCode key)
{
    return key == OIS::KC_ESCAPE ? MenuKey::Leave : MenuKey::None;
}
