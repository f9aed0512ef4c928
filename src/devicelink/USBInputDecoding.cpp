// Decoding of the device's input reports into the controller and the flags of
// the receive thread. Every index the device sends is checked against the
// table it addresses; a report that breaks a limit is logged and dropped.
#include "devicelink/USBThreadR.h"

#include "base/DebugLog.h"
#include "base/KSActionBroadcaster.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/DeviceTypes.h"
#include "model/MemoryTables.h"
#include "model/RXParameters.h"

// The preset dump check uses the preset ranges of the parameter facts.
constexpr std::array<LumoValueRange, lumoparam::numPresetParameters> gLumoValueRanges = []
{
    // The lambda runs at compile time. It keeps the order of the parameter facts, so index p here
    // holds the limits of parameter p, which is how decodePresetValuesLumo looks them up.
    std::array<LumoValueRange, lumoparam::numPresetParameters> ranges {};
    for (int p = 0; p < lumoparam::numPresetParameters; ++p)
    {
        const auto& f = lumoparam::parameterFacts[(size_t) p];
        ranges[(size_t) p] = { f.number, f.presetMinimum, f.presetDefault, f.presetMaximum };
    }
    return ranges;
}();

namespace devicetext
{
// Reads up to a zero byte or maxLength bytes, whichever comes first, so an unterminated full-width
// name is fine as long as maxLength bytes are readable. Latin-1 codes equal the first 256 Unicode
// code points, so each byte widens directly: 0xE9 becomes U+00E9.
juce::String fromLatin1 (const uint8_t* bytes, int maxLength)
{
    int length = 0;
    while (length < maxLength && bytes[length] != 0)
        ++length;
    juce::String text;
    // A byte from 0x80 up takes two bytes in UTF-8, hence twice the length plus the terminator.
    text.preallocateBytes ((size_t) length * 2 + 1);
    for (int i = 0; i < length; ++i)
        text += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return text;
}
} // namespace devicetext

namespace
{
constexpr int rxNameLength = usb::rxPresetNameLength;
constexpr int cabinetNameLength = usb::nameFieldSize;
// Name reports the RX family and older Lumo firmware send: presets 0..99.
constexpr int lastRXNameIndex = 99;
// Lumo firmware from 2.29 on names all 128 presets with 32 characters; from
// 3.11 on a name report also carries the preset's arcade flag.
constexpr int longNamesMajor = 2, longNamesMinor = 29;
constexpr int arcadeFlagMajor = 3, arcadeFlagMinor = 11;

// Wall clock time, used for the table stamps. The wait for preset names runs on JUCE's millisecond
// counter instead, and the two must not be mixed.
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

// The send thread of the link, if there is one; never creates one, so a
// report decoded while the link threads are torn down changes nothing.
USBThread* sender()
{
    return linkthreads::currentSendThread();
}

// The minor number counts only when the majors are equal: 3.5 is below 3.11 because 5 < 11, while
// 3.0 is not below 2.29. The version starts as 0.0, so it is below both limits above unless the
// controller fills it in.
bool firmwareBelow (const LinkEvents& e, int major, int minor)
{
    int ma = 0, mi = 0;
    e.firmwareVersion (ma, mi);
    return ma < major || (ma == major && mi < minor);
}
} // namespace

void USBThreadR::setConnected (bool connected)
{
    // Stored before the change is announced, so whoever reacts to the announcement reads the new
    // value.
    mConnected = connected;
    linkthreads::linkStateChanged();
}

// Callers return right after this, so their own acknowledgement at the end is skipped and the
// report is answered once at most.
void USBThreadR::dropReport (const char* what, int value, bool acknowledged)
{
    gDebugLog.logMessage ("Input report dropped: %s %i out of range", what, value);
    // Nothing is applied, but a device waiting for the acknowledgement must not stall.
    if (acknowledged)
        acknowledge();
}

void USBThreadR::acknowledge()
{
    if (auto* s = sender())
        s->acknowledgeInput();
}

