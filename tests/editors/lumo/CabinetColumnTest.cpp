#include <optional>

#include "LumoTestSupport.h"

#include "dialogs/NameWindows.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetLayout.h"
#include "editors/lumo/LumoPictureTables.h"
#include "online/OnlineThreads.h"
#include "support/ImpulseFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

using namespace lumotest;
using namespace lumo::cabinet;
using rx310test::pumpUntil;

namespace
{
bool contains (const std::vector<Bytes>& reports, const Bytes& wanted)
{
    return std::find (reports.begin(), reports.end(), wanted) != reports.end();
}

class CabinetColumnPage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        dialogs::setRunner (&dialogs);
        auto cabinets = *c->lumoCabinetTable().snapshot();
        for (int s = 0; s < 4; ++s)
        {
            auto* r = cabinets.data() + cabinetRecordSize * s;
            r[0] = 1;
            const auto name = "Cab " + juce::String (s);
            for (int i = 0; i < name.length(); ++i)
                r[recordNameOffset + i] = (juce::uint8) name[i];
            r[recordLayoutOffset] = 3;
            // Microphones 0, 2 and 5 only: the others have no name.
            for (const auto& [index, mic] :
                 std::initializer_list<std::pair<int, const char*>> { { 0, "Mic A" }, { 2, "Mic C" }, { 5, "Mic F" } })
                std::memcpy (r + recordMicNameOffset + micNameLength * index, mic, 5);
            r[recordMicTypeOffset] = 200;
        }
        c->writableLumoCabinetTable().setShown (cabinets);
        c->setLumoCabinetCount (4);
        onlineThreads().filter.setSearchText ({});
        // Every category and location shown, as at start: other pages (the arcade's
        // switches user impulses off) leave the shared filter as they used it.
        for (int i : { categoryGuitar, categoryBass, categoryUser })
            onlineThreads().filter.setCategoryFilter (i, true);
        for (int i : { AtDevice, AtComputer, AtCatalogue })
            onlineThreads().filter.setLocationFilter (i, true);
        ASSERT_TRUE (onlineThreads().filter.setDeviceCabinets (cabinets.data(), 4));
        const auto before = passNumber();
        onlineThreads().filter.startFiltering (0);
        ASSERT_TRUE (pumpUntil ([&] { return passNumber() != before && onlineThreads().filter.mState == 2; }, 10000));
    }

    void TearDown() override
    {
        dialogs::setRunner (nullptr);
        PageFixture::TearDown();
    }

    static juce::uint32 passNumber()
    {
        const auto s = onlineThreads().filter.getSnapshot();
        return s != nullptr ? s->mPassNumber : 0;
    }

    static juce::ComboBox* cabinetBox (CabinetColumn& column)
    {
        return dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box"));
    }
    static juce::String text (CabinetColumn& column, const char* name)
    {
        auto* label = dynamic_cast<juce::Label*> (column.getChild (name));
        return label != nullptr ? label->getText() : juce::String ("?");
    }
    void tick (LumoComponent& page)
    {
        for (int i = 0; i < 3; ++i)
            page.timerCallback();
    }
    // The page on device cabinet slot `slot` (source 0), ticked until it shows it.
    std::unique_ptr<LumoComponent> openOnDeviceSlot (int slot)
    {
        setMirror (parameterSource, 0);
        setMirror (parameterCabinetSlot, slot);
        auto page = makePage();
        tick (*page);
        return page;
    }

    // Bank 2 (index 2) holds one user impulse of that name, as the device
    // reported it; the filter has listed it.
    void holdInBank2 (const char* name)
    {
        auto impulses = *c->userImpulseTable().snapshot();
        auto* r = impulses.data() + impulseRecordSize * slotsPerBank * 2;
        std::memset (r, 0, impulseRecordSize);
        r[0] = 1;
        std::memcpy (r + recordNameOffset, name, std::strlen (name));
        c->writableUserImpulseTable().setShown (impulses);
        ASSERT_TRUE (onlineThreads().filter.setDeviceUserImpulses (impulses.data(), 2));
        const auto before = passNumber();
        onlineThreads().filter.startFiltering (0);
        ASSERT_TRUE (pumpUntil ([&] { return passNumber() != before && onlineThreads().filter.mState == 2; }, 10000));
    }

    // An impulse file of the computer, written, is the current cabinet.
    void playImpulseFile (const juce::String& fileName)
    {
        CabinetEntry file;
        file.file = dataHome().getChildFile (fileName);
        rx310test::writeAudioFile (file.file, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16);
        file.name = fileName;
        file.location = AtComputer;
        file.category = categoryUser;
        c->setCurrentCabinet (file);
    }

    rx310test::ScriptedDialogs dialogs;
};
} // namespace

