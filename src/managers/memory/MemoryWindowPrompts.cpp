#include "dialogs/DialogRunner.h"
#include "managers/ManagerWindows.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPlanners.h"
#include "managers/memory/MemoryPrompts.h"
#include "model/HeldNames.h"

namespace
{
inline const char* const welcomeTitle = "Welcome to the Memory Manager!";
inline const char* const welcomeMessage =
    "The local list (on the left) shows the Kestrune cabinets and user files on your computer.\n\n\t\t\t\tThe "
    "Brevion list (on the right) shows the Kestrune cabinets and user files on your Brevion device. \n\n\t\t\t\tTo "
    "load your cabinets or user files into your Brevion device, drag them from the local list and drop them on the "
    "Brevion list. \t\t\t\tIf no slot is available, you need to first remove some cabinets or user files from your "
    "device. \n\n\t\t\t\tThe removed cabinets will remain available on your hard drive and online.";

// The program's windows, with its rename dialog for a name in use.
class WindowMemoryPrompts final : public WindowPrompts<MemoryPrompts>
{
public:
    WindowMemoryPrompts() : WindowPrompts (welcomeTitle, welcomeTitle, welcomeMessage) {}

    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, RenameCase why) override
    {
        dialogs::NameClash clash;
        clash.fileName = fileName;
        clash.namesInUse = inUse;
        clash.maximumLength = memmgr::deviceNameLength;
        clash.forAllButtons = why == RenameCase::inUseForAll;
        clash.nothingHeld = why == RenameCase::nothingHeld;
        // Over the program's window, as its other windows are, not off at
        // the middle of a large screen.
        const auto answer = dialogs::runner().askRename (parentWindow(), clash);
        return checkedRenameAnswer (answer.result, answer.name, inUse);
    }
};
} // namespace

MemoryPrompts::RenameAnswer checkedRenameAnswer (int result, const juce::String& typed, const juce::StringArray& inUse)
{
    MemoryPrompts::RenameAnswer answer { result, memmgr::getDeviceSafeName (typed) };
    // The dialog refuses a name in use or none; a yes that still carries one
    // would write a second entry under that name.
    const bool yes = result == 0 || result == 1;
    if (yes && (answer.newName.isEmpty() || heldnames::isNameIn (answer.newName, inUse)))
        answer.result = 2;
    return answer;
}

std::shared_ptr<MemoryPrompts> createWindowMemoryPrompts()
{
    return std::make_shared<WindowMemoryPrompts>();
}
