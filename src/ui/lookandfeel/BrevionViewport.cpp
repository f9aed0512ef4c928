/*
 * Hands four paging keys to the vertical scroll bar, and only while that bar is visible. When it
 * is hidden, even these keys stay unused and go on to the parents.
 */
#include "ui/lookandfeel/BrevionViewport.h"

BrevionViewport::BrevionViewport (const juce::String& name) : juce::Viewport (name) {}

bool BrevionViewport::keyPressed (const juce::KeyPress& key)
{
    const bool pageKey = key.isKeyCode (juce::KeyPress::homeKey) || key.isKeyCode (juce::KeyPress::endKey)
                         || key.isKeyCode (juce::KeyPress::pageUpKey) || key.isKeyCode (juce::KeyPress::pageDownKey);
    auto& bar = getVerticalScrollBar();
    if (pageKey && bar.isVisible())
        return bar.keyPressed (key);
    return false; // everything else goes on to the parents
}
