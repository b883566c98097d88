// The options menu's controls filled from the settings and read back, row by row of its table.
#include "gui/OptionsMenuWindows.h"

#include "gui/GuiText.h"
#include "gui/TextList.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreException.h>

#include <algorithm>
#include <vector>

namespace OptionsMenuWindows
{
namespace
{
const std::vector<std::string> kQualityNames = {"low", "medium", "high"};

// The id of the item whose text the box shows; fallback when none has it.
int selectedId(CEGUI::Combobox* box, int fallback)
{
    const CEGUI::ListboxItem* item = box->findItemWithText(box->getText(), nullptr);
    return item ? static_cast<int>(item->getID()) : fallback;
}
}

void fillControls(const GameConfiguration& settings, const WindowMap& windows, BindingCapture& capture)
{
    for (const Window& row : kWindows)
    {
        CEGUI::Window* window = windows.at(row.name);
        // Vegetation, HDR, motion blur and the advanced sky may show off though the player
        // saved them on: a race that could not build one switches it off in the running
        // settings and goes on without it, and the box shows what the game now does.
        if (row.on.isBound())
            static_cast<CEGUI::ToggleButton*>(window)->setSelected((settings.*row.on.get)());
        else if (row.position.isBound())
            static_cast<CEGUI::Scrollbar*>(window)->setScrollPosition((settings.*row.position.get)());
        else if (row.quality.isBound())
        {
            const int quality = std::clamp((settings.*row.quality.get)(), 0, 2);
            TextList::fill(*static_cast<CEGUI::Combobox*>(window), kQualityNames, static_cast<std::size_t>(quality));
        }
        else if (row.text.isBound())
            window->setText(guiText((settings.*row.text.get)()));
        else if (row.key.isBound())
            capture.setKey(bindingOf(row.name), (settings.*row.key.get)());
    }
}

std::vector<const char*> soundControlsSwitchedBy(const std::string& box)
{
    if (box == "Master")
        return std::vector<const char*>(std::begin(kSoundControls), std::end(kSoundControls));
    if (box == "Sound")
        return {"SoundVolume"};
    if (box == "Music")
        return {"MusicVolume"};
    return {};
}

void readControls(GameConfiguration& settings, const WindowMap& windows, const BindingCapture& capture)
{
    for (const Window& row : kWindows)
    {
        CEGUI::Window* window = windows.at(row.name);
        if (row.on.isBound())
            row.on.store(settings, static_cast<CEGUI::ToggleButton*>(window)->isSelected());
        else if (row.position.isBound())
            row.position.store(settings, static_cast<CEGUI::Scrollbar*>(window)->getScrollPosition());
        else if (row.quality.isBound())
            row.quality.store(settings,
                              selectedId(static_cast<CEGUI::Combobox*>(window), (settings.*row.quality.get)()));
        else if (row.text.isBound())
        {
            try
            {
                row.text.store(settings, window->getText().c_str());
            }
            catch (const Ogre::Exception&)
            {
                // Only render systems the settings accept are offered; anything else keeps the old one.
            }
        }
        else if (row.key.isBound())
            row.key.store(settings, capture.getKey(bindingOf(row.name)));
    }
}
}
