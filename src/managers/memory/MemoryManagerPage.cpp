/*
 * Runs the page that shows the computer's cabinets or user files beside one table of the device
 * and queues the work between them. showTable() sets the table in the engine's shared state and
 * refreshes both columns; buttons, keys and drops on the trash then lead to queued operations. The
 * engine is shared because a prompt runs a modal loop in which the page can be deleted: methods
 * that ask hold their own pointer to it. Children are built once in the constructor, before the
 * first showTable(), which uses them untested.
 */
#include "managers/memory/MemoryManagerPage.h"

#include "base/FileKinds.h"
#include "controller/MainTraitement.h"
#include "managers/ManagerPageParts.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerLink.h"
#include "managers/memory/MemoryPageEngine.h"
#include "online/account/FilterThread.h"
#include "online/OnlineThreads.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/Navigator.h"

using namespace memmgr;

namespace
{
using namespace EmbeddedResources;

juce::Image picture (const char* data, int size)
{
    return BrevionAssets::image (data, size);
}

// RX310_PAIR fills this by position, so the order of the fields, four pictures and then their four
// sizes, has to stay in step with the macro. The pointers refer to embedded data and are not
// owned.
struct PicturePair
{
    const char *on, *onDown, *off, *offDown;
    int onSize, onDownSize, offSize, offDownSize;
};

// The stem is pasted into eight resource names: btn_user gives btn_user_on_png,
// btn_user_on_pngSize and so on. A new stem compiles only when the resources have all eight.
#define RX310_PAIR(stem)                                                                                               \
    PicturePair                                                                                                        \
    {                                                                                                                  \
        stem##_on_png, stem##_on_down_png, stem##_off_png, stem##_off_down_png, stem##_on_pngSize,                     \
            stem##_on_down_pngSize, stem##_off_pngSize, stem##_off_down_pngSize                                        \
    }

void setPair (juce::ImageButton& b, const PicturePair& p, bool shown)
{
    const auto normal = shown ? picture (p.on, p.onSize) : picture (p.off, p.offSize);
    const auto down = shown ? picture (p.onDown, p.onDownSize) : picture (p.offDown, p.offDownSize);
    // The first flag keeps the button's size as the layout set it, and the pictures are scaled to
    // fit. Hovering shows the normal picture again. The last 0.0f makes the whole rectangle react
    // to the mouse, transparent pixels included.
    b.setImages (false, true, true, normal, 1.0f, juce::Colours::transparentWhite, normal, 1.0f,
                 juce::Colours::transparentWhite, down, 1.0f, juce::Colours::transparentWhite, 0.0f);
}

} // namespace

// The search runs over the full path, ignoring case, so the text "amp" also keeps each impulse
// file inside a folder named "Amps". The lock keeps the text from being replaced while another
// thread reads it; the test of the file's kind needs no lock.
bool MemoryManagerPage::UserFileFilter::isFileSuitable (const juce::File& file) const
{
    if (! filekinds::isUserImpulseFile (file))
        return false;
    const juce::ScopedLock sl (mLock);
    return mSearch.isEmpty() || file.getFullPathName().containsIgnoreCase (mSearch);
}

void MemoryManagerPage::UserFileFilter::setSearchText (const juce::String& text)
{
    const juce::ScopedLock sl (mLock);
    mSearch = text;
}

