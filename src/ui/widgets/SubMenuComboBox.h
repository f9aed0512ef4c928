#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenu.h"

#include <optional>

// A combo box whose popup is a program menu with sub-menus, some of which list
// files: a choice there selects a file path instead of a box item. The box's
// own items map ids to label texts and are what the wheel steps through.
class SubMenuComboBox : public juce::ComboBox
{
public:
    explicit SubMenuComboBox (const juce::String& name);
    ~SubMenuComboBox() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void showPopup() override;

    virtual int getItemIdForSelectedPath();

    void setMenu (const juce::BrevPopupMenu& menu);
    void setFolderMenu (juce::BrevPopupMenu* menu);
    void setExtraItem (int itemId, const juce::String& text);
    void setPathList (const juce::Array<juce::String>& paths, int selectedIndex);
    void selectItemId (int itemId, juce::NotificationType notification);
    // The box shows a path rather than one of its items: the wheel steps
    // through the paths from the selected one.
    void showPathChoice() { mItemIndex = -1; }
    bool selectPathForItemId (int itemId);

    // A choice as it stood when the musician made it.
    struct Choice
    {
        int itemId = 0;
        bool fromPathList = false;
        juce::String path;
    };
    // What the change notification stands for, taken once: the choice made
    // with the menu, the wheel or the keys, even when a refresh of the box
    // came before the notification; otherwise the box as it stands.
    Choice takeChoice();

    static void popupMenuFinishedCallback (int result, SubMenuComboBox* box);
    // The row height the popup asks for: the box's height kept within 12..24.
    static int popupRowHeightFor (int boxHeight);
    const juce::BrevPopupMenu& getMenu() const noexcept { return mMenu; }

    bool mHasPathList = false;
    bool mChoiceFromPathList = false;
    juce::Array<juce::String> mPaths;
    juce::String mSelectedPath;
    int mPathIndex = -1;

protected:
    juce::BrevPopupMenu mMenu;
    juce::BrevPopupMenu* mFolderMenu = nullptr;
    int mItemIndex = -1;
    int mExtraItemId = -1;
    bool mHasExtraItem = false;
    juce::String mExtraItemText;

public:
    // The preset folder its owner last listed into the menu.
    juce::File mListedFolder;

private:
    void dismissOpenMenus();
    // Lists the folder into the folder menu and into the popup's copies of it.
    void refillFolderMenu (const juce::File& folder);
    // Runs a change of the selection and keeps the choice it makes for the
    // notification that follows (none follows when nothing changed).
    template <typename Change> void choose (Change&& change);

    std::optional<Choice> mPendingChoice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubMenuComboBox)
};
