/*
 * Converts Lumo presets between the XML of a ".brp" file and a set of header bytes, integer
 * parameters and a cabinet name. Reading goes from file to text to XML tree, then takes the header
 * before the instance, because the version bytes decide how instance values are decoded. Writing
 * walks the same two tables in the other direction. Call init before either: header fields that a
 * file leaves out keep the values init gave them, apart from the arcade flag. Plain values are
 * stored as they come and limited to their range only when getParameter returns them.
 */
#include "presets/LumoPresetRecord.h"

#include "base/FileKinds.h"
#include "base/UntrustedXml.h"
#include "presets/PresetFormat.h"

#include <climits>
#include <cmath>

// Built at compile time from the parameter facts, so defaults and limits have one source. Lookups
// go by position in this table, not by the number stored in an entry.
constexpr std::array<LumoPresetRange, kLumoPresetParameterCount> gLumoPresetRanges = []
{
    std::array<LumoPresetRange, kLumoPresetParameterCount> ranges {};
    for (int p = 0; p < kLumoPresetParameterCount; ++p)
    {
        const auto& f = lumoparam::parameterFacts[(size_t) p];
        ranges[(size_t) p] = { f.number, f.presetDefault, f.presetMinimum, f.presetMaximum };
    }
    return ranges;
}();

// An index outside the table gives 0 before the array is touched, so callers can pass an index
// they have not checked.
int clampLumoPresetParameter (int index, int value)
{
    if (index < 0 || index >= kLumoPresetParameterCount)
        return 0;
    const auto& range = gLumoPresetRanges[(size_t) index];
    if (value > range.maximum)
        return range.maximum;
    if (value < range.minimum)
        return range.minimum;
    return value;
}

