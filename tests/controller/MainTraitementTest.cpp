/*
 * Exercises the controller singleton from creation to deletion: its listeners, the names and
 * titles it derives, the URLs it builds from a local server file, the log it writes, and the
 * action bus beside it. Tests reach the instance through the fixture's controller() call, and
 * several delete it midway, because closing down is itself what they check. Files the controller
 * or its logger picks up, such as the old log and the server address, are put in place before the
 * controller is used. Work that arrives asynchronously is waited for by pumping the message loop.
 */
#include <gtest/gtest.h>

#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace
{
class Controller : public rx310test::ControllerFixture
{
};

// Counts the call before running onReset, so a listener that removes itself inside the callback is
// still counted.
struct RecordingListener : MainTraitement::Listener
{
    std::function<void()> onReset;
    int calls = 0;
    void deviceLinkReset() override
    {
        ++calls;
        if (onReset)
            onReset();
    }
};

TEST_F (Controller, SingletonLifecycleToleratesRepeatedDeletes)
{
    // Clears whatever instance the fixture may have left. getInstance() then gives nullptr, which
    // shows that it does not create one; the fixture's controller() call does.
    MainTraitement::deleteInstance();
    EXPECT_EQ (MainTraitement::getInstance(), nullptr);
    auto& c = controller();
    EXPECT_EQ (&c, MainTraitement::getInstance());
    MainTraitement::deleteInstance();
    MainTraitement::deleteInstance();
    EXPECT_EQ (MainTraitement::getInstance(), nullptr);
}

TEST_F (Controller, ListenerListIgnoresNullAndDuplicates)
{
    auto& c = controller();
    RecordingListener a, b;
    c.addListener (nullptr);
    c.addListener (&a);
    // Adding the same address twice must leave one entry, so a and b together give 2, not 3.
    c.addListener (&a);
    c.addListener (&b);
    EXPECT_EQ (c.getNumListeners(), 2);
    // With two entries the valid indexes are 0 and 1; index 2 is one past the end and must give
    // nullptr.
    EXPECT_EQ (c.getListener (2), nullptr);
    c.removeListener (&b);
    c.removeListener (&b);
    EXPECT_EQ (c.getNumListeners(), 1);
    c.removeListener (&a);
}

TEST_F (Controller, ListenerRemovingItselfDoesNotDisturbEarlierOnes)
{
    auto& c = controller();
    RecordingListener first, second, last;
    c.addListener (&first);
    c.addListener (&second);
    c.addListener (&last);
    // The list shrinks while notifyListeners() is walking it. The counts of 1 below show that
    // nobody is skipped and nobody is called twice.
    last.onReset = [&] { c.removeListener (&last); };
    c.notifyListeners();
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_EQ (last.calls, 1);
    EXPECT_EQ (c.getNumListeners(), 2);
    // The listeners are locals registered by address, so they come off the list before the test
    // returns.
    c.removeListener (&first);
    c.removeListener (&second);
}

// The start-up listing reads every description file of the cabinets folder;
// here one is a pipe, so the listing waits inside it until the test lets it
// go on, and the program closes meanwhile. The listing's end must not reach
// a controller that is going.
TEST_F (Controller, ClosingWhileTheStartUpListingRunsCallsNothingBack)
{
    auto& c = controller();
    ASSERT_TRUE (gCabinetsFolder.createDirectory());
    const auto pipe = gCabinetsFolder.getChildFile ("Held.kscab").getFullPathName();
    ASSERT_EQ (mkfifo (pipe.toRawUTF8(), 0600), 0);
    c.start();
    // A writer opens without waiting only once the listing holds the pipe for
    // reading; the listing then waits for data until the writer closes.
    int writer = -1;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            // On a pipe without a reader, a non-blocking open for writing fails at once, so a
            // valid descriptor proves that the listing has the pipe open.
            writer = ::open (pipe.toRawUTF8(), O_WRONLY | O_NONBLOCK);
            return writer >= 0;
        },
        10000));
    // The pipe lets the listing go on once the controller's end asks it to stop.
    struct LetGoWhenAskedToStop : juce::Thread::Listener
    {
        explicit LetGoWhenAskedToStop (int fd) : writer (fd) {}
        void exitSignalSent() override
        {
            // The exchange closes the descriptor once, even if the exit signal is sent again; by a
            // second close the number could belong to another open file.
            if (! askedToStop.exchange (true))
                ::close (writer);
        }
        int writer;
        std::atomic<bool> askedToStop { false };
    } letGo (writer);
    // The qualified call picks the listener list of juce::Thread, the one told about exit signals.
    c.onlineThreads().cxrList.juce::Thread::addListener (&letGo);
    // Without the close in exitSignalSent the listing would stay blocked in its read, and the
    // controller's end would have to wait for it. letGo therefore has to outlive this call.
    MainTraitement::deleteInstance();
    EXPECT_TRUE (letGo.askedToStop);
}

