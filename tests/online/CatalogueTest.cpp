/*
 * Drives InternetInfosThread against a local service and a replaceable account check, then
 * compares its queue, its lists, the log and the requests the service recorded. A typical test
 * puts replies on the service, queues numbered actions, starts a run, waits for its thread to end
 * and reads the results. Action 1 reads the categories (glct), 2 the products (lic), and 3
 * refreshes local cabinet descriptions once the listing thread has finished. The service is shared
 * by the whole suite, while the account check and the login globals are set and cleared around
 * each test. Two tests hold a run with events to examine calls that overlap it.
 */
#include "online/CabinetPackage.h"
#include "online/OnlineText.h"
#include "online/OnlineThreads.h"
#include "OnlineTestSupport.h"
#include "support/LocalService.h"

#include <atomic>
#include <memory>

using rx310test::makePackage;
using rx310test::makePng;
using rx310test::PackageRecipe;

namespace
{
// Several probes write their tags into one recorder, so its contents show the order in which
// listeners were called. The recorder is held by reference and must outlive the probe.
struct InfosProbe : InternetInfosThread::Listener
{
    InfosProbe (CallRecorder& recorder, const char* name) : calls (recorder), tag (name) {}
    void internetInfosThreadFinished() override { calls.add (tag); }
    CallRecorder& calls;
    juce::String tag;
};

// The items go in as raw markup, without escaping, so callers can pass several elements or
// deliberately odd ones.
juce::String productsReply (const juce::String& items)
{
    return "<reply><products>" + items + "</products></reply>";
}

// The id is fixed at 7, which is the productId the tests expect back. The extra text must be
// ready-made attributes, since it is pasted in before the closing of the element.
juce::String product (const juce::String& name, const juce::String& extra = {})
{
    return "<cab id=\"7\" name=\"" + name + "\" cabSize=\"4x12\" " + extra + "/>";
}
} // namespace

class CatalogueTest : public CabinetFolderTest
{
protected:
    static void SetUpTestSuite() { service = std::make_unique<rx310test::LocalService>(); }
    static void TearDownTestSuite() { service.reset(); }

    // The service outlives each test, so its request record is emptied here to keep counts exact.
    // Replies put by an earlier test are not withdrawn here, so a test should put the ones it
    // depends on.
    void SetUp() override
    {
        CabinetFolderTest::SetUp();
        ASSERT_TRUE (service->isRunning());
        service->useAsServiceRoot();
        service->clearRequests();
        // The login and both passwords hold characters with a meaning of their own in a URL (+, @,
        // #), so a missing escape would change what the service receives.
        gUserLogin = "a+b@example.com";
        gUserPassword = "plain#pass";
        gEncryptedPassword = "p#ss+word";
        // With 3 the account check lets a run go on; the tests use 2 and 0 for a refusal.
        accountResult = 3;
        // The check captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        online::setAccountCheck (
            [this] (const juce::String& login, const juce::String& password)
            {
                accountCalls.add (login + " " + password);
                return accountResult.load();
            });
    }

    void TearDown() override
    {
        online::setAccountCheck ({});
        gUserLogin = juce::String();
        gUserPassword = juce::String();
        gEncryptedPassword = juce::String();
        CabinetFolderTest::TearDown();
    }

    // Queues the actions after whatever the thread already holds, then starts one run. The wait
    // needs both conditions, because the state turns to finished while listeners are still being
    // called on the thread. A failed ASSERT here leaves this helper but not the calling test.
    static void runActions (InternetInfosThread& thread, std::initializer_list<int> actions)
    {
        for (auto a : actions)
            thread.addAction (a);
        thread.startActions();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return thread.mState == ThreadRunFinished && ! thread.isThreadRunning(); }, 30000));
    }

    // Returns one raw path for each recorded request whose opt parameter matches, so the size of
    // the result is the number of times that option was asked for.
    juce::StringArray requestsFor (const juce::String& option) const
    {
        juce::StringArray found;
        for (const auto& r : service->requests())
            if (r["query"]["opt"].toString() == option)
                found.add (r["rawPath"].toString());
        return found;
    }

    static inline std::unique_ptr<rx310test::LocalService> service;
    // Atomic because the check is called from the run's own thread while the test sets the value
    // from another.
    std::atomic<int> accountResult { 3 };
    CallRecorder accountCalls;
};

