/*
 * Runs a combo box whose popup is a separate menu and whose current choice is either a box item or
 * a file path. mItemIndex tells which: an item's index, or -1 while a path is shown, and the wheel
 * steps through the matching list. Choices by menu, keys or wheel are kept in mPendingChoice, so
 * that a listener told later can collect them with takeChoice. A press refills the folder menu
 * before the base class handles it.
 */
#include "ui/widgets/SubMenuComboBox.h"

#include "controller/MainTraitement.h"
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"

#include <utility>

SubMenuComboBox::SubMenuComboBox (const juce::String& name) : juce::ComboBox (name) {}

SubMenuComboBox::~SubMenuComboBox()
{
    dismissOpenMenus();
}

void SubMenuComboBox::dismissOpenMenus()
{
    const auto windows = juce::BrevPopupMenu::Window::getOpenWindows();
    // Dismissing one window may close others, so each pointer is looked up in the live list before
    // it is used. Only root windows opened for this box are dismissed.
    for (auto* window : windows)
        if (juce::BrevPopupMenu::Window::getOpenWindows().contains (window) && window->getParentWindow() == nullptr
            && window->getTargetComponent() == this)
            window->dismissMenu (nullptr);
}

void SubMenuComboBox::setMenu (const juce::BrevPopupMenu& menu)
{
    mMenu = menu;
    // Set on the copy, after the assignment, which also copies the owner of the menu passed in.
    mMenu.setOwnerComboBox (this);
    hidePopup();
}

void SubMenuComboBox::setFolderMenu (juce::BrevPopupMenu* menu)
{
    // Only the pointer is kept and each press fills the menu through it, so the menu must stay
    // alive until another or null is set.
    mFolderMenu = menu;
}

void SubMenuComboBox::setExtraItem (int itemId, const juce::String& text)
{
    mHasExtraItem = true;
    mExtraItemId = itemId;
    mExtraItemText = text;
}

void SubMenuComboBox::setPathList (const juce::Array<juce::String>& paths, int selectedIndex)
{
    mHasPathList = true;
    mPaths = paths;
    // With -1 the new list is taken but the earlier path and index stay.
    if (selectedIndex == -1)
        return;
    mPathIndex = selectedIndex;
    mSelectedPath = paths[selectedIndex];
}

void SubMenuComboBox::selectItemId (int itemId, juce::NotificationType notification)
{
    // An id the box doesn't have gives -1, which switches the wheel to the paths.
    mItemIndex = indexOfItemId (itemId);
    setSelectedId (itemId, notification);
}

bool SubMenuComboBox::selectPathForItemId (int itemId)
{
    // Ids count from 1: with 3 paths, id 3 selects mPaths[2], while 0 and 4 are refused and change
    // nothing.
    if (itemId <= 0 || itemId > mPaths.size())
        return false;
    mSelectedPath = mPaths[itemId - 1];
    mPathIndex = itemId - 1;
    return true;
}

int SubMenuComboBox::getItemIdForSelectedPath()
{
    return -1;
}

int SubMenuComboBox::popupRowHeightFor (int boxHeight)
{
    return juce::jlimit (12, 24, boxHeight);
}

void SubMenuComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (mFolderMenu != nullptr)
        if (auto* controller = MainTraitement::getInstance())
            refillFolderMenu (controller->presetFolder());
    juce::ComboBox::mouseDown (e);
}

void SubMenuComboBox::refillFolderMenu (const juce::File& folder)
{
    // The popup shows copies of the folder menu, known by the file list they
    // share with it; each takes the fresh listing, so files added or removed
    // since the last fill show at this press.
    const auto listed = mFolderMenu->mFiles;
    const juce::File current (mItemIndex == -1 ? mSelectedPath : juce::String());
    mFolderMenu->addItemsFromFolder (folder, current, mHasExtraItem, juce::File(), mExtraItemText, mExtraItemId);
    // Without an earlier list no copy can be recognised: null would match each sub-menu that lists
    // no files.
    if (listed == nullptr)
        return;
    for (auto* item : mMenu.items)
        if (item->subMenu != nullptr && item->subMenu->mFiles == listed)
            item->subMenu = std::make_unique<juce::BrevPopupMenu> (*mFolderMenu);
}

