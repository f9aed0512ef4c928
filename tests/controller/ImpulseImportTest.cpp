/*
 * Checks how audio files and .bru files become device images for the RX and Lumo families. Most
 * tests write a file into a temporary folder of the fixture, then either read it into a block of N
 * floats or build the whole image and compare bytes. Audio files come out scaled to their own
 * peak, while .bru samples keep their stored level. The last test feeds damaged or unsuitable
 * files and expects an empty image, a refused send and, for two of them, a log line.
 */
#include <gtest/gtest.h>

#include "base/UserImpulseFile.h"
#include "controller/DeviceImages.h"
#include "controller/MainTraitement.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

using namespace rx310test;

namespace
{
constexpr int N = 1792;

class ImpulseImport : public ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the controller and the data folder used below are reached
        // through the base class.
        ControllerFixture::SetUp();
        controller();
        mFolder = dataHome().getChildFile ("impulses");
        mFolder.createDirectory();
    }

    // Replaces whatever the name held before, so a test can reuse one name for several cases or
    // overwrite a valid file with a damaged copy of it.
    juce::File write (const juce::String& name, const juce::MemoryBlock& data)
    {
        auto f = mFolder.getChildFile (name);
        f.replaceWithData (data.getData(), data.getSize());
        return f;
    }

    juce::File mFolder;
};

// Compares shape only: the result is 1 for equal curves at any positive scale, so level must be
// checked apart. An all-zero input gives 0 / 0, and the NaN then fails a greater-than check.
double correlation (const float* a, const std::vector<float>& b, int n)
{
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < n; ++i)
    {
        ab += (double) a[i] * b[(size_t) i];
        aa += (double) a[i] * a[i];
        bb += (double) b[(size_t) i] * b[(size_t) i];
    }
    return ab / std::sqrt (aa * bb);
}

// Returns an empty vector when the build is refused, which the tests use as the sign of failure.
// The rx flag picks the family, and the default name keeps images of different files comparable,
// as the name is part of the image.
std::vector<uint8_t> imageOf (MainTraitement& c, bool rx, const juce::File& f, const juce::String& name = "IR")
{
    juce::MemoryBlock image;
    if (! c.buildUserImpulseImage (rx, f.getFullPathName(), name, image))
        return {};
    const auto* p = static_cast<const uint8_t*> (image.getData());
    return { p, p + image.getSize() };
}
} // namespace

TEST_F (ImpulseImport, AudioFilesOfEveryRateDepthAndLayoutGiveTheNormalisedImpulse)
{
    auto& c = controller();
    for (const char* ext : { ".wav", ".aiff" })
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
            for (int bits : { 16, 24, 32 })
                for (int channels : { 1, 2 })
                {
                    // The name carries neither rate nor channel count, so those cases rewrite the
                    // same file; the trace below adds them.
                    const auto file = mFolder.getChildFile ("t" + juce::String (bits) + ext);
                    SCOPED_TRACE (file.getFileName() + " " + juce::String (rate) + " ch " + juce::String (channels));
                    // 1 kHz decaying tone; the second channel is different and must be ignored.
                    const auto tone = decayingTone (6000, 1000.0 / rate, 2000.0 / rate / 1000.0 * 3.0);
                    const bool aiff = juce::String (ext) == ".aiff";
                    if (aiff && bits == 32)
                        continue;
                    ASSERT_TRUE (writeAudioFile (file, tone, rate, bits, channels));

                    std::vector<float> block (N, 0.0f);
                    ASSERT_TRUE (c.readAudioFileImpulse (file, block.data(), 96000));
                    float peak = 0.0f;
                    for (float v : block)
                        peak = std::max (peak, std::abs (v));
                    // The file's own peak becomes 1 (a resampled peak lands close to it).
                    const auto expected = decayingTone (N, 1000.0 / 96000.0, 2000.0 / 96000.0 / 1000.0 * 3.0, 0, 1.0f);
                    // The block is asked for at 96000 Hz, so a file at that rate needs no
                    // conversion and can be compared sample by sample. Other rates are judged by
                    // peak and shape. The looser 16-bit limit leaves room for rounding to steps of
                    // 1 / 32768.
                    if (rate == 96000.0)
                    {
                        EXPECT_NEAR (peak, 1.0f, 1e-6);
                        EXPECT_NEAR (block[0], 1.0f, 1e-6);
                        for (int i = 0; i < N; i += 97)
                            EXPECT_NEAR (block[(size_t) i], expected[(size_t) i], bits == 16 ? 2e-4 : 1e-6);
                    }
                    else
                    {
                        EXPECT_NEAR (peak, 1.0f, 0.15f); // the onset rings a little after conversion
                        EXPECT_GT (correlation (block.data(), expected, N), 0.995);
                    }
                }
}

