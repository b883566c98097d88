// The editor's track pane.
#include "gui/TrackGrid.h"

#include "GuiScene.h"
#include "LogStream.h"
#include "XMLParser.h"
#include "gui/TrackGridQuad.h"

#include <OGRE/Ogre.h>

#include <cmath>

namespace
{
void logMessage(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}

// Near-white grid lines at 45% opacity, drawn over the track.
const Ogre::ColourValue kLineColour(0.9f, 0.9f, 0.9f, 0.45f);
// Towards the camera: the terrain picture, the quads, the grid lines.
constexpr float kBackgroundZ = -2.0f;
constexpr float kQuadsZ = -1.0f;
constexpr float kLinesZ = 0.0f;
}

// The catalogue is held by reference; cells holds the whole track, while grid covers only the
// visible window.
TrackGrid::TrackGrid(GuiScene* gui, const TrackObjectDescs& catalogue, float paneWidth, float paneHeight, int columns,
                     int rows, int visibleColumns, int visibleRows)
    : gui(gui), scene(gui->getSceneManager()), catalogue(catalogue),
      grid(*gui, "TrackGrid", paneWidth, paneHeight, visibleColumns, visibleRows, kLineColour, kLinesZ),
      cells(columns, rows)
{
    TrackGridQuad::resetCounter();
    // The visible quads start on the track's top-left cells; updateView then applies the current
    // scroll.
    quads = grid.makeQuads<TrackGridQuad>([this](int i, int j) { return cells.slot(i, j); }, kQuadsZ);
    // Made before updateView, so the first view also sets the picture's texture rectangle.
    createBackground();
    updateView();
}

void TrackGrid::createBackground()
{
    backgroundNode = grid.getNode()->createChildSceneNode("background_node");
    background = scene->createBillboardSet("editor_background", 20);
    // fabs because the pane's world width or height can be negative, and billboard sizes must not
    // be.
    background->setDefaultDimensions(std::fabs(grid.getWorldWidth()), std::fabs(grid.getWorldHeight()));
    const EditorPane& area = grid.getArea();
    // One billboard at the pane's centre, converted from pane units to world space, lies behind
    // the quads at kBackgroundZ.
    const Ogre::Vector3 centre = gui->screenToWorld(Ogre::Vector2(area.width / 2, area.height / 2));
    background->createBillboard(Ogre::Vector3(centre.x, centre.y, kBackgroundZ), Ogre::ColourValue::White);
    backgroundNode->attachObject(background);
    background->setMaterialName("Editor_background");
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("Editor_background");
    // Each step of the chain is checked; without a texture unit, backgroundUnit stays null and
    // later texture changes do nothing.
    if (material && material->getNumTechniques() > 0 && material->getTechnique(0)->getNumPasses() > 0 &&
        material->getTechnique(0)->getPass(0)->getNumTextureUnitStates() > 0)
        backgroundUnit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    else
        logMessage("TrackGrid: the material Editor_background has no texture: no terrain behind the grid");
}

TrackGrid::~TrackGrid()
{
    if (backgroundNode)
        backgroundNode->detachAllObjects();
    if (background)
        scene->destroyBillboardSet(background);
    // The quads go before the cells they show.
    quads.clear();
    cells.clear();
}

void TrackGrid::setScrollX(float position)
{
    // The column offset is recomputed from the track width, the visible width and the position,
    // then every visible quad is refilled.
    scrollColumn = scrollOffset(cells.getColumns(), grid.getArea().columns, position);
    updateView();
}

void TrackGrid::setScrollY(float position)
{
    scrollRow = scrollOffset(cells.getRows(), grid.getArea().rows, position);
    updateView();
}

