#include "editors/lumo/LumoEditorFacts.h"

#include <cmath>

namespace lumo
{
namespace
{
std::array<double, 128> makeDeviceToPercentTable()
{
    std::array<double, 128> table {};
    for (int v = 0; v < 128; ++v)
        table[(size_t) v] = std::floor (v * 100.0 / 127.0 + 0.5);
    return table;
}
} // namespace

const std::array<double, 128> gDeviceToPercentTable = makeDeviceToPercentTable();

int deviceToPercent (int deviceValue)
{
    if (deviceValue == -1)
        return -1;
    const int v = deviceValue < 0 ? 0 : (deviceValue > 127 ? 127 : deviceValue);
    return (int) gDeviceToPercentTable[(size_t) v];
}

int controlToDeviceValue (double value, double minimum)
{
    return (int) std::trunc ((float) (value - minimum));
}

int indexItemIdFor (int deviceValue)
{
    if (deviceValue < 0)
        return 0;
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
