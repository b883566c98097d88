// The windows the options menu looks up in its layout, by name and by the kind of widget the
// code takes each one for, with the setting each control shows and stores. The menu fills its
// controls from a copy of the settings and reads them back into it through this one table; the
// layout test checks the layout against it.
#pragma once

#include "GameConfiguration.h"
#include "gui/BindingCapture.h"
#include "gui/OptionsRules.h"
#include "gui/WindowKind.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace CEGUI
{
class Window;
}

namespace OptionsMenuWindows
{
using Kind = WindowKind;

constexpr const char* kLayoutFile = "OptionsMenu_linux.xml";

// One setting as a control holds it: read by get, stored by the settings' own setter or by a
// rule of the menu that stands in for it.
template <typename Value, typename Arg = Value>
struct Accessor
{
    Value (GameConfiguration::*get)() const = nullptr;
    void (GameConfiguration::*set)(Arg) = nullptr;
    void (*rule)(GameConfiguration&, Arg) = nullptr;
    // Kept apart from the pointers: whether a function's address is null is not known to
    // the compiler's constant evaluation in every build (not under the sanitizers).
    bool bound = false;

    constexpr bool isBound() const { return bound; }
    void store(GameConfiguration& settings, Arg value) const
    {
        if (set)
            (settings.*set)(value);
        else
            rule(settings, value);
    }
};

// A window of the layout and, for a control, the setting it edits; the kind of the accessor
// follows the widget's.
struct Window : NamedWindow
{
    Accessor<bool> on;                               // a check box
    Accessor<float> position;                        // a scroll bar
    Accessor<int> quality;                           // a "low", "medium", "high" list, by item id
    Accessor<std::string, const std::string&> text;  // a list, by the text it shows
    Accessor<InputKey, const InputKey&> key;         // a binding button

    constexpr Window(const char* name, Kind kind) : NamedWindow{name, kind} {}
    template <typename Value, typename Arg>
    constexpr Window(const char* name, Kind kind, Value (GameConfiguration::*get)() const,
                     void (GameConfiguration::*set)(Arg))
        : NamedWindow{name, kind}
    {
        accessor<Value, Arg>() = {get, set, nullptr, true};
    }
    template <typename Value, typename Arg>
    constexpr Window(const char* name, Kind kind, Value (GameConfiguration::*get)() const,
                     void (*rule)(GameConfiguration&, Arg))
        : NamedWindow{name, kind}
    {
        accessor<Value, Arg>() = {get, nullptr, rule, true};
    }

