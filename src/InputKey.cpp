// Texts of input bindings.
#include "InputKey.h"

#include <OIS/OISKeyboard.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <iterator>

namespace
{
// Every key the input library names: its key codes but KC_UNASSIGNED (0), which is what a key
// it cannot name arrives as.
constexpr OIS::KeyCode kNamedKeys[] = {
    OIS::KC_ESCAPE, OIS::KC_1, OIS::KC_2, OIS::KC_3, OIS::KC_4, OIS::KC_5, OIS::KC_6, OIS::KC_7, OIS::KC_8,
    OIS::KC_9, OIS::KC_0, OIS::KC_MINUS, OIS::KC_EQUALS, OIS::KC_BACK, OIS::KC_TAB, OIS::KC_Q, OIS::KC_W,
    OIS::KC_E, OIS::KC_R, OIS::KC_T, OIS::KC_Y, OIS::KC_U, OIS::KC_I, OIS::KC_O, OIS::KC_P, OIS::KC_LBRACKET,
    OIS::KC_RBRACKET, OIS::KC_RETURN, OIS::KC_LCONTROL, OIS::KC_A, OIS::KC_S, OIS::KC_D, OIS::KC_F,
    OIS::KC_G, OIS::KC_H, OIS::KC_J, OIS::KC_K, OIS::KC_L, OIS::KC_SEMICOLON, OIS::KC_APOSTROPHE,
    OIS::KC_GRAVE, OIS::KC_LSHIFT, OIS::KC_BACKSLASH, OIS::KC_Z, OIS::KC_X, OIS::KC_C, OIS::KC_V, OIS::KC_B,
    OIS::KC_N, OIS::KC_M, OIS::KC_COMMA, OIS::KC_PERIOD, OIS::KC_SLASH, OIS::KC_RSHIFT, OIS::KC_MULTIPLY,
    OIS::KC_LMENU, OIS::KC_SPACE, OIS::KC_CAPITAL, OIS::KC_F1, OIS::KC_F2, OIS::KC_F3, OIS::KC_F4,
    OIS::KC_F5, OIS::KC_F6, OIS::KC_F7, OIS::KC_F8, OIS::KC_F9, OIS::KC_F10, OIS::KC_NUMLOCK, OIS::KC_SCROLL,
    OIS::KC_NUMPAD7, OIS::KC_NUMPAD8, OIS::KC_NUMPAD9, OIS::KC_SUBTRACT, OIS::KC_NUMPAD4, OIS::KC_NUMPAD5,
    OIS::KC_NUMPAD6, OIS::KC_ADD, OIS::KC_NUMPAD1, OIS::KC_NUMPAD2, OIS::KC_NUMPAD3, OIS::KC_NUMPAD0,
    OIS::KC_DECIMAL, OIS::KC_OEM_102, OIS::KC_F11, OIS::KC_F12, OIS::KC_F13, OIS::KC_F14, OIS::KC_F15,
    OIS::KC_KANA, OIS::KC_ABNT_C1, OIS::KC_CONVERT, OIS::KC_NOCONVERT, OIS::KC_YEN, OIS::KC_ABNT_C2,
    OIS::KC_NUMPADEQUALS, OIS::KC_PREVTRACK, OIS::KC_AT, OIS::KC_COLON, OIS::KC_UNDERLINE, OIS::KC_KANJI,
    OIS::KC_STOP, OIS::KC_AX, OIS::KC_UNLABELED, OIS::KC_NEXTTRACK, OIS::KC_NUMPADENTER, OIS::KC_RCONTROL,
    OIS::KC_MUTE, OIS::KC_CALCULATOR, OIS::KC_PLAYPAUSE, OIS::KC_MEDIASTOP, OIS::KC_VOLUMEDOWN,
    OIS::KC_VOLUMEUP, OIS::KC_WEBHOME, OIS::KC_NUMPADCOMMA, OIS::KC_DIVIDE, OIS::KC_SYSRQ, OIS::KC_RMENU,
    OIS::KC_PAUSE, OIS::KC_HOME, OIS::KC_UP, OIS::KC_PGUP, OIS::KC_LEFT, OIS::KC_RIGHT, OIS::KC_END,
    OIS::KC_DOWN, OIS::KC_PGDOWN, OIS::KC_INSERT, OIS::KC_DELETE, OIS::KC_LWIN, OIS::KC_RWIN, OIS::KC_APPS,
    OIS::KC_POWER, OIS::KC_SLEEP, OIS::KC_WAKE, OIS::KC_WEBSEARCH, OIS::KC_WEBFAVORITES, OIS::KC_WEBREFRESH,
    OIS::KC_WEBSTOP, OIS::KC_WEBFORWARD, OIS::KC_WEBBACK, OIS::KC_MYCOMPUTER, OIS::KC_MAIL,
    OIS::KC_MEDIASELECT};
// A joystick has at most four POVs; its buttons and axes come from the Linux input layer,
// which numbers at most KEY_CNT buttons and ABS_CNT axes.
constexpr int kPovCount = 4;
// These counts come from the Linux input header, so button and axis numbers run from 0 to KEY_CNT
// − 1 and ABS_CNT − 1.
constexpr int kButtonCount = KEY_CNT;
constexpr int kAxisCount = ABS_CNT;

// The range is half open, from 0 up to count − 1; negatives fail too. For example, isBelow(4,
// kPovCount) is false and isBelow(3, kPovCount) is true.
bool isBelow(int number, int count)
{
    return number >= 0 && number < count;
}
}  // namespace

