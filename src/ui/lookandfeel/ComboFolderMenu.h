#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{
class PopupParam; // a file kind for file-backed menus (wildcards, groups)
}

// What the folder combo box needs of the program's popup menu: a tree of a
// folder's files and two shared lists (full paths and display names, index
// = item id - 1). The program's popup menu serves unless another factory is
// installed (setComboFolderMenuFactory); the lists live as long as the menu.
class ComboFolderMenu
{
public:
    virtual ~ComboFolderMenu() = default;

    // Builds the tree; true when nothing at all was added.
    virtual bool addItemsFromFolder (const juce::File& folder, const juce::File& currentFile, bool addFirstItem,
                                     const juce::File& firstItemFile, const juce::String& firstItemText,
                                     int firstItemId) = 0;
    // Refills only the shared lists with the folder's matching files.
    virtual void fillFileListsFromFolder (const juce::File& folder, bool addCurrentFirst,
                                          const juce::File& currentFile) = 0;
    // Shows the tree modally; the chosen id, 0 when dismissed.
    virtual int showMenu (juce::Component* target, int standardItemHeight) = 0;

    virtual const juce::Array<juce::String>& getPaths() const = 0;
    virtual const juce::StringArray& getNames() const = 0;
    virtual void setShowExtension (bool show) = 0;
};

using ComboFolderMenuFactory =
    std::function<std::unique_ptr<ComboFolderMenu> (juce::PopupParam* fileKind, bool showExtension)>;

void setComboFolderMenuFactory (ComboFolderMenuFactory factory);
// A menu from the installed factory, else the program's own.
std::unique_ptr<ComboFolderMenu> createComboFolderMenu (juce::PopupParam* fileKind, bool showExtension);
