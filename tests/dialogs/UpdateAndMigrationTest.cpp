/*
 * Clicks through the update window and the firmware migration window and checks the texts they
 * show, the result they close with and what they ask of their environment. Each window owns a fake
 * environment, while the test keeps a raw pointer to it: changing its fields plays the download,
 * the backup or the device, and its counters and logs tell what the window did. The pointer is
 * good only while the window lives. Most of the interaction happens inside a modal run, from
 * timers or from steps that wait for a state, so the expectations after the run see the final
 * state. Two tests compare painted pixels instead, to find text that is covered, cut or squeezed.
 */
#include "DialogTestSupport.h"

#include "dialogs/MigrationWindow.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/UpdateWindow.h"

using namespace dialogtest;
using rx310test::pumpUntil;

namespace
{
// Builds a window that has both an application and a firmware item to offer, so the same set-up
// serves whichever kind is asked for. The caller gets the environment back through the reference
// to pointer; the window destroys it, so it must not be used after the returned window is gone.
std::unique_ptr<UpdateWindow> makeUpdate (int kind, FakeUpdates*& fake, bool toggle = true)
{
    auto env = std::make_unique<FakeUpdates>();
    // The raw pointer has to be taken before the move below, which leaves env empty.
    fake = env.get();
    fake->app.version = "2.4.0";
    fake->app.description = "Faster";
    fake->app.file = juce::File ("/tmp/BrevionRemote-2.4.0.deb");
    // Only the first firmware item is filled in. A test that wants a run of several files sets the
    // file count itself.
    fake->firmware[0].version = "3.12";
    fake->firmware[0].kind = DownloadItemFirmware;
    return std::make_unique<UpdateWindow> (kind, toggle, std::move (env));
}
} // namespace

// Covers what the window shows for kinds 0 to 5 as soon as it is built, before any click. The
// texts must match to the letter, with the versions taken from makeUpdate, except in kind 4: it
// names 3.7, the required version, although the item on offer is 3.12.
TEST (UpdateWindow, KindsTable)
{
    struct Row
    {
        int kind;
        const char* title;
        const char* message;
        const char* action; // "" when hidden
        const char* later;
        bool changeLog;
    };
    const Row rows[] = {
        { 0, "Brevion Remote update", "The new 2.4.0 Brevion Remote is available for download.", "Download", "Later",
          true },
        { 1, "Brevion Remote update", "The 2.4.0 Brevion Remote is available on your computer.", "Install", "Later",
          true },
        { 2, "Brevion firmware update", "The new 3.12 firmware version is available for download.", "Download", "Later",
          true },
        { 3, "Brevion firmware update", "The new 3.12 firmware version is available on your computer.", "Install",
          "Later", false },
        { 4, "Brevion firmware update",
          "The new 3.7 firmware version is available on your computer and is required to run this version of the "
          "Brevion Remote.",
          "Install", "Later", false },
        { 5, "Brevion Remote update", "No update available.", "", "OK", false },
    };
    for (const auto& row : rows)
    {
        FakeUpdates* fake = nullptr;
        // Kind 4 is the one row built with the toggle argument false.
        auto window = makeUpdate (row.kind, fake, row.kind != 4);
        EXPECT_EQ (window->mTitleLabel->getText(), row.title);
        EXPECT_EQ (window->mMessageLabel->getText(), row.message);
        // A hidden button counts as an empty text whatever its caption is, which is how kind 5
        // matches its "" entry.
        EXPECT_EQ (window->mDownloadButton->isVisible() ? window->mDownloadButton->getButtonText() : juce::String(),
                   row.action);
        EXPECT_EQ (window->mLaterButton->getButtonText(), row.later);
        EXPECT_EQ (window->mChangeLogEditor->isVisible(), row.changeLog) << row.kind;
        // Kind 4 differs from kind 3 only while the texts are chosen: once built, the window
        // reports itself as 3 and is from then on the ordinary offer of firmware on the computer.
        EXPECT_EQ (window->getKind(), row.kind == 4 ? 3 : row.kind);
    }
}

