/*
 * Presses the page's "Vendory Button" and checks which windows open, in what order, and what state
 * is left afterwards. The entry runs inside the press, so a test sets the online globals first,
 * acts from within a window's loop, and reads the results once the press returns. The RXStore
 * tests replace the page's outside with one that records into a shared Script; the RXStoreWindows
 * tests keep the dialog layer and either script its runner or open real modal windows. The online
 * state is global, so it is put back between rows and tests.
 */
#include "RXEditorTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include "controller/MainTraitement.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/QuestionWindows.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXOutside.h"
#include "online/OnlineThreads.h"

// The "Vendory" button through scripted windows: every way out, the version
// gate, and the page deleted while a window runs.
using namespace rxtest;
using Window = RXOutside::Window;

namespace
{
// Held by shared_ptr from both the test and the page's outside, so the record can still be read
// after the page is deleted. The default answer 0 cancels a window.
struct Script
{
    // What each window does when it runs: its result, or a step of its own.
    std::function<int (Window)> run = [] (Window) { return 0; };
    // Windows in the order they ran; a window shown again after a retry is listed again.
    std::vector<Window> ran;
    // Each call is appended, so switching on and then off again reads { true, false } rather than
    // just the last value.
    std::vector<bool> flags, modes;
    std::map<Window, bool> open;
    bool access = true;
    juce::String version;
    int notices = 0, runs = 0;
};

// Stands in for the page's outside: windows become calls to Script::run, and the other requests
// are recorded or answered from the Script.
class ScriptedOutside : public RXOutside
{
public:
    explicit ScriptedOutside (std::shared_ptr<Script> s) : script (std::move (s)) {}
    int runWindow (Window w, juce::Component&) override
    {
        script->ran.push_back (w);
        script->open[w] = true;
        // The page owns this object, and run may delete the page. The local copy keeps the Script
        // reachable, so the lines after the call must use keep and not the member.
        auto keep = script;
        const int result = keep->run (w);
        keep->open[w] = false;
        return result;
    }
    // Clears the mark but stops no loop. A run step that wants to know whether the page ended its
    // window must read open itself before it returns.
    void endWindow (Window w, int) override { script->open[w] = false; }
    bool isWindowOpen (Window w) const override { return script->open[w]; }
    void showLoginRefused() override {}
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
        // After this the server is reachable, the user is signed in and the catalogue is loaded,
        // so the entry needs no window. Tests then take away the one condition they are about.
        EditorFixture::SetUp();
        gServerReachable = true;
        gUserLoggedIn = true;
        onlineThreads().internetInfos.mSuccess = true;
        // Set again for each test because VersionGate overwrites these globals.
        gAppVersionMajor = 3, gAppVersionMinor = 1, gAppVersionRevision = 9;
    }
    void TearDown() override
    {
        gServerReachable = false;
        gUserLoggedIn = false;
        onlineThreads().internetInfos.mSuccess = false;
        EditorFixture::TearDown();
    }
    // Builds a page whose timers stand still and whose clock is the fixture's now, so a tick or a
    // deadline happens only when a test asks for it. The clock captures the fixture, so the page
    // must not outlive it.
    std::unique_ptr<RXComponent> view (std::shared_ptr<Script> s)
    {
        auto v = makeView();
        v->stopTimer (0);
        v->stopTimer (1);
        v->setTimeSource ({ [this] { return now; }, [] { return -1; } });
        v->setOutside (std::make_unique<ScriptedOutside> (s));
        return v;
    }
    // Calls the handler directly, so it returns only when the whole entry, including its window
    // loops, is over. The page may be gone by then; callers must check their pointer before using
    // it.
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
    // As text "3.1.10" would sort before "3.1.9", but as numbers 10 is above 9, so it is newer.
    // Against 3.2.0 it is not, because the minor field 1 against 2 decides first. "4" beats 3.9.9
    // on the major field alone. In "3.x.5" the unreadable field counts as 0, which ties with 3.0.4
    // and leaves 5 against 4 to decide. Equal versions are not newer.
    for (auto r : { Row { "3.2.0", 3, 1, 9, true }, Row { "3.1.10", 3, 2, 0, false }, Row { "3.1.9", 3, 1, 9, false },
                    Row { "3.1.10", 3, 1, 9, true }, Row { "4", 3, 9, 9, true }, Row { "3.x.5", 3, 0, 4, true },
                    Row { "", 0, 0, 0, false }, Row { "3.2.0\n", 3, 1, 9, true } })
        EXPECT_EQ (rxparam::storeNeedsNewerProgram (r.store, r.major, r.minor, r.revision), r.newer) << r.store;
}