TEST_F (ImpulseImport, OnsetShortFilesAndTheFirstChannel)
{
    auto& c = controller();
    struct Case
    {
        // With N = 1792, a 4000-sample file with its onset at 500 has 2292 <= 4000, so the block
        // starts at 500. An onset at 3000 would need 4792 samples, so the start falls back to 0. A
        // 1000-sample file cannot fill a block at all.
        int length, onset, expectedStart;
    };
    // The block starts where a tenth of the peak is reached, when a whole block follows.
    for (const Case k : { Case { 4000, 500, 500 }, Case { 4000, 3000, 0 }, Case { 1000, 0, 0 } })
    {
        SCOPED_TRACE (k.onset);
        auto tone = decayingTone (k.length, 0.01, 0.001, k.onset);
        const auto file = mFolder.getChildFile ("o.wav");
        writeAudioFile (file, tone, 96000.0, 32, 2);
        std::vector<float> block (N, 0.0f);
        ASSERT_TRUE (c.readAudioFileImpulse (file, block.data(), 96000));
        for (int i = 0; i < N; i += 13)
        {
            // Past the end of the file the block must be zero. Dividing by 0.8, the peak of the
            // test tone, gives the normalised value.
            const int at = k.expectedStart + i;
            EXPECT_NEAR (block[(size_t) i], at < k.length ? tone[(size_t) at] / 0.8f : 0.0f, 1e-6) << i;
        }
    }
}

TEST_F (ImpulseImport, WavXmlMetadataIsSkippedWhetherWellFormedOrNot)
{
    auto& c = controller();
    const auto plainFile = mFolder.getChildFile ("plain.wav");
    ASSERT_TRUE (writeAudioFile (plainFile, decayingTone (3000, 0.01, 0.001), 96000.0, 16));
    std::vector<float> plain (N, 0.0f);
    ASSERT_TRUE (c.readAudioFileImpulse (plainFile, plain.data(), 96000));
    juce::MemoryBlock bytes;
    plainFile.loadFileAsData (bytes);

    // The malformed text ends inside a four-byte UTF-8 sequence: the toolkit's
    // XML parser steps past the end of it (seen by the address sanitizer).
    for (const char* id : { "iXML", "axml" })
        for (const std::string_view text :
             { std::string_view ("<BWFXML><NOTE>take 1</NOTE></BWFXML>"), std::string_view ("<a>&x\xf8") })
        {
            SCOPED_TRACE (juce::String (id) + " " + juce::String (text.size()));
            juce::MemoryOutputStream out;
            // The new chunk goes straight after the 12-byte header, ahead of the format and sample
            // chunks, so the reader has to step over it to reach the audio.
            out.write (bytes.getData(), 12); // RIFF, size, WAVE
            out.write (id, 4);
            out.writeInt ((int) text.size());
            out.write (text.data(), text.size());
            // RIFF chunks start on even offsets; the pad byte is not counted in the chunk's own
            // size.
            if (text.size() % 2 != 0)
                out.writeByte (0);
            out.write (static_cast<const char*> (bytes.getData()) + 12, bytes.getSize() - 12);
            auto withChunk = out.getMemoryBlock();
            // The outer size covers everything after its own field, hence minus 8, and must grow
            // with the inserted chunk or the header would contradict the file.
            const auto riffSize = (int) withChunk.getSize() - 8;
            std::memcpy (static_cast<char*> (withChunk.getData()) + 4, &riffSize, 4);
            const auto file = write ("meta.wav", withChunk);

            // Starting from ones rather than zeros makes a sample the reader failed to write show
            // up in the comparison.
            std::vector<float> block (N, 1.0f);
            ASSERT_TRUE (c.readAudioFileImpulse (file, block.data(), 96000));
            EXPECT_EQ (block, plain);
        }
}

