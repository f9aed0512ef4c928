// Maker cabinet packages into the devices' cabinet images, and their uploads.

#include "controller/MainTraitement.h"

#include "base/Resampler.h"
#include "controller/DeviceImages.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/CabinetInfo.h"
#include "model/USBProtocol.h"
#include "online/OnlineThreads.h"

using namespace DeviceImages;

namespace
{
// The package of a decoded cabinet: length-prefixed enciphered block, then the
// payload. Appends the cabinet's header and the payload to decoded.
bool decodePackageBytes (const CabinetInfo& cabinet, const juce::uint8* bytes, size_t size, juce::MemoryBlock& decoded)
{
    // The four length bytes are read next, so a shorter package is refused first. Every refusal
    // comes before the appends, which leaves decoded untouched on failure.
    if (cabinet.header == nullptr || size < 4)
        return false;
    const auto n = (juce::int64) juce::ByteOrder::littleEndianInt (bytes);
    // A prefix above 0x7FFFFFFF turns negative here and is refused. The 64-bit sums keep 4 +
    // signedN from wrapping: a prefix of 200 in a 100-byte package gives 204 > 100 and fails.
    const auto signedN = (juce::int64) (juce::int32) n;
    if (signedN < 0 || 4 + signedN > (juce::int64) size)
        return false;
    const auto payload = (juce::int64) size - 4 - signedN;
    if (payload != cabinetPayloadSize)
        return false;
    // The enciphered block is skipped, not read: the header held in the cabinet takes its place in
    // front of the payload. Its length is not checked here; usable() catches a wrong total later.
    decoded.append (cabinet.header->data(), cabinet.header->size());
    decoded.append (bytes + 4 + signedN, (size_t) payload);
    return true;
}

// A decoded package the builders can read: the RX layout, a cabinet header.
bool usable (const juce::MemoryBlock& decoded)
{
    // The size is compared first, so the kind byte is read only from a block of the full length.
    if (decoded.getSize() != (size_t) decodedPackageSize
        || static_cast<const juce::uint8*> (decoded.getData())[0] != MemoryTables::packageKindCabinet)
    {
        gDebugLog.logMessage ("Cabinet package not usable (%d bytes)", (int) decoded.getSize());
        return false;
    }
    return true;
}

// Byte offset of one mic and position, counted from the start of the decoded package, header
// included. Mic 3 at position 1 gives cabinetHeaderSize + 3 * cabinetMicBytes +
// cabinetPositionBytes. A mic outside 0 to 7 falls back to mic 0, so the offset stays within the
// eight mics.
int micOffset (int mic, int position)
{
    if (mic < 0 || mic > 7)
        mic = 0;
    // The callers pass the front/back switch; anything else reads as front.
    if (position != 1)
        position = 0;
    return cabinetHeaderSize + cabinetMicBytes * mic + cabinetPositionBytes * position;
}

// A 48 kHz block of 996 samples from block 0 of a package group.
void writeLumoBlock (const juce::uint8* source, juce::uint8* dest)
{
    std::array<float, cabinetBlockSamples> x {};
    for (int i = 0; i < cabinetBlockSamples; ++i)
        x[(size_t) i] = (float) MainTraitement::readSample24 (source + 3 * i) / 2147483632.0f;
    // A new resampler for each block, so no filter state runs from one group into the next. It
    // works in place: the halved-rate result is read back from the front of x.
    Resampler resampler;
    resampler.setup (96000, 48000, cabinetBlockSamples, cabinetBlockSamples);
    resampler.process (x.data());
    // The peak is taken over the output samples alone, since only these are written. Each block is
    // scaled by its own peak, so level differences between groups are not kept.
    float peak = 0.0f;
    for (int i = 0; i < lumoCabinetSamples; ++i)
        peak = juce::jmax (peak, std::abs (x[(size_t) i]));
    for (int i = 0; i < lumoCabinetSamples; ++i)
    {
        // A silent group stays silent rather than dividing by zero.
        const auto v = peak > 0.0f ? (juce::int32) ((double) x[(size_t) i] * 2147483632.0 / (double) peak * 0.99) : 0;
        // The top three bytes are stored, lowest first, and the bottom eight bits are dropped.
        // With a sample of 0.25 and a peak of 0.5, v is 1063004397 (0x3F5C28ED), stored as 28 5C
        // 3F. The 0.99 keeps the loudest sample inside the 32-bit range.
        const auto u = (juce::uint32) v;
        dest[3 * i] = (juce::uint8) (u >> 8);
        dest[3 * i + 1] = (juce::uint8) (u >> 16);
        dest[3 * i + 2] = (juce::uint8) (u >> 24);
    }
    writeBlockTrailer (dest, lumoCabinetSamples * 3);
}

// Starts a Lumo image from the package's header, with everything after it zero. The header sums
// are not made here: callers fill the blocks first and then call writeHeaderSums.
juce::MemoryBlock lumoImageHeader (const juce::uint8* decoded, int size)
{
    juce::MemoryBlock image ((size_t) size, true);
    auto* out = static_cast<juce::uint8*> (image.getData());
    std::copy (decoded, decoded + cabinetHeaderSize, out);
    out[lumoWrittenCabinetByte] = 1;
    return image;
}

// Waits (up to half a second) for the send thread's last transfer to end.
bool waitForSendThread()
{
    constexpr int sendThreadWaitMs = 500;
    // The outcome of the wait is not used; the busy test below decides. Without a send thread
    // there is nothing to wait for.
    if (auto* sender = linkthreads::currentSendThread())
        sender->transfer().waitUntilIdle (sendThreadWaitMs);
    // The current thread again: a link restarted meanwhile has a new one.
    return ! MainTraitement::isTransferBusy();
}

// The computer cabinet whose package is file (paths compared ignoring case,
// as the file names of the maker's cabinets are); the first match wins.
bool findComputerCabinet (const juce::File& file, CabinetInfo& found)
{
    if (! file.existsAsFile())
        return false;
    for (const auto& cabinet : onlineThreads().cxrList.getCabinets())
        if (cabinet.packageFile.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        {
            // Copied out, so the caller's cabinet does not depend on the list entry afterwards.
            // Without a match found keeps its old value.
            found = cabinet;
            return true;
        }
    return false;
}

// Hands an image to the USB thread and returns its result, which the callers read as 0 for not
// sent. The done state is cleared before the hand-over, as clearing it afterwards could wipe out
// the end of a quick transfer.
int send (const juce::MemoryBlock& image, int kind, int headerA, int headerB, const juce::String& name)
{
    MainTraitement::clearOperationDone();
    return MainTraitement::getUSBThread (false)->sendMemoryBlock (kind, image, headerA, headerB, name);
}
} // namespace

int MainTraitement::readSample24 (const juce::uint8* bytes)
{
    return DeviceImages::readSample24 (bytes);
}

// Reads the package from the computer and appends its decoded form. Pass decoded empty: the
// builders accept only the exact package size, so leftover bytes would make them refuse it.
bool MainTraitement::readCabinetPackage (const CabinetInfo& cabinet, juce::MemoryBlock& decoded)
{
    juce::MemoryBlock data;
    const auto& file = cabinet.packageFile;
    // A package is about a megabyte; anything far larger is not one.
    if (! file.existsAsFile() || file.getSize() > 4 * decodedPackageSize || ! file.loadFileAsData (data))
        return false;
    if (decodePackageBytes (cabinet, static_cast<const juce::uint8*> (data.getData()), data.getSize(), decoded))
        return true;
    gDebugLog.logMessage ("Cabinet package has a wrong length: %s", file.getFullPathName().toRawUTF8());
    return false;
}

// The same decoding for a package held in memory, as previews have it; decoded must be empty here
// too.
bool MainTraitement::decodeCabinetPackage (const CabinetInfo& cabinet, juce::MemoryBlock& decoded)
{
    const auto& data = cabinet.packageData;
    if (decodePackageBytes (cabinet, static_cast<const juce::uint8*> (data.getData()), data.getSize(), decoded))
        return true;
    gDebugLog.logMessage ("Cabinet package in memory has a wrong length (%d bytes)", (int) data.getSize());
    return false;
}

// Cuts one mic and position out of the package, samples unchanged, behind the package's own
// header. The result is appended to image only at the end, so a refusal leaves image as it was.
bool MainTraitement::buildRXCurrentCabinetImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image, int mic,
                                                 int position)
{
    if (! usable (decoded))
        return false;
    const auto* in = static_cast<const juce::uint8*> (decoded.getData());
    // Not zeroed, so the header and the position copied below have to fill the image to its full
    // size.
    juce::MemoryBlock out ((size_t) rxCurrentCabinetImageSize, false);
    auto* bytes = static_cast<juce::uint8*> (out.getData());
    std::copy (in, in + cabinetHeaderSize, bytes);
    const int from = micOffset (mic, position);
    std::copy (in + from, in + from + cabinetPositionBytes, bytes + cabinetHeaderSize);
    // One position is 4 groups of 3 blocks, hence 12. The trailers come before the header sums,
    // which are given the whole image.
    for (int b = 0; b < 12; ++b)
        writeBlockTrailer (bytes + cabinetHeaderSize + b * cabinetBlockBytes, cabinetBlockSamples * 3);
    writeHeaderSums (bytes, rxCurrentCabinetImageSize, cabinetHeaderSize);
    image.append (out.getData(), out.getSize());
    return true;
}

