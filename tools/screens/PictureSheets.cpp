// Contact sheets of every embedded picture, and every frame of the strips.

#include "Screens.h"

#include "resources/EmbeddedResources.h"
#include "support/PictureManifest.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
using rx310test::ManifestPicture;
using rx310test::readPictureManifest;

// Shared by the sheets and the strips: the lookup fills size along with the bytes, and the decoder
// needs both.
juce::Image pictureOf (const juce::String& name)
{
    int size = 0;
    auto* data = EmbeddedResources::findResourceByName (name.toRawUTF8(), size);
    return BrevionAssets::image (data, size);
}

// Goes behind each picture on the sheets so that its transparent parts can be told from painted
// ones.
void checkerboard (juce::Graphics& g, juce::Rectangle<int> r)
{
    for (int y = r.getY(); y < r.getBottom(); y += 8)
        for (int x = r.getX(); x < r.getRight(); x += 8)
        {
            // x and y both move in steps of 8, so the sum's eighth changes parity from tile to
            // tile. From (4, 4), 8 / 8 is odd and the next tile's 16 / 8 even.
            g.setColour (((x + y) / 8) % 2 == 0 ? juce::Colour (0xff6a6a6a) : juce::Colour (0xff7a7a7a));
            // Tiles at the right and bottom edges are cut to r: an area 126 high ends in a row 6
            // high.
            g.fillRect (juce::Rectangle<int> (x, y, 8, 8).getIntersection (r));
        }
}
} // namespace

RX310_SCREEN (pictures)
{
    // The pictures do not scale: one set of sheets is enough.
    if (shot.scale() != 1.0f)
        return;
    // Placeholders stand for blocks that no view shows: left out.
    auto entries = readPictureManifest();
    entries.removeIf ([] (const ManifestPicture& p) { return p.kind == "placeholder"; });
    const int cols = 8, rows = 8, cellW = 200, cellH = 150;
    int page = 0;
    // One sheet holds 64 entries: 130 would start sheets at 0, 64 and 128.
    for (int start = 0; start < entries.size(); start += cols * rows, ++page)
    {
        juce::Image sheet (juce::Image::RGB, cols * cellW, rows * cellH, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff101010));
        for (int i = start; i < juce::jmin (entries.size(), start + cols * rows); ++i)
        {
            // Entry start + 10 lands in column 2, row 1, at x 400, y 150.
            auto cell = juce::Rectangle<int> (((i - start) % cols) * cellW, ((i - start) / cols) * cellH, cellW, cellH)
                            .reduced (4);
            auto image = pictureOf (entries[i].name);
            auto area = cell.withTrimmedBottom (16);
            checkerboard (g, area);
            // Frames lie one below the other, so the first is the top slice. frames divides here
            // and must be at least 1.
            auto frameH = image.getHeight() / entries[i].frames;
            g.drawImageWithin (image.getClippedImage ({ 0, 0, image.getWidth(), frameH }), area.getX(), area.getY(),
                               area.getWidth(), area.getHeight(), juce::RectanglePlacement::centred);
            g.setColour (juce::Colours::white);
            g.setFont (12.0f);
            g.drawFittedText (entries[i].name, cell.removeFromBottom (16), juce::Justification::centred, 1);
        }
        shot.save (sheet, "pictures-" + juce::String (page + 1));
    }

    // The strips, every frame side by side.
    juce::Array<ManifestPicture> strips;
    for (auto& e : entries)
        if (e.frames > 1)
            strips.add (e);
    const int frameCell = 48;
    int maxFrames = 0;
    for (auto& s : strips)
        maxFrames = juce::jmax (maxFrames, juce::jmin (s.frames, 36));
    juce::Image sheet (juce::Image::RGB, maxFrames * frameCell + 200, (int) strips.size() * frameCell, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101010));
    for (int i = 0; i < strips.size(); ++i)
    {
        auto image = pictureOf (strips[i].name);
        auto frameH = image.getHeight() / strips[i].frames;
        auto shown = juce::jmin (strips[i].frames, 36);
        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawText (strips[i].name, 4, i * frameCell, 196, frameCell, juce::Justification::centredLeft);
        for (int k = 0; k < shown; ++k)
        {
            // Strips longer than 36 frames are sampled evenly with both ends kept: of 128 frames,
            // k = 0 gives 0, k = 1 gives 3 and k = 35 gives 127.
            int frame = shown == strips[i].frames ? k : k * (strips[i].frames - 1) / (shown - 1);
            g.drawImageWithin (image.getClippedImage ({ 0, frame * frameH, image.getWidth(), frameH }),
                               200 + k * frameCell, i * frameCell, frameCell - 2, frameCell - 2,
                               juce::RectanglePlacement::centred);
        }
    }
    shot.save (sheet, "pictures-strips");
}
