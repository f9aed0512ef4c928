#pragma once

#include <juce_core/juce_core.h>

// The key the user store file is scrambled with, made from this computer's
// identity so that a copy of the file is of no use elsewhere. Nothing is
// cached: every call asks the system again.

// Where the identity texts come from; tests put their own in place.
class MachineIdentity
{
public:
    virtual ~MachineIdentity() = default;
    // The machine's own serial (on Linux /etc/machine-id); empty when none.
    virtual juce::String platformSerial() const = 0;
    // The processor's vendor identification ("GenuineIntel").
    virtual juce::String cpuVendor() const = 0;
    virtual juce::String systemName() const = 0;
    // The host name, cut before its last ".local" (case ignored).
    virtual juce::String computerName() const = 0;
};

// The identity in use: the system's unless a test installed one (null puts
// the system's back). The installed object must outlive its use.
const MachineIdentity& machineIdentity();
void setMachineIdentity (const MachineIdentity* identity);

// Stands in for a machine without a serial, so that variant 0 still gives a key.
extern const char* const kFallbackMachineSerial;

// The platform serial, or the fallback serial when it is empty.
juce::String getMachineSerial();

// 32 lower-case hexadecimal digits for variants 0, 1 and 2; anything else logs
// "Err 1001" and gives an empty text.
juce::String buildUserStoreKey (int variant);
// The key the store writes with (variant 0).
juce::String getUserStoreKey();

// The host name with its last ".local" and what follows removed.
juce::String cutLocalSuffix (const juce::String& hostName);
