// The main menu's music: made at the first entry and kept, also across engine restarts,
// stopped while another screen is up, played again on the next entry, released when the game
// quits.
#pragma once

#include "sound/SoundManager.h"

class MenuMusic
{
public:
    // Makes the music if there is none yet and plays it.
    void play(SoundManager& sound);
    // Stops the music; it stays for the next play.
    void stop();
    void release(SoundManager& sound);
    // The music, null before the first play and after the release.
    NodeSound* get() const { return music.get(); }

    static constexpr const char* kFile = "../media/sounds/menu_theme.ogg";

private:
    NodeSoundPtr music;
};
