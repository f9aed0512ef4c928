/*
 * Shows the panel that saves the current sound to a device slot or to a preset file on the
 * computer. The constructor takes the device type, slot names and current preset from
 * MainTraitement, and the target button sets mSaveToDevice, which decides what OK does. A device
 * save checks slot and name, writes through the preset link and ends in finishSlotSave, which
 * settles the listed name; a file save goes through a chooser to fileChosen. The panel hides
 * itself when done and is not reused: openOrRaise builds a fresh one in its place.
 */
#include "dialogs/SavePresetComp.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/PresetFileChoice.h"
#include "model/USBProtocol.h"
#include "presets/CurrentPreset.h"
#include "presets/PresetDeviceLink.h"
#include "presets/RXPresetTransfer.h"
#include "presets/SlotSave.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

// One name gives both the data and its size: button_ok_png also reads button_ok_pngSize, so both
// symbols have to exist for each picture.
#define RX310_PICTURE(name) BrevionAssets::image (EmbeddedResources::name, EmbeddedResources::name##Size)

namespace
{
// Size at scale 1; the constructor multiplies it by the scale, so 0.5 gives 90 by 111.
constexpr int panelWidth = 180, panelHeight = 222;
constexpr int lumoSlots = 128, rxSlots = 100;
constexpr int workingPreset = usb::presetSlots; // the name index of the sound being edited
// Mirror entries the panel reads.
constexpr int lumoCurrentPreset = 38, lumoPresetSource = 39, rxCurrentPreset = 93;
// The two RX channels lie one after the other in the mirror: entries 0 to 38 for the first, 39 to
// 77 for the second.
constexpr int rxChannelParameters = 39;
// Offsets inside one channel's block; add the channel's base before reading the mirror.
constexpr int simulationModeA = 7, cabinetA = 8, waveA = 9;
// A name starts 3 bytes into its record and is copied at its full 58 bytes, whatever its text
// length.
constexpr int cabinetNameBytes = 58, recordNameOffset = 3;
constexpr float labelFontHeight = 18.0f;

int mirror (int index)
{
    return MainTraitement::getParameterMirrorAt (index).value;
}

// Trailing blanks are dropped, so they reach neither the list entries nor the text offered in the
// rename field.
juce::String slotName (MainTraitement& c, int slot)
{
    return c.getPresetName (slot).trimEnd();
}

// The 58 name bytes of a cabinet or user-impulse slot, as the table holds them.
std::vector<uint8_t> cabinetNameBytesOf (MainTraitement& c, int simulationMode, int cabinet, int wave)
{
    // Starts as 58 zeros, so the caller gets a vector of full length even when no name can be
    // read.
    std::vector<uint8_t> bytes ((size_t) cabinetNameBytes, 0);
    const uint8_t* table = nullptr;
    size_t offset = 0, size = 0;
    // Snapshots of the tables, kept while they are read.
    const auto cabinets = c.rxCabinetTable().snapshot();
    const auto impulses = c.userImpulseTable().snapshot();
    // A slot not reported (-1) has no name: never slot 0's.
    const int slot = simulationMode == 1 ? cabinet : wave;
    if (slot < 0)
        return bytes;
    // Mode 1 looks the name up in the cabinet table by cabinet number; other modes use the user
    // impulse table by wave number. The record sizes differ, so table, size and offset have to be
    // set together.
    if (simulationMode == 1)
    {
        table = cabinets->data();
        size = cabinets->bytes.size();
        offset = (size_t) slot * MemoryTables::cabinetRecordSize;
    }
    else
    {
        table = impulses->data();
        size = impulses->bytes.size();
        offset = (size_t) slot * MemoryTables::userImpulseRecordSize;
    }
    // The whole name has to lie inside the table. A table too short for the slot, or an empty one,
    // leaves the zeros in place and its pointer is not read.
    if (offset + recordNameOffset + cabinetNameBytes <= size)
        std::copy_n (table + offset + recordNameOffset, cabinetNameBytes, bytes.begin());
    return bytes;
}

// The device has reported the table each channel's cabinet name comes from
// (as cabinetNameBytesOf picks it): until then it holds no names.
bool slotNamesReported (const MainTraitement& c)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        // For the second channel this reads entry 1 * 39 + 7 = 46.
        const int mode = mirror (channel * rxChannelParameters + simulationModeA);
        if (! c.memoryTableReceived (mode == 1 ? MemoryTables::cabinetTable : MemoryTables::firstUserImpulseTable))
            return false;
    }
    return true;
}
} // namespace

