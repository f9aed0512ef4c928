// Every text of every page and window, as drawn at 0.75, against the pixels
// behind it: the text's own pixels are those that change when it is emptied.

#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/PageFactory.h"
#include "app/ShellDialogs.h"
#include "base/ParameterMirror.h"
#include "catalogue/CabElement.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/SavePresetComp.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "managers/ManagerQueue.h"
#include "model/DeviceTypes.h"
#include "online/InternetInfosThread.h"
#include "PictureButtonShot.h"
#include "resources/EmbeddedResources.h"
#include "support/ControllerFixture.h"
#include "support/PictureManifest.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionStateButton.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/lookandfeel/TextContrast.h"
#include "ui/Navigator.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace
{
constexpr float scale = 0.75f;
constexpr float leastContrast = 3.0f;

// A text a component draws, and how to take it away and give it back.
struct Text
{
    juce::Component* component;
    juce::String text;
    std::function<void (const juce::String&)> set;
};

void collectTexts (juce::Component& c, std::vector<Text>& out)
{
    if (! c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;
    if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->isEnabled())
        out.push_back ({ label, label->getText(),
                         [label] (const juce::String& t) { label->setText (t, juce::dontSendNotification); } });
    else if (auto* button = dynamic_cast<juce::Button*> (&c);
             button != nullptr && button->isEnabled()
             && (dynamic_cast<juce::ToggleButton*> (&c) != nullptr || dynamic_cast<juce::TextButton*> (&c) != nullptr))
        out.push_back (
            { button, button->getButtonText(), [button] (const juce::String& t) { button->setButtonText (t); } });
    for (auto* child : c.getChildren())
        collectTexts (*child, out);
}

// The largest change of one colour channel between two pixels.
int channelChange (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// Calls use (x, y, with, without) for each pixel that changes by more than threshold.
template <typename Use>
void forEachChangedPixel (const juce::Image& with, const juce::Image& without, int threshold, Use use)
{
    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
            if (const auto a = with.getPixelAt (x, y), b = without.getPixelAt (x, y); channelChange (a, b) > threshold)
                use (x, y, a, b);
}

// Contrast of a text's pixels with the same pixels without it: the strong
// end (the glyphs' cores), since edges blend into the background. Negative
// when nothing of the text shows (outside the view or under another control).
float textContrast (juce::Component& root, Text& t)
{
    const auto area =
        root.getLocalArea (t.component, t.component->getLocalBounds()).getIntersection (root.getLocalBounds());
    if (area.isEmpty())
        return -1.0f;
    const auto with = root.createComponentSnapshot (area, false, 1.0f);
    t.set ({});
    const auto without = root.createComponentSnapshot (area, false, 1.0f);
    t.set (t.text);

    std::vector<float> ratios;
    forEachChangedPixel (with, without, 8,
                         [&] (int, int, juce::Colour a, juce::Colour b)
                         { ratios.push_back (textcontrast::contrastRatio (a.withAlpha (1.0f), b.withAlpha (1.0f))); });
    if (ratios.empty())
        return -1.0f;
    std::sort (ratios.begin(), ratios.end());
    return ratios[ratios.size() * 9 / 10];
}

// The texts a collector finds in a view's children. The view itself is not
// on screen; its children show as they would in a window.
std::vector<Text> textsOf (juce::Component& view, void (*collect) (juce::Component&, std::vector<Text>&))
{
    std::vector<Text> texts;
    for (auto* child : view.getChildren())
        collect (*child, texts);
    return texts;
}

// Every text of the view that contrasts less than it should, one line each.
juce::StringArray poorTexts (const juce::String& viewName, juce::Component& view)
{
    auto texts = textsOf (view, collectTexts);
    juce::StringArray poor;
    for (auto& t : texts)
    {
        if (t.text.trim().isEmpty())
            continue;
        const auto ratio = textContrast (view, t);
        if (ratio >= 0.0f && ratio < leastContrast)
            poor.add (viewName + ": \"" + t.text.substring (0, 40) + "\" (" + t.component->getName() + ") "
                      + juce::String (ratio, 2) + ":1");
    }
    return poor;
}

// Every knob the view shows, at any depth.
void collectKnobs (juce::Component& c, std::vector<BrevionSlider*>& out)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* knob = dynamic_cast<BrevionSlider*> (child))
            out.push_back (knob);
        collectKnobs (*child, out);
    }
}

