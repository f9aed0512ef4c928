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
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

constexpr int linkWatchPeriodMs = 500;
constexpr int listQuietAfterLinkMs = 4000;
constexpr int linkGapToleratedMs = 2000;
constexpr int silentDeviceMs = 5000;
constexpr int linkUpWaitMs = 2000;
// How long a unit whose link went is waited for before another listed one
// takes its place: longer than a blink and its listing again.
constexpr int lostUnitWaitMs = 8000;
// A scan lists a handful of devices; this only bounds a platform that hangs.
constexpr int scanTimeoutMs = 10000;
// The link waits wake on every change of a thread's connection; the slice only
// bounds a flag that changes without one.
constexpr int linkWaitSliceMs = 50;

bool silenceRuleApplies (int type)
{
    return type == DeviceTypeRX310 || type == DeviceTypePX606 || type == DeviceTypeZendra;
}
} // namespace

USBThread* MainTraitement::getUSBThread (bool recreate)
{
    return linkthreads::getSendThread (recreate);
}

USBThreadR* MainTraitement::getUSBThreadR (bool recreate)
{
    return linkthreads::getReceiveThread (recreate);
}

USBList* MainTraitement::getUSBList()
{
    return linkthreads::getListThread();
}

bool MainTraitement::isLinkUp()
{
    // Once another unit is selected or the link given up, what is still up
    // until the rearm is not the selected unit's link: nothing goes over it.
    if (auto* controller = getInstance(); controller != nullptr && controller->mDeviceLost)
        return false;
    auto* sender = getUSBThread (false);
    if (sender == nullptr || ! sender->mConnected)
        return false;
    auto* receiver = getUSBThreadR (false);
    return receiver != nullptr && receiver->mConnected;
}

void MainTraitement::stopLinkThreads()
{
    linkthreads::stopLinks (linkReleaseTimeoutMs);
}

bool MainTraitement::waitUntilSent (int timeoutMs)
{
    auto* sender = linkthreads::currentSendThread();
    return sender != nullptr && sender->waitForPassEnd (timeoutMs);
}

// Only the current objects are read: a view asking never creates a link thread.
float MainTraitement::getTransferProgress()
{
    auto* sender = linkthreads::currentSendThread();
    return sender != nullptr ? sender->getSendProgress() : 0.0f;
}

void MainTraitement::resetTransferProgress()
{
    if (auto* sender = linkthreads::currentSendThread())
        sender->setSendProgress (0.0f);
}

bool MainTraitement::isTransferBusy()
{
    auto* sender = linkthreads::currentSendThread();
    return sender != nullptr && sender->transfer().isBusy();
}

bool MainTraitement::hasTransferFailed()
{
    auto* sender = linkthreads::currentSendThread();
    return sender != nullptr && sender->transfer().hasFailed();
}

bool MainTraitement::isOperationDone()
{
    auto* receiver = linkthreads::currentReceiveThread();
    return receiver == nullptr || receiver->mOperationDone.load();
}

void MainTraitement::clearOperationDone()
{
    if (auto* receiver = linkthreads::currentReceiveThread())
        receiver->mOperationDone = false;
}

double MainTraitement::getOperationProgress()
{
    auto* receiver = linkthreads::currentReceiveThread();
    return receiver != nullptr ? receiver->mProgress.load() : 0.0;
}

void MainTraitement::resetOperationProgress()
{
    if (auto* receiver = linkthreads::currentReceiveThread())
        receiver->setReceiveProgress (0.0f);
}

bool MainTraitement::isPresetReceived()
{
    auto* receiver = linkthreads::currentReceiveThread();
    return receiver != nullptr && receiver->mPresetReceived.load();
}

void MainTraitement::clearPresetReceived()
{
    if (auto* receiver = linkthreads::currentReceiveThread())
        receiver->mPresetReceived = false;
}

bool MainTraitement::areNamesReceived()
{
    auto* receiver = linkthreads::currentReceiveThread();
    return receiver != nullptr && receiver->mAllNamesReceived.load();
}

