#pragma once

#include "dialogs/DeviceSafeNames.h"
#include "dialogs/KestruneDialogWindow.h"
#include "ui/lookandfeel/ResizableEditor.h"

// Asks for a free device name for a user impulse: 1 Yes (name written to the
// opener's string), 0 No.
class RenameWindow : public KestruneDialogWindow
{
public:
    // nothingHeld: the file's name has no character the device would keep,
    // rather than a name already in use.
    RenameWindow (const juce::String& fileName, juce::String* resultName, const juce::StringArray& namesInUse,
                  int maximumLength, bool nothingHeld = false);
    ~RenameWindow() override;

    juce::String makeUniqueName (const juce::String& name) const;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel, mConfirmLabel;
    std::unique_ptr<juce::TextButton> mNoButton, mYesButton;
    std::unique_ptr<juce::TextEditor> mNameEditor;

private:
    void showCheck();

    int mMaximumLength;
    juce::String mFileName;
    juce::String* mResultName;
    juce::StringArray mNamesInUse;
    // The field started empty and nothing was typed yet.
    bool mAwaitingName = false;
};

// The smaller, scaled rename dialog of the memory managers.
class RenameDialogComponent : public juce::TopLevelWindow,
                              public juce::Button::Listener,
                              public juce::TextEditor::Listener,
                              public ResizableEditor
{
public:
    enum Result
    {
        yes = 0,
        yesForAll = 1,
        no = 2,
        noForAll = 3
    };

    // nothingHeld as for RenameWindow: the field starts empty. characters:
    // what the name may hold (a preset slot's); empty: a memory entry's.
    RenameDialogComponent (const juce::String& fileName, juce::String* resultName, const juce::StringArray& namesInUse,
                           int maximumLength, bool forAllButtons, float scale = currentScale(),
                           bool nothingHeld = false, const juce::String& characters = {});
    ~RenameDialogComponent() override;

    juce::String makeUniqueName (const juce::String& name) const;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void buttonClicked (juce::Button* button) override;

    // The interface size setting, read once per dialog.
    static float currentScale();

    std::unique_ptr<juce::Label> mMessageLabel;
    std::unique_ptr<juce::TextEditor> mNameEditor;
    std::unique_ptr<juce::ImageButton> mYesButton, mYesForAllButton, mNoButton, mNoForAllButton;
    std::unique_ptr<juce::Label> mConfirmLabel;

private:
    void showCheck();

    int mMaximumLength;
    juce::String mFileName;
    juce::String* mResultName;
    juce::StringArray mNamesInUse;
    bool mWithForAllButtons;
    bool mAwaitingName = false;
};

// Replace, rename or skip a preset file whose name exists: 1, 2, 3, plus 10
// with "Apply to all".
class ReplaceDialogComponent : public juce::TopLevelWindow,
                               public juce::Button::Listener,
                               public juce::TextEditor::Listener,
                               public ResizableEditor
{
public:
    ReplaceDialogComponent (const juce::String& filePath, juce::String* resultName,
                            float scale = RenameDialogComponent::currentScale());
    ~ReplaceDialogComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void buttonClicked (juce::Button* button) override;

    // The first "stem(n)" name, n from 2 (or on from a number the stem
    // already ends in), with no file of that name and extension beside it.
    static juce::String proposeFreeName (const juce::File& existing);
    // A typed name may be used: not empty, and no preset file of that name.
    bool isFreeName (const juce::String& typed) const;

    std::unique_ptr<juce::Label> mMessageLabel;
    std::unique_ptr<juce::TextEditor> mNameEditor;
    std::unique_ptr<juce::ImageButton> mOkButton;
    std::unique_ptr<juce::ToggleButton> mReplaceToggle, mRenameToggle, mDoNothingToggle, mApplyToAllToggle;

private:
    void runNameCheck();

    juce::String mFilePath;
    juce::String* mResultName;
    juce::File mExistingFile;
};
