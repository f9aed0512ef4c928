#include "app/MainComponent.h"

#include "app/PageFactory.h"
#include "app/RemoteWindow.h"
#include "controller/FirmwareFiles.h"
#include "dialogs/DialogRunner.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/lookandfeel/ScreenPlacement.h"
#include "ui/lookandfeel/TextContrast.h"
#include "ui/widgets/HoverTooltips.h"
#include "ui/widgets/IdleComponent.h"

void MainComponent::coverPage()
{
    if (mTopComponent != nullptr)
        mTopComponent->setVisible (true);
}

void MainComponent::uncoverPage()
{
    if (mTopComponent != nullptr)
        mTopComponent->setVisible (false);
}

bool* MainComponent::managerRequest (int view)
{
    switch (view)
    {
    case ViewMemoryManager: return &mTickState.mShowMemoryManager;
    case ViewPresetManager: return &mTickState.mShowPresetManager;
    case ViewSetupManager: return &mTickState.mShowSetupManager;
    default: return nullptr;
    }
}

void MainComponent::requestManager (int view, bool shown)
{
    auto* request = managerRequest (view);
    if (request == nullptr || *request == shown)
        return;
    // The manager the tick shows for the requests (the first asked for, as it
    // reads them): one that leaves or takes the place of the page shown ends it.
    const auto managerFor = [this] (int changed, bool to)
    {
        for (const int v : { ViewMemoryManager, ViewPresetManager, ViewSetupManager })
            if (v == changed ? to : isManagerRequested (v))
                return v;
        return -1;
    };
    const bool managerShown = managerRequest (mCurrentView) != nullptr;
    const int before = managerFor (view, *request), after = managerFor (view, shown);
    const bool endsThePage = before != after && (managerShown || after >= 0);
    if (! endsThePage)
    {
        *request = shown;
        return;
    }
    passGate (Road::page,
              [this, view, shown]
              {
                  if (auto* r = managerRequest (view))
                      *r = shown;
              });
}

void MainComponent::keepRequestsForPage()
{
    switch (mCurrentView)
    {
    case ViewEditor:
    case ViewArcade:
    case ViewMemoryManager:
    case ViewPresetManager:
    case ViewSetupManager: requestPage (mCurrentView); break;
    default: break;
    }
    mTickState.mSerialWriterRequested = false;
}

void MainComponent::requestPage (int view)
{
    mTickState.mShowMemoryManager = view == ViewMemoryManager;
    mTickState.mShowPresetManager = view == ViewPresetManager;
    mTickState.mShowSetupManager = view == ViewSetupManager;
    mTickState.mRequestedView = view;
}

bool MainComponent::isManagerRequested (int view) const
{
    auto* request = const_cast<MainComponent*> (this)->managerRequest (view);
    return request != nullptr && *request;
}

//==============================================================================
MainComponent::EditorModalComponentManager::EditorModalComponentManager (MainComponent* owner, int windowNumber,
                                                                         juce::Component* window)
    : mOwner (owner), mWindowNumber (windowNumber), mWindow (window)
{
}

void MainComponent::EditorModalComponentManager::modalStateFinished (int result)
{
    auto* owner = mOwner.getComponent();
    // A window already deleted has nothing left to end.
    if (owner != nullptr && mWindow != nullptr)
        owner->handleModalResult (mWindowNumber, result, mWindow.getComponent());
}

