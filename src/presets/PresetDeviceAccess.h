#pragma once

#include "model/MemoryTables.h"
#include "presets/PresetContext.h"

#include <juce_core/juce_core.h>

#include <memory>

// What loading and saving presets read of the program above them: the device
// and build a header records, the parameter mirror, the device's cabinet
// tables, and where the current preset file is kept. The controller installs
// its own for the life of the process.
class PresetDeviceAccess
{
public:
    virtual PresetContext presetContext() const = 0;
    // -1 for a parameter the device never reported.
    virtual int parameterValue (int parameter, int channel) const = 0;
    // The device's tables as they are now; nullptr without a device state.
    virtual std::shared_ptr<const LumoCabinetTable> lumoCabinets() const = 0;
    virtual std::shared_ptr<const RXCabinetTable> rxCabinets() const = 0;
    virtual std::shared_ptr<const UserImpulseTable> userImpulses() const = 0;
    // The cabinet of the sound being edited on a Lumo-family device (message thread).
    virtual juce::String currentLumoCabinetName() const = 0;
    // Makes the file the current preset file and its folder the preset folder.
    virtual void setCurrentPresetFile (const juce::File& file) const = 0;

protected:
    ~PresetDeviceAccess() = default;
};

// nullptr when none is installed: presets then read defaults and empty tables.
const PresetDeviceAccess* presetDeviceAccess();
void setPresetDeviceAccess (const PresetDeviceAccess* access);
