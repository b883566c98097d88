// The editor's tile palette.
#include "gui/SelectorGrid.h"

#include "GuiScene.h"
#include "LogStream.h"
#include "gui/SelectorGridQuad.h"

#include <OGRE/Ogre.h>

namespace
{
// Light grey at half opacity for the palette's grid lines.
const Ogre::ColourValue kLineColour(0.8f, 0.8f, 0.8f, 0.5f);
// Towards the camera: the quads, the grid lines, the frame round the picked tile at 0.
constexpr float kQuadsZ = -2.0f;
constexpr float kLinesZ = -1.0f;
}

SelectorGrid::SelectorGrid(GuiScene* gui, const TrackObjectDescs& catalogue, float paneWidth, float paneHeight,
                           int slotColumns, int slotRows, int visibleColumns, int visibleRows)
    : gui(gui), scene(gui->getSceneManager()),
      grid(*gui, "SelectorGrid", paneWidth, paneHeight, visibleColumns, visibleRows, kLineColour, kLinesZ),
      slots(slotColumns, slotRows, visibleColumns, visibleRows)
{
    // Reset before any quad is made, so each palette constructed starts the counter anew.
    SelectorGridQuad::resetCounter();
    // The quads are made while slots is still empty; slots is declared before quads, so it exists
    // here, and refreshQuads at the end draws the loaded tiles.
    quads = grid.makeQuads<SelectorGridQuad>([this](int i, int j) { return slots.slot(i, j); }, kQuadsZ);

    std::vector<std::string> skipped;
    slots.load(catalogue, skipped);
    // A catalogue entry that can't become a tile is only logged, to both logs, and the palette is
    // built without it.
    for (const std::string& reason : skipped)
    {
        Ogre::LogManager::getSingleton().logMessage("SelectorGrid: skipped " + reason);
        debugLog() << "Editor palette: skipped " << reason << std::endl;
    }
    refreshQuads();
}

SelectorGrid::~SelectorGrid()
{
    // The frame is removed while the grid's node, its parent, still exists.
    destroySelection();
    quads.clear();
}

EditorTrackObject* SelectorGrid::pick(float x, float y) const
{
    return tileHit(grid.objectsAt(*gui->getCamera(), x, y), grid, quads);
}

EditorTrackObject* SelectorGrid::tileHit(const Ogre::RaySceneQueryResult& hits, const GridPane& grid,
                                         const std::vector<std::unique_ptr<SelectorGridQuad>>& quads)
{
    for (const Ogre::RaySceneQueryResultEntry& hit : hits)
    {
        // Hits without a movable object and the grid-line object, made under the name
        // "SelectorGrid", are passed over.
        if (!hit.movable || hit.movable->getName() == "SelectorGrid")
            continue;
        const PaneCell cell = grid.cellOfNode(quads, hit.movable->getParentNode());
        // A hit on a node that belongs to no quad gives none and the search goes on; the first
        // quad hit decides even when its slot is empty.
        if (!cell.isNone())
            return grid.quadAt(quads, cell.column, cell.row)->getTile();
    }
    return nullptr;
}

bool SelectorGrid::selectAt(float x, float y)
{
    EditorTrackObject* tile = pick(x, y);
    if (!tile)
        return false;
    // The tile stays selected even when it is not on the shown page and no frame is drawn.
    selectedTile = tile;
    tile->resetRotation();
    const PaneCell cell = slots.shownCellOf(*tile);
    if (cell.isNone())
        return false;
    // The frame spans the tile's size in cells: a 2 x 1 tile on cells 0.1 wide is 0.2 wide.
    frame(cell, tile->getWidth(), tile->getHeight());
    return true;
}

void SelectorGrid::destroySelection()
{
    if (!selection)
        return;
    // Objects are detached before the node is destroyed, and the manual object is destroyed last.
    selectionNode->detachAllObjects();
    grid.getNode()->removeAndDestroyChild(selectionNode);
    scene->destroyManualObject(selection);
    selection = nullptr;
    selectionNode = nullptr;
}

void SelectorGrid::frame(const PaneCell& cell, int width, int height)
{
    // At most one frame exists, so the fixed names "SelectionRect" and "SelectionRect_node" never
    // meet an earlier object of the same name.
    destroySelection();
    selection = scene->createManualObject("SelectionRect");
    selectionNode = grid.getNode()->createChildSceneNode("SelectionRect_node");
    const float cellWidth = grid.getCellWidth(), cellHeight = grid.getCellHeight();
    const float w = static_cast<float>(width) * cellWidth, h = static_cast<float>(height) * cellHeight;
    selection->begin("SelectionRect_material", Ogre::RenderOperation::OT_LINE_STRIP);
    const Ogre::ColourValue colour(1.0f, 0.85f, 0.1f, 1.0f);
    // Five points: the last repeats the first, so the line strip closes the rectangle.
    const float corners[5][2] = {{0, h}, {0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const auto& corner : corners)
    {
        selection->position(corner[0], corner[1], 0);
        selection->colour(colour);
    }
    selection->end();
    // min and max keep the box valid when the cell height is negative and h with it; z from -1 to
    // 1 gives the box some depth.
    selection->setBoundingBox(Ogre::AxisAlignedBox(Ogre::Vector3(0, std::min(h, 0.0f), -1),
                                                   Ogre::Vector3(w, std::max(h, 0.0f), 1)));
    selectionNode->attachObject(selection);
    // The frame is placed at the cell's offset from the grid node, in whole cells.
    selectionNode->translate(static_cast<float>(cell.column) * cellWidth, static_cast<float>(cell.row) * cellHeight,
                             0, Ogre::Node::TS_PARENT);
    gui->addToStaticGeometry(selectionNode);
}

SelectorGridQuad* SelectorGrid::getQuad(int column, int row) const
{
    return grid.quadAt(quads, column, row);
}

void SelectorGrid::moveSelection(int rows)
{
    if (!selection)
        return;
    // The frame moves by as many rows as the slots scrolled, so it stays on its tile.
    selectionNode->translate(0, static_cast<float>(rows) * grid.getCellHeight(), 0, Ogre::Node::TS_PARENT);
    // Shown only while its tile is on the shown page.
    setSelectionVisible(selectedTile && !slots.shownCellOf(*selectedTile).isNone());
}

void SelectorGrid::scrollUp()
{
    int moved = 0;
    // Nothing moves or redraws when the slots could not scroll.
    if (slots.scrollUp(moved))
    {
        moveSelection(moved);
        refresh();
    }
}

void SelectorGrid::scrollDown()
{
    int moved = 0;
    if (slots.scrollDown(moved))
    {
        moveSelection(moved);
        refresh();
    }
}

void SelectorGrid::setSelectionVisible(bool visible)
{
    if (selection)
        selection->setVisible(visible);
}

void SelectorGrid::refresh()
{
    // Visible cell (i, j) shows the slot at the scroll offset plus (i, j).
    for (int i = 0; i < grid.getArea().columns; ++i)
        for (int j = 0; j < grid.getArea().rows; ++j)
            getQuad(i, j)->setSlot(slots.slot(slots.getColumnOffset() + i, slots.getRowOffset() + j));
}

void SelectorGrid::refreshQuads()
{
    // Keeps each quad's slot and only redraws its texture; refresh is the call that changes which
    // slot a quad shows.
    for (const auto& quad : quads)
        quad->updateTexture();
}
