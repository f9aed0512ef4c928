#pragma once
// TEMPORARY stand-in so the device link builds before the controller lands;
// replaced by the real header at the merge.

#include <juce_core/juce_core.h>

#include "devicelink/USBDeviceInfo.h"

#include <array>
#include <atomic>
#include <mutex>

class USBThread;
class USBThreadR;
class USBList;

struct ParameterValue
{
    int32_t value = -1;
    bool changed = false;
};

extern std::atomic<bool> gApplicationQuitting;

class MainTraitement
{
public:
    static MainTraitement* getInstance();

    static ParameterValue getParameterMirrorAt (int index);
    static void setParameterMirror (int index, int value);
    static void setParameterMirrorUnclamped (int index, int value, bool changed);
    static int getSetupValue (int index);
    static void setSetupValue (int index, int value);

    juce::String getSerialNumber() const
    {
        std::lock_guard<std::mutex> l (mLock);
        return mSerialNumberValue;
    }
    void setSerialNumber (const juce::String& s)
    {
        std::lock_guard<std::mutex> l (mLock);
        mSerialNumberValue = s;
    }
    juce::Array<USBDeviceInfo> getDevices() const
    {
        std::lock_guard<std::mutex> l (mLock);
        return mDevicesValue;
    }
    void setDevices (const juce::Array<USBDeviceInfo>& d)
    {
        std::lock_guard<std::mutex> l (mLock);
        mDevicesValue = d;
        mNumDevices = d.size();
    }
    void clearPresetNames()
    {
        std::lock_guard<std::mutex> l (mLock);
        for (auto& n : mPresetNamesValue)
            n.clear();
    }
    juce::String getPresetName (int i) const
    {
        std::lock_guard<std::mutex> l (mLock);
        return mPresetNamesValue[(size_t) i];
    }

    std::atomic<int> mDeviceType { 0 };
    std::atomic<int> mNumDevices { 0 };
    std::atomic<bool> mPresetNamesComplete { false };

private:
    mutable std::mutex mLock;
    juce::String mSerialNumberValue;
    juce::Array<USBDeviceInfo> mDevicesValue;
    std::array<juce::String, 129> mPresetNamesValue;
};
