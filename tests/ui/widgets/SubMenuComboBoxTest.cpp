#include "MenuTestSupport.h"
#include "support/TestEnvironment.h"

#include "support/ControllerFixture.h"
#include "ui/widgets/SubMenuComboBox.h"

using juce::BrevPopupMenu;

namespace
{
// A preset chooser as the editor views build it: "Brevion" (device presets
// 1 and 2) and "Computer" (a copy of the folder menu of the preset folder).
class SubMenuComboBoxTest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        folder = mHome.getChildFile ("presets");
        folder.createDirectory();
        controller().setPresetFolder (folder);
        box = std::make_unique<SubMenuComboBox> ("Preset Combo Box");
        box->setBounds (100, 100, 200, 20);
        box->addItem ("Preset 1", 1);
        box->addItem ("Preset 2", 2);
        folderMenu.createFileLists();
        folderMenu.mPopupParam = &presets;
        folderMenu.setOwnerComboBox (box.get());
    }

    void TearDown() override
    {
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); }, 2000);
        box.reset();
        ControllerFixture::TearDown();
    }

    juce::File make (const juce::String& relative)
    {
        auto f = folder.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }

    void buildMenu()
    {
        folderMenu.addItemsFromFolder (folder, {}, true, {}, "Select directory...", 5000);
        BrevPopupMenu device;
        device.addItem (1, "Preset 1");
        device.addItem (2, "Preset 2");
        device.setOwnerComboBox (box.get());
        BrevPopupMenu top;
        top.addSubMenu ("Brevion", device);
        top.addSubMenu ("Computer", folderMenu);
        box->setMenu (top);
        box->setFolderMenu (&folderMenu);
        box->setExtraItem (5000, "Select directory...");
    }

    // Opens the popup and the sub-menu of top row rowIndex; returns that window.
    BrevPopupMenu::Window* openSubMenu (int rowIndex)
    {
        box->showPopup();
        auto* top = menutest::topWindow();
        menutest::hover (env, menutest::centreOfRow (*top, rowIndex));
        menutest::hover (env, menutest::centreOfRow (*top, rowIndex), 150);
        return top->getSubWindow();
    }

    void chooseRow (BrevPopupMenu::Window& window, int rowIndex)
    {
        menutest::hover (env, menutest::centreOfRow (window, rowIndex));
        menutest::click (env);
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); });
        rx310test::pumpFor (30);
    }

    menutest::ScriptedEnvironment env;
    juce::File folder;
    PresetPopupParam presets;
    BrevPopupMenu folderMenu;
    std::unique_ptr<SubMenuComboBox> box;
};

// The choices a box's change notifications stand for, in order.
struct HeardChoices : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox* changed) override
    {
        choices.push_back (static_cast<SubMenuComboBox*> (changed)->takeChoice());
    }
    std::vector<SubMenuComboBox::Choice> choices;
};
} // namespace

TEST_F (SubMenuComboBoxTest, RowHeightFollowsTheBoxWithinLimits)
{
    for (auto [boxHeight, rowHeight] : { std::pair { 10, 12 }, { 18, 18 }, { 30, 24 } })
    {
        EXPECT_EQ (SubMenuComboBox::popupRowHeightFor (boxHeight), rowHeight);
        BrevPopupMenu m;
        m.addItem (1, "one");
        box->setSize (200, boxHeight);
        box->setMenu (m);
        box->showPopup();
        auto* w = menutest::topWindow();
        ASSERT_NE (w, nullptr);
        EXPECT_EQ (w->getRows()[0]->getHeight(), rowHeight);
        EXPECT_GE (w->getWidth(), 200);
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); });
    }
}

