/*
 * Draws the program's pictures from code, each into a new image that starts transparent.
 * drawPicture picks a routine by the entry's kind; inside it, tests on the entry's name choose
 * state, variant and position, so renaming a picture can change how it looks. Strips pass through
 * drawStrip, which clips to one frame at a time and draws it with the value from frameValue.
 * Panels are built in layers, from the ground over title and sections to the control captions.
 * Nothing is kept from one picture to the next, which lets several threads draw at once.
 */
#include "Pictures.h"

#include "Captions.h"

#include <cmath>

namespace resgen
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Rectangle;

// One palette and one stroke width for every picture.
namespace pal
{
// The first two hex digits are the alpha, ff throughout, so a see-through shade is made where it
// is needed with withAlpha. From bg0 to bg3 the greys grow lighter; a raised box runs from a
// lighter one at its top to a darker one at its bottom.
const Colour bg0 (0xff16181c), bg1 (0xff23262c), bg2 (0xff30343b), bg3 (0xff3d424a);
const Colour line (0xff5a616c), text (0xffe4e7eb), dim (0xff8a919c), offText (0xffb4bac3);
const Colour accent (0xffe39b2f), accentHi (0xffffc061), link (0xff49a6e0);
const Colour green (0xff52d273), red (0xffe5484d), orange (0xfff0922e), yellow (0xffeed23c);
} // namespace pal
constexpr float stroke = 2.0f;
constexpr float pi = juce::MathConstants<float>::pi;

// The arcade page is 1233 design pixels wide and its right column is placed
// to reach that edge or past it; the fly case keeps a rail along the edge.
// Each picture of that column stops short of the rail, so its right border
// shows: the x at which the page places it decides how much of it is drawn.
constexpr float arcadePageWidth = 1233.0f;
// Where the floor of the small room pictures ends, as a share of their height.
constexpr float roomFloorBottom = 0.86f;
constexpr float arcadeRailWidth = 12.0f;

// Gives the x at which the arcade page places a picture of its right column, or -1 for a picture
// that is not in the table. The places in the table are positive, so a caller can tell the two by
// the sign. Names are compared whole, so a variant with another ending needs its own row.
float arcadePlace (const juce::String& name)
{
    static const std::pair<const char*, float> places[] = {
        { "rack_input_png", 881 }, { "rack_distance_png", 881 }, { "rack_level_png", 881 },
        { "rack_tone_png", 881 },  { "rack_contour_png", 881 },  { "distance2_png", 1070 },
        { "cache_fly_png", 877 },  { "masque_fly_png", 877 },    { "description_cab_png", 877 },
    };
    for (const auto& [n, x] : places)
        if (name == n)
            return x;
    return -1.0f;
}

// The part of a picture's area drawn inside the arcade's rail (the whole area
// for every other picture). The cabinet search block sits above the case:
// only the page's edge bounds it.
Rectangle<float> insideArcadeRail (const juce::String& name, Rectangle<float> r)
{
    // 1233 - 2 - 973 leaves 258 pixels, 973 being this block's own place on the page. A picture
    // narrower than that keeps its own right edge.
    if (name == "block_cab_search_png")
        return r.withRight (juce::jmin (r.getRight(), arcadePageWidth - 2.0f - 973.0f));
    const auto x = arcadePlace (name);
    if (x < 0)
        return r;
    // The cut is in the picture's own pixels, as r starts at 0. For a picture placed at 881 the
    // right edge is held at 1233 - 2 - 12 - 2 - 881 = 336, for the one at 1070 at 147. The picture
    // keeps its full size; what lies right of the cut stays transparent.
    return r.withRight (juce::jmin (r.getRight(), arcadePageWidth - 2.0f - arcadeRailWidth - 2.0f - x));
}

// Flags read from a picture's name by stateOf. They are independent, so a picture can be on and
// hovered at once. A name that mentions neither on nor off leaves both false, which differs from
// off: such a button gets no lamp and keeps the bright caption colour.
struct State
{
    bool down = false, hover = false, on = false, off = false, link = false, neg = false;
};

// Splits a block name into its words without the ending: "mute_off_pushed_png" gives mute, off,
// pushed. Doubled underscores leave no empty words behind.
juce::StringArray tokensOf (const juce::String& name)
{
    auto t = juce::StringArray::fromTokens (name.upToLastOccurrenceOf ("_png", false, false), "_", {});
    t.removeEmptyStrings();
    return t;
}

// Looks for whole words, so "on" inside a longer word does not count. The search begins at the
// second word because the first one names the control: "down_png" is an arrow that points down,
// not a pressed picture.
State stateOf (const juce::String& name)
{
    State s;
    auto t = tokensOf (name);
    for (int i = 1; i < t.size(); ++i)
    {
        auto& k = t[i];
        if (k == "down" || k == "pushed" || k == "pressed" || k == "clic")
            s.down = true;
        else if (k == "survol")
            s.hover = true;
        else if (k == "on")
            s.on = true;
        else if (k == "off")
            s.off = true;
        else if (k == "lnk")
            s.link = true;
        else if (k == "neg")
            s.neg = true;
    }
    // "x_pushed" beside "x_off_pushed" is the pressed picture of the on state.
    if (s.down && ! s.off && ! s.on
        && (name.contains ("mutenew") || name.contains ("solo") || name.contains ("compare")
            || name.startsWith ("on_")))
        s.on = true;
    // The rule just above is held to the families it lists. Any other pressed button without an
    // "on" in its name stays a plain push button and gets no accent edge.
    return s;
}

// A typeface block that could not be loaded arrives as a null pointer; the framework's default
// font then stands in, so the picture is still drawn, with other letter widths. Callers measure
// the font they get back and don't assume a width.
juce::Font fontOf (const PictureFonts& f, bool bold, float height)
{
    auto tf = bold ? f.bold : f.regular;
    juce::Font font = tf != nullptr ? juce::Font (tf) : juce::Font();
    return font.withHeight (height);
}

// Caption in the given box, shrunk until it fits.
void caption (Graphics& g, const PictureFonts& f, const juce::String& text, Rectangle<float> box, Colour c,
              bool bold = true, float height = 0, juce::Justification j = juce::Justification::centred)
{
    // A box narrower than 2 pixels has no room for a letter, and callers do cut boxes down, so it
    // is skipped here instead of in each of them.
    if (text.isEmpty() || box.getWidth() < 2)
        return;
    // A height of 0 asks for half the height of the box.
    auto h = height > 0 ? height : box.getHeight() * 0.5f;
    auto font = fontOf (f, bold, h);
    // Four pixels of the width are kept free, two at either side of a centred text. Each turn
    // takes 8 percent off the height, and the loop stops once the height is 5 or less, so it ends
    // even when the text can't fit. The width has to be measured again every time, since it
    // follows the height.
    while (font.getStringWidthFloat (text) > box.getWidth() - 4 && font.getHeight() > 5)
        font = font.withHeight (font.getHeight() * 0.92f);
    g.setColour (c);
    g.setFont (font);
    g.drawText (text, box, j, false);
}

// A button's caption keeps its height in a narrow box: it is condensed a
// little before it is made smaller.
void buttonCaption (Graphics& g, const PictureFonts& f, const juce::String& text, Rectangle<float> box, Colour c,
                    float height)
{
    auto font = fontOf (f, true, height);
    const auto room = box.getWidth() - 2;
    const auto width = font.getStringWidthFloat (text);
    // With 50 pixels of room, a text 60 wide is condensed to 0.83 and keeps its height. One 80
    // wide would need 0.63, is held at 0.78 and still measures 62; the loop below then takes three
    // steps of 0.92, which brings it to about 49 and an 18 pixel height to about 14.
    if (width > room)
        font.setHorizontalScale (juce::jmax (0.78f, room / width));
    while (font.getStringWidthFloat (text) > room && font.getHeight() > 5)
        font = font.withHeight (font.getHeight() * 0.92f);
    g.setColour (c);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

// The gradient runs straight down the box, since both its points share one x. The outline is drawn
// on a box reduced by half the stroke: a line spreads to both sides of its path, so this keeps it
// inside r, where the picture's edge can't cut half of it away.
void roundedBox (Graphics& g, Rectangle<float> r, float corner, Colour top, Colour bottom, Colour edge)
{
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (edge);
    g.drawRoundedRectangle (r.reduced (stroke * 0.5f), corner, stroke);
}

// Draws a lamp of radius r around c. A lit one also gets a glow that reaches 2.2 times the radius,
// so a lamp of radius 5 needs 11 pixels of room on every side or its glow is cut off. The glow
// comes first because the disc has to cover its middle.
void led (Graphics& g, juce::Point<float> c, float r, Colour colour, bool lit)
{
    if (lit)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.55f), c.x, c.y, colour.withAlpha (0.0f),
                                                 c.x + r * 2.2f, c.y, true));
        g.fillEllipse (c.x - r * 2.2f, c.y - r * 2.2f, r * 4.4f, r * 4.4f);
    }
    g.setColour (lit ? colour : colour.darker (2.2f).withSaturation (0.3f));
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    // A small spot above and to the left of the middle, bright on a lit lamp and dark on an unlit
    // one.
    g.setColour (lit ? colour.brighter (0.8f) : pal::bg0);
    g.fillEllipse (c.x - r * 0.45f, c.y - r * 0.55f, r * 0.7f, r * 0.5f);
    g.setColour (pal::bg0);
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 1.0f);
}

// The inner corners lie at 0.45 of the outer radius, and the angle of 0 puts one of the five
// points straight up.
Path star (juce::Point<float> c, float r)
{
    Path p;
    p.addStar (c, 5, r * 0.45f, r, 0.0f);
    return p;
}

// --- Buttons and switches ---------------------------------------------------

