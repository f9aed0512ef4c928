/*
 * Plays a USB unit of the RX or Lumo family in memory, so that host code can list, open, write and
 * read it without hardware. A report written through a handle is recorded, checked for its layout
 * and answered in respondLocked; answers go through replyLocked into mDelayed and, once due, into
 * the queue of each open handle, where read takes them. The state sits behind mLock, which is not
 * recursive: methods ending in Locked expect it held. Unplugging or restarting raises
 * mPlugGeneration, so older handles fail until the host opens a new one. Heartbeats and the
 * restart after firmware are started from within read.
 */
#include "support/SimulatedDevice.h"

#include "controller/FirmwareFiles.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace rx310test
{
namespace
{
// Wall-clock milliseconds, on which due times, heartbeats and replug times are compared. The
// stamps in mRefusedWrites come from the millisecond counter instead, so the two cannot be
// subtracted from each other.
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}


// Writes length bytes from offset on, padding a shorter text with zeros and cutting a longer one.
// "AB" with length 4 gives 'A', 'B', 0, 0; a text that fills the length gets no closing zero.
// Nothing is written past the end of the report.
void putText (USBReport& r, int offset, const juce::String& text, int length)
{
    for (int i = 0; i < length && offset + i < usb::reportSize; ++i)
        r[(size_t) (offset + i)] = i < text.length() ? (uint8_t) text[i] : 0;
}

// Stops at the first zero or after length bytes, so a name that fills its field needs no
// terminator. Each byte becomes one character; UTF-8 sequences are not decoded.
juce::String readText (const uint8_t* bytes, int length)
{
    juce::String s;
    for (int i = 0; i < length && bytes[i] != 0; ++i)
        s += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return s;
}

// One open connection as the host holds it. It shares ownership of the device, so the device
// object outlives its removal from the platform's list for as long as a handle is open.
class SimulatedHandle : public HidDevice
{
public:
    explicit SimulatedHandle (std::shared_ptr<SimulatedDevice> d)
        : mDevice (std::move (d)), mHandle (mDevice->openHandle())
    {
    }
    ~SimulatedHandle() override { mDevice->closeHandle (mHandle); }
    // The length argument is ignored: write copies usb::reportSize bytes, so data must hold a full
    // report.
    long writeReport (uint8_t reportId, const uint8_t* data, int) override
    {
        return mDevice->write (mHandle, reportId, data);
    }
    ReadResult readReport (uint8_t* dest, int timeoutMs) override { return mDevice->read (mHandle, dest, timeoutMs); }
    void wake() override { mDevice->wake (mHandle); }

private:
    // Must stay declared before mHandle: members are initialised in declaration order, and mHandle
    // comes from mDevice->openHandle(), the parameter d being moved from by then.
    std::shared_ptr<SimulatedDevice> mDevice;
    int mHandle;
};
} // namespace

// The rest of the report stays zero. Each value is cut to eight bits (300 becomes 44), and the
// list must fit into one report, since the index is not checked.
USBReport report (std::initializer_list<int> bytes)
{
    USBReport r {};
    size_t i = 0;
    for (int b : bytes)
        r[i++] = (uint8_t) b;
    return r;
}

SimulatedDevice::SimulatedDevice (Config config)
    : mConfig (std::move (config)),
      mPresetNames (128),
      mPresets (128),
      mPresetArcade (128, false),
      mCabinets (rx() ? 50 : 32),
      mTransfer (rx())
{
    // mCabinetFields runs parallel to mCabinets. Whatever moves, erases or inserts a name has to
    // do the same here, or a slot would report another cabinet's fields.
    for (int i = 0; i < (int) mCabinets.size(); ++i)
        mCabinetFields.push_back (defaultCabinetFields (i));
    for (auto& bank : mImpulseRecords)
        bank.resize (128);
    for (int i = 0; i < 128; ++i)
    {
        mPresetNames[(size_t) i] = "PRESET " + juce::String (i + 1);
        // Slot 3 holds (3 + 6) % 8 = 1 at index 6 and slot 4 holds 2 there: neighbouring presets
        // differ at every index, so a mixed-up slot shows in the values.
        for (int p = 0; p < 78; ++p)
            mPresets[(size_t) i][(size_t) p] = (i + p) % 8;
    }
    for (int i = 0; i < 5; ++i)
        mCabinets[(size_t) i] = "CABINET " + juce::String (i + 1);
    for (auto& bank : mImpulses)
        bank.resize (128);
    mImpulses[0][0] = "USER IR 1";
    // Index 16 gives 49 and index 17 wraps round to 2.
    for (int i = 0; i < 22; ++i)
        mSetup[(size_t) i] = (i * 3 + 1) % 50;
    // The working sound starts as a copy of preset 0.
    for (int p = 0; p < 78; ++p)
        mParameters[(size_t) p] = mPresets[0][(size_t) p];
}

SimulatedDevice::Config SimulatedDevice::rx310 (const juce::String& serial)
{
    Config c;
    c.serial = serial;
    return c;
}

SimulatedDevice::Config SimulatedDevice::lumo (const juce::String& serial, int type)
{
    Config c;
    c.type = type;
    c.serial = serial;
    c.product = "Brevion RX310 Lumo";
    return c;
}

UsbDeviceDescription SimulatedDevice::description() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return { mConfig.vendorId, mConfig.productId, mConfig.manufacturer,
             mConfig.product,  mConfig.serial,    mConfig.secondName };
}

std::vector<USBReport> SimulatedDevice::received() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mReceived;
}

void SimulatedDevice::clearReceived()
{
    std::lock_guard<std::mutex> lock (mLock);
    mReceived.clear();
}

// Sleeps until a write brings the recorded reports into the wanted state or the time is up, and
// returns what pred says then. pred runs with mLock held, so it must look at its argument and not
// call the device, which would deadlock.
bool SimulatedDevice::waitForReports (const std::function<bool (const std::vector<USBReport>&)>& pred,
                                      int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    return mReceivedChanged.wait_for (lock, std::chrono::milliseconds (waitBound (timeoutMs)),
                                      [&] { return pred (mReceived); });
}

void SimulatedDevice::setReportObserver (std::function<void (const USBReport&)> observer)
{
    // Taken before mLock, in the same order as in write. It makes the caller wait for an observer
    // that is running on another thread, so after this returns the old one is no longer called;
    // being recursive, it also lets an observer replace itself.
    std::lock_guard<std::recursive_mutex> calling (mObserverCall);
    std::lock_guard<std::mutex> lock (mLock);
    mObserver = std::move (observer);
}

// Unlike the observer, the hook is not waited for: a read that has already copied the old one may
// still run it after this returns.
void SimulatedDevice::setBeforeRead (std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock (mLock);
    mBeforeRead = std::move (hook);
}

void SimulatedDevice::setWriteFailure (bool fail)
{
    std::lock_guard<std::mutex> lock (mLock);
    mWriteFailure = fail;
}

// The count goes down with each refused write, also while setWriteFailure refuses everything, so
// the two overlap and do not add up.
void SimulatedDevice::failNextWrites (int count)
{
    std::lock_guard<std::mutex> lock (mLock);
    mFailNext = count;
}

// Refuses the first report that match accepts, and then forgets match. With andAfter each later
// write fails too, until setWriteFailure (false). match runs under mLock and must not call the
// device.
void SimulatedDevice::failWriteOf (std::function<bool (const USBReport&)> match, bool andAfter)
{
    std::lock_guard<std::mutex> lock (mLock);
    mFailMatch = std::move (match);
    mFailAfterMatch = andAfter;
}

