#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenu.h"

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubMenuComboBox)
};
