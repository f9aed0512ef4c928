// The simulated device's preset slots as whole records: moves, copies,
// resets, the answer to a preset write, the unplug hooks and a state of
// distinct presets.
#include "support/SimulatedDevice.h"

#include "presets/LumoPresetRecord.h"
#include "presets/RXPresetFile.h"

#include <utility>

namespace rx310test
{
bool SimulatedDevice::PresetRecord::operator== (const PresetRecord& other) const
{
    return name == other.name && values == other.values && cabinetNames == other.cabinetNames && arcade == other.arcade;
}

SimulatedDevice::PresetRecord SimulatedDevice::presetRecordLocked (int slot) const
{
    PresetRecord r;
    r.name = mPresetNames[(size_t) slot];
    r.values = mPresets[(size_t) slot];
    r.cabinetNames = mPresetCabinetNames[(size_t) slot];
    r.arcade = mPresetArcade[(size_t) slot];
    return r;
}

void SimulatedDevice::setPresetRecordLocked (int slot, const PresetRecord& r)
{
    mPresetNames[(size_t) slot] = r.name;
    mPresets[(size_t) slot] = r.values;
    mPresetCabinetNames[(size_t) slot] = r.cabinetNames;
    mPresetArcade[(size_t) slot] = r.arcade;
}

SimulatedDevice::PresetRecord SimulatedDevice::presetRecord (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return presetRecordLocked (slot);
}

void SimulatedDevice::setPresetRecord (int slot, const PresetRecord& record)
{
    std::lock_guard<std::mutex> lock (mLock);
    setPresetRecordLocked (slot, record);
}

// {104, from, to}: taken out at from and put in at to; the presets between shift by one.
void SimulatedDevice::movePresetLocked (int from, int to)
{
    if (from < 0 || from >= 128 || to < 0 || to >= 128 || from == to)
        return;
    const auto moving = presetRecordLocked (from);
    const int step = from < to ? 1 : -1;
    for (int i = from; i != to; i += step)
        setPresetRecordLocked (i, presetRecordLocked (i + step));
    setPresetRecordLocked (to, moving);
}

// {103, from, to}: preset from copied over preset to; the source stays.
void SimulatedDevice::copyPresetLocked (int from, int to)
{
    if (from < 0 || from >= 128 || to < 0 || to >= 128)
        return;
    setPresetRecordLocked (to, presetRecordLocked (from));
}

// {105, slot}: the slot's preset back to the device's initial sound.
void SimulatedDevice::resetPresetLocked (int slot)
{
    if (slot < 0 || slot >= 128)
        return;
    PresetRecord r;
    r.name = "INIT PRESET";
    setPresetRecordLocked (slot, r);
}

bool SimulatedDevice::presetRequestArrivesLocked()
{
    if (mUnplugAtRequest > 0 && ++mPresetRequests == mUnplugAtRequest)
    {
        mUnplugAtRequest = 0;
        unplugLocked();
        return false;
    }
    return true;
}

// Name, cabinet names and values of one preset arrive in the send thread's
// order; the first report for another slot begins the next write.
bool SimulatedDevice::presetWriteArrivesLocked (int slot)
{
    if (slot == mLastWriteSlot)
        return true;
    mLastWriteSlot = slot;
    if (mUnplugAtWrite > 0 && ++mPresetWrites == mUnplugAtWrite)
    {
        mUnplugAtWrite = 0;
        unplugLocked();
        return false;
    }
    return true;
}

// A complete preset write: a Lumo one in one report (its arcade flag is value
// 34), an RX one once channel B is in. Both are answered {4, 13}.
void SimulatedDevice::presetWrittenLocked (int slot, int channel)
{
    if (! rx())
        mPresetArcade[(size_t) slot] = mPresets[(size_t) slot][34] != 0;
    if (rx() && channel != 1)
        return;
    if (std::exchange (mDropWriteAnswer, false))
        return;
    operationDoneLocked();
}

void SimulatedDevice::dropNextPresetWriteAnswer()
{
    std::lock_guard<std::mutex> lock (mLock);
    mDropWriteAnswer = true;
}

void SimulatedDevice::unplugAtPresetRequest (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mUnplugAtRequest = n;
    mPresetRequests = 0;
}

void SimulatedDevice::unplugAtPresetWrite (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mUnplugAtWrite = n;
    mPresetWrites = 0;
    mLastWriteSlot = -1;
}

void SimulatedDevice::useDistinctPresets()
{
    std::lock_guard<std::mutex> lock (mLock);
    PresetContext context;
    context.deviceType = mConfig.type;
    for (int slot = 0; slot < 128; ++slot)
    {
        PresetRecord r;
        r.name = "TONE " + juce::String (slot + 1).paddedLeft ('0', 3);
        r.cabinetNames[0] = "CAB A " + juce::String (slot + 1);
        if (rx())
        {
            r.cabinetNames[1] = "CAB B " + juce::String (slot + 1);
            // Values as an RX preset file keeps them: written and read back once.
            int block[2 * kRXPresetBlockStride] {};
            for (int c = 0; c < 2; ++c)
                for (int p = 0; p < kRXChannelParameterCount; ++p)
                    block[c * kRXPresetBlockStride + p] = (slot * 5 + p * 3 + c * 11)
                                                          % (p == 13               ? 2
                                                             : (p == 7 || p == 20) ? 4
                                                             : p == 10             ? 8
                                                                                   : 100);
            const juce::String names[2] = { r.cabinetNames[0], r.cabinetNames[1] };
            auto document = buildRXPresetDocument (block, names, context);
            RXPresetImage image;
            readRXPresetDocument (*document, image, mConfig.type);
            for (int c = 0; c < 2; ++c)
                for (int p = 0; p < kRXChannelParameterCount; ++p)
                    r.values[(size_t) (c * 39 + p)] = image.values[c][p];
        }
        else
        {
            // Inside each parameter's range; the cabinet, impulse and
            // simulation switches stay 0, which the receive side keeps whatever
            // the memory tables hold.
            for (int p = 0; p < 34; ++p)
            {
                const int maximum = gLumoPresetRanges[(size_t) p].maximum;
                r.values[(size_t) p] = (p == 6 || maximum == 0) ? 0 : (slot * 5 + p * 3) % (maximum + 1);
            }
            r.arcade = slot % 3 == 0;
            r.values[34] = r.arcade ? 1 : 0;
        }
        setPresetRecordLocked (slot, r);
    }
}
} // namespace rx310test
