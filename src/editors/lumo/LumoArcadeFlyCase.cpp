/*
 * Drives the fly case of the editor: its room, microphone and cabinet carousels, the cabinet info
 * page, the rack and the large cabinet picture. For the microphone and cabinet pages a click is
 * classed by clickTarget, the rows are filled by refreshFlyCase, and setFlyCasePage then fades the
 * page in. A slide moves the row components and turns their arrays, so an array index stands for a
 * place on screen and not for a fixed component. One animator serves fades and slides alike, which
 * is why running animations are brought to their end before new ones start.
 */
#include "editors/lumo/LumoArcadeComponent.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetMenu.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "model/CabinetInfo.h"
#include "online/OnlineThreads.h"

using namespace lumo;
using namespace lumo::arcade;
using lumo::cabinet::CombinedList;

namespace
{
// A slide outlasts a fade, so a quick second step can meet rows still in motion; slideRows settles
// them first.
constexpr int fadeMs = 200;
constexpr int slideMs = 750;

// Turns the array so that index k names the component at place k again after a slide. Rows A B C D
// E become E A B C D for a positive direction and B C D E A for any other value.
template <class Array> void rotate (Array& rows, int direction)
{
    if (direction > 0)
        std::rotate (rows.rbegin(), rows.rbegin() + 1, rows.rend());
    else
        std::rotate (rows.begin(), rows.begin() + 1, rows.end());
}
} // namespace

