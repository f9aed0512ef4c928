// Store preview mode and the online threads' callbacks.

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/HeldNames.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "online/account/FilterThread.h"
#include "online/CabinetPackage.h"
#include "online/CxrListThread.h"
#include "online/DownloadThread.h"
#include "online/DownloadUpdateThread.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineThreads.h"
#include "online/PreviewAddress.h"

#include <utility>

namespace
{
// Lumo-family parameters the store mode saves, changes and restores.
enum StoreParameter
{
    lumoSimuOnOff = 6,
    lumoSimuMode = 7,
    lumoMicrophone = 13,
    lumoFrontBack = 16,
    lumoEqOnOff = 17,
    lumoReverbOnOff = 25,
    lumoArcadeMode = 34,
    rxMicrophone = 10,
    rxPosition = 13
};
constexpr int savedParameters = StoreVisit::numSaved;
using Step = StoreVisit::Step;
constexpr int storeSimuMode = 7;
// Time the device takes to leave or enter an arcade sound before the rest.
constexpr int arcadeSwitchMs = 50;
// How often the rest waits that long again for a send thread that has not
// taken the first step yet (a transfer under way), before it goes anyway.
constexpr int firstStepLooks = 40;
// How long a leave owed to a device whose link came back waits for its sound.
constexpr juce::int64 storeSoundWaitMs = 2000;

constexpr int threadFinished = ThreadRunFinished;

constexpr int previewMicTable = 2;

void sendParameter (int index, int value)
{
    if (auto* out = linkthreads::currentSendThread())
        out->sendParameter (index, value);
}

int mirror (int index)
{
    return MainTraitement::getParameterMirrorAt (index).value;
}

bool filterSourcesReady()
{
    return onlineThreads().filter.mDeviceCabinetsLoaded && onlineThreads().filter.mComputerCabinetsLoaded
           && onlineThreads().filter.areUserBanksLoaded();
}

void startUserCabinetCheck()
{
    if (onlineThreads().downloadUpdate.isThreadRunning())
        return;
    onlineThreads().downloadUpdate.requestUserCabinetListCheck();
    onlineThreads().downloadUpdate.startThread();
}
} // namespace

void MainTraitement::postToMessageThread (std::function<void (MainTraitement&)> f)
{
    const int id = mInstanceId;
    juce::MessageManager::callAsync (
        [f = std::move (f), id]
        {
            auto* c = getInstance();
            if (c != nullptr && c->mInstanceId == id && ! gApplicationQuitting)
                f (*c);
        });
}

// Every road that puts a unit into the store or out of it sends the flag
// here, so the unit's record owes the flag from the moment it went out until
// a link to the unit wrote its end.
void MainTraitement::sendVendoryModeFlag (bool on)
{
    mVendoryMode = on;
    mVendoryModeLink = mLinkStarts.load();
    auto* out = linkthreads::currentSendThread();
    const bool sent = out != nullptr && isLinkUp();
    const int writtenBefore = USBThread::messagesWritten (MsgStoreMode);
    if (out != nullptr)
        out->queueMessage ({ MsgStoreMode, (uint8_t) (on ? 1 : 0) });
    if (! isRXFamily (mDeviceType) && ! isLumoFamily (mDeviceType))
        return;
    auto& visit = mKept.visit;
    if (on)
        visit.flag = Step::owed;
    else if (sent && visit.flag != Step::none)
    {
        // A unit unplugged before the write never heard it: judged later.
        visit.flag = Step::underWay;
        visit.flagsWrittenBefore = writtenBefore;
        visit.flagLink = mLinkStarts.load();
    }
}

void MainTraitement::judgeHandedLeave (bool linkEnds)
{
    auto& visit = mKept.visit;
    if (visit.flag != Step::underWay)
        return;
    if (USBThread::messagesWritten (MsgStoreMode) > visit.flagsWrittenBefore)
    {
        visit.flag = Step::none;
        if (visit.values == Step::underWay)
            visit.values = Step::none;
        visit.storeSource = -1;
        return forgetPaidVisit();
    }
    // The link it was handed to is gone without writing it: owed again,
    // with the values that went with it.
    if (linkEnds || visit.flagLink != mLinkStarts.load())
    {
        visit.flag = Step::owed;
        if (visit.values == Step::underWay)
            visit.values = Step::owed;
    }
}