void SimulatedDevice::setSilent (bool silent)
{
    std::lock_guard<std::mutex> lock (mLock);
    mSilent = silent;
    // A reader waits for the heartbeat again.
    mInputArrived.notify_all();
}

// Affects replies made from now on; those already in mDelayed keep their due time. The line is
// served from its front, so a later reply with a shorter delay still waits behind an earlier,
// slower one.
void SimulatedDevice::setReplyDelay (int ms)
{
    std::lock_guard<std::mutex> lock (mLock);
    mReplyDelayMs = ms;
}

// Held replies are kept, not lost as under setSilent. Letting go delivers at once those already
// due, in their order.
void SimulatedDevice::holdReplies (bool hold)
{
    std::lock_guard<std::mutex> lock (mLock);
    mRepliesHeld = hold;
    deliverDueLocked();
    mInputArrived.notify_all();
}

// Delivers the waiting replies up to and including the first one equal to last, without regard to
// the hold or their due times. When none matches, nothing is delivered and the result is false.
bool SimulatedDevice::releaseHeldRepliesThrough (const USBReport& last)
{
    std::lock_guard<std::mutex> lock (mLock);
    const auto it = std::find_if (mDelayed.begin(), mDelayed.end(), [&] (const auto& d) { return d.second == last; });
    if (it == mDelayed.end())
        return false;
    // Counts down to 0 inclusive: a match at position 2 delivers three replies, the match being
    // the third.
    for (auto n = std::distance (mDelayed.begin(), it); n >= 0; --n)
        deliverFrontLocked();
    mInputArrived.notify_all();
    return true;
}

// Whatever goes through replyLocked uses up the count, heartbeats and level reports included, so a
// linked RX unit may spend it on those.
void SimulatedDevice::dropNextReplies (int count)
{
    std::lock_guard<std::mutex> lock (mLock);
    mDropNext = count;
}

void SimulatedDevice::unplug()
{
    std::lock_guard<std::mutex> lock (mLock);
    unplugLocked();
}

// The unit stays away until replug or a restart, since mReplugAtMs is cleared. Waiting input, held
// transfer ends and the link go with it, and the waiting readers are woken so they see the error
// at once.
void SimulatedDevice::unplugLocked()
{
    mAnswersBeforeRestart.clear();
    mPlugged = false;
    mReplugAtMs = 0;
    ++mPlugGeneration;
    mLinked = false;
    mTransfer.linkLost();
    mHeldTransferEnds.clear(); // answers of a unit that went away never come
    mDelayed.clear();
    for (auto& q : mQueues)
        q.second.clear();
    mInputArrived.notify_all();
}

// Makes the unit present again but leaves mPlugGeneration alone, so handles from before the
// unplugging stay dead and the host has to open anew.
void SimulatedDevice::replug()
{
    std::lock_guard<std::mutex> lock (mLock);
    mPlugged = true;
    mReplugAtMs = 0;
}

bool SimulatedDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return pluggedLocked();
}

// After a restart mPlugged stays false and presence follows from the clock alone: with mReplugAtMs
// at 5000 the unit is away at 4999 and back at 5000. No thread or timer is involved.
bool SimulatedDevice::pluggedLocked() const
{
    return mPlugged || (mReplugAtMs > 0 && nowMs() >= mReplugAtMs);
}

void SimulatedDevice::restart (int mode, const juce::String& serial)
{
    std::lock_guard<std::mutex> lock (mLock);
    restartLocked (mode, serial);
}

void SimulatedDevice::restart (int mode)
{
    std::lock_guard<std::mutex> lock (mLock);
    restartLocked (mode, mConfig.serial);
}

// Drops the connection as unplugging does, then sets the mode and serial the unit comes back with
// and the time of its return, restartMs from now. Old handles fail from here on, through the
// raised generation.
void SimulatedDevice::restartLocked (int mode, const juce::String& serial)
{
    mAnswersBeforeRestart.clear();
    mPlugged = false;
    ++mPlugGeneration;
    mLinked = false;
    mTransfer.linkLost();
    mHeldTransferEnds.clear(); // answers of a unit that went away never come
    mDelayed.clear();
    for (auto& q : mQueues)
        q.second.clear();
    mConfig.mode = mode;
    mConfig.serial = serial;
    // A version announced by a finished RX update takes hold at the first restart into normal
    // mode. The exchange to -1 makes it apply once; a restart into update mode leaves it pending.
    if (mode == DeviceModeNormal && mPendingMajor >= 0)
    {
        mConfig.firmwareMajor = std::exchange (mPendingMajor, -1);
        mConfig.firmwareMinor = std::exchange (mPendingMinor, -1);
    }
    mReplugAtMs = nowMs() + mConfig.restartMs;
}

int SimulatedDevice::updateModeRequests() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mUpdateModeRequests;
}

int SimulatedDevice::mode() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mConfig.mode;
}

juce::String SimulatedDevice::serial() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mConfig.serial;
}


// Takes the same way as the unit's own answers, so silence, dropping, delay and holding apply to
// it, and it puts off the next heartbeat.
void SimulatedDevice::pushInputReport (const USBReport& report)
{
    std::lock_guard<std::mutex> lock (mLock);
    replyLocked (report);
}

// A change made at the unit itself: the value is stored and reported to the host, whereas
// setCurrentValue stores it without a word. Index 300 is stored and reported as 44, both being cut
// to a byte.
void SimulatedDevice::turnKnob (int index, int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    mParameters[(size_t) (index & 0xff)] = value;
    replyLocked (report ({ InParameter, index, value }));
}

juce::String SimulatedDevice::presetName (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mPresetNames[(size_t) slot];
}

void SimulatedDevice::setPresetName (int slot, const juce::String& name)
{
    std::lock_guard<std::mutex> lock (mLock);
    mPresetNames[(size_t) slot] = name;
}

int SimulatedDevice::parameter (int index) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mParameters[(size_t) index];
}

bool SimulatedDevice::inStoreMode() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mStoreMode;
}

void SimulatedDevice::setPresetValue (int slot, int index, int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    mPresets[(size_t) slot][(size_t) index] = value;
}

juce::String SimulatedDevice::impulseName (int bank, int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mImpulses[(size_t) bank][(size_t) slot];
}

void SimulatedDevice::setImpulseName (int bank, int slot, const juce::String& name)
{
    std::lock_guard<std::mutex> lock (mLock);
    mImpulses[(size_t) bank][(size_t) slot] = name;
}

bool SimulatedDevice::presetArcade (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mPresetArcade[(size_t) slot];
}

void SimulatedDevice::setPresetArcade (int slot, bool arcade)
{
    std::lock_guard<std::mutex> lock (mLock);
    mPresetArcade[(size_t) slot] = arcade;
    // The flag is also kept as value 34 of the preset, so that a dump and the name report tell the
    // same.
    mPresets[(size_t) slot][34] = arcade ? 1 : 0;
}

int SimulatedDevice::setupValue (int index) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mSetup[(size_t) index];
}

std::vector<uint8_t> SimulatedDevice::cabinetRecord (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return cabinetRecordLocked (slot);
}

std::vector<uint8_t> SimulatedDevice::impulseRecord (int bank, int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return impulseRecordLocked (bank, slot);
}

