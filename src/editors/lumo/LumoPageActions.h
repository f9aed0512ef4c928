#pragma once

#include "editors/lumo/LumoMessages.h"

// The conversion and store-button walks both Lumo pages run. They act only
// through a host, so the order of the checks runs headless in tests; the page
// is the host in the program. Every host call that runs a nested loop may
// return after the page was deleted: the walks ask pageAlive() after each.
namespace lumo
{
struct Version
{
    int major = 0, minor = 0, revision = 0;
    bool operator<(const Version& other) const;
};

// "2.4.0" -> 2.4.0; a missing or non-numeric field counts as 0 ("3" -> 3.0.0).
Version parseVersion (const juce::String& text);

class ConversionHost
{
public:
    virtual ~ConversionHost() = default;
    virtual bool askBeforeConverting() = 0;
    // Runs the question; 0 Cancel (also a lost device), 1 Continue.
    virtual int askConversion (const PageMessage& question, bool& dontShowAgain) = 0;
    virtual void stopAskingBeforeConverting() = 0; // and saves the setting
    virtual bool pageAlive() = 0;
    virtual void sendParameter (int parameter, int value) = 0;
    virtual void setPresetArcade (bool arcade) = 0;
    virtual void showWaitCover() = 0;
};

// True when the conversion was sent.
bool convertPreset (ConversionHost& host, bool toArcade);

class StoreHost
{
public:
    virtual ~StoreHost() = default;
    virtual bool storePageShown() = 0;
    virtual bool storeModeOn() = 0;
    virtual bool checkOnlineAccess() = 0;
    virtual bool loggedIn() = 0;
    // Runs the log-in window (made on first use): 1 signed in, 0 cancelled.
    virtual int runLoginWindow() = 0;
    virtual void closeLoginWindow() = 0;
    virtual void loginWindowDone() = 0; // resets its wait cursor
    virtual void notifyLogin() = 0;
    virtual void showLoggedIn() = 0;
    virtual bool catalogueLoginRefused() = 0;
    virtual bool catalogueListsRead() = 0;
    // A reading of the lists is under way (a finished one, failed or not, is not).
    virtual bool catalogueReadingRunning() = 0;
    virtual void startCatalogueReading() = 0;
    // Runs the wait window until the lists are read (1) or cancelled (0).
    virtual int runWaitWindow() = 0;
    virtual juce::String requiredAppVersion() = 0;
    virtual Version appVersion() = 0;
    // 1 when the user asks for the update.
    virtual int showUpgradeNotice() = 0;
    virtual void startUpdate() = 0;
    virtual void enterStoreMode() = 0;
    virtual bool pageAlive() = 0;
};

enum class StoreResult
{
    alreadyShown, // the store page is up already: nothing more
    abandoned,    // the page switches its button off and drops the request
    opened,       // store mode requested
    pageGone      // the page was deleted during a window
};

// The main page's walk (its button was switched on and the request raised).
StoreResult openStoreFromMainView (StoreHost& host);
} // namespace lumo
