#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The class of the page of a kind for a device type, or null when that pair
// has no page (unknown family, the arcade editor on the RX family, a kind
// outside 0..7). The idle page exists for every type.
const char* getPageClassName (int view, int deviceType);

// Builds that page at the GUI size; null where getPageClassName gives null.
std::unique_ptr<juce::Component> createPage (int view, int deviceType, float guiSize);

// Stand-in for a page whose view is not built yet: it names its class and is
// sized from its design size and the GUI size, as the real page will be.
class PlaceholderPage : public juce::Component
{
public:
    PlaceholderPage (const juce::String& className, int designWidth, int designHeight, float guiSize);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The page's class, as the real page's class name.
    juce::String getPageClassName() const { return getName(); }

private:
    int mDesignWidth, mDesignHeight;
    float mScaleFactor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderPage)
};
