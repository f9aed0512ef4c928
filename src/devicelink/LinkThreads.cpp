/*
 * Keeps one send thread and one receive thread, each in a slot that creates, replaces, stops and
 * finally deletes its objects, plus a thread that lists devices. Look-ups read an atomic pointer
 * without locking; creation, replacement and take-down change the slots under one shared lock, and
 * the link threads are stopped outside it. Beside the slots sit pointers to the event receiver and
 * the quitting flag, neither owned here, and a counted signal for link state changes. enableLink
 * wakes threads that idle in waitForSelectedDevice.
 */
#include "devicelink/LinkThreads.h"

#include "base/DebugLog.h"

#include "devicelink/HidUSBThread.h"
#include "devicelink/HidUSBThreadR.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/USBList.h"
#include "devicelink/USBThreadR.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace
{
// current repeats owned's address so that readers need no lock; owned, retired and factory are
// touched only under slotLock. retired holds the last replaced object, which other threads may
// still point to.
template <typename T> struct Slot
{
    std::atomic<T*> current { nullptr };
    std::unique_ptr<T> owned;
    std::unique_ptr<T> retired;
    std::function<std::unique_ptr<T>()> factory;
};

std::mutex& slotLock()
{
    static std::mutex lock;
    return lock;
}

// The program's link threads run on the system's HID layer.
std::unique_ptr<USBThread> makeSendThread()
{
    return std::make_unique<HidUSBThread>();
}
std::unique_ptr<USBThreadR> makeReceiveThread()
{
    return std::make_unique<HidUSBThreadR>();
}

Slot<USBThread>& sendSlot()
{
    static Slot<USBThread> slot { {}, {}, {}, makeSendThread };
    return slot;
}

Slot<USBThreadR>& receiveSlot()
{
    static Slot<USBThreadR> slot { {}, {}, {}, makeReceiveThread };
    return slot;
}

std::unique_ptr<USBList>& listThread()
{
    static std::unique_ptr<USBList> thread;
    return thread;
}

// The flag is set before wakeUp, so a thread roused from a wait finds the request already there.
template <typename T> void askToStop (T& thread)
{
    thread.mStopRequested = true;
    thread.signalThreadShouldExit();
    thread.wakeUp();
}

template <typename T> void stopObject (T& thread)
{
    askToStop (thread);
    thread.waitForThreadToExit (1000);
}

template <typename T> T* getThread (Slot<T>& slot, bool recreate)
{
    // Without recreate, an existing object comes back as it is and is not started here, even when
    // its thread has ended.
    if (! recreate)
        if (auto* t = slot.current.load (std::memory_order_acquire))
            return t;

    std::unique_ptr<T> old;
    T* t = nullptr;
    {
        std::lock_guard<std::mutex> lock (slotLock());
        if (recreate)
            old = std::move (slot.owned);
        // The factory runs with slotLock held, so it must not call anything that takes that lock,
        // such as setSendFactory or getListThread.
        if (slot.owned == nullptr && slot.factory)
            slot.owned = slot.factory();
        t = slot.owned.get();
        slot.current.store (t, std::memory_order_release);
    }
    // The old object sees it is no longer current and leaves its link; it is
    // stopped outside the lock, since its last pass may still ask for a thread.
    if (old != nullptr)
    {
        stopObject (*old);
        // Replacing A by B leaves B owned and A retired; replacing B by C then retires B and
        // deletes A. previous outlives the inner lock, so that deletion happens with slotLock
        // free.
        std::unique_ptr<T> previous;
        {
            std::lock_guard<std::mutex> lock (slotLock());
            previous = std::move (slot.retired);
            slot.retired = std::move (old);
        }
    }
    // While the program quits the object is still created and returned, but its thread is not
    // started.
    if (t != nullptr && ! linkthreads::quitting() && ! t->isThreadRunning())
        t->startThread();
    return t;
}

// A slot's objects taken out of it: stopped with stop(), deleted with it.
template <typename T> struct TakenSlot
{
    explicit TakenSlot (Slot<T>& slot)
    {
        std::lock_guard<std::mutex> lock (slotLock());
        slot.current = nullptr;
        owned = std::move (slot.owned);
        retired = std::move (slot.retired);
    }
    void stop()
    {
        for (auto* t : { owned.get(), retired.get() })
            if (t != nullptr)
                stopObject (*t);
    }
    std::unique_ptr<T> owned, retired;
};
} // namespace

