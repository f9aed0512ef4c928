#pragma once

#include "support/WindowManagerAtoms.h"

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
    for (auto* name : kWindowManagerAtoms)
        XInternAtom (display, name, False);
    XFlush (display);
}
} // namespace rx310test