// Whether what the view paints itself (its picture, without its children)
// shows letters inside the area: rows crossed by several separate strokes
// that stand out from the area's usual colour, as a word's letters are and
// the frame line passing under a box is not.
bool lettersUnder (const juce::Image& paintedByView, juce::Rectangle<int> area)
{
    area = area.getIntersection (paintedByView.getBounds());
    if (area.isEmpty())
        return false;
    std::vector<juce::Colour> pixels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            pixels.push_back (paintedByView.getPixelAt (x, y).withAlpha (1.0f));
    auto byBrightness = pixels;
    std::sort (byBrightness.begin(), byBrightness.end(),
               [] (juce::Colour a, juce::Colour b) { return a.getPerceivedBrightness() < b.getPerceivedBrightness(); });
    const auto usual = byBrightness[byBrightness.size() / 2];
    int rowsOfLetters = 0;
    for (int row = 0; row < area.getHeight(); ++row)
    {
        int strokes = 0;
        bool inStroke = false;
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const bool ink = textcontrast::contrastRatio (pixels[(size_t) (row * area.getWidth() + x)], usual) >= 2.0f;
            strokes += ink && ! inStroke ? 1 : 0;
            inStroke = ink;
        }
        rowsOfLetters += strokes >= 3 ? 1 : 0;
    }
    return rowsOfLetters >= 3;
}

// Every knob whose value box, shown, would lie over a caption of the view's picture.
juce::StringArray captionsUnderValueBoxes (const juce::String& viewName, juce::Component& view)
{
    juce::Image painted (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (painted);
        view.paint (g);
    }
    std::vector<BrevionSlider*> knobs;
    collectKnobs (view, knobs);
    juce::StringArray hidden;
    for (auto* knob : knobs)
        if (auto* box = knob->getValueBox(); box != nullptr)
            if (lettersUnder (painted, view.getLocalArea (box, box->getLocalBounds())))
                hidden.add (viewName + ": the value box of \"" + knob->getName() + "\" covers a caption");
    return hidden;
}

// --- Caption height -----------------------------------------------------------
// A caption (a button's words or picture, a label) is measured by its ink:
// the rows of pixels that change when its text is emptied. It must stand at
// least as tall as the same words set in the program's face with capitals of
// eight pixels of ink, and never below the least font height.
constexpr float leastCaptionHeight = 9.0f;

// Threshold 40 takes in a glyph's soft edges; 128 only its cores.
std::optional<juce::Rectangle<int>> inkBounds (const juce::Image& with, const juce::Image& without, int threshold = 40)
{
    std::optional<juce::Rectangle<int>> ink;
    forEachChangedPixel (with, without, threshold,
                         [&] (int x, int y, juce::Colour, juce::Colour) {
                             ink = ink.has_value() ? ink->getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                         });
    return ink;
}

// Where a text's pixels lie in an area of root: the area drawn with the
// text and without it (given back afterwards).
std::optional<juce::Rectangle<int>> inkOf (juce::Component& root, juce::Rectangle<int> area, const Text& t,
                                           int threshold = 40)
{
    const auto with = root.createComponentSnapshot (area, false, 1.0f);
    t.set ({});
    const auto without = root.createComponentSnapshot (area, false, 1.0f);
    t.set (t.text);
    return inkBounds (with, without, threshold);
}

Text labelText (juce::Label& label)
{
    return { &label, label.getText(),
             [&label] (const juce::String& t) { label.setText (t, juce::dontSendNotification); } };
}

// Ink of a text drawn in the program's face at the given height, on a plain field.
int inkHeightAt (const juce::String& text, float fontHeight)
{
    const auto font = BrevionAssets::font (BrevionAssets::Face::sans, fontHeight);
    const int w = font.getStringWidth (text) + 8, h = 32;
    juce::Image with (juce::Image::RGB, w, h, true), without (juce::Image::RGB, w, h, true);
    juce::Graphics g (with);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, 4, 0, w - 8, h, juce::Justification::centred, false);
    const auto ink = inkBounds (with, without);
    return ink.has_value() ? ink->getHeight() : 0;
}