TEST_F (CabinetColumnPage, DeviceSlotIsShownAndChoicesSendTheSlot)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    EXPECT_EQ (c->currentCabinet().name, "Cab 1");
    EXPECT_EQ (text (column, "Cabinet name"), "Cab 1");
    EXPECT_EQ (text (column, "Search label"), "4 available items");
    EXPECT_EQ (cabinetBox (column)->getText(), "Cab 1");
    auto* mics = dynamic_cast<juce::ComboBox*> (column.getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    EXPECT_EQ (mics->getItemText (0), "Mic A");
    EXPECT_EQ (c->microphoneTables()[0][0].type, 3);
    // The positioner gets the name-only description with the embedded pictures
    // and the default geometry, and the type of the microphone in use.
    const auto& record = page->getPositioner()->getCabinetRecord();
    EXPECT_EQ (record.name, "Cab 1");
    EXPECT_TRUE (record.topImage.isValid());
    EXPECT_EQ (record.geometry.hauteur, 208);
    deviceSets (parameterMicrophone, 0);
    tick (*page);
    EXPECT_EQ (page->getPositioner()->getMicrophoneType(), 3);
    mailbox().drain();

    // The box's menu carries ids 1..4 for the device's four cabinets.
    const auto idOf = [&] (const juce::String& name)
    {
        for (int i = 0; i < cabinetBox (column)->getNumItems(); ++i)
            if (cabinetBox (column)->getItemText (i) == name)
                return cabinetBox (column)->getItemId (i);
        return 0;
    };
    ASSERT_GT (idOf ("Cab 3"), 0);
    cabinetBox (column)->setSelectedId (idOf ("Cab 3"), juce::sendNotificationSync);
    auto sent = mailbox().drain();
    EXPECT_TRUE (contains (sent, { 1, 8, 3 }));
    EXPECT_FALSE (contains (sent, { 1, 7, 0 }));

    // A pass starting while the menu is rebuilt leaves the box its items:
    // the column builds from the snapshot it holds.
    const auto items = cabinetBox (column)->getNumItems();
    onlineThreads().filter.startFiltering (0);
    column.refresh();
    EXPECT_EQ (cabinetBox (column)->getNumItems(), items);
    EXPECT_GE (items, 4);
    pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000);

    // From another source the source goes first; the arrows wrap.
    setMirror (parameterSource, 2);
    setMirror (parameterCabinetSlot, 3);
    column.selectCabinetAt (column.getSelectedIndex() + 1);
    sent = mailbox().drain();
    EXPECT_TRUE (contains (sent, { 1, 7, 0 }));
    EXPECT_EQ (column.getSelectedIndex(), 0);
    column.selectCabinetAt (-1);
    EXPECT_EQ (column.getSelectedIndex(), 3);

    // The wheel over the box steps the same way: down from the last wraps to the first.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &column, &column, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                              false);
    juce::MouseWheelDetails down {};
    down.deltaY = -0.5f;
    column.mouseWheelMove (e, down);
    EXPECT_EQ (column.getSelectedIndex(), 0);
    EXPECT_EQ (c->currentCabinet().name, "Cab 0");
    auto up = down;
    up.deltaY = 0.5f;
    column.mouseWheelMove (e, up);
    EXPECT_EQ (column.getSelectedIndex(), 3);
    EXPECT_TRUE (contains (mailbox().drain(), { 1, 8, 3 }));

    // Children hand the wheel up: the cabinet picture steps the cabinets, the
    // microphone picture the microphones, anything else nothing.
    struct Wheel
    {
        const char* child;
        int cabinetStep;
        bool microphoneStep;
    };
    const Wheel wheels[] = { { "cabMenuComponent", 1, false },
                             { "micMenuComponent", 0, true },
                             { "Guitar", 0, false },
                             { "Cabinet name", 0, false } };
    for (const auto& w : wheels)
    {
        SCOPED_TRACE (w.child);
        auto* child = column.getChild (w.child);
        ASSERT_NE (child, nullptr);
        const int cabinet = column.getSelectedIndex(), mic = mics->getSelectedId();
        const juce::MouseEvent over (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, child, child, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                     1, false);
        child->mouseWheelMove (over, down);
        EXPECT_EQ (column.getSelectedIndex(), (cabinet + w.cabinetStep) % 4);
        EXPECT_EQ (mics->getSelectedId() != mic, w.microphoneStep);
    }
}

TEST_F (CabinetColumnPage, MirrorSlotsOutsideTheDeviceShowNothingAndSendNothing)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    for (int slot : { 40, 127 })
    {
        deviceSets (parameterCabinetSlot, slot);
        tick (*page);
        EXPECT_TRUE (c->currentCabinet().name.isEmpty()) << slot;
        EXPECT_EQ (cabinetBox (column)->getText(), "Impulse not found!") << slot;
    }
    EXPECT_TRUE (mailbox().drain().empty());
}

// A cabinet without a name cannot become a favourite: the star is off until
// the device plays a named one again.
TEST_F (CabinetColumnPage, TheStarIsDisabledForACabinetWithoutAName)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    auto* star = dynamic_cast<juce::Button*> (column.getChild ("Favorite"));
    ASSERT_NE (star, nullptr);
    EXPECT_TRUE (star->isEnabled());
    const auto favourites = onlineThreads().filter.getFavourites().size();
    deviceSets (parameterCabinetSlot, 40);
    tick (*page);
    ASSERT_TRUE (c->currentCabinet().name.isEmpty());
    EXPECT_FALSE (star->isEnabled());
    star->triggerClick();
    ASSERT_TRUE (rx310test::runPosted());
    EXPECT_EQ (onlineThreads().filter.getFavourites().size(), favourites);
    deviceSets (parameterCabinetSlot, 2);
    tick (*page);
    EXPECT_TRUE (star->isEnabled());
}

TEST_F (CabinetColumnPage, AFavouriteToggledAppearsUnderFavorites)
{
    auto page = openOnDeviceSlot (2);
    auto& column = *page->getCabinetColumn();
    const auto before = passNumber();
    dynamic_cast<juce::Button*> (column.getChild ("Favorite"))->triggerClick();
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            page->timerCallback();
            return passNumber() != before && onlineThreads().filter.mState == 2
                   && onlineThreads().filter.getSnapshot()->mFilteredFavourites.size() == 1;
        },
        10000));
    tick (*page);
    EXPECT_TRUE (c->currentCabinet().isFavourite);
    auto* box = cabinetBox (column);
    bool favourites = false;
    for (juce::PopupMenu::MenuItemIterator it (*box->getRootMenu()); it.next();)
        if (it.getItem().text == "Favorites" && it.getItem().subMenu != nullptr)
        {
            favourites = true;
            EXPECT_TRUE (it.getItem().isTicked);
            ASSERT_EQ (it.getItem().subMenu->getNumItems(), 1);
            EXPECT_EQ (juce::PopupMenu::MenuItemIterator (*it.getItem().subMenu).next(), true);
        }
    EXPECT_TRUE (favourites);
    EXPECT_EQ (box->getSelectedId(), 5); // the favourite's id, after the four cabinets
    EXPECT_EQ (dynamic_cast<juce::Button*> (column.getChild ("Favorite"))->getTooltip(), "Remove from favorites");
    // Toggled back for the other tests sharing the filter thread.
    dynamic_cast<juce::Button*> (column.getChild ("Favorite"))->triggerClick();
    pumpUntil (
        [&] {
            return onlineThreads().filter.mState == 2
                   && onlineThreads().filter.getSnapshot()->mFilteredFavourites.isEmpty();
        },
        10000);
}

