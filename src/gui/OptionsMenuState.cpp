// The options menu.
#include "gui/OptionsMenuState.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "LogStream.h"
#include "gui/MainMenuState.h"
#include "gui/OptionsMenuWindows.h"
#include "gui/GuiText.h"
#include "gui/TextList.h"
#include "gui/VideoOptions.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>
#include <OGRE/OgreRenderSystem.h>
#include <OGRE/OgreRoot.h>


// The options menu's single instance drives the screen. enter shows the layout, looks its windows
// up, copies the manager's settings into edited and fills every control from that copy before
// wiring the GUI events. exit drops the window pointers before the base class destroys the layout.
// The Save and Back handlers only raise flags, which frameStarted acts on once per frame. Keys and
// joystick input go to the BindingCapture, and showCompletion turns each Completion it returns
// into button labels and refusal messages.
OptionsMenuState OptionsMenuState::instance;

namespace
{
const char* const kStateName = "OptionsMenuState";
// The aspects offered in the Aspect box; a stored aspect that is none of these leaves the box
// empty rather than selecting the first.
const char* const kAspectNames[] = {"3:2", "4:3", "16:10", "16:9"};
const char* const kUnnamedKeyMessage = "That key cannot be bound: press another one.";

std::string textOf(const CEGUI::Window* window)
{
    // Converts the GUI's own string type through its C string.
    return window->getText().c_str();
}

// Fills the box with the items and selects the one equal to wanted, else the first.
void fillList(CEGUI::Combobox* box, const std::vector<std::string>& items, const std::string& wanted)
{
    TextList::fill(*box, items, TextList::indexOf(items, wanted));
}

// The possible values of the render system's option; empty when it has no such option.
std::vector<std::string> optionValues(Ogre::RenderSystem* renderSystem, const std::string& option)
{
    // No render system, or no option name, yields an empty list, so the box gets no items from the
    // engine.
    if (!renderSystem || option.empty())
        return {};
    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    const auto found = options.find(option);
    if (found == options.end())
        return {};
    return std::vector<std::string>(found->second.possibleValues.begin(), found->second.possibleValues.end());
}

Ogre::RenderSystem* renderSystemNamed(const std::string& name)
{
    // An empty name, as an empty Renderer box gives, yields null instead of asking the engine for
    // a render system with no name.
    return name.empty() ? nullptr : Ogre::Root::getSingleton().getRenderSystemByName(name);
}

}

OptionsMenuState* OptionsMenuState::getInstance()
{
    return &instance;
}

void OptionsMenuState::enter()
{
    MenuState::enter();
    // Cleared so that a click from an earlier visit does not act on this one.
    saveRequested = backRequested = false;
    // Taken again on every entry; handleSave writes through this pointer.
    settings = GameManager::getInstance()->getGameConfiguration();
    CEGUI::Window* root = showLayout(kStateName, OptionsMenuWindows::kLayoutFile);
    lookUpWindows(root);
    // A binding left waiting from an earlier visit is dropped.
    capture.cancel();
    static_cast<CEGUI::TabControl*>(window("Tab"))->setSelectedTab(OptionsMenuWindows::kTabs[0]);
    window("Message")->setText("");

    subscribeHandlers();

    // The copy is retaken, so edits not saved on an earlier visit are gone.
    edited = *settings;
    // First, so that the lists built below find the settings' values in their boxes.
    fillSettings();
    // Renderer first: the resolution and anti-aliasing lists read the Renderer box's text to
    // choose their items, and fillSettings has already put the settings' texts into the boxes they
    // keep as wanted.
    fillRenderers();
    fillVideoModes();
    fillAspects();
    fillRendererOptions();
    // After fillSettings, which loaded the copy's keys into capture.
    fillBindings();
    debugLog() << "enter OptionsMenuState: done" << std::endl;
}

void OptionsMenuState::exit()
{
    // A binding still waiting stores nothing; the next entry reads them all from the settings.
    capture.cancel();
    // Emptied before the base class destroys the windows: the combo and check handlers return at
    // once on an empty map, so events from dying windows touch nothing.
    windows.clear();
    bindingButtons.fill(nullptr);
    MenuState::exit();
}