TEST_F (ImpulseImport, BruFilesWithSamplesAndWithSpectrumBlocks)
{
    auto& c = controller();
    // Time samples: each 24-bit value over 2^23, every block index the same.
    const auto tone = decayingTone (N, 0.02, 0.002);
    const auto samples = write ("s.bru", makeBruSamples (tone, 33));
    std::vector<float> block (N, 0.0f);
    // A result of 0 means success. The expected values below are the tone itself, not divided by
    // its peak, so .bru samples must not be normalised.
    ASSERT_EQ (c.readUserImpulseFile (samples, block.data(), 2, false), 0);
    for (int i = 0; i < N; i += 11)
        EXPECT_NEAR (block[(size_t) i], std::lround (tone[(size_t) i] * 8388608.0) / 8388608.0, 1e-7);

    // Spectrum: x[t] = (m0 cos p0 + 2 sum mk cos(2 pi k t / 2048 + pk)) / 2048.
    std::vector<BruSpectrum> blocks;
    for (int b = 0; b < 3; ++b)
    {
        BruSpectrum s { std::vector<float> (1024, 0.0f), std::vector<float> (1024, 0.0f) };
        s.magnitudes[0] = 0.5f;
        // Each block gets its own bin, 5, 6 or 7, so reading the wrong block index gives a
        // different cosine and fails.
        s.magnitudes[(size_t) (5 + b)] = 1.0f;
        s.phases[(size_t) (5 + b)] = 0.7f;
        s.magnitudes[300] = 0.25f;
        s.phases[300] = -1.3f;
        blocks.push_back (s);
    }
    const auto spectrum = write ("f.bru", makeBruSpectrum (blocks));
    for (int b = 0; b < 3; ++b)
    {
        ASSERT_EQ (c.readUserImpulseFile (spectrum, block.data(), b, false), 0);
        // The expected values pass through the same 24-bit rounding as the file, which stores
        // magnitudes divided by a scale of 1.2. For 0.5, 0.41667 * 8388608 rounds to 3495253, and
        // multiplying by 1.2 after the division gives the magnitude back to within one step.
        auto q = [] (float v, double scale) { return std::lround (v * scale) / scale; };
        const double m0 = q (0.5f / 1.2f, 8388608.0) * 1.2, mk = q (1.0f / 1.2f, 8388608.0) * 1.2;
        const double m300 = q (0.25f / 1.2f, 8388608.0) * 1.2;
        for (int t = 0; t < N; t += 37)
        {
            const double pi2 = 2.0 * juce::MathConstants<double>::pi;
            const double x = (m0 + 2.0 * mk * std::cos (pi2 * (5 + b) * t / 2048.0 + 0.7)
                              + 2.0 * m300 * std::cos (pi2 * 300 * t / 2048.0 - 1.3))
                             / 2048.0;
            EXPECT_NEAR (block[(size_t) t], x, 2e-6) << b << " " << t;
        }
    }
    // The RX image of a spectrum file holds three different blocks, of a WAV file three equal ones.
    const auto fromSpectrum = imageOf (c, true, spectrum);
    // 16235 is a 95-byte header plus three blocks of 5380, each 1792 samples of 3 bytes and 4
    // bytes of sums.
    ASSERT_EQ (fromSpectrum.size(), 16235u);
    EXPECT_FALSE (
        std::equal (fromSpectrum.begin() + 95, fromSpectrum.begin() + 95 + 5380, fromSpectrum.begin() + 95 + 5380));
    const auto wav = mFolder.getChildFile ("w.wav");
    writeAudioFile (wav, tone, 96000.0, 24);
    const auto fromWav = imageOf (c, true, wav);
    ASSERT_EQ (fromWav.size(), 16235u);
    EXPECT_TRUE (std::equal (fromWav.begin() + 95, fromWav.begin() + 95 + 5380, fromWav.begin() + 95 + 5380));
    EXPECT_TRUE (std::equal (fromWav.begin() + 95, fromWav.begin() + 95 + 5380, fromWav.begin() + 95 + 2 * 5380));

    // Lumo: block 0 taken to 48 kHz, 896 samples, the rest silent.
    ASSERT_EQ (c.readUserImpulseFile (samples, block.data(), 0, true), 0);
    // Halving the rate turns 1792 samples into 896; the check starts a few samples later, at 900.
    EXPECT_TRUE (std::all_of (block.begin() + 900, block.end(), [] (float v) { return v == 0.0f; }));
    // One block only: 95 + 896 * 3 + 4 = 2787.
    EXPECT_EQ (imageOf (c, false, samples).size(), 2787u);
}

