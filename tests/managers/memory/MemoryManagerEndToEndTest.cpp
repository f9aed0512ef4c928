#include "managers/memory/MemoryManagerPage.h"

#include "app/PageFactory.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "dialogs/DialogRunner.h"
#include "editors/rx310/RXComponent.h"
#include "GlobalFilterRun.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/RXChannelChange.h"
#include "online/OnlineThreads.h"
#include "ScriptedMemoryPrompts.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "support/TestNavigator.h"

#include <gtest/gtest.h>

using rx310test::ScriptedMemoryPrompts;
using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;
using namespace memmgr;

namespace
{
// A page of each family on a simulated device whose slot writes insert.
class MemoryManagerEndToEnd : public rx310test::ControllerFixture, public ::testing::WithParamInterface<bool>
{
protected:
    bool lumo() const { return GetParam(); }

    void SetUp() override
    {
        ControllerFixture::SetUp();
        auto& c = controller();
        userFolder = rx310test::makeUniqueTemporaryFolder ("memmgr");
        c.setUserImpulsesFolder (userFolder);
        c.setShowWelcomeMemoryManager (false);
        c.setLaunchMode (0);
        for (auto name : { "Blue 2x12", "Green 4x12" })
            rx310test::writeComputerCabinet (name);
        onlineThreads().cxrList.startListing();
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return onlineThreads().cxrList.getNumCabinets() == 2 && ! onlineThreads().cxrList.isThreadRunning(); },
            10000));
        wav = userFolder.getChildFile ("Room_1.wav");
        rx310test::writeAudioFile (wav, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16);

        link = std::make_unique<SimulatedLink> (lumo() ? SimulatedDevice::lumo() : SimulatedDevice::rx310());
        link->start();
        ASSERT_TRUE (link->waitLinked());
        readTable (0);
        readTable (1);
        prompts = std::make_shared<ScriptedMemoryPrompts>();
        ASSERT_TRUE (rx310test::runGlobalCabinetFilter (controller()));
        makePage();
    }

    // The Lumo list fills once its own filter has run over the global pass.
    void makePage()
    {
        if (lumo())
            page = std::make_unique<LumoImpulseManager> (prompts);
        else
            page = std::make_unique<RXImpulseManager> (prompts);
        page->setNavigator (shell);
        ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! page->getLocalList()->mItems.isEmpty(); }, 5000));
    }

    // The shell's factory install of this set: launch mode 1 and the manager it asks for.
    void startFactoryInstall (const juce::StringArray& set)
    {
        page.reset();
        auto& c = controller();
        c.setFactoryCabinetList (c.deviceType(), set);
        c.setLaunchMode (1);
        shell.requestManager (ViewMemoryManager, true);
        makePage();
    }

    void TearDown() override
    {
        page.reset();
        rx310test::pumpFor (20);
        link.reset();
        userFolder.deleteRecursively();
        ControllerFixture::TearDown();
    }

    void readTable (int table)
    {
        auto* r = linkthreads::currentReceiveThread();
        ASSERT_NE (r, nullptr);
        const auto before = r->mTableReceivedTime[(size_t) table].load();
        linkthreads::getSendThread (false)->queueMessage ({ MsgReadMemory, (uint8_t) table });
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return r->mTableReceivedTime[(size_t) table].load() > before; }, 10000));
    }

    juce::StringArray deviceNames (int table)
    {
        juce::StringArray out;
        const int slots = table == 0 ? link->device().cabinetSlots() : link->device().impulseSlots();
        for (int s = 0; s < slots; ++s)
        {
            const auto n = table == 0 ? link->device().cabinetName (s) : link->device().impulseName (table - 1, s);
            if (n.isEmpty())
                break;
            out.add (n);
        }
        return out;
    }

    juce::StringArray listNames()
    {
        juce::StringArray out;
        for (const auto& row : page->getDeviceList()->mItems)
            if (row.mKind != ItemPlaceholder)
                out.add (row.mName);
        return out;
    }

    void dropOnList (int row, bool fromSelf, bool insert)
    {
        auto* list = page->getDeviceList();
        list->mTargetRow = row;
        list->mMovedWithin = fromSelf;
        list->mInsertMode = insert;
        list->mDropped = true;
    }

    // By name: on the Lumo page a cabinet in the device leaves the filtered list.
    void selectLocal (const juce::String& name)
    {
        auto* list = page->getLocalList();
        list->deselectAllRows();
        for (int r = 0; r < list->mItems.size(); ++r)
            if (list->mItems[r].mName == name)
                list->selectRow (r, false, false);
        ASSERT_EQ (list->getNumSelectedRows(), 1) << name;
    }

    void selectRows (BrevionListBox* list, std::initializer_list<int> rows)
    {
        list->deselectAllRows();
        for (int r : rows)
            list->selectRow (r, false, false);
    }

    // The user's gesture: the selected rows dragged from the list onto the
    // middle of a row, through the list's own drag callbacks.
    void dragSelectionOnto (int row)
    {
        auto* list = page->getDeviceList();
        const juce::DragAndDropTarget::SourceDetails details (list->getDragSourceDescription (list->getSelectedRows()),
                                                              list, list->getRowPosition (row, true).getCentre());
        list->itemDragEnter (details);
        list->itemDragMove (details);
        list->itemDropped (details);
    }

    // The move messages {109, from, to, area} the device received.
    std::vector<std::vector<int>> movesReceived()
    {
        std::vector<std::vector<int>> out;
        for (const auto& r : link->device().received())
            if (r[0] == ReportCommand && r[1] == MsgMoveSlot)
                out.push_back ({ r[2], r[3], r[4] });
        return out;
    }

    bool runQueue (int timeoutMs = 60000)
    {
        rx310test::pumpUntil ([this] { return page->queueState().isRunning(); }, 2000);
        if (! rx310test::pumpUntil (
                [this] { return ! page->queueState().isRunning() && page->getActionLabel()->getText().isEmpty(); },
                timeoutMs))
            return false;
        // The RX page ends its queue before the table it asked for arrives.
        const int table = page->shownTable();
        return rx310test::pumpUntil ([this, table] { return listNames() == deviceNames (table); }, 5000);
    }

    // The wav written into the user table and its page gone: its name is in use.
    bool writeTheWavAndClose()
    {
        page->showTable (1);
        page->useSelection ({ wav });
        dropOnList (0, false, true);
        const bool written = runQueue();
        page.reset();
        return written;
    }

    juce::File userFolder, wav;
    std::unique_ptr<SimulatedLink> link;
    std::shared_ptr<ScriptedMemoryPrompts> prompts;
    rx310test::TestNavigator shell;
    std::unique_ptr<MemoryManagerPage> page;
};
} // namespace

