/*
 * Builds a modal message window from fixed button descriptions and ends it with the number of the
 * chosen button. The constructor makes the label and the buttons of one set, and its closing
 * resize places them through resized(). A click or a shortcut key reaches buttonClicked(), which
 * ends the modal state with that button's command number. Sizes are given for a 500 by 200 design
 * at scale 1.
 */
#include "ui/lookandfeel/BrevionAlertWindow.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/lookandfeel/WidgetPictures.h"

struct BrevionAlertWindow::ButtonSpec
{
    const char* name;
    int command;
    int key; // 0: none
    const char* picture;
    const char* pressedPicture;
    juce::Rectangle<int> box;
};

namespace
{
constexpr int kWidth = 500, kHeight = 200;
constexpr int kReturn = 13, kEscape = 27;
// The window's own background picture, drawn whole.
constexpr int kBackgroundW = 700, kBackgroundH = 300;
} // namespace

BrevionAlertWindow::BrevionAlertWindow (const juce::String& name, const juce::String& message, int buttonSet)
    : BrevionAlertWindow (name, message, buttonSet, currentGuiScale())
{
}

BrevionAlertWindow::BrevionAlertWindow (const juce::String& name, const juce::String& message, int buttonSet,
                                        float scaleFactor)
    : juce::TopLevelWindow (name, true), mButtonSet (buttonSet)
{
    mScaleFactor = scaleFactor;

    mMessageLabel = std::make_unique<juce::Label> (juce::String(), message);
    addAndMakeVisible (*mMessageLabel);
    mMessageLabel->setFont (juce::Font (15.0f, juce::Font::plain));
    mMessageLabel->setJustificationType (juce::Justification::centred);
    mMessageLabel->setEditable (false, false, false);

    static const ButtonSpec ok { "Ok", 1, kReturn, "button_ok_png", "button_ok_pressed_png", { 220, 150, 54, 24 } };
    static const ButtonSpec yes1 { "Yes", 0, kReturn, "btnyes_up_png", "btnyes_down_png", { 350, 150, 54, 24 } };
    static const ButtonSpec no1 { "No", 1, kEscape, "btnno_up_png", "btnno_down_png", { 120, 150, 54, 24 } };
    // Four buttons in one row, as far from the right edge as "Yes" is from
    // the left one (38) and evenly apart: "Cancel" beside the edge read as
    // cut off.
    static const ButtonSpec yes2 { "Yes", 0, kReturn, "btnyes_up_png", "btnyes_down_png", { 38, 150, 54, 24 } };
    static const ButtonSpec yesAll2 {
        "Yes for all", 1, 0, "button_yes_for_all_png", "button_yes_for_all_pressed_png", { 123, 150, 112, 24 }
    };
    // "No" is 2 here but 1 in the two-button set, while "Yes" is 0 in both, so a result can be
    // read only together with its set.
    static const ButtonSpec no2 { "No", 2, 0, "btnno_up_png", "btnno_down_png", { 265, 150, 54, 24 } };
    // Ends at 350 + 112 = 462, 38 short of the width of 500; the gaps along the row are 31, 30 and
    // 31.
    static const ButtonSpec cancel2 {
        "Cancel", 3, kEscape, "button_cancel_png", "button_cancel_pressed_png", { 350, 150, 112, 24 }
    };

    if (buttonSet == 0)
    {
        addButton (ok, mOkButton);
        // Escape closes it too; a description carries only one key, and Return already takes that
        // place.
        mOkButton->addShortcut (juce::KeyPress (kEscape));
    }
    else if (buttonSet == 1)
    {
        addButton (yes1, mYesButton);
        addButton (no1, mNoButton);
    }
    else if (buttonSet == 2)
    {
        addButton (yes2, mYesButton);
        addButton (yesAll2, mYesForAllButton);
        addButton (no2, mNoButton);
        addButton (cancel2, mCancelButton);
    }

    // Comes after the scale, label and buttons are set, because setSize calls resized() at once
    // and that places just what exists by then. At scale 0.75 the window is 375 by 150.
    setSize ((int) ((float) kWidth * mScaleFactor), (int) ((float) kHeight * mScaleFactor));
    // Asking for more visible pixels than the window has keeps all of it on screen while it is
    // dragged.
    mConstrainer.setMinimumOnscreenAmounts (0x10000, 0x10000, 0x10000, 0x10000);
}

BrevionAlertWindow::~BrevionAlertWindow() = default;

// Fills the slot that owns the button and keeps a plain pointer to it beside its design box, so a
// slot must not be refilled while that entry is listed.
void BrevionAlertWindow::addButton (const ButtonSpec& button, std::unique_ptr<juce::ImageButton>& slot)
{
    slot = std::make_unique<juce::ImageButton> (button.name);
    mButtonBoxes.emplace_back (slot.get(), button.box);
    addAndMakeVisible (*slot);
    const auto normal = WidgetPictures::get (button.picture);
    const auto pressed = WidgetPictures::get (button.pressedPicture);
    const juce::Colour clear (0x00000000u);
    // Hovering shows the normal picture; the threshold of 0 lets transparent parts take clicks as
    // well.
    slot->setImages (true, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear, 0.0f);
    slot->setCommandToTrigger (nullptr, button.command, false);
    slot->addListener (this);
    if (button.key != 0)
        slot->addShortcut (juce::KeyPress (button.key));
}

// Slots outside the chosen set are empty and skipped, so asking set 1 for "Cancel" gives null.
juce::ImageButton* BrevionAlertWindow::findButton (const juce::String& name) const
{
    for (auto* b : { mOkButton.get(), mYesButton.get(), mNoButton.get(), mYesForAllButton.get(), mCancelButton.get() })
        if (b != nullptr && b->getName() == name)
            return b;
    return nullptr;
}

void BrevionAlertWindow::resized()
{
    setLabelBoundsScaled (mMessageLabel.get(), 20, 12, 460, 130, 20);
    for (auto& [button, box] : mButtonBoxes)
        setBoundsScaledFromRect (button, box);
}

void BrevionAlertWindow::paint (juce::Graphics& g)
{
    // Remains as the background when the picture is not valid.
    g.fillAll (juce::Colours::white);
    const auto background = WidgetPictures::get ("window_plain_png");
    if (background.isValid())
        g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, kBackgroundW, kBackgroundH, false);
}

// Records the grab point from which dragComponent measures.
void BrevionAlertWindow::mouseDown (const juce::MouseEvent& e)
{
    mDragger.startDraggingComponent (this, e);
}

void BrevionAlertWindow::mouseDrag (const juce::MouseEvent& e)
{
    mDragger.dragComponent (this, e, &mConstrainer);
}

void BrevionAlertWindow::buttonClicked (juce::Button* b)
{
    if (auto* parent = b->getParentComponent())
        parent->exitModalState (b->getCommandID());
}
