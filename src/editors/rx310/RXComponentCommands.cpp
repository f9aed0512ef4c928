// What a click or a list choice of the page does: parameters to the device,
// device messages and the controls that follow at once.
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "dialogs/SavePresetComp.h"
#include "dialogs/UnreadableFiles.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXLayout.h"
#include "editors/rx310/RXOutside.h"
#include "editors/rx310/RXPictureTables.h"
#include "editors/rx310/RXShow.h"
#include "editors/rx310/RXSlotAccess.h"
#include "model/USBProtocol.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"
#include "presets/RXPresetTransfer.h"
#include "presets/SlotSave.h"
#include "ui/Navigator.h"

using namespace rxparam;

namespace
{
using rxview::show;

// A property the component lacks comes back as the caller's own missing value, so each caller
// picks one that cannot be mistaken for a stored value it cares about.
int propertyOf (juce::Component* c, const char* name, int missing)
{
    const auto& p = c->getProperties();
    return p.contains (name) ? (int) p[name] : missing;
}

void queue (std::initializer_list<uint8_t> bytes)
{
    // Without a USB thread the message is dropped here; nothing keeps it for later.
    if (auto* sender = MainTraitement::getUSBThread())
        sender->queueMessage (bytes);
}

// One enabled item back or forward, wrapping. Chosen at once: the device's
// answer to an earlier step, refreshed between this step and a later
// notification, would put the box back and lose the step.
void stepItem (juce::ComboBox& box, bool previous)
{
    const int n = box.getNumItems();
    if (n == 0)
        return;
    int i = box.getSelectedItemIndex();
    // At most n tries, so a list whose items are all disabled ends the walk with nothing chosen or
    // sent.
    for (int tries = 0; tries < n; ++tries)
    {
        // With 5 items, back from index 0 gives 4 and forward from 4 gives 0. With nothing chosen
        // the index is -1: back then starts at the last item, forward at the first.
        i = previous ? (i <= 0 ? n - 1 : i - 1) : (i + 1 >= n ? 0 : i + 1);
        if (box.isItemEnabled (box.getItemId (i)))
        {
            box.setSelectedItemIndex (i, juce::sendNotificationSync);
            return;
        }
    }
}
} // namespace

// The default is built on the first call that finds none, so an object handed to setOutside before
// that is used and no default is made.
RXOutside& RXComponent::outside()
{
    if (mOutside == nullptr)
        mOutside = makeDefaultRXOutside();
    return *mOutside;
}

// Takes ownership and destroys the object held before, so a reference got from outside() must not
// be kept across this call. After a null the next outside() builds the default again.
void RXComponent::setOutside (std::unique_ptr<RXOutside> outside)
{
    mOutside = std::move (outside);
}

void RXComponent::placeSavePanel (juce::Component& panel)
{
    const auto& r = rxlayout::kSavePanel;
    setBoundsScaled (&panel, r.x, r.y, r.w, r.h);
}

// devicePresetBefore tells that the device's own presets were selected until this click. Only the
// target button passes true; a choice in the preset box passes false, as files were already
// selected then.
void RXComponent::loadPresetFile (const juce::File& file, bool devicePresetBefore)
{
    // The device plays what it played: the box shows that.
    const auto showWhatPlays = [this, devicePresetBefore]
    {
        if (devicePresetBefore)
        {
            // The mode is put back before the list is updated, the same order as in the target
            // button's click. The button changes without notification, or buttonClicked would run
            // again for it.
            mController->setDevicePresetSelected (true);
            mPresetTargetButton->setToggleState (true, juce::dontSendNotification);
        }
        updatePresetList (juce::dontSendNotification);
    };
    // The file's name names the sound; with nothing readable left the sound
    // goes under the plain name, which is said once it plays.
    const auto fileName = file.getFileNameWithoutExtension();
    const auto result =
        readRXPresetFile (file, kWorkingPresetSlot, slotname::playedName (fileName, usb::rxPresetNameLength));
    // A write that was not saved but left the slot whole takes neither branch below, so the box
    // keeps the file that was chosen.
    if (result.read)
    {
        SavePresetComp::finishSoundLoad (result.write, fileName);
        // The values go last: unless they went out the device plays what it
        // played, and the box shows that.
        if (! result.write.saved() && result.write.slot != SlotSaveResult::Slot::whole)
            showWhatPlays();
        else if (result.write.saved() && slotname::playsUnderPlainName (fileName, usb::rxPresetNameLength))
            dialogs::runner().showNotice (dialogs::plainPresetNameNotice (file));
        return;
    }
    // Nothing went out: the box shows again what the device plays.
    updatePresetList (juce::dontSendNotification);
    // Only a file that is there but could not be read is reported; an empty or vanished path ends
    // without a notice.
    if (file.existsAsFile())
        dialogs::runner().showNotice (dialogs::unreadablePresetNotice (file));
}

