#include <gtest/gtest.h>

#include "base/FrameTimer.h"
#include "support/TestEnvironment.h"

#include <array>
#include <vector>

namespace
{
struct Ticking : juce::Component, FrameTimer
{
    Ticking() : FrameTimer (static_cast<juce::Component&> (*this)) { setSize (100, 80); }
    void timerCallback() override
    {
        ticks.push_back (juce::Time::getMillisecondCounter());
        if (onTick)
            onTick();
    }
    std::vector<juce::uint32> ticks;
    std::function<void()> onTick;
};

constexpr int period = 50;

// Ticks never come on every frame or in a burst:
// however late one comes (a busy machine), the next is not brought forward
// by more than its lateness, so ten ticks span well over half of nine periods.
void expectThePeriod (const std::vector<juce::uint32>& ticks)
{
    ASSERT_GE (ticks.size(), 10u);
    EXPECT_GE (ticks.back() - ticks.front(), (juce::uint32) ((ticks.size() - 1) * period / 2));
}
} // namespace

TEST (FrameTimer, TicksWithoutAWindowAndStops)
{
    Ticking t;
    t.startTimer (period);
    EXPECT_TRUE (t.isTimerRunning());
    EXPECT_EQ (t.getTimerInterval(), period);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return t.ticks.size() >= 10; }, 20000));
    expectThePeriod (t.ticks);
    t.stopTimer();
    const auto count = t.ticks.size();
    rx310test::pumpFor (3 * period);
    EXPECT_EQ (t.ticks.size(), count);
    EXPECT_FALSE (t.isTimerRunning());
}

// On screen the ticks ride the window's frames; taken off it, and with its
// window gone, they go on at the period.
TEST (FrameTimer, TicksOnScreenAndAfterTheWindowGoes)
{
    auto window = std::make_unique<juce::Component>();
    window->setSize (200, 200);
    Ticking t;
    window->addAndMakeVisible (t);
    window->addToDesktop (0);
    window->setVisible (true);
    t.startTimer (period);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return t.ticks.size() >= 10; }, 20000));
    expectThePeriod (t.ticks);

    window->removeChildComponent (&t);
    window.reset();
    t.ticks.clear();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return t.ticks.size() >= 10; }, 20000));
    expectThePeriod (t.ticks);
}

// A page may go away in its own tick (a lost device in a nested loop).
TEST (FrameTimer, ATickMayDeleteItsOwner)
{
    auto window = std::make_unique<juce::Component>();
    window->setSize (200, 200);
    window->addToDesktop (0);
    window->setVisible (true);
    for (bool onScreen : { true, false })
    {
        auto t = std::make_unique<Ticking>();
        if (onScreen)
            window->addAndMakeVisible (*t);
        bool deleted = false;
        // Nothing of the closure is read once the owner, which holds it, is gone.
        t->onTick = [&]
        {
            deleted = true;
            t.reset();
        };
        t->startTimer (period);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return deleted; }, 20000));
        rx310test::pumpFor (3 * period);
    }
}

// Ticks told apart by an id keep their own periods, and one may stop and
// restart itself from its own callback (the RX-310 editor's fast tick does).
TEST (FrameTimer, TicksByIdKeepTheirOwnPeriods)
{
    struct MultiTicking : juce::Component, MultiFrameTimer
    {
        MultiTicking() : MultiFrameTimer (static_cast<juce::Component&> (*this)) { setSize (100, 80); }
        void timerCallback (int timerId) override
        {
            ++ticks[(size_t) timerId];
            if (timerId == 0)
            {
                stopTimer (0);
                startTimer (0, period);
            }
        }
        std::array<int, 2> ticks {};
    };
    auto window = std::make_unique<juce::Component>();
    window->setSize (200, 200);
    MultiTicking t;
    window->addAndMakeVisible (t);
    window->addToDesktop (0);
    window->setVisible (true);
    t.startTimer (0, period);
    t.startTimer (1, 8 * period);
    EXPECT_TRUE (t.isTimerRunning (0) && t.isTimerRunning (1));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return t.ticks[1] >= 2; }, 20000));
    // Never faster than its period: the short tick came at least as often.
    EXPECT_GE (t.ticks[0], t.ticks[1]);
    t.stopTimer (1);
    EXPECT_FALSE (t.isTimerRunning (1));
    const int slow = t.ticks[1], fast = t.ticks[0];
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return t.ticks[0] >= fast + 10; }, 20000));
    EXPECT_EQ (t.ticks[1], slow);
    EXPECT_TRUE (t.isTimerRunning (0));
}
