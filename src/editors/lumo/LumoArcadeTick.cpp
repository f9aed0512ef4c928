/*
 * Brings the arcade page up to date on each timer tick. The tick polls the parameter mirrors, the
 * flags left by finished threads and the cabinet column's snapshot, and compares them with what
 * the page last showed, so that mostly differences reach the controls. Controls are set with
 * dontSendNotification, which keeps a value coming from the device from being handled as a user's
 * edit. A mirror's changed mark is cleared as its value is taken up.
 */
#include "editors/lumo/LumoArcadeComponent.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "model/LumoParameters.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"

using namespace lumo;
using namespace lumo::arcade;

void LumoArcadeComponent::timerCallback()
{
    auto* c = mController;
    if (c == nullptr || c->deviceLost() || ! isLumoFamily (c->deviceType()) || gApplicationQuitting)
        return;
    // Answered before the column reads the source, so it never resolves a user impulse here.
    answerSimuMode();
    // The column ticks even during a transfer. Everything below waits for the transfer to end, and
    // the changed marks it would take up are left uncleared until then.
    mCabinetColumn->tick();
    if (MainTraitement::isTransferBusy())
        return;

    // resized() copies guiSize() into mScaleFactor, so this holds once per change of size.
    if (c->guiSize() != mScaleFactor)
        resized();

    if (presetbox::takeRefreshRequest (*c, *mPresetComboBox))
        refreshPresetComboBox();
    // Reading and clearing in one step means that a finish signalled during the update is kept for
    // the next tick.
    if (mInternetInfosFinished.exchange (false))
        updateVendoryButton();
    // The service may be reached again: the filter can then be switched on.
    cabinet::showOnlineFilterState (*mOnlineFilterButton);
    // The flag is kept while the filter's state is still 1, the state of a running pass.
    if (mFilterThreadFinished && onlineThreads().filter.mState != 1)
        mFilterThreadFinished = false;
    // The spinner belongs to the search: it shows with it, while a pass runs.
    const bool searchShown = mFlyCasePage == PageCabinets || mFlyCasePage == PageCabinetInfo;
    if (mWaitIcon->isVisible() != (searchShown && onlineThreads().filter.mState == 1))
        mWaitIcon->setVisible (searchShown && onlineThreads().filter.mState == 1);

    // A new filter pass, or a cabinet the column changed: the carousel follows.
    if (const auto snapshot = mCabinetColumn->getSnapshot();
        snapshot != nullptr && (! mHaveShownPass || snapshot->mPassNumber != mShownPass))
        refreshCabinets();
    else if (cabinetKey (c->currentCabinet()) != mShownCabinet)
        refreshCabinets();

    if (const auto room = MainTraitement::getParameterMirror (ReverbRoom, 0); room.changed && room.value >= 0)
    {
        // Cleared even if the box already shows this room; the cross-fade is then left out.
        MainTraitement::clearParameterChanged (ReverbRoom, room);
        const int id = indexItemIdFor (room.value);
        if (id != mReverbRoomComboBox->getSelectedId())
        {
            // showRoom() has to come first: it sets mCurrentRoomImage, which crossFadeRoomImage()
            // fades in.
            showRoom (id);
            crossFadeRoomImage();
            refreshFlyCase (PageRooms);
        }
    }
    updateSliders();
    if (const auto arcade = MainTraitement::getParameterMirror (ArcadeMode, 0); arcade.changed && arcade.value >= 0)
    {
        MainTraitement::clearParameterChanged (ArcadeMode, arcade);
        const bool on = arcade.value != 0;
        if (c->devicePresetSelected())
        {
            const auto preset = MainTraitement::getParameterMirror (SetupPreset, 0);
            MainTraitement::clearParameterChanged (SetupPreset, preset);
            const int p = preset.value;
            // The mode is recorded where the sound lives: with the editor for the edited sound,
            // with slot p for a stored one. Any other number records nothing.
            if (p == editedPresetSlot)
                c->setEditorArcadeMode (on);
            else if (juce::isPositiveAndBelow (p, numPresetSlots))
                c->setPresetArcade (p, on ? 1 : 0);
        }
        if (c->arcadePreset() != on)
            c->setArcadePreset (on);
    }
    {
        // The changed mark is not consulted here: the value is compared with mMuteShown, so the
        // button and the picture follow the mirror even if the mark was cleared elsewhere.
        const auto mute = MainTraitement::getParameterMirror (SetupMute, 0);
        MainTraitement::clearParameterChanged (SetupMute, mute);
        if (mute.value >= 0 && (mute.value != 0) != mMuteShown)
            showMute (mute.value != 0);
    }
    if (const auto preset = MainTraitement::getParameterMirror (SetupPreset, 0); preset.changed && preset.value >= 0)
    {
        MainTraitement::clearParameterChanged (SetupPreset, preset);
        // The edited slot does not by itself select a device preset, but if one is already
        // selected the box still follows it below.
        if (preset.value != editedPresetSlot)
            c->setDevicePresetSelected (true);
        if (c->devicePresetSelected() && mPresetComboBox->getSelectedId() != preset.value + 1)
        {
            // The box is refreshed before the selection is made in it. Item ids are one above the
            // slot: preset 4 selects item 5.
            refreshPresetComboBox();
            mPresetComboBox->selectItemId (preset.value + 1, juce::dontSendNotification);
        }
    }

    // The wait label, the meters, then "Silence...".
    if (mWaitLabel->isVisible() && ! mCabinetColumn->isTransferBusy()
        && (c->previewDownloadThread() == nullptr || ! c->previewDownloadThread()->isThreadRunning()))
        mWaitLabel->setVisible (false);
    updateMeters();
    showSilence();
}

