// The track choice: the built-in tracks, then the player's own, each with its terrain's
// picture; Next loads the chosen one, Back returns to the main menu.
#pragma once

#include "gui/MenuState.h"
#include "track/TrackRecords.h"

#include <map>
#include <string>

namespace CEGUI
{
class EventArgs;
class Listbox;
class Window;
}

class LevelMenuState : public MenuState
{
public:
    static LevelMenuState* getInstance();

    void enter() override;
    void exit() override;
    void keyPressed(GameManager* manager, const OIS::KeyEvent& event) override;
    bool frameStarted(GameManager* manager, const Ogre::FrameEvent& event) override;
    bool frameEnded(GameManager* manager, const Ogre::FrameEvent& event) override;

    // Throws "Requested terrain could not be found!" for a name not in the terrain list.
    const TerrainDesc& getTerrain(const std::string& name) const;
    // A text shown on the next entry, such as why the chosen race could not be loaded.
    void setMessage(const std::string& text) { pendingMessage = text; }

private:
    LevelMenuState() = default;
    void populateMapList();
    // False (and a log line) when the track can't be raced; the reason goes to problems.
    bool describeTrack(const std::string& path, bool standard, TrackRecords& records);
    void showPicture(const TerrainDesc& terrain);
    bool handleMapSelected(const CEGUI::EventArgs& args);
    bool handleNext(const CEGUI::EventArgs& args);
    bool handleBack(const CEGUI::EventArgs& args);

    bool nextRequested = false;
    bool backRequested = false;
    CEGUI::Window* mapImage = nullptr;
    CEGUI::Listbox* mapList = nullptr;
    CEGUI::Window* message = nullptr;
    TrackLists lists;  // the terrains, and the tiles to refuse a track naming one that does not exist
    std::map<int, TrackRecords> maps;  // what was read of each offered track, handed on when chosen
    std::string problems;
    std::string pendingMessage;
    static LevelMenuState instance;
};
