/*
 * Brings the page in line with what the device reports, on a timer. Each tick first checks that
 * the page may work at all, then walks the parameter mirror and moves the controls that differ,
 * without notifying their listeners. readParameter() is the common way in: it tells whether a
 * value is new and, on request, clears that mark. Meters, silence label and log-in picture are
 * refreshed in the same tick, after or before the walk.
 */
#include "editors/lumo/LumoComponent.h"

#include "editors/lumo/CabinetColumn.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "editors/lumo/LumoWindows.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

using namespace lumo;

// Returns the value in the unit the control shows, so a percent parameter with device value 64
// reads as 50. A return of -1 means nothing was received, and the changed mark is then left alone.
// Clearing hands back the very reading taken above, not a second one.
int LumoComponent::readParameter (int parameter, bool& changed, bool clearChanged)
{
    const auto pv = MainTraitement::getParameterMirror (parameter, 0);
    changed = pv.changed;
    if (pv.value == -1)
        return -1;
    if (clearChanged)
        MainTraitement::clearParameterChanged (parameter, pv);
    return isPercentParameter (parameter) ? deviceToPercent (pv.value) : pv.value;
}

void LumoComponent::updateSlider (int parameter)
{
    auto* s = static_cast<BrevionSlider*> (mParameterControls[(size_t) parameter]);
    // Above zero, the value box has that many ticks left; at zero it is hidden. Below zero no
    // countdown runs, and a visible box goes away once the mouse neither hovers over nor drags the
    // slider. This comes before the value is read, so it also runs when nothing changed.
    auto& ticks = s->mValueBoxCountdown;
    if (ticks > 0)
        --ticks;
    else if (ticks == 0)
        s->setValueBoxVisible (false);
    else if (auto* valueBox = s->getValueBox();
             valueBox != nullptr && valueBox->isVisible() && ! s->isMouseOverOrDragging())
        s->setValueBoxVisible (false);
    bool changed = false;
    const int v = readParameter (parameter, changed, true);
    if (! changed || v < 0)
        return;
    // Device values count from 0 while a slider may start elsewhere: with a minimum of -12, device
    // value 15 is shown as 3. Differences below one slider step are ignored.
    const float shown = (float) (s->getValue() - s->getMinimum());
    if (std::abs (shown - (float) v) < (float) s->getInterval())
        return;
    // Listeners are not told, since the value came from the device and is not a user's edit. The
    // positioner therefore has to be moved by hand below, with 0.5 added to round to the nearest
    // whole number.
    s->setValue (v + s->getMinimum(), juce::dontSendNotification);
    if (parameter == Distance)
        mMicPositioner->setDistance ((int) (s->getValue() + 0.5));
    else if (parameter == Center)
        mMicPositioner->setCenter ((int) (s->getValue() + 0.5));
    s->setValueBoxVisible (true);
}

