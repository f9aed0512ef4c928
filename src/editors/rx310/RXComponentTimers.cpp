// The refresh timers: the view polls what the receive thread and the other
// views wrote. A control is touched only when what it shows changed.
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXSlotAccess.h"
#include "model/DeviceTypes.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/Navigator.h"

using namespace rxparam;

namespace
{
// A null label is passed over, and the text is set without telling listeners, so a refresh is
// never taken for an edit.
void setTextIfDifferent (juce::Label* label, const juce::String& text)
{
    if (label != nullptr && label->getText() != text)
        label->setText (text, juce::dontSendNotification);
}

// Whether the label draws the text whole on one line: narrowed no further
// than the label allows, it fits inside the label's margins.
bool labelHoldsWhole (const juce::Label& label, const juce::String& text)
{
    // The width left once the label's border is taken off, in whole pixels.
    const auto room = label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    // A label scale of 0 means that none was set on it, so the font's default minimum applies, as
    // it does when the label draws.
    const float narrowest = label.getMinimumHorizontalScale() > 0.0f
                                ? label.getMinimumHorizontalScale()
                                : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    // Blanks at either end do not count. With a narrowest scale of 0.7, a name 100 pixels wide
    // needs 70, so it fits a room of 71 but not one of exactly 70.
    return label.getFont().getStringWidthFloat (text.trim()) * narrowest < (float) room;
}
} // namespace

// Replaces the clock hooks of the view. When compareHeldMs is set, refreshCompareHold() takes the
// press length from it instead of from the button.
void RXComponent::setTimeSource (TimeSource source)
{
    mTime = std::move (source);
}

// The gate for both refresh ticks: a device that is lost or of another family, or an application
// on its way out, leaves the controls as they are.
bool RXComponent::tickAllowed() const
{
    const int type = mController->deviceType();
    return ! mController->deviceLost() && isRXFamily (type) && ! gApplicationQuitting;
}

void RXComponent::timerCallback (int timerId)
{
    // A lost device ends the wait too, so this one runs whatever the state.
    if (timerId == kChannelWaitTimer)
    {
        // This timer only polls. Until deviceStepOver() says yes, it does nothing and waits for
        // its next call.
        if (deviceStepOver())
            finishChannelChange();
        return;
    }
    if (! tickAllowed())
        return;
    if (mOnlineComponent != nullptr)
    {
        // The images are compared first because this runs on both the fast and the slow tick, and
        // setting the same image again would be wasted work.
        const auto& wanted = gUserLoggedIn ? mOnlineImage : mOfflineImage;
        if (! (mOnlineComponent->getImage() == wanted))
            mOnlineComponent->setImage (wanted);
    }
    if (timerId == kFastTimer)
        fastTick();
    else if (timerId == kSlowTimer)
        slowTick();
}

void RXComponent::fastTick()
{
    // A slow tick never overlaps the next one.
    stopTimer (kFastTimer);
    // storeEntryTick() and selectChannel() can end with this view deleted. After each of them the
    // pointer is tested before any member is touched, and a null one means leaving at once.
    juce::Component::SafePointer<RXComponent> self (this);

    storeEntryTick();
    if (self == nullptr)
        return;
    finishNewSlot();
    requestChannelStateOnceSourceSent (juce::Time::currentTimeMillis());
    // A preview transfer that ended or failed no longer blocks the window.
    if (mPreviewCoverShown && previewTransferOver())
    {
        mPreviewCoverShown = false;
        navigator().uncoverPage();
    }

    if (mController->takeFoldersChanged())
    {
        // previewListKey() always holds its two bars, so the emptied key matches no list and the
        // preview list counts as not shown. The refill below sends its choice, so a file picked
        // there also plays.
        mPreviewListShown = {};
        if (isTemporaryCabinet())
            fillCabinetList (mCabinetListKind, juce::sendNotification, 0);
    }

    if (const float scale = currentGuiScale(); scale != mScaleFactor)
    {
        // Both scales are stored before updateBackground(), which picks its picture by
        // mScaleFactor. resized() is called outright because two scales can share one background:
        // the size then stays the same, and setSize() alone would not lay the controls out again.
        mScaleFactor = scale;
        BrevionLookAndFeel::getInstance()->mScaleFactor = scale;
        updateBackground();
        resized();
        repaint();
    }

    // Sent with a notification, so the button's listeners react to the reset as well as its
    // picture.
    if (mController->takeDeviceStateReset())
        mPresetTargetButton->setToggleState (true, juce::sendNotification);

    if (mPresetComboBox->getText().isEmpty() && mPresetTargetButton->getToggleState())
        updatePresetList (juce::dontSendNotification);

    // Both flags are taken before the test. Called inside the condition, the second would be
    // skipped whenever the first was true, and would cause another refresh on the next tick.
    const bool parameters = mController->takeParametersChanged();
    const bool names = mController->takePresetNamesChanged();
    if (parameters || names)
    {
        if (mPresetTargetButton->getToggleState())
            updatePresetList (juce::dontSendNotification);
        followDevicePreviews();
        // While the source from before the preview is on its way out or not
        // yet answered, the mirror may hold the preview's source: that is not
        // the device choosing a preview by itself.
        if (devicePlaysPreview() && ! mPreviewSwitch->getToggleState())
            showChannelPreview();
    }

    if (mController->takePresetSaved())
        updatePresetList (juce::dontSendNotification);

    const int solo = mController->deviceSolo();
    // 0 lights neither button, 1 lights A and any other value lights B, so a solo byte of 2 gives
    // 0.0 for A and 1.0 for B.
    const double soloA = solo == 1 ? 1.0 : 0.0, soloB = solo != 0 && solo != 1 ? 1.0 : 0.0;
    if (mSoloButtons[0]->getValue() != soloA)
        mSoloButtons[0]->setValue (soloA, juce::dontSendNotification);
    if (mSoloButtons[1]->getValue() != soloB)
        mSoloButtons[1]->setValue (soloB, juce::dontSendNotification);

    // Any channel byte other than 0 means B, so a byte of 2 does not ask again on every tick.
    const int deviceChannel = shownChannelOf (mController->deviceEditChannel());
    // The device's channel is followed only when no channel change is still queued here, so a
    // switch under way is not undone by the channel reported before it.
    if ((deviceChannel == 1) != mChannelB && mChannelChanges.empty())
    {
        selectChannel (deviceChannel);
        if (self == nullptr)
            return;
    }

    refreshParameters();

    // The button moves only when the parameter is reported as changed. Otherwise this tick would
    // keep resetting the blink that slowTick() draws on the same button.
    bool changed = false;
    const float compare = getParameter (CompareState, &changed, true, shownChannelSelector());
    if (changed && (compare >= 0.5f) != mCompareButton->getToggleState())
    {
        mCompareButton->setToggleState (compare >= 0.5f, juce::dontSendNotification);
        repaint();
    }

    refreshMeters();
    refreshCompareHold();
    refreshMikingCovers();

    // Started again only at the end, so the interval counts from the end of the work. The early
    // returns above skip this only when the view no longer exists.
    startTimer (kFastTimer, kFastTimerMs);
}

