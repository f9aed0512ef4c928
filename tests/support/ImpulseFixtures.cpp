/*
 * Makes audio files, ".bru" data and whole cabinets out of synthetic signals, so that tests know
 * which samples to expect. The cabinet helpers build on one another: header and payload are joined
 * plainly by makeDecodedPackage or packed through CabinetCipher by makeCabinetQrl, and
 * writeComputerCabinet saves such a package with its description. The same name and seed give the
 * same header and payload in both forms, so a decoded result can be compared with its source.
 */
#include "support/ImpulseFixtures.h"

#include "controller/DeviceImages.h"
#include "controller/MainTraitement.h"
#include "online/CabinetCipher.h"
#include "support/CabinetFixtures.h"

#include <cmath>

namespace rx310test
{
std::vector<float> decayingTone (int n, double cyclesPerSample, double decay, int onset, float peak)
{
    std::vector<float> x ((size_t) n, 0.0f);
    // Samples before the onset stay zero. Time counts from the onset, so the first sounding sample
    // is the peak itself: onset 3 and peak 0.8 give 0, 0, 0, 0.8.
    for (int i = onset; i < n; ++i)
    {
        const double t = i - onset;
        x[(size_t) i] = (float) (peak * std::exp (-decay * t)
                                 * std::cos (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * t));
    }
    return x;
}

bool writeAudioFile (const juce::File& file, const std::vector<float>& samples, double rate, int bits, int channels)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension (".wav"))
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();
    // JUCE's file output stream continues at the end of an existing file, so an old one has to be
    // removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    // Released only once a writer exists: when createWriterFor fails it does not take the stream,
    // and the unique_ptr still has to free it.
    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> buffer (channels, (int) samples.size());
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < (int) samples.size(); ++i)
            buffer.setSample (c, i, c == 0 ? samples[(size_t) i] : -samples[(size_t) i] / 2.0f);
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

namespace
{
void put24 (juce::MemoryBlock& out, size_t at, int value)
{
    DeviceImages::putSample24 (static_cast<uint8_t*> (out.getData()) + at, value);
}
} // namespace

juce::MemoryBlock makeBruSamples (const std::vector<float>& samples, int dataOffset, int formatByte)
{
    // The size is fixed at 1792 samples of 3 bytes, so offset 16 gives 5392 bytes. A shorter input
    // leaves zeros at the end, and a longer one is cut.
    juce::MemoryBlock out ((size_t) dataOffset + 1792 * 3, true);
    out[0] = (char) formatByte;
    // The offset is kept in one byte, so it must not exceed 255; it must also be above 12, or the
    // samples would overwrite the byte set at 12.
    out[1] = (char) dataOffset;
    out[12] = 1;
    // Full scale is 2 to the power 23: -0.5 becomes -4194304, while 1.0 would be 8388608, one too
    // many for 24 bits, and is limited to 8388607.
    for (int i = 0; i < 1792 && i < (int) samples.size(); ++i)
        put24 (out, (size_t) (dataOffset + 3 * i),
               juce::jlimit (-8388608, 8388607, (int) std::lround (samples[(size_t) i] * 8388608.0)));
    return out;
}

juce::MemoryBlock makeBruSpectrum (const std::vector<BruSpectrum>& blocks, int dataOffset, int phaseScale)
{
    // A block takes 6147 bytes: 1024 magnitudes, 1024 phases and one scale value, 3 bytes each.
    juce::MemoryBlock out ((size_t) dataOffset + 6147 * blocks.size(), true);
    out[0] = 0;
    out[1] = (char) dataOffset;
    out[12] = 0;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const size_t at = (size_t) dataOffset + 6147 * b;
        for (int k = 0; k < 1024; ++k)
        {
            // Magnitudes are stored as a fraction of 1.2, so 0.6 becomes 4194304. Phases are
            // multiplied by phaseScale, so 1.5 radians becomes 1500000 with the default; the
            // product has to fit in 24 signed bits. Both vectors need 1024 entries, as the
            // indexing is unchecked.
            put24 (out, at + 3 * (size_t) k, (int) std::lround (blocks[b].magnitudes[(size_t) k] / 1.2 * 8388608.0));
            put24 (out, at + 3 * (size_t) (1024 + k), (int) std::lround (blocks[b].phases[(size_t) k] * phaseScale));
        }
        put24 (out, at + 3 * 2048, phaseScale);
    }
    return out;
}

