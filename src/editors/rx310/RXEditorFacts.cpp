/*
 * Converts between the numbers the device stores and the values the editor shows, and maps
 * channel-relative parameter numbers to the entry of channel A or B. The conversion tables are
 * built once at start-up by the helpers in the unnamed namespace, then only read. Both conversion
 * directions ask isPercentParameter whether a table applies; other parameters pass through as
 * plain numbers. The remaining functions are stateless helpers for label texts, hit testing and
 * version comparison.
 */
#include "editors/rx310/RXEditorFacts.h"

#include "model/PercentScale.h"

#include <cmath>

namespace rxparam
{
namespace
{
// Rounds half up to the nearest device step: 50 percent gives 63.5, stored as 64, and 100 gives
// 127.
std::array<double, 101> makeDevice()
{
    std::array<double, 101> t {};
    for (int p = 0; p <= 100; ++p)
        t[(size_t) p] = std::floor (p * 127.0 / 100.0 + 0.5);
    return t;
}

// Entries 0 to 104 rise by 0.1 from 1.0 to 11.4; the 23 listed values fill 105 to 127. The split
// index and the list length must change together.
std::array<double, 128> makeDecimal()
{
    static const double upper[] = { 11.7, 12.0, 12.4, 12.7, 13.0, 13.3, 13.7, 14.0, 14.4, 14.7, 15.1, 15.5,
                                    15.9, 16.2, 16.6, 17.0, 17.4, 17.8, 18.3, 18.7, 19.1, 19.6, 20.0 };
    std::array<double, 128> t {};
    for (int i = 0; i <= 104; ++i)
        t[(size_t) i] = (10 + i) / 10.0;
    for (int i = 105; i < 128; ++i)
        t[(size_t) i] = upper[i - 105];
    return t;
}

// Four joined ranges: 0.1 to 3.3 in tenths, 14 listed values up to 9.6, whole numbers 10 to 32,
// then 58 listed values up to 200. Each list is indexed from the start of its own range, so entry
// 70 reads high[0], which is 34.
std::array<double, 128> makeAttack()
{
    static const double mid[] = { 3.6, 3.9, 4.3, 4.7, 5.0, 5.5, 5.9, 6.3, 6.8, 7.3, 7.9, 8.4, 9.0, 9.6 };
    static const double high[] = { 34,  35,  37,  38,  40,  41,  43,  45,  46,  48,  50,  52,  54,  56,  58,
                                   60,  62,  64,  67,  69,  71,  74,  76,  79,  81,  84,  86,  89,  92,  95,
                                   98,  101, 104, 107, 110, 113, 116, 120, 123, 126, 130, 134, 137, 141, 145,
                                   149, 152, 156, 160, 165, 169, 173, 177, 182, 186, 191, 195, 200 };
    std::array<double, 128> t {};
    for (int i = 0; i <= 32; ++i)
        t[(size_t) i] = (i + 1) / 10.0;
    for (int i = 33; i <= 46; ++i)
        t[(size_t) i] = mid[i - 33];
    for (int i = 47; i <= 69; ++i)
        t[(size_t) i] = i - 37;
    for (int i = 70; i < 128; ++i)
        t[(size_t) i] = high[i - 70];
    return t;
}

// Steps of one from 10 to 74 for entries 0 to 64, then 63 listed values ending at 500.
std::array<double, 128> makeTenTo500()
{
    static const double high[] = { 76,  79,  82,  85,  89,  92,  96,  99,  103, 107, 111, 115, 119, 124, 128, 132,
                                   137, 142, 147, 152, 157, 162, 168, 173, 179, 184, 190, 196, 202, 209, 215, 222,
                                   228, 235, 242, 249, 256, 264, 271, 279, 287, 295, 303, 311, 320, 328, 337, 346,
                                   355, 364, 374, 383, 393, 403, 413, 423, 434, 444, 455, 466, 477, 489, 500 };
    std::array<double, 128> t {};
    for (int i = 0; i <= 64; ++i)
        t[(size_t) i] = 10 + i;
    for (int i = 65; i < 128; ++i)
        t[(size_t) i] = high[i - 65];
    return t;
}
} // namespace

// These are filled during static initialisation, so initialisers of static objects in other source
// files must not rely on them.
const std::array<double, 128> kPercentTable = percentscale::deviceToPercentTable();
const std::array<double, 101> kDeviceTable = makeDevice();
const std::array<double, 128> kDecimalTable = makeDecimal();
const std::array<double, 128> kAttackTable = makeAttack();
const std::array<double, 128> kTenTo500Table = makeTenTo500();

bool isPercentParameter (int r)
{
    return r == PwAmpPresence || r == PwAmpDepth || r == Distance || r == Center || r == Pan;
}

// Selector 0 follows the shown channel, while 1 and 2 fix it. Only numbers below
// kChannelParameters are shifted to channel B; global numbers come back unchanged.
int entryFor (int number, int selector, bool channelBShown, int& r)
{
    if (number < kFirstGlobal && (selector == 2 || (selector == 0 && channelBShown)) && number < kChannelParameters)
    {
        r = number;
        return number + kChannelBOffset;
    }
    // With selector 0, a number already in channel B's range stays the entry to use, but r is
    // brought back to its channel-relative form so that tests such as isPercentParameter recognise
    // it.
    r = (selector == 0 && number >= kChannelParameters && number < kFirstGlobal) ? number - kChannelBOffset : number;
    return number;
}

// Same mapping as entryFor, for callers that don't need the relative number.
int entryForSet (int number, int selector, bool channelBShown)
{
    if (number < kChannelParameters && (selector == 2 || (selector == 0 && channelBShown)))
        return number + kChannelBOffset;
    return number;
}

// Pan shows twice its table percentage; the other percent parameters show it as it is.
float shownValue (int r, int value)
{
    // Values outside the table (-1 before the device reported) show as they are.
    if (! isPercentParameter (r) || value < 0 || value > 127)
        return (float) value;
    const double percent = kPercentTable[(size_t) value];
    return (float) (r == Pan ? 2.0 * percent : percent);
}

bool channelCanHold (int r, int channel, int v)
{
    // Rejects negative and global numbers before entryOf is asked for a channel's entry.
    if (! juce::isPositiveAndBelow (r, kChannelParameters))
        return false;
    if (channel == 0 && r == SimuMode && v == SourceLinked)
        return false;
    return v >= 0 && v <= rx::deviceMaximum (rx::entryOf (r, channel));
}

int deviceValue (int r, float shown)
{
    if (! isPercentParameter (r))
        return (int) shown;
    // The fraction is dropped, not rounded: 50.9 becomes 50 and gives 64. The clamp keeps the
    // index inside the 101 entries.
    const int percent = juce::jlimit (0, 100, (int) shown);
    return (int) kDeviceTable[(size_t) percent];
}

juce::String twoDigitNumber (int n)
{
    return n < 10 ? "0" + juce::String (n) : juce::String (n);
}

juce::String unnamedMicrophoneText (int mic)
{
    return "Microphone " + juce::String (mic + 1);
}

// The frame limits are design coordinates multiplied by the scale, so at 0.5 channel A spans x 64
// to 428 and y 364 to 404. Points exactly on an edge belong to neither frame.
int channelFrameAt (float x, float y, float s)
{
    if (! (728.0f * s < y && y < 808.0f * s))
        return -1;
    if (128.0f * s < x && x < 856.0f * s)
        return 0;
    if (1044.0f * s < x && x < 1772.0f * s)
        return 1;
    return -1;
}
} // namespace rxparam

