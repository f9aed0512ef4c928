/*
 * Turns three older preset formats into one set of parameters and a cabinet name by way of a byte
 * image. readFile or readStream picks a reader by extension, the reader fills the image, and
 * extractParameters takes the parameters from it. Byte 1 of the first image steers the later
 * steps: it decides whether parameter offsets are shifted and how long the cabinet name may be.
 * Results come from the first image alone, so a read must succeed before getParameter and
 * getCabinetName mean anything.
 */
#include "presets/PresetImport.h"

#include "base/BrevionTables.h"
#include "base/FileKinds.h"
#include "presets/LumoPresetRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A skipped target still uses up its int in the file, so the ints after it keep their places.
constexpr int kSkip = -1;
constexpr int kSplit = -2;
// Lies above the largest offset, 1321, so it can be combined with a target and masked off again:
// 278 | kInverted stores 1 at byte 278 for the int 0, and 0 for other ints.
constexpr int kInverted = 0x1000;

// Image byte that each int of a ".preset" file goes to.
const int kPresetTargets[34] = {
    kSkip,
    kSkip,
    274,
    275,
    276,
    277,
    278 | kInverted,
    280,
    281,
    kSkip,
    292,
    293,
    295,
    296,
    297,
    298,
    299,
    300,
    304 | kInverted,
    305 | kInverted,
    301,
    302,
    306,
    279,
    kSplit,
    291 | kInverted,
    294 | kInverted,
    286,
    287,
    288,
    289,
    290,
    282 | kInverted,
    283,
};

// Image byte that each int of a ".ppx" instance goes to.
const int kRackTargets[37] = {
    274,
    275,
    276,
    277,
    278 | kInverted,
    279,
    280,
    281,
    kSplit,
    286,
    287,
    288,
    289,
    290,
    291 | kInverted,
    292,
    293,
    294 | kInverted,
    295,
    296,
    297,
    298,
    299,
    301,
    302,
    303,
    304 | kInverted,
    305 | kInverted,
    306,
    12 | kInverted,
    13,
    14,
    15,
    16,
    17,
    282 | kInverted,
    283,
};

// Image byte of Lumo parameters 0..24 in images of version 3 and below; -1 for none.
const int kImportOffsets[25] = { 10,  11,  12,  13,  14,  15,  302, 272, -1,  -1,  -1,  -1, -1,
                                 273, 274, 275, 276, 282, 283, 284, 285, 286, 287, 288, 300 };

constexpr int kOutputLevel = lumoparam::OutVolume;

// Little-endian reading where bytes past the end read as 0.
uint8_t readByte (juce::InputStream& in)
{
    uint8_t b = 0;
    return in.read (&b, 1) == 1 ? b : 0;
}

// An int cut short by the end of the stream gives 0 as a whole; the bytes that were there are
// dropped.
int readInt (juce::InputStream& in)
{
    uint8_t b[4] = {};
    if (in.read (b, 4) != 4)
        return 0;
    // Widened to unsigned first, as a byte of 128 or more shifted left by 24 does not fit an int.
    return (int) ((uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24));
}

PresetAlertHandler& alertHandler()
{
    static PresetAlertHandler handler;
    return handler;
}

int failuresReported = 0;

void showReadFailure (const juce::String& path, bool waitForDismissal)
{
    const juce::String title ("Preset");
    const auto message = "Cannot read file: " + path;
    // Counted before the way of showing it is chosen, so the count rises with or without a
    // handler.
    ++failuresReported;

    if (auto& handler = alertHandler())
    {
        handler (title, message, waitForDismissal);
        return;
    }

    // Without the program's handler nothing here may hold the caller in a
    // nested loop (the page that asked could go during it).
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}
} // namespace

void setPresetAlertHandler (PresetAlertHandler handler)
{
    alertHandler() = std::move (handler);
}

int presetImportFailuresReported()
{
    return failuresReported;
}

PresetImport::PresetImport() : mImages ((size_t) kImageSize * kImageCount + 16, 0) {}

// Offsets past one image run on into the next; a position outside the buffer reads as 0.
uint8_t PresetImport::imageByte (int image, int offset) const
{
    const auto index = (size_t) image * kImageSize + (size_t) offset;
    return (offset >= 0 && index < mImages.size()) ? mImages[index] : 0;
}

