// The track editor's screen.
#include "gui/EditorMenuState.h"

#include "ErrorText.h"
#include "GameConfiguration.h"
#include "GameManager.h"
#include "GuiScene.h"
#include "LogStream.h"
#include "XMLParser.h"
#include "gui/EditorMenuWindows.h"
#include "gui/MainMenuState.h"
#include "gui/PreviewScene.h"
#include "gui/SelectorGrid.h"
#include "gui/GuiText.h"
#include "gui/TextList.h"
#include "gui/TrackGrid.h"
#include "gui/TrackGridQuad.h"
#include "gui/TrackSaving.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TrackFileList.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OGRE/Ogre.h>

#include <vector>

namespace
{
// The grid holds 80×80 cells and its pane shows 20×16 of them. The palette holds 5×20 slots and
// shows 5×10.
constexpr int kColumns = 80, kRows = 80;
constexpr int kVisibleColumns = 20, kVisibleRows = 16;
constexpr int kSlotColumns = 5, kSlotRows = 20, kShownSlotColumns = 5, kShownSlotRows = 10;
// The CEGUI image uses the same size with auto-scaling off, so the whole render texture is shown.
constexpr unsigned kPreviewSize = 256;  // texels
const char* const kStateName = "EditorMenuState";
// The name under which the preview image is made, set on PreviewDummy, and destroyed in
// destroyPreview.
const char* const kPreviewImage = "RttImageset/RttImage";
const char* const kInvalidTrack = "The track has to consist of at least a start, \na finish and one checkpoint.";

void logMessage(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}

// A pane window's place and size in fractions of the window (the scale parts of its area).
struct PaneArea
{
    float left, top, width, height;
};
// Only the scale parts are read; offsets are ignored, so the result is in the same window
// fractions that pointer() gives.
PaneArea paneArea(CEGUI::Window* pane)
{
    const CEGUI::URect& area = pane->getArea();
    return {area.d_min.d_x.d_scale, area.d_min.d_y.d_scale, area.getWidth().d_scale, area.getHeight().d_scale};
}
}

// The one instance, which getInstance hands out.
EditorMenuState EditorMenuState::instance;

EditorMenuState* EditorMenuState::getInstance()
{
    return &instance;
}

EditorMenuState::EditorMenuState() = default;
EditorMenuState::~EditorMenuState() = default;

// Empty without a configuration, so the paths built from it start at "maps/".
std::string EditorMenuState::savePath() const
{
    const GameConfiguration* settings = GameManager::getInstance()->getGameConfiguration();
    return settings ? settings->getSavePath() : std::string();
}

// A failed build is undone by teardown and MenuState::exit before rethrowing. A thrown std::string
// passes on as it is; anything else is logged and replaced by entryError.
void EditorMenuState::enter()
{
    try
    {
        build();
    }
    catch (const std::string&)
    {
        // The entry error of a layout or window, logged and naming its file already.
        teardown();
        MenuState::exit();
        throw;
    }
    catch (...)
    {
        const std::string why = currentErrorText();
        logMessage("EditorMenuState: " + why);
        debugLog() << "EditorMenuState: cannot build the editor: " << why << std::endl;
        teardown();
        MenuState::exit();
        throw entryError(kStateName);
    }
}

// Order matters. The layout comes before the dialogs, which become its children, and before the
// window lookup that the event subscriptions use. The panes and the preview must exist before
// applyTerrain and setNextCheckpoint use them.
void EditorMenuState::build()
{
    logMessage("enter EditorMenuState");
    MenuState::enter();
    logMessage("enter EditorMenuState: layout");
    showLayout(kStateName, EditorMenuWindows::kLayoutFile);
    loadDialogs();
    // Emptied after the dialogs are loaded hidden, so none counts as open.
    dialogs.clear();
    windows = lookUpWindows(kStateName, layout, EditorMenuWindows::kWindows);

    logMessage("enter EditorMenuState: setupEventHandlers");
    subscribeEvents();
    // The instance is static, so a request left from an earlier visit is reset here.
    backRequested = false;

    logMessage("enter EditorMenuState: readTerrainDescMap");
    terrains = XMLParser::getInstance()->loadTerrainDescMap(TerrainObject::kTerrainListPath);

    logMessage("enter EditorMenuState: createTrackGridPane");
    createPanes();

    logMessage("enter EditorMenuState: createPreview");
    createPreview();

    logMessage("enter EditorMenuState: last steps ...");
    painting = scrollbarDragging = false;
    painter->setNextCheckpoint(1);
    trackName.clear();
    pendingSaveName.clear();
    terrainName.clear();
    // "Grass" must be in the terrain list, or applyTerrain throws and entry fails.
    applyTerrain("Grass");
    logMessage("enter EditorMenuState: done!");
}

