// Reading the render window's X events.
#include "WindowEvents.h"

#include "XErrorHandlers.h"

#include <OGRE/OgreRenderWindow.h>
#include <X11/Xlib.h>

WindowEvents::WindowEvents(Ogre::RenderWindow& window) : window(window)
{
    Display* xDisplay = nullptr;
    Display* glDisplay = nullptr;
    Window handle = 0;
    window.getCustomAttribute("XDISPLAY", &xDisplay);
    window.getCustomAttribute("DISPLAY", &glDisplay);
    window.getCustomAttribute("WINDOW", &handle);
    display = xDisplay;
    xWindow = handle;
    if (xDisplay)
        deleteAtom = XInternAtom(xDisplay, "WM_DELETE_WINDOW", False);
    XErrorHandlers::watchWindow(handle);
    // The engine makes the window on one connection and draws on another; killing the window's
    // client cuts the first.
    XErrorHandlers::surviveLossOf(xDisplay);
    XErrorHandlers::surviveLossOf(glDisplay);
}

void WindowEvents::pump()
{
    Display* xDisplay = static_cast<Display*>(display);
    if (!xDisplay)
        return;
    XEvent event;
    while (XCheckWindowEvent(xDisplay, xWindow, StructureNotifyMask, &event))
        if (event.type == ConfigureNotify)
            window.windowMovedOrResized();
        else if (event.type == DestroyNotify)
            destroyEventSeen = true;
    // Client messages have no event mask: they are taken by type.
    while (XCheckTypedWindowEvent(xDisplay, xWindow, ClientMessage, &event))
        if (static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom)
            closeRequested = true;
}

void WindowEvents::refresh()
{
    // A connection already found cut is not asked again.
    if (display && !isDestroyed())
        XSync(static_cast<Display*>(display), False);
    pump();
}

bool WindowEvents::isDestroyed() const
{
    return destroyEventSeen || XErrorHandlers::isWindowDestroyed();
}