TEST_F (SubMenuComboBoxTest, WheelStepsThroughItemsWithWrapAndPathsWithout)
{
    box->addItem ("Preset 3", 3);
    box->selectItemId (3, juce::dontSendNotification);
    const auto step = [this] (float deltaY)
    {
        box->mouseWheelMove (menutest::mouseEventOn (*box), menutest::wheel (deltaY));
        return box->getSelectedId();
    };
    box->mChoiceFromPathList = true;
    EXPECT_EQ (step (-1.0f), 1); // forward from the last wraps
    EXPECT_FALSE (box->mChoiceFromPathList);
    EXPECT_EQ (step (0.0f), 3); // a zero delta steps backward, wrapping
    EXPECT_EQ (step (1.0f), 2);

    // Another component's wheel event does nothing.
    juce::Component other;
    box->mouseWheelMove (menutest::mouseEventOn (other), menutest::wheel (-1.0f));
    EXPECT_EQ (box->getSelectedId(), 2);

    box->selectItemId (5000, juce::dontSendNotification); // no such item: path mode
    box->setPathList ({ "/p/a.brp", "/p/b.brp" }, -1);
    EXPECT_EQ (box->mPathIndex, -1);
    EXPECT_EQ (step (-1.0f), 0);
    EXPECT_EQ (box->mSelectedPath, "/p/a.brp");
    EXPECT_TRUE (box->mChoiceFromPathList);
    step (-1.0f);
    step (-1.0f); // no wrap at the end
    EXPECT_EQ (box->mPathIndex, 1);
    step (1.0f);
    step (1.0f);
    EXPECT_EQ (box->mPathIndex, 0);
    EXPECT_EQ (box->mSelectedPath, "/p/a.brp");

    box->setPathList ({ "/p/c.brp" }, 4); // unchecked index, empty path
    EXPECT_EQ (box->mPathIndex, 4);
    EXPECT_TRUE (box->mSelectedPath.isEmpty());
}

TEST_F (SubMenuComboBoxTest, ResultsSelectItemsPathsOrTheExtraItem)
{
    box->setExtraItem (5000, "Select directory...");
    SubMenuComboBox::popupMenuFinishedCallback (2, nullptr); // a deleted box: nothing

    SubMenuComboBox::popupMenuFinishedCallback (2, box.get());
    rx310test::pumpFor (10);
    EXPECT_EQ (box->getSelectedId(), 2);
    EXPECT_EQ (box->getText(), "Preset 2");

    box->mChoiceFromPathList = true;
    box->setPathList ({ "/p/a.brp", "/p/b.brp" }, -1);
    SubMenuComboBox::popupMenuFinishedCallback (2, box.get());
    EXPECT_EQ (box->mSelectedPath, "/p/b.brp");
    EXPECT_EQ (box->mPathIndex, 1);
    EXPECT_EQ ((int) box->getSelectedIdAsValue().getValue(), -1);
    EXPECT_TRUE (box->getText().isEmpty());

    SubMenuComboBox::popupMenuFinishedCallback (3, box.get()); // outside the paths: ignored
    SubMenuComboBox::popupMenuFinishedCallback (0, box.get());
    EXPECT_EQ (box->mSelectedPath, "/p/b.brp");

    SubMenuComboBox::popupMenuFinishedCallback (5000, box.get());
    EXPECT_EQ ((int) box->getSelectedIdAsValue().getValue(), 5000);
    EXPECT_EQ (box->mSelectedPath, "/p/b.brp");
}

TEST_F (SubMenuComboBoxTest, FileChosenInAFolderSubMenuReachesTheBoxAsAPath)
{
    make ("Sets/A/a.brp");
    make ("Sets/B/keep.txt");
    const auto x = make ("Sets/x.brp");
    const auto y = make ("Sets/y.preset");
    make ("top.brp");
    buildMenu();

    auto* computer = openSubMenu (1);
    ASSERT_NE (computer, nullptr);
    // Select directory..., separator, Sets, top
    menutest::hover (env, menutest::centreOfRow (*computer, 2));
    menutest::hover (env, menutest::centreOfRow (*computer, 2), 150);
    auto* sets = computer->getSubWindow();
    ASSERT_NE (sets, nullptr);
    ASSERT_EQ (sets->getRows().size(), 4); // A, B (any order), x, y
    EXPECT_EQ (sets->getRows()[2]->item.text, "x");
    EXPECT_EQ (sets->getRows()[3]->item.itemId, 2);

    chooseRow (*sets, 3);
    EXPECT_TRUE (box->mChoiceFromPathList);
    EXPECT_EQ (box->mPaths, (juce::Array<juce::String> { x.getFullPathName(), y.getFullPathName() }));
    EXPECT_EQ (box->mSelectedPath, y.getFullPathName());
    EXPECT_EQ ((int) box->getSelectedIdAsValue().getValue(), -1);
    EXPECT_FALSE (box->isPopupActive());

    // A device preset: the hand-off clears the flag and the id selects the box item.
    auto* device = openSubMenu (0);
    ASSERT_NE (device, nullptr);
    chooseRow (*device, 1);
    EXPECT_FALSE (box->mChoiceFromPathList);
    EXPECT_EQ (box->getSelectedId(), 2);
}

