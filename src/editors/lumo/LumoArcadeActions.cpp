/*
 * Walks a store request through sign-in, catalogue reading and the version check, in that order,
 * and reports how it ended. A page already in or entering the store skips the walk. After the
 * log-in and wait windows the host is asked whether the page still lives, because it may be
 * deleted while they run.
 */
#include "editors/lumo/LumoArcadeActions.h"

namespace lumo
{
ArcadeStoreResult openStoreFromArcadeView (StoreHost& host)
{
    if (host.storePageShown() || host.storeModeOn())
    {
        host.enterStoreMode();
        return ArcadeStoreResult::opened;
    }
    // Nobody signed in: the log-in window asks the service itself.
    if (host.loggedIn() && ! host.checkOnlineAccess())
        return ArcadeStoreResult::ignored;
    while (! host.loggedIn())
    {
        const int r = host.runLoginWindow();
        if (! host.pageAlive())
            return ArcadeStoreResult::pageGone;
        // A window that ends without a sign-in would otherwise be shown again at once, forever.
        if (r == 0 || ! host.loggedIn())
        {
            host.closeLoginWindow();
            return ArcadeStoreResult::abandoned;
        }
    }
    host.closeLoginWindow();
    host.notifyLogin();
    host.showLoggedIn();
    if (host.catalogueLoginRefused())
        return ArcadeStoreResult::abandoned;
    if (! host.catalogueListsRead())
    {
        host.startCatalogueReading();
        const int r = host.runWaitWindow();
        if (! host.pageAlive())
            return ArcadeStoreResult::pageGone;
        if (r == 0)
            return ArcadeStoreResult::abandoned;
    }
    // A version equal to the required one passes. A lower one ends the walk whichever button
    // closes the notice.
    if (host.appVersion() < parseVersion (host.requiredAppVersion()))
    {
        if (host.showUpgradeNotice() == 1)
            host.startUpdate();
        return ArcadeStoreResult::abandoned;
    }
    host.enterStoreMode();
    return ArcadeStoreResult::opened;
}
} // namespace lumo
