#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/FrameTimer.h"
#include "controller/FirmwareFiles.h"
#include "dialogs/DialogRunner.h"
#include "setup/FirmwareLink.h"
#include "ui/DeviceWrite.h"

#include <functional>
#include <memory>

// The manual firmware update page: offers the newest firmware file of the
// connected model found in the binaries folder and sends it to a device in
// update mode. The files are read and checked when the update starts and
// held by the page until the device has taken them; the outcome shown is the
// device's own end of the transfer this page started, or a failure. An
// RX-family device that answered the last frame of the second part has the
// whole firmware and is asked for its restart, whether it reports the end or
// not. An update that ended without the device taking it whole leaves a window
// of its own, which outlives the page (a device lost takes the page away).
// From the start of an update until it ends, the controller keeps it with the
// program's settings, and the page shown for that device later, after a new
// start too, says that its last update did not finish.
class BrevionUpdateComponent : public juce::Component,
                               public DeviceWritingPage,
                               private FrameTimer,
                               private juce::Button::Listener
{
public:
    // What the page reads of the controller, copied at each search and tick.
    struct DeviceFacts
    {
        int deviceType = 0;
        juce::String serial;
        int firmwareMajor = 255, firmwareMinor = 255;
        juce::File binariesFolder;
        bool lastUpdateUnfinished = false;
        static DeviceFacts fromController();
    };

    BrevionUpdateComponent();
    // For tests: the link and the facts come from the caller.
    BrevionUpdateComponent (FirmwareLink& link, std::function<DeviceFacts()> facts, bool updateRequested);
    ~BrevionUpdateComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    enum class Phase
    {
        offering,
        sendingFirst,
        pausingBetweenParts,
        sendingSecond,
        done,
        failed
    };
    Phase getPhase() const { return mPhase; }
    double getProgress() const { return mProgress; }
    juce::String getText() const { return mUpdateLabel->getText(); }
    bool isButtonShown() const { return mUpdateButton->isVisible(); }
    bool isProgressShown() const { return mProgressBar->isVisible(); }
    bool isUnfinishedNoteShown() const { return mNoteLabel->isVisible(); }
    const FirmwareFiles::Version& offered() const { return mOffer; }

    // From the click until the device has taken every part.
    DeviceWrite runningWrite() const override;

    // One tick (the timer runs it every 50 ms); now in ms.
    void tick (juce::int64 now);
    void clickUpdate();

    static constexpr int tickMs = 50;
    static constexpr int pauseBetweenPartsMs = 1000;
    // With nothing offered the folder is searched again when it changes, and
    // at least this often (a file written in place changes only itself).
    static constexpr int searchEveryTicks = 20;

    static juce::String versionText (int major, int minor);
    static constexpr const char* unfinishedNote = "The last firmware update did not finish.";
    // What the musician does after an update that did not finish: the link was
    // lost, or the device is there and stopped answering.
    static constexpr const char* installOnceConnected = "install the firmware again once the Brevion is connected";
    static constexpr const char* restartAndInstall = "restart the Brevion, then install the firmware again";
    // The window an update that did not finish leaves behind.
    static dialogs::MessageRequest unfinishedRequest (const juce::String& why,
                                                      const juce::String& whatToDo = installOnceConnected);

private:
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void searchFirmwareFiles();
    bool folderMayHaveChanged (const DeviceFacts& facts) const;
    void followTransfer (juce::int64 now);
    void showOffer();
    void fail (const juce::String& why, const juce::String& whatToDo);
    // Confirmed: the device reported the end of the last part. Unconfirmed,
    // the page still follows the transfer for that end.
    void finish (bool confirmed);
    void awaitEnd();
    bool lastPartEnded (const FirmwareLink::Outcome& outcome) const;
    bool deviceTookItAll (const FirmwareLink::Outcome& outcome) const;
    void leaveUnfinished (const juce::String& why, const juce::String& whatToDo);
    void keepUnfinished();
    void forgetUnfinished();
    // The device took the last frame without reporting the end: the update
    // counts as unfinished until the device runs normally with its version.
    void awaitConfirmation();
    bool readWhole (const juce::File& file, juce::MemoryBlock& data, int minimumBytes) const;

    FirmwareLink& mLink;
    std::function<DeviceFacts()> mFacts;
    DeviceFacts mSearched;
    bool mSearchedOnce = false;
    // The folder as the last search found it, and when that search began
    // (nanoseconds of the wall clock, as the file system stamps folders).
    struct FolderStamp
    {
        bool exists = false;
        juce::int64 inode = 0, modified = 0;
        bool operator== (const FolderStamp&) const = default;
    };
    static FolderStamp stampOf (const juce::File& folder);
    FolderStamp mSearchedStamp;
    juce::int64 mSearchStart = 0;
    int mTicksSinceSearch = 0;
    bool mUpdateStarted = false;
    Phase mPhase = Phase::offering;
    // Done, and the device's end of the last part not seen yet.
    bool mAwaitingEnd = false;
    double mProgress = 0.0;
    juce::int64 mPauseEnd = 0;
    // The identity of the transfer this page started last (0: none).
    int mTransfer = 0;
    FirmwareFiles::Version mOffer;
    // The files as read at the click, kept until the device has taken them.
    juce::MemoryBlock mFirstPart, mSecondPart;
    juce::String mPartName;

    juce::Image mBackgroundImage;
    std::unique_ptr<juce::ProgressBar> mProgressBar;
    std::unique_ptr<juce::Label> mUpdateLabel, mWarningTitleLabel, mWarningTextLabel, mNoteLabel;
    std::unique_ptr<juce::ImageButton> mUpdateButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionUpdateComponent)
};
