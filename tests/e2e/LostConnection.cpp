// Cuts one of its own connections to the X display, as another client's kill does, with the
// game's X error handlers installed, and ends as they make it end.
// usage: quillmor_lost_connection <which> <log file>
//   window-being-made: the window's connection, cut before the game watches it;
//   window: the window's connection, watched: the call returns and the program exits with 3;
//   input: a connection opened after the window's were watched, as the input library's is;
//   input-on-the-way-out: the same, cut as the game ends after the manager's shutdown left
//     its states;
//   input-on-the-way-out-unsaved: the same, after one of the ending's saves failed.
#include "GameEnding.h"
#include "GameManager.h"
#include "LogStream.h"
#include "XErrorHandlers.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace
{
// Another client's kill, as xkill and the window manager do it: the connection that made the
// resource is cut.
bool killClientOf(XID resource)
{
    Display* killer = XOpenDisplay(nullptr);
    if (!killer)
        return false;
    XKillClient(killer, resource);
    XCloseDisplay(killer);
    return true;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s window-being-made|window|input[-on-the-way-out[-unsaved]] <log file>\n",
                     argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    if (!LogStream::getInstance()->open(argv[2]))
        return 2;
    XErrorHandlers::install();
    Display* windowConnection = XOpenDisplay(nullptr);
    if (!windowConnection)
        return 2;
    const Window window = XCreateSimpleWindow(windowConnection, DefaultRootWindow(windowConnection), 0, 0, 64, 64, 0, 0, 0);
    XSync(windowConnection, False);
    if (which != "window-being-made")
    {
        XErrorHandlers::watchWindow(window);
        XErrorHandlers::surviveLossOf(windowConnection);
    }
    Display* cut = windowConnection;
    if (which.rfind("input", 0) == 0)
    {
        if (which != "input")
        {
            GameEnding::begin();
            if (which == "input-on-the-way-out-unsaved")
                GameEnding::noteFailedSave();
            // The manager's own shutdown says whether the states were left. The game's input
            // library closes its devices inside it, while the window's connections are still
            // known; the shutdown then forgets them with the window, so they are named again.
            GameManager::getInstance()->shutdown();
            XErrorHandlers::watchWindow(window);
            XErrorHandlers::surviveLossOf(windowConnection);
        }
        cut = XOpenDisplay(nullptr);
        if (!cut)
            return 2;
        const Pixmap pixmap = XCreatePixmap(cut, DefaultRootWindow(cut), 1, 1, DefaultDepth(cut, DefaultScreen(cut)));
        XSync(cut, False);
        if (!killClientOf(pixmap))
            return 2;
    }
    else if (!killClientOf(window))
        return 2;
    XSync(cut, False);  // meets the cut
    return XErrorHandlers::isWindowDestroyed() ? 3 : 4;
}