TEST_P (MemoryManagerEndToEnd, CabinetTableInsertReplaceEraseMove)
{
    ASSERT_EQ (page->getLocalList()->mItems.size(), 2);
    EXPECT_EQ (listNames().joinIntoString (","), deviceNames (0).joinIntoString (","));

    // Insert "Blue 2x12" between the second and the third entry.
    selectLocal ("Blue 2x12");
    dropOnList (2, false, true);
    ASSERT_TRUE (runQueue());
    ASSERT_EQ (prompts->count ("message"), 0) << prompts->shown.back().message;
    EXPECT_EQ (deviceNames (0).joinIntoString (","), "CABINET 1,CABINET 2,Blue 2x12,CABINET 3,CABINET 4,CABINET 5");
    EXPECT_EQ (listNames().joinIntoString (","), deviceNames (0).joinIntoString (","));

    // Replace the first entry with "Green 4x12".
    selectLocal ("Green 4x12");
    prompts->yesNo = { true };
    dropOnList (0, false, false);
    ASSERT_TRUE (runQueue());
    EXPECT_EQ (deviceNames (0).joinIntoString (","), "Green 4x12,CABINET 2,Blue 2x12,CABINET 3,CABINET 4,CABINET 5");

    // Erase two, then move the first entry below the third.
    selectRows (page->getDeviceList(), { 1, 3 });
    prompts->yesNo = { true };
    page->confirmEraseSelection();
    ASSERT_TRUE (runQueue());
    EXPECT_EQ (deviceNames (0).joinIntoString (","), "Green 4x12,Blue 2x12,CABINET 4,CABINET 5");
    selectRows (page->getDeviceList(), { 0 });
    dropOnList (3, true, true);
    ASSERT_TRUE (runQueue());
    EXPECT_EQ (deviceNames (0).joinIntoString (","), "Blue 2x12,CABINET 4,Green 4x12,CABINET 5");
    EXPECT_EQ (listNames().joinIntoString (","), deviceNames (0).joinIntoString (","));
    // The records moved with their names.
    EXPECT_EQ (link->device().cabinetRecord (0)[0], 1);
    EXPECT_EQ (prompts->count ("message"), 0) << prompts->shown.back().message;
}

