// Captions printed into a page's picture, as a hardware panel prints them.

#include <gtest/gtest.h>

#include "editors/rx310/RXLayout.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <cmath>

// A panel switched off is dimmed by a cover laid over it: a caption of one
// of its controls must end under that cover, or its last letters stay bright
// beside the dimmed panel.
TEST (BakedCaptions, ThePentodeCaptionEndsUnderTheAmplifierCover)
{
    const auto* cover = rxlayout::find ("amplifier cover 1");
    const auto* pentode = rxlayout::find ("Power Amp Pentode Switch");
    ASSERT_NE (cover, nullptr);
    ASSERT_NE (pentode, nullptr);
    const std::pair<float, const char*> pages[] = { { 0.5f, "backgroundrx310_50_png" },
                                                    { 0.75f, "backgroundrx310_75_png" },
                                                    { 1.0f, "backgroundrx310_normal_png" } };
    for (const auto& [s, name] : pages)
    {
        SCOPED_TRACE (name);
        const auto picture = BrevionAssets::picture (name);
        ASSERT_TRUE (picture.isValid());
        // The strip right of the cover, from the switch down past its caption:
        // only the panel's dark fill and its grey frame line.
        const int right = (int) std::ceil ((float) (cover->x + cover->w) * s);
        float brightest = 0.0f;
        for (int y = (int) ((float) pentode->y * s); y < (int) ((float) (pentode->y + 100) * s); ++y)
            for (int x = right; x < (int) ((float) (cover->x + cover->w + 10) * s); ++x)
                brightest = std::max (brightest, picture.getPixelAt (x, y).getBrightness());
        EXPECT_LT (brightest, 0.6f);
    }
}
