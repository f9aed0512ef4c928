/*
 * Draws a button from bitmaps alone and lets it be read and set as 0 or 1 through its toggle
 * state. The public picture setters map their arguments onto six states (normal, over and down,
 * each off and on) and pass through applyPictures to the base's setImages. An optional label,
 * created once by setLabel, covers the whole button and follows its size in resized().
 */
#include "ui/lookandfeel/BrevionDrawableButton.h"

BrevionDrawableButton::BrevionDrawableButton (const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted)
{
    // Without this the base would keep a margin around the fitted picture.
    setEdgeIndent (0);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // setTwoImages reads this flag, so a push button has to switch it off before giving its two
    // pictures.
    setClickingTogglesState (true);
}

BrevionDrawableButton::~BrevionDrawableButton() = default;

void BrevionDrawableButton::resized()
{
    // A resize may come before setLabel has made the label.
    if (mLabel != nullptr)
        mLabel->setBounds (0, 0, getWidth(), getHeight());
    // The base fits the current picture here; left out, the picture would keep its old place.
    juce::DrawableButton::resized();
}

void BrevionDrawableButton::setValue (double value, juce::NotificationType notification)
{
    // NaN compares unequal to 0, so it switches the button on as well.
    setToggleState (value != 0.0, notification);
}

double BrevionDrawableButton::getValue()
{
    return getToggleState() ? 1.0 : 0.0;
}

void BrevionDrawableButton::applyPictures (const juce::Image* normal, const juce::Image* over, const juce::Image* down,
                                           const juce::Image* normalOn, const juce::Image* overOn,
                                           const juce::Image* downOn)
{
    auto make = [] (const juce::Image* image) -> std::unique_ptr<juce::DrawableImage>
    {
        if (image == nullptr)
            return nullptr;
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (*image);
        return drawable;
    };
    auto n = make (normal), o = make (over), d = make (down);
    auto nOn = make (normalOn), oOn = make (overOn), dOn = make (downOn);
    // setImages copies the drawables, so these locals may die on return. The two nulls are the
    // disabled pictures, for which the base dims the normal one.
    setImages (n.get(), o.get(), d.get(), nullptr, nOn.get(), oOn.get(), dOn.get(), nullptr);
}

void BrevionDrawableButton::setImagesNormalOverDown (const juce::Image& normal, const juce::Image& over,
                                                     const juce::Image& down)
{
    applyPictures (&normal, &over, &down, nullptr, nullptr, nullptr);
}

void BrevionDrawableButton::setImagesWithOnStates (const juce::Image& normal, const juce::Image& over,
                                                   const juce::Image& down, const juce::Image& normalOn,
                                                   const juce::Image& overOn, const juce::Image& downOn)
{
    applyPictures (&normal, &over, &down, &normalOn, &overOn, &downOn);
}

void BrevionDrawableButton::setOnOffImages (const juce::Image& off, const juce::Image& on, const juce::Image& offDown,
                                            const juce::Image& onDown)
{
    applyPictures (&off, &off, &offDown, &on, &on, &onDown);
}

void BrevionDrawableButton::setTwoImages (const juce::Image& first, const juce::Image& second)
{
    // The mode is read once, at this call: changing the toggling flag later does not rearrange the
    // pictures.
    if (getClickingTogglesState())
        applyPictures (&first, &first, &first, &second, &second, &second);
    else
        applyPictures (&first, &first, &second, nullptr, nullptr, nullptr);
}

void BrevionDrawableButton::setLabel (const juce::String& name, const juce::String& labelText, const juce::Font& font,
                                      juce::Colour colour, juce::Justification justification)
{
    // A second call changes nothing, not even the text or colour.
    if (mLabel != nullptr)
        return; // one label per button
    mLabel = std::make_unique<juce::Label> (name, labelText);
    addAndMakeVisible (*mLabel);
    mLabel->setJustificationType (justification);
    mLabel->setFont (font);
    mLabel->setColour (juce::TextEditor::textColourId, colour);
    mLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffffu));
    // Otherwise the label, covering the whole button, would swallow its clicks.
    mLabel->setInterceptsMouseClicks (false, false);
    // The base adds its picture as a child again when the state changes, which could otherwise
    // cover the label.
    mLabel->setAlwaysOnTop (true);
    // The button may already have its final size, so no later resize is certain to place the
    // label.
    resized();
}