void EditorMenuState::loadDialogs()
{
    // Each dialog's layout is added hidden under the main layout and kept by its EditorDialog for
    // showDialog and hideDialog.
    dialogWindows.clear();
    for (const EditorMenuWindows::Dialog& dialog : EditorMenuWindows::kDialogs)
    {
        CEGUI::Window* loaded = readLayout(kStateName, dialog.layoutFile);
        layout->addChild(loaded);
        loaded->hide();
        dialogWindows[dialog.dialog] = loaded;
    }
}

void EditorMenuState::subscribeEvents()
{
    using Handler = bool (EditorMenuState::*)(const CEGUI::EventArgs&);
    // Binds a member handler of this state to the named window's event.
    const auto subscribe = [this](const char* name, const CEGUI::String& event, Handler handler) {
        window(name)->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this));
    };
    subscribe("Back", CEGUI::PushButton::EventClicked, &EditorMenuState::handleBack);
    subscribe("ScrollBarH", CEGUI::Scrollbar::EventScrollPositionChanged, &EditorMenuState::handleScrollX);
    subscribe("ScrollBarV", CEGUI::Scrollbar::EventScrollPositionChanged, &EditorMenuState::handleScrollY);
    for (const char* bar : {"ScrollBarH", "ScrollBarV"})
    {
        subscribe(bar, CEGUI::Scrollbar::EventThumbTrackStarted, &EditorMenuState::handleThumbStarted);
        subscribe(bar, CEGUI::Scrollbar::EventThumbTrackEnded, &EditorMenuState::handleThumbEnded);
    }
    subscribe("Clear", CEGUI::PushButton::EventClicked, &EditorMenuState::handleClear);
    subscribe("Save", CEGUI::PushButton::EventClicked, &EditorMenuState::handleSave);
    subscribe("Load", CEGUI::PushButton::EventClicked, &EditorMenuState::handleLoad);
    subscribe("Terrain", CEGUI::PushButton::EventClicked, &EditorMenuState::handleTerrain);
    subscribe("SaveDialogSave", CEGUI::PushButton::EventClicked, &EditorMenuState::handleSaveDialogSave);
    subscribe("LoadDialogLoad", CEGUI::PushButton::EventClicked, &EditorMenuState::handleLoadDialogLoad);
    subscribe("TerrainDialogOk", CEGUI::PushButton::EventClicked, &EditorMenuState::handleTerrainDialogOk);
    subscribe("ErrorDialogOk", CEGUI::PushButton::EventClicked, &EditorMenuState::handleErrorDialogOk);
    subscribe("OverwriteDialogYes", CEGUI::PushButton::EventClicked, &EditorMenuState::handleOverwriteYes);
    subscribe("OverwriteDialogNo", CEGUI::PushButton::EventClicked, &EditorMenuState::handleOverwriteNo);
    // A dialog's Back closes it and does nothing else.
    const std::pair<const char*, EditorDialog> backButtons[] = {{"SaveDialogBack", EditorDialog::Save},
                                                                {"LoadDialogBack", EditorDialog::Load},
                                                                {"TerrainDialogBack", EditorDialog::Terrain}};
    // The init-capture copies the dialog, since a structured binding cannot itself be captured in
    // C++17.
    for (const auto& [button, dialog] : backButtons)
        window(button)->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber([this, dialog = dialog](const CEGUI::EventArgs&) {
                                           hideDialog(dialog);
                                           return true;
                                       }));
}

