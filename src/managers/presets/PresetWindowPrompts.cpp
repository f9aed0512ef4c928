/*
 * Puts the preset manager's questions to the user through the program's own dialogs. Callers get
 * only the PresetPrompts interface from the factory at the end. Each question overridden here runs
 * a dialog through dialogs::runner() and reduces its answer to the plain value the interface
 * returns.
 */
#include "dialogs/DialogRunner.h"
#include "managers/ManagerWindows.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"
#include "presets/SlotSave.h"

namespace
{
inline const char* const welcomeTitle = "Welcome to the Preset Manager!";
inline const char* const welcomeMessage =
    "The local list (on the left) shows the Brevion preset files on your computer.\n\n\t\t\tThe Brevion list (on "
    "the right) shows the presets on your Brevion device. \n\n\t\t\tTo load computer presets into your Brevion "
    "device, drag them from the local list and drop them on the Brevion list. \t\t\tThis will replace the selected "
    "presets on the Brevion. \n\n\t\t\tYou can also drag your device presets to your computer for back up or to use "
    "them on other Brevion devices.";

// The program's windows, with its replace dialog for a file that exists.
class WindowPresetPrompts final : public WindowPrompts<PresetPrompts>
{
public:
    WindowPresetPrompts() : WindowPrompts (welcomeTitle, welcomeTitle, welcomeMessage) {}

    ReplaceAnswer askReplace (const juce::File& existing) override
    {
        const auto answer = dialogs::runner().askReplace (parentWindow(), existing);
        return { answer.result, answer.name };
    }

    // An empty string means that no name was given, so a caller has to test for it before using
    // the result as a slot name.
    juce::String askSlotName (const juce::String& fileName, int maximumLength) override
    {
        // The memory managers' rename dialog, as for a user file of nothing held.
        dialogs::NameClash clash;
        clash.fileName = fileName;
        clash.maximumLength = maximumLength;
        clash.nothingHeld = true;
        clash.characters = slotname::characters;
        const auto answer = dialogs::runner().askRename (juce::TopLevelWindow::getActiveTopLevelWindow(), clash);
        // Only result 0 counts as a confirmed name. It passes through heldForm with the same
        // maximum length the dialog was given, so both work to one limit.
        return answer.result == 0 ? slotname::heldForm (answer.name, maximumLength) : juce::String();
    }
};
} // namespace

std::shared_ptr<PresetPrompts> createWindowPresetPrompts()
{
    return std::make_shared<WindowPresetPrompts>();
}