// Gives the empty File unless each check passes, and the callers test for that before they send
// anything.
juce::File RXComponent::chosenComputerCabinet() const
{
    // Only a box of the computer's cabinets names one: the same ids in a list
    // of device slots or impulse files are other things.
    const int id = mCabBox->getSelectedId();
    rxslots::CabinetRecord record;
    // Item ids are the record's index plus one, because a combo box keeps 0 for nothing chosen: id
    // 3 reads record 2. The id is tested before it is used as an index. Comparing the texts
    // rejects a record that no longer matches what the box shows, as after a change of the table.
    if (mCabBoxListing != Listing::computerCabinets || id <= 0
        || ! rxslots::copyCabinet (*mController, rxslots::Table::computerCabinets, id - 1, record)
        || rxslots::cabinetListText (record) != mCabBox->getText())
        return {};
    return computerCabinetFile (id);
}

// Goes from item to record, from record to cabinet name, and from the name to the package in the
// online list. An empty File means that one of these steps found nothing.
juce::File RXComponent::computerCabinetFile (int itemId) const
{
    // The package of the listing record behind the item, never a path rebuilt
    // from the text the item shows.
    const int index = itemId - 1;
    if (index < 0)
        return {};
    rxslots::CabinetRecord record;
    if (! rxslots::copyCabinet (*mController, rxslots::Table::computerCabinets, index, record))
        return {};
    const auto name = rxslots::cabinetName (record);
    const auto cabinets = onlineThreads().cxrList.getCabinets();
    // The same position is tried first, so of two cabinets with one name the one at the item's own
    // position wins. The search by name below serves when table and list are out of step.
    if (index < cabinets.size() && cabinets[index].name == name)
        return cabinets[index].packageFile;
    for (const auto& cabinet : cabinets)
        if (cabinet.name == name)
            return cabinet.packageFile;
    return {};
}

// A visible cover means that its section is off. Callers write the parameter first, because the
// values are read back here through shown().
void RXComponent::applySectionCovers()
{
    const bool fx = shown (FxOnOff) >= 0.5f;
    const float eq = shown (EqMode);
    // Modes 0 and 3 both count as off for the equalizer, while the other three sections are
    // uncovered only by exactly 1. With the common effects switch off, all four are covered
    // whatever their own values are.
    show (mCovers[EqCover].get(), eq == 0.0f || eq == 3.0f || ! fx);
    show (mCovers[LowCutCover].get(), shown (LowCutOnOff) != 1.0f || ! fx);
    show (mCovers[ExciterCover].get(), shown (ExcOnOff) != 1.0f || ! fx);
    show (mCovers[CompCover].get(), shown (CompOnOff) != 1.0f || ! fx);
}

// The first cover lies over the whole section, the second only over the presence part. When the
// section is inactive the second is hidden, so the two do not show together.
void RXComponent::applyAmplifierRule()
{
    const bool active = shown (PwAmpOnOff) == 1.0f && shown (SimuOnOff) >= 0.5f;
    show (mCovers[AmpCover1].get(), ! active);
    show ({ mPwAmpMenuComponent.get(), mPowerAmpModels.get(), mArrows[0].get(), mArrows[1].get() }, active);
    if (active)
    {
        // The parameter counts models from 0 and the box ids from 1. Model 3 is id 4 and has no
        // presence; model 4 is id 5 and has it, which is the same border as id > 4 in
        // comboBoxChanged.
        const bool presence = shown (PwAmpModel) >= 4.0f;
        show (mCovers[AmpCover2].get(), ! presence);
        show (mPowerAmpPresence.get(), presence);
    }
    else
        show (mCovers[AmpCover2].get(), false);
}

