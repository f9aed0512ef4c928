/*
 * Turns slider, button, combo box and search field events of the arcade page into device
 * parameters, cabinet choices, filter runs and preset saves. Plain parameters pass through
 * setParameter, while cabinets and microphones go to the hidden cabinet column, which answers
 * whether the choice was taken. Arrow buttons step a combo box or a list position, and the combo
 * box callback then does the same work as a direct choice. Positions count in the column's
 * combined list, which is built afresh from a snapshot at each use, so a stored index is checked
 * or wrapped before an entry is read. Saving runs dialogs during which the page may disappear.
 */
#include "editors/lumo/LumoArcadeComponent.h"

#include "base/DebugLog.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "dialogs/PresetFileChoice.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoArcadeActions.h"
#include "editors/lumo/LumoArcadeSave.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPageHosts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBox.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "editors/lumo/LumoWindows.h"
#include "online/OnlineThreads.h"
#include "presets/CurrentPreset.h"
#include "presets/PresetDeviceLink.h"
#include "ui/lookandfeel/PageModalScope.h"

using namespace lumo;
using namespace lumo::arcade;
using lumo::cabinet::CombinedList;

// The value is sent before the matching carousel is refreshed. A choice in the microphone box does
// not pass here: comboBoxChanged hands it to the cabinet column and refreshes that carousel
// itself.
void LumoArcadeComponent::setParameter (int parameter, int value)
{
    MainTraitement::sendLumoParameter (parameter, value);
    if (parameter == CabinetSlot)
        refreshFlyCase (PageCabinets);
    else if (parameter == ReverbRoom)
        refreshFlyCase (PageRooms);
    else if (parameter == Microphone)
        refreshFlyCase (PageMicrophones);
}

void LumoArcadeComponent::sliderValueChanged (juce::Slider* slider)
{
    // Only sliders carrying a NumParam property stand for a device parameter; the others are
    // ignored.
    if (! slider->getProperties().contains ("NumParam"))
        return;
    setParameter (slider->getProperties()["NumParam"], controlToDeviceValue (slider->getValue(), slider->getMinimum()));
}

