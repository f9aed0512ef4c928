/*
 * Puts up the modal dialogs that settle a name clash: two ask for a new device name, the third
 * whether to replace, rename or skip a preset file. The constructors build the controls, propose a
 * name where they can and leave the window ready before its loop starts. Typing leads to another
 * name check where the name matters, and that check enables or disables the accepting buttons. An
 * accepting click copies the field into the string the opener passed in, which must therefore
 * outlive the window, and ends the modal state with a result number.
 */
#include "dialogs/NameWindows.h"

#include "controller/MainTraitement.h"
#include "dialogs/MessageTextLabel.h"
#include "model/HeldNames.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#define RX310_PICTURE(name) BrevionAssets::image (EmbeddedResources::name, EmbeddedResources::name##Size)

namespace
{
constexpr int designWidth = 500, designHeight = 220;
const char* const presetExtension = ".brp";
// Neither a dot nor a path separator is among them, so what is typed stays a plain name in the
// existing file's folder, and isFreeName can add the extension itself.
const char* const replaceCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789- ()";
constexpr int replaceMaximumLength = 256;

// Normal and hovered look the same. The pictures follow the button's size in proportion, and the
// alpha threshold of 0 makes the whole rectangle clickable, transparent corners included.
void setPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& pressed)
{
    button.setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {}, 0.0f);
}

void setUpNameEditor (juce::TextEditor& editor)
{
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (false);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (true);
}

juce::String unheldMessage (const juce::String& fileName)
{
    return "Your Brevion cannot store any character of\n\"" + fileName + "\". To proceed, type a new name.";
}

// A proposal of blanks only is no proposal: the field starts empty, as it
// does for a name of which the device keeps nothing.
juce::String proposalOrNothing (const juce::String& proposal)
{
    return heldnames::namesNothing (proposal) ? juce::String() : proposal;
}

// The line under the field: nothing yet while an empty field waits for the
// name its message asks for; an empty name is invalid once one was typed.
juce::String checkLine (devicenames::NewNameCheck check, bool awaitingName)
{
    return awaitingName ? juce::String() : devicenames::checkText (check);
}

void paintGreyBackground (juce::Graphics& g, float scale)
{
    g.fillAll (juce::Colours::white);
    // Cut to whole pixels just as the constructors do for setSize, so the border drawn below falls
    // on the window's edge: at a scale of 1.25 both give 625 by 275.
    const int w = (int) (designWidth * scale), h = (int) (designHeight * scale);
    const auto picture = RX310_PICTURE (window_plain_png);
    if (picture.isValid())
        g.drawImage (picture, 0, 0, w, h, 0, 0, picture.getWidth(), picture.getHeight());
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, w, h, 1);
}
} // namespace

//==============================================================================
RenameWindow::RenameWindow (const juce::String& fileName, juce::String* resultName, const juce::StringArray& namesInUse,
                            int maximumLength, bool nothingHeld)
    : KestruneDialogWindow ("Rename Window"),
      mMaximumLength (maximumLength),
      mFileName (fileName),
      mResultName (resultName),
      mNamesInUse (namesInUse)
{
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Name error!", mTitleFont,
                                          juce::Justification::centred, { 0, 23, contentWidth, 23 });
    const auto message = nothingHeld ? unheldMessage (fileName)
                                     : "A Brevion user impulse has already this name.\nTo proceed, the file \""
                                           + fileName + "\" needs to be renamed.";
    // Four lines at the window's font for a file name as long as the device
    // keeps, whole from the title down to the field; a longer one scrolls.
    mMessageLabel = dialogparts::makeMessageLabel (*mContentArea, "label 1", message, mTextFont,
                                                   juce::Justification::centred, { 30, 52, contentWidth - 60, 98 });

    mNameEditor = std::make_unique<juce::TextEditor> ("target editor");
    setUpNameEditor (*mNameEditor);
    mNameEditor->setFont (mTextFont);
    dialogparts::lightEditor (*mNameEditor);
    mNameEditor->setInputRestrictions (mMaximumLength, devicenames::allowedCharacters);
    // Tall enough for the font under the field's top margin (capitals and
    // descenders show whole), and wide enough for a name as long as the
    // device keeps.
    mNameEditor->setBounds (30, 156, contentWidth - 60, 26);
    // Set without a notification and before the listener is added, so the proposal does not count
    // as typing and mAwaitingName can be judged from the field below.
    mNameEditor->setText (nothingHeld ? juce::String() : proposalOrNothing (makeUniqueName (fileName)), false);
    mNameEditor->addListener (this);
    mContentArea->addAndMakeVisible (*mNameEditor);

    mConfirmLabel = dialogparts::makeLabel (*mContentArea, "confirm label", {}, mTextFont, juce::Justification::centred,
                                            { 50, 192, contentWidth - 100, 40 });
    mConfirmLabel->setMinimumHorizontalScale (1.0f);
    mNoButton = dialogparts::makeButton (*mContentArea, "No", { 130, 270, 100, 24 }, this, false);
    mNoButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    mYesButton = dialogparts::makeButton (*mContentArea, "Yes", { 380, 270, 100, 24 }, this, false);
    // Return answers Yes from the window too, but does nothing while showCheck keeps the button
    // disabled.
    mYesButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    // Read once the field has its text and before showCheck, which uses this flag as well as the
    // label and the Yes button made above.
    mAwaitingName = mNameEditor->isEmpty();
    showCheck();
}