// A refused account ends the run before any request, with progress at 0 and the queue untouched,
// so the same actions can be tried again. Listeners still hear the end, last registered first: A,
// B, C are called as C, B, A.
TEST_F (CatalogueTest, RefusedLoginRunsNothingButStillNotifies)
{
    accountResult = 2;
    InternetInfosThread thread;
    CallRecorder calls;
    InfosProbe a (calls, "A"), b (calls, "B"), c (calls, "C");
    thread.addListener (&a);
    thread.addListener (&b);
    thread.addListener (&c);
    runActions (thread, { 2, 1 });

    EXPECT_EQ (accountCalls.get(), juce::StringArray ("a+b@example.com plain#pass"));
    EXPECT_TRUE (service->requests().isEmpty());
    EXPECT_TRUE (log.contains ("warning 603"));
    EXPECT_FALSE (thread.mSuccess);
    EXPECT_EQ (thread.mProgress.load(), 0.0);
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 2, 1 }));
    EXPECT_EQ (calls.get(), juce::StringArray ({ "C", "B", "A" }));
}

// A run with an empty queue still fetches the three version texts. They are kept unaltered, so the
// newline after 3.1.0 must survive.
TEST_F (CatalogueTest, VersionTextsAreFetchedOnceAndKeptAsSent)
{
    service->put ("api/gbv", "3.1.0\n");
    service->put ("api/gcv", "7");
    service->put ("api/gmv", "9");
    InternetInfosThread thread;
    runActions (thread, {});
    EXPECT_TRUE (thread.mSuccess);
    EXPECT_EQ (thread.mProgress.load(), 1.0);
    EXPECT_EQ (thread.getVersionGbv(), "3.1.0\n");
    EXPECT_EQ (thread.getVersionGmv(), "9");
    EXPECT_EQ (requestsFor ("gbv").size(), 1);

    // The thread already holds its version texts, so this second run adds no request and the total
    // stays at 3.
    thread.startActions();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 30000));
    EXPECT_EQ (service->requests().size(), 3);

    // An unknown action number is logged and passed over; it does not turn the run into a failure.
    thread.addAction (99);
    thread.startActions();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 30000));
    EXPECT_TRUE (log.contains ("Error! Unknown mArrayListOfActions index"));
    EXPECT_TRUE (thread.mSuccess);
}

// The count of a category is the number of ids in its bought and not bought elements together,
// whatever the attributes are called. A has 2 + 1 = 3, B and C have 5 each, and the empty one is
// dropped. Larger counts come first, and B stays ahead of C on the tie, as in the reply. The
// upper-case element of C is accepted too.
TEST_F (CatalogueTest, CategoriesKeepTheirIdsAndSortByCount)
{
    service->put (
        "api/glct",
        "<r>"
        "<category catID=\"1\" catName=\"A\"><cabsNotBought a=\"12\" b=\"7\"/><cabsBought c=\"3\"/></category>"
        "<category catID=\"2\" catName=\"B\"><cabsBought a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\"/></category>"
        "<CATEGORY catID=\"3\" catName=\"C\"><cabsNotBought a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\"/></CATEGORY>"
        "<category catID=\"4\" catName=\"Empty\"><cabsBought/></category>"
        "</r>");
    InternetInfosThread thread;
    runActions (thread, { 1 });
    const auto categories = thread.getCatalogueCategories();
    ASSERT_EQ (categories.size(), 3);
    EXPECT_EQ (categories[0].catName, "B");
    EXPECT_EQ (categories[1].catName, "C");
    EXPECT_EQ (categories[2].catName, "A");
    // The ids keep the order of the reply, 12, 7, 3, and are not sorted by value.
    EXPECT_EQ (categories[2].cabIDs, juce::Array<int> ({ 12, 7, 3 }));
    EXPECT_EQ (categories[2].cabCount, 3);

    // Action 1 is still queued after the first run, so each start asks again. Both replies must
    // clear the categories read before, but only the well-formed empty one logs the empty list; a
    // plain false does not.
    for (const char* refused : { "false", "<r/>" })
    {
        log.clear();
        service->put ("api/glct", refused);
        thread.startActions();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 30000));
        EXPECT_TRUE (thread.getCatalogueCategories().isEmpty());
        EXPECT_EQ (log.contains ("Empty store cat list"), juce::String (refused) != "false");
    }
}

