/* What the small X clients that drive the program share: finding its window
   by title and closing it as a window manager does. Plain C. */
#pragma once

#include "support/WindowManagerAtoms.h"

#include <string.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

/* Windows come and go while the tree is walked (menus, choosers, a program
   ending): a request about one that just went is no failure. */
static int ignoreErrors (Display* d, XErrorEvent* e)
{
    (void) d;
    (void) e;
    return 0;
}

/* The first window, depth first from w, whose title starts with name (the
   program adds to its title: a device, a trailing blank). */
static Window findByName (Display* d, Window w, const char* name)
{
    XTextProperty title;
    if (XGetWMName (d, w, &title) && title.value)
    {
        int same = title.nitems >= strlen (name) && memcmp (title.value, name, strlen (name)) == 0;
        XFree (title.value);
        if (same)
            return w;
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree (d, w, &root, &parent, &children, &n))
    {
        for (unsigned int i = 0; i < n && ! found; ++i)
            found = findByName (d, children[i], name);
        if (children)
            XFree (children);
    }
    return found;
}

/* The close request a window manager sends for the window's close button. */
static void sendClose (Display* d, Window w)
{
    XEvent e;
    memset (&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, w, False, NoEventMask, &e);
    XFlush (d);
}

/* A connection with the atoms a window manager would have made, kept open
   while the program runs so the server keeps them; null without a display. */
static Display* openDisplayWithAtoms (void)
{
    Display* d = XOpenDisplay (NULL);
    if (! d)
        return NULL;
    XSetErrorHandler (ignoreErrors);
    for (size_t i = 0; i < sizeof kWindowManagerAtoms / sizeof kWindowManagerAtoms[0]; ++i)
        XInternAtom (d, kWindowManagerAtoms[i], False);
    XSync (d, False);
    return d;
}
