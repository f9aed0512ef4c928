/*
 * Runs a knob whose value box comes and goes, and turns raw device values into text and back.
 * Mouse events, the owner's timer and new placements all end in updateValueBoxVisibility, which
 * weighs the pointer, an open editor and the shown flag. Text goes out through getTextFromValue
 * and comes back through getValueFromText, both using the display table if one is set. Only the
 * table's pointer is kept, so the table must outlive its use here.
 */
#include "ui/lookandfeel/BrevionSlider.h"

#include "ui/lookandfeel/ResizableEditor.h"

#include <cmath>

BrevionSlider::BrevionSlider (const juce::String& name, int parameterNumber)
    : juce::Slider (name), mParameterNumber (parameterNumber)
{
    setBufferedToImage (true);
}

BrevionSlider::~BrevionSlider() = default;

juce::Label* BrevionSlider::getValueBox() const
{
    return ResizableEditor::findSliderValueBox (*this);
}

double BrevionSlider::getValue()
{
    return juce::Slider::getValue();
}

void BrevionSlider::setValue (double value, juce::NotificationType notification)
{
    juce::Slider::setValue (value, notification);
}

void BrevionSlider::setDefaultValue (double value)
{
    mDefaultValue = value;
}

void BrevionSlider::setDisplayTable (const double* table)
{
    mDisplayTable = table;
}

void BrevionSlider::setDecimals (int numDecimals, int integerFrom)
{
    mNumDecimals = numDecimals;
    mIntegerFrom = integerFrom;
}

void BrevionSlider::setTextMode (int mode)
{
    mTextMode = mode;
}

// Showing arms the countdown afresh; hiding sets it to -1. Hiding is only a request, since a box
// under the pointer, in a drag or being edited stays visible.
void BrevionSlider::setValueBoxVisible (bool shown)
{
    mValueBoxShown = shown;
    mValueBoxCountdown = shown ? kShowTicks : -1;
    updateValueBoxVisibility();
}

void BrevionSlider::updateValueBoxVisibility()
{
    auto* box = getValueBox();
    if (box == nullptr)
        return;
    box->setVisible (isMouseOverOrDragging() || box->isMouseOver (false) || box->isBeingEdited() || mValueBoxShown);
}

// An armed count of 15 reaches 0 after 15 ticks, and the next tick hides the box. At -1 a box
// still visible is asked to hide again on each tick, which is how it goes once the pointer has
// left.
void BrevionSlider::countDownValueBox()
{
    if (mValueBoxCountdown > 0)
        --mValueBoxCountdown;
    else if (mValueBoxCountdown == 0)
        setValueBoxVisible (false);
    else if (auto* box = getValueBox(); box != nullptr && box->isVisible())
        setValueBoxVisible (false);
}

void BrevionSlider::restoreValueBoxAfterPlacing()
{
    // A running countdown keeps its remaining ticks; arming it again here would prolong the
    // display with every placement.
    if (mValueBoxCountdown <= 0)
        setValueBoxVisible (false);
    else
        updateValueBoxVisibility();
}

void BrevionSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    updateValueBoxVisibility();
}

void BrevionSlider::mouseDown (const juce::MouseEvent& e)
{
    // The base class may move the knob to the click, so the default has to be set after it.
    juce::Slider::mouseDown (e);
    if (e.mods.isAltDown())
        setValue (mDefaultValue, juce::sendNotificationSync);
}

void BrevionSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
        return; // the knob stays where the alt-click put it
    juce::Slider::mouseDrag (e);
}

void BrevionSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The base class is not called, so a double-click only opens the box for typing.
    if (auto* box = getValueBox())
        box->showEditor();
}

void BrevionSlider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One event, one interval, whatever the wheel's size or direction setting.
    const double step = wheel.deltaY > 0.0f ? getInterval() : -getInterval();
    setValue (juce::jlimit (getMinimum(), getMaximum(), getValue() + step), juce::sendNotificationSync);
}

