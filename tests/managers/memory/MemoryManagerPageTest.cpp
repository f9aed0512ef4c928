/*
 * Runs the memory manager pages of both families, Lumo and RX, against a real controller, a
 * temporary user-file folder and scripted prompts that record the windows asked for and supply the
 * answers. Tests prepare the controller first, build a page with make(), then call the page's own
 * callbacks (timerCallback, buttonClicked, textEditorTextChanged, keyPressed) in place of user
 * input. Results from the listing, the filters and the file tree arrive later, so these are
 * awaited with pumpUntil(), while what must happen at once is checked without pumping. The listing
 * and the global filter are reached through onlineThreads() and outlive each page, so a test lets
 * the listing stop before it runs the filter.
 */
#include "managers/memory/MemoryManagerPage.h"

#include "app/PageFactory.h"
#include "GlobalFilterRun.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "online/OnlineThreads.h"
#include "ScriptedMemoryPrompts.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/MemoryTableScenes.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionInfoBubbleComp.h"
#include "ui/Navigator.h"

#include <gtest/gtest.h>

using rx310test::ScriptedMemoryPrompts;
using namespace memmgr;

namespace
{
// Fixture that gives each test its own user folder, sample device tables and a quiet start-up. The
// pages are made by the test rather than by SetUp, because scale, tables and pending files have to
// be in place before a page is built.
class MemoryManagerPageTest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because controller() is used from the next line on; TearDown goes
        // the other way, folder first and base last.
        ControllerFixture::SetUp();
        auto& c = controller();
        folder = rx310test::makeUniqueTemporaryFolder ("memorypage");
        c.setUserImpulsesFolder (folder);
        // With the welcome off and the launch mode at 0, a test's own call to timerCallback()
        // opens no window it did not ask for. Tests that want one switch it on themselves.
        c.setShowWelcomeMemoryManager (false);
        c.setMemoryManagerWelcomeShown (false);
        c.setLaunchMode (0);
        rx310test::showSampleMemoryTables (c);
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        ControllerFixture::TearDown();
    }

    // Both families come back as the common base, so one test body can serve the two. Every page
    // made in a test gets the same prompts object, so window counts add up across pages unless the
    // test clears them.
    std::unique_ptr<MemoryManagerPage> make (bool lumo)
    {
        if (lumo)
            return std::make_unique<LumoImpulseManager> (scripted);
        return std::make_unique<RXImpulseManager> (scripted);
    }

    juce::File folder;
    // Shared with the pages rather than owned by one, so a test can still read the counts after
    // its page has been deleted.
    std::shared_ptr<ScriptedMemoryPrompts> scripted = std::make_shared<ScriptedMemoryPrompts>();
};

} // namespace

TEST_F (MemoryManagerPageTest, OpensOnTheCabinetTableAtEveryScale)
{
    // Full size is 1554 x 700 and the others are that times the scale, fractions dropped: 1554 *
    // 0.75 = 1165.5 gives 1165, and 700 * 0.75 = 525.
    const struct
    {
        float scale;
        int w, h;
    } sizes[] = { { 0.5f, 777, 350 }, { 0.75f, 1165, 525 }, { 1.0f, 1554, 700 } };
    for (bool lumo : { true, false })
        for (const auto& size : sizes)
        {
            controller().setGuiSize (size.scale);
            auto page = make (lumo);
            EXPECT_EQ (page->getWidth(), size.w);
            EXPECT_EQ (page->getHeight(), size.h);
            auto* list = page->getDeviceList();
            // The last row is a placeholder, not a cabinet: 6 Lumo rows are 5 cabinets, which with
            // 27 empty slots makes 32, and 5 RX rows are 4 cabinets, which with 46 makes 50.
            ASSERT_EQ (list->mItems.size(), lumo ? 6 : 5);
            EXPECT_EQ (list->mItems.getLast().mKind, ItemPlaceholder);
            EXPECT_EQ (page->getEmptySlotsLabel()->getText(), lumo ? "Empty slots : 27" : "Empty slots : 46");
            if (lumo)
            {
                EXPECT_EQ (list->mItems[2].mColumn2, "Bass");
            }
        }
    // The loop builds pages directly; this goes through the page factory to check that view and
    // device type lead to the same Lumo class.
    auto page = createPage (ViewMemoryManager, DeviceTypeLumo, 1.0f);
    EXPECT_EQ (page->getName(), "LumoImpulseManager");
}

