// Logging X errors instead of dying of them.
#include "XErrorHandlers.h"

#include "GameEnding.h"
#include "LogStream.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
int errorsSeen = 0;
std::bitset<256> codesLogged;  // an X error code is one byte
unsigned long watchedWindow = 0;
bool windowDestroyed = false;
std::vector<Display*> survivableConnections;

int logError(Display* display, XErrorEvent* error)
{
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    XErrorHandlers::handle({error->error_code, error->request_code, error->minor_code, error->resourceid, text});
    return 0;
}

bool displayAnswers(Display* display)
{
    Display* fresh = XOpenDisplay(DisplayString(display));
    if (!fresh)
        return false;
    XCloseDisplay(fresh);
    return true;
}

[[noreturn]] void endNow(const char* line, int status)
{
    debugLog() << line << std::endl;
    std::fflush(nullptr);
    _exit(status);
}

int onLostConnection(Display* display)
{
    XErrorHandlers::LostConnection loss;
    loss.displayAnswers = displayAnswers(display);
    loss.survivable = std::find(survivableConnections.begin(), survivableConnections.end(), display) !=
                      survivableConnections.end();
    loss.windowConnectionsKnown = !survivableConnections.empty();
    loss.statesLeft = GameEnding::areStatesLeft();
    loss.endingSaveFailed = GameEnding::hasFailedSave();
    const XErrorHandlers::LostConnectionEnding ending = XErrorHandlers::lostConnectionEnding(loss);
    if (!ending.endsGame)
    {
        windowDestroyed = true;
        return 0;
    }
    endNow(ending.line, ending.status);
}

void returnToTheGame(Display*, void*)
{
}
}

namespace XErrorHandlers
{
void install()
{
    static const bool installed = [] {
        XSetErrorHandler(logError);
        XSetIOErrorHandler(onLostConnection);
        return true;
    }();
    (void)installed;
}

LostConnectionEnding lostConnectionEnding(const LostConnection& loss)
{
    // The display itself is gone: no X call can succeed any more, and Xlib would end the
    // process with exit() under the running game. It ends here, with the status of a game an
    // error stopped.
    if (!loss.displayAnswers)
        return {true, "The X display connection was lost: the game ends.", 1};
    // The window's own connection cut by another client: Xlib marks it dead, every later call
    // on it does nothing, and this one returns to the game, which ends as a close does.
    if (loss.survivable)
        return {false, "", 0};
    // Another connection was cut while the display goes on; Xlib would end the process with
    // exit() under the running game, and the destructors would meet the cut, so it ends here.
    // Once the states are left, what they save is saved or its failure noted: the status is
    // that of any ending.
    const int endingStatus = loss.endingSaveFailed ? 1 : 0;
    // Before the window's connections are known, the one cut is the window's, killed as it
    // appeared: the game ends as the window destroyed ends it.
    if (!loss.windowConnectionsKnown)
        return {true, "The window was destroyed: the game ends.", endingStatus};
    // The window's are known, and the game opens no connection but the input library's after
    // them: the keys and the mouse can no longer be read. Its devices close after the states
    // are left, as the game ends.
    if (loss.statesLeft)
        return {true,
                "The input library's connection to the X display was lost after the game's screens were left: "
                "the game ends.",
                endingStatus};
    // In a screen or a race: no state is left and nothing is saved.
    return {true, "The input library's connection to the X display was lost: the game ends without saving.", 1};
}

void surviveLossOf(void* display)
{
    Display* connection = static_cast<Display*>(display);
    if (!connection || std::find(survivableConnections.begin(), survivableConnections.end(), connection) !=
                           survivableConnections.end())
        return;
    XSetIOErrorExitHandler(connection, returnToTheGame, nullptr);
    survivableConnections.push_back(connection);
}

void watchWindow(unsigned long window)
{
    watchedWindow = window;
    windowDestroyed = false;
}

void forgetWindow()
{
    watchWindow(0);
    survivableConnections.clear();
}

bool isWindowDestroyed()
{
    return windowDestroyed;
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