// s is the cabinet source of the shown channel, given by the caller. With firstCover false the
// section's cover stays as it is and only the controls and labels follow the source.
void RXComponent::applyCabinetRule (int s, bool firstCover)
{
    const int c = mChannelB ? 1 : 0;
    const bool active = shown (SimuOnOff) >= 0.5f && s != SourceOff && s != SourceLinked;
    if (firstCover)
        show (mCovers[MikingCover1].get(), ! active);
    auto* micLabel = c == 0 ? mMicLabelA.get() : mMicLabelB.get();
    auto* cabLabel = c == 0 ? mCabLabelA.get() : mCabLabelB.get();
    const std::initializer_list<juce::Component*> lists = { mListButtons[0].get(), mListButtons[1].get(),
                                                            mListButtons[2].get(), mCabMenuComponent.get(),
                                                            mCabBox.get(),         mArrows[2].get(),
                                                            mArrows[3].get() };
    const std::initializer_list<juce::Component*> mics = { mMicMenuComponent.get(), mMicBox.get(), mArrows[4].get(),
                                                           mArrows[5].get(), mPositioner.get() };
    // A device cabinet is heard through a microphone, so the microphone controls come with the
    // list. An impulse keeps the list but shows its name in place of them.
    if (s == SourceDeviceCabinet)
    {
        show (lists, active);
        show (mics, active);
        show (mUserNameLabel.get(), false);
        show (micLabel, active);
    }
    else if (s == SourceDeviceImpulse)
    {
        show (lists, active);
        show (mics, false);
        show (micLabel, false);
        show (mUserNameLabel.get(), active);
    }
    else
    {
        show (lists, false);
        show (mics, false);
        show (mUserNameLabel.get(), false);
    }
    show (cabLabel, active);
}

// Sends the file with the microphone and front/back values as shown now, so a caller that changes
// one of these has to write the parameter before calling.
bool RXComponent::sendPreviewCabinet (const juce::File& file)
{
    const int c = mChannelB ? 1 : 0;
    const bool sent = file != juce::File()
                      && mController->sendRXCurrentCabinet (file, (int) shown (Microphone), (int) shown (FrontBack));
    if (! sent)
    {
        gDebugLog.logMessage ("RX editor: the preview of %s could not be sent", file.getFullPathName().toRawUTF8());
        // On failure the page is uncovered and the flag cleared together, so that they keep
        // agreeing. The kept file is not touched and still names the last preview that was sent.
        navigator().uncoverPage();
        mPreviewCoverShown = false;
        return false;
    }
    // Kept per channel and only after a successful send; the quick preview's send button later
    // hands this path to the memory manager.
    kept (c).file = file.getFullPathName();
    kept (c).fileKind = mCabinetListKind;
    return true;
}

// Arrows come in pairs, the even one back and the odd one forward: 0 and 1 for the amplifier, 2
// and 3 for the cabinet, 4 and 5 for the microphone.
void RXComponent::stepArrow (int arrow)
{
    if (arrow == 0 || arrow == 1)
    {
        auto* box = mPowerAmpModels.get();
        if (! box->isEnabled() || ! box->isVisible())
            return;
        const int id = box->getSelectedId();
        // Ids run from 1 to 8 and wrap: back from 1 gives 8, forward from 8 gives 1. With nothing
        // chosen (0), back gives 8 and forward gives 1.
        const int next = arrow == 0 ? (id >= 2 ? id - 1 : 8) : (id <= 7 ? id + 1 : 1);
        // At once, as stepItem chooses.
        box->setSelectedId (next, juce::sendNotificationSync);
        return;
    }
    if (arrow == 4 || arrow == 5)
    {
        // Through the microphones the cabinet has, as the wheel steps.
        if (mMicBox->isEnabled() && mMicBox->isVisible())
            stepItem (*mMicBox, arrow == 4);
        return;
    }
    stepItem (*mCabBox, arrow == 2);
}