RenameWindow::~RenameWindow()
{
    mNameEditor.reset();
    mYesButton.reset();
    mNoButton.reset();
    mConfirmLabel.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

juce::String RenameWindow::makeUniqueName (const juce::String& name) const
{
    return devicenames::makeUniqueDeviceName (name, mMaximumLength, mNamesInUse);
}

void RenameWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mYesButton.get())
    {
        if (mResultName != nullptr)
            *mResultName = mNameEditor->getText();
        exitModalState (1);
    }
    else if (button != nullptr && button == mNoButton.get())
        exitModalState (0);
    else
        KestruneDialogWindow::buttonClicked (button); // the logo keeps its link here too
}

void RenameWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Goes through the button rather than calling buttonClicked: JUCE drops the click while Yes is
    // disabled, so Return cannot accept a refused name.
    mYesButton->triggerClick();
}

void RenameWindow::textEditorTextChanged (juce::TextEditor&)
{
    // An edit ends the waiting for good: a field emptied again by hand now shows the line for an
    // empty name.
    mAwaitingName = false;
    showCheck();
}

// Yes follows the check and not the line: while a name is awaited the line is blank, yet the
// button still takes the state the check gives.
void RenameWindow::showCheck()
{
    const auto check = devicenames::checkNewName (mNameEditor->getText(), mNamesInUse);
    mConfirmLabel->setText (checkLine (check, mAwaitingName), juce::dontSendNotification);
    mYesButton->setEnabled (check == devicenames::NewNameCheck::acceptable);
}

//==============================================================================
float RenameDialogComponent::currentScale()
{
    if (auto* controller = MainTraitement::getInstance())
        return controller->guiSize();
    return 1.0f;
}

// The controls and the message text must exist before setSize, because that calls resized(), which
// lays them out and refits the message. The input limits, the proposal and the first check follow.
RenameDialogComponent::RenameDialogComponent (const juce::String& fileName, juce::String* resultName,
                                              const juce::StringArray& namesInUse, int maximumLength,
                                              bool forAllButtons, float scale, bool nothingHeld,
                                              const juce::String& characters)
    : juce::TopLevelWindow ("Update Window", true),
      mMaximumLength (maximumLength),
      mFileName (fileName),
      mResultName (resultName),
      mNamesInUse (namesInUse),
      mWithForAllButtons (forAllButtons)
{
    // Its lines stay apart, whatever size the window is drawn at.
    mMessageLabel = std::make_unique<MessageTextLabel> ("new label");
    mMessageLabel->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 15.0f));
    mMessageLabel->setJustificationType (juce::Justification::centred);
    mMessageLabel->setEditable (false, false, false);
    addAndMakeVisible (*mMessageLabel);

    mNameEditor = std::make_unique<juce::TextEditor> ("new text editor");
    setUpNameEditor (*mNameEditor);
    addAndMakeVisible (*mNameEditor);

    // addAndMakeVisible does not take ownership, so the returned pointer has to be kept in a
    // member; otherwise the button is deleted and leaves the window.
    const auto makeButton = [this] (const juce::String& name, const juce::Image& normal, const juce::Image& pressed)
    {
        auto button = std::make_unique<juce::ImageButton> (name);
        button->addListener (this);
        setPictures (*button, normal, pressed);
        addAndMakeVisible (*button);
        return button;
    };
    mYesButton = makeButton ("new button", RX310_PICTURE (btnyes_up_png), RX310_PICTURE (btnyes_down_png));
    // Without the for-all form both pointers stay null, which showCheck, buttonClicked and the
    // destructor have to allow for.
    if (forAllButtons)
        mYesForAllButton = makeButton ("Yes for all", RX310_PICTURE (button_yes_for_all_png),
                                       RX310_PICTURE (button_yes_for_all_pressed_png));
    mNoButton = makeButton ("No", RX310_PICTURE (btnno_up_png), RX310_PICTURE (btnno_down_png));
    if (forAllButtons)
        mNoForAllButton = makeButton ("No for all", RX310_PICTURE (button_no_for_all_png),
                                      RX310_PICTURE (button_no_for_all_pressed_png));

    mConfirmLabel =
        std::make_unique<juce::Label> ("new label", devicenames::checkText (devicenames::NewNameCheck::acceptable));
    mConfirmLabel->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 15.0f));
    mConfirmLabel->setJustificationType (juce::Justification::centred);
    mConfirmLabel->setEditable (false, false, false);
    addAndMakeVisible (*mConfirmLabel);

    // One paragraph: the label fits it to its box, which a line break stops.
    mMessageLabel->setText (nothingHeld ? unheldMessage (fileName).replace ("\n", " ")
                                        : "To proceed, the file \"" + fileName + "\" needs to be renamed.",
                            juce::dontSendNotification);
    mNameEditor->addListener (this);

    mScaleFactor = scale;
    setSize ((int) (designWidth * scale), (int) (designHeight * scale));
    // An empty character set stands for the device's own set, not for a field that accepts
    // nothing.
    mNameEditor->setInputRestrictions (mMaximumLength,
                                       characters.isNotEmpty() ? characters : devicenames::allowedCharacters);
    mNameEditor->setText (nothingHeld ? juce::String() : proposalOrNothing (makeUniqueName (fileName)), false);
    // Yes waits for a name the device can hold.
    mAwaitingName = mNameEditor->isEmpty();
    showCheck();
}