// Returns true for a preset name, a cabinet name status and an identification, even when the
// decoder drops the report; otherwise false. No length is passed along, so r must point to a
// complete report.
bool USBThreadR::handleReport (const uint8_t* r, bool lumo)
{
    auto* events = linkthreads::events();
    if (events == nullptr)
        return false;
    auto& e = *events;

    switch (r[0])
    {
    case InAck: acknowledge(); return false;
    case InParameter: decodeParameter (e, r, lumo); return false;
    case InPresetValues:
        if (lumo)
            decodePresetValuesLumo (e, r);
        else
            decodePresetValuesRX (e, r);
        return false;
    case InPresetName: decodePresetName (e, r, lumo); return true;
    case InStatus: decodeStatus (e, r, lumo); return r[1] == StatusCabinetName;
    case InSetupValues: decodeSetupValues (e, r, lumo); return false;
    case InMemoryChunk: decodeMemoryChunk (e, r, lumo); return false;
    case InMemoryCount: decodeMemoryCount (e, r, lumo); return false;
    case InOperationState: decodeOperationState (r, lumo); return false;
    case InIdentification:
        // The listing takes every model for an RX-310: what the identification
        // asked for is read in the family it names, from the next pass on.
        decodeIdentification (e, r, lumo);
        return true;
    default: return false; // not a code the device sends to us: ignored, not acknowledged
    }
}

void USBThreadR::decodeParameter (LinkEvents& e, const uint8_t* r, bool lumo)
{
    e.parameterReceived (r[1], r[2], lumo);
    acknowledge();
}

void USBThreadR::decodePresetValuesRX (LinkEvents& e, const uint8_t* r)
{
    // A preset arrives as two reports, channel 0 and channel 1, with the values starting at byte
    // 3. mReceivedValues holds just the latest channel, while mReceivedPresetValues keeps both.
    const int slot = r[1];
    const int channel = r[2];
    if (channel > 1)
        return dropReport ("preset channel", channel);

    e.deviceModeReceived (DeviceModeNormal);
    // Three header bytes precede the values, so a larger parameter count would read past the end
    // of the report.
    const int n = juce::jlimit (0, usb::reportSize - 3, mNumParameters.load());
    // Sized and zeroed for storePresetValues, which loads the parameter count again and bounds it
    // by presetSlots, not by the report. Entries beyond n therefore read as 0.
    int values[usb::presetSlots] {};
    for (int i = 0; i < n; ++i)
    {
        values[i] = r[3 + i];
        mReceivedValues[(size_t) i] = values[i];
        mReceivedPresetValues[(size_t) channel][(size_t) i] = values[i];
    }
    storePresetValues (slot, values, channel);
    // Channel 1 completes the preset. After channel 0 the values are stored, but nobody is told
    // that a preset has been received.
    if (channel == 1)
    {
        mPresetReceived = true;
        e.parametersChanged();
        linkthreads::linkStateChanged();
    }
    acknowledge();
}

// Repairs the values one by one instead of dropping the report, then keeps them in
// mReceivedValues. Unlike the RX path, it does not go through storePresetValues.
void USBThreadR::decodePresetValuesLumo (LinkEvents& e, const uint8_t* r)
{
    const int slot = r[1];
    // Slot 128 is the current sound: its dump is kept, it only has no arcade entry.
    const bool hasArcadeEntry = slot < MemoryTables::presetSlots;

    const int cabinets = e.cabinetCount();
    for (int p = 0; p < usb::lumoValuesPerPreset; ++p)
    {
        // Values start at byte 2, as this family sends no channel. A cabinet or impulse number
        // that no longer exists becomes 0; an ordinary value above its maximum becomes the
        // parameter's default and is not clamped to the maximum.
        int v = r[2 + p];
        if (p == lumoparam::Cabinet)
        {
            gDebugLog.logMessage ("PARAM_SIMUHP_SPEAKER valReceived = %i cabinets=%i", v, cabinets);
            // The count itself is a valid number: with 3 cabinets, 3 stays and 4 becomes 0.
            if (v > cabinets)
                v = 0;
        }
        else if (p >= lumoparam::Wave0 && p <= lumoparam::Wave3)
        {
            // Relies on Wave0 to Wave3 being consecutive: Wave2 gives bank 2, and its value is
            // checked against that bank's count alone.
            const int bank = p - lumoparam::Wave0;
            const int count = e.userImpulseCount (bank);
            gDebugLog.logMessage ("PARAM_SIMUHP_WAVE valReceived = %i impulses[%i] = %i", v, bank, count);
            if (v > count)
                v = 0;
        }
        else if (p == lumoparam::ArcadeMode)
        {
            if (hasArcadeEntry)
                e.arcadeFlagReceived (slot, v != 0);
        }
        else if (v > gLumoValueRanges[(size_t) p].maximum)
            v = gLumoValueRanges[(size_t) p].defaultValue;
        mReceivedValues[(size_t) p] = v;
    }

    bool anyImpulse = false;
    for (int bank = 0; bank < MemoryTables::userImpulseBanks; ++bank)
        anyImpulse = anyImpulse || e.userImpulseCount (bank) != 0;
    // Must follow the loop, which has just stored the device's own value at index 6. With no
    // cabinet and no user impulse to play, that value is forced to 0.
    if (cabinets == 0 && ! anyImpulse)
    {
        gDebugLog.logMessage ("thePreset[PARAM_SIMUHP_ONOFF] = 0");
        mReceivedValues[6] = 0;
    }
    mPresetReceived = true;
    linkthreads::linkStateChanged();
    acknowledge();
}

