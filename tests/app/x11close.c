/* Waits for a top-level X window whose title starts with the given text, then
   ends the program the way a user does: "close" asks the window to close as a
   window manager does (WM_DELETE_WINDOW); "exit" clicks File, then Exit in the
   window's menu bar; "wait" only waits for the window. Exit 0 when done. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>

static Window findByName (Display* d, Window w, const char* name)
{
    XTextProperty title;
    if (XGetWMName (d, w, &title) && title.value)
    {
        /* The program may add to its title (a device, a trailing blank): match the start. */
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

/* The menu bar lies along the top of the window; File is its first item and
   Exit the first row of its menu. */
static void clickFileExit (Display* d, Window w)
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &x, &y, &child);
    const int clicks[2][2] = { { x + 18, y + 10 }, { x + 30, y + 24 + 14 } };
    for (int i = 0; i < 2; ++i)
    {
        XTestFakeMotionEvent (d, -1, clicks[i][0], clicks[i][1], CurrentTime);
        XFlush (d);
        usleep (300000);
        XTestFakeButtonEvent (d, 1, True, CurrentTime);
        XFlush (d);
        usleep (100000);
        XTestFakeButtonEvent (d, 1, False, CurrentTime);
        XFlush (d);
        usleep (700000);
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf (stderr, "usage: x11close TITLE TIMEOUT_SECONDS [close|exit|wait]\n");
        return 2;
    }
    Display* d = XOpenDisplay (NULL);
    if (! d)
        return 3;
    /* Without a window manager nobody has made these atoms yet; the program expects them. */
    static const char* atoms[] = { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                   "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                   "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_NAME",
                                   "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "UTF8_STRING", "_NET_WM_PID",
                                   "_NET_WM_ICON", "_NET_ACTIVE_WINDOW" };
    for (size_t i = 0; i < sizeof atoms / sizeof atoms[0]; ++i)
        XInternAtom (d, atoms[i], False);
    XFlush (d);
    int tries = atoi (argv[2]) * 10;
    Window w = 0;
    while (tries-- > 0 && ! (w = findByName (d, DefaultRootWindow (d), argv[1])))
        usleep (100000);
    if (! w)
    {
        fprintf (stderr, "no window named %s\n", argv[1]);
        return 1;
    }
    const char* mode = argc > 3 ? argv[3] : "close";
    if (strcmp (mode, "wait") == 0)
        return 0;

    /* A busy machine may still be building the window (it can be re-created
       once while it starts): act, and act again while the window stays. */
    for (int round = 0; round < 10; ++round)
    {
        sleep (1);
        w = findByName (d, DefaultRootWindow (d), argv[1]);
        if (! w)
            break;
        if (strcmp (mode, "exit") == 0)
            clickFileExit (d, w);
        else
            sendClose (d, w);
    }
    XCloseDisplay (d);
    return 0;
}
