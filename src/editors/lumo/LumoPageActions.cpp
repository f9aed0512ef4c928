#include "editors/lumo/LumoPageActions.h"

#include "editors/lumo/LumoEditorFacts.h"

namespace lumo
{
bool Version::operator<(const Version& other) const
{
    if (major != other.major)
        return major < other.major;
    if (minor != other.minor)
        return minor < other.minor;
    return revision < other.revision;
}

Version parseVersion (const juce::String& text)
{
    const auto fields = juce::StringArray::fromTokens (text, ".", "");
    auto field = [&] (int i) { return i < fields.size() ? fields[i].getIntValue() : 0; };
    return { field (0), field (1), field (2) };
}

bool convertPreset (ConversionHost& host, bool toArcade)
{
    if (host.askBeforeConverting())
    {
        bool dontShowAgain = false;
        const int r = host.askConversion (conversionQuestion (toArcade), dontShowAgain);
        // The setting is the controller's: kept even when the page went meanwhile.
        if (dontShowAgain)
            host.stopAskingBeforeConverting();
        if (! host.pageAlive())
            return false;
        if (r == 0)
            return false;
    }
    host.sendParameter (ArcadeMode, toArcade ? 1 : 0);
    host.setPresetArcade (toArcade);
    host.showWaitCover();
    return true;
}

StoreResult openStoreFromMainView (StoreHost& host)
{
    if (host.storePageShown())
        return StoreResult::alreadyShown;
    if (! host.storeModeOn())
    {
        // Nobody signed in: the log-in window asks the service itself, and
        // a check of an empty log-in could only keep it waiting.
        if (host.loggedIn() && ! host.checkOnlineAccess())
            return StoreResult::abandoned;
        while (! host.loggedIn())
        {
            const int r = host.runLoginWindow();
            if (! host.pageAlive())
                return StoreResult::pageGone;
            if (r == 0)
            {
                host.closeLoginWindow();
                return StoreResult::abandoned;
            }
            if (r != 1)
                continue;
            host.loginWindowDone();
            // Signed in by the window but the account check still says no:
            // drop the request rather than leave the button on with nothing pending.
            if (! host.loggedIn())
                return StoreResult::abandoned;
            host.notifyLogin();
            if (! host.checkOnlineAccess())
                return StoreResult::abandoned;
        }
        host.closeLoginWindow();
        host.showLoggedIn();
        if (host.catalogueLoginRefused())
            return StoreResult::abandoned;
        if (! host.catalogueListsRead())
        {
            // A run that ended without the lists is started again; a running one is waited for.
            if (! host.catalogueReadingRunning())
                host.startCatalogueReading();
            const int r = host.runWaitWindow();
            if (! host.pageAlive())
                return StoreResult::pageGone;
            if (r == 0)
                return StoreResult::abandoned;
        }
        if (host.appVersion() < parseVersion (host.requiredAppVersion()))
        {
            if (host.showUpgradeNotice() == 1)
                host.startUpdate();
            return StoreResult::abandoned;
        }
    }
    host.enterStoreMode();
    return StoreResult::opened;
}
} // namespace lumo
