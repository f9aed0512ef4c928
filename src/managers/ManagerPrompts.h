#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The windows both kinds of manager page open: the questions and refusals
// before a queue, the message after one and the welcome window. Each kind
// adds its own name dialog. The program runs real windows; tests script the
// answers.
class ManagerPrompts
{
public:
    virtual ~ManagerPrompts() = default;

    // "Yes" / "No"; true for "Yes". Runs modally.
    virtual bool askYesNo (const juce::String& title, const juce::String& message) = 0;
    // One "Ok" button. Runs modally.
    virtual void refuse (const juce::String& title, const juce::String& message) = 0;
    // A message that needs no answer (the end of a queue with failures).
    virtual void tell (const juce::String& title, const juce::String& message) = 0;
    // The same message left by a page that is gone: it blocks nothing, so
    // the page that follows comes at once and the message stays until read.
    virtual void leaveMessage (const juce::String& title, const juce::String& message) { tell (title, message); }

    // The welcome window, modal without blocking; onClosed gets the state of
    // its "Don't Show again" toggle. closeWelcome takes it down unanswered.
    virtual void showWelcome (std::function<void (bool dontShowAgain)> onClosed) = 0;
    // The same, centred over the page that opens it.
    virtual void showWelcomeOver (juce::Component* page, std::function<void (bool dontShowAgain)> onClosed)
    {
        juce::ignoreUnused (page);
        showWelcome (std::move (onClosed));
    }
    virtual void closeWelcome() = 0;

    // The page whose windows these are: each stands over the program's window
    // that shows the page, whatever window is active, and a message left
    // once the page is gone stands over the window that showed it.
    void showOver (juce::Component* page) { mPage = page; }
    // The page is going: the window that shows it is kept for what is left.
    void keepWindow() { parentWindow(); }

protected:
    // That window; the active one while no page was shown.
    juce::Component* parentWindow()
    {
        if (auto* page = mPage.getComponent(); page != nullptr && page->isShowing())
            mWindow = page->getTopLevelComponent();
        if (auto* window = mWindow.getComponent())
            return window;
        return juce::TopLevelWindow::getActiveTopLevelWindow();
    }

private:
    juce::Component::SafePointer<juce::Component> mPage, mWindow;
};

// Hands each window on to the real ones, with the page's timer stopped while
// a window runs its modal loop: pause (true) before, pause (false) after.
// Given pageShown, a page that is gone opens no window, and a question whose
// page went away while it was open is answered "No": what it would start
// has nobody left to run it.
template <typename Prompts> class TimerPausingPrompts : public Prompts
{
public:
    TimerPausingPrompts (const std::shared_ptr<Prompts>& target, std::function<void (bool)> pause,
                         std::function<bool()> pageShown = {})
        : mTarget (target), mPause (std::move (pause)), mPageShown (std::move (pageShown))
    {
    }

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        return pageShown() && paused ([&] { return mTarget->askYesNo (title, message); }) && pageShown();
    }
    void refuse (const juce::String& title, const juce::String& message) override
    {
        if (pageShown())
            paused ([&] { return (mTarget->refuse (title, message), 0); });
    }
    void tell (const juce::String& title, const juce::String& message) override
    {
        if (pageShown())
            paused ([&] { return (mTarget->tell (title, message), 0); });
    }
    void showWelcome (std::function<void (bool)> onClosed) override { mTarget->showWelcome (std::move (onClosed)); }
    void showWelcomeOver (juce::Component* page, std::function<void (bool)> onClosed) override
    {
        mTarget->showWelcomeOver (page, std::move (onClosed));
    }
    void closeWelcome() override { mTarget->closeWelcome(); }

protected:
    template <typename Run> auto paused (Run&& run)
    {
        mPause (true);
        auto result = run();
        mPause (false);
        return result;
    }
    Prompts& target() { return *mTarget; }
    bool pageShown() const { return ! mPageShown || mPageShown(); }

private:
    const std::shared_ptr<Prompts>& mTarget;
    std::function<void (bool)> mPause;
    std::function<bool()> mPageShown;
};
