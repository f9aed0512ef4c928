#include "Captions.h"

#include "catalogue/PageLayout.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/rx310/RXLayout.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"

#include <vector>

namespace resgen
{
namespace
{
enum class Place
{
    overKnob, // just above the knob's ring, where its value box never goes
    above,
    below
};

// A captioned control: its layout key, the parameter it sets and, for a
// control placed by position only, the size of its picture.
struct Captioned
{
    const char* key;
    int parameter;
    Place place;
    int pictureW = 0, pictureH = 0;
    // Wider than the knob columns allow, where the section and the control's
    // cover leave room: a long name then keeps its letters' width.
    float width = 0;
};

constexpr int verticalSwitchW = 31, verticalSwitchH = 57;
constexpr int horizontalSwitchW = 58, horizontalSwitchH = 30;
constexpr float captionHeight = 16.0f;
constexpr float knobCaptionHeight = 15.0f;
// The box ends this far below the ring's top: the room under the baseline
// is for descenders, which the ring's top, a thin arc, lets through.
constexpr float knobCaptionDrop = 2.0f;
// A caption may spread past a narrow control into the gap beside it (the
// knob columns are about a hundred pixels apart).
constexpr float captionWidth = 104.0f;
constexpr float knobCaptionWidth = 94.0f;

// The EQ gains carry their band's frequency in the EQ picture instead: the
// band changes with the guitar/bass switch. The RX amplifier, cabinet and
// microphone boxes sit on the selection screen, which the page draws over
// the background, and show their names themselves.
// The RX power amplifier column (266 to 376) and its covers (106 wide).
constexpr float rxPowerAmpCaptionWidth = 100.0f;

const Captioned rxControls[] = {
    { "input volume", rx::InputVol, Place::overKnob },
    { "power amp volume", rx::PwAmpVolume, Place::overKnob, 0, 0, rxPowerAmpCaptionWidth },
    { "Power Amp Presence", rx::PwAmpPresence, Place::overKnob, 0, 0, rxPowerAmpCaptionWidth },
    { "Power Amp Depth", rx::PwAmpDepth, Place::overKnob, 0, 0, rxPowerAmpCaptionWidth },
    { "Power Amp Pentode Switch", rx::PwAmpCharacter, Place::below, verticalSwitchW, verticalSwitchH },
    { "Distance Slider", rx::Distance, Place::overKnob },
    { "Center Slider", rx::Center, Place::overKnob },
    { "FrontBack Switch", rx::FrontBack, Place::below, verticalSwitchW, verticalSwitchH },
    { "Variphi Slider", rx::Variphi, Place::overKnob },
    { "Overload Slider", rx::Overload, Place::overKnob },
    { "DryWet Slider", rx::DryWet, Place::overKnob },
    { "LowCut Freq", rx::LowCutFreq, Place::overKnob },
    { "Guitar Bass EQ Switch", rx::EQMode, Place::above, horizontalSwitchW, horizontalSwitchH },
    { "Exciter Gain", rx::ExcGain, Place::overKnob },
    { "Exciter Freq", rx::ExcFreq, Place::overKnob },
    { "Comp Threshold", rx::CompThreshold, Place::overKnob },
    { "Comp Ratio", rx::CompRatio, Place::overKnob },
    { "Comp Attack", rx::CompAttack, Place::overKnob },
    { "Comp Release", rx::CompRelease, Place::overKnob },
    { "Comp MakeUp", rx::CompMakeUp, Place::overKnob },
    { "output volume", rx::OutputVol, Place::overKnob },
    // Over the channel strips' knobs, above the outline the page draws around each strip.
    { "output volume L", rx::OutputVol, Place::above },
    { "output volume R", rx::OutputVol, Place::above },
    { "pan L", rx::Pan, Place::above },
    { "pan R", rx::Pan, Place::above },
};

// The Lumo's power amplifier column (267 to 418) and its presence cover
// (140 wide) leave its knobs' names room.
constexpr float lumoPowerAmpCaptionWidth = 136.0f;

const Captioned lumoControls[] = {
    { "power amp volume", lumoparam::PwAmpVolume, Place::overKnob, 0, 0, lumoPowerAmpCaptionWidth },
    { "Power Amp Presence", lumoparam::PwAmpPresence, Place::overKnob, 0, 0, lumoPowerAmpCaptionWidth },
    { "Power Amp Depth", lumoparam::PwAmpDepth, Place::overKnob, 0, 0, lumoPowerAmpCaptionWidth },
    { "Power Amp Pentode Switch", lumoparam::PwAmpCharacter, Place::below, verticalSwitchW, verticalSwitchH },
    { "Power Amp Models", lumoparam::PwAmpModel, Place::below },
    { "Distance Slider", lumoparam::Distance, Place::overKnob },
    { "Center Slider", lumoparam::Center, Place::overKnob },
    { "FrontBack Switch", lumoparam::FrontBack, Place::below, verticalSwitchW, verticalSwitchH },
    { "Reverb type ComboBox", lumoparam::ReverbRoom, Place::above },
    { "Reverb Dry Wet Slider", lumoparam::ReverbDryWet, Place::overKnob },
    { "Guitar Bass EQ Switch", lumoparam::EQMode, Place::above, horizontalSwitchW, horizontalSwitchH },
    { "output volume", lumoparam::OutVolume, Place::overKnob },
    { "setup output volume", lumoparam::SetupLevel, Place::overKnob },
};

// The top of a knob's ring: the slider draws it in the part of its bounds
// above the value box's row, two pixels inside the largest circle there.
float ringTop (float w, float h, float textH)
{
    const auto area = h - textH;
    return area * 0.5f - (juce::jmin (w, area) * 0.5f - 2.0f);
}

// The ring itself, as the slider draws its outline.
juce::Rectangle<float> ringBox (float x, float y, float w, float h, float textH)
{
    const auto area = h - textH;
    const auto radius = juce::jmin (w, area) * 0.5f - 2.0f;
    return { x + w * 0.5f - radius, y + area * 0.5f - radius, radius * 2.0f, radius * 2.0f };
}

juce::Rectangle<float> captionBox (Place place, float x, float y, float w, float h, float textH, float wide)
{
    // Over a knob the caption keeps within the knob's cover (96 px), which
    // would otherwise cut its first and last letters.
    const auto width = wide > 0 ? wide : juce::jmax (w, place == Place::overKnob ? knobCaptionWidth : captionWidth);
    const auto left = x + (w - width) * 0.5f;
    switch (place)
    {
    // The knob columns leave about nineteen pixels between one knob's value
    // box and the next knob's ring: the caption stands at the bottom of them,
    // by its own knob.
    case Place::overKnob:
        return { left, y + ringTop (w, h, textH) + knobCaptionDrop - knobCaptionHeight, width, knobCaptionHeight };
    case Place::above: return { left, y - captionHeight - 2, width, captionHeight };
    case Place::below: break;
    }
    return { left, y + h + 2, width, captionHeight };
}

const char* rowName (const rxlayout::Row& row)
{
    return row.key;
}
const char* rowName (const lumolayout::Row& row)
{
    return row.key;
}
const char* rowName (const catalogue::LayoutRow& row)
{
    return row.name;
}

// The narrowest cover of the page over the control, where the page dims the
// panel that is off; empty when none.
template <typename Row> juce::Rectangle<float> coverOver (juce::Point<float> control, const Row* rows, int numRows)
{
    juce::Rectangle<float> found;
    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = rows[i];
        const auto cover = juce::Rectangle<int> (row.x, row.y, row.w, row.h).toFloat();
        if (juce::String (rowName (row)).containsIgnoreCase ("cover") && cover.contains (control)
            && (found.isEmpty() || cover.getWidth() < found.getWidth()))
            found = cover;
    }
    return found;
}

template <typename Row, typename Find, typename Name>
juce::Array<PlacedCaption> place (const Row* rows, int numRows, const Captioned* controls, int count, Find find,
                                  Name name)
{
    juce::Array<PlacedCaption> out;
    for (int i = 0; i < numRows; ++i)
        if (rows[i].kind == decltype (rows[i].kind)::meter)
            out.add ({ {}, juce::Rectangle<int> (rows[i].x, rows[i].y, rows[i].w, rows[i].h).toFloat() });
    for (int i = 0; i < count; ++i)
    {
        const auto& c = controls[i];
        const Row* row = find (c.key);
        if (row == nullptr)
            continue;
        const auto w = (float) (c.pictureW > 0 ? c.pictureW : row->w);
        const auto h = (float) (c.pictureH > 0 ? c.pictureH : row->h);
        auto box = captionBox (c.place, (float) row->x, (float) row->y, w, h, (float) row->textH, c.width);
        out.add ({ name (c.parameter), box, false,
                   c.place == Place::overKnob ? juce::Justification::centredBottom : juce::Justification::centred,
                   coverOver ({ (float) row->x + w * 0.5f, (float) row->y + h * 0.5f }, rows, numRows),
                   c.place == Place::below });
        if (c.place == Place::overKnob)
            out.add ({ {}, ringBox ((float) row->x, (float) row->y, w, h, (float) row->textH), true });
    }
    // A caption spreading into the gap beside its control moves away from a
    // meter there (the meter's lights would cover its last letters), keeping
    // its width, so a long name is not squeezed.
    for (auto& caption : out)
        if (caption.text.isNotEmpty())
            for (const auto& well : out)
                if (well.text.isEmpty() && ! well.knobRing && caption.box.intersects (well.box))
                {
                    if (well.box.getCentreX() > caption.box.getCentreX())
                        caption.box.setX (well.box.getX() - 2 - caption.box.getWidth());
                    else
                        caption.box.setX (well.box.getRight() + 2);
                }
    return out;
}

const char* rxName (int parameter)
{
    return rx::parameterFacts[(size_t) parameter].name;
}

const char* lumoName (int parameter)
{
    for (const auto& f : lumoparam::parameterFacts)
        if (f.number == parameter)
            return f.name;
    return "";
}

// The store pages' sound controls, from the store's own table: a control the
// store does not have is not found and gets no caption.
juce::Array<PlacedCaption> storeCaptions (const std::vector<catalogue::LayoutRow>& rows, const Captioned* controls,
                                          int count, const char* (*name) (int) )
{
    return place (
        rows.data(), (int) rows.size(), controls, count,
        [&rows] (const char* key) { return catalogue::findRow (rows, key); }, name);
}
} // namespace