//==============================================================================
MainComponent::MainComponent (RemoteWindow* owner, std::unique_ptr<ShellDialogs> dialogs,
                              std::unique_ptr<ShellLauncher> launcher)
    : FrameTimer (static_cast<juce::Component&> (*this)),
      mOwner (owner),
      mDialogs (std::move (dialogs)),
      mLauncher (std::move (launcher))
{
    auto* controller = MainTraitement::getInstance();
    mGUISize = currentGuiScale();
    setGuiScale (mGUISize);
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());

    mTooltips = std::make_unique<HoverTooltips> (*this, 500);
    // The dialog frames' links go through this window's launcher.
    dialogs::setLinkOpener ([launcher = mLauncher.get()] (const juce::URL& url) { launcher->openURL (url); });
    // A window whose page went stands over this one.
    screenplacement::setProgramWindow (this);

    mTickState.mUpdateCheckCounter = 0;
    clearManagerRequests();
    mTickState.mOpenWindowNumber = WindowNone;
    mTickState.mConnectResult = ConnectOutcomeNone;
    mTickState.mSerialWriterRequested = false;

    if (controller != nullptr)
        controller->onlineThreads().downloadUpdate.addListener (this);
    mSelf = this;
    if (controller != nullptr)
        controller->onlineThreads().connect.addListener (this);


    mTickState.mUpdateResultsReady = false;
    mTickState.mConnectionWindowShown = false;
    mTickState.mRequiredFirmwareOffered = false;

    // A fresh window starts from no page at all.
    mCurrentView = -1;
    showView (ViewIdle);

    addKeyListener (this);
    if (controller != nullptr)
        controller->addListener (this);

    startTimer (100);
}

MainComponent::~MainComponent()
{
    // First: waits for a report in progress, which only posts. The threads
    // go with the controller, and their lists with them.
    if (auto* controller = MainTraitement::getInstance())
        controller->onlineThreads().connect.removeListener (this);
    stopTimer();
    dialogs::setLinkOpener ({});
    if (screenplacement::programWindow() == this)
        screenplacement::setProgramWindow (nullptr);
    if (auto* controller = MainTraitement::getInstance())
        controller->onlineThreads().downloadUpdate.removeListener (this);
    // The controller may outlive this component (the close road): leave its list.
    if (auto* controller = MainTraitement::getInstance())
        controller->removeListener (this);
    removeKeyListener (this);

    mStoreLeave.stopTimer();
    mWriteQuestionWatch.stopTimer();
    mWriteQuestion.reset();
    mWaitingWindows.clear();
    mDialogWindow.reset();
    mSetAsideWindows.clear();
    mIdleComponent = nullptr;
    mUpdateSerialComponent.reset();
    mTopComponent.reset();
    mCurrentPage.reset();
    mTooltips.reset();
}

void MainComponent::paint (juce::Graphics& g)
{
    // Beside a page narrower than the menu bar, the dark of the pages.
    const bool margins = mCurrentPage != nullptr && mCurrentPage->getWidth() < getWidth();
    g.fillAll (margins ? textcontrast::pictureSurface : juce::Colour (0xffc4c5ca));
}

void MainComponent::resized()
{
    // The cover keeps the whole page unclickable at every GUI size.
    if (mTopComponent != nullptr)
        mTopComponent->setBounds (getLocalBounds());
    // The page changed under a window still open (a smaller one: the waiting
    // page while the link starts again): the user must see all of it.
    keepDialogWhole();
}

bool MainComponent::outgrows (const juce::Component& window) const
{
    return isShowing() && (window.getWidth() > getWidth() || window.getHeight() > getHeight());
}

void MainComponent::putOverOnDesktop (juce::Component& window)
{
    window.addToDesktop (0);
    screenplacement::placeOver (window, this);
    window.setVisible (true);
    window.toFront (true);
}

void MainComponent::placeDialog (juce::Component& window)
{
    // A window larger than the page goes on the desktop over it before it
    // turns modal: moving it there later would end its modal state.
    if (outgrows (window))
    {
        putOverOnDesktop (window);
        return;
    }
    addAndMakeVisible (window);
    window.setCentrePosition (getLocalBounds().getCentre());
}

void MainComponent::keepDialogWhole()
{
    if (auto* window = mDialogWindow.get())
    {
        // Only a window shown without blocking sees its page change: a
        // blocking one holds the page until its loop returns. Leaving this
        // component ends the window's modal state: it ends as still open,
        // which the dispatcher passes over, and is taken up again on the
        // desktop with the same dispatch code.
        const bool shown = mShownWindow.getComponent() == window && window->isCurrentlyModal (false);
        keepWhole (*window, shown ? std::function<void()> (
                                [this, window]
                                {
                                    mModalCallback = new EditorModalComponentManager (this, mShownDispatchCode, window);
                                    window->enterModalState (true, mModalCallback, false);
                                })
                                  : nullptr);
    }
    if (auto* question = mWriteQuestion.get())
        keepWhole (*question, [this] { enterWriteQuestion(); });
}