namespace
{
// Shared length of the two header tables below, which are paired by position: a field and its
// element name must sit at the same index in both.
constexpr int kHeaderCount = 13;

// Header fields in file order.
constexpr uint8_t LumoPresetRecord::*kHeaderFields[kHeaderCount] = {
    &LumoPresetRecord::mProduct,
    &LumoPresetRecord::mVersion,
    &LumoPresetRecord::mRouting,
    &LumoPresetRecord::mGlobalLevelIn,
    &LumoPresetRecord::mGlobalLevelOut,
    &LumoPresetRecord::mNumInstances,
    &LumoPresetRecord::mLinkPowerAmp,
    &LumoPresetRecord::mSoftVersionMajor,
    &LumoPresetRecord::mSoftVersionIntermediate,
    &LumoPresetRecord::mSoftVersionMinor,
    &LumoPresetRecord::mHardVersionMajor,
    &LumoPresetRecord::mHardVersionMinor,
    &LumoPresetRecord::mArcadeFlag,
};

const char* const kHeaderNames[kHeaderCount] = {
    "BRP_PRODUCT",      "BRP_VERSION",      "BRP_ROUTING",          "BRP_GLOBAL_LEVEL_IN", "BRP_GLOBAL_LEVEL_OUT",
    "BRP_NB_INST",      "BRP_LINK_PAMP",    "BRP_VER_SOFT_MAJ",     "BRP_VER_SOFT_INT",    "BRP_VER_SOFT_MIN",
    "BRP_VER_HARD_MAJ", "BRP_VER_HARD_MIN", "BRP_IS_ARCADE_PRESET",
};

// How an element's value is converted between file and record. Plain values pass through
// untouched; the other kinds depend on the file version, are inverted, or are read as text.
enum class Carries
{
    plain,
    cabinetName,
    microphone,
    frontBack,
    levelIndex,
    levelDb,
};

// One row drives both reading and writing, so a new element needs only a row here if an existing
// kind fits. The cabinet name has parameter -1 because it is no integer parameter, and that -1
// must never be used as an array index.
struct InstanceElement
{
    const char* name;
    int parameter;
    Carries carries;
};

// Instance elements in file order with the parameter each carries.
const InstanceElement kInstanceElements[] = {
    { "BRP_AMP_BYPASS", lumoparam::PwAmpOnOff, Carries::plain },
    { "BRP_AMP_MODEL", lumoparam::PwAmpModel, Carries::plain },
    { "BRP_AMP_GAIN", lumoparam::PwAmpVolume, Carries::plain },
    { "BRP_AMP_PRESENCE", lumoparam::PwAmpPresence, Carries::plain },
    { "BRP_AMP_DEPTH", lumoparam::PwAmpDepth, Carries::plain },
    { "BRP_AMP_CHARACTER", lumoparam::PwAmpCharacter, Carries::plain },
    { "BRP_NOM_MESURE", -1, Carries::cabinetName },
    { "BRP_MODESIMU", lumoparam::SimuMode, Carries::plain },
    { "BRP_SIMU_BYPASS", lumoparam::SimuOnOff, Carries::plain },
    { "BRP_MIC", lumoparam::Microphone, Carries::microphone },
    { "BRP_DISTANCE", lumoparam::Distance, Carries::plain },
    { "BRP_CENTER", lumoparam::Center, Carries::plain },
    { "BRP_FRONTBACK", lumoparam::FrontBack, Carries::frontBack },
    { "BRP_EQ_BYPASS", lumoparam::EQOnOff, Carries::plain },
    { "BRP_EQ_MODE", lumoparam::EQMode, Carries::plain },
    { "BRP_EQ_F0", lumoparam::EQGain1, Carries::plain },
    { "BRP_EQ_F1", lumoparam::EQGain2, Carries::plain },
    { "BRP_EQ_F2", lumoparam::EQGain3, Carries::plain },
    { "BRP_EQ_F3", lumoparam::EQGain4, Carries::plain },
    { "BRP_EQ_F4", lumoparam::EQGain5, Carries::plain },
    { "BRP_REVERB_ON_OFF", lumoparam::ReverbOnOff, Carries::plain },
    { "BRP_REVERB_ROOM", lumoparam::ReverbRoom, Carries::plain },
    { "BRP_REVERB_DRY_WET", lumoparam::ReverbDryWet, Carries::plain },
    { "BRP_ARCADE_GUITARBASS", lumoparam::ArcadeGuitarBass, Carries::plain },
    { "BRP_ARCADE_POWERAMP", lumoparam::ArcadePowerAmp, Carries::plain },
    { "BRP_ARCADE_DISTANCE", lumoparam::ArcadeDistance, Carries::plain },
    { "BRP_ARCADE_TONE", lumoparam::ArcadeTone, Carries::plain },
    { "BRP_ARCADE_CONTOUR", lumoparam::ArcadeContour, Carries::plain },
    { "BRP_ARCADE_LEVEL", lumoparam::ArcadeLevel, Carries::plain },
    { "BRP_LEVEL_OUT_L", lumoparam::OutVolume, Carries::levelIndex },
    { "BRP_LEVEL_OUT_L_DB", lumoparam::OutVolume, Carries::levelDb },
};

// A decibel text to the device level: nearest integer (ties to even) + 95.
// Text that is no finite number counts as 0 dB; huge values are held far
// enough out that the 0..127 limit decides.
int deviceLevelFromDbText (const juce::String& text)
{
    // For example, "-12.5" rounds to -12 and gives 83, while "40" gives 135, which the caller then
    // limits to 127.
    double db = untrustedDouble (text);
    if (! std::isfinite (db))
        db = 0.0;
    // Limiting comes before rounding so that the conversion to int cannot overflow.
    db = juce::jlimit (-1000.0, 1000.0, db);
    return juce::roundToInt (db) + 95;
}

} // namespace

LumoPresetRecord::LumoPresetRecord()
{
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        mParameters[i] = gLumoPresetRanges[(size_t) i].defaultValue;
}

void LumoPresetRecord::init (uint8_t arcadeFlag)
{
    init (arcadeFlag, currentPresetContext());
}

