// The parameter refresh: what the device changed moves the controls that show
// it. Controls are set without notification, so nothing goes back.
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXPictureTables.h"
#include "editors/rx310/RXShow.h"
#include "editors/rx310/RXSlotAccess.h"

using namespace rxparam;

namespace
{
using rxview::show;

// The value box lives on for a number of ticks after a change.
void countDown (BrevionSlider* k)
{
    if (k != nullptr)
        k->countDownValueBox();
}

// True when the knob moved.
bool knobRule (BrevionSlider* k, float v, bool changed)
{
    if (k == nullptr)
        return false;
    // Runs on each refresh, before the early return, because the box has to time out even when the
    // value stays the same.
    countDown (k);
    // v counts from 0, the knob from its minimum. A difference smaller than one interval counts as
    // already shown: with an interval of 1 and the knob 40 above its minimum, 40.4 moves nothing
    // and 41 does.
    if (! changed || std::abs ((k->getValue() - k->getMinimum()) - v) < k->getInterval())
        return false;
    k->setValue (v + k->getMinimum(), juce::dontSendNotification);
    k->setValueBoxVisible (true);
    return true;
}

void switchRule (BrevionEditorComponent* b, float v, bool changed)
{
    if (b != nullptr && changed && b->getValue() != (double) v)
        b->setValue (v, juce::dontSendNotification);
}
} // namespace

// Null for a number without a knob; knobRule accepts that, so callers may loop over ranges without
// checking.
BrevionSlider* RXComponent::knobFor (int n) const
{
    switch (n)
    {
    case PwAmpVolume: return mPowerAmpVolume.get();
    case PwAmpPresence: return mPowerAmpPresence.get();
    case PwAmpDepth: return mPowerAmpDepth.get();
    case Distance: return mDistanceSlider.get();
    case Center: return mCenterSlider.get();
    case Variphi: return mVariphiSlider.get();
    case Overload: return mOverloadSlider.get();
    case DryWet: return mDryWetSlider.get();
    case LowCutFreq: return mLowCutFreq.get();
    case ExcGain: return mExciterGain.get();
    case ExcFreq: return mExciterFreq.get();
    case CompThreshold: return mCompThreshold.get();
    case CompRatio: return mCompRatio.get();
    case CompAttack: return mCompAttack.get();
    case CompRelease: return mCompRelease.get();
    case CompMakeUp: return mCompMakeUp.get();
    case InputVol: return mInputVolume.get();
    case OutputVol: return mOutputVolume.get();
    default: break;
    }
    // The five gains must have consecutive numbers: EqGain1 gives index 0 and EqGain5 index 4.
    if (n >= EqGain1 && n <= EqGain5)
        return mEqGains[(size_t) (n - EqGain1)].get();
    return nullptr;
}

void RXComponent::applyAmplifierPicture (int model)
{
    // AmpCover1 wins over AmpCover2: while it is up, the second cover is hidden and the presence
    // knob keeps its state. A caller that changes AmpCover1 has to do so before calling this.
    if (mCovers[AmpCover1]->isVisible())
    {
        mCovers[AmpCover2]->setVisible (false);
        return;
    }
    // Models 0 to 3 are shown with the cover and without the presence knob, models from 4 up the
    // other way round.
    mCovers[AmpCover2]->setVisible (model < 4);
    mPowerAmpPresence->setVisible (model >= 4);
}