juce::String SavePresetComp::formatSlotNumber (int n)
{
    // Pads to two digits and leaves longer numbers alone: 7 gives "07", 42 gives "42", 128 gives
    // "128".
    return (n < 10 ? "0" : "") + juce::String (n);
}

juce::String SavePresetComp::refusalOf (const juce::String& name, int deviceType)
{
    // An empty result means the name is accepted. The first failed test decides the text, and a
    // name made only of blanks counts as empty.
    if (name.trim().isEmpty())
        return emptyNameText;
    if (! name.containsOnly (nameCharacters))
        return nameCharactersText;
    // The length is taken untrimmed, so blanks at either end count towards the limit.
    if (name.length() > maximumNameLength (deviceType))
        return nameTooLongText;
    return {};
}

juce::String SavePresetComp::nameRuleText (int deviceType)
{
    return slotname::ruleText (maximumNameLength (deviceType));
}

SavePresetComp& SavePresetComp::openOrRaise (juce::Component& owner, std::unique_ptr<SavePresetComp>& panel)
{
    // Only a visible panel is raised. One hidden by an earlier save or Cancel is replaced, so that
    // the new one reads the present target, slot names and current preset.
    if (panel != nullptr && panel->isVisible())
    {
        panel->toFront (true);
        return *panel;
    }
    panel = std::make_unique<SavePresetComp>();
    // The owner component only displays the panel; the caller's unique_ptr keeps it alive.
    owner.addAndMakeVisible (*panel);
    return *panel;
}