void MainComponent::keepWhole (juce::Component& window, const std::function<void()>& retake)
{
    if (window.isOnDesktop())
    {
        if (isShowing())
            screenplacement::placeOver (window, this);
        return;
    }
    if (window.getParentComponent() != this)
        return;
    if (! outgrows (window))
    {
        window.setCentrePosition (getLocalBounds().getCentre());
        return;
    }
    if (retake == nullptr)
        return;
    window.exitModalState (modalResultStillOpen);
    putOverOnDesktop (window);
    retake();
}

//==============================================================================
void MainComponent::setView (int view)
{
    if (view == mCurrentView)
        return showView (view);
    passGate (Road::page,
              [this, view]
              {
                  // The tick keeps to the page a command chose.
                  if (view == ViewEditor || view == ViewArcade || managerRequest (view) != nullptr)
                  {
                      clearManagerRequests();
                      if (auto* request = managerRequest (view))
                          *request = true;
                      mTickState.mRequestedView = view;
                  }
                  showView (view);
              });
}

void MainComponent::showRequestedView (int view)
{
    // A page whose write the user kept stays until the write ends; then the
    // tick's choice is made as usual.
    if (view != mCurrentView && mKeptPage != nullptr && mKeptPage == mCurrentPage.get())
    {
        const auto writes = runningWrites (Road::page);
        if (! writes.empty() && writes.front().what == mKeptWrite)
            return;
    }
    setView (view);
}

