/*
 * Builds, lays out and paints the preset manager page that both device families share, with the
 * local files on the left and the device's slots on the right. The family passed to the
 * constructor decides the slot capacity, the row kinds, some of the layout and the functions that
 * read and write preset files. The queue state belongs to the engine, which the page holds by
 * shared pointer and reaches through queueState(). A timer started at the end of construction
 * drives the page, and the destructor stops it before anything else.
 */
#include "managers/presets/PresetManagerPage.h"

#include "controller/MainTraitement.h"
#include "managers/ManagerPageParts.h"
#include "managers/presets/PresetEngine.h"
#include "managers/presets/PresetManagerFacts.h"
#include "presets/CurrentPreset.h"
#include "presets/RXPresetTransfer.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
using namespace EmbeddedResources;

juce::Image picture (const char* data, int size)
{
    return BrevionAssets::image (data, size);
}

bool writeLumoFetched (const juce::File& file)
{
    return saveLumoPresetFile (file, true);
}
// Reads the file into a preset of its own and sends that to the slot. If reading fails nothing is
// sent, and the write part of the result keeps its default.
SlotLoadResult sendLumoFile (const juce::File& file, int slot, const juce::String& name)
{
    SlotLoadResult result;
    CurrentPreset preset;
    result.read = loadLumoPresetFile (file, preset);
    // Set after loading, so that the name chosen for the slot replaces whatever the file brought.
    preset.mName = name;
    if (result.read)
        result.write = sendCurrentPresetToDevice (preset, slot);
    return result;
}
bool writeRXFetched (const juce::File& file)
{
    return saveRXPresetFile (file, true);
}
// Unlike the Lumo function, this hands slot and name to the reader and returns that function's
// result as it is.
SlotLoadResult sendRXFile (const juce::File& file, int slot, const juce::String& name)
{
    return readRXPresetFile (file, slot, name);
}

// The values go by position, so they must stay in the order PresetPageFamily takes them: policy,
// Lumo flag, writer, sender.
PresetPageFamily lumoFamily()
{
    return { lumoPresetPolicy(), true, writeLumoFetched, sendLumoFile };
}

PresetPageFamily rxFamily()
{
    return { rxPresetPolicy(), false, writeRXFetched, sendRXFile };
}

} // namespace

bool PresetManagerPage::PresetFileFilter::isFileSuitable (const juce::File& file) const
{
    return presetmgr::isPresetFile (file);
}

