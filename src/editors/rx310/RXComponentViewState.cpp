/*
 * Fills the editor's lists and sets its pictures, covers and labels from the controller's tables
 * and the parameter mirror. refreshView() runs the whole chain: it derives the list kind from
 * mCabinetSource, fillCabinetList() fills the one cabinet box from the device's slots or, through
 * fillComputerList(), from the computer, and the positioner, picture and microphone list then
 * follow the result. They share mCabinetListKind, mCabinetPictureKind and the box's selected id,
 * so the box must be filled before them. The positioner comes before the picture, which may be
 * drawn from it. A notification type passed down decides whether a choice made while filling
 * reaches the listeners.
 */
#include "editors/rx310/RXComponent.h"

#include "base/BrevionTables.h"
#include "base/FileKinds.h"
#include "controller/MainTraitement.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXPictureTables.h"
#include "editors/rx310/RXShow.h"
#include "editors/rx310/RXSlotAccess.h"

using namespace rxparam;

using rxview::show;

// LED 0 is red, 1 to 4 are orange, and every other index, negative ones included, is green.
juce::Image getVuLedImage (int k)
{
    if (k == 0)
        return rxPicture ("led_red_on_png");
    if (k >= 1 && k <= 4)
        return rxPicture ("led_orange_on_png");
    return rxPicture ("led_green_on_png");
}

// Judged by the shown channel's source alone: a cabinet or impulse file from the computer counts
// as temporary, except in vendory mode.
bool RXComponent::isTemporaryCabinet()
{
    const int mode = (int) shown (SimuMode);
    return (mode == SourceComputerCabinet || mode == SourceImpulseFile) && ! mController->vendoryMode();
}

// Not a plain query: it also ends the wait that begins when a preview is left. While
// mPreviewLeftAt is set the answer is false, whatever source the mirror holds.
bool RXComponent::devicePlaysPreview()
{
    if (mPreviewLeftAt != 0)
    {
        const auto mirror = MainTraitement::getParameterMirrorAt (mPreviewLeftEntry);
        // Both halves are needed. With 7 stores noted on leaving, an eighth that still holds a
        // preview source is a late report and the wait goes on; an eighth with another source is
        // the answer.
        const bool answered = ParameterTable::storesOf (mirror) > mPreviewLeftStores
                              && mirror.value != SourceComputerCabinet && mirror.value != SourceImpulseFile;
        // Without an answer the wait ends after kPreviewAnswerWaitMs, and from then on the mirror
        // is believed as it stands.
        if (answered || juce::Time::currentTimeMillis() - mPreviewLeftAt >= kPreviewAnswerWaitMs)
            mPreviewLeftAt = 0;
    }
    return mPreviewLeftAt == 0 && isTemporaryCabinet();
}

