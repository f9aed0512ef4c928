/*
 * Checks the cabinet images built from a decoded package for two device families, then the refusal
 * of damaged packages and a preview that must not start a transfer. An image is a 216-byte header
 * followed by blocks of 24-bit samples, each block ending in a 4-byte checksum trailer. Packages
 * hold 192 blocks of 5980 bytes, ordered by microphone and then by position. The tests work out
 * block offsets themselves and recompute the trailers with trailerOk().
 */
#include <gtest/gtest.h>

#include "controller/DeviceImages.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LogCapture.h"

using namespace rx310test;
using namespace DeviceImages;

namespace
{
const uint8_t* bytes (const juce::MemoryBlock& b)
{
    return static_cast<const uint8_t*> (b.getData());
}

// Keeps two 16-bit sums, a of the bytes and b of the running values of a, both stored high byte
// first. Bytes 1, 2 give a = 3 and b = 1 + 3 = 4, so the trailer is 00 03 00 04. Swapped bytes
// leave a at 3 but make b 5, so b also catches a wrong order.
bool trailerOk (const uint8_t* block, int sampleBytes)
{
    unsigned a = 0, b = 0;
    for (int i = 0; i < sampleBytes; ++i)
    {
        a = (a + block[i]) & 0xFFFF;
        b = (b + a) & 0xFFFF;
    }
    const auto* t = block + sampleBytes;
    return t[0] == (a >> 8) && t[1] == (a & 0xFF) && t[2] == (b >> 8) && t[3] == (b & 0xFF);
}

class CabinetImages : public ControllerFixture
{
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts from an unchanged
    // package.
    juce::MemoryBlock decoded = makeDecodedPackage ("Green 4x12");
};
} // namespace

TEST_F (CabinetImages, RXCurrentImageCopiesTheChosenMicrophoneAndPosition)
{
    struct Case
    {
        int mic, position, sourceMic, sourcePosition;
    };
    // Microphones 9 and -1 are out of range and fall back to microphone 0, while the requested
    // position is kept.
    for (const auto& k : { Case { 3, 1, 3, 1 }, Case { 9, 0, 0, 0 }, Case { -1, 1, 0, 1 } })
    {
        juce::MemoryBlock image;
        ASSERT_TRUE (MainTraitement::buildRXCurrentCabinetImage (decoded, image, k.mic, k.position));
        ASSERT_EQ (image.getSize(), (size_t) rxCurrentCabinetImageSize);
        EXPECT_TRUE (std::equal (bytes (image), bytes (image) + 213, bytes (decoded)));
        // A microphone takes 24 blocks (143520 bytes) and a position 12 (71760). Microphone 3,
        // position 1 therefore starts at 216 + 430560 + 71760 = 502536.
        const auto* source = bytes (decoded) + 216 + 143520 * k.sourceMic + 71760 * k.sourcePosition;
        for (int b = 0; b < 12; ++b)
        {
            const auto* block = bytes (image) + 216 + 5980 * b;
            // The 5976 sample bytes must match the source; the trailer is checked against the
            // image's own bytes instead.
            EXPECT_TRUE (std::equal (block, block + 5976, source + 5980 * b));
            EXPECT_TRUE (trailerOk (block, 5976));
        }
    }
}

TEST_F (CabinetImages, RXSlotImageRecomputesAll192Trailers)
{
    // The sums are rewritten in place, so a copy is used and the original stays available for the
    // header comparison.
    auto image = decoded;
    ASSERT_TRUE (MainTraitement::refreshRXCabinetSums (image));
    // 216 + 192 * 5980 = 1148376, so the refresh leaves the size as it was.
    EXPECT_EQ (image.getSize(), (size_t) 1148376);
    for (int b = 0; b < 192; ++b)
        ASSERT_TRUE (trailerOk (bytes (image) + 216 + 5980 * b, 5976)) << b;
    EXPECT_TRUE (std::equal (bytes (image), bytes (image) + 213, bytes (decoded)));
}

