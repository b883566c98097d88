// The main menu's music.
#include "gui/MenuMusic.h"

#include "sound/NodeSound.h"
#include "sound/SoundManager.h"

NodeSound* MenuMusic::live(SoundManager& sound)
{
    // An engine restart destroys every node sound, the music too: it is made anew after one.
    if (music && clearCount != sound.getClearCount())
        music = nullptr;
    return music;
}

void MenuMusic::play(SoundManager& sound)
{
    if (!live(sound))
    {
        music = sound.create2DNodeSound(nullptr, kFile, true, "Music");
        clearCount = sound.getClearCount();
    }
    music->play();
}

void MenuMusic::stop(SoundManager& sound)
{
    if (NodeSound* playing = live(sound))
        playing->stop();
}

void MenuMusic::release(SoundManager& sound)
{
    sound.destroyNodeSound(live(sound));
    music = nullptr;
}
