/*
 * Moves parameter values between the page's controls and the controller's mirror of the device,
 * and handles the slider, mouse and key input that causes it. Reads turn a mirror entry into a
 * shown value; writes turn a shown value into a device value and queue it on the USB sender.
 * Selectors 1 and 2 address channels A and B, and 0 leaves the choice to entryFor and mChannelB.
 * Channel changes go through a queue and wait for the device, so mChannelB may still hold the old
 * channel after selectChannel returns.
 */
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "editors/rx310/RXEditorFacts.h"
#include "ui/Navigator.h"

using namespace rxparam;

// Gives -1 for a number with no entry in 0..255; changed is not written in that case. With
// markRead false the mark stays for a later read.
float RXComponent::getParameter (int number, bool* changed, bool markRead, int selector)
{
    int r = number;
    const int entry = entryFor (number, selector, mChannelB, r);
    if (! juce::isPositiveAndBelow (entry, 256))
        return -1.0f;
    const auto value = MainTraitement::getParameterMirrorAt (entry);
    // One switch serves both channels: reading one marks both read.
    const int otherChannel = r == SimuOnOff || r == FxOnOff ? (entry == r ? r + kChannelBOffset : r) : -1;
    // When entry equals r the partner is r + kChannelBOffset, otherwise it is r itself. Only the
    // entry asked for is reported through changed; the partner is fetched just to clear its mark.
    const auto other = otherChannel >= 0 ? MainTraitement::getParameterMirrorAt (otherChannel) : ParameterValue {};
    if (changed != nullptr)
        *changed = value.changed;
    if (markRead)
    {
        MainTraitement::clearParameterChanged (entry, value);
        if (otherChannel >= 0)
            MainTraitement::clearParameterChanged (otherChannel, other);
    }
    return shownValue (r, value.value);
}

void RXComponent::setParameter (int number, float value, int selector)
{
    auto* sender = MainTraitement::getUSBThread();
    if (sender == nullptr || mController == nullptr)
        return;
    // A value never reported (-1) does not reach the device.
    if (value < 0.0f)
        return;
    // The cast drops the fraction, so 63.9 goes out as 63, unless the percent conversion below
    // replaces it.
    int deviceValueToSend = (int) value;
    if (isRXFamily (mController->deviceType()))
    {
        if (isPercentParameter (number))
            deviceValueToSend = deviceValue (number, value);
        // These two travel as messages of their own and not as parameters, so the mirror is
        // written here and the method ends before sendDeviceValue.
        if (number == PresetNumber || number == CompareState)
        {
            const int v = (int) value;
            MainTraitement::setParameterMirror (number, v);
            const uint8_t id = number == PresetNumber ? MsgSelectPreset : MsgCompare;
            sender->queueMessage ({ id, (uint8_t) MainTraitement::clampParameterValue (number, v) });
            return;
        }
    }
    sendDeviceValue (number, deviceValueToSend, selector);
}

void RXComponent::sendDeviceValue (int number, int deviceValue, int selector)
{
    auto* sender = MainTraitement::getUSBThread();
    // Selectors 0 and 2 pass through; whatever else is given becomes 1.
    const int entry = entryForSet (number, selector == 2 ? 2 : (selector == 0 ? 0 : 1), mChannelB);
    if (sender == nullptr || ! juce::isPositiveAndBelow (entry, 256))
        return;
    sender->sendParameter (entry, MainTraitement::clampParameterValue (entry, deviceValue));
}

// The change being carried out stays at the front of the queue until finishChannelChange, so a
// size of 1 means none was running. With 1 waiting, a call for 0 only joins the queue and starts
// after 1 has been applied.
void RXComponent::selectChannel (int channel)
{
    mChannelChanges.push_back (channel);
    if (mChannelChanges.size() == 1)
        startChannelChange();
}

void RXComponent::startChannelChange()
{
    // Paired with uncoverPage in finishChannelChange, which follows in this same call when the
    // device is idle, otherwise after the wait.
    navigator().coverPage();
    mChannelWaitStart = juce::Time::getMillisecondCounter();
    if (deviceStepOver())
        finishChannelChange();
    else
        startTimer (kChannelWaitTimer, kDeviceStepPollMs);
}

