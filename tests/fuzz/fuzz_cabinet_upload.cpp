// The cabinet package reader of the uploads over arbitrary bytes, then the
// image builders over whatever it accepts.
#include "controller/MainTraitement.h"
#include "online/CabinetInfo.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    CabinetInfo cabinet;
    CabinetHeaderBlock header {};
    header[0] = 8;
    header[1] = 216;
    cabinet.header = std::make_shared<const CabinetHeaderBlock> (header);
    cabinet.packageData = juce::MemoryBlock (data, size);
    juce::MemoryBlock decoded;
    if (! MainTraitement::decodeCabinetPackage (cabinet, decoded))
        return 0;
    juce::MemoryBlock image;
    MainTraitement::buildRXCurrentCabinetImage (decoded, image, data[size - 1] % 10, data[size - 1] / 10 % 3);
    MainTraitement::refreshRXCabinetSums (decoded);
    return 0;
}