void USBThreadR::decodePresetName (LinkEvents& e, const uint8_t* r, bool lumo)
{
    const int index = r[1];
    if (index >= MemoryTables::presetNameEntries)
        return dropReport ("preset name index", index);

    // The layout depends on family and firmware. RX names start at byte 2 and end with index 99,
    // as do the short Lumo names below 2.29. From 2.29 on names are long and the last index is
    // 127; from 3.11 on byte 2 is the arcade flag and the name starts at byte 3.
    int length = rxNameLength, first = 2, last = lastRXNameIndex;
    if (lumo)
    {
        const bool below229 = firmwareBelow (e, longNamesMajor, longNamesMinor);
        length = below229 ? usb::lumoShortPresetNameLength : usb::lumoPresetNameLength;
        last = below229 ? lastRXNameIndex : usb::presetSlots - 1;
        if (! firmwareBelow (e, arcadeFlagMajor, arcadeFlagMinor))
        {
            first = 3;
            // The name table has room for indexes beyond the presets; those have a name but no
            // arcade entry.
            if (index < MemoryTables::presetSlots)
                e.arcadeFlagReceived (index, r[2] != 0);
        }
    }

    const auto name = devicetext::fromLatin1 (r + first, length);
    mPresetName = name;
    e.presetNameReceived (index, name);
    acknowledge();
    e.presetNamesChanged();
    // The dump's end is recognised by its last index, not by counting reports.
    if (index != last)
        return;
    // A Lumo dump that ends while preset 0 is still unnamed is not complete yet: the end time is
    // noted and completeNamesAfterWait finishes the job later. The cast to 64 bits keeps every
    // counter value non-negative, so -1 can mean that no wait is running.
    if (! lumo || e.presetName (0).isNotEmpty())
        namesComplete (e);
    else
        mUnnamedDumpEnd = (int64_t) juce::Time::getMillisecondCounter();
}

void USBThreadR::namesComplete (LinkEvents& e)
{
    // Cleared first, so a wait left from an earlier dump cannot announce completion a second time.
    mUnnamedDumpEnd = -1;
    mAllNamesReceived = true;
    e.presetNamesComplete();
}

// Finishes a dump whose end decodePresetName put on hold. The nowMs parameter hides the function
// of that name and must come from the millisecond counter, the clock that stamped the end.
void USBThreadR::completeNamesAfterWait (juce::uint32 nowMs)
{
    auto end = mUnnamedDumpEnd.load();
    // The unsigned subtraction survives the counter's wrap-around: an end at 4294967290 and a now
    // of 10 give 16 ms.
    if (end < 0 || nowMs - (juce::uint32) end < (juce::uint32) unnamedFirstPresetWaitMs)
        return;
    // Taken once: a request for names meanwhile leaves it to the next dump.
    if (! mUnnamedDumpEnd.compare_exchange_strong (end, -1))
        return;
    auto* events = linkthreads::events();
    if (events == nullptr)
        return;
    // Preset 0 may have received its name during the wait. That only decides whether a line is
    // logged; the names are complete either way.
    if (events->presetName (0).isEmpty())
        gDebugLog.logMessage ("Preset names: preset 0 has no name, the names count as complete");
    namesComplete (*events);
}

