#pragma once

#include <X11/Xlib.h>

namespace rx310test
{
// Under a bare X server (xvfb-run) no window manager has made the atoms JUCE's
// windows use: make them, on a connection kept open so the server keeps them.
// Shared by the test programs and the screens tool.
inline void makeWindowManagerAtoms()
{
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