// The Lumo counterpart holds four blocks: the first block of each group, resampled and normalised,
// while the group's other two are left out.
bool MainTraitement::buildLumoCurrentCabinetImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image, int mic,
                                                   int position)
{
    if (! usable (decoded))
        return false;
    const auto* in = static_cast<const juce::uint8*> (decoded.getData());
    auto out = lumoImageHeader (in, lumoCurrentCabinetImageSize);
    auto* bytes = static_cast<juce::uint8*> (out.getData());
    const int from = micOffset (mic, position);
    for (int g = 0; g < 4; ++g)
        writeLumoBlock (in + from + g * cabinetGroupBytes, bytes + cabinetHeaderSize + g * lumoCabinetBlockBytes);
    writeHeaderSums (bytes, lumoCurrentCabinetImageSize, cabinetHeaderSize);
    image.append (out.getData(), out.getSize());
    return true;
}

// Holds every mic and position, unlike the current-cabinet image: 8 x 2 x 4 = 64 resampled blocks.
bool MainTraitement::buildLumoCabinetSlotImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image)
{
    if (! usable (decoded))
        return false;
    const auto* in = static_cast<const juce::uint8*> (decoded.getData());
    auto out = lumoImageHeader (in, lumoCabinetSlotImageSize);
    auto* bytes = static_cast<juce::uint8*> (out.getData());
    // Blocks are packed by mic, then position, then group. Mic 3, position 1, group 2 lands at
    // block (3 * 2 + 1) * 4 + 2 = 30.
    for (int m = 0; m < 8; ++m)
        for (int p = 0; p < 2; ++p)
            for (int g = 0; g < 4; ++g)
                writeLumoBlock (in + micOffset (m, p) + g * cabinetGroupBytes,
                                bytes + cabinetHeaderSize + ((m * 2 + p) * 4 + g) * lumoCabinetBlockBytes);
    writeHeaderSums (bytes, lumoCabinetSlotImageSize, cabinetHeaderSize);
    image.append (out.getData(), out.getSize());
    return true;
}

