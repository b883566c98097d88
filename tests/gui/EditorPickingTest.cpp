// Picking in the editor's panes on a headless engine: the ray from the camera through the
// pointer finds the cell quad under it past the grid lines in front of the quads and the
// palette's frame round the picked tile.
#include "gui/SelectorGrid.h"
#include "gui/SelectorGridQuad.h"
#include "gui/TrackGrid.h"
#include "gui/TrackGridQuad.h"
#include "track/TrackObjectDesc.h"

#include "FlatScene.h"
#include "support/HeadlessOgre.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
class EditorPickingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessOgre::rootWithTextures();
        scene = HeadlessOgre::createSceneManager();
    }
    void TearDown() override { HeadlessOgre::root().destroySceneManager(scene); }

    Ogre::SceneManager* scene = nullptr;
};
}

TEST_F(EditorPickingTest, TheTrackPaneGivesTheCellOfTheQuadUnderThePointer)
{
    FlatScene flat(scene);
    Ogre::Camera* camera = flat.createCamera("TrackPickCamera");
    // The grid lines lie nearest the camera, over the whole pane.
    GridPane pane(flat, "TrackGrid", 0.5f, 0.4f, 20, 16, Ogre::ColourValue::White, 0.0f);
    pane.setPosition(0.1f, 0.2f);
    std::vector<EditorTrackObject*> cells(20 * 16, nullptr);
    TrackGridQuad::resetCounter();
    const auto quads = pane.makeQuads<TrackGridQuad>(
        [&cells](int column, int row) { return &cells[static_cast<std::size_t>(column * 16 + row)]; }, -1.0f);
    // A frame's update gives the objects their place in the world, where the ray meets them.
    scene->getRootSceneNode()->_update(true, false);

    // A cell is 0.025 x 0.025 of the window.
    const struct
    {
        float x, y;
        int column, row;
    } cases[] = {
        {0.1001f, 0.2001f, 0, 0},  {0.5999f, 0.5999f, 19, 15}, {0.1251f, 0.2251f, 1, 1}, {0.2375f, 0.4375f, 5, 9},
        {0.0999f, 0.3f, -1, -1},   {0.6001f, 0.3f, -1, -1},    {0.3f, 0.6001f, -1, -1},  {0.3f, 0.1999f, -1, -1},
        {0.9f, 0.9f, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const PaneCell cell = TrackGrid::quadCellHit(pane.objectsAt(*camera, c.x, c.y), pane, quads);
        EXPECT_EQ(cell.column, c.column);
        EXPECT_EQ(cell.row, c.row);
    }
}

TEST_F(EditorPickingTest, ThePaletteGivesTheTileOfTheQuadUnderThePointerPastTheFrame)
{
    FlatScene flat(scene);
    Ogre::Camera* camera = flat.createCamera("PalettePickCamera");
    GridPane pane(flat, "SelectorGrid", 0.2f, 0.5f, 5, 10, Ogre::ColourValue::White, -1.0f);
    pane.setPosition(0.7f, 0.1f);
    TrackObjectDesc wideDesc;
    wideDesc.name = "Wide";
    wideDesc.width = 2;
    wideDesc.pictureName = "TileWide.png";
    EditorTrackObject wide(wideDesc, 0);
    std::vector<EditorTrackObject*> slots(5 * 10, nullptr);
    slots[3 * 10 + 0] = slots[4 * 10 + 0] = &wide;
    SelectorGridQuad::resetCounter();
    const auto quads = pane.makeQuads<SelectorGridQuad>(
        [&slots](int column, int row) { return &slots[static_cast<std::size_t>(column * 10 + row)]; }, -2.0f);
    // The frame round the wide tile, in front of everything, as the palette draws it.
    Ogre::ManualObject* frame = scene->createManualObject("SelectionRect");
    frame->begin("BaseWhite", Ogre::RenderOperation::OT_LINE_STRIP);
    const float w = 2 * pane.getCellWidth(), h = pane.getCellHeight();
    for (const auto& [x, y] : {std::pair{0.0f, h}, {0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}})
        frame->position(x, y, 0);
    frame->end();
    frame->setBoundingBox(Ogre::AxisAlignedBox(Ogre::Vector3(0, h, -1), Ogre::Vector3(w, 0, 1)));
    Ogre::SceneNode* frameNode = pane.getNode()->createChildSceneNode("SelectionRect_node");
    frameNode->attachObject(frame);
    frameNode->translate(3 * pane.getCellWidth(), 0, 0, Ogre::Node::TS_PARENT);
    scene->getRootSceneNode()->_update(true, false);

    // A cell is 0.04 x 0.05 of the window.
    const struct
    {
        const char* where;
        float x, y;
        const EditorTrackObject* tile;
    } cases[] = {
        {"the wide tile's left cell, under the frame", 0.7f + 0.04f * 3.5f, 0.125f, &wide},
        {"its right cell", 0.7f + 0.04f * 4.5f, 0.125f, &wide},
        {"an empty slot", 0.72f, 0.375f, nullptr},
        {"beside the palette", 0.5f, 0.125f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(SelectorGrid::tileHit(pane.objectsAt(*camera, c.x, c.y), pane, quads), c.tile);
    }
    frameNode->detachAllObjects();
    scene->destroyManualObject(frame);
}