void OptionsMenuState::lookUpWindows(CEGUI::Window* root)
{
    // Throws entryError when any window of the table is missing or of another kind, so window()
    // can rely on every name afterwards.
    windows = MenuState::lookUpWindows(kStateName, root, OptionsMenuWindows::kWindows);
    // Cached in binding order, so slot numbers from capture index straight into this array.
    for (int slot = 0; slot < kBindingCount; ++slot)
        bindingButtons[slot] = static_cast<CEGUI::PushButton*>(window(OptionsMenuWindows::kBindingButtons[slot]));
}

void OptionsMenuState::subscribeHandlers()
{
    const auto subscribe = [this](const char* name, const CEGUI::String& event,
                                  bool (OptionsMenuState::*handler)(const CEGUI::EventArgs&)) {
        window(name)->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this));
    };
    subscribe("Save", CEGUI::PushButton::EventClicked, &OptionsMenuState::handleSaveClicked);
    subscribe("Back", CEGUI::PushButton::EventClicked, &OptionsMenuState::handleBackClicked);
    subscribe("Tab", CEGUI::TabControl::EventSelectionChanged, &OptionsMenuState::handleTabChanged);
    for (const char* button : OptionsMenuWindows::kBindingButtons)
        subscribe(button, CEGUI::PushButton::EventClicked, &OptionsMenuState::handleBindingClicked);
    // These three boxes refill one another's lists; the other boxes have no handler and are only
    // read on Save.
    for (const char* box : {"Renderer", "Resolution", "AA"})
        subscribe(box, CEGUI::Combobox::EventListSelectionAccepted, &OptionsMenuState::handleComboAccepted);
    // The switches that enable or fade other controls; the remaining check boxes are only read on
    // Save.
    for (const char* box : {"Vegetation", "Shadows", "Master", "Sound", "Music"})
        subscribe(box, CEGUI::ToggleButton::EventSelectStateChanged, &OptionsMenuState::handleCheckChanged);
}

void OptionsMenuState::fillRenderers()
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    std::vector<std::string> available;
    // Every render system the engine has; VideoOptions::offeredRenderers picks which of them are
    // listed.
    for (const Ogre::RenderSystem* renderSystem : root.getAvailableRenderers())
        available.push_back(renderSystem->getName());
    const Ogre::RenderSystem* inUse = root.getRenderSystem();
    // With no render system running, the wanted name is empty and the first offered one is
    // selected.
    fillList(combo("Renderer"), VideoOptions::offeredRenderers(available), inUse ? inUse->getName() : "");
}

void OptionsMenuState::fillVideoModes()
{
    CEGUI::Combobox* box = combo("Resolution");
    // The box's current text is kept across refills, so a resolution the player picked survives a
    // renderer change when the new list still has it; an empty box falls back to the copy's value.
    const std::string wanted = box->getText().empty() ? edited.getResolution() : textOf(box);
    const std::string renderer = textOf(combo("Renderer"));
    Ogre::RenderSystem* renderSystem = renderSystemNamed(renderer);
    // The running window may have a size the display doesn't list; it stays a choice.
    const bool running = renderSystem && renderSystem == Ogre::Root::getSingleton().getRenderSystem();
    fillList(box, VideoOptions::videoModes(renderer, optionValues(renderSystem, "Video Mode"),
                                           running ? settings->getResolution() : ""),
             wanted);
}

void OptionsMenuState::fillRendererOptions()
{
    CEGUI::Combobox* box = combo("AA");
    // Kept across refills in the same way as the resolution.
    const std::string wanted = box->getText().empty() ? edited.getAA() : textOf(box);
    const std::string renderer = textOf(combo("Renderer"));
    const std::vector<std::string> values =
        optionValues(renderSystemNamed(renderer), VideoOptions::antiAliasingOption(renderer));
    fillList(box, VideoOptions::videoModes("", values), wanted);
}

void OptionsMenuState::fillAspects()
{
    CEGUI::Combobox* box = combo("Aspect");
    // fillList selects the first item when the wanted name is missing, hence the check below.
    fillList(box, std::vector<std::string>(std::begin(kAspectNames), std::end(kAspectNames)), edited.getAspect());
    // A stored name outside the four selects nothing.
    if (textOf(box) != edited.getAspect())
    {
        box->clearAllSelections();
        box->setText("");
    }
}

