/*
 * Draws a cabinet with a microphone and its stand, and lets the mouse drag the microphone over a
 * floor trapezoid. The position is held as distance (0 at the trapezoid's top edge, 1 at its
 * bottom) and center (0 at the right edge, 1 at the left). placeHandle() turns these into the
 * pixel point mHandle, and valuesFromHandle() goes the other way after a drag; both end in
 * updateGeometry(), which places the pictures and has renderLayer() paint them into the one image
 * mLayer shows. Only a drag notifies the listeners.
 */
#include "ui/widgets/MicPositioner.h"

#include "controller/MainTraitement.h"
#include "online/CabinetDescription.h"
#include "online/OnlineText.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/widgets/MicrophonePictures.h"

namespace
{
int nearest (float v)
{
    return juce::roundToInt (v);
}

int deviceType()
{
    auto* c = MainTraitement::getInstance();
    return c != nullptr ? c->deviceType() : 0;
}

// The microphone tables live in the controller; no controller reads as empty.
const MicrophoneInfo* microphoneEntry (int table, int microphone)
{
    auto* c = MainTraitement::getInstance();
    // Tables 0 to 2 and microphones 0 to 7 are accepted; for anything else callers get null and
    // must check for it.
    if (c == nullptr || ! juce::isPositiveAndBelow (table, 3) || ! juce::isPositiveAndBelow (microphone, 8))
        return nullptr;
    return &c->microphoneTables()[(size_t) table][(size_t) microphone];
}

// A picture file of a cabinet; names that could leave the folder are not looked up.
juce::Image cabinetPicture (const juce::String& name, const char* suffix)
{
    juce::Image picture;
    if (online::isSafeFileName (name))
        CabinetDescription::loadPictureIfPresent (gCabinetsFolder, name, suffix, picture);
    return picture;
}

// The suffix is joined straight to the name with no extension: "Combo" with "F" looks for a file
// "ComboF".
bool cabinetPictureExists (const juce::String& name, const char* suffix)
{
    return online::isSafeFileName (name) && gCabinetsFolder.getChildFile (name + suffix).existsAsFile();
}
} // namespace

// Interpolates between the two edge widths. With widths 54 and 286 and a height of 88, a row 44
// below the top is 54 + 232 * 0.5 = 170 wide. Rows outside the trapezoid are not clamped, so
// callers pass one within it.
int MicPositioner::Geometry::widthAt (int y) const
{
    if (height == 0)
        return widthTop;
    return nearest ((float) widthTop + (float) (widthBottom - widthTop) * (float) (y - top) / (float) height);
}

MicPositioner::MicPositioner()
{
    mDefaultRoom = BrevionAssets::picture ("reverb_off_simu_png");
    mStandImage = BrevionAssets::picture ("mic_stand_png");
    mMicImage = microphonePicture (1, 1);

    mRoomA = std::make_unique<juce::ImageComponent>();
    mRoomB = std::make_unique<juce::ImageComponent>();
    mFloor = std::make_unique<juce::ImageComponent>();
    mLayer = std::make_unique<juce::ImageComponent>();
    for (auto* room : { mRoomA.get(), mRoomB.get() })
    {
        room->setImage (mDefaultRoom, juce::RectanglePlacement::stretchToFit);
        room->setInterceptsMouseClicks (false, false);
    }
    addChildComponent (*mRoomA);
    addAndMakeVisible (*mRoomB);
    mFloor->setImage (BrevionAssets::picture ("trapeze_png"), juce::RectanglePlacement::stretchToFit);
    mFloor->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*mFloor);
    mLayer->setImagePlacement (juce::RectanglePlacement (
        juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop | juce::RectanglePlacement::doNotResize));
    addAndMakeVisible (*mLayer);
    // The layer covers the whole component and so receives the mouse; its events are passed on
    // here and converted to this component's coordinates.
    mLayer->addMouseListener (this, false);
    setBufferedToImage (true);
}

MicPositioner::~MicPositioner()
{
    // Stops a running fade where it is, without jumping to its end.
    mAnimator.cancelAllAnimations (false);
    mLayer->removeMouseListener (this);
}