// A caption's capitals stand at least this many pixels of ink tall.
constexpr int leastCapitalInk = 8;

// The font height at which the program's capitals first show that much ink.
float leastReadableFontHeight()
{
    static const float height = []
    {
        float h = 6.0f;
        while (inkHeightAt ("H", h) < leastCapitalInk && h < 30.0f)
            h += 0.25f;
        return h;
    }();
    return height;
}

// Ink height of the text set with capitals of the least readable height:
// a caption's own ink must stand at least as tall.
int leastInkHeight (const juce::String& text)
{
    return inkHeightAt (text, juce::jmax (leastCaptionHeight, leastReadableFontHeight()));
}

// Every button (its words or its picture's) and every label a musician reads.
void collectCaptions (juce::Component& c, std::vector<Text>& out)
{
    if (! c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;
    if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr)
        out.push_back (
            { button, button->getButtonText(), [button] (const juce::String& t) { button->setButtonText (t); } });
    else if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->isEnabled())
        out.push_back (labelText (*label));
    else if (auto* field = dynamic_cast<juce::TextEditor*> (&c); field != nullptr && field->isEnabled())
    {
        // What a musician types reads as well as any caption.
        out.push_back ({ field, field->getText(), [field] (const juce::String& t) { field->setText (t, false); } });
        return;
    }
    for (auto* child : c.getChildren())
        collectCaptions (*child, out);
}

// A captioned button picture of the program, decoded.
struct CaptionedPicture
{
    juce::Image image;
    juce::String caption;
};

const std::vector<CaptionedPicture>& captionedPictures()
{
    static const auto pictures = []
    {
        std::vector<CaptionedPicture> out;
        for (auto& m : rx310test::readPictureManifest())
            if (m.kind == "button" && m.caption.isNotEmpty() && m.frames == 1)
            {
                int size = 0;
                if (const auto* data = EmbeddedResources::findResourceByName (m.name.toRawUTF8(), size))
                    out.push_back ({ juce::ImageFileFormat::loadFrom (data, (size_t) size), m.caption });
            }
        return out;
    }();
    return pictures;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The picture a button shows now, when it draws one.
juce::Image shownPicture (juce::Button& button)
{
    if (auto* b = dynamic_cast<juce::ImageButton*> (&button))
        return b->getNormalImage();
    if (auto* b = dynamic_cast<BrevionStateButton*> (&button))
        return b->getShownImage();
    if (auto* b = dynamic_cast<juce::DrawableButton*> (&button))
        if (auto* d = dynamic_cast<juce::DrawableImage*> (b->getCurrentImage()))
            return d->getImage();
    return {};
}

// Rows of a picture's caption: in each row the fill is the most common colour
// (the box's gradient runs top to bottom), and ink is what differs from it
// well inside the box's rounded edges.
int captionRows (const juce::Image& picture)
{
    const int inset = juce::jmax (4, picture.getHeight() / 4);
    int first = -1, last = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        std::map<juce::uint32, int> counts;
        for (int x = inset; x < picture.getWidth() - inset; ++x)
            ++counts[picture.getPixelAt (x, y).getARGB()];
        if (counts.empty())
            return 0;
        const auto fill = juce::Colour (
            std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; })
                ->first);
        for (int x = inset; x < picture.getWidth() - inset; ++x)
        {
            if (channelChange (picture.getPixelAt (x, y), fill) > 40)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Every caption of the view shorter than the least readable height.
juce::StringArray smallCaptions (const juce::String& viewName, juce::Component& view)
{
    auto captions = textsOf (view, collectCaptions);
    juce::StringArray small;
    for (auto& t : captions)
    {
        const auto area =
            view.getLocalArea (t.component, t.component->getLocalBounds()).getIntersection (view.getLocalBounds());
        if (area.isEmpty())
            continue;
        auto* button = dynamic_cast<juce::Button*> (t.component);
        if (const auto picture = button != nullptr ? shownPicture (*button) : juce::Image(); picture.isValid())
        {
            for (auto& p : captionedPictures())
                if (samePixels (p.image, picture))
                {
                    const auto shown = juce::jmin ((float) area.getWidth() / (float) picture.getWidth(),
                                                   (float) area.getHeight() / (float) picture.getHeight());
                    const auto height = juce::roundToInt ((float) captionRows (picture) * shown);
                    const auto least = leastInkHeight (p.caption);
                    if (height < least)
                        small.add (viewName + ": picture \"" + p.caption + "\" (" + t.component->getName() + ") "
                                   + juce::String (height) + " px, least " + juce::String (least));
                    break;
                }
            continue;
        }
        if (t.text.trim().isEmpty())
            continue;
        const auto ink = inkOf (view, area, t);
        if (! ink.has_value())
            continue; // a picture button: its name is not drawn
        const auto least = leastInkHeight (t.text);
        if (ink->getHeight() < least)
            small.add (viewName + ": \"" + t.text.substring (0, 40) + "\" (" + t.component->getName() + ") "
                       + juce::String (ink->getHeight()) + " px, least " + juce::String (least));
    }
    return small;
}

// --- Captions clear of controls and frame lines -------------------------------

// The controls whose boxes no other caption may cross.
void collectControls (juce::Component& c, std::vector<juce::Component*>& out)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr || dynamic_cast<juce::TextEditor*> (child) != nullptr)
            out.push_back (child);
        else
            collectControls (*child, out);
    }
}