void MainTraitement::setStoreSource (int source)
{
    mKept.visit.storeSource = source;
    if (source >= 0)
        mKept.visit.values = Step::owed;
}

void MainTraitement::setVendoryMode (bool on)
{
    mVendoryActive = on;
    const int generation = ++mVendoryGeneration;
    auto& visit = mKept.visit;
    if (! isLumoFamily (mDeviceType))
    {
        if (on && isRXFamily (mDeviceType))
        {
            // The RX-310 editor has sent the flag already, before its entry's checks.
            if (! mVendoryMode)
                sendVendoryModeFlag (true);
            return;
        }
        if (! isRXFamily (mDeviceType))
            return sendVendoryModeFlag (on);
        // One pass: out of store mode, then channel A's source from before it.
        USBThread::DepositGroup together (linkthreads::currentSendThread());
        sendVendoryModeFlag (false);
        returnStoreSource();
        forgetPaidVisit();
        return;
    }

    if (on)
    {
        // Entered again before the last leave gave the values back, the unit
        // still plays the store's sound: the visit keeps what it saved, with
        // what the musician has set since.
        const bool notGivenBack = visit.values == Step::owed;
        for (int i = 0; i < savedParameters; ++i)
            if (! notGivenBack || visit.ownChanges[(size_t) i])
                visit.savedParameters[(size_t) i] = (float) mirror (i);
        // What the unit plays now is what the leave gives back.
        if (! (notGivenBack && visit.cabinet == Step::owed && visit.cabinetSaved))
        {
            visit.cabinetSaved = true;
            visit.savedCabinet = mKept.currentCabinet;
        }
        if (! notGivenBack)
            visit.savedArcadePreset = mArcadePreset;
        visit.values = visit.flag = visit.cabinet = Step::owed;
        visit.ownChanges.reset();
        visit.ownCabinet = false;
        if (auto* out = linkthreads::currentSendThread())
            out->queueMessage ({ MsgEnterStoreMode });
        if (visit.savedArcadePreset)
            sendParameter (lumoArcadeMode, 0);
    }
    else if (visit.savedArcadePreset)
        sendParameter (lumoArcadeMode, 1);

    // The rest goes out once the device has left or entered the arcade sound;
    // a newer call in between takes over.
    const StoreStep step { on, generation, mDeviceDataGeneration.load(), mLinkStarts.load(), mKeptSerial };
    mVendoryModeDelay.start (arcadeSwitchMs, [this, step] { finishVendoryMode (step); });
}

void MainTraitement::finishVendoryMode (StoreStep step, int looks)
{
    if (step.generation != mVendoryGeneration || gApplicationQuitting)
        return;
    const bool on = step.on;
    // Meant for one device over one link: another device (or the same one
    // linked again) never gets its values. What a leave cut short that way
    // did not pay stays owed to its unit until that unit's link is back.
    if (step.deviceData != mDeviceDataGeneration.load() || step.links != mLinkStarts.load())
        return;
    // The first step goes out in a pass of its own: taken with the rest, a
    // pass would send the store flag and the values before the arcade switch.
    if (auto* out = linkthreads::currentSendThread();
        out != nullptr && ! out->messagesAndParametersTaken() && looks < firstStepLooks)
    {
        mVendoryModeDelay.start (arcadeSwitchMs, [this, step, looks] { finishVendoryMode (step, looks + 1); });
        return;
    }
    auto& visit = mKept.visit;
    {
        // One pass: the flag, then the values.
        USBThread::DepositGroup together (linkthreads::currentSendThread());
        if (on)
        {
            sendParameter (lumoSimuMode, storeSimuMode);
            sendParameter (lumoReverbOnOff, 0);
            sendParameter (lumoEqOnOff, 0);
            sendParameter (lumoSimuOnOff, 1);
        }
        else
        {
            // Never-saved values (-1) are not sent, nor those the musician
            // has set since.
            for (int i = 0; i < savedParameters; ++i)
                if (visit.savedParameters[(size_t) i] >= 0.0f && ! visit.ownChanges[(size_t) i])
                    sendParameter (i, (int) visit.savedParameters[(size_t) i]);
        }
        sendVendoryModeFlag (on);
    }
    if (on)
        return;
    // Paid with the flag once it is written.
    visit.values = visit.flag;
    // Not in the group: it may wait for the link's last transfer.
    if (! visit.ownCabinet)
        restoreStoreCabinet();
    forgetPaidVisit();
}

