// Device link: the controller's getters of the link threads, the supervision
// of the link by the two timers, and the factory preset list of the model.
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBList.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "resources/EmbeddedResources.h"

namespace
{
juce::int64 nowMs() { return juce::Time::currentTimeMillis(); }

constexpr int linkWatchPeriodMs = 500;
constexpr int listQuietAfterLinkMs = 4000;
constexpr int linkGapToleratedMs = 2000;
constexpr int silentDeviceMs = 5000;
constexpr int linkUpWaitMs = 2000;
// A scan lists a handful of devices; this only bounds a platform that hangs.
constexpr int scanTimeoutMs = 10000;

bool silenceRuleApplies (int type) { return type == DeviceTypeRX310 || type == DeviceTypePX606 || type == DeviceTypeZendra; }
} // namespace

USBThread* MainTraitement::getUSBThread (bool recreate) { return linkthreads::getSendThread (recreate); }

USBThreadR* MainTraitement::getUSBThreadR (bool recreate) { return linkthreads::getReceiveThread (recreate); }

USBList* MainTraitement::getUSBList() { return linkthreads::getListThread(); }

bool MainTraitement::isLinkUp()
{
    auto* sender = getUSBThread (false);
    if (sender == nullptr || ! sender->mConnected)
        return false;
    auto* receiver = getUSBThreadR (false);
    return receiver != nullptr && receiver->mConnected;
}

void MainTraitement::keepLaunchSelection()
{
    // The launch argument's device outlives the resets of the device data.
    if (mLaunchMode == 0 || mLaunchSelectionKept)
        return;
    mLaunchSerial = mSerialNumber.get();
    mLaunchType = mDeviceType.load();
    mLaunchSelectionKept = true;
}

void MainTraitement::selectListedDevice (bool rebuildPresets)
{
    const auto devices = mDevices.get();
    const USBDeviceInfo* chosen = nullptr;
    int type = 0;
    if (mLaunchMode == 0)
    {
        if (! devices.isEmpty())
        {
            chosen = &devices.getReference (0);
            type = chosen->type;
        }
    }
    else
    {
        // A launch argument keeps its own device, with the type it gave.
        for (auto& d : devices)
            if (d.serial == mLaunchSerial.get())
                chosen = &d;
        type = mLaunchType;
    }
    if (chosen == nullptr)
        return;
    mSerialNumber = chosen->serial;
    mDeviceType = type;
    mDeviceName = chosen->name;
    mDeviceExtraId = chosen->extraId;
    if (rebuildPresets)
        loadFactoryPresetList (mDeviceType);
}

void MainTraitement::timerCallback (int timerId)
{
    if (gApplicationQuitting)
    {
        stopTimer (0);
        // Only the objects that exist: nothing is created while quitting.
        if (auto* receiver = linkthreads::currentReceiveThread())
            receiver->mLinkBroken = true;
        if (auto* sender = linkthreads::currentSendThread())
            sender->mFrozen = true;
        return;
    }
    if (timerId == 0)
        watchLink();
    else
        refreshDeviceList();
}

void MainTraitement::refreshDeviceList()
{
    if (mDeviceLost)
        return;
    auto* list = getUSBList();
    if (list == nullptr)
        return;

    if (isLinkUp())
    {
        if (mNumDevices == 0 && ! list->isThreadRunning())
            list->startThread();
        return;
    }
    if (nowMs() - mLinkUpTime <= listQuietAfterLinkMs)
        return;

    mDeviceSeen = false;
    if (! list->isThreadRunning())
        list->startThread();
    const auto scanStart = nowMs();
    while (list->isThreadRunning() && nowMs() - scanStart < scanTimeoutMs)
        juce::Thread::sleep (1);

    if (mNumDevices <= 0)
    {
        mDeviceType = DeviceTypeNone;
        return;
    }
    keepLaunchSelection();
    resetDeviceData();
    mDeviceLost = true;
    selectListedDevice (true);
}