bool related (juce::Component& a, juce::Component& b)
{
    return &a == &b || a.isParentOf (&b) || b.isParentOf (&a);
}

// Whether a straight line of the picture runs across the area: a row (or
// column) that differs from the rows two pixels either side of it along
// nearly the whole area, as a frame's edge does and a glyph's stroke does not.
bool lineAcross (const juce::Image& picture, juce::Rectangle<int> area)
{
    const auto differs = [&picture] (int x, int y, int dx, int dy)
    {
        const auto here = picture.getPixelAt (x, y);
        return channelChange (here, picture.getPixelAt (x - dx, y - dy)) > 24
               && channelChange (here, picture.getPixelAt (x + dx, y + dy)) > 24;
    };
    const auto inside = picture.getBounds().reduced (2);
    area = area.getIntersection (inside);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        int count = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += differs (x, y, 0, 2) ? 1 : 0;
        if (area.getWidth() >= 4 && count * 10 >= area.getWidth() * 9)
            return true;
    }
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            count += differs (x, y, 2, 0) ? 1 : 0;
        if (area.getHeight() >= 4 && count * 10 >= area.getHeight() * 9)
            return true;
    }
    return false;
}

// Every text of the view whose ink crosses another control's box, or touches
// or crosses a line the view draws (a frame, a row's edge).
juce::StringArray crossingCaptions (const juce::String& viewName, juce::Component& view)
{
    auto texts = textsOf (view, collectTexts);
    std::vector<juce::Component*> controls;
    collectControls (view, controls);
    juce::StringArray crossing;
    for (auto& t : texts)
    {
        if (t.text.trim().isEmpty())
            continue;
        const auto box = view.getLocalArea (t.component, t.component->getLocalBounds());
        const auto area = box.expanded (4).getIntersection (view.getLocalBounds());
        if (area.isEmpty())
            continue;
        const auto with = view.createComponentSnapshot (area, false, 1.0f);
        t.set ({});
        const auto without = view.createComponentSnapshot (area, false, 1.0f);
        t.set (t.text);
        const auto found = inkBounds (with, without);
        if (! found.has_value())
            continue;
        const auto ink = found->translated (area.getX(), area.getY());
        const auto line =
            juce::String (viewName + ": \"" + t.text.substring (0, 40) + "\" (" + t.component->getName() + ")");
        // What lies behind the text's own control: a button's own gloss is no frame.
        t.component->setVisible (false);
        const auto behind = view.createComponentSnapshot (area, false, 1.0f);
        t.component->setVisible (true);
        for (auto* control : controls)
        {
            const auto controlBox = view.getLocalArea (control, control->getLocalBounds());
            if (! related (*control, *t.component) && ink.intersects (controlBox) && ! controlBox.contains (ink))
                crossing.add (line + " crosses \"" + control->getName() + "\"");
        }
        if (lineAcross (behind, ink.expanded (1).translated (-area.getX(), -area.getY())))
            crossing.add (line + " touches a line");
    }
    return crossing;
}