// Both pointers may be null: the page then makes the family's own cabinet source and the prompts
// that open windows. The controller, however, has to exist already, as it is used without a test.
MemoryManagerPage::MemoryManagerPage (const Family& family, std::shared_ptr<MemoryPrompts> prompts,
                                      std::unique_ptr<LocalCabinetSource> localSource)
    : FrameTimer (static_cast<juce::Component&> (*this)), mFamily (family), mLocalSource (std::move (localSource))
{
    auto& c = *MainTraitement::getInstance();
    if (mLocalSource == nullptr)
        mLocalSource = mFamily.lumo ? createFilteredCabinetSource (*c.localFilterThread(), onlineThreads().filter)
                                    : createListedCabinetSource();
    mEngine = std::make_shared<MemoryPageEngine> (*this, prompts != nullptr ? prompts : createWindowMemoryPrompts());
    mScaleFactor = c.guiSize();
    BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
    mCaptionFace = BrevionAssets::typeface (BrevionAssets::Face::sans);
    mLcdFace = BrevionAssets::typeface (BrevionAssets::Face::display);

    managerparts::addPagePictures (*this, mLcdImage, mDragDropImage, mTrashImage,
                                   picture (dragdrop4_png, dragdrop4_pngSize));

    auto caption = [this] (std::unique_ptr<juce::Label>& slot, const char* name, const juce::String& text)
    {
        slot = std::make_unique<juce::Label> (name, text);
        managerparts::setUpCaption (*slot, mCaptionFace);
        addAndMakeVisible (*slot);
    };
    caption (mLocalListLabel, "Local list label", "Local Kestrune cabinets : 0/0");
    caption (mSelectedFilesLabel, "Selected files label", "Selected files: 0");
    caption (mBankLabel, "Bank label", "BANK :");
    mBankLabel->setJustificationType (juce::Justification::centredLeft);
    caption (mDeviceLabel, "Brevion device label", c.getDeviceTitle());
    caption (mEmptySlotsLabel, "Empty slots label", emptySlotsText (0));
    caption (mFileProgressLabel, "File progress label", mFamily.lumo ? juce::String() : juce::String ("File Progress"));
    caption (mTotalProgressLabel, "Total progress label", "Total Progress");
    caption (mRemainingTimeLabel, "Remaining time label", {});
    // On this layout the two texts stand on either side of the bar, so each is aligned towards it:
    // the total progress ends at 562 before the bar at 570, and the remaining time starts at 1030
    // behind the bar's end at 1020.
    if (! mFamily.lumo)
    {
        mRemainingTimeLabel->setJustificationType (juce::Justification::centredLeft);
        mTotalProgressLabel->setJustificationType (juce::Justification::centredRight);
    }

    mActionLabel = std::make_unique<juce::Label> ("Action", juce::String());
    mActionLabel->setFont (juce::Font (mLcdFace));
    mActionLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mActionLabel->setJustificationType (juce::Justification::centred);
    // A word too wide for the label is squeezed to 85 percent of its width before it is cut short.
    mActionLabel->setMinimumHorizontalScale (0.85f);
    addAndMakeVisible (*mActionLabel);

    mCloseButton = std::make_unique<juce::ImageButton> ("Close button");
    const auto quit = picture (btn_quit_png, btn_quit_pngSize);
    const auto quitPressed = picture (btn_quit_pressed_png, btn_quit_pressed_pngSize);
    mCloseButton->setImages (false, true, true, quit, 1.0f, juce::Colours::transparentWhite, quit, 1.0f,
                             juce::Colours::transparentWhite, quitPressed, 1.0f, juce::Colours::transparentWhite, 0.0f);
    mCloseButton->setTooltip (mFamily.lumo ? "Quit the Memory Manager" : "Quit the memory manager");
    mCloseButton->addListener (this);
    addAndMakeVisible (*mCloseButton);

    mCabinetsButton = std::make_unique<juce::ImageButton> ("Cabinets button");
    mCabinetsButton->setTooltip ("Manage your Kestrune cabinets");
    mCabinetsButton->addListener (this);
    addAndMakeVisible (*mCabinetsButton);
    const int userTables = mFamily.queue.userTables;
    // Button k belongs to table k + 1, because table 0 is the cabinets. The tooltip counts banks
    // from 0, so "Bank 0" is table 1.
    for (int k = 0; k < userTables; ++k)
    {
        auto* b = mBankButtons.add (new juce::ImageButton ("User table " + juce::String (k)));
        b->setTooltip (mFamily.lumo ? "Manage your user impulse responses (Bank " + juce::String (k) + ")"
                                    : juce::String ("Manage your user impulse responses"));
        b->addListener (this);
        addAndMakeVisible (b);
    }

    // The search field, its clear button and the toggles exist only under this condition.
    // Elsewhere the field is tested for null, and the toggle array may be empty.
    if (auto* filter = mLocalSource->filter(); filter != nullptr && mFamily.lumo)
    {
        mSearchField = std::make_unique<juce::TextEditor> ("Search Field");
        mSearchField->setTooltip ("Search (Ctrl + F)");
        mSearchField->setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colour (0xff808080));
        // The filter keeps its search text between openings of the page.
        mSearchField->setText (filter->getSearchText(), false);
        mSearchField->addListener (this);
        addAndMakeVisible (*mSearchField);
        mClearSearchButton = std::make_unique<BrevionDrawableButton> ("clear Button");
        mClearSearchButton->addListener (this);
        addAndMakeVisible (*mClearSearchButton);
        // The order of the entries matters: buttonClicked() and child() tell the toggles apart by
        // their index, 0 to 3.
        const struct
        {
            const char* name;
            bool shown;
        } toggles[] = { { "Guitar", filter->getCategoryFilter (CabinetGuitar) },
                        { "Bass", filter->getCategoryFilter (CabinetBass) },
                        { "Brevion", filter->getLocationFilter (LocationDevice) },
                        { "Computer", filter->getLocationFilter (LocationComputer) } };
        for (const auto& toggle : toggles)
        {
            auto* t = mFilterToggles.add (new juce::ToggleButton (toggle.name));
            // Drawn black like "Guitar", whatever the skin's default.
            t->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
            // The stored state is put back without a notification, so opening the page does not
            // start a filter run for each toggle.
            t->setToggleState (toggle.shown, juce::dontSendNotification);
            t->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            t->addListener (this);
            addAndMakeVisible (t);
        }
        setClearSearchLook();
    }

    // The tree view flag makes the browser's display component a juce::FileTreeComponent, which is
    // what tree() casts it to.
    const int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectDirectories
                             | juce::FileBrowserComponent::canSelectMultipleItems
                             | juce::FileBrowserComponent::useTreeView;
    mFileBrowser = std::make_unique<juce::FileBrowserComponent> (browserFlags, c.userImpulsesFolder(),
                                                                 &mBrowserListFilter, nullptr);
    if (auto* t = tree())
    {
        // This text stands only until useSelection() replaces it with the indexes of the selected
        // files.
        t->setDragAndDropDescription ("DragAndDrop");
        mUserFiles = std::make_unique<UserFileTree> (*t, mUserFileFilter);
        mUserFiles->showRoot (mFileBrowser->getRoot());
    }
    mFileBrowser->setFilenameBoxLabel ({});
    mFileBrowser->addListener (this);
    showPathAsTooltip (c.userImpulsesFolder());
    // The browser is added hidden; showTable() decides whether it or the local list is seen.
    addChildComponent (*mFileBrowser);

    mLocalList = std::make_unique<BrevionListBox> (false, false, false, false, -1);
    mLocalList->setMultipleSelectionEnabled (true);
    mLocalList->addListener (this);
    // A Lumo cabinet row shows its description and picture through its info button.
    mLocalList->mShowInfoButtons = mFamily.lumo;
    addAndMakeVisible (*mLocalList);

    // Rows dropped onto a row are recorded too: they move to its place.
    mDeviceList = std::make_unique<BrevionListBox> (true, true, true, true, -1);
    mDeviceList->setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    mDeviceList->setOutlineThickness (1);
    mDeviceList->setMultipleSelectionEnabled (true);
    // The page listens to the list's keys so that keyPressed() can tell by the origin that Delete
    // was pressed there.
    mDeviceList->addKeyListener (this);
    addAndMakeVisible (*mDeviceList);
    // Listening to the page itself as well lets Ctrl + F work when the focus is outside the device
    // list.
    if (mFamily.lumo)
        addKeyListener (this);

    // The bar keeps a reference to mProgress and reads it by itself, so changing that value is
    // enough to move it.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    addChildComponent (*mProgressBar);
    for (auto* l : { mFileProgressLabel.get(), mTotalProgressLabel.get(), mRemainingTimeLabel.get() })
        l->setVisible (false);

    setLookAndFeel (BrevionLookAndFeel::getInstance());
    if (mFamily.lumo)
    {
        // The info bubbles' white text needs their dark ground; both stay on the shared look.
        auto* look = BrevionLookAndFeel::getInstance();
        look->setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::white.withAlpha ((juce::uint8) 230));
        look->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff0e345a));
    }
    // A change of size calls resized(), which uses the lists, the browser and the labels, so this
    // has to come after they are made.
    setSize ((int) (designWidth * mScaleFactor), (int) (designHeight * mScaleFactor));
    mOpenedAt = (juce::int64) juce::Time::getMillisecondCounter();
    // Read first: a table already here starts the file's write at once.
    mOpenedForJob = c.fileToInstall().existsAsFile() || c.launchMode() != 0;
    fileToInstallFirstTable();
    listCabinetFolder();
    // For the cabinets, showTable() built the local rows before it filled the device list. This
    // second pass marks them against the names that are in the device list now.
    refreshLocalList();
    queueState().tickMs = idleTickMs;
    startTimer (idleTickMs);
}