void RXComponent::refreshMeters()
{
    // Only the low byte of an entry is the level: 0x1FF reads as 255.
    auto level = [] (int entry) { return MainTraitement::getSetupValue (entry) & 0xff; };
    for (int i = 0; i < 4; ++i)
    {
        if (auto* meter = mMeters[(size_t) i].get())
        {
            meter->setLevelDb (level (kLevelEntries[i]));
            meter->setClip (MainTraitement::getSetupValue (kClipEntries[i]) != 0);
        }
    }
    // The fifth meter is shared by both channels and follows the shown one.
    if (auto* meter = mMeters[4].get())
        meter->setLevelDb (level (mChannelB ? kCompLevelB : kCompLevelA));
}

void RXComponent::refreshCompareHold()
{
    // A negative value means the button is not held. Without a hook in mTime, the button's own
    // press time is used.
    const int held = mTime.compareHeldMs        ? mTime.compareHeldMs()
                     : mCompareButton->isDown() ? (int) mCompareButton->getMillisecondsSinceButtonDown()
                                                : -1;
    if (held < 0)
        return;
    const int selector = shownChannelSelector();
    // With compare already on, holding the button just keeps it lit, and the long press below is
    // not reached.
    if (getParameter (CompareState, nullptr, false, selector) != 0.0f)
    {
        mCompareButton->setToggleState (true, juce::dontSendNotification);
        return;
    }
    // Still a short press. Clearing the blink start here lets the same press become a long one
    // later.
    if (held < kLongPressMs)
    {
        mCompareButton->setToggleState (false, juce::dontSendNotification);
        mCompareBlinkStart = 0;
    }
    else if (held < kLongPressEndMs && mCompareBlinkStart == 0)
    {
        mCompareButton->setToggleState (false, juce::dontSendNotification);
        // A start time other than 0 marks the long press as handled, so the next ticks do not
        // queue the message again while the blink runs. slowTick() uses the same value to time the
        // blink.
        mCompareBlinkStart = now();
        if (auto* sender = MainTraitement::getUSBThread())
            sender->queueMessage ({ MsgCompareHold, 0 });
        setParameter (CompareState, 0.0f, selector);
    }
}

void RXComponent::refreshMikingCovers()
{
    const float mode = shown (SimuMode);
    // The source must be neither 0 nor 3 and the simulation on. With source 1, SimuOnOff at 1 and
    // MikingCover at 1, the first cover is hidden and the third shown.
    const bool active = mode != 0.0f && mode != 3.0f && shown (SimuOnOff) >= 0.5f;
    mCovers[MikingCover1]->setVisible (! active);
    mCovers[MikingCover3]->setVisible (active && (int) getParameter (MikingCover, nullptr, false, 0) == 1);
    const bool linked = (int) mode == SourceLinked;
    mLinkLabel->setVisible (linked);
    if (mPositioner != nullptr)
        mPositioner->setEnabled (! linked);
}