void MainTraitement::noteOwnChange (int index)
{
    auto& visit = mKept.visit;
    // In the store its own values are the store's, not the musician's.
    if (mVendoryActive || ! visit.open())
        return;
    const bool wholeSound = index == lumoparam::SetupPreset;
    if (wholeSound)
        visit.ownChanges.set();
    else if (juce::isPositiveAndBelow (index, savedParameters))
        visit.ownChanges.set ((size_t) index);
    const bool cabinet = index == lumoSimuMode || index == lumoparam::Cabinet
                         || (index >= lumoparam::Wave0 && index <= lumoparam::Wave3);
    if (wholeSound || cabinet)
        noteOwnCabinet();
}

void MainTraitement::noteOwnCabinet()
{
    auto& visit = mKept.visit;
    if (mVendoryActive || ! visit.open())
        return;
    // What the unit plays now is the musician's: nothing to give back, and
    // the leave's upload still running is not waited for nor retried.
    visit.ownCabinet = true;
    visit.cabinet = Step::none;
    visit.cabinetSaved = false;
    visit.cabinetTransfer = 0;
    visit.cabinetRetry = false;
    forgetPaidVisit();
}

void MainTraitement::forgetPaidVisit()
{
    if (! mKept.visit.open())
        mKept.visit = {};
}

void MainTraitement::setSerialNumber (const juce::String& serial)
{
    mSerialNumber = serial;
    // None selected (empty) keeps no unit's record at hand, nor waits for one.
    keepFor (serial);
}

void MainTraitement::keepFor (const juce::String& serial)
{
    if (serial == mKeptSerial)
        return;
    if (mKeptSerial.isNotEmpty())
        mKeptForOthers[mKeptSerial] = std::move (mKept);
    mKept = {};
    if (const auto found = mKeptForOthers.find (serial); serial.isNotEmpty() && found != mKeptForOthers.end())
    {
        mKept = std::move (found->second);
        mKeptForOthers.erase (found);
    }
    mKeptSerial = serial;
    mKeptMissingSince = 0;
    mStoreLeaveWaitSince = 0;
}

juce::StringArray MainTraitement::unitsOwedALeave() const
{
    juce::StringArray serials;
    if (mKeptSerial.isNotEmpty() && storeLeaveOwed())
        serials.add (mKeptSerial);
    for (const auto& [serial, kept] : mKeptForOthers)
        if (kept.visit.owes())
            serials.add (serial);
    return serials;
}

bool MainTraitement::storeLeaveOwed() const
{
    // While the store page shows, its entry runs (the flag went on over this
    // link) or its leave's second step waits, the visit is not owed yet.
    const bool flagOnHere = mVendoryMode && mVendoryModeLink == mLinkStarts.load();
    return mKept.visit.owes() && ! mVendoryActive && ! flagOnHere && ! mVendoryModeDelay.isWaiting()
           && mSerialNumber.get() == mKeptSerial;
}

void MainTraitement::leaveStore()
{
    setVendoryRequested (false);
    setVendoryMode (false);
}

void MainTraitement::abandonStoreEntry()
{
    // Another link or unit since: the flag is that unit's to be given back,
    // as any leave owed to it.
    if (! mVendoryMode || mVendoryActive || mVendoryModeLink != mLinkStarts.load())
        return;
    sendVendoryModeFlag (false);
    forgetPaidVisit();
}