// Makes the slot's table record from one of two sources. The bytes of a transferred package win as
// long as the name inside them equals the slot's name; otherwise the record is built from the name
// and fields, and a slot without a name gives all zeros, which recordLocked sends as empty.
std::vector<uint8_t> SimulatedDevice::cabinetRecordLocked (int slot) const
{
    const auto& fields = mCabinetFields[(size_t) slot];
    // A slot written by a transfer holds that image's header while its name stays.
    if (! fields.written.empty() && readText (fields.written.data() + 3, 58) == mCabinets[(size_t) slot])
        return fields.written;
    // State byte 1, then a package header: kind 8, name from byte 3, the
    // fields from byte 61, microphones from 66.
    std::vector<uint8_t> r (MemoryTables::cabinetRecordSize, 0);
    const auto& name = mCabinets[(size_t) slot];
    if (name.isEmpty())
        return r;
    r[0] = 1;
    r[1] = 8;
    for (int i = 0; i < name.length() && i < 58; ++i)
        r[(size_t) (3 + i)] = (uint8_t) name[i];
    r[61] = (uint8_t) fields.layout;
    r[62] = fields.open ? 1 : 0;
    r[63] = (uint8_t) fields.instrument;
    for (int k = 0; k < 8; ++k)
    {
        r[(size_t) (66 + k)] = (uint8_t) fields.micIds[(size_t) k];
        r[(size_t) (76 + k)] = (uint8_t) fields.micTypes[(size_t) k];
        const auto& mic = fields.micNames[(size_t) k];
        for (int i = 0; i < mic.length() && i < 12; ++i)
            r[(size_t) (84 + 12 * k + i)] = (uint8_t) mic[i];
    }
    return r;
}

// Gives each slot a known layout and instrument: slot 9 gets layout 9 % 7 = 2 and instrument 9 % 2
// = 1. The microphones are the same in every slot.
SimulatedDevice::CabinetFields SimulatedDevice::defaultCabinetFields (int slot)
{
    static const char* const names[] = { "Dyn 57",   "Cond 87",    "Ribbon 121", "Dyn 421",
                                         "Cond 414", "Ribbon 160", "Dyn 7B",     "Tube 47" };
    static const int types[] = { 1, 0, 2, 1, 0, 2, 1, 3 };
    CabinetFields f;
    f.layout = slot % 7;
    f.instrument = slot % 2;
    for (int k = 0; k < 8; ++k)
    {
        f.micIds[(size_t) k] = k;
        f.micTypes[(size_t) k] = types[k];
        f.micNames[(size_t) k] = names[k];
    }
    return f;
}

SimulatedDevice::CabinetFields SimulatedDevice::cabinetFields (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    auto fields = mCabinetFields[(size_t) slot];
    // A slot a transfer wrote reports what the package header says.
    const auto record = cabinetRecordLocked (slot);
    // Equality tells whether the transferred bytes still count. If the slot was renamed since,
    // cabinetRecordLocked has built another record, and the plain fields are returned as they are.
    if (! fields.written.empty() && record == fields.written)
    {
        fields.layout = record[61];
        fields.open = record[62] != 0;
        fields.instrument = record[63];
        for (int k = 0; k < 8; ++k)
        {
            fields.micIds[(size_t) k] = record[(size_t) (66 + k)];
            fields.micTypes[(size_t) k] = record[(size_t) (76 + k)];
            fields.micNames[(size_t) k] = readText (record.data() + 84 + 12 * k, 12);
        }
    }
    return fields;
}

void SimulatedDevice::setCabinetSlot (int slot, const juce::String& name, const CabinetFields& fields)
{
    std::lock_guard<std::mutex> lock (mLock);
    mCabinets[(size_t) slot] = name;
    mCabinetFields[(size_t) slot] = fields;
}

void SimulatedDevice::setCurrentValue (int index, int value)
{
    std::lock_guard<std::mutex> lock (mLock);
    mParameters[(size_t) (index & 0xff)] = value;
}

// Channels lie one behind the other, 39 values each on RX and 35 on Lumo, so value 5 of RX channel
// 1 goes to 39 + 5 = 44. A shorter list leaves the remaining values alone, and no report is sent.
void SimulatedDevice::setCurrentSound (int channel, const std::vector<int>& values)
{
    std::lock_guard<std::mutex> lock (mLock);
    const int per = rx() ? 39 : 35;
    for (int i = 0; i < per && i < (int) values.size(); ++i)
        mParameters[(size_t) (channel * per + i)] = values[(size_t) i];
}

void SimulatedDevice::setPresetValues (int slot, int channel, const std::vector<int>& values)
{
    std::lock_guard<std::mutex> lock (mLock);
    const int per = rx() ? 39 : 35;
    for (int i = 0; i < per && i < (int) values.size(); ++i)
        mPresets[(size_t) slot][(size_t) (channel * per + i)] = values[(size_t) i];
}

int SimulatedDevice::presetValue (int slot, int index) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mPresets[(size_t) slot][(size_t) index];
}

// Works as cabinetRecordLocked does: the transferred bytes count while their name matches the
// slot's, otherwise a minimal record is built from the name. Slots are counted within a bank, and
// bank is zero-based here.
std::vector<uint8_t> SimulatedDevice::impulseRecordLocked (int bank, int slot) const
{
    const auto& written = mImpulseRecords[(size_t) bank][(size_t) slot];
    if (! written.empty() && readText (written.data() + 3, 58) == mImpulses[(size_t) bank][(size_t) slot])
        return written;
    std::vector<uint8_t> r (MemoryTables::userImpulseRecordSize, 0);
    const auto& name = mImpulses[(size_t) bank][(size_t) slot];
    if (name.isEmpty())
        return r;
    // State byte 1, the header tag, the name from byte 3.
    r[0] = 1;
    r[1] = 0x02;
    r[2] = 0x5F;
    for (int i = 0; i < name.length() && i < 58; ++i)
        r[(size_t) (3 + i)] = (uint8_t) name[i];
    return r;
}

juce::String SimulatedDevice::cabinetName (int slot) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mCabinets[(size_t) slot];
}

void SimulatedDevice::setCabinetName (int slot, const juce::String& name)
{
    std::lock_guard<std::mutex> lock (mLock);
    // Changing the name also retires bytes left in the slot by a transfer, because their own name
    // no longer matches; the record is then built from the fields.
    mCabinets[(size_t) slot] = name;
}

int SimulatedDevice::openHandleCount() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return (int) mHandleGeneration.size();
}

std::vector<juce::uint32> SimulatedDevice::refusedWrites() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mRefusedWrites;
}

int SimulatedDevice::opensSoFar() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mNextHandle - 1;
}

// Ties the new handle to the present plug generation and gives it an empty queue, so it receives
// only what is delivered after opening. It does not check that the unit is plugged; a read or
// write does that.
int SimulatedDevice::openHandle()
{
    std::lock_guard<std::mutex> lock (mLock);
    const int h = mNextHandle++;
    mHandleGeneration[h] = mPlugGeneration;
    mQueues[h];
    return h;
}

void SimulatedDevice::closeHandle (int handle)
{
    std::lock_guard<std::mutex> lock (mLock);
    mHandleGeneration.erase (handle);
    mQueues.erase (handle);
    mReading.erase (handle);
    mWoken.erase (handle);
}

