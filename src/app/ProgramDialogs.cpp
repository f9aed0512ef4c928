/*
 * Builds the program's windows for the shell, runs them modally and turns their results into
 * further steps. The factory reset is a chain: windowEnded reads the number and result of the
 * window that closed, calls a hook where the reset itself must start or stop, and asks the main
 * component to open the next window. Online access is checked in two ways: checkOnlineAccess
 * blocks behind a contacting window until an answer or a cancel, while startConnectThread does not
 * wait for the answer. createProgramDialogs supplies an account and controller-backed hooks where
 * the caller gave none.
 */
#include "app/ShellDialogs.h"

#include "app/MainComponent.h"
#include "controller/ControllerAccess.h"
#include "controller/DeviceCheckSequence.h"
#include "dialogs/AccountService.h"
#include "dialogs/BackgroundCall.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/ShellWindows.h"
#include "dialogs/SignInWindow.h"
#include "dialogs/UpdateWindow.h"
#include "online/account/ConnectThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"

// The program's windows behind the shell's seam.
static_assert (shellwindows::resetCancelled == WindowFactoryResetCancelled
                   && shellwindows::resetIntroduction == WindowFactoryResetIntro
                   && shellwindows::resetSucceeded == WindowFactoryResetDone,
               "the tick tells the factory reset's windows by these numbers");

namespace
{
// Results of the contacting window in checkOnlineAccess. The offset keeps an answer of 0, which
// ends the window with 10, apart from a cancel, which ends it with 0.
enum CheckOutcome
{
    checkCancelled = 0,
    // The contacting window ends with this plus the check's result.
    checkAnswered = 10
};

// One sign is enough: no controller, an empty serial number or no device type. The reset's
// progress window gets this as its test, and windowEnded asks it again after a stop.
bool deviceGone()
{
    auto* controller = MainTraitement::getInstance();
    return controller == nullptr || controller->serialNumber().isEmpty() || controller->deviceType() == DeviceTypeNone;
}

class ProgramDialogs : public ShellDialogs
{
public:
    ProgramDialogs (std::shared_ptr<AccountService> account, ProgramDialogHooks hooks)
        : mAccount (std::move (account)), mHooks (std::move (hooks))
    {
    }

    std::unique_ptr<juce::Component> createUpdateWindow (int kind, bool showStartupToggle) override
    {
        return std::make_unique<UpdateWindow> (kind, showStartupToggle);
    }

    std::unique_ptr<juce::Component> createCheckInternetWindow (int mode) override
    {
        return std::make_unique<CheckInternetWindow> (mode);
    }

    std::unique_ptr<juce::Component> createNumberedWindow (MainComponent&, int windowNumber) override
    {
        using namespace shellwindows;
        // May be null; the windows below then get an empty device title or device type 0.
        auto* controller = MainTraitement::getInstance();
        switch (windowNumber)
        {
        // Mode 1 is the window without a connection; mode 0, used further down, is the contacting
        // one.
        case noConnection: return std::make_unique<CheckInternetWindow> (1);
        case connectionError: return makeConnectionErrorWindow();
        case resetIntroduction:
            return makeResetIntroductionWindow (controller != nullptr ? controller->getDeviceTitle() : juce::String());
        case resetConfirmation: return std::make_unique<FactoryResetConfirmationWindow>();
        case resetProgress:
            return std::make_unique<FactoryResetProgressWindow> (&deviceGone, mHooks.resetProgress, mHooks.stopReport);
        case resetSucceeded: return makeResetSucceededWindow();
        case resetCancelled:
            // Asked for afresh when the window is built; windowEnded opens this window only after
            // finding the report not empty.
            return makeResetCancelledWindow (mHooks.cancelReport ? mHooks.cancelReport() : juce::String());
        case about: return makeAboutWindow (juce::Time::getCurrentTime().getYear());
        case hotkeys: return makeHotkeysWindow (controller != nullptr ? controller->deviceType() : 0);
        default: return nullptr;
        }
    }

