#include "base/FrameTimer.h"

namespace
{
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
    // A restart while frames come (a tick that restarts itself) keeps them.
    if (! mFramesCome)
        mFallback.startTimer (mPeriodMs);
    if (mFrames == nullptr)
    {
        mFrames = std::make_unique<juce::VBlankAttachment> (&mOwner, [this] { frame(); });
        mWindowWatch = std::make_unique<WindowWatch> (*this);
    }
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
    if (! mFramesCome)
    {
        mFramesCome = true;
        mFallback.stopTimer();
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
    mDue = nowMs() + (juce::uint32) mPeriodMs;
    timerCallback();
}

void FrameTimer::windowChanged()
{
    if (! mFramesCome || mOwner.getPeer() != nullptr)
        return;
    // Off its window the owner gets no frames: the plain timer takes over
    // until frames come again.
    mFramesCome = false;
    if (mPeriodMs <= 0)
        return;
    mDue = nowMs() + (juce::uint32) mPeriodMs;
    mFallback.startTimer (mPeriodMs);
}

MultiFrameTimer::~MultiFrameTimer() = default;

MultiFrameTimer::Tick* MultiFrameTimer::find (int timerId) const
{
    for (auto& tick : mTicks)
        if (tick->timerId == timerId)
            return tick.get();
    return nullptr;
}

void MultiFrameTimer::startTimer (int timerId, int periodMs)
{
    auto* tick = find (timerId);
    if (tick == nullptr)
        tick = mTicks.emplace_back (std::make_unique<Tick> (mOwner, *this, timerId)).get();
    tick->startTimer (periodMs);
}

void MultiFrameTimer::stopTimer (int timerId)
{
    if (auto* tick = find (timerId))
        tick->stopTimer();
}

bool MultiFrameTimer::isTimerRunning (int timerId) const
{
    return getTimerInterval (timerId) > 0;
}

int MultiFrameTimer::getTimerInterval (int timerId) const
{
    const auto* tick = find (timerId);
    return tick != nullptr ? tick->getTimerInterval() : 0;
}