// Returns 0 or an errno value. A refused write leaves no trace in mReceived and gets no answer. An
// accepted one is recorded and answered under the lock, and only then are waiting tests and the
// observer told, so both find the device already changed.
long SimulatedDevice::write (int handle, uint8_t reportId, const uint8_t* data)
{
    std::function<void (const USBReport&)> observer;
    USBReport r {};
    {
        std::lock_guard<std::mutex> lock (mLock);
        if (! handleUsableLocked (handle))
            return ENODEV;
        if (mWriteFailure || mFailNext > 0)
        {
            if (mFailNext > 0)
                --mFailNext;
            mRefusedWrites.push_back (juce::Time::getMillisecondCounter());
            return EIO;
        }
        if (reportId != usb::outputReportId)
            return EINVAL;
        std::copy (data, data + usb::reportSize, r.begin());
        // Cleared before returning, so one matching report triggers it once. Assigning
        // mFailAfterMatch to mWriteFailure is what lets the later writes fail too.
        if (mFailMatch && mFailMatch (r))
        {
            mFailMatch = nullptr;
            mWriteFailure = mFailAfterMatch;
            mRefusedWrites.push_back (juce::Time::getMillisecondCounter());
            return EIO;
        }
        mReceived.push_back (r);
        respondLocked (r);
    }
    mReceivedChanged.notify_all();
    // The observer is fetched after this lock is held; fetched earlier, it could be called after
    // setReportObserver had already replaced it. mLock is free during the call, so the observer
    // may use the device, even write to it.
    std::lock_guard<std::recursive_mutex> calling (mObserverCall);
    {
        std::lock_guard<std::mutex> lock (mLock);
        observer = mObserver;
    }
    if (observer)
        observer (r);
    return 0;
}

// Returns one report, nothing at the timeout or after a wake, or an error once the handle is dead.
// A negative timeout counts as 0, and a queued report is still returned then, as the queue is
// looked at before the deadline.
HidDevice::ReadResult SimulatedDevice::read (int handle, uint8_t* dest, int timeoutMs)
{
    std::function<void()> beforeRead;
    {
        std::lock_guard<std::mutex> hookLock (mLock);
        beforeRead = mBeforeRead;
    }
    // Called without mLock, so the hook may change the device, for instance unplug it just before
    // the host reads.
    if (beforeRead)
        beforeRead();
    std::unique_lock<std::mutex> lock (mLock);
    const auto unread = mAnswersBeforeRestart.find (handle);
    const bool answersRead = unread == mAnswersBeforeRestart.end() || unread->second == 0;
    // Looked at once per call, before any waiting. The restart comes when its time has passed and
    // this handle has taken the answers counted for it. The loop below then finds the handle's
    // generation outdated and returns the error.
    if (mFirmwareRestartAt != 0 && nowMs() >= mFirmwareRestartAt && answersRead)
    {
        mFirmwareRestartAt = 0;
        restartLocked (DeviceModeNormal, mConfig.serial);
    }
    const auto deadline = nowMs() + juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (! handleUsableLocked (handle))
            return HidDevice::ReadResult::error;
        // Marks the handle as one that is read. From now on its full queue holds deliveries back,
        // and everyAnswerRead takes it into account.
        mReading[handle] = true;
        deliverDueLocked();
        // While linked, an RX-family device reports its levels regularly.
        const bool heartbeat = rx() && mLinked && ! mSilent;
        // mLastInputMs is renewed by each reply that is neither silenced nor dropped, so the
        // heartbeat fills pauses and does not add to busy traffic.
        if (heartbeat && nowMs() - mLastInputMs >= mConfig.heartbeatMs)
            setupValuesLocked();
        // Levels sent on a period when a test asks for them.
        const bool levels = mLevelPeriodMs > 0 && mLinked;
        if (levels && nowMs() - mLastLevelMs >= mLevelPeriodMs)
        {
            mLastLevelMs = nowMs();
            setupValuesLocked();
        }
        auto& q = mQueues[handle];
        if (! q.empty())
        {
            std::copy (q.front().begin(), q.front().end(), dest);
            popFrontLocked (handle, q);
            ++mReportsRead;
            return HidDevice::ReadResult::report;
        }
        const auto now = nowMs();
        // Erasing takes the wake request back, so one wake ends one read. It is reached with an
        // empty queue only: queued reports are handed out first, and the request waits meanwhile.
        if (now >= deadline || mWoken.erase (handle) > 0)
            return HidDevice::ReadResult::nothing;
        // Sleep until the deadline, a reply, the next heartbeat or a delayed reply falls due.
        auto until = deadline;
        if (heartbeat)
            until = juce::jmin (until, mLastInputMs + mConfig.heartbeatMs);
        if (levels)
            until = juce::jmin (until, mLastLevelMs + mLevelPeriodMs);
        if (! mDelayed.empty())
            until = juce::jmin (until, mDelayed.front().first);
        // A reply that is due but held, or blocked by a full queue, makes until - now zero or
        // negative. The wait of at least 1 ms keeps the loop from spinning on it.
        mInputArrived.wait_for (lock, std::chrono::milliseconds (juce::jmax ((juce::int64) 1, until - now)));
    }
}

// The request is stored per handle, so a wake that comes before the read has begun is not lost.
// All readers are notified, but those of other handles find no request of theirs and go on
// waiting.
void SimulatedDevice::wake (int handle)
{
    {
        std::lock_guard<std::mutex> lock (mLock);
        mWoken.insert (handle);
    }
    mInputArrived.notify_all();
}

// A handle opened in generation 1 is useless after the unit went away, even when it is back:
// mPlugGeneration is 2 by then.
bool SimulatedDevice::handleUsableLocked (int handle) const
{
    auto it = mHandleGeneration.find (handle);
    return pluggedLocked() && it != mHandleGeneration.end() && it->second == mPlugGeneration;
}

// The way of every input report to the host. Silence is checked before the drop count, so a silent
// unit does not use that count up. What remains is stamped with its due time and, without a delay,
// delivered at once.
void SimulatedDevice::replyLocked (const USBReport& report)
{
    if (mSilent)
        return;
    if (mDropNext > 0)
    {
        --mDropNext;
        return;
    }
    mLastInputMs = nowMs();
    mDelayed.emplace_back (mLastInputMs + mReplyDelayMs, report);
    deliverDueLocked();
    mInputArrived.notify_all();
}

void SimulatedDevice::deliverDueLocked()
{
    if (mRepliesHeld)
        return;
    const auto now = nowMs();
    // A long answer goes out as fast as the host reads it, never faster.
    while (! mDelayed.empty() && mDelayed.front().first <= now && ! readingQueueFullLocked())
        deliverFrontLocked();
}

// Moves the front reply into all queues without checking its due time or the hold;
// deliverDueLocked and releaseHeldRepliesThrough decide that. mDelayed must not be empty.
void SimulatedDevice::deliverFrontLocked()
{
    // Every open handle gets every input report; a full queue loses its oldest.
    for (auto& q : mQueues)
    {
        if (q.second.size() >= 64)
            popFrontLocked (q.first, q.second);
        q.second.push_back (mDelayed.front().second);
    }
    mDelayed.pop_front();
}

// The oldest report of a handle's queue leaves it, read or lost to a full queue.
void SimulatedDevice::popFrontLocked (int handle, std::deque<USBReport>& queue)
{
    queue.pop_front();
    // A report lost from a full queue counts as well. Otherwise the number of answers still to be
    // read would stay above zero and the restart after firmware would not come.
    if (auto it = mAnswersBeforeRestart.find (handle); it != mAnswersBeforeRestart.end() && it->second > 0)
        --it->second;
}

// True when no reply is waiting for delivery and the queue of each handle that has been read from
// is empty. Handles nobody has read are left out, as their queues would not empty. Transfer ends
// held by holdTransferEnd are not counted.
bool SimulatedDevice::everyAnswerRead() const
{
    std::lock_guard<std::mutex> lock (mLock);
    if (! mDelayed.empty())
        return false;
    for (const auto& [handle, reading] : mReading)
        if (auto it = mQueues.find (handle); reading && it != mQueues.end() && ! it->second.empty())
            return false;
    return true;
}

int SimulatedDevice::reportsRead() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mReportsRead;
}

// Only handles that have read at least once count. An idle second handle therefore cannot stop the
// traffic; its queue stays at 64 reports and loses the oldest.
bool SimulatedDevice::readingQueueFullLocked() const
{
    for (auto& [handle, reading] : mReading)
        if (reading)
            if (auto it = mQueues.find (handle); it != mQueues.end() && it->second.size() >= 64)
                return true;
    return false;
}

