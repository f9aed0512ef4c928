/*
 * Runs the update check and download against a local service and looks at the offers, files,
 * prompts and requests that result. Helpers build the XML replies, whose sizes and checksums
 * belong to short known bodies; a test puts such a reply on the service, runs a check, then reads
 * the items or downloads them. The service is shared by the whole fixture suite, while the version
 * globals, the device facts and the binaries folder are set afresh for each test. A check has to
 * come before a download, because the download works on the item that the check found.
 */
#include "online/DownloadUpdateThread.h"
#include "online/WebFetch.h"
#include "OnlineTestSupport.h"
#include "support/LocalService.h"

#include <memory>

namespace
{
// The length comes from strlen, so the closing NUL is not part of the body or of its checksum.
juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

// Two sums modulo 256, joined by a semicolon: a adds up the bytes, b adds up the values a has
// passed through. For "abc", a goes 97, 195, 38 and b goes 97, 36, 74, which gives "38;74".
// Because b depends on the order of the bytes, swapped bytes change it even though a stays the
// same.
juce::String checksumText (const juce::MemoryBlock& data)
{
    unsigned a = 0, b = 0;
    for (size_t i = 0; i < data.getSize(); ++i)
    {
        a = (a + (uint8_t) data[i]) & 0xff;
        b = (b + a) & 0xff;
    }
    return juce::String ((int) a) + ";" + juce::String ((int) b);
}

// An offer whose size 11 and checksum "112;0" are those of the body "new version"; change that
// body and both must change with it. The extra text goes in just before the closing tag, for
// optional elements such as a description.
juce::String applicationEntry (const char* major, const char* minor, const char* revision,
                               const juce::String& extra = {})
{
    return juce::String ("<RemoteV3><id>RemoteV3</id><vermaj>") + major + "</vermaj><verint>" + minor
           + "</verint><vermin>" + revision + "</vermin><macfileurl>app/RX310-Setup.bin</macfileurl><name>Remote</name>"
           + "<macfilesize>11</macfilesize><macfilechecksum>" + checksumText (bytesOf ("new version"))
           + "</macfilechecksum>" + extra + "</RemoteV3>";
}

// Both sections are present even when empty, so a reply for one kind of update simply offers
// nothing of the other kind.
juce::String reply (const juce::String& products, const juce::String& firmware = {})
{
    return "<kestrune><products>" + products + "</products><firmware>" + firmware + "</firmware></kestrune>";
}

// Adds its tag to a recorder it shares with other probes, so the recorder shows the order in which
// they were called. It holds a reference, so the recorder must outlive the probe.
struct ListenerProbe : DownloadUpdateThread::Listener
{
    ListenerProbe (CallRecorder& recorder, const char* name) : calls (recorder), tag (name) {}
    void downloadUpdateThreadFinished() override { calls.add (tag); }
    CallRecorder& calls;
    juce::String tag;
};
} // namespace

class UpdateThreadTest : public ::testing::Test
{
protected:
    // One service serves the whole suite, so what one test puts there is still there for the next;
    // tests must put the replies they depend on.
    static void SetUpTestSuite() { service = std::make_unique<rx310test::LocalService>(); }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (service->isRunning());
        service->useAsServiceRoot();
        service->clearRequests();
        // The running version is 3.2.0, and the offers in the tests below are newer or older than
        // that.
        gAppVersionMajor = 3;
        gAppVersionMinor = 2;
        gAppVersionRevision = 0;
        gAppVersionString = "3.2.0";
        gUserLogin = "a+b@example.com";
        binaries = rx310test::temporaryHome().getNonexistentChildFile ("Binaries", "", false);
        binaries.createDirectory();
        facts.binariesFolder = binaries;
        // The facts are copied out at the time of the call, so a test can change the member
        // between two checks and the next call sees the new values.
        online::setDeviceFactsSource ([this] { return facts; });
        // Title and text are joined into one string, so a test can compare a whole prompt at once.
        online::setMessagePrompt ([this] (const juce::String& title, const juce::String& text)
                                  { prompts.add (title + ": " + text); });
        online::setFileRevealer ([this] (const juce::File& file) { revealed.add (file.getFullPathName()); });
        // Put back for each test, because a test may have replaced this body on the shared
        // service.
        service->put ("kestrune_data/qrl/app/RX310-Setup.bin", bytesOf ("new version"));
    }

    void TearDown() override
    {
        // The three callbacks capture this fixture, so they must be gone before it is destroyed.
        online::setDeviceFactsSource ({});
        online::setMessagePrompt ({});
        online::setFileRevealer ({});
        gUserLogin = juce::String();
        binaries.deleteRecursively();
    }

    static inline std::unique_ptr<rx310test::LocalService> service;
    online::DeviceFacts facts;
    juce::File binaries;
    CallRecorder prompts, revealed;
    rx310test::LogCapture log;
};