// The table number indexes mTableReceivedTime, so the caller must have checked it, as decodeStatus
// does. For all areas, Lumo stamps every table, while RX marks just the cabinet table and the
// first user impulse table.
void USBThreadR::tableStatus (LinkEvents& e, int table, bool lumo)
{
    // Read once, so all tables marked by one report carry the same time.
    const auto now = nowMs();
    if (table == usb::memoryAreaAll)
    {
        if (lumo)
        {
            e.memoryTablesReceived();
            for (auto& t : mTableReceivedTime)
                t = now;
        }
        else
        {
            using namespace MemoryTables;
            e.memoryTableReceived (cabinetTable, false);
            e.memoryTableReceived (firstUserImpulseTable, false);
            mTableReceivedTime[cabinetTable] = now;
            mTableReceivedTime[firstUserImpulseTable] = now;
        }
    }
    else
    {
        e.memoryTableReceived (table, lumo);
        if (lumo)
            mOperationDone = true;
        mTableReceivedTime[(size_t) table] = now;
    }
    // Only now: whoever acts on the end reads the new table, never the old one.
    KSActionBroadcaster::send ("CommandFinFat");
}

void USBThreadR::decodeStatus (LinkEvents& e, const uint8_t* r, bool lumo)
{
    // May be null while the link is torn down, so each use below checks it. The status is still
    // decoded for the controller and the flags.
    auto* s = sender();
    const int value = r[2];
    bool ack = true;

    switch (r[1])
    {
    case StatusOperationDone:
        if (s != nullptr)
            s->transfer().operationDone();
        KSActionBroadcaster::send ("CommandFinOperation");
        mOperationDone = true;
        break;
    case StatusCabinetName:
        // Lumo text begins right at byte 2. An RX report carries two names in turn: byte 3 selects
        // A when 0 and B otherwise, and the text begins at byte 4.
        if (lumo)
            mCabinetName = devicetext::fromLatin1 (r + 2, cabinetNameLength);
        else if (r[3] == 0)
            mCabinetNameA = devicetext::fromLatin1 (r + 4, cabinetNameLength);
        else
            mCabinetNameB = devicetext::fromLatin1 (r + 4, cabinetNameLength);
        break;
    case StatusFatDone:
        // memoryAreaAll is let through because tableStatus handles it before using the number as
        // an index.
        if (value >= MemoryTables::numTables && value != usb::memoryAreaAll)
            return dropReport ("table number", value);
        tableStatus (e, value, lumo);
        break;
    case StatusCurrentPreset:
    case StatusCurrentPresetAlt:
        if (! lumo)
            e.parameterReceived (rx::CurrentPreset, value, false);
        break;
    case StatusTransferReady:
        // The next frame goes out now, not at the send thread's next pass.
        if (s != nullptr && s->transfer().deviceReady())
            s->notify();
        // Only an RX device gets an acknowledgement for its ready, and not while the transfer is a
        // firmware part.
        ack = ! lumo && ! (s != nullptr && usb::isFirmwarePart (s->transfer().kind()));
        break;
    case StatusTransferEnd:
        // The Lumo family ends the transfer here; the RX family with its operation done.
        if (s != nullptr)
            s->transfer().endStatus (lumo);
        ack = false;
        break;
    case StatusCompare:
        if (! lumo)
            e.deviceValueChanged (LinkEvents::Table::currentSound, rx::Compare, value);
        break;
    case StatusSolo:
        if (! lumo)
            e.soloReceived (value);
        break;
    case StatusEditChannel:
        if (! lumo)
            e.editChannelReceived (value);
        break;
    case StatusBurstAbort:
        if (! lumo && s != nullptr)
            s->transfer().abortBurst();
        break;
    default: break;
    }
    if (ack)
        acknowledge();
}