void SubMenuComboBox::showPopup()
{
    if (mMenu.items.isEmpty())
    {
        // Nothing to show: leave the box ready for the next press.
        hidePopup();
        return;
    }
    const auto options = juce::BrevPopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (getSelectedId())
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (popupRowHeightFor (getHeight()));
    mMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (popupMenuFinishedCallback, this));
}

void SubMenuComboBox::popupMenuFinishedCallback (int result, SubMenuComboBox* box)
{
    // forComponent passes null when the box was deleted while its menu was open.
    if (box == nullptr)
        return;
    box->hidePopup();
    if (result == 0)
        return;
    // A path result is a position in mPaths, not a box id, so it is swapped for the id a subclass
    // gives. The extra item keeps its own id.
    if (box->mChoiceFromPathList && result != box->mExtraItemId)
    {
        if (! box->selectPathForItemId (result))
            return;
        result = box->getItemIdForSelectedPath();
    }
    box->mItemIndex = box->indexOfItemId (result);
    box->choose ([box, result] { box->setSelectedId (result, juce::sendNotificationAsync); });
}

template <typename Change> void SubMenuComboBox::choose (Change&& change)
{
    // The raw id value is compared because getSelectedId() gives 0 for an id that has no item.
    const auto selection = [this] { return std::make_pair ((int) getSelectedIdAsValue().getValue(), getText()); };
    const auto before = selection();
    change();
    const auto after = selection();
    if (after != before)
        mPendingChoice = Choice { after.first, mChoiceFromPathList, mSelectedPath };
}

SubMenuComboBox::Choice SubMenuComboBox::takeChoice()
{
    // The exchange empties the pending choice, so a second call reports the box as it stands.
    if (auto choice = std::exchange (mPendingChoice, std::nullopt))
        return *choice;
    return { (int) getSelectedIdAsValue().getValue(), mChoiceFromPathList, mSelectedPath };
}

bool SubMenuComboBox::keyPressed (const juce::KeyPress& key)
{
    // The base class's arrow keys step to one of the box's items: the choice
    // is that item, whatever list the last menu choice came from.
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey
        || code == juce::KeyPress::rightKey)
        mChoiceFromPathList = false;
    bool used = false;
    choose ([&] { used = juce::ComboBox::keyPressed (key); });
    return used;
}

void SubMenuComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this)
        return;
    const bool forward = wheel.deltaY < 0.0f;

    if (mItemIndex != -1)
    {
        mChoiceFromPathList = false;
        const int numItems = getNumItems();
        // Items wrap round: with 5 items, forward from 4 goes to 0 and back from 0 goes to 4.
        if (forward)
            mItemIndex = mItemIndex + 1 >= numItems ? 0 : mItemIndex + 1;
        else
            mItemIndex = mItemIndex <= 0 ? numItems - 1 : mItemIndex - 1;
        choose ([this] { setSelectedItemIndex (mItemIndex, juce::sendNotificationAsync); });
        return;
    }

    // Paths don't wrap: a step past either end does nothing. From -1, forward selects the first
    // path.
    if (forward && mPathIndex >= -1 && mPathIndex + 1 < mPaths.size())
        ++mPathIndex;
    else if (! forward && mPathIndex > 0 && mPathIndex <= mPaths.size())
        --mPathIndex;
    else
        return;

    mSelectedPath = mPaths[mPathIndex];
    mChoiceFromPathList = true;
    // Every step is a choice of its own, though no item of the box stands for
    // a file: the box shows the file stepped to, and the notification, one
    // for quick steps, carries the last of them.
    const auto name = juce::File (mSelectedPath).getFileNameWithoutExtension();
    // Clearing the text first makes the next setText a change even when two files share a name;
    // otherwise no notification would follow.
    setText ({}, juce::dontSendNotification);
    setText (name, juce::sendNotificationAsync);
    mPendingChoice = Choice { 0, true, mSelectedPath };
}