// Every store goes through here, so nothing lands outside the buffer.
void PresetImport::setImageByte (int image, int offset, int value)
{
    // Offset 1330 of image 0 is byte 8 of image 1; the version 2 layout relies on this. Only the
    // low 8 bits of value are kept, so 300 is stored as 44.
    const auto index = (size_t) image * kImageSize + (size_t) offset;
    if (image >= 0 && offset >= 0 && index < mImages.size())
        mImages[index] = (uint8_t) value;
}

// Both ends are included. Unlike setImageByte this stops at the end of the image, so the next one
// is untouched.
void PresetImport::clearImageBytes (int image, int from, int to)
{
    for (int i = from; i <= to && i < kImageSize; ++i)
        setImageByte (image, i, 0);
}

void PresetImport::storeInt (int image, int target, int value)
{
    // The two special targets are handled first: being negative, they have the kInverted bit set
    // and would pass the test further down.
    if (target == kSkip)
        return;

    if (target == kSplit)
    {
        // One value becomes two bytes: 3 gives 1 and 2, 1 gives 1 and 0, 0 gives 0 and 0. A
        // negative value stays in byte 284, with 0 in 285.
        const auto b = (int8_t) (uint8_t) value;
        setImageByte (image, 284, b > 0 ? 1 : b);
        setImageByte (image, 285, b > 0 ? b - 1 : 0);
        return;
    }

    if ((target & kInverted) != 0)
        setImageByte (image, target & ~kInverted, value == 0 ? 1 : 0);
    else
        setImageByte (image, target, value);
}

void PresetImport::readBytesInto (juce::InputStream& in, int image, int from, int count)
{
    for (int i = 0; i < count; ++i)
        setImageByte (image, from + i, readByte (in));
}

bool PresetImport::readFile (const juce::File& file)
{
    if (! filekinds::isPresetFile (file))
        return false;
    // Read by its kind, whatever the case of its extension.
    const auto extension = file.getFileExtension().toLowerCase();

    juce::FileInputStream in (file);
    if (! in.openedOk() || ! file.existsAsFile())
    {
        // The last argument is true for ".brp" alone, the same choice the readers make for their
        // own failures.
        showReadFailure (file.getFullPathName(), extension == ".brp");
        return false;
    }
    return readStream (in, extension, file.getFullPathName());
}

bool PresetImport::readStream (juce::InputStream& in, const juce::String& extension, const juce::String& path)
{
    // Nothing of an earlier read may remain, and a failed read leaves the parameters at 0.
    std::fill (mImages.begin(), mImages.end(), 0);
    std::fill (std::begin (mParameters), std::end (mParameters), 0);

    bool read = false;
    if (extension == ".preset")
        read = readPresetFile (in, path);
    else if (extension == ".ppx")
        read = readRackPresetFile (in, path);
    else if (extension == ".brp")
        read = readLegacyBinaryFile (in, path);

    if (read)
        extractParameters();
    return read;
}

bool PresetImport::readPresetFile (juce::InputStream& in, const juce::String& path)
{
    // The code below reads 10 + 34 * 4 = 146 bytes, so a shorter file can pass. Its missing ints
    // read as 0, which an inverted target stores as 1.
    if (in.getTotalLength() < 50)
    {
        showReadFailure (path, false);
        return false;
    }

    setImageByte (0, 0, 1);
    // Above 3, this makes extractParameters add 2 to its offsets: parameter 14 comes from byte 274
    // + 2 = 276.
    setImageByte (0, 1, 4);
    setImageByte (0, 3, 60);
    setImageByte (0, 4, 60);
    setImageByte (0, 5, 1);
    setImageByte (0, 6, 0);

    readBytesInto (in, 0, 19, 10);
    // The name field is bytes 19 to 274 and the file fills only the first 10, so these zeros end
    // the name. Byte 274 is also a target, so clearing must come before the loop.
    clearImageBytes (0, 29, 274);
    clearImageBytes (0, 307, kImageSize - 1);
    setImageByte (0, 310, 1);

    for (int target : kPresetTargets)
        storeInt (0, target, readInt (in));
    return true;
}

