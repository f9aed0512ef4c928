#pragma once

#include <juce_core/juce_core.h>

// A name from outside (the device, a dialog) made safe as one file name:
// "/", "\", NUL and control characters become "_", a leading "." becomes
// "_", trailing blanks go. An empty result is replaced by emptyName, which is
// sanitised the same way.
juce::String sanitiseFileName (const juce::String& name, const juce::String& emptyName);

// folder / (sanitised name + extension), or an invalid File when the result
// would not lie directly inside folder.
juce::File safeChildFile (const juce::File& folder, const juce::String& name, const juce::String& extension,
                          const juce::String& emptyName);