SavePresetComp::SavePresetComp()
{
    auto* c = MainTraitement::getInstance();
    // Without a controller the panel still opens, at scale 1, with device type 0 and the computer
    // as target.
    mScaleFactor = c != nullptr ? c->guiSize() : 1.0f;
    // Opens on the target the editor last used.
    mSaveToDevice = c != nullptr && c->devicePresetSelected();
    mDeviceType = c != nullptr ? c->deviceType() : 0;

    // Creates a button, listens to it and shows it. OK and Cancel pass the same picture for on and
    // off, as they do not toggle.
    const auto makeButton = [this] (const char* name, const juce::Image& off, const juce::Image& on,
                                    const juce::Image& offDown, const juce::Image& onDown)
    {
        auto button = std::make_unique<BrevionDrawableButton> (name);
        button->setOnOffImages (off, on, offDown, onDown);
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };
    mOkButton = makeButton ("SavePresetComp: OK Button", RX310_PICTURE (button_ok_png), RX310_PICTURE (button_ok_png),
                            RX310_PICTURE (button_ok_pressed_png), RX310_PICTURE (button_ok_pressed_png));
    mCancelButton = makeButton ("SavePresetComp: Cancel Button", RX310_PICTURE (button_cancel_png),
                                RX310_PICTURE (button_cancel_png), RX310_PICTURE (button_cancel_pressed_png),
                                RX310_PICTURE (button_cancel_pressed_png));
    // Off shows the computer and on shows the device, so the toggle state can be used directly as
    // mSaveToDevice.
    mSaveTargetButton = makeButton ("SavePresetComp: Save Target Button", RX310_PICTURE (button_computer_png),
                                    RX310_PICTURE (button_brevion_png), RX310_PICTURE (button_computer_pressed_png),
                                    RX310_PICTURE (button_brevion_pressed_png));
    // JUCE flips the state before it calls the listener, so buttonClicked already reads the new
    // target.
    mSaveTargetButton->setClickingTogglesState (true);

    const auto font = BrevionAssets::font (BrevionAssets::Face::sansBold, labelFontHeight * mScaleFactor);
    mRenameEditor = std::make_unique<juce::TextEditor> ("Rename TextEditor");
    mRenameEditor->setMultiLine (false);
    mRenameEditor->setScrollbarsShown (false);
    mRenameEditor->setReadOnly (false);
    mRenameEditor->setCaretVisible (true);
    mRenameEditor->setPopupMenuEnabled (true);
    mRenameEditor->setReturnKeyStartsNewLine (false);
    mRenameEditor->addListener (this);
    // Filters what is typed or pasted. Text put in by setText does not pass through it, which is
    // why saveToDevice runs refusalOf as well.
    mRenameEditor->setInputRestrictions (maximumNameLength (mDeviceType), nameCharacters);
    mRenameEditor->setFont (font);
    // Added hidden, like the rename label and the slot list; showDeviceParts shows the three
    // together when the device is the target.
    addChildComponent (*mRenameEditor);

    // Does not add the label to the panel, so that each caller can choose whether it starts hidden
    // or visible.
    const auto makeLabel = [&font] (const char* name, const char* text)
    {
        auto label = std::make_unique<juce::Label> (name, text);
        label->setFont (font);
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        // The panel is dark wherever it opens.
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        return label;
    };
    mRenameLabel = makeLabel ("rename label", "RENAME :");
    addChildComponent (*mRenameLabel);
    mSaveLabel = makeLabel ("save label", "SAVE PRESET TO :");
    addAndMakeVisible (*mSaveLabel);

    mPresetComboBox = std::make_unique<BrevionComboBox> ("Preset Combo Box", false, nullptr, false);
    mPresetComboBox->setEditableText (false);
    mPresetComboBox->setJustificationType (juce::Justification::centredLeft);
    mPresetComboBox->setTextWhenNothingSelected ("(Choose a slot)");
    mPresetComboBox->setTextWhenNoChoicesAvailable ("(no choices)");
    addChildComponent (*mPresetComboBox);
    // A slot chosen in the box's popup hands the keyboard to the rename field:
    // the window, active again once the popup has gone, gives the keyboard
    // back to what had it last, and a first click there would be lost.
    mPresetComboBox->onChange = [this] { focusRenameField(); };

    juce::String offered;
    if (c != nullptr && (isLumoFamily (mDeviceType) || isRXFamily (mDeviceType)))
    {
        const bool lumo = isLumoFamily (mDeviceType);
        int current = lumo ? mirror (lumoCurrentPreset) : mirror (rxCurrentPreset);
        // When the mirror names the working sound as current, the entry for its source is used
        // instead, so that a slot of the list can be preselected.
        if (lumo && current == workingPreset)
            current = mirror (lumoPresetSource);
        // A combo box keeps id 0 for "nothing selected", so ids are slot + 1 in both families. The
        // numbers shown differ: slot 0 is listed as "01" on a Lumo and as "00" on an RX, both with
        // id 1.
        if (lumo)
            for (int i = 1; i <= lumoSlots; ++i)
                mPresetComboBox->addItem (formatSlotNumber (i) + " " + slotName (*c, i - 1), i);
        else
            for (int k = 0; k < rxSlots; ++k)
                mPresetComboBox->addItem (formatSlotNumber (k) + " " + slotName (*c, k), k + 1);
        // A negative entry, for a preset not reported, leaves the list without a selection and the
        // offered name empty.
        if (current >= 0 && current <= workingPreset)
        {
            offered = slotName (*c, current);
            // Sent without notification, so onChange does not run while the panel is still being
            // built.
            mPresetComboBox->setSelectedId (current + 1, juce::dontSendNotification);
        }
    }

    // The device target offers the current slot's name, the computer target the current file's
    // name without its extension.
    mPresetName = mSaveToDevice
                      ? offered
                      : (c != nullptr ? c->currentPresetFile().getFileNameWithoutExtension() : juce::String());
    mRenameEditor->setText (mPresetName, false);
    // The offered name is selected on focus, so typing replaces it at once.
    mRenameEditor->setSelectAllWhenFocused (true);
    // No notification means buttonClicked does not run, so showDeviceParts is called here
    // directly.
    mSaveTargetButton->setToggleState (mSaveToDevice, juce::dontSendNotification);
    showDeviceParts (mSaveToDevice);
    // Setting the size makes JUCE call resized, which places every child, so all of them have to
    // exist by now.
    setSize (juce::roundToInt (panelWidth * mScaleFactor), juce::roundToInt (panelHeight * mScaleFactor));
    // A click on the field reaches the panel too (see mouseUp).
    mRenameEditor->addMouseListener (this, false);
    focusRenameField();
}