    std::unique_ptr<juce::Component> createQuestionWindow (const QuestionText& t, bool longButtons) override
    {
        std::unique_ptr<KestruneYesNoMessageWindow> window;
        if (longButtons)
            window = std::make_unique<KestruneYesNoMessageWindowLongButtons> (t.windowTitle, t.title, t.message,
                                                                              t.leftButton, t.rightButton);
        else
            window = std::make_unique<KestruneYesNoMessageWindow> (t.windowTitle, t.title, t.message, t.leftButton,
                                                                   t.rightButton);
        // Works for either button size, since both windows are held through the base class.
        if (t.messageDownToButtons)
            window->letMessageRunToButtons();
        return window;
    }

    std::unique_ptr<juce::Component> createMigrationWindow() override
    {
        return std::make_unique<BackupAndMigrateStep1Window>();
    }

    std::unique_ptr<juce::Component> createSignInWindow() override { return std::make_unique<SignInWindow> (mAccount); }

    int runModal (juce::Component& window) override
    {
        // Taken before the loop, so the window is not touched again once it has ended.
        const bool signIn = dynamic_cast<SignInWindow*> (&window) != nullptr;
        const int result = window.runModalLoop();
        // Published before returning, so the caller goes on with the sign-in already made known.
        // Other results publish nothing.
        if (signIn && (result == SignInWindow::signedInFromStore || result == SignInWindow::signedIn))
            AccountSignIn::publish (*mAccount);
        return result;
    }

    void setMessageText (juce::Component& window, const juce::String& text) override
    {
        // The progress window takes the text as a phase, the other two replace their message, and
        // a window of another type stays as it is.
        if (auto* progress = dynamic_cast<FactoryResetProgressWindow*> (&window))
            progress->showPhase (text);
        else if (auto* message = dynamic_cast<KestruneMessageWindow*> (&window))
            message->setMessageText (text);
        else if (auto* question = dynamic_cast<KestruneYesNoMessageWindow*> (&window))
            question->mMessageLabel->setText (text, juce::dontSendNotification);
    }

    void windowEnded (MainComponent& owner, int windowNumber, int result) override
    {
        using namespace shellwindows;
        // Result 1 goes forward and 0 on the confirmation goes back to the introduction. An
        // introduction that ends with anything but 1 ends the chain, with nothing started.
        if (windowNumber == resetIntroduction && result == 1)
            owner.openModalWindow (resetConfirmation);
        else if (windowNumber == resetConfirmation && result == 0)
            owner.openModalWindow (resetIntroduction);
        else if (windowNumber == resetConfirmation && result == 1)
        {
            // Started before the progress window opens, so the window follows a reset that is
            // already requested.
            if (mHooks.startFactoryReset)
                mHooks.startFactoryReset();
            owner.openModalWindow (resetProgress);
        }
        else if (windowNumber == resetProgress && result == 1)
            owner.openModalWindow (resetSucceeded);
        else if (windowNumber == resetProgress && mHooks.stopFactoryReset)
        {
            // Reached with a progress result other than 1. The stop comes before cancelReport is
            // read, so the report is taken from a reset already told to stop.
            mHooks.stopFactoryReset(); // cancelled or the device left: nothing more is sent
            // A device that left was already told; a cancel says what the device holds.
            if (! deviceGone() && mHooks.cancelReport && mHooks.cancelReport().isNotEmpty())
                owner.openModalWindow (resetCancelled);
        }
    }