// Kinds 0 and 1 list cabinets by instrument, 2 lists impulses, and 4 asks for the computer list
// last shown. The selection is a cabinet slot, an impulse slot plus 200, or -1 for none.
void RXComponent::fillCabinetList (int kind, juce::NotificationType notification, int selection)
{
    if (mCabBox == nullptr)
        return;
    auto& box = *mCabBox;
    const bool previewOn = mPreviewSwitch != nullptr && mPreviewSwitch->getToggleState();
    box.setFolderMode (previewOn && mCabinetListKind == 2);

    bool computerPath = false;
    if (kind == 4)
    {
        // Kind 4 stands for the remembered kind, so it is replaced before the code below tells
        // cabinets from impulses.
        kind = mPreviewListKind;
        mCabinetListKind = kind;
        computerPath = true;
    }
    else if (previewOn || shown (SimuMode) >= 4.0f)
    {
        // Remembered so that a later call with kind 4 returns to this list.
        mPreviewListKind = kind;
        computerPath = true;
    }

    box.clear (notification);
    if (! computerPath)
    {
        mCabBoxListing = kind == 0 || kind == 1 ? Listing::deviceCabinets
                         : kind == 2            ? Listing::deviceImpulses
                                                : Listing::nothing;
        if (kind == 0 || kind == 1)
        {
            // Byte 63 of a record is its instrument and must equal the list kind. The item id is
            // the slot plus 1, since a combo box uses id 0 for nothing selected: slot 12 gets id
            // 13, and gaps between used slots do not shift the ids.
            for (int s = 0; s < kCabinetSlots; ++s)
            {
                rxslots::CabinetRecord r;
                if (rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, s, r)
                    && rxslots::isUsedCabinet (r) && r[63] == kind)
                    box.addItem (rxslots::cabinetListText (r), s + 1);
            }
            // An empty list has no picture of its own: -1 makes updateCabinetPicture() fall back
            // to the one for no file.
            mCabinetPictureKind = box.getNumItems() > 0 ? kind : -1;
            updateMicrophoneNames (box.getSelectedId() - 1);
        }
        else if (kind == 2)
        {
            // Impulse ids start at 201, apart from the cabinet ids. Slot 3 gets id 204, which a
            // selection of 203 reaches once 1 is added below.
            for (int s = 0; s < kImpulseSlots; ++s)
            {
                rxslots::ImpulseRecord r;
                if (rxslots::copyImpulse (*mController, s, r) && rxslots::isUsedImpulse (r))
                    box.addItem (rxslots::impulseName (r), s + 201);
            }
            if (box.getNumItems() > 0)
            {
                mCabinetPictureKind = 2;
                // Impulse selections start at 200, so 0 means that the caller named none. The slot
                // the device plays is taken instead: Wave 3 gives 203.
                if (selection == 0)
                    selection = (int) (shown (Wave) + 200.0f);
            }
            else
                mCabinetPictureKind = -1;
        }
    }
    else if (! fillComputerList (kind, notification))
        return;

    // Reached by the device lists and the computer's cabinets. The impulse folder has already
    // returned above, with its own choice made.
    box.setTooltip ({});
    if (selection == -1)
        mCabinetPictureKind = -1;
    else
    {
        // Only a device list uses the selection argument. A computer list has made its choice
        // while filling, so its selected id is left alone.
        if (! previewOn && shown (SimuMode) < 4.0f)
            box.setSelectedId (selection + 1, notification);
        else if (box.getSelectedId() == 0)
        {
            // The computer list chose nothing, for example because the remembered cabinet is gone
            // or the fill was asked not to choose.
            box.setSelectedId (0, notification);
            mCabinetPictureKind = -1;
        }
        // The microphone names are looked up by the list index behind the selected id, so this
        // follows the selection; an empty choice passes -1.
        if (kind == 0 || kind == 1)
            updateMicrophoneNames (box.getSelectedId() - 1);
        else if (kind == 2 && ! isTemporaryCabinet())
        {
            box.setTooltip (box.getText());
            if (mUserNameLabel != nullptr)
                mUserNameLabel->setText (box.getText(), juce::dontSendNotification);
        }
    }
    repaint();
}

