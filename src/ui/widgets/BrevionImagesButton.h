/*
 * Keeps a set of pictures for each state and lets the ImageButton base draw the current set, while
 * the state is read and written as a double through setValue and getValue.
 */
#pragma once

#include "ui/lookandfeel/BrevionEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A picture button with numbered states; a click steps to the next allowed
// state, and the state number is the button's value.
class BrevionImagesButton : public juce::ImageButton, public BrevionEditorComponent
{
public:
    // A default-made set holds null images, which is how a state without pictures is stored.
    struct StateImages
    {
        juce::Image normalImage, overImage, downImage;
    };

    explicit BrevionImagesButton (const juce::String& name);
    ~BrevionImagesButton() override;

    void clicked() override;
    void setValue (double value, juce::NotificationType notification) override;
    double getValue() override;

    void setNumStates (int numStates);
    void setImagesForState (int state, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    void setAllowedStates (juce::Array<int> states);

    static juce::Image getStateImage (BrevionImagesButton* button);
    int getNumStateEntries() const noexcept { return mStateImages.size(); }

private:
    void showImages (const StateImages& images);
    void showState (int state);

    juce::Array<StateImages> mStateImages;
    // While this is empty, or names no state below mNumStates, a click may step to every state.
    juce::Array<int> mAllowedStates;
    int mCurrentState = 0;
    // Sets where a click wraps round; mStateImages can hold more entries, since setImagesForState
    // may append.
    int mNumStates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionImagesButton)
};
