#pragma once

#include "model/RXParameters.h"
#include "presets/PresetContext.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// ".brp" files of the dual-channel models (RX-310 and Zendra): two instances,
// channel A (ID 0) and channel B (ID 1), of 39 per-channel parameters.

constexpr int kRXChannelParameterCount = rx::numChannelParameters;
// A writer input block: channel c's parameter n at c * 128 + n.
constexpr int kRXPresetBlockStride = 128;

struct RXPresetHeader
{
    int product = 0;
    int version = 0;
    int routing = 0;
    int numInstances = 0;
    int softMajor = 0;
    int softIntermediate = 0;
    int softMinor = 0;
    int hardMajor = 0;
    int hardMinor = 0;
};

struct RXPresetImage
{
    int values[2][kRXChannelParameterCount] {};
    juce::String cabinetNames[2];
    // The header of the document read; the reader's conversions depend on it.
    RXPresetHeader header;

    void clear();
};


extern const uint8_t gSimuModeFileCodes[4];
extern const uint8_t gEqBypassFileCodes[4];
extern const uint8_t gEqModeFileCodes[4];

// Default of per-channel parameter 0..38 for a missing element (the input
// volume depends on the model).
int getRXParameterDefault (int parameter);
int getRXParameterDefault (int parameter, int deviceType);

// Reads one parameter of an instance into channelValues[parameter]: 0 read,
// 1 element missing, 2 value -1 (the default is stored for both).
int readRXPresetParameter (const juce::XmlElement& instance, int* channelValues, int parameter, const juce::String& key,
                           const RXPresetHeader& header, int deviceType);

// Reads a document into image for the given model; false when it has no
// "INSTANCES" (the image is then cleared but holds nothing).
bool readRXPresetDocument (const juce::XmlElement& root, RXPresetImage& image, int deviceType);

// The document for a 2 x 128 block with the two channels' cabinet names.
// Older writers left out the spatial switch; the factory set is written so.
std::unique_ptr<juce::XmlElement> buildRXPresetDocument (const int* block, const juce::String cabinetNames[2],
                                                         const PresetContext& context, bool withSpatialBypass = true);

// The name a dual preset's channel names its cabinet by: user-impulse slot
// p[9] of the first bank when Simu Mode p[7] is 2, cabinet slot p[8] otherwise.
// A slot outside the tables gives an empty name. cabinetSlots holds 50 slots
// of 217 bytes, userImpulseSlots 128 slots of 96 bytes; names are 58 bytes
// from byte 3.
juce::String dualPresetCabinetName (const int* channelValues, const uint8_t* cabinetSlots,
                                    const uint8_t* userImpulseSlots);
// The reverse, for a preset read from a file, which keeps names and no slot
// numbers: p[9] or p[8] becomes the slot holding the name. False, and the
// values unchanged, for an empty name or one no slot holds.
bool dualPresetSlotFromName (int* channelValues, const juce::String& name, const uint8_t* cabinetSlots,
                             const uint8_t* userImpulseSlots);