// Where each family places its children, from the design table; the lists
// scroll by 8 design pixels with bars three quarters of a row thick.
TEST_F (MemoryManagerPageTest, EachFamilyLaysOutItsChildrenAtTheirDesignBounds)
{
    const struct
    {
        bool lumo;
        const char* what;
        std::function<juce::Component*(MemoryManagerPage&)> child;
        // The half-scale bounds are the full ones halved and rounded down number by number, so x
        // 969 gives 484 and x 729 gives 364. A new entry has to follow the same rounding.
        juce::Rectangle<int> atFull, atHalf;
    } cases[] = {
        { true,
          "device list",
          [] (auto& p) { return p.getDeviceList(); },
          { 969, 270, 440, 366 },
          { 484, 135, 220, 183 } },
        { false,
          "device list",
          [] (auto& p) { return p.getDeviceList(); },
          { 960, 220, 440, 366 },
          { 480, 110, 220, 183 } },
        { true,
          "local list",
          [] (auto& p) { return p.getLocalList(); },
          { 146, 270, 442, 366 },
          { 73, 135, 221, 183 } },
        { false,
          "local list",
          [] (auto& p) { return p.getLocalList(); },
          { 146, 220, 442, 366 },
          { 73, 110, 221, 183 } },
        { true,
          "progress bar",
          [] (auto& p) { return p.getProgressBar(); },
          { 626, 592, 302, 26 },
          { 313, 296, 151, 13 } },
        { false,
          "progress bar",
          [] (auto& p) { return p.getProgressBar(); },
          { 570, 642, 450, 30 },
          { 285, 321, 225, 15 } },
        { true,
          "remaining time",
          [] (auto& p) { return p.getRemainingTimeLabel(); },
          { 626, 622, 302, 48 },
          { 313, 311, 151, 24 } },
        { false,
          "remaining time",
          [] (auto& p) { return p.getRemainingTimeLabel(); },
          { 1030, 632, 250, 48 },
          { 515, 316, 125, 24 } },
        { true, "bank label", [] (auto& p) { return p.getBankLabel(); }, { 502, 82, 92, 48 }, { 251, 41, 46, 24 } },
        { false, "bank label", [] (auto& p) { return p.getBankLabel(); }, { 560, 82, 130, 48 }, { 280, 41, 65, 24 } },
        { true, "trash", [] (auto& p) { return p.getTrash(); }, { 729, 420, 96, 96 }, { 364, 210, 48, 48 } },
        { false, "trash", [] (auto& p) { return p.getTrash(); }, { 729, 460, 96, 96 }, { 364, 230, 48, 48 } },
        { true,
          "bank 3 button",
          [] (auto& p) { return p.getTableButton (3); },
          { 1156, 96, 112, 26 },
          { 578, 48, 56, 13 } },
        { false,
          "user button",
          [] (auto& p) { return p.getTableButton (0); },
          { 836, 96, 112, 26 },
          { 418, 48, 56, 13 } },
        { true,
          "search field",
          [] (auto& p) { return p.getSearchField(); },
          { 420, 224, 168, 22 },
          { 210, 112, 84, 11 } },
    };
    for (const float scale : { 1.0f, 0.5f })
    {
        controller().setGuiSize (scale);
        for (const auto& k : cases)
        {
            auto page = make (k.lumo);
            auto* c = k.child (*page);
            ASSERT_NE (c, nullptr) << k.what;
            // Comparing the floats exactly works because scale is one of the two literals in the
            // loop, not a computed value.
            EXPECT_EQ (c->getBounds(), scale == 1.0f ? k.atFull : k.atHalf)
                << k.what << (k.lumo ? " Lumo " : " RX ") << scale;
        }
    }

    controller().setGuiSize (1.0f);
    auto lumo = make (true);
    EXPECT_EQ (lumo->getBankLabel()->getText(), "BANK :");
    EXPECT_EQ (lumo->getBankLabel()->getFont().getHeight(), 22.0f);
    // The toggles hold their text, in two columns of two.
    for (int i = 0; i < 4; ++i)
    {
        auto* toggle = lumo->getFilterToggle (i);
        // The index runs down the columns: 0 and 1 stand at x 176, 2 and 3 at x 276, and within a
        // column the even one is at y 212 and the odd one at y 236.
        EXPECT_EQ (toggle->getPosition(), juce::Point<int> (i < 2 ? 176 : 276, i % 2 == 0 ? 212 : 236)) << i;
        EXPECT_LT (toggle->getWidth(), 168) << i;
        EXPECT_GT (toggle->getWidth(), 40) << i;
    }
    for (auto* list : { lumo->getDeviceList(), lumo->getLocalList() })
    {
        EXPECT_EQ (list->getViewport()->getScrollBarThickness(), 19);
        EXPECT_EQ (list->getViewport()->getVerticalScrollBar().getSingleStepSize(), 8.0);
    }
}