TEST_F (CabinetImages, LumoImagesResampleAndScaleEachBlock)
{
    juce::MemoryBlock current, slot;
    ASSERT_TRUE (MainTraitement::buildLumoCurrentCabinetImage (decoded, current, 2, 1));
    ASSERT_TRUE (MainTraitement::buildLumoCabinetSlotImage (decoded, slot));
    ASSERT_EQ (current.getSize(), (size_t) lumoCurrentCabinetImageSize);
    ASSERT_EQ (slot.getSize(), (size_t) lumoCabinetSlotImageSize);
    for (const auto* image : { &current, &slot })
    {
        EXPECT_EQ (bytes (*image)[64], 1);
        EXPECT_EQ (bytes (*image)[65], bytes (decoded)[65]);
    }
    // The current image's blocks are the slot image's blocks of that microphone and position.
    EXPECT_TRUE (
        std::equal (bytes (current) + 216, bytes (current) + 216 + 4 * 2992, bytes (slot) + 216 + 23936 * 2 + 11968));
    // The slot image has 8 blocks for each microphone, 4 per position, each with 996 samples (2988
    // bytes) and a trailer. A package block holds 1992 samples, twice as many.
    for (int b = 0; b < 64; ++b)
    {
        const auto* block = bytes (slot) + 216 + 2992 * b;
        ASSERT_TRUE (trailerOk (block, 2988));
        // The peak becomes 2,126,008,795 without its lowest byte: 0x51 0xB8 0x7E (or its negative).
        int high = 0, low = 0;
        for (int i = 0; i < 996; ++i)
        {
            // The shift drops the lowest byte, which a 24-bit sample cannot hold, so both sides
            // compare at the stored precision.
            high = std::max (high, readSample24 (block + 3 * i) >> 8);
            low = std::min (low, readSample24 (block + 3 * i) >> 8);
        }
        // The largest sample may have either sign, so one side has to reach the limit exactly.
        // Shifting rounds down, which makes the limits 8304721 and -8304722.
        EXPECT_TRUE (high == (2126008795 >> 8) || low == (-2126008795 >> 8)) << b;
        EXPECT_LE (high, 2126008795 >> 8);
        EXPECT_GE (low, -2126008795 >> 8);
    }
    // Looks for the peak in the raw bytes of the first block, which pins the stored order, lowest
    // byte first, without relying on readSample24().
    bool positivePeak = false;
    for (int i = 0; i < 996 && ! positivePeak; ++i)
        positivePeak =
            bytes (slot)[216 + 3 * i] == 0x51 && bytes (slot)[217 + 3 * i] == 0xB8 && bytes (slot)[218 + 3 * i] == 0x7E;
    EXPECT_TRUE (positivePeak);
}

TEST_F (CabinetImages, PackagesOfWrongLengthOrKindAreRefused)
{
    LogCapture log;
    const auto file = dataHome().getChildFile ("c.qrl");
    const auto qrl = makeCabinetQrl ("C");
    auto info = makeCabinetInfo ("C", file, false);

    // The intact package must decode first; otherwise the refusals below could have some other
    // cause.
    juce::MemoryBlock decodedFromFile;
    file.replaceWithData (qrl.getData(), qrl.getSize());
    ASSERT_TRUE (MainTraitement::readCabinetPackage (info, decodedFromFile));
    EXPECT_EQ (decodedFromFile, makeDecodedPackage ("C"));

    // Byte 3 is the top byte of the length at the start of the package: 0x7F claims more than two
    // billion bytes, and 0x80 sets the sign bit.
    auto lengthTooLarge = qrl;
    lengthTooLarge[3] = 0x7F;
    auto negative = qrl;
    negative[3] = (char) 0x80;
    // The length is left as it was, so it now claims one byte more than is present.
    auto shortPayload = qrl;
    shortPayload.setSize (qrl.getSize() - 1);
    for (const auto* bad : { &lengthTooLarge, &negative, &shortPayload })
    {
        juce::MemoryBlock out;
        file.replaceWithData (bad->getData(), bad->getSize());
        EXPECT_FALSE (MainTraitement::readCabinetPackage (info, out));
        EXPECT_TRUE (out.isEmpty());
        // The same bytes are tried again from memory, since decodeCabinetPackage() must refuse
        // them as the file reader does.
        info.packageData = *bad;
        EXPECT_FALSE (MainTraitement::decodeCabinetPackage (info, out));
    }
    EXPECT_TRUE (log.contains ("Cabinet package has a wrong length: " + file.getFullPathName()));

    // The size stays right here, so the refusal must come from the first byte; the other package
    // keeps its header but lacks the last 5 bytes.
    auto notACabinet = decoded;
    notACabinet[0] = 1;
    auto truncated = decoded;
    truncated.setSize (decoded.getSize() - 5);
    for (const auto* bad : { &notACabinet, &truncated })
    {
        juce::MemoryBlock image;
        EXPECT_FALSE (MainTraitement::buildLumoCabinetSlotImage (*bad, image));
        EXPECT_FALSE (MainTraitement::buildRXCurrentCabinetImage (*bad, image, 0, 0));
        EXPECT_TRUE (image.isEmpty());
        auto copy = *bad;
        EXPECT_FALSE (MainTraitement::refreshRXCabinetSums (copy));
    }
}

TEST_F (CabinetImages, PreviewWithoutStoreModeIsLoggedButNotSent)
{
    auto& c = controller();
    LogCapture log;
    c.setDeviceType (DeviceTypeRX310);
    c.setVendoryModeFlag (false);
    c.sendPreviewCabinet (makeCabinetInfo ("Preview Cab", {}, true), 1, 0);
    EXPECT_TRUE (log.contains ("preview = Preview Cab"));
    // The log line shows that the call got as far as handling the preview, so an idle transfer
    // state is not just the result of a call that did nothing.
    EXPECT_FALSE (MainTraitement::isTransferBusy());
    // Puts the device type back to 0 so that the RX310 choice does not outlast this test.
    c.setDeviceType (0);
}
