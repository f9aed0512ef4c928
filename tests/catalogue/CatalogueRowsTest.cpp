/*
 * Pins down how catalogue rows are laid out and drawn for the RX and Lumo pages. Geometry
 * functions turn a scale into whole-pixel rectangles, and for RX the same geometry is then handed
 * to the hit test with a point. Frame functions choose the download picture from the row's name,
 * the loaded name and the state of loading. The star functions decide which of five stars light up
 * under the pointer and how many a rating fills. All expected values are literal pixels or frame
 * numbers, so a change of layout or rounding shows up here.
 */
#include "catalogue/CatalogueRows.h"

#include <gtest/gtest.h>

using namespace catalogue;

TEST (CatalogueRows, RXHitAreasAtScaleOne)
{
    const auto g = rxRowGeometry (1.0);
    EXPECT_EQ (g.downloadArea, juce::Rectangle<int> (270, 10, 36, 33));
    EXPECT_EQ (g.downloadPicture.getX(), 280);
    EXPECT_EQ (g.infoArea, juce::Rectangle<int> (220, 10, 30, 24));

    struct Row
    {
        int x, y;
        RowHit hit;
    };
    // The right and bottom edges are outside. The info area starts at 220 and is 30 wide, so 249
    // hits and 250 misses; the download area covers x 270 to 305 and y 10 to 42. Between them, 250
    // to 269 belongs to neither.
    const Row rows[] = {
        { 220, 10, RowHit::Info },     { 249, 33, RowHit::Info }, { 250, 20, RowHit::None },
        { 260, 20, RowHit::None },     { 269, 20, RowHit::None }, { 270, 10, RowHit::Download },
        { 305, 42, RowHit::Download }, { 306, 20, RowHit::None }, { 230, 34, RowHit::None },
        { 280, 9, RowHit::None },
    };
    for (const auto& r : rows)
        EXPECT_EQ (rxRowHit (g, { r.x, r.y }), r.hit) << r.x << "," << r.y;
}

TEST (CatalogueRows, RXAreasScale)
{
    const auto half = rxRowGeometry (0.5);
    EXPECT_EQ (half.downloadArea.getX(), 135);
    EXPECT_EQ (half.infoArea, juce::Rectangle<int> (110, 5, 15, 12));
    // At half scale the info area ends at x 124 and the download area begins at 135, so 130 falls
    // in the gap.
    EXPECT_EQ (rxRowHit (half, { 130, 8 }), RowHit::None); // 260 at scale 1
    const auto threeQuarters = rxRowGeometry (0.75);
    EXPECT_EQ (threeQuarters.infoArea.getX(), 165);
    // 270 * 0.75 is 202.5, a tie; rounding halves up would give 203.
    EXPECT_EQ (threeQuarters.downloadArea.getX(), 202); // halves to even, as juce::roundToInt
}

TEST (CatalogueRows, DownloadFrames)
{
    // Frames run from 0 to 30, so progress 0.5 gives 15. Progress counts only for the row whose
    // name matches the second argument; another row stays at 0 even at full progress.
    EXPECT_EQ (rxRowFrame ("Big Box", "Big Box", 0.5), 15);
    EXPECT_EQ (rxRowFrame ("Big Box", "Big Box", 1.0), 30);
    EXPECT_EQ (rxRowFrame ("Big Box", "Big Box", 0.0), 0);
    EXPECT_EQ (rxRowFrame ("Other", "Big Box", 1.0), 0);
    EXPECT_EQ (rxRowFrame ("", "", 1.0), 0) << "the empty record never looks loaded";
    // Progress outside 0 to 1 is limited to the first or last frame.
    EXPECT_EQ (downloadFrameForProgress (-1.0), 0);
    EXPECT_EQ (downloadFrameForProgress (7.0), 30);

    // Lumo rows: the loaded preview READY, the cabinet being fetched animated, any other row idle.
    EXPECT_EQ (lumoRowFrame ("Big Box", "Big Box", {}), std::optional<int> (30));
    // The arguments are the row, the loaded cabinet and the one being fetched. A match with the
    // fetched one wins over a match with the loaded one, and the empty optional means there is no
    // fixed frame to show.
    EXPECT_EQ (lumoRowFrame ("Big Box", "Big Box", "Big Box"), std::nullopt);
    EXPECT_EQ (lumoRowFrame ("Big Box", "Zed", "Big Box"), std::nullopt);
    EXPECT_EQ (lumoRowFrame ("Zed", "Zed", "Big Box"), std::optional<int> (30)) << "still the loaded one";
    EXPECT_EQ (lumoRowFrame ("Other", "Big Box", {}), std::optional<int> (0));
    EXPECT_EQ (lumoRowFrame ("Other", "Big Box", "Zed"), std::optional<int> (0));
    // All three names are equal here, yet the row is idle: an empty name must not count as loaded
    // or as being fetched.
    EXPECT_EQ (lumoRowFrame ("", "", ""), std::optional<int> (0));
}

