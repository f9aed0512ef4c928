// The cabinet lists (guitar, bass, user impulses) and quick preview of the
// computer's cabinets and impulse files on the device.
#include "editors/rx310/RXComponent.h"

#include "base/FileKinds.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/UnreadableFiles.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXShow.h"
#include "editors/rx310/RXSlotAccess.h"
#include "model/HeldNames.h"
#include "ui/Navigator.h"

using namespace rxparam;

using rxview::show;

void RXComponent::showMicrophoneGroup (bool microphones)
{
    show ({ mMicMenuComponent.get(), mMicBox.get(), mArrows[4].get(), mArrows[5].get() }, microphones);
    show ({ mUserNameLabel.get(), mCovers[MikingCover2].get() }, ! microphones);
}

void RXComponent::listButtonClicked (int kind)
{
    const int c = mChannelB ? 1 : 0;
    if (mCabinetListKind == kind)
    {
        mListButtons[(size_t) kind]->setToggleState (true, juce::dontSendNotification);
        return;
    }
    mCabinetListKind = kind;
    for (int i = 0; i < 3; ++i)
        if (i != kind)
            mListButtons[(size_t) i]->setToggleState (false, juce::dontSendNotification);

    int selection = 0;
    if (mQuickPreviewOn[(size_t) c])
    {
        // The kept preview keeps its own list until this list's choice has
        // gone out: a choice that fails leaves the device on that file.
        mCabBox->clear (juce::sendNotificationAsync);
        mCabinetSource = kind == 2 ? SourceImpulseFile : SourceComputerCabinet;
        showMicrophoneGroup (kind != 2);
    }
    else
    {
        auto& texts = mLastCabinetTexts;
        if (kind == 0 || kind == 1)
        {
            mCabinetSource = SourceDeviceCabinet;
            showMicrophoneGroup (true);
            selection = -1;
            for (int s = 0; s < kCabinetSlots; ++s)
            {
                rxslots::CabinetRecord r;
                if (! rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, s, r)
                    || ! rxslots::isUsedCabinet (r) || r[63] != kind)
                    continue;
                if (selection == -1)
                    selection = s;
                if (rxslots::cabinetName (r) == texts[(size_t) kind])
                {
                    selection = s;
                    break;
                }
            }
        }
        else
        {
            mCabinetSource = SourceDeviceImpulse;
            showMicrophoneGroup (false);
            int found = -1;
            for (int s = 0; s < kImpulseSlots; ++s)
            {
                rxslots::ImpulseRecord r;
                if (! rxslots::copyImpulse (*mController, s, r) || ! rxslots::isUsedImpulse (r))
                    continue;
                if (found == -1)
                    found = s;
                if (rxslots::impulseName (r) == texts[2])
                {
                    found = s;
                    break;
                }
            }
            selection = 200 + found;
            mUserNameLabel->setText (texts[2], juce::dontSendNotification);
            mUserNameLabel->setVisible (true);
        }
        setParameter (SimuMode, (float) mCabinetSource, 0);
    }

    const bool off = mCabinetSource == SourceOff || mCabinetSource == SourceLinked || shown (SimuOnOff) < 0.5f;
    mCovers[MikingCover2]->setVisible (
        ! off && (mCabinetSource == SourceDeviceImpulse || mCabinetSource == SourceImpulseFile));
    mCovers[MikingCover3]->setVisible (! off && (int) getParameter (MikingCover, nullptr, false, 0) == 1);

    fillCabinetList (mCabinetListKind, juce::sendNotification, selection);
    // The list chosen stands for the preview until its choice has gone out:
    // the tick does not put back the list of the file the device still plays.
    if (mQuickPreviewOn[(size_t) c])
        mPreviewListShown = previewListKey();
    if (juce::isPositiveAndBelow (mCabinetListKind, 3))
        mListButtons[(size_t) mCabinetListKind]->setToggleState (true, juce::dontSendNotification);
    updatePositionerCabinet();
    updateCabinetPicture();
    if (mPositioner != nullptr)
    {
        if (mCabinetListKind == 0 || mCabinetListKind == 1)
        {
            mPositioner->setVisible (! mCovers[MikingCover1]->isVisible());
            mPositioner->repaint();
        }
        else
            mPositioner->setVisible (false);
    }
}

