#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Navigator.h"

#include <memory>

// The class of the page of a kind for a device type, or null when that pair
// has no page (unknown family, the arcade editor on the RX family, a kind
// outside 0..7). The idle page exists for every type.
const char* getPageClassName (int view, int deviceType);

// Builds that page at the GUI size, reaching the window through the navigator;
// null where getPageClassName gives null, and for the store page while there
// is no controller to serve it.
std::unique_ptr<juce::Component> createPage (int view, int deviceType, float guiSize,
                                             Navigator& navigator = nullNavigator());