void LumoComponent::timerCallback()
{
    auto* c = mController;
    if (c == nullptr || c->deviceLost() || ! isLumoFamily (c->deviceType()) || gApplicationQuitting)
        return;
    // The column follows its transfer also while a block runs.
    if (mCabinetColumn != nullptr)
        mCabinetColumn->tick();
    // The rest of the tick waits while a transfer runs. Changed marks are not cleared here
    // meanwhile, so the new values are still picked up by a later tick.
    if (MainTraitement::isTransferBusy())
        return;

    showLoginState();

    // The look and feel gets the factor before the layout pass runs. resized() is called directly;
    // it changes the component's size itself if needed.
    if (c->guiSize() != mScaleFactor)
    {
        mScaleFactor = c->guiSize();
        BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
        resized();
    }

    if (presetbox::takeRefreshRequest (*c, *mPresetComboBox))
        refreshPresetComboBox();

    // exchange() reads and resets the mark in one step, so one finished request is handled once.
    if (mInternetInfosFinished.exchange (false))
        showLoginAnswer();

    bool changed = false;
    // This first read leaves the changed mark in place: the case that handles a parameter clears
    // it, and a parameter without a case keeps it. Parameters with nothing received are skipped.
    for (int i = 0; i <= SetupPreset; ++i)
    {
        if (readParameter (i, changed, false) == -1)
            continue;
        switch (i)
        {
        case PowerAmpVolume:
        case PowerAmpPresence:
        case PowerAmpDepth:
        case Distance:
        case Center:
        case EqGain1:
        case EqGain1 + 1:
        case EqGain1 + 2:
        case EqGain1 + 3:
        case EqGain5:
        case OutputVolume:
        case ReverbDryWet:
        case SetupLevel: updateSlider (i); break;
        case PowerAmpOn:
        case PowerAmpCharacter:
        case SimulationOn:
        case FrontBack:
        case EqOn:
        case EqMode:
        case ReverbOn:
        {
            // The mark is cleared even if the button already agrees, and in that case the covers
            // below are left as they are.
            const int v = readParameter (i, changed, true);
            auto* b = static_cast<juce::Button*> (mParameterControls[(size_t) i]);
            if (! changed || b->getToggleState() == (v != 0))
                break;
            b->setToggleState (v != 0, juce::dontSendNotification);
            if (i == PowerAmpOn)
            {
                // The cover hides the section while it is off. The presence rule depends on the
                // amp model, so it is applied again with the model held in the mirror.
                mPowerAmpCover->setVisible (v == 0);
                applyPresenceRule (MainTraitement::getParameterMirror (AmpModel, 0).value);
            }
            else if (i == SimulationOn)
            {
                // Miking needs both the simulation and a maker cabinet; if either is lacking, its
                // controls stay covered.
                mCabinetCover->setVisible (v == 0);
                mMikingCover->setVisible (v == 0 || ! c->currentCabinet().isMakerCabinet);
            }
            else if (i == FrontBack)
                mMicPositioner->setFrontBack (v == 0 ? 1 : 0);
            else if (i == EqOn)
                mEqCover->setVisible (v == 0);
            else if (i == ReverbOn)
            {
                mReverbCover->setVisible (v == 0);
                mReverbRoomComboBox->setVisible (v != 0);
                mMicPositioner->setRoomVisible (v != 0);
            }
            // The EQ label is drawn by paint() from the mode switch, so setting the switch alone
            // would leave the old picture.
            if (i == SimulationOn || i == EqOn || i == EqMode)
                repaint();
            break;
        }
        case AmpModel:
        {
            const int v = readParameter (i, changed, true);
            if (! changed)
                break;
            // Item ids start at 1 and pictures at 0: device value 3 selects item 4 and picture 3.
            // An id of 0 means no valid model and leaves list and picture alone.
            const int id = indexItemIdFor (v);
            if (id != 0 && id != mPowerAmpModelComboBox->getSelectedId())
                mPowerAmpModelComboBox->setSelectedId (id, juce::dontSendNotification);
            if (id != 0)
                mPowerAmpImage->setImage (powerAmpPicture (id - 1));
            // The power-amp cover already spans the presence knob, so the smaller cover is not
            // needed while the amp is off.
            if (mPowerAmpCover->isVisible())
                mPresenceCover->setVisible (false);
            else
                applyPresenceRule (v);
            break;
        }
        case ReverbRoom:
        {
            const int v = readParameter (i, changed, true);
            const int id = indexItemIdFor (v);
            if (! changed || id == 0)
                break;
            if (id != mReverbRoomComboBox->getSelectedId())
                mReverbRoomComboBox->setSelectedId (id, juce::dontSendNotification);
            mMicPositioner->setRoomImage (roomPicture (id - 1));
            break;
        }
        case ArcadeMode:
        {
            const int v = readParameter (i, changed, true);
            if (! changed)
                break;
            // The arcade flag belongs to the preset named by the preset parameter: 128 is the
            // edited preset, 0 to 127 a slot, and any other number stores nothing.
            if (c->devicePresetSelected())
            {
                const auto preset = MainTraitement::getParameterMirror (SetupPreset, 0);
                MainTraitement::clearParameterChanged (SetupPreset, preset);
                const int p = preset.value;
                if (p == editedPresetSlot)
                    c->setEditorArcadeMode (v != 0);
                else if (juce::isPositiveAndBelow (p, numPresetSlots))
                    c->setPresetArcade (p, v != 0 ? 1 : 0);
            }
            if (c->arcadePreset() != (v != 0))
                c->setArcadePreset (v != 0);
            break;
        }
        case SetupMute:
        {
            // The button is compared with the value itself rather than with the changed mark, so
            // it is corrected whenever the two disagree.
            const int v = readParameter (i, changed, true);
            if (mMuteButton->getToggleState() != (v != 0))
            {
                mMuteButton->setToggleState (v != 0, juce::dontSendNotification);
                repaint();
            }
            break;
        }
        case SetupPreset:
        {
            const int v = readParameter (i, changed, true);
            if (! changed)
                break;
            if (v != editedPresetSlot)
                c->setDevicePresetSelected (true);
            // Slot 5 is item 6, and the edited preset, 128, is item 129. The list is refilled
            // before the item is selected.
            if (c->devicePresetSelected() && mPresetComboBox->getSelectedId() != v + 1)
            {
                refreshPresetComboBox();
                mPresetComboBox->selectItemId (v + 1, juce::dontSendNotification);
            }
            break;
        }
        default: break;
        }
    }

    updateMeters();

    // Location 2 is a catalogue preview, the one case in which the silence report is shown. The
    // label is touched only when the state flips.
    const bool silence = c->currentCabinet().location == 2 && MainTraitement::getSetupValue (Silence) > 0;
    if (silence != mSilenceVisible)
    {
        mSilenceVisible = silence;
        mSilenceLabel->setVisible (silence);
    }
    // The end of the preview download is found by polling: no thread, or one no longer running,
    // takes the label down.
    if (mWaitLabel->isVisible()
        && (c->previewDownloadThread() == nullptr || ! c->previewDownloadThread()->isThreadRunning()))
        mWaitLabel->setVisible (false);
}