void MainTraitement::watchLink()
{
    if (mDeviceLost)
    {
        rearmLink();
        return;
    }

    if (isLinkUp())
    {
        mLinkUpTime = nowMs();
        // Enumeration cannot tell the models apart; the identification can.
        const int type = mDeviceType;
        if (type != DeviceTypeNone && type != mFactoryPresetsType)
            loadFactoryPresetList (type);
        if (nowMs() - mConnectTime > silentDeviceMs && silenceRuleApplies (type))
            mDeviceLost = true;
        return;
    }

    const auto down = nowMs() - mLinkUpTime;
    if (down > listQuietAfterLinkMs || down <= linkGapToleratedMs)
        return;
    mDeviceSeen = false;
    if (mSerialNumber.get().isEmpty())
    {
        keepLaunchSelection();
        resetDeviceData();
        selectListedDevice (false);
    }
    mDeviceLost = true;
}

void MainTraitement::rearmLink()
{
    mDeviceLost = false;
    notifyListeners();

    if (mDeviceType != DeviceTypeNone)
    {
        mDeviceSeen = false;
        auto* receiver = getUSBThreadR (false);
        auto* sender = getUSBThread (false);
        receiver->mLinkEnabled = false;
        sender->mLinkEnabled = false;
        sender->setConnected (false);
        receiver->setConnected (false);
        receiver->mLinkBroken = true;
        sender->mFrozen = true;
        getUSBThreadR (true);
        getUSBThread (true);
    }

    // The new threads clear their flags at the top of their first pass.
    const auto releaseStart = nowMs();
    while ((getUSBThreadR (false)->mLinkBroken || getUSBThread (false)->mFrozen)
           && nowMs() - releaseStart < linkReleaseTimeoutMs)
    {
        mDeviceSeen = false;
        juce::Thread::sleep (1);
    }

    getUSBThreadR (false)->mLinkEnabled = true;
    getUSBThread (false)->mLinkEnabled = true;

    const auto t0 = nowMs();
    stopTimer (0);
    while (! isLinkUp() && nowMs() - t0 <= linkUpWaitMs)
    {
        juce::Thread::sleep (1);
        mDeviceSeen = false;
    }
    startTimer (0, linkWatchPeriodMs);
}

//==============================================================================
bool MainTraitement::parseFactoryPresetName (const juce::String& resourceName, int deviceType,
                                             juce::String& displayName, int& number)
{
    int n = 0, nameStart = 0;
    if (resourceName.startsWith ("KVD") && deviceType == DeviceTypeKVD)
    {
        n = resourceName.substring (4, 7).getIntValue();
        nameStart = n < 100 ? 7 : 8;
        number = n - 1;
    }
    else if (resourceName.startsWith ("LUMO") && deviceType == DeviceTypeLumo)
    {
        n = resourceName.substring (5, 8).getIntValue();
        nameStart = n < 100 ? 8 : 9;
        number = n - 1;
    }
    else if (resourceName.startsWith ("ZENDRA") && deviceType == DeviceTypeZendra)
    {
        number = resourceName.substring (7, 9).getIntValue();
        nameStart = 10;
    }
    else
        return false;

    // A name without its number would give no slot.
    if (number < 0 || number >= MemoryTables::presetSlots)
        return false;
    const int end = resourceName.lastIndexOfChar ('_');
    displayName = resourceName.substring (nameStart, juce::jmax (nameStart, end)).replaceCharacter ('_', ' ');
    return true;
}

void MainTraitement::loadFactoryPresetList (int deviceType)
{
    mFactoryPresets.clearQuick();
    mFactoryPresetsType = deviceType;
    for (int i = 0; i < EmbeddedResources::embeddedResourceNamesCount; ++i)
    {
        const char* resource = EmbeddedResources::embeddedResourceNames[i];
        FactoryPreset preset;
        if (! parseFactoryPresetName (juce::String::fromUTF8 (resource), deviceType, preset.name, preset.number))
            continue;
        int size = 0;
        const auto* data = EmbeddedResources::findResourceByName (resource, size);
        preset.xmlText = juce::String::fromUTF8 (static_cast<const char*> (data), size);
        mFactoryPresets.add (preset);
    }
}