// Files made on systems whose names ignore case: each extension in any case
// reads as its lower-case twin, into the same image for both families.
TEST_F (ImpulseImport, EveryExtensionReadsInAnyCase)
{
    auto& c = controller();
    const auto tone = decayingTone (3000, 0.02, 0.002);
    const auto bru = makeBruSamples (decayingTone (N, 0.02, 0.002), 33);
    // Neither rate is 96000, so audio files of both kinds also go through rate conversion on their
    // way to the image.
    const auto audio = [&] (const juce::String& name, bool aiff)
    {
        const auto file = mFolder.getChildFile (name);
        writeAudioFile (file, tone, aiff ? 44100.0 : 48000.0, 16);
        return file;
    };
    const struct
    {
        juce::File lower, other;
    } cases[] = {
        { audio ("room.wav", false), audio ("Room.WAV", false) },
        { audio ("amp.aif", true), audio ("Amp.AIF", true) },
        { audio ("box.aiff", true), audio ("Box.AiFf", true) },
        { write ("hall.bru", bru), write ("Hall.BRU", bru) },
    };
    for (const auto& row : cases)
        for (const bool rx : { true, false })
        {
            SCOPED_TRACE (row.other.getFileName() + (rx ? " RX" : " Lumo"));
            const auto expected = imageOf (c, rx, row.lower);
            // Without this, two refused files would give two empty images and pass as equal.
            ASSERT_FALSE (expected.empty());
            EXPECT_EQ (imageOf (c, rx, row.other), expected);
        }
}

// A user impulse file is a few kilobytes: one up to the limit reads as any
// other (its data first, then anything), one byte more and it is none.
TEST_F (ImpulseImport, ABruFileLargerThanAnyIsNotRead)
{
    auto& c = controller();
    const auto bytes = makeBruSamples (decayingTone (N, 0.02, 0.002), 33);
    for (const auto& [size, read] :
         { std::pair { UserImpulseFile::maxFileBytes, true }, { UserImpulseFile::maxFileBytes + 1, false } })
    {
        SCOPED_TRACE (size);
        // The padding is zeros after a complete, valid file, so size alone decides between the two
        // cases.
        juce::MemoryBlock padded (bytes);
        padded.setSize ((size_t) size, true);
        const auto file = write ("padded.bru", padded);
        ASSERT_EQ (file.getSize(), size);
        std::vector<float> block (N, 0.0f);
        EXPECT_EQ (c.readUserImpulseFile (file, block.data(), 0, false) == 0, read);
        EXPECT_EQ (imageOf (c, true, file).empty(), ! read);
    }
}

TEST_F (ImpulseImport, ImageScalingNameAndSums)
{
    auto& c = controller();
    auto tone = decayingTone (3000, 0.02, 0.001);
    // At 0.95 it exceeds the tone's 0.8, so scaling must follow the absolute peak. The sample
    // becomes -1 and is stored as -8388607, at byte 95 + 3 * 40 = 215.
    tone[40] = -0.95f; // the negative peak
    const auto wav = mFolder.getChildFile ("p.wav");
    writeAudioFile (wav, tone, 96000.0, 32);

    const auto image = imageOf (c, true, wav, juce::String::repeatedString ("n", 70));
    ASSERT_EQ (image.size(), 16235u);
    EXPECT_EQ (image[0], 0x02);
    EXPECT_EQ (image[1], 0x5F);
    // The name starts at byte 2 and keeps at most 57 bytes; reading it as a C string also proves
    // that a zero follows.
    EXPECT_EQ (juce::String ((const char*) image.data() + 2), juce::String::repeatedString ("n", 57));
    EXPECT_EQ (DeviceImages::readSigned24 (image.data() + 95 + 3 * 40), -8388607);
    // Each block ends in two 16-bit sums, high byte first: a adds the bytes, b adds the running
    // values of a, which makes b depend on order. Bytes 1, 2 give a = 3, b = 4; bytes 2, 1 give a
    // = 3, b = 5. The third block's sums are the last bytes of the image.
    for (int k = 0; k < 3; ++k)
    {
        unsigned a = 0, b = 0;
        for (int i = 0; i < 5376; ++i)
        {
            a = (a + image[(size_t) (95 + 5380 * k + i)]) & 0xFFFF;
            b = (b + a) & 0xFFFF;
        }
        const size_t t = (size_t) (5471 + 5380 * k);
        EXPECT_EQ ((image[t] << 8 | image[t + 1]), (int) a);
        EXPECT_EQ ((image[t + 2] << 8 | image[t + 3]), (int) b);
    }
    unsigned header = 0;
    for (int i = 0; i < 94; ++i)
        header = (header + image[(size_t) i]) & 0xFF;
    EXPECT_EQ (image[94], header);

    // A cut that would split a two-byte character stops before it.
    const auto utf8Name = juce::String::repeatedString ("a", 56) + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"));
    // The name is 58 bytes long, so a plain cut at 57 would keep half of the last character. Byte
    // 56 of the name must be the ending zero instead.
    const auto cut = imageOf (c, false, wav, utf8Name);
    EXPECT_EQ (cut[2 + 56], 0);
}