SavePresetComp::~SavePresetComp()
{
    // The list goes before the rename field that its onChange callback reaches.
    mPresetComboBox.reset();
    mSaveTargetButton.reset();
    mCancelButton.reset();
    mOkButton.reset();
    mSaveLabel.reset();
    mRenameLabel.reset();
    mRenameEditor.reset();
}

void SavePresetComp::showDeviceParts (bool show)
{
    mPresetComboBox->setVisible (show);
    mRenameEditor->setVisible (show);
    mRenameLabel->setVisible (show);
    // Has to follow the visibility changes, as a field that is not showing cannot take the
    // keyboard.
    focusRenameField();
}

// Called whenever the field might have come on screen. It does nothing unless the field exists, is
// showing and lacks the focus, so extra calls do no harm.
void SavePresetComp::focusRenameField()
{
    // Taken only once the panel is on screen: a grab before that is lost.
    if (mRenameEditor != nullptr && mRenameEditor->isShowing() && ! mRenameEditor->hasKeyboardFocus (false))
        mRenameEditor->grabKeyboardFocus();
}

void SavePresetComp::parentHierarchyChanged()
{
    // Being added to a parent is the first moment the field can be on screen; the attempt in the
    // constructor comes before that.
    focusRenameField();
}

void SavePresetComp::visibilityChanged()
{
    focusRenameField();
}

// A click into a window that was not active: the window gives the keyboard
// back to what had it before, after the field took it on the press.
void SavePresetComp::mouseUp (const juce::MouseEvent& e)
{
    // The panel gets its own mouse events here as well as those of the field it listens to, so the
    // source has to be checked.
    if (e.eventComponent == mRenameEditor.get())
        focusRenameField();
}

void SavePresetComp::paint (juce::Graphics& g)
{
    const auto drawWhole = [&] (const juce::Image& image)
    {
        // A picture that failed to load is skipped and leaves the background unpainted.
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat());
    };
    if (isRXFamily (mDeviceType))
    {
        // The RX has a picture of its own only for 0.75; at other scales the full one is stretched
        // to the panel.
        drawWhole (mScaleFactor == 0.75f ? RX310_PICTURE (rxsavepreset_m_png) : RX310_PICTURE (rxsavepreset_png));
        return;
    }
    // Comparing floats with == works here because 0.75 and 0.5 are both exact in binary.
    if (mScaleFactor == 0.75f || mScaleFactor == 0.5f)
    {
        const auto image =
            mScaleFactor == 0.75f ? RX310_PICTURE (lumosavepreset_m_png) : RX310_PICTURE (lumosavepreset_s_png);
        // The two small Lumo pictures are cut out rather than stretched. Source and target sizes
        // are equal, so at 0.5 a 90 by 111 piece is taken from (1, 1) and drawn pixel for pixel.
        const int x = mScaleFactor == 0.75f ? 2 : 1, y = mScaleFactor == 0.75f ? 3 : 1;
        if (image.isValid())
            g.drawImage (image, 0, 0, getWidth(), getHeight(), x, y, getWidth(), getHeight());
        return;
    }
    drawWhole (RX310_PICTURE (lumosavepreset_png));
}

void SavePresetComp::resized()
{
    // The scale is read again because it may have changed since the constructor. Coordinates below
    // are for scale 1 and the helpers scale them.
    if (auto* c = MainTraitement::getInstance())
        mScaleFactor = c->guiSize();
    setDrawableButtonBoundsScaled (mCancelButton.get(), 12, 180, 1.0f);
    setDrawableButtonBoundsScaled (mOkButton.get(), 132, 180, 1.0f);
    setDrawableButtonBoundsScaled (mSaveTargetButton.get(), 36, 56, 1.0f);
    // Under the panel's title band (to 22), clear of the target button (56).
    setLabelBoundsScaled (mSaveLabel.get(), 20, 27, 144, 24, 18);
    // As wide as the name field under it: at 0.5 "(Choose a slot)" needs all of it.
    setBoxBoundsScaled (mPresetComboBox.get(), 18, 86, 144, 20);
    setLabelBoundsScaled (mRenameLabel.get(), 22, 120, 136, 20, 18);
    // The name the musician types takes the field's whole height, centred,
    // rather than a smaller font under the toolkit's top indent.
    mRenameEditor->setIndents (mRenameEditor->getLeftIndent(), 0);
    mRenameEditor->setJustification (juce::Justification::centredLeft);
    setTextEditorBoundsScaled (mRenameEditor.get(), 18, 142, 144, 20, 18, nullptr);
}