TEST (UpdateWindow, LaterDeclinesTheOfferAndSavesAChangedToggleOnce)
{
    struct Row
    {
        int kind;
        int appStatus, firmwareStatus;
    };
    // The status 5 must land on the item that was offered and leave the other at 0: kinds 0 and 1
    // mark the application, kinds 2 and 4 the firmware. Kind 5 offers nothing, so Later changes
    // neither.
    const Row rows[] = { { 0, 5, 0 }, { 1, 5, 0 }, { 2, 0, 5 }, { 4, 0, 5 }, { 5, 0, 0 } };
    for (const auto& row : rows)
    {
        FakeUpdates* fake = nullptr;
        auto window = makeUpdate (row.kind, fake);
        // The toggle does not exist in every window, hence the null check. It is changed without a
        // notification, so no click handler runs and the window has to find the new state by
        // itself when it closes.
        if (window->mStartupCheckToggle != nullptr)
            window->mStartupCheckToggle->setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (runModalWith (*window, [&] { window->mLaterButton->triggerClick(); }), 0);
        EXPECT_EQ (fake->app.status, row.appStatus) << row.kind;
        EXPECT_EQ (fake->firmware[0].status, row.firmwareStatus) << row.kind;
        EXPECT_EQ (fake->alertSaves, 1);
    }
}

// The download is over only when the status is ready and the progress has reached the end. The
// timers separate the two: at 100 ms the status turns ready with progress at 0.9, at 250 ms the
// window must still be open, and only then does progress become 1.0 and the run end with 1.
TEST (UpdateWindow, ApplicationDownloadEndsWithOneOnlyWhenComplete)
{
    FakeUpdates* fake = nullptr;
    auto window = makeUpdate (0, fake);
    const int result = runModalWith (*window,
                                     [&]
                                     {
                                         window->mDownloadButton->triggerClick();
                                         juce::Timer::callAfterDelay (
                                             100,
                                             [&]
                                             {
                                                 EXPECT_FALSE (window->mLaterButton->isEnabled());
                                                 fake->app.status = DownloadItemReady;
                                                 fake->progress = 0.9f; // ready but not at the end: keeps waiting
                                             });
                                         // The 150 ms since the status turned ready give the
                                         // window time to notice it. With no such gap, a window
                                         // that closed on the status alone could pass.
                                         juce::Timer::callAfterDelay (250,
                                                                      [&]
                                                                      {
                                                                          EXPECT_TRUE (window->isCurrentlyModal());
                                                                          fake->progress = 1.0f;
                                                                      });
                                     });
    EXPECT_EQ (result, 1);
    EXPECT_EQ (fake->log.joinIntoString (","), "download application");
}

// Two ways a run of two files can go wrong: the second file is marked failed, or the run stops
// while that file still has no verdict. Both must bring up the error and enable Later again,
// otherwise the user would be held in a window that never ends.
TEST (UpdateWindow, FailedOrSilentDownloadsLetTheUserLeave)
{
    for (const bool silent : { false, true })
    {
        FakeUpdates* fake = nullptr;
        auto window = makeUpdate (2, fake);
        // With two files, the first one turning ready does not complete the download, so the
        // outcome hangs on the second.
        fake->files = 2;
        // The first file arrives and the second fails or never gets a verdict;
        // once the error shows, Later leaves.
        rx310test::StateSteps steps;
        // The steps wait for states rather than for fixed times: the first acts once the download
        // has started, the second once the error text is there. Its click on Later is what ends
        // the modal run below.
        steps
            .when ([&] { return fake->downloading; },
                   [&]
                   {
                       fake->firmware[0].status = DownloadItemReady;
                       if (silent)
                           fake->downloading = false; // the run ended without a verdict on file 2
                       else
                           fake->firmware[1].status = DownloadItemFailed;
                   })
            .when ([&] { return window->mErrorLabel->getText().startsWith ("Firmware download error."); },
                   [&]
                   {
                       EXPECT_TRUE (window->mLaterButton->isEnabled());
                       window->mLaterButton->triggerClick();
                   });
        runModalWith (*window, [&] { window->mDownloadButton->triggerClick(); });
        // Shows that the run ended through the error and Later, and not because the window closed
        // by some other way.
        EXPECT_TRUE (steps.finished()) << silent;
        // Later after the error declines the first file too, although it had arrived and was
        // marked ready.
        EXPECT_EQ (fake->firmware[0].status, DownloadItemDeclined);
    }
}