TEST_F (RXStore, AllReadyEntersTheStoreWithChannelAFirst)
{
    auto s = std::make_shared<Script>();
    // Starts on the second channel, so that the switch back to channel A during the entry can be
    // seen.
    c->setDeviceEditChannel (1);
    auto v = view (s);
    v->selectChannel (1);
    // Drops what the setup above sent, so the later check sees the messages of the press alone.
    mailbox().drain();
    press (*v);
    EXPECT_TRUE (s->ran.empty());
    // The flag goes out during the press itself, unlike the store mode, which is still missing
    // from modes at 199 ms.
    EXPECT_EQ (s->flags, std::vector<bool> { true });
    EXPECT_FALSE (v->isChannelBShown());
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 0 }, { 10 }, { 11 } }));
    // The 200 ms for the device are a deadline of the tick; the store mode,
    // which makes the main window change the page, waits for it too.
    now += 199;
    // The press happened at 5000, so this tick at 5199 is 1 ms short of the deadline and must
    // change nothing.
    v->timerCallback (0);
    EXPECT_NE (v->getCabinetSource(), 4);
    EXPECT_TRUE (s->modes.empty());
    // At 5200 the full 200 ms have passed; the deadline counts as reached on the exact
    // millisecond.
    now += 1;
    v->timerCallback (0);
    EXPECT_EQ (v->getCabinetSource(), 4);
    EXPECT_EQ (s->modes, std::vector<bool> { true });
    auto sent = mailbox().drain();
    // Searched for rather than compared as a whole, since the tick may send other messages too.
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 1, 7, 4 }), sent.end());
    // Busy stays set after a successful entry; the ways that end without store mode clear it.
    EXPECT_TRUE (c->vendoryBusy());
}

TEST_F (RXStore, EveryWayOutClearsBusyWithoutStoreMode)
{
    struct Row
    {
        const char* what;
        bool reachable, loggedIn, access, loaded;
        std::vector<Window> windows;
    };
    // Each row spoils one condition and leaves the others good, so the one window listed is the
    // one that condition calls for. Refused online access ends the entry with no window run. The
    // script's default answer 0 does the cancelling.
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
        onlineThreads().internetInfos.mSuccess = r.loaded;
        auto s = std::make_shared<Script>();
        s->access = r.access;
        auto v = view (s);
        press (*v);
        EXPECT_EQ (s->ran, r.windows);
        EXPECT_FALSE (c->vendoryBusy());
        EXPECT_TRUE (s->flags.empty());
        EXPECT_FALSE (v->isStoreModeShown());
        // The no-connection window has a catalogue run to wait for.
        EXPECT_EQ (s->runs, r.reachable ? 0 : 1);
        // The thread object outlives this row's page, so its actions are cleared before the next
        // row.
        onlineThreads().internetInfos.clearActions();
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
        // The count rises only for the no-connection window, because the left side of the && is
        // tested first. Tries 1 and 2 leave the server unreachable; try 3 makes it reachable
        // before the window answers.
        if (w == Window::checkInternet && ++tries == 3)
            gServerReachable = true;
        if (w == Window::login)
            gUserLoggedIn = true;
        // The same answer 1 leads to another no-connection window twice and then onward, so the
        // entry goes by the server state after a retry and not by the answer alone.
        return 1;
    };
    auto v = view (s);
    press (*v);
    EXPECT_EQ (s->ran, (std::vector<Window> { Window::checkInternet, Window::checkInternet, Window::checkInternet,
                                              Window::login }));
    // One catalogue run is started for each showing of the no-connection window.
    EXPECT_EQ (s->runs, 3);
    EXPECT_EQ (s->flags, std::vector<bool> { true });
}

