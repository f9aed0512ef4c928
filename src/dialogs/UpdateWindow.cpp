/*
 * Runs the update dialog from the offer to the hand-over. The constructor picks texts and controls
 * for the kind, and buttonClicked then starts a download, shows the installer's file or begins the
 * firmware hand-over. While there is something to wait for, a 50 ms timer polls the environment
 * for the download's verdict or for the device coming back in update mode. mKind, mDownloading and
 * the visibility of the restart picture tell the timer what it is waiting for. The download thread
 * and the controller are reached through Environment, whose program version comes first.
 */
#include "dialogs/UpdateWindow.h"

#include "controller/ControllerAccess.h"
#include "controller/FirmwareFiles.h"
#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "dialogs/QuestionWindows.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
constexpr int timerMs = 50;
// The device's first report must be at least this old before the device counts as back: 400 ms
// after it the answer is still no.
constexpr int deviceSettleMs = 1000;
// The restart instructions: two lines of text, then the picture above Later.
const juce::Rectangle<int> restartTextArea { 30, 52, 550, 46 };
constexpr int restartGap = 6, restartLaterTop = 280;

// For these types the program queues the update-mode message. With the others the user has to
// restart the device with its button held, so the window shows instructions and waits.
bool sendsUpdateModeItself (int deviceType)
{
    return deviceType == 3 || deviceType == 4 || deviceType == 6;
}

// The environment of the running program, on top of the download thread and the controller. There
// may be no controller instance, so what goes through controller() tests it and falls back to 0,
// false or no action.
class ProgramEnvironment : public UpdateWindow::Environment
{
public:
    DownloadItem applicationItem() override { return onlineThreads().downloadUpdate.getApplicationItem(); }
    DownloadItem firmwareItem (int index) override { return onlineThreads().downloadUpdate.getFirmwareItem (index); }
    void setApplicationStatus (int status) override
    {
        onlineThreads().downloadUpdate.setApplicationItemStatus (status);
    }
    // The status goes to item 0 alone, while timerCallback reads the status of each file by its
    // index.
    void setFirmwareStatus (int status) override { onlineThreads().downloadUpdate.setFirmwareItemStatus (0, status); }
    void startDownload (bool firmware) override
    {
        if (firmware)
            onlineThreads().downloadUpdate.requestFirmwareDownload();
        else
            onlineThreads().downloadUpdate.requestApplicationDownload();
        // The request above is recorded either way, but no new thread starts once the application
        // is quitting.
        if (! gApplicationQuitting)
            onlineThreads().downloadUpdate.startThread();
    }
    bool isDownloading() override { return onlineThreads().downloadUpdate.isThreadRunning(); }
    float downloadProgress() override { return onlineThreads().downloadUpdate.mProgress.load(); }
    int numFirmwareFiles() override { return getNumFirmwareFiles(); }
    int deviceType() override { return controller() != nullptr ? controller()->deviceType() : 0; }
    void enterUpdateMode() override { ControllerAccess::queueEnterUpdateMode(); }
    bool deviceBackInUpdateMode() override
    {
        // Several things must hold together: a controller, a known serial number, a device seen, a
        // first report that is old enough, and mode 1.
        auto* c = controller();
        if (c == nullptr || c->serialNumber().isEmpty() || ! c->deviceSeen())
            return false;
        const auto first = ControllerAccess::readFirstReportTime();
        // A time of 0 counts as no report yet; without this test the difference would be huge and
        // pass as settled.
        if (first == 0 || juce::Time::currentTimeMillis() - first < deviceSettleMs)
            return false;
        return c->deviceMode() == 1;
    }
    void setFirmwareUpdateRequested() override
    {
        if (auto* c = controller())
            c->setFirmwareUpdateRequested (true);
    }
    bool updateAlert() override { return controller() != nullptr && controller()->updateAlert(); }
    void setUpdateAlert (bool on) override
    {
        if (auto* c = controller())
        {
            c->setUpdateAlert (on);
            c->saveConfiguration();
        }
    }
    int foundFirmwareMajor() override { return newestFirmware().major; }
    int foundFirmwareMinor() override { return newestFirmware().minor; }
    void showFile (const juce::File& file) override { online::revealFile (file); }

private:
    static MainTraitement* controller() { return MainTraitement::getInstance(); }
    // Each call searches afresh, so asking for major and then minor runs findNewest twice. Without
    // a controller the result is a default-made version.
    static FirmwareFiles::Version newestFirmware()
    {
        if (auto* c = controller())
            return FirmwareFiles::findNewest (c->binariesFolder(), c->deviceType());
        return {};
    }
};
} // namespace