void RXComponent::quickPreviewClicked (bool on)
{
    const int c = mChannelB ? 1 : 0;
    const int selector = c + 1;
    auto& k = kept (c);
    const bool wasOn = mQuickPreviewOn[(size_t) c];
    setQuickPreviewOn (c, on);
    bool sourceSent = false;
    if (on && ! wasOn)
    {
        const float source = getParameter (SimuMode, nullptr, false, selector);
        k.sourceBefore = source < 4.0f ? (int) source : k.lastSource;
        k.listKindBefore = mCabinetListKind;
        mPreviewPlayed[(size_t) c] = false;
    }
    if (on)
    {
        mController->updateComputerCabinets();
        // The list of the file previewed last comes back, but only among
        // lists of its own family: from the user list the impulse files play,
        // never a cabinet previewed before, and from a cabinet list no
        // impulse file.
        const auto impulses = [] (int kind) { return kind == 2; };
        if (k.file.isNotEmpty() && k.fileKind != mCabinetListKind
            && (! juce::isPositiveAndBelow (mCabinetListKind, 3)
                || impulses (k.fileKind) == impulses (mCabinetListKind)))
            mCabinetListKind = k.fileKind;
    }
    else if (wasOn)
    {
        mCabinetListKind = k.listKindBefore;
        // Only while the device still plays this channel's preview does the
        // source from before go back: a device that left it by itself (a
        // preset chosen on it) keeps what it plays now.
        const int entry = entryForSet (SimuMode, selector, mChannelB);
        sourceSent = devicePlaysPreviewOn (c) && resendSavedSource (c, entry);
    }

    mQuickPreviewLabel->setVisible (on);
    mPreviewSendButton->setEnabled (isTemporaryCabinet());
    allowSaving (! on);

    if (on)
    {
        // The list's remembered or first cabinet plays at once.
        fillCabinetList (mCabinetListKind, juce::sendNotification, 0);
        const bool cabinets = mCabinetListKind == 0 || mCabinetListKind == 1;
        mCabinetSource = cabinets ? SourceComputerCabinet : SourceImpulseFile;
        // A bass list stays the bass list: its own button follows, not the guitar one.
        mPreviewListKind = cabinets ? mCabinetListKind : 2;
        showMicrophoneGroup (cabinets);
        mController->setFileToInstall (juce::File());
        mSavedListKind = mCabinetListKind;
        mCabinetPictureKind = mPreviewListKind;
        // The list button's own command follows from the message loop. It is
        // on already, so the button of the list before is let go silently:
        // its own command would switch lists and choose (send) again.
        mListButtons[(size_t) mPreviewListKind]->setToggleState (true, juce::dontSendNotification);
        mListButtons[(size_t) mPreviewListKind]->triggerClick();
        repaint();
    }
    else if (! sourceSent)
        leavePreviewView();
    else
    {
        // The page shows what went back: a user impulse of the device or a
        // device cabinet in their own list; any other source, the preview's.
        const bool impulses =
            k.sourceBefore == SourceDeviceImpulse || (k.sourceBefore != SourceDeviceCabinet && mSavedListKind == 2);
        mCabinetListKind = impulses ? 2 : mSavedListKind == 1 ? 1 : 0;
        if (const int kind = rxslots::instrumentOfSlot (*mController, (int) shown (Cabinet));
            k.sourceBefore == SourceDeviceCabinet && (kind == 0 || kind == 1))
            mCabinetListKind = kind;
        mCabinetSource = impulses ? SourceDeviceImpulse : SourceDeviceCabinet;
        if (mPositioner != nullptr)
            mPositioner->setVisible (! impulses);
        showMicrophoneGroup (! impulses);
        if (juce::isPositiveAndBelow (mCabinetListKind, 3))
            mListButtons[(size_t) mCabinetListKind]->setToggleState (true, juce::dontSendNotification);
        fillCabinetList (mCabinetListKind, juce::dontSendNotification,
                         impulses ? (int) shown (Wave) + 200 : (int) shown (Cabinet));
        updatePositionerCabinet();
        updateCabinetPicture();
    }

    if (sourceSent)
        requestChannelStateOnceSourceSent (juce::Time::currentTimeMillis());
    else
        requestChannelState();
    if (! mController->vendoryMode())
        applySectionCovers();
}

