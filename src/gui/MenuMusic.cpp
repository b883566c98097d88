// The main menu's music.
#include "gui/MenuMusic.h"

#include "sound/NodeSound.h"

void MenuMusic::play(SoundManager& sound)
{
    // Made only when there is none, in the Music group; later plays reuse it.
    if (!music)
        music = sound.create2DNodeSound(nullptr, kFile, true, "Music");
    music->play();
}

void MenuMusic::stop()
{
    if (music)
        music->stop();
}

void MenuMusic::release(SoundManager& sound)
{
    // The pointer is moved out, so music is null afterwards and a later play makes a new one.
    sound.destroyNodeSound(std::move(music));
}
