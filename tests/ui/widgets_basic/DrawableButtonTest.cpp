/*
 * Checks which picture an image button shows for each mix of toggle state and mouse state, and how
 * it behaves as a numeric value and with a caption. The test pictures differ in width, so the
 * width of the current image tells which one was chosen. One helper forces a state and reads that
 * width, and the tables run it over each way of setting the pictures. The rest covers defaults,
 * notifications and hit testing.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionDrawableButton.h"

#include "StandInPictures.h"
#include "support/TestEnvironment.h"

#include <limits>

namespace
{
// Pictures told apart by their width.
juce::Image pic (int width)
{
    return standin::picture (width, 5, juce::Colours::orange);
}

// Puts the button into the given state without telling listeners about the toggle, then measures
// the picture it would draw. The result is -1 when it has none. The button stays in that state
// afterwards.
int shownWidth (BrevionDrawableButton& b, bool on, juce::Button::ButtonState state)
{
    b.setToggleState (on, juce::dontSendNotification);
    b.setState (state);
    auto* d = b.getCurrentImage();
    return d == nullptr ? -1 : (int) d->getDrawableBounds().getWidth();
}

struct CountingListener : juce::Button::Listener
{
    int clicks = 0, stateChanges = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
    void buttonStateChanged (juce::Button*) override { ++stateChanges; }
};
} // namespace

// The button must toggle on a click with no call to setClickingTogglesState, so toggling is what a
// new button does by default.
TEST (DrawableButton, NewButtonHasNoBackgroundNoLabelAndToggles)
{
    BrevionDrawableButton b ("b");
    EXPECT_EQ (b.findColour (juce::DrawableButton::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (b.findColour (juce::DrawableButton::backgroundOnColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (b.getLabel(), nullptr);
    EXPECT_EQ (b.getStyle(), juce::DrawableButton::ImageFitted);
    ASSERT_TRUE (rx310test::clickAndWait (b));
    EXPECT_TRUE (b.getToggleState());
}

TEST (DrawableButton, PicturePerStateForEverySetter)
{
    using S = juce::Button::ButtonState;
    struct Row
    {
        const char* setter;
        bool toggles;
        int offNormal, offOver, offDown, onNormal, onOver, onDown;
    };
    // Widths: normal 10, over 11, down 12, normal-on 13, over-on 14, down-on 15;
    // setOnOffImages: off 20, on 21, offDown 22, onDown 23; setTwoImages: 30, 31.
    const Row rows[] = {
        { "normalOverDown", true, 10, 11, 12, 10, 11, 11 }, // on and held: the over picture
        { "withOnStates", true, 10, 11, 12, 13, 14, 15 },   { "onOff", true, 20, 20, 22, 21, 21, 23 },
        { "two toggling", true, 30, 30, 30, 31, 31, 31 },   { "two momentary", false, 30, 30, 31, 30, 30, 30 },
    };
    for (const auto& r : rows)
    {
        BrevionDrawableButton b ("b");
        // With setTwoImages this flag decides what the second picture means. A toggling button
        // shows 31 whenever it is on, while a momentary one shows it only when off and held down.
        b.setClickingTogglesState (r.toggles);
        const juce::String setter (r.setter);
        if (setter == "normalOverDown")
            b.setImagesNormalOverDown (pic (10), pic (11), pic (12));
        else if (setter == "withOnStates")
            b.setImagesWithOnStates (pic (10), pic (11), pic (12), pic (13), pic (14), pic (15));
        else if (setter == "onOff")
            b.setOnOffImages (pic (20), pic (21), pic (22), pic (23));
        else
            b.setTwoImages (pic (30), pic (31));

        EXPECT_EQ (shownWidth (b, false, S::buttonNormal), r.offNormal) << r.setter;
        EXPECT_EQ (shownWidth (b, false, S::buttonOver), r.offOver) << r.setter;
        EXPECT_EQ (shownWidth (b, false, S::buttonDown), r.offDown) << r.setter;
        EXPECT_EQ (shownWidth (b, true, S::buttonNormal), r.onNormal) << r.setter;
        EXPECT_EQ (shownWidth (b, true, S::buttonOver), r.onOver) << r.setter;
        EXPECT_EQ (shownWidth (b, true, S::buttonDown), r.onDown) << r.setter;
    }
}

TEST (DrawableButton, LaterSetterReplacesEveryPicture)
{
    using S = juce::Button::ButtonState;
    BrevionDrawableButton b ("b");
    b.setImagesWithOnStates (pic (10), pic (11), pic (12), pic (13), pic (14), pic (15));
    // Only three pictures are given this time, so the on states have to fall back to them. A
    // leftover from the first call would show as 13 or 15.
    b.setImagesNormalOverDown (pic (40), pic (41), pic (42));
    EXPECT_EQ (shownWidth (b, true, S::buttonNormal), 40); // the on pictures are gone
    EXPECT_EQ (shownWidth (b, true, S::buttonDown), 41);
}

TEST (DrawableButton, ValueInterface)
{
    BrevionDrawableButton b ("b");
    CountingListener listener;
    b.addListener (&listener);
    BrevionEditorComponent& value = b;

    struct Row
    {
        double in;
        double out;
    };
    // Anything other than zero switches the button on, including -1.0 and NaN, and it reads back
    // as exactly 1.0. The zeros in between switch it off again, so the next row starts from a real
    // change.
    const Row rows[] = {
        { 0.5, 1.0 }, { 0.0, 0.0 }, { -1.0, 1.0 }, { 0.0, 0.0 }, { std::numeric_limits<double>::quiet_NaN(), 1.0 }
    };
    for (const auto& r : rows)
    {
        value.setValue (r.in, juce::dontSendNotification);
        EXPECT_EQ (value.getValue(), r.out) << r.in;
    }
    // Posted messages are run first, so a click sent late by one of the silent calls would be
    // counted as well.
    ASSERT_TRUE (rx310test::runPosted());
    EXPECT_EQ (listener.clicks, 0);

    // The NaN row left the button on, so 0.0 is a real change, and the synchronous notice must
    // arrive before setValue returns.
    value.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (listener.clicks, 1);
    // The listener is destroyed before the button, so it has to be detached first.
    b.removeListener (&listener);
}

TEST (DrawableButton, LabelCoversButtonAndLetsClicksThrough)
{
    BrevionDrawableButton b ("b");
    b.setLabel ("caption", "Save", juce::Font (12.0f), juce::Colours::white, juce::Justification::centred);
    // A second call must change nothing: the first label stays, as its name shows.
    b.setLabel ("second", "ignored", juce::Font (12.0f), juce::Colours::white, juce::Justification::centred);
    ASSERT_NE (b.getLabel(), nullptr);
    EXPECT_EQ (b.getLabel()->getName(), "caption");
    // The size is set after the label was made, so the label has to follow the button's resize to
    // cover it.
    b.setSize (80, 30);
    b.setVisible (true);
    EXPECT_EQ (b.getLabel()->getBounds(), juce::Rectangle<int> (0, 0, 80, 30));
    // The label lies on top at this point, yet the hit must be the button, or the caption would
    // swallow clicks.
    EXPECT_EQ (b.getComponentAt (10, 10), &b);
}