TEST_F (MemoryManagerPageTest, UserTableAndBrowserSelection)
{
    // Where the file system ignores case, the first two names are one file. The counts below hold
    // either way, because no selection contains both spellings.
    for (auto name : { "Kick.aiff", "Kick.AIFF", "Kick.mp3", "Kick", "Snare.wav" })
        folder.getChildFile (name).replaceWithText ("x");
    folder.getChildFile ("Sub").createDirectory();
    folder.getChildFile ("Sub/Tom.wav").replaceWithText ("x");
    folder.getChildFile ("Sub/Deeper").createDirectory();
    // One level too deep: selecting "Sub" must count Tom.wav alone and give 1, not 2.
    folder.getChildFile ("Sub/Deeper/Far.wav").replaceWithText ("x");
    // Folder contents match the supported kinds whatever the case of their extension.
    folder.getChildFile ("Caps").createDirectory();
    // Three supported files and one that is not, so selecting "Caps" must give 3.
    for (auto name : { "Caps/Hat.WAV", "Caps/Ride.Aif", "Caps/Crash.BRU", "Caps/Notes.TXT" })
        folder.getChildFile (name).replaceWithText ("x");

    // The tree shows the kinds whatever the case of their extension.
    MemoryManagerPage::UserFileFilter filter;
    // Room.WAV, Hall.BRU and Amp.AIF are never created, so the filter has to decide from the name
    // alone.
    for (auto name : { "Kick.aiff", "Kick.AIFF", "Room.WAV", "Hall.BRU", "Amp.AIF" })
        EXPECT_TRUE (filter.isFileSuitable (folder.getChildFile (name))) << name;
    // "Kick.WAVE" checks that the extension is matched whole: starting with a supported one is not
    // enough.
    for (auto name : { "Kick.mp3", "Kick", "Kick.WAVE" })
        EXPECT_FALSE (filter.isFileSuitable (folder.getChildFile (name))) << name;

    auto page = make (true);
    page->showTable (1);
    // Two files and the placeholder row; 2 used and 126 empty slots make the 128 of a user table.
    EXPECT_EQ (page->getDeviceList()->mItems.size(), 3);
    EXPECT_EQ (page->getEmptySlotsLabel()->getText(), "Empty slots : 126");
    EXPECT_EQ (page->getLocalListLabel()->getText(), "Local user files");
    EXPECT_TRUE (page->getFileBrowser()->isVisible());
    EXPECT_FALSE (page->getLocalList()->isVisible());

    // A folder counts its supported files of the first level; the root, its
    // path compared ignoring case, stops the count.
    const juce::File rootInOtherCase (folder.getParentDirectory().getChildFile (folder.getFileName().toUpperCase()));
    // The two must differ as juce::File values, or the last case below would not show that the
    // page ignores case by itself. juce::File compares names by the platform's own case rule, so
    // this holds where names are case-sensitive.
    ASSERT_NE (rootInOtherCase, folder);
    const struct
    {
        juce::Array<juce::File> selection;
        int items;
    } cases[] = {
        { { folder.getChildFile ("Sub") }, 1 },
        { { folder.getChildFile ("Caps") }, 3 },
        { { folder.getChildFile ("Snare.wav"), folder.getChildFile ("Kick.aiff") }, 2 },
        { { folder.getChildFile ("Kick.mp3") }, 0 },
        { { folder.getChildFile ("Kick.AIFF") }, 1 },
        { { folder.getChildFile ("Snare.wav"), folder, folder.getChildFile ("Kick.aiff") }, 1 },
        { { folder.getChildFile ("Snare.wav"), rootInOtherCase, folder.getChildFile ("Kick.aiff") }, 1 },
    };
    for (const auto& c : cases)
    {
        // One page takes all the selections in turn, so each call has to replace the previous
        // result; if the files added up, the second case would already give 4 instead of 3.
        page->useSelection (c.selection);
        EXPECT_EQ (page->selectedUserFiles().size(), c.items) << c.selection[0].getFullPathName();
        EXPECT_EQ (page->getSelectedFilesLabel()->getText(), "Selected files: " + juce::String (c.items));
    }
}

