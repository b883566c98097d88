// The track choice.
#include "gui/LevelMenuState.h"

#include "GameConfiguration.h"
#include "GameManager.h"
#include "GuiScene.h"
#include "InputManager.h"
#include "LogStream.h"
#include "gui/LoadState.h"
#include "gui/MainMenuState.h"
#include "gui/MenuKeys.h"
#include "gui/MenuRequests.h"
#include "gui/RaceKeysHint.h"
#include "gui/GuiText.h"
#include "gui/TextList.h"
#include "gui/TrackCheck.h"
#include "track/DataFileError.h"
#include "track/MapObject.h"
#include "track/TerrainObject.h"
#include "track/TrackFileList.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>
#include <OGRE/OgreLogManager.h>

namespace
{
// The built-in tracks' folder, relative to the working directory; the player's tracks come from
// the "maps/" folder under the save path.
const char* const kStandardMaps = "../media/maps/";

// Each step of entry is traced in the engine's log.
void logMessage(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}
}

LevelMenuState LevelMenuState::instance;

LevelMenuState* LevelMenuState::getInstance()
{
    return &instance;
}

// The name is looked up in the terrain list read at entry; after exit clears the lists, or when
// the read fails, every name throws.
const TerrainDesc& LevelMenuState::getTerrain(const std::string& name) const
{
    const auto found = lists.terrains.find(name);
    if (found == lists.terrains.end())
        throw "Requested terrain could not be found!";
    return found->second;
}

void LevelMenuState::enter()
{
    logMessage("enter LevelMenuState");
    MenuState::enter();
    // Cleared so a request left from the previous visit is not acted on in the first frame.
    nextRequested = backRequested = false;

    logMessage("enter LevelMenuState: layout");
    CEGUI::Window* menu = showLayout("LevelMenuState", "LevelMenu.xml");
    // findWindow throws its own entry error for a missing window. This catch only turns the GUI
    // library's exceptions, such as one from subscribing, into the same entry error after logging
    // why.
    try
    {
        logMessage("enter LevelMenuState: setup event handlers");
        findWindow("LevelMenuState", menu, "Back")->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                        CEGUI::Event::Subscriber(&LevelMenuState::handleBack, this));
        findWindow("LevelMenuState", menu, "Next")->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                        CEGUI::Event::Subscriber(&LevelMenuState::handleNext, this));
        logMessage("enter LevelMenuState: setup gui elements");
        mapImage = findWindow("LevelMenuState", menu, "MapImage");
        mapList = static_cast<CEGUI::Listbox*>(findWindow("LevelMenuState", menu, {"MapList", WindowKind::Listbox}));
        message = findWindow("LevelMenuState", menu, "Message");
        mapList->subscribeEvent(CEGUI::Listbox::EventSelectionChanged,
                                CEGUI::Event::Subscriber(&LevelMenuState::handleMapSelected, this));
    }
    catch (const CEGUI::Exception& error)
    {
        const std::string why = std::string("the layout's windows could not be set up: ") + error.what();
        debugLog() << "LevelMenuState: " << why << std::endl;
        logMessage("LevelMenuState: " + why);
        throw entryError("LevelMenuState");
    }

    // A message set before entry, such as a failed load, heads the problems. It is cleared so that
    // it is shown only once.
    problems = pendingMessage.empty() ? "" : pendingMessage + "\n";
    pendingMessage.clear();
    logMessage("enter LevelMenuState: read TerrainDescMap");
    try
    {
        // If either list can't be read, populateMapList is skipped and the list stays empty, so
        // Next finds no selection and only Back leads on.
        lists = TrackLists::read(TerrainObject::kTerrainListPath, MapObject::kTileListPath);
        populateMapList();
    }
    catch (const std::exception& error)
    {
        // Without the terrain or tile list no track can be raced; the menu still leads back.
        logMessage(std::string("LevelMenuState: ") + error.what());
        problems += std::string(error.what()) + "\n";
    }
    // Without a problem to report, the box tells how to drive.
    GameManager* game = GameManager::getInstance();
    const InputManager* input = game->getInputManager();
    // The keys hint replaces the box's text only when nothing went wrong and a configuration
    // exists; with no input manager, a null keyboard is passed.
    message->setText(guiText(problems.empty() && game->getGameConfiguration()
                                 ? RaceKeysHint::text(*game->getGameConfiguration(), input ? input->getKeyboard() : nullptr)
                                 : problems));
    logMessage("enter LevelMenuState: done!");
}