void TrackGrid::updateView()
{
    const int visibleColumns = grid.getArea().columns, visibleRows = grid.getArea().rows;
    for (int i = 0; i < visibleColumns; ++i)
        for (int j = 0; j < visibleRows; ++j)
            getQuad(i, j)->setCellSlot(cells.slot(scrollColumn + i, scrollRow + j));
    // Skipped when the background could not be made, so scrolling still works without a terrain
    // picture.
    if (background && background->getNumBillboards() > 0)
    {
        // backgroundRect gives the part of the terrain texture under the scrolled window, so the
        // picture scrolls with the cells.
        const BackgroundRect rect =
            backgroundRect(scrollColumn, scrollRow, cells.getColumns(), cells.getRows(), visibleColumns, visibleRows);
        background->getBillboard(0)->setTexcoordRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

PaneCell TrackGrid::getCellAt(float x, float y) const
{
    return quadCellHit(grid.objectsAt(*gui->getCamera(), x, y), grid, quads);
}

PaneCell TrackGrid::quadCellHit(const Ogre::RaySceneQueryResult& hits, const GridPane& grid,
                                const std::vector<std::unique_ptr<TrackGridQuad>>& quads)
{
    // The grid lines and the terrain picture lie on the ray too.
    for (const Ogre::RaySceneQueryResultEntry& hit : hits)
        if (hit.movable && Ogre::StringUtil::match(hit.movable->getName(), "*trackgridquad*", false))
            return grid.cellOfNode(quads, hit.movable->getParentNode());
    // A default PaneCell is none.
    return {};
}

bool TrackGrid::canPlace(int column, int row, int width, int height) const
{
    // Checked against the visible window's columns and rows, not the whole track's.
    return fitsWindow(column, row, width, height, grid.getArea().columns, grid.getArea().rows);
}

TrackGridQuad* TrackGrid::getQuad(int column, int row) const
{
    return grid.quadAt(quads, column, row);
}

const TrackObjectDesc* TrackGrid::findPrototype(const std::string& name) const
{
    const auto found = catalogue.find(name);
    // Null for a name the catalogue lacks.
    return found == catalogue.end() ? nullptr : found->second.get();
}

void TrackGrid::refreshQuads()
{
    for (const auto& quad : quads)
        quad->refresh();
}

void TrackGrid::clear()
{
    // The quads are redrawn so the emptied cells show at once.
    cells.clear();
    refreshQuads();
}

void TrackGrid::clearPreview()
{
    // Every pointer move clears the preview: only the quads showing it are rebuilt.
    for (const auto& quad : quads)
        if (quad->hasPreview())
            quad->setPreview("", TileTextureRect(0, 0, 1, 1, false));
}

void TrackGrid::setBackgroundMaterial(const std::string& materialName)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material)
    {
        logMessage("TrackGrid: no material " + materialName + " for the background");
        return;
    }
    // Loaded first so its techniques and passes can be inspected.
    material->load();
    if (material->getNumTechniques() == 0 || material->getTechnique(0)->getNumPasses() == 0 ||
        material->getTechnique(0)->getPass(0)->getNumTextureUnitStates() == 0)
    {
        logMessage("TrackGrid: the material " + materialName + " has no texture for the background");
        return;
    }
    // Only the texture name is copied into the background's own unit; the background keeps its
    // material, Editor_background.
    setBackgroundTexture(material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName());
}

void TrackGrid::setBackgroundTexture(const std::string& textureName)
{
    // A null unit, left by createBackground, makes this a no-op.
    if (backgroundUnit)
        backgroundUnit->setTextureName(textureName);
}

int TrackGrid::load(const std::string& path)
{
    // Read first: a file that can't be read leaves the grid as it was.
    const MapEntries entries = XMLParser::getInstance()->loadMap(path);
    std::vector<std::string> skipped;
    // cells.load returns the highest checkpoint number and collects a reason for each entry it
    // skips.
    const int highest = cells.load(entries, catalogue, skipped);
    for (const std::string& reason : skipped)
    {
        logMessage("TrackGrid: " + path + ": skipped " + reason);
        debugLog() << "Editor: " << path << ": skipped " << reason << std::endl;
    }
    // Redraws every quad from the reloaded cells.
    refreshQuads();
    return highest;
}