// The star adds the current cabinet to the favourites and takes it out again,
// wherever the cabinet is: lit, then dark, and the list follows each time.
TEST_F (CabinetColumnPage, TheStarAddsAndRemovesTheCurrentCabinetAtEveryLocation)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    auto* star = dynamic_cast<juce::Button*> (column.getChild ("Favorite"));
    ASSERT_NE (star, nullptr);
    const auto isListed = [] (const juce::String& name)
    {
        for (const auto& f : onlineThreads().filter.getFavourites())
            if (f.name == name)
                return true;
        return false;
    };
    struct Case
    {
        const char* name;
        int location;
        bool maker;
    };
    // What the star shows right after its click, before a pass it started ends
    // and the page resolves the device's cabinet again.
    struct Seen
    {
        bool favourite = false, lit = false, listed = false;
        juce::String tip;
    };
    std::optional<Seen> seen;
    juce::String name;
    star->onClick = [&] {
        seen = Seen { c->currentCabinet().isFavourite, star->getToggleState(), isListed (name), star->getTooltip() };
    };
    // The case sets the current cabinet itself, so each click starts with no
    // pass running and the page up to date.
    const auto clickOn = [&] (const CabinetEntry& current)
    {
        ASSERT_TRUE (pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
        tick (*page);
        c->setCurrentCabinet (current);
        seen.reset();
        star->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return seen.has_value(); }, 10000));
    };
    for (const auto& k : { Case { "Cab 1", AtDevice, true }, Case { "Blue 2x12", AtComputer, true },
                           Case { "Big Box", AtCatalogue, true }, Case { "Plate.wav", AtComputer, false } })
    {
        SCOPED_TRACE (k.name);
        name = k.name;
        CabinetEntry e;
        e.name = k.name;
        e.location = k.location;
        e.isMakerCabinet = k.maker;
        e.category = k.maker ? categoryGuitar : categoryUser;
        if (! k.maker)
            e.file = c->userImpulsesFolder().getChildFile (k.name);
        clickOn (e);
        EXPECT_TRUE (seen->favourite);
        EXPECT_TRUE (seen->lit);
        EXPECT_TRUE (seen->listed);
        e.isFavourite = true;
        clickOn (e);
        EXPECT_FALSE (seen->favourite);
        EXPECT_FALSE (seen->lit);
        EXPECT_EQ (seen->tip, "Add to favorites");
        EXPECT_FALSE (seen->listed);
    }
    star->onClick = nullptr;
    ASSERT_TRUE (pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
}

// The search field starts with the search the filter holds (restored from
// the user store), says what it is for while empty, and Ctrl+F selects it.
TEST_F (CabinetColumnPage, TheSearchStartsWithTheSavedTextAndCtrlFSelectsIt)
{
    onlineThreads().filter.setSearchText ("Cab");
    struct Back
    {
        ~Back() { onlineThreads().filter.setSearchText ({}); }
    } back;
    auto page = openOnDeviceSlot (0);
    auto& column = *page->getCabinetColumn();
    auto* field = dynamic_cast<juce::TextEditor*> (column.getChild ("Search field"));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Cab");
    EXPECT_EQ (field->getTextToShowWhenEmpty(), "Search (Ctrl + F)");
    EXPECT_EQ (dynamic_cast<juce::Button*> (column.getChild ("x"))->getTooltip(), "Clear the search");
    using M = juce::ModifierKeys;
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('F', M::ctrlModifier | M::shiftModifier, 0), page.get()));
    EXPECT_EQ (field->getHighlightedText(), "");
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('F', M::ctrlModifier, 0), page.get()));
    EXPECT_EQ (field->getHighlightedText(), "Cab");
}

TEST_F (CabinetColumnPage, SearchRefiltersAndTheCountFollows)
{
    auto page = openOnDeviceSlot (0);
    auto& column = *page->getCabinetColumn();
    auto* field = dynamic_cast<juce::TextEditor*> (column.getChild ("Search field"));
    ASSERT_NE (field, nullptr);
    const auto before = passNumber();
    field->setText ("Cab 2", true);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            page->timerCallback();
            return passNumber() != before && text (column, "Search label") == "1 available items";
        },
        10000));
    // The current cabinet is not among the results: the arrows start afresh.
    EXPECT_EQ (column.getSelectedIndex(), -1);
    field->setText ({}, true);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            page->timerCallback();
            return text (column, "Search label") == "4 available items";
        },
        10000));
    EXPECT_EQ (column.getSelectedIndex(), 0);
}

// A computer cabinet whose package is not on the disk sends nothing, its
// source included, and the column stays on the cabinet that plays.
TEST_F (CabinetColumnPage, ARefusedCurrentCabinetSendShowsNoLoadingText)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    ASSERT_EQ (c->currentCabinet().name, "Cab 1");
    mailbox().drain();
    CabinetEntry missing;
    missing.name = "Not On Disk";
    missing.isMakerCabinet = true;
    missing.location = AtComputer;
    column.loadCabinet (missing);
    auto* wait = column.getChild ("Cabinet wait label");
    ASSERT_NE (wait, nullptr);
    EXPECT_FALSE (wait->isVisible());
    EXPECT_EQ (column.getSimuMode(), SourceDeviceSlot);
    EXPECT_EQ (c->currentCabinet().name, "Cab 1");
    EXPECT_EQ (text (column, "Cabinet name"), "Cab 1");
    EXPECT_TRUE (mailbox().drain().empty());
    // No file to speak of: nothing is said.
    EXPECT_TRUE (dialogs.calls.isEmpty());
}

