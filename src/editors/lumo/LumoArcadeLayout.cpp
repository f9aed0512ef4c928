#include "editors/lumo/LumoArcadeComponent.h"

#include "controller/MainTraitement.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/lumo/LumoPictureTables.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

using namespace lumo::arcade;

namespace
{
enum class Kind
{
    picture, // image component or button: the size of its picture
    bounds,  // the bounds given
    list,    // the bounds given, a one-line list box kept readable (ResizableEditor::setBoxBoundsScaled)
    label,   // the bounds given and a font height
    presets  // a list whose items start with slot numbers (lumolayout::presetBoxLeastHeight)
};

struct Place
{
    const char* name;
    Kind kind;
    int x, y, w = 0, h = 0, font = 0;
};

// Below 0.75 the preset box starts here, by the PRESET caption: its name, at
// the height its digits need, reads whole in the wider box.
constexpr int presetBoxLeftWhenSmall = 93;

// Children of the page placed by name, in design pixels (scale 1.0).
constexpr Place kPlaces[] = {
    { "Preset block image", Kind::picture, 0, 111 },
    { "Preset block label", Kind::label, 8, 153, 80, 30, 30 },
    // Into the panel's room on the right: at 0.5 a preset's name keeps the
    // text height it has at 0.75 (below 0.75 it also reaches left to
    // presetBoxLeftWhenSmall).
    { "Preset Combo Box", Kind::presets, 103, 150, 166, 20 },
    { "Convert", Kind::picture, 98, 193 },
    { "Save Button", Kind::picture, 98, 249 },
    { "Vendory Button", Kind::picture, 10, 38 },
    { "Change Room Button", Kind::picture, 530, 0 },
    // As wide as CHANGE ROOM above it: "Cathedral" reads whole at every size.
    { "Reverb type label", Kind::label, 530, 46, 177, 22, 22 },
    { "cab zone button", Kind::bounds, 334, 316, 351, 466 },
    { "Silence Label", Kind::label, 260, 570, 500, 35, 33 },
    { "Wait label", Kind::label, 360, 316, 300, 466, 40 },
    { "mic and stand menu Component", Kind::picture, 207, 622 },
    { "mic zone button", Kind::bounds, 406, 619, 104, 150 },
    { "mic cab label image component", Kind::picture, 0, 914 },
    { "Cab Box", Kind::list, 89, 914, 118, 20 },
    // Wider than the cabinet box, which the microphone's type follows: a
    // microphone's name keeps its text height at 0.5.
    { "Mic Box", Kind::list, 89, 950, 144, 20 },
    { "Power Amp Slider", Kind::bounds, 861, 5, 372, 364 },
    { "Input Vu Meter Image", Kind::picture, 881, 327 },
    { "Screw Image", Kind::picture, 893, 343 },
    { "Tone Slider", Kind::bounds, 881, 390, 354, 111 },
    { "Contour Slider", Kind::bounds, 881, 504, 354, 111 },
    { "Distance Slider", Kind::bounds, 881, 618, 354, 111 },
    { "Output level Image", Kind::picture, 881, 732 },
    // The level panel (881 to 1217 inside the rail, its header to 758, its
    // picture to 926): two knobs one above the other, the mute switch left of
    // them and the meter right of them, each inside the panel's lines and
    // clear of the others. The knobs keep their picture's 84 x 84, so their
    // rings are drawn whole; the two fill the 168 pixels under the header.
    { "output volume", Kind::bounds, 968, 758, 84, 84 },
    { "Output vu meter Image", Kind::bounds, 1052, 782, 160, 116 },
    { "Output Vu Meter", Kind::bounds, 1052, 782, 160, 117 },
    { "Mute", Kind::picture, 894, 809 },
    { "setup output volume", Kind::bounds, 968, 842, 84, 84 },
    { "Fly case Image Component", Kind::picture, 825, 274 },
    { "Fly case empty Image Component", Kind::picture, 877, 327 },
    { "Fly case masque Image Component", Kind::picture, 877, 327 },
    { "Fly case infos Image Component", Kind::picture, 877, 327 },
    { "Fly case up button", Kind::picture, 1028, 327 },
    { "Fly case down button", Kind::picture, 1028, 907 },
    { "Close Rack Button", Kind::picture, 1119, 14 },
    { "Search Image", Kind::picture, 973, 85 },
    // The search block's texts end before its right line (1229).
    { "Search Label", Kind::label, 1044, 137, 170, 22, 18 },
    { "filter separation image", Kind::picture, 1024, 164 },
    { "filter type Label", Kind::label, 1033, 168, 168, 22, 18 },
    { "filter location Label", Kind::label, 1116, 168, 100, 22, 18 },
    { "Guitar", Kind::bounds, 1033, 192, 168, 22 },
    { "Bass", Kind::bounds, 1033, 216, 168, 22 },
    { "Brevion", Kind::bounds, 1118, 192, 100, 22 },
    { "Computer", Kind::bounds, 1118, 216, 100, 22 },
    { "Online", Kind::bounds, 1118, 240, 100, 22 },
};

// Children of the information panel, in its own pixels.
constexpr Place kInfoPlaces[] = {
    { "Info cab title label", Kind::label, 60, 114, 234, 72, 42 },
    { "Info cab studio label", Kind::label, 60, 174, 234, 40, 28 },
    { "Info description label", Kind::label, 36, 280, 302, 320, 24 },
    { "Info back button", Kind::picture, 20, 20 },
};
} // namespace