    bool checkOnlineAccess (MainComponent& owner) override
    {
        // One check at a time: a second request while one runs gets no without a window.
        if (mCheckCall.isBusy())
            return false;
        // The request runs off the message thread while the contacting window shows.
        auto window = std::make_unique<CheckInternetWindow> (0);
        auto account = mAccount;
        // Copied here and captured by value, so the background request does not read the shared
        // login; its own account pointer keeps the service alive even after a cancel.
        const auto login = gUserLogin.get(), password = gUserPassword.get();
        juce::Component::SafePointer<juce::Component> safeWindow (window.get());
        mCheckCall.start (
            *window, [account, login, password] { return juce::var (account->checkLogin (login, password)); },
            [safeWindow] (const juce::var& result)
            {
                // A cancel may have ended or deleted the window before the answer comes. The
                // pointer is then null or the window no longer modal, and the answer is dropped.
                // Passing false accepts a window that is modal but not foremost.
                if (auto* w = safeWindow.getComponent())
                    if (w->isCurrentlyModal (false))
                        w->exitModalState (checkAnswered + (int) result);
            });
        const int outcome = owner.runStoredDialog (std::move (window));
        // Cancelled before the answer: the request is left to end on its own,
        // and the next one starts its own check rather than wait for it.
        if (outcome < checkAnswered)
            mCheckCall.abandon();
        // An answer of 1 arrives as 11 and shows the connection error; 0 arrives as 10 and shows
        // the window without a connection.
        if (outcome == checkAnswered + 1)
            owner.runStoredDialog (shellwindows::makeConnectionErrorWindow());
        else if (outcome == checkAnswered + 0)
            owner.runStoredDialog (std::make_unique<CheckInternetWindow> (1));
        // Only answers 2 and 3, arriving as 12 and 13, grant access; a cancel or any other value
        // does not.
        return outcome == checkAnswered + 2 || outcome == checkAnswered + 3;
    }

    void startConnectThread (MainComponent& owner, int requestId) override
    {
        // The plain password: the thread enciphers it once itself. The main
        // component hears the end (connectThreadFinished).
        onlineThreads().connect.setCredentials (gUserLogin.get(), gUserPassword.get());
        // Comes after setCredentials, so the check starts with the current login.
        onlineThreads().connect.startCheck (requestId);
        // A dialog already up is not replaced; the check still runs, without its contacting
        // window.
        if (owner.isDialogOpen())
            return;
        // Marks that the connection watch put up a contacting window, set before the window is
        // shown.
        owner.mTickState.mConnectionWindowShown = true;
        // Stored under the number of the no-connection window, although mode 0 shows the
        // contacting form.
        owner.showWindowWithoutBlocking (createCheckInternetWindow (0), shellwindows::noConnection);
    }

private:
    std::shared_ptr<AccountService> mAccount;
    ProgramDialogHooks mHooks;
    // Kept between calls, so isBusy can see a check that an earlier call started.
    BackgroundCall mCheckCall;
};
} // namespace

std::unique_ptr<ShellDialogs> createProgramDialogs (std::shared_ptr<AccountService> account, ProgramDialogHooks hooks)
{
    if (account == nullptr)
        account = createAccountService();
    // The default hooks look up the controller on each call rather than keep a pointer, so they do
    // nothing, or return 0.0 or an empty text, while there is none.
    if (! hooks.startFactoryReset)
        hooks.startFactoryReset = []
        {
            if (auto* c = MainTraitement::getInstance())
                c->setCheckCabinet (true);
        };
    if (! hooks.resetProgress)
        hooks.resetProgress = []
        {
            auto* c = MainTraitement::getInstance();
            return c != nullptr ? c->getCheckProgress() : 0.0;
        };
    if (! hooks.stopFactoryReset)
        hooks.stopFactoryReset = []
        {
            if (auto* c = MainTraitement::getInstance())
                c->setCheckCabinet (false);
        };
    if (! hooks.cancelReport)
        hooks.cancelReport = []
        {
            auto* c = MainTraitement::getInstance();
            // Without a controller the empty text also keeps windowEnded from opening the
            // cancelled window.
            return c != nullptr ? c->checkSequence().getCancelReport() : juce::String();
        };
    if (! hooks.stopReport)
        hooks.stopReport = []
        {
            auto* c = MainTraitement::getInstance();
            return c != nullptr ? c->checkSequence().getEndReport() : juce::String();
        };
    return std::make_unique<ProgramDialogs> (std::move (account), std::move (hooks));
}
