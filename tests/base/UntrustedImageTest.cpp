#include <gtest/gtest.h>

#include "base/UntrustedImage.h"
#include "support/CabinetFixtures.h"

namespace
{
TEST (UntrustedImage, ReadsAPngAndRefusesDamagedOrHugeOnes)
{
    const auto colour = juce::Colour (0x80336699);
    const auto png = rx310test::makePng (colour, 5, 3);
    const auto image = decodeUntrustedPng (png.getData(), png.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 5);
    EXPECT_EQ (image.getHeight(), 3);
    // The same pixels as JUCE's own reader gives for a sound file.
    juce::MemoryInputStream original (png, false);
    const auto expected = juce::PNGImageFormat().decodeImage (original);
    EXPECT_EQ (image.getPixelAt (4, 2).getARGB(), expected.getPixelAt (4, 2).getARGB());

    juce::MemoryInputStream stream (png, false);
    EXPECT_TRUE (decodeUntrustedPng (stream).isValid());

    // A damaged chunk type (the one after the header chunk) makes libpng
    // report an error, which must not crash.
    auto damaged = png;
    damaged[8 + 25 + 4] = 0x1e;
    EXPECT_FALSE (decodeUntrustedPng (damaged.getData(), damaged.getSize()).isValid());
    EXPECT_FALSE (decodeUntrustedPng (png.getData(), png.getSize() / 2).isValid());
    EXPECT_FALSE (decodeUntrustedPng ("not a png", 9).isValid());
    EXPECT_FALSE (decodeUntrustedPng (nullptr, 0).isValid());

    const auto wide = rx310test::makePng (colour, kMaxUntrustedImageSide + 1, 1);
    EXPECT_FALSE (decodeUntrustedPng (wide.getData(), wide.getSize()).isValid());
}
} // namespace
