#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/lookandfeel/ResizableEditor.h"

#include <memory>
#include <utility>
#include <vector>

// Small draggable modal question window of the managers. Button sets:
// 0 "Ok"; 1 "No" and "Yes"; 2 "Yes", "Yes for all", "No", "Cancel". The
// modal loop returns the command number of the button chosen.
class BrevionAlertWindow : public juce::TopLevelWindow, public juce::Button::Listener, public ResizableEditor
{
public:
    BrevionAlertWindow (const juce::String& name, const juce::String& message, int buttonSet);
    // The same at a given interface scale instead of the controller's.
    BrevionAlertWindow (const juce::String& name, const juce::String& message, int buttonSet, float scaleFactor);
    ~BrevionAlertWindow() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* b) override;

    juce::Label* getMessageLabel() const noexcept { return mMessageLabel.get(); }
    juce::ImageButton* findButton (const juce::String& name) const;

private:
    struct ButtonSpec;
    void addButton (const ButtonSpec& button, std::unique_ptr<juce::ImageButton>& slot);

    std::unique_ptr<juce::Label> mMessageLabel;
    [[maybe_unused]] int mButtonSet;
    juce::ComponentBoundsConstrainer mConstrainer;
    juce::ComponentDragger mDragger;
    std::unique_ptr<juce::ImageButton> mOkButton, mYesButton, mNoButton, mYesForAllButton, mCancelButton;
    // Design box of each button of the set.
    std::vector<std::pair<juce::ImageButton*, juce::Rectangle<int>>> mButtonBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionAlertWindow)
};
