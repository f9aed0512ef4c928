#include <gtest/gtest.h>

#include "support/TextLines.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/widgets/DescriptionLabel.h"

namespace
{
juce::Font font()
{
    return BrevionAssets::font (BrevionAssets::Face::sansBold, 27.0f);
}

float widthOf (const juce::String& text)
{
    return font().getStringWidthFloat (text);
}

TEST (DescriptionLabel, WrapsAtWordsBreaksLongWordsAndDropsTrailingEmptyLines)
{
    struct Case
    {
        const char* text;
        const char* widthOf; // the line width is this text's width
        juce::StringArray wanted;
    };
    const Case cases[] = {
        { "Closed backs\n", "Closed backs", { "Closed backs" } },
        { "aaa bbb ccc", "aaa bbb", { "aaa bbb", "ccc" } },
        { "aaa  bbb\n\nccc\n\n", "aaa bbb ccc", { "aaa bbb", "", "ccc" } },
        { "abcdefgh", "abc", { "abc", "def", "gh" } },
        { "", "abc", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DescriptionLabel::wrap (c.text, font(), widthOf (c.widthOf)), c.wanted) << c.text;
}

TEST (DescriptionLabel, KeepsWhatFitsAndMarksWhatItLeavesOut)
{
    const juce::StringArray lines { "First line", "Second line", "Third line is long", "Fourth" };
    EXPECT_EQ (DescriptionLabel::keepLines (lines, 4, font(), 1000.0f), lines);
    EXPECT_EQ (DescriptionLabel::keepLines (lines, 3, font(), 1000.0f),
               juce::StringArray ({ "First line", "Second line", "Third line is long..." }));
    // The mark takes the room of the last line's last words when it must, or
    // of a lone word's last letters.
    EXPECT_EQ (DescriptionLabel::keepLines (lines, 3, font(), widthOf ("Third line is long"))[2], "Third line is...");
    const auto narrow = widthOf ("Thir...");
    const auto kept = DescriptionLabel::keepLines ({ "Third", "Fourth" }, 1, font(), narrow);
    EXPECT_EQ (kept, juce::StringArray ("Thir..."));

    // 100 pixels hold three lines of 27: each at least 1.2 of the font apart.
    EXPECT_EQ (DescriptionLabel::linesThatFit (font(), 100.0f), 3);
    EXPECT_EQ (DescriptionLabel::linesThatFit (font(), 10.0f), 1);
}

// Drawn at the catalogue's sizes, a long description shows whole lines apart
// from each other, as many as it says it shows, the last one marked.
TEST (DescriptionLabel, DrawsWholeLinesApartAtEverySize)
{
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        DescriptionLabel label ("Preview Description");
        label.setFont (font().withHeight (27.0f * scale));
        label.setJustificationType (juce::Justification::centredTop);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setBounds (0, 0, juce::roundToInt (324.0f * scale), juce::roundToInt (100.0f * scale));
        const auto sample = rx310test::sameLines (12);
        const auto runs = rx310test::inkRuns (
            label, [&label] (const juce::String& t) { label.setText (t, juce::dontSendNotification); }, sample);
        label.setText (sample, juce::dontSendNotification);
        const auto shown = label.shownLines();
        ASSERT_EQ ((int) runs.size(), shown.size()) << scale;
        EXPECT_GE (shown.size(), 2) << scale;
        EXPECT_TRUE (shown[shown.size() - 1].endsWith ("...")) << scale;
        for (const auto& run : runs)
        {
            EXPECT_LT (run.bottom, label.getHeight()) << scale;
            EXPECT_NEAR (run.height(), runs.front().height(), 1) << scale;
        }
    }
}
} // namespace
