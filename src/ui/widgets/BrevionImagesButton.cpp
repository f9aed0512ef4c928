/*
 * Turns an ImageButton into a switch that steps through numbered states. The pictures of each
 * state sit in mStateImages, and whatever changes the state passes the matching set to the base
 * class through showImages. setNumStates empties that store, so it has to run before
 * setImagesForState.
 */
#include "ui/widgets/BrevionImagesButton.h"

BrevionImagesButton::BrevionImagesButton (const juce::String& name) : juce::ImageButton (name)
{
    // Three blank entries come first, so that the setValue below finds an entry for state 0.
    setNumStates (3);
    setValue (0.0, juce::dontSendNotification);
}

BrevionImagesButton::~BrevionImagesButton() = default;

void BrevionImagesButton::setNumStates (int numStates)
{
    mNumStates = numStates;
    mStateImages.clear();
    for (int i = 0; i < numStates; ++i)
        mStateImages.add ({});
}

void BrevionImagesButton::setImagesForState (int state, const juce::Image& normal, const juce::Image& over,
                                             const juce::Image& down)
{
    if (state < 0)
        return;
    const StateImages images { normal, over, down };
    if (state < mStateImages.size())
        mStateImages.set (state, images);
    else
        mStateImages.add (images); // appended: its index is the old count, not state
    if (state == mCurrentState)
        showImages (images);
}

void BrevionImagesButton::setAllowedStates (juce::Array<int> states)
{
    mAllowedStates = std::move (states);
}

void BrevionImagesButton::setValue (double value, juce::NotificationType notification)
{
    // The fraction is cut off, so 1.9 selects state 1. The range is not checked here, as showState
    // copes with a number that has no entry.
    mCurrentState = (int) value;
    if (notification == juce::dontSendNotification)
        showState (mCurrentState);
    else
        triggerClick();
}

double BrevionImagesButton::getValue()
{
    return (double) mCurrentState;
}

void BrevionImagesButton::clicked()
{
    // A button runs this before it tells its listeners, so they already read the new state from
    // getValue. Without a list of allowed states the step is plain: with 3 states, 0, 1, 2 and
    // back to 0.
    const int n = mNumStates;
    int v = mCurrentState;

    if (n > 0)
    {
        ++v;
        // A list naming no state of this button would never be satisfied: ignore it.
        bool anyReachable = false;
        for (int state : mAllowedStates)
            anyReachable = anyReachable || juce::isPositiveAndBelow (state, n);

        if (anyReachable)
        {
            // With 3 states and 0 and 2 allowed, state 0 goes to 1, which is refused, and then to
            // 2. From 2 it goes to 3, wraps to 0 and stops. The loop ends because anyReachable
            // promises a hit between 0 and n - 1.
            while (! mAllowedStates.contains (v) && v <= n)
            {
                ++v;
                if (v >= n)
                    v = 0;
            }
        }
    }
    if (v >= n)
        v = 0;

    mCurrentState = v;
    showState (v);
}

void BrevionImagesButton::showState (int state)
{
    // A state without an entry shows blank pictures rather than those of the previous state.
    showImages (juce::isPositiveAndBelow (state, mStateImages.size()) ? mStateImages.getReference (state)
                                                                      : StateImages {});
}

void BrevionImagesButton::showImages (const StateImages& images)
{
    const juce::Colour none (0x00000000);
    // The button keeps its size and fits the pictures into it in proportion. The transparent
    // overlays add no tint, and the alpha threshold of 0 makes the whole button area clickable,
    // see-through pixels included.
    setImages (false, true, true, images.normalImage, 1.0f, none, images.overImage, 1.0f, none, images.downImage, 1.0f,
               none, 0.0f);
}

juce::Image BrevionImagesButton::getStateImage (BrevionImagesButton* button)
{
    // No button, or a state without an entry, gives a null image. Below, pressed or toggled on
    // wins over hovering.
    if (button == nullptr || ! juce::isPositiveAndBelow (button->mCurrentState, button->mStateImages.size()))
        return {};
    const auto& images = button->mStateImages.getReference (button->mCurrentState);
    if (button->isDown() || button->getToggleState())
        return images.downImage;
    if (button->isOver())
        return images.overImage;
    return images.normalImage;
}