void LumoArcadeComponent::resized()
{
    if (mController != nullptr)
        mScaleFactor = mController->guiSize();
    mLookAndFeel->mScaleFactor = mScaleFactor;
    mSearchFont = mSearchFont.withHeight (18.0f * mScaleFactor);
    mWaitFont = mWaitFont.withHeight (40.0f * mScaleFactor);
    updateSize();
    placeAll();
    crossFadeRoomImage();
}

void LumoArcadeComponent::placeAll()
{
    const auto place = [this] (const Place& p, juce::Component* c)
    {
        switch (p.kind)
        {
        case Kind::picture:
            if (auto* b = dynamic_cast<juce::DrawableButton*> (c))
                setDrawableButtonBoundsScaled (b, p.x, p.y, 1.0f);
            else if (auto* image = dynamic_cast<juce::ImageComponent*> (c))
                setBoundsScaledToImage (image, p.x, p.y, image->getImage());
            break;
        case Kind::label:
            static_cast<juce::Label*> (c)->setFont (
                static_cast<juce::Label*> (c)->getFont().withHeight ((float) p.font * mScaleFactor));
            setBoundsScaled (c, p.x, p.y, p.w, p.h);
            break;
        case Kind::bounds: setBoundsScaled (c, p.x, p.y, p.w, p.h); break;
        case Kind::list: setBoxBoundsScaled (c, p.x, p.y, p.w, p.h); break;
        case Kind::presets:
        {
            const int left = mScaleFactor < 0.75f ? presetBoxLeftWhenSmall : p.x;
            setBoxBoundsScaled (c, left, p.y, p.x + p.w - left, p.h, BoxGrowth::aboutCentre, {},
                                lumolayout::presetBoxLeastHeight);
            break;
        }
        }
    };
    for (const auto& p : kPlaces)
        for (auto* c : getChildren())
            if (c->getName() == p.name)
                place (p, c);
    for (const auto& p : kInfoPlaces)
        for (auto* c : mInfoPanel->getChildren())
            if (c->getName() == p.name)
                place (p, c);

    // Unnamed or shared names, placed by member.
    for (auto* overlay : { mCabinetNameOverlay.get(), mMicNameOverlay.get() })
        overlay->setFont (overlay->getFont().withHeight (33.0f * mScaleFactor));
    setBoundsScaled (mCabinetNameOverlay.get(), 260, 570, 500, 35);
    setBoundsScaled (mMicNameOverlay.get(), 200, 773, 500, 35);
    setDrawableButtonBoundsScaled (mLoadButton.get(), 356, 922, 1.0f);
    setVUMeterBoundsScaled (mInputVuMeter.get(), 1093, 342, 120, 29);
    mInputVuMeter->resized();
    mWaitLabel->setFont (mWaitFont);
    setTextEditorBoundsScaled (mSearchField.get(), 1034, 105, 168, 22, 18, nullptr);
    // The count's figures at a height where none closes (at 0.5 a 3 reads as an 8).
    mSearchLabel->setFont (
        mSearchLabel->getFont().withHeight (BrevionAssets::openDigitsHeight (mSearchLabel->getFont().getHeight())));
    const auto clear = clearButtonBounds (mSearchField->getText());
    setBoundsScaled (mClearSearchButton.get(), clear.getX(), clear.getY(), clear.getWidth(), clear.getHeight());
    setBoundsScaled (mWaitIcon.get(), 1044, 137, juce::roundToInt (mWaitIcon->mFrameWidth * 0.3),
                     juce::roundToInt (mWaitIcon->mFrameHeight * 0.3));
    for (auto* slider : { mToneSlider.get(), mContourSlider.get(), mDistanceSlider.get() })
        slider->setKnobPosition (slider == mToneSlider.get()      ? 142
                                 : slider == mContourSlider.get() ? 176
                                                                  : 80,
                                 slider == mToneSlider.get()      ? 20
                                 : slider == mContourSlider.get() ? 6
                                                                  : 19);
    mDistanceSlider->setScalePosition (189, 17);

    // Arrows share one name: rooms, cabinets, microphones.
    constexpr int arrowPlaces[6][2] = {
        { 466, -3 }, { 715, -3 }, { 295, 557 }, { 673, 557 }, { 353, 673 }, { 511, 673 }
    };
    for (size_t a = 0; a < mArrowButtons.size(); ++a)
        setDrawableButtonBoundsScaled (mArrowButtons[a].get(), arrowPlaces[a][0], arrowPlaces[a][1], 1.0f);
    placeRows();
    if (mCabinetPictureW > 0)
    {
        setBoundsScaled (mSpareCabinetPicture, mCabinetPictureX, mCabinetPictureY, mCabinetPictureW, mCabinetPictureH);
        setBoundsScaled (mCabinetPicture, mCabinetPictureX, mCabinetPictureY, mCabinetPictureW, mCabinetPictureH);
        // The hit area is in page pixels: a new scale moves and sizes it too.
        mCabinetHitArea = mNewCabinetHitArea =
            hitArea (mCabinetPicture->getPosition(), mCabinetOpaqueArea, mCabinetPictureScale * mScaleFactor);
        mHitAreaPending = false;
    }
    // Filter toggles fit their text, within their places (a longer text is set smaller).
    for (auto* t : { mGuitarFilterButton.get(), mBassFilterButton.get(), mDeviceFilterButton.get(),
                     mComputerFilterButton.get(), mOnlineFilterButton.get() })
    {
        const int room = t->getWidth();
        t->changeWidthToFitText();
        t->setSize (juce::jmin (t->getWidth(), room), t->getHeight());
    }
}

