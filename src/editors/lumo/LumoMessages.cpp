/*
 * Builds the texts of the page's message windows and decides whether a save must be refused
 * because of the cabinet's location. Nothing is shown here: each function returns a window title,
 * a heading and a message, and the caller opens the window.
 */
#include "editors/lumo/LumoMessages.h"

#include "dialogs/UnreadableFiles.h"

namespace lumo
{
// An empty result means that saving may go on, which includes an unknown location.
std::optional<PageMessage> saveRefusal (int cabinetLocation, const juce::String& modelName, bool arcadeView)
{
    // Only a cabinet known to be outside the device memory blocks saving.
    if (cabinetLocation != 1 && cabinetLocation != 2)
        return std::nullopt;
    PageMessage m;
    m.windowTitle = "Save Preset";
    m.title = arcadeView ? " You can't save this preset" : "You can't save this preset";
    // Begins with a full stop because it is joined straight onto the model name that ends either
    // opening sentence below. The model name therefore appears twice in the finished message.
    const juce::String firstLoad =
        ". Therefore, you can't save a preset containing this cabinet. If you want to do so, "
        "please first load the cabinet into your Brevion "
        + modelName + ", either by clicking on the Transfer button, or through the Memory Manager.";
    // The two locations differ only in the opening sentence: 1 is a plain preview, 2 one from the
    // online catalogue. The advice to load the cabinet first is shared.
    if (cabinetLocation == 1)
        m.message =
            "The Kestrune Virtual Cabinet you are currently using is only a preview, it is not permanently loaded in "
            "your Brevion "
            + modelName + firstLoad;
    else
        m.message =
            "The Kestrune Virtual Cabinet you are currently using is only a preview from the online catalogue, it "
            "is not loaded in your Brevion "
            + modelName + firstLoad;
    return m;
}

// The full path is included so that the user can tell which folder or disk to check.
PageMessage presetFileNotSaved (const juce::File& file)
{
    return { "Save preset", "Save preset",
             "The preset could not be saved to\n" + file.getFullPathName()
                 + "\nCheck that the folder can be written to and that the disk is not full." };
}

PageMessage conversionQuestion (bool toArcade)
{
    // The message starts empty and is filled by one of the branches, since the two directions lose
    // different things: going to Arcade overrides parameters at once, while going to Simulation
    // puts later edits at risk only on the way back.
    PageMessage m { "Preset conversion", "Preset conversion", {} };
    if (toArcade)
        m.message =
            "The conversion from the Simulation mode to the Arcade mode is likely to change the sound of your "
            "preset.\nSome parameters will be overriden, and if you are using a User file, it will be replaced by "
            "a Kestrune Virtual Cabinet. You will be able to revert back to the Simulation mode, but the "
            "overriden parameters will be lost.\nDo you want to continue?";
    else
        m.message =
            "The conversion from the Arcade mode to the Simulation mode offers more parameters, to allow for more "
            "in-depth adjustment of your sound. Your preset will sound the same after the conversion. You will be "
            "able to revert back to the Arcade mode, but any modification you made in the Simulation mode may "
            "then be lost.\nDo you want to continue?";
    return m;
}

PageMessage presetReadError (const juce::File& file)
{
    // The words every page uses for a preset file it cannot read.
    const auto notice = dialogs::unreadablePresetNotice (file);
    // The shared notice has its own type, so its three texts are copied in the order of
    // PageMessage: window title, heading, message.
    return { notice.windowName, notice.title, notice.message };
}

// The view matters only for the wording, which points to the transfer icon: at the bottom of the
// room in the arcade view, at the top otherwise. Both names are inserted as given.
PageMessage previewCabinetNotice (const juce::String& cabinetName, const juce::String& modelName, bool arcadeView)
{
    return { "Warning", "Warning",
             "This preset contains the " + cabinetName + " cabinet, which is currently not loaded in your Brevion "
                 + modelName + ". This cabinet has been loaded in Preview mode. Click the transfer icon at the "
                 + (arcadeView ? "bottom" : "top") + " of the room to transfer it into your Brevion device." };
}
} // namespace lumo
