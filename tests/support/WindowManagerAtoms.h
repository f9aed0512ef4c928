#pragma once

/* The atoms JUCE's windows use, which a bare X server (xvfb-run) has not made
   because no window manager runs. Plain C: the x11run launcher uses it too. */
static const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW",    "WM_TAKE_FOCUS",      "_NET_WM_PING",         "WM_CHANGE_STATE",
    "WM_STATE",     "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",      "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_NAME", "_MOTIF_WM_HINTS",     "_NET_FRAME_EXTENTS", "UTF8_STRING",          "_NET_WM_PID",
    "_NET_WM_ICON", "_NET_ACTIVE_WINDOW"
};
