#pragma once

#include "support/SimulatedDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace rx310test
{
// Holds the link's send thread inside the write of one report, as a transfer
// or a busy machine does, until let go (at the latest when this goes).
class HeldWrite
{
public:
    HeldWrite (SimulatedDevice& device, std::function<bool (const USBReport&)> match)
        : mDevice (device), mState (std::make_shared<State>())
    {
        // The observer keeps the state: a write let go may still be leaving it.
        device.setReportObserver (
            [state = mState, match = std::move (match)] (const USBReport& r)
            {
                if (! match (r))
                    return;
                std::unique_lock<std::mutex> l (state->lock);
                state->held = true;
                state->released.wait_for (l, std::chrono::seconds (10), [&] { return state->letGo; });
            });
    }
    ~HeldWrite()
    {
        letGo();
        mDevice.setReportObserver ({});
    }
    bool held() const { return mState->held; }
    void letGo()
    {
        {
            std::lock_guard<std::mutex> l (mState->lock);
            mState->letGo = true;
        }
        mState->released.notify_all();
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable released;
        bool letGo = false;
        std::atomic<bool> held { false };
    };
    SimulatedDevice& mDevice;
    std::shared_ptr<State> mState;
};
} // namespace rx310test