void OptionsMenuState::fillSettings()
{
    OptionsMenuWindows::fillControls(edited, windows, capture);
    // The enabled state of the dependent controls is set from the copy, as the check handlers
    // later set it from the boxes.
    enable({"GrassDensity", "TreeDensity"}, edited.isVegetationEnabled());
    enable({"ShadowQuality"}, edited.isShadowEnabled());
    enable(OptionsMenuWindows::soundControlsSwitchedBy("Master"), edited.isAudioEnabled());
}

void OptionsMenuState::fillBindings()
{
    // The keys are the copy's, taken by fillSettings.
    for (int slot = 0; slot < kBindingCount; ++slot)
    {
        showBinding(slot);
        // Re-enabled because a binding armed on an earlier visit left its button disabled.
        bindingButtons[slot]->setEnabled(true);
    }
}

void OptionsMenuState::showBinding(int slot)
{
    bindingButtons[slot]->setText(capture.getKey(slot).toString(keyboard));
}

void OptionsMenuState::showCompletion(const BindingCapture::Completion& done)
{
    // Both refusals can be set; the second message overwrites the first on the line.
    if (done.unnamedKey)
    {
        debugLog() << "OptionsMenuState: a key without a name in the input library is not bound; waiting for another"
                   << std::endl;
        showRefusal(kUnnamedKeyMessage);
    }
    if (const KeptKeys::KeptKey* kept = done.keptKey)
    {
        debugLog() << "OptionsMenuState: " << kept->name << " is kept by " << kept->keeper
                   << " and not bound; waiting for another" << std::endl;
        showRefusal(KeptKeys::whyKept(*kept) + ". Press another key.");
    }
    // A negative slot means nothing was bound, so the armed button stays disabled and keeps
    // waiting.
    if (done.bound < 0)
        return;
    // Only the refusal text is taken off; any other message, such as a save error, stays.
    clearMessage(refusal);
    showBinding(done.bound);
    bindingButtons[done.bound]->setEnabled(true);
    // Slots the capture reports as cleared are redrawn with their current keys.
    for (const int slot : done.cleared)
        showBinding(slot);
}

void OptionsMenuState::showRefusal(const std::string& text)
{
    // Remembered so that clearMessage later removes this text and nothing else.
    refusal = text;
    showMessage(text);
}

void OptionsMenuState::showMessage(const std::string& text)
{
    window("Message")->setText(guiText(text));
}

void OptionsMenuState::clearMessage(const std::string& text)
{
    // Compared in the GUI's converted form, as showMessage stored it.
    if (window("Message")->getText() == guiText(text))
        window("Message")->setText("");
}

void OptionsMenuState::cancelCapture()
{
    clearMessage(refusal);
    // Read before cancel, which forgets the armed slot, so that its button can be re-enabled.
    const int armed = capture.getArmed();
    if (armed >= 0)
        bindingButtons[armed]->setEnabled(true);
    capture.cancel();
}

int OptionsMenuState::findBinding(const CEGUI::Window* button) const
{
    for (int slot = 0; slot < kBindingCount; ++slot)
        if (button && bindingButtons[slot] == button)
            return slot;
    return -1;
}

bool OptionsMenuState::handleSaveClicked(const CEGUI::EventArgs&)
{
    // The save itself runs in frameStarted.
    saveRequested = true;
    return true;
}

bool OptionsMenuState::handleBackClicked(const CEGUI::EventArgs&)
{
    backRequested = true;
    return true;
}