//==============================================================================
void LumoArcadeComponent::fade (juce::Component* c, bool in)
{
    if (c == nullptr)
        return;
    // Fading out hides the component at once while the animator fades a snapshot of it.
    // isVisible() therefore tells where a component is heading, not what can still be seen.
    if (in)
    {
        if (c->isVisible() && c->getAlpha() >= 1.0f)
            return;
        // Only a hidden component starts from nothing. One caught half way, say at alpha 0.4, goes
        // on from there instead of blinking out.
        if (! c->isVisible())
            c->setAlpha (0.0f);
        c->setVisible (true);
        // The target bounds are the present ones, so this replaces any slide still running on the
        // component and would strand it midway. Callers end such animations first.
        mAnimator.animateComponent (c, c->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
    else if (c->isVisible())
        mAnimator.fadeOut (c, fadeMs);
}

void LumoArcadeComponent::fadeGroup (const std::vector<juce::Component*>& group, bool in)
{
    for (auto* c : group)
        fade (c, in);
}

// Passing true makes a member jump to its target bounds and alpha. Stopped midway it would stay
// displaced, and the next move would start from the wrong place.
void LumoArcadeComponent::endAnimations (const std::vector<juce::Component*>& group)
{
    for (auto* c : group)
        if (mAnimator.isAnimating (c))
            mAnimator.cancelAnimation (c, true);
}

// Returns a copy, so setFlyCasePage can drop members without touching the stored group. The info
// page has no group because its panel is faded separately, and an unlisted page number counts as
// the rack.
std::vector<juce::Component*> LumoArcadeComponent::groupOf (int page)
{
    switch (page)
    {
    case PageRooms: return mRoomZoneGroup;
    case PageCabinets: return mCabZoneGroup;
    case PageMicrophones: return mMicZoneGroup;
    case PageCabinetInfo: return {};
    default: return mRackGroup;
    }
}

void LumoArcadeComponent::finishAnimations()
{
    for (auto* c : getChildren())
        if (mAnimator.isAnimating (c))
            mAnimator.cancelAnimation (c, true);
    // getChildren() gives direct children only, so the groups are walked too, for members that sit
    // deeper.
    for (auto* group : { &mRackGroup, &mMicZoneGroup, &mRoomZoneGroup, &mSearchGroup, &mCabZoneGroup })
        endAnimations (*group);
    // A flag left set would make fadeOverlay ignore the next request in that direction, so they
    // are dropped here without waiting for the animator's message.
    mCabinetNameFadingIn = mCabinetNameFadingOut = mMicNameFadingIn = mMicNameFadingOut = false;
}

// Settles what still moves, fades out the page being left, stores the new number and fades in the
// new parts. The old group must be looked up before mFlyCasePage is overwritten. With force the
// whole sequence runs even for the page already shown.
void LumoArcadeComponent::setFlyCasePage (int page, bool force)
{
    if (page == mFlyCasePage && ! force)
        return;
    for (auto* group : { &mMicZoneGroup, &mRoomZoneGroup, &mRackGroup, &mCabZoneGroup, &mSearchGroup })
        endAnimations (*group);
    // The old page's group goes: page 3 fades the rack as page 0 does.
    fadeGroup (mFlyCasePage == PageCabinetInfo ? mRackGroup : groupOf (mFlyCasePage), false);
    mFlyCasePage = page;
    // The cabinets and info pages share the search group. Going from one to the other leaves it
    // alone, because fade returns early for a component that is fully shown.
    fadeGroup (mSearchGroup, page == PageCabinets || page == PageCabinetInfo);
    const bool carousel = page == PageRooms || page == PageCabinets || page == PageMicrophones;
    fade (mFlyCaseContent.get(), carousel);
    fade (mFlyCaseMask.get(), carousel);
    fade (mInfoPanel.get(), page == PageCabinetInfo);
    // The clear button keeps its picture's rule; the wait icon shows only while a pass runs.
    if (page != PageCabinetInfo)
    {
        // Disabled members stay hidden. refreshFlyCase disables the info and favourite buttons of
        // empty rows, and fading one in would put it beside a blank row.
        auto group = groupOf (page);
        if (page == PageCabinets)
            group.erase (
                std::remove_if (group.begin(), group.end(), [] (juce::Component* c) { return ! c->isEnabled(); }),
                group.end());
        fadeGroup (group, true);
    }
    if (onlineThreads().filter.mState != 1)
        mWaitIcon->setVisible (false);
}

//==============================================================================
void LumoArcadeComponent::refreshFlyCase (int content)
{
    // Components change rows when a carousel slides, so the listener and the hand cursor are set
    // again by row. One that went from row 1 to the middle must lose both, while its successor in
    // row 1 gains them.
    const auto neighbour = [this] (juce::Component* c, int k)
    {
        const bool clickable = k == 1 || k == 3;
        c->removeMouseListener (this);
        if (clickable)
            c->addMouseListener (this, false);
        c->setMouseCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    };
    if (content == PageRooms)
    {
        // The rows are worked out from the box, so its selection must be changed before this is
        // called.
        const auto rooms = roomRows (mReverbRoomComboBox->getSelectedId());
        for (int k = 0; k < numRows; ++k)
        {
            const int r = rooms[(size_t) k];
            // The arrays hold plain Component pointers so that slideRows can move them all alike.
            // These casts are unchecked: an array must keep to one concrete type.
            static_cast<juce::Label*> (mFlyCaseRoomLabels[(size_t) k])
                ->setText (gReverbRoomNames[r], juce::dontSendNotification);
            static_cast<juce::ImageComponent*> (mFlyCaseRoomImages[(size_t) k])->setImage (mRoomImages[(size_t) r]);
            neighbour (mFlyCaseRoomLabels[(size_t) k], k);
            neighbour (mFlyCaseRoomImages[(size_t) k], k);
        }
    }
    else if (content == PageMicrophones)
    {
        // showMicrophones makes the same choice of table. The two must agree, or the names would
        // come from one table and the pictures from another.
        const auto table =
            mController != nullptr && mController->currentCabinet().location == cabinet::AtCatalogue ? 2 : 0;
        auto& box = *mMicrophoneComboBox;
        const auto items = microphoneRows (box.getSelectedItemIndex(), box.getNumItems());
        for (int k = 0; k < numRows; ++k)
        {
            // Row and picture both read the item's microphone m, so a gap in the names cannot
            // pair one microphone's name with another's picture.
            const int item = items[(size_t) k];
            // Item ids are the microphone index plus one, since a ComboBox keeps 0 for no
            // selection: id 4 is microphone 3. A row without an item gives -1 and so ends up
            // unnamed before any table is indexed.
            const int m = item >= 0 ? box.getItemId (item) - 1 : -1;
            const bool named = juce::isPositiveAndBelow (m, cabinet::numMicrophones);
            const auto text = named ? box.getItemText (item) : juce::String();
            static_cast<juce::Label*> (mFlyCaseMicLabels[(size_t) k])->setText (text, juce::dontSendNotification);
            // An unnamed row takes type 0 without touching the table. Its empty text then selects
            // a blank image, so that 0 is not drawn.
            const int type =
                mController != nullptr && named ? mController->microphoneTables()[(size_t) table][(size_t) m].type : 0;
            static_cast<juce::ImageComponent*> (mFlyCaseMicImages[(size_t) k])
                ->setImage (text.isEmpty() ? juce::Image() : arcadeRowMicrophonePicture (type));
            neighbour (mFlyCaseMicLabels[(size_t) k], k);
            neighbour (mFlyCaseMicImages[(size_t) k], k);
        }
    }
    else if (content == PageCabinets)
    {
        const CombinedList list (mCabinetColumn != nullptr ? mCabinetColumn->getSnapshot() : nullptr);
        const auto rows = cabinetRows (mSelectedCabinetIndex, list.size());
        mRow1CabinetIndex = rows.row1();
        mRow3CabinetIndex = rows.row3();
        for (int k = 0; k < numRows; ++k)
        {
            const auto i = (size_t) k;
            auto* name = static_cast<juce::Label*> (mFlyCaseCabNameLabels[i]);
            auto* instrument = static_cast<juce::Label*> (mFlyCaseCabInstrumentLabels[i]);
            auto* type = static_cast<juce::Label*> (mFlyCaseCabTypeLabels[i]);
            auto* image = static_cast<juce::ImageComponent*> (mFlyCaseCabImages[i]);
            auto* favourite = static_cast<juce::Button*> (mFlyCaseFavouriteButtons[i]);
            const int p = rows.positions[i];
            const bool filled = p >= 0;
            // Enabled says that the row has a cabinet; visible also needs the cabinets page to be
            // open. When mouseUp is about to open that page it calls this first, so the buttons
            // are enabled but hidden, and setFlyCasePage then fades in the enabled ones.
            for (auto* b : { mFlyCaseInfoButtons[i], mFlyCaseFavouriteButtons[i] })
            {
                b->setEnabled (filled);
                b->setVisible (filled && mFlyCasePage == PageCabinets);
            }
            if (! filled)
            {
                // An empty row has to be cleared explicitly, as its components still carry the
                // entry they showed last.
                image->setImage ({});
                name->setText (k == middleRow && rows.messageInMiddle ? notInResultsText : "",
                               juce::dontSendNotification);
                instrument->setText ({}, juce::dontSendNotification);
                type->setText ({}, juce::dontSendNotification);
                continue;
            }
            const auto e = list.entryAt (p);
            name->setText (e.name, juce::dontSendNotification);
            instrument->setText (e.category == cabinet::categoryGuitar ? "Guitar" : "Bass", juce::dontSendNotification);
            type->setText (e.layoutName, juce::dontSendNotification);
            image->setImage (e.picture);
            favourite->setToggleState (e.isFavourite, juce::dontSendNotification);
            favourite->setTooltip (cabinet::favouriteTooltip (e.isFavourite));
            for (auto* c : { mFlyCaseCabImages[i], mFlyCaseCabNameLabels[i], mFlyCaseCabInstrumentLabels[i],
                             mFlyCaseCabTypeLabels[i] })
                neighbour (c, k);
        }
        placeRows();
        // Keeps the info panel in step with the rows. The nesting ends there, since the info
        // branch refreshes nothing further.
        refreshFlyCase (PageCabinetInfo);
    }
    else if (content == PageCabinetInfo && mController != nullptr)
    {
        // Taken from the controller and not from the middle row, which may be blank or hold a
        // message when the current cabinet is not among the results.
        const auto e = mController->currentCabinet();
        mInfoTitleLabel->setText (e.name, juce::dontSendNotification);
        mInfoStudioLabel->setText (cabinet::studioText (e.studioName), juce::dontSendNotification);
        mInfoDescription->setText (e.description, juce::dontSendNotification);
    }
}

//==============================================================================
void LumoArcadeComponent::slideRows (const std::vector<RowArray*>& rows, int direction)
{
    // With a scaled pitch of 150 and direction 1, rows 0 to 3 move down by 150 while row 4 is
    // hidden and put 600 higher, in row 0's place, so five components act as an endless strip.
    // Direction -1 mirrors this. The fraction is cut off once and both moves use the same d, so
    // they stay aligned.
    const int d = (int) ((float) direction * rowPitch * mScaleFactor);
    for (auto* array : rows)
    {
        // The new targets are measured from the current bounds. A row on its way from 0 to 150 and
        // caught at 75 would otherwise aim for 225 instead of 300.
        for (auto* c : *array)
            if (mAnimator.isAnimating (c))
                mAnimator.cancelAnimation (c, true);
        if (direction > 0)
        {
            for (int k = 0; k < numRows - 1; ++k)
            {
                auto* c = (*array)[(size_t) k];
                // Rows 0 to 2 arrive in rows 1 to 3 and end opaque, while row 3 leaves for row 4
                // and fades away. End speeds of 0.0 make the rows start and stop gently.
                mAnimator.animateComponent (c, c->getBounds().translated (0, d), k < 3 ? 1.0f : 0.0f, slideMs, false,
                                            0.0, 0.0);
            }
            auto* last = (*array)[numRows - 1];
            // Hidden before it is moved, or it would be seen jumping across the whole carousel.
            last->setVisible (false);
            last->setTopLeftPosition (last->getPosition().translated (0, -4 * d));
        }
        else
        {
            for (int k = 1; k < numRows; ++k)
            {
                auto* c = (*array)[(size_t) k];
                // The mirror case: rows 2 to 4 arrive in rows 1 to 3 and end opaque, and row 1
                // fades away into row 0.
                mAnimator.animateComponent (c, c->getBounds().translated (0, d), k > 1 ? 1.0f : 0.0f, slideMs, false,
                                            0.0, 0.0);
            }
            auto* first = (*array)[0];
            first->setVisible (false);
            first->setTopLeftPosition (first->getPosition().translated (0, -4 * d));
        }
        // Must come last, as the loops above address the components by their old places.
        rotate (*array, direction);
    }
}

// The room box must already hold the new selection, because the refresh reads it once the arrays
// have turned. A jump of several steps still slides by one row, and the refresh then writes the
// right rooms into the rows.
void LumoArcadeComponent::slideRoomCarousel (int steps)
{
    if (mFlyCasePage != PageRooms)
        return;
    endAnimations (mRoomZoneGroup);
    slideRows ({ &mFlyCaseRoomImages, &mFlyCaseRoomLabels }, steps > 0 ? previousSlide : nextSlide);
    refreshFlyCase (PageRooms);
}

// Works like the room slide: the microphone box has to be changed beforehand, as the rows are
// derived from its selected item index.
void LumoArcadeComponent::slideMicrophoneCarousel (int steps)
{
    if (mFlyCasePage != PageMicrophones)
        return;
    endAnimations (mMicZoneGroup);
    slideRows ({ &mFlyCaseMicImages, &mFlyCaseMicLabels }, steps > 0 ? previousSlide : nextSlide);
    refreshFlyCase (PageMicrophones);
}

// All six arrays slide in one call so that a row's picture, texts and buttons stay together.
// Unlike the other two slides this one leaves the contents alone; refreshCabinets is what fills
// the rows.
void LumoArcadeComponent::slideFlyCases (int direction)
{
    const CombinedList list (mCabinetColumn->getSnapshot());
    if (mFlyCasePage != PageCabinets || list.isEmpty() || direction == 0)
        return;
    endAnimations (mCabZoneGroup);
    slideRows ({ &mFlyCaseCabImages, &mFlyCaseCabNameLabels, &mFlyCaseCabInstrumentLabels, &mFlyCaseCabTypeLabels,
                 &mFlyCaseInfoButtons, &mFlyCaseFavouriteButtons },
               direction);
}

//==============================================================================
juce::String LumoArcadeComponent::cabinetKey (const CabinetEntry& e)
{
    // Joins the fields that tell entries of the same name apart. A favourite "A" with location 2,
    // device index 0 and computer index 5 gives "A|2|0|5|f"; without the flag the key ends in a
    // bare bar, so toggling a favourite changes the key.
    return e.name + "|" + juce::String (e.location) + "|" + juce::String (e.deviceIndex) + "|"
           + juce::String (e.computerIndex) + "|" + (e.isFavourite ? "f" : "");
}

void LumoArcadeComponent::refreshCabinets()
{
    const auto snapshot = mCabinetColumn->getSnapshot();
    if (snapshot != nullptr)
    {
        // A new pass places the entries anew: the arrows go on from what plays.
        if (! mHaveShownPass || snapshot->mPassNumber != mShownPass)
            mStepFromCabinetIndex = -1;
        mShownPass = snapshot->mPassNumber;
        mHaveShownPass = true;
    }
    if (mController != nullptr)
        mShownCabinet = cabinetKey (mController->currentCabinet());
    if (mController != nullptr && snapshot != nullptr)
    {
        cabinet::MenuToggles toggles;
        toggles.guitar = onlineThreads().filter.getCategoryFilter (cabinet::categoryGuitar);
        toggles.bass = onlineThreads().filter.getCategoryFilter (cabinet::categoryBass);
        toggles.user = false;
        toggles.device = onlineThreads().filter.getLocationFilter (cabinet::AtDevice);
        toggles.computer = onlineThreads().filter.getLocationFilter (cabinet::AtComputer);
        toggles.favouriteTickNeedsFavourite = true;
        // The favourite tick follows the box's selection (an item among the favourites),
        // not the entry's own flag; a nameless current cabinet leaves the box as it is.
        auto current = mController->currentCabinet();
        // Must be read before the box is cleared below. Ids cover the filtered entries first and
        // the favourites after them: with 40 filtered entries, id 12 is a filtered one and id 43
        // lies among the favourites.
        const int selectedId = mCabinetComboBox->getSelectedId();
        current.isFavourite = selectedId != 0 && selectedId > snapshot->mFilteredList.size();
        const auto shape =
            current.name.isNotEmpty() ? cabinet::buildCabinetMenu (*snapshot, current, toggles) : cabinet::MenuShape();
        if (shape.built)
        {
            const CombinedList list (snapshot);
            // Has to precede the new menu, which clear() would empty again.
            mCabinetComboBox->clear (juce::dontSendNotification);
            const int numFiltered = snapshot->mFilteredList.size();
            const auto iconFor = [numFiltered] (const cabinet::MenuNode& item)
            { return arcadeMenuIcon (item, numFiltered); };
            *mCabinetComboBox->getRootMenu() = cabinet::toPopupMenu (shape.menu, list, iconFor);
            // The shape can be one single item instead of a tree, and that item is then added
            // directly.
            if (shape.menu.kind == cabinet::MenuNode::Kind::Item)
                mCabinetComboBox->getRootMenu()->addItem (shape.menu.id, shape.menu.text);
            // Both setters stay silent because they mirror a cabinet that is already current; a
            // notification would look like the user choosing it again.
            if (shape.selectedId > 0)
                mCabinetComboBox->setSelectedId (shape.selectedId, juce::dontSendNotification);
            else
                mCabinetComboBox->setText (shape.shownText, juce::dontSendNotification);
            // -1 when the current cabinet is not among the results.
            mSelectedCabinetIndex = shape.selectedId > 0 ? CombinedList::positionForId (shape.selectedId) : -1;
        }
        // Counts the filtered entries only, not the favourites listed after them.
        mSearchLabel->setText (cabinet::availableItemsText (snapshot->mFilteredList.size()),
                               juce::dontSendNotification);
        const auto& cur = mController->currentCabinet();
        mLoadButton->setVisible (cur.isMakerCabinet && cur.location == cabinet::AtComputer);
        // Microphones belong to a maker's cabinet: a user impulse has none to choose.
        for (auto* m : std::initializer_list<juce::Component*> { mMicStandImage.get(), mArrowButtons[4].get(),
                                                                 mArrowButtons[5].get(), mMicrophoneComboBox.get() })
            m->setVisible (cur.isMakerCabinet);
    }
    // Comes last because the rows are laid out around mSelectedCabinetIndex, which is set above.
    refreshFlyCase (PageCabinets);
}

void LumoArcadeComponent::showMicrophones()
{
    if (mController == nullptr)
        return;
    const auto table = mController->currentCabinet().location == cabinet::AtCatalogue ? 2 : 0;
    std::array<juce::String, cabinet::numMicrophones> names;
    for (int i = 0; i < cabinet::numMicrophones; ++i)
        names[(size_t) i] = mController->microphoneTables()[(size_t) table][(size_t) i].name;
    mMicrophoneComboBox->clear (juce::dontSendNotification);
    for (const auto& [id, text] : cabinet::microphoneItems (names))
        mMicrophoneComboBox->addItem (text, id);
    // A negative index means that the parameter's value matches no microphone. Nothing is selected
    // then, and the name and stand picture stay as they were.
    const int m = cabinet::microphoneIndexFor (MainTraitement::getParameterMirror (Microphone, 0).value);
    if (m >= 0)
    {
        mMicrophoneComboBox->setSelectedId (m + 1, juce::dontSendNotification);
        showMicrophone (mController->microphoneTables()[(size_t) table][(size_t) m].type);
    }
    // Has to follow the selection, as the rows are read back from the box.
    refreshFlyCase (PageMicrophones);
}

// The name comes from the box, so the selection must be made before this call. The type is clamped
// because it indexes the picture array directly.
void LumoArcadeComponent::showMicrophone (int type)
{
    mMicNameOverlay->setText (mMicrophoneComboBox->getText(), juce::dontSendNotification);
    mMicStandImage->setVisible (true);
    mMicStandImage->setImage (mMicTypeImages[(size_t) cabinet::clampMicrophoneType (type)]);
}

// Two picture components take turns: the new front goes into the hidden one, which is then shown
// in place of the other. An invalid image leaves the old picture standing.
void LumoArcadeComponent::showCabinetInfo (const CabinetInfo& info)
{
    const auto& front = info.frontImage;
    if (! front.isValid())
        return;
    const auto p = placeFrontPicture (front.getWidth(), front.getHeight(), info.geometry);
    mCabinetPictureScale = p.scale;
    mCabinetPictureX = p.x, mCabinetPictureY = p.y, mCabinetPictureW = p.w, mCabinetPictureH = p.h;
    setBoundsScaled (mSpareCabinetPicture, p.x, p.y, p.w, p.h);
    if (mCabinetPicture->getWidth() == 0 || mCabinetPicture->getHeight() == 0)
        setBoundsScaled (mCabinetPicture, p.x, p.y, p.w, p.h);
    // Returns early only when both components hold this image. After a first call just the shown
    // one does; a second call with the same image puts it into the other, and from the third on
    // nothing is done.
    if (mCabinetPicture->getImage() == front && mSpareCabinetPicture->getImage() == front)
        return;
    mCabinetNameOverlay->setText (info.name, juce::dontSendNotification);
    for (auto* picture : { mCabinetPicture, mSpareCabinetPicture })
        if (mAnimator.isAnimating (picture))
            mAnimator.cancelAnimation (picture, true);
    mSpareCabinetPicture->setImage (front);
    mCabinetOpaqueArea = opaqueBox (front);
    // Measured on the spare, which is about to be shown, so it must be computed before the swap. A
    // picture scale of 0.5 in an editor scaled by 1.5 passes 0.75.
    mNewCabinetHitArea =
        hitArea (mSpareCabinetPicture->getPosition(), mCabinetOpaqueArea, mCabinetPictureScale * mScaleFactor);
    // A smaller new picture waits for the pointer to leave, so the hover does not flip under it.
    if (mCabinetHitArea.isEmpty() || mNewCabinetHitArea.contains (mCabinetHitArea))
    {
        mCabinetHitArea = mNewCabinetHitArea;
        // An area that covers the old one entirely is taken at once. One that merely shifted waits
        // as well, until mouseMove adopts it.
        mHitAreaPending = false;
    }
    else
        mHitAreaPending = true;
    mSpareCabinetPicture->setVisible (true);
    mCabinetPicture->setVisible (false);
    // Only the pointers change places, so mCabinetPicture again names the visible component.
    std::swap (mCabinetPicture, mSpareCabinetPicture);
}

//==============================================================================
ClickOn LumoArcadeComponent::clickTarget (juce::Component* c) const
{
    if (c == mFlyCaseMask.get())
        return ClickOn::Mask;
    if (c == mMicZoneButton.get())
        return ClickOn::MicrophoneZone;
    if (c == mCabZoneButton.get())
        return ClickOn::CabinetZone;
    // The pointer hits the innermost component, so children of this button, and below those of the
    // content, count as their parent.
    if (c == mChangeRoomButton.get() || (c != nullptr && mChangeRoomButton->isParentOf (c)))
        return ClickOn::ChangeRoom;
    if (c == mFlyCaseContent.get() || (c != nullptr && mFlyCaseContent->isParentOf (c)))
        return ClickOn::FlyCaseContent;
    // The arrows come in pairs: 0 and 1 for the room, 2 and 3 for the cabinet, 4 and 5 for the
    // microphone.
    if (c == mArrowButtons[2].get() || c == mArrowButtons[3].get())
        return ClickOn::CabinetArrow;
    if (c == mArrowButtons[4].get() || c == mArrowButtons[5].get())
        return ClickOn::MicrophoneArrow;
    return ClickOn::Other;
}

// Gives the present row, since the arrays turn with each slide. The info and favourite buttons are
// not searched, so clicking one does not step the carousel.
int LumoArcadeComponent::rowOf (juce::Component* c) const
{
    for (const auto* rows :
         { &mFlyCaseCabImages, &mFlyCaseCabNameLabels, &mFlyCaseCabInstrumentLabels, &mFlyCaseCabTypeLabels,
           &mFlyCaseMicImages, &mFlyCaseMicLabels, &mFlyCaseRoomImages, &mFlyCaseRoomLabels })
        for (int k = 0; k < numRows; ++k)
            if ((*rows)[(size_t) k] == c)
                return k;
    return -1;
}

void LumoArcadeComponent::mouseUp (const juce::MouseEvent& e)
{
    auto* o = e.originalComponent;
    const auto pointer = e.getEventRelativeTo (this).position;
    if (e.eventComponent == o)
    {
        const bool inside = pointerInside (mCabinetHitArea, pointer);
        const auto target = clickTarget (o);
        // The rows are filled before the page fades in, so that it does not appear with old
        // contents. A click in the cabinet zone counts only inside the picture's hit area.
        if (target == ClickOn::MicrophoneZone)
            refreshFlyCase (PageMicrophones);
        else if (target == ClickOn::CabinetZone && inside)
            refreshFlyCase (PageCabinets);
        // Tests whether there is a page at all, not its value, so page 0 is a valid result.
        if (const auto page = pageAfterClick (target, mFlyCasePage, inside))
            setFlyCasePage (*page, false);
    }
    // The rows beside the middle act as the up and down buttons and share their click handling.
    const int row = rowOf (o);
    if (row == 1)
        mFlyCaseUpButton->triggerClick();
    else if (row == 3)
        mFlyCaseDownButton->triggerClick();
}

void LumoArcadeComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // An unhandled wheel event climbs to the parent, arriving with this as its event component.
    // Copies delivered through a listener are dropped, or one turn could count twice.
    if (e.eventComponent != this)
        return;
    auto* o = e.originalComponent;
    WheelOn origin = WheelOn::Other;
    if (o == mFlyCaseContent.get() || mFlyCaseContent->isParentOf (o))
        origin = WheelOn::FlyCaseContent;
    else if (o == mCabZoneButton.get())
        origin = WheelOn::CabinetZone;
    else if (o == mMicZoneButton.get())
        origin = WheelOn::MicrophoneZone;
    else if (o == mChangeRoomButton.get())
        origin = WheelOn::ChangeRoom;
    const int arrow = wheelArrow (origin, mFlyCasePage, wheel.deltaY,
                                  pointerInside (mCabinetHitArea, e.getEventRelativeTo (this).position));
    if (arrow >= 0)
        mArrowButtons[(size_t) arrow]->triggerClick();
}

// mouseMove asks for the same state over and over, so a request already met or under way returns
// at once instead of restarting the fade. A reversal first completes the running fade and then
// starts the opposite one.
void LumoArcadeComponent::fadeOverlay (juce::Label& overlay, bool& fadingIn, bool& fadingOut, bool in)
{
    if (in ? (fadingIn || overlay.isVisible()) : (fadingOut || ! overlay.isVisible()))
        return;
    if (mAnimator.isAnimating (&overlay))
        mAnimator.cancelAnimation (&overlay, true);
    fadingIn = in;
    fadingOut = ! in;
    fade (&overlay, in);
}

void LumoArcadeComponent::mouseMove (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    const auto arrowState = [this] (int first, bool over)
    {
        for (int a = first; a < first + 2; ++a)
            mArrowButtons[(size_t) a]->setState (over ? juce::Button::buttonOver : juce::Button::buttonNormal);
    };
    // On the microphone arrows the name overlay and the arrows' look are left as they are, so
    // moving from the zone onto its arrows does not make the name fade away.
    if (c == mArrowButtons[4].get() || c == mArrowButtons[5].get())
    {
        arrowState (2, false);
        return;
    }
    const bool onMic = c == mMicZoneButton.get();
    mMicZoneButton->setMouseCursor (onMic ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    arrowState (4, onMic);
    fadeOverlay (*mMicNameOverlay, mMicNameFadingIn, mMicNameFadingOut, onMic);

    const auto pointer = e.getEventRelativeTo (this).position;
    if (c != mCabZoneButton.get())
    {
        // Off the cabinet zone the waiting hit area can be taken over without the hover flipping.
        if (mHitAreaPending)
            mCabinetHitArea = mNewCabinetHitArea, mHitAreaPending = false;
        mCabZoneButton->setMouseCursor (juce::MouseCursor::NormalCursor);
        arrowState (2, false);
        fadeOverlay (*mCabinetNameOverlay, mCabinetNameFadingIn, mCabinetNameFadingOut, false);
    }
    else
    {
        // Over the zone it is taken over only if the pointer lies inside the new area too, or if
        // that area covers the old one.
        if (mHitAreaPending
            && (mNewCabinetHitArea.contains (mCabinetHitArea) || pointerInside (mNewCabinetHitArea, pointer)))
            mCabinetHitArea = mNewCabinetHitArea, mHitAreaPending = false;
        const bool inside = pointerInside (mCabinetHitArea, pointer);
        mCabZoneButton->setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor
                                               : juce::MouseCursor::NormalCursor);
        arrowState (2, inside);
        if (! mSilenceVisible)
            fadeOverlay (*mCabinetNameOverlay, mCabinetNameFadingIn, mCabinetNameFadingOut, inside);
    }
    const bool onRoom = c == mChangeRoomButton.get();
    mChangeRoomButton->setMouseCursor (onRoom ? juce::MouseCursor::PointingHandCursor
                                              : juce::MouseCursor::NormalCursor);
    arrowState (0, onRoom);
    // Hovering over a neighbour row lights the button that a click on that row would trigger.
    const int row = rowOf (e.originalComponent);
    mFlyCaseUpButton->setState (row == 1 ? juce::Button::buttonOver : juce::Button::buttonNormal);
    mFlyCaseDownButton->setState (row == 3 ? juce::Button::buttonOver : juce::Button::buttonNormal);
}

void LumoArcadeComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator reports on all its components with one message that arrives later. By then a
    // new fade may be running on this overlay, so its flags are cleared only once it has come to
    // rest.
    if ((mMicNameFadingIn || mMicNameFadingOut) && ! mAnimator.isAnimating (mMicNameOverlay.get()))
        mMicNameFadingIn = mMicNameFadingOut = false;
    if ((mCabinetNameFadingIn || mCabinetNameFadingOut) && ! mAnimator.isAnimating (mCabinetNameOverlay.get()))
        mCabinetNameFadingIn = mCabinetNameFadingOut = false;
}
