#include "app/MainComponent.h"

#include "app/PageFactory.h"
#include "app/RemoteWindow.h"
#include "controller/FirmwareFiles.h"
#include "online/OnlineGlobals.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/widgets/IdleComponent.h"

int gCurrentView = -1;
bool gShowMemoryManager = false, gShowPresetManager = false, gShowSetupManager = false;
juce::Component::SafePointer<juce::Component> gTransparentTopComponent;

void showTransparentTopComponent()
{
    if (auto* top = gTransparentTopComponent.getComponent())
        top->setVisible (true);
}

void hideTransparentTopComponent()
{
    if (auto* top = gTransparentTopComponent.getComponent())
        top->setVisible (false);
}

//==============================================================================
MainComponent::EditorModalComponentManager::EditorModalComponentManager (MainComponent* owner, int windowNumber)
    : mOwner (owner), mWindowNumber (windowNumber)
{
}

void MainComponent::EditorModalComponentManager::modalStateFinished (int result)
{
    if (auto* owner = mOwner.getComponent())
        owner->handleModalResult (mWindowNumber, result);
}

//==============================================================================
MainComponent::MainComponent (RemoteWindow* owner, std::unique_ptr<ShellDialogs> dialogs,
                              std::unique_ptr<ShellLauncher> launcher)
    : mOwner (owner), mDialogs (std::move (dialogs)), mLauncher (std::move (launcher))
{
    auto* controller = MainTraitement::getInstance();
    if (controller != nullptr)
        mGUISize = controller->mGUISize;
    auto* brevionLook = BrevionLookAndFeel::getInstance();
    brevionLook->mScaleFactor = mGUISize;
    juce::LookAndFeel::setDefaultLookAndFeel (brevionLook);

    mTooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 500);

    mTickState.mUpdateCheckCounter = 0;
    gShowMemoryManager = gShowPresetManager = gShowSetupManager = false;
    mTickState.mOpenWindowNumber = -1;
    mTickState.mConnectResult = -1;
    mTickState.mSerialWriterRequested = false;

    gDownloadUpdateThread.addListener (this);


    mTickState.mUpdateResultsReady = false;
    mTickState.mConnectionWindowShown = false;
    mTickState.mRequiredFirmwareOffered = false;

    // A fresh window starts from no page at all.
    gCurrentView = -1;
    setView (ViewIdle);

    addKeyListener (this);
    if (controller != nullptr)
        controller->addListener (this);

    startTimer (100);
}

MainComponent::~MainComponent()
{
    stopTimer();
    gDownloadUpdateThread.removeListener (this);
    // The controller may outlive this component (the close road): leave its list.
    if (auto* controller = MainTraitement::getInstance())
        controller->removeListener (this);
    removeKeyListener (this);

    mDialogWindow.reset();
    mIdleComponent = nullptr;
    mUpdateSerialComponent.reset();
    mTopComponent.reset();
    mCurrentPage.reset();
    mTooltipWindow.reset();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffc4c5ca));
}

void MainComponent::resized()
{
    if (mDialogWindow != nullptr)
        mDialogWindow->setCentrePosition (getLocalBounds().getCentre());
}

//==============================================================================
void MainComponent::setView (int view)
{
    if (view != gCurrentView)
    {
        juce::MouseCursor::showWaitCursor();
        gCurrentView = view;
        mIdleComponent = nullptr;
        mCurrentPage.reset();
    }

    auto* controller = MainTraitement::getInstance();
    const int deviceType = controller != nullptr ? controller->mDeviceType.load() : DeviceTypeNone;
    if (! isRXFamily (deviceType) && ! isLumoFamily (deviceType) && gCurrentView != ViewIdle)
        return;
    if (mCurrentPage != nullptr)
        return;

    mCurrentPage = createPage (gCurrentView, deviceType, mGUISize);
    if (mCurrentPage == nullptr)
        return;
    if (gCurrentView == ViewIdle)
        mIdleComponent = static_cast<IdleComponent*> (mCurrentPage.get());

    addAndMakeVisible (*mCurrentPage);
    mCurrentPage->setTopLeftPosition (0, 0);
    mCurrentPage->setWantsKeyboardFocus (true);
    mCurrentPage->grabKeyboardFocus();
    setSize (mCurrentPage->getWidth(), mCurrentPage->getHeight());

    // One cover for the whole run: it goes over the new page, hidden, so a
    // page change made while it was shown leaves the new page clickable.
    if (mTopComponent == nullptr)
    {
        mTopComponent = std::make_unique<juce::Component> ("Transparent Top Component");
        mTopComponent->setMouseCursor (juce::MouseCursor::WaitCursor);
        addChildComponent (*mTopComponent);
        gTransparentTopComponent = mTopComponent.get();
    }
    mTopComponent->setVisible (false);
    mTopComponent->toFront (false);
    mTopComponent->setBounds (0, 0, getWidth(), getHeight());
    if (mUpdateSerialComponent != nullptr)
        mUpdateSerialComponent->toFront (false);
}

bool MainComponent::findNewerFirmwareFile()
{
    mNewFirmwareMajor = mNewFirmwareMinor = 0;
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return false;
    const auto newest = FirmwareFiles::findNewest (controller->mBinariesFolder, controller->mDeviceType);
    if (! newest.found)
        return false;
    mNewFirmwareMajor = newest.major;
    mNewFirmwareMinor = newest.minor;
    return FirmwareFiles::isNewer (newest.major, newest.minor, controller->mFirmwareVersionMajor,
                                   controller->mFirmwareVersionMinor);
}

void MainComponent::downloadUpdateThreadFinished()
{
    mTickState.mUpdateResultsReady = true;
}

juce::File MainComponent::getUserManualFile()
{
    return gKestruneFolder.getChildFile ("Docs").getChildFile ("EN_MANUAL_Brevion_Remote.pdf");
}

//==============================================================================
bool MainComponent::isDialogOpen() const
{
    return mDialogWindow != nullptr && mDialogWindow->isCurrentlyModal (false);
}

void MainComponent::showWindowWithoutBlocking (std::unique_ptr<juce::Component> window, int dispatchCode)
{
    if (window == nullptr)
        return;
    mDialogWindow = std::move (window);
    addAndMakeVisible (*mDialogWindow);
    mDialogWindow->setCentrePosition (getLocalBounds().getCentre());
    mModalCallback = new EditorModalComponentManager (this, dispatchCode);
    mDialogWindow->enterModalState (true, mModalCallback, false);
}

int MainComponent::runStoredDialog (std::unique_ptr<juce::Component> window)
{
    if (window == nullptr)
        return 0;
    mDialogWindow = std::move (window);
    addAndMakeVisible (*mDialogWindow);
    mDialogWindow->setCentrePosition (getLocalBounds().getCentre());
    const int result = mDialogs->runModal (*mDialogWindow);
    mDialogWindow.reset();
    return result;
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
    if (result == -1)
        return;
    mDialogWindow.reset();
    mModalCallback = nullptr;
    mDialogs->windowEnded (*this, windowNumber, result);
}

int MainComponent::openDialogChain (int code)
{
    while (code == 8 || code == 20)
    {
        auto window = mDialogs->createSignInWindow();
        if (window == nullptr)
            return code;
        const bool wasRunning = isTimerRunning();
        stopTimer();
        code = runStoredDialog (std::move (window));
        if (wasRunning)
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
