#pragma once

#include <juce_core/juce_core.h>

#include "devicelink/SoundAnswerOrder.h"
#include "devicelink/TransferState.h"
#include "model/USBProtocol.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Base of the HID send thread, holding the send mailbox: one place per kind of
// item (a slot per message id, an entry per parameter index, one name, one
// preset, one serial, one command, one block). A newer deposit replaces one not
// yet sent; the send pass takes items in its own fixed order about every
// millisecond. Any thread may deposit; only the send thread takes.
class USBThread : public juce::Thread
{
public:
    USBThread();
    // Back ends stop their thread in their own destructor.
    ~USBThread() override;

    // Deposits. While frozen every deposit is dropped (queueMessage still clears
    // the receive side's all-names flag for {9}).
    void queueMessage (int length, const uint8_t* bytes);
    void queueMessage (std::initializer_list<uint8_t> bytes);
    void sendParameter (int index, int value);
    // Sends even when the mirror already holds the value: for a value the
    // device may have left by itself without reporting it. The mirror gets
    // the value twice from this side: at once, and once it is out.
    void resendParameter (int index, int value);
    static constexpr int mirrorStoresPerResend = 2;
    void sendName (int index, const juce::String& name, int count);
    void sendPresetValues (int slot, const int* values);
    void sendDualPresetValues (int slot, const int* valuesA, const int* valuesB);
    void erasePreset (int slot);
    void eraseMemorySlot (int slot, int area);
    void copyPresetOver (int from, int to);
    void movePreset (int from, int to);
    void moveMemorySlot (int from, int to, int area);
    void writeSerialNumber (const juce::String& serial);
    void sendPresetCommand (uint8_t which, int from, int to);
    void sendParameter116 (uint8_t value);
    void clearParameter117();
    void requestTransferRestart();
    // The receive side's acknowledgement of an input report: {126, 126, 6}.
    void acknowledgeInput();
    // True while a message with this id waits in its slot (a newer one would replace it).
    bool isMessagePending (int messageId) const;
    // True while a value for this parameter waits for the send pass.
    bool isParameterPending (int index) const;

    // Deposits that must reach the device in one send pass, and so in the
    // pass's own order rather than the order of the calls (a request sequence,
    // values and the flag that goes with them), are made while a group is open:
    // a pass waits for open groups before it takes messages, parameters and the
    // name. A group holds only deposits, never a wait for the link. Null: no group.
    class DepositGroup
    {
    public:
        explicit DepositGroup (USBThread* thread);
        ~DepositGroup();
        DepositGroup (const DepositGroup&) = delete;
        DepositGroup& operator= (const DepositGroup&) = delete;

    private:
        USBThread* mThread;
    };

    // Test seam: sees every message and parameter deposit the mailbox accepts,
    // in call order, on the depositing thread; a parameter as {1, index, value}.
    // Null removes it; removal waits for a call in progress.
    using DepositObserver = std::function<void (const std::vector<int>&)>;
    void setDepositObserver (DepositObserver observer);

    // Block transfers: the mailbox takes the block over only when it accepts it
    // (refused while a transfer report awaits the device, or while frozen); a
    // refused block stays with the caller. Each returns the transfer's identity
    // (TransferState::outcome), 0 when refused; lead goes out right before the header.
    int sendBlock (int kind, std::vector<uint8_t>&& data, int headerA, int headerB, const juce::String& name);
    int sendMemoryBlock (int kind, const juce::MemoryBlock& data, int headerA, int headerB, const juce::String& name,
                         const std::vector<uint8_t>& lead = {});

    void setSendProgress (float progress) { mTransfer.setProgress (progress); }
    float getSendProgress() const { return mTransfer.progress(); }
    void setConnected (bool connected);
    void reset();
    void freeze();
    // Ends the thread's current wait.
    void wakeUp() { notify(); }

    void setSerial (const juce::String& serial);
    juce::String getSerial() const;

