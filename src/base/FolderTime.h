#pragma once

#include <juce_core/juce_core.h>

// A folder's modification time to the nanosecond, where JUCE keeps whole
// seconds: a file added, removed or renamed in it moves it, however soon
// after the last look. 0 when the folder cannot be read.
juce::int64 folderChangeTime (const juce::File& folder);
