// Writes the fuzz seeds made from the test fixtures' writers: user impulse
// files of every accepted kind, cabinet uploads and cabinet packages.
//   rx310fuzzseeds <corpus folder>   (tests/fuzz/corpus)
#include "online/CabinetCipher.h"
#include "support/CabinetFixtures.h"
#include "support/ImpulseFixtures.h"

#include <cmath>
#include <iostream>

using namespace rx310test;

namespace
{
// Creates the folder when needed and replaces a file of the same name, so the tool can be run
// again over an existing corpus.
void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}

// A short decaying tone: the fuzzer mutates what it is given, so small seeds
// keep its runs fast.
void writeAudioSeeds (const juce::File& folder)
{
    // Only a path is reserved here. Each round swaps in its own extension, and removes the file
    // once its bytes are loaded, since later rounds use the same path.
    const auto scratch = juce::File::createTempFile (".seed");
    for (const char* ext : { ".wav", ".aiff" })
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
            for (int bits : { 16, 24, 32 })
                for (int channels : { 1, 2 })
                {
                    const bool aiff = juce::String (ext) == ".aiff";
                    // Leaves out 32 bit AIFF, and stereo at every rate but 48000. That gives 15
                    // WAV seeds (12 mono, 3 stereo) and 10 AIFF seeds (8 mono, 2 stereo).
                    if ((aiff && bits == 32) || (channels == 2 && rate != 48000.0))
                        continue;
                    const auto file = scratch.withFileExtension (ext);
                    writeAudioFile (file, decayingTone (400, 1000.0 / rate, 0.01, 20), rate, bits, channels);
                    juce::MemoryBlock bytes;
                    file.loadFileAsData (bytes);
                    file.deleteFile();
                    write (folder,
                           juce::String ((int) rate) + "-" + juce::String (bits) + "-" + juce::String (channels)
                               + (aiff ? ".aif" : ".wav"),
                           bytes);
                }
}

void writeBruSeeds (const juce::File& folder)
{
    write (folder, "samples-tone.bru", makeBruSamples (decayingTone (1792, 0.05, 0.004)));
    write (folder, "samples-offset-40.bru", makeBruSamples (decayingTone (1792, 0.02, 0.01), 40, 0));
    std::vector<BruSpectrum> blocks (3);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        blocks[b].magnitudes.resize (1024);
        blocks[b].phases.resize (1024);
        for (size_t k = 0; k < 1024; ++k)
        {
            // The magnitude falls to half at k = 50 * (b + 1): bin 50 in the first block, 100 in
            // the second, 150 in the third. The blocks therefore differ in shape.
            blocks[b].magnitudes[k] = (float) (1.0 / (1.0 + (double) k / (50.0 * (double) (b + 1))));
            // The phase grows with k and wraps to stay from 0 up to 3.14; in the first block k =
            // 400 gives 4.0, which becomes 0.86.
            blocks[b].phases[k] = (float) std::fmod (0.01 * (double) (k * (b + 1)), 3.14);
        }
    }
    write (folder, "spectrum-3-blocks.bru", makeBruSpectrum (blocks));
    write (folder, "spectrum-one-block.bru", makeBruSpectrum ({ blocks[0] }, 24, 500000));
}

// A real upload is over a megabyte; its head is enough, the harness repeats
// the payload to the full length.
void writeUploadSeeds (const juce::File& folder)
{
    for (int seed : { 1, 2 })
    {
        const auto qrl = makeCabinetQrl ("Seed " + juce::String (seed), seed);
        // The upload harness reads a four byte length, skips that many bytes and takes the rest as
        // payload. The cut therefore has to fall behind the enciphered block, and it leaves 16384
        // payload bytes to repeat. The block below copies head bytes unchecked, so the upload must
        // be at least that long.
        const auto head = 4 + CabinetCipher::encipheredBlockSize() + 16384;
        write (folder, "upload-" + juce::String (seed), juce::MemoryBlock (qrl.getData(), head));
    }
}

void writePackageSeeds (const juce::File& folder)
{
    // This recipe fills in data, images, microphones and categories; the one after it sets little
    // beyond a description. Together they give the fuzzer a rich and a sparse package to start
    // from.
    PackageRecipe full;
    full.attributes = { { "Version", "2" }, { "Date", "2021-03-04" }, { "Size", "4" } };
    full.qrl = makeQrl ("Seed Cab", 2, true, 1);
    full.qrdExt = "qrl";
    full.images = { { "Image", makePng (juce::Colours::red) }, { "Image_t", makePng (juce::Colours::blue, 2, 2) } };
    full.description = "A seed cabinet";
    full.mics = { "57", "421" };
    full.categories = { "Guitar", "4x12" };
    write (folder, "package-full.kscab", makePackage (full));

    PackageRecipe description;
    description.attributes = { { "Date", "2020-01-01" }, { "Size", "1" } };
    description.description = "Description only";
    description.withQrd = true;
    write (folder, "description.kscab", makePackage (description));

    // A bare data package belongs in this folder too, because the package harness passes every
    // input both to the package parser and to CabinetCipher::openPackage.
    write (folder, "data.qrl", makeQrl ("Seed Qrl", 1, false, 0, 32));
}
} // namespace

// Writes each group of seeds into a subfolder named after the harness that reads it, and returns 2
// when the folder argument is missing or extra ones are given.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: rx310fuzzseeds <corpus folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    // A relative argument is resolved against the working directory; getChildFile takes an
    // absolute one as it stands.
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto impulses = corpus.getChildFile ("fuzz_user_impulse_file");
    writeAudioSeeds (impulses);
    writeBruSeeds (impulses);
    writeUploadSeeds (corpus.getChildFile ("fuzz_cabinet_upload"));
    writePackageSeeds (corpus.getChildFile ("fuzz_cabinet_package"));
    return 0;
}
