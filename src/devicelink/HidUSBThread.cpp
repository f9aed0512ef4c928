#include "devicelink/HidUSBThread.h"

#include "base/DebugLog.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThreadR.h"
#include "model/DeviceTypes.h"
#include "model/RXParameters.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
using linkthreads::diagnostic;
using linkthreads::quitting;

bool receiveSideConnected()
{
    auto* receiver = linkthreads::getReceiveThread (false);
    return receiver != nullptr && receiver->mConnected.load();
}
} // namespace

HidUSBThread::HidUSBThread() : mPlatform (HidPlatform::get()) {}

HidUSBThread::~HidUSBThread()
{
    mStopRequested = true;
    signalThreadShouldExit();
    notify();
    // Every wait of the loop is short and wakes on notify; a thread killed by
    // force could leave the device handle or a lock behind.
    stopThread (-1);
}

void HidUSBThread::run()
{
    if (quitting())
        return;
    mStopRequested = false;
    mDeviceFound = false;

    while (! mStopRequested)
    {
        if (threadShouldExit() || quitting())
            break;
        mFrozen = false;
        juce::String serial;
        int type = 0;
        if (! linkthreads::waitForSelectedDevice (*this, mLinkEnabled, serial, type))
            continue;
        if (! receiveSideConnected())
        {
            wait (50);
            continue;
        }
        // A thread object of a rebuild goes on with the pause the last one took.
        auto& backoff = linkthreads::reopenBackoff();
        if (const int ms = backoff.msUntilOpen (serial, juce::Time::getMillisecondCounter()); ms > 0)
        {
            rest (ms);
            continue;
        }

        clearPendingParameters();
        int pauseMs = ReopenBackoff::shortestMs;
        if (openDevice (serial))
        {
            startLink (type);
            setConnected (true);
            runLink();
            setConnected (false);
            // Only a link that a failed write ended backs off (not a freeze asked for).
            if (std::exchange (mWriteFailed, false))
                pauseMs = backoff.failed (serial, juce::Time::getMillisecondCounter());
            closeDevice();
        }
        else
        {
            if (! mNotDetectedNoted)
                diagnostic ("Device not detected S\n");
            setConnected (false);
            wait (100);
        }
        if (! mDeviceFound && ! mNotDetectedNoted && ! threadShouldExit())
        {
            setConnected (false);
            mNotDetectedNoted = true;
        }
        rest (pauseMs);
    }
    // Another object goes on with a run of failures; only quitting ends it here.
    if (quitting())
        noteWriteFailuresEnded();
}

void HidUSBThread::rest (int ms)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= until || mStopRequested || threadShouldExit() || quitting())
            return;
        wait ((int) (until - now));
    }
}

void HidUSBThread::noteWriteFailuresEnded()
{
    linkthreads::noteWriteFailures (linkthreads::reopenBackoff().ended());
}

bool HidUSBThread::openDevice (const juce::String& selectedSerial)
{
    mDeviceFound = false;
    std::vector<UsbDeviceDescription> devices;
    if (! mPlatform->listDevices (devices))
        return false;

    for (const auto& d : devices)
    {
        if (d.vendorId != usb::vendorId || d.productId != usb::productId)
            continue;
        if (! mNotDetectedNoted && ! linkthreads::reopenBackoff().failing())
            gDebugLog.logText (juce::Time::getCurrentTime().toString (true, true, true, true) + " HID: S Brevion "
                               + d.serial);
        // Exact and case-sensitive; a device without a serial is never opened.
        if (d.serial.isEmpty() || d.serial != selectedSerial)
            continue;

        mDevice = mPlatform->open (usb::vendorId, usb::productId, d.serial);
        if (mDevice == nullptr)
            continue;
        setSerial (d.serial);
        linkthreads::noteWriteFailures (linkthreads::reopenBackoff().opening (d.serial));
        mNotDetectedNoted = false;
        mDeviceFound = true;
        return true;
    }
    return false;
}

void HidUSBThread::startLink (int deviceType)
{
    mFrozen = false;
    mActive = {};
    reset();
    // What the program knows of the device is forgotten at every link start.
    if (auto* events = linkthreads::events())
        events->linkStarting();
    // A name dump of the link before completes nothing of this one.
    if (auto* receiver = linkthreads::currentReceiveThread())
        receiver->cancelNamesWait();

    if (isLumoFamily (deviceType))
    {
        mValuesPerPreset = usb::lumoValuesPerPreset;
        queueMessage ({ MsgLinkStart });
    }
    else if (isRXFamily (deviceType))
    {
        mValuesPerPreset = usb::rxValuesPerPreset;
        queueMessage ({ MsgRXLinkStart, MsgRXLinkStart });
        queueMessage ({ MsgLinkStart });
    }
}

