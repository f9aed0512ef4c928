#include <gtest/gtest.h>

#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "dialogs/QuestionWindows.h"
#include "online/OnlineThreads.h"
#include "ShellTestSupport.h"
#include "support/StateSteps.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"

namespace
{
using namespace shelltest;

// A page's question or menu: given to the scope, or only entering the modal
// state after the scope began (as a popup menu does).
TEST_F (Shell, PageLoopDefersPageChangesAndEndsAsCancelWhenTheDeviceGoes)
{
    auto& m = make();
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setNumDevices (1);
    m.setView (ViewEditor);
    auto* page = m.getCurrentPage();

    for (bool windowGiven : { true, false })
    {
        SCOPED_TRACE (windowGiven ? "window given" : "popup");
        c.setNumDevices (1);
        juce::Component question;
        question.setSize (100, 50);
        page->addAndMakeVisible (question);
        bool stillModalAfterTick = false;

        juce::MessageManager::callAsync (
            [&]
            {
                m.menuItemSelected (2, MenuManagers);
                m.timerCallback(); // device still there: the loop goes on
                stillModalAfterTick = question.isCurrentlyModal();
                c.setNumDevices (0);
                m.timerCallback();
            });
        int result = -5;
        bool cancelled = false;
        {
            PageModalScope scope (windowGiven ? &question : nullptr);
            result = question.runModalLoop();
            cancelled = scope.wasCancelled();
        }
        EXPECT_TRUE (stillModalAfterTick);
        EXPECT_EQ (result, PageModalScope::cancelResult);
        EXPECT_TRUE (cancelled);
        EXPECT_FALSE (PageModalScope::isActive());
        // The page the loop ran on is still there; the change waits for the next tick.
        EXPECT_EQ (m.getCurrentPage(), page);
        EXPECT_EQ (m.mDeferredView, ViewMemoryManager);
    }

    // A loop begun with no device (the folder chooser) is not the tick's to end.
    {
        c.setNumDevices (0);
        juce::Component chooser;
        chooser.setSize (100, 50);
        page->addAndMakeVisible (chooser);
        bool stillModal = false;
        juce::MessageManager::callAsync (
            [&]
            {
                m.timerCallback();
                m.timerCallback();
                stillModal = chooser.isCurrentlyModal();
                chooser.exitModalState (7);
            });
        PageModalScope scope (&chooser);
        EXPECT_EQ (chooser.runModalLoop(), 7);
        EXPECT_TRUE (stillModal);
        EXPECT_FALSE (scope.wasCancelled());
    }

    m.setView (ViewMemoryManager); // outside any loop: at once
    EXPECT_EQ (pageClass(), "LumoImpulseManager");
    m.mDeferredView = ViewEditor;
    m.timerCallback();
    EXPECT_EQ (m.mDeferredView, -1);
}
} // namespace

namespace
{
using namespace shelltest;

// Closing the window while each blocking dialog runs its nested loop: the
// loop is ended, returns into a live main component, and only then is the
// main component deleted (AddressSanitizer sees any use after free).
TEST_F (Shell, ClosingDuringABlockingDialogWaitsForItsLoop)
{
    using Opener = std::function<void (MainComponent&)>;
    const std::pair<const char*, Opener> cases[] = {
        { "default cabinets", [] (MainComponent& m) { m.askDefaultCabinets(); } },
        { "migration", [] (MainComponent& m) { m.runMigrationWindow(); } },
        { "sign-in chain", [] (MainComponent& m) { m.openDialogChain (ChainSignIn); } },
        { "log-out question",
          [] (MainComponent& m)
          {
              // A menu's command runs once the page is painted.
              m.menuItemSelected (2, MenuUser);
              juce::Component::SafePointer<MainComponent> safe (&m);
              rx310test::pumpUntil ([safe] { return safe == nullptr || safe->isCloseRequested(); });
          } },
    };
    for (const auto& [name, open] : cases)
    {
        SCOPED_TRACE (name);
        controller().setDeviceType (DeviceTypeRX310);
        gApplicationQuitting = false;
        gUserLogin = "a@b.c";

        auto d = std::make_unique<RecordingDialogs>();
        auto* recorder = d.get();
        RemoteWindow window (std::move (d));
        bool closed = false, aliveAfterLoop = false;
        int loops = 0, loopResult = 0;
        recorder->onRunModal = [&] (juce::Component& w)
        {
            ++loops;
            juce::MessageManager::callAsync ([&] { window.closeWhenLoopsEnd ([&] { closed = true; }); });
            loopResult = w.runModalLoop();
            aliveAfterLoop = window.mMainComponent != nullptr && ! closed;
            return loopResult;
        };
        open (*window.mMainComponent);
        EXPECT_EQ (loops, 1); // no further dialog once the close is asked for
        EXPECT_TRUE (aliveAfterLoop);
        EXPECT_EQ (loopResult, MainComponent::closedByShellResult);
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return closed; }));
        EXPECT_EQ (window.mMainComponent, nullptr);
    }
}

