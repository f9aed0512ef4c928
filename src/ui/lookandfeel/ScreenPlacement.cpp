#include "ui/lookandfeel/ScreenPlacement.h"

namespace screenplacement
{
namespace
{
// Kept clear of the screen's edges, as the system's own dialogs are.
constexpr int screenMargin = 12;
} // namespace

juce::Rectangle<int> centredOnScreen (juce::Point<int> size, juce::Rectangle<int> over)
{
    const auto centre = over.getCentre();
    const auto bounds = juce::Rectangle<int> (size.x, size.y).withCentre (centre);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (centre);
    if (display == nullptr)
        return bounds;
    return bounds.constrainedWithin (display->userArea.reduced (screenMargin));
}

void placeOver (juce::Component& window, const juce::Component* over)
{
    const juce::Point<int> size (window.getWidth(), window.getHeight());
    if (over == nullptr || ! over->isShowing())
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        window.setBounds (centredOnScreen (size, display != nullptr ? display->userArea : window.getBounds()));
        return;
    }
    window.setBounds (centredOnScreen (size, over->getScreenBounds()));
}
} // namespace screenplacement
