// Menu states on the GUI library without a window.
#include "HeadlessMenus.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "GameState.h"
#include "NullGui.h"
#include "support/HeadlessOgre.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

// The folder the tests were started from, saved before the suite moves into bin/ and restored when
// the suite ends.
std::string HeadlessMenus::gameFolder;
CEGUI::Sizef HeadlessMenus::doubleClickArea;

void HeadlessMenus::SetUpTestSuite()
{
    HeadlessOgre::root();  // the states log to the engine's log
    NullGui::start();
    // A test clicks faster than a player: each click is one of its own, never a double click.
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // The context's own tolerance is kept so TearDownTestSuite can put it back once the suite is
    // done.
    doubleClickArea = context.getMouseButtonMultiClickTolerance();
    context.setMouseButtonMultiClickTolerance(CEGUI::Sizef(0.0f, 0.0f));
    char here[PATH_MAX];
    // If getcwd fails, the assertion ends set-up before the chdir, so the working folder stays
    // where it was.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    gameFolder = here;
    // The game runs from bin/ and names its media "../media/...".
    ASSERT_EQ(chdir(QUILLMOR_BUILD_DIR "/bin"), 0);
}

void HeadlessMenus::TearDownTestSuite()
{
    CEGUI::System::getSingleton().getDefaultGUIContext().setMouseButtonMultiClickTolerance(doubleClickArea);
    ASSERT_EQ(chdir(gameFolder.c_str()), 0);
}

void HeadlessMenus::SetUp()
{
    // The folders the game's start makes in a new player's folder.
    for (const char* inside : {"logs", "maps/stdHighscore", "tmp"})
        std::filesystem::create_directories(folder.path() + inside);
    auto fresh = std::make_unique<GameConfiguration>();
    fresh->setSavePath(folder.path());
    manager().setGameConfiguration(std::move(fresh));
}

void HeadlessMenus::TearDown()
{
    // States are popped while the configuration still exists; only then is it cleared.
    leaveStates();
    manager().setGameConfiguration(nullptr);
}

void HeadlessMenus::leaveStates() const
{
    // Pops until the manager reports no current state, so an empty stack costs nothing.
    while (top())
        manager().popState();
}

GameManager& HeadlessMenus::manager() const
{
    return *GameManager::getInstance();
}

GameConfiguration& HeadlessMenus::settings() const
{
    return *manager().getGameConfiguration();
}

GameState* HeadlessMenus::top() const
{
    return manager().getCurrentState();
}

CEGUI::Window* HeadlessMenus::window(const std::string& name)
{
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    // With no root window, or no match, this records a non-fatal failure and returns null instead
    // of stopping the test.
    CEGUI::Window* found = root ? root->getChildRecursive(name) : nullptr;
    EXPECT_NE(found, nullptr) << "no window " << name << " on the screen";
    return found;
}

void HeadlessMenus::click(const std::string& name) const
{
    const CEGUI::Window* target = window(name);
    if (!target)
        return;
    const CEGUI::Rectf area = target->getUnclippedOuterRect().get();
    // Clicks the centre of the unclipped outer rectangle: a window at left 100 and 50 wide is
    // clicked at x 125.
    clickAt(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
}

void HeadlessMenus::clickAt(float x, float y) const
{
    OIS::MouseState pointer;
    // Coordinates are truncated to whole pixels; a state must be on top, since top() is
    // dereferenced unchecked.
    pointer.X.abs = static_cast<int>(x);
    pointer.Y.abs = static_cast<int>(y);
    const OIS::MouseEvent event(nullptr, pointer);
    top()->mouseMoved(&manager(), event);
    top()->mousePressed(&manager(), event, OIS::MB_Left);
    top()->mouseReleased(&manager(), event, OIS::MB_Left);
}

void HeadlessMenus::press(OIS::KeyCode key) const
{
    const OIS::KeyEvent event(nullptr, key, 0);
    // A press and its release go to the same state, which is read again for each event.
    top()->keyPressed(&manager(), event);
    top()->keyReleased(&manager(), event);
}

bool HeadlessMenus::frame() const
{
    // An empty frame event, with zero elapsed time, drives one frame; the state's return value is
    // passed back.
    return top()->frameStarted(&manager(), Ogre::FrameEvent{});
}
