#pragma once

#include "model/CabinetInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace rx310test
{
// A decaying tone: the impulse-like signal the fixtures are made of.
std::vector<float> decayingTone (int n, double cyclesPerSample, double decay, int onset = 0, float peak = 0.8f);

// An audio file through JUCE's writers (".wav" or ".aif"/".aiff" by the
// file's extension; AIFF has no 32-bit form); channel 0 holds samples, other channels their inverse / 2.
bool writeAudioFile (const juce::File& file, const std::vector<float>& samples, double rate, int bits,
                     int channels = 1);

// ".bru" files: 1792 time samples, or spectrum blocks (1024 magnitudes and
// phases each, with the phase scale).
juce::MemoryBlock makeBruSamples (const std::vector<float>& samples, int dataOffset = 16, int formatByte = 1);
struct BruSpectrum
{
    std::vector<float> magnitudes, phases; // 1024 each; magnitudes up to 1.2, phases in radians
};
juce::MemoryBlock makeBruSpectrum (const std::vector<BruSpectrum>& blocks, int dataOffset = 20,
                                   int phaseScale = 1000000);

// A maker cabinet's 216-byte header (kind 8, name, microphones).
CabinetHeaderBlock makeCabinetHeader (const juce::String& name, int instrument = 0);
// The 1,148,160-byte payload: 192 blocks of 1992 samples, trailers left zero.
juce::MemoryBlock makeCabinetPayload (int seed = 1);
// Header followed by payload, as the builders read it.
juce::MemoryBlock makeDecodedPackage (const juce::String& name, int seed = 1);
// The ".qrl" package of a cabinet.
juce::MemoryBlock makeCabinetQrl (const juce::String& name, int seed = 1, int instrument = 0);
// A record as the cabinet list holds it (package in memory when inMemory).
CabinetInfo makeCabinetInfo (const juce::String& name, const juce::File& packageFile, bool inMemory, int seed = 1);
// Writes N.qrl and its description N.kscab (instrument 0 guitar, 1 bass) into
// the cabinets folder.
juce::File writeComputerCabinet (const juce::String& name, int seed = 1, int instrument = 0);
} // namespace rx310test