void drawButton (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    // The name decides the state and the family, the entry's caption the words. The star and
    // "infos" families draw their own sign and return; the other buttons go on to the lamp and the
    // caption.
    auto s = stateOf (e.name);
    // A clear margin at the sides keeps buttons placed edge to edge apart.
    // A slim tab (the cabinet list's kinds) is all caption: a frame around it
    // would leave its word a few pixels tall.
    const bool slim = e.height <= 18;
    // A 60 x 24 button becomes a box of 54 x 22 at (3, 1). Below 40 pixels of width the side
    // margin drops to 1, as 3 would cost a small button too much of its face.
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height)
                 .reduced (slim ? 0.5f : (e.width >= 40 ? 3.0f : 1.0f), slim ? 0.5f : 1.0f);
    // The arcade writes the room's name 46 px below this button's top.
    if (e.name.startsWith ("change_room"))
        r = r.withHeight (juce::jmin (r.getHeight(), 42.0f));
    auto corner = juce::jmin (6.0f, r.getHeight() * 0.3f);
    auto top = s.hover ? pal::bg3.brighter (0.15f) : pal::bg3;
    auto bottom = s.hover ? pal::bg2.brighter (0.15f) : pal::bg2;
    // A pressed button swaps its two shades and darkens both, so the light seems to fall into it.
    // The commas keep all three steps under the one condition.
    if (s.down)
        std::swap (top, bottom), top = top.darker (0.35f), bottom = bottom.darker (0.35f);
    // The order of the tests is the rank of the states: on beats link, link beats hover. A button
    // that is on keeps its accent edge under the pointer, and hover then shows only in the lighter
    // fill.
    auto edge = s.on ? pal::accent : (s.link ? pal::link : (s.hover ? pal::dim : pal::line));
    roundedBox (g, r, corner, top, bottom, edge);

    // Small buttons are shown at a fraction of their size: their caption takes
    // the whole inside of the box, and an "off" caption stays well readable.
    // A slim tab's word is set a pixel low: its capitals sit above the line
    // box's middle and would otherwise run into the top edge.
    auto content = (slim ? r.reduced (2.0f, 0.0f).translated (0, 1.0f) : r.reduced (stroke, stroke))
                       .translated (0, s.down ? 1.0f : 0.0f);
    auto textColour = s.on ? pal::accentHi : (s.off ? pal::offText : pal::text);
    // A picture 24 high leaves 18 inside its box, so its caption is 14.4 high; one 40 high leaves
    // 34 and meets the limit of 18. buttonCaption may still reduce this to fit the width. The lamp
    // test below measures with the same height, so the two must stay in step.
    const auto captionHeight = slim ? (float) e.height : juce::jmin (content.getHeight() * 0.8f, 18.0f);

    if (e.name.startsWith ("fav") || e.name.startsWith ("rate_it"))
    {
        // The star is full for names that start with "rate_it_v", and for "fav_" names without the
        // word off; "fav_off_png" gives an empty one with a dim outline.
        bool filled = e.name.startsWith ("rate_it_v") || (e.name.startsWith ("fav_") && ! s.off);
        auto p = star (content.getCentre(), juce::jmin (content.getWidth(), content.getHeight()) * 0.48f);
        g.setColour (filled ? pal::accent : pal::bg1);
        g.fillPath (p);
        g.setColour (filled ? pal::accentHi : pal::dim);
        g.strokePath (p, juce::PathStrokeType (stroke * 0.75f));
        return;
    }
    // The sign is sized from the smaller side of the content, so it stays a circle in a wide
    // button.
    if (e.name.startsWith ("infos"))
    {
        auto d = juce::jmin (content.getWidth(), content.getHeight()) * 0.8f;
        auto c = Rectangle<float> (d, d).withCentre (content.getCentre());
        g.setColour (s.hover ? pal::accent : pal::dim);
        g.drawEllipse (c, stroke);
        caption (g, f, "i", c, textColour, true, d * 0.7f);
        return;
    }

    // The lamp of a toggle goes where it leaves the caption its full height;
    // the edge and caption colours still tell the state.
    bool toggle = s.on || s.off || s.link;
    // The lamp takes its diameter and 3 pixels at either side. In a content of 50 x 18 that is 7.9
    // + 6 = 13.9, so a caption of up to about 32 pixels leaves room for the lamp; with a longer
    // one the lamp is left out.
    const auto lampWidth = juce::jmin (content.getHeight() * 0.22f, 5.0f) * 2 + 6;
    if (toggle && content.getWidth() > content.getHeight() * 1.6f
        && fontOf (f, true, captionHeight).getStringWidthFloat (e.caption) + 4 <= content.getWidth() - lampWidth)
    {
        auto ledR = juce::jmin (content.getHeight() * 0.22f, 5.0f);
        // An off toggle comes here as well and gets a dark lamp, so its caption stands in the same
        // place as in the on picture of the same size.
        led (g, { content.getX() + ledR + 3, content.getCentreY() }, ledR, s.link ? pal::link : pal::accent,
             s.on || s.link);
        // Must follow the lamp, which is placed from the content's left edge; the caption then
        // centres in what is left.
        content.removeFromLeft (ledR * 2 + 6);
    }
    buttonCaption (g, f, e.caption, content, textColour, captionHeight);
}

void drawSwitch (Graphics& g, const PictureEntry& e, const PictureFonts&)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    if (e.name.startsWith ("switch_led_level"))
    {
        // The lamp switch differs between its states in two places, the edge colour and the lamp,
        // both led by "_on" in the name.
        bool on = e.name.contains ("_on");
        roundedBox (g, r.reduced (1), 6, pal::bg3, pal::bg2, on ? pal::accent : pal::line);
        led (g, r.getCentre(), r.getHeight() * 0.16f, pal::green, on);
        return;
    }
    // A name without "_h_" is taken as an upright switch, and one with neither "left" nor "up" as
    // thrown to the far end, right or bottom.
    bool horizontal = e.name.contains ("_h_");
    bool first = e.name.contains ("left") || e.name.contains ("up");
    auto slot = r.reduced (3);
    roundedBox (g, slot, slot.getHeight() * 0.5f * (horizontal ? 1.0f : 0.55f), pal::bg0, pal::bg1, pal::line);
    // The lever is half as long as the slot and lies 3 pixels inside it. In a horizontal switch of
    // 46 x 26 the slot runs from 3 to 43: the lever covers 6 to 26 in the first position and 20 to
    // 40 in the second. The two places overlap a little, and the gap to the slot's end is the same
    // at both sides.
    auto lever = horizontal ? slot.reduced (3).withWidth (slot.getWidth() * 0.5f)
                            : slot.reduced (3).withHeight (slot.getHeight() * 0.5f);
    if (! first)
        lever = horizontal ? lever.withX (slot.getRight() - 3 - lever.getWidth())
                           : lever.withY (slot.getBottom() - 3 - lever.getHeight());
    roundedBox (g, lever, 4, pal::text, pal::dim, pal::bg0);
}

void drawArrow (Graphics& g, const PictureEntry& e, const PictureFonts&)
{
    auto s = stateOf (e.name);
    auto t = tokensOf (e.name);
    // Later tests override earlier ones, and that order matters, because "down" can mean a
    // direction or a pressed picture. For "left_down_png" the word down first turns the arrow
    // over, then left wins, and stateOf marks it as pressed. For "up_down_png" the test on the
    // start of the name sets it upright again.
    float angle = 0; // points up
    if (t.contains ("down"))
        angle = pi;
    if (t.contains ("left") || e.name.startsWith ("back"))
        angle = -pi * 0.5f;
    if (t.contains ("right"))
        angle = pi * 0.5f;
    if (e.name.startsWith ("down_") || e.name == "down_png")
        angle = pi;
    if (e.name.startsWith ("up_") || e.name == "up_png")
        angle = 0;

    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    // The arcade's room arrows stand 3 px above the page's top edge.
    if (e.name.startsWith ("nav_"))
        r = r.withTrimmedTop (4);
    // From 24 pixels in both directions the arrow gets a framed tile and takes 0.42 of the smaller
    // side; a smaller picture is the bare triangle at 0.8, as a frame would leave it too little
    // room. The test uses the picture's full size, so the strip trimmed off above does not change
    // the choice.
    bool tile = e.width >= 24 && e.height >= 24;
    if (tile)
        roundedBox (g, r.reduced (1), 5, s.down ? pal::bg1 : (s.hover ? pal::bg3.brighter (0.1f) : pal::bg3),
                    s.down ? pal::bg0 : pal::bg2, s.hover ? pal::accent : pal::line);
    auto size = juce::jmin (r.getWidth(), r.getHeight()) * (tile ? 0.42f : 0.8f);
    Path p;
    // The triangle is built around the origin, pointing up, and turned before it is moved, so it
    // turns about its own middle. With a size of 20 its tip is at -10 and its base at +8. Positive
    // angles turn clockwise, as y grows downwards, so a quarter turn points right.
    p.addTriangle (0, -size * 0.5f, size * 0.5f, size * 0.4f, -size * 0.5f, size * 0.4f);
    p.applyTransform (
        juce::AffineTransform::rotation (angle).translated (r.getCentreX(), r.getCentreY() + (s.down ? 1.0f : 0.0f)));
    g.setColour (s.hover || s.down ? pal::accentHi : pal::text);
    g.fillPath (p);
}

// --- Strips -----------------------------------------------------------------

float frameValue (const PictureEntry& e, int frame)
{
    // A picture of one frame shows the full value, and the division below is kept away from zero.
    if (e.frames <= 1)
        return 1.0f;
    // The first and the last frame hit the ends exactly: of 11 frames, frame 0 gives 0, frame 5
    // gives 0.5 and frame 10 gives 1. A reversed strip starts at 1 and ends at 0.
    auto v = (float) frame / (float) (e.frames - 1);
    return e.reversed ? 1.0f - v : v;
}