TEST_F (RXStore, VersionGate)
{
    // Store 3.2.0 meets program 3.1.9 and brings the notice; store 3.1.10 meets program 3.2.0 and
    // does not, although its last field is larger.
    for (auto [version, notice] : { std::pair { "3.2.0", true }, std::pair { "3.1.10", false } })
    {
        // version is a plain character pointer here; wrapping one side in juce::String compares
        // the text instead of the addresses.
        gAppVersionMajor = 3, gAppVersionMinor = version == juce::String ("3.2.0") ? 1 : 2;
        gAppVersionRevision = version == juce::String ("3.2.0") ? 9 : 0;
        auto s = std::make_shared<Script>();
        s->version = version;
        auto v = view (s);
        press (*v);
        EXPECT_EQ (s->notices, notice ? 1 : 0) << version;
        // The flag is already on when the gate is checked, so a notice has to take it back: true,
        // then false.
        EXPECT_EQ (s->flags, (notice ? std::vector<bool> { true, false } : std::vector<bool> { true })) << version;
        // Store mode counts as shown right after the press, with no tick run; only the page change
        // and the main window's mode wait for the deadline.
        EXPECT_EQ (v->isStoreModeShown(), ! notice);
        EXPECT_EQ (c->vendoryBusy(), ! notice);
    }
}

TEST_F (RXStore, CatalogueArrivalEndsTheWaitThroughTheTick)
{
    onlineThreads().internetInfos.mSuccess = false;
    auto s = std::make_shared<Script>();
    // The window step is written before the page exists, so it reaches the page through this
    // pointer, which must be filled in before the press.
    RXComponent* page = nullptr;
    s->run = [&] (Window w)
    {
        // While the wait window runs the catalogue arrives and the tick ends it.
        EXPECT_EQ (w, Window::wait);
        // The page started the real catalogue thread; it has no service here
        // and would sign the account out when its check fails.
        onlineThreads().internetInfos.signalThreadShouldExit();
        // The state is written by hand below, so the thread has to be finished first or it could
        // still overwrite it.
        onlineThreads().internetInfos.waitForThreadToExit (10000);
        onlineThreads().internetInfos.mState = ThreadRunFinished;
        // The run that just ended checked the account: reachable and signed in.
        gServerReachable = true;
        gUserLoggedIn = true;
        page->internetInfosThreadFinished();
        // Posted messages run in order: once this one ran, the page's has too.
        bool handled = false;
        // Serves as a marker behind the page's own posted message: pumping until it has run means
        // the page has handled the news before the tick below.
        juce::MessageManager::callAsync ([&handled] { handled = true; });
        EXPECT_TRUE (rx310test::pumpUntil ([&handled] { return handled; }, 5000));
        page->timerCallback (0);
        // Answers 1 if the tick closed the window through endWindow, and 0, a cancel, if it is
        // still marked open. The store is therefore entered only when the tick really ended the
        // wait.
        return s->open[w] ? 0 : 1;
    };
    auto v = view (s);
    page = v.get();
    press (*v);
    EXPECT_EQ (s->flags, std::vector<bool> { true });
    EXPECT_TRUE (v->isStoreModeShown());
    onlineThreads().internetInfos.clearActions();
    onlineThreads().internetInfos.mState = ThreadRunIdle;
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
        onlineThreads().internetInfos.mSuccess = r.loaded;
        auto s = std::make_shared<Script>();
        auto v = view (s);
        // Deletes the page, and with it the outside whose runWindow is still on the stack, then
        // answers -1.
        s->run = [&] (Window) { return v.reset(), -1; };
        press (*v);
        EXPECT_EQ (v, nullptr);
        // Exactly one window: after the deletion the entry opens no further one and sends no flag.
        EXPECT_EQ (s->ran, std::vector<Window> { r.window });
        EXPECT_TRUE (s->flags.empty());
        onlineThreads().internetInfos.clearActions();
    }
}

