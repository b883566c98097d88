// The loading screen: shows the race scene's captions while it loads the chosen track,
// then hands over to the race; a track that fails to load leads back to the track choice.
#pragma once

#include "gui/MenuState.h"
#include "track/TrackRecords.h"

class LoadState : public MenuState
{
public:
    static LoadState* getInstance();

    // The chosen track: its description with what the track choice read of its files, which
    // the load takes instead of reading them again.
    void setMapDescription(const TrackRecords& chosen) { track = chosen; }
    const MapDescription& getMapDescription() const { return track.description; }

    // Loads the whole track and changes to the race before it returns.
    void enter() override;
    bool frameStarted(GameManager* manager, const Ogre::FrameEvent& event) override;
    bool frameEnded(GameManager* manager, const Ogre::FrameEvent& event) override;

private:
    LoadState() = default;

    TrackRecords track;
    static LoadState instance;
};
