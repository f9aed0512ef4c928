#include "editors/lumo/LumoWindows.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneDialogWindow.h"
#include "editors/lumo/LumoArcadeSave.h"

// The arcade page's save dialog is the program's message window with its
// small form: the slot list, the new name and three buttons.
dialogs::MessageRequest lumo::arcadeSaveRequest (const ArcadeSaveOffer& offer)
{
    dialogs::MessageRequest request;
    request.windowName = "Save Preset";
    request.title = "Save Preset";
    request.message = "Select preset slot to replace :";
    // Left Cancel (0), middle "Save to computer" (2), right OK (1).
    request.buttons = { "Cancel", "Save to computer", "OK" };
    request.comboItems = offer.slotTexts;
    request.comboSelectedId = offer.selectedId;
    request.textEditor = true;
    request.editorText = offer.proposedName;
    request.extraLabel = "Rename:";
    request.hideHelpBar = true;
    // Between the title and the slot box, room for a refusal of three lines.
    request.messageBounds = { 50, 50, KestruneDialogWindow::contentWidth - 100, 78 };
    request.comboBounds = { 205, 130, 200, 20 };
    request.labelBounds = { 205, 170, 200, 20 };
    request.editorBounds = { 205, 200, 200, 20 };
    request.rightEnabledFor = [] (int id) { return arcadeSaveSlotValid (id); };
    // A name the device cannot hold is refused in the window, which stays
    // with the slot and the name for another try, as the save panel does.
    request.refusalOf = [deviceType = offer.deviceType] (const dialogs::MessageAnswer& a) {
        return arcadeSaveRefusal ({ a.result, a.comboSelectedId, a.editorText }, deviceType);
    };
    return request;
}

lumo::ArcadeSaveAnswer LumoWindows::runArcadeSave (juce::Component& page, const lumo::ArcadeSaveOffer& offer)
{
    const auto reply = dialogs::runner().showMessage (&page, lumo::arcadeSaveRequest (offer));
    lumo::ArcadeSaveAnswer answer;
    answer.result = reply.result;
    answer.selectedId = reply.comboSelectedId;
    answer.name = reply.editorText;
    return answer;
}

juce::File LumoWindows::chooseSaveFile (juce::Component& page, const juce::File& initial)
{
    return dialogs::runner().chooseFile (
        &page, { dialogs::FileChoice::Kind::fileToSave, "save the preset as", initial, "*.brp", true });
}
