/*
 * Collects outgoing items from other threads in one mailbox and hands them to the send thread pass
 * by pass. A deposit fills its buffer under mLock, raises a pending flag and wakes the link if it
 * is resting; a take lowers the flag and copies the buffer out under the same lock, so a newer
 * deposit replaces one still waiting. Depositors can wait on mMessagesTaken until an item has been
 * taken, or on mDeliveryChanged until a whole pass has ended without a failed write. Freezing or
 * resetting empties the mailbox, and that also ends the waits for a take. Block transfers are
 * passed on to mTransfer, which keeps its own state.
 */
#include "devicelink/USBThread.h"

#include "base/ParameterMirror.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThreadR.h"

USBThread::USBThread() : juce::Thread ("USB Thread")
{
    if (auto* events = linkthreads::events())
        events->sendThreadCreated();
    // The array starts out as zeros, and zero is a real value: -1 is the mark for an empty entry.
    for (auto& p : mPendingParameters)
        p.store (-1);
    reset();
}

USBThread::~USBThread() = default;

// The first byte picks the slot, so two messages with the same id do not queue: {104, 2, 5}
// followed by {104, 3, 1} before a pass sends only the second. The length limit of 63 keeps the
// copy inside the 67-byte slot.
void USBThread::queueMessage (int length, const uint8_t* bytes)
{
    if (length < 1 || length > usb::maxMessageLength || bytes == nullptr)
        return;
    if (bytes[0] == MsgRequestPresetNames)
        if (auto* receiver = linkthreads::getReceiveThread (false))
        {
            // Done before the deposit below, so this clearing cannot come after anything the new
            // request brings about.
            receiver->mAllNamesReceived = false;
            receiver->cancelNamesWait();
        }
    if (mFrozen)
        return;

    {
        std::lock_guard<std::mutex> lock (mLock);
        auto& slot = mMessages[bytes[0]];
        std::copy (bytes, bytes + length, slot.bytes.begin());
        slot.length = length;
        // Raised only once the slot is filled, and within the same hold of the lock, so a pass
        // that sees the flag finds the whole message.
        mMessagesPending.store (true, std::memory_order_release);
        wakeIdleLink();
    }
    // Outside mLock, so a slow observer does not hold up the send pass.
    if (mObserved.load (std::memory_order_acquire))
        observeDeposit (std::vector<int> (bytes, bytes + length));
}

void USBThread::queueMessage (std::initializer_list<uint8_t> bytes)
{
    queueMessage ((int) bytes.size(), bytes.begin());
}

void USBThread::sendParameter (int index, int value)
{
    if (mFrozen || index < 0 || index >= numSlots)
        return;
    // The mirror runs one step ahead of the device, so the same value is not sent twice.
    if (gParameterMirror.get (index).value == value)
        return;
    resendParameter (index, value);
}

void USBThread::resendParameter (int index, int value)
{
    if (mFrozen || index < 0 || index >= numSlots)
        return;
    // Announced before the deposit, so listeners hear of the value before the send thread can take
    // it.
    if (auto* events = linkthreads::events())
        events->deviceValueChanged (LinkEvents::Table::currentSound, index, value);
    depositParameter (index, value);
    // The first number is ReportParameter whatever the index, even for indices that
    // parameterReportCode sends under another code.
    if (mObserved.load (std::memory_order_acquire))
        observeDeposit ({ ReportParameter, index, value });
}

// The observer runs under mObserverLock, so it must not call this method, nor queue a message or
// send a parameter itself: that would lock the same mutex twice.
void USBThread::setDepositObserver (DepositObserver observer)
{
    std::lock_guard<std::mutex> lock (mObserverLock);
    mObserver = std::move (observer);
    mObserved.store (mObserver != nullptr, std::memory_order_release);
}

void USBThread::observeDeposit (const std::vector<int>& deposit)
{
    std::lock_guard<std::mutex> lock (mObserverLock);
    // mObserved was read without the lock and may be out of date by now, so the function itself is
    // tested again.
    if (mObserver)
        mObserver (deposit);
}

