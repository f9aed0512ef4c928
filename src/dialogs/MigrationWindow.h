#pragma once

#include "dialogs/BackgroundCall.h"
#include "dialogs/KestruneDialogWindow.h"

#include <functional>

// Guides the critical firmware update of the Lumo family: saves and checks
// every preset, asks the device to restart in update mode, and reports the
// migration afterwards. Its state is the controller's migration step.
class BackupAndMigrateStep1Window : public KestruneDialogWindow, private juce::Timer, private juce::AsyncUpdater
{
public:
    enum Step
    {
        offered = 0,
        declined = 1,
        backupFailed = 4,
        updateRequested = 7,
        migrated = 9,
        migrationDiffers = 10,
        presetManagerAsked = 11
    };

    // What the window drives outside itself; tests give their own.
    struct Environment
    {
        virtual ~Environment() = default;
        virtual int migrationStep() = 0;
        virtual void setMigrationStep (int step) = 0;
        virtual int deviceType() = 0;
        virtual int deviceMode() = 0;
        virtual bool deviceGone() = 0;
        // Starts saving presets 0..99; false when it cannot start.
        virtual bool startBackup() = 0;
        // Index of the preset in work, -1 before the first; 99 once the last is in work.
        virtual int backupIndex() = 0;
        // The backup ended without every preset saved.
        virtual bool backupFailed() { return false; }
        // Called off the message thread.
        virtual bool verifyBackup (int count, int first) = 0;
        virtual void enterUpdateMode() = 0;
        virtual void setFirmwareUpdateRequested() = 0;
    };
    static std::unique_ptr<Environment> programEnvironment();
    // The program's backups still running, those of closed windows included,
    // and a bounded wait for their end (the program's last step before the
    // controller goes).
    static int backupsRunning();
    static bool waitForBackups (int timeoutMs);

    BackupAndMigrateStep1Window();
    explicit BackupAndMigrateStep1Window (std::unique_ptr<Environment> environment);
    ~BackupAndMigrateStep1Window() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void updateForStep();

    static juce::String deviceName (int deviceType);
    // The longest the backup may stand still on one preset.
    static constexpr int stallLimitMs = 10000;
    // How long a failed backup waits for the link to say the device is gone.
    static constexpr int goneGraceMs = 1500;
    static constexpr int pollMs = 5;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel, mMessageLabel2;
    std::unique_ptr<juce::TextButton> mCancelButton, mStartButton, mIgnoreButton;
    std::unique_ptr<juce::Label> mProgressLabel; // never created
    std::unique_ptr<juce::ProgressBar> mProgressBar;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void failBackup (const juce::String& line);
    void backupChecked (bool passed);

    // Shared with the backup check, which may outlive a window closed meanwhile.
    std::shared_ptr<Environment> mEnv;
    BackgroundCall mCheckCall;
    int mTask = 0, mBackupState = 0;
    double mProgress = 0.0;
    int mLastIndex = -1;
    juce::uint32 mLastMove = 0;
    juce::uint32 mFailedAt = 0; // when the backup was first seen failed (0: not yet)
};