TEST (ChecksumTest, RunningSumsOfTheBytes)
{
    const auto file = rx310test::temporaryHome().getChildFile ("abc.bin");
    file.replaceWithText ("abc");
    int a = 0, b = 0;
    ASSERT_EQ (computeFileChecksum (file, a, b), 0);
    // The same sums as worked out at checksumText, here as two numbers: 38 for the bytes and 74
    // for the running values.
    EXPECT_EQ (a, 38);
    EXPECT_EQ (b, 74);
    // An empty file counts as a failure, just like a missing one, so it cannot pass with a
    // checksum of zeros.
    file.replaceWithData ("", 0);
    EXPECT_EQ (computeFileChecksum (file, a, b), 1);
    EXPECT_EQ (computeFileChecksum (file.getSiblingFile ("missing"), a, b), 1);
}

TEST_F (UpdateThreadTest, ApplicationOfferOnlyForNewerVersions)
{
    struct Case
    {
        const char* major;
        const char* minor;
        const char* revision;
        bool offer;
    };
    for (const auto& c : { Case { "3", "2", "0", false }, Case { "3", "2", "1", true }, Case { "3", "3", "0", true },
                           Case { "4", "0", "0", true }, Case { "3", "1", "9", false }, Case { "2", "9", "9", false },
                           Case { "3", "10", "0", true } })
    {
        SCOPED_TRACE (juce::String (c.major) + "." + c.minor + "." + c.revision);
        service->put ("update.php", reply (applicationEntry (c.major, c.minor, c.revision)));
        // A new object for each case, so an offer from the case before cannot be mistaken for this
        // one.
        DownloadUpdateThread thread;
        thread.checkApplicationUpdate();
        const auto item = thread.getApplicationItem();
        EXPECT_EQ (item.status, c.offer ? DownloadItemToFetch : DownloadItemNone);
        if (c.offer)
        {
            EXPECT_EQ (item.version, juce::String (c.major) + "." + c.minor + "." + c.revision);
            // The local file takes the last segment of the address, without its app/ folder.
            EXPECT_EQ (item.file, binaries.getChildFile ("RX310-Setup.bin"));
            EXPECT_EQ (item.description, "");
            EXPECT_EQ (item.fileSize, 11);
        }
    }

    // The query carries the version and the account e-mail intact.
    const auto requests = service->requests();
    // The first request stands for the rest: the cases differ in the reply, not in the query.
    ASSERT_FALSE (requests.isEmpty());
    EXPECT_EQ (requests[0]["path"].toString(), "/modules/ksLicenses/update.php");
    EXPECT_EQ (requests[0]["query"]["device"].toString(), "remote310");
    EXPECT_EQ (requests[0]["query"]["ver"].toString(), "3.2.0");
    // A plus sign left unescaped in a query would commonly be read as a space, so this address
    // shows whether escaping took place.
    EXPECT_EQ (requests[0]["query"]["login"].toString(), "a+b@example.com");
}