// The same for a page's own question: the close ends it as Cancel and waits,
// also when the message thread is held up past the bound meanwhile (a long
// paint on a busy machine): that is not a loop that cannot end.
TEST_F (Shell, ClosingDuringAPageLoopWaitsForIt)
{
    for (const int stallMs : { 0, RemoteWindow::closeWaitMs + 500 })
    {
        SCOPED_TRACE ("stall " + juce::String (stallMs) + " ms");
        controller().setDeviceType (DeviceTypeRX310);
        RemoteWindow window (std::make_unique<RecordingDialogs>());
        auto& m = *window.mMainComponent;
        m.setView (ViewEditor);
        bool closed = false;
        juce::Component question;
        question.setSize (100, 50);
        m.getCurrentPage()->addAndMakeVisible (question);
        juce::MessageManager::callAsync ([&] { window.closeWhenLoopsEnd ([&] { closed = true; }); });
        if (stallMs > 0)
            juce::MessageManager::callAsync ([stallMs] { juce::Thread::sleep (stallMs); });
        int result = -5;
        {
            PageModalScope scope (&question);
            result = question.runModalLoop();
        }
        EXPECT_EQ (result, PageModalScope::cancelResult);
        EXPECT_FALSE (closed);
        EXPECT_NE (window.mMainComponent, nullptr); // the page is still there for its caller
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return closed; }));
        EXPECT_EQ (window.mMainComponent, nullptr);
    }
}

// A loop nobody ends (it leaves only when the test says so) does not hold
// the close: the quit step runs from inside it after the bound, and the main
// component stays for the window's own deletion.
TEST_F (Shell, ClosingLetsGoOfALoopNobodyEnds)
{
    controller().setDeviceType (DeviceTypeRX310);
    RemoteWindow window (std::make_unique<RecordingDialogs>());
    auto& m = *window.mMainComponent;
    m.setView (ViewEditor);
    bool closed = false;
    juce::MessageManager::callAsync ([&] { window.closeWhenLoopsEnd ([&] { closed = true; }); });
    const auto start = juce::Time::getMillisecondCounter();
    {
        PageModalScope scope;
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return closed; }, 20000));
    }
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, (juce::uint32) RemoteWindow::closeWaitMs);
    EXPECT_NE (window.mMainComponent, nullptr);
}

// A blocking dialog opened while a window shown without blocking is in the
// one slot: the earlier window ends during the loop, and its result handler
// must not delete the running dialog; a further window waits its turn.
TEST_F (Shell, DialogSlotTellsWindowsApart)
{
    auto& m = make();
    m.openModalWindow (WindowAbout);
    auto* about = m.mDialogWindow.get();
    ASSERT_NE (about, nullptr);

    juce::Component::SafePointer<juce::Component> runningDialog;
    bool dialogAliveAtEnd = false;
    dialogs->onRunModal = [&] (juce::Component& w)
    {
        runningDialog = &w;
        juce::MessageManager::callAsync (
            [&]
            {
                about->exitModalState (0); // "OK" on the About window, under the question
                juce::MessageManager::callAsync (
                    [&]
                    {
                        dialogAliveAtEnd =
                            runningDialog != nullptr && m.mDialogWindow.get() == runningDialog.getComponent();
                        runningDialog->exitModalState (1);
                    });
            });
        return w.runModalLoop();
    };
    EXPECT_EQ (m.confirmLogOut(), 1);
    EXPECT_TRUE (dialogAliveAtEnd);
    EXPECT_TRUE (dialogs->calls.contains ("ended 21 0"));
    EXPECT_EQ (m.mDialogWindow, nullptr);

    // A window that stays open underneath comes back into the slot.
    m.openModalWindow (WindowHotkeys);
    auto* hotkeys = m.mDialogWindow.get();
    dialogs->onRunModal = [&] (juce::Component& w)
    {
        juce::MessageManager::callAsync ([&w] { w.exitModalState (0); });
        return w.runModalLoop();
    };
    m.confirmLogOut();
    EXPECT_EQ (m.mDialogWindow.get(), hotkeys);
    EXPECT_TRUE (m.isDialogOpen());

    // A second window shown while one is open waits, then follows; the same
    // window asked for again meanwhile is not queued twice.
    m.showWindowWithoutBlocking (RecordingDialogs::window ("second"), WindowNoUpdate);
    m.showWindowWithoutBlocking (RecordingDialogs::window ("second again"), WindowNoUpdate);
    EXPECT_EQ (m.mDialogWindow.get(), hotkeys);
    EXPECT_EQ (m.getNumWaitingWindows(), 1);
    hotkeys->exitModalState (0);
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return m.mDialogWindow != nullptr && m.mDialogWindow->getName() == "second"; }));
    EXPECT_TRUE (dialogs->calls.contains ("ended 22 0"));
    EXPECT_EQ (m.getNumWaitingWindows(), 0);
    m.mDialogWindow->exitModalState (0);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }));
    EXPECT_TRUE (dialogs->calls.contains ("ended 0 0"));
}

// The default-cabinet question is asked over the waiting page, which is
// smaller than the question's frame: the question is shown whole and its
// answer is the user's (an answer of its own would start half an hour of
// cabinet transfers nobody asked for).
TEST_F (Shell, TheDefaultCabinetQuestionWaitsForTheUsersAnswer)
{
    controller().setDeviceType (DeviceTypeRX310);
    gApplicationQuitting = false;
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    bool clicked = false, whole = false;
    KestruneYesNoMessageWindow* question = nullptr;
    rx310test::StateSteps steps;
    steps.when (
        [&]
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            question = dynamic_cast<KestruneYesNoMessageWindow*> (modal.getModalComponent (0));
            return question != nullptr && question->isShowing();
        },
        [&]
        {
            const auto* parent = question->getParentComponent();
            whole =
                parent == nullptr ? question->isOnDesktop() : parent->getLocalBounds().contains (question->getBounds());
            clicked = true;
            question->mRightButton->triggerClick();
        });
    EXPECT_EQ (m.askDefaultCabinets(), AnswerRight);
    EXPECT_TRUE (clicked);
    EXPECT_TRUE (whole);
}
} // namespace