namespace
{
// The program's own windows, scripted: each window is recorded and answered;
// `during` runs inside a window's loop, before its answer.
class StoreDialogs : public rx310test::ScriptedDialogs
{
public:
    // Runs before the answer is taken from the script, while the entry is still waiting in the
    // window call. Does nothing unless a test sets it.
    std::function<void()> during = [] {};
    int showCheckInternet (juce::Component* p, int form, std::function<bool()> finished) override
    {
        during();
        return ScriptedDialogs::showCheckInternet (p, form, std::move (finished));
    }
    int runCatalogueLogin (juce::Component* p) override { return during(), ScriptedDialogs::runCatalogueLogin (p); }
    int runCatalogueWait (juce::Component* p) override { return during(), ScriptedDialogs::runCatalogueWait (p); }
};

// Adds the program's dialog layer to the fixture. The scripted runner is installed by default; a
// test that sets the runner to null gets the real windows.
class RXStoreWindows : public RXStore
{
protected:
    void SetUp() override
    {
        RXStore::SetUp();
        dialogs::setRunner (&windows);
    }
    void TearDown() override
    {
        // The runner is a plain pointer to a member of this fixture, so it is taken out before
        // that member goes away.
        dialogs::setRunner (nullptr);
        // A catalogue run started by the entry has no service to reach here.
        onlineThreads().internetInfos.signalThreadShouldExit();
        // Waiting comes before the state is set to idle, as a thread still running could change
        // the state afterwards.
        onlineThreads().internetInfos.waitForThreadToExit (10000);
        onlineThreads().internetInfos.clearActions();
        onlineThreads().internetInfos.mState = ThreadRunIdle;
        RXStore::TearDown();
    }
    // The page with the program's windows.
    std::unique_ptr<RXComponent> programView()
    {
        // Unlike view, this leaves the page's own clock in place; the timers are still stopped, so
        // no tick comes unasked.
        auto v = makeView();
        v->stopTimer (0);
        v->stopTimer (1);
        v->setOutside (std::make_unique<GrantedOutside>());
        return v;
    }
    StoreDialogs windows;
};
} // namespace

// The program's outside runs the dialog windows in the entry's order; each
// cancel ends the entry without store mode, also when the page is deleted
// inside the window's loop.
TEST_F (RXStoreWindows, ProgramWindowsInOrderAndEveryCancel)
{
    struct Row
    {
        const char* what;
        bool reachable, loggedIn, loaded;
        std::vector<int> answers;
        juce::StringArray calls;
        bool deleteDuringLast;
    };
    // The rows that delete the page answer 1, not 0, so the entry ends because the page is gone
    // and not because of a cancel.
    const Row rows[] = {
        { "no connection, cancelled", false, true, true, { 0 }, { "internet 1" }, false },
        { "no connection, retried then cancelled", false, true, true, { 1, 0 }, { "internet 1", "internet 1" }, false },
        { "log-in cancelled", true, false, true, { 0 }, { "login" }, false },
        { "catalogue wait cancelled", true, true, false, { 0 }, { "wait" }, false },
        { "page deleted in the no-connection window", false, true, true, { 1 }, { "internet 1" }, true },
        { "page deleted in the log-in window", true, false, true, { 1 }, { "login" }, true },
        { "page deleted in the wait window", true, true, false, { 1 }, { "wait" }, true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        gServerReachable = r.reachable;
        gUserLoggedIn = r.loggedIn;
        onlineThreads().internetInfos.mSuccess = r.loaded;
        windows.calls.clear();
        for (int a : r.answers)
            windows.script (a);
        auto v = programView();
        size_t shown = 0;
        windows.during = [&]
        {
            // The count must be the first operand, so that it rises for every window shown. With
            // answers { 1, 0 } the second window is the last one.
            if (++shown == r.answers.size() && r.deleteDuringLast)
                v.reset();
        };
        press (*v);
        EXPECT_EQ (windows.calls.joinIntoString (","), r.calls.joinIntoString (","));
        EXPECT_EQ (v == nullptr, r.deleteDuringLast);
        if (v != nullptr)
        {
            EXPECT_FALSE (c->vendoryBusy());
            EXPECT_FALSE (v->isStoreModeShown());
        }
        // The mode is kept outside the page, so it can be checked in the rows where the page is
        // gone too.
        EXPECT_FALSE (c->vendoryMode());
        EXPECT_EQ (mailbox().drain(), std::vector<Bytes> {});
        // The step refers to this row's locals, so it is replaced before they go out of scope.
        windows.during = [] {};
        onlineThreads().internetInfos.signalThreadShouldExit();
        onlineThreads().internetInfos.waitForThreadToExit (10000);
        onlineThreads().internetInfos.clearActions();
    }
}

// The real windows: the main window deletes the page (device unplugged) while
// one runs; the page's end closes the window and the entry returns at once.
TEST_F (RXStoreWindows, RealWindowClosesWithThePage)
{
    dialogs::setRunner (nullptr);
    struct Row
    {
        const char* what;
        bool reachable, loggedIn;
        // The lambdas below capture nothing and so convert to a plain function pointer; each
        // recognises its window by type.
        bool (*isIt) (juce::Component*);
    };
    const Row rows[] = {
        { "no connection", false, true,
          [] (juce::Component* w) { return dynamic_cast<CheckInternetWindow*> (w) != nullptr; } },
        { "log-in", true, false, [] (juce::Component* w) { return dynamic_cast<VendoryLoginWindow*> (w) != nullptr; } },
    };
    // The press blocks in the window's modal loop, but that loop still delivers timer callbacks,
    // which gives the test a way to act while the window is open.
    struct Poll : juce::Timer
    {
        std::function<void()> step;
        void timerCallback() override { step(); }
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        gServerReachable = r.reachable;
        gUserLoggedIn = r.loggedIn;
        auto v = programView();
        bool seen = false, gaveUp = false;
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        Poll poll;
        poll.step = [&]
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            // Index 0 is the frontmost modal window. The test on v makes the deletion happen once;
            // later ticks can only reach the time limit.
            if (v != nullptr && modal.getNumModalComponents() > 0 && r.isIt (modal.getModalComponent (0)))
            {
                seen = true;
                v.reset();
            }
            else if (juce::Time::getMillisecondCounter() > giveUp && (gaveUp = true))
                for (int k = modal.getNumModalComponents(); --k >= 0;)
                    modal.getModalComponent (k)->exitModalState (0);
        };
        poll.startTimer (20);
        press (*v);
        poll.stopTimer();
        EXPECT_TRUE (seen);
        EXPECT_FALSE (gaveUp);
        EXPECT_EQ (v, nullptr);
        // The page's end must take its window along; none may stay behind as modal.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_FALSE (c->vendoryMode());
    }
}