// The computer's cabinets or impulse files of a list kind. A choice made here
// (the remembered cabinet, the preview file, the first file) comes with the
// given notification: sent, it plays on the device. False when the list is
// complete as it stands (the impulse folder).
bool RXComponent::fillComputerList (int kind, juce::NotificationType choice)
{
    auto& box = *mCabBox;
    const bool choosing = choice != juce::dontSendNotification;
    ++mComputerListFills;
    mCabBoxListing = kind == 0 || kind == 1 ? Listing::computerCabinets
                     : kind == 2            ? Listing::impulseFiles
                                            : Listing::nothing;
    if (kind == 0 || kind == 1)
    {
        // The computer's cabinets are read again before they are counted, so the loop runs over
        // the present table.
        mController->updateComputerCabinets();
        for (int i = 0; i < mController->numComputerCabinets(); ++i)
        {
            rxslots::CabinetRecord r;
            if (! rxslots::copyCabinet (*mController, rxslots::Table::computerCabinets, i, r)
                || ! rxslots::isUsedCabinet (r) || r[63] != kind)
                continue;
            const auto text = rxslots::cabinetListText (r);
            box.addItem (text, i + 1);
            // Asked again for each cabinet: with nothing remembered, the first one listed is
            // chosen and remembered at once, and the ones after it no longer find an empty text.
            const auto last = mController->lastCabinetListText (kind);
            if (choosing && (last == text || last.isEmpty()))
            {
                box.setSelectedId (i + 1, choice);
                mController->setLastCabinetListText (kind, text);
            }
        }
        mCabinetPictureKind = kind;
        updateMicrophoneNames (box.getSelectedId() - 1);
        return true;
    }
    // Any other kind leaves the list empty but lets the caller finish its steps.
    if (kind != 2)
        return true;
    mCabinetPictureKind = 2;
    box.setRootFolder (mController->userImpulsesFolder());
    const auto& file = kept (mChannelB ? 1 : 0).file;
    const juce::File preview (file);
    if (file.isNotEmpty() && preview.existsAsFile() && ! filekinds::isQrlFile (preview))
    {
        // The file is set before the rebuild, so that the list is built with it as the current one
        // and the choice carries the caller's notification.
        box.setCurrentFile (preview);
        box.rebuildFromFolder (choice);
    }
    else
    {
        // No file of this channel plays: none chosen before stays chosen.
        box.setCurrentFile (juce::File());
        box.clear (choice);
        box.rebuildFromFolder (juce::dontSendNotification);
        // Only a caller that wants its choice sent gets a first file. The test for items also
        // covers firstReadableImpulse(), which answers 0 even for an empty list.
        if (choosing && box.getNumItems() > 0)
            box.setSelectedItemIndex (firstReadableImpulse(), choice);
    }
    return false;
}

// The list's first file that reads: the musician did not choose the list's
// files, so one that does not read is passed by unsaid. When none reads, the
// first, whose refusal says so.
int RXComponent::firstReadableImpulse() const
{
    const auto& box = *mCabBox;
    const auto& paths = box.getItemPaths();
    // An item's id is its position in the path list plus 1, so id 3 reads paths[2]. An id beyond
    // the paths stands for no file and is passed over.
    for (int i = 0; i < box.getNumItems(); ++i)
        if (const int id = box.getItemId (i); juce::isPositiveAndNotGreaterThan (id, paths.size())
                                              && mController->userImpulseReads (true, juce::File (paths[id - 1])))
            return i;
    return 0;
}

// The shown channel's preview list as it plays: its own kind, its own file
// chosen, nothing sent.
void RXComponent::showPreviewList()
{
    const int c = mChannelB ? 1 : 0;
    // The kept kind is held to 0 to 2, the range of the three list buttons.
    const int kind = juce::jlimit (0, 2, kept (c).fileKind);
    mCabinetListKind = mPreviewListKind = kind;
    for (int i = 0; i < 3; ++i)
        mListButtons[(size_t) i]->setToggleState (i == kind, juce::dontSendNotification);
    auto& box = *mCabBox;
    box.setFolderMode (kind == 2);
    box.clear (juce::dontSendNotification);
    // Filled without a notification, fillComputerList() does not choose the remembered cabinet,
    // which may belong to the other channel. The channel's own file is picked below instead.
    fillComputerList (kind, juce::dontSendNotification);
    const juce::File own (kept (c).file);
    if (kind == 2)
    {
        // The picture kind depends on the file: 2 and 4 lead to different pictures in
        // updateCabinetPicture().
        mCabinetPictureKind = filekinds::isBruFile (own) ? 2 : 4;
        mUserNameLabel->setText (own.getFileName(), juce::dontSendNotification);
    }
    else
    {
        // The box holds names, not paths, so each item's id is turned back into its file to find
        // the kept one. With no kept file nothing is selected.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (own != juce::File() && computerCabinetFile (box.getItemId (i)) == own)
                box.setSelectedItemIndex (i, juce::dontSendNotification);
        updateMicrophoneNames (box.getSelectedId() - 1);
    }
    box.setTooltip (box.getText());
    updatePositionerCabinet();
    updateCabinetPicture();
    // Noted last, once the list really shows this channel, kind and file. A later difference from
    // previewListKey() means that the list is out of date.
    mPreviewListShown = previewListKey();
    repaint();
}