RenameDialogComponent::~RenameDialogComponent()
{
    for (auto* button : { mYesButton.get(), mNoButton.get(), mYesForAllButton.get(), mNoForAllButton.get() })
        if (button != nullptr)
            button->removeListener (this);
    mNameEditor->removeListener (this);
    mYesButton.reset();
    mNoButton.reset();
    mYesForAllButton.reset();
    mNoForAllButton.reset();
    mNameEditor.reset();
    mConfirmLabel.reset();
    mMessageLabel.reset();
}

juce::String RenameDialogComponent::makeUniqueName (const juce::String& name) const
{
    return devicenames::makeUniqueDeviceName (name, mMaximumLength, mNamesInUse);
}

void RenameDialogComponent::paint (juce::Graphics& g)
{
    paintGreyBackground (g, mScaleFactor);
}

void RenameDialogComponent::resized()
{
    // Down to the field: three lines with room between them at every size.
    setLabelBoundsScaled (mMessageLabel.get(), 25, 8, 450, 76, 20);
    // The font comes after the bounds: the text is fitted to both.
    static_cast<MessageTextLabel&> (*mMessageLabel).refit();
    // A short limit gets a narrow field and a longer one the full width, both centred: 175 + 150 /
    // 2 and 25 + 450 / 2 are 250, half the design width.
    if (mMaximumLength >= 16)
        setTextEditorBoundsScaled (mNameEditor.get(), 25, 84, 450, 28, 20, nullptr);
    else
        setTextEditorBoundsScaled (mNameEditor.get(), 175, 84, 150, 28, 20, nullptr);
    // Two buttons mirror each other about the middle, No from 110 to 164 and Yes from 336 to 390.
    // With four, the row runs No, No for all, Yes, Yes for all, from 25 to 479.
    setBoundsScaled (mNoButton.get(), mWithForAllButtons ? 25 : 110, 170, 54, 24);
    setBoundsScaled (mNoForAllButton.get(), 120, 170, 109, 24);
    setBoundsScaled (mYesButton.get(), mWithForAllButtons ? 275 : 336, 170, 54, 24);
    setBoundsScaled (mYesForAllButton.get(), 370, 170, 109, 24);
    setLabelBoundsScaled (mConfirmLabel.get(), 32, 116, 450, 48, 20);
}

void RenameDialogComponent::textEditorTextChanged (juce::TextEditor&)
{
    mAwaitingName = false;
    showCheck();
}