// The Load button stores a computer cabinet in the next free slot; the
// device's answers are played by hand on the idle link threads.
TEST_F (CabinetColumnPage, LoadStoresTheCabinetAndCloseDeletesTheWindowAfterItsClick)
{
    const auto qrl = rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    setMirror (parameterSource, 6);
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    CabinetEntry cab;
    cab.name = "Blue 2x12";
    cab.isMakerCabinet = true;
    cab.location = AtComputer;
    c->setCurrentCabinet (cab);
    column.refresh();
    auto* load = dynamic_cast<juce::Button*> (column.getChild ("Load"));
    ASSERT_NE (load, nullptr);
    EXPECT_TRUE (load->isVisible());
    load->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return column.isTransferBusy(); }, 10000));
    ASSERT_EQ (dialogs.progressWindows.size(), 1u);
    auto* window = dialogs.progressWindows[0];
    EXPECT_EQ (window->title, "Cabinet transfer");

    auto* sender = MainTraitement::getUSBThread (false);
    auto* receiver = MainTraitement::getUSBThreadR (false);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            sender->transfer().reset();
            receiver->mOperationDone = true;
            page->timerCallback();
            return ! column.isTransferBusy();
        },
        5000));
    const auto sent = mailbox().drain();
    EXPECT_TRUE (contains (sent, { 14 }));
    EXPECT_TRUE (contains (sent, { 8, 0 }));
    EXPECT_TRUE (contains (sent, { 1, 8, 4 }));
    EXPECT_TRUE (contains (sent, { 1, 7, 0 }));
    EXPECT_EQ (c->currentCabinet().location, AtDevice);
    EXPECT_EQ (c->currentCabinet().deviceIndex, 4);

    EXPECT_EQ (window->title, "Transfer succeeded!");
    EXPECT_EQ (window->finishedWith, "Close");
    // Close ends the window; the column lets it go after that click.
    window->close (0);
    EXPECT_TRUE (column.hasTransferWindow());
    ASSERT_TRUE (pumpUntil ([&] { return ! column.hasTransferWindow(); }, 10000));
    onlineThreads().cxrList.clearCabinetList();
}

TEST_F (CabinetColumnPage, ImpulseFileGoesIntoTheChosenBankAndAClashAsksForAName)
{
    ASSERT_NO_FATAL_FAILURE (holdInBank2 ("Room"));

    // Source 5 would find "Room" in the device and switch to it instead.
    setMirror (parameterSource, 7);
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    playImpulseFile ("Room.wav");

    // Bank 2 (id 3), then a name the bank does not hold yet.
    dialogs.script ({ 1, {}, false, 3 });
    dialogs.script (1, "Room 2");
    column.startTransfer();
    EXPECT_EQ (dialogs.calls.joinIntoString ("\n"), "message Select your user bank||Cancel,OK\n"
                                                    "device name Room\n"
                                                    "progress User Impulse transfer|Transferring Room 2 user impulse "
                                                    "into your Brevion Lumo ...");
    ASSERT_TRUE (column.isTransferBusy());
    const auto job = column.getTransferJob();
    EXPECT_EQ (job.area, 3);
    EXPECT_EQ (job.slot, 1);
    EXPECT_EQ (job.name, "Room 2");
    EXPECT_FALSE (job.eraseFirst);

    // A name still in use is asked again; No sends nothing.
    auto page2 = makePage();
    auto& column2 = *page2->getCabinetColumn();
    dialogs.calls.clear();
    dialogs.script ({ 1, {}, false, 3 });
    dialogs.script (1, "Room");
    dialogs.script (0);
    column2.startTransfer();
    EXPECT_EQ (dialogs.calls.joinIntoString ("|"),
               "message Select your user bank||Cancel,OK|device name Room|device name Room");
    mailbox().drain();
    EXPECT_FALSE (column2.isTransferBusy());
    EXPECT_TRUE (mailbox().drain().empty());
}

// A bank name that ends in a blank ("Room ", as an upload of "Room" with an
// accented letter was once stored) reads "Room": the program's own rename
// window, given the names as the column reads them, calls "Room" in use and
// proposes "Room 1", which its Yes hands back once and for all.
TEST_F (CabinetColumnPage, ARenameWindowYesEndsAClashWithABankNameEndingInABlank)
{
    // The program's window, built from what the column hands it; Yes pressed
    // while it is enabled, and at most three windows.
    struct RenameWindows : rx310test::ScriptedDialogs
    {
        juce::StringArray shown; // proposal and whether Yes was enabled, per window
        dialogs::NameAnswer askDeviceName (juce::Component*, const dialogs::NameClash& clash) override
        {
            dialogs::NameAnswer answer;
            RenameWindow window (clash.fileName, &answer.name, clash.namesInUse, clash.maximumLength,
                                 clash.nothingHeld);
            const bool yes = window.mYesButton->isEnabled();
            shown.add (window.mNameEditor->getText() + (yes ? "|yes" : "|no yes"));
            if (yes && shown.size() <= 3)
            {
                window.buttonClicked (window.mYesButton.get());
                answer.result = 1;
            }
            return answer;
        }
    } windows;
    windows.script ({ 1, {}, false, 3 });
    dialogs::setRunner (&windows);

    ASSERT_NO_FATAL_FAILURE (holdInBank2 ("Room "));

    setMirror (parameterSource, 7);
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    playImpulseFile (juce::String::fromUTF8 ("Room\xc3\xa9.wav"));

    column.startTransfer();
    dialogs::setRunner (&dialogs);
    EXPECT_EQ (windows.shown.joinIntoString (","), "Room 1|yes");
    ASSERT_TRUE (column.isTransferBusy());
    const auto job = column.getTransferJob();
    EXPECT_EQ (job.area, 3);
    EXPECT_EQ (job.slot, 1);
    EXPECT_EQ (job.name, "Room 1");
}