// Sets the header only; parameters and cabinet name keep what they held.
void LumoPresetRecord::init (uint8_t arcadeFlag, const PresetContext& context)
{
    // Every field starts at 255, and the ones not assigned below (routing, both global levels and
    // the power amp link) are written to the file with that value.
    for (auto field : kHeaderFields)
        this->*field = 255;

    mProduct = (uint8_t) presetProductCode (context.deviceType);
    // Version 9 selects the newest branches in readInstance: microphone values taken directly and
    // the level read in decibels. A file with no version element is therefore decoded that way
    // after init.
    mVersion = 9;
    mSoftVersionMajor = (uint8_t) context.appMajor;
    mSoftVersionIntermediate = (uint8_t) context.appMinor;
    mSoftVersionMinor = (uint8_t) context.appRevision;
    mHardVersionMajor = (uint8_t) context.firmwareMajor;
    mHardVersionMinor = (uint8_t) context.firmwareMinor;
    mArcadeFlag = arcadeFlag;
    mNumInstances = 1;
}

int LumoPresetRecord::getHeaderByte (int position) const
{
    if (position < 0 || position >= kHeaderCount)
        return 0;
    return this->*kHeaderFields[position];
}

int LumoPresetRecord::getParameter (int index) const
{
    // Arcade Mode is carried by the header's arcade flag.
    if (index == lumoparam::ArcadeMode)
        return clampLumoPresetParameter (lumoparam::ArcadeMode, mArcadeFlag);
    if (index < 0 || index > lumoparam::ArcadeMode)
        return 0;
    return clampLumoPresetParameter (index, mParameters[index]);
}

// Stores the value without limiting it, and toXml writes it the same way. A value set for Arcade
// Mode does not show in getParameter, which takes that one from the header flag.
void LumoPresetRecord::setParameter (int index, int value)
{
    if (index >= 0 && index < kLumoPresetParameterCount)
        mParameters[index] = value;
}

// Returns 0 on success, 1 when the file is not of the ".brp" kind and 2 when its text cannot be
// loaded or parsed. On failure the record is unchanged.
int LumoPresetRecord::readFile (const juce::File& file)
{
    if (! filekinds::isBrpFile (file))
        return 1;

    juce::String text;
    if (! loadPresetText (file, text))
        return 2;

    return readFromText (text);
}

int LumoPresetRecord::readFromText (const juce::String& xmlText)
{
    auto root = parsePresetDocument (xmlText);
    if (root == nullptr)
        return 2;

    readXml (*root);
    return 0;
}

void LumoPresetRecord::readXml (const juce::XmlElement& root)
{
    for (int i = 0; i < kHeaderCount; ++i)
    {
        // A missing arcade element means an ordinary preset, so that flag is cleared instead of
        // keeping its earlier value.
        if (auto* element = findChildIgnoringCase (root, kHeaderNames[i]))
            this->*kHeaderFields[i] = (uint8_t) readIntAttribute (*element, "value");
        else if (kHeaderFields[i] == &LumoPresetRecord::mArcadeFlag)
            mArcadeFlag = 0;
    }

    // Back to defaults first, so an element missing from the file cannot leave a value from an
    // earlier read.
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        mParameters[i] = gLumoPresetRanges[(size_t) i].defaultValue;

    auto* instances = findChildIgnoringCase (root, "INSTANCES");
    if (instances == nullptr)
        return;

    for (auto* instance : instances->getChildIterator())
    {
        // Reading stops at the first instance with an ID above 0, since the record holds a single
        // set of parameters.
        if (readIntAttribute (*instance, "ID") > 0)
            break;
        readInstance (*instance);
    }
}

// True for version 4 files of product 1 written by software 3.0.3 to 3.0.5, which hold front/back
// in the record's own sense; other files hold it inverted.
bool LumoPresetRecord::frontBackStoredUnchanged() const
{
    return mVersion == 4 && mProduct == 1 && mSoftVersionMajor == 3 && mSoftVersionIntermediate == 0
           && mSoftVersionMinor >= 3 && mSoftVersionMinor <= 5;
}