// Types 3, 4 and 6 are put into update mode by one message, and the window closes with 0. Type 1
// gets no message: the window shows how to restart the device by hand, waits until it is seen in
// update mode and closes with 1. The update request is recorded in both cases.
TEST (UpdateWindow, InstallHandsTheFirmwareToTheDeviceByType)
{
    struct Row
    {
        int type;
        int messages;
        bool instructions;
    };
    const Row rows[] = { { 3, 1, false }, { 4, 1, false }, { 6, 1, false }, { 1, 0, true } };
    for (const auto& row : rows)
    {
        FakeUpdates* fake = nullptr;
        auto window = makeUpdate (3, fake);
        fake->type = row.type;
        // The delayed callback could run after the window has gone. The safe pointer then gives
        // null, and the fake, which dies with the window, is not touched either.
        juce::Component::SafePointer<UpdateWindow> safe (window.get());
        const int result = runModalWith (*window,
                                         [&]
                                         {
                                             window->mDownloadButton->triggerClick();
                                             if (row.instructions)
                                                 juce::Timer::callAfterDelay (
                                                     150,
                                                     [safe, fake]
                                                     {
                                                         if (auto* w = safe.getComponent())
                                                         {
                                                             EXPECT_TRUE (w->mRebootImage->isVisible());
                                                             fake->backInUpdateMode =
                                                                 true; // the restarted device is seen in update mode
                                                         }
                                                     });
                                         });
        EXPECT_EQ (result, row.instructions ? 1 : 0) << row.type;
        EXPECT_EQ (fake->updateModeMessages, row.messages) << row.type;
        EXPECT_TRUE (fake->updateRequested);
    }
}

namespace
{
// What the label draws on its own shows whole inside the content area:
// every pixel of its text is there (nothing lies over it), and the text
// takes the lines it takes with all the room it could want (none is cut or
// squeezed to fit).
void expectReadsWhole (juce::Component& content, juce::Label& label)
{
    // The label is painted twice, by itself and as part of the whole content area. Any ink pixel
    // that differs between the two pictures has something drawn over it.
    const auto alone = paintedOnWhite (label);
    const auto seen = paintedOnWhite (content);
    // Position of the label's top left corner within the content: with the label at (20, 30), its
    // pixel (5, 4) is looked up at (25, 34).
    const auto at = content.getLocalPoint (&label, juce::Point<int>());
    int ink = 0, covered = 0;
    for (int y = 0; y < alone.getHeight(); ++y)
        for (int x = 0; x < alone.getWidth(); ++x)
            if (isInk (alone.getPixelAt (x, y)))
            {
                ++ink;
                covered += seen.getPixelAt (at.x + x, at.y + y) != alone.getPixelAt (x, y) ? 1 : 0;
            }
    // A label with no ink would pass the next check with nothing covered, so an empty text has to
    // fail here.
    EXPECT_GT (ink, 0);
    EXPECT_EQ (covered, 0) << "of " << ink << " pixels of \"" << label.getText() << "\"";

    // The same label with room below it draws the same, and nothing more.
    juce::Label roomy;
    // Everything that shapes the text is copied, which leaves the height as the only difference.
    // Text centred vertically would move in the taller copy and count as differing, so this check
    // suits labels whose text starts at the top.
    roomy.setFont (label.getFont());
    roomy.setJustificationType (label.getJustificationType());
    roomy.setBorderSize (label.getBorderSize());
    roomy.setMinimumHorizontalScale (label.getMinimumHorizontalScale());
    roomy.setColour (juce::Label::textColourId, label.findColour (juce::Label::textColourId));
    roomy.setText (label.getText(), juce::dontSendNotification);
    roomy.setSize (label.getWidth(), label.getHeight() * 4);
    // As a child the copy takes the look and feel of the content. Adding it this way does not make
    // it visible, and it is removed again once it has been painted.
    content.addChildComponent (roomy);
    const auto free = paintedOnWhite (roomy);
    content.removeChildComponent (&roomy);
    int differing = 0, below = 0;
    // With a label 40 pixels high the copy is 160 high: rows 0 to 39 must equal the label's own
    // picture, and rows 40 to 159 must hold no ink. Ink there would be a line the real label had
    // no room for.
    for (int y = 0; y < free.getHeight(); ++y)
        for (int x = 0; x < free.getWidth(); ++x)
        {
            if (y < alone.getHeight())
                differing += free.getPixelAt (x, y) != alone.getPixelAt (x, y) ? 1 : 0;
            else
                below += isInk (free.getPixelAt (x, y)) ? 1 : 0;
        }
    EXPECT_EQ (differing + below, 0) << "\"" << label.getText() << "\" is cut or squeezed";
}
} // namespace

