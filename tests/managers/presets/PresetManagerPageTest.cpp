/*
 * Drives both forms of the preset manager page, Lumo and RX, against a controller, with the
 * dialogs answered from a script. The fixture gives every test its own temporary preset folder and
 * 128 named slots, and make() builds a page on them. Tests act on the page by calling its
 * callbacks directly, such as timerCallback(), keyPressed() and itemDropped(), then read back its
 * queue, labels, lists and tree. Settings that the page meets at opening are therefore made before
 * make() is called. Work that ends later, such as folder listings and closing windows, is awaited
 * by pumping until a condition holds.
 */
#include "managers/presets/PresetManagerPage.h"
#include "dialogs/KestruneMessageWindow.h"

#include "app/PageFactory.h"
#include "managers/presets/PresetManagerFacts.h"
#include "ScriptedPresetPrompts.h"
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using rx310test::ScriptedPresetPrompts;

namespace
{
class PresetManagerPageTest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because every line below needs its controller.
        ControllerFixture::SetUp();
        auto& c = controller();
        folder = rx310test::makeUniqueTemporaryFolder ("presetpage");
        c.setPresetFolder (folder);
        // Both flags are cleared so that a test meets the welcome only if it asks for it: the
        // first is the user's saved choice, the second says whether the window was already up in
        // this run.
        c.setShowWelcomePresetManager (false);
        c.setPresetManagerWelcomeShown (false);
        // Slots count from 0 and names from 1, so slot 3 is "Preset 4", which the list test relies
        // on.
        for (int i = 0; i < 128; ++i)
            c.setPresetName (i, "Preset " + juce::String (i + 1));
        // Slots 0, 3, 6 and so on up to 126 get mode 1. Slot 3 is among them, so its row can show
        // a mode other than the default.
        for (int i = 0; i < 128; i += 3)
            c.setPresetArcade (i, 1);
    }
    void TearDown() override
    {
        // The folder goes while the base is still set up, since the base teardown runs last.
        folder.deleteRecursively();
        ControllerFixture::TearDown();
    }

    std::unique_ptr<PresetManagerPage> make (bool lumo, std::shared_ptr<PresetPrompts> prompts = {})
    {
        // Without prompts of its own a page shares the fixture's script, so the counts run on
        // across all pages a test makes.
        if (prompts == nullptr)
            prompts = scripted;
        if (lumo)
            return std::make_unique<LumoPresetManager> (prompts);
        return std::make_unique<RXPresetManager> (prompts);
    }

    bool configSays (const juce::String& text)
    {
        // Reads the file on disk, so it tells a setting that was written from one that has only
        // changed in memory.
        return controller().folders().configFile.loadFileAsString().contains (text);
    }

    juce::File folder;
    // GoogleTest builds a new fixture object for each test, so the script's counts start from
    // nothing every time.
    std::shared_ptr<ScriptedPresetPrompts> scripted = std::make_shared<ScriptedPresetPrompts>();
};

// The welcome window of the program with scripted answers for the rest.
class WelcomeWindowPrompts : public ScriptedPresetPrompts
{
public:
    // Only the two welcome calls go to the real window. They bypass the scripted versions, so a
    // test using this class finds the welcome by looking for a window, while questions and
    // messages are still recorded.
    void showWelcome (std::function<void (bool)> onClosed) override { windows->showWelcome (std::move (onClosed)); }
    void closeWelcome() override { windows->closeWelcome(); }
    std::shared_ptr<PresetPrompts> windows = createWindowPresetPrompts();
};

} // namespace

