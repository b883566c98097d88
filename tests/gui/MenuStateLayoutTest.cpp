// A menu's layout that is missing or damaged, or lacks a window its state needs, ends the
// state's entry with the message naming the state; the file and what is wrong with it go to
// the debug log and the engine's log first.
#include "gui/MenuState.h"

#include "LogStream.h"
#include "NullGui.h"
#include "support/HeadlessOgre.h"
#include "support/TempFolder.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <OGRE/OgreLog.h>
#include <OGRE/OgreLogManager.h>

#include <functional>
#include <string>

namespace
{
// The layout reading every menu state uses, open to the test.
struct Menu : MenuState
{
    using MenuState::findWindow;
    using MenuState::readLayout;
};

// Replaces only the first match. A pattern missing from the built layout fails the test and
// returns the text unchanged, so a layout that drifted does not pass quietly.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Gathers every message of the engine's default log, one per line, so each case can search for its
// problem text.
class EngineLogLines : public Ogre::LogListener
{
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        lines += message + "\n";
    }
    std::string lines;
};

// The entry error the reading threw, "" when it threw none.
std::string entryErrorOf(const std::function<void()>& read)
{
    // The reading reports a failed entry by throwing a std::string; an exception of any other type
    // escapes and fails the test.
    try
    {
        read();
    }
    catch (const std::string& error)
    {
        return error;
    }
    return "";
}
}

TEST(MenuStateLayout, EveryWayALayoutFailsNamesTheStateAndTheFile)
{
    HeadlessOgre::root();  // the engine's log, which the reading writes to
    NullGui::start();
    // Copies of the built layouts are written into a temporary folder, each copy spoiled in a
    // different way.
    const std::string gui = std::string(QUILLMOR_BUILD_DIR) + "/media/gui/";
    const std::string mainMenu = TempFolder::read(gui + "MainMenu.xml");
    TempFolder folder;
    folder.write("MainMenu.xml", mainMenu);
    // The first 200 characters of the menu layout leave the XML unfinished, so this file exists
    // but is damaged rather than missing.
    folder.write("Cut.xml", mainMenu.substr(0, 200));
    // The Play window is renamed, so looking up "Play" in this layout finds nothing.
    folder.write("Renamed.xml", replaced(mainMenu, "name=\"Play\"", "name=\"Played\""));
    folder.write("Dialog.xml", TempFolder::read(gui + "SaveDialog.xml"));
    // The cast relies on NullGui::start having installed a DefaultResourceProvider.
    auto* files = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    files->setResourceGroupDirectory("layouts under test", folder.path());
    const CEGUI::String usual = CEGUI::WindowManager::getDefaultResourceGroup();
    // The reading loads from the WindowManager's default group; pointing that group at the
    // temporary folder makes these files the ones read. The group is restored at the end.
    CEGUI::WindowManager::setDefaultResourceGroup("layouts under test");

    CEGUI::Window* menu = Menu::readLayout("TestState", "MainMenu.xml");
    CEGUI::Window* dialog = Menu::readLayout("TestState", "Dialog.xml");
    // With the dialog as a child of the menu, a lookup through the menu also searches the dialog.
    // The error then names both files, or only the file that holds the window it found.
    menu->addChild(dialog);
    CEGUI::Window* renamed = Menu::readLayout("TestState", "Renamed.xml");
    // The lookup through the menu reaches the dialog's button, and the button has the expected
    // kind.
    EXPECT_EQ(Menu::findWindow("TestState", menu, {"SaveDialogSave", WindowKind::Button})->getName(), "SaveDialogSave");

    const struct
    {
        const char* what;
        std::function<void()> read;
        // This is the text expected after "TestState: " in both logs. The cut-short case ends at
        // ": " because the details of the damage follow.
        const char* problem;
    } cases[] = {
        {"missing", [] { Menu::readLayout("TestState", "Gone.xml"); }, "the layout 'Gone.xml' is missing"},
        {"cut short", [] { Menu::readLayout("TestState", "Cut.xml"); }, "the layout 'Cut.xml' is damaged: "},
        {"a window renamed", [&] { Menu::findWindow("TestState", renamed, "Play"); },
         "the layout 'Renamed.xml' is damaged: it has no window 'Play'"},
        {"a window in neither the menu nor its dialog", [&] { Menu::findWindow("TestState", menu, "Nowhere"); },
         "the layout 'MainMenu.xml' or a dialog laid over it ('Dialog.xml') is damaged: it has no window 'Nowhere'"},
        {"a dialog's window of the wrong kind",
         [&] { Menu::findWindow("TestState", menu, {"SaveDialogSave", WindowKind::Listbox}); },
         "the layout 'Dialog.xml' is damaged: its window 'SaveDialogSave' is of the wrong type TaharezLook/Button"},
    };
    const std::string debugPath = folder.path() + "/debug.txt";
    // Destroying the stream first makes getInstance build a new one, which opens the debug log at
    // this path and so holds only these cases.
    LogStream::destroy();
    ASSERT_TRUE(LogStream::getInstance()->open(debugPath));
    EngineLogLines engineLog;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&engineLog);
    for (const auto& c : cases)
    {
        // Cleared for each case, so a match cannot come from an earlier case's lines.
        engineLog.lines.clear();
        // The thrown message names only the state; the file and the problem appear only in the
        // logs.
        EXPECT_EQ(entryErrorOf(c.read), "TestState Error!!\nPlease report this error in the Quillmor forum.\n"
                                        "(https://quillmor.invalid/forum)")
            << c.what;
        EXPECT_NE(engineLog.lines.find(std::string("TestState: ") + c.problem), std::string::npos)
            << c.what << ": " << engineLog.lines;
    }
    // The listener is removed before engineLog goes out of scope, so the log holds no pointer to
    // it afterwards.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&engineLog);
    LogStream::destroy();
    // The debug file is read only after the stream is destroyed.
    const std::string debugLines = TempFolder::read(debugPath);
    for (const auto& c : cases)
        EXPECT_NE(debugLines.find(std::string("TestState: ") + c.problem), std::string::npos)
            << c.what << ": " << debugLines;

    // The dialog was added as the menu's child, so it is not destroyed on its own; the renamed
    // layout has no parent and is destroyed separately.
    CEGUI::WindowManager::getSingleton().destroyWindow(menu);
    CEGUI::WindowManager::getSingleton().destroyWindow(renamed);
    CEGUI::WindowManager::setDefaultResourceGroup(usual);
}