// Five header ints, of which the first and fourth are kept, then two instances of 10 + 2 * 4 + 37
// * 4 = 166 bytes. The ints read and dropped keep the stream in step.
bool PresetImport::readRackPresetFile (juce::InputStream& in, const juce::String& path)
{
    if (in.getTotalLength() < 50)
    {
        showReadFailure (path, false);
        return false;
    }

    setImageByte (0, 0, readInt (in));
    setImageByte (0, 1, 4);
    readInt (in);
    readInt (in);
    setImageByte (0, 2, readInt (in));
    readInt (in);
    setImageByte (0, 3, 60);
    setImageByte (0, 4, 60);
    setImageByte (0, 5, 2);
    setImageByte (0, 6, 0);

    for (int image = 0; image < 2; ++image)
    {
        readBytesInto (in, image, 19, 10);
        clearImageBytes (image, 29, 274);
        readInt (in);
        readInt (in);
        clearImageBytes (image, 307, kImageSize - 1);
        setImageByte (image, 310, 1);

        for (int target : kRackTargets)
            storeInt (image, target, readInt (in));
    }
    return true;
}

bool PresetImport::readLegacyBinaryFile (juce::InputStream& in, const juce::String& path)
{
    setImageByte (0, 0, readByte (in));
    const int version = readByte (in);
    setImageByte (0, 1, version);

    if (version == 3)
    {
        // The image starts after the two bytes already read and replaces them, so its byte 1 is
        // the file's fourth byte.
        readBytesInto (in, 0, 0, 10);
        if ((int8_t) imageByte (0, 3) >= 1)
            readBytesInto (in, 0, 10, kImageSize - 10);
        return true;
    }

    if (version == 2)
    {
        if (in.getTotalLength() != 1617)
        {
            showReadFailure (path, true);
            return false;
        }
        // Replaces the first byte. The next read then fills bytes 10 to 1614, ending at byte 292
        // of the second image.
        setImageByte (0, 0, readByte (in));
        // This layout runs on past the first image into the second.
        readBytesInto (in, 0, 10, 1605);
        translatePowerAmpModel();
        return true;
    }

    if (version == 1)
    {
        if (in.getTotalLength() != 145)
        {
            showReadFailure (path, true);
            return false;
        }
        for (int image = 0; image < 2; ++image)
        {
            setImageByte (image, 0, readByte (in));
            readBytesInto (in, image, 10, 6);
            readBytesInto (in, image, 16, 32);
            readBytesInto (in, image, 272, 1050);
            if (image == 0)
            {
                setImageByte (0, 1, imageByte (0, 299));
                setImageByte (0, 2, imageByte (0, 300));
            }
        }
        translatePowerAmpModel();
        return true;
    }

    // An unknown version shows no alert and does not raise the failure count, so telling the user
    // is left to the caller.
    return false;
}

void PresetImport::translatePowerAmpModel()
{
    // Byte 11 is parameter 1 when offsets are not shifted, so it must be translated before
    // extractParameters runs.
    setImageByte (0, 11, getPowerAmpModelFromLegacyCode ((int8_t) imageByte (0, 11)));
}

void PresetImport::extractParameters()
{
    const int shift = (int8_t) imageByte (0, 1) > 3 ? 2 : 0;

    // Older files end before the reverb: from there on every parameter takes its default.
    for (int i = 0; i < lumoparam::numPresetParameters; ++i)
    {
        const int defaultValue = gLumoPresetRanges[(size_t) i].defaultValue;
        // The first test keeps later parameters from indexing kImportOffsets, which ends at 24. An
        // offset of -1 gives 0, not the default.
        if (i >= lumoparam::ReverbOnOff || kImportOffsets[i] < 0)
        {
            mParameters[i] = i >= lumoparam::ReverbOnOff ? defaultValue : 0;
            continue;
        }

        // Read as signed: bytes from 128 up are negative and give the default, except for the
        // output level, which is limited to 0.
        const int b = (int8_t) imageByte (0, kImportOffsets[i] + shift);
        if (i == kOutputLevel)
            mParameters[i] = juce::jlimit (0, lumoparam::factsOf (lumoparam::OutVolume)->presetMaximum,
                                           b); // a stored level keeps its value within 0..95
        else
            mParameters[i] = b >= 0 ? b : defaultValue;
    }
}

juce::String PresetImport::getCabinetName() const
{
    // The name starts at byte 19, so it ends at byte 274 or 50 at the latest, or before the first
    // 0.
    const int maxLength = (int8_t) imageByte (0, 1) > 1 ? 256 : 32;
    juce::String name;
    for (int i = 0; i < maxLength; ++i)
    {
        const auto c = imageByte (0, 19 + i);
        if (c == 0)
            break;
        name += juce::String::charToString ((juce::juce_wchar) c);
    }
    return name;
}

int PresetImport::getParameter (int index) const
{
    if (index < 0 || index >= lumoparam::numPresetParameters)
        return 0;
    return clampLumoPresetParameter (index, mParameters[index]);
}
