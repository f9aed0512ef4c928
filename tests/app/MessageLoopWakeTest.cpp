#include <gtest/gtest.h>

#include "app/MessageLoopWake.h"

#include "support/TestEnvironment.h"
#include "support/XEvents.h"

namespace
{
unsigned long windowId (juce::Component& c)
{
    return (unsigned long) (juce::pointer_sized_uint) c.getWindowHandle();
}

// The drag image and its fade-out copy on screen: temporary windows that let clicks through.
bool dragWindowUp()
{
    constexpr int flags = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i);
            c->isVisible() && c->getPeer() != nullptr && (c->getPeer()->getStyleFlags() & flags) == flags)
            return true;
    return false;
}

struct Row : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        juce::Image image (juce::Image::RGB, 120, 40, true);
        image.clear (image.getBounds(), juce::Colours::red);
        if (auto* c = juce::DragAndDropContainer::findParentDragContainerFor (this))
            c->startDragging ("row", this, juce::ScaledImage (image), true, nullptr, &e.source);
    }
    int downs = 0;
};

// A page as the manager pages are: it takes drops and notes what it painted once no drag window was up.
struct Page : juce::Component, juce::DragAndDropContainer, juce::DragAndDropTarget
{
    Page()
    {
        setOpaque (true);
        addAndMakeVisible (row);
        row.setBounds (20, 20, 100, 30);
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        if (! dragWindowUp())
            paintedAfter = paintedAfter.getUnion (g.getClipBounds());
    }
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragMove (const SourceDetails&) override { ++moves; }
    void itemDropped (const SourceDetails& d) override
    {
        dropAt = d.localPosition.toInt();
        paintedAfter = {};
    }

    Row row;
    juce::Rectangle<int> paintedAfter;
    std::optional<juce::Point<int>> dropAt;
    int moves = 0;
};

// Removing a window syncs the display, which leaves the exposure of the
// window below queued in Xlib; the loop wake hands it on, so a dropped drag
// image leaves no picture on the page although no further X event comes.
TEST (MessageLoopWake, PageIsPaintedAgainWhereADragImageWasDropped)
{
    if (! xevents::available())
        GTEST_SKIP() << "no X display";
    messageloop::start();
    struct Stop
    {
        ~Stop() { messageloop::stop(); }
    } stopWake;
    Page page;
    // Low on the right, where no program window stands: other test programs
    // share the display, and a window of theirs over the page would take the
    // exposure this test waits for.
    page.setBounds (1380, 860, 500, 300);
    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! page.paintedAfter.isEmpty(); }, 5000));

    const auto id = windowId (page);
    auto send = [&] (juce::Point<int> local, bool held, bool buttonChange)
    {
        const auto screen = page.localPointToGlobal (local);
        if (buttonChange)
            xevents::button (id, local.x, local.y, screen.x, screen.y, held);
        else
            xevents::motion (id, local.x, local.y, screen.x, screen.y, held);
    };
    send ({ 60, 35 }, false, false);
    send ({ 60, 35 }, true, true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.row.downs > 0; }, 5000));
    send ({ 150, 120 }, true, false);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.isDragAndDropActive(); }, 5000));
    const juce::Point<int> drop (300, 200);
    send (drop, true, false);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.moves > 1; }, 5000));
    send (drop, false, true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.dropAt.has_value(); }, 5000));

    // The image was centred on the pointer; once it and its fade-out copy are
    // gone the page shows again there without any further X event.
    const auto image = juce::Rectangle<int> (120, 40).withCentre (drop);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! dragWindowUp() && page.paintedAfter.contains (image); }, 5000))
        << "painted after: " << page.paintedAfter.toString();
}
} // namespace

namespace
{
struct FocusWindow : juce::Component
{
    FocusWindow()
    {
        setWantsKeyboardFocus (true);
        field.setWantsKeyboardFocus (true);
        addAndMakeVisible (field);
        field.setBounds (10, 10, 60, 20);
    }
    void focusGained (FocusChangeType) override { ++told; }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        ++paints;
    }

    juce::Component field;
    int told = 0;
    int paints = 0;
};
} // namespace

// A child taking the keyboard moves the system's focus to the window; the
// system's word of that comes back as an event, which a test's keys must not
// overtake. Handed on with a round trip, it is handled before the call returns.
TEST (MessageLoopWake, AFocusChangeTheProgramAskedForIsHandledWhenHandedOn)
{
    if (! xevents::available())
        GTEST_SKIP() << "no X display";
    FocusWindow window;
    window.setBounds (1380, 860, 200, 100);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return window.paints > 0; }, 5000));
    window.field.grabKeyboardFocus();
    ASSERT_TRUE (window.field.hasKeyboardFocus (false));
    // Asking the system reads its event in with the answer: nothing wakes the loop for it.
    ASSERT_TRUE (window.getPeer()->isFocused());
    ASSERT_EQ (window.told, 0);

    messageloop::handQueuedXEvents (true);
    EXPECT_EQ (window.told, 1);
    messageloop::handQueuedXEvents (true);
    EXPECT_EQ (window.told, 1);
}
