#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrevionHyperlink : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;
};

// A link's font: the given face, underlined. Changing the style flags instead
// would drop the typeface and draw the link in a system font.
inline juce::Font hyperlinkFont (juce::Font font)
{
    font.setUnderline (true);
    return font;
}
