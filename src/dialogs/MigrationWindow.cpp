/*
 * Leads the user through saving a device's presets, checking the saved copies and requesting the
 * firmware update, and later shows how the migration went. The environment holds the current step,
 * and updateForStep draws the page for it. Start sets mTask to 1 and triggers handleAsyncUpdate,
 * which launches the saving on a detached thread; timerCallback then polls until index 99, sets
 * mTask to 2 and triggers it again for the check. backupChecked records the request and closes the
 * window with 1, while failures on the way go through failBackup to the error page. Runs are
 * counted under a lock, apart from the windows, so the program can wait for those whose window has
 * closed.
 */
#include "dialogs/MigrationWindow.h"

#include "controller/ControllerAccess.h"
#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "dialogs/MessageTextLabel.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// Presets are numbered 0 to 99; the count serves for the progress share and the check, the last
// index as the sign that saving is over.
constexpr int presetCount = 100;
constexpr int lastPreset = presetCount - 1;
// The size the long texts start from; refit may still step it down when the box is too small.
constexpr float longTextHeight = 15.0f;

// One backup, shared by its thread and the environment that started it. A
// window closed during the run abandons it instead of waiting: the thread
// ends on its own (the link's waits end once the program quits or the device
// goes) and only the count of runs still going says so.
struct BackupRun
{
    // Atomic because the saving thread writes them while the window's timer reads them. succeeded
    // is stored before finished, so whoever sees finished set also reads the final result.
    std::atomic<bool> finished { false }, succeeded { false };
};

// Guards runsGoing. The three stand outside the classes because a run can outlast both its window
// and its environment.
std::mutex runsLock;
std::condition_variable runsEnded;
int runsGoing = 0;

// Drives the window from the controller. The instance is fetched anew on each call and may be
// null: the step then reads 0, which is the offered page, the device counts as gone, and setters
// do nothing.
class ProgramEnvironment : public BackupAndMigrateStep1Window::Environment
{
public:
    int migrationStep() override { return c() != nullptr ? c()->migrationStep() : 0; }
    void setMigrationStep (int step) override
    {
        if (c() != nullptr)
            c()->setMigrationStep (step);
    }
    int deviceType() override { return c() != nullptr ? c()->deviceType() : 0; }
    int deviceMode() override { return c() != nullptr ? c()->deviceMode() : 0; }
    bool deviceGone() override
    {
        // The null test must come first, as the others use the controller. The last test lets a
        // failed run count as an unplug: timerCallback asks deviceGone before backupFailed, so the
        // user then reads of the disconnection rather than the general error.
        return c() == nullptr || c()->deviceLost() || c()->serialNumber().isEmpty()
               || (backupFailed() && c()->lastBackupLostDevice());
    }
    // The presets are saved on a thread of their own, so the window keeps
    // drawing and the device's absence is noticed while they come in.
    bool startBackup() override
    {
        // One run at a time for each environment; a finished one may be followed by another, with
        // fresh flags. False sends the window to its error page.
        if (c() == nullptr || (mBackup != nullptr && ! mBackup->finished))
            return false;
        mBackup = std::make_shared<BackupRun>();
        {
            // Counted before the thread exists, so waitForBackups can't find zero between the
            // launch and the thread's first step.
            const std::lock_guard<std::mutex> lock (runsLock);
            ++runsGoing;
        }
        // The thread holds its own reference to the run and nothing of the environment, which may
        // be destroyed while presets are still being saved.
        std::thread (
            [run = mBackup]
            {
                auto* controller = MainTraitement::getInstance();
                run->succeeded = controller != nullptr && controller->backupAllPresets();
                // The count drops after the controller's work is done, so a wait that ends at zero
                // means no run is still inside backupAllPresets.
                run->finished = true;
                const std::lock_guard<std::mutex> lock (runsLock);
                --runsGoing;
                runsEnded.notify_all();
            })
            .detach();
        return true;
    }
    // The last index only once every file is written.
    int backupIndex() override
    {
        // The controller's index is held to 98 until the run has succeeded, because timerCallback
        // takes 99 as the end of saving. If the controller already reports 99 while the last file
        // is being written, the window still sees 98 and shows 99 %.
        if (backupSucceeded())
            return lastPreset;
        return c() != nullptr ? juce::jmin (c()->factoryPresetIndex(), lastPreset - 1) : -1;
    }
    // A run that was never started, or is still going, counts neither as failed nor as succeeded.
    bool backupFailed() override { return mBackup != nullptr && mBackup->finished && ! mBackup->succeeded; }
    bool backupSucceeded() const { return mBackup != nullptr && mBackup->finished && mBackup->succeeded; }
    bool verifyBackup (int count, int first) override
    {
        return c() != nullptr && ControllerAccess::verifyPresetBackup (*c(), count, first);
    }
    void enterUpdateMode() override { ControllerAccess::queueEnterUpdateMode(); }
    void setFirmwareUpdateRequested() override
    {
        if (c() != nullptr)
            c()->setFirmwareUpdateRequested (true);
    }

private:
    static MainTraitement* c() { return MainTraitement::getInstance(); }

