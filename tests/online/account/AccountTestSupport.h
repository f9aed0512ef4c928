/*
 * Lets a test choose the identity strings of the machine. Construction installs the object through
 * setMachineIdentity and destruction sets that back to nullptr, not to an earlier instance, so two
 * must not overlap.
 */
#pragma once

#include "online/account/MachineKey.h"

// A machine whose identity a test decides; installed while it exists.
class FakeMachine : public MachineIdentity
{
public:
    FakeMachine() { setMachineIdentity (this); }
    ~FakeMachine() override { setMachineIdentity (nullptr); }

    juce::String platformSerial() const override { return serial; }
    juce::String cpuVendor() const override { return vendor; }
    juce::String systemName() const override { return system; }
    juce::String computerName() const override { return computer; }

    juce::String serial = "C02TEST12345", vendor = "GenuineIntel", system = "Linux", computer = "Anna's Studio PC";
};