MemoryManagerPage::~MemoryManagerPage()
{
    stopTimer();
    mLocalSource.reset(); // no thread reaches this page after this
    mUserFiles.reset();
    // A factory install the page leaves with its queue (a lost device, or a
    // link that starts again): the message says what was not written and what
    // this computer lacks, and the install is over, with the manager it asked
    // for, so the device's return never writes what the message said was not.
    const bool installLeft = mLaunchQueued;
    // Missing cabinets matter only for an install that is being left; otherwise the engine gets an
    // empty list.
    const bool shortInstallLeft = installLeft && ! mLaunchMissing.isEmpty();
    // The engine can outlive the page, since a method waiting in a prompt may still hold it, so it
    // has to be told that its page is going.
    mEngine->pageGone (shortInstallLeft ? juce::StringArray (texts::factoryCabinetsMissing (mLaunchMissing))
                                        : juce::StringArray());
    if (mDeviceList != nullptr)
        mDeviceList->removeKeyListener (this);
    removeKeyListener (this);
    if (mFileBrowser != nullptr)
        mFileBrowser->removeListener (this);
    // Leaving the RX page drops a file still waiting for installation, while the Lumo page leaves
    // it with the controller.
    if (auto* c = MainTraitement::getInstance(); c != nullptr && ! mFamily.lumo)
        c->setFileToInstall (juce::File());
    if (auto* c = MainTraitement::getInstance(); c != nullptr && installLeft)
    {
        // Mode 0 is what the constructor reads as no launch job, so the next page opens without
        // one.
        c->setLaunchMode (0);
        navigator().requestManager (ViewMemoryManager, false);
    }
    // The look is shared and outlives the page, so the page lets go of it before its own parts are
    // destroyed.
    setLookAndFeel (nullptr);
}

MemoryQueueState& MemoryManagerPage::queueState()
{
    return mEngine->state;
}
DeviceWrite MemoryManagerPage::runningWrite() const
{
    return memmgr::describeRunningWrite (mEngine->state);
}
int MemoryManagerPage::shownTable() const
{
    return mEngine->state.shownTable;
}

// The result is null without a browser or when its display component is not a tree, so callers
// test it.
juce::FileTreeComponent* MemoryManagerPage::tree() const
{
    return mFileBrowser != nullptr ? dynamic_cast<juce::FileTreeComponent*> (mFileBrowser->getDisplayComponent())
                                   : nullptr;
}

