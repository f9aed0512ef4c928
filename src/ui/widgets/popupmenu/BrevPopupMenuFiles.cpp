/*
 * Turns folders and path lists into menu rows. The two calls that add rows clear the menu, put new
 * shared lists in place, and add an optional first row, then folder rows, then file rows, ticking
 * what matches the current file. Folder rows hold just the data for a later listing; their
 * contents are read when the row is opened. The file kind and the extension setting must be set
 * beforehand, as names are formed while listing.
 */
#include "ui/widgets/popupmenu/BrevPopupMenu.h"
#include "ui/widgets/popupmenu/MenuFileListing.h"

namespace juce
{
void BrevPopupMenu::createFileLists()
{
    mFiles = std::make_shared<FileList>();
    mNames = std::make_shared<NameList>();
}

void BrevPopupMenu::deleteFileLists()
{
    mFiles.reset();
    mNames.reset();
}

void BrevPopupMenu::putFreshFileLists()
{
    // Copies made before this fill keep the lists their own rows stand for.
    createFileLists();
}

void BrevPopupMenu::addFolderSubMenu (const String& name, BrevPopupMenu& subMenu, const File& folder, PopupParam* param,
                                      const File& currentFile, bool isTicked, const Array<String>& paths, bool isActive,
                                      const Image& icon)
{
    // Done before addSubMenu, which takes the sub-menu as const and makes the row's own menu from
    // it.
    subMenu.mFiles = mFiles;
    subMenu.mNames = mNames;
    subMenu.mOwnerComboBox = mOwnerComboBox;
    subMenu.mFromPathList = mFromPathList;

    addSubMenu (name, subMenu, isActive, icon, isTicked, 0);
    // The row just appended; its fields tell the window how to list the folder when it opens.
    auto* item = items.getLast();
    item->mFolder = folder.getFullPathName();
    item->mFromPathList = mFromPathList;
    item->mPaths = paths;
    item->mPopupParam = param;
    item->mCurrentFile = currentFile;
}

bool BrevPopupMenu::addItemsFromFolder (const File& folder, const File& currentFile, bool addFirstItem,
                                        const File& firstItemFile, const String& firstItemText, int firstItemId)
{
    const bool currentExists = currentFile.exists();
    mFromPathList = false;
    clear();
    // Has to precede the folder rows, since addFolderSubMenu copies the list pointers into them.
    putFreshFileLists();

    int nextId = 1;
    if (addFirstItem)
    {
        if (firstItemFile.existsAsFile())
        {
            mNames->add (menufiles::displayName (firstItemFile, mPopupParam, mShowExtension));
            mFiles->add (firstItemFile.getFullPathName());
            addItem (1, mNames->strings.getLast(), true,
                     currentExists && menufiles::sameFile (currentFile, firstItemFile));
            nextId = 2;
        }
        else
        {
            // No path is added for the text row, so the first listed file still gets id 1 and
            // mFiles index 0.
            mNames->add (firstItemText);
            addItem (firstItemId, firstItemText, true, false);
        }
        addSeparator();
    }

    const auto subFolders = menufiles::listSubFolders (folder);
    for (const auto& subFolder : subFolders)
    {
        BrevPopupMenu folderTemplate;
        folderTemplate.mShowExtension = mShowExtension;
        addFolderSubMenu (subFolder.getFileName(), folderTemplate, subFolder, mPopupParam,
                          currentExists ? currentFile : File(),
                          currentExists && menufiles::isInside (currentFile, subFolder), {}, true, {});
    }

    // Counts a skipped first item as well, so a folder holding nothing else does not pass as
    // empty.
    int numListed = 0;
    for (const auto& file : menufiles::listFilesOfKind (folder, mPopupParam))
    {
        ++numListed;
        // Keeps a first item that lies in this folder from showing twice.
        if (firstItemFile != File() && menufiles::sameFile (file, firstItemFile))
            continue;
        mNames->add (menufiles::displayName (file, mPopupParam, mShowExtension));
        mFiles->add (file.getFullPathName());
        const bool ticked = currentExists && menufiles::sameFile (currentFile, file);
        if (ticked)
            mTickedIndex = mFiles->size() - 1;
        // Path and id advance together: after a first file, the next one gets id 2 and sits at
        // index 1.
        addItem (nextId++, mNames->strings.getLast(), true, ticked);
    }

    return ! addFirstItem && subFolders.isEmpty() && numListed == 0;
}

void BrevPopupMenu::addItemsFromPaths (const File& rootFolder, const Array<String>& paths, const File& currentFile,
                                       bool addFirstItem, const String& firstItemText, int firstItemId)
{
    const bool currentExists = currentFile.exists();
    clear();
    mFromPathList = true;
    putFreshFileLists();

    if (addFirstItem)
    {
        mNames->add (firstItemText);
        addItem (firstItemId, firstItemText, true, false);
        addSeparator();
    }

    const auto grouped = menufiles::groupPathsBySubFolder (rootFolder, paths);
    // Row ids further down are an index into this array plus 1: the third root file has index 2
    // and id 3.
    mFiles->addArray (grouped.rootFiles);

    for (int i = 0; i < grouped.subFolders.size(); ++i)
    {
        const auto& subFolder = grouped.subFolders.getReference (i);
        BrevPopupMenu folderTemplate;
        folderTemplate.mShowExtension = mShowExtension;
        // groups[i] holds the paths under subFolders[i]; the row keeps them for listing its own
        // level.
        addFolderSubMenu (subFolder.getFileName(), folderTemplate, subFolder, mPopupParam,
                          currentExists ? currentFile : File(),
                          currentExists && menufiles::isInside (currentFile, subFolder), grouped.groups[i], true, {});
    }

    for (int i = 0; i < grouped.rootFiles.size(); ++i)
    {
        const File file (grouped.rootFiles[i]);
        addItem (i + 1, menufiles::fileName (file, mShowExtension), true,
                 currentExists && menufiles::sameFile (currentFile, file));
    }
}

// Replaces the two lists but adds no rows and leaves the existing ones as they are.
void BrevPopupMenu::fillFileListsFromFolder (const File& folder, bool addCurrentFirst, const File& currentFile)
{
    putFreshFileLists();
    if (addCurrentFirst)
    {
        mNames->add (menufiles::displayName (currentFile, mPopupParam, mShowExtension));
        mFiles->add (currentFile.getFullPathName());
    }
    for (const auto& file : menufiles::listFilesOfKind (folder, mPopupParam))
    {
        mNames->add (menufiles::displayName (file, mPopupParam, mShowExtension));
        mFiles->add (file.getFullPathName());
    }
}
} // namespace juce