// While the shown channel previews a file of the computer the page saves
// nothing and loads no preset: a save panel open from before goes, as no slot
// can keep the preview's file.
void RXComponent::allowSaving (bool allowed)
{
    for (juce::Component* control :
         { (juce::Component*) mSaveButton.get(), (juce::Component*) mPresetTargetButton.get(),
           (juce::Component*) mPresetComboBox.get() })
        control->setEnabled (allowed);
    mSaveButton->setTooltip (allowed ? "" : "You can't save a preset with a temporary file");
    if (! allowed && mSavePresetComponent != nullptr)
        mSavePresetComponent->setVisible (false);
}

// The source from before the channel's preview, sent whatever the mirror
// holds (the device took the preview's source by itself). The channel is asked
// for again once it has gone out. True when it went to the send thread.
bool RXComponent::resendSavedSource (int channel, int entry)
{
    auto* sender = MainTraitement::getUSBThread();
    if (sender == nullptr || ! juce::isPositiveAndBelow (entry, ParameterTable::size))
        return false;
    // The page's own stores of the source do not answer for the device.
    const auto ownStores =
        ParameterTable::storesOf (MainTraitement::getParameterMirrorAt (entry)) + USBThread::mirrorStoresPerResend;
    sender->resendParameter (entry, MainTraitement::clampParameterValue (entry, kept (channel).sourceBefore));
    mRequestsAfterSourceEntry = entry;
    mRequestsAfterSourceSince = juce::Time::currentTimeMillis();
    mPreviewLeftAt = mRequestsAfterSourceSince;
    mPreviewLeftEntry = entry;
    mPreviewLeftStores = ownStores;
    return true;
}

ChannelPreview& RXComponent::kept (int channel) const
{
    return mController->channelPreview (channel);
}

void RXComponent::setQuickPreviewOn (int channel, bool on)
{
    mQuickPreviewOn[(size_t) (channel != 0)] = on;
    kept (channel).on = on;
}

bool RXComponent::devicePlaysPreviewOn (int channel) const
{
    const int source = MainTraitement::getParameterMirrorAt (channel * kChannelBOffset + SimuMode).value;
    return source == SourceComputerCabinet || source == SourceImpulseFile;
}

// Each channel's preview flag follows the device: a channel whose preview
// the device played and then left by itself (a preset chosen on the device)
// is out of preview, and the shown one shows what the device plays now.
// The last other source of each channel is what a preview the device starts
// by itself gives back.
void RXComponent::followDevicePreviews()
{
    if (mController->vendoryMode())
        return;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto i = (size_t) ch;
        const int source = MainTraitement::getParameterMirrorAt (ch * kChannelBOffset + SimuMode).value;
        const bool preview = devicePlaysPreviewOn (ch);
        if (source >= 0 && ! preview)
        {
            kept (ch).lastSource = source;
            // A preview kept from an earlier page that the device has left.
            if (! mQuickPreviewOn[i])
                kept (ch).on = false;
        }
        if (! mQuickPreviewOn[i])
            continue;
        if (preview)
        {
            mPreviewPlayed[i] = true;
            continue;
        }
        if (source < 0 || ! mPreviewPlayed[i])
            continue;
        setQuickPreviewOn (ch, false);
        mPreviewPlayed[i] = false;
        if (ch == (mChannelB ? 1 : 0))
            leavePreviewView();
    }
}