// The search filters what the tree has read, at once and without reading
// the disk again; what the user opened and selected stays where it still
// shows. A re-read shows the disk's changes and keeps the open folders.
TEST_F (MemoryManagerPageTest, UserFileTreeFiltersWhatItReadAndKeepsWhatTheUserOpened)
{
    // create() also makes missing parent folders, which is how "Sub" and "Other" come to exist.
    for (auto name : { "Loose.wav", "Sub/Tom.wav", "Sub/Kick1.wav", "Sub/Kick2.aiff", "Other/Far.wav" })
        folder.getChildFile (name).create();
    auto page = make (true);
    page->showTable (1);
    // The browser hands out its display as a general type, so the cast is needed to reach the tree
    // items, and it gives null if the display is something other than a tree.
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent());
    ASSERT_NE (tree, nullptr);
    auto children = [&] (juce::TreeViewItem* parent)
    {
        juce::StringArray names;
        // A tree item's unique name is its full path, cut here to the file name. A null parent
        // gives an empty string, so this can be polled before the tree has a root or "Sub" has an
        // item.
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            names.add (juce::File (parent->getSubItem (i)->getUniqueName()).getFileName());
        return names.joinIntoString (",");
    };
    // The open "Sub" folder's item (items are made again as the tree fills).
    auto sub = [&]() -> juce::TreeViewItem*
    {
        auto* root = tree->getRootItem();
        for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
            if (root->getSubItem (i)->getUniqueName() == folder.getChildFile ("Sub").getFullPathName())
                return root->getSubItem (i);
        return nullptr;
    };
    // Files and folders are sorted together by name, which puts the file Loose.wav ahead of the
    // two folders.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return children (tree->getRootItem()) == "Loose.wav,Other,Sub"; }, 5000))
        << children (tree->getRootItem());
    sub()->setOpen (true);
    // The contents of a folder arrive some time after it is opened, so they need a wait of their
    // own.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return children (sub()) == "Kick1.wav,Kick2.aiff,Tom.wav"; }, 5000))
        << children (sub());
    // Row 2 of "Kick1.wav,Kick2.aiff,Tom.wav" is Tom.wav, the file the searches below keep and
    // then hide.
    sub()->getSubItem (2)->setSelected (true, true);
    ASSERT_EQ (page->selectedUserFiles().size(), 1);

    auto type = [&] (const juce::String& text)
    {
        // The text is set without a notification and the callback is called by hand, so the
        // filtering runs once, inside this call. The checks after it do not pump and would fail if
        // the page read the disk in the background.
        page->getSearchField()->setText (text, false);
        page->textEditorTextChanged (*page->getSearchField());
    };
    type ("tom");
    EXPECT_EQ (children (tree->getRootItem()), "Other,Sub"); // folders always show
    EXPECT_TRUE (sub()->isOpen());
    EXPECT_EQ (children (sub()), "Tom.wav");
    EXPECT_EQ (page->selectedUserFiles().size(), 1);
    // Upper case on purpose: it has to match Kick1.wav and Kick2.aiff, as "tom" matched Tom.wav.
    type ("KICK");
    EXPECT_EQ (children (sub()), "Kick1.wav,Kick2.aiff");
    EXPECT_EQ (page->selectedUserFiles().size(), 0); // the selected file no longer shows
    type ("");
    EXPECT_EQ (children (sub()), "Kick1.wav,Kick2.aiff,Tom.wav");

    folder.getChildFile ("Sub/New.wav").create();
    folder.getChildFile ("Other").deleteRecursively();
    // Leaving the user table and coming back is what makes the page read the disk again. Until
    // then the tree still shows "Other" and lacks New.wav.
    page->showTable (0);
    page->showTable (1);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return children (tree->getRootItem()) == "Loose.wav,Sub" && children (sub()).contains ("New.wav"); },
        5000))
        << children (tree->getRootItem()) << " / " << children (sub());
    EXPECT_TRUE (sub()->isOpen());

    // The browser puts its own items in when its root is set; the page's
    // tick puts the tree's back, and the selection reads through them.
    page->getFileBrowser()->setRoot (folder);
    page->timerCallback();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return children (tree->getRootItem()) == "Loose.wav,Sub"; }, 5000));
    tree->getRootItem()->getSubItem (0)->setSelected (true, true);
    ASSERT_EQ (page->selectedUserFiles().size(), 1);
    EXPECT_EQ (page->selectedUserFiles()[0].mName, "Loose.wav");
    // A drag from the tree carries the index of that file among the dragged items.
    EXPECT_EQ (tree->getRootItem()->getSubItem (0)->getDragSourceDescription().toString(), "0");
}

