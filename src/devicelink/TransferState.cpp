/*
 * Follows one block transfer at a time from begin to its end. begin or resume sets a pending start
 * and takeStart hands out the block; from then on awaitReady opens a wait for the device,
 * deviceReady answers it and takeReady consumes the answer. drained marks the last frame as gone,
 * and an end counts as a delivery only after it. watch judges the timing, while endStatus,
 * operationDone, fail and reset close the transfer. mLock guards the state, and outcomes are also
 * kept in a table shared by all objects.
 */
#include "devicelink/TransferState.h"

#include "base/DeviceWaits.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "model/USBProtocol.h"

#include <array>
#include <atomic>
#include <chrono>

namespace
{
// Identities are unique across every link object of the run, so one from a
// replaced send thread can never name a transfer of its successor.
std::atomic<int> lastGeneration { 0 };

// What became of the last transfers, by identity: a send thread replaced
// after the device answered the last frame still tells so.
struct Recorded
{
    int transfer = 0;
    TransferState::Outcome outcome;
};
std::mutex recordLock;
std::array<Recorded, 16> records;

void record (int transfer, TransferState::Outcome outcome)
{
    std::lock_guard<std::mutex> lock (recordLock);
    // Sixteen slots are reused by identity: transfer 17 lands in slot 1 and pushes out transfer 1,
    // and a question about 1 then gets a default Outcome.
    auto& slot = records[(size_t) transfer % records.size()];
    slot = { transfer, outcome };
}

TransferState::Outcome recorded (int transfer)
{
    std::lock_guard<std::mutex> lock (recordLock);
    const auto& slot = records[(size_t) transfer % records.size()];
    if (slot.transfer != transfer)
        return {};
    auto outcome = slot.outcome;
    // Its link object no longer runs it.
    if (outcome.end == TransferState::Outcome::End::running)
        outcome.end = TransferState::Outcome::End::aborted;
    return outcome;
}

juce::int64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}
} // namespace

TransferState::TransferState()
    : mClock (steadyMs),
      mSilenceMs (devicewaits::transferSilenceMs),
      mEndMs (devicewaits::transferEndMs),
      mReadyMs (devicewaits::transferReadyMs)
{
}

int TransferState::begin (int kind, std::shared_ptr<const std::vector<uint8_t>>& block, int headerA, int headerB,
                          const juce::String& name, const std::vector<uint8_t>& lead)
{
    std::lock_guard<std::mutex> lock (mLock);
    // A refusal returns 0, which is no transfer's identity since counting starts at 1. The
    // caller's block is moved from only after this test, so a refusal leaves it intact.
    if (mAwaitingReady || block == nullptr)
        return 0;
    mBlock = std::move (block);
    mKind = kind;
    mSize = (int) mBlock->size();
    mHeaderA = headerA;
    mHeaderB = headerB == -1 ? 0 : headerB;
    mName = name;
    mLead = lead;
    mBusy = true;
    mFailed = false;
    mStart = true;
    mLastAliveMs = mLastStepMs = now();
    mDrainedMs = 0;
    mGeneration = ++lastGeneration;
    mEnd = Outcome::End::running;
    mEndedMs = 0;
    mAllSent = false;
    mLastFrameAnswered = false;
    recordLocked();
    return mGeneration;
}

// Only the first end counts: a fail after a delivery leaves the outcome delivered. This runs with
// mLock held, and so does transferEnded, which must therefore not call back into this object.
void TransferState::endLocked (Outcome::End end)
{
    if (mEnd != Outcome::End::running)
        return;
    mEnd = end;
    mEndedMs = now();
    recordLocked();
    // Told once, as it ends: whoever waits for it keeps its end then.
    if (auto* events = linkthreads::events(); events != nullptr && mGeneration != 0)
        events->transferEnded (mGeneration, end == Outcome::End::delivered);
}

void TransferState::recordLocked() const
{
    if (mGeneration != 0)
        record (mGeneration, { mEnd, mLastFrameAnswered });
}

void TransferState::resume()
{
    std::lock_guard<std::mutex> lock (mLock);
    mStart = true;
}