// A device entry dragged onto another row takes that row's place once the
// user agrees; "No" leaves the device alone. Cabinets and a user bank alike.
TEST_P (MemoryManagerEndToEnd, AnEntryDraggedOntoAnotherRowMovesThereAfterAQuestion)
{
    for (int s = 1; s < 4; ++s)
        link->device().setImpulseName (0, s, "USER IR " + juce::String (s + 1));
    readTable (1);
    for (const int table : { 0, 1 })
    {
        SCOPED_TRACE (table);
        page->showTable (table);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return listNames() == deviceNames (table); }, 5000));
        const auto before = deviceNames (table);
        ASSERT_GE (before.size(), 4);

        // Refused: nothing goes out.
        link->device().clearReceived();
        selectRows (page->getDeviceList(), { 0 });
        prompts->yesNo = { false };
        dragSelectionOnto (2);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return prompts->yesNo.empty(); }, 5000));
        EXPECT_EQ (prompts->shown.back().title, texts::moveTitle);
        EXPECT_EQ (prompts->shown.back().message, texts::moveQuestion (1, 2, table == 0));

        // Agreed: the first entry goes to the third row's place.
        selectRows (page->getDeviceList(), { 0 });
        prompts->yesNo = { true };
        dragSelectionOnto (2);
        ASSERT_TRUE (runQueue());
        EXPECT_EQ (movesReceived(), (std::vector<std::vector<int>> { { 0, 2, table } }));
        auto expected = before;
        expected.move (0, 2);
        EXPECT_EQ (deviceNames (table), expected);
        EXPECT_EQ (listNames(), expected);
    }
}

TEST_P (MemoryManagerEndToEnd, WavIntoAUserTable)
{
    page->showTable (1);
    page->useSelection ({ wav });
    dropOnList (0, false, true);
    ASSERT_TRUE (runQueue());
    const auto names = deviceNames (1);
    ASSERT_EQ (names.size(), 2);
    EXPECT_TRUE (names[0].startsWith ("Room 1")) << names[0];
    EXPECT_EQ (listNames().joinIntoString (","), deviceNames (1).joinIntoString (","));
}

// A file's name as it reaches a slot: what the device cannot hold is dropped,
// never stored as blanks that stand for nothing.
TEST_P (MemoryManagerEndToEnd, AUserFileGoesInUnderTheReadablePartOfItsName)
{
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    page->showTable (1);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return listNames() == deviceNames (1); }, 5000));
    for (const auto& [fileName, held] : std::initializer_list<std::pair<juce::String, juce::String>> {
             { cyrillic + " 1.wav", "1" },
             { "Ab " + cyrillic + ".wav", "Ab" },
             { juce::String::fromUTF8 ("Room\xc3\xa9.wav"), "Room" } })
    {
        SCOPED_TRACE (fileName);
        const auto file = userFolder.getChildFile (fileName);
        ASSERT_TRUE (rx310test::writeAudioFile (file, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
        page->useSelection ({ file });
        dropOnList (0, false, true);
        ASSERT_TRUE (runQueue());
        EXPECT_EQ (prompts->shown.size(), 0u);
        EXPECT_EQ (deviceNames (1)[0], held);
    }
}

// The program's rename dialog (scripted) names a second copy of a file.
TEST_P (MemoryManagerEndToEnd, ANameInUseIsRenamedThroughTheProgramDialog)
{
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    page = lumo() ? std::unique_ptr<MemoryManagerPage> (new LumoImpulseManager (createWindowMemoryPrompts()))
                  : std::unique_ptr<MemoryManagerPage> (new RXImpulseManager (createWindowMemoryPrompts()));
    page->showTable (1);
    for (const bool second : { false, true })
    {
        if (second)
            dialogs.script (0, "Room 2");
        page->useSelection ({ wav });
        dropOnList (0, false, true);
        ASSERT_TRUE (runQueue());
    }
    EXPECT_EQ (dialogs.calls.joinIntoString (";"), "rename Room_1|for all");
    EXPECT_EQ (deviceNames (1).joinIntoString (","), "Room 2,Room 1,USER IR 1");
    page.reset();
    dialogs::setRunner (nullptr);
}

// A file whose name holds no character the device keeps, so that all of it
// would go out as blanks: the rename window asks for a name, and the impulse
// is stored under the name typed; "No" writes and erases nothing and names
// the file as not written.
TEST_P (MemoryManagerEndToEnd, AFileNameOfNothingTheDeviceKeepsIsStoredUnderTheNameTyped)
{
    const auto room = userFolder.getChildFile (juce::String::fromUTF8 ("Комната.wav"));
    ASSERT_TRUE (rx310test::writeAudioFile (room, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    page->showTable (1);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return listNames() == deviceNames (1); }, 5000));

    // Inserted before the first entry, under the name typed.
    auto expected = deviceNames (1);
    expected.insert (0, "Room-2 b");
    prompts->rename = { { 0, "Room-2 b" } };
    page->useSelection ({ room });
    dropOnList (0, false, true);
    ASSERT_TRUE (runQueue());
    ASSERT_EQ (prompts->shown.size(), 1u);
    EXPECT_EQ (prompts->shown[0].kind, "rename unheld");
    EXPECT_EQ (prompts->shown[0].title, room.getFileNameWithoutExtension());
    EXPECT_EQ (deviceNames (1).joinIntoString (","), expected.joinIntoString (","));

    // Dropped onto that entry to replace it, and no name given: the entry
    // stays, nothing is sent, and the message names the file and the entry kept.
    const auto transfers = link->device().transfers().size();
    prompts->shown.clear();
    prompts->yesNo = { true };
    prompts->rename = { { 2, {} } };
    page->useSelection ({ room });
    dropOnList (0, false, false);
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 10000));
    ASSERT_EQ (prompts->shown.size(), 3u);
    EXPECT_EQ (prompts->shown[1].kind, "rename unheld");
    EXPECT_EQ (prompts->shown[2].message, "These files were not written into your Brevion device:\n"
                                              + room.getFileName()
                                              + "\nNothing was erased for them: the entries they were to replace "
                                                "are kept: 1 (Room-2 b)");
    readTable (1);
    EXPECT_FALSE (page->queueState().isRunning());
    EXPECT_EQ (link->device().transfers().size(), transfers);
    EXPECT_EQ (deviceNames (1).joinIntoString (","), expected.joinIntoString (","));
}

