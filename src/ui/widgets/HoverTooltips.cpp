#include "ui/widgets/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& watched, int delayMs) : mWatched (&watched), mDelayMs (delayMs)
{
    watched.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    cancelPendingUpdate();
    if (auto* watched = mWatched.getComponent())
        watched->removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    mHovered = true;
    if (mTooltips == nullptr)
        mTooltips = std::make_unique<juce::TooltipWindow> (nullptr, mDelayMs);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving between two children is an exit followed at once by an enter:
    // decided once both have arrived.
    mHovered = false;
    triggerAsyncUpdate();
}

void HoverTooltips::handleAsyncUpdate()
{
    if (mHovered)
        return;
    // Over another window of the program (a menu, a dialog): its tooltips still show.
    if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != nullptr)
        return;
    mTooltips.reset();
}
