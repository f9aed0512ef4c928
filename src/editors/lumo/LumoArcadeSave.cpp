/*
 * Makes the decisions of the arcade page's save dialog without opening a window. arcadeSaveOffer()
 * supplies what the dialog shows, arcadeDeviceSave() turns its answer into a slot and a name or a
 * refusal, and storeArcadeSave() acts only on a save without a refusal. Dialog items count from 1,
 * slots and the names array from 0; the conversion is made here in both directions.
 */
#include "editors/lumo/LumoArcadeSave.h"

#include "dialogs/SavePresetComp.h"

#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPresetBox.h"

namespace lumo
{
ArcadeSaveOffer arcadeSaveOffer (int presetParameter, int sourceParameter, const std::array<juce::String, 128>& names,
                                 bool fromDevice, const juce::File& currentPresetFile)
{
    ArcadeSaveOffer offer;
    for (int n = 1; n <= numPresetSlots; ++n)
        offer.slotTexts.add (formatPresetNumber (n) + " " + names[(size_t) n - 1].trimEnd());
    const int slot = presetParameter == editedPresetSlot ? sourceParameter : presetParameter;
    // An edited sound offers its source slot even when that slot's name is empty; a slot played
    // directly needs a name. With presetParameter 4 and a name at index 4, item 5 is preselected.
    if (juce::isPositiveAndBelow (slot, numPresetSlots)
        && (presetParameter == editedPresetSlot || names[(size_t) slot].isNotEmpty()))
    {
        offer.selectedId = slot + 1;
        offer.proposedName = names[(size_t) slot].trimEnd();
    }
    // The file's name replaces the slot's, but the preselected slot stays.
    if (! fromDevice)
        offer.proposedName = currentPresetFile.getFileNameWithoutExtension();
    return offer;
}

bool arcadeSaveSlotValid (int selectedId)
{
    return selectedId >= 1 && selectedId <= numPresetSlots;
}

std::optional<DeviceSave> arcadeDeviceSave (const ArcadeSaveAnswer& answer, int deviceType)
{
    if (answer.result != ArcadeSaveAnswer::device || ! arcadeSaveSlotValid (answer.selectedId))
        return std::nullopt;
    // Item 5 becomes slot 4. Outer spaces stay in the name; trimming serves only the test for
    // emptiness.
    DeviceSave save { answer.selectedId - 1, answer.name.toUpperCase(), {} };
    if (save.name.trim().isEmpty())
        save.refusal = "A preset stored in the device needs a name: type one under \"Rename:\".";
    else if (! SavePresetComp::isStorableName (save.name, deviceType))
        save.refusal = SavePresetComp::nameRuleText (deviceType); // the typed name stands beside it
    return save;
}

juce::String arcadeSaveRefusal (const ArcadeSaveAnswer& answer, int deviceType)
{
    // Cancel and "Save to computer" give no DeviceSave, so they are never refused.
    const auto save = arcadeDeviceSave (answer, deviceType);
    return save ? save->refusal : juce::String();
}

juce::String arcadeSaveRefusalMessage (const juce::String& refusal)
{
    return refusal + "\nNothing was saved.";
}

bool storeArcadeSave (const DeviceSave& save)
{
    return save.refusal.isEmpty() && SavePresetComp::saveLumoSlotAs (save.slot, save.name);
}

juce::File arcadeSaveFile (bool fromDevice, const juce::String& typedName, const juce::File& currentPresetFile,
                           const juce::File& currentPresetFolder)
{
    if (fromDevice)
        return currentPresetFolder.getChildFile (juce::File::createLegalFileName (typedName) + ".brp");
    // Without an existing file the folder itself is proposed.
    return currentPresetFile.existsAsFile() ? currentPresetFile : currentPresetFolder;
}
} // namespace lumo
