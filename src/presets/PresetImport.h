#pragma once

#include "model/LumoParameters.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// Shows a failure of a preset import to the user. waitForDismissal asks for a
// message the user closes (the program shows it through the page's dialog
// runner). Tests replace it; an empty function restores the default
// (a warning alert window).
using PresetAlertHandler =
    std::function<void (const juce::String& title, const juce::String& message, bool waitForDismissal)>;
void setPresetAlertHandler (PresetAlertHandler handler);
// Failures reported so far (message thread): a caller that would tell the
// user itself says nothing when the import already did.
int presetImportFailuresReported();

// Imports an older preset file (".preset", ".ppx", binary ".brp" versions 1 to
// 3) as the 35 Lumo-family parameters and a cabinet name. One object per import.
class PresetImport
{
public:
    static constexpr int kImageSize = 1322;
    static constexpr int kImageCount = 100;

    PresetImport();

    // Chooses the reader by the exact extension; true when the file was read.
    bool readFile (const juce::File& file);
    // The same from a stream; path names the file in the failure alert.
    bool readStream (juce::InputStream& in, const juce::String& extension, const juce::String& path);

    juce::String getCabinetName() const;
    int getParameter (int index) const;

private:
    bool readPresetFile (juce::InputStream& in, const juce::String& path);
    bool readRackPresetFile (juce::InputStream& in, const juce::String& path);
    bool readLegacyBinaryFile (juce::InputStream& in, const juce::String& path);
    void extractParameters();
    void translatePowerAmpModel();

    uint8_t imageByte (int image, int offset) const;
    void setImageByte (int image, int offset, int value);
    void clearImageBytes (int image, int from, int to);
    void storeInt (int image, int target, int value);
    void readBytesInto (juce::InputStream& in, int image, int from, int count);

    std::vector<uint8_t> mImages;
    int mParameters[lumoparam::numPresetParameters] {};
};
