#include "editors/lumo/LumoPresetBoxView.h"

#include "presets/PresetImport.h"

#include "base/DebugLog.h"
#include "base/FileKinds.h"
#include "controller/MainTraitement.h"
#include "dialogs/SavePresetComp.h"
#include "dialogs/UnreadableFiles.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPresetBox.h"
#include "editors/lumo/LumoWindows.h"
#include "model/USBProtocol.h"
#include "presets/CurrentPreset.h"
#include "presets/PresetImport.h"
#include "presets/SlotSave.h"
#include "ui/lookandfeel/PageModalScope.h"

using namespace lumo;

void fillPresetComboBox (MainTraitement& c, SubMenuComboBox& comboBox, std::unique_ptr<juce::BrevPopupMenu>& folderMenu,
                         PresetPopupParam& popupParam)
{
    PresetBoxState state;
    state.slot = MainTraitement::getParameterMirror (SetupPreset, 0).value;
    state.sourceSlot = MainTraitement::getParameterMirror (SetupPresetSource, 0).value;
    state.modified = MainTraitement::getParameterMirror (SetupPresetModified, 0).value > 0 ? 1 : 0;
    state.fromDevice = c.devicePresetSelected();
    for (int i = 0; i < numPresetSlots; ++i)
    {
        state.names[(size_t) i] = c.getPresetName (i);
        state.slotArcade[(size_t) i] = c.presetArcade (i) != 0;
    }
    state.editedArcade = c.editorArcadeMode();
    const auto rows = buildPresetBoxRows (state);

    auto* box = &comboBox;
    juce::BrevPopupMenu root, deviceMenu;
    box->clear (juce::dontSendNotification);
    for (const auto& item : rows.items)
    {
        deviceMenu.addItem (item.id, item.text, true, item.ticked);
        box->addItem (item.text, item.id);
    }
    deviceMenu.setOwnerComboBox (box);
    box->mListedFolder = c.presetFolder();
    if (folderMenu == nullptr)
    {
        folderMenu = std::make_unique<juce::BrevPopupMenu>();
        folderMenu->setOwnerComboBox (box);
        folderMenu->mPopupParam = &popupParam;
        folderMenu->createFileLists();
    }
    box->setExtraItem (selectDirectoryItemId, "Select directory...");
    const auto current = state.fromDevice ? juce::File() : c.currentPresetFile();
    folderMenu->addItemsFromFolder (c.presetFolder(), current, true, juce::File(), "Select directory...",
                                    selectDirectoryItemId);
    root.addSubMenu ("Brevion", deviceMenu, true, juce::Image(), state.fromDevice, 0);
    root.addSubMenu ("Computer", *folderMenu, true, juce::Image(), ! state.fromDevice, 0);
    root.setOwnerComboBox (box);
    box->setMenu (root);
    box->setFolderMenu (folderMenu.get());
    // A file the box does not hold as its choice (the first fill, a save into a
    // file): the wheel steps through the preset files beside it, from it.
    if (current.existsAsFile() && (! box->mHasPathList || juce::File (box->mSelectedPath) != current))
    {
        juce::Array<juce::String> paths;
        for (const auto& f : filekinds::childFiles (current.getParentDirectory(), filekinds::isBrpFile))
            paths.add (f.getFullPathName());
        box->setPathList (paths, paths.indexOf (current.getFullPathName()));
    }
    else if (! box->mHasPathList && folderMenu->mFiles != nullptr)
        box->setPathList (*folderMenu->mFiles, folderMenu->mTickedIndex);
    if (state.fromDevice)
    {
        box->selectItemId (rows.selectedId, juce::dontSendNotification);
        box->setTooltip (box->getText().trim());
    }
    else
    {
        const auto text =
            c.currentPresetFile().existsAsFile() ? c.currentPresetFile().getFileNameWithoutExtension() : juce::String();
        // No device item is shown: the wheel must not go on from the one shown before.
        box->showPathChoice();
        box->setText (text, juce::dontSendNotification);
        box->setTooltip (text);
    }
}