void LumoComponent::updateMeters()
{
    // Meters only change when a level or a clip state does: an idle tick paints nothing.
    const int levels[] = { MainTraitement::getSetupValue (LevelLeft), MainTraitement::getSetupValue (LevelRight) };
    for (int m = 0; m < 4; ++m)
    {
        // Meters 0 and 1 show the left level, 2 and 3 the right one. Levels are divided by 255 to
        // give the meter's scale, so 51 becomes 0.2.
        const int level = levels[m / 2];
        if (mShownLevels[(size_t) m] != level)
        {
            mShownLevels[(size_t) m] = level;
            mMeters[(size_t) m]->setLevel ((float) level / 255.0f);
        }
    }
    for (int side = 0; side < 2; ++side)
    {
        // Reduced to 0 or 1 before comparing, so a clip value going from 1 to 3 repaints nothing.
        // Each side drives the same pair of meters as its level.
        const int clip = MainTraitement::getSetupValue (side == 0 ? ClipLeft : ClipRight) > 0 ? 1 : 0;
        if (mShownClips[(size_t) side] != clip)
        {
            mShownClips[(size_t) side] = clip;
            mMeters[(size_t) side * 2]->setClip (clip != 0);
            mMeters[(size_t) side * 2 + 1]->setClip (clip != 0);
        }
    }
}

void LumoComponent::showLoginState()
{
    mAccountImage->setImage (gUserLoggedIn ? mLoggedInImage : mLoggedOutImage);
}

void LumoComponent::showLoginAnswer()
{
    // An unreachable server is no answer about the account: the picture shows logged out, but the
    // windows are not told of a refusal.
    if (! gServerReachable)
    {
        mAccountImage->setImage (mLoggedOutImage);
        return;
    }
    // Read once, so that the picture and the answer passed on agree.
    const bool accepted = gUserLoggedIn;
    mAccountImage->setImage (accepted ? mLoggedInImage : mLoggedOutImage);
    getLumoWindows().storeLoginAnswered (accepted);
}