// The same name in a file another view hands over for installing: asked when
// its write comes up (the question names the file); "No" aborts that write
// with one message.
TEST_P (MemoryManagerEndToEnd, AFileToInstallNamedInNothingTheDeviceKeepsIsAskedFor)
{
    const auto room = userFolder.getChildFile (juce::String::fromUTF8 ("Комната.wav"));
    ASSERT_TRUE (rx310test::writeAudioFile (room, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    for (const bool named : { true, false })
    {
        SCOPED_TRACE (named);
        page.reset();
        auto expected = deviceNames (1);
        const auto transfers = link->device().transfers().size();
        prompts->shown.clear();
        prompts->rename = { { named ? 0 : 2, named ? "Den" : "" } };
        controller().setFileToInstall (room);
        if (lumo())
            page = std::make_unique<LumoImpulseManager> (prompts);
        else
            page = std::make_unique<RXImpulseManager> (prompts);
        ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! prompts->shown.empty(); }, 10000));
        EXPECT_EQ (prompts->shown[0].kind, "rename unheld");
        EXPECT_EQ (prompts->shown[0].title, room.getFileNameWithoutExtension());
        if (named)
        {
            ASSERT_TRUE (runQueue());
            expected.add ("Den");
            EXPECT_EQ (prompts->shown.size(), 1u);
        }
        else
        {
            ASSERT_TRUE (runQueue());
            ASSERT_EQ (prompts->shown.size(), 2u);
            EXPECT_EQ (prompts->shown[1].kind, "refusal");
            EXPECT_EQ (prompts->shown[1].message, "Transfer aborted!");
            readTable (1);
            EXPECT_EQ (link->device().transfers().size(), transfers);
        }
        EXPECT_EQ (deviceNames (1).joinIntoString (","), expected.joinIntoString (","));
    }
}