void RXComponent::slowTick()
{
    // The selectors are 1 for channel A and 2 for B. Only the two device sources and EQ modes 1
    // and 2 are remembered, so a preview or an EQ that is off leaves the last real choice in
    // place.
    for (int ch = 0; ch < 2; ++ch)
    {
        const int source = (int) getParameter (SimuMode, nullptr, false, ch + 1);
        if (source == SourceDeviceCabinet || source == SourceDeviceImpulse)
            mRememberedSources[(size_t) ch] = source;
        const int eq = (int) getParameter (EqMode, nullptr, false, ch + 1);
        if (eq == 1 || eq == 2)
            mRememberedEqModes[(size_t) ch] = eq;
    }

    // Each slow tick flips the button until kCompareBlinkMs have passed since refreshCompareHold()
    // started the blink.
    if (mCompareBlinkStart != 0)
    {
        if (now() - mCompareBlinkStart >= kCompareBlinkMs)
        {
            // The blink is over: a later press starts afresh.
            mCompareButton->setToggleState (false, juce::dontSendNotification);
            mCompareBlinkStart = 0;
        }
        else
            mCompareButton->setToggleState (! mCompareButton->getToggleState(), juce::dontSendNotification);
    }

    refreshChannelLabels (0);
    refreshChannelLabels (1);

    // No list kind chosen yet: the shown source decides. With a source that has no list the kind
    // stays -1, which lights none of the three list buttons below.
    if (mCabinetListKind == -1)
    {
        const int source = (int) shown (SimuMode);
        if (source == SourceDeviceCabinet || source == SourceComputerCabinet)
            mCabinetListKind = 0;
        else if (source == SourceDeviceImpulse || source == SourceImpulseFile)
            mCabinetListKind = 2;
    }
    for (int i = 0; i < 3; ++i)
        mListButtons[(size_t) i]->setToggleState (mCabinetListKind == i, juce::dontSendNotification);
    mPreviewSendButton->setEnabled (isTemporaryCabinet());
}

void RXComponent::refreshChannelLabels (int channel)
{
    auto* cabLabel = channel == 0 ? mCabLabelA.get() : mCabLabelB.get();
    auto* micLabel = channel == 0 ? mMicLabelA.get() : mMicLabelB.get();
    juce::String cabinetText, microphoneText;
    // A linked channel B repeats A's labels. slowTick() refreshes A first, so B shows the same
    // step of a moving name.
    if (channel == 1 && MainTraitement::getParameterMirrorAt (kChannelBOffset + SimuMode).value == SourceLinked)
    {
        cabinetText = mCabLabelA->getText();
        microphoneText = mMicLabelA->getText();
    }
    else
    {
        getChannelNames (cabinetText, microphoneText, channel);
        // A name the label holds whole stays still; a wider one moves until its end shows.
        const auto fits = [cabLabel] (const juce::String& text) { return labelHoldsWhole (*cabLabel, text); };
        if (! fits (cabinetText))
            cabinetText = scrolledName (cabinetText, cabLabel->getText(), fits);
    }
    setTextIfDifferent (cabLabel, cabinetText);
    setTextIfDifferent (micLabel, microphoneText);
}

// Reads the channel's own mirror entries, whichever channel is shown. An unknown or unnamed slot
// gives "Not found". For a preview, a kept file "room.wav" gives "room Preview"; without a kept
// file only "Preview" is left once the leading blank is trimmed.
void RXComponent::getChannelNames (juce::String& cabinetText, juce::String& microphoneText, int channel)
{
    auto raw = [channel] (int n) { return MainTraitement::getParameterMirrorAt (channel * kChannelBOffset + n).value; };
    auto microphone = [&]
    {
        const int m = raw (Microphone);
        // The mirror can hold a number outside the table, so it is checked before it is used as an
        // index.
        if (m >= 0 && m < kMicrophones)
            return mController->microphoneTables()[(size_t) channel][(size_t) m].secondName;
        return juce::String ("Mic Index Error");
    };
    const int source = raw (SimuMode);
    if (source == SourceDeviceCabinet)
    {
        rxslots::CabinetRecord r;
        const bool known = rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, raw (Cabinet), r);
        const auto name = known ? rxslots::cabinetName (r) : juce::String();
        cabinetText = name.isEmpty() ? juce::String ("Not found") : name;
        microphoneText = microphone();
    }
    else if (source == SourceDeviceImpulse)
    {
        rxslots::ImpulseRecord r;
        const bool known = rxslots::copyImpulse (*mController, raw (Wave), r);
        const auto name = known ? rxslots::impulseName (r) : juce::String();
        cabinetText = name.isEmpty() ? juce::String ("Not found") : name;
        microphoneText = {};
    }
    else if (source == SourceComputerCabinet || source == SourceImpulseFile)
    {
        // The cover stays until the transfer ends (the fast tick lifts it): a
        // source of 4 or 5 is already reported while a newer file is on its way.
        // A page built during the preview does not know the file.
        cabinetText = (juce::File (kept (channel).file).getFileNameWithoutExtension() + " Preview").trimStart();
        microphoneText = source == SourceComputerCabinet ? microphone() : juce::String();
    }
    else
    {
        cabinetText = {};
        microphoneText = {};
    }
}
