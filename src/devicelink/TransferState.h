#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The state of a block transfer that the starters, the send thread and the
// receive side share. Every access takes one small lock; the receive side
// moves the transfer only through the device's events below, and views read it
// through the controller.
class TransferState
{
public:
    using Clock = std::function<juce::int64()>;

    // How one transfer, known by the identity its start returned, ended. Only
    // delivered means the device took every frame and reported the end;
    // aborted covers a link restart, another start and an unplug.
    struct Outcome
    {
        enum class End
        {
            running,
            delivered,
            failed,
            aborted
        };
        End end = End::aborted;
        // The device answered the last frame (a firmware part's progress 1.0).
        bool lastFrameAnswered = false;
    };

    TransferState();

    // What a start hands to the send thread.
    struct Start
    {
        std::shared_ptr<const std::vector<uint8_t>> block;
        int kind = 0, headerA = 0, headerB = 0;
        juce::String name;
        // A message that goes on the wire right before the header, never after it.
        std::vector<uint8_t> lead;
    };

    //==============================================================================
    // Starters (any thread). A start is refused while a transfer report awaits the
    // device; a refused block stays with the caller (the pointer is not taken).
    // Returns the transfer's identity, unique in the process, or 0 when refused.
    int begin (int kind, std::shared_ptr<const std::vector<uint8_t>>& block, int headerA, int headerB,
               const juce::String& name, const std::vector<uint8_t>& lead = {});
    // Sends the held block again from its header.
    void resume();

    //==============================================================================
    // The device's events, called by the receive side.
    // Ready (status 112): releases one data report when one is awaited; true then.
    bool deviceReady();
    // End of the data (status 113); finishing also ends the busy state.
    void endStatus (bool finishing);
    // Operation done (status 13): the transfer is over.
    void operationDone();
    // Burst abort (status 121): the burst stops before its next frame.
    void abortBurst();
    // Any input report: the device is alive.
    void deviceAlive();

    //==============================================================================
    // Send thread.
    bool takeStart (Start& out);
    bool takeReady();
    // Raised before a transfer report leaves: the device's ready is awaited.
    void awaitReady();
    bool takeBurstAbort();
    void clearBurstAbort();
    // The send side moved the transfer forward (a frame the device accepted).
    void stepForward();
    // The last frame is leaving (called before it is written, as the device may
    // answer it at once): from now on the device's end status is awaited.
    void drained();

    enum class Verdict
    {
        fine,
        silent,    // no sign of the device for longer than the silence bound
        stalled,   // frames remain and no ready came within the ready bound
        endMissing // after the last frame, the end status (a firmware part: the answer to
                   // that frame) did not come within its bound
    };
    // The watchdog's look at a busy transfer.
    Verdict watch();
    // Ends the transfer as failed (the device stopped answering).
    void fail();
    // Forgets everything (link start, freeze).
    void reset();

    // Progress 0..1: kept only when larger than the stored value, or 0.
    void setProgress (float progress);

    //==============================================================================
    // Readers.
    // An identity that is not this object's running one (a later start replaced
    // it, or another link object ran it: the send thread is replaced when a link
    // ends) reads how it ended, aborted if it was still running, and whether the
    // device answered its last frame; one never given reads aborted.
    Outcome outcome (int transfer) const;
    bool isBusy() const;
    // Waits up to timeoutMs until no transfer is busy; false on time-out.
    bool waitUntilIdle (int timeoutMs) const;
    bool hasFailed() const;
    float progress() const;
    // A two-part firmware is on its way: from the first part's start until the
    // second part has ended, the first part ended without reaching the device,
    // or the second part has not started within updatePauseBoundMs of the
    // first part's end. The device may sit between the parts with no transfer busy.
    bool isFirmwareUpdateUnderway() const;
    // Far longer than the pause a firmware page makes between the parts.
    static constexpr int updatePauseBoundMs = 10000;
    bool isStartPending() const;
    bool isAwaitingReady() const;
    bool isReady() const;
    int kind() const;
    int size() const;
    int headerB() const;
    std::shared_ptr<const std::vector<uint8_t>> block() const;
    juce::String name() const;

    //==============================================================================
    // The watchdog's bounds and clock (tests shorten or replace them).
    void setBounds (int silenceMs, int endMs);
    void setReadyBound (int readyMs);
    void setClock (Clock clock);

private:
    juce::int64 now() const { return mClock(); }
    // The running transfer ends (under the lock); a later event changes nothing.
    void endLocked (Outcome::End end);
    // Keeps what became of the running transfer where any link object reads it.
    void recordLocked() const;
    // The busy state ends (under the lock); waiters for an idle transfer wake.
    void setIdleLocked();
    // A copy of one field taken under the lock.
    template <typename T> T locked (const T& field) const
    {
        std::lock_guard<std::mutex> lock (mLock);
        return field;
    }

    mutable std::mutex mLock;
    // Signalled whenever the busy state ends.
    mutable std::condition_variable mIdle;
    Clock mClock;
    int mSilenceMs, mEndMs, mReadyMs;

    std::shared_ptr<const std::vector<uint8_t>> mBlock;
    juce::String mName;
    std::vector<uint8_t> mLead;
    int mGeneration = 0;
    Outcome::End mEnd = Outcome::End::aborted;
    bool mAllSent = false;
    bool mLastFrameAnswered = false;
    int mKind = 0, mSize = 0, mHeaderA = 0, mHeaderB = 0;
    // When the running transfer ended (0: it runs, or none ended yet).
    juce::int64 mEndedMs = 0;
    bool mStart = false;
    bool mAwaitingReady = false;
    bool mReady = false;
    bool mBusy = false;
    bool mFailed = false;
    bool mBurstAbort = false;
    float mProgress = 0.0f;
    // Watchdog: the last sign of the device, the last step of the transfer (its
    // start, a ready that released a report, a frame sent), and when the last
    // frame went out (0: not yet).
    juce::int64 mLastAliveMs = 0;
    juce::int64 mLastStepMs = 0;
    juce::int64 mDrainedMs = 0;
};
