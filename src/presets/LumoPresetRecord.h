#pragma once

#include "model/LumoParameters.h"
#include "presets/PresetContext.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>

// Default and range of one Lumo-family preset parameter, in device values.
struct LumoPresetRange
{
    int number;
    int defaultValue;
    int minimum;
    int maximum;
};

constexpr int kLumoPresetParameterCount = lumoparam::numPresetParameters;
// Header byte of a record that says it is an arcade preset.
constexpr int kLumoArcadeHeaderByte = 12;
extern const std::array<LumoPresetRange, kLumoPresetParameterCount> gLumoPresetRanges;

// Parameter limited to its row of gLumoPresetRanges; 0 for an unknown index.
int clampLumoPresetParameter (int index, int value);

// One Lumo or K.V.D. preset between a ".brp" file of the Lumo dialect and the
// current preset: 13 header bytes, 35 parameters and the cabinet name.
struct LumoPresetRecord
{
    LumoPresetRecord();

    // Header of a preset saved now: product of the connected device, version 9,
    // this program's and the device's versions, one instance.
    void init (uint8_t arcadeFlag);
    void init (uint8_t arcadeFlag, const PresetContext& context);

    int getHeaderByte (int position) const;
    int getParameter (int index) const;
    void setParameter (int index, int value);
    juce::String getCabinetName() const { return mCabinetName; }
    void setCabinetName (const juce::String& name) { mCabinetName = name; }

    // 0 read, 1 the extension is not ".brp" (in any case), 2 not an XML document
    // (the record is then unchanged).
    int readFile (const juce::File& file);
    int readFromText (const juce::String& xmlText);
    void readXml (const juce::XmlElement& root);

    std::unique_ptr<juce::XmlElement> toXml() const;
    // Replaces the file through a temporary one; false when it could not be written.
    bool writeFile (const juce::File& file) const;

    uint8_t mProduct = 255;
    uint8_t mVersion = 255;
    uint8_t mRouting = 255;
    uint8_t mGlobalLevelIn = 255;
    uint8_t mGlobalLevelOut = 255;
    uint8_t mNumInstances = 255;
    uint8_t mLinkPowerAmp = 255;
    uint8_t mSoftVersionMajor = 255;
    uint8_t mSoftVersionIntermediate = 255;
    uint8_t mSoftVersionMinor = 255;
    uint8_t mHardVersionMajor = 255;
    uint8_t mHardVersionMinor = 255;
    uint8_t mArcadeFlag = 255;
    int mParameters[kLumoPresetParameterCount] {};
    juce::String mCabinetName;

private:
    void readInstance (const juce::XmlElement& instance);
    bool frontBackStoredUnchanged() const;
};