TEST_F (CabinetColumnPage, PanelShowsEachKindOfCurrentCabinet)
{
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    const auto visible = [&] (const char* name)
    {
        auto* child = column.getChild (name);
        return child != nullptr && child->isVisible();
    };
    struct Row
    {
        bool maker;
        int location, bank;
        juce::String name, shownName;
        bool info, userName, icon, load, mics;
    };
    const Row rows[] = {
        { true, AtDevice, -1, "Cab 1", "Cab 1", true, false, false, false, true },
        { true, AtComputer, -1, "Blue 2x12", "Blue 2x12", true, false, true, true, true },
        { true, AtCatalogue, -1, "Big Box", "Big Box", true, false, true, false, true },
        { false, AtComputer, -1, "Room", "Room", false, true, true, true, false },
        { false, AtDevice, 1, "", "Impulse not found!", false, true, false, false, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.shownName);
        CabinetEntry e;
        e.isMakerCabinet = r.maker;
        e.location = r.location;
        e.name = r.name;
        e.userBank = r.bank;
        e.deviceIndex = r.maker ? (r.location == AtDevice ? 1 : -1) : 0;
        e.category = r.maker ? categoryGuitar : categoryUser;
        e.file = r.maker ? juce::File() : dataHome().getChildFile ("Room.wav");
        // The source that keeps this entry as it is.
        setMirror (parameterSource, r.maker ? (r.location == AtComputer ? SourceComputerCabinet : SourcePreview)
                                            : (r.location == AtDevice ? SourceBank0 + 1 : SourceUserFile));
        c->setCurrentCabinet (e);
        column.loadCabinet (e);
        // A source switch finishes the load after its pause.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.isLoadWaiting(); }, 5000));
        EXPECT_EQ (visible ("info Button"), r.info);
        EXPECT_EQ (visible ("User name"), r.userName);
        EXPECT_EQ (visible ("Impulse image"), r.userName);
        EXPECT_EQ (visible ("Cabinet icon"), r.icon);
        EXPECT_EQ (visible ("Load"), r.load);
        EXPECT_EQ (visible ("Mic Box"), r.mics);
        if (r.userName)
        {
            EXPECT_EQ (text (column, "User name"), r.shownName);
        }
        // The page covers its miking controls for an impulse.
        EXPECT_EQ (page->getChild ("Miking Cover")->isVisible(), ! r.maker);
        EXPECT_EQ (page->getChild ("Room Image")->isVisible(), ! r.maker);
        EXPECT_EQ (page->getPositioner()->isVisible(), r.maker);
    }
    mailbox().drain();
}

// A name as long as the device keeps, and a count of two digits, show whole
// at every size; a Load button follows the name, before the info button.
TEST_F (CabinetColumnPage, LongNamesAndCountsShowWholeAtEverySize)
{
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    auto& name = dynamic_cast<juce::Label&> (*column.getChild ("Cabinet name"));
    auto& count = dynamic_cast<juce::Label&> (*column.getChild ("Search label"));
    const auto* load = column.getChild ("Load");
    const auto* info = column.getChild ("info Button");
    for (const int location : { AtDevice, AtComputer })
    {
        CabinetEntry e;
        e.isMakerCabinet = true;
        e.location = location;
        e.name = "Vintage 412 C";
        e.deviceIndex = location == AtDevice ? 1 : -1;
        e.category = categoryGuitar;
        setMirror (parameterSource, location == AtComputer ? SourceComputerCabinet : SourcePreview);
        c->setCurrentCabinet (e);
        column.loadCabinet (e);
        // A source switch finishes the load after its pause.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.isLoadWaiting(); }, 5000));
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (juce::String (location) + " at " + juce::String (scale));
            c->setGuiSize (scale);
            page->resized();
            ASSERT_EQ (name.getText(), "Vintage 412 C");
            EXPECT_TRUE (showsWhole (name));
            count.setText ("35 available items", juce::dontSendNotification);
            EXPECT_TRUE (showsWhole (count));
            ASSERT_EQ (load->isVisible(), location == AtComputer);
            if (load->isVisible())
            {
                const auto textEnd = (float) (name.getX() + name.getBorderSize().getLeft())
                                     + name.getFont().getStringWidthFloat (name.getText());
                EXPECT_GE ((float) load->getX(), textEnd);
                EXPECT_LE (name.getRight(), load->getX());
                EXPECT_LT (load->getRight(), info->getX());
            }
        }
    }
    mailbox().drain();
}

TEST_F (CabinetColumnPage, DetailsPanelOnlineFilterAndUserFolder)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    auto* info = dynamic_cast<juce::Button*> (column.getChild ("info Button"));
    ASSERT_NE (info, nullptr);
    ASSERT_TRUE (rx310test::clickAndWait (*info));
    EXPECT_TRUE (column.areDetailsShown());
    EXPECT_FALSE (info->isVisible());
    EXPECT_EQ (text (column, "Preview title"), "Cab 1");
    ASSERT_TRUE (rx310test::clickAndWait (*dynamic_cast<juce::Button*> (column.getChild ("info back Button"))));
    EXPECT_FALSE (column.areDetailsShown());
    EXPECT_TRUE (info->isVisible());

    // "Online" while the account server is unreachable: greyed, no toggle, filters unchanged.
    auto* online = dynamic_cast<juce::Button*> (column.getChild ("Online"));
    ASSERT_NE (online, nullptr);
    const bool before = onlineThreads().filter.getLocationFilter (AtCatalogue);
    gServerReachable = false;
    windows->online = false;
    column.refresh();
    const bool shown = online->getToggleState();
    ASSERT_TRUE (rx310test::clickAndWait (*online));
    EXPECT_EQ (online->getToggleState(), shown);
    EXPECT_LT (online->getAlpha(), 1.0f);
    EXPECT_EQ (onlineThreads().filter.getLocationFilter (AtCatalogue), before);
    // Reachable again: the click flips it and the filter follows.
    gServerReachable = true;
    windows->online = true;
    column.refresh();
    ASSERT_TRUE (rx310test::clickAndWait (*online));
    EXPECT_NE (online->getToggleState(), shown);
    EXPECT_EQ (onlineThreads().filter.getLocationFilter (AtCatalogue), online->getToggleState());
    onlineThreads().filter.setLocationFilter (AtCatalogue, before);
    gServerReachable = false;
    pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000);

    // "Select directory..." runs the folder chooser in a page-modal scope.
    bool scopeOpen = false;
    juce::File askedFrom;
    c->setFolderChooser (
        [&] (const juce::File& start, juce::File&)
        {
            askedFrom = start;
            scopeOpen = PageModalScope::isActive();
            return false;
        });
    cabinetBox (column)->setSelectedId (selectDirectoryId, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return askedFrom != juce::File(); }, 10000));
    EXPECT_EQ (askedFrom, c->userImpulsesFolder());
    EXPECT_TRUE (scopeOpen);
    EXPECT_FALSE (PageModalScope::isActive());
    c->setFolderChooser (nullptr);
}

