#include "support/TestEnvironment.h"

#include <X11/Xlib.h>

namespace rx310test
{
namespace
{
// A test program is no JUCE application, so JUCE installs no X error handler;
// Xlib's default one would end the process when a window of another program on
// the shared display vanishes mid-query.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void prepareDisplayWithoutWindowManager()
{
    XSetErrorHandler (ignoreXError);

    // Under a bare X server no window manager has made these atoms, and JUCE's
    // windows use them. The connection stays open so the server keeps them.
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    const char* names[] = { "WM_PROTOCOLS",         "WM_DELETE_WINDOW",
                            "WM_TAKE_FOCUS",        "_NET_WM_PING",
                            "WM_CHANGE_STATE",      "WM_STATE",
                            "_NET_WM_WINDOW_TYPE",  "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                            "_NET_WM_NAME",         "_MOTIF_WM_HINTS",
                            "_NET_FRAME_EXTENTS",   "UTF8_STRING",
                            "_NET_WM_PID",          "_NET_WM_ICON",
                            "_NET_ACTIVE_WINDOW" };
    for (auto* name : names)
        XInternAtom (display, name, False);
    XFlush (display);
}
} // namespace rx310test
