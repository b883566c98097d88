// The render window's own X events, which the engine leaves to an event pump the game doesn't
// use: the window manager's close request, moves and resizes the engine must hear of, and the
// window destroyed under the game.
#pragma once

namespace Ogre
{
class RenderWindow;
}

class WindowEvents
{
public:
    explicit WindowEvents(Ogre::RenderWindow& window);

    // Reads the window's pending events.
    void pump();
    // Reads the window's events up to now: after a round trip to the server every event it
    // sent before (another client's destroy among them) has arrived. Costs that round trip.
    void refresh();
    // The window manager asked the window to close (WM_DELETE_WINDOW).
    bool isCloseRequested() const { return closeRequested; }
    // Another client destroyed the window (or killed the connection that made it): seen as
    // its destroy event, the first X error naming it, or the cut of its connection.
    bool isDestroyed() const;

private:
    Ogre::RenderWindow& window;
    void* display = nullptr;      // the engine's X connection
    unsigned long xWindow = 0;
    unsigned long deleteAtom = 0;
    bool closeRequested = false;
    bool destroyEventSeen = false;
};
