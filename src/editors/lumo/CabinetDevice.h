#pragma once

#include "editors/lumo/CabinetTransfer.h"

class MainTraitement;

// The device side of a cabinet or impulse transfer, through the controller:
// what the pages hand to `CabinetTransfer`. The window and cover effects stay
// with the page that owns them.
namespace lumo::cabinet
{
class ControllerTransferEffects : public TransferEffects
{
public:
    explicit ControllerTransferEffects (MainTraitement& controller) : mController (controller) {}

    bool prepareWrite (const TransferJob& job) override;
    bool startWrite (const TransferJob& job) override;
    void eraseSlot (int slot, int area) override;
    void queueMessage (std::vector<juce::uint8> bytes) override;
    void clearOperationDone() override;
    void sendParameter (int parameter, int value) override;
    void resetProgress() override;
    void refilter() override;
    void log (const juce::String& line) override;

protected:
    MainTraitement& mController;
};

// The link state a tick reads, copied once. A block the send thread accepted
// but has not started counts as running.
TransferInputs readTransferInputs (double nowMs);

// The progress bar's value for this tick.
double transferProgress();

// The cabinet's package on the computer. One call site so the shared package
// lookup can replace it.
juce::File qrlFileFor (const juce::String& cabinetName);
} // namespace lumo::cabinet
