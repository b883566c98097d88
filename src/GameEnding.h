// The game's ending as its exit status sees it: once the main loop is over the states are
// left and save what they save (a finished run, the learning driver's samples), and no screen
// is left to tell the player of a save that fails then: the status does. Saves made before,
// while the player was at the screens, do not count (the results screen shows a run that
// could not be saved).
#pragma once

namespace GameEnding
{
// The main loop is over and the game ends: saves failing from now on count.
void begin();
// Every state has been left: what they save is saved, or noted as failed.
void noteStatesLeft();
// A save failed; counted only once the game ends.
void noteFailedSave();
bool areStatesLeft();
bool hasFailedSave();
// The ending's exit status: 1 when one of its saves failed, else 0.
int status();
// Back to a game that is not ending (tests end many in one process).
void forget();
}