void HidUSBThread::runLink()
{
    mFrozen = false;
    // A pass runs every millisecond while there is traffic. After a few quiet
    // passes the loop rests until the next deposit wakes it (the wait is only a
    // bound: an idle link costs close to nothing).
    constexpr int quietPassesBeforeIdle = 5;
    constexpr int idleWaitMs = 500;
    int quietPasses = 0;

    while (! mStopRequested && ! mFrozen && ! threadShouldExit() && ! quitting())
    {
        if (linkthreads::getSendThread (false) != this)
        {
            mStopRequested = true;
            break;
        }
        auto* events = linkthreads::events();
        if (events == nullptr)
            break;
        quietPasses = runPass (events->deviceType()) ? 0 : quietPasses + 1;
        // A transfer waiting for the device's ready keeps the 1 ms pace.
        if (quietPasses < quietPassesBeforeIdle || transfer().isBusy())
        {
            wait (1);
            continue;
        }
        mIdleWait = true;
        if (! anythingPending())
            wait (idleWaitMs);
        mIdleWait = false;
    }
}

bool HidUSBThread::runPass (int deviceType)
{
    if (mDevice == nullptr)
        return false;
    const int before = mReportsSent;
    passBegins();
    if (isLumoFamily (deviceType))
        sendPendingLumoFamily();
    else if (isRXFamily (deviceType))
        sendPendingRXFamily();
    passEnded();
    return mReportsSent != before;
}

void HidUSBThread::closeDevice()
{
    mDevice.reset();
    diagnostic ("\tClose result = 0\n");
}

bool HidUSBThread::sendReport()
{
    return sendReport (mReport);
}

void HidUSBThread::sendPendingLumoFamily()
{
    mReport.fill (0);
    sendMessagesAndParameters (false);
    // From here a failure ends the pass.
    sendNameStep() && sendPresetValuesStep (false) && sendSerialStep() && sendCommandStep() && transferStep();
}

void HidUSBThread::sendPendingRXFamily()
{
    mReport.fill (0);
    sendMessagesAndParameters (true);
    sendPresetValuesStep (true) && sendNameStep() && sendSerialStep() && sendCommandStep() && transferStep();
}

void HidUSBThread::sendMessagesAndParameters (bool rxFamily)
{
    takeForPass (mTaken);
    for (int i = 0; i < mTaken.messageCount; ++i)
    {
        const auto& m = mTaken.messages[(size_t) i];
        mReport[0] = ReportCommand;
        std::copy (m.bytes.begin(), m.bytes.begin() + m.length, mReport.begin() + 1);
        // Marked before the write: the answer may be read before the write returns.
        if (rxFamily && usb::rxAsksForSoundDump (m.bytes.data()))
            soundAnswerOrder().dumpRequested();
        if (! sendReport())
            break;
        noteMessageWritten (m.bytes[0]);
    }
    for (int index = 0; index < numSlots; ++index)
    {
        const int value = mTaken.values[(size_t) index];
        if (value == -1)
            continue;
        mReport[0] = usb::parameterReportCode (index);
        mReport[1] = (uint8_t) index;
        mReport[2] = (uint8_t) value;
        const bool sound = index < usb::firstCommandParameter;
        if (sound)
            soundAnswerOrder().valueWritten (index);
        if (! sendReport())
            return;
        // The mirror holds what the device now has (the byte read as signed).
        if (sound)
            if (auto* events = linkthreads::events())
                events->deviceValueChanged (LinkEvents::Table::currentSound, index, (int) (int8_t) (uint8_t) value);
    }
}

bool HidUSBThread::sendNameStep()
{
    // Taken with the messages at the start of the pass.
    if (mTaken.nameLength == 0)
        return true;
    mReport[0] = ReportName;
    for (int i = 0; i < mTaken.nameLength; ++i)
        mReport[(size_t) i + 1] = (uint8_t) mTaken.name[(size_t) i];
    if (! sendReport())
        return false;
    noteNameWritten();
    return true;
}