// Shows the table a waiting file belongs to; the write itself is started by refreshDeviceList(),
// which showTable() calls. Without a file, or with a cabinet package, that is table 0. For a user
// file, suppose table 1 has been received and is full and table 2 has room: the first turn queues
// nothing and goes on, and the second finds the slot and ends the loop.
void MemoryManagerPage::fileToInstallFirstTable()
{
    auto& c = *MainTraitement::getInstance();
    const auto file = c.fileToInstall();
    mInstallPending = file.existsAsFile();
    if (! mInstallPending || isCabinetPackage (file))
    {
        showTable (0);
        return;
    }
    // The first user table with room takes the file; the last one tried stays.
    // A table not received yet is not full: the file waits for it there.
    for (int t = 1; t <= mFamily.queue.userTables; ++t)
    {
        showTable (t);
        if (queueState().autoQueued || ! mShownTableReceived)
            break;
    }
}

void MemoryManagerPage::setTableButtonImages()
{
    const int table = shownTable();
    setPair (*mCabinetsButton, RX310_PAIR (btn_cabmic), table == 0);
    if (! mFamily.lumo)
    {
        setPair (*mBankButtons[0], RX310_PAIR (btn_user), table == 1);
        return;
    }
    // The array has four entries, one per bank, so this family must not have more than four user
    // tables. Table 3 lights the button at index 2, btn_user_two.
    const PicturePair banks[] = { RX310_PAIR (btn_user_zero), RX310_PAIR (btn_user_one), RX310_PAIR (btn_user_two),
                                  RX310_PAIR (btn_user_three) };
    for (int k = 0; k < mBankButtons.size(); ++k)
        setPair (*mBankButtons[k], banks[k], table == k + 1);
}

// Switches both columns to a table. It is also called for the table already shown, so the steps
// that carry the search text across run only when the view really changes between cabinets and
// user files.
void MemoryManagerPage::showTable (int table)
{
    auto& state = queueState();
    const bool wasCabinets = state.shownTable == 0;
    // A number outside the family's tables is clamped: with one user table, asking for 3 shows
    // table 1.
    state.shownTable = juce::jlimit (0, mFamily.queue.userTables, table);
    const bool cabinets = state.shownTable == 0;
    setTableButtonImages();
    mFileBrowser->setVisible (! cabinets);
    mLocalList->setVisible (cabinets);
    for (auto* t : mFilterToggles)
        t->setVisible (cabinets);
    if (cabinets)
    {
        mLocalListLabel->setTooltip ("Path : " + gCabinetsFolder.getFullPathName());
        // The field may have been edited while a user table was shown, when its text went to the
        // file filter only.
        if (! wasCabinets && mSearchField != nullptr)
            applySearchText();
        refreshLocalList();
    }
    else
    {
        mLocalListLabel->setText ("Local user files", juce::dontSendNotification);
        mLocalListLabel->setTooltip ({});
        if (wasCabinets && mUserFiles != nullptr)
        {
            // The search field may have changed while the cabinets showed.
            if (mSearchField != nullptr)
                mUserFileFilter.setSearchText (mSearchField->getText());
            mUserFiles->applyFilter();
            mUserFiles->reread();
        }
        // The label counts the files selected in the tree from here on, no longer the rows of the
        // cabinet list.
        selectionChanged();
    }
    // The search field's place depends on the table shown, so the layout is run although the page
    // keeps its size.
    resized();
    // This comes last because it can start the queue for a waiting file, which needs the new table
    // already set.
    refreshDeviceList();
}

// Rebuilds the device column from the controller's copy of the shown table, then starts the write
// of a waiting file if that table has room. The old selection is dropped, because its row numbers
// refer to the old contents.
void MemoryManagerPage::refreshDeviceList()
{
    auto& c = *MainTraitement::getInstance();
    auto& state = queueState();
    const int table = state.shownTable;
    auto& list = *mDeviceList;
    list.deselectAllRows();
    // Taking the larger value keeps the time from falling back to 0 when there is no receiver to
    // read it from.
    state.tableSeen = juce::jmax (state.tableSeen, memlink::readFlags().tableTime[table]);
    // Read before the table: the receive side sets it after taking a table over.
    mShownTableReceived = c.memoryTableReceived (table);

    // A copy of the table: the receive thread writes the controller's bytes.
    DeviceListContents contents;
    if (table == 0)
    {
        const int slots = mFamily.queue.cabinetSlots;
        // The snapshots stay in local variables so that the pointer taken from them remains valid
        // until the bytes are copied. With 32 slots of 217 bytes, 6944 bytes are copied.
        const auto lumoShown = c.lumoCabinetTable().snapshot();
        const auto rxShown = c.rxCabinetTable().snapshot();
        const auto* from = mFamily.lumo ? lumoShown->data() : rxShown->data();
        std::vector<uint8_t> copy (from, from + (size_t) slots * cabinetRecordBytes);
        contents = buildCabinetList (copy.data(), slots);
    }
    else
    {
        // Tables 1 to 3 map to banks 0 to 2, and table 4 to bank 3. A bank takes 96 * 128 = 12288
        // bytes, so table 3 starts at byte 24576.
        const int bank = table >= 1 && table <= 3 ? table - 1 : 3;
        const auto shown = c.userImpulseTable().snapshot();
        const auto* from = shown->data() + (size_t) bank * userBankBytes;
        // A whole bank is copied, and the family's slot count then limits how much of it becomes
        // rows.
        std::vector<uint8_t> copy (from, from + (size_t) userBankBytes);
        contents = buildUserList (copy.data(), mFamily.queue.userSlots);
    }
    list.setNumSlots (mFamily.queue.capacity (table));
    list.mItems = contents.rows;
    list.mUsedSlots = contents.numEntries;
    mNumEmptySlots = contents.numEmptySlots;
    mFirstFreeSlot = contents.firstFree;
    mEmptySlotsLabel->setText (emptySlotsText (mNumEmptySlots), juce::dontSendNotification);
    list.mTargetRows.clear();
    list.updateContent();
    list.repaint();

    // The write waits until the table has been received, has a free slot (a negative number means
    // none) and no queue runs. If one condition fails, the file stays pending and the next refresh
    // tries again.
    if (mInstallPending && mShownTableReceived && mFirstFreeSlot >= 0 && ! state.isRunning())
    {
        startQueue (state, { planInstall (c.fileToInstall(), mFirstFreeSlot, table == 0) }, true);
        // The plan already holds the file, so both marks of it are cleared; left standing, they
        // would queue the same file again at the next refresh.
        mInstallPending = false;
        c.setFileToInstall (juce::File());
        list.mInsertMode = false;
        list.mDropped = false;
    }
}