// Yes for all, where present, shares its condition with Yes because both hand over the typed name.
// The No buttons stay usable whatever is typed.
void RenameDialogComponent::showCheck()
{
    const auto check = devicenames::checkNewName (mNameEditor->getText(), mNamesInUse);
    mConfirmLabel->setText (checkLine (check, mAwaitingName), juce::dontSendNotification);
    const bool acceptable = check == devicenames::NewNameCheck::acceptable;
    mYesButton->setEnabled (acceptable);
    if (mYesForAllButton != nullptr)
        mYesForAllButton->setEnabled (acceptable);
}

void RenameDialogComponent::buttonClicked (juce::Button* button)
{
    // Without for-all buttons those members are null too, so a null button would otherwise match
    // mYesForAllButton and count as acceptance.
    if (button == nullptr)
        return;
    if (button == mYesButton.get() || button == mYesForAllButton.get())
    {
        if (mResultName != nullptr)
            *mResultName = mNameEditor->getText();
        // Yes is 0 here, while RenameWindow ends with 1 for it: the result has to be compared with
        // Result, not tested for non-zero.
        exitModalState (button == mYesButton.get() ? yes : yesForAll);
    }
    else if (button == mNoButton.get())
        exitModalState (no);
    else if (button == mNoForAllButton.get())
        exitModalState (noForAll);
}

//==============================================================================
ReplaceDialogComponent::ReplaceDialogComponent (const juce::String& filePath, juce::String* resultName, float scale)
    : juce::TopLevelWindow ("Update Window", true), mFilePath (filePath), mResultName (resultName)
{
    // Drawn at the window's text size, its lines apart, rather than squeezed.
    mMessageLabel = std::make_unique<MessageTextLabel> ("new label");
    mMessageLabel->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 15.0f));
    mMessageLabel->setJustificationType (juce::Justification::centred);
    mMessageLabel->setEditable (false, false, false);
    addAndMakeVisible (*mMessageLabel);

    mNameEditor = std::make_unique<juce::TextEditor> ("new text editor");
    setUpNameEditor (*mNameEditor);
    // Added hidden; buttonClicked shows it when Rename is chosen and hides it for the other two
    // choices.
    addChildComponent (*mNameEditor);

    mOkButton = std::make_unique<juce::ImageButton> (juce::String());
    mOkButton->addListener (this);
    const auto ok = RX310_PICTURE (button_ok_png);
    setPictures (*mOkButton, ok, RX310_PICTURE (button_ok_pressed_png));
    mOkButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    addAndMakeVisible (*mOkButton);

    const auto makeToggle = [this] (const juce::String& text, bool listen)
    {
        auto toggle = std::make_unique<juce::ToggleButton> (text);
        toggle->setButtonText (text);
        if (listen)
            toggle->addListener (this);
        addAndMakeVisible (*toggle);
        return toggle;
    };
    mReplaceToggle = makeToggle ("Replace it", true);
    mRenameToggle = makeToggle ("Rename it", true);
    mDoNothingToggle = makeToggle ("Do Nothing", true);
    mApplyToAllToggle = makeToggle ("Apply to all", false);

    const juce::File existing (filePath);
    mMessageLabel->setText ("There is already a file named \"" + existing.getFileNameWithoutExtension()
                                + "\" in your folder. What do you want to do?",
                            juce::dontSendNotification);
    mNameEditor->addListener (this);
    for (auto* toggle : { mReplaceToggle.get(), mRenameToggle.get(), mDoNothingToggle.get() })
        toggle->setRadioGroupId (1);
    // Escape only selects Do Nothing; the window stays open until OK.
    mDoNothingToggle->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    mScaleFactor = scale;
    setSize ((int) (designWidth * scale), (int) (designHeight * scale));

    // Selected at once rather than through a posted click, so the answer
    // does not depend on when the modal loop starts.
    mReplaceToggle->setToggleState (true, juce::dontSendNotification);
    mNameEditor->setInputRestrictions (replaceMaximumLength, replaceCharacters);

    mExistingFile = existing;
    // The proposal goes in although the field is hidden, so choosing Rename shows a usable name at
    // once. With no such file the field stays empty, and choosing Rename disables OK until a name
    // is typed.
    if (mExistingFile.existsAsFile())
        mNameEditor->setText (proposeFreeName (mExistingFile), true);
}

ReplaceDialogComponent::~ReplaceDialogComponent()
{
    for (auto* button :
         std::initializer_list<juce::Button*> { mOkButton.get(), mReplaceToggle.get(), mRenameToggle.get(),
                                                mDoNothingToggle.get(), mApplyToAllToggle.get() })
        button->removeListener (this);
    mNameEditor->removeListener (this);
    mApplyToAllToggle.reset();
    mDoNothingToggle.reset();
    mRenameToggle.reset();
    mReplaceToggle.reset();
    mOkButton.reset();
    mNameEditor.reset();
    mMessageLabel.reset();
}

