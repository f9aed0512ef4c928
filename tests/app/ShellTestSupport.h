#pragma once

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "devicelink/LinkThreads.h"
#include "editors/rx310/RXComponent.h"
#include "editors/rx310/RXEditorTestSupport.h"
#include "online/OnlineThreads.h"
#include "setup/SetupComponent.h"
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"
#include "ui/widgets/IdleComponent.h"

#include <functional>
#include <map>

namespace shelltest
{
// Records what the main component asks of its dialogs; blocking windows
// return the scripted answer without running.
struct RecordingDialogs : ShellDialogs
{
    juce::StringArray calls;
    int answer = 0;
    bool onlineAccess = false;

    static std::unique_ptr<juce::Component> window (const juce::String& name)
    {
        auto w = std::make_unique<juce::Component> (name);
        w->setSize (200, 100);
        return w;
    }

    std::unique_ptr<juce::Component> createUpdateWindow (int kind, bool toggle) override
    {
        calls.add ("update " + juce::String (kind) + (toggle ? " toggle" : ""));
        return window ("update");
    }
    std::unique_ptr<juce::Component> createCheckInternetWindow (int mode) override
    {
        calls.add ("internet " + juce::String (mode));
        return window ("internet");
    }
    std::unique_ptr<juce::Component> createNumberedWindow (MainComponent&, int n) override
    {
        calls.add ("window " + juce::String (n));
        return window ("window " + juce::String (n));
    }
    std::unique_ptr<juce::Component> createQuestionWindow (const QuestionText& text, bool longButtons) override
    {
        calls.add ("question " + text.title + (longButtons ? " long" : ""));
        lastQuestion = text;
        return window ("question");
    }
    std::unique_ptr<juce::Component> createMigrationWindow() override
    {
        calls.add ("migration");
        return window ("migration");
    }
    std::unique_ptr<juce::Component> createSignInWindow() override
    {
        calls.add ("sign in");
        return window ("sign in");
    }
    // Runs the window's real loop when set (a test ends it); else the answer.
    std::function<int (juce::Component&)> onRunModal;
    int runModal (juce::Component& w) override { return onRunModal ? onRunModal (w) : answer; }
    void setMessageText (juce::Component&, const juce::String& text) override { calls.add ("message " + text); }
    void windowEnded (MainComponent&, int n, int result) override
    {
        calls.add ("ended " + juce::String (n) + " " + juce::String (result));
    }
    bool checkOnlineAccess (MainComponent&) override
    {
        calls.add ("checkOnlineAccess");
        return onlineAccess;
    }
    void startConnectThread (MainComponent&, int requestId) override
    {
        calls.add ("connect " + juce::String (requestId));
    }

    QuestionText lastQuestion;
};

// A window over the main window as the user sees it: showing, not cut by a
// parent, and in front of the page (in the main component, or on the desktop
// over the main window).
inline bool isSeenWholeOver (juce::Component& window, MainComponent& m)
{
    if (! window.isShowing())
        return false;
    auto area = window.getScreenBounds();
    for (auto* p = window.getParentComponent(); p != nullptr; p = p->getParentComponent())
        area = area.getIntersection (p->getScreenBounds());
    if (area != window.getScreenBounds())
        return false;
    if (! window.isOnDesktop())
    {
        const auto* over = m.getComponentAt (m.getLocalPoint (nullptr, area.getCentre()));
        return over == &window || window.isParentOf (over);
    }
    // The desktop's components run from back to front.
    auto& desktop = juce::Desktop::getInstance();
    int windowPlace = -1, mainPlace = -1;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        windowPlace = desktop.getComponent (i) == &window ? i : windowPlace;
        mainPlace = desktop.getComponent (i) == m.getTopLevelComponent() ? i : mainPlace;
    }
    return mainPlace >= 0 && windowPlace > mainPlace;
}

