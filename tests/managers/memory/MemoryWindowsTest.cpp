#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"
#include "support/ControllerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class MemoryWindowsTest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller().setShowWelcomeMemoryManager (false);
        controller().setLaunchMode (0);
        dialogs::setRunner (&dialogs);
    }
    void TearDown() override
    {
        dialogs::setRunner (nullptr);
        ControllerFixture::TearDown();
    }

    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    rx310test::ScriptedDialogs dialogs;
};
} // namespace

// The rename dialog's own answers (yes is 0 with or without the for-all
// buttons); a yes that still carries a name in use, or none, writes nothing.
// A name the device would hold as blanks is asked without the for-all buttons.
TEST_F (MemoryWindowsTest, RenameAndMessagesGoThroughTheProgramDialogs)
{
    const auto prompts = createWindowMemoryPrompts();
    using Case = MemoryPrompts::RenameCase;
    const struct
    {
        Case why;
        int result;
        const char* typed;
        int expected;
        const char* name;
        const char* call;
    } cases[] = {
        { Case::inUse, 0, "Kick B", 0, "Kick B", "rename Kick" },
        { Case::inUse, 2, "", 2, "", "rename Kick" },
        { Case::inUse, 0, "Kick", 2, "Kick", "rename Kick" },
        { Case::inUse, 0, "   ", 2, "", "rename Kick" },
        { Case::inUseForAll, 1, "Kick/2", 1, "Kick 2", "rename Kick|for all" },
        { Case::inUseForAll, 3, "", 3, "", "rename Kick|for all" },
        { Case::nothingHeld, 0, "Room 1 ", 0, "Room 1", "rename Kick|nothing held" },
        { Case::nothingHeld, 0, "", 2, "", "rename Kick|nothing held" },
        { Case::nothingHeld, 2, "", 2, "", "rename Kick|nothing held" },
    };
    for (const auto& c : cases)
    {
        dialogs.calls.clear();
        dialogs.script (c.result, c.typed);
        const auto answer = prompts->askRename ("Kick", { "Kick", "Snare" }, c.why);
        EXPECT_EQ (dialogs.calls.joinIntoString (";"), c.call) << c.typed;
        EXPECT_EQ (answer.result, c.expected) << c.typed;
        EXPECT_EQ (answer.newName, c.name) << c.typed;
    }

    dialogs.calls.clear();
    prompts->tell ("Warning", "Kick.wav was not written.");
    EXPECT_EQ (dialogs.calls.joinIntoString (";"), "message Warning|Kick.wav was not written.|OK");
}

// The rename dialog comes up over the program's window, as the managers'
// questions do, not at the middle of the screen.
TEST_F (MemoryWindowsTest, TheRenameDialogComesUpOverTheProgramsWindow)
{
    const auto runner = dialogs::createDialogRunner();
    dialogs::setRunner (runner.get());
    juce::DocumentWindow program ("Program", juce::Colours::black, 0);
    program.setBounds (40, 60, 700, 420);
    program.setVisible (true);
    program.toFront (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return juce::TopLevelWindow::getActiveTopLevelWindow() == &program; }));

    juce::Rectangle<int> shownAt;
    int looks = 0;
    std::function<void()> whenUp = [&]
    {
        if (auto* dialog = dynamic_cast<RenameDialogComponent*> (juce::Component::getCurrentlyModalComponent()))
        {
            shownAt = dialog->getScreenBounds();
            dialog->mNoButton->triggerClick();
        }
        else if (++looks < 500)
            juce::Timer::callAfterDelay (10, whenUp);
    };
    whenUp();
    const auto answer = createWindowMemoryPrompts()->askRename (juce::String::fromUTF8 ("Комната"), { "Room" },
                                                                MemoryPrompts::RenameCase::nothingHeld);
    dialogs::setRunner (&dialogs);
    EXPECT_EQ (answer.result, 2);
    EXPECT_EQ (shownAt.getCentre().toString(), program.getScreenBounds().getCentre().toString());
}

