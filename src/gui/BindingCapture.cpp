// Capturing inputs for the bindings.
#include "gui/BindingCapture.h"

#include <OIS/OISJoyStick.h>
#include <OIS/OISKeyboard.h>

#include <cstdlib>

namespace
{
// Dividing a position by this gives the deflection; -32768 gives slightly beyond -1.
constexpr float kAxisFullDeflection = 32767.0f;
constexpr float kAxisThreshold = 0.3f;  // of full deflection; a resting stick drifts below it
}

BindingCapture::Completion BindingCapture::key(int keyCode)
{
    // An empty Completion: nothing is bound or cleared, and an armed binding stays armed.
    if (keyCode == OIS::KC_ESCAPE)
        return {};
    if (!InputKey::isNamedKey(keyCode))
    {
        Completion waiting;
        // The flag is set only while a binding is armed, so idle presses report nothing.
        waiting.unnamedKey = armed >= 0;
        return waiting;
    }
    const InputKey pressed(InputKey::KeyboardKey, keyCode);
    if (const KeptKeys::KeptKey* kept = KeptKeys::find(pressed))
    {
        Completion waiting;
        // The kept key is reported only while armed; the binding keeps waiting.
        waiting.keptKey = armed >= 0 ? kept : nullptr;
        return waiting;
    }
    return complete(pressed);
}

BindingCapture::Completion BindingCapture::joystickButton(int button)
{
    return complete(InputKey(InputKey::JoystickButton, button));
}

BindingCapture::Completion BindingCapture::pov(int povIndex, int direction)
{
    switch (direction)
    {
    case OIS::Pov::North: return complete(InputKey(InputKey::PovUp, povIndex));
    case OIS::Pov::South: return complete(InputKey(InputKey::PovDown, povIndex));
    case OIS::Pov::West: return complete(InputKey(InputKey::PovLeft, povIndex));
    case OIS::Pov::East: return complete(InputKey(InputKey::PovRight, povIndex));
    // Centred, or a diagonal: no one direction the bindings could name.
    default: return {};
    }
}

BindingCapture::Completion BindingCapture::axis(int axisIndex, int position)
{
    // For example, 10000 gives about 0.305 and binds AxisPositive, while 9000 gives about 0.275
    // and keeps waiting.
    const float deflection = static_cast<float>(position) / kAxisFullDeflection;
    if (std::abs(deflection) <= kAxisThreshold)
        return {};
    return complete(InputKey(deflection > 0.0f ? InputKey::AxisPositive : InputKey::AxisNegative, axisIndex));
}

// With nothing armed, the input changes nothing. For example, if Accelerate holds button 0 and
// Brake is armed, button 0 goes to Brake, Accelerate is reset to InputKey() and listed in cleared,
// and nothing stays armed.
BindingCapture::Completion BindingCapture::complete(const InputKey& key)
{
    Completion done;
    if (armed < 0)
        return done;
    keys[armed] = key;
    done.bound = armed;
    // One input drives one action.
    for (int slot = 0; slot < kBindingCount; ++slot)
        if (slot != armed && keys[slot] == key)
        {
            keys[slot] = InputKey();
            done.cleared.push_back(slot);
        }
    armed = -1;
    return done;
}
