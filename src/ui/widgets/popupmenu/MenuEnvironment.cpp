/*
 * Answers questions about the pointer, buttons, clock, focus and screen area. MenuEnvironment::get
 * returns the desktop implementation, which asks JUCE, unless install has set another. The choice
 * is made on each call, so a reference obtained before an install still reaches the old one.
 */
#include "ui/widgets/popupmenu/MenuEnvironment.h"

namespace
{
class DesktopEnvironment final : public MenuEnvironment
{
public:
    juce::Point<int> getPointerPosition() override { return juce::Desktop::getMousePosition(); }

    bool isMouseButtonDown() override
    {
        // Either source is enough: the first follows handled events, the second asks the system
        // now.
        return juce::ModifierKeys::getCurrentModifiers().isAnyMouseButtonDown()
               || juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }

    juce::uint32 getMillisecondCounter() override { return juce::Time::getMillisecondCounter(); }

    bool applicationHasFocus (bool& appHadFocus) override
    {
        if (! juce::Process::isForegroundProcess())
            return false;
        if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
            return true;
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            if (juce::ComponentPeer::getPeer (i)->isFocused())
            {
                appHadFocus = true;
                return true;
            }
        }
        // Until the loop has once found a focused window, missing focus is tolerated: appHadFocus
        // false returns true, appHadFocus true returns false.
        return ! appHadFocus;
    }

    juce::Rectangle<int> getUserAreaAt (juce::Point<int> screenPoint) override
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        if (const auto* display = displays.getDisplayForPoint (screenPoint))
            return display->userArea;
        if (const auto* primary = displays.getPrimaryDisplay())
            return primary->userArea;
        return { 0, 0, 1024, 768 };
    }
};

DesktopEnvironment gDesktopEnvironment;
MenuEnvironment* gInstalledEnvironment = nullptr;
} // namespace

MenuEnvironment& MenuEnvironment::get()
{
    return gInstalledEnvironment != nullptr ? *gInstalledEnvironment : gDesktopEnvironment;
}

void MenuEnvironment::install (MenuEnvironment* environment)
{
    // Keeps only the pointer, so the caller's object must outlive its use; null brings the desktop
    // one back.
    gInstalledEnvironment = environment;
}
