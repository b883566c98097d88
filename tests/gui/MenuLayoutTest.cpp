// Every menu layout loads on our skin and holds every window its state looks up by name.
#include "GuiScene.h"
#include "XMLParser.h"
#include "gui/EditorMenuWindows.h"
#include "gui/OptionsMenuWindows.h"

#include "NullGui.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Layouts are loaded on a GUI started once for the suite; each test destroys every root it loads,
// so windows do not pile up from one test to the next.
class MenuLayout : public testing::Test
{
protected:
    static void SetUpTestSuite() { NullGui::start(); }

    // Checks that a layout loads and holds each named window somewhere in its tree; every missing
    // name is reported, not only the first, before the root is destroyed.
    static void expectWindows(const std::string& layoutFile, const std::vector<std::string>& names)
    {
        CEGUI::Window* root = nullptr;
        try
        {
            // CEGUI reports a missing or malformed layout as a CEGUI::Exception; catching it names
            // the file and returns before the null root is used.
            root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layoutFile);
        }
        catch (const CEGUI::Exception& error)
        {
            ADD_FAILURE() << layoutFile << ": " << error.what();
            return;
        }
        for (const std::string& name : names)
            EXPECT_NE(root->getChildRecursive(name), nullptr) << layoutFile << " lacks " << name;
        CEGUI::WindowManager::getSingleton().destroyWindow(root);
    }
};
}

TEST_F(MenuLayout, EveryLayoutHoldsTheWindowsItsStateUses)
{
    expectWindows("MainMenu.xml", {"Play", "Editor", "Options", "Quit"});
    expectWindows("LevelMenu.xml", {"Back", "Next", "MapList", "MapImage", "Message"});
    expectWindows("LoadMenu.xml", {"LoadText"});
    expectWindows("InGameMenu.xml", {"Resume", "Restart", "MainMenu"});
    expectWindows("newHighScoreDialog.xml", {"NewHighScoreName", "NewHighScoreProblem", "NewHighScoreOk"});

    // Ten ranks, each with a name and a time label, e.g. "HighScore10_Time"; the count is fixed
    // here rather than read from HighScore.
    std::vector<std::string> table = {"RaceAgain", "MainMenu", "Problem"};
    for (int rank = 1; rank <= 10; ++rank)
    {
        table.push_back("HighScore" + std::to_string(rank) + "_Name");
        table.push_back("HighScore" + std::to_string(rank) + "_Time");
    }
    expectWindows("HighscoreMenu.xml", table);
}

// The track choice shows a terrain as the image "Background" of the imageset the terrain list
// names; those are loaded with the GUI, and every imageset loaded with it is shown somewhere.
TEST_F(MenuLayout, EveryTerrainsPictureIsLoadedWithTheGuiAndEveryPictureLoadedIsShown)
{
    // All layout texts are joined into one string, so a single search finds a reference to an
    // imageset in any of them.
    std::string layouts;
    for (const char* layout : {"MainMenu.xml", "LevelMenu.xml", "LoadMenu.xml", "InGameMenu.xml", "HighscoreMenu.xml",
                               "newHighScoreDialog.xml", OptionsMenuWindows::kLayoutFile, EditorMenuWindows::kLayoutFile})
    {
        // QUILLMOR_BUILD_DIR joins with the literal by adjacent string concatenation, so the built
        // copies of the layouts are read.
        std::ifstream file(std::string(QUILLMOR_BUILD_DIR "/media/gui/") + layout);
        ASSERT_TRUE(file) << layout;
        layouts += (std::ostringstream() << file.rdbuf()).str();
    }
    const TerrainDescs terrains =
        XMLParser::getInstance()->loadTerrainDescMap(QUILLMOR_BUILD_DIR "/media/terrain/TerrainList.xml");
    ASSERT_FALSE(terrains.empty());
    std::vector<std::string> terrainPictures;
    for (const auto& [name, terrain] : terrains)
    {
        // The picture must already be defined after the GUI start; its imageset name is kept for
        // the check that every loaded imageset is shown.
        EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(terrain.levelPicture()))
            << name << ": " << terrain.levelImage;
        terrainPictures.push_back(terrain.levelImage);
    }
    for (const std::string file : GuiScene::kImagesets)
    {
        // The imageset's name is the file name up to its first dot: "Logo.imageset" gives "Logo".
        const std::string imageset = file.substr(0, file.find('.'));
        // An imageset counts as shown when some layout holds a quote followed by its name and a
        // slash, the form of an image value "Name/Image", or when a terrain names it for its
        // picture.
        const bool shown = layouts.find("\"" + imageset + "/") != std::string::npos ||
                           std::count(terrainPictures.begin(), terrainPictures.end(), imageset) > 0;
        EXPECT_TRUE(shown) << file << " is loaded and never shown";
    }
}