// The instruction to restart with PROGRAM held reads whole above its
// picture, whether the firmware was on the computer or just downloaded.
TEST (UpdateWindow, TheRestartInstructionReadsWholeAboveItsPicture)
{
    // The two kinds reach the instruction by different routes, one straight from the click and the
    // other after a download, and may lay out the same window differently.
    for (const int kind : { (int) UpdateWindow::firmwareOnComputer, (int) UpdateWindow::firmwareToDownload })
    {
        SCOPED_TRACE (kind);
        FakeUpdates* fake = nullptr;
        auto window = makeUpdate (kind, fake);
        fake->type = DeviceTypeRX310;
        window->setVisible (true);
        window->mDownloadButton->triggerClick();
        // Ends the download for the kind that has one. The window is not run modally here, so
        // pumpUntil is what lets it notice the change.
        fake->firmware[0].status = DownloadItemReady;
        ASSERT_TRUE (pumpUntil ([&] { return window->mRebootImage->isVisible(); }, 5000));
        EXPECT_TRUE (window->mMessageLabel->getText().contains ("keeping the button \"PROGRAM\" pushed."));
        expectReadsWhole (*window->getContentArea(), *window->mMessageLabel);
        // The picture is still there, whole, above the button.
        const auto picture = window->mRebootImage->getBounds();
        EXPECT_GT (picture.getWidth(), 300);
        EXPECT_TRUE (window->getContentArea()->getLocalBounds().contains (picture));
        EXPECT_LE (picture.getBottom(), window->mLaterButton->getY());
        window->setVisible (false);
    }
}

// After a download the window asks before it installs. Either answer closes it with 1; the
// difference lies in the environment: yes sends one update mode message and leaves the item ready,
// cancel sends none and marks the item declined.
TEST (UpdateWindow, DownloadedFirmwareAsksFirstAndCancelDeclines)
{
    for (const int answer : { 1, 0 })
    {
        FakeUpdates* fake = nullptr;
        auto window = makeUpdate (2, fake);
        // Looks for the question every 20 ms, since it appears some time after the status turns
        // ready. The function schedules itself by reference, so it has to stay in scope until the
        // modal run is over.
        std::function<void()> answerIt = [&]
        {
            // The cast gives null both while there is no question and when the confirmation is
            // another type of window; in either case the search goes on.
            if (auto* q = dynamic_cast<KestruneYesNoMessageWindow*> (window->getConfirmation()))
                (answer == 1 ? q->mRightButton : q->mLeftButton)->triggerClick();
            else
                juce::Timer::callAfterDelay (20, answerIt);
        };
        const int result =
            runModalWith (*window,
                          [&]
                          {
                              window->mDownloadButton->triggerClick();
                              juce::Timer::callAfterDelay (100, [&] { fake->firmware[0].status = DownloadItemReady; });
                              juce::Timer::callAfterDelay (150, answerIt);
                          });
        EXPECT_EQ (result, 1);
        EXPECT_EQ (fake->updateModeMessages, answer);
        EXPECT_EQ (fake->firmware[0].status, answer == 1 ? DownloadItemReady : DownloadItemDeclined);
    }
}

// Install on an application already on the computer only shows the file and puts its full path in
// the message, leaving the window open. The log is compared as a whole, so any further recorded
// action, such as starting the file, would fail the test.
TEST (UpdateWindow, DownloadedApplicationIsShownNeverStarted)
{
    FakeUpdates* fake = nullptr;
    auto window = makeUpdate (1, fake);
    runModalWith (*window,
                  [&]
                  {
                      window->mDownloadButton->triggerClick();
                      juce::Timer::callAfterDelay (100,
                                                   [&]
                                                   {
                                                       EXPECT_TRUE (window->isCurrentlyModal()); // the window stays
                                                       EXPECT_TRUE (window->mMessageLabel->getText().contains (
                                                           fake->app.file.getFullPathName()));
                                                       window->mLaterButton->triggerClick();
                                                   });
                  });
    EXPECT_EQ (fake->log.joinIntoString (","), "show BrevionRemote-2.4.0.deb");
}

//==============================================================================
namespace
{
// Answers the window from plain fields, which a test may change while the window runs, and records
// what it is asked to do. By default nothing fails: the device is present, the backup can start
// and its check succeeds. The index stays at -1 until a test moves it.
struct FakeMigration : BackupAndMigrateStep1Window::Environment
{
    int step = 0, type = 3, mode = 2;
    bool gone = false, canBackup = true, backupGood = true, updateRequested = false;
    int index = -1, updateModeMessages = 0;
    juce::StringArray verifies;

