/*
 * Lets Page Up and Page Down switch to another connected device, and leaves other keys to whoever
 * handles them next.
 */
#include "app/MainComponent.h"

#include "app/MainMenus.h"

bool MainComponent::keyStateChanged (bool, juce::Component*)
{
    return false;
}

bool MainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A KeyPress built from a key code alone has no modifiers, so Ctrl+Page Up does not match.
    const bool previous = key == juce::KeyPress (juce::KeyPress::pageUpKey);
    if (! previous && key != juce::KeyPress (juce::KeyPress::pageDownKey))
        return false;

    auto* controller = MainTraitement::getInstance();
    // Still true: the key counts as used even when no device can be chosen.
    if (controller == nullptr)
        return true;
    if (! ControllerAccess::refreshDeviceList())
        return true;
    const auto devices = ControllerAccess::readDeviceList();
    const int target = findHotkeyTarget (devices, controller->serialNumber(), previous);
    if (target >= 0)
        chooseDevice (devices.getReference (target), false);
    return true;
}