juce::Array<PlacedCaption> controlCaptions (const juce::String& pictureName)
{
    // The arcade rack's level panel (placed at 881, 732): its two knobs
    // (rings about 39 pixels round 1010, 800 and 1010, 884) and mute switch
    // (894, 809, 74 x 62) are captioned in the room left of the knobs. Each
    // knob's name ends a few pixels from its ring; MUTE stands over its
    // switch, well apart from OUTPUT, so that the two never read as one
    // label. The input panel (881, 327) names its LEDs (1093, 342) on their
    // left.
    const auto captions = [] (std::initializer_list<PlacedCaption> list)
    {
        juce::Array<PlacedCaption> out;
        for (const auto& c : list)
            out.add (c);
        return out;
    };
    if (pictureName == "rack_level_png")
        return captions ({ { "OUTPUT", { 4, 28, 90, 16 }, false, juce::Justification::centredRight },
                           { "MUTE", { 13, 59, 74, 16 } },
                           { "SETUP LEVEL", { 0, 147, 86, 16 }, false, juce::Justification::centredRight } });
    if (pictureName == "rack_input_png")
        return captions ({ { "SIGNAL", { 139, 22, 72, 16 } } });
    if (pictureName.startsWith ("backgroundrx310_vendory"))
        return storeCaptions (catalogue::rxSoundRows(), rxControls, (int) std::size (rxControls), rxName);
    if (pictureName == "vendory_mode_v1_2_png")
        return storeCaptions (catalogue::lumoSoundRows(), lumoControls, (int) std::size (lumoControls), lumoName);
    if (pictureName.startsWith ("backgroundrx310"))
        return place (
            rxlayout::rows(), rxlayout::numRows(), rxControls, (int) std::size (rxControls),
            [] (const char* key) { return rxlayout::find (key); }, rxName);
    if (pictureName == "simulation_mode_final_v2_png")
        return place (
            lumolayout::rows(), lumolayout::numRows(), lumoControls, (int) std::size (lumoControls),
            [] (const char* key) { return lumolayout::find (key); }, lumoName);
    return {};
}
} // namespace resgen