// A file handed over for installing waits for the device's table: a table
// not received yet (its first record reads 8) is not full, and the file is
// written once the table comes with room.
TEST_F (MemoryManagerPageTest, AFileToInstallWaitsForTheDevicesTable)
{
    auto& c = controller();
    const auto file = rx310test::writeComputerCabinet ("Blue 2x12");
    // Every table is marked as not received, so that the page cannot take the sample tables from
    // SetUp as the device's own.
    for (int t = 0; t < MemoryTables::numTables; ++t)
        c.setMemoryTableReceived (t, false);
    RXCabinetTable notReceived;
    notReceived.bytes[0] = 8;
    c.writableRXCabinetTable().setShown (notReceived);
    c.setFileToInstall (file);

    auto page = make (false);
    page->timerCallback();
    // The tick must leave the file with the controller; dropping it here would lose the request
    // before the table arrives.
    EXPECT_EQ (c.fileToInstall(), file);
    EXPECT_FALSE (page->queueState().isRunning());

    rx310test::showSampleMemoryTables (c);
    c.setMemoryTableReceived (0, true);
    // Refreshing the device list is the step that picks up the waiting file, so the table has to
    // be shown and marked as received before it.
    page->refreshDeviceList();
    ASSERT_TRUE (page->queueState().isRunning());
    EXPECT_EQ (page->queueState().operations[0].mSourceFile, file);
    // The sample RX table shows four cabinets, and the write is aimed at slot 4.
    EXPECT_EQ (page->queueState().operations[0].mDeviceSlot, 4);
    // Once queued, the file is taken off the controller, so a later refresh finds nothing to
    // install a second time.
    EXPECT_EQ (c.fileToInstall(), juce::File());
}

TEST_F (MemoryManagerPageTest, DeleteKeyDuringAQueueIsIgnored)
{
    auto page = make (true);
    auto* list = page->getDeviceList();
    list->selectRow (1);
    // Answering no shows that the key does ask when no queue runs, and that a refusal queues
    // nothing. The count of 1 is the baseline for the second press.
    scripted->yesNo = { false };
    page->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), list);
    EXPECT_EQ (scripted->count ("question"), 1);
    EXPECT_FALSE (page->queueState().isRunning());

    // One pending operation is enough to make the queue count as running; it is put in directly,
    // so no prompt is involved.
    MemoryOperation op;
    op.mKind = OpMoveSlot;
    op.mState = OpPending;
    startQueue (page->queueState(), { op }, false);
    list->selectRow (1);
    // A yes is ready this time: if the page did ask, the count would rise to 2 and the erase could
    // join the queue. Both numbers staying at 1 shows that the key stopped before the question.
    scripted->yesNo = { true };
    page->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), list);
    EXPECT_EQ (scripted->count ("question"), 1);
    EXPECT_EQ (page->queueState().operations.size(), 1);
}

TEST_F (MemoryManagerPageTest, WelcomeOncePerRunAcrossBothFamilies)
{
    auto& c = controller();
    c.setShowWelcomeMemoryManager (true);
    {
        auto page = make (true);
        page->timerCallback();
        // The prompts object keeps the callback the page passed in, and calling it stands for the
        // user closing the window. The page is still alive here, as the callback may need it.
        ASSERT_TRUE (scripted->welcomeClosed != nullptr);
        scripted->welcomeClosed (true);
    }
    {
        // A page of the other family gets the same prompts and controller, so the total of 1 below
        // covers both pages.
        auto page = make (false);
        page->timerCallback();
    }
    EXPECT_EQ (scripted->count ("welcome"), 1);
    EXPECT_FALSE (c.showWelcomeMemoryManager());
}

// A lost device deletes the page while one of its windows runs its loop:
// nothing of the page is touched afterwards.
TEST_F (MemoryManagerPageTest, APageDeletedWhileItsWindowIsOpenIsLeftAlone)
{
    auto& c = controller();
    rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    // A factory cabinet with no file on this computer, for the launch case, which expects exactly
    // one message window.
    c.setFactoryCabinetList (c.deviceType(), { "Not On This Computer" });

    const auto eraseKey = [] (MemoryManagerPage& p)
    {
        p.getDeviceList()->selectRow (1);
        p.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), p.getDeviceList());
    };
    const auto rowsOnTrash = [] (MemoryManagerPage& p)
    {
        p.getDeviceList()->selectRow (1);
        // With true the drop on the trash leads to a question, with false to a refusal, as the
        // cases below expect.
        p.dropOnTrash (true);
    };
    const auto launchWithFilesMissing = [&c] (MemoryManagerPage& p)
    {
        // Set once the page exists, so the window opens in the tick and not while make() is still
        // running, when there would be no page to delete.
        c.setLaunchMode (3);
        p.timerCallback();
    };
    const struct
    {
        const char* window;
        bool lumo;
        // Opening the window has to be the last thing each function does with the page: by the
        // time the call returns, its reference points to a deleted object.
        std::function<void (MemoryManagerPage&)> open;
    } cases[] = {
        { "question", true, eraseKey },
        { "question", false, rowsOnTrash },
        { "refusal", true, [] (MemoryManagerPage& p) { p.dropOnTrash (false); } },
        { "refusal", false, [] (MemoryManagerPage& p) { p.dropOnTrash (false); } },
        { "message", false, launchWithFilesMissing },
    };
    for (const auto& k : cases)
    {
        // Keeps the launch window out of each case; the one that wants it sets the mode itself.
        c.setLaunchMode (0);
        auto page = make (k.lumo);
        scripted->shown.clear();
        // Yes is the answer that makes the page carry on after the question, which is where it
        // could touch its deleted members.
        scripted->yesNo = { true };
        // Runs inside the prompt, while the page's own call is still on the stack. It holds the
        // local pointer by reference, so it is cleared after the case, before that pointer goes
        // out of scope.
        scripted->whileShown = [&page] { page.reset(); };
        k.open (*page);
        scripted->whileShown = nullptr;
        // A null pointer shows that the window really opened, since the hook that deletes the page
        // runs only then.
        EXPECT_EQ (page, nullptr) << k.window;
        EXPECT_EQ (scripted->count (k.window), 1) << k.window << (k.lumo ? " Lumo" : " RX");
    }
    c.setLaunchMode (0);
}

