/*
 * Measures how text looks by drawing the same area with and without it and comparing the two
 * images pixel by pixel. Row runs, last-column ink and counters each come from such a pair. For
 * counters the pair becomes an ink mask and a dark mask, and a flood fill looks for background
 * that is closed in. The two assertion functions build on these measurements and name what they
 * found. Measuring a live component changes its text, and only the text box path puts the old text
 * back.
 */
#include "support/TextLines.h"

#include <algorithm>
#include <utility>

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
            // The channel that differs most decides, so text that differs from its background in
            // colour alone still counts; a faint smoothed edge of 40 or less does not.
            ink = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                              std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) })
                  > 40;
        }
        // Ink in rows 3, 4 and 5 opens a run as {3, 4} and grows it to {3, 6}, height 3. A blank
        // row closes it, so the next inked row opens another.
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
    // Once a column holds ink, blank ones count too: first ink at x = 50 means that 50, 49 and 48
    // are looked at. Without ink the loop runs to the left edge and the result is 0.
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

namespace
{
// Background areas (4-connected) of the ink mask that reach no edge and hold
// a dark pixel: a grey corner where two strokes meet is no counter.
int enclosedAreas (const std::vector<bool>& ink, const std::vector<bool>& dark, int w, int h)
{
    std::vector<bool> seen (ink.size(), false);
    int enclosed = 0;
    for (int start = 0; start < w * h; ++start)
    {
        if (ink[(size_t) start] || seen[(size_t) start])
            continue;
        bool open = false, holdsDark = false;
        std::vector<int> todo { start };
        seen[(size_t) start] = true;
        while (! todo.empty())
        {
            const int at = todo.back(), x = at % w, y = at / w;
            todo.pop_back();
            // The fill goes on after reaching an edge: pixels left unseen would later start an
            // area of their own, which could pass for an enclosed one.
            open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            holdsDark = holdsDark || dark[(size_t) at];
            // Diagonal steps are left out, so a thin slanted stroke whose pixels meet only at
            // their corners still closes an area.
            const std::pair<int, int> around[] = { { x - 1, y }, { x + 1, y }, { x, y - 1 }, { x, y + 1 } };
            for (const auto [nx, ny] : around)
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && ! ink[(size_t) (ny * w + nx)]
                    && ! seen[(size_t) (ny * w + nx)])
                {
                    seen[(size_t) (ny * w + nx)] = true;
                    todo.push_back (ny * w + nx);
                }
        }
        enclosed += open || ! holdsDark ? 0 : 1;
    }
    return enclosed;
}

int countersBetween (const juce::Image& with, const juce::Image& without, float least)
{
    const int w = with.getWidth(), h = with.getHeight();
    std::vector<bool> ink ((size_t) (w * h)), dark ((size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto lit = [] (juce::Colour c) {
                return (float) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f;
            };
            const float behind = lit (without.getPixelAt (x, y));
            // The share of the way from the background to full white: 0.2 behind and 0.6 drawn
            // give 0.4 / 0.8 = 0.5. A background already at full leaves nothing to divide by and
            // counts as no ink.
            const float shown = behind < 1.0f ? (lit (with.getPixelAt (x, y)) - behind) / (1.0f - behind) : 0.0f;
            ink[(size_t) (y * w + x)] = shown >= least;
            // Shares from 0.1 up to `least` are in neither mask: the fill passes through them, but
            // they alone make no counter.
            dark[(size_t) (y * w + x)] = shown < 0.1f;
        }
    return enclosedAreas (ink, dark, w, h);
}
} // namespace

int countersShown (juce::ComboBox& box, const juce::String& text)
{
    auto* page = box.getParentComponent();
    juce::Component* label = nullptr;
    for (auto* child : box.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            label = child;
    if (page == nullptr || label == nullptr)
        return -1;
    // The label's bounds are relative to the box, while the snapshot is taken of the page, so the
    // box's position is added.
    const auto area = label->getBounds() + box.getPosition();
    box.setText (text, juce::dontSendNotification);
    const auto with = page->createComponentSnapshot (area, false, 1.0f);
    box.setText ({}, juce::dontSendNotification);
    const auto without = page->createComponentSnapshot (area, false, 1.0f);
    return countersBetween (with, without, 0.3f);
}

int countersOf (const juce::Font& font, juce::juce_wchar character)
{
    juce::Image with (juce::Image::RGB, 100, 100, true), without (juce::Image::RGB, 100, 100, true);
    juce::Graphics g (with);
    g.setColour (juce::Colours::white);
    g.setFont (font.withHeight (60.0f));
    g.drawSingleLineText (juce::String::charToString (character), 20, 70);
    return countersBetween (with, without, 0.5f);
}

int countersDrawn (const juce::Font& font, juce::juce_wchar character, float fraction)
{
    const auto dark = juce::Colour (0xff23262c);
    // An area that reaches the image's edge is not counted, so the glyph needs a margin of
    // background: a 12 pixel font gets a 20 pixel square and starts four pixels in.
    const int size = juce::roundToInt (font.getHeight()) + 8;
    juce::Image with (juce::Image::RGB, size, size, true), without (juce::Image::RGB, size, size, true);
    without.clear (without.getBounds(), dark);
    juce::Graphics g (with);
    g.fillAll (dark);
    g.setColour (juce::Colours::white);
    // An arrangement takes positions in fractions of a pixel, where drawSingleLineText takes whole
    // ones.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, juce::String::charToString (character), 4.0f + fraction, 4.0f + font.getAscent());
    glyphs.draw (g);
    return countersBetween (with, without, 0.3f);
}

testing::AssertionResult digitsStayOpen (const juce::Font& font)
{
    juce::String closing;
    for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
    {
        const int counters = countersOf (font, digit);
        // A lost counter fails as well as a gained one, such as an 8 that shows one instead of
        // two. The first offset that differs is enough to name the digit.
        for (int k = 0; k < 8; ++k)
            if (countersDrawn (font, digit, (float) k / 8.0f) != counters)
            {
                closing << juce::String::charToString (digit) << " at +" << k << "/8 ";
                break;
            }
    }
    if (closing.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << font.getHeight() << " pixels: " << closing;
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
    // A single run would match itself below, so lines merged into one block are caught here.
    if (runs.size() < 2)
        return testing::AssertionFailure() << "fewer than two lines: " << shown;
    // Each run is held against the first: heights 14, 14 and 13 pass, while 14, 14 and 6 fail.
    for (const auto& run : runs)
        if (std::abs (run.height() - runs.front().height()) > 1)
            return testing::AssertionFailure() << "lines touch or one is cut: " << shown;
    return testing::AssertionSuccess() << shown;
}
} // namespace rx310test
