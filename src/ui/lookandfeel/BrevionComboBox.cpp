#include "ui/lookandfeel/BrevionComboBox.h"

namespace
{
constexpr int kMaxWheelAttempts = 5000;

bool isTypeAheadKey (int code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
} // namespace

BrevionComboBox::BrevionComboBox (const juce::String& name, bool folderMode, juce::PopupParam* popupParam,
                                  bool userFilesFlag)
    : juce::ComboBox (name),
      mFolderMode (folderMode),
      mMenu (createComboFolderMenu (popupParam, userFilesFlag)),
      mShowExtension (userFilesFlag)
{
}

void leaveKeysWithPage (juce::ComboBox& box)
{
    // A closed box that kept the keyboard after a click would turn the page's
    // own keys (channel arrows, copy, search) into a new choice sent to the
    // device. The open popup takes its own keys all the same.
    box.setWantsKeyboardFocus (false);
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

    const bool nothingListed = mMenu == nullptr
                               || mMenu->addItemsFromFolder (mRootFolder, mCurrentFile, mHasFirstItem, mFirstItemFile,
                                                             mFirstItemFile.getFileNameWithoutExtension(), 0);
    if (nothingListed)
    {
        clear (juce::dontSendNotification);
        juce::ComboBox::mouseDown (e);
        return;
    }

    // The menu runs a nested loop, in which the view may delete this box.
    const auto menu = mMenu;
    const juce::Component::SafePointer<BrevionComboBox> self (this);
    const int chosenId = menu->showMenu (this, juce::jlimit (12, 24, getHeight()));
    if (self == nullptr || mMenu != menu)
        return;
    applyMenuResult (chosenId, this, juce::sendNotificationSync);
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
