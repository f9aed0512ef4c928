// User impulse files (WAV, AIFF and ".bru") into the devices' user-impulse
// images, and the spectral rebuild of an impulse.

#include "controller/MainTraitement.h"

#include "base/FileKinds.h"
#include "base/Resampler.h"
#include "base/SafeFile.h"
#include "base/UserImpulseFile.h"
#include "controller/DeviceImages.h"
#include "devicelink/USBThread.h"
#include "model/USBProtocol.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr int blockSamples = DeviceImages::rxImpulseSamples; // 1792
constexpr int spectrumBlockBytes = 6147;                     // 2049 values of 3 bytes
// Longest audio file read whole (about 87 s at 48 kHz).
constexpr juce::int64 maxAudioSamples = 1 << 22;
constexpr unsigned int maxAudioChannels = 64;
// Rates audio files are made at. The converter's work and memory grow with the
// ratio: a damaged header's rate of a few hertz held the thread for seconds.
constexpr double minAudioRate = 8000.0;
constexpr double maxAudioRate = 768000.0;

// JUCE's WAV reader gives the text of the "iXML" and "axml" metadata chunks to
// JUCE's XML parser, which reads past the end of malformed UTF-8. An impulse
// needs no metadata: while the header is read those chunk ids read as "JUNK",
// a chunk every reader skips.
class MetadataHidingStream final : public juce::InputStream
{
public:
    explicit MetadataHidingStream (std::unique_ptr<juce::InputStream> source) : mSource (std::move (source)) {}

    void headerDone() { mInHeader = false; }

    juce::int64 getTotalLength() override { return mSource->getTotalLength(); }
    bool isExhausted() override { return mSource->isExhausted(); }
    juce::int64 getPosition() override { return mSource->getPosition(); }
    bool setPosition (juce::int64 position) override { return mSource->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        const int got = mSource->read (destination, bytes);
        // The reader takes each chunk id as one four-byte read.
        if (mInHeader && got == 4
            && (std::memcmp (destination, "iXML", 4) == 0 || std::memcmp (destination, "axml", 4) == 0))
            std::memcpy (destination, "JUNK", 4);
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> mSource;
    bool mInHeader = true;
};

// A RIFF or AIFF file gives its own length in its first eight bytes: one that
// holds less was cut short (a copy that did not end), and what is left would
// read as another impulse. A length its writer did not know (every bit set)
// says nothing, and an odd last chunk's pad byte may be missing.
bool isCutShort (const juce::File& file)
{
    juce::FileInputStream in (file);
    char id[4] {};
    if (in.failedToOpen() || in.read (id, 4) != 4)
        return false;
    constexpr juce::uint32 unknown = 0xFFFFFFFFu;
    const auto size = std::memcmp (id, "RIFF", 4) == 0   ? (juce::uint32) in.readInt()
                      : std::memcmp (id, "FORM", 4) == 0 ? (juce::uint32) in.readIntBigEndian()
                                                         : unknown;
    return size != unknown && (juce::int64) size + 8 > in.getTotalLength() + 1;
}

void resampleBlock (float* block, int fromRate, int toRate)
{
    Resampler resampler;
    resampler.setup (fromRate, toRate, blockSamples, blockSamples);
    resampler.process (block);
}
} // namespace

void MainTraitement::impulseFromSpectrum (const float* magnitudes, const float* phases, float* block)
{
    UserImpulseFile::rebuildFromSpectrum (mSpectrumWorkspaces[0], *mFFT, mTimeBuffers[0], magnitudes, phases, block);
}

