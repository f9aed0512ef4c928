#include "support/XEvents.h"

#include <gtest/gtest.h> // before Xlib, whose macros clash with it

#include <X11/Xlib.h>

#include <dlfcn.h>

// Xlib is reached through dlopen, as the program itself reaches it, so the
// test links nothing of X.
namespace
{
struct Xlib
{
    void* library = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    int (*flush) (Display*) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    int (*warpPointer) (Display*, Window, Window, int, int, unsigned int, unsigned int, int, int) = nullptr;

    Xlib()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        openDisplay = (Display * (*) (const char*) ) dlsym (library, "XOpenDisplay");
        sendEvent = (Status (*) (Display*, Window, Bool, long, XEvent*)) dlsym (library, "XSendEvent");
        keysymToKeycode = (KeyCode (*) (Display*, KeySym)) dlsym (library, "XKeysymToKeycode");
        flush = (int (*) (Display*)) dlsym (library, "XFlush");
        defaultRoot = (Window (*) (Display*)) dlsym (library, "XDefaultRootWindow");
        warpPointer = (int (*) (Display*, Window, Window, int, int, unsigned int, unsigned int, int, int)) dlsym (
            library, "XWarpPointer");
        setErrorHandler = (XErrorHandler (*) (XErrorHandler)) dlsym (library, "XSetErrorHandler");
        if (openDisplay && sendEvent && keysymToKeycode && flush && defaultRoot && warpPointer && setErrorHandler)
            display = openDisplay (nullptr);
    }
};

Xlib& xlib()
{
    static Xlib instance; // kept until exit: the display closes with the process
    return instance;
}

// The program runs with JUCE's X error handler, which ignores errors; a test
// program is no JUCE application, so Xlib's default one would end it when a
// window of another program on the shared display goes away mid-query.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

struct IgnoreXErrors : ::testing::Environment
{
    void SetUp() override
    {
        if (xlib().display != nullptr)
            xlib().setErrorHandler (ignoreXError);
    }
};

[[maybe_unused]] const auto* const ignoreXErrors = ::testing::AddGlobalTestEnvironment (new IgnoreXErrors);

template <class Event> void fill (Event& e, Window window, int x, int y, int rootX, int rootY)
{
    auto& x11 = xlib();
    e.display = x11.display;
    e.window = window;
    e.root = x11.defaultRoot (x11.display);
    e.subwindow = 0;
    e.time = CurrentTime;
    e.x = x;
    e.y = y;
    e.x_root = rootX;
    e.y_root = rootY;
    e.same_screen = True;
}

void send (Window window, XEvent& event, long mask)
{
    auto& x11 = xlib();
    x11.sendEvent (x11.display, window, False, mask, &event);
    x11.flush (x11.display);
}
} // namespace

namespace xevents
{
bool available()
{
    return xlib().display != nullptr;
}

void key (unsigned long window, unsigned long keysym, bool down)
{
    XEvent event {};
    event.xkey.type = down ? KeyPress : KeyRelease;
    fill (event.xkey, window, 1, 1, 1, 1);
    event.xkey.state = 0;
    event.xkey.keycode = xlib().keysymToKeycode (xlib().display, keysym);
    send (window, event, down ? KeyPressMask : KeyReleaseMask);
}

void button (unsigned long window, int x, int y, int rootX, int rootY, bool down)
{
    XEvent event {};
    event.xbutton.type = down ? ButtonPress : ButtonRelease;
    fill (event.xbutton, window, x, y, rootX, rootY);
    event.xbutton.state = down ? 0 : Button1Mask;
    event.xbutton.button = Button1;
    send (window, event, down ? ButtonPressMask : ButtonReleaseMask);
}

void motion (unsigned long window, int x, int y, int rootX, int rootY, bool buttonHeld)
{
    // Window dragging reads the live pointer, so the pointer itself moves too.
    auto& x11 = xlib();
    x11.warpPointer (x11.display, None, x11.defaultRoot (x11.display), 0, 0, 0, 0, rootX, rootY);

    XEvent event {};
    event.xmotion.type = MotionNotify;
    fill (event.xmotion, window, x, y, rootX, rootY);
    event.xmotion.state = buttonHeld ? Button1Mask : 0;
    event.xmotion.is_hint = NotifyNormal;
    send (window, event, PointerMotionMask);
}
} // namespace xevents