// Moves the six sliders to values the device changed. Each slider carries its parameter number in
// its "NumParam" property, so one loop serves them all; a negative mirror value is skipped.
void LumoArcadeComponent::updateSliders()
{
    for (auto* s :
         { static_cast<juce::Slider*> (mPowerAmpSlider.get()), static_cast<juce::Slider*> (mDistanceSlider.get()),
           static_cast<juce::Slider*> (mToneSlider.get()), static_cast<juce::Slider*> (mContourSlider.get()),
           static_cast<juce::Slider*> (mOutputVolumeSlider.get()),
           static_cast<juce::Slider*> (mSetupLevelSlider.get()) })
    {
        const int p = s->getProperties()["NumParam"];
        const auto pv = MainTraitement::getParameterMirror (p, 0);
        if (pv.value < 0 || ! pv.changed)
            continue;
        MainTraitement::clearParameterChanged (p, pv);
        // Mirror values count from 0, the slider from its minimum. With a minimum of -10 and the
        // slider at 2, shown is 12: a mirror value of 12 leaves it alone, 15 moves it to 5.
        const float shown = (float) (s->getValue() - s->getMinimum());
        // A slider without an interval is compared in steps of 1. Differences below one step are
        // ignored, so rounding does not move the knob.
        const double interval = s->getInterval() > 0 ? s->getInterval() : 1.0;
        if (std::abs (shown - (float) pv.value) >= (float) interval)
            s->setValue (pv.value + s->getMinimum(), juce::dontSendNotification);
    }
}

// Only a changed level or clip moves a meter: an idle tick paints nothing.
void LumoArcadeComponent::updateMeters()
{
    const int in = MainTraitement::getSetupValue (LevelLeft);
    const int out = MainTraitement::getSetupValue (LevelRight);
    const int inClip = MainTraitement::getSetupValue (ClipLeft) != 0 ? 1 : 0;
    const int outClip = MainTraitement::getSetupValue (ClipRight) != 0 ? 1 : 0;
    if (in != mShownInput || inClip != mShownInputClip)
    {
        mShownInput = in;
        mShownInputClip = inClip;
        // Levels are scaled by 255: 51 becomes 0.2 and 255 becomes 1.0.
        mInputVuMeter->setLevel ((float) in / 255.0f);
        mInputVuMeter->setClip (inClip != 0);
        // The tubes glow with the input.
        mPowerAmpSlider->setLevel ((float) in / 255.0f);
    }
    // The needle falls back over several ticks: it is fed until it rests.
    const bool needleMoving = mOutputVuMeter->getShownFrame() != mOutputVuMeter->getTargetFrame();
    if (out != mShownOutput || outClip != mShownOutputClip || needleMoving)
    {
        mShownOutput = out;
        // The clip LED shows at the meter's next level, one tick later.
        mOutputVuMeter->setLevel ((float) out / 255.0f);
        mOutputVuMeter->mClip = outClip != 0;
        if (outClip != mShownOutputClip)
        {
            mShownOutputClip = outClip;
            // Forces one more setLevel() on the next tick, when the new clip state is already in
            // place. If the output stays at 90 while the clip goes from 0 to 1, the next tick
            // finds 90 against -2 and sends 90 again; the clip then matches and the repeat ends.
            mShownOutput = -2;
        }
    }
}

// Needs a controller, which timerCallback() has checked before calling. The label and the
// cabinet's name overlay occupy the same bounds, so one is hidden whenever the other is shown.
void LumoArcadeComponent::showSilence()
{
    const bool silence = mController->currentCabinet().location == lumo::cabinet::AtCatalogue
                         && MainTraitement::getSetupValue (Silence) > 0;
    if (silence == mSilenceVisible)
        return;
    mSilenceVisible = silence;
    mSilenceLabel->setVisible (silence);
    mCabinetNameOverlay->setVisible (! silence);
}

void LumoArcadeComponent::showMute (bool muted)
{
    mMuteShown = muted;
    mMuteButton->setToggleState (muted, juce::dontSendNotification);
    mOutputVuImage->setImage (lumoPicture (muted ? "ecran_off_png" : "ecran_on_png"));
}

// Prepares a room without drawing its background: the picture is only stored, for
// crossFadeRoomImage() to show. Ids count from 1, so id 3 takes the name and picture at index 2.
void LumoArcadeComponent::showRoom (int id)
{
    mReverbRoomComboBox->setSelectedId (id, juce::dontSendNotification);
    // An id outside the rooms reaches the box alone; the label and the picture stay as they were.
    if (id < 1 || id > numRooms)
        return;
    mRoomLabel->setText (gReverbRoomNames[id - 1], juce::dontSendNotification);
    mCurrentRoomImage = mRoomImages[(size_t) id - 1];
}
