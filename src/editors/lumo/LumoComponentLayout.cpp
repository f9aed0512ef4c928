/*
 * Turns the page's design-size coordinates into on-screen ones and draws the page. resized() takes
 * the scale factor from the controller, brings the component to the size of the scaled background,
 * then places the layout table's children and lastly the cabinet column. paint() draws the
 * background and two labels whose pictures exist per size. The wheel and key handlers pass input
 * on to the power-amp list and to the column's search field.
 */
#include "editors/lumo/LumoComponent.h"

#include "editors/lumo/ArcadeCarousel.h"
#include "editors/lumo/CabinetColumn.h"

#include "controller/MainTraitement.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/lumo/LumoPictureTables.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

void LumoComponent::placeAll()
{
    using namespace lumolayout;
    for (int i = 0; i < numRows(); ++i)
    {
        const auto& r = rows()[i];
        // The save panel is taken from its member, the other children are looked up by component
        // name. A key that finds no child is skipped, so the table may hold rows that this loop
        // does not place.
        juce::Component* c = std::strcmp (r.key, "Save Preset Panel") == 0 ? mSavePresetPanel.get() : getChild (r.key);
        if (c == nullptr)
            continue;
        switch (r.kind)
        {
        case Kind::slider:
            setSliderBoundsScaled (static_cast<juce::Slider*> (c), r.x, r.y, r.w, r.h, r.textW, r.textH, r.textY,
                                   r.font);
            break;
        case Kind::button:
            // Button rows have a width and height of 0 because the picture gives the size. The
            // child may be a drawable button or a plain image, so its type is tested before the
            // matching call.
            if (auto* b = dynamic_cast<juce::DrawableButton*> (c))
                setDrawableButtonBoundsScaled (b, r.x, r.y, 1.0f);
            else if (auto* image = dynamic_cast<juce::ImageComponent*> (c))
                setBoundsScaledToImage (image, r.x, r.y, image->getImage());
            break;
        case Kind::meter: setVUMeterBoundsScaled (static_cast<BrevionVUMeter*> (c), r.x, r.y, r.w, r.h); break;
        case Kind::positioner: setMicPositionerBoundsScaled (mMicPositioner.get(), r.x, r.y, r.w, r.h); break;
        case Kind::label:
            // The height comes from the table's design value, not from the present font, so
            // repeated passes do not compound the scale: 33 at factor 0.5 gives 16.5 each time.
            if (auto* label = dynamic_cast<juce::Label*> (c))
                label->setFont (label->getFont().withHeight (r.font * mScaleFactor));
            setBoundsScaled (c, r.x, r.y, r.w, r.h);
            break;
        case Kind::box: setBoundsScaled (c, r.x, r.y, r.w, r.h); break;
        case Kind::list:
            setBoxBoundsScaled (c, r.x, r.y, r.w, r.h, BoxGrowth::aboutCentre, { r.roomTop, r.roomBottom });
            break;
        case Kind::listUnder: setBoxBoundsScaled (c, r.x, r.y, r.w, r.h, BoxGrowth::downwards); break;
        }
    }
    // The header strip over the positioner, squeezed to 70 % of its picture's height.
    const auto header = lumoPicture ("bandeau_screen_png");
    setBoundsScaled (mHeader.get(), 652, 124, header.getWidth(), (int) (header.getHeight() * 0.7));
    // Both arrows share the name "Arrows", so they are placed here rather than by name.
    for (int a = 0; a < 2; ++a)
        if (const auto* r = lumolayout::find (a == 0 ? "Power Amp Arrow <" : "Power Amp Arrow >"))
            setDrawableButtonBoundsScaled (mArrowButtons[(size_t) a].get(), r->x, r->y, 1.0f);
    // The wait label's row is a plain box, for which the loop sets no font, so its design height
    // of 40 is scaled here.
    mWaitLabel->setFont (mWaitLabel->getFont().withHeight (40.0f * mScaleFactor));
    // Runs after the loop, when the sliders have their new bounds. The cast also passes over empty
    // entries and controls that are not sliders.
    for (auto* control : mParameterControls)
        if (auto* s = dynamic_cast<BrevionSlider*> (control))
            s->restoreValueBoxAfterPlacing();
}

void LumoComponent::resized()
{
    // Without a controller the last factor stays in use.
    if (mController != nullptr)
        mScaleFactor = mController->guiSize();
    const int w = juce::roundToInt (mBackgroundImage.getWidth() * mScaleFactor);
    const int h = juce::roundToInt (mBackgroundImage.getHeight() * mScaleFactor);
    // A changed size makes setSize() call this method again at once. That inner call finds the
    // size right and does the placing, so the outer one returns instead of placing twice. When
    // only a direct call is made at the right size, placing goes ahead immediately.
    if (getWidth() != w || getHeight() != h)
    {
        setSize (w, h); // comes back here with the new size
        return;
    }
    placeAll();
    placeCabinetColumn();
}

void LumoComponent::placeCabinetColumn()
{
    if (mCabinetColumn == nullptr)
        return;
    // The column places its children at page coordinates.
    mCabinetColumn->setBounds (getLocalBounds());
    mCabinetColumn->setScale (mScaleFactor);
}

void LumoComponent::paint (juce::Graphics& g)
{
    g.drawImage (mBackgroundImage, 0, 0, juce::roundToInt (mBackgroundImage.getWidth() * mScaleFactor),
                 juce::roundToInt (mBackgroundImage.getHeight() * mScaleFactor), 0, 0, mBackgroundImage.getWidth(),
                 mBackgroundImage.getHeight());

    struct Sized
    {
        float scale;
        const char* suffix;
        int modelX, modelY, eqX, eqY;
    };
    static const Sized sizes[] = { { 1.0f, "xl", 100, 14, 1232, 150 },
                                   { 0.75f, "m", 75, 11, 924, 112 },
                                   { 0.5f, "s", 50, 7, 616, 75 } };
    // The label pictures are not scaled: each size has its own, with positions already in screen
    // pixels, such as 1232 x 0.75 = 924. The factor must equal an entry exactly; at another factor
    // only the background is drawn.
    for (const auto& s : sizes)
    {
        if (s.scale != mScaleFactor)
            continue;
        const bool kvd = mController != nullptr && mController->deviceType() == DeviceTypeKVD;
        const juce::String model =
            juce::String (kvd ? "brevion_kvd_label_" : "brevion_lumo_label_") + s.suffix + "_png";
        g.drawImageAt (lumoPicture (model.toRawUTF8()), s.modelX, s.modelY);
        // The picture follows the switch's state at paint time, so a change of that state needs a
        // repaint to show.
        const juce::String eq =
            juce::String (mEqModeSwitch->getToggleState() ? "bass_eq_" : "guitar_eq_") + s.suffix + "_png";
        g.drawImageAt (lumoPicture (eq.toRawUTF8()), s.eqX, s.eqY);
    }
}

void LumoComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events of other components are ignored; only those over the power-amp picture step its
    // list.
    if (e.eventComponent != mPowerAmpImage.get())
        return;
    auto* box = mPowerAmpModelComboBox.get();
    if (! box->isVisible() || ! box->isEnabled())
        return;
    box->stepSelection (wheel.deltaY);
}

bool LumoComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false leaves the key to other handlers, true consumes it. Without a column there
    // is no search field to focus, so the key passes on.
    if (! lumo::arcade::isSearchKey (key) || mCabinetColumn == nullptr)
        return false;
    mCabinetColumn->focusSearch();
    return true;
}