void SavePresetComp::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return takes the same path as a click on OK. JUCE posts the click, so buttonClicked runs
    // after this callback has returned.
    mOkButton->triggerClick();
}

void SavePresetComp::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Escape likewise goes through Cancel, so hiding the panel stays in one place.
    mCancelButton->triggerClick();
}

void SavePresetComp::buttonClicked (juce::Button* button)
{
    if (button == mSaveTargetButton.get())
    {
        // The button has already toggled, so this is the newly chosen target.
        mSaveToDevice = mSaveTargetButton->getToggleState();
        showDeviceParts (mSaveToDevice);
    }
    else if (button == mCancelButton.get())
        setVisible (false);
    else if (button == mOkButton.get())
    {
        // Only the target decides here; each path does its own checks and hides the panel itself.
        if (mSaveToDevice)
            saveToDevice();
        else
            saveToFile();
    }
}

void SavePresetComp::saveToDevice()
{
    auto* c = MainTraitement::getInstance();
    const int id = mPresetComboBox->getSelectedId();
    // Id 0 means that no slot is selected. The panel stays open and the reason appears as a
    // tooltip on OK.
    if (id == 0)
    {
        mOkButton->setTooltip ("Please choose a slot first");
        return;
    }
    // Upper-cased before the check, so refusalOf judges the very text that gets saved: "Lead 1" is
    // tested and passed on as "LEAD 1".
    const auto name = mRenameEditor->getText().toUpperCase();
    // A name from elsewhere (a file name, say) may hold what the
    // device cannot store; it is refused rather than sent cut or garbled.
    // No name at all is asked for.
    if (c == nullptr)
        return;
    if (const auto refusal = refusalOf (name, mDeviceType); refusal.isNotEmpty())
    {
        // A missing name gets its short request; any other refusal gets the full naming rule for
        // this device as tooltip.
        const auto details = refusal == emptyNameText ? refusal : nameRuleText (mDeviceType);
        mOkButton->setTooltip (details);
        mRenameLabel->setTooltip (details);
        mRenameLabel->setColour (juce::Label::textColourId, juce::Colours::red);
        // The label above the field turns into the error message and the panel stays open, so the
        // name can be corrected and OK clicked again.
        mRenameLabel->setText (refusal, juce::dontSendNotification);
        return;
    }
    // Turns the list id back into a slot counted from 0. Id 6 is slot 5, labelled "06" on a Lumo
    // and "05" on an RX.
    const int slot = id - 1;
    // The slot as the list numbers it.
    const auto slotLabel = formatSlotNumber (isLumoFamily (mDeviceType) ? id : slot);
    if (isLumoFamily (mDeviceType))
    {
        // Hidden whether or not the save worked, since finishSlotSave reports a failure in a
        // notice of its own.
        saveLumoSlotAs (slot, name);
        setVisible (false);
        return;
    }
    RXSlotSave save;
    save.slot = slot;
    save.name = name;
    // Collects both channels in one pass: entry i goes to A and entry 39 + i to B, so the two
    // lists keep the same order.
    for (int i = 0; i < rxChannelParameters; ++i)
    {
        save.valuesA.push_back (mirror (i));
        save.valuesB.push_back (mirror (rxChannelParameters + i));
    }
    // Both this test and the preview test come before the listed name is changed or anything is
    // written, so leaving here needs no undoing.
    if (! save.isReported() || ! slotNamesReported (*c))
    {
        // Until the device has reported its sound and the tables its cabinet
        // names come from (after the link starts) a slot save would store
        // guesses: the panel stays for another try.
        dialogs::runner().showMessage (getParentComponent(),
                                       notReportedRequest (slotLabel, name, c->getPresetName (slot).trimEnd()));
        return;
    }
    // A preview's file is the computer's: the slot would name nothing it holds.
    if (const auto channels = save.previewChannels(); channels.isNotEmpty())
    {
        dialogs::runner().showMessage (getParentComponent(),
                                       previewRequest (channels, slotLabel, name, c->getPresetName (slot).trimEnd()));
        return;
    }
    // Taken now: a link that starts again forgets the mirror until the device reports it.
    for (int channel = 0; channel < 2; ++channel)
    {
        // Base 0 or 39: for the second channel the mode, cabinet and wave come from entries 46, 47
        // and 48.
        const int base = channel * rxChannelParameters;
        (channel == 0 ? save.cabinetA : save.cabinetB) =
            cabinetNameBytesOf (*c, mirror (base + simulationModeA), mirror (base + cabinetA), mirror (base + waveA));
    }
    // Has to be read before setPresetName replaces it, as finishSlotSave needs the old name to put
    // back.
    const auto previousListed = c->getPresetName (slot);
    // The editors show the new name at once; a save that fails says what the slot holds.
    c->setPresetName (slot, name);
    const auto result = saveRXSlot (getPresetDeviceLink(), save);
    // The panel is hidden before the result is handled, so a failure notice does not appear over
    // it.
    setVisible (false);
    finishSlotSave (result, slot, slotLabel, name, previousListed);
}

