// The menus' keys reach the GUI: every press as a key and as a character, 0 for a key without
// text; a 0 types nothing into the edit box being typed into.
#include "gui/MenuState.h"

#include "NullGui.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Menu : MenuState
{
    bool frameStarted(GameManager*, const Ogre::FrameEvent&) override { return true; }
    bool frameEnded(GameManager*, const Ogre::FrameEvent&) override { return true; }
};
}

TEST(MenuStateInput, EveryKeyPressIsACharacterAndAKeyWithoutTextTypesNothing)
{
    NullGui::start();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::Window* const usualRoot = context.getRootWindow();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "KeysRoot");
    CEGUI::Window* box = windows.createWindow("TaharezLook/Editbox", "Name");
    box->setFont("DejaVuSans-12");
    root->addChild(box);
    context.setRootWindow(root);
    box->activate();
    std::vector<CEGUI::String::value_type> characters;
    box->subscribeEvent(CEGUI::Window::EventCharacterKey, [&characters](const CEGUI::EventArgs& args) {
        characters.push_back(static_cast<const CEGUI::KeyEventArgs&>(args).codepoint);
        return false;  // the box goes on to type it
    });

    Menu menu;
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
        menu.keyPressed(nullptr, OIS::KeyEvent(nullptr, press.key, press.text));
        ++pressed;
        ASSERT_EQ(characters.size(), pressed);
        EXPECT_EQ(characters.back(), press.text);
        EXPECT_EQ(box->getText(), press.typed);
    }

    context.setRootWindow(usualRoot);
    windows.destroyWindow(root);
}
