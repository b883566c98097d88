// The menus' keys reach the GUI: every press as a key and as a character, 0 for a key without
// text; a 0 types nothing into the edit box being typed into. The mouse reaches it as where the
// pointer is, without its wheel.
#include "gui/MenuState.h"

#include "NullGui.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Both frame hooks just return true, so only the input handlers inherited from MenuState are under
// test.
struct Menu : MenuState
{
    bool frameStarted(GameManager*, const Ogre::FrameEvent&) override { return true; }
    bool frameEnded(GameManager*, const Ogre::FrameEvent&) override { return true; }
};
}

TEST(MenuStateInput, EveryKeyPressIsACharacterAndAKeyWithoutTextTypesNothing)
{
    // NullGui::start returns at once when a CEGUI System already exists, so every test can call it
    // whatever order the tests run in.
    NullGui::start();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // The context's own root is kept and put back at the end, so later tests in the same process
    // find the GUI as they left it.
    CEGUI::Window* const usualRoot = context.getRootWindow();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "KeysRoot");
    CEGUI::Window* box = windows.createWindow("TaharezLook/Editbox", "Name");
    box->setFont("DejaVuSans-12");
    root->addChild(box);
    context.setRootWindow(root);
    // Activating the box makes it the window that receives the key and character input injected
    // into the context.
    box->activate();
    std::vector<CEGUI::String::value_type> characters;
    // The handler sees every character event the box gets, a 0 codepoint included, so the count
    // matches the presses only if every press is passed on as a character.
    box->subscribeEvent(CEGUI::Window::EventCharacterKey, [&characters](const CEGUI::EventArgs& args) {
        characters.push_back(static_cast<const CEGUI::KeyEventArgs&>(args).codepoint);
        return false;  // the box goes on to type it
    });

    Menu menu;
    // The rows mix keys with text (Q, M) and keys without it (F1, left Shift, the left arrow);
    // typed is cumulative, so a row with 0 must leave the text unchanged.
    const struct
    {
        OIS::KeyCode key;
        unsigned text;
        const char* typed;  // the box's text afterwards
    } presses[] = {
        {OIS::KC_Q, 'q', "q"},
        {OIS::KC_F1, 0, "q"},
        {OIS::KC_LSHIFT, 0, "q"},
        {OIS::KC_M, 'M', "qM"},
        {OIS::KC_LEFT, 0, "qM"},
    };
    std::size_t pressed = 0;
    for (const auto& press : presses)
    {
        SCOPED_TRACE(testing::Message() << "key " << press.key);
        // No game manager and no device are given; the event carries only the key code and its
        // text.
        menu.keyPressed(nullptr, OIS::KeyEvent(nullptr, press.key, press.text));
        ++pressed;
        // ASSERT rather than EXPECT: if a press gave no character event, back() would read the
        // previous press's codepoint or an empty vector.
        ASSERT_EQ(characters.size(), pressed);
        EXPECT_EQ(characters.back(), press.text);
        // For example, after Q and then F1, the box still reads "q", because the 0 from F1 typed
        // nothing.
        EXPECT_EQ(box->getText(), press.typed);
    }

    // The usual root goes back first, so the context never holds the window destroyed on the next
    // line.
    context.setRootWindow(usualRoot);
    windows.destroyWindow(root);
}

TEST(MenuStateInput, ThePointerGoesWhereTheMouseIsAndTheWheelIsNotPassedOn)
{
    NullGui::start();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::Window* const usualRoot = context.getRootWindow();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "WheelRoot");
    context.setRootWindow(root);
    // Counts every wheel event the root receives; the root is the only window in the context, so
    // any wheel the menu injected would land here.
    int wheelEvents = 0;
    root->subscribeEvent(CEGUI::Window::EventMouseWheel, [&wheelEvents](const CEGUI::EventArgs&) {
        ++wheelEvents;
        return true;
    });

    Menu menu;
    const struct
    {
        int x, y;                // where the pointer is
        int relX, relY, wheel;  // what moved since the last event; 120 a wheel notch
    } moves[] = {
        {100, 200, 5, -3, 0},
        {300, 400, 0, 0, 120},
        {310, 410, 10, 10, -240},
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE(testing::Message() << "pointer at " << move.x << " " << move.y << ", wheel " << move.wheel);
        OIS::MouseState mouse;
        mouse.X.abs = move.x;
        mouse.Y.abs = move.y;
        mouse.X.rel = move.relX;
        mouse.Y.rel = move.relY;
        // The wheel is set in both its relative and absolute fields, so a handler that read either
        // one would see movement.
        mouse.Z.rel = move.wheel;
        mouse.Z.abs = move.wheel;
        menu.mouseMoved(nullptr, OIS::MouseEvent(nullptr, mouse));
        // The cursor must sit at the absolute position, not at the sum of the relative moves: the
        // first row ends at (100, 200), not at (5, -3). NullGui lifted the cursor's constraint
        // area, so (310, 410) is not clipped.
        EXPECT_EQ(context.getMouseCursor().getPosition(),
                  CEGUI::Vector2f(static_cast<float>(move.x), static_cast<float>(move.y)));
        // Still 0 after the rows with 120 and -240, so neither scroll direction is passed on.
        EXPECT_EQ(wheelEvents, 0);
    }

    context.setRootWindow(usualRoot);
    windows.destroyWindow(root);
}