// The order matters: the engine comes first because queueState() goes through it, then the
// children, then the size, and the timer last, so that no tick meets a half-built page. Null
// prompts mean the ordinary windows. The controller must already exist, since it is used without a
// check.
PresetManagerPage::PresetManagerPage (const PresetPageFamily& family, std::shared_ptr<PresetPrompts> prompts)
    : FrameTimer (static_cast<juce::Component&> (*this)), mFamily (family)
{
    auto& c = *MainTraitement::getInstance();
    mEngine = std::make_shared<PresetPageEngine> (*this, prompts != nullptr ? prompts : createWindowPresetPrompts());
    mScaleFactor = c.guiSize();
    // The skin lays the file browser out at its own copy of the scale.
    BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
    mCaptionFace = BrevionAssets::typeface (BrevionAssets::Face::sans);
    mLcdFace = BrevionAssets::typeface (BrevionAssets::Face::display);

    managerparts::addPagePictures (*this, mLcdImage, mDragDropImage, mTrashImage,
                                   picture (dragdrop3_png, dragdrop3_pngSize));

    mLocalPresetsLabel = std::make_unique<juce::Label> ("Local Kestrune presets", "Local Kestrune presets");
    managerparts::setUpCaption (*mLocalPresetsLabel, mCaptionFace);
    addAndMakeVisible (*mLocalPresetsLabel);
    mSelectedFilesLabel = std::make_unique<juce::Label> ("Num local cabs selected label", "Selected files: 0");
    managerparts::setUpCaption (*mSelectedFilesLabel, mCaptionFace);
    addAndMakeVisible (*mSelectedFilesLabel);

    mActionLabel = std::make_unique<juce::Label> ("Action", juce::String());
    mActionLabel->setLookAndFeel (BrevionLookAndFeel::getInstance());
    mActionLabel->setFont (juce::Font (mLcdFace));
    mActionLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
    mActionLabel->setColour (juce::Label::outlineColourId, juce::Colours::transparentWhite);
    mActionLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mActionLabel->setJustificationType (juce::Justification::centred);
    mActionLabel->setMinimumHorizontalScale (0.85f);
    addAndMakeVisible (*mActionLabel);

    mTotalProgressLabel = std::make_unique<juce::Label> ("Total progress label", "Total Progress");
    managerparts::setUpCaption (*mTotalProgressLabel, mCaptionFace);
    // Ends where the bar starts, so the bar never covers it.
    mTotalProgressLabel->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (*mTotalProgressLabel);

    mCloseButton = std::make_unique<juce::ImageButton> ("Close button");
    mCloseButton->addListener (this);
    const auto quit = picture (btn_quit_png, btn_quit_pngSize);
    const auto quitPressed = picture (btn_quit_pressed_png, btn_quit_pressed_pngSize);
    mCloseButton->setImages (false, true, true, quit, 1.0f, juce::Colours::transparentWhite, quit, 1.0f,
                             juce::Colours::transparentWhite, quitPressed, 1.0f, juce::Colours::transparentWhite, 0.0f);
    if (mFamily.lumo)
    {
        mCloseButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        mCloseButton->setTooltip ("Quit the Preset Manager");
    }
    addAndMakeVisible (*mCloseButton);

    const int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectDirectories
                             | juce::FileBrowserComponent::canSelectMultipleItems
                             | juce::FileBrowserComponent::useTreeView;
    mFileBrowser =
        std::make_unique<juce::FileBrowserComponent> (browserFlags, c.presetFolder(), &mPresetFileFilter, nullptr);
    setPathBoxTooltip (c.presetFolder().getFullPathName());
    BrevionLookAndFeel::getInstance()->setColour (juce::DirectoryContentsDisplayComponent::highlightColourId,
                                                  juce::Colours::lightblue);
    if (auto* t = tree())
        t->setDragAndDropDescription ("DragAndDrop");
    // The box label and the selection are settled before the page becomes a listener, so these
    // first changes do not reach selectionChanged().
    mFileBrowser->setFilenameBoxLabel ({});
    mFileBrowser->deselectAllFiles();
    mFileBrowser->addListener (this);
    addAndMakeVisible (*mFileBrowser);

    mDeviceList = std::make_unique<BrevionListBox> (true, true, false, true, mFamily.queue.capacity);
    mDeviceList->setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    mDeviceList->setOutlineThickness (1);
    mDeviceList->setMultipleSelectionEnabled (true);
    // Provisional: resized() replaces it with 26 design units times the scale.
    mDeviceList->setRowHeight (16);
    mDeviceList->addKeyListener (this);
    addAndMakeVisible (*mDeviceList);

    // The bar keeps a reference to mProgress and reads it by itself, so the value must live as
    // long as the bar.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    addAndMakeVisible (*mProgressBar);
    mDeviceLabel = std::make_unique<juce::Label> ("Brevion device label", "Brevion");
    managerparts::setUpCaption (*mDeviceLabel, mCaptionFace);
    mDeviceLabel->setText (c.getDeviceTitle(), juce::dontSendNotification);
    addAndMakeVisible (*mDeviceLabel);

    mProgressBar->setVisible (false);
    mTotalProgressLabel->setVisible (false);
    // With true, events of all nested children arrive as well; mouseDrag() and mouseUp() rely on
    // this to follow a drag that began on a device row.
    addMouseListener (this, true);
    setLookAndFeel (BrevionLookAndFeel::getInstance());
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());

    // Calls resized() at once, which uses the children mostly without null checks, so all of them
    // have to exist by now.
    setSize ((int) (designWidth * mScaleFactor), (int) (designHeight * mScaleFactor));
    refreshDeviceList();
    // The state holds the period the timer really runs at; the two are set together so that they
    // agree.
    queueState().tickMs = presetmgr::idleTickMs;
    startTimer (presetmgr::idleTickMs);
}