TEST_F (CatalogueTest, ProductsFromReplyAndLocalDescriptions)
{
    // A product needs a readable local description to be listed. The 6 and 1 given here come back
    // below as sizeCode and instrument, and the PNG saved under the name plus C stands beside it
    // for the picture.
    for (auto name : { "beta", "Alpha", "alpha2" })
    {
        write (juce::String (name) + ".kscab", makePackage (description ("2020-01-01", 6, 1)));
        write (juce::String (name) + "C", makePng (juce::Colours::red));
    }
    auto old = description ("2020-01-01");
    old.attributes["Version"] = "1";
    write ("Old.kscab", makePackage (old));

    // Seven entries are sent and three survive. Missing has no local file (612), Old has a refused
    // Version (616), ../beta is not accepted as a file name (611) and the last refused one has no
    // name (610). One bad entry must not stop those after it.
    service->put ("api/lic", productsReply (product ("beta", "cabRate=\"2.5\" rated=\"yes\"") + product ("Missing")
                                            + product ("Old") + product ("../beta") + product ("")
                                            + product ("Alpha", "cabRate=\"3.5\" rated=\"1\"")
                                            + "<cab id=\"abc\" name=\"alpha2\" cabRate=\"4.49\" rated=\"no\"/>"));
    InternetInfosThread thread;
    runActions (thread, { 2 });

    const auto rows = thread.getCatalogueProducts();
    // Rows are sorted by name without regard to case, so Alpha and alpha2 come before beta
    // although beta was sent first.
    ASSERT_EQ (rows.size(), 3);
    EXPECT_EQ (rows[0].name, "Alpha");
    EXPECT_EQ (rows[1].name, "alpha2");
    EXPECT_EQ (rows[2].name, "beta");
    // Ratings are rounded to whole numbers with halves going to the even neighbour: 3.5 gives 4,
    // 2.5 gives 2, and 4.49 gives 4.
    EXPECT_EQ (rows[0].rating, 4);
    EXPECT_EQ (rows[2].rating, 2);
    EXPECT_EQ (rows[1].rating, 4);
    // Both 1 and yes count as rated, while no does not. An id that is not a number, such as abc,
    // is read as 0.
    EXPECT_TRUE (rows[0].rated);
    EXPECT_TRUE (rows[2].rated);
    EXPECT_FALSE (rows[1].rated);
    EXPECT_EQ (rows[1].id, 0);
    EXPECT_EQ (rows[0].instrument, 1);
    EXPECT_EQ (rows[0].cabSize, "4x12");
    EXPECT_FALSE (rows[0].picture.isNull());

    const auto cabinets = thread.getCatalogueCabinets();
    ASSERT_EQ (cabinets.size(), 3);
    EXPECT_EQ (cabinets[0].name, "beta"); // reply order
    EXPECT_TRUE (cabinets[0].online);
    EXPECT_EQ (cabinets[0].productId, 7);
    EXPECT_EQ (cabinets[0].sizeCode, 6);

    for (auto line : { "Err 612 cabName = Missing", "Err 616 cabName = Old", "Err 611 cabName = ../beta", "Err 610" })
        EXPECT_TRUE (log.contains (line)) << line;

    // The account's e-mail and coded password reach the service intact.
    const auto requests = service->requests();
    // Checked before taking the last element, since a reference into an empty array would be
    // invalid. The product request is the last one of the run.
    ASSERT_FALSE (requests.isEmpty());
    const auto& last = requests.getReference (requests.size() - 1);
    EXPECT_EQ (last["query"]["opt"].toString(), "lic");
    EXPECT_EQ (last["query"]["device"].toString(), "remote");
    EXPECT_EQ (last["query"]["login"].toString(), "a+b@example.com");
    EXPECT_EQ (last["query"]["pwdR"].toString(), "p#ss+word");
}