// Characters a preset name keeps: 13 on RX, on Lumo 12 below firmware 2.29 and 32 from there on.
// So 2.28 gives 12, while 2.29 and 3.0 give 32.
int SimulatedDevice::nameLength() const
{
    if (rx())
        return 13;
    const bool below229 = mConfig.firmwareMajor < 2 || (mConfig.firmwareMajor == 2 && mConfig.firmwareMinor < 29);
    return below229 ? 12 : 32;
}

void SimulatedDevice::identificationLocked()
{
    USBReport r {};
    r[0] = InIdentification;
    r[1] = (uint8_t) mConfig.mode;
    r[2] = (uint8_t) mConfig.idByte2;
    r[3] = (uint8_t) mConfig.idByte3;
    r[15] = (uint8_t) mConfig.idByte15;
    r[4] = (uint8_t) mConfig.firmwareMajor;
    r[5] = (uint8_t) mConfig.firmwareMinor;
    r[6] = (uint8_t) mConfig.type;
    replyLocked (r);
}

void SimulatedDevice::namesLocked()
{
    const int n = nameLength();
    // RX units and Lumo units with 12-character names report 100 presets, the others 128, although
    // storage here has 128 in each case.
    const int last = (rx() || n == 12) ? 99 : 127;
    const bool withArcade =
        ! rx() && (mConfig.firmwareMajor > 3 || (mConfig.firmwareMajor == 3 && mConfig.firmwareMinor >= 11));
    juce::ignoreUnused (withArcade);
    for (int i = 0; i <= last; ++i)
        nameReportLocked (i);
}

// From Lumo firmware 3.11 on, byte 2 carries the arcade flag and the name moves to byte 3;
// otherwise the name starts at byte 2. Version 3.10 still uses the shorter layout.
void SimulatedDevice::nameReportLocked (int slot)
{
    const int n = nameLength();
    const bool withArcade =
        ! rx() && (mConfig.firmwareMajor > 3 || (mConfig.firmwareMajor == 3 && mConfig.firmwareMinor >= 11));
    USBReport r {};
    r[0] = InPresetName;
    r[1] = (uint8_t) slot;
    if (withArcade)
    {
        r[2] = mPresetArcade[(size_t) slot] ? 1 : 0;
        putText (r, 3, mPresetNames[(size_t) slot], n);
    }
    else
        putText (r, 2, mPresetNames[(size_t) slot], n);
    replyLocked (r);
}

void SimulatedDevice::sendNamesWithDumps (bool send)
{
    std::lock_guard<std::mutex> lock (mLock);
    mNamesWithDumps = send;
}

void SimulatedDevice::setLumoPresetAnswers (bool on)
{
    std::lock_guard<std::mutex> lock (mLock);
    mLumoPresetAnswers = on;
}

// Sets the level fields among the setup values, leaving position 4 as it was, and reports them
// once straight away. With a period above 0 read repeats them while the unit is linked; 0 ends the
// repeating.
void SimulatedDevice::setLevels (int input, int output, int inputClip, int outputClip, int silence, int periodMs)
{
    std::lock_guard<std::mutex> lock (mLock);
    mSetup[0] = input, mSetup[1] = output, mSetup[2] = inputClip, mSetup[3] = outputClip, mSetup[5] = silence;
    mLevelPeriodMs = periodMs;
    mLastLevelMs = nowMs();
    setupValuesLocked();
}

// Changes a value and tells the host, as a Lumo does for changes it makes on its own.
void SimulatedDevice::lumoParameterLocked (int index, int value)
{
    mParameters[(size_t) index] = value;
    replyLocked (report ({ InParameter, index, value }));
}

// The working sound, its name and arcade flag go into the slot.
void SimulatedDevice::lumoStoreLocked (int slot)
{
    // Index 34, the last of the 35, is the arcade flag, which mPresetArcade takes over below.
    for (int i = 0; i < 35; ++i)
        mPresets[(size_t) slot][(size_t) i] = mParameters[(size_t) i];
    mPresetNames[(size_t) slot] = mCurrentPresetName;
    mPresetArcade[(size_t) slot] = mParameters[34] != 0;
    nameReportLocked (slot);
    operationDoneLocked();
}

// Sends a stored preset without touching the working sound: on RX one values report per channel,
// on Lumo a single one. The cabinet names, when switched on, go ahead of all values.
void SimulatedDevice::presetDumpLocked (int slot)
{
    const auto& p = mPresets[(size_t) slot];
    // A dump starts with the preset's cabinet name(s), as status reports.
    auto cabinetNameReport = [&] (int channel, int at)
    {
        if (! mNamesWithDumps)
            return;
        USBReport r {};
        r[0] = InStatus;
        r[1] = StatusCabinetName;
        // The RX form names slot and channel in bytes 2 and 3 and starts the text at 4. The Lumo
        // form starts it at 2 and carries neither, so the host can match it only by order.
        if (at == 4)
        {
            r[2] = (uint8_t) slot;
            r[3] = (uint8_t) channel;
        }
        const auto& name = mPresetCabinetNames[(size_t) slot][(size_t) channel];
        for (int i = 0; i < juce::jmin (58, name.length()); ++i)
            r[(size_t) (at + i)] = (uint8_t) name[i];
        replyLocked (r);
    };
    if (rx())
    {
        for (int c = 0; c < 2; ++c)
            cabinetNameReport (c, 4);
        for (int c = 0; c < 2; ++c)
        {
            USBReport r {};
            r[0] = InPresetValues;
            r[1] = (uint8_t) slot;
            r[2] = (uint8_t) c;
            for (int i = 0; i < 39; ++i)
                r[(size_t) i + 3] = (uint8_t) p[(size_t) (c * 39 + i)];
            replyLocked (r);
        }
        return;
    }
    cabinetNameReport (0, 2);
    USBReport r {};
    r[0] = InPresetValues;
    // The values a Lumo sends start at byte 2, whereas those written to it start at byte 3 behind
    // a zero byte; respondLocked reads the latter.
    r[1] = (uint8_t) slot;
    for (int i = 0; i < 35; ++i)
        r[(size_t) i + 2] = (uint8_t) p[(size_t) i];
    replyLocked (r);
}

// An RX unit sends its working sound like a preset dump with 100 in place of the slot, one report
// per channel. A Lumo sends 50 single parameter reports instead.
void SimulatedDevice::currentSoundLocked()
{
    if (rx())
    {
        for (int c = 0; c < 2; ++c)
        {
            USBReport r {};
            r[0] = InPresetValues;
            r[1] = 100;
            r[2] = (uint8_t) c;
            for (int i = 0; i < 39; ++i)
                r[(size_t) i + 3] = (uint8_t) mParameters[(size_t) (c * 39 + i)];
            replyLocked (r);
        }
        return;
    }
    for (int i = 0; i < 50; ++i)
        replyLocked (report ({ InParameter, i, mParameters[(size_t) i] }));
}

// 22 bytes from byte 1 on. The same report serves as the answer to a refresh, the RX heartbeat and
// the periodic levels.
void SimulatedDevice::setupValuesLocked()
{
    USBReport r {};
    r[0] = InSetupValues;
    for (int i = 0; i < 22; ++i)
        r[(size_t) i + 1] = (uint8_t) mSetup[(size_t) i];
    replyLocked (r);
}

