/*
 * Numbers value writes and dump requests from one counter, so that whether a value left before or
 * after the request a dump answers is a comparison of two numbers.
 */
#include "devicelink/SoundAnswerOrder.h"

void SoundAnswerOrder::valueWritten (int entry)
{
    if (entry >= 0 && entry < entries)
        mWrittenAt[(size_t) entry].store (mWrites.fetch_add (1) + 1, std::memory_order_release);
}

void SoundAnswerOrder::dumpRequested()
{
    const auto mark = mWrites.fetch_add (1) + 1;
    std::lock_guard<std::mutex> lock (mLock);
    if (mRequests.size() == maxRequests)
        mRequests.pop_front();
    mRequests.push_back ({ mark, Clock::now() });
}

uint64_t SoundAnswerOrder::dumpArrives (bool lastReportOfDump)
{
    std::lock_guard<std::mutex> lock (mLock);
    const auto now = Clock::now();
    while (! mRequests.empty() && now - mRequests.front().at > answerBound)
        mRequests.pop_front();
    if (mRequests.empty())
        return mWrites.load();
    // With writes numbered 5 and 7 around a request numbered 6, the mark is 6 and writtenAfter
    // picks only the entry written at 7.
    const auto mark = mRequests.front().mark;
    if (lastReportOfDump)
        mRequests.pop_front();
    return mark;
}

bool SoundAnswerOrder::writtenAfter (int entry, uint64_t mark) const
{
    return entry >= 0 && entry < entries && mWrittenAt[(size_t) entry].load (std::memory_order_acquire) > mark;
}