TEST_F (PresetManagerPageTest, OpensWithEverySlotAtEveryScale)
{
    struct Size
    {
        float scale;
        int w, h;
    };
    // The smaller sizes are the full size times the scale, rounded: 1554 x 0.75 is 1165.5 and
    // gives 1166, 700 x 0.75 gives 525, and one half gives 777 by 350.
    for (const bool lumo : { true, false })
        for (const auto& size : { Size { 1.0f, 1554, 700 }, Size { 0.75f, 1166, 525 }, Size { 0.5f, 777, 350 } })
        {
            SCOPED_TRACE (juce::String (lumo ? "Lumo " : "RX ") + juce::String (size.scale));
            // The scale must be set before the page is made, as the page is expected to have its
            // final size straight after construction.
            controller().setGuiSize (size.scale);
            auto page = make (lumo);
            EXPECT_EQ (page->getWidth(), size.w);
            EXPECT_EQ (page->getHeight(), size.h);
            auto* list = page->getDeviceList();
            // An assertion that stops the test, because the lines below index into the list. Lumo
            // has 128 rows and RX 100, though the controller was given 128 names for both.
            ASSERT_EQ (list->mItems.size(), lumo ? 128 : 100);
            EXPECT_EQ (list->mItems[3].mName, "Preset 4");
            EXPECT_EQ (list->mItems[3].mKind, lumo ? ItemWithMode : ItemDetailed);
            // Row 3 carries the mode 1 set by the fixture. RX rows show no mode and hold -1, even
            // though the same slot has one.
            EXPECT_EQ (list->mItems[3].mSimulationMode, lumo ? 1 : -1);
            EXPECT_FALSE (page->getProgressBar()->isVisible());
            EXPECT_FALSE (page->getTotalProgressLabel()->isVisible());
            EXPECT_TRUE (page->getActionLabel()->getText().isEmpty());
            EXPECT_EQ (page->getSelectedFilesLabel()->getText(), "Selected files: 0");
            EXPECT_EQ (page->getCloseButton()->getTooltip(), lumo ? "Quit the Preset Manager" : "");
            // Counts the combo boxes directly inside the browser whose tooltip is the full path of
            // the preset folder. Exactly one must match, so both a missing path box and a second
            // one fail.
            int pathBoxes = 0;
            for (auto* child : page->getFileBrowser()->getChildren())
                if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                    pathBoxes += box->getTooltip() == folder.getFullPathName() ? 1 : 0;
            EXPECT_EQ (pathBoxes, 1);
        }

    // The shell's page 3 is this page now.
    controller().setGuiSize (0.75f);
    auto page = createPage (3, DeviceTypeZendra, 0.75f);
    ASSERT_NE (dynamic_cast<RXPresetManager*> (page.get()), nullptr);
    EXPECT_EQ (page->getWidth(), 1166);
}

TEST_F (PresetManagerPageTest, WelcomeOncePerRunAndTheToggleWrittenOnce)
{
    auto& c = controller();
    c.setShowWelcomePresetManager (true);
    auto lumoPage = make (true);
    // Two ticks must give one window: the second has to see that the welcome was already shown.
    lumoPage->timerCallback();
    lumoPage->timerCallback();
    EXPECT_EQ (scripted->count ("welcome"), 1);
    EXPECT_TRUE (c.presetManagerWelcomeShown());

    ASSERT_TRUE (scripted->welcomeClosed != nullptr);
    // The argument says whether the user asked not to see the window again. With false neither the
    // setting nor the file may change; the file is checked here, before the call with true,
    // because afterwards the two cases could not be told apart.
    scripted->welcomeClosed (false);
    EXPECT_TRUE (c.showWelcomePresetManager());
    EXPECT_FALSE (configSays ("<ShowWelcomePresetManagerWindow value=\"0\""));
    scripted->welcomeClosed (true);
    EXPECT_FALSE (c.showWelcomePresetManager());
    EXPECT_TRUE (configSays ("<ShowWelcomePresetManagerWindow value=\"0\""));

    // Not again in this run, whichever family opens next.
    c.setShowWelcomePresetManager (true);
    // The setting is on again and the first page is gone, so only the flag kept by the controller
    // can hold back a second welcome.
    lumoPage.reset();
    auto rxPage = make (false);
    rxPage->timerCallback();
    EXPECT_EQ (scripted->count ("welcome"), 1);
}