void USBThread::sendName (int index, const juce::String& name, int count)
{
    if (mFrozen)
        return;
    count = juce::jlimit (1, usb::lumoPresetNameLength, count);
    const auto upper = name.toUpperCase();
    std::lock_guard<std::mutex> lock (mLock);
    mNameReport[0] = index;
    // Upper case, cut at count and padded with zeros: index 7, name "Ab" and a count of 3 give {7,
    // 'A', 'B', 0} and a report length of 4.
    for (int i = 0; i < count; ++i)
        mNameReport[(size_t) i + 1] = i < upper.length() ? (int) upper[i] : 0;
    mNameReportLength = count + 1;
    mNamePending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// The caller's array must hold at least 35 values. They land at positions 2 to 36, behind the slot
// and a zero.
void USBThread::sendPresetValues (int slot, const int* values)
{
    if (mFrozen || values == nullptr)
        return;
    std::lock_guard<std::mutex> lock (mLock);
    mPresetValues[0] = slot;
    mPresetValues[1] = 0;
    std::copy (values, values + usb::lumoValuesPerPreset, mPresetValues.begin() + 2);
    // Drops the second channel of an earlier dual preset that is still waiting, which would
    // otherwise follow this preset.
    mSecondChannelPending = false;
    ++mPresetGeneration;
    mPresetValuesPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// Each array must hold at least 39 values. Here they start at position 1, directly behind the
// slot, unlike in sendPresetValues. Only the first channel is offered to the pass; the second
// stays in its own buffer until secondChannelFollows moves it over.
void USBThread::sendDualPresetValues (int slot, const int* valuesA, const int* valuesB)
{
    if (mFrozen || valuesA == nullptr || valuesB == nullptr)
        return;
    std::lock_guard<std::mutex> lock (mLock);
    mPresetValues[0] = slot;
    std::copy (valuesA, valuesA + usb::rxValuesPerPreset, mPresetValues.begin() + 1);
    mSecondChannelValues[0] = slot;
    std::copy (valuesB, valuesB + usb::rxValuesPerPreset, mSecondChannelValues.begin() + 1);
    mSecondChannelPending = true;
    ++mPresetGeneration;
    mPresetValuesPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// All erasures share one message slot: erasing 3 and then 4 before a pass comes sends only the 4.
// A caller with several to erase has to wait with waitUntilMessageTaken in between.
void USBThread::erasePreset (int slot)
{
    queueMessage ({ MsgErasePreset, (uint8_t) slot });
}

void USBThread::eraseMemorySlot (int slot, int area)
{
    queueMessage ({ MsgEraseSlot, (uint8_t) slot, (uint8_t) area });
}

// There is one place for a command, shared by copyPresetOver, movePreset and moveMemorySlot:
// whichever comes last before a pass is the one sent.
void USBThread::sendPresetCommand (uint8_t which, int from, int to)
{
    if (mFrozen)
        return;
    std::lock_guard<std::mutex> lock (mLock);
    // The third argument keeps what the last command left there.
    mCommand[0] = MsgCopyPresetOver + which;
    mCommand[1] = from;
    mCommand[2] = to;
    mCommandPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

void USBThread::copyPresetOver (int from, int to)
{
    sendPresetCommand (0, from, to);
}

void USBThread::movePreset (int from, int to)
{
    sendPresetCommand (1, from, to);
}

void USBThread::moveMemorySlot (int from, int to, int area)
{
    if (mFrozen)
        return;
    std::lock_guard<std::mutex> lock (mLock);
    // Sets all four numbers. The area stays behind: after an area of 2, a later movePreset (5, 7)
    // still carries 2 in the last place.
    mCommand = { MsgMoveSlot, from, to, area };
    mCommandPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

void USBThread::writeSerialNumber (const juce::String& serial)
{
    if (mFrozen)
        return;
    std::lock_guard<std::mutex> lock (mLock);
    // The eighth character first, the first last.
    for (int k = 0; k < 8; ++k)
    {
        // A short serial puts its zeros in front: "ABC" becomes five zeros, then C, B, A.
        // Characters past the eighth are ignored.
        const int c = 7 - k;
        mSerialReport[(size_t) k] = c < serial.length() ? (int) serial[c] : 0;
    }
    mSerialPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// Goes past the mirror comparison of sendParameter, so a repeated value is sent again.
void USBThread::sendParameter116 (uint8_t value)
{
    if (mFrozen)
        return;
    depositParameter (MsgCompare, value);
}

void USBThread::clearParameter117()
{
    if (mFrozen)
        return;
    depositParameter (MsgCompareHold, 0);
}

void USBThread::acknowledgeInput()
{
    // No mirror comparison: every acknowledgement goes out, merged per pass.
    depositParameter (usb::acknowledgeParameter, usb::acknowledgeValue);
}

void USBThread::setConnected (bool connected)
{
    {
        // mConnected is atomic, yet it changes under the lock: otherwise a waiter that has just
        // tested it and is about to sleep would miss the signal.
        std::lock_guard<std::mutex> lock (mDeliveryLock);
        mConnected = connected;
    }
    mDeliveryChanged.notify_all();
    linkthreads::linkStateChanged();
}

// Needs no lock or signal, since no wait condition reads this count. Each beginning needs its
// passEnded, or waitForPassEnd aims at a number that the ended count does not reach in time.
void USBThread::passBegins()
{
    mPassesBegun.fetch_add (1);
}

void USBThread::passEnded()
{
    {
        std::lock_guard<std::mutex> lock (mDeliveryLock);
        mPassesEnded.fetch_add (1);
    }
    mDeliveryChanged.notify_all();
}

void USBThread::writeFailed()
{
    {
        std::lock_guard<std::mutex> lock (mDeliveryLock);
        mWriteFailures.fetch_add (1);
    }
    mDeliveryChanged.notify_all();
}

// With 5 passes begun and 4 ended, the fifth is under way and the target is 6; with 5 begun and 5
// ended it is 6 as well.
bool USBThread::waitForPassEnd (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mDeliveryLock);
    // The pass under way may have begun before the deposits: the one after it.
    const int target = mPassesBegun.load() + 1;
    const int failures = mWriteFailures.load();
    lock.unlock();
    // A link resting in its idle wait runs its next pass now.
    notify();
    lock.lock();
    // The wait also ends early on a failed write or a lost link, so the outcome is tested again
    // afterwards. A signal sent while the lock was open is not lost, because the condition is
    // tested before sleeping.
    return mDeliveryChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                      [&] {
                                          return mPassesEnded.load() >= target || mWriteFailures.load() != failures
                                                 || ! mConnected.load();
                                      })
           && mPassesEnded.load() >= target && mWriteFailures.load() == failures && mConnected.load()
           && ! mFrozen.load();
}

bool USBThread::waitUntilLinked (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mDeliveryLock);
    // Frozen has no signal of its own; a frozen link ends and is marked
    // disconnected, and the next one is marked connected once it takes deposits.
    return mDeliveryChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                      [&] { return mConnected.load() && ! mFrozen.load(); });
}

void USBThread::depositParameter (int index, int value)
{
    // Under the lock like every deposit a pass takes, so a pass takes all that
    // came before its take and nothing after.
    std::lock_guard<std::mutex> lock (mLock);
    // A newer value overwrites one not yet taken. A value of -1 would read as an empty entry and
    // could not be sent.
    mPendingParameters[(size_t) index].store (value);
    mParametersPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// Call it after raising the pending flag, or the woken link may find nothing to do. A link that is
// not resting sees the flag on its next pass.
void USBThread::wakeIdleLink()
{
    if (mIdleWait.load())
        notify();
}

// A second channel still behind its first is not counted; it counts once secondChannelFollows
// raises the preset flag for it.
bool USBThread::anythingPending() const
{
    return mMessagesPending || mParametersPending || mNamePending || mPresetValuesPending || mSerialPending
           || mCommandPending || mTransfer.isBusy() || mTransfer.isStartPending();
}

void USBThread::requestTransferRestart()
{
    if (mFrozen)
        return;
    mTransfer.resume();
    notify();
}

int USBThread::acceptBlock (int kind, std::shared_ptr<const std::vector<uint8_t>> block, int headerA, int headerB,
                            const juce::String& name, const std::vector<uint8_t>& lead)
{
    const int transfer = mTransfer.begin (kind, block, headerA, headerB, name, lead);
    // A send thread resting in its idle wait starts the header at once.
    if (transfer != 0)
        notify();
    return transfer;
}

int USBThread::sendBlock (int kind, std::vector<uint8_t>&& data, int headerA, int headerB, const juce::String& name)
{
    // Tested before the move, so a block refused here is still whole in the caller's hands.
    if (mFrozen || mTransfer.isAwaitingReady())
        return 0;
    return acceptBlock (kind, std::make_shared<const std::vector<uint8_t>> (std::move (data)), headerA, headerB, name);
}

int USBThread::sendMemoryBlock (int kind, const juce::MemoryBlock& data, int headerA, int headerB,
                                const juce::String& name, const std::vector<uint8_t>& lead)
{
    if (mFrozen || mTransfer.isAwaitingReady())
        return 0;
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    // Copied, so the caller may change or free its data as soon as this returns.
    auto copy = std::make_shared<const std::vector<uint8_t>> (bytes, bytes + data.getSize());
    return acceptBlock (kind, std::move (copy), headerA, headerB, name, lead);
}

// The caller holds mLock. mOpenGroups is left alone because open groups still count themselves
// out, and mPresetGeneration runs on so that a number taken before the reset cannot match a later
// preset.
void USBThread::resetLocked()
{
    mMessagesPending = false;
    mParametersPending = false;
    mNamePending = false;
    mPresetValuesPending = false;
    mSecondChannelPending = false;
    mSerialPending = false;
    mCommandPending = false;
    mTransfer.reset();
    mNotDetectedNoted = false;
    mConnected = false;
    for (auto& m : mMessages)
        m.length = 0;
    for (auto& p : mPendingParameters)
        p.store (-1);
    // Back to 35: a link that uses 39 values has to set this again after each reset.
    mValuesPerPreset = usb::lumoValuesPerPreset;
    mPresetValues.fill (0);
    mSecondChannelValues.fill (0);
    mCommand.fill (0);
}

// Does not lift a freeze. The emptied slots look taken to the waiters, so their waits succeed
// although nothing was sent.
void USBThread::reset()
{
    {
        std::lock_guard<std::mutex> lock (mLock);
        resetLocked();
    }
    mMessagesTaken.notify_all();
}

void USBThread::freeze()
{
    {
        std::lock_guard<std::mutex> lock (mLock);
        resetLocked();
        // Set under the lock so that a thread about to sleep on mMessagesTaken or mGroupsClosed
        // cannot miss the signals below.
        mFrozen = true;
    }
    mMessagesTaken.notify_all();
    mGroupsClosed.notify_all();
    // A link resting in its idle wait leaves at once.
    notify();
}

// A different serial freezes the mailbox but does not empty it; the same serial changes nothing.
void USBThread::setSerial (const juce::String& serial)
{
    std::lock_guard<std::mutex> lock (mLock);
    if (serial != mSerial)
    {
        mSerial = serial;
        mFrozen = true;
    }
}

juce::String USBThread::getSerial() const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mSerial;
}

bool USBThread::isMessagePending (int messageId) const
{
    std::lock_guard<std::mutex> lock (mLock);
    return mMessages[(size_t) (messageId & 0xff)].length > 0;
}

bool USBThread::isParameterPending (int index) const
{
    return juce::isPositiveAndBelow (index, numSlots) && mPendingParameters[(size_t) index].load() != -1;
}

// True means taken or frozen, not written: whether the message reached the device shows only in
// waitForPassEnd and the write counts.
bool USBThread::waitUntilMessageTaken (int messageId, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    return mMessagesTaken.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                    [&]
                                    { return mMessages[(size_t) (messageId & 0xff)].length == 0 || mFrozen.load(); });
}

// There is no gap between the two channels, because secondChannelFollows swaps the flags within
// one hold of mLock.
bool USBThread::waitUntilPresetValuesTaken (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    // A dual preset's second channel is pending again once the first is out.
    return mMessagesTaken.wait_for (
        lock, std::chrono::milliseconds (timeoutMs),
        [&] { return (! mPresetValuesPending.load() && ! mSecondChannelPending) || mFrozen.load(); });
}

bool USBThread::waitUntilNameTaken (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    return mMessagesTaken.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                    [&] { return ! mNamePending.load() || mFrozen.load(); });
}