// Rebuilds the cabinet column and keeps the user's selection. While a user table is shown the
// column is not rebuilt, as showTable() does that when the cabinets come back.
void MemoryManagerPage::refreshLocalList()
{
    auto& c = *MainTraitement::getInstance();
    auto& list = *mLocalList;
    if (shownTable() != 0)
    {
        // The RX column shows the browser: its hidden rows go, its labels stay.
        if (! mFamily.lumo && ! list.mItems.isEmpty())
        {
            list.mItems.clearQuick();
            list.mUsedSlots = 0;
            list.updateContent();
        }
        return;
    }
    // Placeholder rows stand for no entry, so their names must not mark a local cabinet as being
    // in the device.
    juce::StringArray deviceNames;
    for (const auto& row : mDeviceList->mItems)
        if (row.mKind != ItemPlaceholder)
            deviceNames.add (row.mName);
    // The filters re-run behind the user's back (a table read, a new listing):
    // the selection follows its cabinets to their new rows.
    juce::Array<juce::File> selected;
    for (const auto& row : list.getSelectedItems())
        selected.add (row.mFile);
    const int launchMode = c.launchMode();
    const int type = c.deviceType();
    // The device type is used as an index into the factory lists, so a type outside them falls
    // through to the usual rows.
    if (! mFamily.lumo && (launchMode == 1 || launchMode == 3)
        && juce::isPositiveAndBelow (type, (int) c.factoryCabinetLists().size()))
    {
        // Installing the factory set: the RX list shows the set's cabinets found on the computer.
        list.mItems.clearQuick();
        // Cabinets of the set that the computer lacks come back with an empty file and are left
        // out, because there is nothing to show or drag.
        for (const auto& row :
             factorySetRows (onlineThreads().cxrList.getCabinets(), c.factoryCabinetLists()[(size_t) type]))
            if (row.mFile != juce::File())
                list.mItems.add (row);
    }
    else
        list.mItems = mLocalSource->rows (deviceNames);
    list.mUsedSlots = list.mItems.size();

    // A file handed over by another view is shown selected.
    int toSelect = -1;
    if (mInstallPending && c.fileToInstall().existsAsFile())
        for (int i = 0; i < list.mItems.size(); ++i)
            if (list.mItems.getReference (i).mFile == c.fileToInstall())
                toSelect = i;

    auto count = "Local Kestrune cabinets : " + juce::String (list.mItems.size());
    // The second number is the size of the whole listing: 12 cabinets passing the filters out of
    // 40 read "12/40".
    if (mFamily.lumo)
        count << "/" << onlineThreads().cxrList.getNumCabinets();
    mLocalListLabel->setText (count, juce::dontSendNotification);
    mLocalListLabel->setTooltip ("Path : " + gCabinetsFolder.getFullPathName());
    list.mTargetRows.clear();
    list.updateContent();
    // A waiting file takes precedence over the earlier selection. The first true keeps the list
    // from scrolling, the second deselects the other rows.
    if (toSelect >= 0)
        list.selectRow (toSelect, true, true);
    else if (! selected.isEmpty())
    {
        // Rows are found again by file, not by number: cabinets selected at rows 2 and 5 that now
        // stand at 3 and 4 give the set { 3, 4 }. One that is no longer listed drops out.
        juce::SparseSet<int> rows;
        for (int i = 0; i < list.mItems.size(); ++i)
            if (selected.contains (list.mItems.getReference (i).mFile))
                rows.addRange ({ i, i + 1 });
        list.setSelectedRows (rows, juce::dontSendNotification);
    }
    // The selection may have been set without a notification, so the count is written here instead
    // of by listBoxSelectionChanged().
    mSelectedFilesLabel->setText ("Selected files: " + juce::String (list.getNumSelectedRows()),
                                  juce::dontSendNotification);
    list.repaint();
}

