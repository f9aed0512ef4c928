/*
 * Settles which file a preset is saved to, correcting the extension first and asking about
 * replacement only when the corrected name already exists.
 */
#include "dialogs/PresetFileChoice.h"

#include "dialogs/DialogRunner.h"

namespace dialogs
{
juce::File presetFileToWrite (const juce::File& chosen, juce::Component* over)
{
    // Written with the extension the program gives its own files: "Lead.BRP"
    // is written as "Lead.brp".
    if (chosen == juce::File() || chosen.getFileExtension() == presetFileExtension)
        return chosen;
    // A different extension is kept and added to: "Lead.v2" becomes "Lead.v2.brp", not "Lead.brp".
    const auto file = chosen.hasFileExtension (presetFileExtension)
                          ? chosen.withFileExtension (presetFileExtension)
                          : chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);
    if (! file.exists())
        return file;
    Question question;
    question.windowName = question.title = "Save preset";
    question.message = "A file named \"" + file.getFileName() + "\" already exists.\nDo you want to replace it?";
    question.leftButton = "Cancel";
    question.rightButton = "Replace";
    // An answer other than 1 gives up the save.
    return runner().askQuestion (over, question) == 1 ? file : juce::File();
}
} // namespace dialogs
