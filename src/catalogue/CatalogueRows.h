#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// Geometry of the cabinet rows and the rating stars of both catalogue pages,
// at a page scale s (0.5, 0.75 or 1.0); every scaled number is rounded.
namespace catalogue
{
int scaled (int designPixels, double scale);

// The film-strip frame for a download progress 0..1 (clamped).
int downloadFrameForProgress (double progress);

// The words under a row's download picture for one of its frames, and where
// they go: centred under the picture, wider than it, so that they stay
// readable while the picture itself is drawn small.
juce::String downloadCaption (int frame);

// A cabinet row's name and size colours: teal on the list, light on the
// selection bar, where teal would not read.
juce::Colour rowNameColour (bool selected);
juce::Colour rowSizeColour (bool selected);
juce::Rectangle<int> downloadCaptionArea (juce::Rectangle<int> picture, double scale);
float downloadCaptionFontHeight (double scale);

// RX rows are painted; their two "buttons" are hit areas in row coordinates.
struct RXRowGeometry
{
    juce::Rectangle<int> downloadArea;    // hit area of the Download picture
    juce::Rectangle<int> downloadPicture; // where it is drawn, 10 further right
    juce::Rectangle<int> infoArea;        // hit area of the magnifier
    juce::Rectangle<int> infoPicture;
};
RXRowGeometry rxRowGeometry (double scale);

enum class RowHit
{
    None,
    Info,
    Download
};
RowHit rxRowHit (const RXRowGeometry& geometry, juce::Point<int> inRow);

// The RX row's frame: the progress frame on the requested preview, else 0.
int rxRowFrame (const juce::String& rowName, const juce::String& requestedName, double progress);

// Lumo rows carry two buttons, moved left when a scroll bar shows.
struct LumoRowGeometry
{
    juce::Rectangle<int> nameLabel;
    juce::Rectangle<int> sizeLabel;
    juce::Rectangle<int> infoButton;
    juce::Rectangle<int> downloadButton;
};
LumoRowGeometry lumoRowGeometry (int numRows, int rowHeight, double scale);

// The Lumo row button's frame: nullopt animates it from the download's
// progress (the row of the cabinet being fetched, empty when none is), the
// last frame on the loaded preview's row, else the first.
std::optional<int> lumoRowFrame (const juce::String& rowName, const juce::String& loadedPreviewName,
                                 const juce::String& downloadingName);

// Hover stars: which of the five to show (true), hide (false) or leave.
using StarVisibility = std::array<std::optional<bool>, 5>;

enum class StarPage
{
    Lumo,
    RX
};

// sourceStar is the star (0..4) the move came from, -1 for the page itself
// and -2 for any other component; pointer is in page coordinates.
StarVisibility starHover (StarPage page, double scale, bool rated, int sourceStar, juce::Point<int> pointer);

// Filled stars of a rating, whatever the service sent.
int filledStars (int rating);
} // namespace catalogue