void MemoryManagerPage::confirmEraseSelection()
{
    // The question runs a modal loop, in which a lost device deletes the page.
    const auto engine = mEngine;
    juce::Component::SafePointer<MemoryManagerPage> self (this);
    mDeviceList->mTargetRows.clear();
    // The state and the prompts are reached through the local engine pointer, so these references
    // stay valid even if the page goes while the question is open.
    const bool queued =
        confirmErase (engine->state, mDeviceList->getSelectedItems(), shownTable() == 0, engine->prompts());
    // From here on members are touched, which needs a living page.
    if (self == nullptr)
        return;
    if (queued)
    {
        mDeviceList->mInsertMode = false;
        mDeviceList->mDropped = false;
        mDeviceList->deselectAllRows();
    }
}

// Finds out by comparing pointers which child was clicked. The branches return early, so the
// toggles at the end are reached only by a button that matched nothing before.
void MemoryManagerPage::buttonClicked (juce::Button* b)
{
    if (b == mCloseButton.get())
    {
        abandonFactoryInstall();
        mCloseCover.close (navigator(), ViewMemoryManager);
        return;
    }
    if (b == mCabinetsButton.get())
    {
        showTable (0);
        return;
    }
    for (int k = 0; k < mBankButtons.size(); ++k)
        if (b == mBankButtons[k])
        {
            showTable (k + 1);
            return;
        }
    if (b == mClearSearchButton.get())
    {
        // The steps of textEditorTextChanged() are carried out here directly, so the icon, the
        // layout and the filter follow without relying on a change message from clear().
        mSearchField->clear();
        mSearchField->repaint();
        setClearSearchLook();
        resized();
        applySearchText();
        return;
    }
    // The cast serves only to compare the pointer with the stored toggles; for another kind of
    // button the index is -1 and nothing happens.
    const int toggle = mFilterToggles.indexOf (static_cast<juce::ToggleButton*> (b));
    if (auto* filter = mLocalSource->filter(); toggle >= 0 && filter != nullptr)
    {
        const bool on = b->getToggleState();
        // Guitar and Bass are categories, Brevion and Computer locations.
        if (toggle < 2)
            filter->setCategoryFilter (toggle == 0 ? CabinetGuitar : CabinetBass, on);
        else
            filter->setLocationFilter (toggle == 2 ? LocationDevice : LocationComputer, on);
        // The run ends on the filter's thread, and the new rows arrive later through the source's
        // poll().
        filter->startFiltering (1);
    }
}

// Chooses the button's picture by whether the field holds text. Its size and place depend on the
// same thing, so callers run resized() afterwards.
void MemoryManagerPage::setClearSearchLook()
{
    if (mClearSearchButton == nullptr)
        return;
    const bool empty = mSearchField->isEmpty();
    const auto look =
        empty ? picture (loupe_grey_png, loupe_grey_pngSize) : picture (remove_line4_2_png, remove_line4_2_pngSize);
    mClearSearchButton->setTwoImages (look, look);
}

// Gives the text to the filter of the visible column only: at once to the file tree, or to the
// local filter for a run on its thread. The other column catches up in showTable(). The search
// field must exist, which callers make sure of.
void MemoryManagerPage::applySearchText()
{
    const auto text = mSearchField->getText();
    if (shownTable() != 0)
    {
        mUserFileFilter.setSearchText (text);
        if (mUserFiles != nullptr)
            mUserFiles->applyFilter();
        return;
    }
    if (auto* filter = mLocalSource->filter())
    {
        filter->setSearchText (text);
        filter->startFiltering (1);
    }
}

void MemoryManagerPage::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != mSearchField.get())
        return;
    setClearSearchLook();
    resized();
    applySearchText();
}

bool MemoryManagerPage::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS. Without a search field the
    // key is passed on.
    if (mSearchField != nullptr && key == juce::KeyPress ('f', juce::ModifierKeys::commandModifier, 0))
    {
        mSearchField->selectAll();
        mSearchField->grabKeyboardFocus();
        return true;
    }
    // Delete erases only when it was pressed in the device list, so the same key in the search
    // field or elsewhere on the page does not ask to erase slots.
    if (key == juce::KeyPress (juce::KeyPress::deleteKey) && origin == mDeviceList.get())
    {
        confirmEraseSelection();
        return true;
    }
    return false;
}

void MemoryManagerPage::selectionChanged()
{
    useSelection (mUserFiles != nullptr ? mUserFiles->selectedFiles() : juce::Array<juce::File>());
}