// Walks through the parameters in the order of their numbers. The usual pattern is to read a
// value, then move its control only if the mark was set and the control differs. The order matters
// where steps depend on each other: the source found in step 7 decides whether the slot, impulse
// and microphone steps apply, and the slot steps use the list kind it leaves behind.
void RXComponent::refreshParameters()
{
    bool c = false, cA = false, cB = false;
    // Clears the mark, so the next read of the same entry reports a change only if a new one has
    // come in.
    auto read = [this] (int n, int selector, bool& changed) { return getParameter (n, &changed, true, selector); };
    // Leaves the mark set. It serves parameters whose entries are read again per channel a few
    // lines later, where the strip buttons still need to see the change.
    auto peek = [this] (int n, bool& changed) { return getParameter (n, &changed, false, 0); };
    // Source modes 0 and 3 count as inactive even with the simulation switched on.
    auto simulationActive = [this]
    {
        const float mode = shown (SimuMode);
        return mode != 0.0f && mode != 3.0f && shown (SimuOnOff) >= 0.5f;
    };
    // Only state 1 counts as on here, so any other state hides the amplifier's controls.
    auto amplifierActive = [this] { return shown (PwAmpOnOff) == 1.0f && shown (SimuOnOff) >= 0.5f; };
    // Shows channel A in the first button and B in the second, whichever channel is on the page,
    // and clears both marks. For a parameter that is also peeked, it must come after the peek.
    auto companions = [&] (int n, std::array<std::unique_ptr<BrevionImagesButton>, 2>& pair)
    {
        const float a = read (n, 1, cA);
        switchRule (pair[0].get(), a, cA);
        const float b = read (n, 2, cB);
        switchRule (pair[1].get(), b, cB);
    };
    const std::initializer_list<juce::Component*> cabinetGroup = { mCabBox.get(),         mCabMenuComponent.get(),
                                                                   mArrows[2].get(),      mArrows[3].get(),
                                                                   mListButtons[0].get(), mListButtons[1].get(),
                                                                   mListButtons[2].get() };
    const std::initializer_list<juce::Component*> micGroup = { mMicBox.get(), mMicMenuComponent.get(), mArrows[4].get(),
                                                               mArrows[5].get() };
    const std::initializer_list<juce::Component*> ampGroup = { mPwAmpMenuComponent.get(), mPowerAmpModels.get(),
                                                               mArrows[0].get(), mArrows[1].get() };

    // 0: speaker simulation, one switch for both channels.
    if (const float v = read (SimuOnOff, 1, c); c && (double) v != mSpkrMicOnOff->getValue())
    {
        const bool s = simulationActive();
        show (cabinetGroup, s);
        show (mCovers[MikingCover1].get(), ! s);
        const float mode = shown (SimuMode);
        if (mode == 1.0f)
        {
            show (micGroup, s);
            show (mUserNameLabel.get(), false);
        }
        else if (mode == 2.0f)
        {
            show (micGroup, false);
            show (mUserNameLabel.get(), s);
        }
        const bool a = amplifierActive();
        show (ampGroup, a);
        show (mCovers[AmpCover1].get(), ! a);
        mSpkrMicOnOff->setValue (v, juce::dontSendNotification);
    }

    // 1: power amplifier on/off.
    if (const float v = peek (PwAmpOnOff, c); c && (double) v != mPowerAmpOnOff->getValue())
    {
        mPowerAmpOnOff->setValue (v, juce::dontSendNotification);
        const bool a = amplifierActive();
        show (ampGroup, a);
        show (mCovers[AmpCover1].get(), ! a);
        // Comes after AmpCover1 has been set, because the method looks at that cover's visibility
        // first.
        applyAmplifierPicture ((int) shown (PwAmpModel));
    }
    companions (PwAmpOnOff, mAmpStrip);

    // 2: amplifier model.
    if (const float v = read (PwAmpModel, 0, c); c)
    {
        // Values above 7 are held at 7, and -1, a value never reported, fails the test below. Item
        // ids are one higher than models, since id 0 means no selection in a JUCE combo box: 9
        // becomes model 7 and id 8.
        const int m = juce::jmin ((int) v, 7);
        if (m >= 0 && m != mPowerAmpModels->getSelectedId() - 1)
        {
            mPowerAmpModels->setSelectedId (m + 1, juce::dontSendNotification);
            mPwAmpMenuComponent->setImage (ampModelPicture (m + 1), juce::RectanglePlacement::centred);
            applyAmplifierPicture (m);
        }
    }

    for (int n : { PwAmpVolume, PwAmpPresence, PwAmpDepth })
    {
        const float v = read (n, 0, c);
        knobRule (knobFor (n), v, c);
    }
    {
        const float v = read (PwAmpCharacter, 0, c);
        switchRule (mPentodeSwitch.get(), v, c);
    }

    // 7: cabinet source.
    {
        // The peek has to come first, because the two reads clear the marks of both channels.
        // Their flags are kept in copies for the strip buttons at the end of the block.
        const float v = peek (SimuMode, c);
        const float vA = read (SimuMode, 1, cA);
        const bool changedA = cA;
        const float vB = read (SimuMode, 2, cB);
        const bool changedB = cB;
        if (isTemporaryCabinet())
        {
            // An answer from before quick preview was switched off changes nothing.
            if (devicePlaysPreview() && v != 0.0f && (int) v != mCabinetSource)
                mCabinetSource = (int) v;
        }
        else
        {
            const int n = (int) v;
            // This test does not look at the mark: a difference from mCabinetSource is enough, so
            // a source passed over while the preview switch was on can be taken up after it goes
            // off. Mode 0 names no source and leaves the last one in place.
            if (v != 0.0f && n != mCabinetSource && ! mPreviewSwitch->getToggleState())
            {
                mCabinetSource = n;
                int selection = -1;
                if (n == SourceDeviceImpulse)
                {
                    mCabinetListKind = 2;
                    // Cabinets and user impulses share one numbering, with impulses starting at
                    // 200: impulse 3 is entry 203 here and item id 204 in the box.
                    selection = (int) shown (Wave) + 200;
                    show (micGroup, false);
                    show (mPositioner.get(), false);
                    show ({ mUserNameLabel.get(), mCovers[MikingCover2].get() }, true);
                }
                else if (n == SourceDeviceCabinet)
                {
                    show (micGroup, true);
                    show (mPositioner.get(), true);
                    show ({ mUserNameLabel.get(), mCovers[MikingCover2].get() }, false);
                    selection = (int) shown (Cabinet);
                    mCabinetListKind = rxslots::instrumentOfSlot (*mController, selection);
                }
                for (int i = 0; i < 3; ++i)
                    mListButtons[(size_t) i]->setToggleState (mCabinetListKind == i, juce::dontSendNotification);
                // These three sources leave the list untouched. For a source handled by neither
                // branch above, the list is filled with a selection of -1.
                if (mCabinetSource != SourceLinked && mCabinetSource != SourceComputerCabinet
                    && mCabinetSource != SourceImpulseFile)
                    fillCabinetList (mCabinetListKind, juce::dontSendNotification, selection);
                updatePositionerCabinet();
                updateCabinetPicture();
            }
            // The quick preview's view stands until the page leaves it: a
            // source reported before the device plays the preview (the answer
            // to a preset just loaded) hides none of its lists.
            if (c && (double) v != mMikingOnOff->getValue() && mPreviewSwitch->getToggleState())
                mMikingOnOff->setValue (v, juce::dontSendNotification);
            else if (c && (double) v != mMikingOnOff->getValue())
            {
                // With mode 0, mCabinetSource still names the last source, so that source's branch
                // runs with s false. For the two device sources this puts the cover up and hides
                // the cabinet and microphone controls.
                const bool s = simulationActive();
                if (mCabinetSource == SourceDeviceImpulse)
                {
                    show (mCovers[MikingCover1].get(), ! s);
                    show (cabinetGroup, s);
                    show (micGroup, false);
                    show (mPositioner.get(), false);
                    show (mUserNameLabel.get(), s);
                    mUserNameLabel->setText (mCabBox->getText(), juce::dontSendNotification);
                    show (mCovers[MikingCover2].get(), true);
                }
                else if (mCabinetSource == SourceDeviceCabinet)
                {
                    show (mCovers[MikingCover1].get(), ! s);
                    show (cabinetGroup, s);
                    show (micGroup, s);
                    show (mPositioner.get(), s);
                    show ({ mUserNameLabel.get(), mCovers[MikingCover2].get() }, false);
                }
                else if (mCabinetSource == SourceComputerCabinet)
                {
                    show ({ mCovers[MikingCover1].get(), mArrows[2].get(), mArrows[3].get(), mCabBox.get(),
                            mListButtons[0].get(), mListButtons[1].get(), mListButtons[2].get(), mUserNameLabel.get() },
                          false);
                    // A store cabinet has been downloaded for preview.
                    const bool store = mController->previewCabinetName().isNotEmpty() && s;
                    show (mCabMenuComponent.get(), store);
                    show (micGroup, store);
                }
                else
                {
                    show ({ mCovers[MikingCover1].get(), mArrows[2].get(), mArrows[3].get() }, false);
                    show (mCabMenuComponent.get(), s);
                    show ({ mCabBox.get(), mListButtons[0].get(), mListButtons[1].get(), mListButtons[2].get(),
                            mUserNameLabel.get() },
                          false);
                    show (micGroup, false);
                }
                mMikingOnOff->setValue (v, juce::dontSendNotification);
            }
            switchRule (mMikingStrip[0].get(), vA, changedA);
            switchRule (mMikingStrip[1].get(), vB, changedB);
        }
    }

    // 8: device cabinet slot.
    {
        const int channel = mChannelB ? 1 : 0;
        if (devicePlaysPreview())
        {
            // Read only to clear the mark; the slot itself is not used while a preview plays.
            const float v = read (Cabinet, 0, c);
            juce::ignoreUnused (v);
            // The channel's own preview, shown as it plays: nothing is sent. A
            // file the list does not hold (gone, or a name longer than a list
            // text) is looked for again only once something changed.
            const auto f = juce::File (kept (channel).file).getFileNameWithoutExtension();
            if (! mPreviewSwitch->getToggleState()
                || (f.isNotEmpty() && ! mCabBox->getText().contains (f) && mPreviewListShown != previewListKey()))
                showChannelPreview();
        }
        else if (mCabinetSource == SourceDeviceCabinet)
        {
            // Under a source with no branch here the slot is not read, so its mark stays set and
            // is found when the source becomes a device cabinet again.
            const int slot = (int) read (Cabinet, 0, c);
            // The box's ids are one above the slot, so slot 12 is already shown when id 13 is
            // selected. The kind test keeps the impulse list, with its ids from 201, out of this.
            if (c && (mCabinetListKind == 0 || mCabinetListKind == 1) && mCabBox->getSelectedId() != slot + 1)
            {
                const int kind = rxslots::instrumentOfSlot (*mController, slot);
                mCabinetListKind = kind;
                if (kind != 0 && kind != 1)
                {
                    // A slot beyond the table or without a cabinet: no list.
                    mCabinetListKind = -1;
                    for (auto& b : mListButtons)
                        b->setToggleState (false, juce::dontSendNotification);
                    fillCabinetList (-1, juce::dontSendNotification, slot);
                }
                else
                {
                    mListButtons[(size_t) kind]->setToggleState (true, juce::dontSendNotification);
                    rxslots::CabinetRecord r;
                    rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, slot, r);
                    mLastCabinetTexts[(size_t) kind] = rxslots::cabinetName (r);
                    // Renews the names for the new slot before step 10 of the same refresh, where
                    // a microphone is chosen.
                    updateMicrophoneNames (slot);
                    fillCabinetList (kind, juce::dontSendNotification, slot);
                    const bool s = simulationActive();
                    show (mCovers[MikingCover1].get(), ! s);
                    show (cabinetGroup, s);
                    show (micGroup, s);
                    show (mPositioner.get(), s);
                    show ({ mUserNameLabel.get(), mCovers[MikingCover2].get() }, false);
                }
                updatePositionerCabinet();
                updateCabinetPicture();
            }
        }
    }

    // 9: device user impulse slot.
    if (! devicePlaysPreview() && mCabinetSource == SourceDeviceImpulse)
    {
        const int slot = (int) read (Wave, 0, c);
        // Impulse slot 0 has item id 201. fillCabinetList below takes the number without the extra
        // one, so the same slot is passed as 200.
        if (c && mCabinetListKind == 2 && mCabBox->getSelectedId() != slot + 201)
        {
            mListButtons[0]->setToggleState (false, juce::dontSendNotification);
            mListButtons[1]->setToggleState (false, juce::dontSendNotification);
            mListButtons[2]->setToggleState (true, juce::dontSendNotification);
            rxslots::ImpulseRecord r;
            rxslots::copyImpulse (*mController, slot, r);
            mLastCabinetTexts[2] = rxslots::impulseName (r);
            fillCabinetList (2, juce::dontSendNotification, slot + 200);
            mUserNameLabel->setText (mLastCabinetTexts[2], juce::dontSendNotification);
            updatePositionerCabinet();
            updateCabinetPicture();
        }
    }

    // 10: microphone.
    if (mCabinetSource != SourceDeviceImpulse)
    {
        const float v = read (Microphone, 0, c);
        // The cap at 7 together with the test for m >= 0 keeps the table index below between 0 and
        // 7, and a value of -1 is passed over.
        const int m = juce::jmin ((int) v, 7);
        // A box showing a microphone the cabinet does not name follows too.
        if (c && m >= 0 && mMicBox->getSelectedId() - 1 != m && showMicrophoneChoice (m))
        {
            const int channel = mChannelB ? 1 : 0;
            showMicrophonePicture (mController->microphoneTables()[(size_t) channel][(size_t) m].type);
            if (mPositioner != nullptr)
            {
                mPositioner->setMicrophone (m, channel);
                mPositioner->repaint();
            }
        }
    }

    for (int n : { Distance, Center })
    {
        const float v = read (n, 0, c);
        auto* k = knobFor (n);
        // The knob is set without notification, so sliderValueChanged does not run and the
        // positioner has to be moved here. A change smaller than the knob's interval moves
        // neither.
        if (knobRule (k, v, c) && mPositioner != nullptr)
        {
            const int at = (int) (k->getValue() + 0.5);
            if (n == Distance)
                mPositioner->setDistance (at);
            else
                mPositioner->setCenter (at);
        }
    }

    // 13: front or back of the speaker.
    if (const float v = read (FrontBack, 0, c); c)
    {
        const double t = v > 0.5f ? 1.0 : 0.0;
        if (mFrontBackSwitch->getValue() != t)
        {
            mFrontBackSwitch->setValue (t, juce::dontSendNotification);
            // The positioner counts the other way round: a device value of 0 puts the switch at 0
            // and passes 1 here, a value of 1 passes 0.
            if (mPositioner != nullptr)
                mPositioner->setFrontBack (v <= 0.5f ? 1 : 0);
        }
    }

    for (int n : { Variphi, Overload, DryWet })
    {
        const float v = read (n, 0, c);
        knobRule (knobFor (n), v, c);
    }

    // 17: effects section, one switch for both channels.
    if (const float v = read (FxOnOff, 1, c); c && (double) v != mPostFxOnOff->getValue())
    {
        mPostFxOnOff->setValue (v, juce::dontSendNotification);
        const float eq = shown (EqMode);
        // A section is uncovered only with its own switch at 1 and the effects switch at 1: low
        // cut 1 with effects 0 stays covered. The equaliser differs in having two working modes, 1
        // and 2, so its cover is tied to 0 and 3.
        show (mCovers[LowCutCover].get(), ! (shown (LowCutOnOff) == 1.0f && v == 1.0f));
        show (mCovers[EqCover].get(), eq == 0.0f || eq == 3.0f || v != 1.0f);
        show (mCovers[ExciterCover].get(), ! (shown (ExcOnOff) == 1.0f && v == 1.0f));
        show (mCovers[CompCover].get(), ! (shown (CompOnOff) == 1.0f && v == 1.0f));
    }

    auto sectionSwitch =
        [&] (int n, BrevionImagesButton* button, Cover cover, std::array<std::unique_ptr<BrevionImagesButton>, 2>& pair)
    {
        if (const float v = peek (n, c); c && (double) v != button->getValue())
        {
            button->setValue (v, juce::dontSendNotification);
            show (mCovers[cover].get(), v != 1.0f || shown (FxOnOff) < 0.5f);
        }
        companions (n, pair);
    };
    sectionSwitch (LowCutOnOff, mLowCutOnOff.get(), LowCutCover, mLowCutStrip);
    {
        const float v = read (LowCutFreq, 0, c);
        knobRule (knobFor (LowCutFreq), v, c);
    }

    // 20: equaliser mode.
    {
        const float v = peek (EqMode, c);
        // Modes 0 and 3 do not touch the type switch, so it keeps showing the last type while the
        // section is covered.
        if (c && (v == 1.0f || v == 2.0f) && mEqTypeSwitch->getValue() != (double) v)
            mEqTypeSwitch->setValue (v, juce::dontSendNotification);
        if (c && mEqOnOff->getValue() != (double) v)
        {
            show (mCovers[EqCover].get(), v == 0.0f || v == 3.0f || shown (FxOnOff) < 0.5f);
            mEqOnOff->setValue (v, juce::dontSendNotification);
        }
        companions (EqMode, mEqStrip);
    }
    for (int n = EqGain1; n <= EqGain5; ++n)
    {
        const float v = read (n, 0, c);
        knobRule (knobFor (n), v, c);
    }

    sectionSwitch (ExcOnOff, mExciterOnOff.get(), ExciterCover, mExcStrip);
    for (int n : { ExcGain, ExcFreq })
    {
        const float v = read (n, 0, c);
        knobRule (knobFor (n), v, c);
    }
    sectionSwitch (CompOnOff, mCompOnOff.get(), CompCover, mCompStrip);
    // Covers the compressor knobs and the input volume by their consecutive numbers. A number in
    // between without a knob would still have its mark cleared.
    for (int n = CompThreshold; n <= InputVol; ++n)
    {
        const float v = read (n, 0, c);
        knobRule (knobFor (n), v, c);
    }

    // 36..38: the mixer shows both channels whatever channel is shown.
    {
        // Peeked first, as the two reads below clear the mark of the shown channel too. A change
        // on channel A while A is shown moves both mOutputVolume and mOutputVolumeL.
        const float v = peek (OutputVol, c);
        knobRule (mOutputVolume.get(), v, c);
        const float a = read (OutputVol, 1, cA);
        knobRule (mOutputVolumeL.get(), a, cA);
        const float b = read (OutputVol, 2, cB);
        knobRule (mOutputVolumeR.get(), b, cB);
    }
    {
        const float a = read (Pan, 1, cA);
        knobRule (mPanL.get(), a, cA);
        const float b = read (Pan, 2, cB);
        knobRule (mPanR.get(), b, cB);
    }
    {
        // As with pan, each side is read once and clears its own mark, so no peek is needed.
        const float a = read (Mute, 1, cA);
        switchRule (mMuteButtons[0].get(), a, cA);
        const float b = read (Mute, 2, cB);
        switchRule (mMuteButtons[1].get(), b, cB);
    }
}