class ReadableText : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        setGuiScale (scale);
    }

    void check (const juce::String& name, juce::Component& view)
    {
        ASSERT_GT (view.getWidth(), 0) << name;
        for (auto& line : poorTexts (name, view))
            ADD_FAILURE() << line.toStdString();
        for (auto& line : smallCaptions (name, view))
            ADD_FAILURE() << line.toStdString();
        for (auto& line : crossingCaptions (name, view))
            ADD_FAILURE() << line.toStdString();
    }
};
} // namespace

TEST_F (ReadableText, TheContrastRuleKeepsReadableColoursAndTurnsOthers)
{
    using textcontrast::readableOn;
    const juce::Colour dark (0xff23262c), light (0xfff0f0f0), grey (0xff808080);
    // Kept: already readable.
    EXPECT_EQ (readableOn (dark, juce::Colours::white), juce::Colours::white);
    EXPECT_EQ (readableOn (light, juce::Colours::black), juce::Colours::black);
    // Turned: black on dark becomes light, white on light becomes dark.
    EXPECT_GE (textcontrast::contrastRatio (readableOn (dark, juce::Colours::black), dark), 4.5f);
    EXPECT_GE (textcontrast::contrastRatio (readableOn (light, juce::Colours::white), light), 4.5f);
    // A coloured text keeps its hue.
    const auto red = readableOn (dark, juce::Colours::red);
    EXPECT_GE (textcontrast::contrastRatio (red, dark), 4.5f);
    EXPECT_GT ((int) red.getRed(), (int) red.getBlue() + 60);
    // A hidden text stays hidden; a faint one is judged as it shows over the surface.
    EXPECT_EQ (readableOn (dark, juce::Colours::transparentBlack), juce::Colours::transparentBlack);
    EXPECT_GE (textcontrast::contrastRatio (readableOn (dark, juce::Colours::white.withAlpha (0.2f)), dark), 4.5f);
    EXPECT_NEAR (textcontrast::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0f, 0.01f);
    EXPECT_NEAR (textcontrast::contrastRatio (grey, grey), 1.0f, 1e-6f);

    // A label takes its surface from what its parents paint.
    juce::Component panel;
    textcontrast::setSurface (panel, light);
    juce::Label label ({}, "x");
    panel.addChildComponent (label);
    EXPECT_EQ (textcontrast::surfaceOf (label, juce::Colours::transparentBlack), light);
    juce::Label alone ({}, "x");
    EXPECT_EQ (textcontrast::surfaceOf (alone, juce::Colours::transparentBlack), textcontrast::pictureSurface);
    // Inside a light window whose parts the rule cannot see, a text keeps its colour.
    juce::ResizableWindow window ("w", juce::Colours::white, false);
    juce::Component bar;
    juce::Label onBar ({}, "Help");
    bar.addChildComponent (onBar);
    window.setContentNonOwned (&bar, false);
    EXPECT_FALSE (textcontrast::surfaceOf (onBar, juce::Colours::transparentBlack).has_value());
    EXPECT_EQ (textcontrast::textColourFor (onBar, juce::Colours::transparentBlack, juce::Colours::white),
               juce::Colours::white);
}

TEST_F (ReadableText, OneLineBoxesFitTheirWholeFont)
{
    BrevionLookAndFeel laf;
    for (int h : { 11, 15, 17, 20, 22, 26, 40 })
    {
        juce::ComboBox box;
        box.setLookAndFeel (&laf);
        box.setSize (200, h);
        std::unique_ptr<juce::Label> label (laf.createComboBoxTextBox (box));
        laf.positionComboBoxText (box, *label);
        const auto inside = label->getBorderSize().subtractedFrom (label->getLocalBounds());
        const auto font = label->getFont();
        EXPECT_LE (font.getAscent() + font.getDescent(), (float) inside.getHeight()) << h;
        EXPECT_GE (font.getHeight(), (float) inside.getHeight() * 0.6f) << h;
        label->setLookAndFeel (nullptr);
        box.setLookAndFeel (nullptr);
    }
}

TEST_F (ReadableText, EveryPageAtThreeQuarters)
{
    for (int type : { DeviceTypeRX310, DeviceTypeLumo })
        for (int view = ViewIdle; view <= ViewStore; ++view)
        {
            controller().setDeviceType (type);
            auto page = createPage (view, type, scale);
            if (page != nullptr)
                check (juce::String (getPageClassName (view, type)) + " (" + juce::String (type) + ")", *page);
        }
}