// Joins all that decides the preview list: channel B with kind 2 and no file gives "1|2|". A
// change in any of the three gives another key.
juce::String RXComponent::previewListKey() const
{
    const int c = mChannelB ? 1 : 0;
    return juce::String (c) + "|" + juce::String (kept (c).fileKind) + "|" + kept (c).file;
}

// Takes the cabinet from the computer's table while a preview is on, otherwise from the device's
// slot. When no record is found, the positioner keeps the cabinet it had and is only repainted.
void RXComponent::updatePositionerCabinet()
{
    if (mPositioner == nullptr)
        return;
    rxslots::CabinetRecord record;
    bool have = false;
    const bool previewOn = mPreviewSwitch != nullptr && mPreviewSwitch->getToggleState();
    if (previewOn || isTemporaryCabinet())
    {
        // The computer list's ids are the table index plus 1, so id 1 is record 0 and an id of 0
        // means nothing is selected.
        const int id = mCabBox != nullptr ? mCabBox->getSelectedId() : 0;
        if ((mCabinetListKind == 0 || mCabinetListKind == 1) && id > 0)
            have = rxslots::copyCabinet (*mController, rxslots::Table::computerCabinets, id - 1, record);
    }
    else if (! mController->vendoryMode())
    {
        // An impulse has no cabinet to place a microphone at, so the positioner is left untouched.
        if (mCabinetSource == SourceDeviceImpulse)
            return;
        const int slot = (int) shown (Cabinet);
        // Outside the table (-1 after a reset) there is no cabinet.
        have = rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, slot, record);
    }
    if (have)
    {
        CabinetInfo info;
        info.name = rxslots::cabinetName (record);
        // Bytes 61 to 63 of the record hold the size, the open back and the instrument.
        info.sizeCode = record[61];
        info.openBack = record[62] != 0;
        info.instrument = record[63];
        info.online = false;
        mPositioner->setCabinet (info);
    }
    mPositioner->repaint();
}

void RXComponent::updateCabinetPicture()
{
    if (mCabMenuComponent == nullptr)
        return;
    juce::Image image;
    // Positions are given at full size and scaled only in setBounds(). These are the ones for the
    // picture without a file.
    int x = 412, y = 354;
    const bool hasItems = mCabBox != nullptr && mCabBox->getNumItems() > 0;
    switch (mCabinetPictureKind)
    {
    case 3:
    case 4:
    case 5:
        image = rxPicture ("bru_wav4_png");
        x = 426;
        y = 328;
        break;
    case 2:
        image = rxPicture ("bru_user4_png");
        x = 426;
        y = 328;
        break;
    case 0:
    case 1:
        // An empty list has no cabinet to show from above, so the picture for no file stands in,
        // as it does without a positioner.
        if (hasItems && mPositioner != nullptr)
        {
            image = mPositioner->getTopImage();
            x = 410;
            y = 324;
        }
        else
            image = rxPicture ("nofile2_png");
        break;
    default: image = rxPicture ("nofile2_png"); break;
    }
    mCabMenuComponent->setImage (image, juce::RectanglePlacement::centred);
    int w = image.getWidth(), h = image.getHeight();
    // A picture of exactly 144 by 136 gets bounds of 136 by 144 before scaling; the picture itself
    // is not turned, only centred inside them.
    if (w == 144 && h == 136)
        std::swap (w, h);
    mCabMenuComponent->setBounds (scaled (x), scaled (y), scaleValue (w, mScaleFactor), scaleValue (h, mScaleFactor));
}

void RXComponent::showMicrophonePicture (int type)
{
    // A type outside the table is brought to its nearest end, so 7 shows type 3. If that picture
    // does not load, the one already shown stays.
    type = juce::jlimit (0, 3, type);
    auto image = microphonePicture (type, 0);
    if (image.isValid() && mMicMenuComponent != nullptr)
        mMicMenuComponent->setImage (image, juce::RectanglePlacement::centred);
}