bool MainTraitement::readAudioFileImpulse (const juce::File& file, float* block, int sampleRate)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (filekinds::isWavFile (file))
        format = std::make_unique<juce::WavAudioFormat>();
    else if (filekinds::isAiffFile (file))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        return false;

    if (isCutShort (file))
    {
        gDebugLog.logMessage ("Impulse file cut short: %s", file.getFullPathName().toRawUTF8());
        return false;
    }
    auto fileStream = std::make_unique<juce::FileInputStream> (file);
    if (fileStream->failedToOpen())
    {
        gDebugLog.logMessage ("Impulse file cannot be opened: %s", file.getFullPathName().toRawUTF8());
        return false;
    }
    auto* stream = new MetadataHidingStream (std::move (fileStream));
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));
    if (reader != nullptr)
        stream->headerDone();
    // JUCE's readers loop for ever on frames wider than their buffer (a damaged
    // header's depth or channel count), so only the depths files use pass.
    const auto depth = reader != nullptr ? reader->bitsPerSample : 0;
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > maxAudioChannels
        || (depth != 8 && depth != 16 && depth != 24 && depth != 32) || reader->lengthInSamples <= 0
        || reader->lengthInSamples > maxAudioSamples || ! (reader->sampleRate >= minAudioRate)
        || reader->sampleRate > maxAudioRate)
    {
        gDebugLog.logMessage ("Impulse file not read: %s", file.getFullPathName().toRawUTF8());
        return false;
    }

    // A header may claim far more samples than the file holds; the rest
    // would read as silence, slowly.
    const auto frameBytes = juce::jmax (1, (int) reader->numChannels * (int) reader->bitsPerSample / 8);
    const int n = (int) juce::jmax ((juce::int64) 1, juce::jmin (reader->lengthInSamples, file.getSize() / frameBytes));
    std::vector<int> data ((size_t) n, 0);
    int* channels[] = { data.data() };
    if (! reader->read (channels, 1, 0, n, false))
    {
        gDebugLog.logMessage ("Impulse file not read: %s", file.getFullPathName().toRawUTF8());
        return false;
    }

    // Floating-point files come back as floats in the same buffer.
    std::vector<double> x ((size_t) n);
    const bool floats = reader->usesFloatingPointData;
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = floats ? (double) std::bit_cast<float> (data[(size_t) i]) : (double) data[(size_t) i];

    double peak = 0.0;
    for (double v : x)
        peak = juce::jmax (peak, std::abs (v));
    if (! (peak > 0.0) || ! std::isfinite (peak))
    {
        gDebugLog.logMessage ("Impulse file is silent: %s", file.getFullPathName().toRawUTF8());
        return false;
    }
    // The block starts where the sound reaches a tenth of its peak, when a
    // whole block follows.
    const double threshold = floats ? peak / 10.0 : (double) ((juce::int64) peak / 10);
    int onset = 0;
    while (onset < n && std::abs (x[(size_t) onset]) < threshold)
        ++onset;
    const int start = onset + blockSamples < n ? onset : 0;
    for (int i = 0; i < blockSamples; ++i)
        block[i] = start + i < n ? (float) (x[(size_t) (start + i)] / peak) : 0.0f;

    const int fileRate = (int) reader->sampleRate;
    if (fileRate != sampleRate)
        resampleBlock (block, fileRate, sampleRate);
    return true;
}

namespace UserImpulseFile
{
int readBlock (const juce::uint8* bytes, size_t size, int blockIndex, float* block, const SpectrumRebuild& rebuild)
{
    if (size < 13)
        return 2;
    const int offset = bytes[1];
    const bool timeSamples = bytes[12] != 0;

    if (timeSamples)
    {
        if (offset + (size_t) blockSamples * 3 > size)
            return 2;
        for (int i = 0; i < blockSamples; ++i)
            block[i] = (float) DeviceImages::readSigned24 (bytes + offset + 3 * i) / 8388608.0f;
        return 0;
    }

    if (blockIndex < 0 || offset + (size_t) spectrumBlockBytes * ((size_t) blockIndex + 1) > size)
        return 2;
    const juce::uint8* values = bytes + offset + (size_t) spectrumBlockBytes * (size_t) blockIndex;
    const int phaseScale = DeviceImages::readSigned24 (values + 3 * 2048);
    if (phaseScale == 0)
        return 2;
    std::array<float, 1024> magnitudes {}, phases {};
    for (int k = 0; k < 1024; ++k)
    {
        magnitudes[(size_t) k] = (float) DeviceImages::readSigned24 (values + 3 * k) / 8388608.0f * 1.2f;
        phases[(size_t) k] = (float) DeviceImages::readSigned24 (values + 3 * (1024 + k)) / (float) phaseScale;
    }
    rebuild (magnitudes.data(), phases.data(), block);
    return 0;
}

void rebuildFromSpectrum (SpectrumInterpolator& workspace, FFTReal<float>& fft, std::vector<float>& time,
                          const float* magnitudes, const float* phases, float* block)
{
    float* m = workspace.spectrum (0);
    float* p = workspace.spectrum (64);
    std::copy (magnitudes, magnitudes + 1024, m);
    std::copy (phases, phases + 1024, p);
    m[1024] = 0.0f;
    p[1024] = 0.0f;
    std::copy (m, m + SpectrumInterpolator::bins, workspace.spectrum (SpectrumInterpolator::outputMagnitude));
    std::copy (p, p + SpectrumInterpolator::bins, workspace.spectrum (SpectrumInterpolator::outputPhase));
    workspace.toCartesian();
    time.resize ((size_t) fft.getLength());
    fft.inverseTransform (workspace.packed(), time.data());
    const float scale = 1.0f / (float) fft.getLength();
    for (auto& x : time)
        x *= scale;
    std::copy (time.begin(), time.begin() + std::min (blockSamples, fft.getLength()), block);
}
} // namespace UserImpulseFile