// A chain of tests in which the first match handles the click and returns. What no test claims
// falls through to the end and is written as the on/off parameter named by its NumParam property,
// so a button with special handling must be caught before that.
void RXComponent::buttonClicked (juce::Button* button)
{
    const int c = mChannelB ? 1 : 0;
    auto* editor = dynamic_cast<BrevionEditorComponent*> (button);
    // The editor's own buttons can have more than two states, so their value is taken as it is;
    // the equalizer type switch, for one, uses 2 for bass. Other buttons give 0 or 1 from their
    // toggle state.
    const float v = editor != nullptr ? (float) editor->getValue() : (button->getToggleState() ? 1.0f : 0.0f);
    const bool toggle = button->getToggleState();

    // Solo and mute.
    for (int ch = 0; ch < 2; ++ch)
    {
        if (button == mSoloButtons[(size_t) ch].get())
        {
            // One number holds the whole solo state: 1 for the first channel, 2 for the second, 0
            // for none. Switching on the second while the first is solo therefore replaces 1 by 2.
            const int value = (toggle ? 1 : 0) * (ch + 1);
            queue ({ MsgSolo, (uint8_t) value });
            mController->setDeviceSolo (value);
            return;
        }
        if (button == mMuteButtons[(size_t) ch].get())
        {
            // The last argument counts channels from 1, hence ch + 1; the controls of the page
            // itself pass 0.
            setParameter (Mute, toggle ? 1.0f : 0.0f, ch + 1);
            return;
        }
    }

    // One switch for both channels.
    if (button == mPostFxOnOff.get())
    {
        // Both channels get the same value, so the switch reads alike whichever channel is shown.
        setParameter (FxOnOff, v, 1);
        setParameter (FxOnOff, v, 2);
        applySectionCovers();
        return;
    }
    if (button == mSpkrMicOnOff.get())
    {
        setParameter (SimuOnOff, v, 1);
        setParameter (SimuOnOff, v, 2);
        const bool on = v >= 0.5f;
        const bool amp = shown (PwAmpOnOff) == 1.0f && on;
        show (mCovers[AmpCover1].get(), ! amp);
        show ({ mPwAmpMenuComponent.get(), mPowerAmpModels.get(), mArrows[0].get(), mArrows[1].get() }, amp);
        const float mode = shown (SimuMode);
        // Sources 0 and 3, off and linked, leave no cabinet of the channel's own to show, even
        // with the simulation on.
        const bool cab = mode != 3.0f && mode != 0.0f && on;
        show (mCovers[MikingCover1].get(), ! cab);
        show ({ mArrows[2].get(), mArrows[3].get(), mCabMenuComponent.get(), mCabBox.get(), mListButtons[0].get(),
                mListButtons[1].get(), mListButtons[2].get() },
              cab);
        const std::initializer_list<juce::Component*> mics = { mMicMenuComponent.get(), mMicBox.get(), mArrows[4].get(),
                                                               mArrows[5].get(), mPositioner.get() };
        if (mCabinetSource == SourceDeviceImpulse)
        {
            show (mics, false);
            show (mUserNameLabel.get(), cab);
            mUserNameLabel->setText (mCabBox->getText(), juce::dontSendNotification);
        }
        else if (mCabinetSource == SourceDeviceCabinet)
        {
            show (mics, cab);
            show (mUserNameLabel.get(), false);
        }
        else
            show ({ mCabBox.get(), mUserNameLabel.get() }, false);
        return;
    }

    // Section switches and their channel-strip companions.
    struct Section
    {
        // Ties a page switch to its two strip buttons and the parameter they share. The pointers
        // are borrowed from the component's members and live only for this click.
        BrevionImagesButton* sectionSwitch;
        std::array<std::unique_ptr<BrevionImagesButton>, 2>* strips;
        int number;
    };
    const Section sections[] = {
        { mPowerAmpOnOff.get(), &mAmpStrip, PwAmpOnOff },   { mMikingOnOff.get(), &mMikingStrip, SimuMode },
        { mLowCutOnOff.get(), &mLowCutStrip, LowCutOnOff }, { mExciterOnOff.get(), &mExcStrip, ExcOnOff },
        { mCompOnOff.get(), &mCompStrip, CompOnOff },       { mEqOnOff.get(), &mEqStrip, EqMode }
    };
    auto afterSection = [this] (int number, float value)
    {
        if (number == PwAmpOnOff)
            applyAmplifierRule();
        else if (number == SimuMode)
            applyCabinetRule ((int) value, true);
        else
            applySectionCovers();
    };
    // A plain "on" (1) is replaced by what the channel last used, so switching off and on again
    // returns to it: with equalizer mode 2 remembered, 1 becomes 2. A remembered mode of -1 means
    // none, and 1 is kept. Other values pass unchanged.
    auto remembered = [this] (int number, int ch, float value)
    {
        if (value != 1.0f)
            return value;
        if (number == SimuMode)
            return (float) mRememberedSources[(size_t) ch];
        if (number == EqMode && mRememberedEqModes[(size_t) ch] != -1)
            return (float) mRememberedEqModes[(size_t) ch];
        return value;
    };
    for (const auto& s : sections)
    {
        if (button == s.sectionSwitch)
        {
            const float value = remembered (s.number, c, v);
            auto* strip = (*s.strips)[(size_t) c].get();
            if (s.number == EqMode)
            {
                strip->setValue (value, juce::dontSendNotification);
                setParameter (s.number, value, 0);
            }
            else
            {
                setParameter (s.number, value, 0);
                // The strip is set without notification; otherwise its own branch below would
                // write the parameter a second time.
                strip->setValue (value, juce::dontSendNotification);
            }
            afterSection (s.number, value);
            return;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            if (button != (*s.strips)[(size_t) ch].get())
                continue;
            // The memory of the strip's own channel is used, which need not be the channel on the
            // page.
            const float value = remembered (s.number, ch, v);
            const bool shownChannel = ch == c;
            // Written first: the covers below follow the new value.
            setParameter (s.number, value, ch + 1);
            // A click on the other channel's strip only writes its parameter, as the page's
            // controls belong to the shown channel.
            if (shownChannel)
            {
                s.sectionSwitch->setValue (value, juce::dontSendNotification);
                if (s.number == SimuMode && ch == 1 && value != 1.0f && value != 2.0f)
                {
                    // Channel B off or linked: its section shows only the link.
                    show (mCovers[MikingCover1].get(), true);
                    show ({ mListButtons[0].get(), mListButtons[1].get(), mListButtons[2].get(),
                            mCabMenuComponent.get(), mCabBox.get(), mArrows[2].get(), mArrows[3].get(),
                            mMicMenuComponent.get(), mMicBox.get(), mArrows[4].get(), mArrows[5].get(),
                            mPositioner.get(), mUserNameLabel.get() },
                          false);
                    show ({ mCabLabelB.get(), mMicLabelB.get() }, value == 3.0f);
                }
                else if (s.number == SimuMode)
                    applyCabinetRule ((int) value, ch == 1);
                else
                    afterSection (s.number, value);
            }
            return;
        }
    }
    if (button == mEqTypeSwitch.get())
    {
        setParameter (EqMode, v, 0);
        applySectionCovers();
        // paint picks the voicing picture by this switch's value, so the page has to be drawn
        // again.
        repaint();
        return;
    }

    // Arrows, in the order amplifier, microphone, cabinet.
    for (int a : { 0, 1, 4, 5, 2, 3 })
        if (button == mArrows[(size_t) a].get())
        {
            stepArrow (a);
            return;
        }

    if (propertyOf (button, "mQuickPreviewSendButton", -1) == 1)
    {
        mController->setFileToInstall (juce::File (kept (c).file));
        navigator().requestManager (ViewMemoryManager, true);
        return;
    }

    if (button == mSaveButton.get())
    {
        // The panel is placed each time, also when it was already open and is only raised.
        placeSavePanel (SavePresetComp::openOrRaise (*this, mSavePresetComponent));
        return;
    }
    if (button == mPresetTargetButton.get())
    {
        mPresetText = {};
        mController->setDevicePresetSelected (toggle);
        updatePresetList (juce::dontSendNotification);
        // Leaving the device's presets loads the current file at once. The true lets
        // loadPresetFile put the button and the mode back if the sound did not go out.
        if (! toggle)
            loadPresetFile (mController->currentPresetFile(), true);
        return;
    }
    if (button == mVendoryButton.get())
    {
        enterStore();
        return;
    }

    if (const int kind = propertyOf (button, "CabType", -1); kind != -1)
    {
        listButtonClicked (kind);
        return;
    }
    if (propertyOf (button, "Compare", -1) == 1)
    {
        // While the compare blink runs, a further click is ignored.
        if (mCompareBlinkStart != 0)
            return;
        // A compare state never reported (-1) counts as off: the click turns it on.
        setParameter (CompareState, shown (CompareState) < 0.5f ? 1.0f : 0.0f, 0);
        repaint();
        return;
    }
    // These end here because the code below would write a parameter for them, and a button without
    // NumParam would count as parameter 0.
    if (button == mCompareButton.get() || button == mListButtons[0].get() || button == mListButtons[1].get()
        || button == mListButtons[2].get())
        return;

    const int n = propertyOf (button, "NumParam", 0);
    // The source has more values than on and off, so it must not reach the 0 or 1 write below.
    if (n == SimuMode)
    {
        quickPreviewClicked (toggle);
        return;
    }
    setParameter (n, toggle ? 1.0f : 0.0f, 0);
    if (n == FrontBack)
    {
        // The parameter is already written, so a preview sent now carries the new side. Outside
        // store mode it is sent again only while a temporary cabinet plays and its file can be
        // found.
        if (mStoreModeShown)
            outside().refreshPreviewCabinet();
        else if (const auto cabinet = chosenComputerCabinet(); isTemporaryCabinet() && cabinet != juce::File())
            sendPreviewCabinet (cabinet);
        if (mPositioner != nullptr)
            mPositioner->setFrontBack (toggle ? 0 : 1);
    }
    if (! mController->vendoryMode())
        applySectionCovers();
}