TEST_F (Controller, DeviceNamesAndTitles)
{
    auto& c = controller();
    // Types 0, 5 and 9 have no model name and give an empty string, not a placeholder.
    const std::pair<int, const char*> models[] = { { 0, "" },       { 1, "RX-310" }, { 2, "PX-606" }, { 3, "Lumo" },
                                                   { 4, "K.V.D." }, { 5, "" },       { 6, "Zendra" }, { 9, "" } };
    for (auto [type, name] : models)
        EXPECT_EQ (MainTraitement::getDeviceModelName (type), name) << type;

    // A part not known leaves no separator behind.
    const std::tuple<int, const char*, const char*> titles[] = {
        { DeviceTypeRX310, "Desk", "Brevion RX-310 - Desk" },
        { DeviceTypeLumo, "", "Brevion Lumo" },
        { DeviceTypeFandor, "Desk", "Brevion Desk" },
        { DeviceTypeNone, "", "Brevion" },
    };
    for (auto [type, unit, title] : titles)
    {
        c.setDeviceType (type);
        c.setDeviceName (unit);
        EXPECT_EQ (c.getDeviceTitle(), title) << type << " " << unit;
    }

    // A device named as it identified itself, whatever type it was selected with.
    c.setSerialNumber ("L1");
    // The shown type starts as the selected one, RX-310. Once serial number L1 is remembered as a
    // Lumo, the remembered type wins, and the title follows it without another setDeviceType call.
    c.setDeviceType (DeviceTypeRX310);
    c.setDeviceName ("L1");
    EXPECT_EQ (c.shownDeviceType(), DeviceTypeRX310);
    c.rememberIdentifiedType ("L1", DeviceTypeLumo);
    c.rememberIdentifiedType ("R2", DeviceTypeNone); // not a kind: nothing kept
    EXPECT_EQ (c.identifiedType ("R2"), DeviceTypeNone);
    EXPECT_EQ (c.shownDeviceType(), DeviceTypeLumo);
    EXPECT_EQ (c.getDeviceTitle(), "Brevion Lumo - L1");
    // Types remembered by serial number must outlast a reset of the device data, so a device that
    // comes back is recognised again.
    c.resetDeviceData();
    c.setSerialNumber ("L1");
    EXPECT_EQ (c.identifiedType ("L1"), DeviceTypeLumo) << "kept for the run";
}

TEST_F (Controller, LocalServerFileIsTrimmed)
{
    appFolder().createDirectory();
    // The trailing newline is the point of the test: the other URLs are the root with a path
    // appended, so an untrimmed root would put a line break in the middle of them.
    appFolder().getChildFile ("RemoteLocalConfig.txt").replaceWithText ("http://127.0.0.1:8123/\n");
    EXPECT_TRUE (controller().usesLocalServer());
    EXPECT_EQ (serverRootURL.get(), "http://127.0.0.1:8123/");
    EXPECT_EQ (apiURL.get(), "http://127.0.0.1:8123/modules/ksLicenses/api.php?device=remote&ver=" + gAppVersionString);
    EXPECT_EQ (cabinetDataURL.get(), "http://127.0.0.1:8123/kestrune_data/qrl/");
    EXPECT_EQ (gAppVersionString, RX310_VERSION_STRING);
}

