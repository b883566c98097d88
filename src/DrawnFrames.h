// Counts the frames drawn to a render window: the frames its player sees. The frame-started
// handler runs twice for each of them (once from the main loop, once from the engine), so a
// count of its calls is twice the rate on the screen.
#pragma once

#include <OGRE/OgreRenderTargetListener.h>

class DrawnFrames : public Ogre::RenderTargetListener
{
public:
    // The engine skips a window that is not active, and tells no listener of it.
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent&) override { ++count; }
    long getCount() const { return count; }

private:
    long count = 0;
};