void MicPositioner::addListener (Listener* listener)
{
    if (listener != nullptr)
        mListeners.add (listener); // ListenerList ignores a second registration
}

void MicPositioner::removeListener (Listener* listener)
{
    mListeners.remove (listener);
}

bool MicPositioner::isRXType()
{
    const int t = deviceType();
    return t == DeviceTypeRX310 || t == DeviceTypeZendra;
}

bool MicPositioner::isLumoType()
{
    const int t = deviceType();
    return t == DeviceTypeLumo || t == DeviceTypeKVD;
}

// Drawn units per picture pixel, before scaleFactor. A hauteurCm of 60 over a hauteur of 480 gives
// 0.125 * 1.6 = 0.2, so a picture 500 pixels wide is drawn 100 units wide.
float MicPositioner::k() const
{
    const auto p = drawableGeometry (mRecord.geometry);
    return (float) p.hauteurCm / (float) p.hauteur * 1.6f;
}

// How far the cabinet's microphone row lies above its reference height. renderLayer() puts the
// picture's top at 290 - offsetY * k, so the row crdMicY of the picture lands at 260 - g. The
// trapezoid and the stand subtract the same g and so follow that row. The back view has a row of
// its own, hence the dependence on mView.
float MicPositioner::g() const
{
    const auto p = drawableGeometry (mRecord.geometry);
    const float kk = k();
    const int micY = mView == 1 ? p.crdMicYB : p.crdMicY;
    return (float) p.offsetY * kk - 30.0f - (float) micY * kk;
}

void MicPositioner::updateTrapezoid()
{
    const float s = scaleFactor;
    const float gg = g();
    mGeo.right = nearest (356.0f * s);
    // The 20 and 40 are plain pixels added after scaling. With g at 0 the edges are 288 and 376 at
    // scale 1, but 556 and 712 at scale 2, so the height does not simply double.
    mGeo.top = nearest ((268.0f - gg) * s) + 20;
    mGeo.bottom = nearest ((336.0f - gg) * s) + 40;
    mGeo.leftBottom = nearest (70.0f * s);
    mGeo.leftTop = nearest (302.0f * s);
    mGeo.widthTop = mGeo.right - mGeo.leftTop;
    mGeo.widthBottom = mGeo.right - mGeo.leftBottom;
    mGeo.height = mGeo.bottom - mGeo.top;
}

void MicPositioner::updateGeometry()
{
    updateTrapezoid();
    const float s = scaleFactor;
    // The microphone grows as it comes forward: at scale 1 the factor runs from 0.8 at distance 0
    // to 1.2 at distance 1.
    const float m = s * 2.0f * (0.2f * distance + 0.4f);
    // Only type 1 turns with center, up to 0.8727 radians or 50 degrees at the left edge.
    mAngle = mMicType == 1 ? center * 0.87266463f : 0.0f;
    const float pw = (float) mMicImage.getWidth(), ph = (float) mMicImage.getHeight();
    const float px = (float) mHandle.x - (pw * 0.5f) * m;
    const float py = (float) (mHandle.y - 10 - nearest (20.0f * distance)) - 0.55f * m * (ph * 0.5f) - 10.0f;
    // The order matters: the turn is about the middle of the unscaled picture, then comes the
    // scaling, then the move. px therefore leaves the picture's middle exactly on the handle's x
    // at every size and angle.
    mMicTransform = juce::AffineTransform::rotation (mAngle, pw * 0.5f, ph * 0.5f).scaled (m).translated (px, py);
    const float gg = g();
    mStand = { mHandle.x - nearest ((50.0f * distance + 100.0f) * s),
               nearest ((48.0f * distance + 230.0f - (float) nearest (gg)) * s),
               nearest ((float) mStandImage.getWidth() * m), nearest ((float) mStandImage.getHeight() * m) };
    renderLayer();
}

// Places the handle from distance and center. The row comes first because the width depends on it.
// At scale 1 with g at 0 and both values 0.5, y is 288 + 44 = 332, the width there is 170 and x is
// 356 - 85 = 271.
void MicPositioner::placeHandle()
{
    updateTrapezoid();
    const int y = mGeo.top + nearest (distance * (float) mGeo.height);
    mHandle = { mGeo.right - nearest ((float) mGeo.widthAt (y) * center), y };
    updateGeometry();
}

