/*
 * Drives the main window's modal dialogs the way a user would: a test opens a window by number or
 * starts a check, clicks its real buttons and pumps the message loop until the expected window
 * stands in mDialogWindow. The factory reset tests replace the device run with hooks that count
 * calls and hand back strings the test changes while a window is open. The account tests feed the
 * background check from a local web service and the blocking check from a scripted account object.
 * In both fixtures the main window's timer is stopped, so the tests play the tick's part
 * themselves. Controller and main window are built by make(), which has to run before the dialog
 * helpers are used.
 */
#include "DialogTestSupport.h"

#include "app/MainComponent.h"
#include "base/BrevionTables.h"
#include "controller/DeviceCheckSequence.h"
#include "dialogs/AccountService.h"
#include "dialogs/MessageTextLabel.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/ShellWindows.h"
#include "dialogs/UpdateWindow.h"
#include "online/account/UserStore.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"
#include "support/UpdateOfferScene.h"

using namespace dialogtest;
using rx310test::pumpUntil;

namespace
{
// Stands in for the device side of a factory reset. The hooks read this fixture's members at each
// call, so a value a test sets while the progress window is open reaches that window at its next
// look.
class ShellWindowsFixture : public rx310test::ControllerFixture
{
protected:
    // Gives the controller its device before the main window is built, so the first dialog already
    // finds a type, a serial number and a unit name. Type 3 with the name "Stage" is what the
    // introduction later shows as "Brevion Lumo - Stage".
    MainComponent& make()
    {
        auto& c = controller();
        c.setDeviceType (3);
        c.setSerialNumber ("S123");
        c.setDeviceName ("Stage");
        ProgramDialogHooks hooks;
        hooks.startFactoryReset = [this] { ++resetsStarted; };
        hooks.resetProgress = [this] { return progress; };
        hooks.stopFactoryReset = [this] { ++resetsStopped; };
        hooks.cancelReport = [this] { return cancelReport; };
        hooks.stopReport = [this] { return stopReport; };
        main = std::make_unique<MainComponent> (nullptr, createProgramDialogs ({}, hooks), createSystemLauncher());
        // With the tick stopped, nothing but the test ends a progress window with a result or
        // writes a phase into it; the tests call exitModalState and setMessageText in its place.
        main->stopTimer();
        main->setSize (800, 600);
        main->addToDesktop (0);
        main->setVisible (true);
        return *main;
    }

    // The main window goes first: its dialogs hold hooks that point into this fixture, and the
    // controller it works with is taken down by the base class.
    void TearDown() override
    {
        main.reset();
        ControllerFixture::TearDown();
    }

    // Gives null both when no window is open and when the open one is of another class, so tests
    // use it as a type check as well as an accessor.
    template <class Window> Window* dialog() const { return dynamic_cast<Window*> (main->mDialogWindow.get()); }

    // Boils the open window down to one string the waits can compare. The progress window answers
    // with its own title here, which is how the first test recognises it, while the confirmation
    // has a fixed word of its own.
    juce::String dialogTitle() const
    {
        if (auto* m = dialog<KestruneMessageWindow>())
            return m->mTitleLabel->getText();
        if (dialog<FactoryResetConfirmationWindow>() != nullptr)
            return "confirmation";
        return main->mDialogWindow == nullptr ? "none" : "other";
    }

    // The progress window of a run under way on a device that is there.
    FactoryResetProgressWindow* openProgress (MainComponent& m)
    {
        // Undoes what an earlier pass of a loop left behind. With the serial number still empty or
        // the old report still set, the new window would find its run already ended. The previous
        // window must be closed by now, because a request made while one is open is ignored.
        controller().setSerialNumber ("S123");
        stopReport = {};
        m.openModalWindow (shellwindows::resetProgress);
        return dialog<FactoryResetProgressWindow>();
    }

