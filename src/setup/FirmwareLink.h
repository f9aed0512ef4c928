#pragma once

#include <juce_core/juce_core.h>

#include "devicelink/TransferState.h"

#include <cstdint>
#include <vector>

// What the firmware pages need of the device link: a transfer handed over
// whole (the link keeps its own copy) under an identity, how that transfer
// ended, and the progress. The program's own goes to the link threads; tests
// use another.
class FirmwareLink
{
public:
    using Outcome = TransferState::Outcome;

    virtual ~FirmwareLink() = default;

    virtual bool linkUp() = 0;
    // The transfer's identity, 0 when the link did not take the block. The lead
    // message goes on the wire right before the transfer's header.
    virtual int startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name,
                               const std::vector<uint8_t>& lead = {}) = 0;
    // How the transfer of that identity ended (running while it runs).
    virtual Outcome outcome (int transfer) = 0;
    virtual double sendProgress() = 0;
    virtual double deviceProgress() = 0;
    virtual void resetProgress() = 0;
    // Keeps the controller's record of link activity current during a long transfer.
    virtual void noteActivity() = 0;

    static FirmwareLink& program();
};
