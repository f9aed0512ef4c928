#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace account
{
// Runs work on a thread of its own and waits at most timeoutMs for its result.
// Past the bound giveUp runs (it asks the work to stop) and the work is left
// to end on its own: a call that ignores the request never holds the caller
// longer. The work owns everything it uses. Empty when the bound was reached.
template <typename T>
std::optional<T> runBounded (std::function<T()> work, int timeoutMs, const std::function<void()>& giveUp = {})
{
    struct Shared
    {
        std::mutex m;
        std::condition_variable cv;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread (
        [shared, work = std::move (work)]
        {
            auto r = work();
            std::lock_guard<std::mutex> lock (shared->m);
            shared->result = std::move (r);
            shared->cv.notify_all();
        })
        .detach();

    std::unique_lock<std::mutex> lock (shared->m);
    if (shared->cv.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return shared->result.has_value(); }))
        return std::move (shared->result);
    lock.unlock();
    if (giveUp)
        giveUp();
    return std::nullopt;
}
} // namespace account