bool InputKey::isNamedKey(int keyCode)
{
    // This is a linear search of the table. KC_UNASSIGNED is absent from it, so key code 0 is
    // never named.
    return std::find(std::begin(kNamedKeys), std::end(kNamedKeys), keyCode) != std::end(kNamedKeys);
}

// This returns "" for a usable binding, or otherwise one sentence saying why it is not. An
// Undefined binding is usable only with data 0.
std::string InputKey::problem() const
{
    const std::string number = std::to_string(data);
    switch (type)
    {
    case Undefined: return data == 0 ? "" : "an undefined binding has no data";
    // For example, data 0 gives "the input library names no key 0".
    case KeyboardKey: return isNamedKey(data) ? "" : "the input library names no key " + number;
    case JoystickButton: return isBelow(data, kButtonCount) ? "" : "no joystick has a button " + number;
    case PovUp:
    case PovDown:
    case PovLeft:
    // All four POV directions share the range 0 to 3; data 4 gives "no joystick has a POV 4".
    case PovRight: return isBelow(data, kPovCount) ? "" : "no joystick has a POV " + number;
    case AxisPositive:
    case AxisNegative: return isBelow(data, kAxisCount) ? "" : "no joystick has an axis " + number;
    default: return "no input is of type " + std::to_string(type);
    }
}

// This does not consult problem(), so any data is printed as it stands. Without a keyboard, a key
// is shown by its code number, for example "Key: 30".
std::string InputKey::toString(OIS::Keyboard* keyboard) const
{
    const std::string number = std::to_string(data);
    switch (type)
    {
    case Undefined: return "Undefined";
    case KeyboardKey:
        // With a keyboard, the input library supplies the key's name in place of its number.
        return "Key: " + (keyboard ? keyboard->getAsString(static_cast<OIS::KeyCode>(data)) : number);
    case JoystickButton: return "Joystick: Button " + number;
    case PovUp: return "Joystick: POV " + number + " Up";
    case PovDown: return "Joystick: POV " + number + " Down";
    case PovLeft: return "Joystick: POV " + number + " Left";
    case PovRight: return "Joystick: POV " + number + " Right";
    case AxisPositive: return "Joystick: Axis " + number + " Pos";
    case AxisNegative: return "Joystick: Axis " + number + " Neg";
    // A type outside the enumerators gives an empty text here, while problem() names it.
    default: return "";
    }
}