template <typename Copy> bool USBThread::takeIfPending (std::atomic<bool>& flag, Copy&& copy)
{
    if (! flag.load (std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock (mLock);
    // The first test only spares an idle pass the lock. A reset may have lowered the flag since,
    // so this one decides.
    if (! flag.exchange (false))
        return false;
    copy();
    return true;
}

// Groups are counted, so several may be open at once, from different threads. The group keeps a
// plain pointer: the thread object must outlive it.
USBThread::DepositGroup::DepositGroup (USBThread* thread) : mThread (thread)
{
    if (mThread == nullptr)
        return;
    std::lock_guard<std::mutex> lock (mThread->mLock);
    ++mThread->mOpenGroups;
}

USBThread::DepositGroup::~DepositGroup()
{
    if (mThread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock (mThread->mLock);
        --mThread->mOpenGroups;
    }
    mThread->mGroupsClosed.notify_all();
}

// The caller holds mLock. Messages come out in order of id, not of deposit: 101 queued before 9
// still leaves after it. Only the first n entries of out are written.
int USBThread::takeMessagesLocked (std::array<Message, numSlots>& out)
{
    int n = 0;
    if (! mMessagesPending.exchange (false))
        return n;
    for (auto& slot : mMessages)
    {
        if (slot.length == 0)
            continue;
        out[(size_t) n++] = slot;
        slot.length = 0;
    }
    return n;
}

int USBThread::takeMessages (std::array<Message, numSlots>& out)
{
    int n = 0;
    if (mMessagesPending.load (std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock (mLock);
        n = takeMessagesLocked (out);
    }
    if (n > 0)
        mMessagesTaken.notify_all();
    return n;
}

void USBThread::takeForPass (Taken& out)
{
    // A group deposits in microseconds: the bound only guards against a
    // depositor stopped inside one.
    constexpr int groupWaitMs = 1000;
    out.messageCount = 0;
    out.nameLength = 0;
    out.values.fill (-1);
    if (mOpenGroups.load() == 0 && ! mMessagesPending.load (std::memory_order_acquire)
        && ! mParametersPending.load (std::memory_order_acquire) && ! mNamePending.load (std::memory_order_acquire))
        return;
    {
        std::unique_lock<std::mutex> lock (mLock);
        if (mOpenGroups > 0)
        {
            // Called with mLock held, so an override must not deposit or take from the mailbox.
            waitingForGroup();
            // The wait releases mLock, which lets the open group finish its deposits. On time-out
            // the pass takes what is there.
            mGroupsClosed.wait_for (lock, std::chrono::milliseconds (groupWaitMs),
                                    [this] { return mOpenGroups == 0 || mFrozen.load(); });
        }
        out.messageCount = takeMessagesLocked (out.messages);
        if (mParametersPending.exchange (false))
            for (size_t i = 0; i < out.values.size(); ++i)
                out.values[i] = mPendingParameters[i].exchange (-1);
        if (mNamePending.exchange (false))
        {
            out.name = mNameReport;
            out.nameLength = mNameReportLength;
        }
    }
    // Parameters alone wake nobody, as no wait on this condition looks at them.
    if (out.messageCount > 0 || out.nameLength > 0)
        mMessagesTaken.notify_all();
}

// The caller keeps the generation and hands it back to secondChannelFollows once the first channel
// is out.
bool USBThread::takePresetValues (std::array<int, usb::presetSlots + 1>& out, bool& firstOfTwo, int& generation)
{
    const bool taken = takeIfPending (mPresetValuesPending,
                                      [&]
                                      {
                                          out = mPresetValues;
                                          firstOfTwo = mSecondChannelPending;
                                          generation = mPresetGeneration;
                                      });
    if (taken)
        mMessagesTaken.notify_all();
    return taken;
}

void USBThread::secondChannelFollows (int generation)
{
    std::lock_guard<std::mutex> lock (mLock);
    // A newer preset deposited meanwhile replaces this one whole.
    if (generation != mPresetGeneration || ! mSecondChannelPending)
        return;
    const int n = mValuesPerPreset;
    // One more than n, for the slot in front: 39 values make 40 numbers. mValuesPerPreset must be
    // 39 by then, since 35 would leave out the last four.
    std::copy (mSecondChannelValues.begin(), mSecondChannelValues.begin() + n + 1, mPresetValues.begin());
    mSecondChannelPending = false;
    mPresetValuesPending.store (true, std::memory_order_release);
    wakeIdleLink();
}

// Signals nothing, since no wait covers the serial or the command.
bool USBThread::takeSerial (std::array<int, 8>& out)
{
    return takeIfPending (mSerialPending, [&] { out = mSerialReport; });
}

bool USBThread::takeCommand (std::array<int, 4>& out)
{
    return takeIfPending (mCommandPending, [&] { out = mCommand; });
}

// Leaves mParametersPending as it is: if it is up, the next pass sweeps the entries and finds only
// -1.
void USBThread::clearPendingParameters()
{
    for (auto& p : mPendingParameters)
        p.store (-1);
}