namespace
{
// A cabinet's microphones end at its first empty name.
template <typename Table> juce::StringArray microphoneNamesOf (const Table& table)
{
    juce::StringArray names;
    for (const auto& m : table)
    {
        if (m.name.isEmpty())
            break;
        names.add (m.name);
    }
    return names;
}

// Compares count, texts and order. The ids need no check, since listMicrophones() derives them
// from the position.
bool listsExactly (const juce::ComboBox& box, const juce::StringArray& names)
{
    if (box.getNumItems() != names.size())
        return false;
    for (int k = 0; k < names.size(); ++k)
        if (box.getItemText (k) != names[k])
            return false;
    return true;
}

// Ids are the microphone number plus 1, which showMicrophoneChoice() relies on when it selects mic
// + 1.
void listMicrophones (juce::ComboBox& box, const juce::StringArray& names)
{
    box.clear (juce::dontSendNotification);
    for (int k = 0; k < names.size(); ++k)
        box.addItem (names[k], k + 1);
}
} // namespace

bool RXComponent::showMicrophoneChoice (int mic)
{
    auto& box = *mMicBox;
    // Selecting an id that the box does not list leaves the selected id at 0. With three names,
    // microphone 5 asks for id 6, gets 0, and is shown by its substitute text with false as the
    // result. A negative number stays blank.
    box.setSelectedId (mic + 1, juce::dontSendNotification);
    if (box.getSelectedId() != 0 || mic < 0)
        return box.getSelectedId() != 0;
    // Never blank while the device plays one the cabinet does not name.
    box.setText (unnamedMicrophoneText (mic), juce::dontSendNotification);
    return false;
}

// The box lists exactly the microphones the cabinet names: none of the
// previous cabinet's stays behind to be chosen.
void RXComponent::updateMicrophoneList (bool refill)
{
    if (mMicBox == nullptr)
        return;
    auto& box = *mMicBox;
    const int mic = (int) shown (Microphone);
    const int channel = mChannelB ? 1 : 0;
    if (mController->vendoryMode())
    {
        // Vendory mode has a table of its own, after those of channels 0 and 1. Here the list and
        // its choice change, but neither the picture nor the positioner.
        const auto names = microphoneNamesOf (mController->microphoneTables()[2]);
        if (! listsExactly (box, names))
            listMicrophones (box, names);
        showMicrophoneChoice (mic);
    }
    else
    {
        const auto& table = mController->microphoneTables()[(size_t) channel];
        const auto names = microphoneNamesOf (table);
        // Unless a refill is asked for, a list that already matches is kept, so an ordinary
        // refresh does not empty the box first.
        if (refill || ! listsExactly (box, names))
            listMicrophones (box, names);
        // A microphone the cabinet does not name changes no picture.
        if (showMicrophoneChoice (mic))
        {
            // The index is within the table here: showMicrophoneChoice() returns true only for a
            // number that the list holds, and the list is never longer than the table.
            showMicrophonePicture (table[(size_t) mic].type);
            if (mPositioner != nullptr)
                mPositioner->setMicrophone (mic, channel);
        }
    }
    repaint();
}

