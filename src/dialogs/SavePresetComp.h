#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/DialogRunner.h"
#include "presets/SlotSave.h"
#include "ui/lookandfeel/ResizableEditor.h"

#include <functional>
#include <memory>

class BrevionDrawableButton;
class BrevionComboBox;

// The editors' small panel that saves the sound being edited into a device
// slot under a new name, or into a ".brp" file. It hides itself when done;
// its owner keeps it, and a second request brings the open panel forward.
class SavePresetComp : public juce::Component,
                       public juce::Button::Listener,
                       public ResizableEditor,
                       public juce::TextEditor::Listener
{
public:
    // Asks for the file to save into; the answer comes back on the message
    // thread (an empty file: cancelled). The program shows the system's dialog.
    using FileAsker = std::function<void (const juce::File& start, std::function<void (const juce::File&)> done)>;

    SavePresetComp();
    ~SavePresetComp() override;

    // Opens the owner's panel, or brings the one already open to the front.
    static SavePresetComp& openOrRaise (juce::Component& owner, std::unique_ptr<SavePresetComp>& panel);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void buttonClicked (juce::Button* button) override;

    void setFileAsker (FileAsker asker) { mAskFile = std::move (asker); }

    // The longest name a slot holds, and whether the device can hold this one.
    static int maximumNameLength (int deviceType);
    static bool isStorableName (const juce::String& name, int deviceType);
    static juce::String formatSlotNumber (int n);
    // The window of a slot save that did not complete.
    static dialogs::MessageRequest slotSaveFailedRequest (const SlotSaveResult& result, const juce::String& slotLabel,
                                                          const juce::String& name, const juce::String& previousName);
    static constexpr const char* nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890";
    static constexpr const char* refusedNameText = "This name cannot be stored in the device";

    std::unique_ptr<juce::TextEditor> mRenameEditor;
    std::unique_ptr<juce::Label> mRenameLabel, mSaveLabel;
    std::unique_ptr<BrevionDrawableButton> mOkButton, mCancelButton, mSaveTargetButton;
    std::unique_ptr<BrevionComboBox> mPresetComboBox;
    juce::String mPresetName;
    bool mSaveToDevice = false;

private:
    void showDeviceParts (bool show);
    // The rename field gets the keyboard whenever it shows.
    void focusRenameField();
    void saveToDevice();
    void saveToFile();
    void fileChosen (const juce::File& chosen);

    int mDeviceType = 0;
    FileAsker mAskFile;
};