// Turns the tree's selection into the list of files a drag carries. Files are taken as they are, a
// folder is replaced by its impulse files, and entries of another kind are skipped.
void MemoryManagerPage::useSelection (const juce::Array<juce::File>& selection)
{
    auto& c = *MainTraitement::getInstance();
    mSelectedUserFiles.clear();
    auto add = [this] (const juce::File& f)
    {
        BrevionListItem item;
        item.mName = f.getFileName();
        item.mKind = ItemNameOnly;
        item.mFile = f;
        mSelectedUserFiles.add (item);
    };
    for (const auto& f : selection)
    {
        // Selecting the root folder itself ends the walk without adding its contents, so if it
        // comes first the label reads 0.
        if (f.getFullPathName().equalsIgnoreCase (c.userImpulsesFolder().getFullPathName()))
        {
            mSelectedFilesLabel->setText ("Selected files: " + juce::String (mSelectedUserFiles.size()),
                                          juce::dontSendNotification);
            return;
        }
        if (filekinds::isUserImpulseFile (f))
            add (f);
        else if (f.isDirectory())
        {
            auto files = filekinds::childFiles (f, filekinds::isUserImpulseFile);
            // Sorting gives a folder's files a fixed order, whatever order the file system lists
            // them in.
            files.sort();
            for (const auto& child : files)
                add (child);
        }
    }
    // The drag text holds indexes into mSelectedUserFiles, not paths: three files give "0 1 2".
    // The array and the text therefore have to change together.
    juce::StringArray tokens;
    for (int i = 0; i < mSelectedUserFiles.size(); ++i)
        tokens.add (juce::String (i));
    if (auto* t = tree())
        t->setDragAndDropDescription (tokens.joinIntoString (" "));
    mSelectedFilesLabel->setText ("Selected files: " + juce::String (mSelectedUserFiles.size()),
                                  juce::dontSendNotification);
}

void MemoryManagerPage::listCabinetFolder()
{
    // The time is noted on each look, whether or not the folder changed, so the pause before the
    // next one counts from here.
    mCabinetFolderLookedAt = juce::Time::getMillisecondCounter();
    onlineThreads().cxrList.listIfFolderChanged();
}

void MemoryManagerPage::browserRootChanged (const juce::File& newRoot)
{
    // useSelection() compares against this folder to recognise the root, so it has to follow the
    // browser.
    MainTraitement::getInstance()->setUserImpulsesFolder (newRoot);
    if (mUserFiles != nullptr)
        mUserFiles->showRoot (newRoot);
    showPathAsTooltip (newRoot);
}

void MemoryManagerPage::showPathAsTooltip (const juce::File& folder)
{
    // The path box is the browser's one combo box child.
    for (auto* child : mFileBrowser->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            box->setTooltip (folder.getFullPathName());
}

void MemoryManagerPage::listBoxSelectionChanged (int)
{
    mSelectedFilesLabel->setText ("Selected files: " + juce::String (mLocalList->getNumSelectedRows()),
                                  juce::dontSendNotification);
}

// The bounds are in the page's coordinates, like the mouse position the drag methods compare them
// with.
juce::Rectangle<int> MemoryManagerPage::trashArea() const
{
    return mTrashImage->getBounds();
}

void MemoryManagerPage::itemDragMove (const SourceDetails& details)
{
    const bool fromDevice = details.sourceComponent.get() == mDeviceList.get();
    const bool overTrash = trashArea().contains (getMouseXYRelative());
    // The word appears only while device rows are held over the trash; each other move clears it,
    // so it does not linger when the mouse leaves.
    mActionLabel->setText (fromDevice && overTrash ? texts::erase : "", juce::dontSendNotification);
}

void MemoryManagerPage::itemDropped (const SourceDetails& details)
{
    // A drop elsewhere on the page's own ground does nothing.
    if (trashArea().contains (getMouseXYRelative()))
        dropOnTrash (details.sourceComponent.get() == mDeviceList.get());
}

void MemoryManagerPage::dropOnTrash (bool fromDeviceList)
{
    if (fromDeviceList)
    {
        confirmEraseSelection();
        return;
    }
    // The refusal runs a modal loop, in which a lost device deletes the page.
    const auto engine = mEngine;
    const bool cabinets = shownTable() == 0;
    engine->prompts().refuse (cabinets ? texts::eraseCabinetsTitle : texts::eraseUserTitle,
                              cabinets ? "This operation is not possible on local Kestrune cabinets."
                                       : "This operation is not possible on local user files.");
    // After the prompt only the local engine pointer is used, as the page may be gone. The
    // operations are cleared only when no queue runs, so that a running one keeps its jobs.
    if (! engine->state.isRunning())
        engine->state.operations.clear();
}

// Places the children from the family's table at the current scale. It is also called directly
// when the shown table or the search text changes, since both move the search field or its button.
void MemoryManagerPage::resized()
{
    using C = memlayout::Child;
    const float s = mScaleFactor;
    const bool cabinets = shownTable() == 0;
    const int rowHeight = juce::jmax (1, (int) (memlayout::rowHeight * s));
    mDeviceList->setRowHeight (rowHeight);
    mLocalList->setRowHeight (rowHeight);
    mLocalList->setColumnScale (s);
    if (auto* t = tree())
        t->setItemHeight (rowHeight);

    for (const auto& row : memlayout::rows (mFamily.lumo))
    {
        auto* c = child (row.child);
        // A child that was not created is skipped, such as a toggle on a page without a filter.
        if (c == nullptr)
            continue;
        if (row.font > 0)
            setLabelBoundsScaled (static_cast<juce::Label*> (c), row.x, row.y, row.w, row.h, row.font);
        else
            setBoundsScaled (c, row.x, row.y, row.w, row.h);
        // The table holds only the first bank button; the others follow in steps of 140. From 736
        // that gives 876, 1016 and 1156 for banks 1 to 3.
        if (row.child == C::tableButton)
            for (int k = 1; k < mBankButtons.size(); ++k)
                setBoundsScaled (mBankButtons[k], row.x + memlayout::tableButtonStep * k, row.y, row.w, row.h);
    }
    // The toggles take the width of their text and tick box.
    for (auto* t : mFilterToggles)
        t->changeWidthToFitText();
    for (auto* list : { mLocalList.get(), mDeviceList.get() })
        if (auto* viewport = list->getViewport())
        {
            viewport->setSingleStepSizes (0, juce::jmax (1, (int) (memlayout::verticalScrollStep * s)));
            // The scroll bar is three quarters of a row wide: at scale 1 that is 26 * 0.75 = 19.5,
            // cut to 19.
            viewport->setScrollBarThickness (juce::jmax (1, (int) (rowHeight * 0.75f)));
        }
    if (mSearchField != nullptr)
    {
        const auto field = memlayout::searchField (cabinets);
        setTextEditorBoundsScaled (mSearchField.get(), field.x, field.y, field.w, field.h, 18, nullptr);
        const auto clear = memlayout::clearSearchButton (cabinets, mSearchField->isEmpty());
        setBoundsScaled (mClearSearchButton.get(), clear.x, clear.y, clear.w, clear.h);
    }
    // This brings the page back to its design size if something else resized it. When the size
    // already fits, setSize() does not call resized() again, so the recursion ends.
    setSize ((int) (designWidth * s), (int) (designHeight * s));
}

void MemoryManagerPage::paint (juce::Graphics& g)
{
    const float s = mScaleFactor;
    g.fillAll (juce::Colours::white);
    const auto background = picture (background_empty_wide_png, background_empty_wide_pngSize);
    // The whole picture is stretched to the scaled page, whatever its own size in pixels.
    g.drawImage (background, 0, 0, (int) (1553 * s), (int) (700 * s), 0, 0, background.getWidth(),
                 background.getHeight());
    // The white ground the local list and the tree lie on.
    const auto box = memlayout::localBox (mFamily.lumo);
    const juce::Rectangle<float> localBox (box.x * s, box.y * s, box.w * s, box.h * s);
    g.setColour (juce::Colours::white);
    // The fill comes before the outline, or it would cover the outline's inner edge.
    g.fillRect (localBox);
    g.setColour (juce::Colours::black);
    g.drawRect (localBox, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBoldItalic, 36 * s));
    g.drawSingleLineText ("MEMORY MANAGER", (int) (memlayout::titleX * s), (int) (memlayout::titleBaseline * s));
}

