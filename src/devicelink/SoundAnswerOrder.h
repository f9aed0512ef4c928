#pragma once

#include "base/ParameterMirror.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

// What went out against the device's dumps of its current sound. The device
// reads in order, so a dump answers what was written before its request: a
// value the program wrote after the request reaches the device after the dump
// was made, and the dump's value for it is already old when it arrives.
class SoundAnswerOrder
{
public:
    // Entries of the parameter mirror.
    static constexpr int entries = ParameterTable::size;

    // Send thread, right before each report goes out (its answer may be read
    // before the write returns).
    void valueWritten (int entry);
    void dumpRequested();

    // Receive thread, as a dump arrives: the mark of the request it answers
    // (every write so far for a dump nobody asked for, such as a preset
    // chosen on the device). The last report of a dump ends its answer.
    uint64_t dumpArrives (bool lastReportOfDump);
    bool writtenAfter (int entry, uint64_t mark) const;

private:
    using Clock = std::chrono::steady_clock;
    // A request the device left unanswered must not pair every later dump
    // with an older request: it is forgotten after this long, and a few at most are kept.
    static constexpr auto answerBound = std::chrono::seconds (3);
    static constexpr size_t maxRequests = 16;

    struct Request
    {
        uint64_t mark;
        Clock::time_point at;
    };

    std::atomic<uint64_t> mWrites { 0 };
    std::array<std::atomic<uint64_t>, entries> mWrittenAt {};
    std::mutex mLock;
    std::deque<Request> mRequests;
};
