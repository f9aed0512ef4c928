#pragma once

#include "dialogs/KestruneDialogWindow.h"
#include "online/DownloadUpdateThread.h"

#include <functional>

// Offers an application or firmware update, runs its download and hands a
// firmware to the device. Kinds: 0 application to download, 1 application
// on the computer, 2 firmware to download, 3 firmware on the computer,
// 4 firmware this version needs (kept as 3), 5 nothing found. Results: 0
// Later/OK, 1 download finished or the device is back in update mode.
// A downloaded application is never started: the window shows its file.
class UpdateWindow : public KestruneDialogWindow, private juce::Timer
{
public:
    enum Kind
    {
        applicationToDownload = 0,
        applicationOnComputer = 1,
        firmwareToDownload = 2,
        firmwareOnComputer = 3,
        firmwareRequired = 4,
        nothingFound = 5
    };

    // What the window reads and changes outside itself; tests give their own.
    struct Environment
    {
        virtual ~Environment() = default;
        virtual DownloadItem applicationItem() = 0;
        virtual DownloadItem firmwareItem (int index) = 0;
        virtual void setApplicationStatus (int status) = 0;
        virtual void setFirmwareStatus (int status) = 0;
        virtual void startDownload (bool firmware) = 0;
        virtual bool isDownloading() = 0;
        virtual float downloadProgress() = 0;
        virtual int numFirmwareFiles() = 0;
        virtual int deviceType() = 0;
        virtual void enterUpdateMode() = 0; // queues the update-mode message, sets the request flag
        virtual bool deviceBackInUpdateMode() = 0;
        virtual void setFirmwareUpdateRequested() = 0;
        virtual bool updateAlert() = 0;
        virtual void setUpdateAlert (bool on) = 0; // and saves the configuration
        virtual int foundFirmwareMajor() = 0;
        virtual int foundFirmwareMinor() = 0;
        virtual void showFile (const juce::File& file) = 0;
    };
    static std::unique_ptr<Environment> programEnvironment();

    UpdateWindow (int kind, bool showStartupToggle);
    UpdateWindow (int kind, bool showStartupToggle, std::unique_ptr<Environment> environment);
    ~UpdateWindow() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    int getKind() const noexcept { return mKind; }
    // The firmware confirmation, while it is asked.
    juce::Component* getConfirmation() const noexcept { return mConfirmation.get(); }

    static juce::String supportText (const char* start);

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel, mErrorLabel;
    std::unique_ptr<juce::TextButton> mLaterButton, mDownloadButton;
    std::unique_ptr<juce::TextEditor> mChangeLogEditor;
    std::unique_ptr<juce::ToggleButton> mStartupCheckToggle;
    std::unique_ptr<juce::Label> mProgressLabel; // never created
    std::unique_ptr<juce::ProgressBar> mProgressBar;
    std::unique_ptr<juce::ImageComponent> mRebootImage;

    // A download whose run ended without a verdict counts as failed after this.
    static constexpr int downloadVerdictWaitMs = 2000;

private:
    void timerCallback() override;
    void storeToggle();
    void showRestartInstructions();
    void showDownloadError (const juce::String& text);
    void askFirmwareConfirmation();
    void waitForDeviceInUpdateMode();

    std::unique_ptr<Environment> mEnv;
    double mProgress = 0.0;
    int mKind = 0;
    bool mDownloading = false;
    juce::uint32 mDownloadStarted = 0;
    std::unique_ptr<juce::Component> mConfirmation;
};
