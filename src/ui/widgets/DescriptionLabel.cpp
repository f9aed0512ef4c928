/*
 * Shows a text wrapped to the label's width and cut to the lines its height can hold. shownLines
 * joins the steps: wrap splits the text, linesThatFit counts the room, and keepLines drops the
 * surplus and ends the last kept line with dots. paint then places those lines itself, using the
 * same line pitch and overshoot as linesThatFit, so the two must change together.
 */
#include "ui/widgets/DescriptionLabel.h"

#include "ui/lookandfeel/TextContrast.h"

#include <cmath>

namespace
{
const juce::String ellipsis ("...");

float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace

DescriptionLabel::DescriptionLabel (const juce::String& name, const juce::String& text) : juce::Label (name, text)
{
    auto edges = getBorderSize();
    // Without borders above and below, the full height counts as room for lines.
    edges.setTop (0);
    edges.setBottom (0);
    setBorderSize (edges);
}

juce::StringArray DescriptionLabel::wrap (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        auto words = juce::StringArray::fromTokens (paragraph, " ", {});
        // Dropping empty tokens turns a run of spaces into a single one.
        words.removeEmptyStrings();
        juce::String line;
        for (auto word : words)
        {
            const auto joined = line.isEmpty() ? word : line + " " + word;
            if (widthOf (font, joined) <= width)
            {
                line = joined;
                continue;
            }
            if (line.isNotEmpty())
                lines.add (line);
            // A word wider than the line is broken where it must be.
            while (word.length() > 1 && widthOf (font, word) > width)
            {
                // At least one letter is taken each time, even if it is too wide, so the loop
                // always gets shorter words and ends.
                int keep = 1;
                while (keep < word.length() - 1 && widthOf (font, word.substring (0, keep + 1)) <= width)
                    ++keep;
                lines.add (word.substring (0, keep));
                word = word.substring (keep);
            }
            line = word;
        }
        // An empty paragraph adds an empty line, which keeps blank lines inside the text.
        lines.add (line);
    }
    // Trailing blank lines would otherwise count as surplus and bring in dots with no text left
    // out.
    while (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    return lines;
}

juce::StringArray DescriptionLabel::keepLines (const juce::StringArray& lines, int count, const juce::Font& font,
                                               float width)
{
    // The count must be at least 1, which linesThatFit ensures, because the last kept line is
    // changed below.
    if (lines.size() <= count)
        return lines;
    juce::StringArray kept;
    for (int i = 0; i < count; ++i)
        kept.add (lines[i]);
    // Whole words go first; a lone word too wide loses its last letters.
    auto last = kept[count - 1].trimEnd();
    // "the quick brown" loses "brown" first and, if that is enough, ends as "the quick...".
    while (last.isNotEmpty() && widthOf (font, last + ellipsis) > width)
        last = last.containsChar (' ') ? last.upToLastOccurrenceOf (" ", false, false).trimEnd()
                                       : last.dropLastCharacters (1);
    kept.set (count - 1, last + ellipsis);
    return kept;
}

int DescriptionLabel::linesThatFit (const juce::Font& font, float height)
{
    // Line k's glyphs take [k pitch, k pitch + font) of the area, a little
    // more on either side.
    const auto fontHeight = font.getHeight();
    const auto whole = height - fontHeight - 2.0f * textcontrast::glyphOvershoot;
    // The first line needs only the font height and each further one a full pitch: room for 2.5
    // pitches beyond the first gives 3 lines. One line stays even when the label is too low.
    return juce::jmax (1, (int) std::floor (whole / textcontrast::leastLinePitch (fontHeight)) + 1);
}

juce::Rectangle<float> DescriptionLabel::textArea() const
{
    return getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
}

juce::StringArray DescriptionLabel::shownLines() const
{
    const auto area = textArea();
    const auto face = getFont();
    return keepLines (wrap (getText(), face, area.getWidth()), linesThatFit (face, area.getHeight()), face,
                      area.getWidth());
}

void DescriptionLabel::paint (juce::Graphics& g)
{
    const auto background = findColour (backgroundColourId);
    g.fillAll (background);
    const auto face = getFont();
    const auto area = textArea();
    const auto colour = textcontrast::textColourFor (*this, background, findColour (textColourId));
    g.setColour (colour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (face);
    const auto pitch = textcontrast::leastLinePitch (face.getHeight());
    // Vertical placement comes from the line index, so only the horizontal part of the label's
    // justification is used.
    const juce::Justification across (getJustificationType().getOnlyHorizontalFlags()
                                      | juce::Justification::verticallyCentred);
    const auto lines = shownLines();
    for (int k = 0; k < lines.size(); ++k)
        g.drawText (lines[k],
                    juce::Rectangle<float> (area.getX(), area.getY() + textcontrast::glyphOvershoot + (float) k * pitch,
                                            area.getWidth(), face.getHeight()),
                    across, false);
    g.setColour (findColour (outlineColourId));
    g.drawRect (getLocalBounds());
}
