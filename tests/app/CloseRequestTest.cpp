#include <gtest/gtest.h>

#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "dialogs/BackgroundCall.h"
#include "dialogs/QuestionWindows.h"
#include "online/OnlineServiceConfig.h"
#include "ShellTestSupport.h"
#include "support/TestEnvironment.h"

namespace
{
using namespace shelltest;

// The close request of a window manager, as the window's peer receives it
// (a WM_DELETE_WINDOW message reaches the program here).
void sendWindowManagerClose (juce::Component& window)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleUserClosingWindow();
}

// Sends the close request once the window looked for is up (the topmost
// modal one), from whatever loop is running then.
class CloseWhenAWindowIsUp : private juce::Timer
{
public:
    using IsUp = std::function<bool (juce::Component&)>;
    CloseWhenAWindowIsUp (juce::Component& window, IsUp isUp) : mWindow (window), mIsUp (std::move (isUp))
    {
        startTimer (20);
    }
    ~CloseWhenAWindowIsUp() override { stopTimer(); }
    bool sent = false;

private:
    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* top = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        if (top == nullptr || ! top->isShowing() || (mIsUp && ! mIsUp (*top)))
            return;
        stopTimer();
        sent = true;
        sendWindowManagerClose (mWindow);
    }
    juce::Component& mWindow;
    IsUp mIsUp;
};

bool isNoConnectionWindow (juce::Component& c)
{
    auto* w = dynamic_cast<CheckInternetWindow*> (&c);
    return w != nullptr && w->mTitleLabel->getText() == "No Internet connection found";
}

// Closing the main window through the window manager quits, whichever window
// is up: each window of the Help menu, the migration window of a critical
// firmware update, and the contacting window of a check that never answers.
TEST_F (Shell, TheWindowManagersCloseQuitsWhicheverWindowIsUp)
{
    controller().setDeviceType (DeviceTypeLumo);
    juce::WaitableEvent release;
    struct Case
    {
        const char* name;
        std::function<int (const juce::String&, const juce::String&)> check;
        std::function<void (MainComponent&)> open;
        CloseWhenAWindowIsUp::IsUp isUp;
    };
    const auto noReply = [] (const juce::String&, const juce::String&) { return 0; };
    const auto hangs = [&release] (const juce::String&, const juce::String&)
    {
        release.wait (60000);
        return 0;
    };
    const auto website = [] (MainComponent& m) { m.menuItemSelected (HelpWebsite, MenuHelp); };
    const Case cases[] = {
        { "About", noReply, [] (MainComponent& m) { m.menuItemSelected (HelpAbout, MenuHelp); }, {} },
        { "HotKeys", noReply, [] (MainComponent& m) { m.menuItemSelected (HelpHotkeys, MenuHelp); }, {} },
        { "website, no connection", noReply, website, &isNoConnectionWindow },
        { "critical firmware update", noReply, [] (MainComponent& m) { m.runMigrationWindow(); }, {} },
        // Last: its request goes on after the test has closed the window.
        { "website, check never answers", hangs, website, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gApplicationQuitting = false;
        online::setAccountCheck (c.check);
        bool quit = false;
        {
            RemoteWindow window (createProgramDialogs(), [&quit] { quit = true; });
            CloseWhenAWindowIsUp closer (window, c.isUp);
            juce::MessageManager::callAsync (
                [&window, &c]
                {
                    if (window.mMainComponent != nullptr)
                        c.open (*window.mMainComponent);
                });
            const auto start = juce::Time::getMillisecondCounter();
            EXPECT_TRUE (rx310test::pumpUntil ([&] { return quit; }, 10000));
            EXPECT_TRUE (closer.sent);
            // Within a second of the request on a quiet machine; the bound
            // leaves room for a busy one. Measured, as one call that blocks
            // (a request joined on the message thread) ends the wait above late.
            const auto closeMs = (int) (juce::Time::getMillisecondCounter() - start);
            RecordProperty ("closeMs", closeMs);
            EXPECT_LT (closeMs, 10000);
            EXPECT_EQ (window.mMainComponent, nullptr);
        }
        rx310test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }
    release.signal();
    EXPECT_TRUE (rx310test::pumpUntil ([] { return BackgroundCall::requestsRunning() == 0; }, 10000));
    online::setAccountCheck ({});
    gApplicationQuitting = false;
}
} // namespace