bool HidUSBThread::sendPresetValuesStep (bool dualChannel)
{
    std::array<int, usb::presetSlots + 1> values {};
    bool firstOfTwo = false;
    int generation = 0;
    if (! takePresetValues (values, firstOfTwo, generation))
        return true;
    const int n = mValuesPerPreset;
    mReport[0] = ReportPresetValues;
    if (! dualChannel)
    {
        for (int i = 0; i < n + 2; ++i)
            mReport[(size_t) i + 1] = (uint8_t) values[(size_t) i];
        if (! sendReport())
            return false;
        notePresetValuesWritten();
        return true;
    }
    mReport[1] = (uint8_t) values[0];
    mReport[2] = firstOfTwo ? 0 : 1;
    for (int i = 1; i <= n; ++i)
        mReport[(size_t) i + 2] = (uint8_t) values[(size_t) i];
    // The working preset is what the device plays.
    if (values[0] == usb::rxCurrentSoundCode)
        for (int i = 0; i < n; ++i)
            soundAnswerOrder().valueWritten (rx::entryOf (i, firstOfTwo ? 0 : 1));
    if (! sendReport())
        return false;
    notePresetValuesWritten();
    if (firstOfTwo)
        secondChannelFollows (generation);
    return true;
}

bool HidUSBThread::sendSerialStep()
{
    std::array<int, 8> serial {};
    if (! takeSerial (serial))
        return true;
    mReport[0] = ReportCommand;
    mReport[1] = MsgWriteSerial;
    for (int i = 0; i < 8; ++i)
        mReport[(size_t) i + 2] = (uint8_t) serial[(size_t) i];
    return sendReport();
}

bool HidUSBThread::sendCommandStep()
{
    std::array<int, 4> command {};
    if (! takeCommand (command))
        return true;
    mReport[0] = ReportCommand;
    for (int i = 0; i < 4; ++i)
        mReport[(size_t) i + 1] = (uint8_t) command[(size_t) i];
    return sendReport();
}

namespace
{
// Block bytes that travel in the header reports, by kind.
int headerBytesOfKind (int kind)
{
    switch (kind)
    {
    default: return usb::blockHeaderSize (kind);
    }
}

constexpr int frameBytes = usb::dataFrameBytes;
constexpr int pollPauseMs = 100;

void putBigEndian32 (uint8_t* dest, int value)
{
    const auto v = (uint32_t) value;
    dest[0] = (uint8_t) (v >> 24);
    dest[1] = (uint8_t) (v >> 16);
    dest[2] = (uint8_t) (v >> 8);
    dest[3] = (uint8_t) v;
}
} // namespace

bool HidUSBThread::sendReport (USBReport& report)
{
    ++mReportsSent;
    const long result = mDevice->writeReport (usb::outputReportId, report.data(), 1000);
    report.fill (0);
    if (result == 0)
    {
        if (linkthreads::reopenBackoff().failing())
            noteWriteFailuresEnded();
        return true;
    }
    // A failure that repeats on every link is told once here, and logged once,
    // with its count, when the run ends.
    if (! linkthreads::reopenBackoff().failing())
    {
        char line[64];
        std::snprintf (line, sizeof (line), "Device Set Report error: %lx\n", (unsigned long) result);
        diagnostic (line);
    }
    mWriteFailed = true;
    mFrozen = true;
    writeFailed();
    return false;
}

void HidUSBThread::endTransfer (const char* why)
{
    gDebugLog.logMessage ("Block transfer ended: %s", why);
    mActive = {};
    mHeaderPending = false;
    mFrameIndex = -1;
    transfer().fail();
}

// A device that stops answering would leave the transfer busy for ever. While
// frames remain, only its ready moves the transfer: a device that keeps sending
// levels but never takes the next report fails it. Once every frame has gone
// out, any report shows it alive, and its end status has a bound of its own:
// the device may write its memory for a long time before it reports the end.
bool HidUSBThread::transferWatchdog()
{
    switch (transfer().watch())
    {
    case TransferState::Verdict::fine: return false;
    case TransferState::Verdict::silent: endTransfer ("the device stopped answering"); return true;
    case TransferState::Verdict::stalled: endTransfer ("the device stopped taking frames"); return true;
    case TransferState::Verdict::endMissing: endTransfer ("the device did not report the end"); return true;
    }
    return false;
}

bool HidUSBThread::transferStep()
{
    if (transferWatchdog())
        return true;

    if (transfer().takeStart (mActive))
    {
        mActiveDeviceType = 0;
        if (auto* events = linkthreads::events())
            mActiveDeviceType = events->deviceType();
        mHeaderPending = true;
        mHeaderFrame = 0;
    }
    if (mActive.block == nullptr)
        return true;

    if (mHeaderPending)
    {
        if (! transfer().takeReady())
            return true;
        mHeaderPending = false;
        return sendLead() && sendTransferHeader();
    }
    if (! transfer().takeReady())
        return true;

    const int kind = mActive.kind;
    if (kind == 1 || kind == 2)
        return sendFirmwareFrames();
    return isRXFamily (mActiveDeviceType) ? sendRXFrames() : sendLumoFrames();
}

