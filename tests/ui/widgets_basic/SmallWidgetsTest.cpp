/*
 * Covers the small widgets one by one: the state button, the viewport, the labels with their modal
 * editor, and the link and menu components. Button clicks go through the message loop with
 * clickAndWait, while keys and mouse presses are passed straight to the handlers. The label tests
 * follow an edit from the label's colours to the editor it creates, and a click from a label to
 * its parent.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionHyperlink.h"
#include "ui/lookandfeel/BrevionLabel.h"
#include "ui/lookandfeel/BrevionLabelNoAction.h"
#include "ui/lookandfeel/BrevionMenuComponent.h"
#include "ui/lookandfeel/BrevionStateButton.h"
#include "ui/lookandfeel/BrevionViewport.h"
#include "ui/lookandfeel/ModalTextEditor.h"

#include "StandInPictures.h"
#include "support/TestEnvironment.h"
#include "TestEvents.h"

TEST (StateButton, ClicksCycleAndPicturesFollowState)
{
    juce::Image a = standin::picture (20, 10, juce::Colours::red);
    juce::Image b = standin::picture (21, 10, juce::Colours::green);
    juce::Image c = standin::picture (22, 10, juce::Colours::blue);
    // The null entry is dropped and the rest move up, leaving states 0, 1 and 2 with widths 20, 21
    // and 22. State 1 therefore shows the 21-pixel picture.
    juce::Image* images[] = { &a, nullptr, &b, &c };
    BrevionStateButton button (images, 4, true, "state");
    EXPECT_EQ (button.getName(), "state");
    EXPECT_EQ (button.getState(), 1);
    EXPECT_EQ (button.getShownImage().getWidth(), 21); // null entries are skipped

    // From the starting state 1 a click leads to 2, and later clicks alternate between 0 and 2.
    // State 1 is not reached again by clicking.
    const int expected[] = { 2, 0, 2, 0 };
    for (int e : expected)
    {
        ASSERT_TRUE (rx310test::clickAndWait (button));
        EXPECT_EQ (button.getState(), e);
    }
    button.setState (7); // past the pictures: the last one, never beyond
    EXPECT_EQ (button.getShownImage().getWidth(), 22);

    juce::Image* single[] = { &a };
    BrevionStateButton one (single, 1, false, "one");
    one.setState (2);
    EXPECT_EQ (one.getShownImage().getWidth(), 20);
    one.setBoundsScaled (0.75f, 10, 6);
    EXPECT_EQ (one.getBounds(), juce::Rectangle<int> (8, 4, 15, 8)); // 7.5 -> 8, 4.5 -> 4, 15, 7.5 -> 8
}

TEST (Viewport, OnlyPageKeysWhileTheBarShows)
{
    BrevionViewport viewport ("list");
    EXPECT_EQ (viewport.getName(), "list");
    juce::Component content;
    content.setSize (100, 1000);
    // False leaves ownership with the test, since the content lives on the stack.
    viewport.setViewedComponent (&content, false);
    viewport.setBounds (0, 0, 120, 100);

    auto& bar = viewport.getVerticalScrollBar();
    EXPECT_TRUE (viewport.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    EXPECT_GT (bar.getCurrentRangeStart(), 0.0);
    EXPECT_TRUE (viewport.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
    EXPECT_EQ (bar.getCurrentRangeStart(), 0.0);
    EXPECT_TRUE (viewport.keyPressed (juce::KeyPress (juce::KeyPress::endKey)));
    // Arrow keys and letters are refused even while the bar shows, so that a parent can handle
    // them.
    EXPECT_FALSE (viewport.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FALSE (viewport.keyPressed (juce::KeyPress ('a')));

    content.setSize (100, 50); // fits: no bar, the keys go on to the parents
    // The height is one pixel more than before because setting equal bounds would not trigger a
    // new layout.
    viewport.setBounds (0, 0, 120, 101);
    EXPECT_FALSE (viewport.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
}

TEST (Labels, EditorTakesTheLabelsColours)
{
    BrevionLabel label ("name", "text");
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff102030u));
    label.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff405060u));
    label.setEditable (true);
    label.setBounds (0, 0, 100, 20);
    label.showEditor();
    auto* editor = dynamic_cast<ModalTextEditor*> (label.getCurrentTextEditor());
    // The label must create its own editor type; a plain juce::TextEditor would fail the cast and
    // stop the test here.
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getName(), "ModalTextEditor");
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff102030u));
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xff405060u));
    // The outline is transparent although the label never set it, and the highlight colour comes
    // from the look and feel instead of the label.
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId),
               label.getLookAndFeel().findColour (juce::TextEditor::highlightColourId));
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 15.0f);
    label.hideEditor (true);
}

TEST (Labels, EscapeRestoresTheTextOfTheClick)
{
    ModalTextEditor editor;
    editor.setText ("before", false);
    editor.setBounds (0, 0, 100, 20);
    const auto click = testevents::mouseAt (editor);
    // The press makes the editor remember its current text, and Escape goes back to that. Without
    // this call there would be no "before" to restore.
    editor.mouseDown (click);
    editor.setText ("after", true);
    editor.textEditorEscapeKeyPressed (editor);
    EXPECT_EQ (editor.getText(), "before");
}

namespace
{
struct ClickParent : juce::Component
{
    int downs = 0;
    juce::Component* lastEventComponent = nullptr;
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++downs;
        // Keeps the component the event was made for, which shows whether the label passed it on
        // unchanged.
        lastEventComponent = e.eventComponent;
    }
};
} // namespace

TEST (Labels, NoActionLabelHandsClicksToItsParent)
{
    ClickParent parent;
    BrevionLabelNoAction label ("l", "text");
    parent.addAndMakeVisible (label);
    const auto click = testevents::mouseAt (label);
    label.mouseDown (click);
    EXPECT_EQ (parent.downs, 1);
    EXPECT_EQ (parent.lastEventComponent, &label); // the same event, not converted

    BrevionLabelNoAction orphan ("o", "text");
    // The event is reused from the other label; with no parent to receive it, the call must simply
    // return.
    orphan.mouseDown (click); // no parent: nothing

    BrevionHyperlink link ("site", juce::URL ("https://example.invalid"));
    BrevionMenuComponent menu ("menu");
    menu.setTooltip ("tip");
    EXPECT_EQ (menu.getTooltip(), "tip");
}
