/*
 * Converts between device values, percentages, control positions, list item ids and preset slots.
 * The functions keep no state, and input outside the range is clamped or answered with "nothing".
 */
#include "editors/lumo/LumoEditorFacts.h"

#include "model/PercentScale.h"

#include <cmath>

namespace lumo
{
const std::array<double, 128> gDeviceToPercentTable = percentscale::deviceToPercentTable();

int deviceToPercent (int deviceValue)
{
    // Tested before the clamp, which would otherwise turn "nothing received" into a real 0.
    if (deviceValue == -1)
        return -1;
    const int v = deviceValue < 0 ? 0 : (deviceValue > 127 ? 127 : deviceValue);
    return (int) gDeviceToPercentTable[(size_t) v];
}

int controlToDeviceValue (double value, double minimum)
{
    // Narrowing to float first absorbs tiny errors of double arithmetic: 2.9999999999 becomes 3
    // instead of being cut to 2.
    return (int) std::trunc ((float) (value - minimum));
}

int indexItemIdFor (int deviceValue)
{
    if (deviceValue < 0)
        return 0;
    // Value 6 gives item 7; 7 and 100 both give item 8.
    return deviceValue >= numIndexItems - 1 ? numIndexItems : deviceValue + 1;
}

std::optional<int> deviceValueForItemId (int id, int maxId)
{
    if (id < 1 || id > maxId)
        return std::nullopt;
    return id - 1;
}

std::optional<bool> arcadeFlagOfSlot (int slot, const std::array<std::atomic<std::uint8_t>, 128>& slotFlags,
                                      bool editedPresetArcade)
{
    if (slot == editedPresetSlot)
        return editedPresetArcade;
    if (slot < 0 || slot >= numPresetSlots)
        return std::nullopt;
    return slotFlags[(size_t) slot].load() != 0;
}
} // namespace lumo