// A row chosen with the Return key is the row the box takes, whatever the
// mouse chose before: a file after a device preset, a device preset after a file.
TEST_F (SubMenuComboBoxTest, ReturnKeyChoosesTheHighlightedRowLikeTheMouse)
{
    const auto a = make ("a.brp");
    buildMenu();
    const auto chooseWithKeys = [this] (int topRow, int downs)
    {
        auto* sub = openSubMenu (topRow);
        ASSERT_NE (sub, nullptr);
        for (int i = 0; i < downs; ++i)
            sub->keyPressed (menutest::key (juce::KeyPress::downKey));
        sub->keyPressed (menutest::key (juce::KeyPress::returnKey));
        rx310test::pumpUntil ([this]
                              { return ! box->isPopupActive() && BrevPopupMenu::Window::getOpenWindows().isEmpty(); });
    };

    auto* device = openSubMenu (0);
    ASSERT_NE (device, nullptr);
    chooseRow (*device, 0); // Preset 1 with the mouse
    ASSERT_FALSE (box->mChoiceFromPathList);
    chooseWithKeys (1, 2); // Select directory..., a
    EXPECT_TRUE (box->mChoiceFromPathList);
    EXPECT_EQ (box->mPaths, (juce::Array<juce::String> { a.getFullPathName() }));
    EXPECT_EQ (box->mSelectedPath, a.getFullPathName());
    EXPECT_EQ ((int) box->getSelectedIdAsValue().getValue(), -1);

    chooseWithKeys (0, 2); // Preset 2
    EXPECT_FALSE (box->mChoiceFromPathList);
    EXPECT_EQ (box->getSelectedId(), 2);
    EXPECT_EQ (box->mSelectedPath, a.getFullPathName());
}

// The box's own arrow keys choose one of its items: its listener sees an item,
// not the path the last menu choice left.
TEST_F (SubMenuComboBoxTest, ArrowKeysOnTheBoxChooseAnItem)
{
    struct Heard : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox* changed) override
        {
            auto& b = *static_cast<SubMenuComboBox*> (changed);
            choices.push_back ({ b.mChoiceFromPathList, b.getSelectedId() });
        }
        std::vector<std::pair<bool, int>> choices;
    } heard;
    box->addListener (&heard);
    box->setPathList ({ "/p/a.brp" }, 0);
    for (const int arrow : { juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::upKey })
    {
        box->mChoiceFromPathList = true; // a file was chosen last
        box->keyPressed (juce::KeyPress (arrow));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! heard.choices.empty(); }, 2000)) << arrow;
        EXPECT_EQ (heard.choices.back(), std::make_pair (false, box->getSelectedId())) << arrow;
        EXPECT_GT (box->getSelectedId(), 0);
        heard.choices.clear();
    }
    box->removeListener (&heard);
}

