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

    // The longest name a slot holds, and whether the device can hold this one
    // (the slots' one name rule).
    static int maximumNameLength (int deviceType) { return slotname::maximumLength (deviceType); }
    static bool isStorableName (const juce::String& name, int deviceType)
    {
        return slotname::isStorable (name, deviceType);
    }
    static juce::String formatSlotNumber (int n);
    // The window of a slot save that did not complete.
    static dialogs::MessageRequest slotSaveFailedRequest (const SlotSaveResult& result, const juce::String& slotLabel,
                                                          const juce::String& name, const juce::String& previousName);
    // The window of a slot save refused because the device has not reported
    // all of the sound being edited yet.
    static dialogs::MessageRequest notReportedRequest (const juce::String& slotLabel, const juce::String& name,
                                                       const juce::String& previousName);
    // The window of a slot save refused because a channel plays a preview.
    static dialogs::MessageRequest previewRequest (const juce::String& channels, const juce::String& slotLabel,
                                                   const juce::String& name, const juce::String& previousName);
    // The end of a save into a slot whose list shows the new name already: a
    // save that did not complete puts the old name back while the slot still
    // holds it, and leaves its message as a window of its own that outlives a
    // page change (a device lost meanwhile), to be read once the device is
    // back. True when saved.
    static bool finishSlotSave (const SlotSaveResult& result, int slot, const juce::String& slotLabel,
                                const juce::String& name, const juce::String& previousListed);
    // A preset file loaded into the sound being edited whose write did not
    // complete: what the device now plays, left the same way. True when the
    // load completed (nothing is shown).
    static bool finishSoundLoad (const SlotSaveResult& result, const juce::String& presetName);
    static dialogs::MessageRequest soundLoadFailedRequest (const SlotSaveResult& result,
                                                           const juce::String& presetName);
    // A Lumo-family device's sound stored into a slot under a storable name
    // (upper case), ended as above; slots listed from 01.
    static bool saveLumoSlotAs (int slot, const juce::String& name);
    static constexpr const char* nameCharacters = slotname::characters;
    // Refusals short enough for the rename label at every size; the label's
    // and the OK button's tooltips say the whole rule (nameRuleText).
    static constexpr const char* emptyNameText = "Type a name";
    static constexpr const char* nameTooLongText = "Name too long";
    static constexpr const char* nameCharactersText = "A-Z, 0-9, blanks";
    // The label's refusal of a name, empty when the device can hold it.
    static juce::String refusalOf (const juce::String& name, int deviceType);
    static juce::String nameRuleText (int deviceType);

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