void EditorMenuState::createPanes()
{
    GuiScene* gui = GameManager::getInstance()->getGuiScene();
    // Its DataFileError passes.
    tiles = XMLParser::getInstance()->loadTrackObjectDescs(MapObject::kTileListPath);
    const PaneArea track = paneArea(window("TrackGridPaneDummy"));
    trackGrid = std::make_unique<TrackGrid>(gui, tiles, track.width, track.height, kColumns, kRows, kVisibleColumns,
                                            kVisibleRows);
    trackGrid->setPosition(track.left, track.top);
    // The grid and both scrollbars start at 0.5, so they agree from the start.
    trackGrid->setScrollX(0.5f);
    trackGrid->setScrollY(0.5f);
    // The painter works on the grid's own cells.
    painter = std::make_unique<TrackPainter>(trackGrid->getCells());
    for (const char* bar : {"ScrollBarH", "ScrollBarV"})
    {
        auto* scrollbar = static_cast<CEGUI::Scrollbar*>(window(bar));
        scrollbar->setUnitIntervalScrollPosition(0.5f);
        // Each click on an arrow is one step: quick clicks would otherwise come as one double
        // click and move the grid once.
        scrollbar->getIncreaseButton()->setWantsMultiClickEvents(false);
        scrollbar->getDecreaseButton()->setWantsMultiClickEvents(false);
    }

    const PaneArea palette = paneArea(window("SelectorGridPaneDummy"));
    tileSelector = std::make_unique<SelectorGrid>(gui, tiles, palette.width, palette.height, kSlotColumns, kSlotRows,
                                                  kShownSlotColumns, kShownSlotRows);
    tileSelector->setPosition(palette.left, palette.top);
}

void EditorMenuState::createPreview()
{
    // A fixed name, so only one preview texture exists at a time; destroyPreview removes it.
    previewRenderTexture = Ogre::TextureManager::getSingleton().createManual(
        "RttTex", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, kPreviewSize,
        kPreviewSize, 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* target = previewRenderTexture->getBuffer()->getRenderTarget();
    preview = std::make_unique<PreviewScene>(target);
    preview->setupViewport();

    CEGUI::OgreRenderer* renderer = GameManager::getInstance()->getGuiScene()->getGUIRenderer();
    // A CEGUI texture wrapping the Ogre render texture, so the GUI can show it.
    previewTexture = &renderer->createTexture("RttTex", previewRenderTexture);
    auto& image = static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create("BasicImage", kPreviewImage));
    image.setTexture(previewTexture);
    image.setArea(CEGUI::Rectf(0, 0, static_cast<float>(kPreviewSize), static_cast<float>(kPreviewSize)));
    image.setAutoScaled(CEGUI::ASM_Disabled);
    previewWindow = window("PreviewDummy");
    previewWindow->setProperty("Image", kPreviewImage);
}

// Undoes createPreview from the GUI side inward: the image property, the image, the CEGUI texture,
// the viewport, then the Ogre texture. Each step checks first, so it works after a partial build.
void EditorMenuState::destroyPreview()
{
    if (previewWindow)
        previewWindow->setProperty("Image", "");
    previewWindow = nullptr;
    CEGUI::ImageManager* images = CEGUI::ImageManager::getSingletonPtr();
    if (images && images->isDefined(kPreviewImage))
        images->destroy(kPreviewImage);
    if (previewTexture)
    {
        GameManager::getInstance()->getGuiScene()->getGUIRenderer()->destroyTexture(*previewTexture);
        previewTexture = nullptr;
    }
    // The viewport goes before its render texture.
    if (preview)
        preview->destroyViewport();
    preview.reset();
    if (previewRenderTexture)
    {
        Ogre::TextureManager::getSingleton().remove(previewRenderTexture);
        previewRenderTexture.reset();
    }
}