// The page is deleted while the rename dialog of a queued write is open (a
// file handed over for installing whose name is in use): the file announced
// as not written is not written, whatever the late answer.
TEST_P (MemoryManagerEndToEnd, APageDeletedDuringTheRenameDialogSendsNothing)
{
    ASSERT_TRUE (writeTheWavAndClose());
    const auto before = deviceNames (1);
    const auto transfers = link->device().transfers().size();

    controller().setFileToInstall (wav);
    prompts->rename = { { 0, "Room 2" } };
    prompts->whileShown = [this] { page.reset(); };
    if (lumo())
        page = std::make_unique<LumoImpulseManager> (prompts);
    else
        page = std::make_unique<RXImpulseManager> (prompts);
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 10000));
    prompts->whileShown = nullptr;
    EXPECT_EQ (page, nullptr);
    EXPECT_EQ (prompts->count ("rename"), 1);
    EXPECT_TRUE (prompts->shown.back().message.contains (wav.getFileName())) << prompts->shown.back().message;
    // A table read goes out after anything the page could have sent.
    readTable (1);
    EXPECT_EQ (link->device().transfers().size(), transfers);
    EXPECT_EQ (deviceNames (1), before);
}

// A file handed over on the first opening of a manager in the run, whose
// name is in use: the rename question comes up alone, with no welcome window
// over or under it, and the welcome is kept for the next opening.
TEST_P (MemoryManagerEndToEnd, AFileHandedOverIsAskedForWithNoWelcomeWindowUp)
{
    ASSERT_TRUE (writeTheWavAndClose());
    auto& c = controller();
    c.setShowWelcomeMemoryManager (true);
    c.setMemoryManagerWelcomeShown (false);
    c.setFileToInstall (wav);
    prompts->shown.clear();
    prompts->rename = { { 0, "Room 2" } };
    bool welcomeUp = false;
    prompts->whileShown = [this, &welcomeUp] { welcomeUp = welcomeUp || prompts->welcomeClosed != nullptr; };
    shell.requestManager (ViewMemoryManager, true);
    if (lumo())
        page = std::make_unique<LumoImpulseManager> (prompts);
    else
        page = std::make_unique<RXImpulseManager> (prompts);
    page->setNavigator (shell);
    // Written, and the page asks to be closed, as after every file handed over.
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! shell.isManagerRequested (ViewMemoryManager); }, 30000));
    prompts->whileShown = nullptr;
    ASSERT_GE (prompts->shown.size(), 1u);
    EXPECT_EQ (prompts->shown[0].kind, "rename");
    EXPECT_FALSE (welcomeUp);
    EXPECT_EQ (prompts->count ("welcome"), 0);
    EXPECT_FALSE (c.memoryManagerWelcomeShown());

    // The next opening shows it.
    page.reset();
    shell.requestManager (ViewMemoryManager, true);
    makePage();
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("welcome") == 1; }, 5000));
}

// The RX queue leaves the receive side's end of operation cleared; the page
// gives it back when it goes, so the editor's channel change does not wait.
TEST_P (MemoryManagerEndToEnd, TheRXPageGivesTheEndOfOperationBackWhenItCloses)
{
    if (lumo())
        GTEST_SKIP() << "the Lumo editor does not wait for it";
    ASSERT_TRUE (writeTheWavAndClose());
    rx310test::expectRXChannelChangeGoesOn();
}

// A replace erases the slot before its upload; a device that refuses the
// upload's header (no ready, nothing stored) leaves the slot empty, and the
// page says which entry it erased and did not replace.
TEST_P (MemoryManagerEndToEnd, AReplaceWhoseUploadTheDeviceRefusesNamesTheErasedEntry)
{
    juce::File source;
    for (const auto& item : page->getLocalList()->mItems)
        if (item.mName == "Green 4x12")
            source = item.mFile;
    ASSERT_TRUE (source.existsAsFile());
    linkthreads::currentSendThread()->transfer().setReadyBound (3000);
    // The upload's first further header report arrives naming another kind.
    link->device().corruptTransferHeader (1);

    selectLocal ("Green 4x12");
    prompts->yesNo = { true };
    dropOnList (0, false, false);
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 40000));

    const auto message = prompts->shown.back().message;
    EXPECT_TRUE (message.startsWith ("The transfer of " + source.getFileName() + " failed.")) << message;
    EXPECT_TRUE (message.endsWith ("Erased and not replaced: 1 (CABINET 1)")) << message;
    ASSERT_FALSE (link->device().transfers().empty());
    EXPECT_TRUE (link->device().transfers().back().error.startsWith ("header report 1: byte 2")) << message;
    EXPECT_EQ (deviceNames (0).joinIntoString (","), "CABINET 2,CABINET 3,CABINET 4,CABINET 5");
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return listNames() == deviceNames (0); }, 10000));
}

