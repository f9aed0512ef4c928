#include "ui/lookandfeel/BrevionComboBox.h"

namespace
{
constexpr int kMaxWheelAttempts = 5000;

bool isTypeAheadKey (int code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The keys a closed list would take from its page: the plain arrows (a new
// choice sent to the device) and letters with a modifier (its type-ahead
// would eat copy, paste and search).
bool isPageKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers().withoutMouseButtons();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey
        || code == juce::KeyPress::rightKey)
        return ! mods.isAnyModifierKeyDown();
    return isTypeAheadKey (code) && mods.isAnyModifierKeyDown();
}

// The nearest parent that takes the keyboard: the page.
juce::Component* pageOf (juce::Component& box)
{
    for (auto* parent = box.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getWantsKeyboardFocus())
            return parent;
    return nullptr;
}

// A list of a page with keys of its own: Tab reaches it, Return and the
// space bar open it, and the page keeps its keys. A click leaves the
// keyboard with the page; the open popup takes its own keys all the same.
class PageKeys : public juce::KeyListener, public juce::MouseListener
{
public:
    using juce::MouseListener::mouseDown;

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* box = dynamic_cast<juce::ComboBox*> (origin);
        if (box == nullptr)
            return false;
        if (key == juce::KeyPress (juce::KeyPress::spaceKey))
            return box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return isPageKey (key) && handToPage (*box, key);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* box = dynamic_cast<juce::ComboBox*> (e.eventComponent);
        if (box == nullptr && e.eventComponent != nullptr)
            box = e.eventComponent->findParentComponentOfClass<juce::ComboBox>();
        if (box == nullptr || ! box->hasKeyboardFocus (true))
            return;
        if (auto* page = pageOf (*box))
            page->grabKeyboardFocus();
    }

private:
    // The key goes to the page as if the page held the keyboard; the box
    // keeps its place for Tab unless the key sent the keyboard elsewhere.
    static bool handToPage (juce::ComboBox& box, const juce::KeyPress& key)
    {
        const juce::Component::SafePointer<juce::Component> page (pageOf (box)), self (&box);
        auto* peer = box.getPeer();
        if (page == nullptr || peer == nullptr)
            return false;
        page->grabKeyboardFocus();
        if (! page->hasKeyboardFocus (false))
            return false;
        peer->handleKeyPress (key);
        if (self != nullptr && page != nullptr && page->hasKeyboardFocus (false) && self->isShowing())
            self->grabKeyboardFocus();
        return true;
    }
};
} // namespace

void leaveKeysWithPage (juce::ComboBox& box)
{
    // A closed box that took the page's keys would turn them (channel arrows,
    // copy, search) into a new choice sent to the device.
    static PageKeys keys;
    box.setWantsKeyboardFocus (true);
    box.addKeyListener (&keys);
    box.addMouseListener (&keys, true);
}

BrevionComboBox::BrevionComboBox (const juce::String& name, bool folderMode, juce::PopupParam* popupParam,
                                  bool userFilesFlag)
    : juce::ComboBox (name),
      mFolderMode (folderMode),
      mMenu (createComboFolderMenu (popupParam, userFilesFlag)),
      mShowExtension (userFilesFlag)
{
}

BrevionComboBox::~BrevionComboBox() = default;

void BrevionComboBox::setFolderMenu (std::unique_ptr<ComboFolderMenu> menu)
{
    mMenu = std::move (menu);
    if (mMenu != nullptr)
        mMenu->setShowExtension (mShowExtension);
}

void BrevionComboBox::setFolderMode (bool folderMode)
{
    mFolderMode = folderMode;
}

void BrevionComboBox::setUserFilesFlag (bool userFiles)
{
    mShowExtension = userFiles;
    if (mMenu != nullptr)
        mMenu->setShowExtension (userFiles);
}

void BrevionComboBox::setCurrentFile (const juce::File& file)
{
    mCurrentFile = file;
}

void BrevionComboBox::setRootFolder (const juce::File& folder)
{
    // An empty path is kept as it is; anything but an existing folder is dropped.
    mRootFolder = (folder == juce::File() || folder.isDirectory()) ? folder : juce::File();
}

void BrevionComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (! mFolderMode)
    {
        juce::ComboBox::mouseDown (e);
        return;
    }
    if (! isEnabled() || e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    if (! showFolderMenu())
        juce::ComboBox::mouseDown (e);
}

void BrevionComboBox::showPopup()
{
    // Return or the space bar open what a click opens.
    if (mFolderMode)
    {
        const juce::Component::SafePointer<BrevionComboBox> self (this);
        if (showFolderMenu())
        {
            if (self != nullptr)
                hidePopup();
            return;
        }
    }
    juce::ComboBox::showPopup();
}

