/*
 * Checks the parameter slider: how raw values become text, how typed text becomes a value, and how
 * wheel, Alt-click and double-click act on it. Three 128-entry tables map raw values to displayed
 * numbers, and the slider reads them in both directions. Mouse handlers are called directly with
 * made-up events and no message loop runs, so a counted change must have been sent synchronously.
 * The knob helper builds the rotary slider shared by the interaction tests.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionSlider.h"

#include <array>

#include "TestEvents.h"

namespace
{
// 0..100 % over the raw values 0..127 (entries 0, 1, 2, 2, 3, 4, ... 100), as
// the editor's percent knobs use.
const std::array<double, 128>& percentTable()
{
    // Built on first use and kept in static storage, so the pointer handed to setDisplayTable
    // stays valid for the whole run.
    static const auto table = []
    {
        std::array<double, 128> t {};
        for (int i = 0; i < 128; ++i)
            t[(size_t) i] = (double) juce::roundToInt ((double) i * 100.0 / 127.0);
        // The repeat at 2 and 3 matters for the reverse lookup, where typing 2 must find the later
        // entry.
        t[3] = 2.0;
        return t;
    }();
    return table;
}

// 0.1 .. 200 with 9.6 at 46, 10 at 47 and 12 at 49.
const std::array<double, 128>& timeTable()
{
    static const auto table = []
    {
        std::array<double, 128> t {};
        for (int i = 0; i < 128; ++i)
            t[(size_t) i] = i <= 46 ? 0.1 + (9.6 - 0.1) * i / 46.0 : 10.0 + (i - 47) * ((200.0 - 10.0) / 80.0);
        t[46] = 9.6;
        t[47] = 10.0;
        // The formula gives 14.75 here, so this assignment is what the 12% row depends on.
        t[49] = 12.0;
        return t;
    }();
    return table;
}

// 1 .. 20 in steps that give 13 at raw 80.
const std::array<double, 128>& ratioTable()
{
    static const auto table = []
    {
        std::array<double, 128> t {};
        for (int i = 0; i < 128; ++i)
            t[(size_t) i] = 1.0 + juce::jmin (19.0, (double) i * 0.15);
        return t;
    }();
    return table;
}

struct Counter : juce::Slider::Listener
{
    int changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
};


juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaX = 0.0f;
    // The sign of this value alone picks the direction in the wheel test; the other fields are
    // neutral.
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

std::unique_ptr<BrevionSlider> knob (double min, double max, double interval)
{
    // 12 is the parameter number that the ValueInterface test reads back.
    auto s = std::make_unique<BrevionSlider> ("knob", 12);
    s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s->setRange (min, max, interval);
    s->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    s->setBounds (0, 0, 80, 100);
    return s;
}
} // namespace

TEST (ParameterSlider, TableTexts)
{
    struct Row
    {
        const std::array<double, 128>* table;
        int decimals, integerFrom;
        double raw;
        const char* text;
    };
    // The first number is the count of decimals, the second the value from which they are dropped:
    // with 1 and 10, 9.6 keeps its decimal and 10 does not. A second number of 0 sets no such
    // limit, so 13.0 keeps its zero.
    const Row rows[] = {
        { &percentTable(), 0, 0, 3.0, "2%" },     { &percentTable(), 0, 0, 127.0, "100%" },
        { &percentTable(), 0, 0, 2.6, "2%" },     // raw + 0.5, truncated
        { &percentTable(), 0, 0, 500.0, "100%" }, // outside the range: clamped, never past the table
        { &percentTable(), 0, 0, -40.0, "0%" },   { &timeTable(), 1, 10, 46.0, "9.6%" },
        { &timeTable(), 1, 10, 47.0, "10%" },     { &timeTable(), 1, 10, 49.0, "12%" },
        { &ratioTable(), 1, 0, 80.0, "13.0%" },
    };
    for (const auto& r : rows)
    {
        BrevionSlider s ("s", 0);
        // The range is much wider than the table, so raw values such as 500 and -40 are legal for
        // the slider and test the clamping to 0..127.
        s.setRange (-1000.0, 1000.0, 0.1);
        s.setTextValueSuffix ("%");
        s.setDisplayTable (r.table->data());
        s.setDecimals (r.decimals, r.integerFrom);
        EXPECT_EQ (s.getTextFromValue (r.raw), juce::String (r.text)) << r.raw;
    }
}

TEST (ParameterSlider, PlainTexts)
{
    struct Row
    {
        int decimals, integerFrom, mode;
        double interval, raw;
        const char* text;
    };
    // Without a table, whole numbers round ties to even: 12.5 gives 12 and 13.5 gives 14. Mode 1
    // writes OFF for zero. Mode 2 writes L for negative and R for positive values, and leaves out
    // the suffix.
    const Row rows[] = {
        { 0, 0, 0, 1.0, 12.5, "12 dB" },       { 0, 0, 0, 1.0, 13.5, "14 dB" },
        { 1, 0, 0, 0.01, 3.14159, "3.14 dB" }, // decimals of the interval, not of the setting
        { 1, 10, 0, 0.1, 12.0, "12 dB" },      { 0, 0, 1, 1.0, 0.0, "OFF" },
        { 0, 0, 1, 1.0, 3.0, "3 dB" },         { 0, 0, 2, 1.0, -12.0, "12L" },
        { 0, 0, 2, 1.0, 7.0, "7R" },           { 0, 0, 2, 1.0, 0.0, "0" },
    };
    for (const auto& r : rows)
    {
        BrevionSlider s ("s", 0);
        s.setRange (-100.0, 100.0, r.interval);
        s.setTextValueSuffix (" dB");
        s.setDecimals (r.decimals, r.integerFrom);
        s.setTextMode (r.mode);
        EXPECT_EQ (s.getTextFromValue (r.raw), juce::String (r.text)) << r.raw;
    }
}

TEST (ParameterSlider, TypedValues)
{
    BrevionSlider plain ("s", 0);
    plain.setTextValueSuffix (" dB");
    struct Row
    {
        const char* typed;
        double value;
    };
    // Leading spaces and plus signs are skipped, even with a gap before the digits. Reading stops
    // at the first character that does not fit, so 1,5 gives 1, and text without a number gives 0.
    const Row plainRows[] = { { "+ 12 dB", 12.0 }, { "  ++ 7", 7.0 },   { "dB", 0.0 },
                              { "1,5", 1.0 },      { "-3.5 dB", -3.5 }, { "abc", 0.0 } };
    for (const auto& r : plainRows)
        EXPECT_DOUBLE_EQ (plain.getValueFromText (r.typed), r.value) << r.typed;

    BrevionSlider pan ("pan", 0);
    pan.setTextMode (2);
    // Only the capital L makes the value negative; a small l is ignored like any other trailing
    // text.
    EXPECT_DOUBLE_EQ (pan.getValueFromText ("12L"), -12.0);
    EXPECT_DOUBLE_EQ (pan.getValueFromText ("12l"), 12.0);

    BrevionSlider table ("t", 0);
    table.setDisplayTable (percentTable().data());
    table.setTextValueSuffix ("%");
    // The result is the last raw position whose entry is not above the typed number. 2 finds 3
    // because entries 2 and 3 are equal, 2.5 also stays at 3, and 50 finds 64 because entries 63
    // and 64 are both 50. Numbers beyond the table go to its ends.
    const Row tableRows[] = { { "2", 3.0 },     { "2.5", 3.0 },    { "-5", 0.0 },
                              { "150", 127.0 }, { "100%", 127.0 }, { "50", 64.0 } };
    for (const auto& r : tableRows)
        EXPECT_DOUBLE_EQ (table.getValueFromText (r.typed), r.value) << r.typed;

    // With no table set there is no position to return, which is reported as -1.
    EXPECT_EQ (plain.getIndexForTableValue (5.0), -1);
    // A table that ends in a repeat: the last entry is never read past.
    std::array<double, 128> flat {};
    flat.fill (1.0);
    table.setDisplayTable (flat.data());
    EXPECT_EQ (table.getIndexForTableValue (0.5), 0);
    EXPECT_EQ (table.getIndexForTableValue (1.0), 127);
}

TEST (ParameterSlider, WheelMovesOneInterval)
{
    struct Row
    {
        double min, max, interval, start;
        float deltaY;
        double expected;
    };
    // One wheel event moves one interval however large the delta is. The ends of the range hold,
    // and an interval of 0 leaves the value unchanged.
    const Row rows[] = {
        { 0, 127, 1, 50, 0.2f, 51 },   { 0, 127, 1, 50, 3.0f, 51 },
        { 0, 127, 1, 50, -0.01f, 49 }, { 0, 127, 1, 50, 0.0f, 49 }, // horizontal wheel steps down
        { 0, 127, 1, 127, 1.0f, 127 }, { 0, 127, 1, 0, -1.0f, 0 },
        { 0, 10, 0.5, 2, 1.0f, 2.5 },  { 0, 10, 0, 3.3, 1.0f, 3.3 },
    };
    for (const auto& r : rows)
    {
        auto s = knob (r.min, r.max, r.interval);
        s->setValue (r.start, juce::dontSendNotification);
        Counter counter;
        s->addListener (&counter);
        s->mouseWheelMove (testevents::mouseAt (*s, {}), wheel (r.deltaY));
        EXPECT_DOUBLE_EQ (s->getValue(), r.expected) << r.start << " " << r.deltaY;
        EXPECT_EQ (counter.changes, r.expected != r.start ? 1 : 0); // synchronous
        // The counter is destroyed before the slider at the end of the loop body, so it must be
        // unregistered first.
        s->removeListener (&counter);
    }
}

TEST (ParameterSlider, AltClickResetsAndAltDragHolds)
{
    auto s = knob (0, 127, 1);
    s->setDefaultValue (64);
    s->setValue (10, juce::dontSendNotification);
    Counter counter;
    s->addListener (&counter);

    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    s->mouseDown (testevents::mouseAt (*s, alt));
    EXPECT_EQ (s->getValue(), 64.0);
    EXPECT_EQ (counter.changes, 1); // heard before the click handler returned

    // A drag 200 pixels upwards would normally turn the knob. With Alt held since the press, the
    // default has to survive it.
    const auto drag = testevents::mouseAt (*s, alt, { 10.0f, -200.0f });
    s->mouseDrag (drag);
    EXPECT_EQ (s->getValue(), 64.0);
    s->mouseUp (testevents::mouseAt (*s, alt));

    s->mouseDown (testevents::mouseAt (*s, alt)); // already at the default: nothing to hear
    EXPECT_EQ (counter.changes, 1);
    s->mouseUp (testevents::mouseAt (*s, alt));
    s->removeListener (&counter);
}

TEST (ParameterSlider, ValueBoxVisibility)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    auto s = knob (0, 127, 1);
    parent.addAndMakeVisible (*s);
    auto* box = s->getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (s->mValueBoxCountdown, 0);

    s->setValueBoxVisible (true);
    EXPECT_TRUE (box->isVisible());
    // Showing starts the countdown at 15 and hiding sets it to -1, so 0 occurs only before the
    // first call.
    EXPECT_EQ (s->mValueBoxCountdown, 15);
    s->setValueBoxVisible (false);
    EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (s->mValueBoxCountdown, -1);

    // An open editor keeps the box shown after the countdown and the mouse are gone.
    s->mouseDoubleClick (testevents::mouseAt (*s, {}));
    EXPECT_TRUE (box->isBeingEdited());
    s->setValueBoxVisible (false);
    EXPECT_TRUE (box->isVisible());
    // Closing the editor removes the last reason to keep the box, but the box goes only when
    // visibility is worked out again, which the next line does by hand.
    box->hideEditor (true);
    s->updateValueBoxVisibility();
    EXPECT_FALSE (box->isVisible());

    // Without a text box a double-click does nothing.
    auto bare = knob (0, 127, 1);
    bare->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    EXPECT_EQ (bare->getValueBox(), nullptr);
    bare->mouseDoubleClick (testevents::mouseAt (*bare, {}));
    // There is no box to show here; the call only has to return without touching a null pointer.
    bare->setValueBoxVisible (true);
}

TEST (ParameterSlider, ValueInterface)
{
    auto s = knob (0, 127, 1);
    // The slider is used through its editor interface, to show that values and notifications reach
    // the same slider that the listener watches.
    BrevionEditorComponent& value = *s;
    Counter counter;
    s->addListener (&counter);
    value.setValue (42, juce::dontSendNotification);
    EXPECT_EQ (value.getValue(), 42.0);
    EXPECT_EQ (counter.changes, 0);
    value.setValue (43, juce::sendNotificationSync);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (s->getParameterNumber(), 12);
    s->removeListener (&counter);
}