// Runs on each edit of the search field, and is also called directly by the clear button's branch
// in buttonClicked.
void LumoArcadeComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != mSearchField.get())
        return;
    // The text must be set before filtering starts, or the run would work with the previous
    // search. The result comes later: filterThreadFinished raises a flag on the worker thread and
    // the tick picks it up.
    onlineThreads().filter.setSearchText (editor.getText());
    onlineThreads().filter.startFiltering (1);
    const auto picture = lumoPicture (editor.isEmpty() ? "loupe_grey_png" : "remove_line4_2_png");
    mClearSearchButton->setTwoImages (picture, picture);
    // The button's place depends on the text, so it is worked out again at each change and not
    // only when the picture changes.
    const auto bounds = clearButtonBounds (editor.getText());
    setBoundsScaled (mClearSearchButton.get(), bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

// The synchronous notification runs comboBoxChanged before this returns. For the room box that
// means the new room is sent and the room rows are refreshed before buttonClicked starts the
// slide.
void LumoArcadeComponent::stepBox (juce::ComboBox& box, bool forward)
{
    if (! box.isEnabled() || ! box.isVisible())
        return;
    // At once, as the microphone steps: a refresh landing before a later notification would lose the step.
    box.setSelectedId (stepItemId (box.getSelectedId(), forward), juce::sendNotificationSync);
}

// Through the microphones the cabinet names, as the simulation page steps.
void LumoArcadeComponent::stepMicrophone (bool forward)
{
    auto& box = *mMicrophoneComboBox;
    if (! box.isEnabled() || ! box.isVisible() || box.getNumItems() == 0)
        return;
    // At once: a refresh from the device's last answer, landing between the
    // step and a later notification, would put the box back and lose the step.
    // The carousel slides the way of the step.
    mMicrophoneStep = forward ? nextSlide : previousSlide;
    // comboBoxChanged runs inside this call and reads mMicrophoneStep to slide the way of the
    // arrow. The field is cleared right after, so a microphone picked from the list later arrives
    // with 0 and is not taken for a step.
    box.setSelectedItemIndex (cabinet::stepItemIndex (box.getSelectedItemIndex(), box.getNumItems(), forward),
                              juce::sendNotificationSync);
    mMicrophoneStep = 0;
}

// Fills the information page from one list entry, then turns to it. The row indices start at -1,
// which the range check turns into no action.
void LumoArcadeComponent::showInfoOf (int position)
{
    const CombinedList list (mCabinetColumn->getSnapshot());
    if (position < 0 || position >= list.size())
        return;
    const auto e = list.entryAt (position);
    mInfoTitleLabel->setText (e.name, juce::dontSendNotification);
    mInfoStudioLabel->setText (cabinet::studioText (e.studioName), juce::dontSendNotification);
    mInfoDescription->setText (e.description, juce::dontSendNotification);
    setFlyCasePage (PageCabinetInfo, false);
}

// Only an entry a row shows is toggled: a row showing nothing does nothing.
void LumoArcadeComponent::toggleFavouriteAt (int position, juce::Button& button)
{
    // The snapshot may be shorter than when the row was filled, so the stored position is checked
    // against the list as it is now.
    const CombinedList list (mCabinetColumn->getSnapshot());
    if (position < 0 || position >= list.size())
        return;
    button.setTooltip (cabinet::favouriteTooltip (button.getToggleState()));
    auto entry = list.entryAt (position);
    onlineThreads().filter.toggleFavourite (entry);
    onlineThreads().filter.startFiltering (1);
}

// Goes through the buttons one by one and leaves at most matches; what reaches the end is treated
// as a plain parameter button.
void LumoArcadeComponent::buttonClicked (juce::Button* button)
{
    const auto isRow = [&] (const RowArray& rows, int k) { return button == rows[(size_t) k]; };
    if (isRow (mFlyCaseInfoButtons, 1))
        showInfoOf (mRow1CabinetIndex);
    if (isRow (mFlyCaseInfoButtons, 2))
        showInfoOf (mSelectedCabinetIndex);
    if (isRow (mFlyCaseInfoButtons, 3))
        return showInfoOf (mRow3CabinetIndex);
    if (button == mInfoBackButton.get())
        return setFlyCasePage (PageCabinets, false);
    if (button == mCloseRackButton.get())
        return setFlyCasePage (PageRack, false);

    using namespace lumo::cabinet;
    // Returns true when the clicked button is b, so the chain of || below stops at the first match
    // and one click changes one filter and starts one run. The filter is set before the run
    // starts.
    const auto filter = [&] (juce::Button* b, auto apply)
    {
        if (button != b)
            return false;
        apply (b->getToggleState());
        onlineThreads().filter.startFiltering (1);
        return true;
    };
    if (filter (mGuitarFilterButton.get(),
                [] (bool on) { onlineThreads().filter.setCategoryFilter (categoryGuitar, on); })
        || filter (mBassFilterButton.get(),
                   [] (bool on) { onlineThreads().filter.setCategoryFilter (categoryBass, on); })
        || filter (mDeviceFilterButton.get(), [] (bool on) { onlineThreads().filter.setLocationFilter (AtDevice, on); })
        || filter (mComputerFilterButton.get(),
                   [] (bool on) { onlineThreads().filter.setLocationFilter (AtComputer, on); }))
        return;
    if (button == mOnlineFilterButton.get())
        return clickOnlineFilter (*button, *this);
    if (isRow (mFlyCaseFavouriteButtons, 1))
        return toggleFavouriteAt (mRow1CabinetIndex, *button);
    if (isRow (mFlyCaseFavouriteButtons, 2))
    {
        // The middle row stands for the current cabinet, so its entry is edited through the
        // controller and not on a copy as in rows 1 and 3. Without a selection or a named current
        // cabinet there is nothing to mark.
        if (mController == nullptr || mSelectedCabinetIndex < 0 || mController->currentCabinet().name.isEmpty())
            return;
        mController->editCurrentCabinet ([] (CabinetEntry& cur)
                                         { cur.isFavourite = ! onlineThreads().filter.toggleFavourite (cur); });
        button->setTooltip (favouriteTooltip (mController->currentCabinet().isFavourite));
        onlineThreads().filter.startFiltering (1);
        return;
    }
    if (isRow (mFlyCaseFavouriteButtons, 3))
        return toggleFavouriteAt (mRow3CabinetIndex, *button);
    if (button == mClearSearchButton.get())
    {
        mSearchField->clear();
        // Called by hand so that the filter, the picture and the button's bounds follow the
        // emptied field at once.
        textEditorTextChanged (*mSearchField);
        return;
    }
    if (button == mSaveButton.get())
        return savePreset();
    if (button == mConvertButton.get())
        return convertPreset();
    if (button == mLoadButton.get())
        return startTransfer();
    if (button == mMuteButton.get())
    {
        mOutputVuImage->setImage (lumoPicture (button->getToggleState() ? "ecran_off_png" : "ecran_on_png"));
        mMuteShown = button->getToggleState();
        // The value sent is the opposite of the parameter mirror, not the button's own state: a
        // mirror of 0 sends 1, any other value sends 0.
        MainTraitement::sendLumoParameter (SetupMute,
                                           MainTraitement::getParameterMirror (SetupMute, 0).value == 0 ? 1 : 0);
        return;
    }
    if (button == mChangeRoomButton.get())
    {
        refreshFlyCase (PageRooms);
        return setFlyCasePage (PageRooms, false);
    }
    // Two buttons can mean the same step: the zone's own arrow, which works whatever page the fly
    // case shows, and the shared up or down button, which counts only while the fly case is on
    // that page. Arrows 0 and 1 step rooms, 2 and 3 cabinets, 4 and 5 microphones; the even one
    // goes back.
    const auto onPage = [&] (int page, int arrow, bool up)
    {
        return button == mArrowButtons[(size_t) arrow].get()
               || (mFlyCasePage == page && button == (up ? mFlyCaseUpButton.get() : mFlyCaseDownButton.get()));
    };
    if (onPage (PageRooms, 0, true) || onPage (PageRooms, 1, false))
    {
        const bool forward = ! onPage (PageRooms, 0, true);
        const int before = mReverbRoomComboBox->getSelectedId();
        stepBox (*mReverbRoomComboBox, forward);
        // The carousel slides only if the selection really moved; a disabled or hidden box leaves
        // the id as it was.
        if (mReverbRoomComboBox->getSelectedId() != before)
            slideRoomCarousel (forward ? -1 : 1);
        return;
    }
    if (onPage (PageMicrophones, 4, true))
        return stepMicrophone (false);
    if (onPage (PageMicrophones, 5, false))
        return stepMicrophone (true);
    if (onPage (PageCabinets, 2, true))
        return stepCabinet (-1);
    if (onPage (PageCabinets, 3, false))
        return stepCabinet (+1);
    if (button == mVendoryButton.get())
        return openStore();
    if (button->getProperties().contains ("NumParam"))
    {
        const int p = button->getProperties()["NumParam"];
        // SimuMode is left out, so a click on its button sends nothing from here.
        if (p != SimuMode)
            setParameter (p, button->getToggleState() ? 1 : 0);
    }
}

// Steps from the refused cabinet if there is one, otherwise from the selected one. With 3 selected
// and 4 refused, the next step down asks for 5 and a step up asks for 3. The sum may fall outside
// the list; selectCabinetAt wraps it.
void LumoArcadeComponent::stepCabinet (int delta)
{
    const CombinedList list (mCabinetColumn->getSnapshot());
    if (list.isEmpty())
        return;
    selectCabinetAt ((mStepFromCabinetIndex >= 0 ? mStepFromCabinetIndex : mSelectedCabinetIndex) + delta);
}

// Makes the entry at a position current, whether it comes from an arrow or from the box. A
// position outside the list is accepted and wrapped.
void LumoArcadeComponent::selectCabinetAt (int position)
{
    const CombinedList list (mCabinetColumn->getSnapshot());
    const int total = list.size();
    if (total == 0 || mController == nullptr)
        return;
    // The slide is worked out from the position before wrapping and from the old selection, so it
    // must come before either changes. In a list of 5, a step down from the last entry arrives
    // here as 4 to 5.
    const int slide = cabinetSlide (mSelectedCabinetIndex, position, total);
    const int p = list.wrap (position);
    // Without notification, since comboBoxChanged would otherwise call this method again for the
    // same choice.
    mCabinetComboBox->setSelectedId (CombinedList::idForPosition (p), juce::dontSendNotification);
    const auto entry = list.entryAt (p);
    if (! entry.isMakerCabinet)
    {
        // The arcade works on cabinet slots: a user impulse becomes current but loads nothing.
        slideFlyCases (slide);
        mController->setCurrentCabinet (entry);
        mSelectedCabinetIndex = p;
        mStepFromCabinetIndex = -1;
        refreshFlyCase (PageCabinets);
        return;
    }
    // The answer decides the rest: only a cabinet that was sent slides the fly case and may show
    // the loading text, while the lists are refreshed either way.
    const bool sent = mCabinetColumn->selectCabinetAt (p);
    // A file that cannot be read moves nothing: the fly case rests on what plays.
    if (sent)
        slideFlyCases (slide);
    refreshCabinets();
    // Nothing went out: the box and the fly case stay on what plays, and the
    // arrows go on from the cabinet that failed, so the next step passes it.
    mStepFromCabinetIndex = sent ? -1 : p;
    if (! sent)
        return;
    if (entry.location == cabinet::AtComputer)
    {
        mWaitLabel->setText (cabinet::loadingCabinetText, juce::dontSendNotification);
        mWaitLabel->setVisible (true);
    }
}

// Reached by the user's choice and by the synchronous steps of the arrows, so both take the same
// path.
void LumoArcadeComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == mReverbRoomComboBox.get())
    {
        const auto room = deviceValueForItemId (box->getSelectedId(), numIndexItems);
        if (! room)
            return;
        setParameter (ReverbRoom, *room);
        // Device values count from 0 and room ids from 1: device value 0 shows room 1.
        showRoom (*room + 1);
        crossFadeRoomImage();
    }
    else if (box == mMicrophoneComboBox.get())
    {
        const int newId = box->getSelectedId();
        const auto mic = deviceValueForItemId (newId, numIndexItems);
        if (! mic)
            return;
        // The box already holds the new microphone, so the old one is taken from the parameter
        // mirror, and before chooseMicrophone is called. The added 1 turns an index into an item
        // id: index 2 is id 3.
        const int oldId = cabinet::microphoneIndexFor (MainTraitement::getParameterMirror (Microphone, 0).value) + 1;
        // When the column does not take the choice, neither the rows nor the picture change.
        if (! mCabinetColumn->chooseMicrophone (*mic))
            return;
        refreshFlyCase (PageMicrophones);
        // A cabinet of the catalogue reads its microphone types from table 2, any other from table
        // 0, which also serves when there is no controller.
        const auto table =
            mController != nullptr && mController->currentCabinet().location == cabinet::AtCatalogue ? 2 : 0;
        if (mController != nullptr)
            showMicrophone (mController->microphoneTables()[(size_t) table][(size_t) *mic].type);
        if (const int slide = microphoneSlide (box->indexOfItemId (oldId), box->getSelectedItemIndex(),
                                               box->getNumItems(), mMicrophoneStep);
            slide != 0)
            slideMicrophoneCarousel (slide);
    }
    else if (box == mCabinetComboBox.get())
    {
        const int id = box->getSelectedId();
        // An id of 0 means that nothing is selected, and selectDirectoryId is an item that stands
        // for no list position, so neither may be turned into one.
        if (id > 0 && id != cabinet::selectDirectoryId)
            selectCabinetAt (CombinedList::positionForId (id));
    }
    else if (box == mPresetComboBox.get())
    {
        if (mController != nullptr
            && presetbox::applyPresetBoxChoice (*mPresetComboBox, *mController, *this, true, mCabinetColumn.get()))
            refreshPresetComboBox();
    }
}

