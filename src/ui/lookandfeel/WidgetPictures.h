#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The one place where the basic widgets fetch an embedded picture by its
// resource name (e.g. "btnyes_up_png"). A test may install its own source.
namespace WidgetPictures
{
using Source = std::function<juce::Image (const char* resourceName)>;

juce::Image get (const char* resourceName);

// Replaces the source; an empty function restores the embedded one.
void setSource (Source source);
} // namespace WidgetPictures