void USBThreadR::decodeSetupValues (LinkEvents& e, const uint8_t* r, bool lumo)
{
    constexpr auto setup = LinkEvents::Table::setup;
    if (lumo)
    {
        // Value i sits at byte i + 1. Lumo passes on a run from index 0 and then one separate
        // index; other bytes of the report are ignored.
        for (int i = 0; i < usb::lumoFirstSetupValues; ++i)
            e.deviceValueChanged (setup, i, r[i + 1]);
        e.deviceValueChanged (setup, usb::lumoLastSetupValue, r[usb::lumoLastSetupValue + 1]);
    }
    else
    {
        for (int i = 0; i < usb::rxSetupValues; ++i)
            e.deviceValueChanged (setup, i, r[i + 1]);
    }
    acknowledge();
}

void USBThreadR::decodeMemoryChunk (LinkEvents& e, const uint8_t* r, bool lumo)
{
    using namespace MemoryTables;
    // Kind 0 is a cabinet, kinds 1 to 4 are the user impulse banks. Kind 5 is accepted and
    // acknowledged, but nothing is stored.
    const int kind = r[1];
    const int record = r[2];
    const int chunk = r[3];
    if (kind > 5)
        return dropReport ("memory kind", kind);

    // Writes one chunk into a record of a receive buffer.
    auto writeChunk = [r, chunk] (uint8_t* target, int recordSize)
    {
        constexpr int dataBytes = usb::reportSize - 4;
        // Only chunk 0 has the slot's state in its first data byte; in later chunks the same value
        // is ordinary data. For an empty slot, bytes 5 to 64 are cleared and the rest of the
        // record stays as it is.
        if (chunk == 0 && (r[4] == MemoryTables::stateEmpty || r[4] == MemoryTables::stateErased))
        {
            // An empty slot: the record keeps no stale name or header.
            std::fill (target + 5, target + 65, (uint8_t) 0);
        }
        else
        {
            // Chunk 2 starts at 2 * dataBytes. The loop also stops at the record's size, so a last
            // chunk is cut there and a chunk number past the end writes nothing.
            const int offset = chunk * dataBytes;
            for (int i = 0; i < dataBytes && offset + i < recordSize; ++i)
                target[offset + i] = r[4 + i];
        }
    };

    if (kind == 0)
    {
        const int slots = lumo ? lumoCabinetSlots : rxCabinetSlots;
        if (record >= slots)
            return dropReport ("cabinet record", record);
        // The callback refers to writeChunk on this stack frame, so it must run before the call
        // returns and must not be kept.
        e.cabinetRecordReceived (lumo, record,
                                 [&writeChunk] (uint8_t* target) { writeChunk (target, cabinetRecordSize); });
    }
    else if (kind <= 4)
    {
        if (record >= userImpulseSlotsPerBank)
            return dropReport ("impulse record", record);
        // The banks lie one after another: kind 3, record 1 is entry 2 * userImpulseSlotsPerBank +
        // 1.
        e.impulseRecordReceived ((kind - 1) * userImpulseSlotsPerBank + record,
                                 [&writeChunk] (uint8_t* target) { writeChunk (target, userImpulseRecordSize); });
    }
    acknowledge();
}

void USBThreadR::decodeMemoryCount (LinkEvents& e, const uint8_t* r, bool lumo)
{
    // Two zero counts from an RX device mark the same two tables as a status for all areas does,
    // but without the CommandFinFat broadcast. Any other count is just acknowledged.
    if (! lumo && r[1] == 0 && r[2] == 0)
    {
        using namespace MemoryTables;
        e.memoryTableReceived (cabinetTable, false);
        e.memoryTableReceived (firstUserImpulseTable, false);
        const auto now = nowMs();
        mTableReceivedTime[cabinetTable] = now;
        mTableReceivedTime[firstUserImpulseTable] = now;
    }
    acknowledge();
}

void USBThreadR::decodeOperationState (const uint8_t* r, bool lumo)
{
    const int kind = r[1], state = r[2], n = r[3], total = r[4];
    // Only kind 1 has an effect. States 3 and 4 end an operation on RX; state 5 reports progress
    // on Lumo, where n = 3 of total = 12 gives 0.25.
    if (kind == 1)
    {
        if (! lumo && (state == 3 || state == 4))
            mOperationDone = true;
        if (lumo && state == 5)
        {
            // A zero total would make the division below yield infinity or NaN.
            if (total == 0)
                return dropReport ("progress total", total);
            setReceiveProgress ((float) n / (float) total);
        }
    }
    acknowledge();
}

