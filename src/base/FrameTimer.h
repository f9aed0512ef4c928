#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A component's periodic tick carried by its window's display frames, so an
// idle page wakes the program no more often than an empty window does. A tick
// comes on the first frame at or after its due time: never early, at most a
// frame late, the period kept on average. While no frames come (no window yet,
// or its window gone) a plain timer keeps the period; with frames coming it
// does not run at all, so it never wakes the program on its own.
class FrameTimer
{
public:
    explicit FrameTimer (juce::Component& owner);
    virtual ~FrameTimer();
    FrameTimer (const FrameTimer&) = delete;
    FrameTimer& operator= (const FrameTimer&) = delete;

    // May delete the owner: nothing of this object is used after the call.
    virtual void timerCallback() = 0;

    void startTimer (int periodMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return mPeriodMs > 0; }
    int getTimerInterval() const noexcept { return mPeriodMs; }

private:
    struct Fallback : juce::Timer
    {
        explicit Fallback (FrameTimer& o) : owner (o) {}
        void timerCallback() override { owner.fallbackTick(); }
        FrameTimer& owner;
    };

    // Frames come from the window the owner is on: leaving it stops them.
    struct WindowWatch : juce::ComponentListener
    {
        explicit WindowWatch (FrameTimer& o) : owner (o) { owner.mOwner.addComponentListener (this); }
        ~WindowWatch() override { owner.mOwner.removeComponentListener (this); }
        void componentParentHierarchyChanged (juce::Component&) override { owner.windowChanged(); }
        FrameTimer& owner;
    };

    void frame();
    void fallbackTick();
    void windowChanged();

    juce::Component& mOwner;
    Fallback mFallback { *this };
    std::unique_ptr<juce::VBlankAttachment> mFrames;
    std::unique_ptr<WindowWatch> mWindowWatch;
    int mPeriodMs = 0;
    juce::uint32 mDue = 0;
    bool mFramesCome = false; // then the fallback timer is off
};

// Several frame ticks of one owner told apart by an id, as with juce::MultiTimer.
class MultiFrameTimer
{
public:
    explicit MultiFrameTimer (juce::Component& owner) : mOwner (owner) {}
    virtual ~MultiFrameTimer();
    MultiFrameTimer (const MultiFrameTimer&) = delete;
    MultiFrameTimer& operator= (const MultiFrameTimer&) = delete;

    // May delete the owner, as FrameTimer's.
    virtual void timerCallback (int timerId) = 0;

    void startTimer (int timerId, int periodMs);
    void stopTimer (int timerId);
    bool isTimerRunning (int timerId) const;
    int getTimerInterval (int timerId) const; // 0 while stopped

private:
    struct Tick : FrameTimer
    {
        Tick (juce::Component& c, MultiFrameTimer& o, int id) : FrameTimer (c), owner (o), timerId (id) {}
        void timerCallback() override { owner.timerCallback (timerId); }
        MultiFrameTimer& owner;
        const int timerId;
    };

    Tick* find (int timerId) const;

    juce::Component& mOwner;
    // Ticks are only added: one may be stopped from inside its own callback.
    std::vector<std::unique_ptr<Tick>> mTicks;
};
