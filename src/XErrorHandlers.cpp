// Logging X errors instead of dying of them.
#include "XErrorHandlers.h"

#include "LogStream.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <bitset>
#include <cstdio>
#include <unistd.h>

namespace
{
int errorsSeen = 0;
std::bitset<256> codesLogged;  // an X error code is one byte
unsigned long watchedWindow = 0;
bool windowDestroyed = false;
bool lostDisplayEndsCleanly = false;

int logError(Display* display, XErrorEvent* error)
{
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    XErrorHandlers::handle({error->error_code, error->request_code, error->minor_code, error->resourceid, text});
    return 0;
}

int endOnLostDisplay(Display*)
{
    // No X call can succeed any more, and returning would let Xlib call exit() from inside the
    // failing call, under the running game: the log is flushed and the process ends here, with
    // the status of a game an error stopped.
    debugLog() << "The X display connection was lost: the game ends." << std::endl;
    std::fflush(nullptr);
    _exit(lostDisplayEndsCleanly ? 0 : 1);
}
}

namespace XErrorHandlers
{
void install()
{
    static const bool installed = [] {
        XSetErrorHandler(logError);
        XSetIOErrorHandler(endOnLostDisplay);
        return true;
    }();
    (void)installed;
}

void watchWindow(unsigned long window)
{
    watchedWindow = window;
    windowDestroyed = false;
}

bool isWindowDestroyed()
{
    return windowDestroyed;
}

void endCleanlyOnLostDisplay()
{
    lostDisplayEndsCleanly = true;
}

int errorCount()
{
    return errorsSeen;
}

void handle(const ProtocolError& error)
{
    ++errorsSeen;
    // Drawing to or asking about a window that is gone names it as a bad drawable or window.
    if (watchedWindow != 0 && error.resource == watchedWindow && (error.code == BadWindow || error.code == BadDrawable))
        windowDestroyed = true;
    const std::size_t code = static_cast<std::size_t>(error.code) % codesLogged.size();
    if (codesLogged.test(code))
        return;
    codesLogged.set(code);
    debugLog() << "X error: " << error.text << " (request " << error.request << "." << error.minorRequest
               << ", resource 0x" << std::hex << error.resource << std::dec
               << "); later errors of this kind are not logged" << std::endl;
}
}