// A file the page listed and that went, or was cut short, before it is
// dropped onto used entries: every file of the replace is read before its
// first erasure, so the entry it was to replace stays, the file is named, and
// the other files of the drop take their entries all the same.
TEST_P (MemoryManagerEndToEnd, AReplaceErasesNothingForAFileThatNoLongerReads)
{
    enum class Change
    {
        removed,
        cutTo100Bytes,
        cutInHalf
    };
    struct Row
    {
        const char* what;
        int table;
        Change change;
        bool withAGoodOne;
    };
    const Row rows[] = {
        { "cabinet removed", 0, Change::removed, false },
        { "cabinet cut to 100 bytes", 0, Change::cutTo100Bytes, false },
        { "cabinet cut, beside one that reads", 0, Change::cutTo100Bytes, true },
        { "impulse file removed", 1, Change::removed, false },
        // Its header whole: what is left would read as another impulse.
        { "impulse file cut in half", 1, Change::cutInHalf, false },
    };
    for (int s = 1; s < 3; ++s)
        link->device().setImpulseName (0, s, "USER IR " + juce::String (s + 1));
    readTable (1);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        page->showTable (row.table);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return listNames() == deviceNames (row.table); }, 5000));
        const auto before = deviceNames (row.table);
        juce::File bad, good;
        if (row.table == 0)
        {
            // The page follows the folder: the file an earlier row put back is listed again.
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    for (const auto& item : page->getLocalList()->mItems)
                        if (item.mName == "Blue 2x12")
                            return true;
                    return false;
                },
                5000));
            for (const auto& item : page->getLocalList()->mItems)
                (item.mName == "Blue 2x12" ? bad : good) = item.mFile;
        }
        else
        {
            bad = userFolder.getChildFile ("Gone Room.wav");
            rx310test::writeAudioFile (bad, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16);
        }
        ASSERT_TRUE (bad.existsAsFile());
        const auto keep = bad.getSiblingFile ("kept.bytes");
        ASSERT_TRUE (bad.copyFileTo (keep));

        // Listed first, then changed under the page.
        if (row.table == 0)
        {
            auto* list = page->getLocalList();
            list->deselectAllRows();
            for (int r = 0; r < list->mItems.size(); ++r)
                if (list->mItems[r].mFile == bad || (row.withAGoodOne && list->mItems[r].mFile == good))
                    list->selectRow (r, true, false);
        }
        else
            page->useSelection ({ bad });
        if (row.change == Change::removed)
            ASSERT_TRUE (bad.deleteFile());
        else
        {
            juce::MemoryBlock head;
            ASSERT_TRUE (bad.loadFileAsData (head));
            head.setSize (row.change == Change::cutInHalf ? head.getSize() / 2 : 100);
            ASSERT_TRUE (bad.replaceWithData (head.getData(), head.getSize()));
        }
        const auto erasures = [this]
        {
            int n = 0;
            for (const auto& r : link->device().received())
                n += r[0] == ReportCommand && r[1] == MsgEraseSlot ? 1 : 0;
            return n;
        };
        const int erasedBefore = erasures();
        const auto messages = prompts->count ("message");
        prompts->yesNo = { true };
        dropOnList (0, false, false);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return prompts->count ("message") > messages; }, 10000));
        const auto message = prompts->shown.back().message;
        EXPECT_TRUE (
            message.startsWith ("These files were not written into your Brevion device:\n" + bad.getFileName() + "\n"))
            << message;
        ASSERT_TRUE (runQueue());
        auto expected = before;
        if (row.withAGoodOne)
            expected.set (1, "Green 4x12");
        EXPECT_EQ (deviceNames (row.table).joinIntoString (","), expected.joinIntoString (","));
        EXPECT_EQ (erasures() - erasedBefore, row.withAGoodOne ? 1 : 0);
        EXPECT_EQ (prompts->count ("message"), messages + 1) << prompts->shown.back().message;

        ASSERT_TRUE (keep.moveFileTo (bad));
        if (row.table != 0)
            ASSERT_TRUE (bad.deleteFile());
    }
}