// The shown channel's quick preview, as the device plays it, put back on the
// page without a word to the device: its own file in its own list. A preview
// the device started by itself gives back the channel's last other source;
// one begun on an earlier page, what the channel had then.
void RXComponent::showChannelPreview()
{
    const int c = mChannelB ? 1 : 0;
    auto& k = kept (c);
    if (! mQuickPreviewOn[(size_t) c])
    {
        if (! k.on)
        {
            k.sourceBefore = k.lastSource;
            k.listKindBefore = mCabinetListKind;
            // The device started it by itself: a file this channel previewed
            // before is not what it plays.
            k.file = {};
        }
        setQuickPreviewOn (c, true);
    }
    mPreviewPlayed[(size_t) c] = true;
    // A preview the device started by itself has no file: the list of the
    // kind the device plays, nothing chosen.
    if (k.file.isEmpty())
    {
        const bool impulse = (int) shown (SimuMode) == SourceImpulseFile;
        if (impulse != (k.fileKind == 2))
            k.fileKind = impulse ? 2 : 0;
    }
    mPreviewSwitch->setToggleState (true, juce::dontSendNotification);
    mQuickPreviewLabel->setVisible (true);
    mPreviewSendButton->setEnabled (true);
    allowSaving (false);
    const bool cabinet = k.fileKind != 2;
    mCabinetSource = cabinet ? SourceComputerCabinet : SourceImpulseFile;
    mSavedListKind = cabinet ? k.fileKind : 2;
    showMicrophoneGroup (cabinet);
    if (mPositioner != nullptr)
        mPositioner->setVisible (cabinet);
    showPreviewList();
}

// Out of quick preview on the page only (nothing is sent): the shown
// channel's source, list and controls as the device has them.
void RXComponent::leavePreviewView()
{
    const int source = (int) shown (SimuMode);
    mCabinetSource = source >= SourceDeviceCabinet && source <= SourceLinked ? source : SourceDeviceCabinet;
    if (source == SourceDeviceImpulse)
        mCabinetListKind = 2;
    mPreviewSwitch->setToggleState (false, juce::dontSendNotification);
    refreshView();
    applyCabinetRule (source, true);
    if (! mController->vendoryMode())
        applySectionCovers();
}

void RXComponent::requestChannelState()
{
    if (auto* sender = MainTraitement::getUSBThread())
    {
        // One pass sends the requests in id order.
        USBThread::DepositGroup together (sender);
        for (uint8_t id : { MsgRefreshStateFirst, MsgRefreshStateSecond, MsgRequestPresetNames, MsgRXRefreshFirst,
                            MsgRXRefreshSecond, MsgRXRefreshThird })
            sender->queueMessage ({ id });
    }
}

// Called again by the fast tick until the source has gone out (or a bound
// has passed: a link that froze meanwhile never takes it).
void RXComponent::requestChannelStateOnceSourceSent (juce::int64 now)
{
    if (mRequestsAfterSourceSince == 0)
        return;
    auto* sender = MainTraitement::getUSBThread();
    const bool sent = sender == nullptr || ! sender->isParameterPending (mRequestsAfterSourceEntry);
    if (! sent && now - mRequestsAfterSourceSince < kSourceSendWaitMs)
        return;
    mRequestsAfterSourceSince = 0;
    requestChannelState();
}