// On the message thread, from the link watch while the link is up.
void MainTraitement::settleStoreVisit()
{
    followStoreCabinet();
    judgeHandedLeave (false);
    if (! storeLeaveOwed())
        return;
    const int type = mDeviceType;
    if (! isLinkUp() || ! mDeviceSeen || mDeviceMode != DeviceModeNormal
        || ! (isRXFamily (type) || isLumoFamily (type)))
    {
        mStoreLeaveWaitSince = 0;
        return;
    }
    // Sent before the device's report of its sound, the leave's values would
    // be overwritten in the mirror by that report of the store's sound; a
    // device that never sends it is not waited for beyond the bound.
    const auto now = juce::Time::currentTimeMillis();
    if (mStoreLeaveWaitSince == 0)
        mStoreLeaveWaitSince = now;
    if (! deviceSoundIn() && now - mStoreLeaveWaitSince < storeSoundWaitMs)
        return;
    mStoreLeaveWaitSince = 0;
    const auto& visit = mKept.visit;
    // Only what is still owed goes out: a cabinet alone is sent alone.
    if (visit.values == Step::owed || visit.flag == Step::owed)
    {
        gDebugLog.logMessage ("The device's link is back: it leaves the store it was left in");
        return setVendoryMode (false);
    }
    gDebugLog.logMessage ("The device's link is back: it gets back the cabinet it played before the store");
    restoreStoreCabinet();
    forgetPaidVisit();
}

bool MainTraitement::deviceSoundIn() const
{
    // The last value the device reports of its sound that a leave sends.
    return mirror (isRXFamily (mDeviceType) ? rx::entryOf (rx::SimuMode, 0) : (int) lumoArcadeMode) != -1;
}

bool MainTraitement::endQuickPreviews()
{
    auto* out = linkthreads::currentSendThread();
    if (out == nullptr || ! isRXFamily (mDeviceType))
        return false;
    bool sent = false;
    for (int channel = 0; channel < rx::numChannels; ++channel)
    {
        auto& kept = mKept.channelPreviews[(size_t) channel];
        const int entry = rx::entryOf (rx::SimuMode, channel);
        const int source = mirror (entry);
        // As "off" does: only while the device still plays the preview.
        if (! kept.on || ! rx::isPreviewSource (source))
            continue;
        out->resendParameter (entry, clampParameterValue (entry, kept.sourceBefore));
        kept.on = false;
        sent = true;
    }
    return sent;
}

// The RX family has no store sound of its own to restore: the editor's entry
// set channel A's source to the store's, and only this gives it back. Sent
// whatever the mirror holds; a device that restores itself hears it again.
void MainTraitement::returnStoreSource()
{
    auto* out = linkthreads::currentSendThread();
    if (mKept.visit.storeSource < 0 || out == nullptr || ! isLinkUp())
        return;
    // Kept until the flag that went with it is written: owed again otherwise.
    const int source = mKept.visit.storeSource;
    if (mKept.visit.flag == Step::underWay)
        mKept.visit.values = Step::underWay;
    else
    {
        mKept.visit.storeSource = -1;
        mKept.visit.values = Step::none;
    }
    const int entry = rx::entryOf (rx::SimuMode, 0);
    const auto ownStores = ParameterTable::storesOf (getParameterMirrorAt (entry)) + USBThread::mirrorStoresPerResend;
    const int value = clampParameterValue (entry, source);
    out->resendParameter (entry, value);
    mStoreSourceReturn = { entry, value, juce::Time::currentTimeMillis(), ownStores };
}