bool TransferState::deviceReady()
{
    std::lock_guard<std::mutex> lock (mLock);
    mLastAliveMs = now();
    // An answer nobody waits for still shows the device alive, but it neither releases a frame nor
    // moves the step time.
    if (! mAwaitingReady)
        return false;
    mLastStepMs = mLastAliveMs;
    mAwaitingReady = false;
    mReady = true;
    if (mAllSent && mEnd == Outcome::End::running && ! mLastFrameAnswered)
    {
        mLastFrameAnswered = true;
        recordLocked();
    }
    return true;
}

void TransferState::endStatus (bool finishing)
{
    std::lock_guard<std::mutex> lock (mLock);
    mLastAliveMs = now();
    mAwaitingReady = false;
    mReady = false;
    mStart = false;
    // Without finishing, only the handshake flags are dropped and the transfer stays busy. A
    // finish that comes before drained counts as failed.
    if (finishing && mBusy)
        endLocked (mAllSent ? Outcome::End::delivered : Outcome::End::failed);
    if (finishing)
        setIdleLocked();
}

void TransferState::operationDone()
{
    std::lock_guard<std::mutex> lock (mLock);
    // An end before the last frame left is no delivery.
    if (mBusy)
        endLocked (mAllSent ? Outcome::End::delivered : Outcome::End::failed);
    mLastAliveMs = now();
    mAwaitingReady = false;
    mReady = false;
    mStart = false;
    setIdleLocked();
}

void TransferState::abortBurst()
{
    std::lock_guard<std::mutex> lock (mLock);
    mLastAliveMs = now();
    mBurstAbort = true;
}

void TransferState::deviceAlive()
{
    std::lock_guard<std::mutex> lock (mLock);
    mLastAliveMs = now();
}

bool TransferState::takeStart (Start& out)
{
    std::lock_guard<std::mutex> lock (mLock);
    if (! mStart)
        return false;
    mStart = false;
    // The header goes out in this same pass, without waiting for the device.
    mReady = true;
    mLastAliveMs = mLastStepMs = now();
    mDrainedMs = 0;
    // A resumed transfer keeps its identity but has its block handed out whole again, so what was
    // noted about its last frame no longer holds.
    mAllSent = false;
    mLastFrameAnswered = false;
    recordLocked();
    out = { mBlock, mKind, mHeaderA, mHeaderB, mName, mLead };
    return true;
}

bool TransferState::takeReady()
{
    std::lock_guard<std::mutex> lock (mLock);
    return std::exchange (mReady, false);
}

void TransferState::awaitReady()
{
    std::lock_guard<std::mutex> lock (mLock);
    mAwaitingReady = true;
}

bool TransferState::takeBurstAbort()
{
    std::lock_guard<std::mutex> lock (mLock);
    return std::exchange (mBurstAbort, false);
}

void TransferState::clearBurstAbort()
{
    std::lock_guard<std::mutex> lock (mLock);
    mBurstAbort = false;
}

void TransferState::stepForward()
{
    std::lock_guard<std::mutex> lock (mLock);
    mLastAliveMs = mLastStepMs = now();
}

void TransferState::drained()
{
    std::lock_guard<std::mutex> lock (mLock);
    mAllSent = true;
    // Only the first call sets the time, so repeated calls during the wait do not push the end
    // bound out.
    if (mDrainedMs == 0)
        mDrainedMs = now();
}

TransferState::Verdict TransferState::watch()
{
    std::lock_guard<std::mutex> lock (mLock);
    if (! mBusy)
        return Verdict::fine;
    const auto t = now();
    // Take a silence bound of 5000 and a ready bound of 2000: before the drain, a device that
    // reported 100 ms ago but last moved the transfer 2001 ms ago is stalled, not silent.
    if (t - mLastAliveMs > mSilenceMs)
        return Verdict::silent;
    // Reports of other kinds show the device alive, not the transfer moving.
    if (mDrainedMs == 0 && t - mLastStepMs > mReadyMs)
        return Verdict::stalled;
    if (mDrainedMs == 0)
        return Verdict::fine;
    // A firmware part's last frame is awaited as any frame is. Once the device
    // has answered it, the part's end is the device's own to report (it may
    // write its flash or wait for its restart first): only its silence ends
    // the wait.
    if (usb::isFirmwarePart (mKind))
        return ! mLastFrameAnswered && t - mDrainedMs > mReadyMs ? Verdict::endMissing : Verdict::fine;
    return t - mDrainedMs > mEndMs ? Verdict::endMissing : Verdict::fine;
}