// A scale around a knob. Angles count clockwise from the top, so the sweep goes from lower left
// over the top to lower right, 270 degrees with the gap below; a value of 0.5 ends straight up.
// The dark track is drawn first and wider than the lit arc, which leaves a dark rim around the lit
// part. At 0 the lit arc is left out.
void arcScale (Graphics& g, juce::Point<float> c, float radius, float value, float width)
{
    const float a0 = -0.75f * pi, a1 = 0.75f * pi;
    Path track;
    track.addCentredArc (c.x, c.y, radius, radius, 0, a0, a1, true);
    g.setColour (pal::bg0);
    g.strokePath (track, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (value > 0)
    {
        Path lit;
        lit.addCentredArc (c.x, c.y, radius, radius, 0, a0, a0 + (a1 - a0) * value, true);
        g.setColour (pal::accent);
        g.strokePath (lit,
                      juce::PathStrokeType (width * 0.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    // Eleven marks split the sweep into tenths. Marks 0, 5 and 10 are 5 pixels long and the others
    // 3. They begin outside the track, so the scale needs room beyond its radius: 0.9 of the line
    // width and those 5 pixels.
    for (int i = 0; i <= 10; ++i)
    {
        auto a = a0 + (a1 - a0) * (float) i / 10.0f;
        auto p0 = c.getPointOnCircumference (radius + width * 0.9f, a);
        auto p1 = c.getPointOnCircumference (radius + width * 0.9f + (i % 5 == 0 ? 5.0f : 3.0f), a);
        g.setColour (pal::dim);
        g.drawLine ({ p0, p1 }, 1.5f);
    }
}

// One knob position. All the parts are shares of the radius, so one layout serves every knob size:
// in a frame of 128 x 128 the radius is 64, the ring lies at 55 and the body ends at 43.5. Value
// is expected between 0 and 1.
void knobFrame (Graphics& g, Rectangle<float> r, float value)
{
    auto c = r.getCentre();
    auto radius = juce::jmin (r.getWidth(), r.getHeight()) * 0.5f;
    auto ring = radius * 0.86f;
    Path track;
    track.addCentredArc (c.x, c.y, ring, ring, 0, -0.75f * pi, 0.75f * pi, true);
    g.setColour (pal::bg0);
    g.strokePath (track,
                  juce::PathStrokeType (radius * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (value > 0)
    {
        Path lit;
        lit.addCentredArc (c.x, c.y, ring, ring, 0, -0.75f * pi, -0.75f * pi + 1.5f * pi * value, true);
        g.setColour (pal::accent);
        g.strokePath (
            lit, juce::PathStrokeType (radius * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    auto body = radius * 0.68f;
    g.setGradientFill (
        juce::ColourGradient (pal::bg3.brighter (0.3f), c.x, c.y - body, pal::bg1, c.x, c.y + body, false));
    g.fillEllipse (c.x - body, c.y - body, body * 2, body * 2);
    g.setColour (pal::line);
    g.drawEllipse (c.x - body, c.y - body, body * 2, body * 2, stroke);
    // The pointer uses the same sum as the end of the lit arc, so the two point the same way. If
    // the sweep changes, the track, the lit arc and this line have to change together, and
    // arcScale too where a scale rings the knob.
    auto angle = -0.75f * pi + 1.5f * pi * value;
    g.setColour (pal::text);
    g.drawLine ({ c.getPointOnCircumference (body * 0.2f, angle), c.getPointOnCircumference (body * 0.85f, angle) },
                juce::jmax (stroke, radius * 0.06f));
}

// One needle position of a level meter. The needle turns about a point a tenth of the height above
// the bottom and is 0.75 of the height long: in a frame 100 high it turns at 90 and its tip
// reaches up to 15. Scale and needle share the angles a0 and a1, about 50 degrees to either side
// of upright.
void vuFrame (Graphics& g, Rectangle<float> r, float value, const PictureFonts& f)
{
    roundedBox (g, r.reduced (1), 6, pal::bg2, pal::bg1, pal::line);
    auto pivot = juce::Point<float> (r.getCentreX(), r.getBottom() - r.getHeight() * 0.1f);
    auto len = r.getHeight() * 0.75f;
    const float a0 = -0.28f * pi, a1 = 0.28f * pi;
    // Twenty-one marks, red from the fifteenth step on. That step is at 15/20, so the needle
    // enters the red part at a value of 0.75. Every fifth mark is longer.
    for (int i = 0; i <= 20; ++i)
    {
        auto a = a0 + (a1 - a0) * (float) i / 20.0f;
        g.setColour (i >= 15 ? pal::red : pal::dim);
        g.drawLine ({ pivot.getPointOnCircumference (len * 0.86f, a),
                      pivot.getPointOnCircumference (len * (i % 5 == 0 ? 0.98f : 0.93f), a) },
                    1.5f);
    }
    caption (g, f, "VU", r.withTrimmedTop (r.getHeight() * 0.45f).withHeight (r.getHeight() * 0.2f), pal::dim, true);
    auto a = a0 + (a1 - a0) * value;
    g.setColour (pal::accentHi);
    g.drawLine ({ pivot, pivot.getPointOnCircumference (len, a) }, stroke);
    // The hub is drawn last to cover the needle's root.
    g.setColour (pal::bg3);
    g.fillEllipse (pivot.x - 6, pivot.y - 6, 12, 12);
}

void glowFrame (Graphics& g, Rectangle<float> r, float strength)
{
    // The strength is the frame's value times the percentage in the name, so the last frame of
    // "halo_50_png" comes here with 0.5. At zero the frame stays fully transparent, and what the
    // picture is laid over shows unchanged.
    if (strength <= 0)
        return;
    for (int t = 0; t < 2; ++t)
    {
        // The two glows sit at 0.33 and 0.67 of the width, the places drawStrip gives the two
        // tubes. If one pair moves, the other has to follow for a halo to lie over its tube.
        auto c = juce::Point<float> (r.getX() + r.getWidth() * (0.33f + 0.34f * (float) t), r.getCentreY());
        auto rad = r.getHeight() * 0.48f;
        g.setGradientFill (juce::ColourGradient (pal::orange.withAlpha (0.75f * strength), c.x, c.y,
                                                 pal::orange.withAlpha (0.0f), c.x + rad, c.y, true));
        g.fillEllipse (c.x - rad, c.y - rad, rad * 2, rad * 2);
    }
}

// Draws one tube into r, from cold at heat 0 to full glow at 1. The upper 82 percent is the glass
// and the rest the base. The parts are painted from back to front, and the glass outline comes
// last so that the glow can't wash it out.
void tubeShape (Graphics& g, Rectangle<float> r, float heat)
{
    auto glass = r.withTrimmedBottom (r.getHeight() * 0.18f);
    auto base = r.withTop (glass.getBottom()).reduced (r.getWidth() * 0.12f, 0);
    g.setColour (pal::bg0);
    g.fillRoundedRectangle (base, 3);
    g.setColour (pal::line);
    g.drawRoundedRectangle (base, 3, stroke);
    Path env;
    // The radius is half the width and just the two upper corners are rounded, so the top is a
    // dome and the foot stands square on the base.
    env.addRoundedRectangle (glass.getX(), glass.getY(), glass.getWidth(), glass.getHeight(), glass.getWidth() * 0.5f,
                             glass.getWidth() * 0.5f, true, true, false, false);
    g.setColour (Colour (0x22ffffff));
    g.fillPath (env);
    auto plate =
        glass.reduced (glass.getWidth() * 0.28f, glass.getHeight() * 0.25f).withTrimmedTop (glass.getHeight() * 0.05f);
    g.setColour (pal::bg3);
    g.fillRect (plate);
    auto fil = plate.reduced (plate.getWidth() * 0.3f, plate.getHeight() * 0.1f);
    auto hot = pal::dim.interpolatedWith (pal::orange, heat);
    // The glow lies over the plate but under the filament, so the filament keeps its solid colour.
    // A cold tube skips it, and the filament is then plain grey, as the blend at 0 gives dim
    // unchanged.
    if (heat > 0)
    {
        g.setGradientFill (juce::ColourGradient (pal::orange.withAlpha (0.6f * heat), fil.getCentreX(),
                                                 fil.getCentreY(), pal::orange.withAlpha (0.0f),
                                                 fil.getCentreX() + glass.getWidth() * 0.6f, fil.getCentreY(), true));
        g.fillRect (glass);
    }
    g.setColour (hot);
    g.fillRect (fil);
    g.setColour (pal::text.withAlpha (0.8f));
    g.strokePath (env, juce::PathStrokeType (stroke));
}

void downloadFrame (Graphics& g, Rectangle<float> r, int frame, int frames, const PictureFonts&)
{
    // The last frame stands for a finished download, and three things follow from that one test: a
    // green border, a green ring and a tick in place of the arrow.
    roundedBox (g, r.reduced (1), 8, pal::bg3, pal::bg2, frame == frames - 1 ? pal::green : pal::line);
    // The frame's words are written by whoever shows it: across its lowest
    // third where it is drawn whole, under it where a row draws it small.
    auto icon = r.withTrimmedBottom (r.getHeight() * 0.3f).reduced (r.getWidth() * 0.2f, 6);
    auto c = icon.getCentre();
    auto rad = juce::jmin (icon.getWidth(), icon.getHeight()) * 0.5f;
    // Dividing by the last index closes the ring exactly in the last frame: of 11 frames, frame 5
    // shows half of it. The arc starts at the top and runs clockwise, and frame 0 shows the empty
    // ring.
    float progress = (float) frame / (float) (frames - 1);
    g.setColour (pal::bg0);
    g.drawEllipse (c.x - rad, c.y - rad, rad * 2, rad * 2, 6.0f);
    if (frame > 0)
    {
        Path arc;
        arc.addCentredArc (c.x, c.y, rad, rad, 0, 0, 2 * pi * progress, true);
        g.setColour (frame == frames - 1 ? pal::green : pal::accent);
        g.strokePath (arc, juce::PathStrokeType (7.0f));
    }
    g.setColour (pal::text);
    if (frame == frames - 1)
    {
        Path tick;
        tick.startNewSubPath (c.x - rad * 0.45f, c.y);
        tick.lineTo (c.x - rad * 0.1f, c.y + rad * 0.35f);
        tick.lineTo (c.x + rad * 0.5f, c.y - rad * 0.35f);
        g.strokePath (tick, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.drawArrow ({ c.x, c.y - rad * 0.55f, c.x, c.y + rad * 0.55f }, 2.5f * stroke, rad * 0.6f, rad * 0.45f);
    }
}

void spinnerFrame (Graphics& g, Rectangle<float> r, int frame, int frames)
{
    auto c = r.getCentre();
    auto rad = juce::jmin (r.getWidth(), r.getHeight()) * 0.36f;
    // This divides by the number of frames, not by the last index as the value strips do. The last
    // frame then stops one step short of a full turn, and running on to frame 0 repeats no
    // position. With 12 frames a step is 30 degrees, the distance between two dots.
    auto start = 2 * pi * (float) frame / (float) frames;
    for (int i = 0; i < 12; ++i)
    {
        auto a = start + 2 * pi * (float) i / 12.0f;
        auto p = c.getPointOnCircumference (rad, a);
        auto d = r.getWidth() * 0.09f;
        // The dots grow from 0.15 to full opacity in the clockwise sense, the way the ring turns,
        // so the brightest one leads and the others trail behind it.
        g.setColour (pal::accent.withAlpha (0.15f + 0.85f * (float) i / 11.0f));
        g.fillEllipse (p.x - d, p.y - d, d * 2, d * 2);
    }
}

// Knob centre and radius of the scales that ring a knob, in frame pixels.
bool scaleRing (const juce::String& name, juce::Point<float>& c, float& radius)
{
    // The numbers are pixels within one frame, tied to where the knob stands on the rack picture.
    // For any other name c and radius are left as they were, and the caller draws a bar graph.
    if (name == "rack_tone_png")
    {
        c = { 186.5f, 64.5f };
        radius = 44.5f;
        return true;
    }
    if (name == "rack_contour_png")
    {
        c = { 226.0f, 56.0f };
        radius = 47.0f;
        return true;
    }
    return false;
}

void scaleFrame (Graphics& g, const PictureEntry& e, Rectangle<float> r, float value, const PictureFonts& f)
{
    // The cut comes before everything else, so borders and bar segments are laid out in the width
    // that stays visible. Pictures that are not in the arcade's column come back unchanged.
    r = insideArcadeRail (e.name, r);
    juce::Point<float> c;
    float radius = 0;
    if (scaleRing (e.name, c, radius))
    {
        roundedBox (g, r.reduced (1), 6, pal::bg2, pal::bg1, pal::line);
        // The label runs from 10 pixels in to 14 short of the knob. For the tone scale that is
        // 186.5 - 44.5 - 14 = 128, so the word has the stretch from 10 to 128, clear of the marks
        // around the ring.
        caption (g, f, e.name.contains ("tone") ? "TONE" : "CONTOUR",
                 r.withWidth (c.x - radius - 14).withTrimmedLeft (10), pal::text, true, 18,
                 juce::Justification::centredLeft);
        // The centre is given for a frame that starts at 0, so it is moved down to this frame of
        // the strip. The scale lies 2 pixels outside the knob.
        arcScale (g, c.translated (0, r.getY()), radius + 2, value, 4.0f);
        return;
    }
    // Bar graph: segments lit from the left.
    auto bar = r.reduced (6, r.getHeight() * 0.3f);
    const int segments = 22;
    auto segW = bar.getWidth() / (float) segments;
    for (int i = 0; i < segments; ++i)
    {
        auto seg = Rectangle<float> (bar.getX() + segW * (float) i, bar.getY(), segW - 2, bar.getHeight());
        // The share of this segment that the value covers. With 22 segments a value of 0.5 fills
        // 11, the first to the eleventh, and leaves the rest dark. At 0.52 the product is 11.44,
        // so the twelfth is lit to 0.44, which gives an opacity of 0.61. A strip with more frames
        // than segments therefore still changes from frame to frame.
        auto fill = juce::jlimit (0.0f, 1.0f, value * (float) segments - (float) i);
        g.setColour (pal::bg0);
        g.fillRoundedRectangle (seg, 1.5f);
        if (fill > 0)
        {
            g.setColour (pal::accent.withAlpha (0.3f + 0.7f * fill));
            g.fillRoundedRectangle (seg, 1.5f);
        }
    }
}

// Draws the frames of a strip from top to bottom, with frame 0 at the top. The whole-number
// division is exact because readManifest refuses a height that the frame count does not divide. A
// new strip kind needs a branch here and its name in the list in drawPicture.
void drawStrip (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto fh = e.height / e.frames;
    for (int i = 0; i < e.frames; ++i)
    {
        auto r = Rectangle<float> (0, (float) (i * fh), (float) e.width, (float) fh);
        auto v = frameValue (e, i);
        // The clip keeps glows and thick lines from spilling into the neighbouring frame. It has
        // to be restored on every turn: clip regions intersect, so without the saved state the
        // second frame would have an empty region and nothing after the first would show.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (r.toNearestInt());
        if (e.kind == "knob")
            knobFrame (g, r, v);
        else if (e.kind == "scale")
            scaleFrame (g, e, r, v, f);
        else if (e.kind == "vu")
            vuFrame (g, r, v, f);
        else if (e.kind == "halo")
            glowFrame (g, r, v * (float) e.name.fromFirstOccurrenceOf ("halo_", false, false).getIntValue() / 100.0f);
        else if (e.kind == "tubes")
        {
            // Each tube is 0.22 of the frame wide and centred at 0.33 or 0.67 of it, so half its
            // width is taken off to get its left edge. Both tubes share the frame's value as their
            // heat.
            auto w = r.getWidth() * 0.22f;
            for (int t = 0; t < 2; ++t)
                tubeShape (g,
                           Rectangle<float> (r.getX() + r.getWidth() * (0.33f + 0.34f * (float) t) - w * 0.5f,
                                             r.getY() + r.getHeight() * 0.1f, w, r.getHeight() * 0.8f),
                           v);
        }
        else if (e.kind == "download")
            downloadFrame (g, r, i, e.frames, f);
        else if (e.kind == "spinner")
            spinnerFrame (g, r, i, e.frames);
    }
}

// --- Panels, rooms and drawings ---------------------------------------------

// Full-size width of a family drawn at several scales, so that all sizes
// show the same layout.
float designWidth (const juce::String& name, int width)
{
    // drawPanel divides the real width by this to get its scale: a picture of this family 950 wide
    // is drawn at 0.5 with all positions given for a page of 1900. A name in none of the families
    // gets its own width back, hence a scale of 1.
    if (name.startsWith ("backgroundrx310"))
        return 1900.0f;
    if (name.startsWith ("lumosavepreset") || name.startsWith ("rxsavepreset"))
        return 180.0f;
    if (name.startsWith ("background_idle"))
        return 1000.0f;
    if (name.startsWith ("guitar_eq") || name.startsWith ("bass_eq"))
        return 80.0f;
    return (float) width;
}


// A caption is narrowed down to this share of its width before it is made
// smaller.
constexpr float leastCaptionNarrowing = 0.72f;

// The caption's font in room: narrowed first, then made smaller.
juce::Font fittedCaptionFont (juce::Font font, const juce::String& text, float room)
{
    // With 100 pixels of room, a text 120 wide is narrowed to 0.83 and keeps its height. One 160
    // wide is held at 0.72, which gives 115; three steps of 0.94 below then bring it to about 96.
    // The room passed in already has its margin taken off, so none is subtracted here.
    if (const auto w = font.getStringWidthFloat (text); w > room)
        font = font.withHorizontalScale (juce::jmax (leastCaptionNarrowing, room / w));
    while (font.getStringWidthFloat (text) > room && font.getHeight() > 5)
        font = font.withHeight (font.getHeight() * 0.94f);
    return font;
}

// A name of several words as two lines of widths as near as can be.
juce::StringArray twoLines (const juce::String& text, const juce::Font& font)
{
    // The undivided text is the first candidate, so a name without a space comes back as one line.
    juce::StringArray best (text);
    float widest = font.getStringWidthFloat (text);
    // Tries a break at each space and keeps the one whose wider half is smallest. "LOW MID FREQ"
    // is tried as "LOW" over "MID FREQ" and as "LOW MID" over "FREQ". Of two equal breaks the
    // earlier stays, as the test asks for a smaller width. A search that finds no further space
    // gives -1 and ends the loop.
    for (int at = text.indexOfChar (' '); at > 0; at = text.indexOfChar (at + 1, ' '))
    {
        const juce::StringArray split { text.substring (0, at), text.substring (at + 1) };
        const auto w = juce::jmax (font.getStringWidthFloat (split[0]), font.getStringWidthFloat (split[1]));
        if (w < widest)
        {
            widest = w;
            best = split;
        }
    }
    return best;
}

// One line of a caption, centred on its control unless that puts letters
// past the cover over the control's panel.
void captionLine (Graphics& g, const juce::String& text, const juce::Font& font, Rectangle<float> box,
                  Rectangle<float> cover, juce::Justification justification)
{
    if (! cover.isEmpty())
    {
        // The first term is how far the letters stick out on the left, the second how far on the
        // right, and the box moves by the difference. With a cover from 100 to 160, a box centred
        // at 110 and a text 40 wide, the letters would start at 90, so the box moves right by 10.
        // The sums take the text as centred in its box. A text wider than the cover can't be
        // brought inside, so the caller fits the font to the cover first.
        const auto half = font.getStringWidthFloat (text) * 0.5f;
        box.translate (juce::jmax (0.0f, cover.getX() - (box.getCentreX() - half))
                           - juce::jmax (0.0f, box.getCentreX() + half - cover.getRight()),
                       0.0f);
    }
    g.drawText (text, box, justification, false);
}

// Draws a panel in layers, each over the last: ground, title bar, sections, control captions. The
// names tested on the way draw something of their own and return, so they get neither sections nor
// captions. Positions are design pixels, at the full-size scale of the picture's family.
void drawPanel (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    // After the transform every length is in design pixels: a picture of 950 x 500 with a design
    // width of 1900 has a scale of 0.5 and an H of 1000. The stroke shrinks along with it, to 1
    // pixel in that picture.
    auto s = (float) e.width / designWidth (e.name, e.width);
    auto H = (float) e.height / s;
    g.addTransform (juce::AffineTransform::scale (s));
    auto r = insideArcadeRail (e.name, Rectangle<float> (0, 0, (float) e.width / s, H));
    // Taken after the cut at the rail, so for the arcade's column W is the visible width, not the
    // picture's.
    auto W = r.getWidth();

    // "TITLE|A|B" gives the title and two sections. A caption that starts with the bar has an
    // empty title and keeps its sections. Their order counts, because the tables below match them
    // to places by position.
    auto sections = juce::StringArray::fromTokens (e.caption, "|", {});
    auto title = sections.isEmpty() ? juce::String() : sections[0];
    if (! sections.isEmpty())
        sections.remove (0);

    // Only the screw heads: the rack's captions show between them.
    if (e.name == "screws_png")
    {
        for (float y : { 14.0f, H - 14.0f })
        {
            g.setColour (pal::bg3);
            g.fillEllipse (W * 0.5f - 8, y - 8, 16, 16);
            g.setColour (pal::bg0);
            g.drawLine (W * 0.5f - 5, y, W * 0.5f + 5, y, stroke);
        }
        return;
    }
    if (e.name == "masque_fly_png")
    {
        // The drawer's shade over the carousel: rows fade out at its top and
        // bottom edges while the middle stays clear.
        const auto band = H * 0.12f;
        // Each shade is 12 percent of the height, so 60 pixels of a panel 500 high. The upper one
        // runs from solid to clear and the lower one the other way round; the far colour is bg0
        // with no alpha, not a plain transparent, so the tone stays the same all the way.
        g.setGradientFill (juce::ColourGradient (pal::bg0, 0, 0, pal::bg0.withAlpha (0.0f), 0, band, false));
        g.fillRect (r.withHeight (band));
        g.setGradientFill (juce::ColourGradient (pal::bg0.withAlpha (0.0f), 0, H - band, pal::bg0, 0, H, false));
        g.fillRect (r.withTrimmedTop (H - band));
        g.setColour (pal::line);
        g.drawRect (r, stroke);
        return;
    }
    if (e.name == "separator_simu_png" || e.name == "separator_arcade_png")
    {
        // Lines only, over the cabinet section: under the "Type" and
        // "Location" captions, and between the two columns of filters.
        const auto between = e.name == "separator_arcade_png" ? 88.0f : 84.0f;
        g.setColour (pal::line);
        g.drawLine (4, 25, W - 4, 25, stroke);
        g.drawLine (between, 30, between, H - 8, stroke);
        return;
    }
    // From here on the panel has an opaque ground. The screws, the shade and the separators have
    // returned above, since what lies beneath them has to show through.
    g.setGradientFill (juce::ColourGradient (pal::bg1, 0, 0, pal::bg0, 0, H, false));
    g.fillRect (r);
    g.setColour (pal::line);
    g.drawRect (r, stroke);

    if (e.name.startsWith ("ecran") || e.name.startsWith ("bandeau") || e.name == "lcd_png")
    {
        // A screen counts as lit unless its name contains "off". Lit and unlit differ in ground
        // and edge but share the same outline, so swapping the pictures moves nothing.
        bool lit = ! e.name.contains ("off");
        // The rim is a tenth of the height and at most 8: a strip 40 high keeps 4 pixels around
        // its screen and does not lose most of its face to the rim.
        auto screen = r.reduced (juce::jmin (8.0f, H * 0.1f));
        g.setColour (lit ? Colour (0xff0f2a2c) : pal::bg0);
        g.fillRoundedRectangle (screen, 4);
        g.setColour (lit ? pal::link.withAlpha (0.6f) : pal::line);
        g.drawRoundedRectangle (screen, 4, stroke);
        return;
    }

    if (e.name == "list_bg_png")
    {
        // The catalogue list: the category's title and description above, the
        // list box from 190 pixels down to the bottom. A heading and a well
        // show where the list is; the description's room (three lines) stays
        // the page's own ground.
        constexpr float listTop = 185.0f;
        // The heading covers 153 to 181, the line lies at 182 and the well starts at 185. All
        // three hang on listTop, so they move together.
        auto heading = Rectangle<float> (0, listTop - 32, W, 28);
        caption (g, f, "CABINETS", heading.reduced (10, 4), pal::dim, true, 15, juce::Justification::centredLeft);
        g.setColour (pal::line);
        g.drawLine (8, listTop - 3, W - 8, listTop - 3, stroke);
        g.setColour (pal::bg0);
        // The well stays one stroke away from the sides and the bottom, as it is painted after the
        // panel's border and would cover it.
        g.fillRect (Rectangle<float> (stroke, listTop, W - 2 * stroke, H - listTop - stroke));
        return;
    }

    float top = 0;
    if (title.isNotEmpty() && H >= 40)
    {
        // The bar is 8 percent of the height, held between 22 and 60: a panel 500 high gets 40 and
        // letters of 22, one 940 high would get 75 and is held at 60. Panels under 40 high have no
        // title, as the bar would fill most of them.
        auto band = juce::jlimit (22.0f, 60.0f, H * 0.08f);
        // The Lumo details write the cabinet's name from 196 px across, over
        // the bar's right part: the bar heads the description column only.
        const auto bar = e.name.startsWith ("description_screen") ? r.withWidth (194) : r;
        g.setColour (pal::bg2);
        g.fillRect (bar.withHeight (band).reduced (stroke));
        // The details panels carry their back arrow (30 px) in the title
        // band's left corner: the title starts after it.
        const float inset = e.name.startsWith ("description_") ? 40.0f : 12.0f;
        caption (g, f, title, bar.withHeight (band).withTrimmedLeft (inset).withTrimmedRight (12).reduced (0, 2),
                 pal::text, true, band * 0.55f, juce::Justification::centredLeft);
        // Equal columns start below the bar. The tables of fixed places don't use this value,
        // because their numbers already allow for the page's head.
        top = band;
    }
    // The editor pages place their controls by design pixels, so their
    // sections sit where those controls are rather than in equal columns.
    struct Span
    {
        // The left, right, top and bottom edges of one section in design pixels, not a width and a
        // height.
        float x0, x1, y0, y1;
    };
    static const Span simulationSpans[] = { { 8, 262, 68, 697 },    { 266, 421, 68, 697 },   { 425, 631, 68, 697 },
                                            { 635, 1211, 68, 697 }, { 1214, 1316, 68, 697 }, { 1319, 1581, 82, 697 } };
    static const Span rxSpans[] = { { 84, 262, 60, 700 },    { 266, 376, 60, 700 },   { 382, 1182, 60, 700 },
                                    { 1186, 1634, 60, 700 }, { 1638, 1890, 82, 700 }, { 112, 1790, 706, 849 } };
    // The store pages: the sound controls around the catalogue panel the page draws.
    static const Span rxStoreSpans[] = { { 84, 262, 84, 700 },  { 266, 376, 84, 700 },   { 382, 580, 84, 700 },
                                         { 84, 580, 712, 940 }, { 1036, 1630, 84, 720 }, { 1638, 1890, 84, 720 } };
    // The cabinet section reaches past its search caption ("3 available items").
    static const Span lumoStoreSpans[] = { { 84, 262, 84, 700 },  { 266, 420, 84, 700 },   { 440, 652, 84, 700 },
                                           { 84, 630, 712, 945 }, { 1100, 1690, 84, 720 }, { 1690, 1945, 180, 720 } };
    // The managers: the computer's and the device's side, with the screen,
    // drop zone and trash between them and the page title and bank row above.
    // Both sides end above the transfer row (its bar from 642 on the RX page)
    // and clear of the middle column's progress (626 to 928 on the Lumo page).
    static const Span managerSpans[] = { { 18, 612, 128, 640 }, { 938, 1535, 128, 640 } };
    // The setup page: its MIDI panel reaches 688 pixels down, so the frame
    // runs lower than an equal column's would.
    static const Span setupSpans[] = { { 18, 1535, 62, 694 } };
    // The picture's name picks the table. The longer start "backgroundrx310_vendory" has to be
    // tested before "backgroundrx310", which matches the same names and would give the store pages
    // the editor's layout.
    const Span* spans = nullptr;
    int numSpans = 0;
    if (e.name == "background_setup_wide_png")
        spans = setupSpans, numSpans = (int) std::size (setupSpans);
    else if (e.name == "background_empty_wide_png")
        spans = managerSpans, numSpans = (int) std::size (managerSpans);
    else if (e.name.startsWith ("backgroundrx310_vendory"))
        spans = rxStoreSpans, numSpans = (int) std::size (rxStoreSpans);
    else if (e.name == "vendory_mode_v1_2_png")
        spans = lumoStoreSpans, numSpans = (int) std::size (lumoStoreSpans);
    else if (e.name == "simulation_mode_final_v2_png")
        spans = simulationSpans, numSpans = (int) std::size (simulationSpans);
    else if (e.name.startsWith ("backgroundrx310"))
        spans = rxSpans, numSpans = (int) std::size (rxSpans);
    // The table is used when the caption has exactly as many sections as it has places. With one
    // more or one less the panel falls back to equal columns, so a section added to the manifest
    // needs a place in the table as well.
    if (spans != nullptr && sections.size() == numSpans)
    {
        for (int i = 0; i < numSpans; ++i)
        {
            auto box =
                Rectangle<float> (spans[i].x0, spans[i].y0, spans[i].x1 - spans[i].x0, spans[i].y1 - spans[i].y0);
            g.setColour (pal::bg1.withAlpha (0.7f));
            g.fillRoundedRectangle (box, 8);
            g.setColour (pal::line);
            g.drawRoundedRectangle (box, 8, stroke);
            // Removing the label from the box comes after the box is painted, so the frame keeps
            // its full height and the words sit in its top 16 pixels.
            auto label = box.removeFromTop (16).reduced (8, 0);
            // The Lumo's STORE button stands 10 px under its section's top
            // edge, from 1330 to 1492: that title goes to the right of it.
            const bool besideStore = spans == simulationSpans && i == numSpans - 1;
            caption (g, f, sections[i], besideStore ? label.withLeft (1496).withTrimmedTop (2) : label, pal::dim, true,
                     13, besideStore ? juce::Justification::centredRight : juce::Justification::centredLeft);
        }
    }
    else if (! sections.isEmpty())
    {
        // The space under the title bar is shared out evenly. In a panel 500 wide 476 remain after
        // the margin; two sections get 238 each, and the 6 pixels taken off all round leave frames
        // of 226 with a gap of 12 between them.
        auto area = r.withTrimmedTop (top).reduced (12);
        auto w = area.getWidth() / (float) sections.size();
        for (int i = 0; i < sections.size(); ++i)
        {
            auto box = Rectangle<float> (area.getX() + w * (float) i, area.getY(), w, area.getHeight()).reduced (6);
            g.setColour (pal::bg1.withAlpha (0.7f));
            g.fillRoundedRectangle (box, 8);
            g.setColour (pal::line);
            g.drawRoundedRectangle (box, 8, stroke);
            auto label = box.removeFromTop (26).reduced (10, 4);
            caption (g, f, sections[i], label, pal::dim, true, 15, juce::Justification::centredLeft);
        }
    }
    else if (title.isEmpty() && e.caption.isNotEmpty())
        caption (g, f, e.caption, r.reduced (8), pal::dim, true, 16);

    // The captions come last, so no section frame can cover them. A picture without control
    // captions gives an empty list and skips the loop. A text starts at 13 design pixels, or at 8
    // divided by the scale where that is more, which is 16 at a scale of 0.5, and no higher than
    // its box.
    for (const auto& c : controlCaptions (e.name))
    {
        // This test has to come before the one for empty text: a ring without a text would
        // otherwise be painted as a meter's well.
        if (c.knobRing)
        {
            g.setColour (pal::line.withAlpha (0.7f));
            g.drawEllipse (c.box, 1.2f);
            continue;
        }
        if (c.text.isEmpty())
        {
            g.setColour (pal::bg0);
            g.fillRoundedRectangle (c.box, 3);
            g.setColour (pal::line);
            g.drawRoundedRectangle (c.box, 3, 1.0f);
            continue;
        }
        // Never below eight pixels on screen: a long name is narrowed first,
        // then made smaller; below its control, a name of several words takes
        // two lines before it must be made smaller.
        const auto font = fontOf (f, true, juce::jmin (c.box.getHeight(), juce::jmax (13.0f, 8.0f / s)));
        // With a cover, the narrower of box and cover sets the room, so that captionLine can shift
        // the letters fully inside the cover. Four pixels are kept free in either case.
        const auto room =
            (c.cover.isEmpty() ? c.box.getWidth() : juce::jmin (c.box.getWidth(), c.cover.getWidth())) - 4;
        g.setColour (pal::text);
        juce::StringArray lines (c.text);
        // Two lines are taken when narrowing alone can't make the name fit. With a room of 90, a
        // name 120 wide comes to 86 at the strongest narrowing and stays on one line; one of 130
        // would still be 94 wide and is split.
        if (c.mayTakeTwoLines && font.getStringWidthFloat (c.text) * leastCaptionNarrowing > room)
            lines = twoLines (c.text, font);
        // Both lines in one font: the one the wider line needs.
        auto fitted = font;
        // Fonts can differ in height and in narrowing, so they are compared by the width of one
        // letter, which follows both. The font with the narrowest letter fits every line.
        for (const auto& line : lines)
            if (const auto lineFont = fittedCaptionFont (font, line, room);
                lineFont.getStringWidthFloat ("M") < fitted.getStringWidthFloat ("M"))
                fitted = lineFont;
        g.setFont (fitted);
        // The second line is set one full box height below the first, in the room that
        // mayTakeTwoLines promises there. Each line is shifted by itself, as the shorter one may
        // already lie inside the cover.
        for (int i = 0; i < lines.size(); ++i)
            captionLine (g, lines[i], fitted, c.box.translated (0.0f, c.box.getHeight() * (float) i), c.cover,
                         c.justification);
    }
}

// Draws a room as lines in one-point perspective: the back wall, four edges from its corners to
// those of the picture, and details picked by the room's name. A name with no details of its own
// gives the bare room. Everything goes into one path that is stroked once, because with a low
// alpha separate strokes would show brighter where they cross.
void perspectiveRoom (Graphics& g, Rectangle<float> r, const juce::String& room, float alpha)
{
    // In an area of 1000 x 600 the wall starts at (280, 132) and measures 440 x 240. A low room
    // loses the top quarter, so its wall starts at 192 and the ceiling looks closer; a wide one
    // grows by 60 at either side. The details below are shares of this wall and follow it.
    auto wall =
        Rectangle<float> (r.getWidth() * 0.28f, r.getHeight() * 0.22f, r.getWidth() * 0.44f, r.getHeight() * 0.4f)
        + r.getPosition();
    bool low = room == "crypt" || room == "basement";
    bool wide = room.startsWith ("hall") || room == "cathedral";
    if (low)
        wall = wall.withTrimmedTop (wall.getHeight() * 0.25f);
    if (wide)
        wall = wall.expanded (r.getWidth() * 0.06f, 0);
    g.setColour (pal::text.withAlpha (alpha));
    Path p;
    p.addRectangle (wall);
    p.startNewSubPath (r.getTopLeft());
    p.lineTo (wall.getTopLeft());
    p.startNewSubPath (r.getTopRight());
    p.lineTo (wall.getTopRight());
    p.startNewSubPath (r.getBottomLeft());
    p.lineTo (wall.getBottomLeft());
    p.startNewSubPath (r.getBottomRight());
    p.lineTo (wall.getBottomRight());
    if (room == "cathedral")
        for (int i = 0; i < 3; ++i)
        {
            // Each window stands in its own third of the wall, with a margin around it. The path
            // goes up the left side, over two curves that meet at the top, and down the right; the
            // foot stays open.
            auto a = wall.withWidth (wall.getWidth() / 3.0f)
                         .translated (wall.getWidth() / 3.0f * (float) i, 0)
                         .reduced (wall.getWidth() * 0.05f, wall.getHeight() * 0.1f);
            p.startNewSubPath (a.getBottomLeft());
            p.lineTo (a.getX(), a.getCentreY());
            p.quadraticTo (a.getX(), a.getY(), a.getCentreX(), a.getY());
            p.quadraticTo (a.getRight(), a.getY(), a.getRight(), a.getCentreY());
            p.lineTo (a.getBottomRight());
        }
    else if (room == "crypt" || room == "basement")
        for (int i = 1; i < 4; ++i)
        {
            // The arches stand at the quarters of the wall and are an eighth of its width to
            // either side, so neighbours just touch and read as one vault. The angles from -90 to
            // +90 degrees give the upper half of each ellipse.
            auto x = wall.getX() + wall.getWidth() * (float) i / 4.0f;
            p.addCentredArc (x, wall.getY() + wall.getHeight() * 0.25f, wall.getWidth() / 8.0f, wall.getHeight() * 0.2f,
                             0, -pi * 0.5f, pi * 0.5f, true);
        }
    else if (room == "loft")
        for (int i = 1; i < 5; ++i)
        {
            // Both ends of a beam lie at the same share of their edge, the picture's top and the
            // wall's top. As the wall is narrower, the beams draw together towards the back.
            auto t = (float) i / 5.0f;
            p.startNewSubPath (r.getX() + r.getWidth() * t, r.getY());
            p.lineTo (wall.getX() + wall.getWidth() * t, wall.getY());
        }
    else if (room.startsWith ("studio"))
        for (int i = 0; i < 4; ++i)
            p.addRectangle (wall.getX() + wall.getWidth() * (0.06f + 0.24f * (float) i),
                            wall.getY() + wall.getHeight() * 0.2f, wall.getWidth() * 0.18f,
                            wall.getHeight() * (room.endsWith ("b") ? 0.3f : 0.5f));
    else if (room.startsWith ("hall"))
        for (int i = 1; i < 4; ++i)
        {
            // The floor between wall and picture edge is cut into quarters. k is how far forward a
            // line lies, and its ends are moved out by the same share, so they meet the slanted
            // floor edges; halfway forward a line reaches halfway out to the side.
            auto y = wall.getBottom() + (r.getBottom() - wall.getBottom()) * (float) i / 4.0f;
            auto k = (float) i / 4.0f;
            p.startNewSubPath (wall.getX() - (wall.getX() - r.getX()) * k, y);
            p.lineTo (wall.getRight() + (r.getRight() - wall.getRight()) * k, y);
        }
    // Rooms are shown reduced; keep their lines visible at the small size.
    g.strokePath (p, juce::PathStrokeType (juce::jmax (stroke, r.getWidth() / 300.0f)));
}

// The room is the name up to "_simu", so the small and the full-page picture of one room share a
// drawing, and the width tells them apart: from 1000 pixels on it is a full page with faint lines
// and no name. "room_fume4" and "trapeze" are overlays that return before the ground is painted
// and stay transparent around their shapes.
void drawRoom (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    auto room = e.name.upToLastOccurrenceOf ("_png", false, false).upToFirstOccurrenceOf ("_simu", false, false);
    if (room == "room_fume4")
    {
        // Six soft clouds from left to right, 0.14 of the width apart and each fading out over
        // 0.2, so they overlap and add up to uneven smoke. The sine of the index shifts their
        // heights a little and gives the same picture at every build.
        for (int i = 0; i < 6; ++i)
        {
            auto c = juce::Point<float> (r.getWidth() * (0.15f + 0.14f * (float) i),
                                         r.getHeight() * (0.55f + 0.1f * std::sin ((float) i)));
            g.setGradientFill (juce::ColourGradient (Colour (0x40c8ccd2), c.x, c.y, Colour (0x00c8ccd2),
                                                     c.x + r.getWidth() * 0.2f, c.y, true));
            g.fillRect (r);
        }
        return;
    }
    if (room == "trapeze")
    {
        Path p;
        // The floor ends above the room picture's bottom band (the room's
        // name and its combo box).
        p.addQuadrilateral (r.getWidth() * 0.3f, r.getHeight() * 0.52f, r.getWidth() * 0.7f, r.getHeight() * 0.52f,
                            r.getWidth() * 0.95f, r.getHeight() * roomFloorBottom, r.getWidth() * 0.05f,
                            r.getHeight() * roomFloorBottom);
        g.setColour (pal::accent.withAlpha (0.18f));
        g.fillPath (p);
        g.setColour (pal::accent.withAlpha (0.7f));
        g.strokePath (p, juce::PathStrokeType (stroke));
        return;
    }
    g.setGradientFill (juce::ColourGradient (pal::bg1, 0, 0, pal::bg0, 0, r.getHeight(), false));
    g.fillRect (r);
    bool off = room == "reverb_off";
    // The Lumo editor lays its room combo box (407, 380 in picture pixels,
    // 110 x 22) over the small pictures: a band along their bottom holds the
    // room's name, the combo and its caption, off the room's floor.
    Rectangle<float> band;
    // The band is the lowest 14 percent, about 57 pixels of a picture 405 high. Taking it off also
    // shortens r, so the room is drawn above it and its floor ends where the trapeze overlay ends.
    // A full-page room has no band.
    if (e.width < 1000)
        band = r.removeFromBottom (r.getHeight() * (1.0f - roomFloorBottom));
    // The arcade's power amplifier stands in the top right corner: no room
    // line runs through its tubes.
    if (e.width >= 1000)
        g.excludeClipRegion (juce::Rectangle<int> (855, 0, e.width - 855, 372));
    // The full-page rooms stand behind the arcade's controls and texts: faint lines there.
    const auto lines = off ? 0.2f : (e.width >= 1000 ? 0.22f : 0.75f);
    // With the reverb off the studio is drawn at an opacity of 0.2 against the usual 0.75, so a
    // room is still there but plainly inactive.
    perspectiveRoom (g, r.reduced (r.getWidth() * 0.02f), off ? juce::String ("studio_a") : room, lines);
    // The full-page rooms sit behind the arcade's boxes, which name the room
    // themselves; only the small simulation pictures carry the name.
    if (e.width >= 1000)
        return;
    g.setColour (pal::bg0);
    g.fillRect (band);
    g.setColour (pal::line);
    g.drawLine (band.getX(), band.getY(), band.getRight(), band.getY(), stroke * 0.5f);
    auto name = off ? juce::String ("REVERB OFF") : room.replaceCharacter ('_', ' ').toUpperCase();
    const auto textH = band.getHeight() * 0.45f;
    // The combo's place is kept as a share of a picture 524 x 405, so it also fits other sizes. At
    // that size the name has the stretch from about 16 to 383, short of the combo at 407, and the
    // combo's caption sits between the band's top at 348 and the combo's own top at 380.
    const auto comboX = band.getWidth() * 407.0f / 524.0f;
    caption (g, f, name, band.withRight (comboX - 8).reduced (band.getWidth() * 0.03f, 4), off ? pal::dim : pal::text,
             true, textH, juce::Justification::centredLeft);
    // The combo shows only while the reverb is on.
    if (! off)
        caption (g, f, "Reverb Room",
                 band.withLeft (comboX).withBottom (band.getBottom() * 380.0f / 405.0f).withTrimmedTop (2), pal::text,
                 true, 13);
}

// Draws the microphones and, by name, two pictures that go with them: the captions beside the
// boxes and the stand. Both return early, before a type is chosen.
void drawMic (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    if (e.name.startsWith ("cab_mic_label"))
    {
        // Captions beside the cabinet and microphone boxes, which sit 36 px apart.
        caption (g, f, "CAB", { 0, 0, r.getWidth() - 6, 20 }, pal::text, true, 14, juce::Justification::centredRight);
        caption (g, f, "MIC", { 0, 36, r.getWidth() - 6, 20 }, pal::text, true, 14, juce::Justification::centredRight);
        return;
    }
    if (e.name.startsWith ("mic_stand"))
    {
        auto c = juce::Point<float> (r.getCentreX(), r.getHeight() * 0.15f);
        g.setColour (pal::dim);
        g.drawLine (c.x, c.y, c.x, r.getBottom() - 10, stroke * 1.5f);
        g.drawLine (c.x, r.getBottom() - 10, r.getX() + 8, r.getBottom() - 2, stroke * 1.5f);
        g.drawLine (c.x, r.getBottom() - 10, r.getRight() - 8, r.getBottom() - 2, stroke * 1.5f);
        g.drawLine (c.x - r.getWidth() * 0.3f, c.y, c.x + r.getWidth() * 0.3f, c.y, stroke * 1.5f);
        return;
    }
    auto n = e.name;
    // The type comes from the start of the name and shapes body, grille and mesh. A name that
    // matches neither of the two tests gives a condenser.
    enum
    {
        condenser,
        dynamic,
        ribbon
    } type = n.startsWith ("mic_dyn") || n.startsWith ("dyn")    ? dynamic
             : n.startsWith ("mic_ribb") || n.startsWith ("rib") ? ribbon
                                                                 : condenser;
    auto area = r.reduced (r.getWidth() * 0.08f);
    // A picture wider than 200 also carries the type's name. Its drawing gives up the lowest 14
    // percent of the area for that; a smaller one uses the full height.
    bool big = e.width > 200;
    if (big)
        area = area.withTrimmedBottom (area.getHeight() * 0.14f);
    auto bodyW = area.getWidth() * (type == dynamic ? 0.3f : 0.36f);
    auto head =
        Rectangle<float> (area.getCentreX() - bodyW * 0.7f, area.getY(), bodyW * 1.4f, area.getHeight() * 0.42f);
    // The body starts 2 pixels inside the head, so no gap shows at the joint. The grille is
    // painted after it and covers the overlap.
    auto body = Rectangle<float> (area.getCentreX() - bodyW * 0.5f, head.getBottom() - 2, bodyW,
                                  area.getBottom() - head.getBottom());
    Path handle;
    // The dynamic type tapers: its lower edge reaches a quarter of the body's width to either side
    // of the middle, half of the width at the top. The other two have a straight body with rounded
    // corners.
    if (type == dynamic)
        handle.addQuadrilateral (body.getX(), body.getY(), body.getRight(), body.getY(),
                                 body.getCentreX() + bodyW * 0.25f, body.getBottom(), body.getCentreX() - bodyW * 0.25f,
                                 body.getBottom());
    else
        handle.addRoundedRectangle (body, bodyW * 0.15f);
    g.setGradientFill (
        juce::ColourGradient (pal::bg3.brighter (0.3f), body.getX(), 0, pal::bg1, body.getRight(), 0, false));
    g.fillPath (handle);
    g.setColour (pal::line);
    g.strokePath (handle, juce::PathStrokeType (stroke));

    Path grille;
    // The dynamic type's grille is a circle as wide as the head, moved up to the head's top edge
    // since centring alone would shift it. The other two fill the head and differ in their
    // corners: nearly square for the ribbon, fully round for the condenser.
    if (type == dynamic)
        grille.addEllipse (head.withSizeKeepingCentre (head.getWidth(), head.getWidth()).withY (head.getY()));
    else if (type == ribbon)
        grille.addRoundedRectangle (head, head.getWidth() * 0.12f);
    else
        grille.addRoundedRectangle (head, head.getWidth() * 0.5f);
    g.setColour (pal::bg2);
    g.fillPath (grille);
    {
        // The mesh lines run across the grille's whole bounding box and are cut to its shape by
        // the clip. The clip ends with this block; if it were still on, the outline below would
        // lose its outer half.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (grille);
        g.setColour (pal::dim.withAlpha (0.6f));
        auto gb = grille.getBounds();
        // About ten lines to the width, but no closer than 3 pixels, or the mesh of a small
        // picture would close up into a flat grey. The ribbon type gets upright lines only.
        auto stepPx = juce::jmax (3.0f, gb.getWidth() / 10.0f);
        for (float x = gb.getX(); x < gb.getRight(); x += stepPx)
            g.drawLine (x, gb.getY(), x, gb.getBottom(), 1.0f);
        if (type != ribbon)
            for (float y = gb.getY(); y < gb.getBottom(); y += stepPx)
                g.drawLine (gb.getX(), y, gb.getRight(), y, 1.0f);
    }
    g.setColour (pal::text);
    g.strokePath (grille, juce::PathStrokeType (stroke));
    // The arcade page puts its LOAD button over the right half of the caption strip.
    if (big)
        caption (g, f,
                 type == dynamic  ? "DYNAMIC"
                 : type == ribbon ? "RIBBON"
                                  : "CONDENSER",
                 r.withTop (r.getBottom() - r.getHeight() * 0.16f).withX (6).withWidth (r.getWidth() * 0.5f), pal::text,
                 true, r.getHeight() * 0.07f, juce::Justification::centredLeft);
}

// Draws the closed equipment case, two default views of a cabinet and, for other names, a cabinet
// front with two speakers. The first three return as soon as their own details are done.
void drawCabinet (Graphics& g, const PictureEntry& e, const PictureFonts&)
{
    // A transparent margin around the box: views take hit areas from opaque pixels.
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height)
                 .reduced ((float) e.width * 0.07f, (float) e.height * 0.06f);
    auto n = e.name;
    if (n.startsWith ("flycase"))
    {
        // The case stands at the page's right edge: a narrow rail along that
        // edge, beside the rack panels that fill the case.
        r = r.withRight ((float) e.width - 2);
        // The rail margin replaces the general one at the right side, so the case reaches to 2
        // pixels from the picture's edge while the other three sides keep theirs.
        roundedBox (g, r, 8, pal::bg2, pal::bg1, pal::line);
        g.setColour (pal::dim);
        // A square centred on a corner would lie three quarters outside the case;
        // constrainedWithin pushes it back until it fits, which puts it flush into the corner
        // whatever corner it is.
        for (auto c : { r.getTopLeft(), r.getBottomLeft() })
            g.fillRect (Rectangle<float> (22, 22).withCentre (c).constrainedWithin (r));
        // The right corners keep to the rail, clear of the panels beside it.
        for (auto c : { r.getTopRight(), r.getBottomRight() })
            g.fillRect (Rectangle<float> (arcadeRailWidth - 2, 22).withCentre (c).constrainedWithin (r));
        g.setColour (pal::bg0);
        // The opening keeps 26 pixels to the left, top and bottom. Its right edge is then set anew
        // to 12 from the case's edge, so the rail is the part that is left standing there.
        g.fillRect (r.reduced (26, 26).withRight (r.getRight() - arcadeRailWidth));
        return;
    }
    roundedBox (g, r, 8, pal::bg2, pal::bg1, pal::line);
    if (n.startsWith ("cabimgdefault_t"))
    {
        g.setColour (pal::dim);
        g.drawRoundedRectangle (r.reduced (r.getWidth() * 0.3f, r.getHeight() * 0.44f), 4, stroke);
        return;
    }
    if (n.startsWith ("cabimgdefault_b"))
    {
        auto plate = r.withSizeKeepingCentre (r.getWidth() * 0.3f, r.getHeight() * 0.18f);
        roundedBox (g, plate, 4, pal::bg3, pal::bg2, pal::line);
        // An unlit lamp has no glow, so these two are plain dark discs, placed evenly about the
        // middle of the plate.
        led (g, plate.getCentre().translated (-plate.getWidth() * 0.2f, 0), 5, pal::bg0, false);
        led (g, plate.getCentre().translated (plate.getWidth() * 0.2f, 0), 5, pal::bg0, false);
        return;
    }
    auto cloth = r.reduced (14);
    g.setColour (pal::bg0);
    g.fillRect (cloth);
    // The radius follows the smaller of the cloth's width and half its height, so the two speakers
    // fit in narrow and in low cabinets. With a cloth 400 high and wide enough it is 76; the
    // centres lie at 108 and 292, which leaves 32 pixels between the speakers and 32 to the edge.
    auto rad = juce::jmin (cloth.getWidth(), cloth.getHeight() * 0.5f) * 0.38f;
    for (int i = 0; i < 2; ++i)
    {
        auto c =
            juce::Point<float> (cloth.getCentreX(), cloth.getY() + cloth.getHeight() * (0.27f + 0.46f * (float) i));
        for (float k : { 1.0f, 0.72f, 0.3f })
        {
            g.setColour (k == 0.3f ? pal::bg3 : pal::line);
            g.drawEllipse (c.x - rad * k, c.y - rad * k, rad * k * 2, rad * k * 2, stroke);
        }
    }
}

// One large tube with its caption below. The start "poweramp_2_" marks the lit picture, which has
// full heat and a brighter caption; the shape is the same, so the two can be swapped in place.
void drawTube (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    bool lit = e.name.startsWith ("poweramp_2_");
    // In a picture 200 high the tube runs from 10 to 150 and the caption has the strip from 160
    // down, so the glow, which is held to the glass, stays off the words.
    auto t = r.reduced (r.getWidth() * 0.3f, r.getHeight() * 0.05f).withTrimmedBottom (r.getHeight() * 0.2f);
    tubeShape (g, t, lit ? 1.0f : 0.0f);
    caption (g, f, e.caption, r.withTop (r.getBottom() - r.getHeight() * 0.2f), lit ? pal::accentHi : pal::text, true,
             18);
}

// Writes the first two words of the caption as one centred line in two colours, with an underline.
// Words after the second are not drawn, and a caption of one word leaves the second part empty.
void drawLabel (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    auto words = juce::StringArray::fromTokens (e.caption, " ", {});
    auto brand = words[0], model = words.size() > 1 ? words[1] : juce::String();
    auto h = r.getHeight();
    auto font = fontOf (f, true, h * 0.52f);
    // A text's width follows its height in proportion, so one step is enough here: with 188 pixels
    // to fill and a text of 235, the height is multiplied by 0.8. All the widths below are
    // measured after this, with the final font.
    auto total = font.getStringWidthFloat (brand + " " + model);
    if (total > r.getWidth() * 0.94f)
        font = font.withHeight (font.getHeight() * r.getWidth() * 0.94f / total);
    auto x = (r.getWidth() - font.getStringWidthFloat (brand + " " + model)) * 0.5f;
    g.setFont (font);
    g.setColour (pal::text);
    // The space after the first word is measured with it, so the second word starts where it would
    // in a single text. The box gets 2 pixels more than the measure so that rounding can't cut off
    // the last letter.
    auto bw = font.getStringWidthFloat (brand + " ");
    g.drawText (brand + " ", Rectangle<float> (x, 0, bw + 2, h * 0.8f), juce::Justification::centredLeft, false);
    g.setColour (pal::accent);
    g.drawText (model, Rectangle<float> (x + bw, 0, r.getWidth() - x - bw, h * 0.8f), juce::Justification::centredLeft,
                false);
    g.setColour (pal::accent);
    g.fillRect (
        Rectangle<float> (x, h * 0.78f, font.getStringWidthFloat (brand + " " + model), juce::jmax (1.0f, h * 0.04f)));
}

// Writes the names of the five tone bands over the places of their knobs, and nothing else, so the
// picture stays transparent around them. The layout is given for a width of 80, and the scale
// makes it fit any other.
void drawEq (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto s = (float) e.width / 80.0f;
    g.addTransform (juce::AffineTransform::scale (s));
    bool bass = e.name.startsWith ("bass");
    const char* guitar[] = { "6K", "2.5K", "1K", "400", "100" };
    const char* bassBands[] = { "4K", "1.5K", "500", "160", "40" };
    // Each band's name sits just above its knob's ring (9 px under the
    // knob's top), at the bottom of the gap left by the value box of the knob
    // above (the editors draw this picture 60 px above the first of their
    // five gain knobs); under the knob the value box would cover it.
    const float knobTops[] = { 60, 158, 256, 355, 453 };
    constexpr float ringTop = 9, height = 15, drop = 2; // as the knobs' own names
    // The first name's box runs from 60 + 9 + 2 - 15 = 56 down to 71, and its letters stand on the
    // lower edge, 2 pixels past the ring's top at 69.
    for (int i = 0; i < 5; ++i)
        caption (g, f, bass ? bassBands[i] : guitar[i], { 0, knobTops[i] + ringTop + drop - height, 80, height },
                 pal::text, true, height, juce::Justification::centredBottom);
}

void drawLed (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    // The first colour word found anywhere in the name wins, in the order red, yellow, orange;
    // "comp" counts as orange, and a name with none of them is green.
    auto colour = e.name.contains ("red")                                  ? pal::red
                  : e.name.contains ("yellow")                             ? pal::yellow
                  : e.name.contains ("orange") || e.name.contains ("comp") ? pal::orange
                                                                           : pal::green;
    // This one is a lit sign with words, not a lamp. The glow is filled over a smaller area than
    // the box, so the border keeps its colour.
    if (e.name.startsWith ("led_p_amp"))
    {
        roundedBox (g, r.reduced (2), 10, pal::bg2, pal::bg1, pal::accent);
        g.setGradientFill (juce::ColourGradient (pal::orange.withAlpha (0.5f), r.getCentreX(), r.getCentreY(),
                                                 pal::orange.withAlpha (0.0f), r.getRight(), r.getCentreY(), true));
        g.fillRect (r.reduced (4));
        caption (g, f, "POWER AMP", r.reduced (10), pal::accentHi, true, 18);
        return;
    }
    // The radius is 0.22 of the smaller side because the glow reaches 2.2 times as far: in a
    // picture of 40 the lamp has 8.8 and the glow 19.4, which just stays inside.
    led (g, r.getCentre(), juce::jmin (r.getWidth(), r.getHeight()) * 0.22f, colour, true);
}

// Picks a drawing by the start of the name, and the first match wins. Most signs are drawn in the
// centred square sq with sizes given as shares of its side d, so they keep their shape in a wide
// picture. A name without a sign of its own gets a box with its caption.
void drawIcon (Graphics& g, const PictureEntry& e, const PictureFonts& f)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    auto n = e.name;
    auto d = juce::jmin (r.getWidth(), r.getHeight());
    auto sq = Rectangle<float> (d, d).withCentre (r.getCentre());
    // The "_neg" pictures are the reversed form, a light tile with the sign in the dark ground
    // colour. The bin, the computer and the cart take their colour from ink; the other signs set
    // colours of their own.
    bool neg = n.contains ("_neg");
    auto ink = neg ? pal::bg0 : pal::text;
    if (neg)
    {
        g.setColour (pal::text);
        g.fillRoundedRectangle (sq.reduced (2), d * 0.1f);
    }
    // The single letter is part of the test: with a longer caption these names fall through to the
    // captioned box at the end, where the words have room.
    if (e.caption.length() == 1
        && (n.startsWith ("facebook") || n.startsWith ("twitter") || n.startsWith ("youtube")
            || n.startsWith ("soundcloud")))
    {
        roundedBox (g, sq.reduced (1), d * 0.2f, pal::bg3, pal::bg2, pal::line);
        caption (g, f, e.caption, sq, pal::accentHi, true, d * 0.7f);
    }
    else if (n.startsWith ("help"))
    {
        g.setColour (pal::accent);
        g.fillEllipse (sq.reduced (1));
        caption (g, f, "?", sq, pal::bg0, true, d * 0.75f);
    }
    else if (n.startsWith ("back") || n.startsWith ("remove_line"))
    {
        g.setColour (pal::dim);
        g.drawEllipse (sq.reduced (1.5f), 1.5f);
        g.setColour (pal::text);
        auto k = sq.reduced (d * 0.3f);
        // The arrow is drawn from right to left, since its head sits at the end of the line.
        if (n.startsWith ("back"))
            g.drawArrow ({ k.getRight(), k.getCentreY(), k.getX(), k.getCentreY() }, 1.5f, d * 0.35f, d * 0.3f);
        else
        {
            g.drawLine ({ k.getTopLeft(), k.getBottomRight() }, 1.5f);
            g.drawLine ({ k.getTopRight(), k.getBottomLeft() }, 1.5f);
        }
    }
    else if (n.startsWith ("loupe") || n.startsWith ("search"))
    {
        auto c = sq.reduced (d * 0.15f);
        g.setColour (n.contains ("grey") ? pal::dim : pal::text);
        // The lens fills the upper left 70 percent. The handle starts 15 percent inside the corner
        // of the lens's box, because a circle crosses the diagonal of its box at about 0.85;
        // starting at the corner would leave a gap.
        auto lens = c.withWidth (c.getWidth() * 0.7f).withHeight (c.getHeight() * 0.7f);
        g.drawEllipse (lens, stroke);
        g.drawLine (lens.getRight() - lens.getWidth() * 0.15f, lens.getBottom() - lens.getHeight() * 0.15f,
                    c.getRight(), c.getBottom(), stroke * 1.5f);
    }
    else if (n.startsWith ("trash"))
    {
        auto b = sq.reduced (d * 0.2f);
        g.setColour (ink);
        g.drawLine (b.getX() - d * 0.05f, b.getY(), b.getRight() + d * 0.05f, b.getY(), stroke * 2);
        Path bin;
        // The lid line is a little wider than the bin, and the bin starts 6 pixels under it and
        // narrows downwards. These distances and the ends of the ribs are fixed pixels, so the
        // sign needs some size: at d = 64 the bin's box is 38 high and the ribs are 12 long.
        bin.addQuadrilateral (b.getX(), b.getY() + 6, b.getRight(), b.getY() + 6, b.getRight() - d * 0.06f,
                              b.getBottom(), b.getX() + d * 0.06f, b.getBottom());
        g.strokePath (bin, juce::PathStrokeType (stroke * 2));
        for (int i = 1; i < 4; ++i)
            g.drawLine (b.getX() + b.getWidth() * (float) i / 4.0f, b.getY() + 16,
                        b.getX() + b.getWidth() * (float) i / 4.0f, b.getBottom() - 10, stroke);
    }
    else if (n.startsWith ("computer"))
    {
        // A quarter of the side is kept free under the screen. The neck goes down 0.14 of the side
        // from the screen's edge and the foot covers 0.13 to 0.17, so the two overlap and show no
        // gap.
        auto screen = sq.reduced (d * 0.12f).withTrimmedBottom (d * 0.25f);
        g.setColour (ink);
        g.drawRoundedRectangle (screen, d * 0.03f, d * 0.03f);
        g.fillRect (Rectangle<float> (d * 0.08f, d * 0.14f)
                        .withCentre ({ screen.getCentreX(), screen.getBottom() + d * 0.07f }));
        g.fillRoundedRectangle (
            Rectangle<float> (d * 0.4f, d * 0.04f).withCentre ({ screen.getCentreX(), screen.getBottom() + d * 0.15f }),
            d * 0.02f);
    }
    else if (n.startsWith ("charriot") || n.startsWith ("icone_stock"))
    {
        // A small cart: basket, handle and two wheels.
        auto b = sq.reduced (d * 0.15f);
        // One open line: from the handle at the upper left down to the basket's floor, along it,
        // up the right side and back along the upper edge. The wheels are separate discs below it.
        Path cart;
        cart.startNewSubPath (b.getX(), b.getY() + b.getHeight() * 0.1f);
        cart.lineTo (b.getX() + b.getWidth() * 0.18f, b.getY() + b.getHeight() * 0.1f);
        cart.lineTo (b.getX() + b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.65f);
        cart.lineTo (b.getRight() - b.getWidth() * 0.05f, b.getY() + b.getHeight() * 0.65f);
        cart.lineTo (b.getRight(), b.getY() + b.getHeight() * 0.25f);
        cart.lineTo (b.getX() + b.getWidth() * 0.22f, b.getY() + b.getHeight() * 0.25f);
        g.setColour (neg ? ink : pal::accent);
        g.strokePath (cart, juce::PathStrokeType (juce::jmax (1.5f, d * 0.04f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
        // Line and wheels have a least size of 1.5 pixels, so the cart can still be made out in a
        // very small icon.
        auto wr = juce::jmax (1.5f, d * 0.05f);
        for (float k : { 0.38f, 0.85f })
            g.fillEllipse (b.getX() + b.getWidth() * k - wr, b.getY() + b.getHeight() * 0.82f - wr, wr * 2, wr * 2);
    }
    else if (n.startsWith ("dragdrop"))
    {
        Path box;
        box.addRoundedRectangle (r.reduced (6), 8);
        Path dashed;
        const float dashes[] = { 6.0f, 4.0f };
        // The dashes, 6 pixels on and 4 off, come back as finished outlines, which is why the
        // result is filled below and not stroked again.
        juce::PathStrokeType (stroke).createDashedStroke (dashed, box, dashes, 2);
        g.setColour (n.contains ("4") ? pal::accent : pal::dim);
        g.fillPath (dashed);
        g.drawArrow ({ r.getCentreX(), r.getY() + 24, r.getCentreX(), r.getBottom() - 24 }, stroke * 1.5f, 16, 14);
    }
    else if (n.startsWith ("bru_") || n.startsWith ("nofile"))
    {
        // A sheet of paper with its upper right corner cut off by 16 pixels. The sheet is sized
        // from the picture's real width and height, not from the square, so it may be taller than
        // wide.
        auto doc = r.reduced (r.getWidth() * 0.15f, 6);
        Path p;
        p.startNewSubPath (doc.getX(), doc.getY());
        p.lineTo (doc.getRight() - 16, doc.getY());
        p.lineTo (doc.getRight(), doc.getY() + 16);
        p.lineTo (doc.getRight(), doc.getBottom());
        p.lineTo (doc.getX(), doc.getBottom());
        p.closeSubPath();
        g.setColour (pal::bg2);
        g.fillPath (p);
        g.setColour (pal::line);
        g.strokePath (p, juce::PathStrokeType (stroke));
        caption (g, f, e.caption, doc.reduced (4), n.startsWith ("nofile") ? pal::dim : pal::accentHi, true, 18);
    }
    else if (n.startsWith ("lcd"))
    {
        g.setColour (Colour (0xff0f2a2c));
        g.fillRoundedRectangle (r, 3);
        // A glass sheen, so an idle screen reads as a screen that is off;
        // a row of unlit cells read as an empty progress bar.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), 0, r.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0, r.getCentreY(), false));
        // The sheen covers the upper 45 percent and its gradient reaches zero at the middle, so
        // almost nothing of it is left at its lower edge and no seam shows.
        g.fillRoundedRectangle (r.reduced (2).withHeight (r.getHeight() * 0.45f), 2);
        g.setColour (pal::link.withAlpha (0.6f));
        g.drawRoundedRectangle (r.reduced (0.5f), 3, 1.0f);
    }
    else
    {
        // Any other icon name lands here, so a new picture with a caption can be read without code
        // of its own.
        roundedBox (g, r.reduced (1), 4, pal::bg2, pal::bg1, pal::line);
        caption (g, f, e.caption, r.reduced (6, 2), pal::text, true, r.getHeight() * 0.55f,
                 juce::Justification::centredLeft);
    }
}

// Stands in for a kind that drawPicture does not know: a grey box with one diagonal. The build
// does not stop at it, so a mistyped kind in the manifest shows up in the picture and not as an
// error.
void drawPlaceholder (Graphics& g, const PictureEntry& e)
{
    auto r = Rectangle<float> (0, 0, (float) e.width, (float) e.height);
    g.setColour (pal::bg2);
    g.fillRect (r);
    g.setColour (pal::line);
    g.drawRect (r, 1.0f);
    g.drawLine (0, 0, r.getWidth(), r.getHeight(), 1.0f);
}
} // namespace

// Makes the image for one entry. It is cleared to transparent, so whatever a routine leaves
// unpainted lets the page show through. The software image type keeps the pixels in plain memory
// rather than in a native bitmap of the platform. The build calls this from several threads at
// once, so a routine must not change anything they share.
juce::Image drawPicture (const PictureEntry& e, const PictureFonts& fonts)
{
    juce::Image image (juce::Image::ARGB, e.width, e.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto& k = e.kind;
    if (k == "white")
        g.fillAll (juce::Colours::white);
    else if (k == "button")
        drawButton (g, e, fonts);
    else if (k == "switch")
        drawSwitch (g, e, fonts);
    else if (k == "arrow")
        drawArrow (g, e, fonts);
    else if (k == "knob" || k == "scale" || k == "vu" || k == "halo" || k == "tubes" || k == "download"
             || k == "spinner")
        drawStrip (g, e, fonts);
    else if (k == "panel")
        drawPanel (g, e, fonts);
    else if (k == "room")
        drawRoom (g, e, fonts);
    else if (k == "mic")
        drawMic (g, e, fonts);
    else if (k == "cabinet")
        drawCabinet (g, e, fonts);
    else if (k == "tube")
        drawTube (g, e, fonts);
    else if (k == "label")
        drawLabel (g, e, fonts);
    else if (k == "eq")
        drawEq (g, e, fonts);
    else if (k == "led")
        drawLed (g, e, fonts);
    else if (k == "icon")
        drawIcon (g, e, fonts);
    else
        drawPlaceholder (g, e);
    return image;
}
} // namespace resgen