    // Clicks and waits for the next window (or none) to be in place.
    void clickAndWait (juce::Button* button, const juce::String& nextTitle)
    {
        ASSERT_NE (button, nullptr);
        // triggerClick only posts the click, so nothing has happened yet when it returns; the
        // pumping below delivers it and lets the next window open.
        button->triggerClick();
        // The wait looks at the title alone. A next window titled like the present one would
        // satisfy it at once, so a step must lead to a different title, as from "Factory Reset" to
        // "confirmation".
        EXPECT_TRUE (pumpUntil ([&] { return dialogTitle() == nextTitle; }, 2000))
            << dialogTitle() << " != " << nextTitle;
    }

    std::unique_ptr<MainComponent> main;
    // Counted by the start and stop hooks over the whole test. Tests that loop compare against a
    // value taken beforehand instead of a fixed number.
    int resetsStarted = 0, resetsStopped = 0;
    double progress = 0.0;
    // An empty string means there is nothing to report: an empty stopReport is a run still going,
    // an empty cancelReport a cancel with nothing to add.
    juce::String cancelReport, stopReport;
};
} // namespace

TEST_F (ShellWindowsFixture, FactoryResetRunsIntroductionConfirmationProgressSuccess)
{
    auto& m = make();
    m.openModalWindow (shellwindows::resetIntroduction);
    ASSERT_EQ (dialogTitle(), "Factory Reset");
    EXPECT_TRUE (
        dialog<KestruneMessageWindow>()->mMessageLabel->getText().contains ("Brevion Lumo - Stage will be reset"));

    // Goes forward, back and forward again, so the confirmation is opened twice before it is
    // accepted. The start count of 1 further down shows that opening it does not start the reset.
    clickAndWait (dialog<KestruneMessageWindow>()->mRightButton.get(), "confirmation");
    clickAndWait (dialog<FactoryResetConfirmationWindow>()->mBackButton.get(), "Factory Reset");
    clickAndWait (dialog<KestruneMessageWindow>()->mRightButton.get(), "confirmation");
    dialog<FactoryResetConfirmationWindow>()->mYesToggle->triggerClick();
    // Lets the posted click on the toggle land before OK is pressed, since OK acts on the toggle's
    // state: Yes leads to the progress window, No closes the dialog.
    rx310test::pumpFor (20);
    clickAndWait (dialog<FactoryResetConfirmationWindow>()->mOkButton.get(), "Running Factory Reset. Please wait");
    EXPECT_EQ (resetsStarted, 1);
    EXPECT_EQ (m.mTickState.mOpenWindowNumber, shellwindows::resetProgress);

    // The main window's tick ends the progress with 1 once the device is done.
    main->mDialogWindow->exitModalState (1);
    EXPECT_TRUE (pumpUntil ([&] { return dialogTitle() == "Factory Reset Succeeded!"; }, 2000));
    clickAndWait (dialog<KestruneMessageWindow>()->mOkButton.get(), "none");
    // Closing the success window ends the chain; the count is still 1, so no second reset began.
    EXPECT_EQ (resetsStarted, 1);
}

// No unit name known: both questions name the model alone, with no separator left over.
TEST_F (ShellWindowsFixture, ResetQuestionsWithoutAUnitName)
{
    auto& m = make();
    // Cleared after make(), which sets the name to "Stage". The texts are put together when a
    // window opens, so the change still reaches both questions.
    controller().setDeviceName ({});
    m.openModalWindow (shellwindows::resetIntroduction);
    ASSERT_EQ (dialogTitle(), "Factory Reset");
    EXPECT_TRUE (dialog<KestruneMessageWindow>()->mMessageLabel->getText().contains (
        "setup parameters from your Brevion Lumo will be reset"))
        << dialog<KestruneMessageWindow>()->mMessageLabel->getText();
    clickAndWait (dialog<KestruneMessageWindow>()->mRightButton.get(), "confirmation");
    EXPECT_EQ (dialog<FactoryResetConfirmationWindow>()->mMessageLabel->getText(),
               "Please confirm that you want to reset the Brevion Lumo to its factory settings.");
    clickAndWait (dialog<FactoryResetConfirmationWindow>()->mBackButton.get(), "Factory Reset");
    clickAndWait (dialog<KestruneMessageWindow>()->mLeftButton.get(), "none");
}