void LumoArcadeComponent::placeRows()
{
    for (int k = 0; k < numRows; ++k)
    {
        const int y = firstRowY + rowPitch * k;
        const auto i = (size_t) k;
        for (auto* image : { mFlyCaseMicImages[i], mFlyCaseRoomImages[i], mFlyCaseCabImages[i] })
            setBoundsScaled (image, 35, y, 150, 150);
        for (auto* label : { mFlyCaseMicLabels[i], mFlyCaseRoomLabels[i] })
        {
            static_cast<juce::Label*> (label)->setFont (sansFontOf (*label, 20.0f * mScaleFactor));
            setBoundsScaled (label, 200, y, 150, 150);
        }
        auto* name = static_cast<juce::Label*> (mFlyCaseCabNameLabels[i]);
        name->setFont (sansFontOf (*name, 20.0f * mScaleFactor));
        // The message of an empty row takes the row's width, not the name's.
        if (name->getText() == notInResultsText)
            setBoundsScaled (name, 35, y, 300, 150);
        else
            setBoundsScaled (name, 180, y, 118, 150); // up to the info button
        scaleLabelMargins (*name);
        for (auto* label : { mFlyCaseCabInstrumentLabels[i], mFlyCaseCabTypeLabels[i] })
        {
            static_cast<juce::Label*> (label)->setFont (sansFontOf (*label, 20.0f * mScaleFactor));
            scaleLabelMargins (*static_cast<juce::Label*> (label));
        }
        // Squeezed rather than run under the type label beside it.
        setBoundsScaled (mFlyCaseCabInstrumentLabels[i], 180, y + 20, 54, 150);
        setBoundsScaled (mFlyCaseCabTypeLabels[i], 236, y + 20, 90, 150);
        setDrawableButtonBoundsScaled (static_cast<juce::DrawableButton*> (mFlyCaseInfoButtons[i]), 300, y + 20, 1.0f);
        setBoundsScaled (mFlyCaseFavouriteButtons[i], 305, y + 60, 34, 34);
    }
}

juce::Font LumoArcadeComponent::sansFontOf (juce::Component& label, float height)
{
    return static_cast<juce::Label&> (label).getFont().withHeight (height);
}

void LumoArcadeComponent::updateSize()
{
    const auto size = mCurrentRoomImage.isValid()
                          ? juce::Point<int> (juce::roundToInt (mCurrentRoomImage.getWidth() * mScaleFactor),
                                              juce::roundToInt (mCurrentRoomImage.getHeight() * mScaleFactor))
                          : pageSize (mScaleFactor);
    if (getWidth() != size.x || getHeight() != size.y)
        setSize (size.x, size.y);
}

void LumoArcadeComponent::crossFadeRoomImage()
{
    mRoomImageBack->setImage (mCurrentRoomImage);
    const auto bounds = getLocalBounds();
    for (auto* room : { mRoomImageFront, mRoomImageBack })
        if (mAnimator.isAnimating (room))
            mAnimator.cancelAnimation (room, true);
    mRoomImageBack->setBounds (bounds);
    mAnimator.animateComponent (mRoomImageFront, bounds, 0.0f, 200, false, 0.0, 0.0);
    mAnimator.animateComponent (mRoomImageBack, bounds, 1.0f, 200, false, 0.0, 0.0);
    std::swap (mRoomImageFront, mRoomImageBack);
}

void LumoArcadeComponent::updateVendoryButton()
{
    const bool on = gUserLoggedIn;
    mVendoryButton->setImagesNormalOverDown (lumoPicture (on ? "vendory_on_up_png" : "vendory_off_up_png"),
                                             lumoPicture (on ? "vendory_on_survol_png" : "vendory_off_survol_png"),
                                             lumoPicture (on ? "vendory_on_down_png" : "vendory_off_down_png"));
}

bool LumoArcadeComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! isSearchKey (key))
        return false;
    setFlyCasePage (PageCabinets, false);
    mSearchField->selectAll();
    mSearchField->grabKeyboardFocus();
    return true;
}
