#include "presets/RXPresetFile.h"

#include "controller/BrevionTables.h"
#include "presets/PresetFormat.h"

#include <climits>

RXPresetHeader gRXPresetHeader;

const uint8_t gSimuModeFileCodes[4] = {6, 0, 1, 5};
const uint8_t gEqBypassFileCodes[4] = {0, 1, 1, 1};
const uint8_t gEqModeFileCodes[4] = {0, 0, 1, 2};

namespace
{
constexpr int kZendra = 6;
constexpr int kInputVolume = 35;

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
    {"BRP_AMP_BYPASS", 1, Written::value},
    {"BRP_AMP_MODEL", 2, Written::value},
    {"BRP_AMP_GAIN", 3, Written::value},
    {"BRP_AMP_PRESENCE", 4, Written::value},
    {"BRP_AMP_DEPTH", 5, Written::value},
    {"BRP_AMP_CHARACTER", 6, Written::value},
    {"BRP_NOM_MESURE", -1, Written::cabinetName},
    {"BRP_MODESIMU", 7, Written::simuMode},
    {"BRP_MIC", 10, Written::microphone},
    {"BRP_DISTANCE", 11, Written::value},
    {"BRP_CENTER", 12, Written::value},
    {"BRP_FRONTBACK", 13, Written::frontBack},
    {"BRP_VARIPHI", 14, Written::value},
    {"BRP_OVERLOAD", 15, Written::value},
    {"BRP_DRYWET", 16, Written::value},
    {"BRP_LOWCUT_BYPASS", 18, Written::value},
    {"BRP_LOWCUT_FREQ", 19, Written::value},
    {"BRP_EQ_BYPASS", 20, Written::eqBypass},
    {"BRP_EQ_MODE", 20, Written::eqMode},
    {"BRP_EQ_F0", 21, Written::value},
    {"BRP_EQ_F1", 22, Written::value},
    {"BRP_EQ_F2", 23, Written::value},
    {"BRP_EQ_F3", 24, Written::value},
    {"BRP_EQ_F4", 25, Written::value},
    {"BRP_EXCITER_BYPASS", 26, Written::value},
    {"BRP_EXCITER_GAIN", 27, Written::value},
    {"BRP_EXCITER_FREQ", 28, Written::value},
    {"BRP_COMP_BYPASS", 29, Written::value},
    {"BRP_COMP_THRESHOLD", 30, Written::value},
    {"BRP_COMP_RATIO", 31, Written::value},
    {"BRP_COMP_ATTACK", 32, Written::value},
    {"BRP_COMP_RELEASE", 33, Written::value},
    {"BRP_COMP_MAKEUP", 34, Written::value},
    {"BRP_BOOST_IN", 35, Written::boostIn},
    {"BRP_GAIN_VOL", 35, Written::gainVolume},
    {"BRP_LEVEL_OUT_L", 36, Written::value},
    {"BRP_LEVEL_OUT_R_BAL", 37, Written::value},
    {"BRP_SIMU_BYPASS", 0, Written::value},
    {"BRP_FX_BYPASS", 17, Written::value},
    {"BRP_MUTE_CHANNEL", 38, Written::value},
    {"BRP_IMPULSE_PATH", -1, Written::emptyText},
    {"BRP_SOLO", 0, Written::constant},
    {"BRP_LINK", 0, Written::constant},
    {"BRP_ON", 1, Written::constant},
    {"BRP_SPATIAL_BYPASS", 0, Written::spatialBypass},
};

struct ReadStep
{
    int parameter; // -1 reads the cabinet name
    const char* key;
};