void EditorMenuState::teardown()
{
    // The lists are reset only when the windows were looked up, which a failed build may not have
    // reached.
    for (const char* list : {"LoadDialogMapList", "TerrainDialogList"})
        if (windows.count(list))
            combo(list)->resetList();
    destroyPreview();
    // The painter goes before the grid whose cells it was given.
    painter.reset();
    tileSelector.reset();
    trackGrid.reset();
    XMLParser::getInstance()->deleteTrackObjectDescs(tiles);
    XMLParser::getInstance()->deleteTerrainDescs(terrains);
    windows.clear();
    dialogWindows.clear();
    dialogs.clear();
}

void EditorMenuState::exit()
{
    teardown();
    MenuState::exit();
}

// The absolute mouse position as a fraction of the render window. For example, X 640 in a
// 1280-wide window gives 0.5.
Ogre::Vector2 EditorMenuState::pointer(const OIS::MouseEvent& event) const
{
    const Ogre::RenderWindow* window = GameManager::getInstance()->getRenderWindow();
    return Ogre::Vector2(static_cast<float>(event.state.X.abs) / static_cast<float>(window->getWidth()),
                         static_cast<float>(event.state.Y.abs) / static_cast<float>(window->getHeight()));
}

CEGUI::Combobox* EditorMenuState::combo(const char* name) const
{
    return static_cast<CEGUI::Combobox*>(window(name));
}

void EditorMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    // The GUI gets the key first; Escape and Enter then go through the dialog stack.
    MenuState::keyPressed(manager, event);
    if (event.key == OIS::KC_ESCAPE)
        act(dialogs.onEscape());
    else if (event.key == OIS::KC_RETURN || event.key == OIS::KC_NUMPADENTER)
        act(dialogs.onEnter());
}

// LeaveEditor only sets backRequested; the state changes in frameStarted. Confirm calls the
// dialog's first-button handler with empty args, which each of those handlers ignores.
void EditorMenuState::act(DialogStack::KeyAction action)
{
    const CEGUI::EventArgs none;
    switch (action.answer)
    {
    case DialogStack::Answer::Nothing: return;
    case DialogStack::Answer::LeaveEditor: backRequested = true; return;
    case DialogStack::Answer::Close: hideDialog(action.dialog); return;
    case DialogStack::Answer::Confirm: break;
    }
    switch (action.dialog)
    {
    case EditorDialog::Save: handleSaveDialogSave(none); return;
    case EditorDialog::Load: handleLoadDialogLoad(none); return;
    case EditorDialog::Terrain: handleTerrainDialogOk(none); return;
    case EditorDialog::Error: handleErrorDialogOk(none); return;
    case EditorDialog::Overwrite: handleOverwriteYes(none); return;
    }
}

void EditorMenuState::mousePressed(GameManager* manager, const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    // Grid and palette clicks count only with no dialog open and no scrollbar thumb being dragged.
    if (dialogs.empty() && !scrollbarDragging)
    {
        const Ogre::Vector2 at = pointer(event);
        if (id == OIS::MB_Left)
        {
            const PaneCell cell = trackGrid->getCellAt(at.x, at.y);
            // A left click on a grid cell with a brush starts painting. Any other left click tries
            // the palette.
            if (!cell.isNone() && brush)
            {
                painting = true;
                if (trackGrid->canPlace(cell.column, cell.row, brush->getWidth(), brush->getHeight()))
                    placeBrush(cell.column, cell.row);
            }
            else
            {
                pickTile(at.x, at.y);
            }
        }
        else if (id == OIS::MB_Right)
        {
            painting = false;
            if (brush)
                brush->rotate();
            // Repeats the move handling so the hover preview shows the turned brush at once.
            mouseMoved(manager, event);
        }
    }
    // The GUI always gets the click too.
    MenuState::mousePressed(manager, event, id);
}

void EditorMenuState::placeBrush(int column, int row)
{
    // The cell is relative to the pane; the scroll offset turns it into a grid position.
    painter->place(*brush, trackGrid->getScrollColumn() + column, trackGrid->getScrollRow() + row);
    trackGrid->refreshQuads();
}