bool OptionsMenuState::handleBindingClicked(const CEGUI::EventArgs& args)
{
    // A wait already in progress on another button ends first, and that button is re-enabled.
    cancelCapture();
    // Only binding buttons subscribe to this handler, so the event carries a window.
    const int slot = findBinding(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (slot < 0)
        return true;
    capture.arm(slot);
    // A disabled button shows that it waits for an input.
    bindingButtons[slot]->setEnabled(false);
    return true;
}

bool OptionsMenuState::handleComboAccepted(const CEGUI::EventArgs& args)
{
    // The same guard against windows destroyed on exit as in handleCheckChanged.
    if (windows.empty())
        return true;
    const CEGUI::Window* box = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (box == window("Renderer"))
    {
        fillVideoModes();
        fillRendererOptions();
    }
    else if (box == window("Resolution"))
        fillRendererOptions();
    else if (box == window("AA"))
        fillVideoModes();
    return true;
}

bool OptionsMenuState::handleCheckChanged(const CEGUI::EventArgs& args)
{
    // Windows being destroyed on exit may still report a change.
    if (windows.empty())
        return true;
    const CEGUI::Window* box = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // Only toggle buttons subscribe to this handler.
    const bool on = static_cast<const CEGUI::ToggleButton*>(box)->isSelected();
    if (box == window("Vegetation"))
        enable({"GrassDensity", "TreeDensity"}, on);
    else if (box == window("Shadows"))
        enable({"ShadowQuality"}, on);
    else
        enable(OptionsMenuWindows::soundControlsSwitchedBy(box->getName().c_str()), on);
    return true;
}

bool OptionsMenuState::handleTabChanged(const CEGUI::EventArgs&)
{
    cancelCapture();
    return true;
}

void OptionsMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    MenuState::keyPressed(manager, event);
    // Escape always means Back and is never passed to the capture, so it can't be bound.
    if (event.key == OIS::KC_ESCAPE)
        backRequested = true;
    else
        showCompletion(capture.key(event.key));
}

void OptionsMenuState::povMoved(GameManager*, const OIS::JoyStickEvent& event, int pov)
{
    // The joystick state holds four POV entries; any other index is ignored.
    if (pov >= 0 && pov < 4)
        showCompletion(capture.pov(pov, event.state.mPOV[pov].direction));
}

void OptionsMenuState::axisMoved(GameManager*, const OIS::JoyStickEvent& event, int axis)
{
    // An axis index outside the state's axes is ignored.
    if (axis >= 0 && static_cast<std::size_t>(axis) < event.state.mAxes.size())
        showCompletion(capture.axis(axis, event.state.mAxes[static_cast<std::size_t>(axis)].abs));
}

void OptionsMenuState::buttonPressed(GameManager*, const OIS::JoyStickEvent&, int button)
{
    showCompletion(capture.joystickButton(button));
}

OptionsRules::SaveResult OptionsMenuState::handleSave()
{
    // The file name is appended with no separator, so the save path must already end in one.
    const std::string path = settings->getSavePath() + "quillmor.cfg";
    // The copy takes the controls' values even when the save then fails, so a retry saves the same
    // values.
    OptionsMenuWindows::readControls(edited, windows, capture);
    std::string error;
    const OptionsRules::SaveResult result = OptionsRules::save(*settings, edited, path, &error);
    if (result == OptionsRules::SaveResult::Failed)
    {
        debugLog() << "OptionsMenuState: settings not saved: " << error << std::endl;
        showMessage("The settings were not saved: " + error);
    }
    else
        debugLog() << "Settings saved to " << path
                   << (result == OptionsRules::SaveResult::SavedNeedsRestart ? "; restarting the engine" : "")
                   << std::endl;
    return result;
}

bool OptionsMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    // Reset first, so that a failed save is not retried on every frame.
    if (saveRequested)
    {
        saveRequested = false;
        switch (handleSave())
        {
        case OptionsRules::SaveResult::SavedNeedsRestart:
            manager->requestRestart();
            // A false return ends the engine's frame loop so that the restart can happen.
            return false;
        case OptionsRules::SaveResult::Saved:
            manager->changeState(MainMenuState::getInstance());
            return true;
        case OptionsRules::SaveResult::Failed:
            // The player sees why and may try again or go back.
            return true;
        }
    }
    // After a failed save this is only reached on a later frame, so a Back raised in the same
    // frame waits one frame.
    if (backRequested)
        manager->changeState(MainMenuState::getInstance());
    return true;
}

bool OptionsMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}

CEGUI::Window* OptionsMenuState::window(const char* name) const
{
    // at throws for a name outside the table, or for any name once exit has emptied the map.
    return windows.at(name);
}

CEGUI::Combobox* OptionsMenuState::combo(const char* name) const
{
    return static_cast<CEGUI::Combobox*>(window(name));
}

void OptionsMenuState::enable(const std::vector<const char*>& names, bool enabled) const
{
    // The skin draws a disabled list or slider as an enabled one: faded, it shows it.
    constexpr float kDisabledAlpha = 0.4f;
    for (const char* name : names)
    {
        window(name)->setEnabled(enabled);
        window(name)->setAlpha(enabled ? 1.0f : kDisabledAlpha);
    }
}
