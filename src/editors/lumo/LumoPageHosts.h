#pragma once

#include "editors/lumo/LumoPageActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MainTraitement;

namespace lumo
{
// The conversion and store flows as both Lumo pages (simulation and arcade)
// run them: questions through the page's windows inside a page-modal scope,
// a lost device or a cancelled loop read as Cancel.
class PageConversion : public ConversionHost
{
public:
    PageConversion (juce::Component& page, MainTraitement& controller);

    bool askBeforeConverting() override;
    int askConversion (const PageMessage& question, bool& dontShowAgain) override;
    void stopAskingBeforeConverting() override;
    bool pageAlive() override { return mPage != nullptr; }
    void sendParameter (int parameter, int value) override;
    void setPresetArcade (bool arcade) override;
    void showWaitCover() override;

private:
    juce::Component::SafePointer<juce::Component> mPage;
    MainTraitement& mController;
};

class PageStore : public StoreHost
{
public:
    // showLoggedIn: the page shows its logged-in state (called only while it lives).
    PageStore (juce::Component& page, MainTraitement& controller, std::function<void()> showLoggedIn);

    bool storePageShown() override;
    bool storeModeOn() override;
    bool checkOnlineAccess() override;
    bool loggedIn() override;
    int runLoginWindow() override;
    void closeLoginWindow() override;
    void loginWindowDone() override {}
    void notifyLogin() override;
    void showLoggedIn() override;
    bool catalogueLoginRefused() override;
    bool catalogueListsRead() override;
    bool catalogueReadingRunning() override;
    void startCatalogueReading() override;
    int runWaitWindow() override;
    juce::String requiredAppVersion() override;
    Version appVersion() override;
    int showUpgradeNotice() override;
    void startUpdate() override;
    void enterStoreMode() override;
    bool pageAlive() override { return mPage != nullptr; }

private:
    juce::Component::SafePointer<juce::Component> mPage;
    MainTraitement& mController;
    std::function<void()> mShowLoggedIn;
};
} // namespace lumo