// Remakes the trailers and then the header sums in place, leaving the samples alone; an unusable
// package is not touched.
bool MainTraitement::refreshRXCabinetSums (juce::MemoryBlock& decoded)
{
    if (! usable (decoded))
        return false;
    auto* bytes = static_cast<juce::uint8*> (decoded.getData());
    // 8 mics x 2 positions x 4 groups x 3 blocks, each with its trailer.
    for (int b = 0; b < 192; ++b)
        writeBlockTrailer (bytes + cabinetHeaderSize + b * cabinetBlockBytes, cabinetBlockSamples * 3);
    writeHeaderSums (bytes, decodedPackageSize, cabinetHeaderSize);
    return true;
}

// Waits before reading the file, so a busy link costs no build. The upload is noted only after a
// successful build, and a result of 0 from noteSoundUpload counts as failure.
bool MainTraitement::sendCurrentCabinet (bool rxImage, const juce::File& file, int mic, int position, int headerB)
{
    if (! waitForSendThread())
        return false;
    juce::MemoryBlock image;
    juce::String name;
    return buildCurrentCabinetImage (rxImage, file, mic, position, image, name)
           && noteSoundUpload (sendCurrentCabinetImage (image, headerB, name), name, true) != 0;
}

// Builds without sending. The image is appended to, so it should arrive empty; name is set only on
// success.
bool MainTraitement::buildCurrentCabinetImage (bool rxImage, const juce::File& file, int mic, int position,
                                               juce::MemoryBlock& image, juce::String& name)
{
    CabinetInfo cabinet;
    juce::MemoryBlock decoded;
    if (! findComputerCabinet (file, cabinet) || ! readCabinetPackage (cabinet, decoded))
        return false;
    if (! (rxImage ? buildRXCurrentCabinetImage (decoded, image, mic, position)
                   : buildLumoCurrentCabinetImage (decoded, image, mic, position)))
        return false;
    name = cabinet.name;
    return true;
}

// The image must already be built for the connected family: only the device type is checked here,
// not the image's layout. Returns 0 if the link stays busy or the device is of neither family.
int MainTraitement::sendCurrentCabinetImage (const juce::MemoryBlock& image, int headerB, const juce::String& name)
{
    if (! waitForSendThread())
        return 0;
    clearOperationDone();
    const int type = mDeviceType;
    if (! isRXFamily (type) && ! isLumoFamily (type))
        return 0;
    return send (image, usb::BlockCabinet, usb::headerAreaCurrentSound, headerB, name);
}

