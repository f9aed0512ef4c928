#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionAlertWindow.h"

#include "support/TestEnvironment.h"
#include "StandInPictures.h"

#include <dlfcn.h>

namespace
{
// Real key strokes and pointer moves through the X server's test extension,
// so they reach the window exactly as a user's would.
class FakeInput
{
public:
    FakeInput()
    {
        x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;
        openDisplay = (void* (*) (const char*)) dlsym (x11, "XOpenDisplay");
        closeDisplay = (int (*) (void*)) dlsym (x11, "XCloseDisplay");
        keysymToKeycode = (unsigned char (*) (void*, unsigned long)) dlsym (x11, "XKeysymToKeycode");
        flush = (int (*) (void*)) dlsym (x11, "XFlush");
        fakeKey = (int (*) (void*, unsigned int, int, unsigned long)) dlsym (xtst, "XTestFakeKeyEvent");
        fakeButton = (int (*) (void*, unsigned int, int, unsigned long)) dlsym (xtst, "XTestFakeButtonEvent");
        fakeMotion = (int (*) (void*, int, int, int, unsigned long)) dlsym (xtst, "XTestFakeMotionEvent");
        if (openDisplay && closeDisplay && keysymToKeycode && flush && fakeKey && fakeButton && fakeMotion)
            display = openDisplay (nullptr);
    }
    ~FakeInput()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (xtst != nullptr)
            dlclose (xtst);
        if (x11 != nullptr)
            dlclose (x11);
    }
    bool available() const { return display != nullptr; }
    void stroke (unsigned long keysym)
    {
        const auto code = keysymToKeycode (display, keysym);
        fakeKey (display, code, 1, 0);
        flush (display);
        juce::Thread::sleep (20);
        fakeKey (display, code, 0, 0);
        flush (display);
    }

    void moveTo (int x, int y)
    {
        fakeMotion (display, -1, x, y, 0);
        flush (display);
        rx310test::pumpFor (60);
    }
    void button (bool down)
    {
        fakeButton (display, 1, down ? 1 : 0, 0);
        flush (display);
        rx310test::pumpFor (60);
    }

    static constexpr unsigned long returnKey = 0xff0d, escapeKey = 0xff1b;

private:
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    unsigned char (*keysymToKeycode) (void*, unsigned long) = nullptr;
    int (*flush) (void*) = nullptr;
    int (*fakeKey) (void*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
};

// Runs the window modally; `during` acts once the loop runs. A stuck loop
// ends after 5 s with -99.
int runModal (BrevionAlertWindow& window, std::function<void()> during)
{
    window.setCentrePosition (960, 600);
    juce::Component::SafePointer<BrevionAlertWindow> safe (&window);
    juce::Timer::callAfterDelay (300, [during] { during(); });
    juce::Timer::callAfterDelay (5000, [safe] { if (safe != nullptr && safe->isCurrentlyModal()) safe->exitModalState (-99); });
    return window.runModalLoop();
}

class AlertWindow : public ::testing::Test
{
protected:
    void SetUp() override { standin::installAlertPictures(); }
    void TearDown() override { standin::removePictures(); }
};
} // namespace

TEST_F (AlertWindow, ButtonSetsLayoutAndShortcuts)
{
    struct ButtonRow { const char* name; int command; juce::Rectangle<int> bounds; int key; };
    struct Row { int set; std::vector<ButtonRow> buttons; };
    const Row rows[] = {
        { 0, { { "Ok", 1, { 220, 150, 54, 24 }, 13 } } },
        { 1, { { "Yes", 0, { 350, 150, 54, 24 }, 13 }, { "No", 1, { 120, 150, 54, 24 }, 27 } } },
        { 2, { { "Yes", 0, { 38, 150, 54, 24 }, 13 }, { "Yes for all", 1, { 158, 150, 112, 24 }, 0 },
               { "No", 2, { 330, 150, 54, 24 }, 0 }, { "Cancel", 3, { 386, 150, 112, 24 }, 27 } } },
    };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Erase the preset?", r.set, 1.0f);
        EXPECT_EQ (window.getName(), "Question");
        EXPECT_EQ (window.getNumChildComponents(), 1 + (int) r.buttons.size());
        for (const auto& b : r.buttons)
        {
            auto* button = window.findButton (b.name);
            ASSERT_NE (button, nullptr) << b.name;
            EXPECT_EQ (button->getCommandID(), b.command) << b.name;
            EXPECT_EQ (button->getBounds(), b.bounds) << b.name;
            for (const int key : { 13, 27 })
                EXPECT_EQ (button->isRegisteredForShortcut (juce::KeyPress (key)),
                           key == b.key || (r.set == 0 && key == 27)) << b.name << " " << key;
        }
    }
}