// The page refreshes its box on the device's reports: one that lands between a
// choice and its notification must not turn the choice into another (a device
// preset into the file shown, a file into the one before).
TEST_F (SubMenuComboBoxTest, AChoiceReachesTheListenerAsMadeThoughTheBoxWasRefilledMeanwhile)
{
    HeardChoices heard;
    box->addListener (&heard);
    const juce::Array<juce::String> paths { "/p/a.brp", "/p/b.brp" };
    const auto wheel = [this] (float deltaY)
    { box->mouseWheelMove (menutest::mouseEventOn (*box), menutest::wheel (deltaY)); };
    struct Row
    {
        const char* what;
        bool shownIsFile; // what the box shows before the choice
        std::function<void()> choose;
        SubMenuComboBox::Choice expected;
    };
    const Row rows[] = {
        { "a device preset from the menu",
          true,
          [this]
          {
              box->mChoiceFromPathList = false;
              SubMenuComboBox::popupMenuFinishedCallback (2, box.get());
          },
          { 2, false, "/p/a.brp" } },
        { "a file from the menu",
          false,
          [this, &paths]
          {
              box->mChoiceFromPathList = true;
              box->setPathList (paths, -1);
              SubMenuComboBox::popupMenuFinishedCallback (2, box.get());
          },
          { -1, true, "/p/b.brp" } },
        { "the wheel over device presets", false, [&] { wheel (-1.0f); }, { 2, false, "/p/a.brp" } },
        { "the wheel over files", true, [&] { wheel (-1.0f); }, { 0, true, "/p/b.brp" } },
        { "an arrow key",
          true,
          [this] { box->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); },
          { 1, false, "/p/a.brp" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        box->setPathList (paths, 0);
        if (row.shownIsFile)
        {
            box->showPathChoice();
            box->setText ("a", juce::dontSendNotification);
        }
        else
            box->selectItemId (1, juce::dontSendNotification);
        rx310test::pumpFor (10);
        heard.choices.clear();

        row.choose();
        // The refresh: the device still plays the file a, as the page last read.
        box->clear (juce::dontSendNotification);
        box->addItem ("Preset 1", 1);
        box->addItem ("Preset 2", 2);
        box->setPathList ({ "/p/c.brp", "/p/a.brp" }, 1);
        box->showPathChoice();
        box->setText ("a", juce::dontSendNotification);

        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! heard.choices.empty(); }, 2000));
        const auto& got = heard.choices.front();
        EXPECT_EQ (got.itemId, row.expected.itemId);
        EXPECT_EQ (got.fromPathList, row.expected.fromPathList);
        if (got.fromPathList)
            EXPECT_EQ (got.path, row.expected.path);
    }
    box->removeListener (&heard);
}

// Files copied into the folder or taken out of it while the box is shown are
// in its "Computer" rows at the next press; each row gives the file it shows.
TEST_F (SubMenuComboBoxTest, EveryPressShowsTheFolderAsItIsNow)
{
    const auto first = make ("first.brp");
    buildMenu();

    first.deleteFile();
    const auto another = make ("another.brp");
    const auto second = make ("second.brp");
    box->mouseDown (menutest::mouseEventOn (*box, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (folderMenu.mFiles->size(), 2);

    auto* computer = openSubMenu (1);
    ASSERT_NE (computer, nullptr);
    juce::StringArray shown;
    int secondRow = -1;
    for (int i = 0; i < computer->getRows().size(); ++i)
    {
        const auto& item = computer->getRows()[i]->item;
        if (item.isSeparator)
            continue;
        shown.add (item.text);
        if (item.text == "second")
            secondRow = i;
    }
    // The folder's own order after the first row.
    ASSERT_EQ (shown.size(), 3);
    EXPECT_EQ (shown[0], "Select directory...");
    shown.remove (0);
    shown.sort (false);
    EXPECT_EQ (shown.joinIntoString ("|"), "another|second");
    ASSERT_GE (secondRow, 0);
    chooseRow (*computer, secondRow);
    EXPECT_EQ (box->mSelectedPath, second.getFullPathName());
}

// Quick wheel steps over files, before the box has told its listener of the
// first: each moves one file, and the one choice heard is the last file.
TEST_F (SubMenuComboBoxTest, QuickWheelStepsOverFilesEachMoveOneFile)
{
    HeardChoices heard;
    box->addListener (&heard);
    box->setPathList ({ "/p/a.brp", "/p/b.brp", "/p/c.brp", "/p/d.brp" }, 0);
    box->showPathChoice();
    box->setText ("a", juce::dontSendNotification);
    for (int step = 0; step < 3; ++step)
        box->mouseWheelMove (menutest::mouseEventOn (*box), menutest::wheel (-1.0f));
    EXPECT_EQ (box->getText(), "d");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! heard.choices.empty(); }, 2000));
    // A later wheel step is the proof that no other notification was on its way.
    box->mouseWheelMove (menutest::mouseEventOn (*box), menutest::wheel (1.0f));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return heard.choices.size() >= 2; }, 2000));
    ASSERT_EQ (heard.choices.size(), 2u);
    EXPECT_TRUE (heard.choices[0].fromPathList);
    EXPECT_EQ (heard.choices[0].path, "/p/d.brp");
    EXPECT_EQ (heard.choices[1].path, "/p/c.brp");
    EXPECT_EQ (box->getText(), "c");
    box->removeListener (&heard);
}

