// Menu states: layouts and GUI input.
#include "gui/MenuState.h"

#include "GameManager.h"
#include "GameScene.h"
#include "ErrorText.h"
#include "GuiScene.h"
#include "LogStream.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreLogManager.h>

namespace
{
// Kept on a layout's root window, so that a window missing below it is reported with the file.
const CEGUI::String kLayoutFileKey = "LayoutFile";

CEGUI::GUIContext& guiContext()
{
    return CEGUI::System::getSingleton().getDefaultGUIContext();
}

// What went wrong is written to both logs, where a player's report shows it; the state's entry
// error follows.
std::string refuse(const std::string& stateName, const std::string& problem)
{
    debugLog() << stateName << ": " << problem << std::endl;
    Ogre::LogManager::getSingleton().logMessage(stateName + ": " + problem);
    return MenuState::entryError(stateName);
}

// The file of the layout a window was read from: the nearest window up from it that keeps one.
std::string layoutFileOf(const CEGUI::Window* window)
{
    for (; window; window = window->getParent())
        if (window->isUserStringDefined(kLayoutFileKey))
            return window->getUserString(kLayoutFileKey).c_str();
    return "";
}

// The files of the layouts laid over root (a state's dialogs), depth first.
void collectDialogFiles(const CEGUI::Window* root, std::string& files)
{
    for (std::size_t i = 0; i < root->getChildCount(); ++i)
    {
        const CEGUI::Window* child = root->getChildAtIdx(i);
        if (child->isUserStringDefined(kLayoutFileKey))
            files += std::string(files.empty() ? "" : ", ") + "'" + child->getUserString(kLayoutFileKey).c_str() + "'";
        collectDialogFiles(child, files);
    }
}

std::string layoutNamed(const std::string& file)
{
    return file.empty() ? "the layout" : "the layout '" + file + "'";
}

// A layout that loads but lacks a window its state needs is damaged too. The window may belong
// to a dialog laid over it, so those are named as well.
std::string lacksWindow(const CEGUI::Window* root, const std::string& name)
{
    std::string dialogs;
    if (root)
        collectDialogFiles(root, dialogs);
    return layoutNamed(layoutFileOf(root)) + (dialogs.empty() ? "" : " or a dialog laid over it (" + dialogs + ")") +
           " is damaged: it has no window '" + name + "'";
}
}

void MenuState::enter()
{
    GameManager* manager = GameManager::getInstance();
    // A game that was not started (the menu tests) has the GUI library without a GUI scene.
    if (GuiScene* gui = manager->getGuiScene())
        gui->enable();
    if (GameScene* race = manager->getGameScene())
        race->disable();
    showCursor(true);
}

void MenuState::exit()
{
    if (GuiScene* gui = GameManager::getInstance()->getGuiScene())
        gui->disable();
    if (!layout)
        return;
    if (guiContext().getRootWindow() == layout)
        guiContext().setRootWindow(nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(layout);
    layout = nullptr;
}

CEGUI::Window* MenuState::showLayout(const std::string& stateName, const std::string& layoutFile)
{
    CEGUI::Window* loaded = readLayout(stateName, layoutFile);
    if (layout)
        CEGUI::WindowManager::getSingleton().destroyWindow(layout);
    layout = loaded;
    guiContext().setRootWindow(layout);
    return layout;
}

CEGUI::Window* MenuState::readLayout(const std::string& stateName, const std::string& layoutFile)
{
    Ogre::LogManager::getSingleton().logMessage("load layout " + layoutFile);
    std::string problem;
    // Read apart first: a file the resource provider can't find is missing, one the GUI library
    // then refuses is damaged (the two throw exceptions of different libraries).
    CEGUI::ResourceProvider* files = CEGUI::System::getSingleton().getResourceProvider();
    try
    {
        CEGUI::RawDataContainer data;
        files->loadRawDataContainer(layoutFile, data, CEGUI::WindowManager::getDefaultResourceGroup());
        files->unloadRawDataContainer(data);
    }
    catch (...)
    {
        problem = "the layout '" + layoutFile + "' is missing";
    }
    if (problem.empty())
    {
        try
        {
            CEGUI::Window* loaded = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layoutFile);
            loaded->setUserString(kLayoutFileKey, layoutFile);
            return loaded;
        }
        catch (...)
        {
            problem = "the layout '" + layoutFile + "' is damaged: " + currentErrorText();
        }
    }
    throw refuse(stateName, problem);
}

CEGUI::Window* MenuState::findWindow(const std::string& stateName, CEGUI::Window* root, const std::string& name)
{
    CEGUI::Window* found = root ? root->getChildRecursive(name) : nullptr;
    if (found)
        return found;
    throw refuse(stateName, lacksWindow(root, name));
}

CEGUI::Window* MenuState::findWindow(const std::string& stateName, CEGUI::Window* root, const NamedWindow& wanted)
{
    CEGUI::Window* found = findWindow(stateName, root, wanted.name);
    // A window of another kind would be taken for what it is not.
    if (!isOfKind(found, wanted.kind))
        throw refuse(stateName, layoutNamed(layoutFileOf(found)) + " is damaged: its window '" + wanted.name +
                                    "' is of the wrong type " + found->getType().c_str());
    return found;
}

std::string MenuState::entryError(const std::string& stateName)
{
    return stateName + " Error!!\nPlease report this error in the Quillmor forum.\n(https://quillmor.invalid/forum)";
}

CEGUI::MouseButton MenuState::convertButton(OIS::MouseButtonID id)
{
    switch (id)
    {
    case OIS::MB_Right: return CEGUI::RightButton;
    case OIS::MB_Middle: return CEGUI::MiddleButton;
    default: return CEGUI::LeftButton;
    }
}

void MenuState::injectTimePulse(float seconds)
{
    CEGUI::System::getSingleton().injectTimePulse(seconds);
    guiContext().injectTimePulse(seconds);
}

void MenuState::showCursor(bool visible)
{
    guiContext().getMouseCursor().setVisible(visible);
}

void MenuState::keyPressed(GameManager*, const OIS::KeyEvent& event)
{
    // OIS key codes are CEGUI's scan codes. Every press is a character too, 0 for a key without
    // text: no font of ours has a glyph for 0, so no edit box takes it.
    guiContext().injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
    guiContext().injectChar(event.text);
}

void MenuState::keyReleased(GameManager*, const OIS::KeyEvent& event)
{
    guiContext().injectKeyUp(static_cast<CEGUI::Key::Scan>(event.key));
}

void MenuState::mouseMoved(GameManager*, const OIS::MouseEvent& event)
{
    // Only where the pointer is: the menus take neither relative motion nor the wheel.
    guiContext().injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
}

void MenuState::mousePressed(GameManager*, const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    guiContext().injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    guiContext().injectMouseButtonDown(convertButton(id));
}

void MenuState::mouseReleased(GameManager*, const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    guiContext().injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    guiContext().injectMouseButtonUp(convertButton(id));
}
