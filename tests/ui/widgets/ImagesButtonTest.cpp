/*
 * Drives a picture button with several states, by calling clicked() directly and through setValue,
 * and checks which state follows, which picture shows and when a listener hears of it. The value
 * doubles as the index of the state, and a click picks the next one from the number of states and
 * the optional list of allowed states. The notifying form of setValue needs the message loop to
 * run before its click arrives; the other checks read their results at once.
 */
#include "support/TestEnvironment.h"
#include "ui/widgets/BrevionImagesButton.h"

#include <gtest/gtest.h>

namespace
{
juce::Image solid (juce::Colour colour, int w = 10, int h = 8)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// Calls clicked() without any mouse event and notes the value after each call, so one string shows
// the whole path.
juce::String clicks (BrevionImagesButton& button, int count)
{
    juce::StringArray states;
    for (int i = 0; i < count; ++i)
    {
        button.clicked();
        states.add (juce::String ((int) button.getValue()));
    }
    return states.joinIntoString (",");
}
} // namespace

TEST (ImagesButton, ClickTable)
{
    struct Case
    {
        int numStates;
        juce::Array<int> allowed;
        double start;
        int numClicks;
        const char* states;
    };
    // Without a list a click adds one and wraps at the number of states. With a list it goes to
    // the smallest allowed state above the current one, or to the smallest of the list if none is
    // higher: with { 1, 0 } state 2 goes to 0, although 1 stands first.
    const Case cases[] = {
        { 3, {}, 0, 4, "1,2,0,1" },
        { 6, { 0, 1, 3 }, 0, 3, "1,3,0" },
        { 6, { 0, 1, 3 }, 2, 1, "3" },
        { 6, { 0, 1, 3 }, 4, 1, "0" },
        { 6, { 0, 1, 3 }, 5, 1, "0" },
        { 4, { 1, 2 }, 0, 3, "1,2,1" },
        { 4, { 1, 2 }, 3, 1, "1" },
        { 3, { 1, 0 }, 0, 3, "1,0,1" },
        { 3, { 1, 0 }, 2, 1, "0" },
        { 3, { 1 }, 5, 1, "0" }, // beyond the states: 0 even when not allowed
        { 3, {}, -1, 1, "0" },
        { 0, {}, 4, 1, "0" },
        { 0, {}, -2, 1, "-2" },
        { 3, { 7, -1 }, 0, 3, "1,2,0" }, // a list naming no state of the button is ignored
    };
    for (const auto& c : cases)
    {
        BrevionImagesButton button ("switch");
        button.setNumStates (c.numStates);
        button.setAllowedStates (c.allowed);
        // The start is set without notification, because a notifying setValue brings a click of
        // its own that would move the state on.
        button.setValue (c.start, juce::dontSendNotification);
        EXPECT_EQ (clicks (button, c.numClicks), c.states) << c.numStates << " states from " << c.start;
    }
}

TEST (ImagesButton, PicturesFollowTheState)
{
    BrevionImagesButton button ("Power Amp OnOff");
    EXPECT_EQ (button.getValue(), 0.0);
    EXPECT_TRUE (BrevionImagesButton::getStateImage (&button).isNull());

    const auto off = solid (juce::Colours::red), on = solid (juce::Colours::green, 12, 9);
    // State 1 gets its pictures first while the value is 0, so nothing may show until the pictures
    // of state 0 arrive.
    button.setImagesForState (1, on, on, on);
    EXPECT_TRUE (button.getNormalImage().isNull()); // not the current state yet
    button.setImagesForState (0, off, juce::Image(), off);
    // Two juce images are equal when they share the same pixel data, so this asks for the very
    // picture handed in, not one that looks alike.
    EXPECT_EQ (button.getNormalImage(), off);
    EXPECT_EQ (BrevionImagesButton::getStateImage (&button), off);

    button.setImagesForState (5, on, on, on); // stored as entry 3
    EXPECT_EQ (button.getNumStateEntries(), 4);
    button.setImagesForState (-1, on, on, on);
    EXPECT_EQ (button.getNumStateEntries(), 4);

    button.setNumStates (4); // keeps the state and the picture on screen
    EXPECT_EQ (button.getNormalImage(), off);
    // The fraction is cut off toward zero, not rounded down: 2.9 gives 2, -0.5 gives 0 and -1.2
    // gives -1.
    button.setValue (2.9, juce::dontSendNotification);
    EXPECT_EQ (button.getValue(), 2.0);
    button.setValue (-0.5, juce::dontSendNotification);
    EXPECT_EQ (button.getValue(), 0.0);
    button.setValue (-1.2, juce::dontSendNotification);
    EXPECT_EQ (button.getValue(), -1.0);
}

TEST (ImagesButton, NotifyingSetValueClicksLaterAndListenersReadTheNewState)
{
    BrevionImagesButton button ("Miking OnOff");
    struct Reader : juce::Button::Listener
    {
        void buttonClicked (juce::Button* b) override { seen = dynamic_cast<BrevionImagesButton*> (b)->getValue(); }
        double seen = -1.0;
    } reader;
    button.addListener (&reader);
    button.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (button.getValue(), 1.0);
    // seen starts at -1, so a value of 0 or more means that the listener has run. By then the
    // posted click has moved the state from 1 to 2.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return reader.seen >= 0.0; }));
    EXPECT_EQ (reader.seen, 2.0);
    EXPECT_EQ (button.getValue(), 2.0);
    // reader is declared after the button and destroyed before it, so it is taken off the button's
    // list while both still exist.
    button.removeListener (&reader);
}
