/*
 * Holds a popup menu as a list of owned entries, with rows added one by one or listed from files
 * on disk. A listing call writes the rows and the shared path list together: a file row with id n
 * stands for the path at index n - 1. A folder row carries its folder, paths, file kind and
 * current file, so that its sub-menu can be filled when the row is opened. File kinds are reached
 * through plain pointers and must outlive the menus that refer to them.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SubMenuComboBox;

namespace juce
{
// A file kind of the file-backed menus: which files a folder listing keeps
// and how their names are shown. Objects are members of the views that use
// them and are only ever passed by pointer.
class PopupParam
{
public:
    virtual int getNumWildcards() = 0;
    virtual const String* getWildcards() = 0;
    virtual int getNumGroups() = 0;
    virtual String getGroupName (int group) = 0;
    virtual String getFilePrefix (const File& file) = 0;

protected:
    ~PopupParam() = default;
};

// The program's popup menu: a value class of entries that can also list the
// files of a folder tree (folder rows are listed only when they are opened).
class BrevPopupMenu
{
public:
    class Window;
    class ItemComponent;
    class CustomComponent;
    struct Item;

    using FileList = Array<String>;
    using NameList = StringArray;

    // Result id of a section header row.
    static constexpr int sectionHeaderId = 0x4734a34f;

    BrevPopupMenu();
    BrevPopupMenu (const BrevPopupMenu& other);
    BrevPopupMenu& operator= (const BrevPopupMenu& other);
    BrevPopupMenu (BrevPopupMenu&& other) noexcept;
    BrevPopupMenu& operator= (BrevPopupMenu&& other) noexcept;
    ~BrevPopupMenu();

    void clear();
    void setOwnerComboBox (SubMenuComboBox* owner);
    void setLookAndFeel (LookAndFeel* newLookAndFeel);

    //==========================================================================
    void addItem (int itemResultId, const String& itemText, bool isActive = true, bool isTicked = false);
    void addItem (int itemResultId, const String& itemText, bool isActive, bool isTicked, const Image& icon);
    void addItem (int itemResultId, const String& itemText, bool isActive, bool isTicked, Drawable* icon);
    void addColouredItem (int itemResultId, const String& itemText, const Colour& textColour, bool isActive = true,
                          bool isTicked = false, const Image& icon = {});
    void addCommandItem (ApplicationCommandManager* commandManager, int commandID, const String& displayName = {});
    void addCustomItem (int itemResultId, CustomComponent* component);
    void addCustomItem (int itemResultId, Component* component, int idealWidth, int idealHeight,
                        bool triggerMenuItemAutomaticallyWhenClicked);
    void addSubMenu (const String& subMenuName, const BrevPopupMenu& subMenu, bool isActive = true);
    void addSubMenu (const String& subMenuName, const BrevPopupMenu& subMenu, bool isActive, const Image& icon,
                     bool isTicked = false, int itemResultId = 0);
    void addSubMenu (const String& subMenuName, const BrevPopupMenu& subMenu, bool isActive, Drawable* icon,
                     bool isTicked, int itemResultId);
    void addSeparator();
    void addSectionHeader (const String& title);

    int getNumItems() const noexcept;
    BrevPopupMenu* getSubMenu (int index) const;
    bool containsCommandItem (int commandID) const;
    bool containsAnyActiveItems() const noexcept;

    //==========================================================================
    // File-backed menus.
    void createFileLists();
    // Drops this menu's hold on the two lists; copies that share them keep them alive. While
    // mFiles is null, a choice in this sub-menu tells the owner combo box that it does not come
    // from a path list.
    void deleteFileLists();
    // The sub-menu passed in is changed: it takes over this menu's lists, owner and path-list flag
    // before the row is made from it.
    void addFolderSubMenu (const String& name, BrevPopupMenu& subMenu, const File& folder, PopupParam* param,
                           const File& currentFile, bool isTicked, const Array<String>& paths, bool isActive,
                           const Image& icon);
    // Rebuilds the menu from one folder level. The result is true when no first item was asked for
    // and the folder gave neither sub-folders nor matching files.
    bool addItemsFromFolder (const File& folder, const File& currentFile, bool addFirstItem, const File& firstItemFile,
                             const String& firstItemText, int firstItemId);
    void addItemsFromPaths (const File& rootFolder, const Array<String>& paths, const File& currentFile,
                            bool addFirstItem, const String& firstItemText, int firstItemId);
    void fillFileListsFromFolder (const File& folder, bool addCurrentFirst, const File& currentFile);

    //==========================================================================
    class Options
    {
    public:
        Options();

        Options withTargetComponent (Component* component) const;
        Options withTargetScreenArea (Rectangle<int> area) const;
        Options withMinimumWidth (int width) const;
        Options withMaximumNumColumns (int columns) const;
        Options withStandardItemHeight (int height) const;
        Options withItemThatMustBeVisible (int itemId) const;

        Rectangle<int> targetArea;
        // Not owned. The window watches it through attachedComponent and dismisses the menu once
        // the component is deleted; sub-menu windows get null here.
        Component* targetComponent = nullptr;
        // Zero means not set: no row is scrolled to, no width is forced, and up to 7 columns are
        // tried. standardItemHeight is also the narrowest width a column starts from when it is
        // measured.
        int visibleItemId = 0, minWidth = 0, maxColumns = 0, standardItemHeight = 0;

    private:
        // Sets one field on a copy through a member pointer, so the object it is called on stays
        // as it was and calls can be chained.
        template <typename Value> Options with (Value Options::*field, Value value) const
        {
            auto copy = *this;
            copy.*field = value;
            return copy;
        }
    };

    int showMenu (const Options& options);
    void showMenuAsync (const Options& options, ModalComponentManager::Callback* callback);
    int show (int visibleItemId = 0, int minimumWidth = 0, int maximumNumColumns = 0, int standardItemHeight = 0,
              ModalComponentManager::Callback* callback = nullptr);
    int showAt (const Rectangle<int>& screenArea, int visibleItemId = 0, int minimumWidth = 0,
                int maximumNumColumns = 0, int standardItemHeight = 0,
                ModalComponentManager::Callback* callback = nullptr);
    int showAt (Component* component, int visibleItemId = 0, int minimumWidth = 0, int maximumNumColumns = 0,
                int standardItemHeight = 0, ModalComponentManager::Callback* callback = nullptr);

    static bool dismissAllActiveMenus();

    //==========================================================================
    // Base of rows that draw themselves.
    class CustomComponent : public Component, public SingleThreadedReferenceCountedObject
    {
    public:
        explicit CustomComponent (bool isTriggeredAutomatically = true);
        ~CustomComponent() override;

        // Asked by ItemComponent when the row is built; the height returned is then limited to 2
        // to 600 pixels.
        virtual void getIdealSize (int& idealWidth, int& idealHeight) = 0;

        void setHighlighted (bool shouldBeHighlighted);
        bool isItemHighlighted() const noexcept { return isHighlighted; }
        void triggerMenuItem();

        bool isHighlighted = false;
        // When false, a release or the return key on the row does not choose it, so the menu stays
        // open.
        const bool triggeredAutomatically;
    };

    struct Item
    {
        Item();
        Item (int id, const String& text, bool active, bool ticked, std::unique_ptr<Drawable> icon, Colour textColour,
              bool usesColour, CustomComponent* custom, const BrevPopupMenu* subMenu,
              ApplicationCommandManager* commandManager);
        Item (const Item& other);
        Item& operator= (const Item& other);
        ~Item();

        // Both parts are needed, as the files are listed into the row's own sub-menu.
        // showSubMenuFor refills such a row each time it is opened.
        bool isFolderItem() const noexcept { return mFolder.isNotEmpty() && subMenu != nullptr; }

        // Becomes the modal result when the row is chosen. Zero is also the result of closing
        // without a choice, so a selectable row needs another id.
        int itemId = 0;
        String text;
        // Paths to split by sub-folder when mFromPathList is set; otherwise the folder itself is
        // read from disk.
        Array<String> mPaths;
        String mFolder;
        // The file whose row gets the tick, as do the folder rows it lies in. Nothing is ticked if
        // it does not exist.
        File mCurrentFile;
        // Not owned; it is read again when the row is opened, so it must live as long as the menu.
        PopupParam* mPopupParam = nullptr;
        bool mFromPathList = false;
        Colour textColour;
        bool active = true, isSeparator = false, isTicked = false, usesColour = false;
        std::unique_ptr<Drawable> image;
        ReferenceCountedObjectPtr<CustomComponent> customComp;
        // Owned by the row. For folder rows its entries are cleared and listed anew on opening.
        std::unique_ptr<BrevPopupMenu> subMenu;
        ApplicationCommandManager* commandManager = nullptr;
    };

    class MenuItemIterator
    {
    public:
        explicit MenuItemIterator (const BrevPopupMenu& menu);
        bool next();

        String itemName;
        const BrevPopupMenu* subMenu = nullptr;
        int itemId = 0;
        bool isSeparator = false, isTicked = false, isEnabled = false, isCustomComponent = false,
             isSectionHeader = false;
        const Colour* customColour = nullptr;
        const Drawable* icon = nullptr;
        ApplicationCommandManager* commandManager = nullptr;

    private:
        const BrevPopupMenu& menu;
        int index = 0;

        JUCE_DECLARE_NON_COPYABLE (MenuItemIterator)
    };

    //==========================================================================
    OwnedArray<Item> items;
    // Not owned; handed to the window, where null leaves the look to JUCE's usual lookup.
    LookAndFeel* lookAndFeel = nullptr;
    // The two lists are shared by every copy of a menu tree and by the combo box
    // that owns it; a fill puts fresh lists in place, so menus copied earlier keep
    // the lists their rows were built from.
    std::shared_ptr<FileList> mFiles;
    // Not parallel to mFiles in general: a plain text first row adds a name without a path, and
    // addItemsFromPaths adds no names for its files.
    std::shared_ptr<NameList> mNames;
    // Index into mFiles, not a row id: a ticked file with id 5 gives 4.
    int mTickedIndex = 0;
    PopupParam* mPopupParam = nullptr;
    bool mShowExtension = false;
    // Passed on to folder sub-menus; being a SafePointer, it reads null once the combo box is
    // deleted.
    Component::SafePointer<SubMenuComboBox> mOwnerComboBox;
    // Tells folder rows added later how to list themselves: from their paths when true, from disk
    // when false.
    bool mFromPathList = false;

    // The owner combo box, or null (also once it has been deleted).
    SubMenuComboBox* getOwnerComboBox() const;

private:
    void addEntry (std::unique_ptr<Item> item);
    void copySettingsFrom (const BrevPopupMenu& other);
    void copyItemsFrom (const BrevPopupMenu& other);
    void putFreshFileLists();
    int showWithOptionalCallback (const Options& options, ModalComponentManager::Callback* callback, bool canBeModal);

    JUCE_LEAK_DETECTOR (BrevPopupMenu)
};
} // namespace juce

// A file kind from a constant table of wildcards, with unnamed groups and no
// name prefix.
class TablePopupParam : public juce::PopupParam
{
public:
    int getNumWildcards() override { return numWildcards; }
    const juce::String* getWildcards() override { return wildcards; }
    int getNumGroups() override { return numGroups; }
    juce::String getGroupName (int) override { return {}; }
    juce::String getFilePrefix (const juce::File&) override { return {}; }

protected:
    // Keeps the pointer without copying the strings, so the table must outlive this object and
    // hold at least tableSize entries.
    TablePopupParam (const juce::String* table, int tableSize, int groups)
        : wildcards (table), numWildcards (tableSize), numGroups (groups)
    {
    }

private:
    const juce::String* wildcards;
    int numWildcards, numGroups;
};

// The two file kinds of the program.
class PresetPopupParam : public TablePopupParam
{
public:
    PresetPopupParam();
};

class UserImpulsePopupParam : public TablePopupParam
{
public:
    UserImpulsePopupParam();
};

// A section header row: its text is its component name.
class HeaderItemComponent : public juce::BrevPopupMenu::CustomComponent
{
public:
    explicit HeaderItemComponent (const juce::String& name);
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;
};

// Turns any component (not owned) into a menu row of a fixed ideal size.
class NormalComponentWrapper : public juce::BrevPopupMenu::CustomComponent
{
public:
    NormalComponentWrapper (juce::Component* component, int idealWidth, int idealHeight, bool triggeredAutomatically);
    void resized() override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

private:
    int idealWidth, idealHeight;
};
