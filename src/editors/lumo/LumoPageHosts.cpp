/*
 * Connects the conversion and store walks to the running program: the host methods forward to the
 * controller, the Lumo windows or the online threads and leave the order of the steps to the
 * walks. Both hosts hold the page through a SafePointer, which turns null when the page is
 * deleted. After a window has run, pageAlive() must therefore be asked before another call that
 * dereferences the page.
 */
#include "editors/lumo/LumoPageHosts.h"

#include "controller/MainTraitement.h"
#include "editors/lumo/LumoWindows.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/PageModalScope.h"

namespace lumo
{
namespace
{
// Runs one page window (its runner holds the page); a lost device ends it as Cancel.
template <typename Run> int runInScope (MainTraitement& controller, Run&& run)
{
    // The device is checked after the window has closed, so a Continue or a sign-in given before
    // the loss was noticed still comes back as Cancel.
    const int r = run();
    return controller.deviceLost() ? PageModalScope::cancelResult : r;
}
} // namespace

PageConversion::PageConversion (juce::Component& page, MainTraitement& controller)
    : mPage (&page), mController (controller)
{
}

bool PageConversion::askBeforeConverting()
{
    return mController.showConvertPreset();
}

int PageConversion::askConversion (const PageMessage& question, bool& dontShowAgain)
{
    // dontShowAgain may be set even when a lost device turns the answer into Cancel, so the result
    // has to be looked at first.
    return runInScope (mController, [&] { return getLumoWindows().askConversion (*mPage, question, dontShowAgain); });
}

void PageConversion::stopAskingBeforeConverting()
{
    // The setting changes before the save, otherwise the old value would be written.
    mController.setShowConvertPreset (false);
    mController.saveConfiguration();
}

void PageConversion::sendParameter (int parameter, int value)
{
    MainTraitement::sendLumoParameter (parameter, value);
}

void PageConversion::setPresetArcade (bool arcade)
{
    // The two flags move together: the preset box takes the letter of its edited row from the
    // editor's mode.
    mController.setArcadePreset (arcade);
    mController.setEditorArcadeMode (arcade);
}

void PageConversion::showWaitCover()
{
    if (auto* page = mPage.getComponent())
        getLumoWindows().showTransparentTopComponent (*page);
}

PageStore::PageStore (juce::Component& page, MainTraitement& controller, std::function<void()> showLoggedIn)
    : mPage (&page), mController (controller), mShowLoggedIn (std::move (showLoggedIn))
{
}

bool PageStore::storePageShown()
{
    return mController.vendoryActive();
}

bool PageStore::storeModeOn()
{
    return mController.vendoryMode();
}

bool PageStore::checkOnlineAccess()
{
    return getLumoWindows().checkOnlineAccess (*mPage);
}

bool PageStore::loggedIn()
{
    return gUserLoggedIn;
}

int PageStore::runLoginWindow()
{
    return runInScope (mController, [&] { return getLumoWindows().runStoreLogin (*mPage); });
}

void PageStore::closeLoginWindow()
{
    getLumoWindows().closeStoreLogin();
}

void PageStore::notifyLogin()
{
    mController.notifyLogin (gUserLogin.get());
}

void PageStore::showLoggedIn()
{
    // An empty std::function throws when called, so a page without a callback is passed over like
    // a deleted one.
    if (mPage != nullptr && mShowLoggedIn)
        mShowLoggedIn();
}

bool PageStore::catalogueLoginRefused()
{
    return mController.catalogueLoginRefused();
}

bool PageStore::catalogueListsRead()
{
    return onlineThreads().internetInfos.mSuccess;
}

bool PageStore::catalogueReadingRunning()
{
    return onlineThreads().internetInfos.mState == ThreadRunRunning;
}

void PageStore::startCatalogueReading()
{
    // Both actions are added before the start, so the run begins with the two of them queued.
    onlineThreads().internetInfos.addAction (2);
    onlineThreads().internetInfos.addAction (1);
    onlineThreads().internetInfos.startActions();
}

int PageStore::runWaitWindow()
{
    return runInScope (mController, [&] { return getLumoWindows().runCatalogueWait (*mPage); });
}

juce::String PageStore::requiredAppVersion()
{
    return onlineThreads().internetInfos.getVersionGbv();
}

Version PageStore::appVersion()
{
    // Filled by position, so the order must stay that of Version's fields.
    return { gAppVersionMajor, gAppVersionMinor, gAppVersionRevision };
}

int PageStore::showUpgradeNotice()
{
    return getLumoWindows().showStoreUpgradeNotice (*mPage);
}

void PageStore::startUpdate()
{
    getLumoWindows().startConnectThread (*mPage, 1);
}

void PageStore::enterStoreMode()
{
    // Goes through the window interface instead of mController, so windows put in by
    // setLumoWindows() receive the switch too.
    getLumoWindows().setVendoryMode (true);
}
} // namespace lumo