// The cabinet the unit played before the store (the one the views showed
// when nothing was kept). Each step is meant for the unit and the link it
// began on; a link lost on the way leaves the cabinet owed to the unit.
void MainTraitement::restoreStoreCabinet()
{
    auto& visit = mKept.visit;
    if (visit.cabinetSaved)
        mKept.currentCabinet = visit.savedCabinet;
    const auto cabinet = mKept.currentCabinet;
    visit.cabinet = Step::none;
    visit.cabinetName = cabinet.name;
    visit.cabinetLink = mLinkStarts.load();
    visit.cabinetTransfer = 0;
    visit.cabinetRetry = false;
    if (cabinet.location == LocationOnline)
    {
        if (! cabinet.isMakerCabinet)
            return;
        if (mPreviewDownloadThread->mProgress.load() == 1.0 && mPreviewCabinetName == cabinet.name
            && ! mPreviewPackage.get().isEmpty())
            return startCabinetUpload (loadAndSendPreview (cabinet.name));
        const auto address = online::previewCabinetAddress (cabinetDataURL.get(), cabinet.name);
        if (address.isEmpty())
            return cabinetNotBack (false);
        visit.cabinet = Step::underWay;
        startPreviewDownload (juce::URL (address), cabinet.name);
        return;
    }
    if (cabinet.location != LocationComputer)
        return;
    LumoUpload upload;
    const bool built =
        cabinet.isMakerCabinet
            ? buildLumoCabinetUpload (getQrlFile (cabinet.name), mirror (lumoMicrophone), mirror (lumoFrontBack),
                                      upload)
            : buildLumoImpulseUpload (cabinet.file, heldnames::playedName (cabinet.file.getFileNameWithoutExtension()),
                                      upload);
    startCabinetUpload (built ? uploadLumoSound (upload) : 0);
}

void MainTraitement::startCabinetUpload (int transfer)
{
    auto& visit = mKept.visit;
    if (transfer <= 0)
        return cabinetNotBack (false);
    visit.cabinet = Step::underWay;
    visit.cabinetTransfer = transfer;
}

void MainTraitement::cabinetNotBack (bool retry)
{
    auto& visit = mKept.visit;
    visit.cabinet = Step::failed;
    visit.cabinetRetry = retry;
    // The unit still plays the store's last preview: its own cabinet is not
    // claimed as playing, so choosing it again sends it (a retry at its next
    // link sends the kept one anyway).
    if (mKept.currentCabinet.name == visit.cabinetName)
        mKept.currentCabinet = {};
    gDebugLog.logMessage ("The store's leave could not give back the cabinet %s", visit.cabinetName.toRawUTF8());
}

// The leave's download: its end is handled when it is heard
// (previewDownloaded); one stopped or replaced by another tells nothing more.
void MainTraitement::followStoreCabinet()
{
    auto& visit = mKept.visit;
    if (visit.cabinet != Step::underWay || visit.cabinetTransfer != 0)
        return;
    auto* thread = mPreviewDownloadThread.get();
    const bool running =
        thread != nullptr
        && (thread->isThreadRunning() || (thread->hasSucceeded() && thread->getTag() == visit.cabinetName));
    if (! running)
        cabinetNotBack (false);
}

void MainTraitement::noteTransferEnded (int transfer, bool delivered)
{
    postToMessageThread (
        [transfer, delivered] (MainTraitement& c)
        {
            // An editor's upload into the sound played is over once its end is heard.
            if (transfer == c.mSoundUploadTransfer)
                c.mSoundUploadTransfer = 0;
            c.storeTransferEnded (transfer, delivered);
        });
}

// The end of the leave's upload is kept in its unit's visit as it comes: the
// transfer is never asked about again.
void MainTraitement::storeTransferEnded (int transfer, bool delivered)
{
    auto waitsFor = [transfer] (const StoreVisit& visit)
    { return visit.cabinet == Step::underWay && visit.cabinetTransfer == transfer; };
    if (waitsFor (mKept.visit))
    {
        if (! delivered)
            return cabinetNotBack (true);
        mKept.visit.cabinet = Step::none;
        return forgetPaidVisit();
    }
    for (auto& [serial, kept] : mKeptForOthers)
        if (waitsFor (kept.visit))
        {
            // Not taken whole: given again at the unit's next link.
            kept.visit.cabinet = delivered ? Step::none : Step::owed;
            if (! kept.visit.open())
                kept.visit = {};
        }
}

MainTraitement::CabinetReturn MainTraitement::storeCabinetReturn()
{
    followStoreCabinet();
    switch (mKept.visit.cabinet)
    {
    case Step::underWay: return CabinetReturn::underWay;
    case Step::failed: return CabinetReturn::failed;
    case Step::owed: return CabinetReturn::none;
    case Step::none: break;
    }
    return CabinetReturn::none;
}