TEST_F (AlertWindow, SizesAndFontsPerScale)
{
    struct Row { float scale; int w, h; float font; juce::Rectangle<int> yes; };
    const Row rows[] = {
        { 0.5f, 250, 100, 10.0f, { 175, 75, 27, 12 } },
        { 0.75f, 375, 150, 15.0f, { 262, 112, 40, 18 } },
        { 1.0f, 500, 200, 20.0f, { 350, 150, 54, 24 } },
    };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Erase?", 1, r.scale);
        EXPECT_EQ (window.getWidth(), r.w);
        EXPECT_EQ (window.getHeight(), r.h);
        EXPECT_FLOAT_EQ (window.getMessageLabel()->getFont().getHeight(), r.font);
        EXPECT_EQ (window.findButton ("Yes")->getBounds(), r.yes);
        EXPECT_FALSE (window.getMessageLabel()->isEditable());
        EXPECT_EQ (window.getMessageLabel()->getJustificationType(), juce::Justification::centred);
    }
}

TEST_F (AlertWindow, ClicksEndTheLoopWithTheCommand)
{
    struct Row { int set; const char* button; int result; };
    const Row rows[] = { { 0, "Ok", 1 }, { 1, "Yes", 0 }, { 1, "No", 1 }, { 2, "Yes for all", 1 },
                         { 2, "No", 2 }, { 2, "Cancel", 3 } };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Go on?", r.set, 0.75f);
        auto* button = window.findButton (r.button);
        EXPECT_EQ (runModal (window, [button] { button->triggerClick(); }), r.result) << r.button;
    }
}

TEST_F (AlertWindow, ReturnAndEscapeKeys)
{
    FakeInput keyboard;
    if (! keyboard.available())
        GTEST_SKIP() << "no X test extension on this display";
    struct Row { int set; unsigned long key; int result; };
    const Row rows[] = { { 0, FakeInput::returnKey, 1 }, { 0, FakeInput::escapeKey, 1 },
                         { 1, FakeInput::returnKey, 0 }, { 1, FakeInput::escapeKey, 1 },
                         { 2, FakeInput::returnKey, 0 }, { 2, FakeInput::escapeKey, 3 } };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Go on?", r.set, 1.0f);
        const auto key = r.key;
        EXPECT_EQ (runModal (window, [&keyboard, key] { keyboard.stroke (key); }), r.result)
            << r.set << " " << std::hex << r.key;
    }
}

TEST_F (AlertWindow, DraggingStopsAtTheScreenEdge)
{
    FakeInput input;
    if (! input.available())
        GTEST_SKIP() << "no X test extension on this display";
    BrevionAlertWindow window ("Question", "Drag me", 0, 1.0f);
    window.setCentrePosition (960, 600);
    window.setVisible (true);
    rx310test::pumpFor (100);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    // Grab the body (no child there) and pull far past each corner.
    auto drag = [&] (juce::Point<int> to)
    {
        const auto grip = window.getScreenPosition() + juce::Point<int> (8, 8);
        input.moveTo (grip.x, grip.y);
        input.button (true);
        input.moveTo ((grip.x + to.x) / 2, (grip.y + to.y) / 2);
        input.moveTo (to.x, to.y);
        input.button (false);
    };
    drag ({ screen.getRight() - 1, screen.getBottom() - 1 });
    EXPECT_EQ (window.getScreenBounds().getBottomRight(), screen.getBottomRight());
    drag ({ 0, 0 });
    EXPECT_EQ (window.getScreenPosition(), screen.getPosition());
}