TEST_F (ImpulseImport, RefusedFilesSendNothing)
{
    auto& c = controller();
    LogCapture log;
    const auto tone = decayingTone (N, 0.02, 0.002);
    auto shortBru = makeBruSamples (tone);
    shortBru.setSize (shortBru.getSize() - 10);
    BruSpectrum s { std::vector<float> (1024, 0.1f), std::vector<float> (1024, 0.0f) };
    const auto silent = mFolder.getChildFile ("silent.wav");
    writeAudioFile (silent, std::vector<float> (2000, 0.0f), 96000.0, 16);
    // A depth no file has: JUCE's reader would loop for ever on its frames.
    const auto wide = mFolder.getChildFile ("wide.aiff");
    writeAudioFile (wide, tone, 48000.0, 16);
    juce::MemoryBlock wideBytes;
    wide.loadFileAsData (wideBytes);
    const auto* begin = static_cast<const char*> (wideBytes.getData());
    const std::string_view chunk ("COMM");
    const auto comm = (size_t) (std::search (begin, begin + wideBytes.getSize(), chunk.begin(), chunk.end()) - begin);
    // If the chunk is not found, the search returns the end and this stops the test before the
    // writes below run past the buffer.
    ASSERT_LT (comm + 16, wideBytes.getSize());
    // The sample depth sits 14 bytes into the chunk, after id, size, channel count and frame
    // count, high byte first: 0x9810 is 38928 bits.
    wideBytes[comm + 14] = (char) 0x98;
    wideBytes[comm + 15] = 0x10;
    // More channels than any impulse has; the reader numbers them past its own table.
    const auto many = mFolder.getChildFile ("many.wav");
    writeAudioFile (many, tone, 96000.0, 16, 200);
    // Cut in half (a copy that did not end): what is left is another impulse.
    const auto cut = mFolder.getChildFile ("cut.wav");
    writeAudioFile (cut, tone, 96000.0, 16);
    juce::MemoryBlock cutBytes;
    cut.loadFileAsData (cutBytes);
    cutBytes.setSize (cutBytes.getSize() / 2);

    // The write calls in this list put the damaged bytes over the valid wide.aiff and cut.wav made
    // above, so both names must keep matching.
    const juce::File refused[] = {
        silent,
        mFolder.getChildFile ("missing.wav"),
        write ("nosamples.bru", makeBruSamples (tone, 16, 2)),
        write ("other.bru", makeBruSamples (tone, 16, 9)),
        write ("short.bru", shortBru),
        write ("oneblock.bru", makeBruSpectrum ({ s })), // RX reads three blocks
        write ("noscale.bru", makeBruSpectrum ({ s, s, s }, 20, 0)),
        write ("text.txt", juce::MemoryBlock ("abc", 3)),
        write ("wide.aiff", wideBytes),
        many,
        write ("cut.wav", cutBytes),
    };
    for (const auto& f : refused)
    {
        SCOPED_TRACE (f.getFileName());
        EXPECT_TRUE (imageOf (c, true, f).empty());
        // Starts false so that the call itself has to set it; a refusal must be reported as an
        // unreadable file and not just as a failed send.
        bool unreadable = false;
        EXPECT_FALSE (c.sendRXUserImpulse (6, f.getFullPathName(), 1, 0, "x", false, &unreadable));
        EXPECT_TRUE (unreadable);
    }
    EXPECT_FALSE (c.sendLumoUserImpulse (6, "relative/path.wav", 1, 0, "x", false));

    // Rates outside what audio files are made at are damaged headers: the
    // converter would run for seconds on them. The edges still read.
    for (auto [rate, read] : { std::pair { 2.0, false },
                               { 7999.0, false },
                               { 8000.0, true },
                               { 768000.0, true },
                               { 768001.0, false },
                               { 1.0e9, false } })
        for (const char* name : { "rate.wav", "rate.aiff" })
        {
            const auto f = mFolder.getChildFile (name);
            SCOPED_TRACE (f.getFileName() + " at " + juce::String (rate));
            // At 768000 Hz the tone's 1792 samples shrink to 224 at the target rate, less than one
            // block, and the file must still read.
            ASSERT_TRUE (writeAudioFile (f, tone, rate, 16));
            std::vector<float> block (N, 0.0f);
            EXPECT_EQ (c.readAudioFileImpulse (f, block.data(), 96000), read);
        }
    EXPECT_TRUE (log.contains ("Impulse file is silent: " + silent.getFullPathName()));
    EXPECT_TRUE (log.contains ("User impulse file too short or inconsistent: "
                               + mFolder.getChildFile ("short.bru").getFullPathName()));
}
