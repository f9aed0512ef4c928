#include "RXEditorTestSupport.h"
#include "support/TestEnvironment.h"

#include "controller/MainTraitement.h"
#include "editors/rx310/RXOutside.h"
#include "editors/rx310/RXParameters.h"
#include "online/OnlineGlobals.h"

// The "Vendory" button through scripted windows: every way out, the version
// gate, and the page deleted while a window runs.
using namespace rxtest;
using Window = RXOutside::Window;

namespace
{
struct Script
{
    // What each window does when it runs: its result, or a step of its own.
    std::function<int (Window)> run = [] (Window) { return 0; };
    std::vector<Window> ran;
    std::vector<bool> flags, modes;
    std::map<Window, bool> open;
    bool access = true;
    juce::String version;
    int notices = 0, runs = 0;
};

class ScriptedOutside : public RXOutside
{
public:
    explicit ScriptedOutside (std::shared_ptr<Script> s) : script (std::move (s)) {}
    int runWindow (Window w, juce::Component&) override
    {
        script->ran.push_back (w);
        script->open[w] = true;
        auto keep = script;
        const int result = keep->run (w);
        keep->open[w] = false;
        return result;
    }
    void endWindow (Window w, int) override { script->open[w] = false; }
    bool isWindowOpen (Window w) const override { return script->open[w]; }
    void openSavePanel (juce::Component&) override {}
    void setVendoryMode (bool on) override { script->modes.push_back (on); }
    void sendVendoryModeFlag (bool on) override { script->flags.push_back (on); }
    void refreshPreviewCabinet() override {}
    void showUpgradeNotice (juce::Component&) override { ++script->notices; }
    void startCatalogueRun() override { ++script->runs; }
    bool checkOnlineAccess (juce::Component&) override { return script->access; }
    juce::String storeVersion() const override { return script->version; }
    std::shared_ptr<Script> script;
};

class RXStore : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        gServerReachable = true;
        gUserLoggedIn = true;
        gInternetInfosThread.mSuccess = true;
        gAppVersionMajor = 3, gAppVersionMinor = 1, gAppVersionRevision = 9;
    }
    void TearDown() override
    {
        gServerReachable = false;
        gUserLoggedIn = false;
        gInternetInfosThread.mSuccess = false;
        EditorFixture::TearDown();
    }
    std::unique_ptr<RXComponent> view (std::shared_ptr<Script> s)
    {
        auto v = makeView();
        v->stopTimer (0);
        v->stopTimer (1);
        v->setTimeSource ({ [this] { return now; }, [] { return -1; } });
        v->setOutside (std::make_unique<ScriptedOutside> (s));
        return v;
    }
    static void press (RXComponent& v) { v.buttonClicked (static_cast<juce::Button*> (child (v, "Vendory Button"))); }
    juce::int64 now = 5000;
};
} // namespace

TEST (RXStoreVersion, FieldsCompareAsNumbersMajorFirst)
{
    struct Row
    {
        const char* store;
        int major, minor, revision;
        bool newer;
    };
    for (auto r : { Row { "3.2.0", 3, 1, 9, true }, Row { "3.1.10", 3, 2, 0, false }, Row { "3.1.9", 3, 1, 9, false },
                    Row { "3.1.10", 3, 1, 9, true }, Row { "4", 3, 9, 9, true }, Row { "3.x.5", 3, 0, 4, true },
                    Row { "", 0, 0, 0, false }, Row { "3.2.0\n", 3, 1, 9, true } })
        EXPECT_EQ (rxparam::storeNeedsNewerProgram (r.store, r.major, r.minor, r.revision), r.newer) << r.store;
}

TEST_F (RXStore, AllReadyEntersTheStoreWithChannelAFirst)
{
    auto s = std::make_shared<Script>();
    c->mDeviceValue120 = 1;
    auto v = view (s);
    v->selectChannel (1);
    mailbox().drain();
    press (*v);
    EXPECT_TRUE (s->ran.empty());
    EXPECT_EQ (s->flags, std::vector<bool> { true });
    EXPECT_EQ (s->modes, std::vector<bool> { true });
    EXPECT_FALSE (v->isChannelBShown());
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 10 }, { 11 }, { 120, 0 } }));
    // The 200 ms for the device are a deadline of the tick.
    now += 199;
    v->timerCallback (0);
    EXPECT_NE (v->getCabinetSource(), 4);
    now += 1;
    v->timerCallback (0);
    EXPECT_EQ (v->getCabinetSource(), 4);
    auto sent = mailbox().drain();
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 1, 7, 4 }), sent.end());
    EXPECT_TRUE (c->mVendoryBusy);
}

