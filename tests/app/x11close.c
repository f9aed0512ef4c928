/* Brings a program on the current X display into a state a user reaches
   (clicks in its window, waiting for what each click shows) and then closes
   its main window ONCE, as a window manager does (WM_DELETE_WINDOW). Returns
   0 when the program ended within the bound after that one request, 125 when
   it did not, 124 when the window or a step's sign never came, 122 when a
   menu did not take a menu or pick step's clicks, 3 when there is no X display, or the program's own
   failure code.
   usage: x11close TITLE SECONDS [STEP...] -- PROGRAM [ARGS...]
   X11CLOSE_WITHIN (seconds, default SECONDS) bounds the wait after the close.
   Steps, in order, each waiting at most SECONDS for its sign:
     click:X,Y   a left click at X,Y of the main window
     menu:X,Y    clicks X,Y of the main window (a menu bar item) until a menu shows
     pick:X,Y    points at X,Y of the main window, waits for the menu row
                 there to light up and clicks it until the menu has gone
     popup       a popup window (a menu) is mapped
     nopopup     no popup window is mapped
     title:TEXT  the main window's title contains TEXT
     window:TEXT another window whose title starts with TEXT is mapped (a
                 chooser the program opened, its own or an outside program's)
     grey:X,Y    the pixel at X,Y of the main window (as the screen shows
                 it) is a dark or middle grey
     white:X,Y   ... is white
     colour:X,Y  ... is neither grey nor white
     file:PATH   PATH exists
     after:MS    lets MS milliseconds pass (the moment of the close, for a
                 program still starting up)
     shot:PATH   writes the main window's picture to PATH (PPM), to look at */
#include "support/X11Client.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <X11/extensions/XTest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

/* Menus are top-level windows that bypass the window manager. */
static int popupMapped (Display* d)
{
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    int found = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &n))
    {
        for (unsigned int i = 0; i < n && ! found; ++i)
        {
            XWindowAttributes a;
            found = XGetWindowAttributes (d, children[i], &a) && a.override_redirect && a.map_state == IsViewable;
        }
        if (children)
            XFree (children);
    }
    return found;
}

static int titleContains (Display* d, Window w, const char* text)
{
    XTextProperty title;
    int found = 0;
    if (XGetWMName (d, w, &title) && title.value)
    {
        found = strstr ((const char*) title.value, text) != NULL;
        XFree (title.value);
    }
    return found;
}

/* The pixel at X,Y of the main window as the screen shows it (a window over
   the main one shows there); 0 when it cannot be read. */
static unsigned long rootPixel (Display* d, Window w, int x, int y)
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates (d, w, DefaultRootWindow (d), x, y, &rx, &ry, &child);
    XImage* image = XGetImage (d, DefaultRootWindow (d), rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (! image)
        return 0;
    const unsigned long p = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return p;
}

/* The kind of colour at X,Y of the main window on screen: 'g' a dark or
   middle grey, 'w' white, 'c' a colour. */
static char pixelKind (Display* d, Window w, int x, int y)
{
    const unsigned long p = rootPixel (d, w, x, y);
    const int r = (int) ((p >> 16) & 0xff), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
    const int lo = r < g ? (r < b ? r : b) : (g < b ? g : b), hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
    if (hi - lo > 12)
        return 'c';
    return lo >= 240 ? 'w' : 'g';
}