// Covers both ways to say no, the introduction's left button and OK with No chosen in the
// confirmation, and then a window request that arrives while another window is up.
TEST_F (ShellWindowsFixture, DecliningOrCancellingTouchesNothing)
{
    auto& m = make();
    m.openModalWindow (shellwindows::resetIntroduction);
    clickAndWait (dialog<KestruneMessageWindow>()->mLeftButton.get(), "none");

    m.openModalWindow (shellwindows::resetIntroduction);
    clickAndWait (dialog<KestruneMessageWindow>()->mRightButton.get(), "confirmation");
    dialog<FactoryResetConfirmationWindow>()->mNoToggle->triggerClick();
    rx310test::pumpFor (20);
    clickAndWait (dialog<FactoryResetConfirmationWindow>()->mOkButton.get(), "none");
    EXPECT_EQ (resetsStarted, 0);

    // A second request while a window is open changes nothing.
    m.openModalWindow (shellwindows::about);
    // The request is dropped, not queued and not swapped in: the About window stays, and so does
    // the number that tells the tick which window is open.
    m.openModalWindow (shellwindows::hotkeys);
    EXPECT_EQ (dialogTitle(), "About");
    EXPECT_EQ (m.mTickState.mOpenWindowNumber, shellwindows::about);
}

TEST_F (ShellWindowsFixture, ProgressEndsWithAMessageWhenTheDeviceLeaves)
{
    auto& m = make();
    m.openModalWindow (shellwindows::resetProgress);
    auto* progressWindow = dialog<FactoryResetProgressWindow>();
    ASSERT_NE (progressWindow, nullptr);
    EXPECT_EQ (progressWindow->mOkButton->getButtonText(), "Cancel");
    // A quarter done gives the window something to draw. The wait lets it read the progress hook
    // and have its bar in place before the device goes away.
    progress = 0.25;
    EXPECT_TRUE (pumpUntil ([&] { return progressWindow->mProgressBar != nullptr; }));

    // An empty serial number is how the controller says that no device is there. The window
    // notices this by itself, without a tick.
    controller().setSerialNumber (juce::String());
    EXPECT_TRUE (pumpUntil ([&] { return progressWindow->hasLostDevice(); }, 2000));
    EXPECT_EQ (progressWindow->mMessageLabel->getText(), FactoryResetProgressWindow::lostDeviceText);
    EXPECT_EQ (progressWindow->mOkButton->getButtonText(), "Close");
    // A phase text that arrives after the loss must not cover the message. A second dialogs object
    // serves for this, as the call works on the window it is given.
    createProgramDialogs()->setMessageText (*progressWindow, "Preset Processing...");
    EXPECT_EQ (progressWindow->mMessageLabel->getText(), FactoryResetProgressWindow::lostDeviceText);
    clickAndWait (progressWindow->mOkButton.get(), "none"); // result 0: no success window
}

// A run stopped on the way: the window says what the device holds, also
// when the device left first, and Close ends it with nothing after it.
TEST_F (ShellWindowsFixture, ProgressShowsTheReportOfARunStoppedOnTheWay)
{
    auto& m = make();
    for (const bool deviceLeftFirst : { false, true })
    {
        SCOPED_TRACE (deviceLeftFirst ? "the device left first" : "the device stayed");
        // Taken anew in each pass because the counter runs on: the first pass leaves it one
        // higher, and each Close has to add exactly one.
        const int stoppedBefore = resetsStopped;
        auto* progressWindow = openProgress (m);
        ASSERT_NE (progressWindow, nullptr);
        if (deviceLeftFirst)
        {
            controller().setSerialNumber (juce::String());
            // Waits until the window has settled on the lost device before the report is set, so
            // this pass proves that a later report replaces the lost-device message.
            ASSERT_TRUE (pumpUntil ([&] { return progressWindow->hasLostDevice(); }, 2000));
        }
        stopReport = "The factory reset did not finish.";
        EXPECT_TRUE (pumpUntil ([&] { return progressWindow->hasStopped(); }, 2000));
        EXPECT_EQ (progressWindow->mMessageLabel->getText(), stopReport);
        // A tick that looked at the run before its end (a question it asked
        // ran in between) writes the phase it saw: the end stays said.
        createProgramDialogs()->setMessageText (*progressWindow, "Preset Processing...");
        EXPECT_EQ (progressWindow->mMessageLabel->getText(), stopReport);
        EXPECT_EQ (progressWindow->mTitleLabel->getText(), FactoryResetProgressWindow::stoppedTitle);
        EXPECT_EQ (progressWindow->mOkButton->getButtonText(), "Close");
        EXPECT_FALSE (progressWindow->mProgressBar->isVisible());
        clickAndWait (progressWindow->mOkButton.get(), "none");
        // Close calls the stop hook even though the run had already ended by itself, and calls it
        // once.
        EXPECT_EQ (resetsStopped, stoppedBefore + 1);
    }
}

