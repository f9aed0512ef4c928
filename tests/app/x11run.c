/* Runs a program on the current X display as a user would: prepares the atoms
   a window manager would have made, starts the program, waits for its window
   (its title starts with TITLE) and ends it one of three ways: asks the window
   to close (WM_DELETE_WINDOW, the default), clicks File then Exit in its menu
   bar (--exit), or sends the quit request of a terminal, Ctrl+C (--quit).
   Returns the program's exit code (124 when the window never came, 125 when
   it never ended).
   usage: x11run [--exit|--quit] TITLE TIMEOUT_SECONDS PROGRAM [ARGS...] */
#include "support/X11Client.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/extensions/XTest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static int ended (pid_t pid, int* status, int tenths)
{
    while (tenths-- > 0)
    {
        if (waitpid (pid, status, WNOHANG) == pid)
            return 1;
        usleep (100000);
    }
    return 0;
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
    const char* road = "close";
    if (argc > 1 && strncmp (argv[1], "--", 2) == 0)
    {
        road = argv[1] + 2;
        ++argv;
        --argc;
    }
    if (argc < 4)
    {
        fprintf (stderr, "usage: x11run [--exit|--quit] TITLE TIMEOUT_SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = openDisplayWithAtoms();
    if (! d)
        return 3;

    pid_t pid = fork();
    if (pid == 0)
    {
        execv (argv[3], argv + 3);
        _exit (127);
    }

    const int limit = atoi (argv[2]) * 10;
    int status = 0;
    Window w = 0;
    for (int i = 0; i < limit && ! w; ++i)
    {
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            fprintf (stderr, "program ended before its window appeared (status %d)\n", status);
            return 126;
        }
        w = findByName (d, DefaultRootWindow (d), argv[1]);
        if (! w)
            usleep (100000);
    }
    if (! w)
    {
        fprintf (stderr, "no window named %s\n", argv[1]);
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
        return 124;
    }

    /* A busy machine may still be building the window: act, and act again
       while the window stays. */
    int done = 0;
    if (strcmp (road, "quit") == 0)
    {
        sleep (1);
        kill (pid, SIGINT);
    }
    else
        for (int round = 0; round < 10 && ! (done = ended (pid, &status, 10)); ++round)
        {
            w = findByName (d, DefaultRootWindow (d), argv[1]);
            if (! w)
                continue;
            if (strcmp (road, "exit") == 0)
                clickFileExit (d, w);
            else
                sendClose (d, w);
        }

    if (! done && ! ended (pid, &status, limit))
    {
        fprintf (stderr, "program did not end\n");
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
        return 125;
    }
    XCloseDisplay (d);
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