// One thread object is kept throughout, so the test also shows which replies replace an item
// already held and which leave it alone.
TEST_F (UpdateThreadTest, ApplicationItemFieldsAndLocalFile)
{
    // Right size and pair on disk: ready; a later download fetches nothing.
    binaries.getChildFile ("RX310-Setup.bin").replaceWithText ("new version");
    // The file on disk has 11 bytes and the sums 112 and 0, just as the entry says, so the check
    // finds it ready without a download.
    service->put ("update.php", reply (applicationEntry ("3", "3", "0", "<description>Fixes</description>")));
    DownloadUpdateThread thread;
    thread.checkApplicationUpdate();
    EXPECT_EQ (thread.getApplicationItem().status, DownloadItemReady);
    EXPECT_EQ (thread.getApplicationItem().description, "Fixes");

    // Same pair, other size: to fetch.
    binaries.getChildFile ("RX310-Setup.bin")
        .replaceWithText ("new version" + juce::String::repeatedString (juce::String::charToString (0), 256));
    service->put ("update.php", reply (applicationEntry ("3", "3", "0")
                                           .replace ("11;", "11;")
                                           .replace (checksumText (bytesOf ("new version")), "7")));
    thread.checkApplicationUpdate();
    const auto item = thread.getApplicationItem();
    // The checksum text is now a lone 7, so the first number reads as 7 and the missing second one
    // as 0. The 7 then serves as a mark for the loop below.
    EXPECT_EQ (item.checksum1, 7);
    EXPECT_EQ (item.checksum2, 0);
    EXPECT_EQ (item.status, DownloadItemToFetch);

    // Not newer, broken or a name that leaves the folder: the offer stays as it was.
    for (const auto& text :
         { reply (applicationEntry ("3", "1", "0")), juce::String ("not xml"), juce::String ("<other/>"),
           reply (applicationEntry ("4", "0", "0").replace ("app/RX310-Setup.bin", "app/..")),
           reply (applicationEntry ("4", "0", "0").replace ("app/RX310-Setup.bin", "app/")),
           reply (
               applicationEntry ("4", "0", "0").replace ("app/RX310-Setup.bin", "app/../../private/RX310-Setup.bin")) })
    {
        // Had one of these replies been accepted, checksum1 would have become 112, the first sum
        // of "new version". A 7 that stays shows that the earlier item is untouched, even where
        // the entry claims version 4.0.0.
        service->put ("update.php", text);
        thread.checkApplicationUpdate();
        EXPECT_EQ (thread.getApplicationItem().checksum1, 7) << text;
    }
}

// The path is judged after percent decoding, segment by segment: %2e%2e%2f counts as "../" and is
// refused, while the dots in v1..2 are just part of a name. What follows a question mark is not
// judged as path. Backslashes used as separators, absolute paths, full addresses and control
// characters, plain or encoded, are refused. A percent sign without two hex digits after it is
// kept, as in "100%/", and %41%2d1 is simply "A-1".
TEST (ServiceAddress, PathsWithDotSegmentsAreRefused)
{
    const std::pair<const char*, bool> cases[] = {
        { "app/RX310-Setup.bin", true },
        { "fw/Brevion_RX310_v3_12.bfa", true },
        { "app/v1..2/RX310-Setup.bin", true },
        { "RX310-Setup.bin?v=../../x", true },
        // Dot segments that would stay inside are refused all the same.
        { "app/./sub/../RX310-Setup.bin", false },
        { "update/../update/x", false },
        { "firmware/sub/../../firmware/x", false },
        { "update/%2E%2E/update/x", false },
        { "update/%2e%2e%2fupdate/x", false },
        { "update/%2e/x", false },
        { "update/x/..", false },
        { "../RX310-Setup.bin", false },
        { "app/../../RX310-Setup.bin", false },
        { "app/%2e%2e/%2E%2E/RX310-Setup.bin", false },
        { "app\\..\\..\\RX310-Setup.bin", false },
        { "/etc/passwd", false },
        { "http://elsewhere.example/RX310-Setup.bin", false },
        // A decoded NUL must not end the checked text before the dot segments.
        { "fw/%00/../../x.bfu", false },
        { "fw/x%00.bfu", false },
        { "fw/%0a/x.bfu", false },
        { "fw/%7F/x.bfu", false },
        { "fw/a\tb.bfu", false },
        { "fw/100%/x.bfu", true },
        { "fw/%41%2d1.bfu", true },
    };
    // The path itself is the failure message, since the rows have no other label.
    for (const auto& [path, stays] : cases)
        EXPECT_EQ (online::staysUnderServiceRoot (path), stays) << path;
}