// The listing, both filter threads and the user-file lister call back while
// pages come and go.
TEST_F (MemoryManagerPageTest, PagesDeletedWhileTheListingAndFiltersCallBack)
{
    auto& c = controller();
    for (int i = 0; i < 300; ++i) // for the user-file lister to read
        folder.getChildFile ("ir" + juce::String (i) + ".wav").create();
    rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    ASSERT_TRUE (rx310test::runGlobalCabinetFilter (c));
    for (int i = 0; i < 10; ++i)
    {
        // Listing and filter start before the page is built, so their callbacks can arrive during
        // its construction, its tick or its deletion. Even rounds use a Lumo page, odd ones an RX
        // page.
        onlineThreads().cxrList.startListing();
        onlineThreads().filter.startFiltering (0);
        auto page = make (i % 2 == 0);
        page->timerCallback();
        c.localFilterThread()->startFiltering (1);
        // Deleted right after its local filter has started; the short pump that follows delivers
        // callbacks that no longer have a page.
        page.reset();
        rx310test::pumpFor (2);
    }
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    ASSERT_TRUE (rx310test::runGlobalCabinetFilter (c));
    auto page = make (true);
    // One cabinet was written, so one row is expected: the repeated listings must leave neither
    // duplicates nor an empty list.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page->getLocalList()->mItems.size() == 1; }, 5000));
}