TEST_F (Controller, LogStartsWithVersionAndSystemAndIsPrivate)
{
    controller();
    MainTraitement::deleteInstance();
    const auto text = logFile().loadFileAsString();
    const auto versionLine = text.indexOf ("Brevion Remote RX310 v " + gAppVersionString);
    ASSERT_GE (versionLine, 0);
    // The search starts at the version line, so a system line standing before it would not count.
    EXPECT_GT (text.indexOf (versionLine, "Operating System name : "), versionLine);
    struct stat st
    {
    };
    ASSERT_EQ (::stat (logFile().getFullPathName().toRawUTF8(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ (st.st_mode & 0777, 0600u);
}

TEST_F (Controller, LogWritesLongLinesWholeAndTrimsAtStart)
{
    configHome().createDirectory();
    // An old log of 300 KiB is cut to its last 128 KiB when the logger opens it.
    logFile().replaceWithText (juce::String::repeatedString ("0123456789abcdef\n", 300 * 64) + "TAIL\n");
    // The old log has to exist before this call, since trimming happens when the logger opens the
    // file.
    controller();
    const juce::String longPart = juce::String::repeatedString ("x", 9000);
    gDebugLog.logMessage ("Error saving %s", longPart.toRawUTF8());
    // logText takes its text as it is. Passed through a format, the %s would ask for an argument
    // that is not there.
    gDebugLog.logText ("100% literal %s");
    MainTraitement::deleteInstance();

    const auto text = logFile().loadFileAsString();
    // The old log holds 19200 lines of 17 bytes, 326400 in all, far over this limit. The limit is
    // the 131072 bytes kept plus 12000 for what this run adds, 9000 of them the long line.
    EXPECT_LT (logFile().getSize(), 131072 + 12000);
    EXPECT_TRUE (text.contains ("TAIL"));
    EXPECT_TRUE (text.contains ("Error saving " + longPart));
    EXPECT_TRUE (text.contains ("100% literal %s"));
}

struct BusRecorder : juce::ActionListener
{
    juce::StringArray received;
    void actionListenerCallback (const juce::String& m) override { received.add (m); }
};

TEST_F (Controller, BusDeliversWorkerMessagesInOrderOnTheMessageThread)
{
    // An earlier test may have deleted the bus, so it is opened again before use.
    KSActionBroadcaster::reopen();
    BusRecorder recorder;
    KSActionBroadcaster::getInstance()->addActionListener (&recorder);
    std::thread worker (
        []
        {
            KSActionBroadcaster::send ("CommandFinFat");
            KSActionBroadcaster::send ("CommandFinOperation");
        });
    worker.join();
    // The worker has ended, yet nothing has arrived: delivery waits until this thread pumps its
    // messages, and is not made on the sending thread.
    EXPECT_TRUE (recorder.received.isEmpty());
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return recorder.received.size() == 2; }));
    EXPECT_EQ (recorder.received, juce::StringArray ("CommandFinFat", "CommandFinOperation"));

    // The recorder is a local, so it leaves the bus before it goes out of scope.
    KSActionBroadcaster::getInstance()->removeActionListener (&recorder);
    KSActionBroadcaster::deleteInstance();
    KSActionBroadcaster::send ("CheckSetup");
    // Gives a message wrongly queued after the deletion time to show up before the count is
    // checked.
    rx310test::pumpFor (50);
    EXPECT_EQ (recorder.received.size(), 2);
}
} // namespace