// Cancel pressed when the run has just ended, before the window looked at it
// again: the window shows the end (the report, or the device gone) instead of
// closing on it; Close then ends it with nothing after it.
TEST_F (ShellWindowsFixture, ACancelRightAfterTheRunEndedShowsTheEnd)
{
    auto& m = make();
    for (const bool deviceLeft : { false, true })
    {
        SCOPED_TRACE (deviceLeft ? "the device left" : "the run stopped");
        auto* progressWindow = openProgress (m);
        ASSERT_NE (progressWindow, nullptr);
        // The run ends, and the click comes before the window's next look.
        if (deviceLeft)
            controller().setSerialNumber (juce::String());
        else
            stopReport = "The factory reset did not finish.";
        // Calls the handler directly, so no message runs between the end of the run and the click.
        // A posted click would give the window time to look first, and the case under test would
        // not arise.
        progressWindow->buttonClicked (progressWindow->mOkButton.get());
        // The same window is still open: this first press was turned into showing the end, and it
        // takes a second press to close it.
        ASSERT_EQ (dialog<FactoryResetProgressWindow>(), progressWindow);
        EXPECT_EQ (progressWindow->mMessageLabel->getText(),
                   deviceLeft ? juce::String (FactoryResetProgressWindow::lostDeviceText) : stopReport);
        EXPECT_EQ (progressWindow->mOkButton->getButtonText(), "Close");
        EXPECT_TRUE (deviceLeft ? progressWindow->hasLostDevice() : progressWindow->hasStopped());
        // Read after the first press, so the check below counts only what Close itself does.
        const int stoppedBefore = resetsStopped;
        clickAndWait (progressWindow->mOkButton.get(), "none");
        EXPECT_EQ (resetsStopped, stoppedBefore + 1);
    }
}

// Cancel stops the run and then says what the device holds; a run that had
// already ended has nothing to add.
TEST_F (ShellWindowsFixture, CancelTellsWhatTheDeviceHoldsNow)
{
    auto& m = make();
    for (const juce::String report : { "The factory reset was cancelled while the presets were being written.", "" })
    {
        SCOPED_TRACE (report);
        cancelReport = report;
        const int stoppedBefore = resetsStopped;
        m.openModalWindow (shellwindows::resetProgress);
        auto* progressWindow = dialog<FactoryResetProgressWindow>();
        ASSERT_NE (progressWindow, nullptr);
        // With a report, Cancel leads to a message window holding it; with the empty one the
        // dialog closes and nothing follows, so the second pass stops after the count.
        clickAndWait (progressWindow->mOkButton.get(), report.isEmpty() ? "none" : "Factory Reset Cancelled");
        EXPECT_EQ (resetsStopped, stoppedBefore + 1);
        if (report.isEmpty())
            continue;
        EXPECT_EQ (dialog<KestruneMessageWindow>()->mMessageLabel->getText(), report);
        // The tick holds the default-cabinet question while it is up.
        EXPECT_TRUE (isFactoryResetWindow (m.mTickState.mOpenWindowNumber)) << m.mTickState.mOpenWindowNumber;
        clickAndWait (dialog<KestruneMessageWindow>()->mOkButton.get(), "none");
    }
}