// A replace of the first cabinet, disturbed once its erasure has gone out:
// what it read before that erasure is what it sends, whatever becomes of the
// package or of the listing meanwhile; cut short by its page going (a page
// change the user agreed to, a lost link), the step under way ends as the
// link carries it on, the message names only what was not done, and the
// device's table is read again, so the next page lists what the device holds.
TEST_P (MemoryManagerEndToEnd, AReplaceDisturbedOrCutLeavesATruePicture)
{
    enum class During
    {
        listingEmptied,
        packageRemoved,
        pageClosedBeforeTheTransfer,
        pageClosedDuringTheTransfer
    };
    struct Row
    {
        const char* what;
        During during;
        const char* message; // what the page leaves, empty for nothing
    };
    const Row rows[] = {
        { "page closed during the transfer", During::pageClosedDuringTheTransfer, "" },
        { "listing emptied", During::listingEmptied, "" },
        { "package removed", During::packageRemoved, "" },
        { "page closed before the transfer", During::pageClosedBeforeTheTransfer,
          "These files were not written into your Brevion device:\nGreen 4x12.qrl\n"
          "Erased and not replaced: 1 (CABINET 1)" },
    };
    auto& device = link->device();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (int s = 0; s < 6; ++s)
            device.setCabinetName (s, s < 5 ? "CABINET " + juce::String (s + 1) : juce::String());
        ASSERT_NO_FATAL_FAILURE (readTable (0));
        page.reset();
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return onlineThreads().cxrList.getNumCabinets() == 2 && ! onlineThreads().cxrList.isThreadRunning(); },
            10000));
        ASSERT_TRUE (rx310test::runGlobalCabinetFilter (controller()));
        ASSERT_NO_FATAL_FAILURE (makePage());
        juce::File source;
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                for (const auto& item : page->getLocalList()->mItems)
                    if (item.mName == "Green 4x12")
                        source = item.mFile;
                return source.existsAsFile() && listNames() == deviceNames (0);
            },
            5000));
        prompts->shown.clear();
        device.clearReceived();
        const auto kept = source.getSiblingFile ("kept.bytes");

        // The device holds back its answer to the erasure, or its end of the
        // transfer (every frame taken, its memory still being written),
        // until the disturbance is made.
        const bool inTransfer = row.during == During::pageClosedDuringTheTransfer;
        device.holdTransferEnd (inTransfer);
        if (! inTransfer)
            device.setReportObserver (
                [&device] (const USBReport& r)
                {
                    if (r[0] == ReportCommand && r[1] == MsgEraseSlot)
                        device.holdReplies (true);
                });
        const auto transfersBefore = device.transfers().size();
        selectLocal ("Green 4x12");
        prompts->yesNo = { true };
        dropOnList (0, false, false);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                if (inTransfer)
                    return device.transfers().size() > transfersBefore && device.transfers().back().complete;
                for (const auto& r : device.received())
                    if (r[0] == ReportCommand && r[1] == MsgEraseSlot)
                        return true;
                return false;
            },
            20000));
        switch (row.during)
        {
        case During::listingEmptied: onlineThreads().cxrList.clearCabinetList(); break;
        case During::packageRemoved: ASSERT_TRUE (source.moveFileTo (kept)); break;
        case During::pageClosedBeforeTheTransfer:
        case During::pageClosedDuringTheTransfer: page.reset(); break;
        }
        device.setReportObserver ({});
        device.holdReplies (false);
        device.holdTransferEnd (false);

        if (page != nullptr)
            EXPECT_TRUE (runQueue());
        else
        {
            // The next page lists what the device holds.
            ASSERT_NO_FATAL_FAILURE (makePage());
            EXPECT_TRUE (rx310test::pumpUntil ([this] { return listNames() == deviceNames (0); }, 20000))
                << listNames().joinIntoString (",") << " / " << deviceNames (0).joinIntoString (",");
        }
        const bool written = juce::String (row.message).isEmpty();
        EXPECT_EQ (deviceNames (0).joinIntoString (","),
                   juce::String (written ? "Green 4x12," : "") + "CABINET 2,CABINET 3,CABINET 4,CABINET 5");
        juce::StringArray messages;
        for (const auto& shown : prompts->shown)
            if (shown.kind == "message")
                messages.add (shown.message);
        EXPECT_EQ (messages.joinIntoString ("|"), row.message);
        if (kept.existsAsFile())
            ASSERT_TRUE (kept.moveFileTo (source));
        onlineThreads().cxrList.startListing();
    }
}

TEST_P (MemoryManagerEndToEnd, UnplugDuringACabinetTransfer)
{
    const auto before = deviceNames (0);
    const auto source = page->getLocalList()->mItems[0].mFile;
    const auto sourceBytes = source.loadFileAsString();
    link->device().unplugAtTransferFrame (3);
    selectRows (page->getLocalList(), { 0 });
    dropOnList (1, false, true);
    // The RX link stays busy on a device that went away: the stalled
    // transfer is given up after its bound.
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 40000));
    EXPECT_EQ (prompts->count ("message"), 1);
    EXPECT_TRUE (prompts->shown.back().message.contains (source.getFileName()));
    link->device().replug();
    EXPECT_EQ (deviceNames (0), before);
    EXPECT_EQ (source.loadFileAsString(), sourceBytes);
}

