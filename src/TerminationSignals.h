// Logout, a terminal's close and Ctrl+C (SIGTERM, SIGHUP, SIGINT) end the game as the window
// manager's close does: the main loop ends after its frame, the states are left and save what
// a quit saves, and the status is a close's. Ctrl+C or SIGTERM a second time, while the game is
// still ending (a long load, a save waiting on another game's lock), ends it at once.
#pragma once

namespace TerminationSignals
{
// From now on these signals are noted instead of ending the process; SIGINT and SIGTERM only
// once: when either comes again it takes its default action and ends the process. A hangup
// the game was started to ignore (nohup) stays ignored.
void install();
// The first signal noted since the start, or 0.
int received();
// Its name for the log ("SIGTERM").
const char* name(int signal);
}
