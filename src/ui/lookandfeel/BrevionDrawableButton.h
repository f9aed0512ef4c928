/*
 * Declares a picture button that serves both as an ordinary JUCE button and, through
 * BrevionEditorComponent, as a widget holding one number. Clicking toggles it unless the caller
 * turns that off, and the pictures come from whichever setter matches the number of states at
 * hand.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/lookandfeel/BrevionEditorComponent.h"

#include <memory>

// Picture button drawn entirely from embedded pictures; reads and sets as 0/1.
class BrevionDrawableButton : public juce::DrawableButton, public BrevionEditorComponent
{
public:
    explicit BrevionDrawableButton (const juce::String& name);
    ~BrevionDrawableButton() override;

    void resized() override;
    void setValue (double value, juce::NotificationType notification) override;
    double getValue() override;

    void setImagesNormalOverDown (const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    void setImagesWithOnStates (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                const juce::Image& normalOn, const juce::Image& overOn, const juce::Image& downOn);
    void setOnOffImages (const juce::Image& off, const juce::Image& on, const juce::Image& offDown,
                         const juce::Image& onDown);
    // Switch (clicking toggles): first off, second on. Push button: second while held.
    void setTwoImages (const juce::Image& first, const juce::Image& second);

    // Takes effect only the first time; later calls leave the existing label as it is.
    void setLabel (const juce::String& name, const juce::String& text, const juce::Font& font, juce::Colour colour,
                   juce::Justification justification);
    // Null until setLabel has run. The button keeps ownership, so callers must not delete the
    // label.
    juce::Label* getLabel() const noexcept { return mLabel.get(); }

private:
    // Null pictures leave that state to the base's fallback.
    void applyPictures (const juce::Image* normal, const juce::Image* over, const juce::Image* down,
                        const juce::Image* normalOn, const juce::Image* overOn, const juce::Image* downOn);

    // Destroyed before the base component, from which the label then removes itself as a child.
    std::unique_ptr<juce::Label> mLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionDrawableButton)
};
