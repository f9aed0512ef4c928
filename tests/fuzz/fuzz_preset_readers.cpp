// Preset files as they come from disk: both XML dialects and the older
// binary formats. The first byte picks the reader.
#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "presets/PresetImport.h"
#include "presets/RXPresetFile.h"

namespace
{
struct QuietLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

// Byte 0 modulo 5 picks the reader: 0 the Lumo text record, 1 the RX document, 2 to 4 the binary
// import. Byte 1 modulo 8 gives the device type, which only the RX branch uses. The remaining
// bytes are the file, possibly empty.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static QuietLogger quiet;
    // The logger is static because JUCE keeps the bare pointer and does not own it.
    juce::Logger::setCurrentLogger (&quiet);
    static const bool ready = []
    {
        setPresetAlertHandler ([] (const juce::String&, const juce::String&, bool) {});
        return true;
    }();
    juce::ignoreUnused (ready);

    if (size < 2)
        return 0;
    const int which = data[0] % 5;
    const int deviceType = data[1] % 8;
    data += 2;
    size -= 2;

    if (which == 0)
    {
        LumoPresetRecord record;
        record.init (0, PresetContext {});
        if (record.readFromText (presetTextFromBytes (data, size)) == 0)
        {
            // What was read writes and reads again.
            LumoPresetRecord again;
            again.init (0, PresetContext {});
            // The second reading is not compared with the first; the round trip only has to run
            // through.
            again.readFromText (presetDocumentText (*record.toXml()));
            for (int i = 0; i < 35; ++i)
                juce::ignoreUnused (again.getParameter (i));
        }
    }
    else if (which == 1)
    {
        if (auto root = parsePresetDocument (presetTextFromBytes (data, size)))
        {
            RXPresetImage image;
            if (readRXPresetDocument (*root, image, deviceType))
            {
                // Each channel takes 128 entries, of which 39 are filled: channel 1, value 38
                // lands at 166. The others stay zero.
                int block[256] {};
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < 39; ++n)
                        block[c * 128 + n] = image.values[c][n];
                PresetContext context;
                context.deviceType = deviceType;
                juce::ignoreUnused (presetDocumentText (*buildRXPresetDocument (block, image.cabinetNames, context)));
            }
        }
    }
    else
    {
        const char* extensions[] = { ".preset", ".ppx", ".brp" };
        juce::MemoryInputStream in (data, size, false);
        PresetImport import;
        // For example, a first byte of 8 gives which = 3 and so ".ppx". The stream does not copy
        // the data, which outlives it within this call.
        if (import.readStream (in, extensions[which - 2], "fuzz"))
        {
            juce::ignoreUnused (import.getCabinetName());
            for (int i = 0; i < 35; ++i)
                juce::ignoreUnused (import.getParameter (i));
        }
    }
    return 0;
}