TEST_F (CatalogueTest, ProductReplyFailures)
{
    struct Case
    {
        const char* body;
        const char* line;
    };
    // The refusal is matched exactly: false gives 640, but one added newline makes it an
    // unreadable reply, 641. A document without a products element gives 642, and an empty
    // products element has its own line.
    for (const auto& c : { Case { "false", "Err 640" }, Case { "false\n", "Err 641" }, Case { "<r/>", "Err 642" },
                           Case { "<r><products/></r>", "Empty store cab list" } })
    {
        log.clear();
        service->put ("api/lic", c.body);
        InternetInfosThread thread;
        runActions (thread, { 2 });
        EXPECT_TRUE (log.contains (c.line)) << c.body;
        EXPECT_TRUE (thread.getCatalogueProducts().isEmpty());
    }
}

// Before any run has finished, a refresh request is only appended to the queue and starts nothing.
// Asking again adds no second 3.
TEST_F (CatalogueTest, CabinetInfoUpdateQueueRules)
{
    InternetInfosThread thread;
    thread.addAction (2);
    thread.addAction (1);
    thread.requestCabinetInfoUpdate();
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 2, 1, 3 }));
    EXPECT_FALSE (thread.isThreadRunning());
    thread.requestCabinetInfoUpdate();
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 2, 1, 3 }));

    // From the finished state the list becomes {3} and a run starts (the
    // listing has not finished, so it asks the service nothing).
    runActions (thread, {});
    // The run just made has worked action 2 and asked for lic, so the record is emptied to count
    // the next run alone.
    service->clearRequests();
    thread.requestCabinetInfoUpdate();
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 3 }));
    EXPECT_EQ (thread.mState, ThreadRunFinished);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 30000));
    EXPECT_EQ (requestsFor ("lic").size(), 0);
}

// The description refresh the listing queues: a run that cannot reach the
// service, the emptying after it and a reset keep it until one refresh has
// been worked; a run works it before the products it would otherwise follow.
// Each action is queued once.
TEST_F (CatalogueTest, AnUnworkedRefreshIsKeptAndWorkedFirst)
{
    // Fresh exists on the service but not in the local folder. Reading the products before the
    // refresh would therefore log 612 and leave the list empty.
    service->put ("api/lic", productsReply (product ("Fresh", "infDate=\"2024-01-01\"")));
    auto fresh = description ("2024-01-01");
    fresh.images = { { "Image", makePng (juce::Colours::red) } };
    service->put ("kestrune_data/cabinets_info/Fresh.infocab", makePackage (fresh));
    CxrListThread listing;
    // Set by hand, because a refresh is worked only when the listing is in the finished state.
    listing.mState = ThreadRunFinished;

    {
        InternetInfosThread refused (&listing);
        refused.requestCabinetInfoUpdate();
        accountResult = 2;
        // The refused run leaves 3, 2 and 1 queued. The emptying then drops 2 and 1 but keeps the
        // refresh, and neither a reset nor a second emptying removes it.
        runActions (refused, { 2, 1 });
        refused.clearActions();
        EXPECT_EQ (refused.getActions(), juce::Array<int> ({ 3 }));
        refused.reset();
        refused.clearActions();
        EXPECT_EQ (refused.getActions(), juce::Array<int> ({ 3 }));
        EXPECT_FALSE (refused.cabinetInfoUpdated());
    }

    InternetInfosThread thread (&listing);
    thread.addAction (2);
    thread.addAction (2);
    thread.requestCabinetInfoUpdate();
    thread.addAction (1);
    thread.addAction (3);
    // The second 2 and the explicit 3 are ignored as duplicates, so five calls leave three entries
    // in order of first arrival.
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 2, 3, 1 }));
    // A refused run does not reorder the queue. The refresh moves to the front only in the
    // accepted run below, which turns 2, 3, 1 into 3, 2, 1.
    accountResult = 0;
    runActions (thread, {});
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 2, 3, 1 }));

    accountResult = 3;
    runActions (thread, {});
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ 3, 2, 1 }));
    EXPECT_FALSE (log.contains ("Err 612 cabName = Fresh"));
    EXPECT_EQ (thread.getCatalogueProducts().size(), 1);
    EXPECT_TRUE (thread.cabinetInfoUpdated());
    // The refresh has been worked by now, so nothing is held back from the emptying.
    thread.clearActions();
    EXPECT_TRUE (thread.getActions().isEmpty());
}

