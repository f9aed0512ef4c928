/*
 * Drives each dialog window the way its opener and user would: a window is built on the stack or
 * by its factory, its parts are read through their members, and its answer is taken from the modal
 * loop that runModalWith starts. The scripted action runs inside that loop, so a click has to end
 * the loop before the result can be checked, and a loop nobody ends returns -99. Clicks and text
 * changes arrive as posted messages, so many tests pump the message queue between a step and its
 * check. Layout tests instead paint a label and measure the ink, which shows lines that touch or
 * were squeezed. A change to a button's result, a proposed name or a fixed position will show up
 * here as a changed number in one of the tables.
 */
#include "DialogTestSupport.h"

#include "dialogs/DialogLinks.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/MessageTextLabel.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/TextContrast.h"

using namespace dialogtest;

namespace
{
// Searches depth first and returns the first visible button with exactly this text, or null. The
// visible flag tested is the button's own, so a button is found even before its window has been
// shown.
juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        // A button whose text differs or that is hidden is not the end of its branch: the search
        // still goes on into its own children below.
        if (auto* b = dynamic_cast<juce::Button*> (child))
            if (b->getButtonText() == text && b->isVisible())
                return b;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}
} // namespace

// Fixes the frame's outer size and content area, and which of its shared parts a plain message
// window shows before and after hideHelpBar.
TEST (DialogFrame, GeometryAndHiddenParts)
{
    KestruneMessageWindow window ("w", "Title", "Message", juce::Justification::centred);
    EXPECT_EQ (window.getWidth(), 612);
    EXPECT_EQ (window.getHeight(), 455);
    EXPECT_EQ (window.getContentArea()->getBounds(), juce::Rectangle<int> (0, 95, 610, 310));
    EXPECT_FALSE (window.isResizable());

    // The message window hides the social links; the logo stays.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (window.getSocialButton (i)->isVisible());
    EXPECT_TRUE (window.getWebsiteButton()->isVisible());
    // The help label, the version label and the two help buttons have to go together, while the
    // website button checked above is not part of the bar's set.
    window.hideHelpBar();
    EXPECT_FALSE (window.getHelpLabel()->isVisible());
    EXPECT_FALSE (window.getVersionLabel()->isVisible());
    EXPECT_FALSE (window.getSupportTicketButton()->isVisible());
    EXPECT_FALSE (window.getKnowledgeBaseButton()->isVisible());
}

// Runs through the frame's links inside a live modal loop, to show that following a link is not an
// answer to the question.
TEST (DialogFrame, LinksOpenThroughTheLauncherAndKeepTheRunGoing)
{
    // Has to exist before the first click, since it replaces the link opener with one that notes
    // the address. Its destructor clears that opener again, so the lambda holding its address does
    // not outlive it.
    LinkRecorder links;
    KestruneYesNoMessageWindow window ("w", "t", "m", "No", "Yes");
    struct Row
    {
        juce::Button* button;
        const char* address;
    };
    // The order of the rows is also the order expected in the recorder, because the final loop
    // compares both by index.
    const Row rows[] = {
        { window.getSupportTicketButton(), dialoglinks::supportTicket },
        { window.getKnowledgeBaseButton(), dialoglinks::knowledgeBase },
        { window.getWebsiteButton(), dialoglinks::website },
        { window.getSocialButton (0), dialoglinks::socialNetwork },
        { window.getSocialButton (1), dialoglinks::shortMessages },
        { window.getSocialButton (2), dialoglinks::audioSite },
        { window.getSocialButton (3), dialoglinks::videoSite },
    };
    const int result = runModalWith (window,
                                     [&]
                                     {
                                         // The handler is called directly rather than through
                                         // triggerClick, so each address is recorded at once and
                                         // in table order, with no pumping in between.
                                         for (const auto& row : rows)
                                             window.buttonClicked (row.button);
                                         // A button the window does not know must be passed over:
                                         // it may neither open an address, which would make the
                                         // count 8, nor end the loop.
                                         juce::TextButton stranger ("x");
                                         window.buttonClicked (&stranger);
                                         EXPECT_TRUE (window.isCurrentlyModal());
                                         // Ends the run with the right button's result. Getting 1
                                         // below also shows that the loop was not cut off by the
                                         // time limit, which would give -99.
                                         window.mRightButton->triggerClick();
                                     });
    EXPECT_EQ (result, 1);
    ASSERT_EQ (links.opened.size(), 7);
    // Both sides are written out by juce::URL, so a difference in how it formats an address cannot
    // make equal links look unequal.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (links.opened[i], juce::URL (rows[i].address).toString (true));
}

// A window placed in a parent narrower than itself moves to the desktop, centred over that parent;
// in a large enough parent it stays a child.
TEST (DialogFrame, LeavesAParentTooSmallToShowItWhole)
{
    // The window is 612 by 455. A width of 600 gives a parent of 600 by 400, too small both ways,
    // and 900 gives 900 by 600, which holds it whole.
    for (const int parentWidth : { 600, 900 })
    {
        // Declared before the window, so the window is destroyed first and can still detach from a
        // living parent.
        juce::Component parent;
        parent.setBounds (400, 300, parentWidth, parentWidth * 2 / 3);
        parent.addToDesktop (0);
        parent.setVisible (true);
        KestruneMessageWindow window ("w", "t", "m", juce::Justification::centred);
        parent.addAndMakeVisible (window);
        // Gives any move the window posts as a message time to take place before its parent is
        // read.
        rx310test::pumpFor (50);
        const bool small = parentWidth < window.getWidth();
        EXPECT_EQ (window.isOnDesktop(), small) << parentWidth;
        EXPECT_EQ (window.getParentComponent() == &parent, ! small) << parentWidth;
        if (small)
        {
            EXPECT_EQ (window.getScreenBounds().getCentre(), parent.getScreenBounds().getCentre());
        }
    }
}

