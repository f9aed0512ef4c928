/*
 * Converts between the XML preset document and the parameter arrays of two channels. Reading takes
 * the header first, because the conversions in readRXPresetParameter depend on it, then walks
 * kReadSteps for each instance; writing walks kInstanceElements, whose last field picks the
 * conversion. A change to a code table or a case on one side needs its counterpart on the other.
 * Cabinets travel as names: rx::Wave and rx::Cabinet are in neither table, and the last two
 * functions translate between those slot numbers and names.
 */
#include "presets/RXPresetFile.h"

#include "base/BrevionTables.h"
#include "model/MemoryTables.h"
#include "model/RXParameters.h"
#include "presets/PresetFormat.h"

#include <climits>

// File codes of simulation modes 0..3, undone by the switch in readRXPresetParameter. Mode 2 is
// written as 1, while the reader accepts 1 to 4 for it.
const uint8_t gSimuModeFileCodes[4] = { 6, 0, 1, 5 };
// The EQ mode is split over two elements, this one and the next table's: 0 gives 0 and 0, 1 gives
// 1 and 0, 2 gives 1 and 1, 3 gives 1 and 2. Modes 0 and 1 differ only here, so the reader needs
// both elements.
const uint8_t gEqBypassFileCodes[4] = { 0, 1, 1, 1 };
const uint8_t gEqModeFileCodes[4] = { 0, 0, 1, 2 };