TEST_F (CabinetColumnPage, ReplaceAndBankFullQuestions)
{
    const auto qrl = rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    setMirror (parameterSource, SourceComputerCabinet);
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    CabinetEntry cab;
    cab.name = "Blue 2x12";
    cab.isMakerCabinet = true;
    cab.location = AtComputer;
    c->setCurrentCabinet (cab);
    c->setLumoCabinetCount (numCabinetSlots); // the memory is full

    // OK with nothing selected, then Cancel: nothing starts.
    for (const auto& answer : { rx310test::ScriptedDialogs::Answer { 1, {}, false, 0 },
                                rx310test::ScriptedDialogs::Answer { 0, {}, false, 3 } })
    {
        dialogs.script (answer);
        column.startTransfer();
        EXPECT_FALSE (column.isTransferBusy());
    }
    ASSERT_EQ (dialogs.calls.size(), 2);
    EXPECT_TRUE (dialogs.calls[0].startsWith ("message Your Brevion cabinet memory is full!|Which cabinet do you want "
                                              "to replace in your Brevion Lumo?"));
    EXPECT_TRUE (dialogs.calls[0].endsWith ("|Cancel,OK"));
    EXPECT_TRUE (mailbox().drain().empty());
    // OK on the third item erases slot 2 before the write.
    dialogs.script ({ 1, {}, false, 3 });
    column.startTransfer();
    ASSERT_TRUE (column.isTransferBusy());
    EXPECT_EQ (column.getTransferJob().slot, 2);
    EXPECT_TRUE (column.getTransferJob().eraseFirst);
    EXPECT_TRUE (contains (mailbox().drain(), { 108, 2, 0 }));
    onlineThreads().cxrList.clearCabinetList();

    // A full bank: "Change bank" brings the bank choice back.
    auto page2 = makePage();
    auto& column2 = *page2->getCabinetColumn();
    auto impulses = *c->userImpulseTable().snapshot();
    for (int s = 0; s < slotsPerBank; ++s)
    {
        auto* r = impulses.data() + impulseRecordSize * (slotsPerBank + s);
        std::memset (r, 0, impulseRecordSize);
        r[0] = 1;
        const auto name = "IR " + juce::String (s);
        std::memcpy (r + recordNameOffset, name.toRawUTF8(), (size_t) name.length());
    }
    c->writableUserImpulseTable().setShown (impulses);
    ASSERT_TRUE (onlineThreads().filter.setDeviceUserImpulses (impulses.data(), 1));
    const auto before = passNumber();
    onlineThreads().filter.startFiltering (0);
    ASSERT_TRUE (pumpUntil ([&] { return passNumber() != before && onlineThreads().filter.mState == 2; }, 10000));
    tick (*page2);
    playImpulseFile ("Plate.wav");
    dialogs.calls.clear();
    dialogs.script ({ 1, {}, false, 2 }); // bank 1
    dialogs.script (2);                   // "Change bank"
    dialogs.script (0);                   // the bank choice again: Cancel
    column2.startTransfer();
    ASSERT_TRUE (pumpUntil ([&] { return dialogs.calls.size() == 3; }, 10000)) << dialogs.calls.joinIntoString ("\n");
    EXPECT_EQ (dialogs.calls[1], "message This user bank is full!|Select another bank or select a user IR file to "
                                 "replace.|Cancel,Change bank,OK");
    EXPECT_EQ (dialogs.calls[2], "message Select your user bank||Cancel,OK");
    EXPECT_FALSE (column2.isTransferBusy());
}

TEST_F (CabinetColumnPage, MicrophoneArrowsWrapAndTheClearButtonFollowsTheSearch)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    auto* mics = dynamic_cast<juce::ComboBox*> (column.getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    // The page's own first filter pass rebuilds the box when it ends: let it end first.
    ASSERT_TRUE (pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
    tick (*page);
    // The arrows walk through the microphones the cabinet names, which may
    // leave gaps in the ids.
    const std::vector<int> all { 1, 2, 3, 4, 5, 6, 7, 8 }, gaps { 1, 3, 6 };
    struct Row
    {
        const std::vector<int>* items;
        const char* button;
        int from, to;
    };
    for (const auto& r : { Row { &all, "Mic <", 1, 8 }, Row { &all, "Mic <", 5, 4 }, Row { &all, "Mic >", 8, 1 },
                           Row { &all, "Mic >", 3, 4 }, Row { &gaps, "Mic >", 1, 3 }, Row { &gaps, "Mic >", 6, 1 },
                           Row { &gaps, "Mic <", 1, 6 }, Row { &gaps, "Mic <", 3, 1 } })
    {
        SCOPED_TRACE (juce::String (r.button) + " from " + juce::String (r.from) + " of "
                      + juce::String ((int) r.items->size()));
        mics->clear (juce::dontSendNotification);
        for (int id : *r.items)
            mics->addItem ("Mic " + juce::String (id), id);
        mics->setSelectedId (r.from, juce::dontSendNotification);
        mailbox().drain();
        dynamic_cast<juce::Button*> (column.getChild (r.button))->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return mics->getSelectedId() == r.to; }, 10000));
        ASSERT_TRUE (pumpUntil ([&] { return contains (mailbox().drain(), { 1, 13, r.to - 1 }); }, 10000));
        // The page takes the value it sent at its next tick: that tick comes
        // now, not after the next row has filled the box.
        tick (*page);
    }

    // The magnifier (19 x 19) while empty, the cross (15 x 15) with text.
    page->setBounds (0, 0, 1200, 700);
    auto* clear = column.getChild ("x");
    auto* search = dynamic_cast<juce::TextEditor*> (column.getChild ("Search field"));
    ASSERT_NE (clear, nullptr);
    ASSERT_NE (search, nullptr);
    const auto size = [&] { return clear->getWidth() / juce::jmax (0.01f, c->guiSize()); };
    EXPECT_NEAR (size(), 19.0f, 1.0f);
    search->setText ("Cab", true); // the field tells its listeners asynchronously
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (size() - 15.0f) < 1.0f; }, 10000)) << size();
    dynamic_cast<juce::Button*> (clear)->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return search->isEmpty(); }, 10000));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (size() - 19.0f) < 1.0f; }, 10000)) << size();
    pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000);
}