// The reports of a run that ended early, long lists of cabinets included,
// read whole at the window's own text size above Close; a run that did not
// start says so in its title.
TEST_F (ShellWindowsFixture, AResetsReportReadsWholeAndSaysWhetherItStarted)
{
    auto& m = make();
    // The real factory names give the reports realistic lengths. The longest row uses entries 0 to
    // 19 as missing and 20 to 31 as unreadable, so the table must hold at least 32 names.
    juce::StringArray factory (gLumoFactoryCabinetNames, kNumLumoFactoryCabinets);
    struct Row
    {
        const char* what;
        juce::String report, title;
    };
    const juce::String notStarted = "Factory Reset Did Not Start";
    // From a report without names to one with 32 of them, then a run that broke off on the way.
    // The first three are runs that did not begin and must be titled so; the last one did begin
    // and is titled as stopped.
    const Row rows[] = {
        { "none at hand", DeviceCheckSequence::notStartedReportFor (factory, {}), notStarted },
        { "12 missing, 2 unreadable",
          DeviceCheckSequence::notStartedReportFor (juce::StringArray (factory.begin() + 10, 12),
                                                    { factory[3], factory[5] }),
          notStarted },
        { "20 missing, 12 unreadable",
          DeviceCheckSequence::notStartedReportFor (juce::StringArray (factory.begin(), 20),
                                                    juce::StringArray (factory.begin() + 20, 12)),
          notStarted },
        { "stopped after shortfalls",
          DeviceCheckSequence::stopReportFor (DeviceCheckSequence::connectionBroke, DeviceCheckSequence::statePresets,
                                              false, 5, { "the factory cabinet \"" + factory[9] + "\" does not read" }),
          "Factory Reset Stopped" },
    };
    // Serves as the yardstick: its text is short enough to need no shrinking, so an equal font
    // height means a long report was not drawn smaller.
    const auto shortMessage = shellwindows::makeResetSucceededWindow();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto* progressWindow = openProgress (m);
        ASSERT_NE (progressWindow, nullptr);
        stopReport = row.report;
        ASSERT_TRUE (pumpUntil ([&] { return progressWindow->hasStopped(); }, 2000));
        EXPECT_EQ (progressWindow->mTitleLabel->getText(), row.title);
        auto* label = dynamic_cast<MessageTextLabel*> (progressWindow->mMessageLabel.get());
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), row.report);
        EXPECT_FALSE (label->isScrolling());
        // At the size of a short message's text, not drawn smaller to fit.
        EXPECT_EQ (label->getFont().getHeight(), shortMessage->mMessageLabel->getFont().getHeight());
        // Keeps at least 8 pixels between the report and the Close button; a label that grew with
        // its text could otherwise run under it.
        EXPECT_LE (label->getBottom() + 8, progressWindow->mOkButton->getY());
        clickAndWait (progressWindow->mOkButton.get(), "none");
    }
}

// The update windows the main window opens show the version and the notes
// of the service's offer, as the pictures of the update scene must too.
TEST_F (ShellWindowsFixture, UpdateWindowsShowTheOfferedVersionAndNotes)
{
    auto& c = controller();
    c.setSerialNumber ("S123");
    // The offers go into the controller before any window is made. No main window is needed here,
    // as the dialogs object builds the update windows directly.
    updatescene::offerUpdates (c);
    auto dialogs = createProgramDialogs();
    struct Row
    {
        int kind;
        const char* version;
        const char* notes;
    };
    // Firmware appears twice, still to be downloaded and already on the computer; both windows
    // must show the same version and notes.
    const Row rows[] = { { UpdateAppToDownload, updatescene::programVersion, updatescene::programNotes },
                         { UpdateFirmwareToDownload, updatescene::firmwareVersion, updatescene::firmwareNotes },
                         { UpdateFirmwareOnComputer, updatescene::firmwareVersion, updatescene::firmwareNotes } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.kind);
        auto window = dialogs->createUpdateWindow (row.kind, true);
        auto* update = dynamic_cast<UpdateWindow*> (window.get());
        ASSERT_NE (update, nullptr);
        // The blank after the version is part of the check: without it an offered 1.2 would also
        // match a window showing 1.20.
        EXPECT_TRUE (update->mMessageLabel->getText().startsWith (juce::String ("The new ") + row.version + " "))
            << update->mMessageLabel->getText();
        EXPECT_TRUE (update->mChangeLogEditor->isVisible());
        EXPECT_EQ (update->mChangeLogEditor->getText(), row.notes);
    }
}