namespace
{
constexpr int kZendra = DeviceTypeZendra;

// Picks how buildRXPresetDocument writes an element. Only boostIn and spatialBypass can leave
// theirs out.
enum class Written
{
    value,
    cabinetName,
    simuMode,
    microphone,
    frontBack,
    eqBypass,
    eqMode,
    boostIn,
    gainVolume,
    emptyText,
    // Writes the entry's parameter field itself, not the channel value it would index.
    constant,
    spatialBypass,
};

struct InstanceElement
{
    const char* name;
    int parameter; // per-channel parameter, or the constant written
    Written written;
};

// Instance elements in file order.
const InstanceElement kInstanceElements[] = {
    { "BRP_AMP_BYPASS", rx::PwAmpOnOff, Written::value },
    { "BRP_AMP_MODEL", rx::PwAmpModel, Written::value },
    { "BRP_AMP_GAIN", rx::PwAmpVolume, Written::value },
    { "BRP_AMP_PRESENCE", rx::PwAmpPresence, Written::value },
    { "BRP_AMP_DEPTH", rx::PwAmpDepth, Written::value },
    { "BRP_AMP_CHARACTER", rx::PwAmpCharacter, Written::value },
    { "BRP_NOM_MESURE", -1, Written::cabinetName },
    { "BRP_MODESIMU", rx::SimuMode, Written::simuMode },
    { "BRP_MIC", rx::Microphone, Written::microphone },
    { "BRP_DISTANCE", rx::Distance, Written::value },
    { "BRP_CENTER", rx::Center, Written::value },
    { "BRP_FRONTBACK", rx::FrontBack, Written::frontBack },
    { "BRP_VARIPHI", rx::Variphi, Written::value },
    { "BRP_OVERLOAD", rx::Overload, Written::value },
    { "BRP_DRYWET", rx::DryWet, Written::value },
    { "BRP_LOWCUT_BYPASS", rx::LowCutOnOff, Written::value },
    { "BRP_LOWCUT_FREQ", rx::LowCutFreq, Written::value },
    { "BRP_EQ_BYPASS", rx::EQMode, Written::eqBypass },
    { "BRP_EQ_MODE", rx::EQMode, Written::eqMode },
    { "BRP_EQ_F0", rx::EQGain1, Written::value },
    { "BRP_EQ_F1", rx::EQGain2, Written::value },
    { "BRP_EQ_F2", rx::EQGain3, Written::value },
    { "BRP_EQ_F3", rx::EQGain4, Written::value },
    { "BRP_EQ_F4", rx::EQGain5, Written::value },
    { "BRP_EXCITER_BYPASS", rx::ExcOnOff, Written::value },
    { "BRP_EXCITER_GAIN", rx::ExcGain, Written::value },
    { "BRP_EXCITER_FREQ", rx::ExcFreq, Written::value },
    { "BRP_COMP_BYPASS", rx::CompOnOff, Written::value },
    { "BRP_COMP_THRESHOLD", rx::CompThreshold, Written::value },
    { "BRP_COMP_RATIO", rx::CompRatio, Written::value },
    { "BRP_COMP_ATTACK", rx::CompAttack, Written::value },
    { "BRP_COMP_RELEASE", rx::CompRelease, Written::value },
    { "BRP_COMP_MAKEUP", rx::CompMakeUp, Written::value },
    { "BRP_BOOST_IN", rx::InputVol, Written::boostIn },
    { "BRP_GAIN_VOL", rx::InputVol, Written::gainVolume },
    { "BRP_LEVEL_OUT_L", rx::OutputVol, Written::value },
    { "BRP_LEVEL_OUT_R_BAL", rx::Pan, Written::value },
    { "BRP_SIMU_BYPASS", rx::SimuOnOff, Written::value },
    { "BRP_FX_BYPASS", rx::FXOnOff, Written::value },
    { "BRP_MUTE_CHANNEL", rx::Mute, Written::value },
    { "BRP_IMPULSE_PATH", -1, Written::emptyText },
    { "BRP_SOLO", 0, Written::constant },
    { "BRP_LINK", 0, Written::constant },
    { "BRP_ON", 1, Written::constant },
    { "BRP_SPATIAL_BYPASS", 0, Written::spatialBypass },
};

// The EQ mode and the input volume have one step each although they span two elements: the step
// names the element that must be present, and readRXPresetParameter looks up BRP_EQ_MODE or
// BRP_BOOST_IN itself.
struct ReadStep
{
    int parameter; // -1 reads the cabinet name
    const char* key;
};

// Reading order of one instance.
const ReadStep kReadSteps[] = {
    { rx::SimuOnOff, "BRP_SIMU_BYPASS" },
    { rx::PwAmpOnOff, "BRP_AMP_BYPASS" },
    { rx::PwAmpModel, "BRP_AMP_MODEL" },
    { rx::PwAmpVolume, "BRP_AMP_GAIN" },
    { rx::PwAmpPresence, "BRP_AMP_PRESENCE" },
    { rx::PwAmpDepth, "BRP_AMP_DEPTH" },
    { rx::PwAmpCharacter, "BRP_AMP_CHARACTER" },
    { -1, "BRP_NOM_MESURE" },
    { rx::SimuMode, "BRP_MODESIMU" },
    { rx::Microphone, "BRP_MIC" },
    { rx::Distance, "BRP_DISTANCE" },
    { rx::Center, "BRP_CENTER" },
    { rx::FrontBack, "BRP_FRONTBACK" },
    { rx::Variphi, "BRP_VARIPHI" },
    { rx::Overload, "BRP_OVERLOAD" },
    { rx::DryWet, "BRP_DRYWET" },
    { rx::LowCutOnOff, "BRP_LOWCUT_BYPASS" },
    { rx::LowCutFreq, "BRP_LOWCUT_FREQ" },
    { rx::EQMode, "BRP_EQ_BYPASS" },
    { rx::EQGain1, "BRP_EQ_F0" },
    { rx::EQGain2, "BRP_EQ_F1" },
    { rx::EQGain3, "BRP_EQ_F2" },
    { rx::EQGain4, "BRP_EQ_F3" },
    { rx::EQGain5, "BRP_EQ_F4" },
    { rx::ExcOnOff, "BRP_EXCITER_BYPASS" },
    { rx::ExcGain, "BRP_EXCITER_GAIN" },
    { rx::ExcFreq, "BRP_EXCITER_FREQ" },
    { rx::CompOnOff, "BRP_COMP_BYPASS" },
    { rx::CompThreshold, "BRP_COMP_THRESHOLD" },
    { rx::CompRatio, "BRP_COMP_RATIO" },
    { rx::CompAttack, "BRP_COMP_ATTACK" },
    { rx::CompRelease, "BRP_COMP_RELEASE" },
    { rx::CompMakeUp, "BRP_COMP_MAKEUP" },
    { rx::InputVol, "BRP_GAIN_VOL" },
    { rx::OutputVol, "BRP_LEVEL_OUT_L" },
    { rx::Pan, "BRP_LEVEL_OUT_R_BAL" },
    { rx::FXOnOff, "BRP_FX_BYPASS" },
    { rx::Mute, "BRP_MUTE_CHANNEL" },
};

// Works in 64 bits so the subtraction cannot overflow before the limits apply. The reader passes
// 95; the writer passes -95, which adds 95.
int limitedDifference (int value, int subtract, int low, int high)
{
    return (int) juce::jlimit<int64_t> (low, high, (int64_t) value - subtract);
}

// Picks out version 4 files of product 1 from software 3.0.3 to 3.0.5, whose front/back value is
// taken as it stands; in other files it is read inverted.
bool frontBackStoredUnchanged (const RXPresetHeader& header)
{
    return header.product == 1 && header.version == 4 && header.softMajor == 3 && header.softIntermediate == 0
           && header.softMinor >= 3 && header.softMinor <= 5;
}

// The index is checked before the table is touched, and each caller chooses through outside what
// an unexpected value becomes.
int tableCode (const uint8_t* table, int size, int value, int outside)
{
    return (value >= 0 && value < size) ? table[value] : outside;
}
} // namespace