// The wheel over the cabinet's picture steps the cabinet (a sideways-only
// gesture steps back), over the microphone's picture the microphone; a
// hidden or disabled box, or a microphone wheel without vertical movement,
// changes nothing.
TEST_F (CabinetColumnPage, TheWheelStepsTheBoxOfThePictureUnderIt)
{
    auto page = openOnDeviceSlot (1);
    auto& column = *page->getCabinetColumn();
    ASSERT_TRUE (pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
    tick (*page);
    auto* cabinets = cabinetBox (column);
    auto* mics = dynamic_cast<juce::ComboBox*> (column.getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    ASSERT_GT (mics->getNumItems(), 1);
    ASSERT_GE (column.getSelectedIndex(), 0);
    enum Box
    {
        shown,
        hidden,
        disabled
    };
    struct Row
    {
        const char* picture;
        float deltaX, deltaY;
        Box box;
        int cabinetStep, micStep;
    };
    const Row rows[] = {
        { "cabMenuComponent", 0, -0.5f, shown, 1, 0 },    { "cabMenuComponent", 0, 0.5f, shown, -1, 0 },
        { "cabMenuComponent", 0.5f, 0, shown, -1, 0 },    { "cabMenuComponent", 0, -0.5f, hidden, 0, 0 },
        { "cabMenuComponent", 0, -0.5f, disabled, 0, 0 }, { "micMenuComponent", 0, -0.5f, shown, 0, 1 },
        { "micMenuComponent", 0, 0.5f, shown, 0, -1 },    { "micMenuComponent", 0.5f, 0, shown, 0, 0 },
        { "micMenuComponent", 0, -0.5f, disabled, 0, 0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.picture) + " " + juce::String (r.deltaX) + "/" + juce::String (r.deltaY) + " box "
                      + juce::String ((int) r.box));
        auto* target = juce::String (r.picture) == "cabMenuComponent" ? cabinets : mics;
        target->setVisible (r.box != hidden);
        target->setEnabled (r.box != disabled);
        mics->setSelectedItemIndex (1, juce::dontSendNotification);
        const int cabinet = column.getSelectedIndex();
        const int mic = mics->getSelectedItemIndex();
        auto* picture = column.getChild (r.picture);
        ASSERT_NE (picture, nullptr);
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = r.deltaX;
        wheel.deltaY = r.deltaY;
        const auto now = juce::Time::getCurrentTime();
        // The picture hands the wheel to the column, as it does for the pointer.
        picture->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0,
                                                   0, 0, 0, picture, picture, now, {}, now, 1, false),
                                 wheel);
        const CombinedList list (column.getSnapshot());
        EXPECT_EQ (column.getSelectedIndex(), list.wrap (cabinet + r.cabinetStep));
        // A new cabinet rebuilds the microphone box: its selection counts for
        // the microphone's own rows only.
        const int n = mics->getNumItems();
        if (target == mics)
        {
            EXPECT_EQ (mics->getSelectedItemIndex(), (mic + r.micStep + n) % n);
        }
        target->setVisible (true);
        target->setEnabled (true);
    }
    pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000);
    mailbox().drain();
}

// The details panel: its buttons' tooltips, the picture behind it, and a
// description longer than its box that scrolls under the wheel.
TEST_F (CabinetColumnPage, TheDetailsShowTheirPictureAndALongDescriptionScrolls)
{
    auto page = makePage();
    page->setBounds (0, 0, 1200, 700);
    auto& column = *page->getCabinetColumn();
    CabinetEntry e;
    e.isMakerCabinet = true;
    e.location = AtCatalogue;
    e.name = "Big Box";
    e.category = categoryGuitar;
    for (int i = 0; i < 60; ++i)
        e.description << "Line " << i << " of a cabinet recorded in a large room.\n";
    setMirror (parameterSource, SourcePreview);
    c->setCurrentCabinet (e);
    column.loadCabinet (e);
    auto* info = dynamic_cast<juce::Button*> (column.getChild ("info Button"));
    auto* back = dynamic_cast<juce::Button*> (column.getChild ("info back Button"));
    ASSERT_NE (info, nullptr);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (info->getTooltip(), "More cab info...");
    EXPECT_EQ (back->getTooltip(), "Go back to the cabinet list");
    ASSERT_TRUE (pumpUntil ([&] { return info->isVisible(); }, 5000));
    info->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return column.areDetailsShown(); }, 5000));

    // The backdrop is the details picture stretched over the panel: same mean colour.
    auto* backdrop = column.getChild ("Details background");
    ASSERT_NE (backdrop, nullptr);
    ASSERT_TRUE (backdrop->isVisible());
    ASSERT_FALSE (backdrop->getLocalBounds().isEmpty());
    const auto mean = [] (const juce::Image& image)
    {
        std::array<double, 4> sum {};
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = pixels.getPixelColour (x, y);
                sum[0] += p.getRed(), sum[1] += p.getGreen(), sum[2] += p.getBlue(), sum[3] += p.getAlpha();
            }
        for (auto& v : sum)
            v /= (double) image.getWidth() * image.getHeight();
        return sum;
    };
    const auto shown = mean (backdrop->createComponentSnapshot (backdrop->getLocalBounds(), false));
    const auto picture = lumoPicture ("description_screen_v2_2_png");
    ASSERT_TRUE (picture.isValid());
    const auto wanted = mean (picture.convertedToFormat (juce::Image::ARGB));
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (shown[k], wanted[k], 12.0) << k;

    // The description: read-only, all of it, taller than its box, scrolled by the wheel.
    auto* description = dynamic_cast<BrevionTextLabel*> (column.getChild ("Cabinet description"));
    ASSERT_NE (description, nullptr);
    EXPECT_TRUE (description->isVisible());
    EXPECT_TRUE (description->isReadOnly());
    EXPECT_EQ (description->getText(), e.description);
    EXPECT_GT (description->getTextHeight(), description->getHeight());
    auto* view = dynamic_cast<juce::Viewport*> (description->getChildComponent (0));
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->getVerticalScrollBar().isVisible());
    EXPECT_EQ (view->getViewPositionY(), 0);
    // At every size its lines stand apart and the box's edge cuts none.
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        c->setGuiSize (scale);
        page->resized();
        EXPECT_TRUE (rx310test::showsWholeLinesApart (*description)) << scale;
    }
    const int selected = column.getSelectedIndex();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.5f;
    const auto now = juce::Time::getCurrentTime();
    description->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0,
                                                   0, 0, 0, description, description, now, {}, now, 1, false),
                                 wheel);
    EXPECT_GT (view->getViewPositionY(), 0);
    EXPECT_EQ (column.getSelectedIndex(), selected); // the wheel stayed with the text
    back->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return ! column.areDetailsShown(); }, 5000));
    mailbox().drain();
}