// For "Lead.brp" the first try is "Lead(2)", then "Lead(3)" if "Lead(2).brp" is there.
// "Lead(7).brp" goes on with "Lead(8)" rather than "Lead(7)(2)". The name comes back without its
// extension, ready for the field.
juce::String ReplaceDialogComponent::proposeFreeName (const juce::File& existing)
{
    auto stem = existing.getFileNameWithoutExtension();
    const auto extension = existing.getFileExtension();
    int number = 2;
    if (stem.endsWithChar (')'))
    {
        // For "Lead(7)", open is 4 and digits is "7". Without an opening bracket open is -1, and
        // the test below discards the digits.
        const int open = stem.lastIndexOfChar ('(');
        const auto digits = stem.substring (open + 1, stem.length() - 1);
        // Only a plain number counts: "Lead(live)" is tried as "Lead(live)(2)". At most eight
        // digits keep 99999999 + 1, and the counting after it, within an int.
        if (open >= 0 && digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() < 9)
        {
            number = digits.getIntValue() + 1;
            stem = stem.substring (0, open);
        }
    }
    const auto folder = existing.getParentDirectory();
    // A folder holds finitely many files; the bound only guards the loop.
    for (int tries = 0; tries < 100000; ++tries, ++number)
    {
        const auto name = stem + "(" + juce::String (number) + ")";
        if (! folder.getChildFile (name + extension).exists())
            return name;
    }
    return stem + "(" + juce::String (number) + ")";
}

// Looks for the typed name with ".brp" in the existing file's folder, whatever extension that file
// itself has. Retyping the name of an existing ".brp" file is therefore refused as well.
bool ReplaceDialogComponent::isFreeName (const juce::String& typed) const
{
    if (typed.isEmpty())
        return false;
    return ! mExistingFile.getParentDirectory().getChildFile (typed + presetExtension).existsAsFile();
}

void ReplaceDialogComponent::runNameCheck()
{
    mOkButton->setEnabled (isFreeName (mNameEditor->getText()));
}

void ReplaceDialogComponent::paint (juce::Graphics& g)
{
    paintGreyBackground (g, mScaleFactor);
}

void ReplaceDialogComponent::resized()
{
    setLabelBoundsScaled (mMessageLabel.get(), 25, 12, 450, 63, 20);
    static_cast<MessageTextLabel&> (*mMessageLabel).refit();
    setBoundsScaled (mReplaceToggle.get(), 25, 80, 109, 24);
    setTextEditorBoundsScaled (mNameEditor.get(), 150, 113, 285, 26, 20, nullptr);
    setBoundsScaled (mRenameToggle.get(), 25, 115, 109, 24);
    setBoundsScaled (mDoNothingToggle.get(), 25, 150, 109, 24);
    setBoundsScaled (mOkButton.get(), 150, 180, 39, 24);
    setBoundsScaled (mApplyToAllToggle.get(), 200, 180, 109, 24);
}

// Unless Rename is chosen the field's text does not matter, so OK stays enabled. The proposal set
// in the constructor also reports here.
void ReplaceDialogComponent::textEditorTextChanged (juce::TextEditor&)
{
    if (mRenameToggle->getToggleState())
        runNameCheck();
    else
        mOkButton->setEnabled (true);
}

void ReplaceDialogComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Sent as a click, so a disabled OK also stops Return from accepting a taken name.
    mOkButton->triggerClick();
}

void ReplaceDialogComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Copied on each click heard here, whichever choice is made, so the string means something
    // only with a rename result, 2 or 12.
    if (mResultName != nullptr)
        *mResultName = mNameEditor->getText();
    if (button == mReplaceToggle.get() || button == mDoNothingToggle.get())
    {
        mOkButton->setEnabled (true);
        mNameEditor->setVisible (false);
    }
    else if (button == mRenameToggle.get())
    {
        mNameEditor->setVisible (true);
        runNameCheck();
    }
    else if (button == mOkButton.get())
    {
        // One of the three toggles is selected from the start, so 3 is what remains when neither
        // of the others is. Rename with "Apply to all" gives 2 + 10 = 12: the units carry the
        // choice, the ten its scope.
        int result = mReplaceToggle->getToggleState() ? 1 : mRenameToggle->getToggleState() ? 2 : 3;
        if (mApplyToAllToggle->getToggleState())
            result += 10;
        exitModalState (result);
    }
}