// The header is left alone; readRXPresetDocument overwrites each of its fields right after this
// call.
void RXPresetImage::clear()
{
    for (auto& channel : values)
        for (auto& value : channel)
            value = 0;
    cabinetNames[0].clear();
    cabinetNames[1].clear();
}

int getRXParameterDefault (int parameter)
{
    return getRXParameterDefault (parameter, currentPresetContext().deviceType);
}

int getRXParameterDefault (int parameter, int deviceType)
{
    // A file without a microphone loads microphone 1, as presets have always
    // been loaded; every other parameter takes the descriptor's raw default.
    constexpr int firstMicrophone = 1;
    if (parameter == rx::Microphone)
        return firstMicrophone;
    return getRXRawDefault (parameter, deviceType);
}

// A missing element or a -1 stores the default, which skips the conversions because it is already
// in the program's own form. A parameter index out of range returns 1 and stores nothing.
int readRXPresetParameter (const juce::XmlElement& instance, int* channelValues, int parameter, const juce::String& key,
                           const RXPresetHeader& header, int deviceType)
{
    if (parameter < 0 || parameter >= kRXChannelParameterCount)
        return 1;

    auto* element = findChildIgnoringCase (instance, key);
    if (element == nullptr)
    {
        channelValues[parameter] = getRXParameterDefault (parameter, deviceType);
        return 1;
    }

    const int v = readIntAttribute (*element, "value");
    if (v == -1)
    {
        channelValues[parameter] = getRXParameterDefault (parameter, deviceType);
        return 2;
    }

    int& target = channelValues[parameter];
    switch (parameter)
    {
    // A code outside 0..6 matches no branch and leaves the target as it was, which is 0 in a
    // freshly cleared image.
    case rx::SimuMode:
        if (v == 0)
            target = 1;
        else if (v >= 1 && v <= 4)
            target = 2;
        else if (v == 5)
            target = 3;
        else if (v == 6)
            target = 0;
        break;

    case rx::Microphone:
        // From version 7 the file holds the microphone number itself. Older files hold a code for
        // the table, and one outside 0..7 gives microphone 1.
        if (header.version >= 7)
            target = v;
        else
            target = tableCode (gMicrophoneFromFileCodes, 8, v, getRXParameterDefault (rx::Microphone, deviceType));
        break;

    case rx::FrontBack: target = frontBackStoredUnchanged (header) ? v : (v == 0 ? 1 : 0); break;

    // Here v is the bypass element. Only when it is not 0 does BRP_EQ_MODE count: 0 gives 1, 1
    // gives 2 and anything else 3. Without a mode element the result is 0.
    case rx::EQMode:
        if (v == 0)
        {
            target = 0;
        }
        else if (auto* mode = findChildIgnoringCase (instance, "BRP_EQ_MODE"))
        {
            const int m = readIntAttribute (*mode, "value");
            target = m == 0 ? 1 : (m == 1 ? 2 : 3);
        }
        else
        {
            target = 0;
        }
        break;

    // On the Zendra the boost element holds the value itself and is preferred. Without it the
    // value is worked back from the gain: 107 gives 107 - 95 = 12, and 95 or less gives 0. When
    // BRP_GAIN_VOL is missing, the default has been returned before any boost is looked for.
    case rx::InputVol:
        if (deviceType != kZendra)
            target = v;
        else if (auto* boost = findChildIgnoringCase (instance, "BRP_BOOST_IN"))
            target = readIntAttribute (*boost, "value");
        else
            target = limitedDifference (v, 95, 0, 20);
        break;

    // Below version 5 the file holds the level itself, later an index that has to be converted.
    case rx::OutputVol: target = header.version < 5 ? v : outputLevelFromIndex (v); break;

    default: target = v; break;
    }
    return 0;
}