// Reading order of one instance.
const ReadStep kReadSteps[] = {
    {0, "BRP_SIMU_BYPASS"},     {1, "BRP_AMP_BYPASS"},      {2, "BRP_AMP_MODEL"},      {3, "BRP_AMP_GAIN"},
    {4, "BRP_AMP_PRESENCE"},    {5, "BRP_AMP_DEPTH"},       {6, "BRP_AMP_CHARACTER"},  {-1, "BRP_NOM_MESURE"},
    {7, "BRP_MODESIMU"},        {10, "BRP_MIC"},            {11, "BRP_DISTANCE"},      {12, "BRP_CENTER"},
    {13, "BRP_FRONTBACK"},      {14, "BRP_VARIPHI"},        {15, "BRP_OVERLOAD"},      {16, "BRP_DRYWET"},
    {18, "BRP_LOWCUT_BYPASS"},  {19, "BRP_LOWCUT_FREQ"},    {20, "BRP_EQ_BYPASS"},     {21, "BRP_EQ_F0"},
    {22, "BRP_EQ_F1"},          {23, "BRP_EQ_F2"},          {24, "BRP_EQ_F3"},         {25, "BRP_EQ_F4"},
    {26, "BRP_EXCITER_BYPASS"}, {27, "BRP_EXCITER_GAIN"},   {28, "BRP_EXCITER_FREQ"},  {29, "BRP_COMP_BYPASS"},
    {30, "BRP_COMP_THRESHOLD"}, {31, "BRP_COMP_RATIO"},     {32, "BRP_COMP_ATTACK"},   {33, "BRP_COMP_RELEASE"},
    {34, "BRP_COMP_MAKEUP"},    {35, "BRP_GAIN_VOL"},       {36, "BRP_LEVEL_OUT_L"},   {37, "BRP_LEVEL_OUT_R_BAL"},
    {17, "BRP_FX_BYPASS"},      {38, "BRP_MUTE_CHANNEL"},
};

int limitedDifference (int value, int subtract, int low, int high)
{
    return (int) juce::jlimit<int64_t> (low, high, (int64_t) value - subtract);
}

bool frontBackStoredUnchanged (const RXPresetHeader& header)
{
    return header.product == 1 && header.version == 4 && header.softMajor == 3 && header.softIntermediate == 0
           && header.softMinor >= 3 && header.softMinor <= 5;
}

int tableCode (const uint8_t* table, int size, int value, int outside)
{
    return (value >= 0 && value < size) ? table[value] : outside;
}
} // namespace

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
    constexpr int kMicrophone = 10;
    if (parameter == kMicrophone)
        return 1;
    return getRXRawDefault (parameter, deviceType);
}

int readRXPresetParameter (const juce::XmlElement& instance, int* channelValues, int parameter,
                           const juce::String& key)
{
    return readRXPresetParameter (instance, channelValues, parameter, key, currentPresetContext().deviceType);
}

int readRXPresetParameter (const juce::XmlElement& instance, int* channelValues, int parameter,
                           const juce::String& key, int deviceType)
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

    const auto& header = gRXPresetHeader;
    int& target = channelValues[parameter];
    switch (parameter)
    {
        case 7:
            if (v == 0)
                target = 1;
            else if (v >= 1 && v <= 4)
                target = 2;
            else if (v == 5)
                target = 3;
            else if (v == 6)
                target = 0;
            break;

        case 10:
            if (header.version >= 7)
                target = v;
            else
                target = tableCode (gMicrophoneFromFileCodes, 8, v, getRXParameterDefault (10, deviceType));
            break;

        case 13:
            target = frontBackStoredUnchanged (header) ? v : (v == 0 ? 1 : 0);
            break;

        case 20:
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

        case kInputVolume:
            if (deviceType != kZendra)
                target = v;
            else if (auto* boost = findChildIgnoringCase (instance, "BRP_BOOST_IN"))
                target = readIntAttribute (*boost, "value");
            else
                target = limitedDifference (v, 95, 0, 20);
            break;

        case 36:
            target = header.version < 5 ? v : outputLevelFromIndex (v);
            break;

        default:
            target = v;
            break;
    }
    return 0;
}

