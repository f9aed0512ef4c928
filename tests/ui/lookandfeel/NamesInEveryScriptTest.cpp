// Names in any language: every character a user gave a name is drawn, on
// every road a name takes to the screen. A character drawn is one whose
// removal changes the picture.

#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/SystemFaces.h"
#include "ui/widgets/BrevionListBox.h"

#include <cstring>
#include <functional>
#include <thread>

namespace scripts
{
using Draw = std::function<juce::Image (const juce::String&)>;

juce::Image canvas (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics (image).fillAll (juce::Colours::white);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.pixelStride * a.getWidth())) != 0)
            return false;
    return true;
}

BrevionLookAndFeel& skin()
{
    auto& lf = *BrevionLookAndFeel::getInstance();
    lf.mScaleFactor = 0.75f;
    return lf;
}

juce::Image snapshot (juce::Component& c)
{
    c.setLookAndFeel (&skin());
    auto image = canvas (c.getWidth(), c.getHeight());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    c.setLookAndFeel (nullptr);
    return image;
}

// One row of a manager's list: the computer's (plain) or the device's (slots).
juce::Image listRow (const juce::String& text, bool slots)
{
    BrevionListBox list (slots, false, false, false, 128);
    list.setBounds (0, 0, 420, 200);
    BrevionListItem item;
    item.mName = text;
    item.mKind = ItemNameOnly;
    list.mItems.add (item);
    auto image = canvas (420, 26);
    juce::Graphics g (image);
    list.paintListBoxItem (0, g, 420, 26, false);
    return image;
}

struct Road
{
    const char* what;
    Draw draw;
};

std::vector<Road> roads()
{
    return {
        { "popup-menu item",
          [] (const juce::String& text)
          {
              auto image = canvas (420, 22);
              juce::Graphics g (image);
              skin().drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, text, {}, nullptr,
                                        nullptr);
              return image;
          } },
        { "file-browser row",
          [] (const juce::String& text)
          {
              juce::TimeSliceThread thread ("unused");
              juce::DirectoryContentsList contents (nullptr, thread);
              juce::FileListComponent list (contents);
              auto image = canvas (420, 22);
              juce::Graphics g (image);
              skin().drawFileBrowserRow (g, 420, 22, {}, text + ".brp", nullptr, {}, {}, false, false, 0, list);
              return image;
          } },
        { "list-box row", [] (const juce::String& text) { return listRow (text, false); } },
        { "device slot row", [] (const juce::String& text) { return listRow (text, true); } },
        { "text field",
          [] (const juce::String& text)
          {
              juce::TextEditor field;
              field.setBounds (0, 0, 420, 26);
              field.setText (text, false);
              return snapshot (field);
          } },
        { "combo box",
          [] (const juce::String& text)
          {
              juce::ComboBox box;
              box.setBounds (0, 0, 420, 24);
              box.setLookAndFeel (&skin());
              box.addItem (text, 1);
              box.setSelectedId (1, juce::dontSendNotification);
              return snapshot (box);
          } },
        { "display face",
          [] (const juce::String& text)
          {
              auto image = canvas (420, 30);
              juce::Graphics g (image);
              g.setColour (juce::Colours::black);
              g.setFont (BrevionAssets::font (BrevionAssets::Face::display, 24.0f));
              g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
              return image;
          } },
    };
}

// As in the program: the skin is the default look, so a font nobody chose
// comes out in the program's face, in the skin's colours.
struct NamesInEveryScript : ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&skin()); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};

const char* const userNames[] = { "Sunday’s lead", "V30 – SM57", "Кабинет 1", "Ελληνικά", "Łódź €" };
} // namespace scripts

using namespace scripts;

TEST_F (NamesInEveryScript, EveryCharacterOfANameHasInkOnEveryRoad)
{
    for (const auto& road : roads())
    {
        for (const auto* utf8 : userNames)
        {
            const auto name = juce::String::fromUTF8 (utf8);
            const auto whole = road.draw (name);
            for (int i = 0; i < name.length(); ++i)
            {
                if (name[i] <= 0xff)
                    continue;
                SCOPED_TRACE (juce::String (road.what) + ": \"" + name + "\" without U+"
                              + juce::String::toHexString ((int) name[i]).toUpperCase());
                const auto without = name.substring (0, i) + name.substring (i + 1);
                EXPECT_FALSE (samePixels (whole, road.draw (without)));
            }
        }
    }
}

