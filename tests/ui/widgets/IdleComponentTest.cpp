/*
 * Checks two small widgets through their juce interface: a message screen of fixed starting size
 * whose text sits in a child label, and a read-only text box in which a drag selects nothing.
 * Children are fetched by index and cast to the expected type, so the order in which a widget adds
 * its children is part of what these tests hold fixed.
 */
#include <gtest/gtest.h>

#include "ui/widgets/BrevionTextLabel.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
TEST (IdleComponent, FixedSizeCentredTextOverThePicture)
{
    IdleComponent idle ({});
    EXPECT_EQ (idle.getWidth(), 750);
    EXPECT_EQ (idle.getHeight(), 423);
    EXPECT_EQ (idle.getText(), "Initializing ...");

    // The label has to be child 0. The cast gives null for a component of another type, and the
    // ASSERT below ends the test before the pointer is used.
    auto* label = dynamic_cast<juce::Label*> (idle.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "Info label");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->getFont().getHeight(), 27.0f);
    EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());

    idle.setText ("Incompatible firmware version.\nPlease update your Brevion.");
    EXPECT_EQ (label->getText(), "Incompatible firmware version.\nPlease update your Brevion.");

    // Made larger: the text is centred in the whole area, its height unchanged.
    idle.setSize (1000, 600);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 1000, 600));
    EXPECT_EQ (label->getFont().getHeight(), 27.0f);

    // The picture stays at the top left at its own size; the rest is the flat grey.
    const auto image = idle.createComponentSnapshot (idle.getLocalBounds());
    // The point (990, 590) lies beyond the first 750 by 423 area on both axes, so a picture
    // stretched to the new size would cover it.
    EXPECT_EQ (image.getPixelAt (990, 590), juce::Colour (0xffc4c5ca));
}

TEST (BrevionTextLabel, ReadOnlyTransparentBox)
{
    BrevionTextLabel box ("Cab Description");
    EXPECT_EQ (box.getName(), "Cab Description");
    EXPECT_TRUE (box.isReadOnly());
    EXPECT_FALSE (box.isCaretVisible());
    EXPECT_TRUE (box.isMultiLine());
    EXPECT_EQ (box.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00ffffff));
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor::NormalCursor);

    auto* viewport = dynamic_cast<juce::Viewport*> (box.getChildComponent (0));
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               juce::Colour::fromRGB (38, 38, 38));

    // Dragging selects nothing.
    box.setText ("A description long enough to select a part of it");
    box.setBounds (0, 0, 200, 60);
    // The event has the left button down, a press at x 1, the pointer now at x 50 and the moved
    // flag set: a drag across the text that an ordinary editor answers with a selection.
    const juce::MouseEvent drag (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 10.0f },
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box,
                                 juce::Time::getCurrentTime(), { 1.0f, 10.0f }, juce::Time::getCurrentTime(), 1, true);
    box.mouseDrag (drag);
    EXPECT_TRUE (box.getHighlightedRegion().isEmpty());

    BrevionTextEditor field ("Password", 0x2022);
    EXPECT_EQ (field.getName(), "Password");
    EXPECT_EQ (field.getPasswordCharacter(), (juce::juce_wchar) 0x2022);
}
} // namespace