// Shows either the device's 100 presets or the computer's preset folder, as the controller's
// target says. In the device case everything is worked out first and compared with the box, which
// is rebuilt only if something differs.
void RXComponent::updatePresetList (juce::NotificationType notification)
{
    if (mPresetComboBox == nullptr)
        return;
    auto& box = *mPresetComboBox;
    auto value = [] (int entry) { return MainTraitement::getParameterMirrorAt (entry).value; };
    if (mController->devicePresetSelected())
    {
        box.setFolderMode (false);
        // Number 100 stands for an edited preset and the origin tells which one it came from:
        // number 100 with origin 12 gives "12* " and the name of preset 12. Any other number
        // outside 0 to 99 leaves the text empty.
        const int p = value (PresetNumber);
        const int q = value (PresetOrigin);
        auto name = [this] (int i)
        { return juce::isPositiveAndBelow (i, 100) ? mController->getPresetName (i) : juce::String(); };
        juce::String text;
        if (p >= 0 && p <= 99)
            text = juce::String (p) + " " + name (p);
        else if (p == 100 && q >= 0)
            text = juce::String (q) + "* " + name (q);
        const bool modified = value (PresetModified) > 0;
        juce::StringArray texts;
        juce::Array<int> ids;
        for (int i = 0; i < 100; ++i)
        {
            // The edited copy comes right after its origin with id 101, which is number 100 plus
            // 1, so the selection below finds it without a special case.
            texts.add (twoDigitNumber (i) + " " + name (i)), ids.add (i + 1);
            if (modified && i == q)
                texts.add (twoDigitNumber (q) + "* " + name (q)), ids.add (101);
        }
        // The fast tick asks again while the text is empty (no preset reported):
        // a box that already shows all this is left alone, so idle ticks paint nothing.
        bool same =
            notification == juce::dontSendNotification && box.getNumItems() == texts.size() && box.getText() == text;
        int i = 0;
        // The counts were found equal before this loop, so the index stays inside both arrays. A
        // changed name or a moved edited entry ends it at the first difference.
        for (juce::PopupMenu::MenuItemIterator item (*box.getRootMenu()); same && item.next(); ++i)
            same = item.getItem().text == texts[i] && item.getItem().itemID == ids[i];
        if (same)
            return;
        box.clear (juce::dontSendNotification);
        for (int k = 0; k < texts.size(); ++k)
            box.addItem (texts[k], ids[k]);
        if (p >= 0)
            box.setSelectedId (p + 1, notification);
        // Set after the selection, which would put the list's own text in the box: there the
        // number goes through twoDigitNumber(), here it does not.
        box.setText (text, juce::dontSendNotification);
        box.setTooltip (text);
    }
    else
    {
        mPresetText = mController->currentPresetFile().getFileNameWithoutExtension();
        box.setRootFolder (mController->presetFolder());
        box.setFolderMode (true);
        box.rebuildFromFolder (juce::dontSendNotification);
        // With no preset file on disk the box is left blank, instead of showing a name that can no
        // longer be loaded.
        if (mController->currentPresetFile().existsAsFile())
        {
            box.setCurrentFile (mController->currentPresetFile());
            box.setText (mPresetText, juce::dontSendNotification);
            box.setTooltip (mPresetText);
        }
        else
        {
            box.setText ({}, juce::dontSendNotification);
            box.setTooltip ({});
        }
    }
}

// Gives a button its pictures according to its properties or its identity. Any component that is
// not a BrevionDrawableButton is left as it is.
void RXComponent::setControlImages (juce::Component* component)
{
    auto* button = dynamic_cast<BrevionDrawableButton*> (component);
    if (button == nullptr)
        return;
    auto four = [button] (const char* off, const char* on, const char* offDown, const char* onDown)
    { button->setOnOffImages (rxPicture (off), rxPicture (on), rxPicture (offDown), rxPicture (onDown)); };
    auto two = [button] (const char* first, const char* second)
    { button->setTwoImages (rxPicture (first), rxPicture (second)); };
    const auto& props = button->getProperties();
    // A button tied to a parameter is decided here alone. The return keeps it from the tests
    // below, even when its parameter has no pictures in this list.
    if (props.contains ("NumParam"))
    {
        const int n = props["NumParam"];
        if (n == SimuOnOff)
            four ("spkrmic_off_png", "spkrmic_on_png", "spkrmic_off_pushed_png", "spkrmic_on_pushed_png");
        else if (n == PwAmpCharacter || n == FrontBack)
            two ("switch_v_down3_png", "switch_v_up3_png");
        else if (n == FxOnOff)
            four ("postfx_off_png", "postfx_on_png", "postfx_off_pushed_png", "postfx_on_pushed_png");
        else if (n == EqMode)
            two ("switch_h_left3_png", "switch_h_right3_png");
        return;
    }
    // A missing property reads as -1, which matches none of the cases, so such a button is told
    // apart by its pointer. Save and send have the same picture for on and off and differ only
    // while pressed.
    const int compare = props.getWithDefault ("Compare", -1);
    const int cabType = props.getWithDefault ("CabType", -1);
    if (compare == 1)
        four ("compare_off_png", "compare_on_png", "compare_off_pushed_png", "compare_pushed_png");
    else if (button == mSaveButton.get())
        four ("save1_png", "save1_png", "save2_png", "save2_png");
    else if (cabType == 0)
        four ("menu_guitar_off_png", "menu_guitar_png", "menu_guitar_off_png", "menu_guitar_png");
    else if (cabType == 1)
        four ("menu_bass_off_png", "menu_bass_png", "menu_bass_off_png", "menu_bass_png");
    else if (cabType == 2)
        four ("menu_user_off_png", "menu_user_png", "menu_user_off_png", "menu_user_png");
    else if (button == mPresetTargetButton.get())
        four ("button_computer_png", "button_brevion_png", "button_computer_pressed_png", "button_brevion_pressed_png");
    else if (button == mPreviewSwitch.get())
        two ("switch_h_left3_png", "switch_h_right3_png");
    else if (button == mPreviewSendButton.get())
        four ("btnsendpreview_png", "btnsendpreview_png", "btnsendpreview_pressed_png", "btnsendpreview_pressed_png");
}

