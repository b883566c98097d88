// What the game does when the X display fails it. Xlib's own handlers end the process with
// exit() from inside whatever call met the failure: the libraries' static objects are then
// destroyed under the code still using them (a crash inside the shutdown, then a hang), and
// nothing the player had not yet saved is saved.
#pragma once

#include <string>

namespace XErrorHandlers
{
// Once per process, before any display is opened: a protocol error is logged with its request
// and the game goes on. A lost display connection is logged and ends the game at once, running
// no destructors, unless it is the loss of a connection the game survives (see surviveLossOf)
// while the display itself still answers; lostConnectionEnding says how.
void install();
// A connection of the window's own (an `X11 Display*`) whose loss the game survives: killing
// the client that made the window (as xkill and the window manager do) cuts it while the
// display goes on. The call that met the cut returns, the window counts as destroyed, and the
// game ends as a close ends it, leaving its states and saving what they save.
void surviveLossOf(void* display);
// The game's window: an error saying it no longer exists means it was destroyed under the
// game. Watching a new window forgets that of the last one.
void watchWindow(unsigned long window);
// The window and its connections are released: none is watched or survived any more (their
// addresses may come again for other connections).
void forgetWindow();
// Whether an error, or the cut of the window's own connection, has said the watched window
// no longer exists.
bool isWindowDestroyed();
// The protocol errors met so far, logged or not.
int errorCount();

// What the handler finds when a connection to the display is lost.
struct LostConnection
{
    bool displayAnswers = true;           // a new connection to the same display opens
    bool survivable = false;              // one surviveLossOf named
    bool windowConnectionsKnown = false;  // surviveLossOf has named any
    bool statesLeft = false;              // the game is ending and has left its states
    bool endingSaveFailed = false;        // a save made while the game ends failed
};
// What the game does then: goes on (the call that met the loss returns), or ends at once with
// the line for its log and the exit status.
struct LostConnectionEnding
{
    bool endsGame = true;
    const char* line = "";
    int status = 0;
};
LostConnectionEnding lostConnectionEnding(const LostConnection& loss);

// One protocol error, as the installed handler passes it on.
struct ProtocolError
{
    int code = 0;
    int request = 0;
    int minorRequest = 0;
    unsigned long resource = 0;
    std::string text;  // the display's name for the code
};
// Logs the first error of each code only: a failure that repeats every frame (the window
// gone) would otherwise grow the log without bound.
void handle(const ProtocolError& error);
}