// The timer stops first, so no tick runs during the teardown. The engine is told next, while the
// children still exist, because another holder of the shared pointer can keep it alive after the
// page. The listeners and the shared look-and-feel are detached before the members are destroyed.
PresetManagerPage::~PresetManagerPage()
{
    stopTimer();
    mEngine->pageGone();
    removeMouseListener (this);
    if (mDeviceList != nullptr)
        mDeviceList->removeKeyListener (this);
    if (mFileBrowser != nullptr)
        mFileBrowser->removeListener (this);
    mActionLabel->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

const PresetQueueState& PresetManagerPage::queueState() const
{
    return mEngine->state;
}
PresetQueueState& PresetManagerPage::queueState()
{
    return mEngine->state;
}
DeviceWrite PresetManagerPage::runningWrite() const
{
    return presetmgr::describeRunningWrite (queueState());
}

// Null before the browser exists or if its display is not a tree, so callers check the result. The
// useTreeView flag in the constructor is what makes it a tree.
juce::FileTreeComponent* PresetManagerPage::tree() const
{
    return mFileBrowser != nullptr ? dynamic_cast<juce::FileTreeComponent*> (mFileBrowser->getDisplayComponent())
                                   : nullptr;
}

// The browser keeps its path box to itself: it is its one combo box child.
void PresetManagerPage::setPathBoxTooltip (const juce::String& text)
{
    for (auto* child : mFileBrowser->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            box->setTooltip (text);
}

// Rebuilds the rows from the controller's names, one for each slot in rising order, so a row's
// index is also its slot number.
void PresetManagerPage::refreshDeviceList()
{
    auto& c = *MainTraitement::getInstance();
    auto& list = *mDeviceList;
    list.mItems.clearQuick();
    for (int slot = 0; slot < list.mNumSlots; ++slot)
    {
        BrevionListItem row;
        row.mName = c.getPresetName (slot);
        row.mSlot = slot;
        if (mFamily.lumo)
        {
            row.mKind = ItemWithMode;
            // Any nonzero value becomes 1, so a Lumo row holds 0 or 1; RX rows get -1, which no
            // Lumo row has.
            row.mSimulationMode = c.presetArcade (slot) != 0 ? 1 : 0;
        }
        else
        {
            row.mKind = ItemDetailed;
            row.mSimulationMode = -1;
        }
        list.mItems.add (row);
    }
    list.mUsedSlots = list.mItems.size();
    list.mTargetRows.clear();
    // updateContent() deals with a changed number of rows; the repaint shows new names when the
    // number stayed the same.
    list.updateContent();
    list.repaint();
}

void PresetManagerPage::resized()
{
    const float s = mScaleFactor;
    if (auto* t = tree())
        t->setItemHeight ((int) (26 * s));
    if (mFamily.lumo)
        setBoundsScaled (mFileBrowser.get(), 146, 216, 448, 368);
    else
        mFileBrowser->setBounds ((int) (146 * s), (int) (220 * s), (int) (448 * s), (int) (360 * s));

    const int rowHeight = (int) (26 * s);
    // At a very small scale the cut-off height would be 0, so a row keeps at least one pixel.
    mDeviceList->setRowHeight (juce::jmax (1, rowHeight));
    setBoundsScaled (mDeviceList.get(), 960, 220, 440, mFamily.lumo ? 366 : 362);
    if (auto* viewport = mDeviceList->getViewport())
    {
        // A single scroll step is 8 design units on the Lumo page and one whole row on the RX
        // page. The bar is three quarters of a row thick: a row of 26 gives 19.
        viewport->setSingleStepSizes (0, mFamily.lumo ? (int) (8 * s) : rowHeight);
        viewport->setScrollBarThickness (juce::jmax (1, (int) (rowHeight * 0.75)));
    }

    // Design bounds of the other children; a font height > 0 marks a label.
    const struct
    {
        juce::Component* child;
        int x, y, w, h, fontHeight;
    } boxes[] = {
        { mCloseButton.get(), 1400, 96, 60, 26, 0 },          { mLocalPresetsLabel.get(), 146, 128, 450, 48, 30 },
        { mSelectedFilesLabel.get(), 146, 168, 450, 48, 26 }, { mDeviceLabel.get(), 960, 128, 450, 48, 30 },
        { mActionLabel.get(), 684, 227, 190, 30, 26 },        { mTotalProgressLabel.get(), 300, 632, 262, 48, 24 },
        { mProgressBar.get(), 570, 642, 450, 30, 0 },         { mLcdImage.get(), 680, 224, 198, 36, 0 },
        { mDragDropImage.get(), 723, 300, 112, 112, 0 },      { mTrashImage.get(), 729, 460, 96, 96, 0 },
    };
    for (const auto& b : boxes)
    {
        // The font height alone decides the cast, so an entry that is not a label must keep 0
        // here.
        if (b.fontHeight > 0)
            setLabelBoundsScaled (static_cast<juce::Label*> (b.child), b.x, b.y, b.w, b.h, b.fontHeight);
        else
            setBoundsScaled (b.child, b.x, b.y, b.w, b.h);
    }
    // Puts the page back to its design size whatever size it was given. The nested call ends by
    // itself, because JUCE calls resized() again only when the size really changes.
    setSize (juce::roundToInt (designWidth * s), juce::roundToInt (designHeight * s));
}

void PresetManagerPage::paint (juce::Graphics& g)
{
    const float s = mScaleFactor;
    g.fillAll (juce::Colours::white);
    const auto background = picture (background_empty_wide_png, background_empty_wide_pngSize);
    g.drawImage (background, 0, 0, (int) (1553 * s), (int) (700 * s), 0, 0, background.getWidth(),
                 background.getHeight());
    // Drawn over the picture but under the file browser, since JUCE paints a component before its
    // children.
    const juce::Rectangle<float> treeBox (146 * s, 244 * s, 441 * s, 342 * s);
    g.setColour (juce::Colours::white);
    g.fillRect (treeBox);
    g.setColour (juce::Colours::black);
    g.drawRect (treeBox, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBoldItalic, 36 * s));
    g.drawSingleLineText ("PRESET MANAGER", (int) (120 * s), (int) (120 * s));
}

// Differs from the RX page in the family and the component name alone; everything else follows
// from mFamily in the base class. Null prompts are passed on, and the base class then creates the
// windows.
LumoPresetManager::LumoPresetManager (std::shared_ptr<PresetPrompts> prompts)
    : PresetManagerPage (lumoFamily(), std::move (prompts))
{
    setName ("LumoPresetManager");
}

// The RX family carries false as its Lumo flag, so the close button gets no tooltip or hand cursor
// and the device rows are of the detailed kind.
RXPresetManager::RXPresetManager (std::shared_ptr<PresetPrompts> prompts)
    : PresetManagerPage (rxFamily(), std::move (prompts))
{
    setName ("RXPresetManager");
}