    // Null until the first startBackup.
    std::shared_ptr<BackupRun> mBackup;
};
} // namespace

int BackupAndMigrateStep1Window::backupsRunning()
{
    // A snapshot: a run may end as soon as the lock is released.
    const std::lock_guard<std::mutex> lock (runsLock);
    return runsGoing;
}

bool BackupAndMigrateStep1Window::waitForBackups (int timeoutMs)
{
    // Returns true at once when nothing runs, and false if runs are still going when the time is
    // up. The count is tested again after each wake-up, so one run ending does not end the wait
    // for the others.
    std::unique_lock<std::mutex> lock (runsLock);
    return runsEnded.wait_for (lock, std::chrono::milliseconds (timeoutMs), [] { return runsGoing == 0; });
}

std::unique_ptr<BackupAndMigrateStep1Window::Environment> BackupAndMigrateStep1Window::programEnvironment()
{
    return std::make_unique<ProgramEnvironment>();
}

juce::String BackupAndMigrateStep1Window::deviceName (int deviceType)
{
    // Other types give an empty name, which updateForStep puts into its texts as it is.
    return deviceType == 3 ? "Brevion Lumo" : deviceType == 4 ? "Brevion KVD" : "";
}

BackupAndMigrateStep1Window::BackupAndMigrateStep1Window() : BackupAndMigrateStep1Window (programEnvironment()) {}

BackupAndMigrateStep1Window::BackupAndMigrateStep1Window (std::unique_ptr<Environment> environment)
    : KestruneDialogWindow ({}), mEnv (std::move (environment))
{
    mContentArea->setName ("Firmware update & migration");
    const int w = contentWidth;
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title Label", "Firmware update & migration", mTitleFont,
                                          juce::Justification::centred, { 0, 13, w, 23 });
    mMessageLabel = dialogparts::makeMessageLabel (*mContentArea, "Message Label", {}, mTextFont,
                                                   juce::Justification::horizontallyJustified, { 50, 68, 510, 200 });
    mMessageLabel2 = dialogparts::makeMessageLabel (*mContentArea, "Message Label 2", {}, mTextFont,
                                                    juce::Justification::centredTop, { 50, 238, 510, 80 });
    // The bar keeps a reference to mProgress, so timerCallback moves it by writing that value. It
    // stays hidden until Start is clicked.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    mProgressBar->setBounds (160, 210, w - 320, 20);
    mContentArea->addChildComponent (*mProgressBar);
    // From left to right: Cancel at 130, Ignore at 255, Start at 380, each 100 wide with 25
    // between them. updateForStep moves and renames them for the pages that need it.
    for (auto* slot : { &mCancelButton, &mStartButton, &mIgnoreButton })
    {
        const auto text = slot == &mCancelButton ? "Cancel" : slot == &mStartButton ? "Start" : "Ignore";
        const int x = slot == &mCancelButton ? 130 : slot == &mStartButton ? 380 : 255;
        *slot = dialogparts::makeButton (*mContentArea, text, { x, 270, 100, 24 }, this, false);
    }
    // Must come last: it uses the labels and buttons made above.
    updateForStep();
}