TEST(GuiStartFiles, TheStartLooksForEveryFileTheSkinNamesInItsGroup)
{
    // A resource list is checked for these before the GUI starts: one the skin names and the
    // list of start files lacks would stop the start unnamed again.
    std::ifstream file(std::string(QUILLMOR_BUILD_DIR "/media/gui/") + GuiScene::kScheme);
    ASSERT_TRUE(file);
    const std::string scheme = (std::ostringstream() << file.rdbuf()).str();
    // Each kind of file the scheme names, mapped to the resource group it is looked for in.
    const std::map<std::string, std::string> groupOf = {
        {"Imageset", "Imagesets"}, {"Font", "Fonts"}, {"LookNFeel", "LookNFeel"}};
    std::set<std::pair<std::string, std::string>> skinFiles, startFiles;
    for (const auto& [element, group] : groupOf)
    {
        const std::string opening = "<" + element + " filename=\"";
        // Each match of the element's opening is found, searching again from one past it; the file
        // name runs from there to the next quote, so `<Font filename="a.font"` gives ("Fonts",
        // "a.font").
        for (std::size_t at = scheme.find(opening); at != std::string::npos; at = scheme.find(opening, at + 1))
        {
            const std::size_t name = at + opening.size();
            skinFiles.insert({group, scheme.substr(name, scheme.find('"', name) - name)});
        }
    }
    // The scheme must name exactly three files across these elements; its whole text is printed on
    // failure.
    ASSERT_EQ(skinFiles.size(), 3u) << scheme;
    for (const GuiScene::StartFile& start : GuiScene::startFiles())
        startFiles.insert({start.group, start.name});
    for (const auto& skinFile : skinFiles)
        EXPECT_EQ(startFiles.count(skinFile), 1u) << skinFile.second << " in " << skinFile.first;
    // The scheme itself must also be among the start files, in the "Schemes" group.
    EXPECT_EQ(startFiles.count({"Schemes", GuiScene::kScheme}), 1u);
    for (const char* imageset : GuiScene::kImagesets)
        EXPECT_EQ(startFiles.count({"Imagesets", imageset}), 1u) << imageset;
    // Three skin files, the scheme and each imageset: with N imagesets the start list holds
    // exactly 4 + N distinct entries, so any further one fails here.
    EXPECT_EQ(startFiles.size(), skinFiles.size() + 1 + std::size(GuiScene::kImagesets)) << "nothing else";
}

TEST_F(MenuLayout, AButtonBackToTheMainMenuLiesOverNoneOfItsButtons)
{
    // The main menu opens under the pointer: the second click of a double click on the way
    // back must not land on Play, Editor, Options or Quit.
    const auto rectOf = [](CEGUI::Window* root, const std::string& name) {
        return root->getChildRecursive(name)->getUnclippedOuterRect().get();
    };
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // Each root is given an absolute 1024 by 768 area, so the rectangles of both layouts are in
    // the same screen pixels.
    const auto loadOnTheScreen = [&windows](const char* layout) {
        CEGUI::Window* root = windows.loadLayoutFromFile(layout);
        root->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 1024), CEGUI::UDim(0, 768)));
        return root;
    };
    CEGUI::Window* mainMenu = loadOnTheScreen("MainMenu.xml");
    // Without real sizes every rectangle would be empty and the apartness check below would pass
    // for any layout.
    ASSERT_GT(rectOf(mainMenu, "Play").getWidth(), 100.0f);
    for (const char* layout : {"InGameMenu.xml", "HighscoreMenu.xml"})
    {
        CEGUI::Window* root = loadOnTheScreen(layout);
        const CEGUI::Rectf back = rectOf(root, "MainMenu");
        for (const char* button : {"Play", "Editor", "Options", "Quit"})
        {
            const CEGUI::Rectf under = rectOf(mainMenu, button);
            // Two rectangles are apart when one lies wholly left, right, above or below the other;
            // with <= a shared edge still counts as apart.
            const bool apart = back.right() <= under.left() || under.right() <= back.left() ||
                               back.bottom() <= under.top() || under.bottom() <= back.top();
            EXPECT_TRUE(apart) << layout << ": \"Main menu\" lies over the main menu's " << button;
        }
        windows.destroyWindow(root);
    }
    windows.destroyWindow(mainMenu);
}