// The download goes through a refused body and then a good one on the same item, which shows that
// a failed item can be fetched again without a new check.
TEST_F (UpdateThreadTest, ApplicationDownloadIsVerifiedAndShownNeverRun)
{
    service->put ("update.php", reply (applicationEntry ("3", "3", "0")));
    DownloadUpdateThread thread;
    thread.checkApplicationUpdate();
    ASSERT_EQ (thread.getApplicationItem().status, DownloadItemToFetch);

    // A wrong body is refused and leaves the folder as it was.
    service->put ("kestrune_data/qrl/app/RX310-Setup.bin", bytesOf ("tampered!!!"));
    // The wrong body also has 11 bytes, so its size passes and the checksum has to catch it: its
    // first sum is 181, not 112.
    thread.downloadApplicationUpdate();
    EXPECT_EQ (thread.getApplicationItem().status, DownloadItemFailed);
    EXPECT_FALSE (binaries.getChildFile ("RX310-Setup.bin").exists());
    // A refused file must not be shown to the user.
    EXPECT_EQ (revealed.size(), 0);

    service->put ("kestrune_data/qrl/app/RX310-Setup.bin", bytesOf ("new version"));
    thread.downloadApplicationUpdate();
    EXPECT_EQ (thread.getApplicationItem().status, DownloadItemReady);
    EXPECT_EQ (thread.mProgress.load(), 1.0f);
    EXPECT_EQ (binaries.getChildFile ("RX310-Setup.bin").loadFileAsString(), "new version");
    // The file is revealed once, by its full path, and only after the good body has arrived.
    EXPECT_EQ (revealed.get(), juce::StringArray (binaries.getChildFile ("RX310-Setup.bin").getFullPathName()));
    // One file in all: neither the refused download nor the good one may leave a partial or
    // temporary file behind.
    EXPECT_EQ (binaries.getNumberOfChildFiles (juce::File::findFiles), 1);
}

namespace
{
// Builds an entry in one of two shapes. With two files the elements carry the suffixes _a and _b
// for size and checksum, and the second file has its own description; with one file the plain
// element names are used. The sizes and checksums are those of "AAA", "BBB" and "LLL", so "AAA"
// gives 3 and "195;134".
juce::String firmwareEntry (const char* element, const char* id, const char* major, const char* minor, bool twoFiles)
{
    juce::String e;
    e << "<" << element << "><id>" << id << "</id><vermaj>" << major << "</vermaj><vermin>" << minor
      << "</vermin><name>Firmware</name><description>First</description>";
    if (twoFiles)
        e << "<fileurl_bfa>fw/Brevion_RX310_v2_10.bfa</fileurl_bfa><filesize_a>3</filesize_a><filechecksum_a>"
          << checksumText (bytesOf ("AAA")) << "</filechecksum_a><description_b>Second</description_b>"
          << "<fileurl_bfb>fw/Brevion_RX310_v2_10.bfb</fileurl_bfb><filesize_b>3</filesize_b><filechecksum_b>"
          << checksumText (bytesOf ("BBB")) << "</filechecksum_b>";
    else
        e << "<fileurl>fw/Lumo_v2.bfu</fileurl><filesize>3</filesize><filechecksum>" << checksumText (bytesOf ("LLL"))
          << "</filechecksum>";
    return e << "</" << element << ">";
}
} // namespace