bool RXComponent::deviceStepOver() const
{
    auto* receiver = MainTraitement::getUSBThreadR();
    if (receiver == nullptr || receiver->mOperationDone || mController->deviceLost() || gApplicationQuitting)
        return true;
    // Unsigned subtraction keeps the elapsed time right when the counter wraps: a start of
    // 4294967290 and a reading of 10 give 16 ms.
    if (juce::Time::getMillisecondCounter() - mChannelWaitStart < (juce::uint32) kDeviceStepWaitMs)
        return false;
    gDebugLog.logMessage ("RX editor: no end of operation from the device within %d ms; the channel change goes on",
                          kDeviceStepWaitMs);
    return true;
}

void RXComponent::finishChannelChange()
{
    stopTimer (kChannelWaitTimer);
    navigator().uncoverPage();
    const int channel = mChannelChanges.front();
    mChannelChanges.pop_front();
    // The page may be deleted while the channel is applied, so no member is touched afterwards
    // until this pointer has been checked.
    juce::Component::SafePointer<RXComponent> self (this);
    applyChannel (channel);
    if (self == nullptr)
        return;
    // A store entry gives the device its moment on the new channel from now.
    if (mStoreEntryDue != 0)
        mStoreEntryDue = now() + kStoreChannelWaitMs;
    if (! mChannelChanges.empty())
        startChannelChange();
}

void RXComponent::applyChannel (int channel)
{
    // A number other than 0 or 1 changes no channel and only renews the preview; the channel
    // already shown returns before even that.
    if (channel == 0 || channel == 1)
    {
        const bool toB = channel == 1;
        if (toB == mChannelB)
            return;
        mChannelB = toB;
        // This one pointer answers for all six switches, so they must be created together.
        if (mPowerAmpOnOff != nullptr)
        {
            mPowerAmpOnOff->setAllowedStates (toB ? mOnOffStatesB : mOnOffStatesA);
            mMikingOnOff->setAllowedStates (toB ? mMikingStatesB : mMikingStatesA);
            mLowCutOnOff->setAllowedStates (toB ? mOnOffStatesB : mOnOffStatesA);
            mEqOnOff->setAllowedStates (toB ? mEqStatesB : mEqStatesA);
            mExciterOnOff->setAllowedStates (toB ? mOnOffStatesB : mOnOffStatesA);
            mCompOnOff->setAllowedStates (toB ? mOnOffStatesB : mOnOffStatesA);
        }
        mController->setDeviceEditChannel (channel);
        if (auto* sender = MainTraitement::getUSBThread())
        {
            // One pass: the state requests go out before the channel change.
            USBThread::DepositGroup together (sender);
            sender->queueMessage ({ MsgEditChannel, (uint8_t) channel });
            sender->queueMessage ({ MsgRefreshStateFirst });
            sender->queueMessage ({ MsgRefreshStateSecond });
        }
        repaint();
    }
    if (mPreviewSwitch != nullptr)
        showShownChannelPreview();
}

// Quick preview as the shown channel has it on the device, shown without a
// word to it: a channel already in preview gets its own view back, another
// one leaves the preview view.
void RXComponent::showShownChannelPreview()
{
    const int c = mChannelB ? 1 : 0;
    if (devicePlaysPreview())
    {
        showChannelPreview();
        return;
    }
    // The channel's own source stays as the device has it.
    setQuickPreviewOn (c, false);
    mPreviewPlayed[(size_t) c] = false;
    if (mPreviewSwitch->getToggleState())
        leavePreviewView();
}

// Follows the controller's edit channel rather than mChannelB; applyChannel sets both.
int RXComponent::shownChannelSelector() const
{
    return shownChannelOf (mController->deviceEditChannel()) + 1;
}

