/*
 * Turns a catalogue page's state into pixels, film-strip frames and star visibility, without
 * drawing anything itself. Positions start as design pixels from the shared constants and go
 * through one rounding helper, so hit areas and pictures built for the same scale line up. The
 * frame functions compare a row's name with the name being fetched or loaded, and the chosen frame
 * can then be turned into a caption. Nothing is stored between calls: a new scale, row count or
 * pointer position simply means calling again.
 */
#include "catalogue/CatalogueRows.h"

#include "catalogue/CatalogueFacts.h"

namespace catalogue
{
int scaled (int designPixels, double scale)
{
    return juce::roundToInt (designPixels * scale);
}

// The inner limit holds the progress in 0..1 before it is multiplied, so 0.5 gives frame 15 of
// 0..30 and 1.7 gives 30.
int downloadFrameForProgress (double progress)
{
    return juce::jlimit (0, kDownloadLastFrame,
                         juce::roundToInt (juce::jlimit (0.0, 1.0, progress) * kDownloadLastFrame));
}

// The two end frames become words and the ones between become a percentage of the last frame:
// frame 15 reads "50%", frame 29 "97%".
juce::String downloadCaption (int frame)
{
    if (frame <= 0)
        return "DOWNLOAD";
    if (frame >= kDownloadLastFrame)
        return "READY";
    return juce::String (juce::roundToInt (100.0 * frame / kDownloadLastFrame)) + "%";
}

juce::Colour rowNameColour (bool selected)
{
    return selected ? juce::Colour (0xfff2f6f8) : juce::Colour (74, 178, 197);
}

juce::Colour rowSizeColour (bool selected)
{
    return selected ? juce::Colour (0xffbfe6ee) : juce::Colour (44, 148, 167);
}

// At scale 1.0 a 36 x 33 picture at (280, 10) has its centre at x 298 and its bottom at 43, so the
// 92 wide caption starts at x 252, y 47 and is 14 + 2 = 16 high.
juce::Rectangle<int> downloadCaptionArea (juce::Rectangle<int> picture, double scale)
{
    const int width = scaled (kRowDownloadCaptionWidth, scale);
    return { picture.getCentreX() - width / 2, picture.getBottom() + scaled (kRowDownloadCaptionGap, scale), width,
             juce::roundToInt (downloadCaptionFontHeight (scale)) + scaled (2, scale) };
}

float downloadCaptionFontHeight (double scale)
{
    return (float) (kRowDownloadCaptionHeight * scale);
}

RXRowGeometry rxRowGeometry (double scale)
{
    // The product is rounded once, after both factors: at scale 1.0 the 103 x 95 frame becomes 36
    // x 33.
    const int dw = juce::roundToInt (kDownloadStripWidth * kRowDownloadScale * scale);
    const int dh = juce::roundToInt (kDownloadFrameHeight * kRowDownloadScale * scale);
    RXRowGeometry g;
    g.downloadArea = { scaled (kRXDownloadAreaX, scale), scaled (kRowDownloadY, scale), dw, dh };
    g.downloadPicture = { scaled (kRXDownloadPictureX, scale), scaled (kRowDownloadY, scale), dw, dh };
    g.infoArea = { scaled (kRXInfoX, scale), scaled (kRowInfoHitY, scale), scaled (kLoupeWidth, scale),
                   scaled (kLoupeHeight, scale) };
    // Same x and size as the hit area; only the top differs, 15 design pixels instead of 10.
    g.infoPicture = g.infoArea.withY (scaled (kRowInfoY, scale));
    return g;
}

RowHit rxRowHit (const RXRowGeometry& geometry, juce::Point<int> inRow)
{
    // Rectangle::contains is half-open on both axes, as the rows want.
    if (geometry.downloadArea.contains (inRow))
        return RowHit::Download;
    if (geometry.infoArea.contains (inRow))
        return RowHit::Info;
    return RowHit::None;
}

int rxRowFrame (const juce::String& rowName, const juce::String& requestedName, double progress)
{
    // The empty test is needed because two empty names are equal: a blank row would otherwise show
    // progress while nothing is requested.
    if (rowName.isEmpty() || rowName != requestedName)
        return 0;
    return downloadFrameForProgress (progress);
}

LumoRowGeometry lumoRowGeometry (int numRows, int rowHeight, double scale)
{
    // Six rows or more take the shift. It is subtracted before scaling, so the magnifier goes from
    // 245 to 220 design pixels and the download button from 305 to 280.
    const int shift = numRows > kLumoRowsWithoutScrollBar ? kLumoScrollBarShift : 0;
    LumoRowGeometry g;
    // rowHeight is used as it comes, already in page pixels, while the margins taken from it are
    // scaled here.
    g.nameLabel = { scaled (kRowTextX, scale), scaled (kRowNameTop, scale), scaled (300, scale),
                    rowHeight - scaled (kRowNameTop, scale) };
    g.sizeLabel = { scaled (kRowTextX, scale), 0, scaled (300, scale), rowHeight - scaled (10, scale) };
    g.infoButton = { scaled (kLumoInfoX - shift, scale), scaled (kRowInfoY, scale), scaled (kLoupeWidth, scale),
                     scaled (kLoupeHeight, scale) };
    g.downloadButton = { scaled (kLumoDownloadX - shift, scale), scaled (kRowDownloadY, scale),
                         juce::roundToInt (kDownloadStripWidth * kRowDownloadScale * scale),
                         juce::roundToInt (kDownloadFrameHeight * kRowDownloadScale * scale) };
    return g;
}

std::optional<int> lumoRowFrame (const juce::String& rowName, const juce::String& loadedPreviewName,
                                 const juce::String& downloadingName)
{
    // Blank rows are settled first, since an empty downloadingName means no download and would
    // match them. The download is then tested before the loaded preview, so fetching the loaded
    // cabinet again still animates its row.
    if (rowName.isEmpty())
        return 0;
    if (rowName == downloadingName)
        return std::nullopt;
    return rowName == loadedPreviewName ? kDownloadLastFrame : 0;
}

// Entries left unset mean "leave this star as it is". A rated cabinet hides all five, whatever the
// pointer does.
StarVisibility starHover (StarPage page, double scale, bool rated, int sourceStar, juce::Point<int> pointer)
{
    StarVisibility v;
    if (rated)
    {
        v.fill (false);
        return v;
    }
    if (sourceStar >= 0 && sourceStar < kStars)
    {
        // The stars up to the pointer keep their state; the ones after it go.
        for (int k = sourceStar + 1; k < kStars; ++k)
            v[(size_t) k] = false;
        return v;
    }
    if (sourceStar != -1)
        return v;

    // Here the move came from the page itself, so visibility is worked out from the pointer. The
    // edges themselves count as outside.
    const auto* xs = page == StarPage::RX ? kRXStarX : kLumoStarX;
    const int y = page == StarPage::RX ? kRXStarY : kLumoStarY;
    const int left = scaled (xs[0], scale), right = scaled (xs[kStars - 1] + kStarWidth, scale);
    const int top = scaled (y, scale), bottom = scaled (y + kStarHeight, scale);
    const bool inside = scale > 0.0 && pointer.x > left && pointer.x < right && pointer.y > top && pointer.y < bottom;
    if (! inside)
    {
        v.fill (false);
        return v;
    }
    v[0] = true;
    bool showing = true;
    // Once one star fails the test, the later ones stay hidden. On the RX page at scale 1.0, x 930
    // is past 896 and 925 but not 953, so stars 0 to 2 show.
    for (int k = 1; k < kStars; ++k)
    {
        showing = showing && pointer.x > scaled (xs[k], scale);
        v[(size_t) k] = showing;
    }
    return v;
}

int filledStars (int rating)
{
    return juce::jlimit (0, kMaxRating, rating);
}
} // namespace catalogue