TEST_F (SubMenuComboBoxTest, EveryPressRefillsAndAnEmptyMenuDoesNotBlockTheBox)
{
    make ("a.brp");
    box->setFolderMenu (&folderMenu);
    box->setEnabled (false);
    box->mouseDown (menutest::mouseEventOn (*box));
    EXPECT_EQ (folderMenu.mFiles->size(), 1);
    box->setEnabled (true);

    box->setMenu (BrevPopupMenu());
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (box->isPopupActive());
    rx310test::pumpUntil ([this] { return ! box->isPopupActive(); }, 1000);
    EXPECT_FALSE (box->isPopupActive());

    BrevPopupMenu one;
    one.addItem (1, "Preset 1");
    box->setMenu (one);
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (rx310test::pumpUntil ([] { return menutest::topWindow() != nullptr; }, 1000));
}

TEST_F (SubMenuComboBoxTest, DeletingTheBoxWithItsSubMenuOpenThenReleasing)
{
    make ("a.brp");
    buildMenu();
    auto* computer = openSubMenu (1);
    ASSERT_NE (computer, nullptr);
    menutest::hover (env, menutest::centreOfRow (*computer, 2));
    menutest::setButton (env, true, 300);

    box.reset();
    menutest::setButton (env, false, 50);
    EXPECT_TRUE (rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); }));
}

//==============================================================================
#include "ui/lookandfeel/BrevionComboBox.h"

namespace
{
// Plays a pointer script while a synchronous menu runs its modal loop.
struct ScriptTimer : juce::Timer
{
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    void timerCallback() override
    {
        if (next < steps.size())
            steps[next++]();
    }
};
} // namespace

TEST (FolderComboBox, AChoiceInAFolderSubMenuBecomesTheBoxItemList)
{
    menutest::ScriptedEnvironment env;
    auto root = rx310test::makeUniqueTemporaryFolder ("combo");
    for (auto name : { "top.brp", "Sub/a.brp", "Sub/b.brp", "Sub/c.preset" })
    {
        root.getChildFile (name).getParentDirectory().createDirectory();
        root.getChildFile (name).replaceWithText ("x");
    }

    PresetPopupParam kind;
    BrevionComboBox box ("Preset Combo Box", true, &kind, false);
    box.setBounds (100, 100, 200, 20);
    box.setRootFolder (root);

    juce::String chosenText;
    ScriptTimer script;
    const auto topRow = [&] { return menutest::centreOfRow (*menutest::topWindow(), 0); }; // the folder row
    script.steps = {
        [&] { menutest::hover (env, topRow()); },
        [&] { menutest::hover (env, topRow(), 150); },
        [&]
        {
            auto* sub = menutest::topWindow()->getSubWindow();
            chosenText = sub->getRows()[1]->item.text;
            menutest::hover (env, menutest::centreOfRow (*sub, 1));
        },
        [&] { menutest::click (env); },
    };
    script.startTimer (30);
    box.mouseDown (menutest::mouseEventOn (box));
    script.stopTimer();

    EXPECT_EQ (box.getNumItems(), 3); // the sub-folder's files
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (box.getText(), chosenText);
    EXPECT_EQ (box.getSelectedFile().getParentDirectory().getFileName(), "Sub");
    root.deleteRecursively();
}

TEST_F (SubMenuComboBoxTest, DeletingTheOwnerOfAMenuShownElsewhereThenReleasing)
{
    make ("a.brp");
    make ("b.brp");
    folderMenu.addItemsFromFolder (folder, {}, false, {}, {}, 0);
    BrevPopupMenu top;
    top.addSubMenu ("Computer", folderMenu);
    menutest::ShownMenu shown;
    shown.show (top, BrevPopupMenu::Options().withTargetScreenArea ({ 100, 100, 0, 0 }));
    auto* window = menutest::topWindow();
    menutest::hover (env, menutest::centreOfRow (*window, 0));
    menutest::hover (env, menutest::centreOfRow (*window, 0), 150);
    auto* computer = window->getSubWindow();
    ASSERT_NE (computer, nullptr);
    menutest::hover (env, menutest::centreOfRow (*computer, 1));
    menutest::setButton (env, true, 300);

    box.reset(); // the owner named by the sub-menu goes; its menu stays open
    menutest::setButton (env, false, 50);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return shown.result != -1; }));
    EXPECT_EQ (shown.result, 2);
}
