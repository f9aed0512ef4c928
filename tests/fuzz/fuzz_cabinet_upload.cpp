// The cabinet package reader of the uploads over arbitrary bytes, then the
// image builders over whatever it accepts.
#include "controller/DeviceImages.h"
#include "controller/MainTraitement.h"
#include "FuzzSupport.h"
#include "model/CabinetInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
void buildImages (const CabinetInfo& cabinet, int mic, int position)
{
    juce::MemoryBlock decoded;
    if (! MainTraitement::decodeCabinetPackage (cabinet, decoded))
        return;
    juce::MemoryBlock image;
    MainTraitement::buildRXCurrentCabinetImage (decoded, image, mic, position);
    MainTraitement::buildLumoCurrentCabinetImage (decoded, image, mic, position);
    MainTraitement::buildLumoCabinetSlotImage (decoded, image);
    MainTraitement::refreshRXCabinetSums (decoded);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    if (size == 0)
        return 0;
    CabinetInfo cabinet;
    CabinetHeaderBlock header {};
    header[0] = 8;
    header[1] = 216;
    cabinet.header = std::make_shared<const CabinetHeaderBlock> (header);
    const int mic = data[size - 1] % 10;
    const int position = data[size - 1] / 10 % 3;

    // The bytes as they stand: mostly the length checks.
    cabinet.packageData = juce::MemoryBlock (data, size);
    buildImages (cabinet, mic, position);

    // A real package is over a megabyte, longer than any fuzz input: the
    // payload the input starts is repeated to the full length, so the
    // builders read what the fuzzer wrote.
    if (size < 4)
        return 0;
    const auto n = (size_t) juce::ByteOrder::littleEndianInt (data);
    if (n > size - 4 || n + 4 == size)
        return 0;
    const auto start = 4 + n;
    const auto payload = size - start;
    juce::MemoryBlock full (start + (size_t) DeviceImages::cabinetPayloadSize, false);
    auto* out = static_cast<uint8_t*> (full.getData());
    std::memcpy (out, data, start);
    for (size_t at = 0; at < (size_t) DeviceImages::cabinetPayloadSize; at += payload)
        std::memcpy (out + start + at, data + start,
                     std::min (payload, (size_t) DeviceImages::cabinetPayloadSize - at));
    cabinet.packageData = std::move (full);
    buildImages (cabinet, mic, position);
    return 0;
}