void LumoArcadeComponent::refreshPresetComboBox()
{
    if (mController != nullptr)
        fillPresetComboBox (*mController, *mPresetComboBox, mPresetMenu, mPresetPopupParam);
}

//==============================================================================
void LumoArcadeComponent::savePreset()
{
    auto* c = mController;
    if (c == nullptr)
        return;
    // A refusal is told before any save dialog opens, so the user does not fill one in for
    // nothing.
    if (const auto refusal = saveRefusal (c->currentCabinet().location, c->getDeviceModelName(), true))
    {
        getLumoWindows().showMessage (*this, *refusal);
        return;
    }
    std::array<juce::String, numPresetSlots> names;
    for (int i = 0; i < numPresetSlots; ++i)
        names[(size_t) i] = c->getPresetName (i);
    auto offer = arcadeSaveOffer (MainTraitement::getParameterMirror (SetupPreset, 0).value,
                                  MainTraitement::getParameterMirror (SetupPresetSource, 0).value, names,
                                  c->devicePresetSelected(), c->currentPresetFile());
    offer.deviceType = c->deviceType();
    juce::Component::SafePointer<LumoArcadeComponent> self (this);
    const auto answer = getLumoWindows().runArcadeSave (*this, offer);
    // self is tested first; a lost device also ends the save, since the answer was given for the
    // device that was there when the dialog opened.
    if (self == nullptr || c->deviceLost())
        return;
    // Holds a value only when the answer is a save to the device. An empty one leads on to the
    // computer save, and any answer other than that ends the method.
    if (const auto save = arcadeDeviceSave (answer, c->deviceType()))
    {
        // The program's window keeps a refused answer; one that came back
        // all the same is said once the window has closed.
        if (save->refusal.isNotEmpty())
        {
            getLumoWindows().showMessage (*this,
                                          { "Save preset", "Save preset", arcadeSaveRefusalMessage (save->refusal) });
            return;
        }
        c->setPresetListChanged (true);
        storeArcadeSave (*save);
        return;
    }
    if (answer.result != ArcadeSaveAnswer::computer)
        return;
    const auto initial =
        arcadeSaveFile (c->devicePresetSelected(), answer.name, c->currentPresetFile(), c->currentPresetFolder());
    juce::File chosen;
    {
        // The scope covers the file chooser alone and ends with the block, before the page is
        // tested.
        PageModalScope scope;
        chosen = getLumoWindows().chooseSaveFile (*this, initial);
    }
    if (self == nullptr || chosen == juce::File())
        return;
    // As the save panel names and asks: a file the program lists and reads back.
    chosen = dialogs::presetFileToWrite (chosen, this);
    if (self == nullptr || chosen == juce::File())
        return;
    // A file that was not written is not the current sound: the sound still
    // comes from where it came from.
    if (! saveLumoPresetFile (chosen, false))
    {
        getLumoWindows().showMessage (*this, presetFileNotSaved (chosen));
        return;
    }
    // Reached only after the file was written. From here the current sound counts as coming from
    // that file and no longer from a device preset, so the file and its folder are set together.
    c->setPresetListChanged (true);
    c->setDevicePresetSelected (false);
    c->setCurrentPresetFile (chosen);
    c->setCurrentPresetFolder (chosen.getParentDirectory());
}

