/*
 * Lays out the preset box as plain rows, one per device slot plus one for an edited sound, and
 * maps a chosen row's id back to its slot.
 */
#include "editors/lumo/LumoPresetBox.h"

#include "editors/lumo/LumoEditorFacts.h"

namespace lumo
{
juce::String formatPresetNumber (int number)
{
    return (number < 10 ? "0" : "") + juce::String (number);
}

PresetBoxRows buildPresetBoxRows (const PresetBoxState& state)
{
    PresetBoxRows rows;
    // Ids are slot + 1, so slot 0 gets id 1.
    rows.selectedId = state.fromDevice ? state.slot + 1 : -1;
    rows.items.reserve (130);
    for (int i = 0; i < numPresetSlots; ++i)
    {
        const auto& name = state.names[(size_t) i];
        rows.items.push_back (
            { i + 1, juce::String (state.slotArcade[(size_t) i] ? "A" : "S") + formatPresetNumber (i + 1) + " " + name,
              rows.selectedId == i + 1 });
        // The edited row follows its source: sourceSlot 4 puts "S05* name" right after slot 4's
        // own row.
        if (state.modified != 0 && state.sourceSlot == i)
            rows.items.push_back (
                { editedPresetItemId,
                  juce::String (state.editedArcade ? "A" : "S") + formatPresetNumber (i + 1) + "* " + name,
                  rows.selectedId == editedPresetItemId });
    }
    return rows;
}

int slotOfPresetItem (int id, int sourceSlot)
{
    return id == editedPresetItemId ? sourceSlot : id - 1;
}
} // namespace lumo