std::unique_ptr<UpdateWindow::Environment> UpdateWindow::programEnvironment()
{
    return std::make_unique<ProgramEnvironment>();
}

// The site is appended directly, so start must end with its own space, as "contact support at "
// does.
juce::String UpdateWindow::supportText (const char* start)
{
    return juce::String (start) + dialoglinks::supportSite;
}

UpdateWindow::UpdateWindow (int kind, bool showStartupToggle)
    : UpdateWindow (kind, showStartupToggle, programEnvironment())
{
}

// mEnv is set in the initialiser list because the body already reads it, for the toggle's state
// and for the versions and descriptions in the texts.
UpdateWindow::UpdateWindow (int kind, bool showStartupToggle, std::unique_ptr<Environment> environment)
    : KestruneDialogWindow ("Update Window"), mEnv (std::move (environment))
{
    const int w = contentWidth;
    mTitleLabel =
        dialogparts::makeLabel (*mContentArea, "Title", {}, mTitleFont, juce::Justification::centred, { 0, 23, w, 23 });
    mMessageLabel = dialogparts::makeLabel (*mContentArea, "Label", {}, mTextFont, juce::Justification::centredTop,
                                            { 70, 60, 470, 120 });
    hideSocialButtons();

    mChangeLogEditor = std::make_unique<juce::TextEditor> ("Change Log Text Editor");
    // Set before any text goes in, since a TextEditor applies its font to text added afterwards;
    // the change log is filled in near the end of the constructor.
    mChangeLogEditor->setFont (mTextFont);
    mChangeLogEditor->setIndents (4, 4);
    dialogparts::lightEditor (*mChangeLogEditor);
    mChangeLogEditor->setMultiLine (true, true);
    mChangeLogEditor->setReadOnly (true);
    mChangeLogEditor->setCaretVisible (false);
    mChangeLogEditor->setMouseCursor (juce::MouseCursor::NormalCursor);
    const auto scrollPicture =
        BrevionAssets::image (EmbeddedResources::scroll_up_png, EmbeddedResources::scroll_up_pngSize);
    // Half the width of the scroll picture, or 15 when that picture could not be loaded.
    mChangeLogEditor->setScrollBarThickness (scrollPicture.isValid() ? scrollPicture.getWidth() / 2 : 15);
    mChangeLogEditor->setBounds (70, 90, 470, 134);
    mContentArea->addAndMakeVisible (*mChangeLogEditor);

    // The bar keeps a reference to mProgress and draws whatever timerCallback writes there, so it
    // must not outlive this window. It starts hidden and appears on the first click on Download.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    mProgressBar->setBounds (130, 240, 350, 20);
    mContentArea->addChildComponent (*mProgressBar);
    // Lies on the same row as the progress bar (y 240, height 20), which is why showDownloadError
    // hides the bar when it sets a text here.
    mErrorLabel = dialogparts::makeLabel (*mContentArea, "Error label", {}, mTextFont, juce::Justification::centred,
                                          { 0, 240, w, 20 }, juce::Colours::red);
    // Keeps a long message at its normal letter width instead of squeezing it to fit.
    mErrorLabel->setMinimumHorizontalScale (1.0f);

    // Without the toggle the pointer stays null, so storeToggle and timerCallback test it before
    // use.
    if (showStartupToggle)
    {
        mStartupCheckToggle = std::make_unique<juce::ToggleButton> ("Toggle button");
        mStartupCheckToggle->setButtonText ("Check for update at startup");
        mStartupCheckToggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
        mStartupCheckToggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
        mStartupCheckToggle->setToggleState (mEnv->updateAlert(), juce::dontSendNotification);
        mStartupCheckToggle->setSize (200, 24);
        // The width has to be fitted to the text before the next line, which centres the toggle by
        // that width.
        mStartupCheckToggle->changeWidthToFitText();
        mStartupCheckToggle->setTopLeftPosition ((w + 2 - mStartupCheckToggle->getWidth()) / 2, 236);
        dialogparts::leaveReturnToShortcut (*mStartupCheckToggle);
        mContentArea->addAndMakeVisible (*mStartupCheckToggle);
    }

    mLaterButton = dialogparts::makeButton (*mContentArea, "Later", { 130, 270, 100, 24 }, this, false);
    mDownloadButton = dialogparts::makeButton (*mContentArea, "Download", { 380, 270, 100, 24 }, this, false);

    const auto reboot = BrevionAssets::image (EmbeddedResources::bootloader_png, EmbeddedResources::bootloader_pngSize);
    mRebootImage = std::make_unique<juce::ImageComponent> ("Reboot image");
    mRebootImage->setImage (reboot);
    const int rw = reboot.getWidth() / 2, rh = reboot.getHeight() / 2;
    // Provisional bounds at half the picture's size: showRestartInstructions computes new ones
    // before it makes the picture visible.
    mRebootImage->setBounds ((w + 2 - rw) / 2, 85, rw, rh);
    mContentArea->addChildComponent (*mRebootImage);

    // A required firmware is handled like one already on the computer from here on, so clicks and
    // the timer need no case of their own. The texts below still switch on the kind parameter,
    // which keeps the difference.
    mKind = kind == firmwareRequired ? firmwareOnComputer : kind;
    const auto app = mEnv->applicationItem();
    const auto firmware = mEnv->firmwareItem (0);
    juce::String title, message, changeLog;
    bool showChangeLog = true;
    switch (kind)
    {
    case applicationToDownload:
        title = "Brevion Remote update";
        message = "The new " + app.version + " Brevion Remote is available for download.";
        changeLog = app.description;
        break;
    case applicationOnComputer:
        title = "Brevion Remote update";
        message = "The " + app.version + " Brevion Remote is available on your computer.";
        changeLog = app.description;
        // An item on the computer may have no description, and an empty box would say nothing. The
        // download kinds show the box in either case.
        showChangeLog = changeLog.isNotEmpty();
        break;
    case firmwareToDownload:
        title = "Brevion firmware update";
        message = "The new " + firmware.version + " firmware version is available for download.";
        changeLog = firmware.description;
        break;
    case firmwareOnComputer:
        title = "Brevion firmware update";
        message = "The new " + firmware.version + " firmware version is available on your computer.";
        changeLog = firmware.description;
        showChangeLog = changeLog.isNotEmpty();
        break;
    case firmwareRequired:
        title = "Brevion firmware update";
        // The version comes from the firmware found by the environment, not from the download
        // item: major 2 and minor 5 read "2.5".
        message = "The new " + juce::String (mEnv->foundFirmwareMajor()) + "."
                  + juce::String (mEnv->foundFirmwareMinor())
                  + " firmware version is available on your computer and is required to run this version of the "
                    "Brevion Remote.";
        showChangeLog = false;
        break;
    case nothingFound:
        title = "Brevion Remote update";
        message = "No update available.";
        showChangeLog = false;
        break;
    default: showChangeLog = false; break;
    }
    mTitleLabel->setText (title, juce::dontSendNotification);
    mMessageLabel->setText (message, juce::dontSendNotification);
    mChangeLogEditor->setText (changeLog, false);
    mChangeLogEditor->setVisible (showChangeLog);
    if (kind == applicationOnComputer || kind == firmwareOnComputer || kind == firmwareRequired)
        mDownloadButton->setButtonText ("Install");
    if (kind == nothingFound)
    {
        mMessageLabel->setJustificationType (juce::Justification::centred);
        mDownloadButton->setVisible (false);
        mLaterButton->setButtonText ("OK");
        // The single button is centred at x 305 (255 + 50), midway between the outer edges of the
        // usual pair, 130 and 480.
        mLaterButton->setBounds (255, 270, 100, 24);
    }
}