bool LevelMenuState::describeTrack(const std::string& path, bool standard, TrackRecords& records)
{
    // An empty text means the track's files were read and records holds what was read of them.
    const std::string problem = TrackRecords::read(path, standard, lists, records);
    if (problem.empty())
        return true;
    logMessage("populate MapList: skipped " + path + ": " + problem);
    // Each skipped track adds one line to the problems shown in the message box.
    problems += skippedTrackLine(path, problem) + "\n";
    return false;
}

void LevelMenuState::populateMapList()
{
    logMessage("populate MapList ...");
    // The list and maps are emptied together, because an item's id is its key in maps.
    mapList->resetList();
    maps.clear();

    std::vector<std::pair<TrackFile, bool>> tracks;
    // Built-in tracks come first, marked standard, then the player's own; without a configuration
    // only the built-in ones are listed.
    for (const TrackFile& track : listTrackFiles(kStandardMaps))
        tracks.emplace_back(track, true);
    const GameConfiguration* settings = GameManager::getInstance()->getGameConfiguration();
    if (settings)
        for (const TrackFile& track : listTrackFiles(settings->getSavePath() + "maps/"))
            tracks.emplace_back(track, false);

    // A player's track named like a built-in one is listed a second time under that name.
    std::vector<std::string> names;
    // Ids count only the tracks that are kept: with three files where the second fails, the first
    // and third get ids 0 and 1, their places in names.
    for (const auto& [track, standard] : tracks)
    {
        TrackRecords records;
        if (!describeTrack(track.path, standard, records))
            continue;
        // An item's id is its track's key in maps.
        maps[static_cast<int>(names.size())] = std::move(records);
        names.push_back(track.baseName);
    }
    // When fill returns true, the picture of the track with id 0, the first one kept, is shown.
    if (TextList::fill(*mapList, names))
        showPicture(getTerrain(maps.at(0).description.terrainName));
    logMessage("populate MapList [done]");
}

void LevelMenuState::showPicture(const TerrainDesc& terrain)
{
    // The terrain names an imageset loaded with the GUI.
    const std::string image = terrain.levelPicture();
    // An image name the image manager doesn't know is logged and clears the picture, rather than
    // being set on the window.
    if (CEGUI::ImageManager::getSingleton().isDefined(image))
    {
        mapImage->setProperty("Image", image);
        return;
    }
    logMessage("LevelMenuState: no picture " + image);
    mapImage->setProperty("Image", "");
}

bool LevelMenuState::handleMapSelected(const CEGUI::EventArgs&)
{
    // A click on no track (below the last) chooses none; the picture stays.
    const CEGUI::ListboxItem* item = mapList->getFirstSelectedItem();
    if (!item)
        return true;
    // The item's id is the key populateMapList gave it; an id not found in maps leaves the picture
    // as it was.
    const auto found = maps.find(static_cast<int>(item->getID()));
    if (found != maps.end())
        showPicture(getTerrain(found->second.description.terrainName));
    return true;
}

bool LevelMenuState::handleNext(const CEGUI::EventArgs&)
{
    const CEGUI::ListboxItem* item = mapList->getFirstSelectedItem();
    if (!item)
        return true;
    // The chosen track's records go to the loading screen before the state changes, so the load
    // uses them without reading the files again.
    LoadState::getInstance()->setMapDescription(maps.at(static_cast<int>(item->getID())));
    nextRequested = true;
    return true;
}

bool LevelMenuState::handleBack(const CEGUI::EventArgs&)
{
    backRequested = true;
    return true;
}

void LevelMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    // The GUI gets the key first; Escape then works like the Back button.
    MenuState::keyPressed(manager, event);
    if (levelMenuKey(event.key) == MenuKey::Leave)
        backRequested = true;
}

bool LevelMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    // Next is acted on before Back. Both change state and return true, so this menu never ends the
    // main loop.
    return actOnRequests({
        {&nextRequested,
         [manager] {
             manager->changeState(LoadState::getInstance());
             return true;
         }},
        {&backRequested,
         [manager] {
             manager->changeState(MainMenuState::getInstance());
             return true;
         }},
    });
}

bool LevelMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}

void LevelMenuState::exit()
{
    // The list's items go before the tables they were made from.
    if (mapList)
        mapList->resetList();
    // The windows are destroyed with the layout in MenuState::exit, so no pointer to them is kept.
    mapList = nullptr;
    mapImage = message = nullptr;
    // The offered tracks' records stay until the next entry, as the track descriptions did.
    lists = TrackLists();
    MenuState::exit();
}