// Turning the wait cursor on and off again must leave the normal cursor set on the parts
// themselves, a button as well as a label.
TEST (DialogFrame, NormalCursorReachesEveryPart)
{
    KestruneMessageWindow window ("w", "t", "m", juce::Justification::centred);
    window.setWaitCursor (true);
    window.setWaitCursor (false);
    EXPECT_EQ (window.getWebsiteButton()->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (window.mTitleLabel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// The result depends on the button's place and not on its text: left or single gives 0, right
// gives 1, and the middle one of three gives 2.
TEST (MessageWindow, ButtonsGiveTheirResults)
{
    struct Row
    {
        int buttons;
        const char* clicked;
        int expected;
        // Whether the window has hidden itself once the loop is over. The single OK button does
        // so; with two or three buttons the window is still visible after the answer.
        bool hidden;
    };
    const Row rows[] = {
        { 1, "OK", 0, true },      { 2, "Cancel", 0, false }, { 2, "Go", 1, false },
        { 3, "Cancel", 0, false }, { 3, "Mid", 2, false },    { 3, "Go", 1, false },
    };
    for (const auto& row : rows)
    {
        KestruneMessageWindow window ("w", "t", "m", juce::Justification::centred);
        if (row.buttons == 1)
            window.addOkButton ("OK");
        else if (row.buttons == 2)
            window.addTwoButtons ("Cancel", "Go");
        else
            window.addThreeButtons ("Cancel", "Mid", "Go");
        // Looked up before the loop starts, so a missing button stops the test here instead of
        // leaving a modal window with nothing to click.
        auto* button = findButton (window, row.clicked);
        ASSERT_NE (button, nullptr) << row.clicked;
        EXPECT_EQ (runModalWith (window, [button] { button->triggerClick(); }), row.expected) << row.clicked;
        EXPECT_EQ (! window.isVisible(), row.hidden) << row.clicked;
    }
}

// Adding buttons a second time replaces the first pair, and the editor's Return key depends on
// whether there is a right button.
TEST (MessageWindow, PartsReplaceAndFormKeys)
{
    KestruneMessageWindow window ("w", "t", "m", juce::Justification::centred);
    window.addTwoButtons ("A", "B");
    // A SafePointer turns null when its component is deleted, so the check below proves that the
    // old button is gone and not merely hidden or covered.
    juce::Component::SafePointer<juce::Component> first (window.mLeftButton.get());
    window.addTwoButtons ("C", "D");
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (window.mLeftButton->getButtonText(), "C");

    window.addComboBox ("combo", { "one", "two" });
    // Item ids start at 1 because a juce::ComboBox keeps 0 for no selection, which is also the
    // state in which the box starts.
    EXPECT_EQ (window.mComboBox->getItemId (0), 1);
    EXPECT_EQ (window.mComboBox->getSelectedId(), 0);

    // Return in the editor clicks the right button; without one nothing happens.
    window.addTextEditor ("edit", "text");
    // The result 1 is that of the right button, reached here from the editor's Return callback
    // alone.
    EXPECT_EQ (runModalWith (window, [&] { window.textEditorReturnKeyPressed (*window.mTextEditor); }), 1);
    KestruneMessageWindow lone ("w", "t", "m", juce::Justification::centred);
    lone.addOkButton ("OK");
    lone.addTextEditor ("edit", "");
    // With an OK button only, neither Return nor Escape may close the window. Had one of them done
    // so, the result would be that key's and not the 7 given by the timer.
    EXPECT_EQ (runModalWith (lone,
                             [&]
                             {
                                 lone.textEditorReturnKeyPressed (*lone.mTextEditor);
                                 lone.textEditorEscapeKeyPressed (*lone.mTextEditor);
                                 // The 100 ms leave time for a click that one of the keys might
                                 // have posted to be handled first. The value 7 is unlike the
                                 // button results 0, 1 and 2 and the time limit's -99.
                                 juce::Timer::callAfterDelay (100, [&] { lone.exitModalState (7); });
                             }),
               7);
}

// Whatever an opener puts in the message stays whole: drawn in its own size
// when it fits, smaller when that makes it fit, else scrolling.
TEST (MessageWindow, MessageFitsItsBoxOrScrolls)
{
    // Ends in blank lines and tabs on purpose to resemble padded messages. getText must return
    // them unchanged, while the label may lay out a different text, read through shownText.
    const auto paragraph = juce::String ("The local list shows the preset files on your computer; drag them onto "
                                         "the device list to load them into your device.\n\n\t\t\t");
    struct Row
    {
        const char* what;
        juce::String text;
        // Never both true in the table: a text too long even for the smallest size is shown
        // scrolling at its normal size, not small and scrolling.
        bool smaller, scrolls;
    };
    const Row rows[] = {
        { "one line", "All presets are in the device.", false, false },
        { "four paragraphs", juce::String::repeatedString (paragraph, 4), true, false },
        { "thirty paragraphs", juce::String::repeatedString (paragraph, 30), false, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        KestruneMessageWindow window ("w", "t", "short", juce::Justification::topLeft);
        auto* label = dynamic_cast<MessageTextLabel*> (window.mMessageLabel.get());
        ASSERT_NE (label, nullptr);
        // Taken while the label still holds a short text, so it is the unreduced size that the
        // later heights are compared with.
        const float base = label->getFont().getHeight();
        window.setMessageText (row.text);
        EXPECT_EQ (label->getText(), row.text);
        EXPECT_EQ (label->isScrolling(), row.scrolls);
        EXPECT_EQ (label->getFont().getHeight() < base, row.smaller);
        // The room the text really has, the label's bounds less its border. Measuring against the
        // full bounds would let a text pass that runs into the border.
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat();
        if (! row.scrolls)
        {
            EXPECT_GE (label->getFont().getHeight(), MessageTextLabel::minimumHeight);
            EXPECT_LE (MessageTextLabel::textHeight (label->shownText(), label->getFont(), area.getWidth()),
                       area.getHeight());
        }
        else
        {
            // The scroller must hold the same text the label lays out, and that text must be
            // taller than the scroller, or there would be nothing to scroll to.
            EXPECT_EQ (label->getScroller()->getText(), label->shownText());
            EXPECT_GT (label->getScroller()->getTextHeight(), label->getScroller()->getHeight());
        }
        // Back to a short text: its own size again, nothing scrolling.
        window.setMessageText ("Done.");
        EXPECT_FALSE (label->isScrolling());
        EXPECT_EQ (label->getFont().getHeight(), base);
    }
}

namespace
{
// A message label of the program's face at 15 pixels, on white.
struct PaintedMessage
{
    // Paints the label without a window around it. The picture is taken last, since it is a
    // snapshot and later changes to the label would not appear in it.
    PaintedMessage (const juce::String& text, int w, int h, juce::Justification justification)
    {
        label.setFont (BrevionAssets::font (BrevionAssets::Face::sans, 15.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setJustificationType (justification);
        // A scale of 1 forbids squeezing the text sideways, which would change the gaps between
        // words that are measured from the picture.
        label.setMinimumHorizontalScale (1.0f);
        label.setBounds (0, 0, w, h);
        label.setText (text, juce::dontSendNotification);
        // Its text's colour follows what it is painted on, as in a window.
        textcontrast::setSurface (label, juce::Colours::white);
        image = paintedOnWhite (label);
    }
    // The columns of ink within the rows of a band, as runs.
    std::vector<juce::Range<int>> inkColumns (juce::Range<int> rows) const
    {
        // Takes the band's rows over the full width of the picture and asks inkRuns for columns,
        // so each gap between runs is a stretch of white crossing the whole band.
        return inkRuns (image, { 0, rows.getStart(), image.getWidth(), rows.getLength() }, false);
    }
    MessageTextLabel label { "message" };
    juce::Image image;
};
} // namespace

// A message reads as lines of text: no line's ink touches the next one's,
// and a justified line is not torn into words far apart.
TEST (MessageWindow, LinesStandApartAndJustifiedGapsStaySmall)
{
    {
        // Letters reaching high and letters reaching low make each line's ink cover nearly its
        // full height. If the lines touched, their rows would merge and fewer than three runs
        // would be found.
        const juce::String line ("Quality gauges, jiggly grips.");
        PaintedMessage m (line + "\n" + line + "\n" + line, 400, 200, juce::Justification::topLeft);
        EXPECT_EQ (inkRuns (m.image, m.image.getBounds()).size(), 3u);
    }
    {
        // Two short words, then one too long to join them: the first line
        // stays as it is rather than opening a wide gap.
        PaintedMessage m ("Kestrune cabinet Brevionremotecontrol", 300, 200,
                          juce::Justification::horizontallyJustified);
        const auto bands = inkRuns (m.image, m.image.getBounds());
        // Two bands show that the long word did wrap. Were all the words on one line, the first
        // band would say nothing about a line that justification could stretch.
        ASSERT_GE (bands.size(), 2u);
        const auto runs = m.inkColumns (bands.front());
        int widestGap = 0;
        // A gap runs from the end of one run to the start of the next: runs of columns 10 to 20
        // and 26 to 30 leave 6. Gaps between letters count too, but the one between words is the
        // widest.
        for (size_t i = 1; i < runs.size(); ++i)
            widestGap = std::max (widestGap, runs[i].getStart() - runs[i - 1].getEnd());
        // The limit equals the font height of 15 pixels. Stretching two short words across 300
        // pixels would go far beyond it.
        EXPECT_LT (widestGap, 15);
    }
}

// A message of many lines with only buttons under it (a refusal naming
// several files, the close question over two writes) keeps the window's
// text size with its lines apart: its box runs down to the buttons and the
// window grows for the rest, buttons and help bar moving down with it. A
// short message leaves the window as it is.
TEST (MessageWindow, ALongMessageAboveButtonsKeepsItsSizeAndItsLinesApart)
{
    const auto paragraph = juce::String ("Clean Lead.brp: This name cannot be stored in the device: a preset name "
                                         "keeps only Latin letters, digits and blanks. Nothing was sent.\n");
    const auto longText = juce::String::repeatedString (paragraph, 4);
    dialogs::MessageRequest request;
    request.windowName = request.title = "Preset Manager";
    request.message = longText;
    const auto message = dialogs::makeMessageWindow (request);
    KestruneYesNoMessageWindowLongButtons question ("w", "Your Brevion is being written to", longText, "Keep open",
                                                    "Close anyway");
    // This window is told to let its message run down to the buttons, whereas the one from
    // makeMessageWindow has to meet the same checks with no such call here.
    question.letMessageRunToButtons();
    // The two windows keep their label and button in members of their own types, so the table
    // pairs them under the common frame type and one loop can check both.
    const std::pair<KestruneDialogWindow*, std::pair<juce::Label*, juce::Button*>> windows[] = {
        { message.get(), { message->mMessageLabel.get(), message->mOkButton.get() } },
        { &question, { question.mMessageLabel.get(), question.mLeftButton.get() } },
    };
    // The normal size is read from a temporary window with a one-letter message, which has no
    // reason to shrink its text.
    const float textSize =
        KestruneMessageWindow ("w", "t", "m", juce::Justification::centred).mMessageLabel->getFont().getHeight();
    for (const auto& [window, parts] : windows)
    {
        auto* label = dynamic_cast<MessageTextLabel*> (parts.first);
        auto* button = parts.second;
        ASSERT_NE (label, nullptr);
        SCOPED_TRACE (window->getName());
        EXPECT_FALSE (label->isScrolling());
        // Unlike the four paragraphs in the fitting test above, which shrink to fit a fixed box,
        // this text must keep its size because the box may grow.
        EXPECT_EQ (label->getFont().getHeight(), textSize);
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat();
        // Measured with the roomy leading, so the box must have space for lines set apart and not
        // just for lines packed tightly.
        EXPECT_LE (MessageTextLabel::textHeight (label->shownText(), label->getFont(), area.getWidth(),
                                                 MessageTextLabel::roomyLeading),
                   area.getHeight());
        EXPECT_LT (label->getBottom(), button->getY());
        // The window grew: its buttons lower, the help bar at its foot, the white area reaching it.
        EXPECT_GT (button->getY(), 270);
        auto* content = window->getContentComponent();
        EXPECT_GT (content->getHeight(), KestruneDialogWindow::contentHeight);
        // The button's parent stands for the help bar here. Its bottom must meet the bottom of the
        // taller content, or the bar would be left floating in the middle.
        EXPECT_EQ (window->getSupportTicketButton()->getParentComponent()->getBottom(), content->getHeight());
        EXPECT_EQ (window->getContentArea()->getBottom(), content->getHeight() - KestruneDialogWindow::bottomBarHeight);
    }
    // The same request with a short message must come out at the standard content height with its
    // button at 270, so growth is tied to the text and not to the kind of window.
    request.message = "All presets are in the device.";
    const auto shortOne = dialogs::makeMessageWindow (request);
    EXPECT_EQ (shortOne->getContentComponent()->getHeight(), KestruneDialogWindow::contentHeight);
    EXPECT_EQ (shortOne->mOkButton->getY(), 270);
}

// Both pairs of buttons sit centred in the 610 wide content area: 100 wide buttons end at 480 and
// leave 130 on each side, 180 wide ones end at 510 and leave 100.
TEST (QuestionWindows, BoundsResultsAndNoShortcuts)
{
    KestruneYesNoMessageWindow shortOne ("w", "t", "m", "No", "Yes");
    KestruneYesNoMessageWindowLongButtons longOne ("w", "t", "m", "Load default cabinets", "Load cabinets manually");
    EXPECT_EQ (shortOne.mLeftButton->getBounds(), juce::Rectangle<int> (130, 270, 100, 24));
    EXPECT_EQ (shortOne.mRightButton->getBounds(), juce::Rectangle<int> (380, 270, 100, 24));
    EXPECT_EQ (longOne.mLeftButton->getBounds(), juce::Rectangle<int> (100, 270, 180, 24));
    EXPECT_EQ (longOne.mRightButton->getBounds(), juce::Rectangle<int> (330, 270, 180, 24));
    // Return is not bound to the right button, so the key on its own is no shortcut for agreeing.
    EXPECT_FALSE (shortOne.mRightButton->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (runModalWith (longOne, [&] { longOne.mLeftButton->triggerClick(); }), 0);
    EXPECT_EQ (runModalWith (shortOne, [&] { shortOne.mRightButton->triggerClick(); }), 1);
    // The question does not hide itself when answered, so it stays visible until its owner hides
    // or destroys it.
    EXPECT_TRUE (shortOne.isVisible());

    // The long-button question builds its "Don't Show again" toggle only when asked.
    EXPECT_EQ (longOne.mDontShowAgainToggle, nullptr);
    KestruneYesNoMessageWindowLongButtons asking ("w", "t", "m", "Load default cabinets", "Load cabinets manually",
                                                  true);
    ASSERT_NE (asking.mDontShowAgainToggle, nullptr);
    EXPECT_EQ (asking.mDontShowAgainToggle->getButtonText(), "Don't Show again");
    EXPECT_TRUE (asking.mDontShowAgainToggle->isVisible());
    EXPECT_FALSE (asking.mDontShowAgainToggle->getToggleState());
}

// The number given to the window picks its texts. 0 is the waiting form, 1 the failure form, and a
// number without a form, such as 9, leaves the title empty.
TEST (CheckInternetWindow, FormsAndCancel)
{
    CheckInternetWindow contacting (0), noConnection (1), other (9);
    EXPECT_EQ (contacting.mTitleLabel->getText(), "Connection");
    EXPECT_EQ (contacting.mMessageLabel->getText(), "Contacting Internet server...");
    // While it waits, the window shows the wait cursor, but Cancel keeps the normal one because it
    // can still be clicked.
    EXPECT_EQ (contacting.mTitleLabel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));
    EXPECT_EQ (contacting.mCancelButton->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (noConnection.mTitleLabel->getText(), "No Internet connection found");
    EXPECT_TRUE (noConnection.mMessageLabel->getText().contains ("connection.\n\t\t\t\t\t\tIf this computer"));
    EXPECT_TRUE (other.mTitleLabel->getText().isEmpty());

    EXPECT_EQ (runModalWith (contacting, [&] { contacting.mCancelButton->triggerClick(); }), 0);
    EXPECT_FALSE (contacting.isVisible());
    // Cancelling also undoes the wait cursor and hides the window, so both have to be checked
    // after the loop has ended.
    EXPECT_EQ (contacting.mTitleLabel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// OK answers with the last choice made, 1 for yes and 2 for no, while Back gives 0 whatever was
// chosen before it.
TEST (FactoryResetConfirmation, ChoicesTable)
{
    struct Row
    {
        // Buttons in the order they are clicked. For yes, no, OK the second choice replaces the
        // first and the result is 2.
        std::vector<const char*> clicks;
        int expected;
    };
    const Row rows[] = {
        { { "OK", "< Back" }, 0 }, // OK does nothing before a choice
        { { "yes", "OK" }, 1 },       { { "no", "OK" }, 2 },
        { { "yes", "no", "OK" }, 2 }, { { "no", "yes", "< Back" }, 0 },
    };
    for (const auto& row : rows)
    {
        FactoryResetConfirmationWindow window ("Brevion Lumo - Stage");
        EXPECT_EQ (window.mMessageLabel->getText(),
                   "Please confirm that you want to reset the Brevion Lumo - Stage to its factory settings.");
        // Starts disabled, so a reset cannot be confirmed without an explicit choice.
        EXPECT_FALSE (window.mOkButton->isEnabled());
        EXPECT_FALSE (window.getHelpLabel()->isVisible());
        const int result = runModalWith (window,
                                         [&]
                                         {
                                             for (const auto* what : row.clicks)
                                             {
                                                 // The casts give all the branches one type: toggles
                                                 // and buttons are different classes, and the
                                                 // conditional operator needs a common pointer type.
                                                 juce::Button* b = juce::String (what) == "yes"
                                                                       ? (juce::Button*) window.mYesToggle.get()
                                                                   : juce::String (what) == "no"
                                                                       ? (juce::Button*) window.mNoToggle.get()
                                                                   : juce::String (what) == "OK"
                                                                       ? (juce::Button*) window.mOkButton.get()
                                                                       : (juce::Button*) window.mBackButton.get();
                                                 // A click on a disabled button is not delivered, as for a user.
                                                 if (b->isEnabled())
                                                     b->triggerClick();
                                                 // triggerClick only posts the click. Without pumping
                                                 // here, OK would still be disabled when the next
                                                 // step looks at it, and a row such as yes, OK would
                                                 // skip its last click and run into the time limit.
                                                 rx310test::pumpFor (10);
                                             }
                                         });
        EXPECT_EQ (result, row.expected);
    }
}

// Covers the free name offered at the start, the check made on each change of the text, and what
// the caller's string holds after Yes and after No.
TEST (RenameWindow, ProposalCheckAndAnswer)
{
    juce::String name;
    RenameWindow window ("Marsh", &name, { "Marsh", "Dry" }, 58);
    // The name is in the list of taken ones, so a numbered one is offered that is free, and Yes
    // can be used at once.
    EXPECT_EQ (window.mNameEditor->getText(), "Marsh 1");
    EXPECT_TRUE (window.mYesButton->isEnabled());

    struct Row
    {
        const char* typed;
        const char* label;
        bool yes;
    };
    // Blanks at either end are ignored when comparing with the taken names, so they cannot be used
    // to get round a clash.
    const Row rows[] = {
        { "", "Invalid name.", false },
        { "Dry  ", "This name is already in use.", false },
        { "  Dry", "This name is already in use.", false },
        { "Fresh ", "Do you want to rename this file ?", true },
    };
    for (const auto& row : rows)
    {
        window.mNameEditor->setText (row.typed, true);
        // The editor posts its change notice, so the label and the button still show the previous
        // state until messages have been handled.
        rx310test::pumpFor (20);
        EXPECT_EQ (window.mConfirmLabel->getText(), row.label) << row.typed;
        EXPECT_EQ (window.mYesButton->isEnabled(), row.yes) << row.typed;
    }
    // The editor still holds the text of the last row, which is therefore the name that Yes hands
    // over.
    EXPECT_EQ (runModalWith (window, [&] { window.mYesButton->triggerClick(); }), 1);
    EXPECT_EQ (name, "Fresh "); // trailing blanks kept

    juce::String untouched;
    // No returns 0 and must not write to the caller's string, although a proposal was standing in
    // the editor.
    RenameWindow no ("Dry", &untouched, { "Dry" }, 58);
    EXPECT_EQ (runModalWith (no, [&] { no.mNoButton->triggerClick(); }), 0);
    EXPECT_TRUE (untouched.isEmpty());
}

// A file whose name has no character the device would keep: the window says
// so, offers no name of blanks and takes none until one is typed; it calls
// no name invalid before one is typed.
TEST (RenameWindow, ANameOfNothingTheDeviceKeepsIsAskedForFromAnEmptyField)
{
    const auto room = juce::String::fromUTF8 ("\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0");
    juce::String name;
    // The last argument selects the wording for a name that cannot be stored. The clash window at
    // the end leaves it out and must still start empty.
    RenameWindow window (room, &name, { "Hall" }, 58, true);
    EXPECT_EQ (window.mMessageLabel->getText(),
               "Your Brevion cannot store any character of\n\"" + room + "\". To proceed, type a new name.");
    EXPECT_EQ (window.mNameEditor->getText(), "");
    EXPECT_EQ (window.mConfirmLabel->getText(), "");
    EXPECT_FALSE (window.mYesButton->isEnabled());
    // Types a text and waits up to 3 seconds for Yes to reach the wanted state. It returns as soon
    // as the state matches, so it proves a change only where the state was different before.
    const auto typed = [&] (const char* text, bool yes)
    {
        window.mNameEditor->setText (text, true);
        return rx310test::pumpUntil ([&] { return window.mYesButton->isEnabled() == yes; }, 3000);
    };
    EXPECT_TRUE (typed ("Room", true));
    EXPECT_TRUE (typed ("    ", false));
    EXPECT_EQ (window.mConfirmLabel->getText(), "Invalid name.");
    window.mNameEditor->setText ("", true);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return window.mConfirmLabel->getText() == "Invalid name."; }, 3000))
        << "cleared after typing: " << window.mConfirmLabel->getText();
    // Typed again because the step before cleared the field, and Yes must be enabled for the click
    // in the loop below to count.
    ASSERT_TRUE (typed ("Room", true));
    EXPECT_EQ (runModalWith (window, [&] { window.mYesButton->triggerClick(); }), 1);
    EXPECT_EQ (name, "Room");

    // The clash window never starts on blanks either.
    RenameWindow clash (room, &name, { "Hall" }, 58);
    EXPECT_EQ (clash.mNameEditor->getText(), "");
    EXPECT_EQ (clash.mConfirmLabel->getText(), "");
    EXPECT_FALSE (clash.mYesButton->isEnabled());
}

// The message names a file as long as the device keeps, each line whole
// and apart from the next, clear of the label's edges; the name field shows
// its text whole, capitals and descenders clear of its edges.
TEST (RenameWindow, TheMessageAndTheNameFieldShowTheirTextsWhole)
{
    juce::String name;
    const juce::String longName ("Big studio room, far pair of ribbons behind an open back");
    RenameWindow window (longName, &name, { longName }, 57);
    auto& message = *window.mMessageLabel;
    const auto text = message.getText();
    // The helper is given a way to set the label's text and uses it while measuring, so the text
    // is saved beforehand and put back afterwards.
    const auto lines = rx310test::inkRuns (
        message, [&message] (const juce::String& t) { message.setText (t, juce::dontSendNotification); }, text);
    message.setText (text, juce::dontSendNotification);
    ASSERT_GE (lines.size(), 3u);
    EXPECT_GT (lines.front().top, 0);
    EXPECT_LT (lines.back().bottom, message.getHeight());
    // The limit is 18 * 1.4 = 25.2 pixels for one line's ink. Two lines that touch would be
    // counted as a single run and come out taller than that.
    for (const auto& line : lines)
        EXPECT_LT (line.height(), 18 * 1.4) << "lines run together";
    auto& field = *window.mNameEditor;
    // One run is expected because the field holds a single line. Its top and bottom must both lie
    // inside the border, which shows that nothing is cut off.
    const auto runs = rx310test::inkRunsOfBox (field, "Gypsy Lady");
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_GT (runs.front().top, field.getBorder().getTop());
    EXPECT_LT (runs.front().bottom, field.getHeight() - field.getBorder().getBottom());
}

TEST (RenameDialog, ScaledSizesAndButtonPlaces)
{
    struct Row
    {
        float scale;
        int width, height, yesX;
    };
    // Each row is the first one multiplied by its scale: at 0.75 the 500 by 220 dialog becomes 375
    // by 165 and the Yes button moves from 336 to 252.
    const Row rows[] = { { 1.0f, 500, 220, 336 }, { 0.75f, 375, 165, 252 }, { 0.5f, 250, 110, 168 } };
    for (const auto& row : rows)
    {
        juce::String name;
        RenameDialogComponent dialog ("Cab", &name, { "Cab" }, 58, false, row.scale);
        EXPECT_EQ (dialog.getWidth(), row.width);
        EXPECT_EQ (dialog.getHeight(), row.height);
        EXPECT_EQ (dialog.mYesButton->getX(), row.yesX);
        EXPECT_GT (dialog.mYesButton->getX(), dialog.mNoButton->getX());
    }
}

// The numbers differ from those of RenameWindow: here Yes is 0 and No is 2, whereas there Yes is 1
// and No is 0. Code that handles both must not share one test of the result.
TEST (RenameDialog, AnswersWithAndWithoutForAll)
{
    struct Row
    {
        const char* button;
        int expected;
        bool named;
    };
    const Row rows[] = { { "yes", 0, true }, { "yesAll", 1, true }, { "no", 2, false }, { "noAll", 3, false } };
    for (const auto& row : rows)
    {
        juce::String name;
        RenameDialogComponent dialog ("Cab", &name, { "Cab" }, 58, true, 1.0f);
        EXPECT_EQ (dialog.makeUniqueName ("Cab"), "Cab 1");
        const juce::String which (row.button);
        juce::Button* b = which == "yes"      ? dialog.mYesButton.get()
                          : which == "yesAll" ? dialog.mYesForAllButton.get()
                          : which == "no"     ? dialog.mNoButton.get()
                                              : dialog.mNoForAllButton.get();
        EXPECT_EQ (runModalWith (dialog, [b] { b->triggerClick(); }), row.expected);
        // Only the two Yes answers write the name. After either No the caller's string is still
        // empty, so the result has to be looked at before the name.
        EXPECT_EQ (name, row.named ? "Cab 1" : "");
    }

    juce::String name;
    RenameDialogComponent dialog ("Cab", &name, { "Cab" }, 58, true, 1.0f);
    // An empty name blocks both forms of Yes, but refusing for all files needs no name and stays
    // possible.
    dialog.mNameEditor->setText ("", true);
    rx310test::pumpFor (20);
    EXPECT_EQ (dialog.mConfirmLabel->getText(), "Invalid name.");
    EXPECT_FALSE (dialog.mYesButton->isEnabled());
    EXPECT_FALSE (dialog.mYesForAllButton->isEnabled());
    EXPECT_TRUE (dialog.mNoForAllButton->isEnabled());
}

// The managers' dialog for a file name of nothing the device keeps: the same
// question as the rename window's, no proposal of blanks, and no answer until
// a name is typed.
TEST (RenameDialog, ANameOfNothingTheDeviceKeepsIsAskedForFromAnEmptyField)
{
    const auto room = juce::String::fromUTF8 ("Комната");
    juce::String name;
    RenameDialogComponent dialog (room, &name, { "Hall" }, 58, false, 1.0f, true);
    EXPECT_EQ (dialog.mMessageLabel->getText(),
               "Your Brevion cannot store any character of \"" + room + "\". To proceed, type a new name.");
    EXPECT_EQ (dialog.mNameEditor->getText(), "");
    EXPECT_EQ (dialog.mConfirmLabel->getText(), "") << "nothing typed yet";
    EXPECT_FALSE (dialog.mYesButton->isEnabled());
    // Refusing must be possible from the start, as Yes is not available until a usable name has
    // been typed.
    EXPECT_TRUE (dialog.mNoButton->isEnabled());
    struct Row
    {
        const char* typed;
        bool yes;
        const char* line;
    };
    const Row rows[] = { { "Hall", false, "This name is already in use." },
                         { "   ", false, "Invalid name." },
                         { "", false, "Invalid name." },
                         { "Den 2", true, "Do you want to rename this file ?" } };
    for (const auto& row : rows)
    {
        dialog.mNameEditor->setText (row.typed, true);
        // Waits for the button and the line together. For the first row Yes is already disabled,
        // so waiting for the button alone would return before the typed text had been checked.
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] { return dialog.mYesButton->isEnabled() == row.yes && dialog.mConfirmLabel->getText() == row.line; },
            3000))
            << row.typed << ": " << dialog.mConfirmLabel->getText();
    }
    // The named result is the 0 that the table of answers above expects from the Yes button.
    EXPECT_EQ (runModalWith (dialog, [&] { dialog.mYesButton->triggerClick(); }), RenameDialogComponent::yes);
    EXPECT_EQ (name, "Den 2");
}

// The managers' rename question of three lines reads at every size: the
// lines stand apart, none touching the next.
TEST (RenameDialog, ItsQuestionsLinesStandApartAtEverySize)
{
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        juce::String name;
        RenameDialogComponent dialog (juce::String::fromUTF8 ("Комната"), &name, { "Hall" }, 58, false, scale, true);
        auto& label = *dialog.mMessageLabel;
        const auto own = label.getText();
        // Measures a sample of three lines in place of the label's own text, so the expected
        // number of runs does not depend on how the question happens to wrap.
        const auto runs = rx310test::inkRuns (
            label, [&label] (const juce::String& t) { label.setText (t, juce::dontSendNotification); },
            rx310test::sameLines (3));
        label.setText (own, juce::dontSendNotification);
        EXPECT_EQ (runs.size(), 3u);
    }
}

// The replace question reads at the window's text size at every size: each
// line's ink stands as tall as the font (capitals to descenders), not
// squeezed into a smaller one, and the lines stand apart.
TEST (ReplaceDialog, ItsQuestionKeepsTheWindowsTextSize)
{
    // The text height is expected to follow the scale, so the least ink height per line is 0.9 *
    // 20 * scale: 9 pixels at 0.5, 13.5 at 0.75 and 18 at 1.
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        juce::String name;
        ReplaceDialogComponent dialog ("/nonexistent/Lead.brp", &name, scale);
        auto& label = *dialog.mMessageLabel;
        const auto own = label.getText();
        // The question itself is measured here and not a sample, since the point is the size at
        // which this very text is drawn.
        const auto runs = rx310test::inkRuns (
            label, [&label] (const juce::String& t) { label.setText (t, juce::dontSendNotification); }, own);
        label.setText (own, juce::dontSendNotification);
        ASSERT_GE (runs.size(), 2u);
        for (const auto& run : runs)
            EXPECT_GE (run.height(), 0.9f * 20.0f * scale);
    }
}

TEST (ReplaceDialog, StemProposals)
{
    // createTempFile only picks an unused path and creates nothing, so the folder has to be made
    // before files can go into it.
    auto folder = juce::File::createTempFile ("replace");
    folder.createDirectory();
    const auto touch = [&] (const char* name) { folder.getChildFile (name).replaceWithText ("x"); };
    touch ("Lead.brp");
    touch ("Solo(3).brp");
    touch ("Solo(4).brp");
    touch ("Clean.brp");
    touch ("Clean(2).brp");
    struct Row
    {
        const char* file;
        const char* expected;
    };
    // Counting starts at 2 for a plain name, so Lead gives 2 and Clean, whose 2 is taken, gives 3.
    // A name that already ends in a number counts on from it: Solo(3) passes the taken 4 and gives
    // 5, although 2 is free.
    const Row rows[] = { { "Lead.brp", "Lead(2)" }, { "Clean.brp", "Clean(3)" }, { "Solo(3).brp", "Solo(5)" } };
    for (const auto& row : rows)
        EXPECT_EQ (ReplaceDialogComponent::proposeFreeName (folder.getChildFile (row.file)), row.expected);
    folder.deleteRecursively();
}

// Follows the dialog through its choices: replacing is selected at first, renaming brings up the
// name field with its check, and doing nothing is an answer of its own.
TEST (ReplaceDialog, ChoicesNameCheckAndApplyToAll)
{
    auto folder = juce::File::createTempFile ("replace");
    folder.createDirectory();
    folder.getChildFile ("Lead.brp").replaceWithText ("x");
    folder.getChildFile ("Taken.brp").replaceWithText ("x");
    // A folder with the preset extension, for the row below that shows a folder does not count as
    // a taken name.
    folder.getChildFile ("Dir.brp").createDirectory();

    juce::String name;
    ReplaceDialogComponent dialog (folder.getChildFile ("Lead.brp").getFullPathName(), &name, 0.75f);
    EXPECT_EQ (dialog.getWidth(), 375);
    EXPECT_EQ (dialog.mNameEditor->getText(), "Lead(2)");
    EXPECT_TRUE (dialog.mReplaceToggle->getToggleState());
    // The proposal is already in the editor, but the editor stays hidden until renaming is chosen.
    EXPECT_FALSE (dialog.mNameEditor->isVisible());

    dialog.mRenameToggle->triggerClick();
    rx310test::pumpFor (20);
    EXPECT_TRUE (dialog.mNameEditor->isVisible());
    EXPECT_TRUE (dialog.mOkButton->isEnabled());
    struct Row
    {
        const char* typed;
        bool ok;
    };
    // Names are typed without the extension: Taken clashes with the file Taken.brp, while Dir is
    // accepted because only a folder has that name.
    const Row rows[] = { { "Taken", false }, { "", false }, { "Dir", true }, { "Fresh", true } };
    for (const auto& row : rows)
    {
        dialog.mNameEditor->setText (row.typed, true);
        rx310test::pumpFor (20);
        EXPECT_EQ (dialog.mOkButton->isEnabled(), row.ok) << row.typed;
    }
    // Set without a notification, so the result below shows that the dialog reads the toggle's
    // state when OK is clicked and does not rely on having been told of the change.
    dialog.mApplyToAllToggle->setToggleState (true, juce::dontSendNotification);
    // 12 is the answer for renaming with the choice applied to all. The name is the one left in
    // the editor by the last row.
    EXPECT_EQ (runModalWith (dialog, [&] { dialog.mOkButton->triggerClick(); }), 12);
    EXPECT_EQ (name, "Fresh");

    // Escape picks "Do Nothing" without closing; OK then gives 3.
    juce::String other;
    ReplaceDialogComponent nothing (folder.getChildFile ("Lead.brp").getFullPathName(), &other, 1.0f);
    EXPECT_EQ (runModalWith (nothing,
                             [&]
                             {
                                 nothing.mDoNothingToggle->triggerClick();
                                 // The delay lets the posted click on the toggle be handled first.
                                 // The dialog must still be modal then, which shows that picking a
                                 // choice does not close it.
                                 juce::Timer::callAfterDelay (50,
                                                              [&]
                                                              {
                                                                  EXPECT_TRUE (nothing.isCurrentlyModal());
                                                                  nothing.mOkButton->triggerClick();
                                                              });
                             }),
               3);
    folder.deleteRecursively();
}

TEST (ReplaceDialog, EditorRefusesCharactersOutsideTheSet)
{
    juce::String name;
    ReplaceDialogComponent dialog ("/nonexistent/Lead.brp", &name, 1.0f);
    // Empties the field of its proposal, so the text compared below comes from the insertion
    // alone.
    dialog.mNameEditor->setText ({}, false);
    // insertTextAtCaret passes through the editor's input filter as typed text does, whereas
    // setText would bypass it. The underscore and the slash are dropped; letters, digits and
    // parentheses stay, so numbered names like the proposals can be typed.
    dialog.mNameEditor->insertTextAtCaret ("a_b/c(1)");
    EXPECT_EQ (dialog.mNameEditor->getText(), "abc(1)");
}