// Two names that differ only in letters outside Latin-1 are told apart, and
// a menu row grows with them.
TEST_F (NamesInEveryScript, NamesInOtherAlphabetsAreToldApartAndMeasured)
{
    const auto a = juce::String::fromUTF8 ("Кабинет"), b = juce::String::fromUTF8 ("Ελληνικά");
    for (const auto& road : roads())
    {
        SCOPED_TRACE (road.what);
        EXPECT_FALSE (samePixels (road.draw (a), road.draw (b)));
    }
    int shortW = 0, longW = 0, h = 0;
    skin().getIdealPopupMenuItemSize ("Lead ", false, 22, shortW, h);
    skin().getIdealPopupMenuItemSize ("Lead " + a, false, 22, longW, h);
    EXPECT_GT (longW, shortW + 40);
}

// Letters from the system's face stand as high as the program's own: a
// Cyrillic or Greek capital beside its Latin twin, in every face.
TEST_F (NamesInEveryScript, BorrowedCapitalsStandAsHighAsTheFacesOwn)
{
    using BrevionAssets::Face;
    for (auto face : { Face::sans, Face::sansBold, Face::sansItalic, Face::sansBoldItalic, Face::display })
    {
        auto typeface = BrevionAssets::typeface (face);
        ASSERT_NE (typeface, nullptr);
        auto inkHeight = [&] (juce::juce_wchar c)
        {
            juce::Path p;
            EXPECT_TRUE (typeface->getOutlineForGlyph ((int) c, p));
            return p.getBounds().getHeight();
        };
        for (const auto& [borrowed, own] :
             { std::pair<juce::juce_wchar, juce::juce_wchar> { 0x041a, 'K' }, { 0x0395, 'E' }, { 0x0141, 'L' } })
        {
            SCOPED_TRACE (juce::String::toHexString ((int) borrowed) + " in face " + juce::String ((int) face));
            // Ł has its stroke within the capital's height.
            EXPECT_NEAR (inkHeight (borrowed) / inkHeight (own), 1.0f, 0.1f);
        }
    }
}

// A character that no face of the system holds is drawn as a box, never as
// nothing; control characters take no room, as before.
TEST_F (NamesInEveryScript, AnUnknownCharacterIsABoxAndControlsTakeNoRoom)
{
    const juce::juce_wchar unknown = 0x10fffd; // private use: in no face
    ASSERT_TRUE (systemfaces::fileFor (unknown, false).isEmpty());
    ASSERT_FALSE (systemfaces::fileFor (0x041a, false).isEmpty()) << "no system face holds Cyrillic";

    auto typeface = BrevionAssets::typeface (BrevionAssets::Face::sans);
    const auto plain = typeface->getStringWidth ("ab");
    EXPECT_GT (typeface->getStringWidth (juce::String ("a") + juce::String::charToString (unknown) + "b"), plain);
    juce::Path box;
    EXPECT_TRUE (typeface->getOutlineForGlyph ((int) unknown, box));
    EXPECT_FALSE (box.isEmpty());
    EXPECT_FLOAT_EQ (typeface->getStringWidth ("a\tb"), plain);
    EXPECT_FLOAT_EQ (typeface->getStringWidth (juce::String ("a") + juce::String::charToString (0x200b) + "b"), plain);
}

// Texts are measured off the message thread too (a worker laying out a
// name): borrowing glyphs from several threads at once gives every one the
// same width.
TEST_F (NamesInEveryScript, GlyphsAreBorrowedSafelyFromSeveralThreads)
{
    auto typeface = BrevionAssets::typeface (BrevionAssets::Face::sansBold);
    const auto text = juce::String::fromUTF8 ("Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ ϴ ϵ ϶ Ϸ ϸ Ϲ Ϻ ϻ ϼ Ͻ Ͼ Ͽ");
    std::vector<float> widths (4, 0.0f);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < widths.size(); ++i)
        threads.emplace_back ([&, i] { widths[i] = typeface->getStringWidth (text); });
    for (auto& t : threads)
        t.join();
    for (auto w : widths)
        EXPECT_FLOAT_EQ (w, typeface->getStringWidth (text));
    EXPECT_GT (widths[0], 0.0f);
}