TEST_P (MemoryManagerEndToEnd, AFullTableRefusesAndAFileToInstallGetsTheNotice)
{
    page.reset();
    for (int s = 0; s < link->device().cabinetSlots(); ++s)
        link->device().setCabinetName (s, "FULL " + juce::String (s));
    readTable (0);
    auto& c = controller();
    c.setFileToInstall (MainTraitement::getQrlFile ("Blue 2x12"));
    makePage();
    EXPECT_EQ (page->getEmptySlotsLabel()->getText(), "Empty slots : 0");
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 5000));
    EXPECT_EQ (prompts->shown.back().title, "Send preview");
    EXPECT_EQ (c.fileToInstall(), juce::File());

    selectRows (page->getLocalList(), { 0 });
    dropOnList (3, false, true);
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("refusal") > 0; }, 5000));
    EXPECT_EQ (prompts->shown.back().message, texts::noRoomCabinets);
    EXPECT_FALSE (page->queueState().isRunning());
    EXPECT_EQ (deviceNames (0).size(), link->device().cabinetSlots());
}

TEST_P (MemoryManagerEndToEnd, LaunchModeOneInstallsTheFactorySetAndCloses)
{
    auto& c = controller();
    startFactoryInstall ({ "Blue 2x12", "Green 4x12" });
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! shell.isManagerRequested (ViewMemoryManager); }, 60000));
    EXPECT_EQ (deviceNames (0).joinIntoString (",").upToFirstOccurrenceOf (",CABINET 1", false, false),
               "Blue 2x12,Green 4x12");
    c.setLaunchMode (0);
}

// A factory set some of whose files this computer lacks: what is here is
// written, the user is told once what is not, and the install is over, so
// the shell does not bring the manager back (nor the message with it).
TEST_P (MemoryManagerEndToEnd, AFactorySetWithFilesMissingIsToldOnceAndEnds)
{
    auto& c = controller();
    startFactoryInstall ({ "Blue 2x12", "Missing Box", "Green 4x12", "Gone 1x10" });
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.launchMode() == 0 && prompts->count ("message") > 0; }, 60000))
        << c.launchMode();
    const auto written = deviceNames (0);
    EXPECT_TRUE (written.contains ("Blue 2x12") && written.contains ("Green 4x12")) << written.joinIntoString (",");
    ASSERT_EQ (prompts->count ("message"), 1);
    EXPECT_EQ (prompts->shown.back().message,
               "These factory cabinets are not on this computer: Missing Box, Gone 1x10");

    // The manager opened again in the same connection installs and says nothing.
    page.reset();
    if (lumo())
        page = std::make_unique<LumoImpulseManager> (prompts);
    else
        page = std::make_unique<RXImpulseManager> (prompts);
    for (int i = 0; i < 3; ++i)
        page->timerCallback();
    EXPECT_EQ (prompts->count ("message"), 1);
    EXPECT_FALSE (page->queueState().isRunning());
}

// The page taken away while the install's queue writes (the device went, or
// its link started again): the message says what was not written and the
// install is over, so the manager the device brings back writes nothing.
TEST_P (MemoryManagerEndToEnd, AFactoryInstallWhosePageGoesMidQueueIsOver)
{
    auto& c = controller();
    startFactoryInstall ({ "Blue 2x12", "Green 4x12" });
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return page->queueState().isRunning(); }, 20000));
    page.reset();
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 5000));
    EXPECT_TRUE (prompts->shown.back().message.startsWith ("These files were not written into your Brevion device:"))
        << prompts->shown.back().message;
    EXPECT_EQ (c.launchMode(), 0);
    EXPECT_FALSE (shell.isManagerRequested (ViewMemoryManager));

    makePage();
    for (int i = 0; i < 3; ++i)
        page->timerCallback();
    EXPECT_FALSE (page->queueState().isRunning());
    c.setLaunchMode (0);
}

INSTANTIATE_TEST_SUITE_P (Families, MemoryManagerEndToEnd, ::testing::Bool(),
                          [] (const auto& p) { return p.param ? "Lumo" : "RX"; });
