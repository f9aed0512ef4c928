// The controller's side of the account: the log-in check and the log-out.

#include "controller/MainTraitement.h"

#include "online/account/AccountCheck.h"
#include "online/account/FilterThread.h"
#include "online/account/UserStore.h"
#include "online/OnlineThreads.h"

int MainTraitement::verifyPrestashopInfos (const juce::String& login, const juce::String& password)
{
    const int result = account::checkLogin (login, password, "verifyPrestashopInfos Connection Error : ");
    gServerReachable = result == account::ConnectAccepted || result == account::ConnectRefused;
    gUserLoggedIn = result == account::ConnectAccepted;
    return result;
}

void MainTraitement::saveSignedInAccount()
{
    // While nobody is signed in nothing is written: a form that no sign-in
    // selected (one refused or cancelled) never becomes a remembered account.
    auto* store = UserStore::getInstance();
    if (store == nullptr || ! store->hasCurrentUser() || store->getCurrentUserEmail() != mAccountForm.Email)
        return;
    store->saveUserForm (mAccountForm);
}

void MainTraitement::logOut()
{
    auto* store = UserStore::getInstance();
    store->setRememberUser (false);
    // The running pass ends first: the store saves the favourites it holds.
    onlineThreads().filter.reset (true);
    saveSignedInAccount();
    store->clearCurrentUser();
    // What the leaving account chose is saved with it; the next one starts afresh.
    onlineThreads().filter.forgetAccount();

    mAccountForm = AccountForm();
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();

    onlineThreads().cxrList.reset();
    onlineThreads().internetInfos.reset();
    onlineThreads().filter.reset (false);
}

int MainTraitement::notifyLogin (const juce::String&)
{
    return 0;
}