namespace lumo::presetbox
{
bool choosePresetSlot (MainTraitement& c, int id)
{
    const auto slot = deviceValueForItemId (id, editedPresetItemId);
    if (! slot)
        return false;
    c.setDevicePresetSelected (true);
    MainTraitement::sendLumoParameter (SetupPreset, *slot);
    const int source = MainTraitement::getParameterMirror (SetupPresetSource, 0).value;
    if (const auto arcade =
            arcadeFlagOfSlot (slotOfPresetItem (id, source), c.presetArcadeFlags(), c.editorArcadeMode()))
        c.setArcadePreset (*arcade);
    return true;
}

bool choosePresetFile (MainTraitement& c, const juce::File& file, juce::Component& page, bool arcadePage,
                       cabinet::CabinetColumn* column)
{
    // A file that is gone or does not read changes nothing: the device plays
    // what it played, and the box shows that.
    if (! file.existsAsFile())
        return false;
    CurrentPreset preset;
    const int reportedBefore = presetImportFailuresReported();
    if (! loadLumoPresetFile (file, preset))
    {
        gDebugLog.logMessage ("LumoComponent::comboBoxChanged() Error reading preset");
        // One message per failure: the import may have told the user already.
        if (presetImportFailuresReported() == reportedBefore)
            getLumoWindows().showMessage (page, presetReadError (file));
        return false;
    }
    // The file's name names the sound; with nothing readable left the sound
    // goes under the plain name, which is said once it plays.
    const auto fileName = file.getFileNameWithoutExtension();
    preset.mName = slotname::playedName (fileName, usb::lumoPresetNameLength);
    const bool selectedBefore = c.devicePresetSelected();
    const auto fileBefore = c.currentPresetFile();
    const auto folderBefore = c.currentPresetFolder();
    // Set before the write: the device's answers to it are those of a file.
    c.setDevicePresetSelected (false);
    c.setCurrentPresetFile (file);
    c.setCurrentPresetFolder (file.getParentDirectory());
    const auto write = sendCurrentPresetToDevice (preset, editedPresetSlot);
    SavePresetComp::finishSoundLoad (write, fileName);
    // The values go last: unless they went out the device plays what it
    // played, and the page stays with that.
    if (! write.saved() && write.slot != SlotSaveResult::Slot::whole)
    {
        c.setCurrentPresetFile (fileBefore);
        c.setCurrentPresetFolder (folderBefore);
        if (selectedBefore)
            c.setDevicePresetSelected (true);
        return false;
    }
    // A window of its own: the file's sound may bring the other Lumo page.
    if (write.saved() && slotname::playsUnderPlainName (fileName, usb::lumoPresetNameLength))
        dialogs::runner().showNotice (dialogs::plainPresetNameNotice (file));
    if (column != nullptr)
    {
        const auto cabinetName = preset.mCabinetName;
        if (column->usePresetCabinet (preset.mValues[SimuMode], cabinetName) == cabinet::AtComputer)
            getLumoWindows().showMessage (page, previewCabinetNotice (cabinetName, c.getDeviceModelName(), arcadePage));
    }
    if (! arcadePage)
        c.setArcadePreset (preset.mIsArcade);
    return true;
}

bool applyPresetBoxChoice (SubMenuComboBox& box, MainTraitement& c, juce::Component& page, bool arcadePage,
                           cabinet::CabinetColumn* column)
{
    const auto choice = box.takeChoice();
    if (! choice.fromPathList)
        return choosePresetSlot (c, choice.itemId);
    if (choice.itemId == selectDirectoryItemId)
    {
        // The box has no item for this id: put the shown text back first.
        box.setText (box.getTooltip(), juce::dontSendNotification);
        // The chooser runs a nested loop: the shell keeps the page meanwhile.
        PageModalScope scope;
        c.chooseFolder (1);
        return false;
    }
    // The box left its shown choice for the file: one not loaded gets it back.
    choosePresetFile (c, juce::File (choice.path), page, arcadePage, column);
    return true;
}

bool takeRefreshRequest (MainTraitement& c, const SubMenuComboBox& box)
{
    // The receive thread sets these flags: each is taken in one step, so a set
    // that lands while the page looks is seen now or on the next tick.
    const bool names = c.takePresetNamesChanged();
    const bool parameters = c.takeParametersChanged();
    bool refresh = (names || parameters) && c.devicePresetSelected();
    // A save shows what was saved (a file, or a slot's new name).
    if (c.takePresetSaved())
        refresh = true;
    if (box.mListedFolder != c.presetFolder())
        refresh = true;
    // Always taken, so a request is never left for a later tick.
    if (c.takePresetListChanged())
        refresh = true;
    return refresh;
}
} // namespace lumo::presetbox