TEST_F (RXStore, EveryWayOutClearsBusyWithoutStoreMode)
{
    struct Row
    {
        const char* what;
        bool reachable, loggedIn, access, loaded;
        std::vector<Window> windows;
    };
    const Row rows[] = {
        { "unreachable, cancelled", false, true, true, true, { Window::checkInternet } },
        { "log-in cancelled", true, false, true, true, { Window::login } },
        { "no online access", true, true, false, true, {} },
        { "catalogue wait cancelled", true, true, true, false, { Window::wait } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        gServerReachable = r.reachable;
        gUserLoggedIn = r.loggedIn;
        gInternetInfosThread.mSuccess = r.loaded;
        auto s = std::make_shared<Script>();
        s->access = r.access;
        auto v = view (s);
        press (*v);
        EXPECT_EQ (s->ran, r.windows);
        EXPECT_FALSE (c->mVendoryBusy);
        EXPECT_TRUE (s->flags.empty());
        EXPECT_FALSE (v->isStoreModeShown());
        // The no-connection window has a catalogue run to wait for.
        EXPECT_EQ (s->runs, r.reachable ? 0 : 1);
        gInternetInfosThread.clearActions();
    }
}

TEST_F (RXStore, RetriesUntilReachableThenGoesOn)
{
    gServerReachable = false;
    gUserLoggedIn = false;
    auto s = std::make_shared<Script>();
    int tries = 0;
    s->run = [&] (Window w)
    {
        if (w == Window::checkInternet && ++tries == 3)
            gServerReachable = true;
        if (w == Window::login)
            gUserLoggedIn = true;
        return 1;
    };
    auto v = view (s);
    press (*v);
    EXPECT_EQ (s->ran, (std::vector<Window> { Window::checkInternet, Window::checkInternet, Window::checkInternet,
                                              Window::login }));
    EXPECT_EQ (s->runs, 3);
    EXPECT_EQ (s->flags, std::vector<bool> { true });
}

TEST_F (RXStore, VersionGate)
{
    for (auto [version, notice] : { std::pair { "3.2.0", true }, std::pair { "3.1.10", false } })
    {
        gAppVersionMajor = 3, gAppVersionMinor = version == juce::String ("3.2.0") ? 1 : 2;
        gAppVersionRevision = version == juce::String ("3.2.0") ? 9 : 0;
        auto s = std::make_shared<Script>();
        s->version = version;
        auto v = view (s);
        press (*v);
        EXPECT_EQ (s->notices, notice ? 1 : 0) << version;
        EXPECT_EQ (s->flags, (notice ? std::vector<bool> { true, false } : std::vector<bool> { true })) << version;
        EXPECT_EQ (v->isStoreModeShown(), ! notice);
        EXPECT_EQ (c->mVendoryBusy.load(), ! notice);
    }
}

TEST_F (RXStore, CatalogueArrivalEndsTheWaitThroughTheTick)
{
    gInternetInfosThread.mSuccess = false;
    auto s = std::make_shared<Script>();
    RXComponent* page = nullptr;
    s->run = [&] (Window w)
    {
        // While the wait window runs the catalogue arrives and the tick ends it.
        EXPECT_EQ (w, Window::wait);
        // The page started the real catalogue thread; it has no service here
        // and would sign the account out when its check fails.
        gInternetInfosThread.signalThreadShouldExit();
        gInternetInfosThread.waitForThreadToExit (10000);
        gInternetInfosThread.mState = ThreadRunFinished;
        // The run that just ended checked the account: reachable and signed in.
        gServerReachable = true;
        gUserLoggedIn = true;
        page->internetInfosThreadFinished();
        // Posted messages run in order: once this one ran, the page's has too.
        bool handled = false;
        juce::MessageManager::callAsync ([&handled] { handled = true; });
        EXPECT_TRUE (rx310test::pumpUntil ([&handled] { return handled; }, 5000));
        page->timerCallback (0);
        return s->open[w] ? 0 : 1;
    };
    auto v = view (s);
    page = v.get();
    press (*v);
    EXPECT_EQ (s->flags, std::vector<bool> { true });
    EXPECT_TRUE (v->isStoreModeShown());
    gInternetInfosThread.clearActions();
    gInternetInfosThread.mState = ThreadRunIdle;
}

// The main window deletes the page while a window's loop runs: the entry
// returns without touching it.
TEST_F (RXStore, PageDeletedDuringEachLoop)
{
    struct Row
    {
        bool reachable, loggedIn, loaded;
        Window window;
    };
    for (auto r : { Row { false, true, true, Window::checkInternet }, Row { true, false, true, Window::login },
                    Row { true, true, false, Window::wait } })
    {
        gServerReachable = r.reachable;
        gUserLoggedIn = r.loggedIn;
        gInternetInfosThread.mSuccess = r.loaded;
        auto s = std::make_shared<Script>();
        auto v = view (s);
        s->run = [&] (Window) { return v.reset(), -1; };
        press (*v);
        EXPECT_EQ (v, nullptr);
        EXPECT_EQ (s->ran, std::vector<Window> { r.window });
        EXPECT_TRUE (s->flags.empty());
        gInternetInfosThread.clearActions();
    }
}