void MicPositioner::renderLayer()
{
    if (getWidth() == 0 || getHeight() == 0)
        return;
    // An existing image is drawn over, whatever its size; resized() is what replaces it when the
    // bounds change.
    if (mLayerImage.isNull())
        mLayerImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    // Back to transparent, so that the last drawing goes and the rooms and floor behind the layer
    // stay visible.
    mLayerImage.clear (mLayerImage.getBounds());
    const float s = scaleFactor;
    if (s != 0.0f && mRecord.name.isNotEmpty())
    {
        juce::Graphics gr (mLayerImage);
        const auto p = drawableGeometry (mRecord.geometry);
        const float kk = k();
        juce::Image picture;
        int x;
        if (mView == 0)
        {
            // The record's own picture comes first; the one loaded by name only fills in when that
            // is missing.
            picture = mRecord.frontImage.isValid() ? mRecord.frontImage : mViewImage;
            // Column crdMicX of the picture falls on 356, the trapezoid's right edge, which is
            // where center 0 puts the handle. RX types sit 2 units further right.
            x = nearest ((356.0f - (float) p.crdMicX * kk) * s) + (isRXType() ? nearest (2.0f * s) : 0);
        }
        else
        {
            // The back picture counts only when the front one is valid too; otherwise the picture
            // loaded for this view is used.
            picture = mRecord.frontImage.isValid() && mRecord.backImage.isValid() ? mRecord.backImage : mViewImage;
            x = nearest ((356.0f - (float) p.crdMicXB * kk) * s) + (isLumoType() ? 0 : nearest (2.0f * s));
        }
        if (picture.isValid())
        {
            const int y = nearest ((290.0f - (float) p.offsetY * kk) * s);
            const int w = nearest ((float) picture.getWidth() * s * kk);
            const int h = nearest ((float) picture.getHeight() * s * kk);
            gr.drawImage (picture, x, y, w, h, 0, 0, picture.getWidth(), picture.getHeight());
        }
        if (mMicImage.isValid())
            gr.drawImageTransformed (mMicImage, mMicTransform);
        if (mStandImage.isValid())
        {
            const int sw = mStandImage.getWidth(), sh = mStandImage.getHeight();
            const auto pieces = getStandPieces();
            auto draw = [&] (juce::Rectangle<int> r, int fromRow, int rows)
            { gr.drawImage (mStandImage, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, fromRow, sw, rows); };
            draw (pieces.top, 0, juce::jmin (63, sh));
            // Row 63 is the single row stretched to lengthen the stand; the foot starts at row 64.
            // A picture of 64 rows or fewer has no foot and draws its top piece alone.
            if (sh > 64)
            {
                if (! pieces.stretch.isEmpty())
                    draw (pieces.stretch, 63, 1);
                draw (pieces.foot, 64, sh - 64);
            }
        }
    }
    mLayer->setImage (mLayerImage,
                      juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop
                                                | juce::RectanglePlacement::doNotResize));
    // The layer holds the same shared image from one drawing to the next, which setImage() takes
    // as unchanged, so the repaint has to be asked for.
    mLayer->repaint();
}

// The foot stands on the floor: when the floor lies above the microphone
// (g below 0) it moves up by that much and overlaps the top piece.
MicPositioner::StandPieces MicPositioner::getStandPieces() const
{
    const float s = scaleFactor;
    const float m = s * 2.0f * (0.2f * distance + 0.4f);
    const float gap = s * g();
    const int x = mStand.getX(), y = mStand.getY(), w = mStand.getWidth();
    StandPieces p;
    p.top = { x, y, w, nearest (63.0f * m) };
    // With m at 1 and a gap of 20 the top piece is 63 high, the stretch fills the next 20 and the
    // foot starts 83 below y. With a gap of -20 there is no stretch and the foot starts at 43.
    if (gap > 0.0f)
        p.stretch = { x, y + p.top.getHeight(), w, nearest (gap) };
    p.foot = { x, y + nearest (gap + 63.0f * m), w, mStand.getHeight() - nearest (64.0f * m) };
    return p;
}