// The catalogue run reports a refused log-in while the program's log-in
// window is open: the window says so and stays open for another try.
TEST_F (RXStoreWindows, RefusedLogInIsShownInTheOpenWindow)
{
    dialogs::setRunner (nullptr);
    gServerReachable = true;
    gUserLoggedIn = false;
    auto v = programView();
    VendoryLoginWindow* window = nullptr;
    juce::String shown;
    bool stillOpen = false, gaveUp = false;
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    struct Poll : juce::Timer
    {
        std::function<void()> step;
        void timerCallback() override { step(); }
    } poll;
    // Works in steps across ticks: the first tick that finds the log-in window keeps it and
    // reports the finished catalogue run, a later one reads the error text and closes the window,
    // and after 10 seconds whatever is on top is closed.
    poll.step = [&]
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* top = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        // The cast is tried only until the window is found, so the run's end is reported once.
        if (window == nullptr && (window = dynamic_cast<VendoryLoginWindow*> (top)) != nullptr)
            v->internetInfosThreadFinished();
        // Read once: the closed window's loop may still run a tick before it returns.
        else if (window != nullptr && shown.isEmpty() && window->mErrorLabel->isVisible()
                 && window->mErrorLabel->getText() == "Wrong E-mail or password info")
        {
            shown = window->mErrorLabel->getText();
            // Taken before the window is closed below, so it tells whether the refusal itself left
            // the window open.
            stillOpen = top == window;
            // Ends the window as a cancel, which lets the press return and clears busy.
            window->exitModalState (0);
        }
        else if (juce::Time::getMillisecondCounter() > giveUp && top != nullptr && (gaveUp = true))
            top->exitModalState (0);
    };
    poll.startTimer (20);
    press (*v);
    poll.stopTimer();
    EXPECT_FALSE (gaveUp);
    EXPECT_EQ (shown, "Wrong E-mail or password info");
    EXPECT_TRUE (stillOpen);
    EXPECT_FALSE (c->vendoryBusy());
}