    std::atomic<int> mValuesPerPreset { usb::lumoValuesPerPreset };
    std::atomic<bool> mNotDetectedNoted { false };
    std::atomic<bool> mStopRequested { false };
    std::atomic<bool> mFrozen { false };
    std::atomic<bool> mLinkEnabled { false };
    std::atomic<bool> mConnected { false };
    // The link loop is in its long wait of a quiet link; a deposit wakes it.
    std::atomic<bool> mIdleWait { false };

    // The block transfer: started here, paced by the device's events (which the
    // receive side reports to it), read by the controller for the views.
    TransferState& transfer() { return mTransfer; }
    const TransferState& transfer() const { return mTransfer; }

    // Which of the device's current-sound dumps a value written since outlives.
    SoundAnswerOrder& soundAnswerOrder() { return mSoundOrder; }

    // The block being transferred; the transfer step keeps its own reference
    // while it reads, so a replaced block is never freed under it.
    std::shared_ptr<const std::vector<uint8_t>> getBlock() const { return mTransfer.block(); }

    // Waits up to timeoutMs until no message with this id waits in its slot
    // (the send pass has taken it, or the mailbox froze). False on time-out.
    bool waitUntilMessageTaken (int messageId, int timeoutMs) const;
    // The same for the name report: a message deposited after it goes out in
    // a later send pass, after the name.
    bool waitUntilNameTaken (int timeoutMs) const;

    // Whether deposits reached the device. A failed write ends the link and its
    // mailbox goes with it, so a depositor that must know reads the failure
    // count before its deposits, waits for the pass after them, and reads it again.
    int writeFailures() const { return mWriteFailures.load(); }
    // Waits up to timeoutMs until a send pass that began after the call has
    // ended: what was taken before the call has then been written or has
    // failed. False on time-out or while the link is down or frozen.
    bool waitForPassEnd (int timeoutMs);
    // Waits up to timeoutMs until a link is up and its mailbox takes deposits.
    bool waitUntilLinked (int timeoutMs) const;
    // The same for the preset values: both channels of a dual preset taken.
    bool waitUntilPresetValuesTaken (int timeoutMs) const;
    // No message or parameter waits for a send pass: what was deposited
    // before has been taken, and a deposit from now on goes in a later pass.
    bool messagesAndParametersTaken() const
    {
        return ! mMessagesPending.load (std::memory_order_acquire)
               && ! mParametersPending.load (std::memory_order_acquire);
    }

    // What went out: the reports the send threads have written whole, by
    // kind (a failed write counts none), so a depositor can tell which of its
    // reports reached the device when a write fails. Counted for the process,
    // so a thread object replaced meanwhile loses none.
    static int namesWritten() { return sNamesWritten.load(); }
    static int presetValuesWritten() { return sPresetValuesWritten.load(); }
    static int messagesWritten (int messageId) { return sMessagesWritten[(size_t) (messageId & 0xff)].load(); }

protected:
    static constexpr int numSlots = 256;
    static constexpr int slotBytes = 67;

    struct Message
    {
        int length = 0;
        std::array<uint8_t, slotBytes> bytes {};
    };