TEST_F (ShellWindowsFixture, InformationWindowTexts)
{
    // The year comes in as an argument, so the check for it below does not depend on the day the
    // test runs.
    auto about = shellwindows::makeAboutWindow (2031);
    EXPECT_TRUE (about->mMessageLabel->getText().startsWith ("Brevion Remote RX310 v" + gAppVersionString + "\n\n"));
    EXPECT_TRUE (about->mMessageLabel->getText().contains ("2031"));
    EXPECT_EQ (about->mMessageLabel->getBounds(), juce::Rectangle<int> (160, 60, 290, 180));

    // A line break followed by 14 tabs stands between two hotkey lines. Counting these gives the
    // number of entries, whatever other line breaks the text may hold.
    const juce::String separator = "\n" + juce::String::repeatedString ("\t", 14);
    struct Row
    {
        int deviceType, lines;
    };
    const Row rows[] = { { 0, 6 }, { 1, 6 }, { 3, 4 }, { 4, 4 }, { 6, 6 } };
    for (const auto& row : rows)
    {
        const auto text = shellwindows::hotkeysText (row.deviceType);
        // Starts at 1 because n separators part n + 1 lines: the four lines of type 3 hold three
        // separators. Each search resumes one character past the last hit, so a separator is not
        // counted twice, and -1 ends the loop.
        int count = 1;
        for (int i = text.indexOf (separator); i >= 0; i = text.indexOf (i + 1, separator))
            ++count;
        EXPECT_EQ (count, row.lines) << row.deviceType;
        // The keys of this platform: Ctrl where another names Cmd.
        EXPECT_FALSE (text.contains ("Cmd")) << row.deviceType;
    }
    EXPECT_TRUE (shellwindows::hotkeysText (3).contains ("Ctrl + F: Open the Kestrune cabinet search mode"));
    auto error = shellwindows::makeConnectionErrorWindow();
    EXPECT_TRUE (
        error->mMessageLabel->getText().startsWith ("The Kestrune website is not available now.\nPlease try later"));
    EXPECT_EQ (error->mOkButton->getButtonText(), "Close");
}

