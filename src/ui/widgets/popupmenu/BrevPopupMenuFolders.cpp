/*
 * Lists a folder row's contents at the moment it is opened and, when a row is chosen, passes the
 * matching path list to the combo box. The window that opens the sub-menu keeps the collected
 * files and names; the sub-menu's own window, where the choice is made, reads them through its
 * parent. The listing therefore has to run in the parent before the hand-over.
 */
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuFileListing.h"
#include "ui/widgets/SubMenuComboBox.h"

namespace juce
{
// Lists a folder row's folder (or its paths) into the row's own sub-menu.
void BrevPopupMenu::Window::refillFolderSubMenu (const Item& item)
{
    auto& subMenu = *item.subMenu;
    const File folder (item.mFolder);
    const auto& current = item.mCurrentFile;
    const bool currentExists = current.exists();
    const bool showExtension = subMenu.mShowExtension;

    // Opening the row again lists the folder afresh, so the old rows go first.
    subMenu.clear();
    mCollectedFiles.clearQuick();
    mCollectedNames.clearQuick();
    // Marks whose files were collected, because the lists stay behind when another sub-menu is
    // opened.
    mCollectedFor = &subMenu;

    const auto addFolderRow = [&] (const File& subFolder, const File& rowCurrent, const Array<String>& paths)
    {
        BrevPopupMenu folderTemplate;
        folderTemplate.mShowExtension = showExtension;
        subMenu.addFolderSubMenu (subFolder.getFileName(), folderTemplate, subFolder, item.mPopupParam, rowCurrent,
                                  currentExists && menufiles::isInside (current, subFolder), paths, true, {});
    };

    if (item.mFromPathList)
    {
        const auto grouped = menufiles::groupPathsBySubFolder (folder, item.mPaths);
        for (int i = 0; i < grouped.subFolders.size(); ++i)
            addFolderRow (grouped.subFolders.getReference (i), currentExists ? current : File(), grouped.groups[i]);

        for (int k = 0; k < grouped.rootFiles.size(); ++k)
        {
            const File file (grouped.rootFiles[k]);
            const auto name = menufiles::fileName (file, showExtension);
            mCollectedFiles.add (file.getFullPathName());
            mCollectedNames.add (name);
            // Id k + 1 belongs to index k of mCollectedFiles.
            subMenu.addItem (k + 1, name, true, currentExists && menufiles::sameFile (file, current));
        }
        return;
    }

    for (const auto& subFolder : menufiles::listSubFolders (folder))
        addFolderRow (subFolder, current, item.mPaths);

    int id = 0;
    for (const auto& file : menufiles::listFilesOfKind (folder, item.mPopupParam))
    {
        const auto name = menufiles::displayName (file, item.mPopupParam, showExtension);
        subMenu.addItem (++id, name, true, currentExists && menufiles::sameFile (file, current));
        mCollectedNames.add (name);
        mCollectedFiles.add (file.getFullPathName());
    }
}

// On a release over this window: tells the combo box that owns the menu
// which list the chosen id indexes.
void BrevPopupMenu::Window::handFileListToComboBox()
{
    auto* parent = parentWindow;
    // In the root window no sub-menu was opened to reach the row, so no path list applies.
    if (parent == nullptr || parent->mLastSubMenu == nullptr)
    {
        if (auto* box = dynamic_cast<SubMenuComboBox*> (attachedComponent.get()))
            box->mChoiceFromPathList = false;
        return;
    }

    auto* subMenu = parent->mLastSubMenu;
    auto* box = subMenu->getOwnerComboBox();
    // The collected files count just for the sub-menu they were listed for; an ordinary sub-menu
    // opened later falls back to its shared list.
    const bool listedHere = ! parent->mCollectedFiles.isEmpty() && parent->mCollectedFor == subMenu;

    if (listedHere && box == nullptr)
    {
        // Menus without a combo box are read back through their shared lists.
        if (subMenu->mFiles != nullptr)
            *subMenu->mFiles = parent->mCollectedFiles;
        if (subMenu->mNames != nullptr)
            *subMenu->mNames = StringArray (parent->mCollectedNames);
        return;
    }
    if (box == nullptr)
        return;

    // Without a shared list the sub-menu is not backed by files, and its ids must not be read as
    // path indexes.
    if (subMenu->mFiles == nullptr)
    {
        box->mChoiceFromPathList = false;
        return;
    }
    box->mChoiceFromPathList = true;
    box->setPathList (listedHere ? parent->mCollectedFiles : *subMenu->mFiles, -1);
}
} // namespace juce