bool BrevionComboBox::showFolderMenu()
{
    const bool nothingListed = mMenu == nullptr
                               || mMenu->addItemsFromFolder (mRootFolder, mCurrentFile, mHasFirstItem, mFirstItemFile,
                                                             mFirstItemFile.getFileNameWithoutExtension(), 0);
    if (nothingListed)
    {
        clear (juce::dontSendNotification);
        return false;
    }

    // The menu runs a nested loop, in which the view may delete this box.
    const auto menu = mMenu;
    const juce::Component::SafePointer<BrevionComboBox> self (this);
    const int chosenId = menu->showMenu (this, juce::jlimit (12, 24, getHeight()));
    // A box the view turned to another list meanwhile keeps that list: its
    // ids are not the menu's files.
    if (self == nullptr || mMenu != menu || ! mFolderMode)
        return true;
    applyMenuResult (chosenId, this, juce::sendNotificationSync);
    return true;
}

void BrevionComboBox::fillItemsFromMenuLists()
{
    clear (juce::dontSendNotification);
    if (mMenu == nullptr)
    {
        mItemPaths.clear();
        return;
    }
    mItemPaths = mMenu->getPaths();
    addItemList (mMenu->getNames(), 1);
}

void BrevionComboBox::applyMenuResult (int chosenId, BrevionComboBox* box, juce::NotificationType notification)
{
    if (chosenId == 0 || box == nullptr)
        return;
    box->fillItemsFromMenuLists();
    box->setSelectedId (chosenId, notification);
}

void BrevionComboBox::rebuildFromFolder (juce::NotificationType notification)
{
    const auto folder = mCurrentFile == juce::File() ? mRootFolder : mCurrentFile.getParentDirectory();
    if (mMenu != nullptr)
        mMenu->fillFileListsFromFolder (folder, mHasExtraFile, mExtraFile);
    fillItemsFromMenuLists();

    const auto withExtension = mCurrentFile.getFileName();
    const auto withoutExtension = mCurrentFile.getFileNameWithoutExtension();
    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto text = getItemText (i);
        if (text == withExtension || text == withoutExtension)
        {
            setSelectedItemIndex (i, notification);
            return;
        }
    }
}

juce::File BrevionComboBox::getSelectedFile()
{
    const int id = getSelectedId();
    mCurrentFile = (id >= 1 && id <= mItemPaths.size()) ? juce::File (mItemPaths[id - 1]) : juce::File();
    return mCurrentFile;
}

void BrevionComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent == this)
        stepSelection (wheel.deltaY);
}

void BrevionComboBox::stepSelection (float wheelDeltaY)
{
    const int n = getNumItems();
    if (n <= 0)
        return;
    const int start = getSelectedItemIndex();
    const int step = wheelDeltaY > 0.0f ? -mWheelStep : mWheelStep;
    int index = start;
    for (int attempt = 0; attempt < kMaxWheelAttempts; ++attempt)
    {
        index += step;
        if (index >= n)
            index = 0;
        if (index < 0)
            index += n;
        if (index == start || isItemEnabled (getItemId (index)))
            break;
    }
    setSelectedItemIndex (index, juce::sendNotificationAsync);
}

bool BrevionComboBox::keyPressed (const juce::KeyPress& key)
{
    if (! isTypeAheadKey (key.getKeyCode()))
        return juce::ComboBox::keyPressed (key);

    // Drops the "shift + " part of the description; other modifier names keep
    // letters in front, so such a key finds no item.
    const auto prefix = key.getTextDescription().removeCharacters ("shift +");
    for (int i = 0; i < getNumItems(); ++i)
    {
        if (getItemText (i).startsWith (prefix))
        {
            setSelectedItemIndex (i, juce::sendNotificationAsync);
            break;
        }
    }
    return true;
}

void BrevionComboBox::setWheelStep (int step)
{
    mWheelStep = step;
}

void BrevionComboBox::rebuildKeepingText()
{
    const auto text = getText();
    rebuildFromFolder (juce::dontSendNotification);
    setText (text, juce::dontSendNotification);
}

bool BrevionComboBox::storeOutsideRoot (const juce::File& file, juce::File& member)
{
    if (file == juce::File() || (mRootFolder != juce::File() && file.isAChildOf (mRootFolder)))
    {
        member = juce::File();
        return false;
    }
    member = file;
    return true;
}

void BrevionComboBox::setExtraFile (const juce::File& file)
{
    mHasExtraFile = storeOutsideRoot (file, mExtraFile);
}

void BrevionComboBox::setFirstItemFile (const juce::File& file)
{
    mHasFirstItem = storeOutsideRoot (file, mFirstItemFile);
}
