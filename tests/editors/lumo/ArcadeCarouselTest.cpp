/*
 * Checks the arcade page's carousel rules as plain functions, mostly through tables of inputs and
 * expected values. A carousel shows five rows with the selection in the middle, and the functions
 * decide what each row holds, which way a change slides, and what a click or wheel movement does.
 * Positions count from 0 and item ids from 1, while -1 stands for an empty row, no selection or no
 * arrow. The remaining tests cover the search key and the geometry of pictures, hit areas and the
 * page.
 */
#include "editors/lumo/ArcadeCarousel.h"
#include "editors/lumo/CabinetUnit.h"

#include <gtest/gtest.h>

using namespace lumo::arcade;
using Rows = std::array<int, numRows>;

TEST (ArcadeCarousel, RoomAndMicrophoneRowsWrapAroundTheSelection)
{
    struct Row
    {
        int id;
        Rows rows;
    };
    // Row k shows position (id - 1 + k - 2) modulo 8. For id 1 the top row is -2, which wraps to
    // 6.
    const Row rows[] = { { 1, { 6, 7, 0, 1, 2 } },
                         { 2, { 7, 0, 1, 2, 3 } },
                         { 3, { 0, 1, 2, 3, 4 } },
                         { 5, { 2, 3, 4, 5, 6 } },
                         { 8, { 5, 6, 7, 0, 1 } } };
    for (const auto& r : rows)
    {
        EXPECT_EQ (roomRows (r.id), r.rows) << r.id;
        // Eight microphones: item i is microphone i.
        EXPECT_EQ (microphoneRows (r.id - 1, 8), r.rows) << r.id;
    }
}

// A cabinet naming fewer microphones: the rows wrap over the ones it names,
// so the row above the first shows the last, which a click on it chooses.
TEST (ArcadeCarousel, MicrophoneRowsWrapOverTheNamedOnes)
{
    struct Row
    {
        const char* what;
        int selected, count;
        Rows rows;
    };
    // Two items repeat to fill the five rows, but a single item stands alone. With nothing
    // selected among three, the middle stays empty, the row below starts at item 0 and the row
    // above ends at item 2.
    const Row rows[] = {
        { "first of three", 0, 3, { 1, 2, 0, 1, 2 } },   { "last of three", 2, 3, { 0, 1, 2, 0, 1 } },
        { "first of two", 0, 2, { 0, 1, 0, 1, 0 } },     { "the only one", 0, 1, { -1, -1, 0, -1, -1 } },
        { "none named", -1, 0, { -1, -1, -1, -1, -1 } }, { "one the cabinet does not name", -1, 3, { 1, 2, -1, 0, 1 } },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (microphoneRows (r.selected, r.count), r.rows) << r.what;
        // A click on row 1 or 3 is a step back or forward: it lands on what the row shows.
        if (r.count > 1)
        {
            // This holds without a selection too: from -1 of three, back lands on 2 and forward on
            // 0. A count of 0 or 1 is left out because its neighbouring rows are empty.
            EXPECT_EQ (lumo::cabinet::stepItemIndex (r.selected, r.count, false), r.rows[1]) << r.what;
            EXPECT_EQ (lumo::cabinet::stepItemIndex (r.selected, r.count, true), r.rows[3]) << r.what;
        }
    }
}

TEST (ArcadeCarousel, CabinetRowsForEveryListShape)
{
    struct Row
    {
        const char* what;
        int selected, total;
        Rows positions;
        bool message;
    };
    // The message goes with an empty middle row. A total of 0 wins over a stale selection of 3,
    // and a current cabinet missing from the five results still leaves its neighbours 3, 4, 0 and
    // 1 in view.
    const Row rows[] = {
        { "no result", -1, 0, { -1, -1, -1, -1, -1 }, true },
        { "no result, stale selection", 3, 0, { -1, -1, -1, -1, -1 }, true },
        { "one result that is current", 0, 1, { -1, -1, 0, -1, -1 }, false },
        { "current filtered out of five", -1, 5, { 3, 4, -1, 0, 1 }, true },
        { "first of ten wraps above", 0, 10, { 8, 9, 0, 1, 2 }, false },
        { "last of ten wraps below", 9, 10, { 7, 8, 9, 0, 1 }, false },
        { "two results", 1, 2, { 1, 0, 1, 0, 1 }, false },
        { "middle", 4, 10, { 2, 3, 4, 5, 6 }, false },
    };
    for (const auto& r : rows)
    {
        const auto shown = cabinetRows (r.selected, r.total);
        EXPECT_EQ (shown.positions, r.positions) << r.what;
        EXPECT_EQ (shown.messageInMiddle, r.message) << r.what;
        EXPECT_EQ (shown.row1(), r.positions[1]) << r.what;
        EXPECT_EQ (shown.row3(), r.positions[3]) << r.what;
    }
}

