#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/MainTick.h"
#include "app/ShellCodes.h"
#include "app/ShellDialogs.h"
#include "base/FrameTimer.h"
#include "controller/ControllerAccess.h"
#include "controller/MainTraitement.h"
#include "dialogs/BackgroundCall.h"
#include "online/account/ConnectThread.h"
#include "online/DownloadUpdateThread.h"
#include "ui/DeviceWrite.h"
#include "ui/Navigator.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RemoteWindow;
class IdleComponent;
class HoverTooltips;

// The content of the main window: shows one page at a time, follows the
// device every 100 ms, and is the window's menu bar model and key listener.
class MainComponent : public juce::Component,
                      public juce::MenuBarModel,
                      public FrameTimer,
                      public juce::KeyListener,
                      public MainTraitement::Listener,
                      public DownloadUpdateThread::Listener,
                      public ConnectThread::Listener,
                      public Navigator
{
public:
    // Carries a window's number from its modal end to handleModalResult,
    // with the window itself, so the result handler knows which one ended.
    class EditorModalComponentManager : public juce::ModalComponentManager::Callback
    {
    public:
        EditorModalComponentManager (MainComponent* owner, int windowNumber, juce::Component* window = nullptr);
        void modalStateFinished (int result) override;

        juce::Component::SafePointer<MainComponent> mOwner;
        int mWindowNumber;
        juce::Component::SafePointer<juce::Component> mWindow;
    };

    // What a blocking dialog returns when the window is being closed.
    static constexpr int closedByShellResult = -2;

    explicit MainComponent (RemoteWindow* owner, std::unique_ptr<ShellDialogs> dialogs = createProgramDialogs(),
                            std::unique_ptr<ShellLauncher> launcher = createSystemLauncher());
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // Menu bar (MainComponentMenus.cpp)
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    int confirmLogOut();

    // The 100 ms state machine (MainComponentTick.cpp)
    void timerCallback() override;
    MainTickSnapshot takeSnapshot() const;
    // The main component takes the page's size (the window follows), and at
    // least the width its menu bar's names need: a narrower page stands in
    // the middle.
    void followPageSize();

    // Hotkeys (MainComponentKeys.cpp), heard as the window's key listener.
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    void deviceLinkReset() override {}
    // The update thread's end-of-run report (on its own thread).
    void downloadUpdateThreadFinished() override;
    // The account thread's end-of-check report (on its own thread): posted on.
    void connectThreadFinished (int requestId) override;
    // The check's outcome on the message thread (a ConnectResult).
    void connectCheckEnded (int requestId, int result);
    // The contacting window a background check showed is the window up.
    bool isConnectionWindowUp() const;

    // The roads that end the current page or the link. Each passes one gate:
    // while a write runs that the road would cut, the user is asked first.
    // A page change cuts the page's own write (a manager's queue, a firmware
    // update, a transfer into a memory slot); a road that changes the link
    // (another device, the firmware's update mode, the close) also cuts the
    // factory reset and an editor's upload into the sound played.
    enum class Road
    {
        none,
        page,
        device,
        firmware,
        close
    };
    // Runs goOn once nothing that road would cut runs, or once the user has
    // answered "... anyway". The question follows the writes as the close's
    // does; its other answer, or the writes' end, leaves everything as it was.
    // A road asked for while another waits for its answer changes nothing.
    void passGate (Road road, std::function<void()> goOn);
    // The road a menu's item takes: a new item ends the page unless listed
    // as one that does not.
    Road menuRoad (int topLevelMenuIndex, int menuItemID) const;

    // Pages: a change of page, through the gate.
    void setView (int view);
    // What the pages ask of the window (Navigator).
    int currentPage() const override { return mCurrentView; }
    // A request that would end the page shown passes the gate.
    void requestManager (int view, bool shown) override;
    bool isManagerRequested (int view) const override;
    // The page the tick keeps showing: a manager's request set, the others cleared.
    void requestPage (int view);
    void clearManagerRequests()
    {
        mTickState.mShowMemoryManager = mTickState.mShowPresetManager = mTickState.mShowSetupManager = false;
    }
    void coverPage() override;
    void uncoverPage() override;
    float guiSize() const override { return mGUISize; }
    // The cover over the page; null before the first page.
    juce::Component* getCover() const { return mTopComponent.get(); }
    juce::Component* getCurrentPage() const { return mCurrentPage.get(); }
    bool findNewerFirmwareFile();

    // Prompts and title (MainComponentPrompts.cpp)
    juce::String getWindowTitle() const;
    void setWindowTitle (const juce::String& title);
    int askDefaultCabinets();
    int runMigrationWindow();
    int showStoreUpgradeNotice() override;
    void setPageMouseCursor (const juce::MouseCursor& cursor);

    // Dialogs
    void openModalWindow (int windowNumber);
    int openDialogChain (int code);
    // The stored window ended (the callback says which window it was).
    void handleModalResult (int windowNumber, int result);
    void handleModalResult (int windowNumber, int result, juce::Component* endedWindow);
    bool checkOnlineAccess() override;
    void startConnectThread (int requestId) override;
    // Shows a window without blocking; its end reaches handleModalResult.
    // While the slot holds a window, the new one waits and follows it.
    void showWindowWithoutBlocking (std::unique_ptr<juce::Component> window, int dispatchCode);
    // Runs a window in a nested modal loop as the stored dialog. A window
    // shown without blocking stays open underneath and comes back after.
    int runStoredDialog (std::unique_ptr<juce::Component> window);
    bool isDialogOpen() const;
    int getNumWaitingWindows() const { return (int) mWaitingWindows.size(); }

    // Closing while a nested loop runs (a blocking dialog here or a page's
    // loop): the loops are ended first, and the window is deleted only once
    // they have returned (RemoteWindow waits for that).
    bool isRunningNestedLoop() const;
    void endNestedLoopsForClose();
    bool isCloseRequested() const { return mCloseRequested; }

    // A close the user asked for (the window manager, File > Exit, the
    // desktop's quit; MainComponentClose.cpp). While a write into the device
    // runs, the user is asked first: "Close anyway" goes on, the other answer
    // keeps the program open and the write going. The question follows the
    // writes: it names their steps as they go, and once none runs it is taken
    // down and the program stays open. Then the device is left as
    // leaveDeviceThen leaves it, and close runs. A request while one is under
    // way changes nothing.
    void askToClose (std::function<void()> close);
    // The device leaves the store as a page change leaves it and each channel's
    // quick preview as its "off" ends it; once that has gone out (within
    // storeLeaveBoundMs: a device that does not answer holds nothing) and a
    // Lumo's own cabinet is back in it (within storeCabinetBoundMs) next runs.
    // A leave the store page began is waited for the same way. With nothing to
    // leave, at once. A newer call while one waits replaces its next. A cabinet
    // that did not get back while the device is still there is said first:
    // the user may stay with the device (the close or the change is dropped).
    void leaveDeviceThen (std::function<void()> next);
    // The Device menu's choice and Page Up/Down: another device is chosen
    // only once the current one has been left so (the same one keeps what it
    // was left with); showIdle shows the idle page then, as the menu does.
    // While a write into the device runs, the user is asked first, as for a
    // close, and the question follows the writes the same way: "Change
    // anyway" changes, the other answer (or the writes' end) keeps the device.
    void chooseDevice (const ShellDevice& device, bool showIdle);
    // The writes into the device under way that a road would cut; without
    // one, those a close cuts.
    std::vector<DeviceWrite> runningWrites() const { return runningWrites (Road::close); }
    std::vector<DeviceWrite> runningWrites (Road road) const;
    // The question askToClose asks about those writes, the one a device
    // change asks, the one a page change asks and the firmware's update mode.
    static QuestionText closeQuestionText (const std::vector<DeviceWrite>& writes);
    static QuestionText changeQuestionText (const std::vector<DeviceWrite>& writes);
    static QuestionText pageQuestionText (const std::vector<DeviceWrite>& writes);
    static QuestionText firmwareQuestionText (const std::vector<DeviceWrite>& writes);
    static QuestionText questionText (Road road, const std::vector<DeviceWrite>& writes);
    // The end of File > Exit: the program quits, this component left in the
    // window (it goes after the controller).
    void quitLeavingThisComponent (const std::function<void()>& quit);
    // The question's answers: its left button keeps the program open (or
    // the device), the right one is "Close anyway" (or "Change anyway").
    static constexpr int anywayResult = 1;
    static constexpr int storeLeaveBoundMs = 1500;
    // A Lumo cabinet's upload over a slow link, after its download.
    static constexpr int storeCabinetBoundMs = 30000;
    // The question when the cabinet did not get back: its left button stays.
    static QuestionText storeCabinetQuestionText (const juce::String& deviceTitle, const juce::String& cabinet,
                                                  bool closing);

    // Where the user manual is looked for.
    static juce::File getUserManualFile();

    // A copy of currentGuiScale() (GuiScale.h, the one source) for this window.
    float mGUISize = 0.75f;
    // A page change asked for while a page ran its nested loop; -1: none.
    int mDeferredView = -1;
    // The page loop the tick watches, and whether a device was there when
    // the tick first saw it.
    int mWatchedLoopId = 0;
    bool mDeviceAtLoopStart = false;
    MainTickState mTickState;
    int mNewFirmwareMajor = 0, mNewFirmwareMinor = 0;
    IdleComponent* mIdleComponent = nullptr;
    std::unique_ptr<juce::Component> mUpdateSerialComponent;
    std::unique_ptr<juce::Component> mDialogWindow;
    EditorModalComponentManager* mModalCallback = nullptr;


private:
    class TickEffects;
    friend class TickEffects;

    bool isDeviceGone() const;
    bool* managerRequest (int view);
    // The menu bar's width, measured again only when its names change.
    int menuBarWidth();
    juce::String mMeasuredMenuNames;
    int mMenuBarWidth = 0;
    // Centres a dialog over this component, in it when it fits.
    void placeDialog (juce::Component& window);
    // The window is larger than this component on the screen.
    bool outgrows (const juce::Component& window) const;
    void putOverOnDesktop (juce::Component& window);
    // The stored window stays centred over this component, in it while it
    // fits, moved whole over it on the desktop once the page is smaller.
    void keepDialogWhole();
    // Every nested loop of the shell's dialogs runs here.
    int runBlocking (juce::Component& window);
    void showNextWaitingWindow();
    // Shows the page kind with no question: only past the gate, for a page
    // the device's state makes (its link lost, its update mode), and at the start.
    void showView (int view);
    // A page the tick chose from the requests: a change passes the gate.
    void showRequestedView (int view);
    // The requests as they stand for the page shown: what "Keep" leaves.
    void keepRequestsForPage();
    // A user's "... anyway" lets the cut go on without a second question
    // until the page changes or the next tick has run.
    bool isCutGranted (Road road) const;
    void runMenuCommand (int menuItemID, int topLevelMenuIndex);
    void selectDeviceCommand (int index);
    void managersCommand (int item);
    void userCommand (int item);
    void viewCommand (int item);
    void helpCommand (int item);
    // Runs a menu's command once the page is painted where the menu was.
    void afterPagePainted (std::function<void()> command);
    void runAfterPaint();
    void updateCommand (int item);
    void exitCommand();
    void changeDevice (const ShellDevice& device, bool showIdle);
    // The question about the writes under way, for the close or the change
    // that waits for it.
    QuestionText askedQuestionText (const std::vector<DeviceWrite>& writes) const;
    void showWriteQuestion (const std::vector<DeviceWrite>& writes);
    // A question window taken up without blocking; ended hears its answer.
    void enterQuestion (juce::Component& question, void (MainComponent::*ended) (int, juce::Component*));
    void enterWriteQuestion();
    void writeQuestionEnded (int result, juce::Component* question);
    void followWriteQuestion();
    void takeDownWriteQuestion();
    // "Close anyway" or "Change anyway": what waited goes on.
    void goOnAnyway();
    // The question goes unanswered by "anyway": nothing that waited goes on.
    void keepAsItWas();
    void storeLeaveTick();
    void askAboutStoreCabinet();
    void storeCabinetQuestionEnded (int result, juce::Component* question);
    // Says at once which other unit was left in the store (its link went, or
    // its leave was cut) and how to give it back its sound; once per visit.
    void tellUnitsLeftInTheStore();
    void inStoreNoticeEnded (int result, juce::Component* notice);
    // At the close: each plugged-in unit still owed its leave is linked and
    // given it (each within its bound, the wait shown), then next runs.
    void leaveOwedUnitsThen (std::function<void()> next);
    void owedLeaveTick (const juce::String& serial);
    // What the leave's wait waits for, over the covered page.
    void showLeaveWait();
    void closeNow();
    // The window stays whole over this component as the page's size changes;
    // retake enters its modal state again once it has moved to the desktop.
    void keepWhole (juce::Component& window, const std::function<void()>& retake);

    RemoteWindow* mOwner;
    // The page kind last applied by setView; -1 before the first.
    int mCurrentView = -1;
    // A command chosen from a menu, waiting for the page to be painted.
    std::function<void()> mAfterPaint;
    // Opens that window if the paint is held back. A member, so a pending
    // bound ends with the component instead of outliving it.
    struct PaintBound : juce::Timer
    {
        std::function<void()> onEnd;
        void timerCallback() override
        {
            stopTimer();
            onEnd();
        }
    } mPaintBound;
    std::unique_ptr<ShellDialogs> mDialogs;
    std::unique_ptr<ShellLauncher> mLauncher;
    std::unique_ptr<MainTickEffects> mTickEffects;
    std::unique_ptr<juce::Component> mCurrentPage;
    int mPageDeviceType = 0; // the device type mCurrentPage was built for
    std::unique_ptr<juce::Component> mTopComponent;
    std::unique_ptr<HoverTooltips> mTooltips;

    // Non-blocking windows a blocking dialog displaced from the slot, still open.
    std::vector<std::unique_ptr<juce::Component>> mSetAsideWindows;
    struct WaitingWindow
    {
        std::unique_ptr<juce::Component> window;
        int dispatchCode;
    };
    std::vector<WaitingWindow> mWaitingWindows;
    // The blocking dialogs running, innermost last.
    std::vector<juce::Component::SafePointer<juce::Component>> mBlockingWindows;
    // Calls onTick on its timer; a member, so it ends with the component.
    struct TickWatch : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    };
    bool mCloseRequested = false;
    // The close asked for, from the request until it runs or the user keeps
    // the program open; a device change asked for while writes run, until
    // the user answers; the question while it is up (one of them waits).
    std::function<void()> mCloseRequest;
    std::function<void()> mGateRequest;
    Road mGateRoad = Road::none;
    // The cut a user let go on, and the page it was given on.
    Road mGrantedRoad = Road::none;
    juce::Component::SafePointer<juce::Component> mGrantedPage;
    // The page whose write the user kept: the tick's own changes of page
    // wait for its end without asking again.
    juce::Component::SafePointer<juce::Component> mKeptPage;
    juce::String mKeptWrite;
    std::unique_ptr<juce::Component> mWriteQuestion;
    // Looks at the writes while the question is up, and the message it shows.
    TickWatch mWriteQuestionWatch;
    juce::String mWriteQuestionMessage;
    static constexpr int writeQuestionLookMs = 100;
    // Looks for the device's leave to have gone out; what runs after it, while
    // it waits.
    TickWatch mStoreLeave;
    juce::uint32 mStoreLeaveStart = 0;
    std::function<void()> mAfterLeave;
    bool mTickingBeforeLeave = false;
    std::unique_ptr<juce::Component> mStoreCabinetQuestion;
    std::unique_ptr<juce::Component> mLeaveWait, mInStoreNotice;
    juce::StringArray mToldInStore, mLeftAtClose;
    static constexpr int storeLeaveCheckMs = 10;
    // The window last shown without blocking and its dispatch code.
    juce::Component::SafePointer<juce::Component> mShownWindow;
    int mShownDispatchCode = WindowNone;
    // Made on the message thread, copied by the account thread's report.
    juce::Component::SafePointer<MainComponent> mSelf;
    // The migrated presets' check; its result comes back only while this lives.
    BackgroundCall mPresetCheckCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