// The rename dialog takes the 57 characters the device keeps of a name, and
// the name handed back is no longer.
TEST_F (MemoryWindowsTest, TheRenameDialogTakesTheCharactersTheDeviceKeeps)
{
    const auto runner = dialogs::createDialogRunner();
    dialogs::setRunner (runner.get());
    int taken = -1, looks = 0;
    std::function<void()> whenUp = [&]
    {
        if (auto* dialog = dynamic_cast<RenameDialogComponent*> (juce::Component::getCurrentlyModalComponent()))
        {
            dialog->mNameEditor->selectAll();
            dialog->mNameEditor->insertTextAtCaret (juce::String::repeatedString ("x", 60));
            taken = dialog->mNameEditor->getText().length();
            dialog->mYesButton->triggerClick();
        }
        else if (++looks < 500)
            juce::Timer::callAfterDelay (10, whenUp);
    };
    whenUp();
    const auto answer = createWindowMemoryPrompts()->askRename ("Kick", { "Kick" }, MemoryPrompts::RenameCase::inUse);
    dialogs::setRunner (&dialogs);
    EXPECT_EQ (taken, 57);
    EXPECT_EQ (answer.result, 0);
    EXPECT_EQ (answer.newName, juce::String::repeatedString ("x", 57));

    // A longer answer is cut to what the device keeps.
    dialogs.script (0, juce::String::repeatedString ("y", 58));
    EXPECT_EQ (createWindowMemoryPrompts()->askRename ("Kick", { "Kick" }, MemoryPrompts::RenameCase::inUse).newName,
               juce::String::repeatedString ("y", 57));
}

// The welcome window is the program's message window, modal without a loop:
// centred over the page; its toggle is read when it closes, and a page
// deleted while it is up takes it down with no late callback.
TEST_F (MemoryWindowsTest, WelcomeWindowAnsweredOrTakenDownWithThePage)
{
    auto& c = controller();
    for (const bool answered : { true, false })
    {
        c.setShowWelcomeMemoryManager (true);
        c.setMemoryManagerWelcomeShown (false);
        auto page = std::make_unique<LumoImpulseManager> (createWindowMemoryPrompts());
        page->setTopLeftPosition (120, 260);
        page->addToDesktop (0);
        page->setVisible (true);
        page->timerCallback();
        ASSERT_TRUE (rx310test::pumpUntil ([] { return modalCount() > 0; }));
        auto* welcome =
            dynamic_cast<KestruneMessageWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (welcome, nullptr);
        EXPECT_EQ (welcome->getName(), "Welcome to the Memory Manager!");
        // Over the page, wherever the page is.
        EXPECT_EQ (welcome->getScreenBounds().getCentre(), page->getScreenBounds().getCentre());
        if (answered)
        {
            welcome->mDontShowAgainToggle->setToggleState (true, juce::dontSendNotification);
            welcome->exitModalState (0);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.showWelcomeMemoryManager(); }));
        }
        page.reset();
        ASSERT_TRUE (rx310test::pumpUntil ([] { return modalCount() == 0; }));
        rx310test::pumpFor (20);
        EXPECT_EQ (c.showWelcomeMemoryManager(), ! answered);
    }
}

// Every window of the page stands over the program's window that shows it,
// though another window (a sign-in window) is the active one; so does the
// message the page leaves once it is gone.
TEST_F (MemoryWindowsTest, EveryWindowStandsOverTheProgramsWindow)
{
    const auto runner = dialogs::createDialogRunner();
    dialogs::setRunner (runner.get());
    const auto prompts = createWindowMemoryPrompts();
    auto page = std::make_unique<RXImpulseManager> (prompts);
    juce::DocumentWindow program ("Program", juce::Colours::black, 0);
    program.setContentNonOwned (page.get(), true);
    program.setTopLeftPosition (20, 30);
    program.setVisible (true);
    juce::DocumentWindow signIn ("Sign In", juce::Colours::grey, 0);
    signIn.setBounds (1500, 900, 300, 200);
    signIn.setVisible (true);
    signIn.toFront (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return juce::TopLevelWindow::getActiveTopLevelWindow() == &signIn; }));
    const auto programCentre = program.getScreenBounds().getCentre();

    const struct
    {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        { "question", [&] { prompts->askYesNo ("Replace impulse", "Replace it?"); } },
        { "refusal", [&] { prompts->refuse ("Warning", "Not possible."); } },
        { "message", [&] { prompts->tell ("Warning", "Not written."); } },
        { "message left by the page gone",
          [&]
          {
              program.clearContentComponent();
              page.reset();
              prompts->leaveMessage ("Warning", "Not written.");
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Rectangle<int> shownAt;
        int looks = 0;
        std::function<void()> whenUp = [&]
        {
            if (auto* window = juce::Component::getCurrentlyModalComponent(); window != nullptr && window != &signIn)
            {
                shownAt = window->getScreenBounds();
                window->exitModalState (1);
            }
            else if (++looks < 500)
                juce::Timer::callAfterDelay (10, whenUp);
        };
        whenUp();
        c.open();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! shownAt.isEmpty() || looks >= 500; }));
        EXPECT_EQ (shownAt.getCentre().toString(), programCentre.toString());
    }
    dialogs::setRunner (&dialogs);
}