static void click (Display* d, Window w, int x, int y)
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates (d, w, DefaultRootWindow (d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent (d, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XFlush (d);
}

static void shot (Display* d, Window w, const char* path)
{
    /* From the screen, so the windows over it show as a user sees them. */
    XWindowAttributes a;
    int rx = 0, ry = 0;
    Window unused;
    XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &rx, &ry, &unused);
    XImage* image = XGetWindowAttributes (d, w, &a) ? XGetImage (d, DefaultRootWindow (d), rx, ry, (unsigned) a.width,
                                                                 (unsigned) a.height, AllPlanes, ZPixmap)
                                                    : NULL;
    FILE* f = image ? fopen (path, "wb") : NULL;
    if (f)
    {
        fprintf (f, "P6 %d %d 255\n", a.width, a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const unsigned long p = XGetPixel (image, x, y);
                const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
                fwrite (rgb, 1, 3, f);
            }
        fclose (f);
    }
    if (image)
        XDestroyImage (image);
}

static pid_t child;
static int childStatus;
static unsigned long pickedPixel;

static int childEnded (void)
{
    return waitpid (child, &childStatus, WNOHANG) == child;
}

/* Checks a step's sign every 20 ms until it holds, the bound passes or the program ends. */
static int stepHolds (Display* d, Window w, const char* step)
{
    int x = 0, y = 0;
    if (sscanf (step, "lit:%d,%d", &x, &y) == 2)
        return rootPixel (d, w, x, y) != pickedPixel;
    if (strcmp (step, "popup") == 0)
        return popupMapped (d);
    if (strcmp (step, "nopopup") == 0)
        return ! popupMapped (d);
    if (strncmp (step, "title:", 6) == 0)
        return titleContains (d, w, step + 6);
    if (strncmp (step, "window:", 7) == 0)
    {
        const Window other = findByName (d, DefaultRootWindow (d), step + 7);
        XWindowAttributes a;
        return other != 0 && other != w && XGetWindowAttributes (d, other, &a) && a.map_state == IsViewable;
    }
    if (strncmp (step, "file:", 5) == 0)
    {
        struct stat s;
        return stat (step + 5, &s) == 0;
    }
    if (sscanf (step, "grey:%d,%d", &x, &y) == 2)
        return pixelKind (d, w, x, y) == 'g';
    if (sscanf (step, "white:%d,%d", &x, &y) == 2)
        return pixelKind (d, w, x, y) == 'w';
    if (sscanf (step, "colour:%d,%d", &x, &y) == 2)
        return pixelKind (d, w, x, y) == 'c';
    return -1;
}

static int waitFor (Display* d, const char* title, Window* w, const char* step, double seconds)
{
    const double end = now() + seconds;
    while (now() < end)
    {
        if (childEnded())
            return 0;
        /* Looked for again at every step: the window may have gone meanwhile. */
        if (! (*w = findByName (d, DefaultRootWindow (d), title)))
        {
            usleep (20000);
            continue;
        }
        if (step == NULL)
            return 1;
        const int holds = stepHolds (d, *w, step);
        if (holds < 0)
        {
            fprintf (stderr, "unknown step %s\n", step);
            return 0;
        }
        if (holds)
            return 1;
        usleep (20000);
    }
    return 0;
}

/* Clicks X,Y again while the sign does not follow, up to twenty times within the bound. */
static int clickUntil (Display* d, const char* title, Window* w, int x, int y, const char* sign, double seconds)
{
    for (int round = 0; round < 20; ++round)
    {
        click (d, *w, x, y);
        if (waitFor (d, title, w, sign, seconds / 20))
            return 1;
    }
    return 0;
}

static int stop (int code)
{
    kill (child, SIGKILL);
    waitpid (child, &childStatus, 0);
    return code;
}

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf (stderr, "usage: x11close TITLE SECONDS [STEP...] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const double seconds = atof (argv[2]);
    int program = 3;
    while (program < argc && strcmp (argv[program], "--") != 0)
        ++program;
    if (program + 1 >= argc)
        return 2;

    Display* d = openDisplayWithAtoms();
    if (! d)
    {
        fprintf (stderr, "cannot open the X display\n");
        return 3;
    }

    child = fork();
    if (child == 0)
    {
        execv (argv[program + 1], argv + program + 1);
        _exit (127);
    }

    Window w = 0;
    if (! waitFor (d, title, &w, NULL, seconds))
    {
        fprintf (stderr, childEnded() ? "program ended early\n" : "no window named %s\n", title);
        return stop (124);
    }
    for (int i = 3; i < program; ++i)
    {
        int x = 0, y = 0;
        if (sscanf (argv[i], "click:%d,%d", &x, &y) == 2)
            click (d, w, x, y);
        else if (sscanf (argv[i], "menu:%d,%d", &x, &y) == 2)
        {
            /* The menu bar takes clicks only once the window is up and focused: click again until it opens. */
            if (! clickUntil (d, title, &w, x, y, "popup", seconds))
            {
                fprintf (stderr, "step %s: no menu opened\n", argv[i]);
                return stop (122);
            }
        }
        else if (sscanf (argv[i], "pick:%d,%d", &x, &y) == 2)
        {
            /* A menu lights a row up once it has seen the pointer over it, and takes a click only then. */
            pickedPixel = rootPixel (d, w, x, y);
            int rx = 0, ry = 0;
            Window unused;
            XTranslateCoordinates (d, w, DefaultRootWindow (d), x, y, &rx, &ry, &unused);
            XTestFakeMotionEvent (d, -1, rx, ry, CurrentTime);
            XFlush (d);
            char lit[64];
            snprintf (lit, sizeof lit, "lit:%d,%d", x, y);
            if (! waitFor (d, title, &w, lit, seconds))
            {
                fprintf (stderr, "step %s: the row never lit up\n", argv[i]);
                return stop (122);
            }
            /* A menu takes no click in its first moments: click again while it stays. */
            if (! clickUntil (d, title, &w, x, y, "nopopup", seconds))
            {
                fprintf (stderr, "step %s: the menu stayed\n", argv[i]);
                return stop (122);
            }
        }
        else if (strncmp (argv[i], "shot:", 5) == 0)
            shot (d, w, argv[i] + 5);
        else if (strncmp (argv[i], "after:", 6) == 0)
            usleep ((useconds_t) atoi (argv[i] + 6) * 1000);
        else if (! waitFor (d, title, &w, argv[i], seconds))
        {
            fprintf (stderr, "step %s: %s\n", argv[i], childEnded() ? "program ended" : "its sign never came");
            if (getenv ("X11CLOSE_SHOT"))
                shot (d, w, getenv ("X11CLOSE_SHOT"));
            return stop (124);
        }
        fprintf (stderr, "step %s done\n", argv[i]);
    }

    /* One request only: a window manager does not ask twice. */
    sendClose (d, w);
    const char* within = getenv ("X11CLOSE_WITHIN");
    const double asked = now(), end = asked + (within ? atof (within) : seconds);
    while (! childEnded())
    {
        if (now() >= end)
        {
            fprintf (stderr, "program did not end after one close request\n");
            return stop (125);
        }
        usleep (20000);
    }
    fprintf (stderr, "ended %.2f s after the close request\n", now() - asked);
    XCloseDisplay (d);
    return WIFEXITED (childStatus) ? WEXITSTATUS (childStatus) : 128 + WTERMSIG (childStatus);
}
