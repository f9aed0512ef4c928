/*
 * Builds the notices shown when a chosen file cannot be used as it is. Nothing is displayed here:
 * each function returns a filled MessageRequest that the caller presents. Two local helpers hold
 * the common title and sentence, and a notice has its own wording where the outcome for the device
 * differs.
 */
#include "dialogs/UnreadableFiles.h"

#include "presets/SlotSave.h"

namespace dialogs
{
namespace
{
MessageRequest errorNotice (const juce::String& message)
{
    MessageRequest request;
    request.windowName = request.title = "Error";
    request.message = message;
    return request;
}

// whatItShouldBe goes into the sentence as it stands, so it has to bring its own article, as in "a
// cabinet".
MessageRequest unreadableFileNotice (const juce::File& file, const juce::String& whatItShouldBe)
{
    return errorNotice ("\"" + file.getFileName() + "\" cannot be read as " + whatItShouldBe
                        + ".\nNothing was sent: the device plays what it played before.");
}
} // namespace

MessageRequest unreadablePresetNotice (const juce::File& file)
{
    return errorNotice ("This preset is invalid and cannot be loaded.\n\"" + file.getFileName()
                        + "\" was not read: the device plays what it played before.");
}

MessageRequest plainPresetNameNotice (const juce::File& file)
{
    // Filled by hand because errorNotice would put "Error" in the title.
    MessageRequest request;
    request.windowName = request.title = "Load preset";
    request.message = slotname::plainNameText (file.getFileName());
    return request;
}

MessageRequest unreadableImpulseNotice (const juce::File& file)
{
    return unreadableFileNotice (file, "a sound file");
}

MessageRequest unreadableCabinetNotice (const juce::File& package)
{
    return unreadableFileNotice (package, "a cabinet");
}

MessageRequest unreadablePresetCabinetNotice (const juce::File& package)
{
    return errorNotice (
        "\"" + package.getFileName()
        + "\" cannot be read as a cabinet.\nThe preset's other settings were sent; its cabinet was not.");
}
} // namespace dialogs