void MainTraitement::storeCabinetFailureSaid()
{
    auto& visit = mKept.visit;
    if (visit.cabinet == Step::failed && ! visit.cabinetRetry)
        visit.cabinet = Step::none;
    forgetPaidVisit();
}

bool MainTraitement::storeLeaveUnderWay()
{
    // The flag handed to the link counts until the link has written it: a
    // close that ends the link first leaves the unit in the store.
    judgeHandedLeave (false);
    return mVendoryModeDelay.isWaiting() || mKept.visit.flag == Step::underWay
           || storeCabinetReturn() == CabinetReturn::underWay;
}

bool MainTraitement::loadPreviewCabinet (const juce::String& name)
{
    return loadAndSendPreview (name) >= 0;
}

int MainTraitement::loadAndSendPreview (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    const juce::MemoryBlock package (mPreviewPackage.get());
    if (parseCabinetPackage (package, name, mPreviewCabinet) != 1)
        return -1;
    const int transfer = refreshPreviewCabinet();
    if (mPreviewCabinet.header == nullptr)
        return transfer;
    const auto mics = microphonesOfHeader (*mPreviewCabinet.header);
    auto& table = mMicrophoneTables[(size_t) previewMicTable];
    for (size_t m = 0; m < mics.size(); ++m)
    {
        auto& mic = table[m];
        mic.id = mics[m].id;
        mic.type = mics[m].type;
        mic.name = mic.secondName = mics[m].name;
    }
    return transfer;
}

int MainTraitement::refreshPreviewCabinet()
{
    if (isRXFamily (mDeviceType))
        return sendPreviewCabinet (mPreviewCabinet, mirror (rxMicrophone), mirror (rxPosition));
    return sendPreviewCabinet (mPreviewCabinet, mirror (lumoMicrophone), mirror (lumoFrontBack));
}

void MainTraitement::startPreviewDownload (const juce::URL& address, const juce::String& name)
{
    mPreviewDownloadSerial = mSerialNumber.get();
    mPreviewDownloadThread->setDownloadToMemory (address, name, &mPreviewPackage);
    mPreviewDownloadThread->startDownload();
}

// --- Online threads -----------------------------------------------------------

void MainTraitement::previewDownloadFinished()
{
    auto* thread = mPreviewDownloadThread.get();
    if (thread == nullptr)
        return;
    const auto name = thread->getTag();
    postToMessageThread ([name] (MainTraitement& c) { c.previewDownloaded (name); });
}

// On the message thread: a download for another unit than the one selected
// now, whose cabinet is no longer the one shown, or that arrives after the
// store mode ended, is dropped.
void MainTraitement::previewDownloaded (const juce::String& name)
{
    auto* thread = mPreviewDownloadThread.get();
    if (thread == nullptr || thread->getTag() != name)
        return;
    const bool forThisUnit = mPreviewDownloadSerial == mSerialNumber.get();
    auto& visit = mKept.visit;
    // The leave's own download, for this unit over the link it began on.
    const bool returning =
        forThisUnit && visit.cabinet == Step::underWay && visit.cabinetTransfer == 0 && visit.cabinetName == name;
    if (returning && (! thread->hasSucceeded() || visit.cabinetLink != mLinkStarts.load()))
        return cabinetNotBack (! thread->hasSucceeded() ? false : true);
    if (! thread->hasSucceeded() || ! forThisUnit)
        return;
    if (returning)
    {
        mPreviewCabinetName = name;
        return startCabinetUpload (loadAndSendPreview (name));
    }
    bool wanted = false;
    if (isRXFamily (mDeviceType))
        wanted = mVendoryMode;
    else if (mVendoryActive)
        wanted = name == mStoreSelectedCabinet.name;
    else
    {
        const auto& current = mKept.currentCabinet;
        wanted = current.isMakerCabinet && current.location == LocationOnline && current.name == name;
    }
    if (! wanted)
        return;
    mPreviewCabinetName = name;
    loadPreviewCabinet (name);
}