TEST_F (PresetManagerPageTest, DeleteDuringAQueueChangesNothing)
{
    auto page = make (true);
    auto& q = page->queueState();
    // Two default items are enough, as only the presence of waiting records matters here.
    q.operations = presetmgr::planSaveToFolder ({ BrevionListItem {}, BrevionListItem {} }, folder);
    q.pending = true;
    // The key is still consumed while records wait, but it asks nothing and leaves the queue as it
    // was.
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), page->getDeviceList()));
    EXPECT_EQ (scripted->count ("question"), 0);
    EXPECT_EQ (q.operations.size(), 2);
    EXPECT_EQ (q.operations[0].mKind, OpSavePresetToFile);

    // The pending flag stays true on purpose of the setup above; with the records gone the key
    // reaches its question again, so it is the records that block it.
    q.operations.clear();
    // The answer is no, so the question is seen without a reset following from it.
    scripted->yesNo = { false };
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), page->getDeviceList()));
    EXPECT_EQ (scripted->count ("question"), 1);
    EXPECT_EQ (scripted->shown[0].title, "Reset preset");
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), page->getFileBrowser()));
}

TEST_F (PresetManagerPageTest, APageDeletedMidQueueWithItsWelcomeUpLeavesCleanly)
{
    controller().setShowWelcomePresetManager (true);
    auto prompts = std::make_shared<WelcomeWindowPrompts>();
    auto page = make (true, prompts);
    page->setVisible (true);
    // The page is put on the desktop as a real window, since the welcome in this test is a real
    // one too.
    page->addToDesktop (0);
    page->timerCallback();
    // The welcome must be modal before the page goes, or the test would not cover closing it from
    // a page being destroyed.
    ASSERT_TRUE (
        rx310test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));

    auto& q = page->queueState();
    q.operations = presetmgr::planReset ({ BrevionListItem {}, BrevionListItem {} });
    q.pending = true;
    // One tick with the records in place, then the page is destroyed with its work outstanding.
    page->timerCallback();
    page.reset();
    // The message may come only after the page is gone, so it is awaited. The test's own pointer
    // keeps the prompts alive to record it.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return prompts->count ("message") == 1; }));
    EXPECT_TRUE (prompts->shown.back().message.startsWith ("The preset manager closed before its work was done.\n"))
        << prompts->shown.back().message;
    // The welcome must go with its page; a modal window left behind would also reach into later
    // tests.
    ASSERT_TRUE (
        rx310test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

TEST_F (PresetManagerPageTest, OneReleaseOnTheTreeGivesOneQueueWhicheverCallbackComesFirst)
{
    for (const bool droppedFirst : { true, false })
    {
        auto page = make (true);
        auto* list = page->getDeviceList();
        // The first call clears other rows and the second adds to them, leaving rows 2 and 4
        // selected, the same rows the drag description names.
        list->selectRow (2, false, true);
        list->selectRow (4, false, false);
        const juce::DragAndDropTarget::SourceDetails overTree ("2 4", list, { 300, 300 });
        if (droppedFirst)
            page->itemDropped (overTree);
        // No release point is given, so the rows are expected to go to the preset folder itself.
        ASSERT_TRUE (page->dropDeviceRowsOnTree (std::nullopt));
        if (! droppedFirst)
            page->itemDropped (overTree);
        const auto& q = page->queueState();
        // Two rows give two records. Four would mean that both callbacks had queued the same
        // release.
        ASSERT_EQ (q.operations.size(), 2) << droppedFirst;
        EXPECT_EQ (q.operations[1].mSourceSlot, 4);
        EXPECT_EQ (q.operations[1].mDestinationFolder, folder);
        EXPECT_EQ (scripted->count ("question"), 0);
    }
}

TEST_F (PresetManagerPageTest, TheWelcomeWindowHonoursItsToggleAndGoesAway)
{
    auto& c = controller();
    c.setShowWelcomePresetManager (true);
    auto prompts = std::make_shared<WelcomeWindowPrompts>();
    auto page = make (false, prompts);
    page->timerCallback();

    KestruneMessageWindow* window = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* w = dynamic_cast<KestruneMessageWindow*> (juce::Desktop::getInstance().getComponent (i)))
            window = w;
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal());
    // Becomes null when the window is deleted, which lets the wait below see the deletion without
    // touching a dead pointer.
    juce::Component::SafePointer<juce::Component> alive (window);
    ASSERT_NE (window->mDontShowAgainToggle, nullptr);
    // No notification is sent, so the choice has to be taken from the toggle's state when the
    // window closes, not from a click on it.
    window->mDontShowAgainToggle->setToggleState (true, juce::dontSendNotification);
    window->exitModalState (0);

    // Leaving the modal state deletes the window later, from the message loop, so the settings are
    // checked only after it has gone.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return alive == nullptr; }));
    EXPECT_FALSE (c.showWelcomePresetManager());
    EXPECT_TRUE (configSays ("<ShowWelcomePresetManagerWindow value=\"0\""));
}

