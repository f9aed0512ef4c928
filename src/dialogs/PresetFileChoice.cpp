#include "dialogs/PresetFileChoice.h"

#include "dialogs/DialogRunner.h"

namespace dialogs
{
juce::File presetFileToWrite (const juce::File& chosen, juce::Component* over)
{
    if (chosen == juce::File() || chosen.hasFileExtension (presetFileExtension))
        return chosen;
    const auto file = chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);
    if (! file.exists())
        return file;
    Question question;
    question.windowName = question.title = "Save preset";
    question.message = "A file named \"" + file.getFileName() + "\" already exists.\nDo you want to replace it?";
    question.leftButton = "Cancel";
    question.rightButton = "Replace";
    return runner().askQuestion (over, question) == 1 ? file : juce::File();
}
} // namespace dialogs