BackupAndMigrateStep1Window::~BackupAndMigrateStep1Window()
{
    // Both sources of callbacks stop before the parts go, since handleAsyncUpdate and
    // timerCallback use them.
    cancelPendingUpdate();
    stopTimer();
    mProgressBar.reset();
    mProgressLabel.reset();
    mIgnoreButton.reset();
    mStartButton.reset();
    mCancelButton.reset();
    mMessageLabel2.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

// Draws the page of the environment's current step, so the step must be set before the call. Each
// case changes just what its page needs; the rest stays as the previous page or the constructor
// left it.
void BackupAndMigrateStep1Window::updateForStep()
{
    const auto name = deviceName (mEnv->deviceType());
    const auto set = [] (juce::Label& label, const juce::String& text)
    { label.setText (text, juce::dontSendNotification); };
    switch (mEnv->migrationStep())
    {
    // The step stays here during the whole backup, and buttonClicked calls this method right after
    // Start has begun it. So this case leaves alone the progress bar and Start's disabled state.
    case offered:
        set (*mTitleLabel, "Critical firmware update");
        set (*mMessageLabel,
             "To enjoy the exciting new features of this update (including the new Arcade mode), you need to update "
             "the firmware of your "
                 + name
                 + ". Please note that this new firmware is a critical update. Your presets will be saved before "
                   "your device is updated.\n\nEven though great attention has been put into it, Kestrunex can not "
                   "guarantee that it will behave exactly as intended.\nDO NOT INSTALL THIS UPDATE IF YOU MUST RELY "
                   "ON THE HARDWARE IN ANY WAY IN THE NEAR FUTURE, FOR A STUDIO OR LIVE SESSION FOR INSTANCE.");
        // Up to the question below it, which must stay clear of it.
        mMessageLabel->setBounds (50, 48, 510, 182);
        mMessageLabel->setJustificationType (juce::Justification::horizontallyJustified);
        // The long texts need a smaller size in our typeface to fit their box.
        mMessageLabel->setFont (mTextFont.withHeight (longTextHeight));
        set (*mMessageLabel2, "Do you want to proceed with the firmware update ?");
        mCancelButton->setButtonText ("Cancel");
        mCancelButton->setBounds (130, 270, 100, 24);
        mCancelButton->setVisible (true);
        mStartButton->setButtonText ("Update");
        mStartButton->setVisible (true);
        mIgnoreButton->setButtonText ("Ignore");
        mIgnoreButton->setVisible (false);
        break;
    case backupFailed:
        set (*mTitleLabel, "Presets backup error");
        set (*mMessageLabel, "An error occurred during your presets backup.\nPlease contact the support!");
        mMessageLabel->setJustificationType (juce::Justification::centred);
        // The reason failBackup wrote stays in view.
        mMessageLabel2->setVisible (true);
        mProgressBar->setVisible (false);
        // Still the Cancel button under another text: clicking it sets the step to declined and
        // closes with 0.
        mCancelButton->setButtonText ("OK");
        mCancelButton->setBounds (255, 270, 100, 24);
        mCancelButton->setVisible (true);
        mStartButton->setVisible (false);
        mIgnoreButton->setVisible (false);
        break;
    // The texts stay as they were, as backupChecked closes the window right after this call.
    case updateRequested:
        mCancelButton->setBounds (255, 270, 100, 24);
        mCancelButton->setVisible (true);
        mStartButton->setVisible (false);
        mIgnoreButton->setVisible (false);
        break;
    case migrated:
        set (*mTitleLabel, "Your " + name + " is now up-to-date!!");
        set (*mMessageLabel,
             "This update gives you access to two modes : Arcade or Simulation. The new Arcade mode allows a "
             "simplified and more intuitive edition of the audio parameters, while the Simulation mode correspond "
             "to the usual functionalities of the "
                 + name + ". \nThe preset memory or your " + name
                 + " has been extended to 128 presets, each of them can be individually set as Arcade or "
                   "Simulation. The 28 additional presets have been copied from your existing preset memory and "
                   "converted to Arcade mode, to give you a quick look of this new mode.");
        // Clear of the buttons below it.
        mMessageLabel->setBounds (50, 50, 510, 210);
        mMessageLabel->setJustificationType (juce::Justification::horizontallyJustified);
        mMessageLabel->setFont (mTextFont.withHeight (longTextHeight));
        set (*mMessageLabel2, {});
        mIgnoreButton->setButtonText ("OK");
        mIgnoreButton->setBounds (130, 270, 100, 24);
        mIgnoreButton->setVisible (true);
        // Start is widened to 200 for its longer text and moved beside OK, which ends at 230.
        mStartButton->setButtonText ("Go to the Preset Manager");
        mStartButton->setBounds (255, 270, 200, 24);
        mStartButton->setVisible (true);
        mCancelButton->setButtonText ("Cancel");
        mCancelButton->setVisible (false);
        break;
    case migrationDiffers:
        set (*mMessageLabel, juce::String ("It appears that all the presets were not correctly migrated. Contact "
                                           "support at ")
                                 + dialoglinks::supportSite + " for more information.\n");
        mMessageLabel->setJustificationType (juce::Justification::centred);
        set (*mMessageLabel2, "Click OK to close this window.");
        // This OK closes with 1 and leaves the step at migrationDiffers.
        mIgnoreButton->setButtonText ("OK");
        mIgnoreButton->setVisible (true);
        mCancelButton->setButtonText ("Cancel");
        mCancelButton->setVisible (false);
        mStartButton->setButtonText ("Overwrite");
        mStartButton->setVisible (false);
        break;
    // declined and presetManagerAsked land here: buttonClicked has already ended the modal state,
    // so there is nothing to redraw.
    default: break;
    }
    // Fitted to their boxes once their texts, fonts and places are all set.
    for (auto* label : { mMessageLabel.get(), mMessageLabel2.get() })
        if (auto* message = dynamic_cast<MessageTextLabel*> (label))
            message->refit();
    // One button answers Return: the one the window's focus order ends on
    // (Ignore, then Start), else Cancel; never two at once.
    auto* returnButton = mIgnoreButton->isVisible()  ? mIgnoreButton.get()
                         : mStartButton->isVisible() ? mStartButton.get()
                                                     : mCancelButton.get();
    // The buttons live through all pages, so the previous page's shortcut must go first. Return
    // moves from Start on the offered page to Cancel, shown as OK, on the error page.
    for (auto* button : { mCancelButton.get(), mStartButton.get(), mIgnoreButton.get() })
        button->clearShortcuts();
    returnButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
}

// The common end of a backup that can't start, breaks off or fails its check. The step and the
// reason are set before updateForStep, which draws the error page and fits the reason to its box.
void BackupAndMigrateStep1Window::failBackup (const juce::String& line)
{
    stopTimer();
    mBackupState = 0;
    mTask = 0;
    mEnv->setMigrationStep (backupFailed);
    mMessageLabel2->setText (line, juce::dontSendNotification);
    setWaitCursor (false);
    updateForStep();
}

void BackupAndMigrateStep1Window::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Read once, before a branch changes it: the same button means different things on different
    // pages.
    const int step = mEnv->migrationStep();
    if (button == mCancelButton.get())
    {
        // Cancel also works during a backup: polling stops and the window closes, while the saving
        // thread goes on to its own end.
        stopTimer();
        mEnv->setMigrationStep (declined);
        exitModalState (0);
    }
    else if (button == mStartButton.get() && step == offered)
    {
        mProgress = 0.0;
        // Matches the index reported before the first preset, so the stall clock runs from this
        // click: a device that never begins is given up after 10 seconds.
        mLastIndex = -1;
        mLastMove = juce::Time::getMillisecondCounter();
        mFailedAt = 0;
        setWaitCursor (true);
        mProgressBar->setVisible (true);
        // The step is still offered, so a second click would otherwise pass through this branch
        // again.
        mStartButton->setEnabled (false);
        // Must be set before the trigger, as handleAsyncUpdate picks its work by it. The start is
        // put off until this click has been handled.
        mTask = 1;
        triggerAsyncUpdate();
        startTimer (pollMs);
    }
    else if (button == mStartButton.get() && step == migrated)
    {
        // The result is 1, as for OK; the step is what tells the two choices apart.
        mEnv->setMigrationStep (presetManagerAsked);
        exitModalState (1);
    }
    else if (button == mIgnoreButton.get() && (step == migrated || step == migrationDiffers))
        exitModalState (1);
    else
        KestruneDialogWindow::buttonClicked (button);
    updateForStep();
}