int MainTraitement::readUserImpulseFile (const juce::File& file, float* block, int blockIndex, bool to48k)
{
    juce::MemoryBlock data;
    if (! loadFileUpTo (file, UserImpulseFile::maxFileBytes, data))
    {
        gDebugLog.logMessage ("User impulse file unreadable or too large: %s", file.getFullPathName().toRawUTF8());
        return 1;
    }
    const int result = UserImpulseFile::readBlock (
        static_cast<const juce::uint8*> (data.getData()), data.getSize(), blockIndex, block,
        [this] (const float* m, const float* p, float* out) { impulseFromSpectrum (m, p, out); });
    if (result != 0)
    {
        gDebugLog.logMessage ("User impulse file too short or inconsistent: %s", file.getFullPathName().toRawUTF8());
        return result;
    }
    if (to48k)
        resampleBlock (block, 96000, 48000);
    return 0;
}

bool MainTraitement::buildUserImpulseImage (bool rxFamily, const juce::String& path, const juce::String& name,
                                            juce::MemoryBlock& image)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    if (! file.existsAsFile())
        return false;

    const int blocks = rxFamily ? DeviceImages::rxImpulseBlocks : 1;
    std::vector<float> buffer ((size_t) (blocks * blockSamples), 0.0f);

    if (filekinds::isBruFile (file))
    {
        juce::FileInputStream in (file);
        if (in.failedToOpen() || in.getTotalLength() < 1)
            return false;
        const int formatByte = (juce::uint8) in.readByte();
        if (formatByte != 0 && formatByte != 1)
        {
            gDebugLog.logMessage ("User impulse file holds no samples: %s", file.getFullPathName().toRawUTF8());
            return false;
        }
        for (int k = 0; k < blocks; ++k)
            if (readUserImpulseFile (file, buffer.data() + k * blockSamples, k, ! rxFamily) != 0)
                return false;
    }
    else
    {
        // Every block of an audio file is the same impulse.
        if (! readAudioFileImpulse (file, buffer.data(), rxFamily ? 96000 : 48000))
            return false;
        for (int k = 1; k < blocks; ++k)
            std::copy (buffer.begin(), buffer.begin() + blockSamples, buffer.begin() + k * blockSamples);
    }

    if (rxFamily)
    {
        if (DeviceImages::buildUserImpulseImage (buffer.data(), blocks, blockSamples, name, image))
            return true;
    }
    else if (DeviceImages::buildUserImpulseImage (buffer.data(), 1, DeviceImages::lumoImpulseSamples, name, image))
        return true;
    gDebugLog.logMessage ("User impulse is silent: %s", file.getFullPathName().toRawUTF8());
    return false;
}

bool MainTraitement::userImpulseReads (bool rxFamily, const juce::File& file)
{
    juce::MemoryBlock image;
    return buildUserImpulseImage (rxFamily, file.getFullPathName(), file.getFileNameWithoutExtension(), image);
}

bool MainTraitement::sendUserImpulse (bool rxFamily, int kind, const juce::String& path, int headerA, int headerB,
                                      const juce::String& name, bool asCurrent, bool* unreadable)
{
    juce::MemoryBlock image;
    const bool read = buildUserImpulseImage (rxFamily, path, name, image);
    if (unreadable != nullptr)
        *unreadable = ! read;
    if (! read)
        return false;
    const int transfer = getUSBThread (false)->sendMemoryBlock (
        kind, image, headerA, asCurrent ? usb::headerCurrentRXImpulse : headerB, name);
    return (asCurrent ? noteSoundUpload (transfer, name, false) : transfer) != 0;
}

bool MainTraitement::sendRXUserImpulse (int kind, const juce::String& path, int headerA, int headerB,
                                        const juce::String& name, bool asCurrent, bool* unreadable)
{
    return sendUserImpulse (true, kind, path, headerA, headerB, name, asCurrent, unreadable);
}

bool MainTraitement::sendLumoUserImpulse (int kind, const juce::String& path, int headerA, int headerB,
                                          const juce::String& name, bool asCurrent)
{
    return sendUserImpulse (false, kind, path, headerA, headerB, name, asCurrent);
}

bool MainTraitement::buildLumoImpulseUpload (const juce::File& file, const juce::String& name, LumoUpload& upload)
{
    upload.cabinet = false;
    upload.image.reset();
    upload.name = name;
    return buildUserImpulseImage (false, file.getFullPathName(), name, upload.image);
}

int MainTraitement::sendLumoUpload (const LumoUpload& upload)
{
    if (! upload.image.isEmpty())
        noteOwnCabinet();
    return uploadLumoSound (upload);
}

int MainTraitement::uploadLumoSound (const LumoUpload& upload)
{
    if (upload.image.isEmpty())
        return 0;
    const int transfer = upload.cabinet
                             ? sendCurrentCabinetImage (upload.image, 0, upload.name)
                             : getUSBThread (false)->sendMemoryBlock (usb::BlockUserImpulse, upload.image,
                                                                      usb::headerAreaLumoImpulseFile, 0, upload.name);
    return noteSoundUpload (transfer, upload.name, upload.cabinet);
}