// The start's own message goes in this step, so no pass can put the header
// before it (a message deposited beside the start could miss this pass).
bool HidUSBThread::sendLead()
{
    const auto& lead = mActive.lead;
    if (lead.empty())
        return true;
    USBReport r {};
    r[0] = ReportCommand;
    std::copy (lead.begin(), lead.begin() + (std::ptrdiff_t) juce::jmin (lead.size(), r.size() - 1), r.begin() + 1);
    return sendReport (r);
}

bool HidUSBThread::sendTransferHeader()
{
    const auto& block = *mActive.block;
    const int kind = mActive.kind;
    const int size = (int) block.size();

    if (kind == 1 || kind == 2)
    {
        if (! isRXFamily (mActiveDeviceType))
        {
            endTransfer ("firmware parts go to the RX family only");
            return true;
        }
        return sendFirmwareHeader (block, mActiveDeviceType);
    }

    mHeaderBytes = headerBytesOfKind (kind);
    if (mHeaderBytes == 0)
    {
        endTransfer ("unknown block kind");
        return true;
    }
    if (size < mHeaderBytes)
    {
        endTransfer ("block shorter than its header");
        return true;
    }

    auto& r = mReport;
    r.fill (0);
    r[0] = ReportTransferHeader;
    r[1] = 0;
    r[2] = (uint8_t) kind;
    putBigEndian32 (r.data() + 3, size);
    r[7] = (uint8_t) mActive.headerA;
    r[8] = (uint8_t) mActive.headerB;
    const int first = juce::jmin (mHeaderBytes, usb::firstHeaderReportBytes);
    std::copy (block.begin(), block.begin() + first, r.begin() + 9);
    const bool moreHeader = first < mHeaderBytes;
    if (moreHeader)
        mHeaderFrame = 1;
    // The device answers the last header report at once; the flag has to be
    // up before that report leaves, or its ready would be lost.
    if (! moreHeader || mActive.headerA == usb::headerAreaCurrentSound)
        transfer().awaitReady();
    if (! sendReport())
        return false;
    mFrameIndex = 0;

    for (int offset = first; offset < mHeaderBytes;)
    {
        const int n = juce::jmin (usb::furtherHeaderReportBytes, mHeaderBytes - offset);
        // Every header report names its transfer's kind; the report was
        // emptied after the one before it.
        r[0] = ReportTransferHeader;
        r[1] = (uint8_t) mHeaderFrame;
        r[2] = (uint8_t) kind;
        std::copy (block.begin() + offset, block.begin() + offset + n, r.begin() + 3);
        offset += n;
        if (offset >= mHeaderBytes)
            transfer().awaitReady();
        if (! sendReport())
            return false;
        ++mHeaderFrame;
    }
    mFrameCount = (size - mHeaderBytes) / frameBytes;
    return true;
}

bool HidUSBThread::sendFirmwareHeader (const std::vector<uint8_t>& block, int deviceType)
{
    mHeaderBytes = 0;
    const auto& name = mActive.name;
    auto& r = mReport;
    r[0] = ReportTransferHeader;
    r[1] = (uint8_t) mActive.kind;
    putBigEndian32 (r.data() + 2, (int) block.size());
    int nameAt = 7;
    if (deviceType == DeviceTypeZendra)
    {
        // "Brevion_Zendra_v<major>_<minor>": the two numbers of the version.
        const int underscore = name.lastIndexOfChar ('_');
        const auto major = underscore >= 16 ? name.substring (16, underscore) : juce::String();
        r[6] = (uint8_t) major.getIntValue();
        r[7] = (uint8_t) name.substring (underscore + 1).getIntValue();
        r[8] = (uint8_t) mActive.headerB;
        nameAt = 9;
    }
    else
    {
        r[6] = (uint8_t) mActive.headerB;
    }
    // At most 10 bytes of the name's UTF-8, never a character cut in two.
    const auto shortName = name.substring (0, 10);
    const char* utf8 = shortName.toRawUTF8();
    size_t length = juce::jmin ((size_t) 10, std::strlen (utf8));
    while (length > 0 && length < std::strlen (utf8) && (((uint8_t) utf8[length]) & 0xC0) == 0x80)
        --length;
    for (int i = 0; i < 10; ++i)
        r[(size_t) (nameAt + i)] = i < (int) length ? (uint8_t) utf8[i] : 0;

    mFrameIndex = 0;
    mFrameCount = (int) block.size() / frameBytes;
    transfer().awaitReady();
    return sendReport();
}

