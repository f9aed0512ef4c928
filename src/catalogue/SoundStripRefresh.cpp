/*
 * Copies the device's mirrored state into the controls on each refresh pass and shows or hides the
 * sections that depend on it. Sliders, switches, RX state buttons and lists are brought up to date
 * first, because showPowerAmpSection reads the power-amp button and the model list; meters and
 * preset text come last. Controls are set without notification, so a value arriving from the
 * device is not sent back as a user's change. What a listener would have done, such as moving the
 * positioner or changing a picture, is therefore done here directly. The microphone list is filled
 * separately, from the controller's table 2, when a preview is shown or its cabinet changes.
 */
#include "catalogue/SoundStrip.h"

#include "catalogue/CatalogueFacts.h"
#include "catalogue/CatalogueSound.h"
#include "catalogue/SoundStripFacts.h"
#include "controller/MainTraitement.h"
#include "editors/rx310/RXPictureTables.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/widgets/BrevionImagesButton.h"

// The controls following the device: the refresh pass, the meters, the
// microphone lists and the sections shown for the device's state.
namespace catalogue
{
using namespace strip;

// The RX button has a numeric state and only 1 counts as on; the other family's button is a plain
// toggle.
bool SoundStrip::powerAmpOn() const
{
    if (mRX)
        return (int) static_cast<BrevionImagesButton*> (mPowerAmpOnOff)->getValue() == 1;
    return mPowerAmpOnOff->getToggleState();
}

// The power-amp column by the on/off state and the model: single-ended models
// have no presence.
void SoundStrip::showPowerAmpSection()
{
    const bool on = powerAmpOn();
    mPowerAmpHide->setVisible (! on);
    for (juce::Component* c : { (juce::Component*) mModelPicture, (juce::Component*) mModels,
                                (juce::Component*) mArrows[0], (juce::Component*) mArrows[1] })
        c->setVisible (on);
    // List ids start at 1, models at 0, so no selection gives -1 and leaves the presence cover
    // hidden. Models 0 to 3 are covered while the amp is on; from 4 upwards the knob is shown.
    const int model = mModels->getSelectedId() - 1;
    mPresenceHide->setVisible (on && model >= 0 && model < kFirstPushPullModel);
    if (on && model >= kFirstPushPullModel)
        mPresence->setVisible (true);
    if (mRX)
    {
        const int simu = MainTraitement::getParameterMirrorAt (entryOf (rx::SimuMode)).value;
        const int latency = MainTraitement::getParameterMirrorAt (rx::firstGlobalParameter + rx::SetupLatence).value;
        mMikingHide->setVisible (simu == 0);
        // The overload cover needs both a running simulation and the low latency setting; with
        // simu at 0 the miking cover is shown instead.
        mOverloadHide->setVisible (simu > 0 && latency == kLowLatency);
    }
    const bool microphones = mPreviewShown && mikingShown();
    for (juce::Component* c :
         { (juce::Component*) mMicPicture, (juce::Component*) mMicBox, (juce::Component*) mArrows[2],
           (juce::Component*) mArrows[3], (juce::Component*) mCabPicture })
        c->setVisible (microphones);
}

void SoundStrip::showPreview (bool loaded)
{
    // Stored before showPowerAmpSection runs, since that decides from it whether the microphone
    // controls and the cabinet picture are visible.
    mPreviewShown = loaded;
    // A cabinet without its own top picture shows the default one.
    auto top = loaded ? mPositioner->getTopImage() : juce::Image();
    if (loaded && top.isNull())
        top = picture ("cabimgdefault_t_png");
    mCabPicture->setImage (top);
    if (loaded)
        refreshMicrophoneList();
    showPowerAmpSection();
}

void SoundStrip::showModel (int id)
{
    mModelPicture->setImage (ampModelPicture (id));
}

void SoundStrip::showMicrophonePicture (int microphone)
{
    // An index outside the table, such as -1, blanks the picture and leaves the positioner as it
    // was; the check also guards the table access below.
    if (! juce::isPositiveAndBelow (microphone, kMicrophones))
    {
        mMicPicture->setImage ({});
        return;
    }
    const int type = microphoneType (mController.microphoneTables()[2][(size_t) microphone].type);
    mMicPicture->setImage (microphonePicture (type, 0));
    if (mRX)
        mPositioner->setMicrophone (microphone, 2);
    else
        mPositioner->setMicrophoneType (type);
}

void SoundStrip::refreshMicrophoneList()
{
    // In the store the microphones are the previewed cabinet's (table 2).
    std::array<SlotMicrophone, kMicrophones> mics;
    for (int i = 0; i < kMicrophones; ++i)
        mics[(size_t) i] = { mController.microphoneTables()[2][(size_t) i].name,
                             mController.microphoneTables()[2][(size_t) i].type };
    const auto items = microphoneItems (mics);
    // Emptied and refilled silently: a notification would reach comboBoxChanged and send a
    // microphone the user never chose.
    mMicBox->clear (juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        mMicBox->addItem (items[i], i + 1);
    // The device's microphone is selected again after refilling. If this cabinet doesn't list it,
    // the box stays without a selection and the picture is blank, but nothing is sent to the
    // device.
    const int mic = validMicrophone (
        MainTraitement::getParameterMirrorAt (entryOf (pick (rx::Microphone, lumoparam::Microphone))).value);
    // A cabinet may have fewer than eight microphones: the box lists those it has.
    if (mic >= 0 && mic < items.size())
    {
        mMicBox->setSelectedId (mic + 1, juce::dontSendNotification);
        showMicrophonePicture (mic);
    }
    else
        mMicPicture->setImage ({});
}

void SoundStrip::updateMicrophoneNames()
{
    int slots = 0;
    const auto table = mController.cabinetTableOf (mController.deviceType(), slots);
    if (table == nullptr)
        return;
    for (int channel = 0; channel < 2; ++channel)
    {
        // Channels are 0 and 1 here and in setMicrophone, but 1 and 2 for rxEntryIndex.
        const int entry = rxEntryIndex (rx::Cabinet, channel + 1, mEditsB);
        const int slot = validCabinetSlot (MainTraitement::getParameterMirrorAt (entry).value);
        if (slot < 0 || slot >= slots)
            continue;
        // Records lie end to end, so slot 3 starts at 3 * kCabinetSlotBytes. The slot was checked
        // against the table's count above, which keeps the copy inside the table.
        const juce::MemoryBlock record (table.get() + (size_t) slot * kCabinetSlotBytes, kCabinetSlotBytes);
        const auto mics = microphonesOfSlot (record);
        for (size_t i = 0; i < mics.size(); ++i)
            mController.setMicrophone (channel, (int) i, mics[i].name, mics[i].type);
    }
}

void SoundStrip::refreshPresetText()
{
    // Only the names the text can use are read (each read takes a lock).
    const int preset =
        MainTraitement::getParameterMirrorAt (mRX ? (int) rx::CurrentPreset : (int) lumoparam::SetupPreset).value;
    const int source = MainTraitement::getParameterMirrorAt (rx::CurrentPresetSource).value;
    if (mPresetNames.size() != kLumoPresetValues)
    {
        mPresetNames.clear();
        for (int i = 0; i < kLumoPresetValues; ++i)
            mPresetNames.add ({});
    }
    // The names of the previous pass are blanked before the new ones are read, so at most two
    // entries are filled and a renamed or deselected preset leaves no old name behind. The range
    // check skips a preset or source that is negative or too large.
    for (const int i : mNamedPresets)
        if (juce::isPositiveAndBelow (i, kLumoPresetValues))
            mPresetNames.set (i, {});
    mNamedPresets = { preset, source };
    for (const int i : mNamedPresets)
        if (juce::isPositiveAndBelow (i, kLumoPresetValues))
            mPresetNames.set (i, mController.getPresetName (i));
    juce::String text;
    if (! mController.devicePresetSelected())
    {
        const auto file = mController.currentPresetFile();
        const auto now = juce::Time::getMillisecondCounter();
        // The unsigned subtraction survives the millisecond counter wrapping to 0: last seen at
        // 4294967000 and now at 704 gives 1000, so the disk is checked again.
        if (file != mPresetFile || now - mPresetFileSeenAt >= 1000)
        {
            mPresetFile = file;
            mPresetFileExists = file.existsAsFile();
            mPresetFileSeenAt = now;
        }
        text = mPresetFileExists ? file.getFileNameWithoutExtension() : juce::String();
    }
    else if (mRX)
        text = rxPresetText (preset, source, mPresetNames);
    else
        text = lumoPresetText (preset, mPresetNames);
    if (text != mPresetBox->getText())
    {
        mPresetBox->setText (text, juce::dontSendNotification);
        mPresetBox->setTooltip (text);
    }
}

void SoundStrip::refreshSlider (BrevionSlider& slider)
{
    // Runs ahead of the early return below, so the countdown advances on each pass even when the
    // slider doesn't move.
    slider.countDownValueBox();
    const int n = parameterOf (slider);
    const int entry = entryOf (n);
    const auto value = MainTraitement::getParameterMirrorAt (entry);
    const double shown = value.value < 0 ? -1.0 : displayValue (n, value.value);
    // The local copy keeps its changed flag after the mirror's is cleared, so sliderShouldMove
    // still sees it. A value not yet reported (negative) leaves the flag alone.
    if (value.changed && value.value >= 0)
        MainTraitement::clearParameterChanged (entry, value);
    if (! sliderShouldMove (value.changed, shown, slider.getValue(), slider.getMinimum(), slider.getInterval()))
        return;
    // The reverse of the subtraction in sliderValueChanged: a shown value of 6 on a scale starting
    // at -10 puts the slider at -4.
    slider.setValue (shown + slider.getMinimum(), juce::dontSendNotification);
    slider.setValueBoxVisible (true);
    if (&slider == mDistance)
        mPositioner->setDistance ((int) (slider.getValue() + 0.5));
    else if (&slider == mCenter)
        mPositioner->setCenter ((int) (slider.getValue() + 0.5));
}

void SoundStrip::refresh()
{
    for (auto* slider : mSliders)
        refreshSlider (*slider);

    for (auto* b : mSwitches)
    {
        const int entry = entryOf (parameterOf (*b));
        const auto value = MainTraitement::getParameterMirrorAt (entry);
        if (! toggleShouldMove (value.changed, value.value, b->getToggleState()))
            continue;
        // Reached only when the button is about to move; otherwise the flag stays set.
        MainTraitement::clearParameterChanged (entry, value);
        b->setToggleState (value.value > 0, juce::dontSendNotification);
        if (parameterOf (*b) == pick (rx::FrontBack, lumoparam::FrontBack))
            mPositioner->setFrontBack (value.value > 0 ? 0 : 1);
        mPage.repaint();
    }
    if (mRX)
        for (auto [button, n] :
             { std::pair { mPowerAmpOnOff, (int) rx::PwAmpOnOff }, std::pair { mMikingOnOff, (int) rx::SimuMode } })
        {
            auto* b = static_cast<BrevionImagesButton*> (button);
            const auto value = MainTraitement::getParameterMirrorAt (entryOf (n));
            if (value.changed && value.value >= 0 && (int) b->getValue() != value.value)
                b->setValue (value.value, juce::dontSendNotification);
        }

    const int modelEntry = entryOf (pick (rx::PwAmpModel, lumoparam::PwAmpModel));
    const auto model = MainTraitement::getParameterMirrorAt (modelEntry);
    if (comboShouldMove (model.changed, model.value, mModels->getSelectedId(), kModelIds))
    {
        MainTraitement::clearParameterChanged (modelEntry, model);
        // The stored model counts from 0 and the id from 1, so 4 selects id 5; a value past the
        // end is held at the last id.
        mModels->setSelectedId (juce::jmin (model.value + 1, kModelIds), juce::dontSendNotification);
        showModel (mModels->getSelectedId());
    }
    const int micEntry = entryOf (pick (rx::Microphone, lumoparam::Microphone));
    const auto mic = MainTraitement::getParameterMirrorAt (micEntry);
    const int listed = mMicBox->getNumItems();
    // A microphone beyond the current list is ignored, since the previewed cabinet may have fewer
    // than the device's number implies. An empty list is left alone too.
    if (listed > 0 && mic.value < listed && comboShouldMove (mic.changed, mic.value, mMicBox->getSelectedId(), listed))
    {
        MainTraitement::clearParameterChanged (micEntry, mic);
        mMicBox->setSelectedId ((int) mic.value + 1, juce::dontSendNotification);
        showMicrophonePicture (mMicBox->getSelectedId() - 1);
    }
    if (mMute != nullptr)
    {
        // Compared with the mirror on each pass, without the changed flag, so a click the device
        // did not follow is undone on the button.
        const bool muted = MainTraitement::getParameterMirrorAt (lumoparam::SetupMute).value >= 1;
        if (muted != mMute->getToggleState())
            mMute->setToggleState (muted, juce::dontSendNotification);
    }
    showPowerAmpSection();
    refreshMeters();
    refreshPresetText();
}

void SoundStrip::refreshMeters()
{
    // A level not yet reported (-1) leaves its meter dark.
    auto setup = [] (int i) { return MainTraitement::getSetupValue (i); };
    auto show = [] (BrevionVUMeter& meter, int level, int clip, bool rx)
    {
        // Returning here also leaves the clip light untouched.
        if (level < 0)
            return;
        // RX levels use only the low byte, so 0x0118 is passed on as 24. The other family's are a
        // fraction of 255: 51 gives 0.2.
        if (rx)
            meter.setLevelDb (level & 0xFF);
        else
            meter.setLevel ((float) level / 255.0f);
        meter.setClip (clip > 0);
    };
    // RX: levels 0, 2 (inputs) and 4, 6 (outputs) in dB below full scale, clips 8 to 11.
    for (size_t k = 0; k < 2; ++k)
    {
        // On RX the second pair reads levels 2 and 6 with clips 9 and 11. Otherwise both input
        // meters share level 0 and clip 2, and both output meters level 1 and clip 3.
        const int i = (int) k;
        show (*mInputMeters[k], setup (mRX ? 2 * i : 0), setup (mRX ? 8 + i : 2), mRX);
        show (*mOutputMeters[k], setup (mRX ? 4 + 2 * i : 1), setup (mRX ? 10 + i : 3), mRX);
    }
}
} // namespace catalogue