// Lists the new name, writes the slot and returns true only if the save succeeded. The slot counts
// from 0 and its label from 1, so slot 5 is reported as "06".
bool SavePresetComp::saveLumoSlotAs (int slot, const juce::String& name)
{
    auto* c = MainTraitement::getInstance();
    if (c == nullptr)
        return false;
    const auto previousListed = c->getPresetName (slot);
    c->setPresetName (slot, name);
    return finishSlotSave (saveLumoSlot (getPresetDeviceLink(), slot, name), slot, formatSlotNumber (slot + 1), name,
                           previousListed);
}

bool SavePresetComp::finishSlotSave (const SlotSaveResult& result, int slot, const juce::String& slotLabel,
                                     const juce::String& name, const juce::String& previousListed)
{
    auto* c = MainTraitement::getInstance();
    // With no controller there is no list to correct and no saved state to set, so only the
    // outcome is passed back.
    if (c == nullptr)
        return result.saved();
    if (result.saved())
    {
        c->setPresetSaved (true);
        return true;
    }
    // The old name is put back only if the slot is known to be untouched; after other failures the
    // new name stays in the list.
    if (result.slot == SlotSaveResult::Slot::untouched)
        c->setPresetName (slot, previousListed);
    // The notice takes no parent component, so it does not depend on a panel that may already be
    // hidden.
    dialogs::runner().showNotice (slotSaveFailedRequest (result, slotLabel, name, previousListed.trimEnd()));
    return false;
}

// Counterpart of finishSlotSave for loading: there is no listed name to put back, so a failure
// only brings up the notice.
bool SavePresetComp::finishSoundLoad (const SlotSaveResult& result, const juce::String& presetName)
{
    if (result.saved())
        return true;
    dialogs::runner().showNotice (soundLoadFailedRequest (result, presetName));
    return false;
}

// Builds the request without showing it, as the three functions below do; the callers decide how
// it is shown.
dialogs::MessageRequest SavePresetComp::soundLoadFailedRequest (const SlotSaveResult& result,
                                                                const juce::String& presetName)
{
    dialogs::MessageRequest request;
    request.windowName = request.title = "Load preset";
    request.message = presetLoadFailureText (result, {}, presetName, {});
    return request;
}

dialogs::MessageRequest SavePresetComp::notReportedRequest (const juce::String& slotLabel, const juce::String& name,
                                                            const juce::String& previousName)
{
    dialogs::MessageRequest request;
    request.windowName = request.title = "Save preset";
    // The text names both the new name and the one the slot is listed under, so this has to be
    // built while the old name is still listed.
    request.message = slotSaveNotReportedText (slotLabel, name, previousName);
    return request;
}