TEST (ArcadeCarousel, StepsSlideOneRowAndJumpsDoNot)
{
    struct CabinetStep
    {
        int selected, next, total, slide;
    };
    // Going from 0 to 9 of ten is one step back through the wrap. From 5 to 7 is a jump, and from
    // -1 there is no row to slide from, so both give 0.
    const CabinetStep cabinetSteps[] = {
        { 5, 4, 10, previousSlide },
        { 0, 9, 10, previousSlide },
        { 5, 6, 10, nextSlide },
        { 9, 0, 10, nextSlide },
        { 5, 7, 10, 0 },
        { -1, 3, 10, 0 },
    };
    for (const auto& s : cabinetSteps)
        EXPECT_EQ (cabinetSlide (s.selected, s.next, s.total), s.slide) << s.selected << " -> " << s.next;

    // Microphones slide between the box's items: past the last of three is the
    // first. With two, both neighbours are one item: the step's way decides.
    struct MicStep
    {
        int from, to, count, step, slide;
    };
    // The fourth value is the direction of the user's step, 0 when there was none. With three
    // items the positions are enough: 2 to 0 is forward. With two, 0 to 1 fits both ways, so
    // without a step nothing slides. A step cannot force a slide from -1 or onto the same item.
    const MicStep micSteps[] = {
        { 2, 3, 8, 0, nextSlide },
        { 7, 0, 8, 0, nextSlide },
        { 3, 2, 8, 0, previousSlide },
        { 0, 7, 8, 0, previousSlide },
        { 1, 3, 8, 0, 0 },
        { 4, 4, 8, 0, 0 },
        { 2, 0, 3, 0, nextSlide },
        { 0, 2, 3, 0, previousSlide },
        { 2, 0, 3, nextSlide, nextSlide },
        { 0, 2, 3, previousSlide, previousSlide },
        { -1, 0, 3, nextSlide, 0 },
        { 0, 1, 2, nextSlide, nextSlide },
        { 1, 0, 2, nextSlide, nextSlide },
        { 0, 1, 2, previousSlide, previousSlide },
        { 1, 0, 2, previousSlide, previousSlide },
        { 0, 1, 2, 0, 0 },
        { 0, 0, 1, nextSlide, 0 },
    };
    for (const auto& s : micSteps)
        EXPECT_EQ (microphoneSlide (s.from, s.to, s.count, s.step), s.slide)
            << s.from << " -> " << s.to << " of " << s.count << " step " << s.step;

    // Ids run from 1 to 8 and wrap at both ends; stepping back from 0, which is no item, also
    // gives 8.
    EXPECT_EQ (stepItemId (1, false), 8);
    EXPECT_EQ (stepItemId (0, false), 8);
    EXPECT_EQ (stepItemId (5, false), 4);
    EXPECT_EQ (stepItemId (8, true), 1);
    EXPECT_EQ (stepItemId (3, true), 4);
}

TEST (ArcadeCarousel, UserImpulseSourcesAreAnsweredWithTheDeviceSlots)
{
    // Runs past both ends of the range 1 to 5. An empty optional never equals 0, so the first
    // check also proves that there is an answer.
    for (int source = -1; source <= 8; ++source)
    {
        const auto answer = simuModeAnswer (source);
        if (source >= 1 && source <= 5)
            EXPECT_EQ (answer, 0) << source;
        else
            EXPECT_FALSE (answer.has_value()) << source;
    }
}

