/*
 * Brings the result of the background connection check back to the message thread and acts on it
 * there. The finished thread reports its result, which is posted as a message; that message closes
 * the contacting window, updates the global login flags, refreshes the open page and, for two
 * kinds of request, starts the update checks.
 */
#include "app/MainComponent.h"

#include "editors/lumo/LumoComponent.h"
#include "editors/rx310/RXComponent.h"
#include "online/account/AccountCheck.h"
#include "online/OnlineThreads.h"

// The background account check's report. The thread only posts: the window
// it ended may be going on the message thread, so everything happens there.
void MainComponent::connectThreadFinished (int requestId)
{
    // Read before posting, so the message carries the result of this check even if mResult changes
    // before delivery.
    const int result = onlineThreads().connect.mResult.load();
    juce::MessageManager::callAsync (
        [self = mSelf, requestId, result]
        {
            // Null once the component has been deleted while the message was waiting; the result
            // is then dropped.
            if (auto* main = self.getComponent())
                main->connectCheckEnded (requestId, result);
        });
}

// Only the contacting window the check showed: a window the user opened
// since (after cancelling it) is not one.
bool MainComponent::isConnectionWindowUp() const
{
    const bool contacting = mShownDispatchCode == WindowNoConnection || mShownDispatchCode == WindowContacting;
    // Passing false accepts a window that is modal but lies beneath another modal one.
    return mTickState.mConnectionWindowShown && contacting && mDialogWindow != nullptr
           && mShownWindow.getComponent() == mDialogWindow.get() && mDialogWindow->isCurrentlyModal (false);
}

void MainComponent::connectCheckEnded (int requestId, int result)
{
    // Must come before the flag below is cleared, because isConnectionWindowUp() reads it.
    if (isConnectionWindowUp())
        mDialogWindow->exitModalState (0);
    mTickState.mConnectionWindowShown = false;

    // A refused login still proves that the server answered: ConnectRefused gives reachable true
    // and logged in false, while ConnectNoReply gives false for both.
    gServerReachable = result == account::ConnectAccepted || result == account::ConnectRefused;
    gUserLoggedIn = result == account::ConnectAccepted;
    if (auto* rx = dynamic_cast<RXComponent*> (mCurrentPage.get()))
        rx->showLoginState();
    else if (auto* lumo = dynamic_cast<LumoComponent*> (mCurrentPage.get()))
        lumo->showLoginState();

    if (result == account::ConnectNoReply || result == account::ConnectUnexpected)
    {
        // Kept in the tick state, and no update check is requested without a usable answer.
        mTickState.mConnectResult = result;
        return;
    }
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr || (requestId != ConnectRequestUserCheck && requestId != ConnectRequestStoreUpgrade))
        return;
    // Both request kinds ask for the application check; only ConnectRequestUserCheck adds firmware
    // and the cabinet list. The requests are all made before the update thread is started.
    mTickState.mUpdateCheckCounter = 1;
    ControllerAccess::requestApplicationUpdateCheck();
    controller->setAppUpdateCheckRequested (true);
    if (requestId == ConnectRequestUserCheck)
    {
        ControllerAccess::requestFirmwareUpdateCheck();
        onlineThreads().downloadUpdate.requestUserCabinetListCheck();
        controller->setUpdateCheckRequested (true);
    }
    ControllerAccess::startUpdateThread();
}