// The timer stops first so that no tick meets a released control. The controls are then released
// by hand, the progress bar among them while the mProgress it refers to still exists.
UpdateWindow::~UpdateWindow()
{
    stopTimer();
    mConfirmation.reset();
    mRebootImage.reset();
    mProgressBar.reset();
    mProgressLabel.reset();
    mStartupCheckToggle.reset();
    mChangeLogEditor.reset();
    mDownloadButton.reset();
    mLaterButton.reset();
    mErrorLabel.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

void UpdateWindow::storeToggle()
{
    // Written only when the choice differs from the stored one, because setUpdateAlert also saves
    // the configuration.
    if (mStartupCheckToggle != nullptr && mStartupCheckToggle->getToggleState() != mEnv->updateAlert())
        mEnv->setUpdateAlert (mStartupCheckToggle->getToggleState());
}

// The instruction keeps two whole lines under the title; the picture takes
// the room left between them and the button, at its own proportions.
void UpdateWindow::showRestartInstructions()
{
    mMessageLabel->setBounds (restartTextArea);
    mMessageLabel->setText ("To proceed, please restart your Device while keeping the button \"PROGRAM\" pushed.",
                            juce::dontSendNotification);
    const auto picture = mRebootImage->getImage();
    // With the constants above, the picture starts at 52 + 46 + 6 = 104 and gets 280 - 6 - 104 =
    // 170 pixels of height.
    const int top = restartTextArea.getBottom() + restartGap, height = restartLaterTop - restartGap - top;
    // Multiplied before dividing, since whole-number division first would lose the proportions: a
    // 400 x 300 picture gives 400 * 170 / 300 = 226, not 170. The validity test also avoids
    // dividing by a height of 0.
    const int width = picture.isValid() ? picture.getWidth() * height / picture.getHeight() : 0;
    mRebootImage->setBounds ((contentWidth + 2 - width) / 2, top, width, height);
    mRebootImage->setVisible (true);
    mChangeLogEditor->setVisible (false);
    mDownloadButton->setVisible (false);
    mProgressBar->setVisible (false);
    mLaterButton->setBounds (255, restartLaterTop, 100, 24);
}

// Brings the window back to a state where Download can be clicked again. The timer is left
// running; with mDownloading false and the restart picture hidden, its ticks do nothing.
void UpdateWindow::showDownloadError (const juce::String& text)
{
    mDownloading = false;
    mLaterButton->setEnabled (true);
    mDownloadButton->setEnabled (true);
    mProgressBar->setVisible (false);
    mErrorLabel->setText (text, juce::dontSendNotification);
    setWaitCursor (false);
}

void UpdateWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Buttons other than these two are the base window's business, and clicking them leaves the
    // toggle's choice unstored.
    if (button != mLaterButton.get() && button != mDownloadButton.get())
    {
        KestruneDialogWindow::buttonClicked (button);
        return;
    }
    // Comes before the branches so that the startup choice is kept whether the user clicks Later
    // or Download.
    storeToggle();
    if (button == mLaterButton.get())
    {
        // Declining marks the item that was offered. mKind holds 3 for a required firmware too, so
        // that one is marked as well; with nothing found no status changes.
        if (mKind == firmwareToDownload || mKind == firmwareOnComputer)
            mEnv->setFirmwareStatus (DownloadItemDeclined);
        else if (mKind == applicationToDownload || mKind == applicationOnComputer)
            mEnv->setApplicationStatus (DownloadItemDeclined);
        stopTimer();
        exitModalState (0);
        return;
    }

    // Clears the message of an earlier failed attempt, which would otherwise share the row with
    // the bar shown next.
    mErrorLabel->setText ({}, juce::dontSendNotification);
    mProgressBar->setVisible (true);
    switch (mKind)
    {
    case firmwareOnComputer:
        // A device that can be switched by message needs no watching: the message is queued, the
        // request is set and the window closes at once with 0. Otherwise the window stays open and
        // the timer waits for the user's restart.
        if (sendsUpdateModeItself (mEnv->deviceType()))
        {
            mEnv->enterUpdateMode();
            mEnv->setFirmwareUpdateRequested();
            exitModalState (0);
        }
        else
        {
            showRestartInstructions();
            startTimer (timerMs);
        }
        break;
    case applicationOnComputer:
    {
        // Downloaded code is never run from here. The verified
        // file is shown so the user can install it after closing.
        const auto file = mEnv->applicationItem().file;
        mProgressBar->setVisible (false);
        mEnv->showFile (file);
        mMessageLabel->setText ("The verified installer is in the folder now shown:\n" + file.getFullPathName()
                                    + "\nClose the Brevion Remote, then open it to install the update.",
                                juce::dontSendNotification);
        mDownloadButton->setVisible (false);
        // The renamed button keeps its role: a click on it still takes the Later branch above and
        // ends the window with 0.
        mLaterButton->setButtonText ("Close");
        break;
    }
    case applicationToDownload:
    case firmwareToDownload:
        // Both buttons stay disabled during the run, so it can be neither started twice nor left
        // through Later. showDownloadError enables them again, and the restart instructions bring
        // Later back.
        mLaterButton->setEnabled (false);
        mDownloadButton->setEnabled (false);
        mEnv->startDownload (mKind == firmwareToDownload);
        mDownloading = true;
        // timerCallback subtracts this from the current counter without sign, so the result stays
        // right when the counter wraps: a start at 4294967000 and a reading of 1800 give 2096 ms.
        // The wait runs from the click, not from the end of the run.
        mDownloadStarted = juce::Time::getMillisecondCounter();
        startTimer (timerMs);
        break;
    default: break;
    }
}

void UpdateWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Takes the same path as a mouse click. JUCE ignores a triggered click on a disabled button,
    // so Return during a download starts no second one.
    mDownloadButton->triggerClick();
}

// Has no effect until the device is back, so it can be called on each tick. Here enterUpdateMode
// is not needed, as the device is already in that mode; only the request flag is set. The timer
// stops first so that no later tick ends the window again.
void UpdateWindow::waitForDeviceInUpdateMode()
{
    if (mEnv->deviceBackInUpdateMode())
    {
        stopTimer();
        mEnv->setFirmwareUpdateRequested();
        exitModalState (1);
    }
}

void UpdateWindow::askFirmwareConfirmation()
{
    // Our own window in place of a native box; its answer comes back through
    // a callback that finds this window only while it exists.
    auto question = std::make_unique<KestruneYesNoMessageWindow> (
        "Firmware update", "Firmware update", "Firmware update : Do you want to proceed ?", "Cancel", "OK");
    // Centred over this window, which stays open beneath the question until the answer is handled.
    question->showCentredOver (this);
    juce::Component::SafePointer<UpdateWindow> safe (this);
    question->enterModalState (true,
                               juce::ModalCallbackFunction::create (
                                   [safe] (int answer)
                                   {
                                       auto* self = safe.getComponent();
                                       if (self == nullptr)
                                           return;
                                       // Only 1 goes ahead; another value, such as 0 from a
                                       // dismissed question, counts as declined.
                                       if (answer == 1)
                                       {
                                           self->mEnv->enterUpdateMode();
                                           self->mEnv->setFirmwareUpdateRequested();
                                       }
                                       else
                                           self->mEnv->setFirmwareStatus (DownloadItemDeclined);
                                       // The question is released in a later message, not inside
                                       // its own modal callback. The window may go away in
                                       // between, so the pointer is tested again. It ends with 1
                                       // after either answer, since the download itself has
                                       // finished.
                                       juce::MessageManager::callAsync (
                                           [safe]
                                           {
                                               if (auto* s = safe.getComponent())
                                               {
                                                   s->mConfirmation.reset();
                                                   s->exitModalState (1);
                                               }
                                           });
                                   }),
                               false);
    // enterModalState returns at once, so the question must be kept alive here until it is
    // answered. It was told not to delete itself on dismissal, which leaves mConfirmation as its
    // one owner.
    mConfirmation = std::move (question);
}

