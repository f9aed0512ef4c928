#include "editors/lumo/LumoWindows.h"

#include "app/MainComponent.h"
#include "app/MainView.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/lumo/LumoPresetBox.h"
#include "online/OnlineGlobals.h"

namespace
{
MainComponent* mainComponentOf (juce::Component& page)
{
    return page.findParentComponentOfClass<MainComponent>();
}

// The save panel until the program's own lands: a slot, a name, Save and Cancel.
class PlainSavePanel : public juce::Component
{
public:
    PlainSavePanel() : juce::Component ("SavePresetComp")
    {
        auto* c = MainTraitement::getInstance();
        for (int i = 0; i < 128; ++i)
            mSlots.addItem (lumo::formatPresetNumber (i + 1) + " "
                                + (c != nullptr ? c->getPresetName (i).trimEnd() : juce::String()),
                            i + 1);
        const int slot = MainTraitement::getParameterMirror (38, 0).value;
        const int source = MainTraitement::getParameterMirror (39, 0).value;
        const int shown = slot == 128 ? source : slot;
        if (juce::isPositiveAndBelow (shown, 128))
        {
            mSlots.setSelectedId (shown + 1, juce::dontSendNotification);
            if (c != nullptr)
                mName.setText (c->getPresetName (shown).trimEnd(), false);
        }
        for (auto* child : std::initializer_list<juce::Component*> { &mSlots, &mName, &mSave, &mCancel })
            addAndMakeVisible (child);
        mSave.onClick = [this] { save(); };
        mCancel.onClick = [this] { close(); };
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xf0202226)); }

    void resized() override
    {
        auto r = getLocalBounds().reduced (8);
        const int row = juce::jmax (18, r.getHeight() / 6);
        mSlots.setBounds (r.removeFromTop (row));
        r.removeFromTop (6);
        mName.setBounds (r.removeFromTop (row));
        auto buttons = r.removeFromBottom (row);
        mCancel.setBounds (buttons.removeFromLeft (buttons.getWidth() / 2).reduced (2, 0));
        mSave.setBounds (buttons.reduced (2, 0));
    }

private:
    void save()
    {
        const int slot = mSlots.getSelectedId() - 1;
        auto* c = MainTraitement::getInstance();
        if (c != nullptr && juce::isPositiveAndBelow (slot, 128))
        {
            const auto name = mName.getText().toUpperCase();
            c->setPresetName (slot, name);
            c->mPresetListChanged = true;
            if (auto* sender = MainTraitement::getUSBThread (false))
            {
                sender->sendName (128, name, 32);
                sender->queueMessage ({ 115, (uint8_t) slot });
            }
        }
        close();
    }

    void close()
    {
        juce::Component::SafePointer<juce::Component> self (this);
        juce::MessageManager::callAsync (
            [self]
            {
                if (self != nullptr && self->getParentComponent() != nullptr)
                    self->setVisible (false), self->getParentComponent()->removeChildComponent (self.getComponent());
            });
    }

    juce::ComboBox mSlots;
    juce::TextEditor mName;
    juce::TextButton mSave { "Save" }, mCancel { "Cancel" };
};

// Ends a window's nested loop with 0 (Cancel) once the device is lost or the
// program quits, so the page never waits on a window for a device that is gone.
struct EndOnLoss : juce::Timer
{
    explicit EndOnLoss (juce::Component& w) : window (w) { startTimer (100); }
    ~EndOnLoss() override { stopTimer(); }
    void timerCallback() override
    {
        auto* c = MainTraitement::getInstance();
        if (gApplicationQuitting || c == nullptr || c->mDeviceLost)
            window.exitModalState (0);
    }
    juce::Component& window;
};

class PlainLumoWindows : public LumoWindows
{
public:
    void showMessage (juce::Component& page, const lumo::PageMessage& text) override
    {
        // The window holds nothing of the page, so closing it after the page is gone is harmless.
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, text.title, text.message, "OK",
                                                &page);
    }

    int askConversion (juce::Component& page, const lumo::PageMessage& text, bool& dontShowAgain) override
    {
        juce::AlertWindow window (text.title, text.message, juce::MessageBoxIconType::NoIcon, &page);
        juce::ToggleButton toggle;
        toggle.setButtonText ("Don't Show again");
        toggle.setSize (200, 24);
        window.addCustomComponent (&toggle);
        window.addButton ("Cancel", 0);
        window.addButton ("Continue", 1);
        EndOnLoss watch (window);
        const int r = window.runModalLoop();
        dontShowAgain = toggle.getToggleState();
        return r;
    }

    int runStoreLogin (juce::Component& page) override
    {
        auto* main = mainComponentOf (page);
        if (main == nullptr)
            return 0;
        return main->checkOnlineAccess() && gUserLoggedIn ? 1 : 0;
    }

    void closeStoreLogin() override {}

    int runCatalogueWait (juce::Component& page) override
    {
        juce::AlertWindow window ("La Vendory", "Loading the catalogue...", juce::MessageBoxIconType::NoIcon, &page);
        window.addButton ("Cancel", 0);
        struct Poll : juce::Timer
        {
            juce::AlertWindow& w;
            explicit Poll (juce::AlertWindow& aw) : w (aw) { startTimer (100); }
            void timerCallback() override
            {
                if (gInternetInfosThread.mSuccess)
                    w.exitModalState (1);
            }
        } poll (window);
        EndOnLoss watch (window);
        return window.runModalLoop();
    }

    int showStoreUpgradeNotice (juce::Component& page) override
    {
        auto* main = mainComponentOf (page);
        return main != nullptr ? main->showStoreUpgradeNotice() : 0;
    }

    bool checkOnlineAccess (juce::Component& page) override
    {
        auto* main = mainComponentOf (page);
        return main != nullptr && main->checkOnlineAccess();
    }

    void startConnectThread (juce::Component& page, int requestId) override
    {
        if (auto* main = mainComponentOf (page))
            main->startConnectThread (requestId);
    }

    void setVendoryMode (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->mVendoryActive = on;
    }

    void showTransparentTopComponent() override { ::showTransparentTopComponent(); }

    std::unique_ptr<juce::Component> createSavePanel() override { return std::make_unique<PlainSavePanel>(); }
};

std::unique_ptr<LumoWindows>& installedWindows()
{
    static std::unique_ptr<LumoWindows> windows;
    return windows;
}
} // namespace

LumoWindows& getLumoWindows()
{
    auto& w = installedWindows();
    if (w == nullptr)
        w = std::make_unique<PlainLumoWindows>();
    return *w;
}

void setLumoWindows (std::unique_ptr<LumoWindows> windows)
{
    installedWindows() = std::move (windows);
}