void MainComponent::showView (int view)
{
    // A page's nested loop still runs on the page: the change waits for it.
    if (PageModalScope::isActive())
    {
        if (view != mCurrentView)
            mDeferredView = view;
        return;
    }
    auto* controller = MainTraitement::getInstance();
    // Every page that takes the store page's place (a manager, the editor)
    // leaves the store first, as the page's own button does: the tick shows
    // the store page for as long as the store mode lasts. The idle page only
    // waits for a link.
    if (controller != nullptr && mCurrentView == ViewStore && view != ViewStore && view != ViewIdle
        && controller->vendoryActive())
        controller->leaveStore();
    const int deviceType = controller != nullptr ? controller->deviceType() : DeviceTypeNone;
    // A device that identified itself as the other family while the page was
    // still built for the type it was listed with (a switch the tick saw only
    // once it was done): the same view is built again for it. A listed type
    // not yet confirmed changes no page.
    const bool otherFamily = mCurrentPage != nullptr && mCurrentView != ViewIdle && controller != nullptr
                             && controller->identifiedType (controller->serialNumber()) == deviceType
                             && (isRXFamily (deviceType) || isLumoFamily (deviceType))
                             && isRXFamily (deviceType) != isRXFamily (mPageDeviceType);
    if (view != mCurrentView || otherFamily)
    {
        juce::MouseCursor::showWaitCursor();
        mCurrentView = view;
        mIdleComponent = nullptr;
        mCurrentPage.reset();
    }

    if (! isRXFamily (deviceType) && ! isLumoFamily (deviceType) && mCurrentView != ViewIdle)
        return;
    if (mCurrentPage != nullptr)
        return;

    mCurrentPage = createPage (mCurrentView, deviceType, mGUISize, *this);
    if (mCurrentPage == nullptr)
        return;
    mPageDeviceType = deviceType;
    if (mCurrentView == ViewIdle)
        mIdleComponent = static_cast<IdleComponent*> (mCurrentPage.get());

    addAndMakeVisible (*mCurrentPage);
    mCurrentPage->setWantsKeyboardFocus (true);
    mCurrentPage->grabKeyboardFocus();
    followPageSize();

    // One cover for the whole run: it goes over the new page, hidden, so a
    // page change made while it was shown leaves the new page clickable.
    if (mTopComponent == nullptr)
    {
        mTopComponent = std::make_unique<juce::Component> ("Transparent Top Component");
        mTopComponent->setMouseCursor (juce::MouseCursor::WaitCursor);
        addChildComponent (*mTopComponent);
    }
    mTopComponent->setVisible (false);
    mTopComponent->toFront (false);
    mTopComponent->setBounds (0, 0, getWidth(), getHeight());
    if (mUpdateSerialComponent != nullptr)
        mUpdateSerialComponent->toFront (false);
    // A window shown without blocking (the factory reset's progress) stays
    // over the page that replaced the one it opened on: it is what the user
    // answers, and it holds the input meanwhile.
    if (mDialogWindow != nullptr && mDialogWindow->getParentComponent() == this)
        mDialogWindow->toFront (false);
    if (mWriteQuestion != nullptr && mWriteQuestion->getParentComponent() == this)
        mWriteQuestion->toFront (false);

    // The new page is painted now: the controller's next tick may wait for the
    // link threads, and until a paint the resized window would show the old
    // page's pixels cut to the new size.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

bool MainComponent::findNewerFirmwareFile()
{
    mNewFirmwareMajor = mNewFirmwareMinor = 0;
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return false;
    const auto newest = FirmwareFiles::findNewest (controller->binariesFolder(), controller->deviceType());
    if (! newest.found)
        return false;
    mNewFirmwareMajor = newest.major;
    mNewFirmwareMinor = newest.minor;
    return FirmwareFiles::isNewer (newest.major, newest.minor, controller->firmwareVersionMajor(),
                                   controller->firmwareVersionMinor());
}

void MainComponent::downloadUpdateThreadFinished()
{
    mTickState.mUpdateResultsReady = true;
}

juce::File MainComponent::getUserManualFile()
{
    auto* controller = MainTraitement::getInstance();
    const auto root = controller != nullptr ? controller->folders().kestrune : juce::File();
    return root.getChildFile ("Docs").getChildFile ("EN_MANUAL_Brevion_Remote.pdf");
}

//==============================================================================
bool MainComponent::isDialogOpen() const
{
    return mDialogWindow != nullptr && mDialogWindow->isCurrentlyModal (false);
}

void MainComponent::showWindowWithoutBlocking (std::unique_ptr<juce::Component> window, int dispatchCode)
{
    if (window == nullptr || mCloseRequested)
        return;
    if (mDialogWindow != nullptr)
    {
        // The same window asked for again (a tick before the slot's report
        // arrived) is not shown twice.
        const bool known = std::any_of (mWaitingWindows.begin(), mWaitingWindows.end(),
                                        [dispatchCode] (const auto& w) { return w.dispatchCode == dispatchCode; })
                           || (mShownWindow == mDialogWindow.get() && mShownDispatchCode == dispatchCode);
        if (! known)
            mWaitingWindows.push_back ({ std::move (window), dispatchCode });
        return;
    }
    mDialogWindow = std::move (window);
    placeDialog (*mDialogWindow);
    mShownWindow = mDialogWindow.get();
    mShownDispatchCode = dispatchCode;
    mModalCallback = new EditorModalComponentManager (this, dispatchCode, mDialogWindow.get());
    mDialogWindow->enterModalState (true, mModalCallback, false);
}

void MainComponent::showNextWaitingWindow()
{
    if (mDialogWindow != nullptr || mWaitingWindows.empty() || ! mBlockingWindows.empty())
        return;
    auto next = std::move (mWaitingWindows.front());
    mWaitingWindows.erase (mWaitingWindows.begin());
    showWindowWithoutBlocking (std::move (next.window), next.dispatchCode);
}

int MainComponent::runBlocking (juce::Component& window)
{
    if (mCloseRequested)
        return closedByShellResult;
    mBlockingWindows.emplace_back (&window);
    int result;
    {
        // The page that asked stays until the loop returns; a lost device ends it as Cancel.
        PageModalScope scope (&window);
        result = mDialogs->runModal (window);
        if (scope.wasCancelled())
            result = PageModalScope::cancelResult;
    }
    mBlockingWindows.pop_back();
    return mCloseRequested ? closedByShellResult : result;
}

int MainComponent::runStoredDialog (std::unique_ptr<juce::Component> window)
{
    if (window == nullptr)
        return 0;
    if (mCloseRequested)
        return closedByShellResult;

    // A window shown without blocking stays alive and modal underneath; its
    // own end is told apart by handleModalResult.
    juce::Component* displaced = mDialogWindow.get();
    if (displaced != nullptr)
        mSetAsideWindows.push_back (std::move (mDialogWindow));

    mDialogWindow = std::move (window);
    auto* running = mDialogWindow.get();
    placeDialog (*running);
    const int result = runBlocking (*running);
    if (mDialogWindow.get() == running)
        mDialogWindow.reset();

    for (auto it = mSetAsideWindows.begin(); it != mSetAsideWindows.end(); ++it)
        if (it->get() == displaced && mDialogWindow == nullptr)
        {
            mDialogWindow = std::move (*it);
            mSetAsideWindows.erase (it);
            break;
        }
    showNextWaitingWindow();
    return result;
}

bool MainComponent::isRunningNestedLoop() const
{
    return ! mBlockingWindows.empty() || PageModalScope::isActive();
}

void MainComponent::endNestedLoopsForClose()
{
    mCloseRequested = true;
    stopTimer();
    // A close that did not come through askToClose (an interrupt) ends its
    // question too, and a device change that waited for an answer.
    mStoreLeave.stopTimer();
    mWriteQuestionWatch.stopTimer();
    mWriteQuestion.reset();
    mGateRequest = nullptr;
    // A menu's command still waiting for its paint opens nothing now.
    mAfterPaint = nullptr;
    mPaintBound.stopTimer();
    mWaitingWindows.clear();
    for (auto it = mBlockingWindows.rbegin(); it != mBlockingWindows.rend(); ++it)
        if (auto* window = it->getComponent())
            window->exitModalState (closedByShellResult);
    PageModalScope::cancelAll();
}

void MainComponent::openModalWindow (int windowNumber)
{
    if (mDialogWindow != nullptr)
        return;
    mTickState.mOpenWindowNumber = windowNumber;
    showWindowWithoutBlocking (mDialogs->createNumberedWindow (*this, windowNumber), windowNumber);
}

void MainComponent::handleModalResult (int windowNumber, int result)
{
    handleModalResult (windowNumber, result, mDialogWindow.get());
}

void MainComponent::handleModalResult (int windowNumber, int result, juce::Component* endedWindow)
{
    if (result == modalResultStillOpen || endedWindow == nullptr)
        return;
    if (endedWindow == mDialogWindow.get())
    {
        // A blocking dialog in the slot is deleted by its own opener.
        for (auto& blocking : mBlockingWindows)
            if (blocking.getComponent() == endedWindow)
                return;
        mDialogWindow.reset();
        mModalCallback = nullptr;
    }
    else
    {
        const auto it = std::find_if (mSetAsideWindows.begin(), mSetAsideWindows.end(),
                                      [endedWindow] (const auto& w) { return w.get() == endedWindow; });
        if (it == mSetAsideWindows.end())
            return; // not a window of this slot
        mSetAsideWindows.erase (it);
        // Its callback was the last one made; the framework deletes it now.
        mModalCallback = nullptr;
    }
    if (mCloseRequested)
        return;
    mDialogs->windowEnded (*this, windowNumber, result);
    showNextWaitingWindow();
}

int MainComponent::openDialogChain (int code)
{
    while (code == ChainSignIn || code == ChainSignInRequested)
    {
        auto window = mDialogs->createSignInWindow();
        if (window == nullptr)
            return code;
        const bool wasRunning = isTimerRunning();
        stopTimer();
        code = runStoredDialog (std::move (window));
        if (wasRunning && ! mCloseRequested)
            startTimer (100);
    }
    return code;
}

bool MainComponent::checkOnlineAccess()
{
    return mDialogs->checkOnlineAccess (*this);
}

void MainComponent::startConnectThread (int requestId)
{
    mDialogs->startConnectThread (*this, requestId);
}