// The RX-310 editor's own way into the store: its store button, with the
// service's checks granted. True once the store page shows.
inline bool enterTheStoreFromTheRXEditor (MainComponent& m)
{
    auto* editor = dynamic_cast<RXComponent*> (m.getCurrentPage());
    if (editor == nullptr)
        return false;
    editor->setOutside (std::make_unique<rxtest::GrantedOutside>());
    gServerReachable = true;
    gUserLoggedIn = true;
    onlineThreads().internetInfos.mSuccess = true;
    editor->buttonClicked (dynamic_cast<juce::Button*> (editor->getRowComponent ("Vendory Button")));
    const bool shown = rx310test::pumpUntil (
        [&] { return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == "RXVendoryComponent"; }, 20000);
    gServerReachable = false;
    gUserLoggedIn = false;
    onlineThreads().internetInfos.mSuccess = false;
    return shown;
}

// The program ends as a run of it does: its window, then the controller and
// the link threads; the next run starts afresh.
inline void endProgramRun (std::unique_ptr<RemoteWindow>& window)
{
    window.reset();
    MainTraitement::deleteInstance();
    linkthreads::shutdown();
    gApplicationQuitting = false;
}

// The program's own window, controller and link threads, started and ended
// as a run of the program is (ControllerFixture's controller, its timers on).
class ProgramRun : public rx310test::ControllerFixture
{
protected:
    // The program's controller with its timers, without automatic update checks.
    MainTraitement& startController()
    {
        auto& c = controller();
        c.setUpdateAlert (false);
        c.setShowWelcomeMemoryManager (false);
        c.setShowWelcomePresetManager (false);
        c.start();
        return c;
    }

    // The program's window with its own dialogs (or the given ones); its quit
    // is recorded.
    MainComponent& open (std::unique_ptr<ShellDialogs> dialogs = createProgramDialogs())
    {
        quit = false;
        window = std::make_unique<RemoteWindow> (std::move (dialogs), [this] { quit = true; });
        return *window->mMainComponent;
    }

    void endRun() { endProgramRun (window); }

    void TearDown() override
    {
        endRun();
        ControllerFixture::TearDown();
    }

    void closeByWindowManager() { window->getPeer()->handleUserClosingWindow(); }

    std::unique_ptr<RemoteWindow> window;
    bool quit = false;
};

struct RecordingLauncher : ShellLauncher
{
    juce::StringArray opened;
    bool openURL (const juce::URL& url) override { return opened.add (url.toString (true)), true; }
    bool openFile (const juce::File& file) override { return opened.add (file.getFullPathName()), true; }
};
// A main component with recording dialogs and launcher, its timer stopped.
class Shell : public rx310test::ControllerFixture
{
protected:
    MainComponent& make()
    {
        controller();
        auto d = std::make_unique<RecordingDialogs>();
        auto l = std::make_unique<RecordingLauncher>();
        dialogs = d.get();
        launcher = l.get();
        main = std::make_unique<MainComponent> (nullptr, std::move (d), std::move (l));
        main->stopTimer();
        main->setVisible (true);
        return *main;
    }

    void TearDown() override
    {
        main.reset();
        ControllerFixture::TearDown();
    }

    juce::String pageClass() const
    {
        auto* page = main->getCurrentPage();
        if (page == nullptr)
            return "none";
        if (dynamic_cast<IdleComponent*> (page) != nullptr)
            return "IdleComponent";
        if (dynamic_cast<SetupComponent*> (page) != nullptr)
            return "SetupComponent";
        return page->getName();
    }

    int countTopComponents() const
    {
        int n = 0;
        for (auto* child : main->getChildren())
            n += child->getName() == "Transparent Top Component" ? 1 : 0;
        return n;
    }

    std::unique_ptr<MainComponent> main;
    RecordingDialogs* dialogs = nullptr;
    RecordingLauncher* launcher = nullptr;
};
} // namespace shelltest
