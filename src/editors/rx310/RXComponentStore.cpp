// The "Vendory" button: connection, log-in, catalogue and version checks,
// then the store preview. Each window runs a modal loop during which the
// main window may delete this page, so every loop is followed by a check.
#include "editors/rx310/RXComponent.h"

#include "app/MainComponent.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/rx310/RXOutside.h"
#include "editors/rx310/RXParameters.h"
#include "online/OnlineGlobals.h"

using namespace rxparam;

namespace
{
constexpr uint8_t MsgStoreMode = 25;

class DefaultOutside : public RXOutside
{
public:
    int runWindow (Window, juce::Component&) override { return 0; }
    void endWindow (Window, int) override {}
    bool isWindowOpen (Window) const override { return false; }
    void openSavePanel (juce::Component&) override {}
    void setVendoryMode (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->mVendoryActive = on;
    }
    void sendVendoryModeFlag (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->mVendoryMode = on;
        if (auto* sender = MainTraitement::getUSBThread())
            sender->queueMessage ({ MsgStoreMode, (uint8_t) (on ? 1 : 0) });
    }
    void refreshPreviewCabinet() override
    {
        auto* c = MainTraitement::getInstance();
        if (c == nullptr || c->mPreviewCabinet.name.isEmpty())
            return;
        const int base = c->mDeviceValue120 == 0 ? 0 : kChannelBOffset;
        c->sendPreviewCabinet (c->mPreviewCabinet, MainTraitement::getParameterMirrorAt (base + Microphone).value,
                               MainTraitement::getParameterMirrorAt (base + FrontBack).value);
    }
    void showUpgradeNotice (juce::Component& over) override
    {
        if (auto* main = over.findParentComponentOfClass<MainComponent>())
            if (main->showStoreUpgradeNotice() == 1)
                main->startConnectThread (1);
    }
    void startCatalogueRun() override { gInternetInfosThread.startActions(); }
    bool checkOnlineAccess (juce::Component& over) override
    {
        auto* main = over.findParentComponentOfClass<MainComponent>();
        return main != nullptr && main->checkOnlineAccess();
    }
    juce::String storeVersion() const override { return gInternetInfosThread.getVersionGbv(); }
};
} // namespace

std::unique_ptr<RXOutside> makeDefaultRXOutside()
{
    return std::make_unique<DefaultOutside>();
}

void RXComponent::enterStore()
{
    juce::Component::SafePointer<RXComponent> self (this);
    auto& c = *mController;
    c.mVendoryBusy = true;
    if (! c.mVendoryMode)
    {
        // Connection. The window waits for a catalogue run's answer, so a run
        // starts as it opens, and again on each retry.
        if (! gServerReachable)
        {
            outside().startCatalogueRun();
            for (;;)
            {
                const int result = outside().runWindow (RXOutside::Window::checkInternet, *this);
                if (self == nullptr)
                    return;
                if (result <= 0)
                {
                    c.mVendoryBusy = false;
                    return;
                }
                if (result == 1)
                {
                    if (gServerReachable)
                        break;
                    outside().startCatalogueRun();
                }
            }
        }

        while (! gUserLoggedIn)
        {
            const int result = outside().runWindow (RXOutside::Window::login, *this);
            if (self == nullptr)
                return;
            if (result <= 0)
            {
                c.mVendoryBusy = false;
                return;
            }
        }

        const bool access = outside().checkOnlineAccess (*this);
        if (self == nullptr)
            return;
        if (! access)
        {
            c.mVendoryBusy = false;
            return;
        }
        showLoginState();

        if (! gInternetInfosThread.mSuccess)
        {
            gInternetInfosThread.addAction (kActionProducts);
            gInternetInfosThread.addAction (kActionCategories);
            gInternetInfosThread.startActions();
            mStoreDataReady = false;
            const int result = outside().runWindow (RXOutside::Window::wait, *this);
            if (self == nullptr)
                return;
            if (result <= 0)
            {
                c.mVendoryBusy = false;
                return;
            }
        }

        outside().sendVendoryModeFlag (true);
        mStoreModeShown = true;
        if (storeNeedsNewerProgram (outside().storeVersion(), gAppVersionMajor, gAppVersionMinor, gAppVersionRevision))
        {
            outside().showUpgradeNotice (*this);
            if (self == nullptr)
                return;
            c.mVendoryBusy = false;
            outside().sendVendoryModeFlag (false);
            mStoreModeShown = false;
            return;
        }
    }

    if (! mStoreModeShown)
        return;
    outside().setVendoryMode (true);
    if (mChannelB)
    {
        selectChannel (0);
        if (self == nullptr)
            return;
        // The device needs a moment on channel A: the tick finishes the entry.
        mStoreEntryDue = now() + kStoreChannelWaitMs;
        return;
    }
    finishStoreEntry();
}

void RXComponent::finishStoreEntry()
{
    mStoreEntryDue = 0;
    mSavedListKind = mCabinetListKind;
    mCabinetListKind = kListStorePreview;
    mCabinetSource = kSourceStorePreview;
    setParameter (SimuMode, (float) kSourceStorePreview, 0);
    outside().refreshPreviewCabinet();
    refreshView();
    updateBackground();
    resized();
    repaint();
    mVendoryButton->repaint();
}

void RXComponent::storeEntryTick()
{
    if (mStoreEntryDue != 0 && now() >= mStoreEntryDue)
        finishStoreEntry();
    // The catalogue arrived while the wait window runs: its loop ends with 1
    // and the store entry goes on after it (the window has one owner).
    if (mOutside != nullptr && mStoreDataReady && mOutside->isWindowOpen (RXOutside::Window::wait))
        mOutside->endWindow (RXOutside::Window::wait, 1);
}

void RXComponent::endStoreWindows()
{
    if (mOutside == nullptr)
        return;
    for (auto w : { RXOutside::Window::wait, RXOutside::Window::checkInternet, RXOutside::Window::login })
        if (mOutside->isWindowOpen (w))
            mOutside->endWindow (w, 0);
}

juce::int64 RXComponent::now() const
{
    return mTime.now ? mTime.now() : juce::Time::currentTimeMillis();
}