TEST_F (PresetManagerPageTest, TheSelectionBecomesTheTreesDragDescription)
{
    // Five preset files in three extensions and one text file, which must never be counted.
    for (const char* f : { "a.brp", "b.ppx", "c.preset", "F/x.brp", "F/y.brp", "F/z.txt" })
    {
        folder.getChildFile (f).getParentDirectory().createDirectory();
        folder.getChildFile (f).replaceWithText ("<BRP/>");
    }
    auto page = make (true);
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent());
    ASSERT_NE (tree, nullptr);
    // Before anything is selected the tree carries this fixed text instead of a list of indices.
    EXPECT_EQ (tree->getDragAndDropDescription(), "DragAndDrop");

    page->useSelection (
        { folder.getChildFile ("a.brp"), folder.getChildFile ("b.ppx"), folder.getChildFile ("c.preset") });
    // One index for each gathered file, counted from 0 and parted by spaces.
    EXPECT_EQ (tree->getDragAndDropDescription(), "0 1 2");
    EXPECT_EQ (page->getSelectedFilesLabel()->getText(), "Selected files: 3");

    // A selected folder stands for the preset files in it: x.brp and y.brp give "0 1", and z.txt
    // is left out.
    page->useSelection ({ folder.getChildFile ("F") });
    EXPECT_EQ (tree->getDragAndDropDescription(), "0 1");
    EXPECT_EQ (page->queueState().files[1].mFile, folder.getChildFile ("F/y.brp"));

    // With the preset folder itself first nothing is gathered. The description keeps the "0 1" of
    // the selection before, while the label drops to 0.
    page->useSelection ({ folder, folder.getChildFile ("a.brp") });
    EXPECT_EQ (tree->getDragAndDropDescription(), "0 1");
    EXPECT_EQ (page->getSelectedFilesLabel()->getText(), "Selected files: 0");
}