void EditorMenuState::pickTile(float x, float y)
{
    // A click outside any palette tile leaves the brush as it was.
    if (!tileSelector->selectAt(x, y))
        return;
    const EditorTrackObject* picked = tileSelector->getSelectedTile();
    // The brush is a copy, so rotating it leaves the palette's tile unchanged.
    brush = std::make_unique<EditorTrackObject>(*picked);
    window("CurrentSelection")->setText(guiText(brush->getName()));
    const Ogre::Vector2 offset = PreviewScene::modelOffset(brush->getOriginalWidth(), brush->getOriginalHeight());
    preview->showEntity(brush->getMeshName(), offset.x, offset.y);
}

void EditorMenuState::mouseReleased(GameManager* manager, const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    painting = false;
    MenuState::mouseReleased(manager, event, id);
}

void EditorMenuState::mouseMoved(GameManager* manager, const OIS::MouseEvent& event)
{
    // With a dialog open, or before the grid exists, only the GUI sees the move.
    if (!dialogs.empty() || !trackGrid)
    {
        MenuState::mouseMoved(manager, event);
        return;
    }
    // The last hover preview is cleared on each move, even during a thumb drag.
    trackGrid->clearPreview();
    if (scrollbarDragging)
    {
        MenuState::mouseMoved(manager, event);
        return;
    }
    const Ogre::Vector2 at = pointer(event);
    showHoverPreview(at.x, at.y);
    const PaneCell cell = trackGrid->getCellAt(at.x, at.y);
    if (painting && brush && !cell.isNone() &&
        trackGrid->canPlace(cell.column, cell.row, brush->getWidth(), brush->getHeight()))
    {
        // paint reports whether the grid changed; the quads are refreshed only then.
        if (painter->paint(*brush, trackGrid->getScrollColumn() + cell.column, trackGrid->getScrollRow() + cell.row))
            trackGrid->refreshQuads();
    }
    // Shows the palette tile under the pointer, else the brush, else nothing.
    updateSelectionLabel(at.x, at.y);
    MenuState::mouseMoved(manager, event);
}

void EditorMenuState::showHoverPreview(float x, float y)
{
    const PaneCell cell = trackGrid->getCellAt(x, y);
    if (!brush || cell.isNone() || !trackGrid->canPlace(cell.column, cell.row, brush->getWidth(), brush->getHeight()))
        return;
    // The texture rectangles are indexed column by column. For example, in a 2×3 brush the cell
    // (1, 2) takes rectangle 1×3+2 = 5.
    for (int c = 0; c < brush->getWidth(); ++c)
        for (int r = 0; r < brush->getHeight(); ++r)
            trackGrid->getQuad(cell.column + c, cell.row + r)
                ->setPreview(brush->getPictureName(), brush->getCellTextureRect(c * brush->getHeight() + r));
}

void EditorMenuState::updateSelectionLabel(float x, float y)
{
    const EditorTrackObject* shown = tileSelector->pick(x, y);
    if (!shown)
        shown = brush.get();
    window("CurrentSelection")->setText(guiText(shown ? shown->getName() : ""));
}

bool EditorMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    if (preview)
        preview->rotate(event.timeSinceLastFrame);
    // The GUI would keep drawing the first picture of the render texture otherwise.
    if (previewWindow)
        previewWindow->invalidate();
    // The state changes here, outside any GUI handler.
    if (backRequested)
        manager->changeState(MainMenuState::getInstance());
    return true;
}

bool EditorMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}

void EditorMenuState::applyTerrain(const std::string& name)
{
    const auto found = terrains.find(name);
    // An unknown name throws before anything changes.
    if (found == terrains.end())
        throw "Requested terrain could not be found!";
    Ogre::ConfigFile config;
    Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(found->second.file, "General");
    // Keys and values are split at a tab, colon or equals sign, with whitespace trimmed.
    config.load(stream, "\t:=", true);
    const std::string material = config.getSetting("CustomMaterialName");
    terrainName = name;
    // terrainName changes even without a material; the preview and grid then keep the ground they
    // had.
    if (material.empty())
        return;
    preview->setGroundMaterial(material);
    trackGrid->setBackgroundMaterial(material);
}