    int migrationStep() override { return step; }
    void setMigrationStep (int s) override { step = s; }
    int deviceType() override { return type; }
    int deviceMode() override { return mode; }
    bool deviceGone() override { return gone; }
    bool startBackup() override { return canBackup; }
    int backupIndex() override { return index; }
    bool verifyBackup (int count, int first) override
    {
        // Kept as text so that a test can compare both the ranges and the number of checks in one
        // string, such as "100 from 0".
        verifies.add (juce::String (count) + " from " + juce::String (first));
        return backupGood;
    }
    void enterUpdateMode() override { ++updateModeMessages; }
    void setFirmwareUpdateRequested() override { updateRequested = true; }
};
} // namespace

// The window can be opened directly at a step, as when the program resumes a migration, and must
// then show that step's title and buttons. The row for step 9 uses type 4 because its title
// contains the device name.
TEST (MigrationWindow, StepTexts)
{
    struct Row
    {
        int step, type;
        const char* title;
        const char* visibleButtons;
    };
    const Row rows[] = {
        { 0, 3, "Critical firmware update", "Cancel,Update" },
        { 4, 3, "Presets backup error", "OK" },
        { 9, 4, "Your Brevion KVD is now up-to-date!!", "Go to the Preset Manager,OK" },
        { 10, 3, "Firmware update & migration", "OK" },
    };
    for (const auto& row : rows)
    {
        auto env = std::make_unique<FakeMigration>();
        env->step = row.step;
        env->type = row.type;
        BackupAndMigrateStep1Window window (std::move (env));
        EXPECT_EQ (window.mTitleLabel->getText(), row.title);
        juce::StringArray shown;
        for (auto* b : { window.mCancelButton.get(), window.mStartButton.get(), window.mIgnoreButton.get() })
            if (b->isVisible())
                shown.add (b->getButtonText());
        // Sorting makes the comparison independent of which button carries which caption; the
        // expected lists are therefore in alphabetical order.
        shown.sort (false);
        EXPECT_EQ (shown.joinIntoString (","), row.visibleButtons) << row.step;
    }
    EXPECT_EQ (BackupAndMigrateStep1Window::deviceName (3), "Brevion Lumo");
    EXPECT_EQ (BackupAndMigrateStep1Window::deviceName (1), "");
}

// Each step's text reads as lines apart from one another, never squeezed
// sideways, and ends clear of the question and the buttons below it.
TEST (MigrationWindow, TextsStandClearOfEachOtherAndTheButtons)
{
    for (const int step : { 0, 4, 9, 10 })
    {
        SCOPED_TRACE (step);
        auto env = std::make_unique<FakeMigration>();
        env->step = step;
        BackupAndMigrateStep1Window window (std::move (env));
        // Opened directly at the failed step, the window has had no failure to explain, so a
        // reason is put in to have both texts on screen.
        if (step == BackupAndMigrateStep1Window::backupFailed)
            window.mMessageLabel2->setText ("The presets backup could not start.", juce::dontSendNotification);
        auto& content = *window.getContentArea();
        auto& message = *window.mMessageLabel;
        // At a scale of 1 the label may not narrow its letters to make a line fit.
        EXPECT_EQ (message.getMinimumHorizontalScale(), 1.0f);

        // What the message draws: the pixels that change when it is emptied.
        const auto text = message.getText();
        const auto with = paintedOnWhite (content);
        message.setText ({}, juce::dontSendNotification);
        const auto ink = changedArea (with, paintedOnWhite (content));
        // The text has to be back before the question is measured below. That measurement compares
        // with the first picture, and a missing message would count as the question's ink.
        message.setText (text, juce::dontSendNotification);
        ASSERT_FALSE (ink.isEmpty());

        // Each band is an unbroken run of rows with ink. At a font height of 20 the limit is 28
        // pixels: a single line stays under it, while two lines that touch merge into a band of
        // about 40.
        for (const auto& band : inkRuns (with, ink))
            EXPECT_LT (band.getLength(), message.getFont().getHeight() * 1.4f) << "lines touch at " << band.getStart();
        auto* question = window.mMessageLabel2.get();
        if (question->isVisible() && question->getText().isNotEmpty())
        {
            question->setText ({}, juce::dontSendNotification);
            const auto questionInk = changedArea (with, paintedOnWhite (content));
            // Leaves more than two free rows: if the message's ink ends at 100, the question may
            // start at 103 at the earliest. The buttons below are held to the same distance.
            EXPECT_LT (ink.getBottom() + 2, questionInk.getY());
        }
        for (auto* b : { window.mCancelButton.get(), window.mStartButton.get(), window.mIgnoreButton.get() })
            if (b->isVisible())
                EXPECT_LT (ink.getBottom() + 2, b->getY());
    }
}