void BackupAndMigrateStep1Window::handleAsyncUpdate()
{
    if (mTask == 1)
    {
        // State 1 lets timerCallback act; a refused start puts it back to 0 through failBackup.
        mBackupState = 1;
        if (! mEnv->startBackup())
            failBackup ("The presets backup could not start.");
        return;
    }
    if (mTask != 2)
        return;
    mBackupState = 2;
    // The check runs off the message thread, so its function captures the environment and not the
    // window; the second function alone touches the window.
    auto env = mEnv;
    mCheckCall.start (
        *this, [env] { return juce::var (env->verifyBackup (presetCount, 0)); },
        [this] (const juce::var& passed) { backupChecked ((bool) passed); });
}

void BackupAndMigrateStep1Window::backupChecked (bool passed)
{
    mTask = 0;
    mBackupState = 0;
    setWaitCursor (false);
    if (! passed)
    {
        failBackup ("The saved presets could not be checked.");
        return;
    }
    mEnv->setMigrationStep (updateRequested);
    // In other modes the request below is made without this call.
    if (mEnv->deviceMode() == 2)
        mEnv->enterUpdateMode();
    mEnv->setFirmwareUpdateRequested();
    updateForStep();
    exitModalState (1);
}

// The order of the tests matters: a lost device is reported before a failed run, and a failed run
// before a stall.
void BackupAndMigrateStep1Window::timerCallback()
{
    // Ticks that come before handleAsyncUpdate has begun the saving are ignored.
    if (mBackupState != 1)
        return;
    // An unplugged or silent device ends the wait; the presets saved
    // so far stay on the computer and the update is not requested.
    if (mEnv->deviceGone())
    {
        failBackup ("The device was disconnected during the backup.");
        return;
    }
    const auto now = juce::Time::getMillisecondCounter();
    if (mEnv->backupFailed())
    {
        // An unplug ends the backup's wait for a preset, sometimes before the
        // link has said the device is gone: give it a moment to say so.
        if (mFailedAt == 0)
            mFailedAt = now;
        // With the failure first seen at 20000, ticks return here until 21500; if deviceGone turns
        // true at 20400, the next tick reports the disconnection instead. The unsigned difference
        // stays right when the millisecond counter wraps.
        if (now - mFailedAt < (juce::uint32) goneGraceMs)
            return;
        failBackup ("Presets backup Error...");
        return;
    }
    const int index = mEnv->backupIndex();
    // Each change of index restarts the stall clock. As 98 also stands for the last preset, the
    // end of the run must follow within 10 seconds of the index reaching 98.
    if (index != mLastIndex)
    {
        mLastIndex = index;
        mLastMove = now;
    }
    else if (now - mLastMove > (juce::uint32) stallLimitMs)
    {
        failBackup ("The device stopped answering during the backup.");
        return;
    }
    // Index -1 gives 0, 0 gives 0.01 and 99 gives 1. The same index gives exactly the same value,
    // so the text and the repaint wait for a real change rather than come every 5 ms.
    const double progress = (index + 1) / (double) presetCount;
    if (progress != mProgress)
    {
        mProgress = progress;
        mMessageLabel2->setText ("Saving presets...", juce::dontSendNotification);
        repaint();
    }
    // The timer stops because the index no longer moves during the check, which would otherwise be
    // taken for a stall.
    if (index == lastPreset)
    {
        mMessageLabel2->setText ("Checking presets backup...", juce::dontSendNotification);
        mTask = 2;
        mBackupState = 2;
        stopTimer();
        triggerAsyncUpdate();
    }
}