CabinetHeaderBlock makeCabinetHeader (const juce::String& name, int instrument)
{
    auto h = CabinetCipher::makeHeader (name, 4, false, instrument);
    h[0] = 8;
    // The names lie 12 bytes apart: "MIC 1" starts at 83 and "MIC 8" at 167, so the last slot ends
    // at 178, before the extra byte at 190.
    for (int m = 0; m < 8; ++m)
    {
        h[(size_t) (65 + m)] = (uint8_t) (10 + m);
        h[(size_t) (75 + m)] = (uint8_t) (m % 4);
        const auto micName = "MIC " + juce::String (m + 1);
        for (int i = 0; i < micName.length(); ++i)
            h[(size_t) (83 + 12 * m + i)] = (uint8_t) micName[i];
    }
    h[64] = 0;
    h[100 + 90] = 0x33; // a byte no one reads, passed on
    return h;
}

juce::MemoryBlock makeCabinetPayload (int seed)
{
    juce::MemoryBlock out ((size_t) DeviceImages::cabinetPayloadSize, true);
    auto* bytes = static_cast<uint8_t*> (out.getData());
    for (int b = 0; b < 192; ++b)
    {
        // Pitch, onset and level vary with the block, so blocks that get mixed up can be noticed.
        // The seed shifts only the pitch and repeats after 50: seeds 1 and 51 give the same
        // payload. The peak reaches 0.873 in block 191, so the conversion below needs no limiting.
        const auto x = decayingTone (DeviceImages::cabinetBlockSamples, 0.01 + 0.002 * ((b + seed) % 50), 0.002, b % 7,
                                     0.3f + 0.003f * (float) b);
        uint8_t* block = bytes + (size_t) b * DeviceImages::cabinetBlockBytes;
        for (int i = 0; i < DeviceImages::cabinetBlockSamples; ++i)
            DeviceImages::putSample24 (block + 3 * i, (int) (x[(size_t) i] * 8388607.0f));
    }
    return out;
}

juce::MemoryBlock makeDecodedPackage (const juce::String& name, int seed)
{
    const auto header = makeCabinetHeader (name);
    juce::MemoryBlock out (header.data(), header.size());
    out.append (makeCabinetPayload (seed).getData(), (size_t) DeviceImages::cabinetPayloadSize);
    return out;
}

juce::MemoryBlock makeCabinetQrl (const juce::String& name, int seed, int instrument)
{
    CabinetCipher::Block block;
    block.header = makeCabinetHeader (name, instrument);
    for (size_t i = 0; i < block.material.size(); ++i)
        block.material[i] = (uint8_t) (i * 3 + 7);
    const auto payload = makeCabinetPayload (seed);
    return CabinetCipher::makePackage (block, payload.getData(), payload.getSize());
}

CabinetInfo makeCabinetInfo (const juce::String& name, const juce::File& packageFile, bool inMemory, int seed)
{
    CabinetInfo info;
    info.name = name;
    info.packageFile = packageFile;
    info.header = std::make_shared<const CabinetHeaderBlock> (makeCabinetHeader (name));
    // Without inMemory the record only names packageFile; nothing is written there, so a test that
    // needs the file must create it.
    if (inMemory)
        info.packageData = makeCabinetQrl (name, seed);
    return info;
}

juce::File writeComputerCabinet (const juce::String& name, int seed, int instrument)
{
    // The files go wherever this global points, so it must already lead into the test's own
    // folders.
    gCabinetsFolder.createDirectory();
    const auto qrl = gCabinetsFolder.getChildFile (name + ".qrl");
    const auto package = makeCabinetQrl (name, seed, instrument);
    qrl.replaceWithData (package.getData(), package.getSize());
    PackageRecipe contents;
    contents.attributes = { { "Date", "2020-01-01" }, { "Size", "4" }, { "Instrument", juce::String (instrument) } };
    contents.description = "Test cabinet";
    const auto description = makePackage (contents);
    gCabinetsFolder.getChildFile (name + ".kscab").replaceWithData (description.getData(), description.getSize());
    return qrl;
}
} // namespace rx310test
