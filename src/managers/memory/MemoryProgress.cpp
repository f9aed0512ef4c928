/*
 * Turns a running queue's state into what the page shows: a file label, a bar value and a
 * remaining-time text. The functions hold no state of their own: the caller passes back the last
 * bar value and the RemainingTime, which carries the countdown from one tick to the next.
 */
#include "managers/memory/MemoryProgress.h"

#include "managers/memory/MemoryManagerFacts.h"

#include <cmath>

namespace memmgr
{
juce::String fileCounterText (const MemoryOperation& op, bool userBank, int current, int queueSize, int draggedCount,
                              bool wholeLocalList)
{
    if (op.mSourceFile.getFileName().isEmpty())
        return {};
    const auto name = userBank ? op.mSourceFile.getFileName() : op.mSourceFile.getFileNameWithoutExtension();
    if (draggedCount == 0)
        return name + " [1/1]";
    if (wholeLocalList)
        return name + " [" + juce::String (current + 1) + "/" + juce::String (queueSize) + "]";
    // Counts writes only, as the erasures of a replacement go first: with 3 files dragged and 6
    // records, record 3 gives 3 + 3 + 1 - 6 = 1, shown as [1/3].
    return name + " [" + juce::String (current + draggedCount + 1 - queueSize) + "/" + juce::String (draggedCount)
           + "]";
}

double advanceProgress (double shown, int current, int queueSize, double transferProgress)
{
    if (queueSize <= 0)
        return shown;
    const double next = ((double) current + transferProgress) / (double) queueSize;
    return next > shown && shown < 1.0 ? next : shown;
}

std::optional<juce::String> updateRemainingTime (RemainingTime& rt, const MemoryQueueState& q, double progress,
                                                 juce::int64 now, int launchMode, const MemoryFamilyPolicy& policy)
{
    // The empty text clears the label, while nullopt leaves it; the reset makes the next queue
    // begin with a full estimate.
    if (q.operations.isEmpty() || progress >= 1.0)
    {
        rt = {};
        return juce::String();
    }
    const juce::int64 elapsed = now - q.queueStart;
    if (q.queueStart == 0 || elapsed <= estimateDelayMs)
        return std::nullopt;

    // A progress of 0 would make the estimate infinite: skip that test then.
    if (policy.estimatesFromProgress && progress > 0.0)
    {
        // At progress 0.25 after 10000 ms, 30000 ms remain, so 30 s. An estimate equal to the
        // seconds held returns before the tick moves on.
        const auto e = (juce::int64) ((1.0 - progress) * (double) elapsed / progress) / 1000;
        if (e == rt.seconds)
            return std::nullopt;
    }

    if (rt.tick != 0)
    {
        if (rt.seconds > 0)
            --rt.seconds;
    }
    else
    {
        const bool userBank = q.shownTable != 0;
        int d[4], count[4] = {}, sum[4] = {};
        for (int k = 0; k < 4; ++k)
            d[k] = policy.defaultDurationMs[userBank ? 1 : 0][k];
        juce::int64 total = 0;
        for (const auto& op : q.operations)
        {
            const int k = juce::jlimit (0, 3, op.mKind);
            if (op.mDurationMs != 0)
            {
                sum[k] += op.mDurationMs;
                // The mean of the measured durations replaces the default for later records of
                // that kind: writes of 6000 and 8000 ms make a third count 7000.
                d[k] = sum[k] / ++count[k];
                total += op.mDurationMs;
            }
            else
                total += d[k];
        }
        rt.seconds = (total - elapsed) / 1000;
    }
    // A queue that outlasts its estimate shows 0, not a negative time.
    rt.seconds = juce::jmax ((juce::int64) 0, rt.seconds);
    const auto minutes = (juce::int64) std::floor ((double) rt.seconds / 60.0);
    const auto seconds = rt.seconds - 60 * minutes;
    rt.tick = rt.tick < fullEstimateEvery - 1 ? rt.tick + 1 : 0;
    const auto time = juce::String (minutes) + "min " + juce::String (seconds);
    if (launchMode != 0)
        return juce::String ((int) (progress * 100.0)) + "%        " + time + "s left";
    return "Remaining time : " + time + "s";
}
} // namespace memmgr