void EditorMenuState::showDialog(EditorDialog dialog)
{
    // at() throws for a dialog that was not loaded.
    CEGUI::Window* shown = dialogWindows.at(dialog);
    // Said in the log, as the tests that drive the editor wait for a dialog before typing.
    logMessage("EditorMenuState: shows " + std::string(shown->getName().c_str()));
    shown->show();
    shown->moveToFront();
    dialogs.open(dialog);
    // Painting stops and the hover preview goes, so the grid does not keep painting under the
    // dialog.
    painting = false;
    trackGrid->clearPreview();
}

void EditorMenuState::hideDialog(EditorDialog dialog)
{
    CEGUI::Window* hidden = dialogWindows.at(dialog);
    // Only a visible dialog logs its closing, so closing a hidden one logs nothing.
    if (hidden->isVisible())
        logMessage("EditorMenuState: closes " + std::string(hidden->getName().c_str()));
    hidden->hide();
    dialogs.close(dialog);
}

// The error dialog goes on top; a save dialog under it stays open.
void EditorMenuState::showError(const std::string& text)
{
    logMessage("EditorMenuState: " + text);
    window("ErrorDialogText")->setText(guiText(text));
    showDialog(EditorDialog::Error);
}

bool EditorMenuState::handleBack(const CEGUI::EventArgs&)
{
    backRequested = true;
    return true;
}

bool EditorMenuState::handleScrollX(const CEGUI::EventArgs& args)
{
    const auto& window = static_cast<const CEGUI::WindowEventArgs&>(args);
    trackGrid->setScrollX(static_cast<CEGUI::Scrollbar*>(window.window)->getUnitIntervalScrollPosition());
    return true;
}

bool EditorMenuState::handleScrollY(const CEGUI::EventArgs& args)
{
    const auto& window = static_cast<const CEGUI::WindowEventArgs&>(args);
    trackGrid->setScrollY(static_cast<CEGUI::Scrollbar*>(window.window)->getUnitIntervalScrollPosition());
    return true;
}

bool EditorMenuState::handleThumbStarted(const CEGUI::EventArgs&)
{
    scrollbarDragging = true;
    return true;
}

bool EditorMenuState::handleThumbEnded(const CEGUI::EventArgs&)
{
    scrollbarDragging = false;
    return true;
}

bool EditorMenuState::handleClear(const CEGUI::EventArgs&)
{
    trackGrid->clear();
    painter->setNextCheckpoint(1);
    return true;
}

bool EditorMenuState::handleSave(const CEGUI::EventArgs&)
{
    // An invalid track shows the error without opening the save dialog.
    if (!trackGrid->isValid())
    {
        showError(kInvalidTrack);
        return true;
    }
    // Pre-filled with the name last saved or loaded.
    window("SaveDialogMapname")->setText(guiText(trackName));
    showDialog(EditorDialog::Save);
    window("SaveDialogMapname")->activate();
    return true;
}

bool EditorMenuState::handleSaveDialogSave(const CEGUI::EventArgs&)
{
    const std::string name = window("SaveDialogMapname")->getText().c_str();
    const std::string problem = TrackSaving::nameProblem(name);
    if (!problem.empty())
    {
        showError(problem);
        return true;
    }
    // An existing name asks first. The name waits in pendingSaveName and the save dialog stays
    // open under the question.
    if (TrackSaving::exists(savePath(), name))
    {
        pendingSaveName = name;
        window("OverwriteDialogText")
            ->setText(guiText("A track named \"" + name +
                              "\" exists already. Replace it?\nIts high scores and ghost car will be deleted."));
        showDialog(EditorDialog::Overwrite);
        logMessage("EditorMenuState: asks before replacing track \"" + name + "\"");
        return true;
    }
    saveTrack(name);
    return true;
}

bool EditorMenuState::handleOverwriteYes(const CEGUI::EventArgs&)
{
    // The question closes before saving, so a failed save's error lies over the save dialog alone.
    hideDialog(EditorDialog::Overwrite);
    saveTrack(pendingSaveName);
    pendingSaveName.clear();
    return true;
}

bool EditorMenuState::handleOverwriteNo(const CEGUI::EventArgs&)
{
    hideDialog(EditorDialog::Overwrite);
    pendingSaveName.clear();
    return true;
}