void RXComponent::refreshView()
{
    const float simuMode = shown (SimuMode);
    // The same test as in refreshMikingCovers(): the cabinet controls are visible only with a
    // source other than 0 and 3 and the simulation on.
    const bool active = simuMode != 0.0f && simuMode != 3.0f && shown (SimuOnOff) >= 0.5f;
    for (juce::Component* c : { (juce::Component*) mCabMenuComponent.get(), (juce::Component*) mCabBox.get(),
                                (juce::Component*) mArrows[2].get(), (juce::Component*) mArrows[3].get(),
                                (juce::Component*) mListButtons[0].get(), (juce::Component*) mListButtons[1].get(),
                                (juce::Component*) mListButtons[2].get() })
        show (c, active);

    // The effect controls stay visible even when their section is off. It is the covers below that
    // show them as inactive.
    for (juce::Component* c : { (juce::Component*) mLowCutOnOff.get(), (juce::Component*) mLowCutFreq.get(),
                                (juce::Component*) mEqOnOff.get(), (juce::Component*) mEqTypeSwitch.get(),
                                (juce::Component*) mExciterOnOff.get(), (juce::Component*) mExciterGain.get(),
                                (juce::Component*) mExciterFreq.get(), (juce::Component*) mCompOnOff.get(),
                                (juce::Component*) mCompThreshold.get(), (juce::Component*) mCompRatio.get(),
                                (juce::Component*) mCompAttack.get(), (juce::Component*) mCompRelease.get(),
                                (juce::Component*) mCompMakeUp.get(), (juce::Component*) mMeters[4].get() })
        show (c, true);
    for (auto& gain : mEqGains)
        show (gain.get(), true);

    const float fx = shown (FxOnOff);
    const float eq = shown (EqMode);
    // A section is uncovered only when it is on and the effects as a whole are on too. For the EQ,
    // modes 0 and 3 count as off.
    show (mCovers[LowCutCover].get(), ! (shown (LowCutOnOff) == 1.0f && fx == 1.0f));
    show (mCovers[EqCover].get(), ! (eq != 0.0f && eq != 3.0f && fx == 1.0f));
    show (mCovers[ExciterCover].get(), ! (shown (ExcOnOff) == 1.0f && fx == 1.0f));
    show (mCovers[CompCover].get(), ! (shown (CompOnOff) == 1.0f && fx == 1.0f));

    for (juce::Component* c : { (juce::Component*) mCabLabelA.get(), (juce::Component*) mCabLabelB.get(),
                                (juce::Component*) mMicLabelA.get(), (juce::Component*) mMicLabelB.get(),
                                (juce::Component*) mPostFxOnOff.get(), (juce::Component*) mSpkrMicOnOff.get(),
                                (juce::Component*) mOutputVolumeL.get(), (juce::Component*) mPanL.get(),
                                (juce::Component*) mOutputVolumeR.get(), (juce::Component*) mPanR.get() })
        show (c, true);
    for (int ch = 0; ch < 2; ++ch)
        for (juce::Component* c :
             { (juce::Component*) mMuteButtons[(size_t) ch].get(), (juce::Component*) mSoloButtons[(size_t) ch].get(),
               (juce::Component*) mAmpStrip[(size_t) ch].get(), (juce::Component*) mMikingStrip[(size_t) ch].get(),
               (juce::Component*) mLowCutStrip[(size_t) ch].get(), (juce::Component*) mEqStrip[(size_t) ch].get(),
               (juce::Component*) mExcStrip[(size_t) ch].get(), (juce::Component*) mCompStrip[(size_t) ch].get() })
            show (c, true);

    // Stays -1 for sources that are not on the device, which tells fillCabinetList() to select
    // nothing.
    int selection = -1;
    if (mCabinetSource == SourceDeviceCabinet)
    {
        const int s = (int) shown (Cabinet);
        // The slot's own instrument decides between the guitar and the bass list, so the list
        // opened is the one that holds the cabinet being played.
        mCabinetListKind = rxslots::instrumentOfSlot (*mController, s);
        selection = s;
    }
    else if (mCabinetSource == SourceDeviceImpulse)
    {
        mCabinetListKind = 2;
        selection = (int) (shown (Wave) + 200.0f);
    }
    fillCabinetList (mCabinetListKind, juce::dontSendNotification, selection);
    updatePositionerCabinet();
    updateCabinetPicture();
    updateMicrophoneList (false);

    // The kind can still be -1 here, so it is checked before it is used as an index.
    if (juce::isPositiveAndBelow (mCabinetListKind, 3) && mListButtons[(size_t) mCabinetListKind] != nullptr)
        mListButtons[(size_t) mCabinetListKind]->setToggleState (true, juce::dontSendNotification);

    // Cabinets show the positioner and the microphone controls; any other kind shows the name
    // label and a cover in their place.
    const bool micGroup = mCabinetListKind == 0 || mCabinetListKind == 1;
    show (mUserNameLabel.get(), ! micGroup);
    for (juce::Component* c :
         { (juce::Component*) mPositioner.get(), (juce::Component*) mMicMenuComponent.get(),
           (juce::Component*) mMicBox.get(), (juce::Component*) mArrows[4].get(), (juce::Component*) mArrows[5].get() })
        show (c, micGroup);
    show (mCovers[MikingCover2].get(), ! micGroup);

    const bool temporary = isTemporaryCabinet();
    // Set without a notification: the switch follows the source the device reports, and its
    // listeners must not take that for a click.
    if (mPreviewSwitch != nullptr)
        mPreviewSwitch->setToggleState (temporary, juce::dontSendNotification);
    show (mQuickPreviewLabel.get(), temporary);
    if (mSaveButton != nullptr)
        mSaveButton->setTooltip (temporary ? "You can't save a preset with a temporary file" : "");

    for (juce::Component* c : { (juce::Component*) mSaveButton.get(), (juce::Component*) mPresetTargetButton.get(),
                                (juce::Component*) mPresetComboBox.get(), (juce::Component*) mPreviewSwitch.get() })
        if (c != nullptr)
            c->setEnabled (true);
    if (mPreviewSendButton != nullptr)
        mPreviewSendButton->setEnabled (mQuickPreviewOn[mChannelB ? 1 : 0]);
    repaint();
}

void RXComponent::updateBackground()
{
    // Only scales of exactly 1.0 and 0.75 have pictures of their own; every other scale takes the
    // 50 one.
    const char* name = mScaleFactor == 1.0f    ? "backgroundrx310_normal_png"
                       : mScaleFactor == 0.75f ? "backgroundrx310_75_png"
                                               : "backgroundrx310_50_png";
    mBackground = rxPicture (name);
    // The editor takes its size from the picture. If the picture does not load, the present size
    // is kept rather than shrinking to nothing.
    if (mBackground.isValid())
        setSize (mBackground.getWidth(), mBackground.getHeight());
}