// Sends one table record in numbered chunks, four bytes of each report being taken by code, kind,
// slot and chunk number. The record must not be empty, as its first byte decides between used and
// free.
void SimulatedDevice::recordLocked (int kind, int number, const std::vector<uint8_t>& record)
{
    constexpr int dataBytes = usb::reportSize - 4;
    // Rounds up: a record one byte longer than dataBytes takes two chunks, the second with one
    // data byte and zeros.
    const int chunks = ((int) record.size() + dataBytes - 1) / dataBytes;
    // An empty slot is one chunk with the empty mark.
    const bool empty = record[0] == 0;
    for (int c = 0; c < (empty ? 1 : chunks); ++c)
    {
        USBReport r {};
        r[0] = InMemoryChunk;
        r[1] = (uint8_t) kind;
        r[2] = (uint8_t) number;
        r[3] = (uint8_t) c;
        if (empty)
            r[4] = 255;
        else
            for (int i = 0; i < dataBytes && c * dataBytes + i < (int) record.size(); ++i)
                r[(size_t) (4 + i)] = record[(size_t) (c * dataBytes + i)];
        replyLocked (r);
    }
}

// Table 0 holds the cabinets and table n the impulse bank n - 1. RX has one bank, of which 50
// slots are sent; Lumo has four of 128.
void SimulatedDevice::memoryTableLocked (int area)
{
    const int lastBank = rx() ? 1 : 4;
    auto sendTable = [this] (int table)
    {
        if (table == 0)
            for (int s = 0; s < (int) mCabinets.size(); ++s)
                recordLocked (0, s, cabinetRecordLocked (s));
        else
            for (int s = 0; s < (rx() ? 50 : 128); ++s)
                recordLocked (table, s, impulseRecordLocked (table - 1, s));
    };
    // Area 7 asks for all tables in turn, with one closing status for the lot. An area the family
    // lacks, such as 2 on RX, returns without that status, so the host gets no answer.
    if (area == 7)
        for (int t = 0; t <= lastBank; ++t)
            sendTable (t);
    else if (area <= lastBank)
        sendTable (area);
    else
        return;
    replyLocked (report ({ InStatus, StatusFatDone, area }));
}

void SimulatedDevice::operationDoneLocked()
{
    replyLocked (report ({ InStatus, StatusOperationDone }));
}

// The table keeps its size: the last entry falls out before the new one goes in. Inserting X at 1
// into A B C D gives A X B C. A slot outside the table changes nothing.
template <typename T> void SimulatedDevice::insertAt (std::vector<T>& table, int slot, T item)
{
    if (slot < 0 || slot >= (int) table.size())
        return;
    table.pop_back();
    table.insert (table.begin() + slot, std::move (item));
}

// The target counts in the table after the removal: moving 0 to 2 in A B C D gives B C A D. With
// either index out of range nothing moves.
template <typename T> void SimulatedDevice::removeAndInsert (std::vector<T>& table, int from, int to)
{
    const int n = (int) table.size();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    auto item = table[(size_t) from];
    table.erase (table.begin() + from);
    table.insert (table.begin() + to, item);
}

// Handles the device messages. m points past the report code, so m[0] is the message and m[1] is
// byte 2 of the report.
void SimulatedDevice::messageLocked (const uint8_t* m)
{
    auto memoryTable = [this] (int area) -> std::vector<juce::String>*
    {
        if (area == 0)
            return &mCabinets;
        if (area >= 1 && area <= 4)
            return &mImpulses[(size_t) area - 1];
        return nullptr;
    };

    // Comes first, and whatever it accepts does not reach the cases below.
    if (editorMessageLocked (m))
        return;
    switch (m[0])
    {
    case MsgLinkStart:
        mLinked = true;
        // The link counts as started even when a unit in update mode keeps its identification to
        // itself.
        if (mConfig.mode != DeviceModeUpdate || mConfig.identifiesInUpdateMode)
            identificationLocked();
        break;
    case MsgRequestPresetNames: namesLocked(); break;
    case MsgStoreMode: mStoreMode = m[1] != 0; break;
    case MsgCabinetName:
        if (rx())
        {
            if (m[1] < 128 && presetWriteArrivesLocked (m[1]))
                mPresetCabinetNames[m[1]][m[2] == 0 ? 0 : 1] = readText (m + 3, 58);
        }
        else
        {
            // A Lumo's name message has no slot. The name waits here until preset values arrive
            // and goes into their slot.
            mPendingCabinetName = readText (m + 1, 58);
        }
        break;
    case MsgRefreshStateSecond:
        currentSoundLocked();
        if (! rx())
            setupValuesLocked();
        break;
    case MsgRXRefreshFirst:
        if (rx())
            setupValuesLocked();
        break;
    case MsgReadMemory: memoryTableLocked (m[1]); break;
    case MsgRefreshLists: operationDoneLocked(); break;
    case MsgSelectPreset:
        if (m[1] < 128)
        {
            for (int p = 0; p < 78; ++p)
                mParameters[(size_t) p] = mPresets[m[1]][(size_t) p];
            mParameters[93] = m[1];
        }
        break;
    case MsgCopyPresetOver: // {103, from, to}: a copy of preset from over preset to
        copyPresetLocked (m[1], m[2]);
        operationDoneLocked();
        break;
    case MsgTakeOutAndInsertPreset:
        movePresetLocked (m[1], m[2]);
        operationDoneLocked();
        break;
    case MsgErasePreset:
        resetPresetLocked (m[1]);
        operationDoneLocked();
        break;
    case MsgRequestPreset:
        if (m[1] < 128 && presetRequestArrivesLocked())
            presetDumpLocked (m[1]);
        break;
    case MsgEraseSlot:
        // Erasing compacts the table: the slots after it move up by one.
        if (auto* t = memoryTable (m[2]); t != nullptr && m[1] < t->size())
        {
            t->erase (t->begin() + m[1]);
            t->push_back ({});
            // The records' other fields move with their names.
            auto eraseBeside = [at = m[1]] (auto& beside)
            {
                beside.erase (beside.begin() + at);
                beside.emplace_back();
            };
            // Area 0 goes with the cabinet fields, areas 1 to 4 with the banks, so area 3 is bank
            // index 2. Moving names alone would pair the stored bytes with the wrong name.
            if (m[2] == 0)
                eraseBeside (mCabinetFields);
            else
                eraseBeside (mImpulseRecords[(size_t) m[2] - 1]);
        }
        operationDoneLocked();
        break;
    case MsgMoveSlot:
        if (auto* t = memoryTable (m[3]))
        {
            removeAndInsert (*t, m[1], m[2]);
            if (m[3] == 0)
                removeAndInsert (mCabinetFields, m[1], m[2]);
            else
                removeAndInsert (mImpulseRecords[(size_t) m[3] - 1], m[1], m[2]);
        }
        operationDoneLocked();
        break;
    case MsgWriteSerial:
    {
        juce::String serial;
        // The characters come in reverse order, and zeros are skipped: 'B' in m[1] and 'A' in m[2]
        // give the serial "AB".
        for (int k = 7; k >= 0; --k)
            if (m[1 + k] != 0)
                serial += juce::String::charToString ((juce::juce_wchar) m[1 + k]);
        // A real device takes its new serial by restarting; the mailbox tests
        // keep the link instead.
        if (mConfig.restartsOnSerialWrite)
            restartLocked (mConfig.mode, serial);
        else
            mConfig.serial = serial;
        break;
    }
    case MsgEnterUpdateMode:
        ++mUpdateModeRequests;
        restartLocked (DeviceModeUpdate, mConfig.serial);
        break;
    case MsgSavePreset:
        if (! rx() && m[1] < 128)
        {
            for (int p = 0; p < 35; ++p)
                mPresets[m[1]][(size_t) p] = mParameters[(size_t) p];
            mPresetNames[m[1]] = mCurrentPresetName;
        }
        break;
    default: break; // accepted, nothing to answer
    }
}