//==============================================================================
namespace
{
// An account service that gives a scripted log-in answer and can hold a check back. Its fields are
// atomic because the test changes and reads them while a check may be running on another thread.
// The remaining methods do nothing of note, as these tests use only the log-in check.
struct AnsweringAccount : AccountService
{
    // The answer uses the same scale as the rows below: 0 no connection, 1 a service that gives no
    // usable answer, 2 reached but not logged in, 3 logged in.
    std::atomic<int> answer { 3 }, checks { 0 };
    // While set, a check waits (bounded) for release: a slow service.
    std::atomic<bool> slow { false };
    // Made with manual reset, so once signalled it stays open and a check that comes to wait later
    // passes straight through.
    juce::WaitableEvent release { true };
    int checkLogin (const juce::String&, const juce::String&) override
    {
        // Counted before the wait, so a test can see that a check has begun while it is still
        // being held.
        ++checks;
        if (slow)
            release.wait (rx310test::waitBound (20000));
        return answer;
    }
    juce::String requestSignIn (const juce::String&, const juce::String&) override { return {}; }
    void setRememberUser (bool) override {}
    int selectUser (const juce::String&, const juce::String&) override { return 0; }
    bool getCurrentUser (UserInfos&, int&) override { return false; }
    void clearCurrentUser() override {}
    juce::String encryptPassword (const juce::String& p) override { return p; }
};

// Serves two separate routes: startConnectThread gets its answer from the local service, set with
// answerCheck, while checkOnlineAccess asks the account object. Setting one has no effect on the
// other.
class AccountChecks : public rx310test::ControllerFixture
{
protected:
    MainComponent& make()
    {
        controller();
        // The background check and the update checks it starts ask the local service.
        service.useAsServiceRoot();
        main = std::make_unique<MainComponent> (nullptr, createProgramDialogs (account), createSystemLauncher());
        main->stopTimer();
        main->setSize (800, 600);
        main->addToDesktop (0);
        main->setVisible (true);
        return *main;
    }
    void TearDown() override
    {
        // The account thread lives on: its last check ends before the next test.
        pumpUntil ([] { return onlineThreads().connect.mRunState != 1; }, 20000);
        main.reset();
        ControllerFixture::TearDown();
    }
    // What the service answers the log-in check for each ConnectResult.
    void answerCheck (int result)
    {
        // Indexed by the result wanted, which must lie between 0 and 3: an empty reply, a page
        // that is no answer, then a plain no and a plain yes to being logged in.
        const char* replies[] = { "", "<html>maintenance</html>", "false", "true" };
        service.put ("api/iul", replies[result]);
    }
    rx310test::LocalService service;
    std::shared_ptr<AnsweringAccount> account = std::make_shared<AnsweringAccount>();
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST_F (AccountChecks, BackgroundCheckOutcomes)
{
    struct Row
    {
        int answer, request;
        int connectResult;
        bool appCheck, firmwareCheck;
    };
    // Results 0 and 1 are kept in mConnectResult and request no update check. Once the service is
    // reached the result is back at -1, and the request number decides: with answer 2 request 0
    // asks for both checks, with answer 3 request 1 asks for the program's alone and request 7 for
    // neither.
    const Row rows[] = {
        { 0, 0, 0, false, false }, { 1, 0, 1, false, false },  { 2, 0, -1, true, true },
        { 3, 1, -1, true, false }, { 3, 7, -1, false, false },
    };
    for (const auto& row : rows)
    {
        auto& m = make();
        auto& c = controller();
        // The controller outlives each row's main window, so flags raised by one row would still
        // be up in the next.
        c.setAppUpdateCheckRequested (false);
        c.setUpdateCheckRequested (false);
        answerCheck (row.answer);
        m.startConnectThread (row.request);
        // The contacting window shows while the check runs, and the answer ends it.
        EXPECT_NE (dynamic_cast<CheckInternetWindow*> (m.mDialogWindow.get()), nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return ! m.mTickState.mConnectionWindowShown.load() && ! m.isDialogOpen(); }));
        EXPECT_EQ (m.mTickState.mConnectResult, row.connectResult) << row.answer;
        EXPECT_EQ (gUserLoggedIn.load(), row.answer == 3) << row.answer;
        EXPECT_EQ (gServerReachable.load(), row.answer >= 2) << row.answer;
        EXPECT_EQ (c.appUpdateCheckRequested(), row.appCheck) << row.answer << " " << row.request;
        EXPECT_EQ (c.updateCheckRequested(), row.firmwareCheck) << row.answer << " " << row.request;
        // A row that requests update checks may have the download thread at work; it is given time
        // to finish before the main window is taken away.
        pumpUntil ([] { return ! onlineThreads().downloadUpdate.isThreadRunning(); });
        main.reset();
    }
}

TEST_F (AccountChecks, CancelledContactingWindowIsNotTouchedByTheLateAnswer)
{
    auto& m = make();
    answerCheck (0);
    // Holds the reply back so that the cancel and the opening of the About window come before it.
    service.put ("api/iul.delay", "1");
    m.startConnectThread (7);
    auto* window = dynamic_cast<CheckInternetWindow*> (m.mDialogWindow.get());
    ASSERT_NE (window, nullptr);
    window->mCancelButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return m.mDialogWindow == nullptr; }));
    // A window the user opens meanwhile is not the one the answer ends.
    m.openModalWindow (shellwindows::about);
    auto* about = m.mDialogWindow.get();
    ASSERT_NE (about, nullptr);
    // The late answer is still recorded, and that is the sign that it has arrived. Only from here
    // on does it mean something that the About window is still the open one.
    EXPECT_TRUE (pumpUntil ([&] { return m.mTickState.mConnectResult == 0; }, 20000));
    EXPECT_EQ (m.mDialogWindow.get(), about);
    // Passing false asks whether the window is modal at all, not whether it is the foremost one;
    // an answer that ended it would have taken that state away.
    EXPECT_TRUE (about->isCurrentlyModal (false));
}