// Item ids start at 1 and 0 means nothing chosen, so a cleared box sends nothing.
void RXComponent::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    const int c = mChannelB ? 1 : 0;
    if (box == mPowerAmpModels.get())
    {
        if (id == 0)
            return;
        setParameter (PwAmpModel, (float) (id - 1), 0);
        mPwAmpMenuComponent->setImage (ampModelPicture (id), juce::RectanglePlacement::centred);
        // With the whole section covered the presence cover stays hidden, as in
        // applyAmplifierRule.
        if (mCovers[AmpCover1]->isVisible())
            mCovers[AmpCover2]->setVisible (false);
        else
        {
            mCovers[AmpCover2]->setVisible (id < 5);
            mPowerAmpPresence->setVisible (id > 4);
        }
        // Only the area of the model picture is drawn again; at scale 0.5 that is 92 by 92 pixels
        // at 192, 54.
        const float s = mScaleFactor;
        repaint (juce::roundToInt (384 * s), juce::roundToInt (108 * s), juce::roundToInt (184 * s),
                 juce::roundToInt (184 * s));
        return;
    }
    if (box == mMicBox.get())
    {
        const int m = id - 1;
        // Choosing the microphone that is already shown ends here, which spares a needless write
        // and a resend of the preview.
        if (id == 0 || m == (int) shown (Microphone))
            return;
        setParameter (Microphone, (float) m, 0);
        if (mPositioner != nullptr)
            mPositioner->setMicrophone (m, c);
        // The index is held to 0 to 7 so that an id beyond the table reads its last entry.
        showMicrophonePicture (mController->microphoneTables()[(size_t) c][(size_t) juce::jlimit (0, 7, m)].type);
        updatePositionerCabinet();
        if (mStoreModeShown)
            outside().refreshPreviewCabinet();
        else if (const auto cabinet = chosenComputerCabinet(); isTemporaryCabinet() && cabinet != juce::File())
            sendPreviewCabinet (cabinet);
        return;
    }
    if (box == mCabBox.get())
    {
        if (id != 0)
            cabinetChosen();
        return;
    }
    if (box == mPresetComboBox.get())
    {
        if (id == 0)
            return;
        box->setTooltip (box->getText());
        // The device counts its presets from 0, so id 1 selects preset 0.
        if (mController->devicePresetSelected())
            setParameter (PresetNumber, (float) (id - 1), 0);
        else
            loadPresetFile (mPresetComboBox->getSelectedFile(), false);
        // Taken after the load, because a load that failed has updated the list and the box may
        // show another entry by then.
        mPresetText = box->getText();
    }
}
