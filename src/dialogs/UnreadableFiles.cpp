#include "dialogs/UnreadableFiles.h"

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
} // namespace

MessageRequest unreadablePresetNotice (const juce::File& file)
{
    return errorNotice ("This preset is invalid and cannot be loaded.\n\"" + file.getFileName()
                        + "\" was not read: the device plays what it played before.");
}

MessageRequest unreadableImpulseNotice (const juce::File& file)
{
    return errorNotice ("\"" + file.getFileName()
                        + "\" cannot be read as a sound file.\nNothing was sent: the device plays what it played "
                          "before.");
}
} // namespace dialogs
