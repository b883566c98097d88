// What the game does when the X display fails it. Xlib's own handlers end the process with
// exit() from inside whatever call met the failure: the libraries' static objects are then
// destroyed under the code still using them (a crash inside the shutdown, then a hang).
#pragma once

#include <string>

namespace XErrorHandlers
{
// Once per process, before any display is opened: a protocol error is logged with its request
// and the game goes on; a lost display connection (the X server ended, the window manager
// killed the client) is logged and the game ends at once with status 1, running no destructors.
void install();
// The game's window: an error saying it no longer exists means it was destroyed under the
// game. Watching a new window forgets that of the last one.
void watchWindow(unsigned long window);
// Whether an error has said the watched window no longer exists.
bool isWindowDestroyed();
// From now on a lost display connection ends the process with status 0: the game has been
// left and saved, and only the release of what drew to the window remains.
void endCleanlyOnLostDisplay();
// The protocol errors met so far, logged or not.
int errorCount();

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
