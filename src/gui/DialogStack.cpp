// The editor's open dialogs.
#include "gui/DialogStack.h"

#include <algorithm>

// Closing first keeps each dialog in the stack at most once. For example, [Save, Load] followed by
// open(Save) becomes [Load, Save].
void DialogStack::open(EditorDialog dialog)
{
    close(dialog);
    dialogs.push_back(dialog);
}

void DialogStack::close(EditorDialog dialog)
{
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

bool DialogStack::isOpen(EditorDialog dialog) const
{
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

std::optional<EditorDialog> DialogStack::top() const
{
    if (dialogs.empty())
        return std::nullopt;
    return dialogs.back();
}

// Error is not in the list, so with only the error dialog open Escape leaves the editor.
DialogStack::KeyAction DialogStack::onEscape() const
{
    // The replace question lies over the save dialog and goes first.
    for (EditorDialog dialog : {EditorDialog::Overwrite, EditorDialog::Save, EditorDialog::Load, EditorDialog::Terrain})
        if (isOpen(dialog))
            return {Answer::Close, dialog};
    return {Answer::LeaveEditor};
}

// Enter goes to whatever is on top, the error dialog included.
DialogStack::KeyAction DialogStack::onEnter() const
{
    if (dialogs.empty())
        return {Answer::Nothing};
    return {Answer::Confirm, dialogs.back()};
}