TEST_F (CabinetColumnPage, APageDeletedDuringAQuestionIsLeftAlone)
{
    ActDuringMessage runner;
    dialogs::setRunner (&runner);
    auto page = makePage();
    CabinetEntry file;
    file.file = dataHome().getChildFile ("Room.wav");
    file.name = "Room.wav";
    file.location = AtComputer;
    file.category = categoryUser;
    c->setCurrentCabinet (file);
    runner.during = [&page] { page.reset(); };
    runner.script ({ 1, {}, false, 2 }); // OK on a bank, after the page has gone
    page->getCabinetColumn()->startTransfer();
    EXPECT_EQ (page, nullptr);
    EXPECT_TRUE (runner.scopeOpen);
    EXPECT_EQ (runner.calls.size(), 1);
    EXPECT_TRUE (mailbox().drain().empty());
    dialogs::setRunner (&dialogs);
}

// The count over the filters reads whole at every size, three figures too:
// narrowed as far as the label lets it, it fits its box.
TEST_F (CabinetColumnPage, TheCountReadsWholeAtEverySize)
{
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    auto* count = dynamic_cast<juce::Label*> (column.getChild ("Search label"));
    ASSERT_NE (count, nullptr);
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        c->setGuiSize (scale);
        page->resized();
        const auto text = lumo::cabinet::availableItemsText (165);
        const auto area = count->getBorderSize().subtractedFrom (count->getLocalBounds());
        EXPECT_LE (count->getFont().getStringWidthFloat (text) * count->getMinimumHorizontalScale(),
                   (float) area.getWidth());
    }
}

TEST_F (CabinetColumnPage, ColumnPlacesEveryRowOfItsTableOverTheRoom)
{
    setMirror (parameterSource, 6);
    auto page = makePage();
    auto& column = *page->getCabinetColumn();
    tick (*page);
    // The wait icon only turns during a pass; the filter thread lives on between passes.
    ASSERT_EQ (onlineThreads().filter.mState.load(), 2);
    EXPECT_FALSE (column.getChild ("Wait Icon")->isVisible());
    const auto index = [&] (const char* name) { return page->getIndexOfChildComponent (page->getChild (name)); };
    // Above the room and its header strip, under the covers.
    EXPECT_GT (page->getIndexOfChildComponent (&column), index ("Header Component"));
    EXPECT_LT (page->getIndexOfChildComponent (&column), index ("Cabinet Cover"));
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        c->setGuiSize (scale);
        page->resized();
        const auto at = [scale] (int v) { return ResizableEditor::scaleValue (v, scale); };
        EXPECT_EQ (column.getBounds(), page->getLocalBounds());
        for (int i = 0; i < layout::numRows(); ++i)
        {
            const auto& r = layout::rows()[i];
            auto* child = column.getChild (r.key);
            ASSERT_NE (child, nullptr) << r.key;
            EXPECT_EQ (child->getPosition(), juce::Point<int> (at (r.x), at (r.y))) << r.key;
            if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
            {
                // Text width, kept inside its column of the cabinet section.
                EXPECT_GT (toggle->getWidth(), at (20)) << r.key;
                EXPECT_LE (toggle->getRight(), at (r.x < 530 ? 528 : 629)) << r.key;
                EXPECT_EQ (toggle->getHeight(), at (r.h)) << r.key;
            }
            else if (r.kind == lumolayout::Kind::button)
            {
                auto* button = dynamic_cast<juce::ImageButton*> (child);
                const auto picture = button != nullptr ? button->getNormalImage()
                                                       : dynamic_cast<juce::ImageComponent&> (*child).getImage();
                ASSERT_TRUE (picture.isValid()) << r.key;
                EXPECT_EQ (child->getWidth(), at (picture.getWidth())) << r.key;
                EXPECT_EQ (child->getHeight(), at (picture.getHeight())) << r.key;
            }
            else
            {
                EXPECT_EQ (child->getWidth(), at (r.w)) << r.key;
                // A list box keeps at least its height at 0.75, growing downwards.
                const bool list = r.kind == lumolayout::Kind::listUnder;
                EXPECT_EQ (child->getHeight(),
                           list ? std::max (at (r.h), ResizableEditor::scaleValue (r.h, 0.75f)) : at (r.h))
                    << r.key;
            }
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                // The count takes the height below its row's at which no figure closes.
                const float wanted = r.font * scale;
                EXPECT_NEAR (
                    label->getFont().getHeight(),
                    label == column.getChild ("Search label") ? BrevionAssets::openDigitsHeight (wanted) : wanted, 0.5f)
                    << r.key;
            }
        }
        // The current cabinet sits in the header strip.
        const auto header = page->getChild ("Header Component")->getBounds();
        for (const char* name : { "Cabinet icon", "Cabinet name", "Load", "info Button", "Favorite" })
            EXPECT_TRUE (header.contains (column.getChild (name)->getBounds())) << name;
        // The magnifier beside the empty search field, and clicks on the room
        // go past the column.
        EXPECT_EQ (column.getChild ("x")->getBounds(), juce::Rectangle<int> (at (589), at (177), at (19), at (19)));
        EXPECT_FALSE (column.hitTest (at (900), at (420)));
        EXPECT_TRUE (column.hitTest (at (500), at (475)));
    }
}
