/*
 * Adapts one BrevPopupMenu to the ComboFolderMenu interface, so callers can fill and show a folder
 * menu through that interface alone. The constructor prepares the menu's file lists, and the
 * filling calls and showMenu then work on that same menu. The getters read the paths and names
 * back from it.
 */
#include "ui/widgets/popupmenu/FolderComboMenu.h"

#include "ui/widgets/popupmenu/BrevPopupMenu.h"

namespace
{
class FolderComboMenu final : public ComboFolderMenu
{
public:
    FolderComboMenu (juce::PopupParam* fileKind, bool showExtension)
    {
        // Comes first because getPaths and getNames dereference the menu's list pointers without a
        // null test.
        menu.createFileLists();
        menu.mPopupParam = fileKind;
        menu.mShowExtension = showExtension;
    }

    bool addItemsFromFolder (const juce::File& folder, const juce::File& currentFile, bool addFirstItem,
                             const juce::File& firstItemFile, const juce::String& firstItemText,
                             int firstItemId) override
    {
        return menu.addItemsFromFolder (folder, currentFile, addFirstItem, firstItemFile, firstItemText, firstItemId);
    }

    void fillFileListsFromFolder (const juce::File& folder, bool addCurrentFirst,
                                  const juce::File& currentFile) override
    {
        menu.fillFileListsFromFolder (folder, addCurrentFirst, currentFile);
    }

    int showMenu (juce::Component* target, int standardItemHeight) override
    {
        // After a choice in a folder sub-menu the shared lists hold that sub-menu's files.
        return menu.showMenu (
            juce::BrevPopupMenu::Options().withTargetComponent (target).withStandardItemHeight (standardItemHeight));
    }

    // Both getters return references, not copies, so a caller that needs the listing from before
    // showMenu must copy it first.
    const juce::Array<juce::String>& getPaths() const override { return *menu.mFiles; }
    const juce::StringArray& getNames() const override { return *menu.mNames; }
    // Sets the flag only; names already listed are not rebuilt here.
    void setShowExtension (bool show) override { menu.mShowExtension = show; }

private:
    juce::BrevPopupMenu menu;
};
} // namespace

std::unique_ptr<ComboFolderMenu> makeFolderComboMenu (juce::PopupParam* fileKind, bool showExtension)
{
    return std::make_unique<FolderComboMenu> (fileKind, showExtension);
}