void TransferState::fail()
{
    std::lock_guard<std::mutex> lock (mLock);
    mBlock.reset();
    mStart = false;
    mAwaitingReady = false;
    mReady = false;
    // Waiters woken here need mLock to go on, so they see the state only once the failure below is
    // settled.
    setIdleLocked();
    mFailed = true;
    mDrainedMs = 0;
    endLocked (Outcome::End::failed);
}

// Ends a running transfer as aborted rather than failed, and leaves mFailed as it was. A transfer
// that had already ended keeps its end.
void TransferState::reset()
{
    std::lock_guard<std::mutex> lock (mLock);
    mBlock.reset();
    mStart = false;
    mAwaitingReady = false;
    mReady = false;
    setIdleLocked();
    mBurstAbort = false;
    mDrainedMs = 0;
    endLocked (Outcome::End::aborted);
}

void TransferState::setProgress (float progress)
{
    std::lock_guard<std::mutex> lock (mLock);
    // Progress only climbs, and exactly 0 starts it over: after 0.5, a value of 0.3 is ignored and
    // 0 is taken.
    if (progress > mProgress || progress == 0.0f)
        mProgress = progress;
}

TransferState::Outcome TransferState::outcome (int transfer) const
{
    std::lock_guard<std::mutex> lock (mLock);
    if (transfer == 0)
        return {};
    // The shared table is asked with mLock held, the same lock order as in recordLocked: mLock
    // first, then recordLock.
    if (transfer != mGeneration)
        return recorded (transfer);
    return { mEnd, mLastFrameAnswered };
}

bool TransferState::isBusy() const
{
    return locked (mBusy);
}

bool TransferState::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    // A negative timeout counts as zero. True says only that nothing is busy; how the transfer
    // ended has to be read from outcome.
    return mIdle.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [this] { return ! mBusy; });
}

void TransferState::setIdleLocked()
{
    mBusy = false;
    mIdle.notify_all();
}

bool TransferState::hasFailed() const
{
    return locked (mFailed);
}

float TransferState::progress() const
{
    return locked (mProgress);
}

bool TransferState::isFirmwareUpdateUnderway() const
{
    std::lock_guard<std::mutex> lock (mLock);
    if (! usb::isFirmwarePart (mKind))
        return false;
    if (mEnd == Outcome::End::running)
        return true;
    // Between its parts an update still counts as underway: a delivered first part keeps this true
    // until updatePauseBoundMs has passed since its end, unless a begin replaces it sooner.
    return mKind == usb::BlockFirmwarePart1 && mEnd == Outcome::End::delivered && now() - mEndedMs < updatePauseBoundMs;
}

bool TransferState::isStartPending() const
{
    return locked (mStart);
}

bool TransferState::isAwaitingReady() const
{
    return locked (mAwaitingReady);
}

bool TransferState::isReady() const
{
    return locked (mReady);
}

int TransferState::kind() const
{
    return locked (mKind);
}

int TransferState::size() const
{
    return locked (mSize);
}

int TransferState::headerB() const
{
    return locked (mHeaderB);
}

std::shared_ptr<const std::vector<uint8_t>> TransferState::block() const
{
    return locked (mBlock);
}

juce::String TransferState::name() const
{
    return locked (mName);
}

void TransferState::setBounds (int silenceMs, int endMs)
{
    std::lock_guard<std::mutex> lock (mLock);
    mSilenceMs = silenceMs;
    mEndMs = endMs;
}

void TransferState::setReadyBound (int readyMs)
{
    std::lock_guard<std::mutex> lock (mLock);
    mReadyMs = readyMs;
}

void TransferState::setClock (Clock clock)
{
    std::lock_guard<std::mutex> lock (mLock);
    // Times already noted are not converted, so a clock with another origin should be set only
    // while no transfer runs.
    mClock = clock ? std::move (clock) : Clock (steadyMs);
}