// Loads the picture for mShownName and mView, so both must be set before the call. A cabinet
// without a file for this view gets the built-in picture.
void MicPositioner::loadViewPicture()
{
    if (mShownName.isEmpty())
    {
        mViewImage = {};
        return;
    }
    const char* suffix = mView == 1 ? "B" : "F";
    if (cabinetPictureExists (mShownName, suffix))
        mViewImage = cabinetPicture (mShownName, suffix);
    else
        mViewImage = BrevionAssets::picture (mView == 1 ? "cabimgdefault_b_png" : "cabimgdefault_png");
}

// Completes the record before showing it: pictures and geometry come from the online list if the
// name is there, else from the cabinet's files, else from the built-in defaults.
void MicPositioner::setCabinet (CabinetInfo cabinet)
{
    bool listed = false;
    for (const auto& entry : onlineThreads().cxrList.getCabinets())
    {
        if (entry.name != cabinet.name)
            continue;
        listed = true;
        cabinet.frontImage = entry.frontImage;
        cabinet.backImage = entry.backImage;
        cabinet.topImage = entry.topImage;
        cabinet.geometry = entry.geometry;
    }
    mRecord = cabinet;
    if (! listed)
    {
        std::unique_ptr<juce::XmlElement> root;
        // A refused name leaves root null and so ends in the defaults below, as does a file that
        // yields no XML.
        if (online::isSafeFileName (cabinet.name))
            root = online::parseZlibXmlFile (gCabinetsFolder.getChildFile (cabinet.name + ".kscab"));
        auto pictureOr = [&] (const char* suffix, const char* fallback)
        {
            if (cabinetPictureExists (cabinet.name, suffix))
                return cabinetPicture (cabinet.name, suffix);
            return BrevionAssets::picture (fallback);
        };
        if (root != nullptr)
        {
            mRecord.frontImage = pictureOr ("F", "cabimgdefault_png");
            mRecord.topImage = pictureOr ("T", "cabimgdefault_t_png");
            mRecord.backImage = pictureOr ("B", "cabimgdefault_b_png");
            // Read as the file stands: no back-view fall-back here.
            mRecord.geometry = CabinetDescription::readGeometry (*root, false);
        }
        else
        {
            mRecord.geometry = kDefaultCabinetGeometry;
            mRecord.frontImage = BrevionAssets::picture ("cabimgdefault_png");
            mRecord.topImage = BrevionAssets::picture ("cabimgdefault_t_png");
            mRecord.backImage = BrevionAssets::picture ("cabimgdefault_b_png");
        }
    }
    // mRecord has to be complete here, since both calls may work out positions from its geometry.
    setMicrophone (mMicIndex, mMicTable);
    setCabinetInfo (mRecord);
}

// Stores the record, but loads the picture and places the handle only when the name, size code,
// instrument or open back differs from what is shown. New pictures or geometry under the same four
// values are kept without a redraw here.
void MicPositioner::setCabinetInfo (CabinetInfo cabinet)
{
    mRecord = cabinet;
    bool changed = false;
    if (cabinet.name != mShownName)
        changed = true, mShownName = cabinet.name;
    if (cabinet.sizeCode != mShownLayout)
        changed = true, mShownLayout = cabinet.sizeCode;
    if (cabinet.instrument != mShownInstrument)
        changed = true, mShownInstrument = cabinet.instrument;
    if (cabinet.openBack != mShownOpen)
        changed = true, mShownOpen = cabinet.openBack;
    if (! changed)
        return;
    loadViewPicture();
    placeHandle();
}

void MicPositioner::setCatalogueCabinet (CabinetInfo cabinet)
{
    // Set before setMicrophone(), which looks the type up in the table selected at that moment.
    mMicTable = 2;
    CabinetInfo r;
    r.name = cabinet.name;
    r.sizeCode = cabinet.sizeCode;
    r.openBack = cabinet.openBack;
    r.instrument = cabinet.instrument;
    r.geometry = cabinet.geometry;
    r.frontImage = cabinet.frontImage;
    r.topImage = cabinet.topImage;
    r.backImage = cabinet.backImage;
    r.description = cabinet.description;
    r.date = cabinet.date;
    r.online = false;
    mRecord = r;
    setMicrophone (mMicIndex, 2);
    setCabinetInfo (mRecord);
}

