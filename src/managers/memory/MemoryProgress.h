#pragma once

#include "managers/memory/MemoryQueue.h"

#include <optional>

// The progress display of a running queue: the file label with its counter,
// the bar, and the remaining time counted down once a second.
namespace memmgr
{
// "Kick.wav [2/3]" for a user bank, "Big Box [1/1]" for a cabinet, "" for
// erases and moves. wholeLocalList: the plan took every local cabinet, so
// the counter counts the queue's records.
juce::String fileCounterText (const MemoryOperation& op, bool userBank, int current, int queueSize, int draggedCount,
                              bool wholeLocalList);

// The bar's next value: (current + p) / size, never below what it showed.
double advanceProgress (double shown, int current, int queueSize, double transferProgress);

struct RemainingTime
{
    juce::int64 seconds = 0;
    int tick = 0; // 0: full estimate; 1..5: one-second count-downs
};

// One tick of the one-second timer while a queue runs. The new label text,
// or nothing when it stays as it is.
std::optional<juce::String> updateRemainingTime (RemainingTime& rt, const MemoryQueueState& q, double progress,
                                                 juce::int64 now, int launchMode, const MemoryFamilyPolicy& policy);
} // namespace memmgr
