#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <span>

// Size of a cabinet's package header and of its deciphering material.
constexpr int kCabinetHeaderSize = 216;

// Where a cabinet's package header keeps its speakers and microphones. A device
// or computer slot record is one state byte followed by this header, so every
// record offset is the header offset plus recordOffset.
namespace CabinetHeader
{
constexpr int recordOffset = 1;
constexpr int layoutByte = 60;
constexpr int openBackByte = 61;
constexpr int instrumentByte = 62;
constexpr int micIdOffset = 65;
constexpr int micTypeOffset = 75;
constexpr int micNameOffset = 83;
constexpr int micNameLength = 12;
constexpr int numMicrophones = 8;
constexpr int highestMicType = 3; // microphone pictures 0..3
} // namespace CabinetHeader

// How a cabinet's pictures stand in a room: its height in picture rows and in
// centimetres, the floor row, and the microphone's point on the front and on
// the back picture.
struct CabinetGeometry
{
    int hauteur = 0;
    int hauteurCm = 0;
    int offsetY = 0;
    int crdMicX = 0;
    int crdMicY = 0;
    int crdMicXB = 0;
    int crdMicYB = 0;

    bool operator== (const CabinetGeometry&) const = default;

    // A height of 0 would make every scale divide by zero.
    constexpr bool hasUsableHeight() const { return hauteur > 0 && hauteurCm > 0; }
};

// The geometry of the default cabinet pictures.
constexpr CabinetGeometry kDefaultCabinetGeometry { 208, 76, 265, 120, 200, 220, 200 };

// The geometry to draw with: the default one when the height is unusable.
constexpr CabinetGeometry drawableGeometry (const CabinetGeometry& g)
{
    return g.hasUsableHeight() ? g : kDefaultCabinetGeometry;
}

// One microphone of a cabinet: its name (device text, at most 12 bytes), its
// picture type (0..3) and its id byte.
struct CabinetMicrophone
{
    juce::String name;
    int type = 0;
    int id = 0;
};

using CabinetMicrophones = std::array<CabinetMicrophone, CabinetHeader::numMicrophones>;

// The eight microphones of a package header: a name ends at its first zero
// byte, a type above 3 reads as 3. A header shorter than kCabinetHeaderSize
// holds no microphones (eight empty ones).
CabinetMicrophones microphonesOfHeader (std::span<const uint8_t> header);

// The same for a whole slot record (the state byte and then the header).
CabinetMicrophones microphonesOfRecord (std::span<const uint8_t> record);
