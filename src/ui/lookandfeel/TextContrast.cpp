#include "ui/lookandfeel/TextContrast.h"

#include <cmath>

namespace textcontrast
{
using juce::Colour;

namespace
{
const juce::Identifier surfaceProperty ("textSurface");
const Colour lightText (0xffe4e7eb), darkText (0xff16181c);

float relativeLight (Colour c)
{
    const auto channel = [] (juce::uint8 v)
    {
        const auto x = (float) v / 255.0f;
        return x <= 0.04045f ? x / 12.92f : std::pow ((x + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel (c.getRed()) + 0.7152f * channel (c.getGreen()) + 0.0722f * channel (c.getBlue());
}

// A surface with a layer laid over it; a clear layer leaves it exactly as it was.
Colour overlaid (Colour surface, Colour layer)
{
    return layer.isTransparent() ? surface : surface.overlaidWith (layer);
}

// The colour a component paints under its children's text, where it paints one.
Colour paintedBackground (const juce::Component& c)
{
    if (dynamic_cast<const juce::ComboBox*> (&c) != nullptr)
        return c.findColour (juce::ComboBox::backgroundColourId);
    if (dynamic_cast<const juce::TextEditor*> (&c) != nullptr)
        return c.findColour (juce::TextEditor::backgroundColourId);
    if (dynamic_cast<const juce::Label*> (&c) != nullptr)
        return c.findColour (juce::Label::backgroundColourId);
    return juce::Colours::transparentBlack;
}

Colour namedSurface (const juce::Component& c, bool& named)
{
    auto* value = c.getProperties().getVarPointer (surfaceProperty);
    named = value != nullptr;
    return named ? Colour ((juce::uint32) (juce::int64) *value) : Colour();
}

std::optional<Colour> surfaceUnder (const juce::Component* c)
{
    if (c == nullptr)
        return pictureSurface;
    bool named = false;
    if (auto surface = namedSurface (*c, named); named)
        return surface;
    const auto own = paintedBackground (*c);
    if (own.isOpaque())
        return own;
    // A light dialog window mixes its light body with dark banners the rule
    // cannot see; the main window is covered by its pages.
    if (auto* window = dynamic_cast<const juce::ResizableWindow*> (c);
        window != nullptr && dynamic_cast<const juce::DocumentWindow*> (c) == nullptr
        && window->getBackgroundColour().getPerceivedBrightness() > 0.5f)
        return std::nullopt;
    const auto under = surfaceUnder (c->getParentComponent());
    if (! under)
        return std::nullopt;
    return overlaid (*under, own);
}
} // namespace

float contrastRatio (Colour a, Colour b)
{
    auto la = relativeLight (a), lb = relativeLight (b);
    if (la < lb)
        std::swap (la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

Colour readableOn (Colour surface, Colour wanted)
{
    const auto under = surface.withAlpha (1.0f);
    // A text made invisible on purpose stays so; any other is judged as it
    // will show, its alpha laid over the surface.
    if (wanted.isTransparent() || contrastRatio (under.overlaidWith (wanted), under) >= 4.5f)
        return wanted;
    // Moved towards light or dark only as far as needed, so a red error stays red.
    const auto target = contrastRatio (lightText, under) >= contrastRatio (darkText, under) ? lightText : darkText;
    const auto opaque = under.overlaidWith (wanted);
    for (int step = 1; step < 10; ++step)
        if (auto c = opaque.interpolatedWith (target, (float) step / 10.0f); contrastRatio (c, under) >= 4.5f)
            return c;
    return target;
}

std::optional<Colour> surfaceOf (const juce::Component& component, Colour ownBackground)
{
    bool named = false;
    if (auto surface = namedSurface (component, named); named)
        return overlaid (surface, ownBackground);
    if (ownBackground.isOpaque())
        return ownBackground;
    const auto under = surfaceUnder (component.getParentComponent());
    if (! under)
        return std::nullopt;
    return overlaid (*under, ownBackground);
}

Colour textColourFor (const juce::Component& component, Colour ownBackground, Colour wanted)
{
    const auto surface = surfaceOf (component, ownBackground);
    return surface ? readableOn (*surface, wanted) : wanted;
}

void setSurface (juce::Component& component, Colour surface)
{
    component.getProperties().set (surfaceProperty, (juce::int64) surface.getARGB());
}

float fittedFontHeight (int boxHeight)
{
    // A font's height is its ascent plus descent; keep a pixel free above and below.
    return juce::jmax (1.0f, (float) boxHeight * 0.8f - 1.0f);
}

float leastLinePitch (float fontHeight)
{
    return juce::jmax (fontHeight * 1.2f, fontHeight + 2.0f * glyphOvershoot + 1.0f);
}
} // namespace textcontrast