TEST_F (AccountChecks, BlockingCheckShowsTheRightWindow)
{
    struct Row
    {
        int answer;
        bool reached;
        const char* followUp; // window shown after the contacting one, closed by the test
    };
    const Row rows[] = { { 3, true, "" }, { 2, true, "" }, { 0, false, "internet" }, { 1, false, "error" } };
    for (const auto& row : rows)
    {
        auto& m = make();
        account->answer = row.answer;
        juce::String seen;
        // checkOnlineAccess does not return until its windows are closed, so the follow-up has to
        // be answered from inside its message loop. This function looks, and if the window is not
        // there yet, queues itself again 10 ms later.
        std::function<void()> closeFollowUp = [&]
        {
            auto* w = m.mDialogWindow.get();
            // The contacting window and the no-internet window share one class. The title
            // "Connection" marks the first, which has to be left alone until the check has ended.
            if (auto* internet = dynamic_cast<CheckInternetWindow*> (w);
                internet != nullptr && internet->mTitleLabel->getText() != "Connection")
            {
                seen = "internet";
                internet->mCancelButton->triggerClick();
                return;
            }
            if (auto* message = dynamic_cast<KestruneMessageWindow*> (w))
            {
                seen = "error";
                message->mOkButton->triggerClick();
                return;
            }
            juce::Timer::callAfterDelay (10, closeFollowUp);
        };
        // Queued only for rows that expect a follow-up. In the others no window would ever stop
        // it, and it would go on rescheduling itself after the locals it refers to are gone.
        if (*row.followUp != 0)
            juce::MessageManager::callAsync (closeFollowUp);
        EXPECT_EQ (m.checkOnlineAccess(), row.reached) << row.answer;
        EXPECT_EQ (seen, row.followUp) << row.answer;
        EXPECT_EQ (m.mDialogWindow, nullptr);
        main.reset();
    }
}

// The user cancels a slow check: the next request (the website button, the
// store, a check) starts its own check at once, contacting window and all.
TEST_F (AccountChecks, ANewRequestAfterACancelledSlowCheckStartsItsOwn)
{
    auto& m = make();
    account->slow = true;
    // Looks for the contacting window every 10 ms and cancels it once. It must be queued before
    // the blocking call below, which runs it from its own loop.
    std::function<void()> cancelContacting = [&]
    {
        if (auto* w = dynamic_cast<CheckInternetWindow*> (m.mDialogWindow.get()))
            w->mCancelButton->triggerClick();
        else
            juce::Timer::callAfterDelay (10, cancelContacting);
    };
    juce::MessageManager::callAsync (cancelContacting);
    EXPECT_FALSE (m.checkOnlineAccess());
    EXPECT_EQ (account->checks.load(), 1);

    // Applies to checks that begin from now on. The first one is already waiting on release and
    // stays held, so the second request cannot be living off its answer.
    account->slow = false;
    bool contactingShown = false;
    // Looks every millisecond, because the second check answers at once and its window may be up
    // only briefly. It gives up when the count reaches 2, so it does not run on if the window was
    // missed.
    std::function<void()> seeContacting = [&]
    {
        if (dynamic_cast<CheckInternetWindow*> (m.mDialogWindow.get()) != nullptr)
            contactingShown = true;
        else if (account->checks.load() < 2)
            juce::Timer::callAfterDelay (1, seeContacting);
    };
    juce::MessageManager::callAsync (seeContacting);
    EXPECT_TRUE (m.checkOnlineAccess());
    EXPECT_EQ (account->checks.load(), 2);
    EXPECT_TRUE (contactingShown);
    // Lets the held first check end now; otherwise it would sit out its bounded wait while the
    // fixture is being taken down.
    account->release.signal();
}
