#pragma once

#include <juce_core/juce_core.h>

// What the firmware pages need of the device link: a transfer handed over
// whole (the link keeps its own copy), its end as the device reports it, and
// the progress. The program's own goes to the link threads; tests use another.
class FirmwareLink
{
public:
    virtual ~FirmwareLink() = default;

    virtual bool linkUp() = 0;
    // True when the link took the block (it copies it).
    virtual bool startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name) = 0;
    // Taken and not yet ended by the device (or by the link's watchdog).
    virtual bool transferRunning() = 0;
    virtual bool transferFailed() = 0;
    virtual double sendProgress() = 0;
    virtual double deviceProgress() = 0;
    virtual void resetProgress() = 0;
    // The message between the two parts of an RX-family firmware.
    virtual void queuePartChange() = 0;
    // Keeps the controller's record of link activity current during a long transfer.
    virtual void noteActivity() = 0;

    static FirmwareLink& program();
};