void MicPositioner::setMicrophone (int microphone, int table)
{
    // The type comes from the table selected before this call.
    int type = 0;
    if (auto* entry = microphoneEntry (mMicTable, microphone))
        type = juce::jlimit (0, 3, entry->type);
    mMicIndex = microphone;
    // Table 2 goes on even when nothing differs, so a catalogue cabinet always reloads the
    // microphone picture and redraws.
    if (type == mMicType && table == mMicTable && table != 2)
        return;
    mMicTable = table;
    mMicType = type;
    auto* named = microphoneEntry (table, microphone);
    // A slot that is missing or unnamed in the new table is shown as type 1.
    if (named == nullptr || named->name.isEmpty())
        mMicType = 1;
    mMicImage = microphonePicture (mMicType, 1);
    updateGeometry();
}

void MicPositioner::setMicrophoneType (int type)
{
    if (type == mMicType || type < 0 || type > 3)
        return;
    mMicType = type;
    mMicImage = microphonePicture (type, 1);
    updateGeometry();
}

void MicPositioner::setFrontBack (int view)
{
    if (view == mView)
        return;
    mView = view;
    loadViewPicture();
    // The view changes g() and with it the trapezoid, so the handle must be placed again for the
    // same distance and center.
    placeHandle();
}

// Out-of-range values are held at 0 or 1. The listeners are not told, so a knob can call this from
// its own change without setting off a loop.
void MicPositioner::setDistanceNormalised (float value)
{
    value = juce::jlimit (0.0f, 1.0f, value);
    if (value == distance)
        return;
    distance = value;
    placeHandle();
}

void MicPositioner::setCenterNormalised (float value)
{
    value = juce::jlimit (0.0f, 1.0f, value);
    if (value == center)
        return;
    center = value;
    placeHandle();
}

void MicPositioner::setDistance (int percent)
{
    setDistanceNormalised ((float) percent / 100.0f);
}
void MicPositioner::setCenter (int percent)
{
    setCenterNormalised ((float) percent / 100.0f);
}

void MicPositioner::moveKnobs (juce::Slider& distanceKnob, juce::Slider& centerKnob)
{
    // The distance knob's listener rounds the handle's place; the center is read after it.
    distanceKnob.setValue (distance * 100.0, juce::sendNotificationSync);
    centerKnob.setValue (center * 100.0, juce::sendNotificationSync);
}

void MicPositioner::setRoomImage (const juce::Image& image)
{
    mCustomRoom = image;
    // While the room is off the image is only kept; setRoomVisible() fades it in later.
    if (mRoomVisible)
        crossFadeRoom();
}

void MicPositioner::setRoomVisible (bool visible)
{
    if (visible == mRoomVisible)
        return;
    mRoomVisible = visible;
    crossFadeRoom();
}

void MicPositioner::finishRoomFade()
{
    // Jumps running fades to their end state instead of leaving them half way.
    mAnimator.cancelAllAnimations (true);
}

juce::Image MicPositioner::getTopImage() const
{
    return mRecord.topImage;
}

void MicPositioner::refresh()
{
    renderLayer();
}

// The square that reacts to the mouse, centred up and to the left of the handle. At scale 1 and
// distance 0.5 a handle at 271, 332 gives the centre 251, 292 and covers x 151 to 351; the extra 1
// in the size takes in the far edge.
juce::Rectangle<int> MicPositioner::getHotZone() const
{
    const float s = scaleFactor;
    const int cx = mHandle.x - nearest (20.0f * s);
    const int cy = mHandle.y - 10 - nearest (20.0f * s) - nearest (20.0f * distance);
    const int half = nearest (100.0f * s);
    return { cx - half, cy - half, 2 * half + 1, 2 * half + 1 };
}

bool MicPositioner::inHotZone (juce::Point<int> p) const
{
    return getHotZone().contains (p);
}