bool MainTraitement::buildLumoCabinetUpload (const juce::File& package, int mic, int position, LumoUpload& upload)
{
    upload.cabinet = true;
    // Emptied first because the builder appends; an upload used twice would otherwise carry both
    // images.
    upload.image.reset();
    return buildCurrentCabinetImage (false, package, mic, position, upload.image, upload.name);
}

bool MainTraitement::sendRXCurrentCabinet (const juce::File& file, int mic, int position)
{
    return sendCurrentCabinet (true, file, mic, position, usb::headerCurrentRXCabinet);
}

bool MainTraitement::sendLumoCurrentCabinet (const juce::File& file, int mic, int position)
{
    return sendCurrentCabinet (false, file, mic, position, 0);
}

int MainTraitement::sendLumoCabinetToSlot (const juce::File& file, int headerA, int headerB, const juce::String& name)
{
    CabinetInfo cabinet;
    return findComputerCabinet (file, cabinet) ? sendLumoCabinetToSlot (cabinet, headerA, headerB, name) : 0;
}

// Sends the full set of mics and positions, so no mic or position is asked for. Returns 0 when the
// package cannot be read or built.
int MainTraitement::sendLumoCabinetToSlot (const CabinetInfo& cabinet, int headerA, int headerB,
                                           const juce::String& name)
{
    juce::MemoryBlock decoded, image;
    if (! readCabinetPackage (cabinet, decoded) || ! buildLumoCabinetSlotImage (decoded, image))
        return 0;
    return send (image, usb::BlockCabinet, headerA, headerB, name);
}

bool MainTraitement::sendRXCabinetToSlot (int kind, const juce::File& file, int headerA, int headerB,
                                          const juce::String& name, bool asCurrent)
{
    // As the current sound, kind, both headers and name are ignored: mic 0 at the front is sent
    // under the cabinet's own name.
    if (asCurrent)
        return sendRXCurrentCabinet (file, 0, 0);
    juce::MemoryBlock image;
    return buildSlotImage (true, file, 0, name, image) && send (image, kind, headerA, headerB, name) != 0;
}

bool MainTraitement::buildSlotImage (bool rxFamily, const juce::File& file, int area, const juce::String& name,
                                     juce::MemoryBlock& image)
{
    // Any area but 0 holds user impulses, built straight from the file and carrying name. For area
    // 0 the file must be in the computer's cabinet list, and name is not used.
    if (area != 0)
        return buildUserImpulseImage (rxFamily, file.getFullPathName(), name, image);
    CabinetInfo cabinet;
    juce::MemoryBlock decoded;
    if (! findComputerCabinet (file, cabinet) || ! readCabinetPackage (cabinet, decoded))
        return false;
    if (! rxFamily)
        return buildLumoCabinetSlotImage (decoded, image);
    // The RX family takes the package itself, its sums made again.
    if (! refreshRXCabinetSums (decoded))
        return false;
    // Replaces whatever image held, while the Lumo branch appends to it; an empty image gives the
    // same outcome for both.
    image = std::move (decoded);
    return true;
}

int MainTraitement::sendPreviewCabinet (const CabinetInfo& cabinet, int mic, int position)
{
    if (! waitForSendThread() || cabinet.packageData.isEmpty())
        return 0;
    // The decoding, the log and the comparisons below all use this copy, so the name stays that of
    // the decoded package if the caller's cabinet changes.
    const CabinetInfo copy = cabinet;
    juce::MemoryBlock decoded, image;
    if (! decodeCabinetPackage (copy, decoded))
        return 0;

    const int type = mDeviceType;
    if (isRXFamily (type))
    {
        if (! buildRXCurrentCabinetImage (decoded, image, mic, position))
            return 0;
        gDebugLog.logMessage ("preview = %s", copy.name.toRawUTF8());
        // Outside mVendoryMode the image is built but not sent, and the result is 0.
        return mVendoryMode ? send (image, 5, 6, 0, copy.name) : 0;
    }
    if (! buildLumoCurrentCabinetImage (decoded, image, mic, position))
        return 0;
    gDebugLog.logMessage ("preview = %s", copy.name.toRawUTF8());
    // Tested last, just before sending, so a preview overtaken by another choice is dropped: if B
    // is selected by the time A is built, A returns 0. Outside the store the kept cabinet must
    // also be an online one, as a name alone could match a cabinet from elsewhere.
    const bool wanted =
        mVendoryActive ? copy.name == mStoreSelectedCabinet.name
                       : (copy.name == mKept.currentCabinet.name && mKept.currentCabinet.location == LocationOnline);
    if (! wanted)
        return 0;
    const int transfer = send (image, 5, 7, 0, copy.name);
    // The editor's catalogue cabinet; the store's previews are left with the store.
    return mVendoryActive ? transfer : noteSoundUpload (transfer, copy.name, true);
}
