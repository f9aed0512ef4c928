/*
 * Places the page's controls and paints what lies behind them, both for the current scale. resized
 * fetches the scale, stores it in mScaleFactor, sizes the fonts, renews the background and runs
 * layoutRow over the layout table, where a row's kind decides how its control is sized. paint
 * reads the stored scale and background and chooses pictures by device type, cabinet list,
 * equalizer type and shown channel. A new scale therefore has to pass through resized before paint
 * uses it, and a change of one of those states needs a repaint.
 */
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "dialogs/SavePresetComp.h"
#include "editors/rx310/RXLayout.h"
#include "editors/rx310/RXPictureTables.h"
#include "ui/lookandfeel/GuiScale.h"

namespace
{
const char* deviceNamePicture (int type, float s)
{
    const bool zendra = type == DeviceTypeZendra;
    if (type != DeviceTypeZendra && type != DeviceTypeRX310)
        return nullptr;
    if (s == 1.0f)
        return zendra ? "brevion_zendra_label_xl_png" : "brevion_rx310_label_xl_png";
    if (s == 0.75f)
        return zendra ? "brevion_zendra_label_m_png" : "brevion_rx310_label_m_png";
    if (s == 0.5f)
        return zendra ? "brevion_zendra_label_s_png" : "brevion_rx310_label_s_png";
    return nullptr;
}

const char* voicingPicture (bool bass, float s)
{
    if (s == 1.0f)
        return bass ? "bass_eq_xl_png" : "guitar_eq_xl_png";
    if (s == 0.75f)
        return bass ? "bass_eq_m_png" : "guitar_eq_m_png";
    if (s == 0.5f)
        return bass ? "bass_eq_s_png" : "guitar_eq_s_png";
    return nullptr;
}
} // namespace

void RXComponent::paint (juce::Graphics& g)
{
    const float s = mScaleFactor;
    // The black fill stands in until a background is there, so the page is not left unpainted.
    if (mBackground.isValid())
        g.drawImageAt (mBackground, 0, 0);
    else
        g.fillAll (juce::Colours::black);

    if (const char* name = deviceNamePicture (mController->deviceType(), s))
    {
        const auto image = rxPicture (name);
        // Drawn at its own pixel size, as it was chosen for this scale; only the position is
        // scaled. At 0.75 it goes to 114, 9.
        g.drawImageAt (image, (int) (152 * s), (int) (12 * s));
    }

    const auto screen = rxPicture ("ecran_selection_wo_lumo_png");
    // One picture serves all scales and is stretched from its full size into the target, which at
    // 0.5 is 95 by 282 pixels.
    g.drawImage (screen, (int) (382 * s), (int) (106 * s), (int) (190 * s), (int) (564 * s), 0, 0, screen.getWidth(),
                 screen.getHeight());

    if (mCabinetListKind != 0 && mCabinetListKind != 1)
    {
        const auto room = rxPicture ("room_fume4_png");
        g.drawImage (room, juce::roundToInt (624 * s), juce::roundToInt (122 * s), juce::roundToInt (522 * s),
                     juce::roundToInt (408 * s), 0, 0, room.getWidth(), room.getHeight());
    }

    // The switch may not exist yet; the guitar picture is used then.
    const bool bass = mEqTypeSwitch != nullptr && (int) mEqTypeSwitch->getValue() == 2;
    if (const char* name = voicingPicture (bass, s))
        g.drawImageAt (rxPicture (name), juce::roundToInt (1304 * s), juce::roundToInt (148 * s));

    for (int ch = 0; ch < 2; ++ch)
    {
        // Channel 1 is B, so the shown channel's strip gets the red frame and the other the black
        // one.
        const bool shownChannel = (ch == 1) == mChannelB;
        g.setColour (shownChannel ? juce::Colour (0xFFFF0000) : juce::Colour (0xFF000000));
        // Round the whole strip, its knobs' value boxes too (down to 830),
        // under the captions above the knobs (to 724).
        g.drawRoundedRectangle ((ch == 0 ? 128.0f : 1044.0f) * s, 727.0f * s, 728.0f * s, 112.0f * s, 31.5f * s,
                                3.0f * s);
    }
}

