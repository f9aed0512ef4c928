#include "support/TextLines.h"

#include <algorithm>

namespace rx310test
{
std::vector<InkRun> inkRuns (juce::Component& component, const std::function<void (const juce::String&)>& set,
                             const juce::String& sample, int rightMargin)
{
    const auto area = component.getLocalBounds().withTrimmedRight (rightMargin);
    set (sample);
    const auto with = component.createComponentSnapshot (area, false, 1.0f);
    set ({});
    const auto without = component.createComponentSnapshot (area, false, 1.0f);

    std::vector<InkRun> runs;
    bool inRun = false;
    for (int y = 0; y < with.getHeight(); ++y)
    {
        bool ink = false;
        for (int x = 0; x < with.getWidth() && ! ink; ++x)
        {
            const auto a = with.getPixelAt (x, y), b = without.getPixelAt (x, y);
            ink = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                              std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) })
                  > 40;
        }
        if (ink && ! inRun)
            runs.push_back ({ y, y + 1 });
        else if (ink)
            runs.back().bottom = y + 1;
        inRun = ink;
    }
    return runs;
}

int lastColumnInk (juce::ComboBox& box, const juce::String& text)
{
    const auto area = box.getLocalBounds().withTrimmedRight (box.getHeight()); // not the arrows
    box.setText (text, juce::dontSendNotification);
    const auto with = box.createComponentSnapshot (area, false, 1.0f);
    box.setText ({}, juce::dontSendNotification);
    const auto without = box.createComponentSnapshot (area, false, 1.0f);
    // The last three columns from the first that holds ink: a thin stroke
    // drawn between two columns shows in one of them.
    int most = 0;
    for (int x = with.getWidth() - 1, inked = 0; x >= 0 && inked < 3; --x)
    {
        int ink = 0;
        for (int y = 0; y < with.getHeight(); ++y)
            ink += std::abs (with.getPixelAt (x, y).getBrightness() - without.getPixelAt (x, y).getBrightness()) > 0.3f
                       ? 1
                       : 0;
        if (ink > 0 || inked > 0)
            ++inked;
        most = std::max (most, ink);
    }
    return most;
}

std::vector<InkRun> inkRunsOfBox (juce::TextEditor& box, const juce::String& sample)
{
    const auto own = box.getText();
    // The box's first child is its viewport.
    auto* view = dynamic_cast<juce::Viewport*> (box.getChildComponent (0));
    const auto runs = inkRuns (
        box, [&box] (const juce::String& t) { box.setText (t, false); }, sample,
        box.getBorder().getRight() + (view != nullptr ? view->getScrollBarThickness() : 0));
    box.setText (own, false);
    return runs;
}

juce::String sameLines (int count)
{
    juce::StringArray lines;
    for (int i = 0; i < count; ++i)
        lines.add ("Gypsy Lady");
    return lines.joinIntoString ("\n");
}

testing::AssertionResult showsWholeLinesApart (juce::TextEditor& box)
{
    const auto runs = inkRunsOfBox (box, sameLines (60));
    juce::StringArray heights;
    for (const auto& run : runs)
        heights.add (juce::String (run.height()) + " at " + juce::String (run.top));
    const auto shown = "runs " + heights.joinIntoString (", ").toStdString();
    if (runs.size() < 2)
        return testing::AssertionFailure() << "fewer than two lines: " << shown;
    for (const auto& run : runs)
        if (std::abs (run.height() - runs.front().height()) > 1)
            return testing::AssertionFailure() << "lines touch or one is cut: " << shown;
    return testing::AssertionSuccess() << shown;
}
} // namespace rx310test
