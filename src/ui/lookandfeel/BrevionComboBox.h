#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/lookandfeel/ComboFolderMenu.h"

#include <memory>

// Drop-down list of the views: wheel stepping with wrap-around, type-ahead,
// and a folder mode in which a click opens a tree of a folder's files.
class BrevionComboBox : public juce::ComboBox
{
public:
    BrevionComboBox (const juce::String& name, bool folderMode, juce::PopupParam* popupParam, bool userFilesFlag);
    ~BrevionComboBox() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void showPopup() override;

    void setFolderMode (bool folderMode);
    void setUserFilesFlag (bool userFiles);
    void setCurrentFile (const juce::File& file);
    void setRootFolder (const juce::File& folder);
    void rebuildFromFolder (juce::NotificationType notification);
    juce::File getSelectedFile();
    void stepSelection (float wheelDeltaY);
    void fillItemsFromMenuLists();
    static void applyMenuResult (int chosenId, BrevionComboBox* box, juce::NotificationType notification);

    void setWheelStep (int step);
    void rebuildKeepingText();
    void setExtraFile (const juce::File& file);
    void setFirstItemFile (const juce::File& file);
    juce::File getFirstItemFile() const { return mFirstItemFile; }

    // Replaces the folder menu (the popup-menu family, or a test's own).
    void setFolderMenu (std::unique_ptr<ComboFolderMenu> menu);
    bool isFolderMode() const noexcept { return mFolderMode; }
    const juce::Array<juce::String>& getItemPaths() const noexcept { return mItemPaths; }

private:
    // The folder's tree, as a click opens it; false when nothing is listed.
    bool showFolderMenu();
    // Stores a file unless it is empty or inside the root; returns whether set.
    bool storeOutsideRoot (const juce::File& file, juce::File& member);

    bool mFolderMode;
    int mWheelStep = 1;
    juce::Array<juce::String> mItemPaths;
    // Shared so that a menu still showing outlives a box deleted meanwhile.
    std::shared_ptr<ComboFolderMenu> mMenu;
    bool mShowExtension;
    juce::File mRootFolder;
    juce::File mCurrentFile;
    juce::File mExtraFile;
    juce::File mFirstItemFile;
    bool mHasExtraFile = false;
    bool mHasFirstItem = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionComboBox)
};

// For a list on a page with keys of its own: Tab reaches it and Return or the
// space bar open it, but a click leaves the keyboard with the page, and the
// page's keys (plain arrows, letters with a modifier) act on the page. Elsewhere
// a list keeps every key, for its arrow keys and type-ahead.
void leaveKeysWithPage (juce::ComboBox& box);