// The Lumo list is the local filter's snapshot sorted by name; the toggles
// and the search field drive that filter. The RX list is the listing in order.
TEST_F (MemoryManagerPageTest, LocalCabinetListsFromTheFilterAndTheListing)
{
    auto& c = controller();
    // The mixed case tells the sort rule apart: ignoring case gives alpha, Beta, Zeta, while plain
    // character order would put alpha last.
    for (auto name : { "Zeta", "alpha", "Beta" })
        rx310test::writeComputerCabinet (name);
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    LumoCabinetTable lumoCabinets;
    RXCabinetTable rxCabinets;
    // "alpha" is put in both families' tables so that its row counts as present in the device;
    // rows() marks such rows with a star.
    rx310test::setMemorySlot (lumoCabinets.data(), true, "alpha");
    rx310test::setMemorySlot (rxCabinets.data(), true, "alpha");
    c.writableLumoCabinetTable().setShown (lumoCabinets);
    c.writableRXCabinetTable().setShown (rxCabinets);
    ASSERT_TRUE (rx310test::runGlobalCabinetFilter (c));

    auto rows = [] (MemoryManagerPage& page)
    {
        juce::StringArray out;
        for (const auto& row : page.getLocalList()->mItems)
            out.add (row.mName + (row.mInDevice != 0 ? "*" : ""));
        return out.joinIntoString (",");
    };
    auto page = make (true);
    auto settlesOn = [&] (const juce::String& expected)
    { return rx310test::pumpUntil ([&] { return rows (*page) == expected; }, 5000); };

    // The device's cabinets are hidden until "Brevion" is ticked.
    ASSERT_TRUE (settlesOn ("Beta,Zeta")) << rows (*page);
    // Rows shown over cabinets in all: alpha is hidden, which leaves 2 of 3.
    EXPECT_EQ (page->getLocalListLabel()->getText(), "Local Kestrune cabinets : 2/3");
    page->getFilterToggle (2)->setToggleState (true, juce::dontSendNotification);
    // The toggle was set without a notification, so the click handler is called by hand to pass
    // the new state to the filter.
    page->buttonClicked (page->getFilterToggle (2));
    ASSERT_TRUE (settlesOn ("alpha*,Beta,Zeta")) << rows (*page);
    EXPECT_EQ (page->getLocalList()->mItems[0].mFile, MainTraitement::getQrlFile ("alpha"));

    const int emptyWidth = page->getClearSearchButton()->getWidth();
    page->getSearchField()->setText ("ZET", false);
    page->textEditorTextChanged (*page->getSearchField());
    ASSERT_TRUE (settlesOn ("Zeta")) << rows (*page);
    EXPECT_LT (page->getClearSearchButton()->getWidth(), emptyWidth); // the cross replaces the magnifier
    // The same button clears the search while there is text, so all the rows come back and the
    // button returns to its first width.
    page->buttonClicked (page->getClearSearchButton());
    ASSERT_TRUE (settlesOn ("alpha*,Beta,Zeta")) << rows (*page);
    EXPECT_EQ (page->getClearSearchButton()->getWidth(), emptyWidth);

    // The filter keeps its settings for the next page; a selection follows
    // its cabinet when the rows move.
    page = make (true);
    EXPECT_TRUE (page->getFilterToggle (2)->getToggleState());
    ASSERT_TRUE (settlesOn ("alpha*,Beta,Zeta")) << rows (*page);
    page->getLocalList()->selectRow (2);
    page->getFilterToggle (2)->setToggleState (false, juce::dontSendNotification);
    page->buttonClicked (page->getFilterToggle (2));
    ASSERT_TRUE (settlesOn ("Beta,Zeta")) << rows (*page);
    // Zeta was row 2 of "alpha*,Beta,Zeta" and is row 1 of "Beta,Zeta": the selection follows the
    // cabinet, not the row number.
    EXPECT_EQ (page->getLocalList()->getSelectedRow (0), 1);

    // RX: the listing's order, a file handed over selected.
    c.setFileToInstall (MainTraitement::getQrlFile ("Beta"));
    // The new page is built before the assignment deletes the old one, so for a moment both exist.
    // The RX rows are read without pumping, as they have to be there once the page is made.
    page = make (false);
    const auto listed = rows (*page);
    // Looks for one entry instead of comparing the whole string, because the RX rows keep the
    // listing's order and are not sorted by name.
    EXPECT_TRUE (listed.contains ("alpha*")) << listed;
    EXPECT_EQ (page->getLocalListLabel()->getText(), "Local Kestrune cabinets : 3");
    ASSERT_EQ (page->getLocalList()->getNumSelectedRows(), 1);
    EXPECT_EQ (page->getLocalList()->getSelectedItems()[0].mName, "Beta");

    // With a user table shown the RX rows go; the Lumo rows stay as they were.
    for (const bool lumo : { false, true })
    {
        page = make (lumo);
        // Waits for rows first: a count of 0 taken too early would make the Lumo comparison below
        // meaningless.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! page->getLocalList()->mItems.isEmpty(); }, 5000));
        const int before = page->getLocalList()->mItems.size();
        page->showTable (1);
        page->refreshLocalList();
        EXPECT_EQ (page->getLocalList()->mItems.size(), lumo ? before : 0) << lumo;
        EXPECT_EQ (page->getLocalListLabel()->getText(), "Local user files");
    }
}

