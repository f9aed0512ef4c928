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
    valueBox, // in the knob's value box, which shows only while the knob is touched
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
};

constexpr int verticalSwitchW = 31, verticalSwitchH = 57;
constexpr int horizontalSwitchW = 58, horizontalSwitchH = 30;
constexpr float captionHeight = 16.0f;
// A caption may spread past a narrow control into the gap beside it (the
// knob columns are about a hundred pixels apart).
constexpr float captionWidth = 104.0f;

// The EQ gains carry their band's frequency in the EQ picture instead: the
// band changes with the guitar/bass switch. The RX amplifier, cabinet and
// microphone boxes sit on the selection screen, which the page draws over
// the background, and show their names themselves.
const Captioned rxControls[] = {
    { "input volume", rx::InputVol, Place::valueBox },
    { "power amp volume", rx::PwAmpVolume, Place::valueBox },
    { "Power Amp Presence", rx::PwAmpPresence, Place::valueBox },
    { "Power Amp Depth", rx::PwAmpDepth, Place::valueBox },
    { "Power Amp Pentode Switch", rx::PwAmpCharacter, Place::below, verticalSwitchW, verticalSwitchH },
    { "Distance Slider", rx::Distance, Place::valueBox },
    { "Center Slider", rx::Center, Place::valueBox },
    { "FrontBack Switch", rx::FrontBack, Place::below, verticalSwitchW, verticalSwitchH },
    { "Variphi Slider", rx::Variphi, Place::valueBox },
    { "Overload Slider", rx::Overload, Place::valueBox },
    { "DryWet Slider", rx::DryWet, Place::valueBox },
    { "LowCut Freq", rx::LowCutFreq, Place::valueBox },
    { "Guitar Bass EQ Switch", rx::EQMode, Place::above, horizontalSwitchW, horizontalSwitchH },
    { "Exciter Gain", rx::ExcGain, Place::valueBox },
    { "Exciter Freq", rx::ExcFreq, Place::valueBox },
    { "Comp Threshold", rx::CompThreshold, Place::valueBox },
    { "Comp Ratio", rx::CompRatio, Place::valueBox },
    { "Comp Attack", rx::CompAttack, Place::valueBox },
    { "Comp Release", rx::CompRelease, Place::valueBox },
    { "Comp MakeUp", rx::CompMakeUp, Place::valueBox },
    { "output volume", rx::OutputVol, Place::valueBox },
    // Over the channel strips' knobs: the page draws each strip's outline across their value boxes.
    { "output volume L", rx::OutputVol, Place::above },
    { "output volume R", rx::OutputVol, Place::above },
    { "pan L", rx::Pan, Place::above },
    { "pan R", rx::Pan, Place::above },
};

const Captioned lumoControls[] = {
    { "power amp volume", lumoparam::PwAmpVolume, Place::valueBox },
    { "Power Amp Presence", lumoparam::PwAmpPresence, Place::valueBox },
    { "Power Amp Depth", lumoparam::PwAmpDepth, Place::valueBox },
    { "Power Amp Pentode Switch", lumoparam::PwAmpCharacter, Place::below, verticalSwitchW, verticalSwitchH },
    { "Power Amp Models", lumoparam::PwAmpModel, Place::below },
    { "Distance Slider", lumoparam::Distance, Place::valueBox },
    { "Center Slider", lumoparam::Center, Place::valueBox },
    { "FrontBack Switch", lumoparam::FrontBack, Place::below, verticalSwitchW, verticalSwitchH },
    { "Reverb type ComboBox", lumoparam::ReverbRoom, Place::above },
    { "Reverb Dry Wet Slider", lumoparam::ReverbDryWet, Place::valueBox },
    { "Guitar Bass EQ Switch", lumoparam::EQMode, Place::above, horizontalSwitchW, horizontalSwitchH },
    { "output volume", lumoparam::OutVolume, Place::valueBox },
    { "setup output volume", lumoparam::SetupLevel, Place::valueBox },
};

juce::Rectangle<float> captionBox (Place place, float x, float y, float w, float h, float textY, float textH)
{
    const auto width = juce::jmax (w, captionWidth);
    const auto left = x + (w - width) * 0.5f;
    switch (place)
    {
    case Place::valueBox: return { left, y + textY, width, textH };
    case Place::above: return { left, y - captionHeight - 2, width, captionHeight };
    case Place::below: break;
    }
    return { left, y + h + 2, width, captionHeight };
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
        const auto textH = (float) (row->textH > 0 ? row->textH : (int) captionHeight);
        auto box = captionBox (c.place, (float) row->x, (float) row->y, w, h, (float) row->textY, textH);
        out.add ({ name (c.parameter), box });
    }
    // A caption spreading into the gap beside its control stops short of a
    // meter there: the meter's lights would cover its last letters.
    for (auto& caption : out)
        if (caption.text.isNotEmpty())
            for (const auto& well : out)
                if (well.text.isEmpty() && caption.box.intersects (well.box))
                {
                    if (well.box.getCentreX() > caption.box.getCentreX())
                        caption.box.setRight (well.box.getX() - 2);
                    else
                        caption.box.setLeft (well.box.getRight() + 2);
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