TEST_F(MenuLayout, TypedAndListedNamesAreShownAsTextNotMarkup)
{
    // A player's name or file name with markup in it must not recolour or break the menu.
    const auto expectPlain = [](const std::string& layoutFile, const std::vector<std::string>& names) {
        CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layoutFile);
        for (const std::string& name : names)
            EXPECT_FALSE(root->getChildRecursive(name)->isTextParsingEnabled()) << layoutFile << ": " << name;
        CEGUI::WindowManager::getSingleton().destroyWindow(root);
    };
    // The first and last ranks stand for all ten.
    expectPlain("HighscoreMenu.xml", {"HighScore1_Name", "HighScore10_Name", "Problem"});
    expectPlain("newHighScoreDialog.xml", {"NewHighScoreName", "NewHighScoreProblem"});
    expectPlain("LevelMenu.xml", {"Message"});
}

namespace
{

// Counts the window itself and every descendant of that name, depth first, where getChildRecursive
// stops at the first match.
int countNamed(const CEGUI::Window* window, const std::string& name)
{
    int count = window->getName() == name ? 1 : 0;
    for (std::size_t index = 0; index < window->getChildCount(); ++index)
        count += countNamed(window->getChildAtIdx(index), name);
    return count;
}
}

TEST_F(MenuLayout, TheOptionsLayoutHoldsEveryControlOnceAndOfTheKindTheMenuTakesItFor)
{
    CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(OptionsMenuWindows::kLayoutFile);
    for (const OptionsMenuWindows::Window& wanted : OptionsMenuWindows::kWindows)
    {
        SCOPED_TRACE(wanted.name);
        CEGUI::Window* found = root->getChildRecursive(wanted.name);
        // ASSERT ends this test here, since found is dereferenced next.
        ASSERT_NE(nullptr, found);
        EXPECT_TRUE(isOfKind(found, wanted.kind)) << found->getType();
        // A second window of the name (a tab page called "Sound") could be found instead.
        EXPECT_EQ(1, countNamed(root, wanted.name));
        // Only controls that are of these classes get the combobox or scrollbar checks.
        if (auto* box = dynamic_cast<CEGUI::Combobox*>(found))
        {
            EXPECT_TRUE(box->isReadOnly()) << "only listed values may be chosen";
        }
        if (auto* bar = dynamic_cast<CEGUI::Scrollbar*>(found))
        {
            // Densities and volumes are the positions themselves, over the whole of 0..1.
            bar->setScrollPosition(1.0f);
            // Reading back 1.0 and then 0.35 unchanged shows the bar's range covers 0..1 without
            // clamping short or rounding to steps.
            EXPECT_FLOAT_EQ(1.0f, bar->getScrollPosition());
            bar->setScrollPosition(0.35f);
            EXPECT_FLOAT_EQ(0.35f, bar->getScrollPosition());
        }
    }
    // The cast takes "Tab" to be a tab control; only its presence is asserted.
    auto* tabs = static_cast<CEGUI::TabControl*>(root->getChildRecursive("Tab"));
    ASSERT_NE(nullptr, tabs);
    for (const char* page : OptionsMenuWindows::kTabs)
    {
        SCOPED_TRACE(page);
        // Selecting a page by name throws when no tab has that name; the selected page's contents
        // must then bear the same name.
        EXPECT_NO_THROW(tabs->setSelectedTab(page));
        EXPECT_EQ(page, tabs->getTabContentsAtIndex(tabs->getSelectedTabIndex())->getName());
    }
    EXPECT_FALSE(root->getChildRecursive("Message")->isTextParsingEnabled()) << "error texts hold file names";
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
}