// Frame i of a kind-4/5/6 block into a report: the rest of the payload zeroed.
bool HidUSBThread::sendFrame (USBReport& report, int index)
{
    const auto& block = *mActive.block;
    const int start = mHeaderBytes + frameBytes * index;
    const int n = juce::jmin (frameBytes, (int) block.size() - start);
    report.fill (0);
    report[0] = ReportTransferData;
    std::copy (block.begin() + start, block.begin() + start + n, report.begin() + 1);
    // Before the write: the device may answer the last frame at once.
    if (pastLastFrame (index + 1))
        transfer().drained();
    transfer().awaitReady();
    if (! sendReport (report))
        return false;
    // An accepted frame is progress too, not silence (a long burst over a slow link).
    transfer().stepForward();
    return true;
}

bool HidUSBThread::sendPoll (USBReport& report)
{
    // A poll goes out only once every frame has.
    transfer().drained();
    report[0] = ReportTransferPoll;
    return sendReport (report);
}

void HidUSBThread::pauseAfterPoll (int ms)
{
    // A new start wakes the pause (the starters notify this thread).
    if (! transfer().isStartPending())
        wait (ms);
}

// Past the last frame: beyond the count, or at the count with nothing left.
bool HidUSBThread::pastLastFrame (int i) const
{
    const int count = mFrameCount;
    return i > count || (i == count && (int) mActive.block->size() - mHeaderBytes - frameBytes * i == 0);
}

bool HidUSBThread::sendPollAndPause (USBReport& report)
{
    if (! sendPoll (report))
        return false;
    pauseAfterPoll (pollPauseMs);
    return true;
}

bool HidUSBThread::sendLumoFrames()
{
    const int i = mFrameIndex;
    const int count = mFrameCount;
    if (i < 0 || pastLastFrame (i))
        return sendPollAndPause (mReport);
    if (! sendFrame (mReport, i))
        return false;
    setSendProgress ((float) i / (float) (count + 1));
    mFrameIndex = i < count ? i + 1 : -1;
    return true;
}

bool HidUSBThread::sendRXFrames()
{
    const int i = mFrameIndex;
    const int count = mFrameCount;
    if (i < -1)
    {
        pauseAfterPoll (pollPauseMs);
        return true;
    }
    if (i == -1 || pastLastFrame (i))
        return sendPollAndPause (mReport);
    if (! sendFrame (mReport, i))
        return false;
    mFrameIndex = i + 1;
    transfer().clearBurstAbort();
    if (! sendFrameBurst (count))
        return false;
    setSendProgress ((float) mFrameIndex / (float) (count + 1));
    if (mFrameIndex > count)
        mFrameIndex = -1;
    return true;
}

bool HidUSBThread::sendFrameBurst (int budget)
{
    auto* events = linkthreads::events();
    if (mFrameIndex < 0 || budget < 1 || events == nullptr)
        return true;
    const int count = mFrameCount;
    while (! threadShouldExit())
    {
        mBurstReport.fill (0);
        if (transfer().takeBurstAbort())
            return true;
        events->frameSent();
        --budget;
        const int i = mFrameIndex;
        if (pastLastFrame (i))
        {
            mFrameIndex = -2;
            return sendPollAndPause (mBurstReport);
        }
        if (! sendFrame (mBurstReport, i))
            return false;
        mFrameIndex = i + 1;
        if (i == count)
        {
            if (budget < 1)
            {
                mFrameIndex = -1;
                return true;
            }
            mFrameIndex = -1;
            return sendPollAndPause (mBurstReport);
        }
        setSendProgress ((float) i / (float) (count + 1));
        if (budget <= 0)
            return true;
    }
    return true;
}

bool HidUSBThread::sendFirmwareFrames()
{
    const auto& block = *mActive.block;
    const int i = mFrameIndex;
    const int count = mFrameCount;
    const int n = i < count ? frameBytes : (int) block.size() - frameBytes * i;
    if (i >= 0 && i <= count && n > 0)
    {
        mReport[0] = ReportTransferData;
        std::copy (block.begin() + frameBytes * i, block.begin() + frameBytes * i + n, mReport.begin() + 1);
        if (i == count || (i + 1 == count && (int) block.size() == frameBytes * count))
            transfer().drained();
        transfer().awaitReady();
        if (! sendReport())
            return false;
        transfer().stepForward();
        if (count > 0)
            setSendProgress ((float) i / (float) count);
        mFrameIndex = i + 1;
        return true;
    }
    setSendProgress (1.0f);
    if (i > count)
    {
        juce::Thread::sleep (5);
        if (! sendPoll (mReport))
            return false;
        pauseAfterPoll (pollPauseMs);
    }
    mFrameIndex = i + 1;
    return true;
}