// Each row sets the device facts, serves one entry and states whether an offer follows and under
// which version text. Both the model and its installed version decide.
TEST_F (UpdateThreadTest, FirmwareOfferPerModel)
{
    struct Case
    {
        int deviceType;
        int deviceMajor, deviceMinor;
        juce::String entry;
        bool offer;
        const char* version;
    };
    // The id must match in case ("LUMO" is refused), but the element name need not ("lumov3" is
    // taken). A device at 255.255 of type 3 is offered even 0.1, and one of type 6 at 255.0 is
    // offered 1.0, while type 2 at 255 is offered nothing, not even 9.0. For type 4 a minor number
    // below ten gets a 0 put before its text: "3" gives 2.03, "12" stays 2.12 and "03" gives
    // 2.003. Elsewhere the minor text is used as it stands.
    const Case cases[] = {
        { 3, 1, 5, firmwareEntry ("LumoV3", "Lumo", "1", "6", false), true, "1.6" },
        { 3, 2, 0, firmwareEntry ("LumoV3", "Lumo", "1", "6", false), false, "" },
        { 3, 1, 6, firmwareEntry ("LumoV3", "Lumo", "1", "6", false), false, "" },
        { 3, 255, 255, firmwareEntry ("LumoV3", "Lumo", "0", "1", false), true, "0.1" },
        { 3, 1, 0, firmwareEntry ("LumoV3", "LUMO", "2", "0", false), false, "" },
        { 3, 1, 0, firmwareEntry ("lumov3", "Lumo", "2", "3", false), true, "2.3" },
        { 4, 1, 0, firmwareEntry ("KVDV3", "KVD", "2", "3", false), true, "2.03" },
        { 4, 1, 0, firmwareEntry ("KVDV3", "KVD", "2", "12", false), true, "2.12" },
        { 4, 1, 0, firmwareEntry ("KVDV3", "KVD", "2", "03", false), true, "2.003" },
        { 2, 255, 0, firmwareEntry ("PX606V3", "PX606", "9", "0", true), false, "" },
        { 2, 1, 0, firmwareEntry ("PX606V3", "PX606", "9", "0", true), true, "9.0" },
        { 6, 255, 0, firmwareEntry ("ZENDRA", "ZENDRA", "1", "0", true), true, "1.0" },
        { 1, 2, 9, firmwareEntry ("RX310V3", "RX310", "2", "10", true), true, "2.10" },
        { 5, 0, 0, firmwareEntry ("RX310V3", "RX310", "2", "10", true), false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry.substring (0, 40) + " device " + juce::String (c.deviceType));
        // The facts are set before the check, which uses them to choose the entry and compare
        // versions.
        facts.deviceType = c.deviceType;
        facts.firmwareMajor = c.deviceMajor;
        facts.firmwareMinor = c.deviceMinor;
        service->put ("update.php", reply ({}, c.entry));
        DownloadUpdateThread thread;
        thread.checkFirmwareUpdate();
        const auto first = thread.getFirmwareItem (0), second = thread.getFirmwareItem (1);
        EXPECT_EQ (first.status, c.offer ? DownloadItemToFetch : DownloadItemNone);
        // Without an offer the remaining fields are not looked at.
        if (! c.offer)
            continue;
        EXPECT_EQ (first.kind, DownloadItemFirmware);
        EXPECT_EQ (first.version, c.version);
        EXPECT_EQ (first.description, "First");
        // These three types take a pair of files; the other types offered in the table take one.
        const bool twoFiles = c.deviceType == 1 || c.deviceType == 2 || c.deviceType == 6;
        EXPECT_EQ (getNumFirmwareFiles(), twoFiles ? 2 : 1);
        if (twoFiles)
        {
            EXPECT_EQ (first.file, binaries.getChildFile ("Brevion_RX310_v2_10.bfa"));
            EXPECT_EQ (second.file, binaries.getChildFile ("Brevion_RX310_v2_10.bfb"));
            EXPECT_EQ (second.description, "Second");
            // Both files of a pair carry the version of their common entry.
            EXPECT_EQ (second.version, c.version);
        }
        else
        {
            EXPECT_EQ (first.file, binaries.getChildFile ("Lumo_v2.bfu"));
            // The second item stays empty for a one-file model, so its status must be looked at
            // before its file is used.
            EXPECT_EQ (second.status, DownloadItemNone);
        }
    }
}