TEST (ArcadeCarousel, ClicksOpenKeepOrCloseTheFlyCase)
{
    struct Row
    {
        ClickOn target;
        int page;
        bool inside;
        // Empty means the page stays as it is, which differs from PageRack, the value that closes
        // the case.
        std::optional<int> to;
    };
    // The cabinet zone opens its page from the rack and closes it when clicked again. An arrow
    // keeps its own page open, but with another page showing it leads back to the rack.
    const Row rows[] = {
        { ClickOn::Mask, PageCabinets, false, std::nullopt },
        { ClickOn::FlyCaseContent, PageRooms, false, std::nullopt },
        { ClickOn::ChangeRoom, PageRack, false, std::nullopt },
        { ClickOn::MicrophoneZone, PageRack, false, PageMicrophones },
        { ClickOn::CabinetZone, PageRack, true, PageCabinets },
        { ClickOn::CabinetZone, PageCabinets, false, PageRack },
        { ClickOn::CabinetArrow, PageCabinets, false, std::nullopt },
        { ClickOn::CabinetArrow, PageMicrophones, false, PageRack },
        { ClickOn::MicrophoneArrow, PageMicrophones, false, std::nullopt },
        { ClickOn::MicrophoneArrow, PageRooms, false, PageRack },
        { ClickOn::Other, PageCabinetInfo, false, PageRack },
    };
    for (const auto& r : rows)
        EXPECT_EQ (pageAfterClick (r.target, r.page, r.inside), r.to) << (int) r.target << " on " << r.page;
}

