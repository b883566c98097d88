// The main menu's music: made at the first entry and kept, stopped while another screen is
// up, played again on the next entry, released when the game quits.
#pragma once

class NodeSound;
class SoundManager;

class MenuMusic
{
public:
    // Makes the music if there is none (or an engine restart destroyed it) and plays it.
    void play(SoundManager& sound);
    // Stops the music; it stays for the next play.
    void stop(SoundManager& sound);
    void release(SoundManager& sound);
    // The music if it still exists, else null.
    NodeSound* live(SoundManager& sound);

    static constexpr const char* kFile = "../media/sounds/menu_theme.ogg";

private:
    NodeSound* music = nullptr;  // the facade's
    unsigned clearCount = 0;     // the facade's count of clears when the music was made
};
