/*
 * Decodes a cabinet's microphones from its raw bytes. microphonesOfRecord drops the state byte and
 * leaves the decoding to microphonesOfHeader; each checks the size first, because the fixed
 * offsets are read unchecked afterwards.
 */
#include "model/CabinetGeometry.h"

#include "model/MemoryTables.h"

static_assert (CabinetHeader::recordOffset + kCabinetHeaderSize == MemoryTables::cabinetRecordSize);
static_assert (CabinetHeader::recordOffset + CabinetHeader::layoutByte == MemoryTables::layoutByte);
// The last name ends at 83 + 12 * 8 = 179, within the 216 header bytes.
static_assert (CabinetHeader::micNameOffset + CabinetHeader::micNameLength * CabinetHeader::numMicrophones
               <= kCabinetHeaderSize);

CabinetMicrophones microphonesOfHeader (std::span<const uint8_t> header)
{
    using namespace CabinetHeader;
    CabinetMicrophones mics {};
    if (header.size() < (size_t) kCabinetHeaderSize)
        return mics;
    for (int m = 0; m < numMicrophones; ++m)
    {
        auto& mic = mics[(size_t) m];
        mic.id = header[(size_t) (micIdOffset + m)];
        // The byte is unsigned, so only the upper end needs a limit: 7 becomes 3.
        mic.type = std::min ((int) header[(size_t) (micTypeOffset + m)], highestMicType);
        // Device text: one byte a character.
        const auto name = header.subspan ((size_t) (micNameOffset + micNameLength * m), (size_t) micNameLength);
        // A name filling all 12 bytes has no zero; the subspan's end stops it.
        for (auto c : name)
        {
            if (c == 0)
                break;
            mic.name += (juce::juce_wchar) c;
        }
    }
    return mics;
}

CabinetMicrophones microphonesOfRecord (std::span<const uint8_t> record)
{
    if (record.size() < (size_t) MemoryTables::cabinetRecordSize)
        return {};
    return microphonesOfHeader (record.subspan ((size_t) CabinetHeader::recordOffset));
}