TEST_F (ReadableText, EveryWindowAtThreeQuarters)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    for (int set = 0; set < 3; ++set)
    {
        BrevionAlertWindow w ("Question", "Do you want to erase the selected presets?", set, scale);
        check ("alert " + juce::String (set), w);
    }
    for (int type : { DeviceTypeRX310, DeviceTypeLumo })
    {
        c.setDeviceType (type);
        c.setDevicePresetSelected (true);
        SavePresetComp panel;
        panel.resized();
        // A name typed into the rename field, descenders and all.
        int fields = 0;
        for (auto* child : panel.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isVisible())
                field->setText ("Gypsy Lead", false), ++fields;
        EXPECT_EQ (fields, 1) << type;
        check ("save panel " + juce::String (type), panel);
    }
    {
        KestruneMessageWindow w ("Notice", "Transfer succeeded!", "All presets are in the device.",
                                 juce::Justification::centred);
        w.addOkButton ("Close");
        check ("message", w);
        juce::String name;
        RenameDialogComponent rename ("Marsh", &name, { "Marsh" }, 58, true);
        check ("rename", rename);
        ReplaceDialogComponent replace ("/tmp/Lead.brp", &name);
        check ("replace", replace);
        InternetInfosThread thread;
        thread.mState = ThreadRunFinished;
        VendoryWaitWindow wait (thread);
        check ("catalogue wait", wait);
    }

    auto dialogs = createProgramDialogs();
    MainComponent owner (nullptr);
    owner.stopTimer();
    const auto checkWindow = [&] (std::unique_ptr<juce::Component> w, const juce::String& name)
    {
        if (w != nullptr)
            check (name, *w);
    };
    for (int n : { WindowNoConnection, WindowConnectionError, WindowFactoryResetIntro, WindowAbout, WindowHotkeys })
        checkWindow (dialogs->createNumberedWindow (owner, n), "window " + juce::String (n));
    for (int kind = UpdateAppToDownload; kind <= UpdateNothingFound; ++kind)
        checkWindow (dialogs->createUpdateWindow (kind, true), "update " + juce::String (kind));
    checkWindow (dialogs->createCheckInternetWindow (CheckInternetContacting), "contacting");
    checkWindow (dialogs->createSignInWindow(), "sign-in");
    checkWindow (dialogs->createQuestionWindow (
                     { "Log Out", "Log Out", "Are you sure you want to log out?", "No", "Yes" }, false),
                 "question");
}

// Right after a preset load every knob shows its value: each value must read
// well, and no caption may sit where a value box shows.
TEST_F (ReadableText, EditorsWithEveryValueBoxShown)
{
    int knobsSeen = 0;
    for (int type : { DeviceTypeRX310, DeviceTypeLumo })
        for (int view = ViewIdle; view <= ViewStore; ++view)
        {
            controller().setDeviceType (type);
            auto page = createPage (view, type, scale);
            if (page == nullptr)
                continue;
            const auto name = juce::String (getPageClassName (view, type)) + " (" + juce::String (type) + ")";
            std::vector<BrevionSlider*> knobs;
            collectKnobs (*page, knobs);
            for (auto* knob : knobs)
                knob->setValueBoxVisible (true);
            knobsSeen += (int) knobs.size();
            for (auto& line : captionsUnderValueBoxes (name, *page))
                ADD_FAILURE() << line.toStdString();
            check (name + " with its values", *page);
        }
    EXPECT_GT (knobsSeen, 40);
}

