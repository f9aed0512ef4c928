#include "editors/lumo/LumoWindows.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/SavePresetComp.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/Navigator.h"

namespace
{
dialogs::MessageRequest requestFor (const lumo::PageMessage& text, juce::StringArray buttons)
{
    dialogs::MessageRequest r;
    r.windowName = text.windowTitle;
    r.title = text.title;
    r.message = text.message;
    r.buttons = std::move (buttons);
    return r;
}

// The program's dialog windows, through the runner every page uses (tests put
// a scripted one in). Each window's nested loop runs inside a page-modal scope,
// so the shell changes no page under it and a lost device ends it as Cancel.
class DialogLumoWindows : public LumoWindows
{
public:
    void showMessage (juce::Component& page, const lumo::PageMessage& text) override
    {
        // Shown once the caller has returned, and only while the page is there:
        // the window then holds nothing of a page deleted during its loop.
        juce::Component::SafePointer<juce::Component> safe (&page);
        juce::MessageManager::callAsync (
            [safe, request = requestFor (text, { "OK" })]
            {
                if (safe == nullptr)
                    return;
                dialogs::runner().showMessage (safe.getComponent(), request);
            });
    }

    int askConversion (juce::Component& page, const lumo::PageMessage& text, bool& dontShowAgain) override
    {
        const auto answer = dialogs::runner().showMessage (&page, lumo::conversionRequest (text));
        dontShowAgain = answer.dontShowAgain;
        return answer.result;
    }

    // The log-in window checks the account itself and ends with 1 once it is
    // accepted; a refusal stays in the window.
    int runStoreLogin (juce::Component& page) override { return dialogs::runner().runCatalogueLogin (&page); }
    void closeStoreLogin() override {}

    int runCatalogueWait (juce::Component& page) override { return dialogs::runner().runCatalogueWait (&page); }

    int showStoreUpgradeNotice (juce::Component& page) override { return navigatorOf (page).showStoreUpgradeNotice(); }

    bool checkOnlineAccess (juce::Component& page) override { return navigatorOf (page).checkOnlineAccess(); }

    void startConnectThread (juce::Component& page, int requestId) override
    {
        navigatorOf (page).startConnectThread (requestId);
    }

    void setVendoryMode (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->setVendoryMode (on);
    }

    void showTransparentTopComponent (juce::Component& page) override { navigatorOf (page).coverPage(); }

    std::unique_ptr<juce::Component> createSavePanel() override
    {
        auto panel = std::make_unique<SavePresetComp>();
        panel->setName ("SavePresetComp");
        return panel;
    }
};

std::unique_ptr<LumoWindows>& installedWindows()
{
    static std::unique_ptr<LumoWindows> windows;
    return windows;
}
} // namespace

dialogs::MessageRequest lumo::conversionRequest (const PageMessage& question)
{
    auto request = requestFor (question, { "Cancel", "Continue" });
    request.justification = juce::Justification::horizontallyJustified;
    request.dontShowAgainToggle = true;
    request.messageBounds = { 100, 70, 410, 150 };
    request.toggleBounds = { 100, 220, 140, 24 };
    return request;
}

LumoWindows& getLumoWindows()
{
    auto& w = installedWindows();
    if (w == nullptr)
        w = std::make_unique<DialogLumoWindows>();
    return *w;
}

void setLumoWindows (std::unique_ptr<LumoWindows> windows)
{
    installedWindows() = std::move (windows);
}