juce::StringArray SimulatedDevice::refusedReports() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mRefusedReports;
}

// The bytes a unit reads before it acts: a parameter index outside its code's
// range, the acknowledgement's own index, a preset slot, channel or the zero
// beside a Lumo slot, a name's index and an RX cabinet name's channel.
bool SimulatedDevice::layoutAcceptedLocked (const USBReport& r)
{
    // Stays empty for an accepted report. Otherwise it holds the reason, which ends up in
    // mRefusedReports for the test to read.
    juce::String why;
    switch (r[0])
    {
    case ReportParameter:
        if (r[1] >= usb::firstCommandParameter && r[1] <= usb::lastCommandParameter)
            why = "parameter report for index " + juce::String ((int) r[1]);
        break;
    case ReportParameter126:
        if (r[1] != usb::ownReportParameter)
            why = "parameter-126 report with byte 1 " + juce::String ((int) r[1]);
        break;
    case ReportPresetValues:
        // RX takes stored slots only and a channel of 0 or 1 in byte 2. Lumo also takes the index
        // of the current preset, and byte 2 has to be 0.
        if (r[1] > (rx() ? usb::presetSlots - 1 : usb::currentPresetIndex))
            why = "preset values for slot " + juce::String ((int) r[1]);
        else if (r[2] > (rx() ? 1 : 0))
            why = "preset values with byte 2 " + juce::String ((int) r[2]);
        break;
    case ReportName:
        if (r[1] > usb::currentPresetIndex)
            why = "name report for index " + juce::String ((int) r[1]);
        break;
    case ReportCommand:
        if (r[1] == MsgCabinetName && rx() && r[3] > 1)
            why = "cabinet name for channel " + juce::String ((int) r[3]);
        break;
    default: break;
    }
    if (why.isEmpty())
        return true;
    mRefusedReports.add (why);
    return false;
}

void SimulatedDevice::respondLocked (const USBReport& r)
{
    // A report with a bad layout has no effect and no answer, yet write still returns 0 and it
    // stays in mReceived. refusedReports is the place where the refusal shows.
    if (! layoutAcceptedLocked (r))
        return;
    switch (r[0])
    {
    case ReportParameter:
    case ReportParameter126:
        // An acknowledgement, index 126 in its own report, is not a value and is not stored.
        if (! (r[0] == ReportParameter126 && r[1] == 126))
        {
            // Read before the new value overwrites it, as the written index may be 38 itself.
            const int before38 = mParameters[38];
            mParameters[r[1]] = r[2];
            if (r[0] == ReportParameter && mLumoPresetAnswers && ! rx())
            {
                if (r[1] == 38 && r[2] < 128)
                {
                    // Preset n becomes the sound: the values that changed, then its flags.
                    const int n = r[2];
                    // Indices 0 to 33 are compared, and only those that differ are sent. The flag
                    // at 34 follows from mPresetArcade.
                    for (int i = 0; i <= 36; ++i)
                        if (i < 35 && i != 34 && mParameters[(size_t) i] != mPresets[(size_t) n][(size_t) i])
                            lumoParameterLocked (i, mPresets[(size_t) n][(size_t) i]);
                    lumoParameterLocked (34, mPresetArcade[(size_t) n] ? 1 : 0);
                    lumoParameterLocked (38, n);
                    lumoParameterLocked (39, n);
                    lumoParameterLocked (40, 0);
                }
                else if (r[1] < 34 && mParameters[40] == 0 && before38 < 128)
                {
                    // The first edit of a stored preset.
                    lumoParameterLocked (40, 1);
                    // With preset 5 loaded, the first write to an index below 34 answers 40 = 1,
                    // 39 = 5 and 38 = 128. A second edit finds 40 already set and gets no such
                    // answers.
                    lumoParameterLocked (39, before38);
                    lumoParameterLocked (38, 128);
                }
            }
        }
        break;
    case ReportCommand:
        // Breaks out before messageLocked, so with these answers on, neither the handlers there
        // nor the parameter store below sees command 115 for a slot under 128.
        if (r[1] == 115 && mLumoPresetAnswers && ! rx() && r[2] < 128)
        {
            lumoStoreLocked (r[2]);
            break;
        }
        // Parameters 100..127 travel as commands; so do the device messages.
        messageLocked (r.data() + 1);
        if (r[1] >= 100 && r[1] <= 127)
            mParameters[r[1]] = r[2];
        break;
    case ReportName:
        // Slots below 128 first pass presetWriteArrivesLocked, and a false there drops the name.
        // The working name at 128 skips this check.
        if (r[1] < 128 && ! presetWriteArrivesLocked (r[1]))
            break;
        if (r[1] < 128)
            mPresetNames[r[1]] = readText (r.data() + 2, nameLength());
        else if (r[1] == 128)
            mCurrentPresetName = readText (r.data() + 2, nameLength());
        break;
    case ReportPresetValues:
        if (rx() && r[1] == 100)
            currentPresetWriteLocked (r);
        if (r[1] == 128 && mLumoPresetAnswers && ! rx())
        {
            // The edit buffer written from a preset file becomes the sound.
            for (int i = 0; i < 35; ++i)
                lumoParameterLocked (i, r[(size_t) i + 3]);
            lumoParameterLocked (38, 128);
        }
        else if (r[1] < 128)
        {
            // The second half of an RX preset starts at 39; a Lumo has one part, whatever byte 2
            // says.
            const int c = rx() && r[2] != 0 ? 1 : 0;
            if (! presetWriteArrivesLocked (r[1]))
                break;
            if (rx())
            {
                for (int i = 0; i < 39; ++i)
                    mPresets[r[1]][(size_t) (c * 39 + i)] = r[(size_t) i + 3];
            }
            else
            {
                for (int i = 0; i < 35; ++i)
                    mPresets[r[1]][(size_t) i] = r[(size_t) i + 3];
                // The name sent ahead by MsgCabinetName. It is not cleared, so further values
                // without a new name message store the same one again.
                mPresetCabinetNames[r[1]][0] = mPendingCabinetName;
            }
            presetWrittenLocked (r[1], c);
        }
        break;
    case ReportTransferHeader:
    case ReportTransferData:
    case ReportTransferPoll:
    {
        if (! transferFrameArrivesLocked (r))
            break;
        std::vector<USBReport> replies;
        // An RX-family device in update mode restarts on the last frame of the
        // second part, without an end status.
        const bool restarts = rx() && mConfig.mode == DeviceModeUpdate && mConfig.restartsAfterFirmware;
        // Remembered so that the check below can tell a restart scheduled by this very frame from
        // one already waiting.
        const auto restartBefore = mFirmwareRestartAt;
        mTransfer.endInRestart (restarts ? usb::BlockFirmwarePart2 : 0);
        mTransfer.onReport (r, replies);
        applyTransfersLocked();
        for (const auto& reply : replies)
        {
            // Only the closing status is held back; other replies to the frame go out as usual.
            if (mHoldTransferEnd && reply[0] == InStatus && reply[1] == StatusOperationDone)
                mHeldTransferEnds.push_back (reply);
            else
                replyLocked (reply);
        }
        // The answers to the last frame reach the host before the unit restarts.
        if (mFirmwareRestartAt != 0 && mFirmwareRestartAt != restartBefore)
            for (const auto& [handle, q] : mQueues)
                mAnswersBeforeRestart[handle] = q.size() + mDelayed.size();
        break;
    }
    default: break;
    }
}

