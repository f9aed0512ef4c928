/*
 * Passes presses up with positions still relative to the label.
 */
#include "ui/lookandfeel/BrevionLabelNoAction.h"

void BrevionLabelNoAction::mouseDown (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDown (e);
}