void MicPositioner::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    mLayer->setMouseCursor (isEnabled() && inHotZone (p) ? juce::MouseCursor::PointingHandCursor
                                                         : juce::MouseCursor::NormalCursor);
}

void MicPositioner::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;
    const auto p = e.getEventRelativeTo (this).getPosition();
    // Keeps the gap between pointer and handle, so the microphone does not jump to the pointer
    // when the drag begins.
    mDragOffset = { mHandle.x - p.x, mHandle.y - p.y };
    if (inHotZone (p))
        mDragging = 1;
}

void MicPositioner::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || mDragging != 1)
        return;
    updateTrapezoid();
    const auto p = e.getEventRelativeTo (this).getPosition();
    // The row is limited first, because the range allowed for x is the trapezoid's width at that
    // row.
    const int y = juce::jlimit (mGeo.top, mGeo.bottom, mDragOffset.y + p.y);
    const int x = juce::jlimit (mGeo.right - mGeo.widthAt (y), mGeo.right, mDragOffset.x + p.x);
    mHandle = { x, y };
    valuesFromHandle();
}

void MicPositioner::mouseUp (const juce::MouseEvent&)
{
    if (isEnabled())
        mDragging = 0;
}

// The reverse of placeHandle(): 44 rows down a height of 88 is distance 0.5, and 85 left of the
// right edge at a width of 170 is center 0.5. A zero height or width reads as 0 rather than
// dividing by it.
void MicPositioner::valuesFromHandle()
{
    distance = mGeo.height != 0 ? (float) (mHandle.y - mGeo.top) / (float) mGeo.height : 0.0f;
    const int w = mGeo.widthAt (mHandle.y);
    center = w != 0 ? (float) (mGeo.right - mHandle.x) / (float) w : 0.0f;
    // Listeners come before the drawing: one that rounds the values moves mHandle through
    // placeHandle(), and updateGeometry() then draws from the rounded place.
    notifyListeners();
    updateGeometry();
}

void MicPositioner::notifyListeners()
{
    juce::Component::BailOutChecker checker (this);
    mListeners.callChecked (checker, [this] (Listener& l) { l.micPositionChanged (this); });
}

// Between calls mRoomA is the room shown and mRoomB the spare. The new picture goes on the spare,
// the two fade across, and the swap at the end restores the roles. The constructor starts with
// mRoomB visible, so the first call shows it without a fade.
void MicPositioner::crossFadeRoom()
{
    mRoomB->setImage (mRoomVisible && mCustomRoom.isValid() ? mCustomRoom : mDefaultRoom,
                      juce::RectanglePlacement::stretchToFit);
    // Running fades are ended first, so that the visibility and alpha tested below are settled
    // values.
    mAnimator.cancelAnimation (mRoomA.get(), true);
    mAnimator.cancelAnimation (mRoomB.get(), true);
    if (mRoomA->isShowing())
        mAnimator.fadeOut (mRoomA.get(), 200);
    else
        mRoomA->setVisible (false);
    if (! (mRoomB->isVisible() && mRoomB->getAlpha() >= 1.0f))
        mAnimator.fadeIn (mRoomB.get(), 200);
    std::swap (mRoomA, mRoomB);
}

void MicPositioner::resized()
{
    updateTrapezoid();
    const auto all = getLocalBounds();
    // Only Lumo types show the rooms and the floor; for the others these get empty bounds and the
    // layer stands alone.
    if (isLumoType())
    {
        mRoomA->setBounds (all);
        mRoomB->setBounds (all);
        mFloor->setBounds (all);
    }
    else
    {
        mRoomA->setBounds ({});
        mRoomB->setBounds ({});
        mFloor->setBounds ({});
    }
    mLayer->setBounds (all);
    // Made anew at the new size before placeHandle() draws into it; renderLayer() creates an image
    // only when there is none.
    mLayerImage = getWidth() > 0 && getHeight() > 0 ? juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true)
                                                    : juce::Image();
    loadViewPicture();
    placeHandle();
    // Comes after the bounds are set, since the fades run at the bounds the rooms have when they
    // start.
    crossFadeRoom();
}