// A start made while the last run is still calling its listeners (it has set
// its state to finished but not left its thread) is worked, not lost.
TEST_F (CatalogueTest, AStartWhileARunTellsItsEndIsWorked)
{
    // Blocks the first notification inside the run's thread and lets later ones through. It is
    // declared before the thread, so it outlives it, and the bounded wait keeps a failing test
    // from hanging.
    struct HoldFirstEnd : InternetInfosThread::Listener
    {
        void internetInfosThreadFinished() override
        {
            if (++calls > 1)
                return;
            entered.signal();
            release.wait (rx310test::waitBound (20000));
        }
        juce::WaitableEvent entered, release { true };
        std::atomic<int> calls { 0 };
    } holder;
    InternetInfosThread thread;
    thread.addListener (&holder);
    thread.startActions();
    ASSERT_TRUE (holder.entered.wait (rx310test::waitBound (20000)));
    EXPECT_EQ (thread.mState, ThreadRunFinished);

    // The action is added and started while the first run is still inside its listener. Two
    // notifications and a single glct request then show that a second run followed and worked the
    // action once.
    thread.addAction (1);
    thread.startActions();
    holder.release.signal();
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return thread.mState == ThreadRunFinished && ! thread.isThreadRunning(); }, 30000));
    EXPECT_EQ (holder.calls.load(), 2);
    EXPECT_EQ (requestsFor ("glct").size(), 1);
    thread.removeListener (&holder);
}

// The end of a run is heard late, on the message thread, which empties the
// queue there: a run started in between (a store page asking for its lists)
// keeps the queue it was started for.
TEST_F (CatalogueTest, AnEmptyingHeardLateLeavesTheNextRunItsQueue)
{
    // The release event is manual reset, so once signalled it stays open for later checks. The
    // struct outlives the thread declared after it, which matters because the check captures it by
    // reference.
    struct Hold
    {
        juce::WaitableEvent checking, release { true };
        ~Hold() { release.signal(); }
    } hold;
    online::setAccountCheck (
        [&hold] (const juce::String&, const juce::String&)
        {
            hold.checking.signal();
            hold.release.wait (rx310test::waitBound (20000));
            return 3;
        });
    InternetInfosThread thread;
    thread.addAction (InternetInfosReadCategories);
    thread.startActions();
    // Once the check has been entered, the run is alive but has not yet read its categories.
    // Emptying the queue at this point must leave it alone.
    ASSERT_TRUE (hold.checking.wait (rx310test::waitBound (20000)));
    thread.clearActions();
    EXPECT_EQ (thread.getActions(), juce::Array<int> ({ InternetInfosReadCategories }));
    hold.release.signal();
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return thread.mState == ThreadRunFinished && ! thread.isThreadRunning(); }, 30000));
    EXPECT_EQ (requestsFor ("glct").size(), 1);
    // Heard once the run has ended, the emptying goes ahead.
    thread.clearActions();
    EXPECT_TRUE (thread.getActions().isEmpty());
}