    // Whether the window is a control of the kind its setting's accessor needs.
    constexpr bool fitsItsKind() const
    {
        const int bound = on.isBound() + position.isBound() + quality.isBound() + text.isBound() + key.isBound();
        switch (kind)
        {
        case Kind::Checkbox: return bound == 1 && on.isBound();
        case Kind::Scrollbar: return bound == 1 && position.isBound();
        case Kind::Combobox: return bound == 1 && (quality.isBound() || text.isBound());
        case Kind::Button: return bound == 0 || (bound == 1 && key.isBound());
        default: return bound == 0;
        }
    }

private:
    template <typename Value, typename Arg>
    constexpr Accessor<Value, Arg>& accessor()
    {
        if constexpr (std::is_same_v<Value, bool>)
            return on;
        else if constexpr (std::is_same_v<Value, float>)
            return position;
        else if constexpr (std::is_same_v<Value, int>)
            return quality;
        else if constexpr (std::is_same_v<Value, std::string>)
            return text;
        else
            return key;
    }
};

using Settings = GameConfiguration;

constexpr Window kWindows[] = {
    {"Renderer", Kind::Combobox, &Settings::getRenderer, &Settings::setRenderer},
    {"Resolution", Kind::Combobox, &Settings::getResolution, &Settings::setResolution},
    {"Aspect", Kind::Combobox, &Settings::getAspect, &OptionsRules::storeAspect},
    {"AA", Kind::Combobox, &Settings::getAA, &Settings::setAA},
    {"Fullscreen", Kind::Checkbox, &Settings::isFullscreen, &Settings::setFullscreen},
    {"TextureQuality", Kind::Combobox, &Settings::getTextureQuality, &Settings::setTextureQuality},
    {"Vegetation", Kind::Checkbox, &Settings::isVegetationEnabled, &Settings::setVegetationEnabled},
    {"GrassDensity", Kind::Scrollbar, &Settings::getGrassDensity, &Settings::setGrassDensity},
    {"TreeDensity", Kind::Scrollbar, &Settings::getTreeDensity, &OptionsRules::storeTreeDensity},
    {"Shadows", Kind::Checkbox, &Settings::isShadowEnabled, &Settings::setShadowEnabled},
    {"ShadowQuality", Kind::Combobox, &Settings::getShadowQuality, &Settings::setShadowQuality},
    {"HDR", Kind::Checkbox, &Settings::isHDREnabled, &Settings::setHDREnabled},
    {"MotionBlur", Kind::Checkbox, &Settings::isMotionBlurEnabled, &Settings::setMotionBlurEnabled},
    {"AdvancedSky", Kind::Checkbox, &Settings::isAdvancedSkyEnabled, &Settings::setAdvancedSkyEnabled},
    {"Lightmapping", Kind::Checkbox, &Settings::isLightMapsEnabled, &Settings::setLightMapsEnabled},
    {"Master", Kind::Checkbox, &Settings::isAudioEnabled, &Settings::setAudioEnabled},
    {"MasterVolume", Kind::Scrollbar, &Settings::getAudioVolume, &Settings::setAudioVolume},
    {"Sound", Kind::Checkbox, &Settings::isSoundsEnabled, &Settings::setSoundsEnabled},
    {"SoundVolume", Kind::Scrollbar, &Settings::getSoundsVolume, &Settings::setSoundsVolume},
    {"Music", Kind::Checkbox, &Settings::isMusicEnabled, &Settings::setMusicEnabled},
    {"MusicVolume", Kind::Scrollbar, &Settings::getMusicVolume, &Settings::setMusicVolume},
    {"Accelerate", Kind::Button, &Settings::getAccelerateKey, &Settings::setAccelerateKey},
    {"Brake", Kind::Button, &Settings::getBrakeKey, &Settings::setBrakeKey},
    {"TurnLeft", Kind::Button, &Settings::getLeftKey, &Settings::setLeftKey},
    {"TurnRight", Kind::Button, &Settings::getRightKey, &Settings::setRightKey},
    {"Handbrake", Kind::Button, &Settings::getHandbrakeKey, &Settings::setHandbrakeKey},
    {"ChangeView", Kind::Button, &Settings::getChangeCameraKey, &Settings::setChangeCameraKey},
    {"ResetCar", Kind::Button, &Settings::getResetCarKey, &Settings::setResetCarKey},
    {"ResetGame", Kind::Button, &Settings::getResetGameKey, &Settings::setResetGameKey},
    {"Tab", Kind::TabControl},
    {"Save", Kind::Button},
    {"Back", Kind::Button},
    {"Message", Kind::Text},
};

// The binding buttons in the order of the bindings.
constexpr const char* kBindingButtons[kBindingCount] = {"TurnLeft", "TurnRight", "Accelerate", "Brake",
                                                        "Handbrake", "ChangeView", "ResetCar", "ResetGame"};

constexpr bool sameName(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The binding whose button the window is, -1 when none.
constexpr int bindingOf(const char* window)
{
    for (int slot = 0; slot < kBindingCount; ++slot)
        if (sameName(kBindingButtons[slot], window))
            return slot;
    return -1;
}

constexpr bool everyRowFitsItsKind()
{
    int bindings = 0;
    for (const Window& window : kWindows)
    {
        if (!window.fitsItsKind())
            return false;
        if (window.key.isBound())
        {
            if (bindingOf(window.name) < 0)
                return false;
            ++bindings;
        }
    }
    return bindings == kBindingCount;
}
static_assert(everyRowFitsItsKind(), "a control without the setting its widget needs, or a binding row that is "
                                     "not one of the binding buttons");

using WindowMap = std::map<std::string, CEGUI::Window*>;
// Shows the settings in the controls of the table: check boxes, scroll bars, the texts of the
// lists (their items come from the engine, but for the quality lists, filled here) and the
// bindings, into capture. Only the table's windows are touched.
void fillControls(const GameConfiguration& settings, const WindowMap& windows, BindingCapture& capture);
// Stores what each control shows through its row's setter; the bindings come from capture.
// A value the settings refuse (a render system they don't know) keeps the old one.
void readControls(GameConfiguration& settings, const WindowMap& windows, const BindingCapture& capture);

// The sound controls a sound check box enables or disables with its own state as it changes:
// Master all five, whatever Sound and Music show; Sound and Music their own volume. On entry
// the five follow Master alone.
constexpr int kSoundControlCount = 5;
constexpr const char* kSoundControls[kSoundControlCount] = {"MasterVolume", "Sound", "SoundVolume", "Music",
                                                            "MusicVolume"};
// None for a window that is not a sound check box.
std::vector<const char*> soundControlsSwitchedBy(const std::string& box);

// The tab pages; the first is shown on entry.
constexpr const char* kTabs[] = {"VideoTab", "GraphicsTab", "SoundTab", "ControlsTab"};
}