// The index passes 40 on its way to 99, the last of 100 presets. The check must wait for the last
// one and run once over the whole range, and only then may the window ask for the update, with a
// single message, and move on to step 7.
TEST (MigrationWindow, BackupCheckThenExactlyOneRestartRequest)
{
    auto env = std::make_unique<FakeMigration>();
    auto* fake = env.get();
    BackupAndMigrateStep1Window window (std::move (env));
    const int result = runModalWith (window,
                                     [&]
                                     {
                                         window.mStartButton->triggerClick();
                                         // The device works through the presets, then the last one.
                                         juce::Timer::callAfterDelay (50, [fake] { fake->index = 40; });
                                         juce::Timer::callAfterDelay (100, [fake] { fake->index = 99; });
                                     });
    EXPECT_EQ (result, 1);
    EXPECT_EQ (fake->step, 7);
    EXPECT_EQ (fake->updateModeMessages, 1);
    EXPECT_TRUE (fake->updateRequested);
    EXPECT_EQ (fake->verifies.joinIntoString (";"), "100 from 0");
}

// Whatever goes wrong with the backup, the device must not be sent into update mode, since its
// presets are not known to be saved. Each fault has to show its own reason, and OK then closes the
// window with 0.
TEST (MigrationWindow, FailuresNeverRequestTheUpdate)
{
    enum Fault
    {
        badCheck,
        unplugged,
        cannotStart
    };
    // The window says why, in the line under its message.
    const std::pair<Fault, const char*> faults[] = {
        { badCheck, "The saved presets could not be checked." },
        { unplugged, "The device was disconnected during the backup." },
        { cannotStart, "The presets backup could not start." },
    };
    for (const auto& row : faults)
    {
        const Fault fault = row.first;
        const char* const reason = row.second;
        auto env = std::make_unique<FakeMigration>();
        auto* fake = env.get();
        fake->backupGood = fault != badCheck;
        fake->canBackup = fault != cannotStart;
        BackupAndMigrateStep1Window window (std::move (env));
        // The fault comes while the backup runs; the error's OK then declines.
        rx310test::StateSteps steps;
        // The disabled start button is the sign that the click was taken. Index 99 completes the
        // backup, which leads to the failing check for badCheck; for cannotStart it has no
        // bearing, as the error is already decided.
        steps
            .when ([&] { return ! window.mStartButton->isEnabled(); },
                   [fake, fault]
                   {
                       if (fault == unplugged)
                           fake->gone = true;
                       else
                           fake->index = 99;
                   })
            .when ([&] { return window.mTitleLabel->getText() == "Presets backup error"; },
                   [&]
                   {
                       EXPECT_EQ (window.mCancelButton->getButtonText(), "OK");
                       EXPECT_TRUE (window.mMessageLabel2->isVisible()) << (int) fault;
                       EXPECT_EQ (window.mMessageLabel2->getText(), juce::String (reason));
                       window.mCancelButton->triggerClick();
                   });
        const int result = runModalWith (window, [&] { window.mStartButton->triggerClick(); });
        EXPECT_TRUE (steps.finished()) << window.mTitleLabel->getText() << " " << (int) fault;
        EXPECT_EQ (result, 0);
        EXPECT_EQ (fake->step, 1); // OK after the error declines
        EXPECT_EQ (fake->updateModeMessages, 0);
        EXPECT_FALSE (fake->updateRequested);
    }
}

// Both buttons close the window with 1, so the caller can tell them apart only by the step: going
// to the manager moves it to 11, plain OK leaves it at 9.
TEST (MigrationWindow, AfterTheUpdate)
{
    for (const bool toManager : { true, false })
    {
        auto env = std::make_unique<FakeMigration>();
        auto* fake = env.get();
        fake->step = 9;
        BackupAndMigrateStep1Window window (std::move (env));
        auto* button = toManager ? window.mStartButton.get() : window.mIgnoreButton.get();
        EXPECT_EQ (runModalWith (window, [button] { button->triggerClick(); }), 1);
        EXPECT_EQ (fake->step, toManager ? 11 : 9);
    }
}