// The captions a musician reads right after a sound loads: the cabinet list's
// kinds, the channel buttons, a message window's three buttons.
TEST_F (ReadableText, ButtonCaptionsAfterASoundLoads)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeRX310);
    // Simulation on and a speaker cabinet chosen: the cabinet column shows its list kinds.
    for (auto [entry, value] : std::initializer_list<std::pair<int, int>> { { 0, 1 }, { 1, 1 }, { 7, 1 }, { 8, 1 } })
        gParameterMirror.set (entry, value, false);
    auto page = createPage (ViewEditor, DeviceTypeRX310, scale);
    ASSERT_NE (page, nullptr);
    // The kinds show, so the caption check below measures their words.
    for (const char* kind : { "Guitar Select", "Bass Select", "User Select" })
    {
        const auto children = page->getChildren();
        const auto found = std::find_if (children.begin(), children.end(),
                                         [kind] (juce::Component* child) { return child->getName() == kind; });
        ASSERT_NE (found, children.end()) << kind;
        EXPECT_TRUE ((*found)->isVisible()) << kind;
    }
    check ("editor after a load", *page);

    KestruneMessageWindow w ("Save preset", "Choose where the preset goes.", {}, juce::Justification::centred);
    w.addThreeButtons ("Cancel", "Save to computer", "OK");
    w.addDontShowAgainToggle();
    check ("message with three buttons", w);
    gParameterMirror.fill (-1, false);
}

// A cabinet from the computer offers its LOAD button beside its name, in the
// editor's cabinet bar and on the arcade page.
TEST_F (ReadableText, LoadCaptionsOfACabinetFromTheComputer)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    CabinetEntry computer;
    computer.name = "Blue 2x12";
    computer.isMakerCabinet = true;
    computer.layoutName = "2x12";
    computer.location = lumo::cabinet::AtComputer;
    c.setCurrentCabinet (computer);
    for (int view : { ViewEditor, ViewArcade })
    {
        auto page = createPage (view, DeviceTypeLumo, scale);
        ASSERT_NE (page, nullptr);
        if (auto* editor = dynamic_cast<LumoComponent*> (page.get()))
            editor->getCabinetColumn()->refresh();
        if (auto* arcade = dynamic_cast<LumoArcadeComponent*> (page.get()))
            for (int i = 0; i < 4; ++i)
                arcade->timerCallback();
        juce::Component* load = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
                if (child->isVisible())
                {
                    load = child->getName() == "Load" ? child : load;
                    find (*child);
                }
        };
        find (*page);
        ASSERT_NE (load, nullptr) << view;
        check (juce::String (getPageClassName (view, DeviceTypeLumo)) + " with a cabinet from the computer", *page);
    }
    c.setCurrentCabinet ({});
}

// A window's own button colours stay its own: written into the shared skin,
// they turned the check boxes of every page opened afterwards purple.
TEST_F (ReadableText, AWindowLeavesThePagesColoursAlone)
{
    auto& pages = juce::LookAndFeel::getDefaultLookAndFeel();
    auto& shared = *BrevionLookAndFeel::getInstance();
    const auto before = pages.findColour (juce::TextButton::buttonColourId);
    const auto sharedBefore = shared.findColour (juce::TextButton::buttonColourId);
    {
        KestruneMessageWindow w ("Notice", "Connection lost.", {}, juce::Justification::centred);
        w.addOkButton ("OK");
        EXPECT_NE (w.getLookAndFeel().findColour (juce::TextButton::buttonColourId), before);
    }
    EXPECT_EQ (pages.findColour (juce::TextButton::buttonColourId), before);
    EXPECT_EQ (shared.findColour (juce::TextButton::buttonColourId), sharedBefore);
}

// Texts nobody gave a face (setup rows, lists, trees) take the program's;
// a disabled picture button is dimmed, never faded out of reading.
TEST_F (ReadableText, PlainTextsAndDisabledPicturesStayInTheProgramsLook)
{
    BrevionLookAndFeel laf;
    const auto programFace = BrevionAssets::typeface (BrevionAssets::Face::sans)->getName();
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (15.0f))->getName(), programFace);
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (15.0f, juce::Font::bold))->getName(),
               BrevionAssets::typeface (BrevionAssets::Face::sansBold)->getName());

    // Dimmed, yet with enough of the picture's light over black to be read.
    const auto shown = lookandfeeltest::pictureButtonMiddle (laf, juce::Colours::white, false);
    EXPECT_GE (shown.getBrightness(), 0.4f);
    EXPECT_LT (shown.getBrightness(), 0.9f);
}