bool readRXPresetDocument (const juce::XmlElement& root, RXPresetImage& image, int deviceType)
{
    auto& h = gRXPresetHeader;
    h.product = readValueAttribute (root, "BRP_PRODUCT");
    h.version = readValueAttribute (root, "BRP_VERSION");
    h.routing = readValueAttribute (root, "BRP_ROUTING");
    h.numInstances = readValueAttribute (root, "BRP_NB_INST");
    h.softMajor = readValueAttribute (root, "BRP_VER_SOFT_MAJ");
    h.softIntermediate = readValueAttribute (root, "BRP_VER_SOFT_INT");
    h.softMinor = readValueAttribute (root, "BRP_VER_SOFT_MIN");
    h.hardMajor = readValueAttribute (root, "BRP_VER_HARD_MAJ");
    h.hardMinor = readValueAttribute (root, "BRP_VER_HARD_MIN");

    image.clear();

    auto* instances = findChildIgnoringCase (root, "INSTANCES");
    if (instances == nullptr)
        return false;

    for (auto* instance : instances->getChildIterator())
    {
        const int channel = readIntAttribute (*instance, "ID");
        if (channel != 0 && channel != 1)
            continue;

        for (const auto& step : kReadSteps)
        {
            if (step.parameter >= 0)
            {
                readRXPresetParameter (*instance, image.values[channel], step.parameter, step.key, deviceType);
            }
            else if (auto* name = findChildIgnoringCase (*instance, step.key))
            {
                image.cabinetNames[channel] = name->getStringAttribute ("value");
            }
        }
    }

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
    if (context.deviceType == 1 || zendra)
        addValueElement (*root, "BRP_PRODUCT", presetProductCode (context.deviceType));
    addValueElement (*root, "BRP_VERSION", 4);
    addValueElement (*root, "BRP_NB_INST", 2);
    addValueElement (*root, "BRP_VER_SOFT_MAJ", context.appMajor);
    addValueElement (*root, "BRP_VER_SOFT_INT", context.appMinor);
    addValueElement (*root, "BRP_VER_SOFT_MIN", context.appRevision);
    addValueElement (*root, "BRP_VER_HARD_MAJ", context.firmwareMajor & 0xff);
    addValueElement (*root, "BRP_VER_HARD_MIN", context.firmwareMinor & 0xff);

    auto* instances = new juce::XmlElement ("INSTANCES");
    for (int c = 0; c < 2; ++c)
    {
        const int* p = block + c * kRXPresetBlockStride;
        auto* instance = instances->createNewChildElement ("INSTANCE");
        instance->setAttribute ("ID", c);

        for (const auto& e : kInstanceElements)
        {
            const int value = e.parameter >= 0 ? p[e.parameter] : 0;
            switch (e.written)
            {
                case Written::value:
                    addValueElement (*instance, e.name, value);
                    break;
                case Written::cabinetName:
                    addValueElement (*instance, e.name, cabinetNames[c]);
                    break;
                case Written::simuMode:
                    addValueElement (*instance, e.name, tableCode (gSimuModeFileCodes, 4, value, 0));
                    break;
                case Written::microphone:
                    // A microphone outside the table is written as the default one.
                    addValueElement (*instance, e.name,
                                     tableCode (gMicrophoneFileCodes, 8, value,
                                                gMicrophoneFileCodes[getRXParameterDefault (10, context.deviceType)]));
                    break;
                case Written::frontBack:
                    addValueElement (*instance, e.name, value == 0 ? 1 : 0);
                    break;
                case Written::eqBypass:
                    addValueElement (*instance, e.name, tableCode (gEqBypassFileCodes, 4, value, 0));
                    break;
                case Written::eqMode:
                    addValueElement (*instance, e.name, tableCode (gEqModeFileCodes, 4, value, 0));
                    break;
                case Written::boostIn:
                    if (zendra)
                        addValueElement (*instance, e.name, value);
                    break;
                case Written::gainVolume:
                    addValueElement (*instance, e.name,
                                     zendra ? limitedDifference (value, -95, INT_MIN, 107) : value);
                    break;
                case Written::emptyText:
                    addValueElement (*instance, e.name, juce::String());
                    break;
                case Written::constant:
                    addValueElement (*instance, e.name, e.parameter);
                    break;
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

juce::String dualPresetCabinetName (const int* channelValues, const uint8_t* cabinetSlots,
                                    const uint8_t* userImpulseSlots)
{
    constexpr int kCabinetSlots = 50, kCabinetSlotSize = 217;
    constexpr int kUserImpulseSlots = 128, kUserImpulseSlotSize = 96;
    constexpr int kNameOffset = 3;

    if (channelValues[7] == 2)
    {
        const int slot = channelValues[9];
        if (userImpulseSlots == nullptr || slot < 0 || slot >= kUserImpulseSlots)
            return {};
        return nameFromSlotField (userImpulseSlots + slot * kUserImpulseSlotSize + kNameOffset);
    }

    const int slot = channelValues[8];
    if (cabinetSlots == nullptr || slot < 0 || slot >= kCabinetSlots)
        return {};
    return nameFromSlotField (cabinetSlots + slot * kCabinetSlotSize + kNameOffset);
}