// The computer's cabinets as their folder holds them: listed when the page
// opens, and again when a cabinet is copied in or taken away while it is up,
// on either family's page.
TEST_F (MemoryManagerPageTest, TheLocalCabinetsFollowTheCabinetsFolder)
{
    auto& c = controller();
    rx310test::writeComputerCabinet ("alpha");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    // The device's user banks are in too, as from a linked device: every
    // source of the global filter is there, so a new listing filters again.
    const std::vector<juce::uint8> banks ((size_t) 4 * 128 * 96, 0);
    // The four banks share one zero-filled buffer of 4 * 128 * 96 = 49152 bytes; that each bank is
    // present is what matters, not its content.
    for (int b = 0; b < 4; ++b)
        ASSERT_TRUE (onlineThreads().filter.setDeviceUserImpulses (banks.data(), b));
    ASSERT_TRUE (rx310test::runGlobalCabinetFilter (c));
    const auto rows = [] (MemoryManagerPage& page)
    {
        juce::StringArray out;
        for (const auto& row : page.getLocalList()->mItems)
            out.add (row.mName);
        // RX rows come in listing order, so sorting lets one expected string serve both families.
        // Case is ignored, which keeps "alpha" ahead of "Copied 1" and "Live 1".
        out.sort (true);
        return out.joinIntoString (",");
    };
    const auto remove = [] (const juce::String& name)
    {
        // A cabinet is two files on disk and both have to go. A failed ASSERT only leaves this
        // lambda, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (const auto* extension : { ".kscab", ".qrl" })
            ASSERT_TRUE (gCabinetsFolder.getChildFile (name + extension).deleteFile());
    };
    int step = 0;
    for (const bool lumo : { false, true })
    {
        SCOPED_TRACE (lumo ? "Lumo" : "RX");
        // The step number gives each family its own names (1 for RX, 2 for Lumo), so rows left
        // from the first round cannot satisfy the second.
        const juce::String copied ("Copied " + juce::String (++step)), live ("Live " + juce::String (step));
        // Copied in while no page was up.
        rx310test::writeComputerCabinet (copied);
        // No listing is started by the test after the copy: the page has to find the new cabinet
        // by itself.
        auto page = make (lumo);
        const auto settlesOn = [&] (const juce::String& expected)
        { return rx310test::pumpUntil ([&] { return rows (*page) == expected; }, 10000); };
        const juce::String before ("alpha,");
        EXPECT_TRUE (settlesOn (before + copied)) << rows (*page);

        // Copied in and taken away while the page is up.
        rx310test::writeComputerCabinet (live);
        EXPECT_TRUE (settlesOn (before + copied + "," + live)) << rows (*page);
        ASSERT_NO_FATAL_FAILURE (remove (copied));
        EXPECT_TRUE (settlesOn (before + live)) << rows (*page);
        ASSERT_NO_FATAL_FAILURE (remove (live));
        // Both added cabinets are gone; dropping the trailing comma from "alpha," leaves the
        // single name expected.
        EXPECT_TRUE (settlesOn (before.dropLastCharacters (1))) << rows (*page);
    }
}

namespace
{
// Searches depth first, the root included, and returns the first match or null. The component
// still belongs to its parent, so the pointer is good only until the rows are rebuilt.
juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed (*child, name))
            return found;
    return nullptr;
}
} // namespace

// A Lumo cabinet row tells what the cabinet is through its info button (the
// RX rows have none), and the path box names its folder from the start.
TEST_F (MemoryManagerPageTest, LumoCabinetRowsShowTheirInformationAndThePathBoxItsFolder)
{
    auto& c = controller();
    rx310test::writeComputerCabinet ("Zeta");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    ASSERT_TRUE (rx310test::runGlobalCabinetFilter (c));

    for (const float scale : { 0.5f, 0.75f, 1.0f })
        for (const bool lumo : { true, false })
        {
            SCOPED_TRACE (juce::String (lumo ? "Lumo " : "RX ") + juce::String (scale));
            c.setGuiSize (scale);
            auto page = make (lumo);
            auto* list = page->getLocalList();
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! list->mItems.isEmpty(); }, 5000));
            // Brings the row components up to date with the items, so the search for the info
            // button below has rows to look in.
            list->updateContent();

            juce::ComboBox* pathBox = nullptr;
            // The browser gives no direct access to its path box, so it is picked out of the
            // children by its type.
            for (auto* child : page->getFileBrowser()->getChildren())
                if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                    pathBox = box;
            ASSERT_NE (pathBox, nullptr);
            EXPECT_EQ (pathBox->getTooltip(), folder.getFullPathName());

            auto* info = findNamed (*list, "info button");
            // Compares presence with the family in one check: a Lumo row must have the button and
            // an RX row must not. RX rounds end just below.
            ASSERT_EQ (info != nullptr, lumo);
            if (info == nullptr)
                continue;
            EXPECT_TRUE (info->isVisible());
            // The button's centre is converted to the list's coordinates, to catch a button laid
            // out beyond the list's edge at one of the scales.
            EXPECT_TRUE (
                list->getLocalBounds().contains (list->getLocalPoint (info, info->getLocalBounds().getCentre())))
                << list->getLocalArea (info, info->getLocalBounds()).toString();
            // A hand-made event naming the info button as its component, so the list can tell what
            // the mouse entered without a real pointer.
            const juce::MouseEvent over (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, info, info, juce::Time::getCurrentTime(), {},
                                         juce::Time::getCurrentTime(), 0, false);
            list->mouseEnter (over);
            ASSERT_NE (list->getInfoBubble(), nullptr);
            EXPECT_TRUE (list->getInfoBubble()->isVisible());
            // The bubble belongs to the page, not the list, because a child is clipped to its
            // parent and would be cut off at the list's edge.
            EXPECT_EQ (list->getInfoBubble()->getParentComponent(), page.get());
        }
}
