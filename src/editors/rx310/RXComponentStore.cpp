// The "Vendory" button: connection, log-in, catalogue and version checks,
// then the store preview. Each window runs a modal loop during which the
// main window may delete this page, so every loop is followed by a check.
#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/QuestionWindows.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXOutside.h"
#include "online/OnlineThreads.h"

using namespace rxparam;

namespace
{
// The check-internet window's form that says the server cannot be reached.
constexpr int kNoConnectionForm = 1;
constexpr const char* kLoginRefusedText = "Wrong E-mail or password info";

// Which of the store windows is running, kept apart from the outside object:
// the page (and the object with it) may be deleted while a loop runs, and
// the call that ran the loop still reads it afterwards.
struct WindowsRunning
{
    std::array<bool, 3> open {};
    std::array<bool, 3> endedWithOne {};
};

bool isWindowOfKind (juce::Component* c, RXOutside::Window w)
{
    switch (w)
    {
    case RXOutside::Window::checkInternet: return dynamic_cast<CheckInternetWindow*> (c) != nullptr;
    case RXOutside::Window::login: return dynamic_cast<VendoryLoginWindow*> (c) != nullptr;
    case RXOutside::Window::wait: return dynamic_cast<VendoryWaitWindow*> (c) != nullptr;
    }
    return false;
}

class ProgramOutside : public RXOutside
{
public:
    int runWindow (Window w, juce::Component& over) override
    {
        // Only locals from here on: this object may be gone when the loop returns.
        auto running = mRunning;
        const auto i = (size_t) w;
        running->open[i] = true;
        running->endedWithOne[i] = false;
        auto& windows = dialogs::runner();
        int result = 0;
        switch (w)
        {
        case Window::checkInternet:
            result = windows.showCheckInternet (
                &over, kNoConnectionForm, [running] { return running->endedWithOne[(size_t) Window::checkInternet]; });
            break;
        case Window::login: result = windows.runCatalogueLogin (&over); break;
        case Window::wait: result = windows.runCatalogueWait (&over); break;
        }
        running->open[i] = false;
        return result;
    }
    void endWindow (Window w, int result) override
    {
        const auto i = (size_t) w;
        if (! mRunning->open[i])
            return;
        mRunning->endedWithOne[i] = result == 1;
        // The runner owns the window; its loop ends like a click on a button.
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
            if (auto* window = modal.getModalComponent (k); isWindowOfKind (window, w))
            {
                window->exitModalState (result);
                return;
            }
    }
    bool isWindowOpen (Window w) const override { return mRunning->open[(size_t) w]; }
    void showLoginRefused() override
    {
        if (! mRunning->open[(size_t) Window::login])
            return;
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
            if (auto* window = dynamic_cast<VendoryLoginWindow*> (modal.getModalComponent (k)))
            {
                window->mErrorLabel->setText (kLoginRefusedText, juce::dontSendNotification);
                window->mErrorLabel->setVisible (true);
                window->setWaitCursor (false);
                return;
            }
    }
    void setVendoryMode (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->setVendoryMode (on);
    }
    void sendVendoryModeFlag (bool on) override
    {
        if (auto* c = MainTraitement::getInstance())
            c->sendVendoryModeFlag (on);
    }
    void refreshPreviewCabinet() override
    {
        if (auto* c = MainTraitement::getInstance())
            c->refreshPreviewCabinet();
    }
    void showUpgradeNotice (juce::Component& over) override
    {
        auto& navigator = navigatorOf (over);
        if (navigator.showStoreUpgradeNotice() == 1)
            navigator.startConnectThread (1);
    }
    void startCatalogueRun() override { onlineThreads().internetInfos.startActions(); }
    bool checkOnlineAccess (juce::Component& over) override { return navigatorOf (over).checkOnlineAccess(); }
    juce::String storeVersion() const override { return onlineThreads().internetInfos.getVersionGbv(); }

private:
    std::shared_ptr<WindowsRunning> mRunning = std::make_shared<WindowsRunning>();
};
} // namespace

std::unique_ptr<RXOutside> makeDefaultRXOutside()
{
    return std::make_unique<ProgramOutside>();
}

void RXComponent::enterStore()
{
    juce::Component::SafePointer<RXComponent> self (this);
    auto& c = *mController;
    c.setVendoryBusy (true);
    if (! c.vendoryMode())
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
                    c.setVendoryBusy (false);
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
                c.setVendoryBusy (false);
                return;
            }
        }

        const bool access = outside().checkOnlineAccess (*this);
        if (self == nullptr)
            return;
        if (! access)
        {
            c.setVendoryBusy (false);
            return;
        }
        showLoginState();

        if (! onlineThreads().internetInfos.mSuccess)
        {
            onlineThreads().internetInfos.addAction (kActionProducts);
            onlineThreads().internetInfos.addAction (kActionCategories);
            onlineThreads().internetInfos.startActions();
            mStoreDataReady = false;
            const int result = outside().runWindow (RXOutside::Window::wait, *this);
            if (self == nullptr)
                return;
            if (result <= 0)
            {
                c.setVendoryBusy (false);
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
            c.setVendoryBusy (false);
            outside().sendVendoryModeFlag (false);
            mStoreModeShown = false;
            return;
        }
    }

    if (! mStoreModeShown)
        return;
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

// The store mode goes on here, in the same call as the rest of the entry: the
// main window replaces this page by the store page as soon as it sees it.
void RXComponent::finishStoreEntry()
{
    mStoreEntryDue = 0;
    mController->setStoreSource (ownSource (0));
    // Leaving gives A the source from before its preview: the preview is over.
    kept (0).on = false;
    outside().setVendoryMode (true);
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

// A channel's own source, which the end of its quick preview or of the
// store visit puts back. A preview source is none of its own: the one from
// before the preview, or, while the store was never left (its source still
// plays on channel A), the one kept at that entry.
int RXComponent::ownSource (int channel) const
{
    const int source = MainTraitement::getParameterMirrorAt (channel * kChannelBOffset + SimuMode).value;
    if (! devicePlaysPreviewOn (channel))
        return source;
    if (channel == 0 && source == kSourceStorePreview && mController->storeSource() >= 0)
        return mController->storeSource();
    return mQuickPreviewOn[(size_t) (channel != 0)] ? kept (channel).sourceBefore : kept (channel).lastSource;
}

void RXComponent::storeEntryTick()
{
    if (mStoreEntryDue != 0 && mChannelChanges.empty() && now() >= mStoreEntryDue)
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