// Table row and component share one index. A row without a component is skipped, and the casts
// below are unchecked, so a row's kind must match the type stored at its index.
void RXComponent::layoutRow (int index)
{
    const auto& row = rxlayout::rows()[index];
    auto* c = mRowComponents[(size_t) index];
    if (c == nullptr)
        return;
    switch (row.kind)
    {
    case rxlayout::Kind::knob:
    {
        auto* knob = static_cast<juce::Slider*> (c);
        setSliderBoundsScaled (knob, row.x, row.y, row.w, row.h, row.textW, row.textH, row.textY, row.font);
        // The knob is narrow at 0.5: the box's width goes to the text.
        if (auto* box = findSliderValueBox (*knob))
            box->setBorderSize ({ 1, 1, 1, 1 });
        break;
    }
    case rxlayout::Kind::label:
        setLabelBoundsScaled (static_cast<juce::Label*> (c), row.x, row.y, row.w, row.h, row.font);
        break;
    case rxlayout::Kind::drawableButton:
        setDrawableButtonBoundsScaled (static_cast<juce::DrawableButton*> (c), row.x, row.y, 1.0f);
        break;
    case rxlayout::Kind::imagesButton:
    {
        // A state outside the pictures takes state 0's size (the button shows state 0).
        auto* b = static_cast<BrevionImagesButton*> (c);
        auto image = BrevionImagesButton::getStateImage (b);
        if (image.isNull())
        {
            const int kept = (int) b->getValue();
            b->setValue (0, juce::dontSendNotification);
            image = BrevionImagesButton::getStateImage (b);
            juce::ignoreUnused (kept);
        }
        // The size comes from the picture, not from the row's width and height; with no picture
        // the bounds stay as they were.
        if (image.isValid())
            setBoundsScaled (b, row.x, row.y, image.getWidth(), image.getHeight());
        break;
    }
    case rxlayout::Kind::meter:
        setVUMeterBoundsScaled (static_cast<BrevionVUMeter*> (c), row.x, row.y, row.w, row.h);
        break;
    case rxlayout::Kind::positioner:
        setMicPositionerBoundsScaled (static_cast<MicPositioner*> (c), row.x, row.y, row.w, row.h);
        break;
    case rxlayout::Kind::toPicture: setBoundsScaledToImage (c, row.x, row.y, mOfflineImage); break;
    case rxlayout::Kind::box: setBoxBoundsScaled (c, row.x, row.y, row.w, row.h); break;
    case rxlayout::Kind::boxOnEdge: setBoxBoundsScaled (c, row.x, row.y, row.w, row.h, BoxGrowth::upwards); break;
    case rxlayout::Kind::boxUnder: setBoxBoundsScaled (c, row.x, row.y, row.w, row.h, BoxGrowth::downwards); break;
    case rxlayout::Kind::plain: setBoundsScaled (c, row.x, row.y, row.w, row.h); break;
    }
}

void RXComponent::resized()
{
    const float s = currentGuiScale();
    // Stored for paint, which must draw at the same scale the rows are laid out for.
    mScaleFactor = s;
    // Heights are computed from fixed base sizes each time, so repeated resizing does not add up:
    // at 0.75 the 40 of the bold font gives 30.
    mRegularFont.setHeight (18.0f * s);
    mBoldFont.setHeight (40.0f * s);
    mSmallFont.setHeight (15.0f * s);
    mItalicFont.setHeight (18.0f * s);
    updateBackground();
    for (int i = 0; i < rxlayout::numRows(); ++i)
        layoutRow (i);
    // The save panel is no row of the table, so while it exists it is moved along separately.
    if (mSavePresetComponent != nullptr)
        placeSavePanel (*mSavePresetComponent);
    updateCabinetPicture();
}