TEST_F (UpdateThreadTest, TwoFileFirmwareDownloadsEachFileAndReportsEachFailure)
{
    facts.deviceType = 1;
    facts.firmwareMajor = 2;
    facts.firmwareMinor = 0;
    service->put ("update.php", reply ({}, firmwareEntry ("RX310V3", "RX310", "2", "10", true)));
    // The body has the right size of 3 but the wrong sums, 218 and 157 instead of 195 and 134, so
    // this file fails while its partner is good.
    service->put ("kestrune_data/qrl/fw/Brevion_RX310_v2_10.bfa", bytesOf ("AAX"));
    service->put ("kestrune_data/qrl/fw/Brevion_RX310_v2_10.bfb", bytesOf ("BBB"));

    DownloadUpdateThread thread;
    CallRecorder calls;
    ListenerProbe first (calls, "first"), second (calls, "second");
    thread.addListener (&first);
    thread.addListener (&second);
    // Both requests are made before the thread starts, so a single run does the check first and
    // then downloads what it found.
    thread.requestFirmwareUpdateCheck();
    thread.requestFirmwareDownload();
    thread.startThread();
    // Two calls alone are not enough: the thread may still be winding down, and it is started
    // again below.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return calls.size() == 2 && ! thread.isThreadRunning(); }, 30000));

    // Listeners are called in reverse order of registration.
    EXPECT_EQ (calls.get(), juce::StringArray ({ "second", "first" }));
    EXPECT_EQ (thread.getFirmwareItem (0).status, DownloadItemFailed);
    EXPECT_EQ (thread.getFirmwareItem (1).status, DownloadItemReady);
    // One failed file gives one prompt; the good file adds none.
    EXPECT_EQ (prompts.get(), juce::StringArray ("Download error: An error occured, restart download later."));
    EXPECT_FALSE (binaries.getChildFile ("Brevion_RX310_v2_10.bfa").exists());
    // The first failure does not stop the second download, and the good file is kept.
    EXPECT_EQ (binaries.getChildFile ("Brevion_RX310_v2_10.bfb").loadFileAsString(), "BBB");

    // The flags are cleared: a run without requests asks the service nothing.
    service->clearRequests();
    // Emptied so that the wait below counts the calls of the second run; the listeners hear the
    // end of a run even when it sent no request.
    calls.clear();
    thread.requestUserCabinetListCheck();
    thread.startThread();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return calls.size() == 2 && ! thread.isThreadRunning(); }, 30000));
    EXPECT_TRUE (service->requests().isEmpty());
    // A run that checks no firmware leaves the items of the run before in place.
    EXPECT_EQ (thread.getFirmwareItem (1).status, DownloadItemReady);

    // Without an accepted reply the status stays and the user is told.
    prompts.clear();
    // The device still reports version 2.0 from above, so 9.0 counts as newer for the other model
    // too.
    facts.deviceType = 3;
    service->put ("update.php",
                  reply ({}, firmwareEntry ("LumoV3", "Lumo", "9", "0", false).replace ("fw/Lumo", "~404/fw/Lumo")));
    thread.checkFirmwareUpdate();
    ASSERT_EQ (thread.getFirmwareItem (0).status, DownloadItemToFetch);
    // Called directly, so the download runs on the test's own thread and has ended when the call
    // returns.
    thread.downloadFirmwareFile (0);
    // A body that arrives with wrong sums gives Failed, but a file that could not be fetched stays
    // on offer.
    EXPECT_EQ (thread.getFirmwareItem (0).status, DownloadItemToFetch);
    // Progress ends at full on this path too, so a value of 1 means that the download is over, not
    // that it worked.
    EXPECT_EQ (thread.mProgress.load(), 1.0f);
    EXPECT_EQ (prompts.size(), 1);
}
