#include "ui/widgets/FrameTimer.h"

namespace
{
// With frames coming, the fallback timer only looks now and then whether they
// still do; after this long without one they are taken as stopped.
constexpr int watchPeriodMs = 1000;
constexpr juce::uint32 framesStoppedMs = 500;

juce::uint32 nowMs()
{
    return juce::Time::getMillisecondCounter();
}
} // namespace

FrameTimer::FrameTimer (juce::Component& owner) : mOwner (owner) {}

FrameTimer::~FrameTimer()
{
    mFallback.stopTimer();
}

void FrameTimer::startTimer (int periodMs)
{
    mPeriodMs = juce::jmax (1, periodMs);
    mDue = nowMs() + (juce::uint32) mPeriodMs;
    mFramesCome = false;
    mFallback.startTimer (mPeriodMs);
    if (mFrames == nullptr)
        mFrames = std::make_unique<juce::VBlankAttachment> (&mOwner, [this] { frame(); });
}

void FrameTimer::stopTimer()
{
    // The frame attachment stays: this may run inside its callback.
    mPeriodMs = 0;
    mFallback.stopTimer();
}

void FrameTimer::frame()
{
    if (mPeriodMs <= 0)
        return;
    const auto now = nowMs();
    mLastFrame = now;
    if (! mFramesCome)
    {
        mFramesCome = true;
        mFallback.startTimer (watchPeriodMs);
    }
    if ((juce::int32) (now - mDue) < 0)
        return;
    // Late by more than a period (a long tick, a modal loop): start afresh
    // rather than catch up with a burst.
    const auto period = (juce::uint32) mPeriodMs;
    mDue = now - mDue >= period ? now + period : mDue + period;
    timerCallback();
}

void FrameTimer::fallbackTick()
{
    const auto now = nowMs();
    if (mFramesCome)
    {
        if (now - mLastFrame < framesStoppedMs)
            return;
        mFramesCome = false;
        mFallback.startTimer (mPeriodMs);
    }
    mDue = now + (juce::uint32) mPeriodMs;
    timerCallback();
}