void MainTraitement::clearNamesReceived()
{
    if (auto* receiver = linkthreads::currentReceiveThread())
        receiver->mAllNamesReceived = false;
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
        // The unit linked last is chosen again when listed. One that went
        // for a moment is waited for, so a blink leaves the musician on it;
        // one away longer gives its place to the list's first, and is not
        // come back to by itself: the musician chooses it again.
        for (auto& d : devices)
            chosen = d.serial == mKeptSerial ? &d : chosen;
        if (chosen == nullptr && ! devices.isEmpty() && mKeptSerial.isNotEmpty())
        {
            const auto now = nowMs();
            if (mKeptMissingSince == 0)
                mKeptMissingSince = now;
            if (now - mKeptMissingSince <= lostUnitWaitMs)
                return;
        }
        if (chosen == nullptr && ! devices.isEmpty())
            chosen = &devices.getReference (0);
        if (chosen != nullptr)
            type = chosen->type;
        mKeptMissingSince = 0;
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
    setSerialNumber (chosen->serial);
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
        stopSupervision (0);
        // Only the objects that exist: nothing is created while quitting.
        if (auto* receiver = linkthreads::currentReceiveThread())
            receiver->mLinkBroken = true;
        if (auto* sender = linkthreads::currentSendThread())
            sender->mFrozen = true;
        return;
    }
    if (timerId == 0)
    {
        watchLink();
        return;
    }
    listCabinetsAgainAfterReset();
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
    // The selection below needs this scan's result: the message thread waits
    // for its end (a background scan still running ends first).
    if (list->isThreadRunning())
        list->waitForThreadToExit (scanTimeoutMs);
    const int scansBefore = list->scansFinished();
    list->startThread();
    list->waitForScan (scansBefore, scanTimeoutMs);

    if (mNumDevices <= 0)
    {
        mDeviceType = DeviceTypeNone;
        return;
    }
    keepLaunchSelection();
    resetDeviceData();
    setDeviceLost (true);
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
            setDeviceLost (true);
        else
            settleStoreVisit();
        return;
    }

    const auto down = nowMs() - mLinkUpTime;
    if (down > listQuietAfterLinkMs || down <= linkGapToleratedMs)
        return;
    mDeviceSeen = false;
    setDeviceLost (true);
    if (mSerialNumber.get().isEmpty())
    {
        keepLaunchSelection();
        resetDeviceData();
        selectListedDevice (false);
    }
}

// Every new link is the rearm's to make. Threads left free to open would link
// a unit selected meanwhile at once, and the rearm's rebuild would then drop
// that first link with what was queued on it (a knob turned in between).
void MainTraitement::setDeviceLost (bool lost)
{
    if (lost)
        linkthreads::enableLink (false);
    mDeviceLost = lost;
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

    // The threads clear their flags at the top of their next pass (a link they
    // leave changes the link state; the short slices cover the rest).
    const auto releaseStart = nowMs();
    for (;;)
    {
        const int generation = linkthreads::linkStateGeneration();
        mDeviceSeen = false;
        const auto waited = nowMs() - releaseStart;
        if (! (getUSBThreadR (false)->mLinkBroken || getUSBThread (false)->mFrozen) || waited >= linkReleaseTimeoutMs)
            break;
        linkthreads::waitForLinkStateChange (
            generation, (int) juce::jmin<juce::int64> (linkWaitSliceMs, linkReleaseTimeoutMs - waited));
    }

    getUSBThreadR (false);
    getUSBThread (false);
    // Cleared before the link comes up, never after: the receive thread sets
    // it at the first report, which may come while this waits, and a quiet
    // device sends no other report to set it again.
    mDeviceSeen = false;
    linkthreads::enableLink (true);

    // Both threads report their connection, which wakes this wait at once.
    const auto t0 = nowMs();
    stopSupervision (0);
    for (;;)
    {
        const int generation = linkthreads::linkStateGeneration();
        const auto waited = nowMs() - t0;
        if (isLinkUp() || waited > linkUpWaitMs)
            break;
        linkthreads::waitForLinkStateChange (
            generation, (int) juce::jmin<juce::int64> (linkWaitSliceMs, linkUpWaitMs + 1 - waited));
    }
    startSupervision (0, linkWatchPeriodMs);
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

int MainTraitement::noteSoundUpload (int transfer, const juce::String& name, bool cabinet)
{
    if (transfer != 0)
    {
        mSoundUploadTransfer = transfer;
        mSoundUpload = { name, cabinet };
    }
    return transfer;
}

MainTraitement::SoundUpload MainTraitement::runningSoundUpload() const
{
    // The store's leave sends its cabinet back by the same road: the leave waits for that one itself.
    if (mSoundUploadTransfer == 0 || mSoundUploadTransfer == mKept.visit.cabinetTransfer)
        return {};
    return mSoundUpload;
}