void RXComponent::sliderValueChanged (juce::Slider* slider)
{
    // The modifiers of the input event that moved the slider.
    const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    // Values count from 0 at the slider's minimum: with a minimum of -20, a reading of 5 sends 25.
    const float v = (float) (slider->getValue() - slider->getMinimum());
    const double span = slider->getMaximum() - slider->getMinimum();
    if (slider == mOutputVolumeL.get() || slider == mOutputVolumeR.get())
    {
        const int own = slider == mOutputVolumeL.get() ? 1 : 2;
        setParameter (OutputVol, v, own);
        if (shift)
            setParameter (OutputVol, v, 3 - own);
        return;
    }
    if (slider == mPanL.get() || slider == mPanR.get())
    {
        const int own = slider == mPanL.get() ? 1 : 2;
        const float p = (float) ((slider->getValue() - slider->getMinimum()) / span * 100.0);
        setParameter (Pan, p, own);
        // The other side gets the mirrored position: on a range of -50 to 50, a value of 25 sends
        // 75 for this side and 25 for the other. This needs a range symmetrical about zero.
        if (shift)
            setParameter (Pan, (float) ((-slider->getValue() - slider->getMinimum()) / span * 100.0), 3 - own);
        return;
    }
    if (! slider->getProperties().contains ("NumParam"))
        return;
    const int n = slider->getProperties()["NumParam"];
    auto* knob = dynamic_cast<BrevionSlider*> (slider);
    if (n == InputVol || n == OutputVol)
    {
        const int own = mChannelB ? 2 : 1;
        setParameter (n, v, own);
        if (shift)
            setParameter (n, v, 3 - own);
        return;
    }
    // The positioner is moved along with the knob; adding 0.5 before the cast rounds to the
    // nearest whole number for values from 0 up.
    if (n == Distance)
        mPositioner->setDistance ((int) (slider->getValue() + 0.5));
    else if (n == Center)
        mPositioner->setCenter ((int) (slider->getValue() + 0.5));
    setParameter (n, v, 0);
    if (knob != nullptr)
        knob->setValueBoxVisible (true);
}

void RXComponent::micPositionChanged (MicPositioner* changed)
{
    changed->moveKnobs (*mDistanceSlider, *mCenterSlider);
}

void RXComponent::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a child component, so its position is first brought into this page's
    // coordinates.
    const auto p = e.getEventRelativeTo (this).position;
    const int frame = channelFrameAt (p.x, p.y, mScaleFactor);
    if (frame >= 0)
        selectChannel (frame);
}

BrevionComboBox* RXComponent::comboForPicture (juce::Component* picture) const
{
    if (picture == nullptr)
        return nullptr;
    if (picture == mPwAmpMenuComponent.get())
        return mPowerAmpModels.get();
    if (picture == mCabMenuComponent.get())
        return mCabBox.get();
    if (picture == mMicMenuComponent.get())
        return mMicBox.get();
    return nullptr;
}

void RXComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* box = comboForPicture (e.eventComponent))
        if (box->isVisible() && box->isEnabled())
            box->stepSelection (wheel.deltaY);
}

bool RXComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const bool shift = key.getModifiers().isShiftDown();
    const auto c = juce::String::charToString (key.getTextCharacter());
    const auto d = key.getTextDescription();
    const int selector = shownChannelSelector();
    if ((shift && (c == "c" || c == "C")) || d == "shift + C")
    {
        // Device values, not shown ones: a percent taken back to the device
        // does not always give the value it came from. A preview's temporary
        // source would play its file under an empty name on the other
        // channel: the channel's own source is copied.
        for (int n = 0; n < kChannelParameters; ++n)
        {
            int r = n;
            mCopyBuffer[(size_t) n] = MainTraitement::getParameterMirrorAt (entryFor (n, selector, mChannelB, r)).value;
        }
        mCopyBuffer[SimuMode] = ownSource (selector - 1);
        mCopyBufferFull = true;
        return true;
    }
    if ((shift && (c == "v" || c == "V")) || d == "shift + V")
    {
        // A value the target channel cannot hold (B's link states on A) is
        // left out: clamped, it would mean something else there.
        if (mCopyBufferFull)
            for (int n = 0; n < kChannelParameters; ++n)
                if (channelCanHold (n, selector - 1, mCopyBuffer[(size_t) n]))
                    sendDeviceValue (n, mCopyBuffer[(size_t) n], selector);
        // The key counts as used even when nothing has been copied yet.
        return true;
    }
    const bool plain = ! key.getModifiers().isAnyModifierKeyDown();
    const int channel = shownChannelOf (mController->deviceEditChannel());
    if (plain && key.isKeyCode (juce::KeyPress::rightKey))
    {
        // Returning false passes the key on, so an arrow pointing past the last channel stays
        // available to other components.
        if (channel != 0)
            return false;
        selectChannel (1);
        return true;
    }
    if (plain && key.isKeyCode (juce::KeyPress::leftKey))
    {
        if (channel != 1)
            return false;
        selectChannel (0);
        return true;
    }
    // Swallowed without effect, so the key is not passed on to other components.
    if (plain && (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)))
        return true;
    return false;
}