    // Taking items for a send pass (send thread only). Each lowers its pending
    // flag and empties what it takes; a deposit made meanwhile raises the flag
    // again and goes out in the next pass.
    int takeMessages (std::array<Message, numSlots>& out);
    // What a pass takes in one step under the lock: every message, parameter
    // and name deposited before it, none after. So deposits made in the pass's
    // own order keep that order however passes fall, and a group goes whole.
    struct Taken
    {
        std::array<Message, numSlots> messages {};
        int messageCount = 0;
        std::array<int, numSlots> values {}; // -1: none
        std::array<int, usb::lumoPresetNameLength + 1> name {};
        int nameLength = 0; // 0: none
    };
    // Waits (bounded) while a group is open, then takes.
    void takeForPass (Taken& out);
    // Test seam: on the pass's thread, when the pass starts waiting for a group.
    virtual void waitingForGroup() {}
    // The send thread marks each pass, each failed report and each report
    // of the mailbox written whole.
    static void noteNameWritten() { sNamesWritten.fetch_add (1); }
    static void notePresetValuesWritten() { sPresetValuesWritten.fetch_add (1); }
    static void noteMessageWritten (int messageId) { sMessagesWritten[(size_t) (messageId & 0xff)].fetch_add (1); }
    void passBegins();
    void passEnded();
    void writeFailed();
    bool parametersPending() const { return mParametersPending.load (std::memory_order_acquire); }
    bool beginParameters() { return mParametersPending.exchange (false, std::memory_order_acq_rel); }
    int takeParameter (int index) { return mPendingParameters[(size_t) index].exchange (-1); }
    // firstOfTwo: a second-channel report is to follow this one.
    bool takePresetValues (std::array<int, usb::presetSlots + 1>& out, bool& firstOfTwo, int& generation);
    void secondChannelFollows (int generation);
    bool takeSerial (std::array<int, 8>& out);
    bool takeCommand (std::array<int, 4>& out);
    void clearPendingParameters();

    bool anythingPending() const;

private:
    void resetLocked();
    int takeMessagesLocked (std::array<Message, numSlots>& out);
    // Lowers a raised flag and copies its buffer out, under the lock.
    template <typename Copy> bool takeIfPending (std::atomic<bool>& flag, Copy&& copy);
    void depositParameter (int index, int value);
    void wakeIdleLink();
    void observeDeposit (const std::vector<int>& deposit);
    int acceptBlock (int kind, std::shared_ptr<const std::vector<uint8_t>> block, int headerA, int headerB,
                     const juce::String& name, const std::vector<uint8_t>& lead = {});

    TransferState mTransfer;
    SoundAnswerOrder mSoundOrder;
    // Signalled when the send pass takes messages out of their slots.
    mutable std::condition_variable mMessagesTaken;
    // Signalled when the last open deposit group closes.
    std::condition_variable mGroupsClosed;
    // Changed under mLock; read without it only to skip an empty pass.
    std::atomic<int> mOpenGroups { 0 };

    mutable std::mutex mLock; // guards the buffers below (never held while a report is sent)

    std::array<Message, numSlots> mMessages {};
    std::atomic<bool> mParametersPending { false };
    std::atomic<bool> mMessagesPending { false };
    std::array<std::atomic<int>, numSlots> mPendingParameters {};
    std::atomic<bool> mNamePending { false };
    std::array<int, usb::lumoPresetNameLength + 1> mNameReport {};
    std::atomic<bool> mPresetValuesPending { false };
    bool mSecondChannelPending = false;
    int mPresetGeneration = 0;
    std::array<int, usb::presetSlots + 1> mPresetValues {};
    std::array<int, usb::presetSlots + 1> mSecondChannelValues {};
    std::atomic<bool> mSerialPending { false };
    std::array<int, 8> mSerialReport {};
    std::atomic<bool> mCommandPending { false };
    std::array<int, 4> mCommand {};
    int mNameReportLength = 0;
    juce::String mSerial;

    // Reports written whole, by kind.
    inline static std::atomic<int> sNamesWritten { 0 }, sPresetValuesWritten { 0 };
    inline static std::array<std::atomic<int>, 256> sMessagesWritten {};
    // Pass and failure counts; the lock and condition only serve their waits.
    std::atomic<int> mWriteFailures { 0 };
    std::atomic<int> mPassesBegun { 0 }, mPassesEnded { 0 };
    mutable std::mutex mDeliveryLock;
    mutable std::condition_variable mDeliveryChanged;

    // Without an observer a deposit pays one atomic load.
    std::atomic<bool> mObserved { false };
    std::mutex mObserverLock;
    DepositObserver mObserver;
};
