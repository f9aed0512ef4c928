#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dialogs
{
// The extension of every preset file the program saves and lists.
constexpr const char* presetFileExtension = ".brp";

// The preset file a save chooser's answer names. A name typed without ".brp"
// gets it, and one typed with it in other letters ("Lead.BRP") has it written
// as ".brp", so the program lists and reads the file back; the chooser asked
// before replacing the name as typed, so a file the extension meets is asked
// about here (over `over`, through the dialog runner). None (an empty file)
// when the musician keeps the existing file.
juce::File presetFileToWrite (const juce::File& chosen, juce::Component* over);
} // namespace dialogs