// An empty INSTANCES still counts as read. A channel with no instance keeps the zeros of clear(),
// not the parameter defaults, unless the copy at the end fills it.
bool readRXPresetDocument (const juce::XmlElement& root, RXPresetImage& image, int deviceType)
{
    image.clear();
    auto& h = image.header;
    h.product = readValueAttribute (root, "BRP_PRODUCT");
    h.version = readValueAttribute (root, "BRP_VERSION");
    h.routing = readValueAttribute (root, "BRP_ROUTING");
    h.numInstances = readValueAttribute (root, "BRP_NB_INST");
    h.softMajor = readValueAttribute (root, "BRP_VER_SOFT_MAJ");
    h.softIntermediate = readValueAttribute (root, "BRP_VER_SOFT_INT");
    h.softMinor = readValueAttribute (root, "BRP_VER_SOFT_MIN");
    h.hardMajor = readValueAttribute (root, "BRP_VER_HARD_MAJ");
    h.hardMinor = readValueAttribute (root, "BRP_VER_HARD_MIN");

    auto* instances = findChildIgnoringCase (root, "INSTANCES");
    // At this point the header is already filled in, while values and names are still blank.
    if (instances == nullptr)
        return false;

    for (auto* instance : instances->getChildIterator())
    {
        const int channel = readIntAttribute (*instance, "ID");
        // The ID indexes arrays of two, so other IDs must be skipped. Instances may come in either
        // order; when an ID comes twice, the later one overwrites the earlier.
        if (channel != 0 && channel != 1)
            continue;

        for (const auto& step : kReadSteps)
        {
            if (step.parameter >= 0)
            {
                // The return code can be dropped, since a missing or -1 element has already been
                // given its default.
                readRXPresetParameter (*instance, image.values[channel], step.parameter, step.key, h, deviceType);
            }
            else if (auto* name = findChildIgnoringCase (*instance, step.key))
            {
                image.cabinetNames[channel] = name->getStringAttribute ("value");
            }
        }
    }

    // A file with one instance gives both channels the same sound: channel 0 is copied over
    // whatever channel 1 holds.
    if (h.numInstances == 1)
    {
        for (int n = 0; n < kRXChannelParameterCount; ++n)
            image.values[1][n] = image.values[0][n];
        image.cabinetNames[1] = image.cabinetNames[0];
    }
    return true;
}

