// The RX family's answers to what the editor page sends, and the actions a
// test makes on the device itself. Kept apart from the link's answers.
#include "support/SimulatedDevice.h"

namespace rx310test
{
namespace
{
constexpr int kChannelValues = 39;
constexpr int kSimuMode = 7;
constexpr int kPresetNumber = 93;
constexpr int kCompare = 96;
constexpr int kCurrentSlot = 100;
} // namespace

void SimulatedDevice::statusLocked (int code, int value)
{
    replyLocked (report ({ InStatus, code, value }));
}

bool SimulatedDevice::editorMessageLocked (const uint8_t* m)
{
    if (! rx())
        return false;
    switch (m[0])
    {
    case MsgSelectPreset: selectPresetLocked (m[1]); return true;
    case MsgCompare:
        mParameters[kCompare] = m[1] == 0 ? 0 : 1;
        statusLocked (StatusCompare, mParameters[kCompare]);
        return true;
    case MsgSolo: statusLocked (StatusSolo, m[1]); return true;
    case MsgEditChannel:
        mEditedChannel = m[1] == 0 ? 0 : 1;
        statusLocked (StatusEditChannel, m[1]);
        return true;
    default: return false;
    }
}

void SimulatedDevice::selectPresetLocked (int slot)
{
    // The status first, then the new current sound of both channels.
    if (slot < 128)
    {
        for (int p = 0; p < 2 * kChannelValues; ++p)
            mParameters[(size_t) p] = mPresets[(size_t) slot][(size_t) p];
        mParameters[kPresetNumber] = slot;
    }
    statusLocked (StatusCurrentPreset, slot);
    if (slot < 128)
        currentSoundLocked();
}

void SimulatedDevice::previewAppliedLocked (int source)
{
    // Our choice: the edited channel plays what was just sent, and says so.
    if (! rx())
        return;
    const int index = mEditedChannel * kChannelValues + kSimuMode;
    mParameters[(size_t) index] = source;
    replyLocked (report ({ InParameter, index, source }));
}

void SimulatedDevice::currentPresetWriteLocked (const USBReport& r)
{
    // The working preset: what is written there is what the device plays.
    if (r[1] != kCurrentSlot)
        return;
    const int c = r[2] == 0 ? 0 : 1;
    for (int i = 0; i < kChannelValues; ++i)
        mParameters[(size_t) (c * kChannelValues + i)] = r[(size_t) i + 3];
}

void SimulatedDevice::chooseChannel (int channel)
{
    std::lock_guard<std::mutex> lock (mLock);
    mEditedChannel = channel == 0 ? 0 : 1;
    statusLocked (StatusEditChannel, channel);
}

void SimulatedDevice::choosePreset (int slot)
{
    std::lock_guard<std::mutex> lock (mLock);
    selectPresetLocked (slot);
}

void SimulatedDevice::pressSolo (int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    statusLocked (StatusSolo, value);
}

void SimulatedDevice::pressCompare (int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    mParameters[kCompare] = value == 0 ? 0 : 1;
    statusLocked (StatusCompare, mParameters[kCompare]);
}

int SimulatedDevice::editedChannel() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mEditedChannel;
}

void SimulatedDevice::setSetupValue (int index, int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    if (index >= 0 && index < (int) mSetup.size())
        mSetup[(size_t) index] = value & 0xff;
}

void SimulatedDevice::setLevels (const std::vector<int>& values)
{
    std::lock_guard<std::mutex> lock (mLock);
    for (size_t i = 0; i < values.size() && i < mSetup.size(); ++i)
        mSetup[i] = values[i] & 0xff;
}

void SimulatedDevice::sendSetupReport()
{
    std::lock_guard<std::mutex> lock (mLock);
    setupValuesLocked();
}
} // namespace rx310test
