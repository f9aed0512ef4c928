/*
 * Builds the factory presets in memory as pairs of file name and complete text. The stem, the
 * sound's name within the file name, selects a Sound with a family's base values and a variation
 * from 0 to 4 that shifts them. lumoFamilyText puts the result into a LumoPresetRecord, zendraText
 * into two channel blocks, and both turn it into document text. Since everything follows from the
 * stem and the number, renaming a stem can change its family and its values.
 */
#include "FactoryPresetSets.h"

#include "base/BrevionTables.h"
#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"

#include <array>

namespace
{
// The 64 sounds the Lumo and K.V.D. sets cycle through twice.
const char* const kLumoStems[64] = {
    "CLEAN_BALLADE",
    "CLEAN_COUNTRY_RHYTHM",
    "CLEAN_FUNK",
    "CLEAN_REGGAE",
    "CLEAN_1",
    "CRUNCH_BRITPOP_RHYTHM",
    "CRUNCH_BLUES_SHUFFLE",
    "CRUNCH_CLASSIC_ROCK",
    "CRUNCH_BOOGIE_LEAD",
    "CRUNCH_1",
    "LEAD_PROG_ARP",
    "LEAD_METAL_RIFF",
    "LEAD_DJENT",
    "LEAD_GUITAR_HERO",
    "LEAD_1",
    "MODERN_BASS",
    "DIRTY_BASS",
    "MIX_BASS",
    "FUZZ_BASS",
    "BASS_1",
    "WELCOME",
    "CLEAN_2",
    "CLEAN_3",
    "CLEAN_4",
    "CLEAN_5",
    "CRUNCH_2",
    "CRUNCH_3",
    "CRUNCH_4",
    "CRUNCH_5",
    "LEAD_2",
    "LEAD_3",
    "LEAD_4",
    "LEAD_5",
    "METAL_1",
    "METAL_2",
    "METAL_3",
    "HI_TENSION",
    "VINTAGE_1",
    "VINTAGE_2",
    "VINTAGE_3",
    "VINTAGE_4",
    "VINTAGE_5",
    "BASS_2",
    "BASS_3",
    "BASS_4",
    "BASS_5",
    "BASSTORTION",
    "BASS_GROWL",
    "PERCUBASS",
    "BASSTEXTURE",
    "BASS_VSHAPE",
    "DESTROY",
    "MAYHEM",
    "SLAP_1",
    "SLAP_2",
    "SLAP_3",
    "SLAP_4",
    "SLAP_5",
    "SLAP_VSHAPE",
    "SMOOTH_1",
    "SMOOTH_2",
    "SMOOTH_3",
    "SMOOTH_4",
    "SMOOTH_5",
};

// Indexed by the preset number itself, 0 to 50, so the order fixes the numbers in the file names,
// and the size must match the loop in generateFactoryPresets.
const char* const kZendraStems[51] = {
    "WELCOME",    "CLEAN_1",   "CLEAN_2",    "CLEAN_3",     "CLEAN_4",     "CLEAN_5",     "CRUNCH_1",  "CRUNCH_2",
    "CRUNCH_3",   "CRUNCH_4",  "CRUNCH_5",   "LEAD_1",      "LEAD_2",      "LEAD_3",      "LEAD_4",    "LEAD_5",
    "CALIFMETAL", "METAL_1",   "METAL_2",    "METAL_3",     "HI_TENSION",  "VINTAGE_1",   "VINTAGE_2", "VINTAGE_3",
    "VINTAGE_4",  "VINTAGE_5", "BASS_1",     "BASS_2",      "BASS_3",      "BASS_4",      "BASS_5",    "BASSTORTION",
    "BASS_GROWL", "PERCUBASS", "BASS_SMASH", "BASSTEXTURE", "BASS_VSHAPE", "DESTROY",     "MAYHEM",    "SLAP_1",
    "SLAP_2",     "SLAP_3",    "SLAP_4",     "SLAP_5",      "SLAP_LOW",    "SLAP_VSHAPE", "SMOOTH_1",  "SMOOTH_2",
    "SMOOTH_3",   "SMOOTH_4",  "SMOOTH_5",
};

// Factory cabinets that suit guitar and bass sounds (all of them held by both families).
const char* const kGuitarCabinets[] = { "Ardent 412", "Basalt 212", "Ember 412", "Fjord 212", "Jasper 412",
                                        "Kelp 212",   "Nimbus 412", "Raven 112", "Talon 212", "Willow 412",
                                        "Yarrow 212", "Grove 112",  "Wren 112",  "Reed 412",  "Nettle 412" };
const char* const kBassCabinets[] = { "Dune 410",  "Quarry 810", "Zephyr 115", "Alder 218",  "Birch 610",
                                      "Cedar 215", "Drift 110",  "Larch 810",  "Pine 118",   "Quill 410",
                                      "Thorn 115", "Vale 810",   "Delta 410",  "Garnet 115", "Kiln 115" };

// A sound family: the Lumo-family parameters that set it apart from the defaults.
struct Sound
{
    // Selects the cabinet list. It is written as 1 for bass in Lumo parameter 28, but as 0 in
    // entry 18 of a channel block.
    bool bass;
    int model, volume, presence, depth, character;
    int microphone, distance, center;
    int eqMode;
    std::array<int, 5> eq; // 20 is flat
    int outputLevel;       // device value, 95 is 0 dB
    // outputLevel, this line and the next are read only by lumoFamilyText; exciter and compressor
    // only by fillChannel.
    int reverbOn, room, dryWet;
    int arcadeAmp, arcadeDistance, arcadeTone, arcadeContour;
    bool exciter, compressor;
};

// The initialisers are positional: a field added or moved in Sound has to be matched in each of
// these constants.
const Sound kClean { false, 4, 8, 70, 56, 1,  5,  20, 40,    0,   { 22, 20, 19, 21, 23 },
                     89,    1, 1, 40, 8,  18, 24, 22, false, true };
const Sound kCrunch { false, 5, 16, 76, 70, 1,  1,  12, 30,    0,    { 21, 22, 20, 22, 21 },
                      89,    1, 0,  25, 16, 22, 26, 20, false, false };
const Sound kLead { false, 7, 22, 84, 80, 1,  2,  8,  25,   0,    { 20, 23, 24, 22, 20 },
                    86,    1, 4,  35, 22, 16, 28, 24, true, false };
const Sound kMetal { false, 3, 27, 90, 96, 0,  0,  4,  10,   1,    { 24, 18, 16, 20, 23 },
                     79,    0, 0,  63, 27, 10, 30, 30, true, false };
const Sound kVintage { false, 2, 14, 60, 50, 1,  6,  30, 50,    0,    { 19, 21, 22, 20, 17 },
                       89,    1, 2,  30, 14, 26, 20, 18, false, false };
const Sound kBass { true, 4, 12, 58, 90, 1,  3,  10, 20,    0,   { 24, 21, 19, 20, 19 },
                    89,   0, 0,  63, 12, 14, 18, 26, false, true };
const Sound kSlap {
    true, 0, 9, 80, 86, 1, 4, 6, 30, 1, { 25, 20, 16, 22, 25 }, 86, 0, 0, 63, 9, 12, 26, 32, true, true
};
const Sound kSmooth { true, 1, 10, 50, 76, 1,  7,  16, 20,    0,   { 22, 20, 20, 18, 16 },
                      89,   1, 3,  20, 10, 20, 16, 24, false, true };
const Sound kWelcome { false, 5, 14, 72, 66, 1,  1,  14, 35,    0,    { 21, 21, 20, 21, 22 },
                       95,    1, 0,  30, 14, 20, 24, 22, false, false };

// Prefixes are tested first, so LEAD_METAL_RIFF is a lead sound. BASS is searched for anywhere
// because it can also end a stem, as in FUZZ_BASS. A stem that matches nothing gets kMetal without
// an error, so check new names against this chain.
const Sound& soundOf (const juce::String& stem)
{
    if (stem.startsWith ("CLEAN"))
        return kClean;
    if (stem.startsWith ("CRUNCH"))
        return kCrunch;
    if (stem.startsWith ("LEAD"))
        return kLead;
    if (stem.startsWith ("VINTAGE"))
        return kVintage;
    if (stem.startsWith ("SLAP"))
        return kSlap;
    if (stem.startsWith ("SMOOTH"))
        return kSmooth;
    if (stem == "WELCOME")
        return kWelcome;
    if (stem.contains ("BASS"))
        return kBass;
    return kMetal; // METAL_n, CALIFMETAL, HI_TENSION, DESTROY, MAYHEM
}

// A small, fixed variation per stem so that the presets of one family differ.
int variationOf (const juce::String& stem)
{
    // LEAD_1 sums to 3311, which gives variation 1. The last character is added unscaled, so
    // LEAD_2 to LEAD_5 get 2, 3, 4 and 0. The modulo in the loop keeps the product far from
    // overflowing.
    int sum = 0;
    for (auto c : stem)
        sum = (sum * 7 + (int) c) % 9973;
    return sum % 5;
}

juce::String cabinetFor (const Sound& sound, int variation, int offset)
{
    // Each variation has three neighbouring entries, and the offset (0 to 2) picks one. The
    // largest index is 4 * 3 + 2 = 14, the last of the 15 entries in either list, so the modulo
    // only matters if a list shrinks or a range grows.
    const int index = variation * 3 + offset;
    if (sound.bass)
        return kBassCabinets[index % (int) std::size (kBassCabinets)];
    return kGuitarCabinets[index % (int) std::size (kGuitarCabinets)];
}

juce::String fileNameFor (const char* prefix, int number, const juce::String& stem)
{
    return juce::String (prefix) + juce::String (number).paddedLeft ('0', 2) + "_" + stem + ".brp";
}

juce::String lumoFamilyText (int deviceType, int number, const juce::String& stem)
{
    const auto& s = soundOf (stem);
    const int v = variationOf (stem);
    // Stems repeat after 64, so numbers 1 and 65 share their sound values; this flag sets the two
    // halves apart.
    const bool arcade = number <= 64;

    PresetContext context;
    context.deviceType = deviceType;
    context.appMajor = 3;
    context.appMinor = 1;
    context.appRevision = 13;
    context.firmwareMajor = 3;
    context.firmwareMinor = 16;
    int version = 9;
    // Only the first half of the K.V.D. set gets lower version numbers, in two groups: 1 to 32 and
    // 33 to 64.
    if (deviceType == 4 && arcade)
    {
        version = 8;
        const bool early = number <= 32;
        context.appRevision = early ? 5 : 12;
        context.firmwareMinor = early ? 4 : 10;
    }

    LumoPresetRecord record;
    record.init (arcade ? 1 : 0, context);
    record.mVersion = (uint8_t) version;

    // Values go through the parameter's clamp, so the offsets below need no range checks.
    // Parameters 8 to 12 are not set here and keep what the record holds after init.
    auto set = [&record] (int parameter, int value)
    { record.setParameter (parameter, clampLumoPresetParameter (parameter, value)); };
    set (0, 1);
    set (1, s.model);
    // The shifts are centred on v = 2. Volume and presence rise with v while depth falls: LEAD_1
    // (v = 1) asks for volume 21, presence 80 and depth 83.
    set (2, s.volume + v - 2);
    set (3, s.presence + 4 * v - 8);
    set (4, s.depth - 3 * v + 6);
    set (5, s.character);
    set (6, 1);
    set (7, 0);
    // Device type 4 takes the next microphone, with 7 wrapping to 0, and further down the next
    // cabinet, so one stem differs between the two sets.
    set (13, (s.microphone + (deviceType == 4 ? 1 : 0)) % 8);
    set (14, s.distance + 3 * v);
    set (15, s.center + 2 * v);
    set (16, 1);
    set (17, 1);
    set (18, s.eqMode);
    // Adds -1, 0 or 1 in a pattern that v moves along the bands: for LEAD_1, { 20, 23, 24, 22, 20
    // } becomes { 20, 24, 23, 22, 21 }.
    for (int band = 0; band < 5; ++band)
        set (19 + band, s.eq[(size_t) band] + ((band + v) % 3) - 1);
    set (24, s.outputLevel - (v % 3));
    set (25, s.reverbOn);
    set (26, s.room);
    set (27, s.dryWet + 2 * v);
    set (28, s.bass ? 1 : 0);
    set (29, s.arcadeAmp + v - 2);
    set (30, s.arcadeDistance + v);
    set (31, s.arcadeTone + v - 2);
    set (32, s.arcadeContour - v + 2);
    set (33, s.outputLevel - (v % 3));
    record.setCabinetName (cabinetFor (s, v, deviceType == 4 ? 1 : 0));
    return presetDocumentText (*record.toXml());
}

// One channel of a dual preset from a sound family; channel B is a second take
// of the same sound with another microphone and cabinet.
void fillChannel (int* p, const Sound& s, int v, int channel)
{
    // p needs room for 39 ints. Entries 8 and 9 are not written and keep the caller's values. The
    // ranges are spelled out here because these values do not pass through
    // clampLumoPresetParameter.
    p[0] = 1;
    p[1] = 1;
    p[2] = s.model;
    p[3] = juce::jlimit (0, 30, s.volume + v - 2);
    p[4] = juce::jlimit (0, 127, s.presence + 4 * v - 8);
    p[5] = juce::jlimit (0, 127, s.depth - 3 * v + 6);
    p[6] = s.character;
    p[7] = 1;
    p[10] = (s.microphone + 3 * channel) % 8;
    p[11] = juce::jlimit (0, 127, s.distance + 3 * v + 10 * channel);
    p[12] = juce::jlimit (0, 127, s.center + 2 * v);
    p[13] = channel;
    p[14] = 0;
    p[15] = 0;
    p[16] = 127;
    p[17] = 1;
    p[18] = s.bass ? 0 : 1;
    p[19] = 66;
    p[20] = s.eqMode + 1;
    // The channel moves the pattern one band further, so channel B's EQ differs from channel A's.
    for (int band = 0; band < 5; ++band)
        p[21 + band] = juce::jlimit (0, 40, s.eq[(size_t) band] + ((band + v + channel) % 3) - 1);
    p[26] = s.exciter ? 1 : 0;
    p[27] = 13;
    p[28] = 10;
    p[29] = s.compressor ? 1 : 0;
    p[30] = 43;
    p[31] = 10;
    p[32] = 37;
    p[33] = 73;
    p[34] = 3;
    p[35] = 95;
    p[36] = 95 - 2 * (v % 3);
    p[37] = 64;
    p[38] = 0;
}

juce::String zendraText (const juce::String& stem)
{
    const auto& s = soundOf (stem);
    const int v = variationOf (stem);

    // Channel B starts one stride after channel A. The braces zero the entries that fillChannel
    // leaves out.
    int block[2 * kRXPresetBlockStride] {};
    fillChannel (block, s, v, 0);
    fillChannel (block + kRXPresetBlockStride, s, v, 1);
    // Offsets 0 and 2 give the two channels different cabinets of the same variation.
    const juce::String names[2] = { cabinetFor (s, v, 0), cabinetFor (s, v, 2) };

    // Written as the first Zendra firmware's presets were: RX-310 product, no
    // spatial switch.
    PresetContext context;
    context.deviceType = 1;
    context.appMajor = 3;
    context.appMinor = 0;
    context.appRevision = 8;
    context.firmwareMajor = 3;
    context.firmwareMinor = 18;
    return presetDocumentText (*buildRXPresetDocument (block, names, context, false));
}
} // namespace

std::vector<FactoryPresetFile> generateFactoryPresets()
{
    std::vector<FactoryPresetFile> files;
    for (auto [prefix, deviceType] : { std::pair { "LUMO_", 3 }, std::pair { "KVD_", 4 } })
    {
        for (int number = 1; number <= 128; ++number)
        {
            // Numbers start at 1 and the table at 0: 1 and 65 give CLEAN_BALLADE, 64 and 128 give
            // SMOOTH_5.
            const juce::String stem (kLumoStems[(number - 1) % 64]);
            files.push_back ({ fileNameFor (prefix, number, stem), lumoFamilyText (deviceType, number, stem) });
        }
    }
    for (int number = 0; number <= 50; ++number)
    {
        const juce::String stem (kZendraStems[number]);
        files.push_back ({ fileNameFor ("ZENDRA_", number, stem), zendraText (stem) });
    }
    return files;
}