TEST_F (PresetManagerPageTest, ErasingLocalFilesKeepsTheTreesOpenFolders)
{
    for (const char* f : { "Bass/Round.brp", "Bass/Slap.brp", "Lead.brp" })
    {
        folder.getChildFile (f).getParentDirectory().createDirectory();
        folder.getChildFile (f).replaceWithText ("<BRP/>");
    }
    auto page = make (true);
    page->setVisible (true);
    page->addToDesktop (0);
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent());
    ASSERT_NE (tree, nullptr);
    // Looks the item up afresh on every call and gives null while the root or the folder is not
    // listed yet. Reading the tree again replaces its items, so a pointer kept from an earlier
    // call could be dead.
    auto bassItem = [tree]() -> juce::TreeViewItem*
    {
        auto* root = tree->getRootItem();
        for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
            if (root->getSubItem (i)->getUniqueName().endsWith ("Bass"))
                return root->getSubItem (i);
        return nullptr;
    };
    // The listing may rebuild the items while it runs: open whatever item is there.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            auto* bass = bassItem();
            if (bass != nullptr)
                bass->setOpen (true);
            // Both files must be listed and the loading finished, so that the later count of one
            // can only come from the erase.
            return bass != nullptr && bass->getNumSubItems() == 2 && ! tree->directoryContentsList.isStillLoading();
        },
        10000));

    page->useSelection ({ folder.getChildFile ("Bass/Slap.brp") });
    scripted->yesNo = { true };
    page->erasePresets (0);
    EXPECT_FALSE (folder.getChildFile ("Bass/Slap.brp").exists());
    EXPECT_TRUE (folder.getChildFile ("Bass/Round.brp").exists());
    EXPECT_EQ (scripted->shown[0].title, "Erase preset");

    // The tree is read again and its folder opened again as it was.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            // Nothing here opens the folder, unlike the first wait, so an open item shows that the
            // page restored it.
            auto* bass = bassItem();
            return bass != nullptr && bass->isOpen() && bass->getNumSubItems() == 1;
        }));
}

// Files another program copies into the folders the tree shows, or takes
// away, while the page is up: the tree shows them within about a second,
// the folders the user opened staying open.
TEST_F (PresetManagerPageTest, FilesCopiedInOrTakenAwayShowWhileThePageIsUp)
{
    for (const char* f : { "Bass/Round.brp", "Lead.brp" })
    {
        folder.getChildFile (f).getParentDirectory().createDirectory();
        folder.getChildFile (f).replaceWithText ("<BRP/>");
    }
    auto page = make (true);
    page->setVisible (true);
    page->addToDesktop (0);
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent());
    ASSERT_NE (tree, nullptr);
    // Gives the file names under an item as one string, sorted without regard to case, so the
    // order of the listing does not matter. A null item gives an empty string, which lets the
    // waits call it before the tree is ready.
    const auto names = [tree] (juce::TreeViewItem* parent)
    {
        juce::StringArray shown;
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            shown.add (juce::File (parent->getSubItem (i)->getUniqueName()).getFileName());
        shown.sort (true);
        return shown.joinIntoString ("|");
    };
    const auto bassItem = [tree]() -> juce::TreeViewItem*
    {
        auto* root = tree->getRootItem();
        for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
            if (root->getSubItem (i)->getUniqueName().endsWith ("Bass"))
                return root->getSubItem (i);
        return nullptr;
    };
    // The root and the opened folder listed, and their times taken.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            if (auto* bass = bassItem())
                bass->setOpen (true);
            // The page must already follow both folders, the root and Bass. A file added earlier
            // could turn up through the first listing and prove nothing about noticing changes.
            return names (bassItem()) == "Round.brp" && ! tree->directoryContentsList.isStillLoading()
                   && page->numFollowedFolders() == 2;
        },
        10000));

    // One file goes into the opened folder and one into the root, so both levels must be noticed.
    // The upper-case extension has to pass the filter as well.
    folder.getChildFile ("Bass/Slap.BRP").replaceWithText ("<BRP/>");
    folder.getChildFile ("Clean.brp").replaceWithText ("<BRP/>");
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            auto* bass = bassItem();
            return bass != nullptr && bass->isOpen() && names (bass) == "Round.brp|Slap.BRP"
                   && names (tree->getRootItem()) == "Bass|Clean.brp|Lead.brp";
        },
        10000))
        << names (tree->getRootItem()) << " / " << names (bassItem());

    // Taking a file away is tried apart from adding, as the page must notice both.
    ASSERT_TRUE (folder.getChildFile ("Lead.brp").deleteFile());
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return names (tree->getRootItem()) == "Bass|Clean.brp"; }, 10000))
        << names (tree->getRootItem());
}
