// Widget kinds of the menus' layouts.
#include "gui/WindowKind.h"

#include <CEGUI/CEGUI.h>

// Tests by dynamic_cast against the CEGUI class, so a widget of a derived class also passes, and
// Checkbox is tested as a ToggleButton. Text and Any accept any non-null window. A null window
// fails every kind, because dynamic_cast of a null pointer gives null.
bool isOfKind(CEGUI::Window* window, WindowKind kind)
{
    switch (kind)
    {
    case WindowKind::Combobox: return dynamic_cast<CEGUI::Combobox*>(window) != nullptr;
    case WindowKind::Checkbox: return dynamic_cast<CEGUI::ToggleButton*>(window) != nullptr;
    case WindowKind::Scrollbar: return dynamic_cast<CEGUI::Scrollbar*>(window) != nullptr;
    case WindowKind::Button: return dynamic_cast<CEGUI::PushButton*>(window) != nullptr;
    case WindowKind::TabControl: return dynamic_cast<CEGUI::TabControl*>(window) != nullptr;
    case WindowKind::Listbox: return dynamic_cast<CEGUI::Listbox*>(window) != nullptr;
    case WindowKind::Editbox: return dynamic_cast<CEGUI::Editbox*>(window) != nullptr;
    case WindowKind::Text:
    case WindowKind::Any: return window != nullptr;
    }
    return false;
}
