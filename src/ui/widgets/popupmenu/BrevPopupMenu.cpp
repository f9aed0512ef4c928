/*
 * Builds popup menus as lists of owned entries and shows them in a Window. The add methods turn
 * their arguments into an Item and pass it to addEntry; sub-menus are copied in, so a menu must be
 * filled before it is added to another. The show methods gather an Options value and meet in
 * showWithOptionalCallback, which opens the window modally and either waits for the result or
 * leaves it to a callback. MenuItemIterator walks the entries for readers. The constructors at the
 * end bind wildcard tables to the file-listing parameters.
 */
#include "ui/widgets/popupmenu/BrevPopupMenu.h"

#include "ui/lookandfeel/PageModalScope.h"
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"
#include "ui/widgets/SubMenuComboBox.h"

namespace juce
{
namespace
{
// An invalid image gives null rather than an empty drawable, so an item without a picture has a
// null image.
std::unique_ptr<Drawable> iconFromImage (const Image& icon)
{
    if (! icon.isValid())
        return nullptr;
    auto drawable = std::make_unique<DrawableImage>();
    drawable->setImage (icon);
    return drawable;
}

// Joins the key presses of a command with commas. A single ASCII character is quoted so that it
// reads as a key: S and ctrl + S together give "shortcut: 'S', ctrl + S".
String shortcutTextFor (ApplicationCommandManager& manager, int commandId)
{
    String keys;
    for (auto& key : manager.getKeyMappings()->getKeyPressesAssignedToCommand (commandId))
    {
        const auto description = key.getTextDescriptionWithIcons();
        if (keys.isNotEmpty())
            keys << ", ";
        if (description.length() == 1 && description[0] < 128)
            keys << "shortcut: '" << description << "'";
        else
            keys << description;
    }
    return keys.trim();
}
} // namespace

//==============================================================================
BrevPopupMenu::Item::Item() = default;

// Takes over the icon but copies the sub-menu, so later changes to the caller's menu don't reach
// this entry.
BrevPopupMenu::Item::Item (int id, const String& t, bool isActive, bool ticked, std::unique_ptr<Drawable> icon,
                           Colour colour, bool colourUsed, CustomComponent* custom, const BrevPopupMenu* sub,
                           ApplicationCommandManager* manager)
    : itemId (id),
      text (t),
      textColour (colour),
      active (isActive),
      isTicked (ticked),
      usesColour (colourUsed),
      image (std::move (icon)),
      customComp (custom),
      subMenu (sub != nullptr ? std::make_unique<BrevPopupMenu> (*sub) : nullptr),
      commandManager (manager)
{
    // The key text travels inside the item's text behind an "<end>" marker, so whoever displays or
    // compares the text has to allow for it. Id 0 gets no key text.
    if (commandManager != nullptr && itemId != 0)
    {
        const auto keys = shortcutTextFor (*commandManager, itemId);
        if (keys.isNotEmpty())
            text << "<end>" << keys;
    }
}

// The picture and the sub-menu are cloned, the latter with all its levels, while the custom
// component is shared by both items. A new field has to be added here and to the swaps in
// operator=, or copied menus lose it.
BrevPopupMenu::Item::Item (const Item& other)
    : itemId (other.itemId),
      text (other.text),
      mPaths (other.mPaths),
      mFolder (other.mFolder),
      mCurrentFile (other.mCurrentFile),
      mPopupParam (other.mPopupParam),
      mFromPathList (other.mFromPathList),
      textColour (other.textColour),
      active (other.active),
      isSeparator (other.isSeparator),
      isTicked (other.isTicked),
      usesColour (other.usesColour),
      image (other.image != nullptr ? other.image->createCopy() : nullptr),
      customComp (other.customComp),
      subMenu (other.subMenu != nullptr ? std::make_unique<BrevPopupMenu> (*other.subMenu) : nullptr),
      commandManager (other.commandManager)
{
}

BrevPopupMenu::Item& BrevPopupMenu::Item::operator= (const Item& other)
{
    if (this != &other)
    {
        // Copying before swapping leaves this item untouched if the copy throws, and works even
        // when the other item lies inside this one's sub-menu: the old contents are released only
        // when the local copy goes.
        Item copy (other);
        std::swap (itemId, copy.itemId);
        std::swap (text, copy.text);
        std::swap (mPaths, copy.mPaths);
        std::swap (mFolder, copy.mFolder);
        std::swap (mCurrentFile, copy.mCurrentFile);
        std::swap (mPopupParam, copy.mPopupParam);
        std::swap (mFromPathList, copy.mFromPathList);
        std::swap (textColour, copy.textColour);
        std::swap (active, copy.active);
        std::swap (isSeparator, copy.isSeparator);
        std::swap (isTicked, copy.isTicked);
        std::swap (usesColour, copy.usesColour);
        std::swap (image, copy.image);
        std::swap (customComp, copy.customComp);
        std::swap (subMenu, copy.subMenu);
        std::swap (commandManager, copy.commandManager);
    }
    return *this;
}

BrevPopupMenu::Item::~Item() = default;

//==============================================================================
BrevPopupMenu::BrevPopupMenu() = default;

BrevPopupMenu::BrevPopupMenu (const BrevPopupMenu& other)
{
    copySettingsFrom (other);
    copyItemsFrom (other);
}

BrevPopupMenu& BrevPopupMenu::operator= (const BrevPopupMenu& other)
{
    if (this != &other)
    {
        copySettingsFrom (other);
        clear();
        copyItemsFrom (other);
    }
    return *this;
}

BrevPopupMenu::BrevPopupMenu (BrevPopupMenu&& other) noexcept : lookAndFeel (other.lookAndFeel)
{
    items.swapWith (other.items);
}

BrevPopupMenu& BrevPopupMenu::operator= (BrevPopupMenu&& other) noexcept
{
    if (this != &other)
    {
        clear();
        items.swapWith (other.items);
        lookAndFeel = other.lookAndFeel;
    }
    return *this;
}

BrevPopupMenu::~BrevPopupMenu()
{
    clear();
}

void BrevPopupMenu::clear()
{
    // Goes from the back so that no remaining entry has to move.
    for (int i = items.size(); --i >= 0;)
        items.remove (i);
}

// mFiles is shared, not duplicated: SubMenuComboBox::refillFolderMenu finds the copies of its
// folder menu by comparing this pointer. Entries are left to copyItemsFrom.
void BrevPopupMenu::copySettingsFrom (const BrevPopupMenu& other)
{
    lookAndFeel = other.lookAndFeel;
    mFiles = other.mFiles;
    mNames = other.mNames;
    mPopupParam = other.mPopupParam;
    mShowExtension = other.mShowExtension;
    mOwnerComboBox = other.mOwnerComboBox;
    mFromPathList = other.mFromPathList;
}

void BrevPopupMenu::copyItemsFrom (const BrevPopupMenu& other)
{
    items.ensureStorageAllocated (other.items.size());
    // Each entry is cloned, so the two menus can be changed or destroyed independently, apart from
    // custom components, which they share.
    for (auto* item : other.items)
        items.add (new Item (*item));
}

void BrevPopupMenu::setOwnerComboBox (SubMenuComboBox* owner)
{
    mOwnerComboBox = owner;
}

SubMenuComboBox* BrevPopupMenu::getOwnerComboBox() const
{
    return mOwnerComboBox.getComponent();
}

void BrevPopupMenu::setLookAndFeel (LookAndFeel* newLookAndFeel)
{
    lookAndFeel = newLookAndFeel;
}

// The add methods end here, and items owns the entry from this point on.
void BrevPopupMenu::addEntry (std::unique_ptr<Item> item)
{
    items.add (item.release());
}

//==============================================================================
void BrevPopupMenu::addItem (int id, const String& text, bool isActive, bool isTicked)
{
    addItem (id, text, isActive, isTicked, Image());
}

void BrevPopupMenu::addItem (int id, const String& text, bool isActive, bool isTicked, const Image& icon)
{
    addEntry (std::make_unique<Item> (id, text, isActive, isTicked, iconFromImage (icon), Colours::black, false,
                                      nullptr, nullptr, nullptr));
}

// Takes ownership of the drawable: the caller must neither delete it nor pass it to a second item.
void BrevPopupMenu::addItem (int id, const String& text, bool isActive, bool isTicked, Drawable* icon)
{
    addEntry (std::make_unique<Item> (id, text, isActive, isTicked, std::unique_ptr<Drawable> (icon), Colours::black,
                                      false, nullptr, nullptr, nullptr));
}

void BrevPopupMenu::addColouredItem (int id, const String& text, const Colour& colour, bool isActive, bool isTicked,
                                     const Image& icon)
{
    // The flag after the colour marks it as meant; the other add methods pass black with false,
    // and the iterator then reports no custom colour.
    addEntry (std::make_unique<Item> (id, text, isActive, isTicked, iconFromImage (icon), colour, true, nullptr,
                                      nullptr, nullptr));
}

// Takes name and state from the command manager as they are now. A null manager or an unregistered
// command adds no row.
void BrevPopupMenu::addCommandItem (ApplicationCommandManager* manager, int commandID, const String& displayName)
{
    if (manager == nullptr)
        return;
    const auto* registered = manager->getCommandForID (commandID);
    if (registered == nullptr)
        return;

    // A copy, because getTargetForCommand writes the target's current flags into it, and the
    // registered record is const.
    ApplicationCommandInfo info (*registered);
    auto* target = manager->getTargetForCommand (commandID, info);
    // A command that nobody can currently perform is shown inactive, even if its flags don't
    // disable it.
    const bool isActive = target != nullptr && (info.flags & ApplicationCommandInfo::isDisabled) == 0;
    const bool isTicked = (info.flags & ApplicationCommandInfo::isTicked) != 0;
    // Passing the manager makes the Item constructor append the shortcut keys and lets
    // containsCommandItem recognise the row.
    addEntry (std::make_unique<Item> (commandID, displayName.isNotEmpty() ? displayName : info.shortName, isActive,
                                      isTicked, nullptr, Colours::black, false, nullptr, nullptr, manager));
}

void BrevPopupMenu::addCustomItem (int id, CustomComponent* component)
{
    // The row has no text of its own; MenuItemIterator reports the component's name instead.
    addEntry (std::make_unique<Item> (id, String(), true, false, nullptr, Colours::black, false, component, nullptr,
                                      nullptr));
}

void BrevPopupMenu::addCustomItem (int id, Component* component, int idealWidth, int idealHeight,
                                   bool triggerAutomatically)
{
    // The wrapper lets a plain Component stand where a CustomComponent is needed.
    addCustomItem (id, new NormalComponentWrapper (component, idealWidth, idealHeight, triggerAutomatically));
}

void BrevPopupMenu::addSubMenu (const String& name, const BrevPopupMenu& subMenu, bool isActive)
{
    // The cast selects the Drawable overload. Result id 0 is the value that SubMenuComboBox's
    // callback reads as nothing chosen.
    addSubMenu (name, subMenu, isActive, static_cast<Drawable*> (nullptr), false, 0);
}

void BrevPopupMenu::addSubMenu (const String& name, const BrevPopupMenu& subMenu, bool isActive, const Image& icon,
                                bool isTicked, int itemResultId)
{
    addEntry (std::make_unique<Item> (itemResultId, name, isActive, isTicked, iconFromImage (icon), Colours::black,
                                      false, nullptr, &subMenu, nullptr));
}

void BrevPopupMenu::addSubMenu (const String& name, const BrevPopupMenu& subMenu, bool isActive, Drawable* icon,
                                bool isTicked, int itemResultId)
{
    addEntry (std::make_unique<Item> (itemResultId, name, isActive, isTicked, std::unique_ptr<Drawable> (icon),
                                      Colours::black, false, nullptr, &subMenu, nullptr));
}

void BrevPopupMenu::addSeparator()
{
    // Drops a separator at the top or straight after another one. One can still end up last, and
    // MenuItemIterator::next leaves that one out.
    if (items.isEmpty() || items.getLast()->isSeparator)
        return;
    auto separator = std::make_unique<Item>();
    separator->textColour = Colour();
    separator->isSeparator = true;
    addEntry (std::move (separator));
}

void BrevPopupMenu::addSectionHeader (const String& title)
{
    // A header is a custom item; the iterator tells it from others by the component's class, not
    // by this id.
    addCustomItem (sectionHeaderId, new HeaderItemComponent (title));
}

//==============================================================================
int BrevPopupMenu::getNumItems() const noexcept
{
    // Separators are left out, so this count is no upper bound for getSubMenu's index, which
    // includes them. An item, a separator and a sub-menu give 2 here, yet the sub-menu is at index
    // 2.
    int count = 0;
    for (auto* item : items)
        if (! item->isSeparator)
            ++count;
    return count;
}

BrevPopupMenu* BrevPopupMenu::getSubMenu (int index) const
{
    // An index outside the list gives a null item, hence null here; so does an entry that has no
    // sub-menu.
    if (auto* item = items[index])
        return item->subMenu.get();
    return nullptr;
}

bool BrevPopupMenu::containsCommandItem (int commandID) const
{
    // Searches sub-menus at every depth. The manager is tested because an ordinary item may carry
    // the same number as a command.
    for (auto* item : items)
        if ((item->itemId == commandID && item->commandManager != nullptr)
            || (item->subMenu != nullptr && item->subMenu->containsCommandItem (commandID)))
            return true;
    return false;
}

bool BrevPopupMenu::containsAnyActiveItems() const noexcept
{
    for (auto* item : items)
    {
        // A sub-menu counts by its contents: its own active flag is not looked at, so an active
        // sub-menu with nothing active inside adds nothing.
        if (item->subMenu != nullptr)
        {
            if (item->subMenu->containsAnyActiveItems())
                return true;
        }
        else if (item->active)
        {
            return true;
        }
    }
    return false;
}

//==============================================================================
BrevPopupMenu::Options::Options()
{
    // By default the menu belongs at the pointer: the area gets a position but no size.
    targetArea.setPosition (MenuEnvironment::get().getPointerPosition());
}

BrevPopupMenu::Options BrevPopupMenu::Options::withTargetComponent (Component* component) const
{
    auto o = *this;
    o.targetComponent = component;
    // The bounds are read once, so a component that moves afterwards doesn't move the area. With
    // null the earlier area stays.
    if (component != nullptr)
        o.targetArea = component->getScreenBounds();
    return o;
}

BrevPopupMenu::Options BrevPopupMenu::Options::withTargetScreenArea (Rectangle<int> area) const
{
    return with (&Options::targetArea, area);
}

BrevPopupMenu::Options BrevPopupMenu::Options::withMinimumWidth (int width) const
{
    return with (&Options::minWidth, width);
}

BrevPopupMenu::Options BrevPopupMenu::Options::withMaximumNumColumns (int columns) const
{
    return with (&Options::maxColumns, columns);
}

BrevPopupMenu::Options BrevPopupMenu::Options::withStandardItemHeight (int height) const
{
    return with (&Options::standardItemHeight, height);
}

BrevPopupMenu::Options BrevPopupMenu::Options::withItemThatMustBeVisible (int itemId) const
{
    return with (&Options::visibleItemId, itemId);
}

//==============================================================================
int BrevPopupMenu::showWithOptionalCallback (const Options& options, ModalComponentManager::Callback* userCallback,
                                             bool canBeModal)
{
    // Owned from the first line, so that the early return for an empty menu deletes the callback.
    // It is not called then, which is why SubMenuComboBox::showPopup handles an empty menu itself.
    std::unique_ptr<ModalComponentManager::Callback> callerCallback (userCallback);
    auto completion = std::make_unique<PopupMenuCompletionCallback>();

    if (items.isEmpty())
        return 0;

    // An area without size, such as the pointer position that show() passes, is a point and not a
    // rectangle to align to.
    const bool alignToRectangle = options.targetArea.getWidth() >= 1 && options.targetArea.getHeight() > 0;
    // The window keeps a pointer into the completion object, which in turn owns the window. They
    // have to live and end together, so neither may be handed elsewhere alone.
    auto window =
        std::make_unique<Window> (*this, nullptr, options, alignToRectangle, MenuEnvironment::get().isMouseButtonDown(),
                                  &completion->chosenCommandManager);
    auto* shown = window.get();
    completion->window = std::move (window);

    shown->setVisible (true);
    shown->enterModalState (false, callerCallback.release());
    // Comes after enterModalState, because attachCallback finds the component among the modal ones
    // and deletes the callback if it isn't there; the window would go with it. From here the modal
    // manager owns both, and shown is only a plain pointer.
    ModalComponentManager::getInstance()->attachCallback (shown, completion.release());
    shown->toFront (false);

#if JUCE_MODAL_LOOPS_PERMITTED
    // userCallback is only compared here, as its ownership has already passed on. With a callback,
    // or when blocking is not wanted, the call returns 0 at once and the result comes later
    // through the modal state.
    if (userCallback == nullptr && canBeModal)
    {
        // The page under the menu stays until it returns; a lost device ends it with nothing chosen.
        PageModalScope scope (shown);
        const int chosen = shown->runModalLoop();
        return scope.wasCancelled() ? 0 : chosen;
    }
#else
    ignoreUnused (canBeModal);
#endif
    return 0;
}

int BrevPopupMenu::showMenu (const Options& options)
{
    // Waits for the choice where modal loops are permitted; elsewhere it returns 0 with the menu
    // still open.
    return showWithOptionalCallback (options, nullptr, true);
}

void BrevPopupMenu::showMenuAsync (const Options& options, ModalComponentManager::Callback* callback)
{
    // The false keeps the call from blocking even when the callback is null.
    showWithOptionalCallback (options, callback, false);
}

int BrevPopupMenu::show (int visibleItemId, int minimumWidth, int maximumNumColumns, int standardItemHeight,
                         ModalComponentManager::Callback* callback)
{
    const auto pointer = MenuEnvironment::get().getPointerPosition();
    return showAt (Rectangle<int> (pointer.x, pointer.y, 0, 0), visibleItemId, minimumWidth, maximumNumColumns,
                   standardItemHeight, callback);
}

int BrevPopupMenu::showAt (const Rectangle<int>& screenArea, int visibleItemId, int minimumWidth, int maximumNumColumns,
                           int standardItemHeight, ModalComponentManager::Callback* callback)
{
    const auto options = Options()
                             .withTargetScreenArea (screenArea)
                             .withItemThatMustBeVisible (visibleItemId)
                             .withMinimumWidth (minimumWidth)
                             .withMaximumNumColumns (maximumNumColumns)
                             .withStandardItemHeight (standardItemHeight);
    return showWithOptionalCallback (options, callback, true);
}

int BrevPopupMenu::showAt (Component* component, int visibleItemId, int minimumWidth, int maximumNumColumns,
                           int standardItemHeight, ModalComponentManager::Callback* callback)
{
    auto options = Options()
                       .withItemThatMustBeVisible (visibleItemId)
                       .withMinimumWidth (minimumWidth)
                       .withMaximumNumColumns (maximumNumColumns)
                       .withStandardItemHeight (standardItemHeight);
    // Without a component the menu opens at the pointer, the default that Options() set.
    if (component != nullptr)
        options = options.withTargetComponent (component);
    return showWithOptionalCallback (options, callback, true);
}

bool BrevPopupMenu::dismissAllActiveMenus()
{
    const auto windows = Window::getOpenWindows(); // a copy: closing changes the list
    for (int i = windows.size(); --i >= 0;)
    {
        auto* window = windows.getUnchecked (i);
        // Dismissing one window may already have closed this one, so its pointer is used only
        // while the live list still has it.
        if (Window::getOpenWindows().contains (window))
            window->dismissMenu (nullptr);
    }
    // Tells whether menus were open when the call began, not whether some remain.
    return ! windows.isEmpty();
}

//==============================================================================
BrevPopupMenu::CustomComponent::CustomComponent (bool isTriggeredAutomatically)
    : triggeredAutomatically (isTriggeredAutomatically)
{
}

BrevPopupMenu::CustomComponent::~CustomComponent() = default;

void BrevPopupMenu::CustomComponent::setHighlighted (bool shouldBeHighlighted)
{
    isHighlighted = shouldBeHighlighted;
    repaint();
}

void BrevPopupMenu::CustomComponent::triggerMenuItem()
{
    // Works only while the component sits directly in an ItemComponent that is itself a direct
    // child of a Window; anywhere else the call does nothing. The window is dismissed with this
    // row's item as the choice.
    if (auto* row = dynamic_cast<ItemComponent*> (getParentComponent()))
        if (auto* window = dynamic_cast<Window*> (row->getParentComponent()))
            window->dismissMenu (&row->item);
}

//==============================================================================
BrevPopupMenu::MenuItemIterator::MenuItemIterator (const BrevPopupMenu& m) : menu (m) {}

// Call this before reading the fields, which describe the entry last stepped to. Sub-menu, colour
// and icon are pointers into the menu, so it must not be changed or destroyed while they are in
// use.
bool BrevPopupMenu::MenuItemIterator::next()
{
    if (index >= menu.items.size())
        return false;

    const auto* item = menu.items.getUnchecked (index++);
    // The index has already moved on, so this catches a separator in last place and ends the walk
    // without reporting it.
    if (item->isSeparator && index >= menu.items.size())
        return false;

    itemName = item->customComp != nullptr ? item->customComp->getName() : item->text;
    subMenu = item->subMenu.get();
    itemId = item->itemId;
    isSeparator = item->isSeparator;
    isTicked = item->isTicked;
    isEnabled = item->active;
    // The cast of a null component gives null, so plain rows are neither header nor custom
    // component. A header sets only the first of the two flags.
    isSectionHeader = dynamic_cast<HeaderItemComponent*> (item->customComp.get()) != nullptr;
    isCustomComponent = item->customComp != nullptr && ! isSectionHeader;
    customColour = item->usesColour ? &item->textColour : nullptr;
    icon = item->image.get();
    commandManager = item->commandManager;
    return true;
}
} // namespace juce

//==============================================================================
namespace
{
const juce::String kPresetWildcards[] = { "*.brp", "*.preset", "*.ppx" };
const juce::String kUserImpulseWildcards[] = { "*.bru", "*.wav", "*.aif", "*.aiff" };
} // namespace

// The count comes from the table itself, 3 patterns here, so a pattern added to the table needs no
// second edit.
PresetPopupParam::PresetPopupParam() : TablePopupParam (kPresetWildcards, (int) std::size (kPresetWildcards), 0) {}

UserImpulsePopupParam::UserImpulsePopupParam()
    : TablePopupParam (kUserImpulseWildcards, (int) std::size (kUserImpulseWildcards), 2)
{
}
