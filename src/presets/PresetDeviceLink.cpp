#include "presets/PresetDeviceLink.h"

#include <atomic>

namespace
{
// Stands in until the link threads offer the mailbox and the dumps.
class ControllerPresetLink : public PresetDeviceLink
{
public:
    void sendName (int, const juce::String&, int) override {}
    void queueMessage (int, const uint8_t*) override {}
    bool waitUntilMessageSent (int, int) override { return true; }
    void sendPresetValues (int, const int*) override {}
    void sendDualPresetValues (int, const int*, const int*) override {}
    void getLumoPresetDump (int* values, juce::String& cabinetName) override
    {
        std::fill (values, values + 35, 0);
        cabinetName.clear();
    }
    void getDualPresetDump (int* block, juce::String* cabinetNames) override
    {
        std::fill (block, block + 256, 0);
        cabinetNames[0].clear();
        cabinetNames[1].clear();
    }
};

std::atomic<PresetDeviceLink*> gInstalledLink { nullptr };
} // namespace

PresetDeviceLink& getPresetDeviceLink()
{
    if (auto* link = gInstalledLink.load())
        return *link;
    static ControllerPresetLink controllerLink;
    return controllerLink;
}

void setPresetDeviceLink (PresetDeviceLink* link)
{
    gInstalledLink = link;
}

juce::String getCurrentLumoCabinetName()
{
    return {};
}
