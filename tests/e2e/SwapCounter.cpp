// Preloaded into a program that draws with GLX: writes "buffers swapped" into its standard
// output at each buffer swap of a window, so that the frames the window showed can be counted
// between the program's own lines, which go through the same stream in the same order.
#include <X11/Xlib.h>

#include <cstdio>
#include <dlfcn.h>

// GLX's own declaration, with its drawable as the XID it is: no GL headers needed.
extern "C" void glXSwapBuffers(Display* display, XID drawable)
{
    using Swap = void (*)(Display*, XID);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    std::fputs("buffers swapped\n", stdout);
    if (swap)
        swap(display, drawable);
}