void EditorMenuState::saveTrack(const std::string& name)
{
    std::string error;
    if (!TrackSaving::save(trackGrid->getCells(), name, terrainName, savePath(), error))
    {
        // The save dialog stays open, so the player can try another name.
        showError("The track was not saved.\n" + error);
        return;
    }
    hideDialog(EditorDialog::Save);
    // The name is kept only after a successful save.
    trackName = name;
}

bool EditorMenuState::handleLoad(const CEGUI::EventArgs&)
{
    loadListNames.clear();
    // handleLoadDialogLoad reads a list item's ID as an index into loadListNames.
    for (const TrackFile& track : listTrackFiles(savePath() + "maps/"))
        loadListNames.push_back(track.baseName);
    TextList::fill(*combo("LoadDialogMapList"), loadListNames);
    showDialog(EditorDialog::Load);
    return true;
}

bool EditorMenuState::handleLoadDialogLoad(const CEGUI::EventArgs&)
{
    const CEGUI::ListboxItem* item = combo("LoadDialogMapList")->getSelectedItem();
    // No selection, or an ID past the list: nothing happens and the dialog stays open.
    if (!item || item->getID() >= loadListNames.size())
        return true;
    const std::string name = loadListNames[item->getID()];
    const std::string path = savePath() + "maps/" + name + ".map";
    try
    {
        // Everything is read and checked before the grid or the terrain change.
        const std::unique_ptr<MapDescription> description = XMLParser::getInstance()->loadMapDescription(path);
        if (terrains.find(description->terrainName) == terrains.end())
            throw std::runtime_error("Requested terrain could not be found! (" + description->terrainName + ")");
        const std::string previousTerrain = terrainName;
        applyTerrain(description->terrainName);
        try
        {
            // If loading the grid throws, the earlier terrain comes back before the error shows;
            // the Load dialog stays open.
            painter->setNextCheckpoint(trackGrid->load(path) + 1);
        }
        catch (...)
        {
            applyTerrain(previousTerrain);
            throw;
        }
    }
    catch (...)
    {
        showError("The track \"" + name + "\" could not be loaded.\n" + currentErrorText());
        return true;
    }
    // Reached only when both the terrain and the grid loaded.
    trackName = name;
    hideDialog(EditorDialog::Load);
    return true;
}

bool EditorMenuState::handleTerrain(const CEGUI::EventArgs&)
{
    // The list is read again here; its names are then looked up among the terrains read on entry.
    std::vector<std::string> names;
    try
    {
        // Read and freed at once; only the names are kept.
        TerrainDescs listed = XMLParser::getInstance()->loadTerrainDescMap(TerrainObject::kTerrainListPath);
        for (const auto& [name, desc] : listed)
            names.push_back(name);
        XMLParser::getInstance()->deleteTerrainDescs(listed);
    }
    catch (...)
    {
        // Out of a GUI handler the exception would end the game.
        showError("The terrain list could not be read.\n" + currentErrorText());
        return true;
    }
    TextList::fill(*combo("TerrainDialogList"), names);
    showDialog(EditorDialog::Terrain);
    return true;
}

bool EditorMenuState::handleTerrainDialogOk(const CEGUI::EventArgs&)
{
    const CEGUI::ListboxItem* item = combo("TerrainDialogList")->getSelectedItem();
    if (!item)
        return true;
    // The item's text is looked up among the terrains read on entry.
    const std::string name = item->getText().c_str();
    try
    {
        applyTerrain(name);
    }
    catch (...)
    {
        showError("The terrain \"" + name + "\" could not be used.\n" + currentErrorText());
        return true;
    }
    hideDialog(EditorDialog::Terrain);
    return true;
}

bool EditorMenuState::handleErrorDialogOk(const CEGUI::EventArgs&)
{
    // With a save dialog beneath, the focus goes back to its name field.
    hideDialog(EditorDialog::Error);
    // Back to the name the player was typing, to mend it.
    if (dialogs.isOpen(EditorDialog::Save))
        window("SaveDialogMapname")->activate();
    return true;
}