juce::String rxparam::scrolledName (const juce::String& name, const juce::String& current,
                                    const std::function<bool (const juce::String&)>& fits)
{
    const int n = name.length();
    // The position of the shown text within the name is the only scroll state. Text not found in
    // the name gives -1, which restarts from the whole name.
    const int i = current.isEmpty() ? 0 : name.indexOf (current);
    const bool endShown = i > 0 && fits (current);
    // With "Cabinet" showing "inet", i is 3: the next text is "net", or the whole name if "inet"
    // already fits. The length test restarts the name when fewer than two characters would remain.
    const int start = (i >= 0 && ! endShown && n - (i + 1) > 1) ? i + 1 : 0;
    return name.substring (start);
}

bool rxparam::storeNeedsNewerProgram (const juce::String& storeVersion, int major, int minor, int revision)
{
    juce::StringArray fields;
    fields.addTokens (storeVersion.trim(), ".", {});
    auto field = [&fields] (int i)
    {
        if (i >= fields.size())
            return 0;
        const auto f = fields[i].trim();
        // The length limit keeps the number within int: eight digits at most. A field such as "2b"
        // counts as 0.
        return f.isNotEmpty() && f.containsOnly ("0123456789") && f.length() < 9 ? f.getIntValue() : 0;
    };
    const std::array<int, 3> store { field (0), field (1), field (2) }, program { major, minor, revision };
    // Arrays compare field by field from the left and as numbers, so 3.10.0 is newer than 3.9.9.
    // Equal versions give false, and "3.2" equals 3.2.0.
    return store > program;
}