namespace linkthreads
{
USBThread* getSendThread (bool recreate)
{
    return getThread (sendSlot(), recreate);
}

USBThreadR* getReceiveThread (bool recreate)
{
    return getThread (receiveSlot(), recreate);
}

USBThread* currentSendThread()
{
    return sendSlot().current.load (std::memory_order_acquire);
}

USBThreadR* currentReceiveThread()
{
    return receiveSlot().current.load (std::memory_order_acquire);
}

namespace
{
std::atomic<LinkEvents*> gEvents { nullptr };
std::atomic<const std::atomic<bool>*> gQuittingFlag { nullptr };
} // namespace

void setEvents (LinkEvents* e)
{
    gEvents.store (e, std::memory_order_release);
}

LinkEvents* events()
{
    return gEvents.load (std::memory_order_acquire);
}

void setQuittingFlag (const std::atomic<bool>* flag)
{
    gQuittingFlag.store (flag, std::memory_order_release);
}

bool quitting()
{
    const auto* flag = gQuittingFlag.load (std::memory_order_acquire);
    return flag != nullptr && flag->load();
}

void diagnostic (const char* text)
{
    std::fputs (text, stdout);
    std::fflush (stdout);
}

bool selectedDevice (juce::String& serial, int& type)
{
    // With nobody listening the outputs are cleared below, so a caller's earlier serial and type
    // do not survive.
    if (auto* e = events())
        return e->selectedDevice (serial, type);
    serial = juce::String();
    type = 0;
    return false;
}

void setSendFactory (std::function<std::unique_ptr<USBThread>()> factory)
{
    std::lock_guard<std::mutex> lock (slotLock());
    sendSlot().factory = factory ? std::move (factory) : makeSendThread;
}

void setReceiveFactory (std::function<std::unique_ptr<USBThreadR>()> factory)
{
    std::lock_guard<std::mutex> lock (slotLock());
    receiveSlot().factory = factory ? std::move (factory) : makeReceiveThread;
}

namespace
{
struct LinkStateSignal
{
    std::mutex lock;
    std::condition_variable changed;
    int generation = 0;
};

LinkStateSignal& linkState()
{
    static LinkStateSignal signal;
    return signal;
}
} // namespace

void linkStateChanged()
{
    auto& s = linkState();
    {
        std::lock_guard<std::mutex> lock (s.lock);
        ++s.generation;
    }
    s.changed.notify_all();
}

int linkStateGeneration()
{
    auto& s = linkState();
    std::lock_guard<std::mutex> lock (s.lock);
    return s.generation;
}

// Read the generation before causing the change: with since at 5 and a change to 6 made before
// this call, the wait ends at once. A timeout and a change look the same to the caller, who has to
// check the state again.
void waitForLinkStateChange (int since, int timeoutMs)
{
    auto& s = linkState();
    std::unique_lock<std::mutex> lock (s.lock);
    s.changed.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                        [&] { return s.generation != since; });
}

void enableLink (bool enabled)
{
    auto* receiver = currentReceiveThread();
    auto* sender = currentSendThread();
    if (receiver != nullptr)
        receiver->mLinkEnabled = enabled;
    if (sender != nullptr)
        sender->mLinkEnabled = enabled;
    // The flags are set before the threads are woken, so a woken thread finds its link enabled.
    if (enabled)
    {
        if (receiver != nullptr)
            receiver->notify();
        if (sender != nullptr)
            sender->notify();
    }
}

USBList* getListThread()
{
    std::lock_guard<std::mutex> lock (slotLock());
    // Quitting only prevents the creation of a list thread; one made earlier is still returned
    // until shutdown takes it.
    if (listThread() == nullptr && ! quitting())
        listThread() = USBList::create();
    return listThread().get();
}

void stopLinks (int timeoutMs)
{
    auto* receiver = currentReceiveThread();
    auto* sender = currentSendThread();
    // Both are asked first, so they end side by side.
    if (receiver != nullptr)
        askToStop (*receiver);
    if (sender != nullptr)
        askToStop (*sender);
    // The waits follow one another, each with the full bound: a timeoutMs of 500 can add up to
    // 1000 ms.
    if (receiver != nullptr)
        receiver->waitForThreadToExit (timeoutMs);
    if (sender != nullptr)
        sender->waitForThreadToExit (timeoutMs);
}

void shutdown()
{
    // The receiver may still hold the sender it read a moment ago (it tells a
    // transfer the device is alive): stopped in the same order as ever, both
    // objects are deleted only once both threads have ended.
    TakenSlot sender (sendSlot());
    sender.stop();
    TakenSlot receiver (receiveSlot());
    receiver.stop();
    std::unique_ptr<USBList> list;
    {
        std::lock_guard<std::mutex> lock (slotLock());
        list = std::move (listThread());
    }
    if (list != nullptr)
        list->signalThreadShouldExit();
    // With the link threads stopped, no later write will end a run of failures still open here, so
    // it is logged now.
    noteWriteFailures (reopenBackoff().ended());
}

DeviceReopenBackoff& reopenBackoff()
{
    static DeviceReopenBackoff backoff;
    return backoff;
}

void noteWriteFailures (int failures)
{
    if (failures > 0)
        gDebugLog.logMessage ("Device Set Report failed on %d link%s in a row", failures, failures == 1 ? "" : "s");
}
bool waitForSelectedDevice (juce::Thread& thread, bool linkEnabled, juce::String& serial, int& type)
{
    // Enabling the link wakes the thread (enableLink); the bound only covers a
    // selection made without a rebuild.
    constexpr int idleWaitMs = 250;
    // A disabled link is tested first and leaves serial and type untouched, so they may be used
    // only after a true result.
    if (! linkEnabled || ! selectedDevice (serial, type))
    {
        thread.wait (idleWaitMs);
        return false;
    }
    return true;
}
} // namespace linkthreads