bool BrevionSlider::keyPressed (const juce::KeyPress&)
{
    // The toolkit's knob steps with the plain arrows, which are the page's
    // (channel choice on the RX-310 editor): they go on to the page.
    return false;
}

int BrevionSlider::tableIndexFor (double raw) const
{
    // The owner keeps the range within 0..127; a value outside it must still
    // not read past the table.
    if (std::isnan (raw))
        return 0;
    // Limited before the cast, because converting a double outside int's range is undefined.
    // Adding 0.5 rounds: 63.4 gives 63, 63.5 gives 64, and 200 ends at 127.
    return juce::jlimit (0, kTableSize - 1, (int) juce::jlimit (-1.0, (double) kTableSize, raw + 0.5));
}

juce::String BrevionSlider::getTableText (double raw) const
{
    if (mDisplayTable == nullptr)
        return {};
    const double v = mDisplayTable[tableIndexFor (raw)];
    if (mNumDecimals > 0)
    {
        // The limit is compared with the table's value, not the raw one. With one decimal and a
        // limit of 10, 9.5 shows as 9.5 and 12 as 12.
        const int decimals = (mIntegerFrom > 0 && v >= (double) mIntegerFrom) ? 0 : mNumDecimals;
        return juce::String (v, decimals);
    }
    return juce::String (juce::roundToInt (v));
}

juce::String BrevionSlider::panText (double raw)
{
    // Rounded first, so 0.4 reads 0, while -20 reads 20L.
    const int r = juce::roundToInt (raw);
    if (r < 0)
        return juce::String (-r) + "L";
    if (r > 0)
        return juce::String (r) + "R";
    return "0";
}

bool BrevionSlider::getSpecialText (double raw, juce::String& text) const
{
    if (mTextMode == 1 && raw == 0.0)
    {
        text = "OFF";
        return true;
    }
    if (mTextMode == 2)
    {
        text = panText (raw);
        return true;
    }
    return false;
}

juce::String BrevionSlider::getTextFromValue (double raw)
{
    const auto suffix = getTextValueSuffix();
    if (mDisplayTable != nullptr)
    {
        juce::String text;
        if (mTextMode == 2)
            text = panText (raw);
        else if (mTextMode == 1 && juce::roundToInt (mDisplayTable[tableIndexFor (raw)]) == 0)
            text = "OFF";
        else
            text = getTableText (raw);
        if (! (mTextMode == 1 && raw == 0.0))
            text += suffix;
        return text;
    }

    juce::String special;
    if (getSpecialText (raw, special))
        return special;
    // Here the limit applies to the raw value. mNumDecimals only switches decimals on; the slider
    // itself gives their number.
    if (mNumDecimals > 0 && ! (mIntegerFrom > 0 && raw >= (double) mIntegerFrom))
        return juce::String (raw, getNumDecimalPlacesToDisplay()) + suffix;
    return juce::String (juce::roundToInt (raw)) + suffix;
}

double BrevionSlider::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWith ("+"))
        t = t.substring (1).trimStart();

    // Reading stops at the first other character: 20L gives 20, negated below in pan mode, and OFF
    // gives 0.
    double number = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    if (mDisplayTable != nullptr)
        return (double) getIndexForTableValue (number);
    if (mTextMode == 2 && t.containsChar ('L'))
        number = -number;
    return number;
}

int BrevionSlider::getIndexForTableValue (double x) const
{
    if (mDisplayTable == nullptr)
        return -1;
    const double* t = mDisplayTable;
    // With both ends handled first, a value in between always lies in some interval of a
    // non-decreasing table. For neighbours 10 and 20, 15 picks the entry of 10 and 16 that of 20.
    if (x < t[0])
        return 0;
    if (x >= t[kTableSize - 1])
        return kTableSize - 1;

    // The last interval that holds x decides: ties go to the lower index,
    // repeated entries to the higher one. Stops before the last entry.
    int result = 0;
    for (int i = 0; i < kTableSize - 1; ++i)
        if (x - t[i] >= 0.0 && t[i + 1] - x >= 0.0)
            result = (x - t[i]) > (t[i + 1] - x) ? i + 1 : i;
    return result;
}