// A catalogue row's download words, whose picture is drawn at a third of its
// size: as tall as any button caption must be.
TEST_F (ReadableText, CatalogueRowDownloadWordsAtThreeQuarters)
{
    std::atomic<double> progress { 0.0 };
    catalogue::CabElement row (&progress, {});
    CatalogueProduct product;
    product.name = "Big Box";
    product.cabSize = "4x12";
    const int rowHeight = juce::roundToInt (64 * scale);
    row.setSize (juce::roundToInt (400 * scale), rowHeight);
    row.show (0, product, catalogue::lumoRowGeometry (3, rowHeight, scale), scale, 0);

    juce::Label* words = nullptr;
    for (auto* child : row.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == "DOWNLOAD")
            words = label;
    ASSERT_NE (words, nullptr) << "no words for the download picture";
    const auto area = words->getBounds().getIntersection (row.getLocalBounds());
    const auto with = row.createComponentSnapshot (area, false, 1.0f);
    words->setText ({}, juce::dontSendNotification);
    const auto without = row.createComponentSnapshot (area, false, 1.0f);
    const auto ink = inkBounds (with, without);
    ASSERT_TRUE (ink.has_value());
    EXPECT_GE (ink->getHeight(), leastInkHeight ("DOWNLOAD"));
}

// A manager's LCD line names the step a musician waits on. Its face is thin,
// so its letters are measured by their cores (pixels that change by half the
// range): at least nine pixels at 0.75, taller where the page grows.
TEST_F (ReadableText, ManagerLcdWordsReadAndGrowWithThePage)
{
    using namespace managerqueue::texts;
    for (int view : { ViewMemoryManager, ViewPresetManager })
        for (int type : { DeviceTypeRX310, DeviceTypeLumo })
            for (const char* word : { writing, erasing, moving, busy, insert })
            {
                std::map<float, int> heightAt;
                for (float size : { scale, 1.0f })
                {
                    setGuiScale (size);
                    controller().setDeviceType (type);
                    auto page = createPage (view, type, size);
                    ASSERT_NE (page, nullptr);
                    juce::Label* lcd = nullptr;
                    for (auto* child : page->getChildren())
                        if (child->getName() == "Action")
                            lcd = dynamic_cast<juce::Label*> (child);
                    ASSERT_NE (lcd, nullptr) << view;
                    const auto area = lcd->getBounds();
                    lcd->setText (word, juce::dontSendNotification);
                    const auto core = inkOf (*page, area, labelText (*lcd), 128);
                    ASSERT_TRUE (core.has_value()) << word;
                    // The whole word shows inside its label.
                    EXPECT_GT (core->getX(), 0) << word;
                    EXPECT_LT (core->getRight(), area.getWidth()) << word;
                    heightAt[size] = core->getHeight();
                }
                EXPECT_GE (heightAt[scale], leastCaptionHeight) << view << " " << type << " " << word;
                EXPECT_GT (heightAt[1.0f], heightAt[scale]) << view << " " << type << " " << word;
            }
    setGuiScale (scale);
}

// The Lumo cabinet column's count and filter headers end before the column's
// right border line (x 630 of the page's picture at 1.0), at every size.
TEST_F (ReadableText, LumoCabinetHeadersEndInsideTheirColumn)
{
    constexpr int columnBorder = 630;
    for (float size : guiScales)
    {
        setGuiScale (size);
        controller().setDeviceType (DeviceTypeLumo);
        auto page = createPage (ViewEditor, DeviceTypeLumo, size);
        ASSERT_NE (page, nullptr);
        int seen = 0;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            if (! c.isVisible())
                return;
            for (auto* child : c.getChildren())
                visit (*child);
            auto* label = dynamic_cast<juce::Label*> (&c);
            if (label == nullptr
                || ! juce::StringArray { "Search label", "filter type Label", "filter location Label" }.contains (
                    label->getName()))
                return;
            ++seen;
            const auto text = label->getText();
            const auto area = page->getLocalArea (label, label->getLocalBounds());
            const int border = juce::roundToInt ((float) columnBorder * size);
            // The box ends before the line, so whatever the label shows stays inside.
            EXPECT_LE (area.getRight(), border) << text << " at " << size;
            const auto ink = inkOf (*page, area, labelText (*label));
            ASSERT_TRUE (ink.has_value()) << text;
            EXPECT_LE (area.getX() + ink->getRight(), border - 1) << text << " at " << size;
        };
        for (auto* child : page->getChildren())
            visit (*child);
        EXPECT_EQ (seen, 3) << size;
    }
    setGuiScale (scale);
}
