#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace rx310test
{
// A run of pixel rows [top, bottom) in which a text shows.
struct InkRun
{
    int top = 0, bottom = 0;
    int height() const { return bottom - top; }
};

// The runs of rows in which a component's text shows, over its width less
// `rightMargin` (a scroll bar): the component drawn with `sample` set and with
// no text, `set` giving each; the caller gives its own text back. Lines that
// stand apart give one run each; a line cut by the edge gives a shorter one.
std::vector<InkRun> inkRuns (juce::Component& component, const std::function<void (const juce::String&)>& set,
                             const juce::String& sample, int rightMargin = 0);

// How many pixels of ink the rightmost inked columns of a list box's text
// hold at most: the stroke of a last letter such as "1", or the one or two
// pixels of a dot of the ellipsis that ends a cut text. The box's own text is
// left empty.
int lastColumnInk (juce::ComboBox& box, const juce::String& text);

// How many counters (openings closed all round, as in "0", "8" or "A") a list
// box's text shows as drawn over its page: ink is a pixel lit at least 30 %
// of the way from what is behind it towards the text's white, so a gap that
// shows only as grey closes its counter, as it does to the eye. The box's own
// text is left empty.
int countersShown (juce::ComboBox& box, const juce::String& text);

// The counters of one character of a font drawn large, where none closes by accident.
int countersOf (const juce::Font& font, juce::juce_wchar character);

// The counters one character shows drawn in white at the font's own height on
// the dark of the program's pictures, its origin `fraction` of a pixel right
// of the pixel grid, counted as countersShown counts them.
int countersDrawn (const juce::Font& font, juce::juce_wchar character, float fraction);

// Whether every digit drawn in the font, at eight fractions of a pixel, shows
// the counters it has drawn large (a 5 does not close into a 6); the failure
// names the digits that close.
testing::AssertionResult digitsStayOpen (const juce::Font& font);

// The same for a text box, whose own text is given back; its scroll bar is
// left out.
std::vector<InkRun> inkRunsOfBox (juce::TextEditor& box, const juce::String& sample);

// Lines of the same letters, capitals and descenders in each: their runs are
// all alike unless lines touch (runs merge) or the edge cuts one.
juce::String sameLines (int count);

// Whether a text box filled with many such lines shows more than one, each
// whole and apart from the next: its runs differ by a pixel at most.
testing::AssertionResult showsWholeLinesApart (juce::TextEditor& box);
} // namespace rx310test