// The device answers the end of its firmware first, then restarts a moment later.
void SimulatedDevice::firmwareFinishedLocked (const SimulatedTransfer::Record& rec)
{
    // RX firmware comes in parts and is whole with kind 2, Lumo firmware with kind 4. Outside
    // update mode neither has an effect.
    const bool whole = rx() ? rec.kind == 2 : rec.kind == 4;
    if (! whole || mConfig.mode != DeviceModeUpdate)
        return;
    if (rx() && mConfig.pairMajor >= 0)
    {
        // Kept aside until restartLocked brings the unit up in normal mode, while the Lumo branch
        // below changes the version at once.
        mPendingMajor = mConfig.pairMajor;
        mPendingMinor = mConfig.pairMinor;
    }
    if (! mConfig.restartsAfterFirmware)
        return;
    // Only the time is set here, 200 ms ahead; read carries out the restart, so the answers to the
    // last frame can still be fetched.
    mFirmwareRestartAt = nowMs() + 200;
    // A Lumo-family firmware made for this type brings its version.
    const auto& image = rec.image;
    // The header bytes are stored XORed with headerKey. An image for another type, or one under 6
    // bytes, still restarts the unit but leaves its version as it was.
    if (! rx() && image.size() >= 6 && (image[1] ^ FirmwareFiles::headerKey) == mConfig.type)
    {
        mConfig.firmwareMajor = image[4] ^ FirmwareFiles::headerKey;
        mConfig.firmwareMinor = image[5] ^ FirmwareFiles::headerKey;
    }
}

// Runs after each transfer frame over all records so far and acts on those newly complete:
// firmware is finished, and a cabinet or impulse goes into its slot or becomes the current one.
void SimulatedDevice::applyTransfersLocked()
{
    for (auto& rec : mTransfer.records())
    {
        if (rec.handled || ! rec.complete)
            continue;
        // Set before the checks below, so a transfer that failed or was turned away is not tried
        // again at the next frame.
        rec.handled = true;
        if (rec.error.isNotEmpty() || (mInsertingWrites && ! writeMemorySlotLocked (rec)))
            continue;
        firmwareFinishedLocked (rec);
        const auto name = [&rec] { return readText (rec.image.data() + 2, 58); };
        // Cabinets with headerA 0 and a slot inside the table are stored; any other cabinet
        // transfer becomes the current cabinet and leaves the table alone.
        if (rec.kind == 5 && rec.headerA == 0 && rec.headerB < (int) mCabinets.size())
        {
            CabinetFields fields;
            // The record is a state byte of 1 and the first 216 image bytes, so image offset 2,
            // the name, lands at record offset 3. The image has to be at least that long.
            fields.written.assign (1, 1);
            fields.written.insert (fields.written.end(), rec.image.begin(), rec.image.begin() + 216);
            // Fields and name go in at the same slot, each pushing later entries down by one and
            // dropping the last, which keeps both tables in step.
            insertAt (mCabinetFields, rec.headerB, std::move (fields));
            insertAt (mCabinets, rec.headerB, name());
        }
        else if (rec.kind == 5)
        {
            mCurrentCabinet = rec.image;
            previewAppliedLocked (4);
        }
        else if (rec.kind == 6 && (rec.headerA == 5 || rec.headerB == 106))
        {
            mCurrentImpulse = rec.image;
            previewAppliedLocked (5);
        }
        else if (rec.kind == 6 && rec.headerA >= 1 && rec.headerA <= 4 && rec.headerB < 128)
        {
            // Built as for cabinets, from the state byte and 95 image bytes. headerA counts banks
            // from 1, so 2 means bank index 1.
            std::vector<uint8_t> record (1, 1);
            record.insert (record.end(), rec.image.begin(), rec.image.begin() + 95);
            insertAt (mImpulseRecords[(size_t) rec.headerA - 1], rec.headerB, std::move (record));
            insertAt (mImpulses[(size_t) rec.headerA - 1], rec.headerB, name());
        }
    }
}

void SimulatedDevice::silenceAfterLastFrameOf (int kind)
{
    std::lock_guard<std::mutex> lock (mLock);
    mTransfer.silenceAfterLastFrameOf (kind);
}

std::vector<SimulatedTransfer::Record> SimulatedDevice::transfers() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mTransfer.records();
}

void SimulatedDevice::abortBurstAfterFrame (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mTransfer.abortAfterFrame (n);
}

void SimulatedDevice::corruptTransferFrame (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mTransfer.corruptFrame (n);
}

void SimulatedDevice::corruptTransferHeader (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mTransfer.corruptHeader (n);
}

void SimulatedDevice::setTransferAnswers (bool answering)
{
    std::lock_guard<std::mutex> lock (mLock);
    mTransfer.setAnswering (answering);
}

// Letting go sends the held statuses in their order through replyLocked, where silence or dropping
// may still catch them. Unplugging or restarting before that discards them.
void SimulatedDevice::holdTransferEnd (bool hold)
{
    std::lock_guard<std::mutex> lock (mLock);
    mHoldTransferEnd = hold;
    if (hold)
        return;
    for (const auto& r : mHeldTransferEnds)
        replyLocked (r);
    mHeldTransferEnds.clear();
}

std::vector<uint8_t> SimulatedDevice::currentCabinetImage() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mCurrentCabinet;
}

std::vector<uint8_t> SimulatedDevice::currentImpulseImage() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mCurrentImpulse;
}

void SimulatedHidPlatform::add (std::shared_ptr<SimulatedDevice> device)
{
    std::lock_guard<std::mutex> lock (mLock);
    mDevices.push_back (std::move (device));
}

// Takes the device off the list, so it can no longer be found or opened. It is not unplugged:
// handles already open go on working.
void SimulatedHidPlatform::remove (const std::shared_ptr<SimulatedDevice>& device)
{
    std::lock_guard<std::mutex> lock (mLock);
    mDevices.erase (std::remove (mDevices.begin(), mDevices.end(), device), mDevices.end());
}

void SimulatedHidPlatform::setListingFails (bool fails)
{
    std::lock_guard<std::mutex> lock (mLock);
    mListingFails = fails;
}

// out is emptied in either case, so a failed listing leaves no old entries. Units that are
// unplugged or still restarting do not appear.
bool SimulatedHidPlatform::listDevices (std::vector<UsbDeviceDescription>& out)
{
    std::lock_guard<std::mutex> lock (mLock);
    out.clear();
    if (mListingFails)
        return false;
    for (auto& d : mDevices)
        if (d->isPlugged())
            out.push_back (d->description());
    return true;
}

std::unique_ptr<HidDevice> SimulatedHidPlatform::open (int vendorId, int productId, const juce::String& serial)
{
    std::lock_guard<std::mutex> lock (mLock);
    for (auto& d : mDevices)
    {
        const auto desc = d->description();
        // An empty serial opens nothing, even when the unit's own is empty. A unit that restarted
        // under a new serial is no longer found by the old one.
        if (d->isPlugged() && desc.vendorId == vendorId && desc.productId == productId && desc.serial == serial
            && serial.isNotEmpty())
            return std::make_unique<SimulatedHandle> (d);
    }
    return nullptr;
}

ScopedSimulatedPlatform::ScopedSimulatedPlatform() : mPlatform (std::make_shared<SimulatedHidPlatform>())
{
    auto p = mPlatform;
    // The lambda holds its own share of the platform and not this object, and each call returns
    // the same platform, so devices added here are the ones the program sees.
    HidPlatform::setFactory ([p] { return std::static_pointer_cast<HidPlatform> (p); });
}

ScopedSimulatedPlatform::~ScopedSimulatedPlatform()
{
    // Takes the factory back, but a platform already handed out stays alive as long as someone
    // holds it.
    HidPlatform::setFactory (nullptr);
}
} // namespace rx310test