void MainTraitement::startCabinetLists()
{
    mFirstCatalogueLoadPending = gUserLogin.get().isNotEmpty();
    if (onlineThreads().cxrList.mState != ThreadRunRunning)
        onlineThreads().cxrList.startListing();
}

void MainTraitement::listCabinetsAgainAfterReset()
{
    // A log-out resets the listing and empties what it found; the computer's
    // cabinets are listed again whenever the list thread shows its reset status.
    auto& list = onlineThreads().cxrList;
    if (list.mStatus == CxrListThread::kStatusReset && list.mState != ThreadRunRunning)
        list.startListing();
}

// Once after start-up, behind the description files' refresh the listing
// queued: the catalogue is then read from the files that refresh brings.
void MainTraitement::loadCatalogueOnce()
{
    if (! std::exchange (mFirstCatalogueLoadPending, false))
        return;
    auto& infos = onlineThreads().internetInfos;
    const auto queued = infos.getActions();
    const bool onlyTheRefresh = queued.isEmpty() || queued == juce::Array<int> ({ InternetInfosUpdateCabinetInfo });
    if (infos.mSuccess || infos.isThreadRunning() || ! onlyTheRefresh)
        return;
    mFirstCatalogueLoadRunning = true;
    infos.addAction (InternetInfosReadProducts);
    infos.addAction (InternetInfosReadCategories);
    infos.startActions();
}

void MainTraitement::cxrListFinished()
{
    const int status = onlineThreads().cxrList.mStatus, state = onlineThreads().cxrList.mState;
    gDebugLog.logMessage ("Cxr Status Arg1  = %i Arg2  = %i", status, state);
    if (state != threadFinished || onlineThreads().cxrList.threadShouldExit())
        return;
    postToMessageThread ([status] (MainTraitement& c) { c.computerCabinetsListed (status); });
}

void MainTraitement::computerCabinetsListed (int status)
{
    if (! CxrListThread::hasListed (status))
    {
        gDebugLog.logMessage ("Err 413 : Arg = %i", status);
        loadCatalogueOnce();
        return;
    }
    updateComputerCabinets();
    // Decided on the state the listing ended in: the refresh below starts a
    // run whose account check rewrites the service's reachability.
    const bool checkUserCabinets = gServerReachable && onlineThreads().internetInfos.mState == threadFinished;
    // The listing has ended: the catalogue's description files are brought up
    // to date (a finished catalogue thread runs the refresh at once).
    onlineThreads().internetInfos.requestCabinetInfoUpdate();
    loadCatalogueOnce();
    if (checkUserCabinets)
        startUserCabinetCheck();
    if (filterSourcesReady())
        onlineThreads().filter.startFiltering (0);
}

void MainTraitement::catalogueFinished()
{
    if (mFirstCatalogueLoadRunning.exchange (false) && ! onlineThreads().internetInfos.mSuccess)
    {
        // The first read did not work (no service, no account): the thread
        // goes back to never started, so a catalogue page reads it itself.
        postToMessageThread (
            [] (MainTraitement& c)
            {
                auto& infos = c.onlineThreads().internetInfos;
                if (infos.mSuccess || infos.mState != threadFinished)
                    return;
                infos.reset();
                infos.clearActions();
            });
    }
    if (! gServerReachable)
        return;
    postToMessageThread ([] (MainTraitement& c) { c.catalogueRead(); });
}

void MainTraitement::catalogueRead()
{
    onlineThreads().internetInfos.clearActions();
    gDebugLog.logMessage ("IIS Status Arg1 = %i", onlineThreads().internetInfos.mServerAccessResult.load());
    if (onlineThreads().cxrList.mState == threadFinished && CxrListThread::hasListed (onlineThreads().cxrList.mStatus))
        startUserCabinetCheck();
    onlineThreads().filter.setOnlineCabinets (onlineThreads().internetInfos.getCatalogueCabinets());
    if (filterSourcesReady())
        onlineThreads().filter.startFiltering (0);
}