TEST_F (CatalogueTest, CacheRefreshesOldDescriptionsOnly)
{
    struct Case
    {
        const char* name;
        const char* local;
        const char* service;
        bool download;
    };
    // A null local date means a description without InfDate, and an empty one means no local file.
    // A download is expected when the service's date is later than the local one. Month goes from
    // 31 January to 2 February, so comparing days alone would fail; a zero service date is not
    // newer than anything.
    const Case cases[] = {
        { "Same", "2020-05-05", "2020-05-05", false },  { "DayOlder", "2020-05-04", "2020-05-05", true },
        { "Month", "2020-01-31", "2020-02-02", true },  { "ZeroService", "2000-01-01", "0000-00-00", false },
        { "NoLocalDate", nullptr, "2000-01-02", true }, { "ZeroLocal", "0000-00-00", "2000-01-01", true },
        { "Absent", "", "2020-01-01", true },           { "With Blank", "", "2020-01-01", true }
    };

    juce::String items;
    for (const auto& c : cases)
    {
        if (c.local == nullptr || juce::String (c.local).isNotEmpty())
        {
            auto contents = description (c.local != nullptr ? c.local : "x");
            if (c.local == nullptr)
                contents.attributes.erase ("InfDate");
            write (juce::String (c.name) + ".kscab", makePackage (contents));
        }
        items += product (c.name, juce::String ("infDate=\"") + c.service + "\"");
        // Packages on the service carry 2030-01-01 whatever date the reply announces, so an
        // installed one can be told from the local file it replaced.
        auto fresh = description ("2030-01-01");
        fresh.images = { { "Image", makePng (juce::Colours::red) }, { "Image_c", makePng (juce::Colours::blue) } };
        service->put (juce::String ("kestrune_data/cabinets_info/") + c.name + ".infocab", makePackage (fresh));
    }
    // A product in the middle whose package the service lacks, one whose local
    // description is broken, and names that would leave the folder.
    write ("Broken.kscab", juce::MemoryBlock ("junk", 4));
    // Cutting the sample element before its closing leaves the part shared with the real entry,
    // which goes on with infDate. Lost is inserted at that position, so the entries after it show
    // that a failed download does not end the refresh.
    const auto middle = items.indexOf (product ("ZeroService").upToFirstOccurrenceOf ("/>", false, false));
    items = product ("Broken") + product ("..") + items.substring (0, middle)
            + product ("Lost", "infDate=\"2020-01-01\"") + items.substring (middle) + product ("a/b");
    service->put ("api/lic", productsReply (items));
    write ("Same.infocab", juce::MemoryBlock ("left over", 9));

    CxrListThread listing;
    InternetInfosThread thread (&listing);
    runActions (thread, { 3 });
    EXPECT_EQ (requestsFor ("lic").size(), 0); // the listing has not finished

    listing.mState = ThreadRunFinished;
    service->clearRequests();
    // Called directly on the test's thread, so the refresh is complete when it returns and no
    // waiting is needed.
    ASSERT_TRUE (thread.updateCabinetInfoCache());

    juce::StringArray downloaded;
    for (const auto& r : service->requests())
        if (r["path"].toString().contains ("cabinets_info"))
            downloaded.add (r["rawPath"].toString().fromLastOccurrenceOf ("/", false, false));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The names gathered above come from raw paths and are still escaped, so the expected name
        // has to be escaped as well.
        const auto escaped = online::escapePathSegment (c.name) + ".infocab";
        EXPECT_EQ (downloaded.contains (escaped), c.download);
        auto root = online::parseZlibXmlFile (folder.getChildFile (juce::String (c.name) + ".kscab"));
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getStringAttribute ("InfDate") == "2030-01-01", c.download);
        EXPECT_EQ (folder.getChildFile (juce::String (c.name) + "C").existsAsFile(), c.download);
        EXPECT_FALSE (folder.getChildFile (juce::String (c.name) + ".infocab").exists() && c.download);
    }
    EXPECT_TRUE (downloaded.contains ("With%20Blank.infocab"));
    EXPECT_TRUE (log.contains ("Err 625 Lost"));
    EXPECT_TRUE (log.contains ("Err 624 Broken"));
    EXPECT_TRUE (log.contains ("Err 611 cabName = .."));
    EXPECT_TRUE (log.contains ("Err 611 cabName = a/b"));
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("b.kscab").exists());

    // Installed products are read again into the catalogue.
    const auto cabinets = thread.getCatalogueCabinets();
    // Six of the eight cases are downloads. Same and ZeroService have local files but were not
    // installed by this refresh, so they are not counted.
    EXPECT_EQ (cabinets.size(), 6);
    EXPECT_EQ (thread.getCatalogueProducts().size(), 6);
}
