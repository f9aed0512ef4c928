#include "catalogue/PreviewDownload.h"
#include "catalogue/CatalogueDialogs.h"
#include "ProductItems.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace catalogue;
using rx310test::product;

namespace
{
// The preview thread and the controller as the page sees them.
struct RecordingPort : PreviewDownloadPort
{
    bool running = false;
    double progress = 0.0;
    juce::String requested, loaded;
    bool access = true;
    std::function<void()> duringCheck; // what a nested loop in the check does
    juce::StringArray calls;

    bool isRunning() const override { return running; }
    void askToStop() override { calls.add ("stop"); }
    double getProgress() const override { return progress; }
    void setProgress (double p) override { progress = p; }
    juce::String getRequestedName() const override { return requested; }
    juce::String getLoadedName() const override { return loaded; }
    void setRequestedName (const juce::String& name) override { requested = name; }
    juce::String cabinetDataRoot() const override { return "http://host/data/"; }
    void recordPreviewEntry (const CatalogueProduct& p) override { calls.add ("record " + p.name); }
    void start (const juce::String& address, const juce::String& tag) override
    {
        calls.add ("start " + address + " " + tag);
        running = true;
    }
    bool checkOnlineAccess() override
    {
        calls.add ("check");
        if (duringCheck)
            duringCheck();
        return access;
    }
    void logFailure (const juce::String& name) override { calls.add ("failed " + name); }
};

} // namespace

TEST (PreviewDownload, StartsWithTheEntryRecordedFirst)
{
    RecordingPort port;
    PreviewDownloadState state;
    EXPECT_EQ (state.request (product (4, "Big Box"), port), PreviewDownloadState::Outcome::Started);
    EXPECT_EQ (port.calls.joinIntoString ("|"),
               "check|record Big Box|start http://host/data/qrl_preview_cabinets/Big%20Box.kscab Big Box");
    EXPECT_EQ (port.requested, "Big Box");
    EXPECT_EQ (port.progress, 0.0);
}

TEST (PreviewDownload, RequestsThatAskNothing)
{
    RecordingPort port;
    PreviewDownloadState state;
    EXPECT_EQ (state.request (product (0, "Zero"), port), PreviewDownloadState::Outcome::Ignored);
    EXPECT_EQ (state.request (product (3, ".."), port), PreviewDownloadState::Outcome::Ignored);
    EXPECT_EQ (state.request (product (3, ""), port), PreviewDownloadState::Outcome::Ignored);
    port.access = false;
    EXPECT_EQ (state.request (product (3, "Cab"), port), PreviewDownloadState::Outcome::NoAccess);
    EXPECT_FALSE (port.calls.joinIntoString ("|").contains ("start"));

    // The loaded preview again: present, no account check, no request.
    port.calls.clear();
    port.requested = "Cab";
    port.loaded = "Cab";
    port.progress = 0.0;
    EXPECT_EQ (state.request (product (3, "Cab"), port), PreviewDownloadState::Outcome::AlreadyPresent);
    EXPECT_EQ (port.progress, 1.0);
    EXPECT_TRUE (port.calls.isEmpty());
}

// Requested once but never loaded (the page went mid-download, or the package
// did not parse): "Download" asks for it again.
TEST (PreviewDownload, ARequestedButNeverLoadedPreviewIsAskedForAgain)
{
    RecordingPort port;
    PreviewDownloadState state;
    port.requested = "Cab";
    port.loaded = "Other";
    EXPECT_EQ (state.request (product (3, "Cab"), port), PreviewDownloadState::Outcome::Started);
    EXPECT_TRUE (port.calls.contains ("start http://host/data/qrl_preview_cabinets/Cab.kscab Cab"));
}

// The account check may run a nested loop in which the page shows another
// cabinet: the request stays with the one asked for.
TEST (PreviewDownload, TheRequestKeepsItsCabinetAcrossTheAccountCheck)
{
    RecordingPort port;
    PreviewDownloadState state;
    auto selected = product (4, "Big Box");
    port.duringCheck = [&] { selected = product (3, "Zed"); };
    EXPECT_EQ (state.request (selected, port), PreviewDownloadState::Outcome::Started);
    EXPECT_EQ (port.calls.joinIntoString ("|"),
               "check|record Big Box|start http://host/data/qrl_preview_cabinets/Big%20Box.kscab Big Box");
    EXPECT_EQ (port.requested, "Big Box");
}