void RXComponent::cabinetChosen()
{
    const int c = mChannelB ? 1 : 0;
    auto& box = *mCabBox;
    if (mPreviewSwitch->getToggleState())
    {
        if (juce::isPositiveAndBelow (mCabinetListKind, 3))
            mController->setLastCabinetListText (mCabinetListKind, box.getText());
        navigator().coverPage();
        mPreviewCoverShown = true;
        if (mCabinetListKind == 2)
        {
            const auto file = box.getSelectedFile();
            bool unreadable = false;
            const bool sent = mController->sendRXUserImpulse (
                6, file.getFullPathName(), 5, 0, heldnames::playedName (file.getFileNameWithoutExtension()), true,
                &unreadable);
            if (sent)
            {
                kept (c).file = file.getFullPathName();
                kept (c).fileKind = 2;
                mCabinetPictureKind = filekinds::isBruFile (file) ? 2 : 4;
                mUserNameLabel->setText (file.getFileName(), juce::dontSendNotification);
            }
            else
            {
                gDebugLog.logMessage ("RX editor: the impulse file %s could not be sent",
                                      file.getFullPathName().toRawUTF8());
                navigator().uncoverPage();
                mPreviewCoverShown = false;
                // The page goes back to what the device still plays, in its
                // own list: a list button that led here switched it already.
                if (devicePlaysPreview())
                    showChannelPreview();
                else
                    showImpulseFilePlaying();
                if (unreadable && file.existsAsFile())
                    dialogs::runner().showNotice (dialogs::unreadableImpulseNotice (file));
            }
        }
        else
            sendPreviewCabinet (chosenComputerCabinet());
        updatePositionerCabinet();
        updateCabinetPicture();
        box.setTooltip (box.getText());
        return;
    }

    box.setTooltip (box.getText());
    const int v = box.getSelectedId() - 1;
    if (mCabinetListKind == 2)
    {
        if (v >= 200 && v - 200 != (int) shown (Wave))
            setParameter (Wave, (float) (v - 200), 0);
        mUserNameLabel->setText (box.getText(), juce::dontSendNotification);
        mLastCabinetTexts[2] = box.getText();
        updatePositionerCabinet();
        updateCabinetPicture();
        return;
    }
    if (v == (int) shown (Cabinet))
    {
        updatePositionerCabinet();
        updateCabinetPicture();
        if (mCabinetListKind == 0 || mCabinetListKind == 1)
            updateMicrophoneNames (v);
        return;
    }
    setParameter (Cabinet, (float) v, 0);
    // The device takes a moment for a new slot: the tick finishes the choice.
    mNewSlot = v;
    mNewSlotKind = mCabinetListKind;
    mNewSlotDue = now() + kNewSlotWaitMs;
}

// The impulse list back on the file the shown channel's preview plays, or on
// none when the device plays none of this list's: nothing is sent.
void RXComponent::showImpulseFilePlaying()
{
    const auto& k = kept (mChannelB ? 1 : 0);
    const juce::File playing (k.file);
    const bool listed = k.fileKind == 2 && k.file.isNotEmpty() && playing.existsAsFile();
    mCabBox->setCurrentFile (listed ? playing : juce::File());
    mCabBox->rebuildFromFolder (juce::dontSendNotification);
    if (! listed)
        mCabBox->setSelectedId (0, juce::dontSendNotification);
}

void RXComponent::finishNewSlot()
{
    if (mNewSlotDue == 0 || now() < mNewSlotDue)
        return;
    mNewSlotDue = 0;
    if (mPositioner != nullptr && juce::isPositiveAndBelow (mNewSlotKind, 3))
    {
        rxslots::CabinetRecord r;
        rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, mNewSlot, r);
        mLastCabinetTexts[(size_t) mNewSlotKind] = rxslots::cabinetName (r);
    }
    updatePositionerCabinet();
    updateCabinetPicture();
    if (mNewSlotKind == 0 || mNewSlotKind == 1)
        updateMicrophoneNames (mNewSlot);
}

bool RXComponent::previewTransferOver() const
{
    return ! MainTraitement::isTransferBusy() || MainTraitement::hasTransferFailed();
}