// Links the layout table's names to the page's components. The result can be null, which resized()
// tests: a JUCE array gives null for an index past its end, as with the toggles on a page that has
// none.
juce::Component* MemoryManagerPage::child (memlayout::Child c) const
{
    using C = memlayout::Child;
    // There is no default case, so a compiler that checks switches over enums can report a new
    // name that is not handled here.
    switch (c)
    {
    case C::fileProgress: return mFileProgressLabel.get();
    case C::totalProgress: return mTotalProgressLabel.get();
    case C::progressBar: return mProgressBar.get();
    case C::remainingTime: return mRemainingTimeLabel.get();
    case C::bankLabel: return mBankLabel.get();
    case C::actionLabel: return mActionLabel.get();
    case C::lcd: return mLcdImage.get();
    case C::deviceLabel: return mDeviceLabel.get();
    case C::emptySlots: return mEmptySlotsLabel.get();
    case C::cabinetsButton: return mCabinetsButton.get();
    case C::tableButton: return mBankButtons[0];
    case C::closeButton: return mCloseButton.get();
    case C::guitar: return mFilterToggles[0];
    case C::bass: return mFilterToggles[1];
    case C::brevion: return mFilterToggles[2];
    case C::computer: return mFilterToggles[3];
    case C::localList: return mLocalList.get();
    case C::fileBrowser: return mFileBrowser.get();
    case C::localListLabel: return mLocalListLabel.get();
    case C::selectedFiles: return mSelectedFilesLabel.get();
    case C::deviceList: return mDeviceList.get();
    case C::dragDrop: return mDragDropImage.get();
    case C::trash: return mTrashImage.get();
    }
    return nullptr;
}

// The two page classes differ only in the policy and the flag they pass on and in their component
// name. The flag selects the layout, the cabinet source and the search tools in the base class.
LumoImpulseManager::LumoImpulseManager (std::shared_ptr<MemoryPrompts> prompts,
                                        std::unique_ptr<LocalCabinetSource> localSource)
    : MemoryManagerPage ({ lumoMemoryPolicy(), true }, std::move (prompts), std::move (localSource))
{
    setName ("LumoImpulseManager");
}

// The false selects the RX variant in the base class: the plain listing as the default source, no
// search field and a single bank button picture.
RXImpulseManager::RXImpulseManager (std::shared_ptr<MemoryPrompts> prompts,
                                    std::unique_ptr<LocalCabinetSource> localSource)
    : MemoryManagerPage ({ rxMemoryPolicy(), false }, std::move (prompts), std::move (localSource))
{
    setName ("RXImpulseManager");
}