void LumoPresetRecord::readInstance (const juce::XmlElement& instance)
{
    for (const auto& entry : kInstanceElements)
    {
        // Only one of the two level elements applies to a file's version.
        if (entry.carries == Carries::levelIndex && mVersion >= 8)
            continue;
        if (entry.carries == Carries::levelDb && mVersion < 8)
            continue;

        auto* element = findChildIgnoringCase (instance, entry.name);
        if (element == nullptr)
            continue;

        // Fetched for every kind, though the cabinet name and decibel cases ignore it and read the
        // attribute as text.
        const int value = readIntAttribute (*element, "value");
        switch (entry.carries)
        {
        case Carries::plain: mParameters[entry.parameter] = value; break;
        case Carries::cabinetName: mCabinetName = element->getStringAttribute ("value"); break;
        // Up to version 6 the file holds a code from 0 to 7 that goes through a table, and any
        // other code falls back to the default. Later versions hold the parameter value itself.
        case Carries::microphone:
            if (mVersion > 6)
                mParameters[entry.parameter] = value;
            else if (value >= 0 && value < 8)
                mParameters[entry.parameter] = gMicrophoneFromFileCodes[value];
            else
                mParameters[entry.parameter] = gLumoPresetRanges[(size_t) entry.parameter].defaultValue;
            break;
        case Carries::frontBack:
            mParameters[entry.parameter] = frontBackStoredUnchanged() ? value : (value == 0 ? 1 : 0);
            break;
        // Up to version 4 the number is already the device level; versions 5 to 7 store an index
        // that has to be converted.
        case Carries::levelIndex:
            mParameters[entry.parameter] = juce::jlimit (0, 127, mVersion <= 4 ? value : outputLevelFromIndex (value));
            break;
        case Carries::levelDb:
            mParameters[entry.parameter] =
                juce::jlimit (0, 127, deviceLevelFromDbText (element->getStringAttribute ("value")));
            break;
        }
    }
}

// Writes both level elements, the index and the decibels, and leaves it to the reader to choose by
// version. Each instance gets the same parameters.
std::unique_ptr<juce::XmlElement> LumoPresetRecord::toXml() const
{
    auto root = std::make_unique<juce::XmlElement> ("BRP");
    for (int i = 0; i < kHeaderCount; ++i)
        addValueElement (*root, kHeaderNames[i], (int) (this->*kHeaderFields[i]));

    auto* instances = root->createNewChildElement ("INSTANCES");
    for (int id = 0; id < mNumInstances; ++id)
    {
        auto* instance = instances->createNewChildElement ("INSTANCE");
        instance->setAttribute ("ID", id);

        for (const auto& entry : kInstanceElements)
        {
            const int p = entry.parameter >= 0 ? mParameters[entry.parameter] : 0;
            switch (entry.carries)
            {
            case Carries::plain:
            case Carries::microphone: addValueElement (*instance, entry.name, p); break;
            case Carries::cabinetName: addValueElement (*instance, entry.name, mCabinetName); break;
            // Inverted to match readInstance: a stored 0 goes out as 1 and reads back as 0.
            case Carries::frontBack: addValueElement (*instance, entry.name, p == 0 ? 1 : 0); break;
            case Carries::levelIndex: addValueElement (*instance, entry.name, outputLevelToIndex (p)); break;
            case Carries::levelDb:
                // Reverses the offset of 95 used in reading, so level 90 is written as -5. The
                // subtraction is done in 64 bits because setParameter accepts any int, and one
                // near INT_MIN would overflow.
                addValueElement (*instance, entry.name, (int) juce::jmax ((int64_t) INT_MIN, (int64_t) p - 95));
                break;
            }
        }
    }
    return root;
}

bool LumoPresetRecord::writeFile (const juce::File& file) const
{
    return writePresetDocument (*toXml(), file);
}
