#pragma once

#include <juce_core/juce_core.h>

#include "base/Guarded.h"
#include "model/LumoParameters.h"
#include "model/USBProtocol.h"

#include <array>
#include <atomic>
#include <cstdint>

class LinkEvents;
class USBThread;

// Base of the HID receive thread: the receive state, the flags that the
// controller, the views and the send side poll, and the decoding of input
// reports. The thread body that reads the device lives in the back end.
class USBThreadR : public juce::Thread
{
public:
    USBThreadR() : juce::Thread ("USB Thread R") {}
    // Back ends stop their thread in their own destructor.
    ~USBThreadR() override = default;

    // Ends the thread's current wait (its own event; back ends also a device read).
    virtual void wakeUp() { notify(); }

    void reset()
    {
        mProgress = 0.0;
        mConnected = false;
    }
    void setReceiveProgress (float progress) { mProgress = (double) progress; }
    void setConnected (bool connected);

    // Stores mNumParameters values of a preset dump: slot 100 into the mirror,
    // any other slot into the stored-preset table.
    void storePresetValues (int slot, const int* values, int channel);

    // Decodes one input report (64 bytes, byte 0 the code) for the given
    // family. Returns true when the receive pass is to return to its loop
    // (after a preset name, a cabinet name or an identification).
    bool handleReport (const uint8_t* report, bool lumoFamily);

    // A Lumo-family name dump whose preset 0 came without a name waits this
    // long for a dump that names it, then counts as complete all the same: a
    // device whose first preset has no name is still opened.
    static constexpr int unnamedFirstPresetWaitMs = 2000;
    // Completes such a dump once its wait is over (nowMs: the millisecond
    // counter); the thread calls it after every pass.
    void completeNamesAfterWait (juce::uint32 nowMs);
    // Ends such a wait: a new name dump was asked for (its own end decides), or a new link began.
    void cancelNamesWait() { mUnnamedDumpEnd = -1; }

    std::atomic<int> mNumParameters { usb::lumoValuesPerPreset };
    std::atomic<bool> mLinkEnabled { false };
    std::atomic<bool> mLinkBroken { false };
    std::atomic<bool> mStopRequested { false };
    std::atomic<bool> mOperationDone { true };
    std::atomic<bool> mAllNamesReceived { false };
    std::atomic<bool> mPresetReceived { false };
    // The device has identified itself since the link opened.
    std::atomic<bool> mIdentified { false };
    std::array<std::atomic<int64_t>, 5> mTableReceivedTime {};
    std::atomic<int64_t> mFirstReportTime { 0 };
    std::atomic<bool> mConnected { false };
    std::atomic<double> mProgress { 0.0 };

    // Device link: receive side
    Guarded<juce::String> mPresetName;
    Guarded<juce::String> mCabinetName;                 // Lumo family
    Guarded<juce::String> mCabinetNameA, mCabinetNameB; // RX family
    // The last preset dump in report order, and both RX channels of it.
    std::array<std::atomic<int>, usb::presetSlots> mReceivedValues {};
    std::array<std::array<std::atomic<int>, usb::presetSlots>, 2> mReceivedPresetValues {};

private:
    void acknowledge();
    void decodeParameter (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodePresetValuesRX (LinkEvents& e, const uint8_t* r);
    void decodePresetValuesLumo (LinkEvents& e, const uint8_t* r);
    void decodePresetName (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodeStatus (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodeSetupValues (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodeMemoryChunk (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodeMemoryCount (LinkEvents& e, const uint8_t* r, bool lumo);
    void decodeOperationState (const uint8_t* r, bool lumo);
    void decodeIdentification (LinkEvents& e, const uint8_t* r, bool lumo);
    void tableStatus (LinkEvents& e, int table, bool lumo);
    void namesComplete (LinkEvents& e);
    // Logs a report that breaks a limit; it is acknowledged when the device asked for that.
    void dropReport (const char* what, int value, bool acknowledged = true);

    // When a Lumo-family dump ended with preset 0 unnamed (millisecond
    // counter), -1 when none waits. Set and taken by this thread; a request for
    // names from another clears it.
    std::atomic<int64_t> mUnnamedDumpEnd { -1 };
};

// Accepted values of each position of a Lumo-family preset dump: a value above
// the maximum is replaced by the default.
struct LumoValueRange
{
    int position, minimum, defaultValue, maximum;
};
extern const std::array<LumoValueRange, lumoparam::numPresetParameters> gLumoValueRanges;

namespace devicetext
{
// Text of an 8-bit (Latin-1) name field: the bytes up to the first zero, at
// most maxLength of them.
juce::String fromLatin1 (const uint8_t* bytes, int maxLength);
} // namespace devicetext