void LumoArcadeComponent::startTransfer()
{
    if (mController == nullptr)
        return;
    // The arcade transfers cabinets only.
    const auto& cur = mController->currentCabinet();
    // Both conditions are needed: a user impulse, or a maker cabinet that is not on the computer,
    // starts no transfer.
    if (cur.isMakerCabinet && cur.location == cabinet::AtComputer)
        mCabinetColumn->startTransfer();
}

void LumoArcadeComponent::convertPreset()
{
    if (mController == nullptr)
        return;
    PageConversion host (*this, *mController);
    // The namespace must be written out, because inside the class the plain name finds this
    // method, which takes no arguments.
    lumo::convertPreset (host, false);
}

void LumoArcadeComponent::openStore()
{
    if (mController == nullptr)
        return;
    // The callback handed to the store page holds this pointer instead of the page itself, so it
    // does nothing if it runs after the page has been deleted.
    juce::Component::SafePointer<LumoArcadeComponent> self (this);
    PageStore host (*this, *mController,
                    [self]
                    {
                        if (self != nullptr)
                            self->updateVendoryButton();
                    });
    const auto result = openStoreFromArcadeView (host);
    if (result == ArcadeStoreResult::abandoned || result == ArcadeStoreResult::pageGone)
        mController->setVendoryRequested (false);
}