TEST (PreviewDownload, SecondRequestWaitsForTheFirstToEnd)
{
    RecordingPort port;
    PreviewDownloadState state;
    state.request (product (1, "First"), port);
    port.progress = 0.4;
    port.calls.clear();

    EXPECT_EQ (state.request (product (1, "First"), port), PreviewDownloadState::Outcome::AlreadyRunning);
    EXPECT_EQ (port.progress, 0.4) << "the running download keeps its progress";

    EXPECT_EQ (state.request (product (2, "Second"), port), PreviewDownloadState::Outcome::Waiting);
    EXPECT_EQ (port.calls.joinIntoString ("|"), "check|record Second|stop") << "the running job is not changed";
    EXPECT_FALSE (state.tick (port)) << "still running";
    EXPECT_EQ (waitText (true, 0.4, true, false), kConnectingText);

    // A third while the first still winds down replaces the second.
    EXPECT_EQ (state.request (product (3, "Third"), port), PreviewDownloadState::Outcome::Waiting);
    port.running = false; // a stopped run calls no listener
    port.calls.clear();
    EXPECT_TRUE (state.tick (port));
    EXPECT_EQ (port.calls.joinIntoString ("|"), "start http://host/data/qrl_preview_cabinets/Third.kscab Third");
    EXPECT_FALSE (state.tick (port));
    EXPECT_EQ (port.requested, "Third");
}

TEST (PreviewDownload, FailureLeavesThePageReadyToRetry)
{
    RecordingPort port;
    port.requested = "Loaded";
    PreviewDownloadState state;
    state.request (product (5, "Broken"), port);
    port.progress = 0.3;
    EXPECT_EQ (waitText (true, port.progress, false, false), kConnectingText);

    port.running = false;
    state.finished (false, "Broken", port);
    EXPECT_EQ (port.progress, 0.0);
    EXPECT_EQ (port.requested, "Loaded");
    EXPECT_TRUE (port.calls.contains ("failed Broken"));
    EXPECT_EQ (waitText (false, port.progress, state.hasWaitingRequest(), false), "") << "no wait text outlives it";

    port.calls.clear();
    EXPECT_EQ (state.request (product (5, "Broken"), port), PreviewDownloadState::Outcome::Started) << "retry";
}

// Only a failure of the download the user waits for is told: one a later
// request replaced, one the page did not start (before or after its own
// succeeded) and a success are not.
TEST (PreviewDownload, OnlyTheFailureTheUserWaitsForIsTold)
{
    RecordingPort port;
    PreviewDownloadState state;
    EXPECT_EQ (state.finished (false, "Own Box", port), "") << "not the page's download";

    state.request (product (1, "First"), port);
    state.request (product (2, "Second"), port); // waits for the first to end
    port.running = false;
    EXPECT_EQ (state.finished (false, "First", port), "") << "replaced by the one waiting";
    ASSERT_TRUE (state.tick (port));
    EXPECT_EQ (state.finished (false, "Second", port), "Second");
    EXPECT_EQ (state.finished (false, "Second", port), "") << "told once";

    state.request (product (3, "Third"), port);
    EXPECT_EQ (state.finished (true, "Third", port), "");

    // The unit's own cabinet, downloaded by the store's leave, fails after
    // the page's last preview came in: the page says nothing of it.
    RecordingPort leaving;
    PreviewDownloadState page;
    ASSERT_EQ (page.request (product (4, "Store Box"), leaving), PreviewDownloadState::Outcome::Started);
    leaving.running = false;
    EXPECT_EQ (page.finished (true, "Store Box", leaving), "");
    leaving.progress = 1.0;
    EXPECT_EQ (page.finished (false, "Own Box", leaving), "") << "the leave's download";
    EXPECT_EQ (leaving.progress, 1.0);
}

TEST (PreviewDownload, WaitTextTable)
{
    struct Row
    {
        bool running;
        double progress;
        bool waiting, busy;
        const char* text;
    };
    const Row rows[] = {
        { true, 0.0, false, false, kConnectingText },
        { true, 0.5, false, true, kConnectingText },
        { false, 0.0, true, false, kConnectingText },
        { false, 1.0, false, true, kLoadingText },
        { false, 1.0, false, false, "" },
        { false, 0.6, false, false, "" },
        { true, 1.0, false, false, "" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (waitText (r.running, r.progress, r.waiting, r.busy), juce::String (r.text))
            << r.running << " " << r.progress << " " << r.waiting << " " << r.busy;
}

// A failed download is said in the program's own message window, over the
// page, not in a plain alert box.
TEST (CatalogueMessages, AreTheProgramsOwnWindows)
{
    rx310test::ScopedScriptedDialogs windows;
    juce::Component page;
    defaultCatalogueDialogs (page)->showMessage (true, kDownloadFailedTitle, "\"Box 1\" could not be downloaded.");
    EXPECT_EQ (windows.calls.joinIntoString ("\n"), "notice Download failed|\"Box 1\" could not be downloaded.|OK");
}