void USBThreadR::decodeIdentification (LinkEvents& e, const uint8_t* r, bool lumo)
{
    const int type = r[6];
    // Acknowledged on Lumo only, matching the normal path below: an RX identification gets no
    // acknowledgement either way.
    if (type < DeviceTypeRX310 || type > DeviceTypePedalD)
        return dropReport ("device type", type, lumo);

    LinkEvents::Identification id;
    id.mode = r[1];
    id.firmwareMajor = r[4];
    id.firmwareMinor = r[5];
    id.type = type;
    id.idByte2 = r[2];
    id.idByte3 = r[3];
    id.hasIdByte15 = ! lumo;
    id.idByte15 = r[15];
    // The controller learns the identity before mIdentified is raised, so a thread that sees the
    // flag finds the device already identified.
    e.deviceIdentified (id);
    mIdentified = true;

    juce::String serial;
    int selectedType = 0;
    e.selectedDevice (serial, selectedType);
    // The minor number counts hundredths: 2 and 5 read 2.05, 3 and 11 read 3.11.
    const auto version = juce::String (r[4] + r[5] / 100.0, 2);
    gDebugLog.logMessage ("Brevion Device serial %s version %s mode = %i", serial.toRawUTF8(), version.toRawUTF8(),
                          id.mode);
    // The acknowledgement and the requests reach the device in one pass.
    USBThread::DepositGroup together (sender());
    if (lumo)
        acknowledge();

    // In any other mode the device is identified, but nothing is requested from it.
    if (id.mode == DeviceModeNormal)
        if (auto* s = sender())
        {
            s->queueMessage ({ MsgReadMemory, usb::memoryAreaAll });
            s->queueMessage ({ MsgRefreshStateFirst });
            s->queueMessage ({ MsgRefreshStateSecond });
            s->queueMessage ({ MsgRequestPresetNames });
            if (! lumo)
            {
                s->queueMessage ({ MsgRXRefreshFirst });
                s->queueMessage ({ MsgRXRefreshSecond });
                s->queueMessage ({ MsgRXRefreshThird });
            }
        }
}

void USBThreadR::storePresetValues (int slot, const int* values, int channel)
{
    // Where each value of a dump goes when the device is not of the RX family.
    static constexpr int remap[39] = { 7,  9,  10, 8,  11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                       29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 1,  2,  3,  4,  5,  6,  17, 18 };
    auto* events = linkthreads::events();
    if (events == nullptr)
        return;
    // This bool does not get in the way of rx::entryOf below, since a name before :: is looked up
    // only among namespaces and types.
    const bool rx = isRXFamily (events->deviceType());
    const bool currentSound = slot == usb::rxCurrentSoundCode;
    // A value written after the dump's request stays: the device took it after the dump.
    auto* sender = rx && currentSound ? linkthreads::currentSendThread() : nullptr;
    // Taken once, before the loop, so that all values of this report are compared with the same
    // point in the write order. The argument tells whether this is the second and last channel.
    const auto mark = sender != nullptr ? sender->soundAnswerOrder().dumpArrives (channel == 1) : 0;
    const int n = juce::jlimit (0, usb::presetSlots, mNumParameters.load());
    for (int i = 0; i < n; ++i)
    {
        // Outside the RX family each channel has a block of 41 entries, and remap covers values 10
        // to 48: value 12 of channel 1 goes to 41 + 10 = 51.
        int entry = 0;
        if (rx)
            entry = rx::entryOf (i, channel);
        else
            entry = channel * 41 + (i >= 10 && i <= 48 ? remap[i - 10] : 0);
        if (sender != nullptr && sender->soundAnswerOrder().writtenAfter (entry, mark))
            continue;
        events->deviceValueChanged (currentSound ? LinkEvents::Table::currentSound : LinkEvents::Table::storedPresets,
                                    entry, values[i]);
    }
}