// Each tick handles one of three waits: for the device when the firmware was already on the
// computer, for the device after a firmware download, or for the download itself. The first two
// are sorted out before any progress is read.
void UpdateWindow::timerCallback()
{
    if (mKind == firmwareOnComputer)
    {
        waitForDeviceInUpdateMode();
        return;
    }
    if (! mDownloading)
    {
        // Once a firmware download is done, the visible restart picture is the sign that the
        // device is awaited. After a failed download it is hidden and the tick ends here.
        if (mRebootImage->isVisible())
            waitForDeviceInUpdateMode();
        return;
    }

    setWaitCursor (true);
    mProgress = mEnv->downloadProgress();
    // The toggle starts at y 236 and would cover the bar at y 240. Its state was already stored by
    // the click that started the download.
    if (mStartupCheckToggle != nullptr)
        mStartupCheckToggle->setVisible (false);

    // A run that ended without marking the item counts as failed once the
    // thread has had time to write its verdict.
    const bool runOver =
        ! mEnv->isDownloading()
        && juce::Time::getMillisecondCounter() - mDownloadStarted > (juce::uint32) downloadVerdictWaitMs;

    if (mKind == applicationToDownload)
    {
        // Read once, so that the tests below judge the same value. Ready alone does not close the
        // window: mProgress was taken earlier in this tick and may still be 0.98, in which case a
        // later tick finds 1.0 and closes it.
        const auto status = mEnv->applicationItem().status;
        if (status == DownloadItemFailed || (runOver && status != DownloadItemReady))
            showDownloadError (supportText ("Download error. Please try again or contact support at "));
        else if (status == DownloadItemReady && mProgress == 1.0)
        {
            stopTimer();
            mDownloading = false;
            exitModalState (1);
        }
        return;
    }

    if (mEnv->firmwareItem (0).kind != DownloadItemFirmware)
        return;
    const int n = mEnv->numFirmwareFiles();
    // Every file has to be ready, while one failure is enough: Ready, Ready, Failed leaves
    // downloaded false and failed true, which ends the wait below.
    bool downloaded = true;
    bool failed = false;
    for (int i = 0; i < n; ++i)
    {
        const int status = mEnv->firmwareItem (i).status;
        downloaded = downloaded && status == DownloadItemReady;
        failed = failed || status == DownloadItemFailed;
    }
    if (! downloaded)
    {
        // A failure of any file, or a run that ended without one, ends the wait.
        if (failed || runOver)
            showDownloadError (supportText ("Firmware download error. Please try again or contact support at "));
        return;
    }
    // From here on a tick no longer judges the download and can only wait for the device.
    mDownloading = false;
    if (sendsUpdateModeItself (mEnv->deviceType()))
    {
        // The answer arrives through the question's callback, so there is nothing left to poll.
        stopTimer();
        setWaitCursor (false);
        askFirmwareConfirmation();
        return;
    }
    // The timer keeps running here, and its next ticks see the picture and go on asking for the
    // device. Later is enabled again so that the user can leave without restarting it.
    showRestartInstructions();
    mLaterButton->setEnabled (true);
    setWaitCursor (false);
    // Asked at once instead of on the next tick. It comes last because it may end the window.
    waitForDeviceInUpdateMode();
}
