/*
 * Works out where a desktop window goes. placeOver asks standOver for a showing component and
 * passes its screen bounds to centredOnScreen, or the primary display's area when nothing shows. A
 * single held pointer, written by setProgramWindow, supplies the fallback component.
 */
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
    // A window larger than the reduced area is also shrunk to it. On a user area of 1920 x 1080 at
    // 0, 0, a 400 x 300 window centred on 100, 100 would start at -100, -50 and lands at 12, 12.
    return bounds.constrainedWithin (display->userArea.reduced (screenMargin));
}

juce::Component::SafePointer<juce::Component>& programWindowHeld()
{
    // The pointer turns null by itself when the window is deleted, so standOver needs only a null
    // test.
    static juce::Component::SafePointer<juce::Component> held;
    return held;
}

void setProgramWindow (juce::Component* window)
{
    programWindowHeld() = window;
}

juce::Component* programWindow()
{
    return programWindowHeld().getComponent();
}

const juce::Component* standOver (const juce::Component* over)
{
    if (over != nullptr && over->isShowing())
        return over;
    auto* program = programWindow();
    return program != nullptr && program->isShowing() ? program : nullptr;
}

void placeOver (juce::Component& window, const juce::Component* over)
{
    const juce::Point<int> size (window.getWidth(), window.getHeight());
    over = standOver (over);
    if (over == nullptr)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        window.setBounds (centredOnScreen (size, display != nullptr ? display->userArea : window.getBounds()));
        return;
    }
    window.setBounds (centredOnScreen (size, over->getScreenBounds()));
}
} // namespace screenplacement