TEST (ArcadeCarousel, WheelClicksTheArrowOfTheZone)
{
    struct Row
    {
        WheelOn origin;
        int page;
        float deltaY;
        bool inside;
        int arrow;
    };
    // Arrows come in pairs: 0 and 1 for rooms, 2 and 3 for cabinets, 4 and 5 for microphones. A
    // negative deltaY takes the second of the pair, anything else the first, so 0.0 on the
    // cabinets gives 2. The cabinet zone also needs the pointer inside; the microphone zone does
    // not.
    const Row rows[] = {
        { WheelOn::FlyCaseContent, PageRooms, -1.0f, false, 1 },
        { WheelOn::FlyCaseContent, PageRooms, 1.0f, false, 0 },
        { WheelOn::FlyCaseContent, PageCabinets, 0.0f, false, 2 },
        { WheelOn::FlyCaseContent, PageCabinetInfo, -0.5f, false, 3 },
        { WheelOn::FlyCaseContent, PageMicrophones, -1.0f, false, 5 },
        { WheelOn::FlyCaseContent, PageRack, -1.0f, false, -1 },
        { WheelOn::CabinetZone, PageRack, -1.0f, true, 3 },
        { WheelOn::CabinetZone, PageRack, -1.0f, false, -1 },
        { WheelOn::MicrophoneZone, PageRack, 1.0f, false, 4 },
        { WheelOn::ChangeRoom, PageRack, -1.0f, false, 1 },
        { WheelOn::Other, PageRooms, -1.0f, false, -1 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (wheelArrow (r.origin, r.page, r.deltaY, r.inside), r.arrow) << (int) r.origin << " " << r.deltaY;
}

TEST (ArcadeCarousel, SearchKeyIsCtrlFAlone)
{
    using M = juce::ModifierKeys;
    // The letter counts in either case, with or without a text character.
    EXPECT_TRUE (isSearchKey (juce::KeyPress ('F', M::ctrlModifier, 0)));
    EXPECT_TRUE (isSearchKey (juce::KeyPress ('f', M::ctrlModifier, 'f')));
    EXPECT_FALSE (isSearchKey (juce::KeyPress ('F', M::ctrlModifier | M::shiftModifier, 0)));
    EXPECT_FALSE (isSearchKey (juce::KeyPress ('F', M::ctrlModifier | M::altModifier, 0)));
    EXPECT_FALSE (isSearchKey (juce::KeyPress ('F', 0, 'f')));
    EXPECT_FALSE (isSearchKey (juce::KeyPress ('G', M::ctrlModifier, 0)));
}

TEST (ArcadeCarousel, FrontPictureStandsToItsRealHeight)
{
    struct Row
    {
        const char* what;
        int hauteur, hauteurCm, offsetY;
        int x, y, w, h;
    };
    // 300 px for 100 cm is 3 px per cm, which keeps the picture at 400 x 300. The default 208 px
    // for 76 cm scales it by 3 * 76 / 208, about 1.096, giving 438 x 329. An unusable height
    // replaces the whole geometry, offset included: those rows pass 100 yet land at the same y of
    // 402.
    const Row rows[] = {
        { "default geometry", 208, 76, 265, 290, 402, 438, 329 },
        { "height 0 takes the default", 0, 76, 100, 290, 402, 438, 329 },
        { "height in cm 0 takes the default", 208, 0, 100, 290, 402, 438, 329 },
        { "negative height takes the default", -5, 76, 100, 290, 402, 438, 329 },
        { "3 px per cm", 300, 100, 200, 510 - 200, 692 - 200, 400, 300 },
    };
    for (const auto& r : rows)
    {
        const auto p = placeFrontPicture (400, 300, { r.hauteur, r.hauteurCm, r.offsetY });
        // A height of 0 must be replaced before it is divided by, or the scale would be infinite.
        EXPECT_TRUE (std::isfinite (p.scale)) << r.what;
        EXPECT_EQ (juce::Rectangle<int> (p.x, p.y, p.w, p.h), juce::Rectangle<int> (r.x, r.y, r.w, r.h)) << r.what;
    }
}

TEST (ArcadeCarousel, HitAreaCoversOnlyOpaquePixels)
{
    juce::Image clear (juce::Image::ARGB, 40, 30, true);
    EXPECT_TRUE (opaqueBox (clear).isEmpty());
    // An empty box must give an area that nothing hits, not even a pointer exactly on the
    // picture's corner.
    const auto none = hitArea ({ 100, 100 }, opaqueBox (clear), 2.0f);
    for (auto p : { juce::Point<float> (100, 100), juce::Point<float> (120, 110), juce::Point<float> (0, 0) })
        EXPECT_FALSE (pointerInside (none, p));

    juce::Image picture (juce::Image::ARGB, 40, 30, true);
    picture.setPixelAt (10, 5, juce::Colours::red);
    picture.setPixelAt (30, 25, juce::Colours::red);
    // The size is the distance between the outermost opaque pixels: 30 - 10 and 25 - 5.
    EXPECT_EQ (opaqueBox (picture), juce::Rectangle<int> (10, 5, 20, 20));
    const auto area = hitArea ({ 100, 50 }, opaqueBox (picture), 0.5f);
    // The box is scaled first and then moved: 100 + 10 * 0.5 = 105, 50 + 5 * 0.5 = 52.5, and 20 *
    // 0.5 = 10 for each side.
    EXPECT_EQ (area, juce::Rectangle<float> (105, 52.5f, 10, 10));
    EXPECT_TRUE (pointerInside (area, { 106, 55 }));
    EXPECT_FALSE (pointerInside (area, { 115, 55 })); // the 1 x 1 square must fit
    EXPECT_FALSE (pointerInside (area, { 100, 55 }));
}

TEST (ArcadeCarousel, PageSizeAndClearButton)
{
    EXPECT_EQ (pageSize (0.5f), juce::Point<int> (616, 490));
    // Rounded, not cut off: 1233 * 0.75 is 924.75 and gives 925.
    EXPECT_EQ (pageSize (0.75f), juce::Point<int> (925, 735));
    EXPECT_EQ (pageSize (1.0f), juce::Point<int> (1233, 980));
    EXPECT_EQ (clearButtonBounds ({}), juce::Rectangle<int> (1181, 107, 19, 19));
    // With text the button shrinks from 19 to 15 and moves by 2 both ways, so its centre stays
    // put.
    EXPECT_EQ (clearButtonBounds ("ab"), juce::Rectangle<int> (1183, 109, 15, 15));
}