dialogs::MessageRequest SavePresetComp::previewRequest (const juce::String& channels, const juce::String& slotLabel,
                                                        const juce::String& name, const juce::String& previousName)
{
    dialogs::MessageRequest request;
    request.windowName = request.title = "Save preset";
    request.message = slotSavePreviewText (channels, slotLabel, name, previousName);
    return request;
}

dialogs::MessageRequest SavePresetComp::slotSaveFailedRequest (const SlotSaveResult& result,
                                                               const juce::String& slotLabel, const juce::String& name,
                                                               const juce::String& previousName)
{
    dialogs::MessageRequest request;
    request.windowName = request.title = "Save preset";
    // The wording follows the result, since a failed save can leave the slot in different states.
    request.message = slotSaveFailureText (result, slotLabel, name, previousName);
    return request;
}

void SavePresetComp::saveToFile()
{
    auto* c = MainTraitement::getInstance();
    if (c == nullptr)
        return;
    // The chooser's name field starts with the preset's name; the musician may type another.
    juce::File start;
    // An existing preset file is offered again when the sound came from a file. Otherwise the name
    // taken in the constructor is joined to the current folder, so "LEAD" becomes LEAD plus the
    // preset extension there; without a name only the folder is given.
    if (! c->devicePresetSelected() && c->currentPresetFile().existsAsFile())
        start = c->currentPresetFile();
    else if (mPresetName.isNotEmpty())
        start = c->currentPresetFolder().getChildFile (mPresetName + dialogs::presetFileExtension);
    else
        start = c->currentPresetFolder();

    // The answer may arrive after the panel has been deleted; the safe pointer is then null and
    // the answer is dropped.
    juce::Component::SafePointer<SavePresetComp> safe (this);
    const auto done = [safe] (const juce::File& file)
    {
        if (auto* self = safe.getComponent())
            self->fileChosen (file);
    };
    // When set, mAskFile stands in for the chooser. It gets the callback and may answer later, so
    // nothing may follow it here.
    if (mAskFile)
    {
        mAskFile (start, done);
        return;
    }
    // The chooser returns its file directly, and it goes through the same callback, so both ways
    // meet in fileChosen.
    done (dialogs::runner().chooseFile (this, { dialogs::FileChoice::Kind::fileToSave, "save the preset as", start,
                                                juce::String ("*") + dialogs::presetFileExtension, true }));
}

void SavePresetComp::fileChosen (const juce::File& chosen)
{
    auto* c = MainTraitement::getInstance();
    // An empty File means that nothing was chosen; it is handled as a click on Cancel, which hides
    // the panel.
    if (chosen == juce::File() || c == nullptr)
    {
        mCancelButton->triggerClick();
        return;
    }
    // The panel could be deleted while presetFileToWrite runs, so this is tested before any member
    // is touched again.
    juce::Component::SafePointer<SavePresetComp> safe (this);
    const auto file = dialogs::presetFileToWrite (chosen, getParentComponent());
    if (safe == nullptr)
        return;
    // No file to write to also ends as a Cancel, with nothing saved.
    if (file == juce::File())
    {
        mCancelButton->triggerClick();
        return;
    }
    // The family picks the file writer; a type outside the Lumo family is written as an RX preset.
    const bool saved = isLumoFamily (mDeviceType) ? saveLumoPresetFile (file, false) : saveRXPresetFile (file, false);
    if (! saved)
    {
        // Nothing changes: the sound still comes from where it came from.
        setVisible (false);
        // Built after the panel is hidden, and shown on its parent, which is still on screen.
        dialogs::MessageRequest request;
        request.windowName = request.title = "Save preset";
        request.message = "The preset could not be saved to\n" + file.getFullPathName()
                          + "\nCheck that the folder can be written to and that the disk is not full.";
        dialogs::runner().showMessage (getParentComponent(), request);
        return;
    }
    // Reached only after a successful write. From here the file is the current preset: the next
    // panel opens with the computer as target and offers this file's name, and the next chooser
    // starts from it.
    c->setPresetSaved (true);
    c->setDevicePresetSelected (false);
    c->setCurrentPresetFile (file);
    c->setCurrentPresetFolder (file.getParentDirectory());
    setVisible (false);
}
