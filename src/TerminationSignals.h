// Logout, a terminal's close and Ctrl+C (SIGTERM, SIGHUP, SIGINT) end the game as the window
// manager's close does: the main loop ends after its frame, the states are left and save what
// a quit saves, and the status is a close's.
#pragma once

namespace TerminationSignals
{
// From now on these signals are noted instead of ending the process.
void install();
// The first signal noted since the start, or 0.
int received();
// Its name for the log ("SIGTERM").
const char* name(int signal);
}