TEST (CatalogueRows, LumoButtonsMoveForTheScrollBar)
{
    struct Row
    {
        int rows;
        double scale;
        int infoX, downloadX;
    };
    // With six rows both buttons sit 25 pixels further left than with five, at scale 1. Halves go
    // to even here too: 245 * 0.5 = 122.5 gives 122 and 305 * 0.5 = 152.5 gives 152.
    const Row table[] = { { 5, 1.0, 245, 305 }, { 6, 1.0, 220, 280 }, { 5, 0.5, 122, 152 }, { 6, 0.75, 165, 210 } };
    for (const auto& r : table)
    {
        const auto g = lumoRowGeometry (r.rows, 60, r.scale);
        EXPECT_EQ (g.infoButton.getX(), r.infoX) << r.rows << " rows at " << r.scale;
        EXPECT_EQ (g.downloadButton.getX(), r.downloadX) << r.rows << " rows at " << r.scale;
    }
    const auto g = lumoRowGeometry (5, 60, 1.0);
    EXPECT_EQ (g.downloadButton.getWidth(), 36);
    EXPECT_EQ (g.downloadButton.getHeight(), 33);
    EXPECT_EQ (g.sizeLabel.getHeight(), 50);
}

namespace
{
// Writes one character per star: 1 for on, 0 for off and - for an empty optional, which leaves
// that star undecided. The optional is tested before it is dereferenced, since reading an empty
// one is undefined.
juce::String shown (const StarVisibility& v)
{
    juce::String s;
    for (const auto& star : v)
        s << (star ? (*star ? "1" : "0") : "-");
    return s;
}
} // namespace

TEST (CatalogueRows, StarHoverTable)
{
    struct Row
    {
        StarPage page;
        double scale;
        bool rated;
        int source;
        int x, y;
        const char* expected;
    };
    // Source -1 goes by the pointer position, lighting the stars up to it. A source from 0 to 4
    // leaves that star and those before it undecided and turns the later ones off, so 2 gives
    // "---00". Source -2 decides nothing. In the rated rows all five are off, whatever the source.
    // At scale 0.5 the point 455, 445 stands for 910, 890 at full size.
    const Row rows[] = {
        { StarPage::RX, 1.0, false, -1, 870, 890, "10000" },
        { StarPage::RX, 1.0, false, -1, 897, 890, "11000" },
        { StarPage::RX, 1.0, false, -1, 1009, 890, "11111" },
        { StarPage::RX, 1.0, false, -1, 868, 890, "00000" }, // on the edge is outside
        { StarPage::RX, 1.0, false, -1, 900, 913, "00000" },
        { StarPage::RX, 0.5, false, -1, 455, 445, "11000" },
        { StarPage::RX, 0.75, false, -1, 740, 667, "11111" },
        { StarPage::RX, 1.0, false, 2, 0, 0, "---00" },
        { StarPage::RX, 1.0, false, 4, 0, 0, "-----" },
        { StarPage::RX, 1.0, false, -2, 900, 890, "-----" },
        { StarPage::RX, 1.0, true, -1, 900, 890, "00000" },
        { StarPage::RX, 1.0, true, 1, 0, 0, "00000" },
        { StarPage::Lumo, 1.0, false, -1, 960, 900, "11000" },
        { StarPage::Lumo, 1.0, false, -1, 900, 900, "00000" },
        { StarPage::Lumo, 0.5, false, -1, 532, 452, "11111" },
        { StarPage::Lumo, 1.0, false, 0, 0, 0, "-0000" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (shown (starHover (r.page, r.scale, r.rated, r.source, { r.x, r.y })), juce::String (r.expected))
            << (r.page == StarPage::RX ? "RX " : "Lumo ") << r.scale << " source " << r.source << " at " << r.x << ","
            << r.y;
}

TEST (CatalogueRows, FilledStarsStayInTheRow)
{
    // A rating outside 0 to 5 is limited to the nearest end.
    EXPECT_EQ (filledStars (-3), 0);
    EXPECT_EQ (filledStars (4), 4);
    EXPECT_EQ (filledStars (9), 5);
}
