// The track choice as the player meets it: the built-in tracks, then the player's own under
// their own names; the track clicked is the one Next loads, and a click on no track chooses none.
#include "HeadlessMenus.h"

#include "GameManager.h"
#include "gui/LevelMenuState.h"
#include "gui/LoadState.h"

#include <CEGUI/CEGUI.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct LevelMenu : HeadlessMenus
{
    static CEGUI::Listbox& list() { return *static_cast<CEGUI::Listbox*>(window("MapList")); }
    static std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (std::size_t row = 0; row < list().getItemCount(); ++row)
            names.push_back(list().getListboxItemFromIndex(row)->getText().c_str());
        return names;
    }
    // The list's row as tall as its first; row may lie below the last track.
    void clickRow(std::size_t row) const
    {
        const CEGUI::Rectf area = list().getListRenderArea();
        const CEGUI::Rectf outer = list().getUnclippedOuterRect().get();
        const float rowHeight = list().getListboxItemFromIndex(0)->getPixelSize().d_height;
        const float y = area.top() + rowHeight * (static_cast<float>(row) + 0.5f);
        ASSERT_LT(y, area.bottom()) << "row " << row << " lies below the list";
        clickAt(outer.left() + area.left() + area.getWidth() / 2, outer.top() + y);
    }
    // What Next hands the loading screen.
    static const MapDescription& handedOn() { return LoadState::getInstance()->getMapDescription(); }
    // Forgets what an earlier choice handed on.
    static void forgetHandedOn() { LoadState::getInstance()->setMapDescription(TrackRecords()); }
};
}

TEST_F(LevelMenu, APlayersTrackNamedLikeABuiltInOneIsListedAgainUnderThatNameAndLoadsItsOwnFile)
{
    const std::string mine = playerFolder() + "maps/TestLoop.map";
    std::filesystem::copy_file("../media/maps/TestLoop.map", mine);
    manager().changeState(LevelMenuState::getInstance());
    ASSERT_EQ(listed(), (std::vector<std::string>{"DesertRun", "FigureEight", "TestLoop", "TestLoop"}));

    const struct
    {
        std::size_t row;
        std::string path;
        bool builtIn;
    } choices[] = {{3, mine, false}, {2, "../media/maps/TestLoop.map", true}, {0, "../media/maps/DesertRun.map", true}};
    for (const auto& choice : choices)
    {
        SCOPED_TRACE(testing::Message() << "row " << choice.row);
        forgetHandedOn();
        clickRow(choice.row);
        click("Next");
        EXPECT_EQ(handedOn().filePath, choice.path);
        EXPECT_EQ(handedOn().standardMap, choice.builtIn);
    }
}

TEST_F(LevelMenu, AClickOnNoTrackChoosesNoneAndNextThenDoesNothing)
{
    manager().changeState(LevelMenuState::getInstance());
    ASSERT_EQ(listed().size(), 3u);
    ASSERT_NE(list().getFirstSelectedItem(), nullptr) << "the first track is chosen on entry";

    clickRow(1);
    ASSERT_NE(list().getFirstSelectedItem(), nullptr);
    EXPECT_EQ(list().getFirstSelectedItem()->getText(), "FigureEight");

    clickRow(5);  // below the last track
    EXPECT_EQ(list().getFirstSelectedItem(), nullptr);
    forgetHandedOn();
    click("Next");
    // Handed on, the frame would load the race.
    ASSERT_EQ(handedOn().filePath, "") << "Next without a chosen track handed one on";
    EXPECT_TRUE(frame());
    EXPECT_EQ(top(), LevelMenuState::getInstance());
}