TEST_F(MenuLayout, EditorLayoutsHoldTheirWindowsAndScrollInFractions)
{
    // The editor's layout with its dialogs laid over it, hidden, as the editor builds it.
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.loadLayoutFromFile(EditorMenuWindows::kLayoutFile);
    for (const EditorMenuWindows::Dialog& dialog : EditorMenuWindows::kDialogs)
    {
        // Each dialog is loaded, added under the editor's root and hidden, so the name searches
        // and counts below see the dialogs' windows as well.
        CEGUI::Window* loaded = windows.loadLayoutFromFile(dialog.layoutFile);
        root->addChild(loaded);
        loaded->hide();
    }
    for (const NamedWindow& wanted : EditorMenuWindows::kWindows)
    {
        SCOPED_TRACE(wanted.name);
        CEGUI::Window* found = root->getChildRecursive(wanted.name);
        ASSERT_NE(nullptr, found);
        EXPECT_TRUE(isOfKind(found, wanted.kind)) << found->getType();
        // A dialog's "Back" would be found for the editor's own.
        EXPECT_EQ(1, countNamed(root, wanted.name));
    }

    // The scroll handlers take the position as the fraction of the way across the track.
    for (const char* name : {"ScrollBarH", "ScrollBarV"})
    {
        auto* bar = dynamic_cast<CEGUI::Scrollbar*>(root->getChildRecursive(name));
        ASSERT_NE(bar, nullptr) << name;
        bar->setScrollPosition(1.0f);
        EXPECT_FLOAT_EQ(bar->getScrollPosition(), 1.0f) << name << " does not reach the far end";
        // The unit-interval position reaching 1 shows the far end is the whole of the track, which
        // the scroll handlers rely on.
        EXPECT_FLOAT_EQ(bar->getUnitIntervalScrollPosition(), 1.0f) << name;
    }
    // A click on an arrow moves the track by one cell: 60 steps across, 64 down.
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Rectf screen(0, 0, 1024, 768);
    // Display size and cursor bounds are set to the 1024 by 768 screen, so injected pointer
    // positions are not clamped away from the buttons.
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(screen.getSize());
    context.getMouseCursor().setConstraintArea(&screen);
    context.setRootWindow(root);
    const auto click = [&context](CEGUI::Window* button) {
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        // The pointer is moved to the middle of the button's unclipped rectangle before the press
        // and release.
        context.injectMousePosition((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    };
    const struct
    {
        const char* name;
        float steps;
    } bars[] = {{"ScrollBarH", 60.0f}, {"ScrollBarV", 64.0f}};
    for (const auto& bar : bars)
    {
        auto* scrollbar = static_cast<CEGUI::Scrollbar*>(root->getChildRecursive(bar.name));
        scrollbar->setUnitIntervalScrollPosition(0.5f);
        click(scrollbar->getIncreaseButton());
        // From the middle one click up moves one step: for 60 steps, 0.5 × 60 = 30 becomes 31, and
        // the down click brings it back to 30.
        EXPECT_NEAR(scrollbar->getUnitIntervalScrollPosition() * bar.steps, bar.steps / 2 + 1, 1e-3f) << bar.name;
        click(scrollbar->getDecreaseButton());
        EXPECT_NEAR(scrollbar->getUnitIntervalScrollPosition() * bar.steps, bar.steps / 2, 1e-3f) << bar.name;
    }
    // The root is taken off the context before it is destroyed.
    context.setRootWindow(nullptr);
    // The panes are see-through: the grid, palette and preview are drawn behind the GUI.
    for (const char* name : {"TrackGridPaneDummy", "SelectorGridPaneDummy"})
        EXPECT_EQ(root->getChildRecursive(name)->getType(), "DefaultWindow") << name;
    // A pane's cells are square on a 4:3 window: 20 x 16 track cells, 5 x 10 palette cells.
    const auto aspect = [root](const char* name, float columns, float rows) {
        const CEGUI::URect& area = root->getChildRecursive(name)->getArea();
        // Only the scale parts of the area are used: the cell width is width × 4 / columns and the
        // cell height is height × 3 / rows, e.g. 0.8 by 0.8 on 20 × 16 gives 0.16 / 0.15 ≈ 1.07,
        // outside the 0.02 tolerance.
        return (area.getWidth().d_scale * 4 / columns) / (area.getHeight().d_scale * 3 / rows);
    };
    EXPECT_NEAR(aspect("TrackGridPaneDummy", 20, 16), 1.0f, 0.02f);
    EXPECT_NEAR(aspect("SelectorGridPaneDummy", 5, 10), 1.0f, 0.05f);
    // The map name typed in the save dialog must show as typed.
    EXPECT_FALSE(root->getChildRecursive("SaveDialogMapname")->isTextParsingEnabled());
    windows.destroyWindow(root);
}