std::unique_ptr<juce::XmlElement> buildRXPresetDocument (const int* block, const juce::String cabinetNames[2],
                                                         const PresetContext& context, bool withSpatialBypass)
{
    const bool zendra = context.deviceType == kZendra;

    auto root = std::make_unique<juce::XmlElement> ("BRP");
    if (context.deviceType == DeviceTypeRX310 || zendra)
        addValueElement (*root, "BRP_PRODUCT", presetProductCode (context.deviceType));
    // The number decides how the file is read back: below 5 the output level is taken as it
    // stands, and below 7 the microphone goes through the code table. Raising it means changing
    // what is written for both.
    addValueElement (*root, "BRP_VERSION", 4);
    addValueElement (*root, "BRP_NB_INST", 2);
    addValueElement (*root, "BRP_VER_SOFT_MAJ", context.appMajor);
    addValueElement (*root, "BRP_VER_SOFT_INT", context.appMinor);
    addValueElement (*root, "BRP_VER_SOFT_MIN", context.appRevision);
    // Only the low byte is written, so -1 comes out as 255.
    addValueElement (*root, "BRP_VER_HARD_MAJ", context.firmwareMajor & 0xff);
    addValueElement (*root, "BRP_VER_HARD_MIN", context.firmwareMinor & 0xff);

    // The root takes ownership only at addChildElement below, so a return added in between would
    // leak this element.
    auto* instances = new juce::XmlElement ("INSTANCES");
    for (int c = 0; c < 2; ++c)
    {
        const int* p = block + c * kRXPresetBlockStride;
        auto* instance = instances->createNewChildElement ("INSTANCE");
        instance->setAttribute ("ID", c);

        for (const auto& e : kInstanceElements)
        {
            // Constant entries read p[0] or p[1] here, but their case does not use the result.
            // Entries with -1 must not index the block at all.
            const int value = e.parameter >= 0 ? p[e.parameter] : 0;
            switch (e.written)
            {
            case Written::value: addValueElement (*instance, e.name, value); break;
            case Written::cabinetName: addValueElement (*instance, e.name, cabinetNames[c]); break;
            case Written::simuMode:
                // A mode outside 0..3 is written as 0, which reads back as mode 1.
                addValueElement (*instance, e.name, tableCode (gSimuModeFileCodes, 4, value, 0));
                break;
            case Written::microphone:
                // A microphone outside the table is written as the default one.
                addValueElement (
                    *instance, e.name,
                    tableCode (gMicrophoneFileCodes, 8, value,
                               gMicrophoneFileCodes[getRXParameterDefault (rx::Microphone, context.deviceType)]));
                break;
            // Inverted, as the reader expects outside the versions that frontBackStoredUnchanged
            // picks out.
            case Written::frontBack: addValueElement (*instance, e.name, value == 0 ? 1 : 0); break;
            case Written::eqBypass:
                addValueElement (*instance, e.name, tableCode (gEqBypassFileCodes, 4, value, 0));
                break;
            case Written::eqMode: addValueElement (*instance, e.name, tableCode (gEqModeFileCodes, 4, value, 0)); break;
            case Written::boostIn:
                if (zendra)
                    addValueElement (*instance, e.name, value);
                break;
            case Written::gainVolume:
                // Adds 95 up to a ceiling of 107: a boost of 5 gives 100, while 15 would give 110
                // and is written as 107. Boosts above 12 therefore survive only through
                // BRP_BOOST_IN.
                addValueElement (*instance, e.name, zendra ? limitedDifference (value, -95, INT_MIN, 107) : value);
                break;
            case Written::emptyText: addValueElement (*instance, e.name, juce::String()); break;
            case Written::constant: addValueElement (*instance, e.name, e.parameter); break;
            case Written::spatialBypass:
                if (withSpatialBypass)
                    addValueElement (*instance, e.name, 0);
                break;
            }
        }
    }
    root->addChildElement (instances);
    return root;
}

// The simulation mode decides which table the slot number belongs to, so it must be in the
// program's own form, not the file's code. A null table gives an empty name, just as a bad slot
// does.
juce::String dualPresetCabinetName (const int* channelValues, const uint8_t* cabinetSlots,
                                    const uint8_t* userImpulseSlots)
{
    using namespace MemoryTables;
    if (channelValues[rx::SimuMode] == rx::SimulationUserImpulse)
    {
        const int slot = channelValues[rx::Wave];
        if (userImpulseSlots == nullptr || slot < 0 || slot >= userImpulseSlotsPerBank)
            return {};
        return nameFromSlotField (userImpulseSlots + slot * userImpulseRecordSize + nameOffset);
    }

    const int slot = channelValues[rx::Cabinet];
    if (cabinetSlots == nullptr || slot < 0 || slot >= rxCabinetSlots)
        return {};
    return nameFromSlotField (cabinetSlots + slot * cabinetRecordSize + nameOffset);
}

// Searches the table that the simulation mode selects, so that mode must be set before the call.
// Names must match exactly, including case, and when several slots share a name the lowest slot is
// taken.
bool dualPresetSlotFromName (int* channelValues, const juce::String& name, const uint8_t* cabinetSlots,
                             const uint8_t* userImpulseSlots)
{
    using namespace MemoryTables;
    // Without this test an empty name would match the first slot whose own name reads as empty.
    if (name.isEmpty())
        return false;
    const bool user = channelValues[rx::SimuMode] == rx::SimulationUserImpulse;
    const auto* table = user ? userImpulseSlots : cabinetSlots;
    const int slots = user ? userImpulseSlotsPerBank : rxCabinetSlots;
    const int size = user ? userImpulseRecordSize : cabinetRecordSize;
    for (int slot = 0; table != nullptr && slot < slots; ++slot)
        if (nameFromSlotField (table + slot * size + nameOffset) == name)
        {
            // Only the slot number in use changes; the one for the other kind of cabinet keeps its
            // value.
            channelValues[user ? rx::Wave : rx::Cabinet] = slot;
            return true;
        }
    return false;
}
