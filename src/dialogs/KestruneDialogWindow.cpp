/*
 * Builds the fixed frame that dialog windows share, and the helpers that fill it with labels,
 * editors and buttons. The constructor lays out two bars with a white area between them and
 * listens to the frame's buttons, so a click runs through buttonClicked to linkFor and on to
 * dialogs::openLink. A window lives on the desktop or inside a parent, and moves itself to the
 * desktop when that parent is too small. A message too long for its box makes the area, the
 * buttons and the bottom bar move together. The replaceable link opener is shared by the whole
 * process, behind a mutex.
 */
#include "dialogs/KestruneDialogWindow.h"

#include "dialogs/MessageTextLabel.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "dialogs/DialogRunner.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/ScreenPlacement.h"
#include "ui/lookandfeel/TextContrast.h"

#include <cmath>
#include <functional>
#include <mutex>

namespace
{
// One name gives both arguments: help3_png becomes EmbeddedResources::help3_png and
// EmbeddedResources::help3_pngSize, so a resource needs both symbols.
#define RX310_PICTURE(name) BrevionAssets::image (EmbeddedResources::name, EmbeddedResources::name##Size)

// The button takes the picture's own size, so a null picture gives a 0 by 0 button that nobody can
// click. The position counts from the parent's corner.
void setUpImageButton (juce::ImageButton& button, const juce::Image& picture, juce::Component& parent, int x, int y,
                       juce::Button::Listener* listener)
{
    // One picture serves the normal, hover and pressed states without a tint. The closing 0.0f is
    // the alpha threshold for hits, so see-through pixels of the picture can be clicked too.
    button.setImages (false, false, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {}, 0.0f);
    button.setBounds (x, y, picture.getWidth(), picture.getHeight());
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setWantsKeyboardFocus (false);
    button.addListener (listener);
    parent.addAndMakeVisible (button);
}

// Built on first use, so a call made while other static objects are still being set up finds a
// live mutex.
std::mutex& linkOpenerMutex()
{
    static std::mutex m;
    return m;
}

// Read and written only with linkOpenerMutex held. An empty opener stands for the default browser.
dialogs::LinkOpener& linkOpenerSlot()
{
    static dialogs::LinkOpener opener;
    return opener;
}
} // namespace

namespace dialogs
{
// Replaces the opener for every window in the process; an empty one brings back the default
// browser.
void setLinkOpener (LinkOpener opener)
{
    const std::lock_guard<std::mutex> lock (linkOpenerMutex());
    linkOpenerSlot() = std::move (opener);
}

void openLink (const juce::URL& url)
{
    // Copied under the lock and called after its release. An opener that itself called openLink or
    // setLinkOpener would otherwise lock the same non-recursive mutex twice.
    LinkOpener opener;
    {
        const std::lock_guard<std::mutex> lock (linkOpenerMutex());
        opener = linkOpenerSlot();
    }
    if (opener)
        opener (url);
    else
        url.launchInDefaultBrowser();
}
} // namespace dialogs

namespace dialogparts
{
// The parent shows the label but does not own it: the caller must keep the returned pointer, since
// deleting the label also takes it off the parent.
std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& name, const juce::String& text,
                                        const juce::Font& font, juce::Justification justification,
                                        juce::Rectangle<int> bounds, juce::Colour colour)
{
    auto label = std::make_unique<juce::Label> (name, juce::String());
    label->setFont (font);
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, colour);
    label->setBounds (bounds);
    label->setText (text, juce::dontSendNotification);
    parent.addAndMakeVisible (*label);
    return label;
}

std::unique_ptr<juce::Label> makeMessageLabel (juce::Component& parent, const juce::String& name,
                                               const juce::String& text, const juce::Font& font,
                                               juce::Justification justification, juce::Rectangle<int> bounds)
{
    auto label = std::make_unique<MessageTextLabel> (name);
    label->setFont (font);
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setMinimumHorizontalScale (1.0f);
    label->setBounds (bounds);
    label->setText (text, juce::dontSendNotification);
    parent.addAndMakeVisible (*label);
    return label;
}

void lightEditor (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, KestruneDialogWindow::buttonColour());
    editor.setColour (juce::TextEditor::highlightColourId, KestruneDialogWindow::buttonColour().withAlpha (0.3f));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    // The text colour set above holds only for text inserted later, so text already in the field
    // is recoloured here. That lets addTextEditor fill its field before calling this.
    editor.applyColourToAllText (juce::Colours::black);
}

std::unique_ptr<juce::TextEditor> makeEditor (juce::Component& parent, const juce::String& name,
                                              juce::Rectangle<int> bounds, juce::juce_wchar passwordCharacter,
                                              const juce::Font& font, juce::TextEditor::Listener* listener)
{
    auto editor = std::make_unique<juce::TextEditor> (name, passwordCharacter);
    editor->setSelectAllWhenFocused (true);
    editor->setFont (font);
    lightEditor (*editor);
    editor->setBounds (bounds);
    if (listener != nullptr)
        editor->addListener (listener);
    parent.addAndMakeVisible (*editor);
    return editor;
}

std::unique_ptr<juce::TextButton> makeButton (juce::Component& parent, const juce::String& text,
                                              juce::Rectangle<int> bounds, juce::Button::Listener* listener,
                                              bool ownColours)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setButtonText (text);
    button->setBounds (bounds);
    leaveReturnToShortcut (*button);
    // Without ownColours the button takes its colours from the look and feel, which inside a
    // KestruneDialogWindow gives the same purple and white.
    if (ownColours)
        KestruneDialogWindow::colourButton (*button);
    if (listener != nullptr)
        button->addListener (listener);
    parent.addAndMakeVisible (*button);
    return button;
}

void leaveReturnToShortcut (juce::Button& button)
{
    // Mouse clicks still work, and so do shortcuts: a button hears them through its top-level
    // window, not through its own focus.
    button.setWantsKeyboardFocus (false);
}

// The toggle covers y 246 to 266, between the message box of KestruneMessageWindow, which ends at
// 240, and its button row at 270.
std::unique_ptr<juce::ToggleButton> makeDontShowAgainToggle (juce::Component& parent)
{
    auto toggle = std::make_unique<juce::ToggleButton> ("Don't Show again");
    leaveReturnToShortcut (*toggle);
    toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    toggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
    // Wide enough for its text on one line in the dialogs' typeface, and
    // clear of the button row below it.
    toggle->setBounds (50, 246, 180, 20);
    parent.addAndMakeVisible (*toggle);
    return toggle;
}
} // namespace dialogparts

// Colours set on the button itself win over those of any look and feel, so this also works outside
// these windows.
void KestruneDialogWindow::colourButton (juce::Button& button)
{
    button.setColour (juce::TextButton::buttonColourId, buttonColour());
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

// The base class puts the window on the desktop at once; adding it to a parent later takes it off
// again.
KestruneDialogWindow::KestruneDialogWindow (const juce::String& windowName)
    : juce::ResizableWindow (windowName, juce::Colours::transparentWhite, true)
{
    mBottomImage = RX310_PICTURE (activation_bottom_png);
    mTopImage = RX310_PICTURE (activation_top_png);
    mLogoImage = RX310_PICTURE (logo_kes_trune_gauche_png);
    mAudioImage = RX310_PICTURE (soundcloud_png);
    mVideoImage = RX310_PICTURE (youtube_png);
    mShortMessageImage = RX310_PICTURE (twitter_png);
    mSocialImage = RX310_PICTURE (facebook_png);
    mWhiteImage = RX310_PICTURE (whitepixel_png);
    mHelpIcon = RX310_PICTURE (help3_png);

    mTitleFont = BrevionAssets::font (BrevionAssets::Face::sansBold, 23.0f);
    mTextFont = BrevionAssets::font (BrevionAssets::Face::sans, 18.0f);
    mHelpBarFont = BrevionAssets::font (BrevionAssets::Face::sansItalic, 18.0f);

    // A plain pointer until setContentOwned below hands it to the window.
    auto* content = new juce::Component();
    content->setSize (contentWidth, contentHeight);
    mContent = content;

    mTopBar = std::make_unique<juce::ImageComponent>();
    mTopBar->setImage (mTopImage);
    mTopBar->setBounds (0, 0, contentWidth, topBarHeight);
    // ResizableWindow drags itself on the mouse events it gets, so listening here lets the user
    // move the window by its top bar. With false, events from the link buttons nested in the bar
    // are not passed on.
    mTopBar->addMouseListener (this, false);
    content->addAndMakeVisible (*mTopBar);

    mBottomBar = std::make_unique<juce::ImageComponent>();
    mBottomBar->setImage (mBottomImage);
    mBottomBar->setBounds (0, contentHeight - bottomBarHeight, contentWidth, bottomBarHeight);
    content->addAndMakeVisible (*mBottomBar);

    // Subclasses put their controls in this child and count from its corner: their y 0 lies 95
    // pixels down the content.
    mContentArea = std::make_unique<juce::ImageComponent>();
    mContentArea->setImage (mWhiteImage.isValid()
                                ? mWhiteImage.getClippedImage ({ 0, topBarHeight, contentWidth, areaHeight })
                                : juce::Image());
    // The default placement keeps the picture's proportions and would leave bare strips once
    // giveMessageRoom makes the area taller.
    mContentArea->setImagePlacement (juce::RectanglePlacement::stretchToFit);
    mContentArea->setBounds (0, topBarHeight, contentWidth, areaHeight);
    // The texts on the white body read at 4.5:1 or more, a red reply too.
    textcontrast::setSurface (*mContentArea, juce::Colours::white);
    content->addAndMakeVisible (*mContentArea);

    mWebsiteButton = std::make_unique<juce::ImageButton>();
    setUpImageButton (*mWebsiteButton, mLogoImage, *mTopBar, 10, 10, this);
    // The four stand 40 pixels apart, from x 450 to 570, in the order of getSocialButton's indexes
    // 0 to 3.
    mSocialNetworkButton = std::make_unique<juce::ImageButton>();
    setUpImageButton (*mSocialNetworkButton, mSocialImage, *mTopBar, 450, 30, this);
    mShortMessageButton = std::make_unique<juce::ImageButton>();
    setUpImageButton (*mShortMessageButton, mShortMessageImage, *mTopBar, 490, 30, this);
    mAudioSiteButton = std::make_unique<juce::ImageButton>();
    setUpImageButton (*mAudioSiteButton, mAudioImage, *mTopBar, 530, 30, this);
    mVideoSiteButton = std::make_unique<juce::ImageButton>();
    setUpImageButton (*mVideoSiteButton, mVideoImage, *mTopBar, 570, 30, this);

    mSupportTicketButton =
        dialogparts::makeButton (*mBottomBar, "Create a support ticket", { 410, 12, 180, 24 }, this, false);
    mKnowledgeBaseButton =
        dialogparts::makeButton (*mBottomBar, "Search the Kestrune knowledge base", { 130, 12, 260, 24 }, this, false);
    mHelpLabel = dialogparts::makeLabel (*mBottomBar, "Need Help", "Need Help?", mHelpBarFont,
                                         juce::Justification::centredLeft, { 30, 12, 80, 20 }, juce::Colours::white);
    // Our typeface runs wider than the box was drawn for.
    mHelpLabel->setMinimumHorizontalScale (0.5f);
    mVersionLabel =
        dialogparts::makeLabel (*mBottomBar, "mVersionLabel", "v." + gAppVersionString, mTextFont.withHeight (12.0f),
                                juce::Justification::topLeft, { 42, 31, 50, 15 }, juce::Colours::white);

    setResizable (false, false);
    // With true the window takes the content's size, 610 by 453, and follows later changes to it.
    // giveMessageRoom relies on this.
    setContentOwned (content, true);
    setDropShadowEnabled (false);

    auto look = std::make_unique<BrevionLookAndFeel>();
    // A new look starts with its own scale, so the shared look's current one is carried over.
    look->mScaleFactor = BrevionLookAndFeel::getInstance()->mScaleFactor;
    look->setColour (juce::TextButton::buttonColourId, buttonColour());
    look->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    look->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    // setLookAndFeel does not take ownership, so this member must keep the look alive for as long
    // as the window uses it.
    mOwnLook = std::move (look);
    setLookAndFeel (mOwnLook.get());
    setWantsKeyboardFocus (false);
}

KestruneDialogWindow::~KestruneDialogWindow()
{
    // Subclass controls are gone already; the frame goes before the content.
    mVersionLabel.reset();
    mHelpLabel.reset();
    mKnowledgeBaseButton.reset();
    mSupportTicketButton.reset();
    mShortMessageButton.reset();
    mVideoSiteButton.reset();
    mAudioSiteButton.reset();
    mSocialNetworkButton.reset();
    mWebsiteButton.reset();
    mContentArea.reset();
    mBottomBar.reset();
    mTopBar.reset();
    // Deletes the content component. A JUCE parent does not delete its children, so the parts
    // reset above had to be freed by their own pointers.
    clearContentComponent();
    // mOwnLook is destroyed after this body but before the base class, so the window has to let go
    // of it here.
    setLookAndFeel (nullptr);
}

// Any index outside 0 to 3 gives null, which callers must expect.
juce::ImageButton* KestruneDialogWindow::getSocialButton (int index) const noexcept
{
    switch (index)
    {
    case 0: return mSocialNetworkButton.get();
    case 1: return mShortMessageButton.get();
    case 2: return mAudioSiteButton.get();
    case 3: return mVideoSiteButton.get();
    default: return nullptr;
    }
}

juce::URL KestruneDialogWindow::linkFor (const juce::Button* button) const
{
    // Null goes first, as it would equal a frame button that has already been reset.
    if (button == nullptr)
        return {};
    if (button == mSupportTicketButton.get())
        return juce::URL (dialoglinks::supportTicket);
    if (button == mKnowledgeBaseButton.get())
        return juce::URL (dialoglinks::knowledgeBase);
    if (button == mWebsiteButton.get())
        return juce::URL (dialoglinks::website);
    if (button == mSocialNetworkButton.get())
        return juce::URL (dialoglinks::socialNetwork);
    if (button == mShortMessageButton.get())
        return juce::URL (dialoglinks::shortMessages);
    if (button == mAudioSiteButton.get())
        return juce::URL (dialoglinks::audioSite);
    if (button == mVideoSiteButton.get())
        return juce::URL (dialoglinks::videoSite);
    return {};
}

// Subclasses that override this must pass on the buttons they don't know, or the frame's links
// stop working. A button that is not part of the frame gets an empty URL here and opens nothing.
void KestruneDialogWindow::buttonClicked (juce::Button* button)
{
    const auto url = linkFor (button);
    if (! url.isEmpty())
        dialogs::openLink (url);
}

void KestruneDialogWindow::showCentredOver (juce::Component* parent)
{
    // A page that went (or hides) leaves its windows over the program's window.
    const juce::Component* over = screenplacement::standOver (parent);
    // The active window stands in only when the caller named no parent.
    if (over == nullptr && parent == nullptr)
        over = screenplacement::standOver (juce::TopLevelWindow::getActiveTopLevelWindow());
    if (over != nullptr)
    {
        const auto bounds = screenplacement::centredOnScreen ({ getWidth(), getHeight() }, over->getScreenBounds());
        // The bounds are in screen coordinates. A desktop window takes them as they are; inside a
        // parent they are converted, so with an unscaled owner at (100, 50) on screen, (300, 200)
        // becomes (200, 150).
        if (isOnDesktop())
            setBounds (bounds);
        else if (auto* owner = getParentComponent())
            setBounds (owner->getLocalArea (nullptr, bounds));
    }
    else if (isOnDesktop())
    {
        centreWithSize (getWidth(), getHeight());
    }
    // Shown only after it is placed, so it does not appear at its old position first.
    setVisible (true);
    // In front of every window up, a blocking one included.
    if (isOnDesktop())
        toFront (true);
    else
        toFront (false);
}

void KestruneDialogWindow::parentHierarchyChanged()
{
    juce::ResizableWindow::parentHierarchyChanged();
    auto* parent = getParentComponent();
    // Either side too short is enough: a parent 600 wide cannot show the 610 pixels. On the
    // desktop there is no parent and nothing to do.
    if (parent == nullptr || (parent->getWidth() >= getWidth() && parent->getHeight() >= getHeight()))
        return;
    // Not from inside the parent's own child change: once it has settled.
    juce::Component::SafePointer<KestruneDialogWindow> safe (this);
    // Runs later on the message thread. The safe pointer turns null if the window is deleted
    // before then.
    juce::MessageManager::callAsync (
        [safe]
        {
            auto* self = safe.getComponent();
            if (self == nullptr)
                return;
            // Checked afresh, because the parent may have grown or changed since the call was
            // posted. It also stops a second posted call once the first has moved the window.
            auto* owner = self->getParentComponent();
            if (owner == nullptr || (owner->getWidth() >= self->getWidth() && owner->getHeight() >= self->getHeight()))
                return;
            // This takes the window out of its parent, so owner had to be read before it. The
            // hierarchy callback it sets off returns early, as no parent is left.
            self->addToDesktop (0);
            screenplacement::placeOver (*self, owner);
            self->setVisible (true);
            // Takes the keyboard focus only if the window is modal; false counts it as modal even
            // with another modal window above it.
            self->toFront (self->isCurrentlyModal (false));
        });
}

void KestruneDialogWindow::giveMessageRoom (juce::Label& message, std::initializer_list<juce::Component*> buttons)
{
    // Inside the area's side margins, a gap above the buttons; the window
    // grows by at most mostGrowth, keeping it on a small screen.
    constexpr int sideMargin = 30, gapAboveButtons = 8, mostGrowth = 160;
    // Tabs are dropped for measuring only; the label keeps its text.
    const auto text = message.getText().removeCharacters ("\t");
    // The height the text needs in a box of this width, borders included, rounded up so the last
    // line is not cut. It measures in mTextFont, so the label should use that font.
    const auto needs = [&] (int width)
    {
        const auto inside = message.getBorderSize().subtractedFrom (juce::Rectangle<int> (width, 0));
        return (int) std::ceil (MessageTextLabel::textHeight (text, mTextFont, (float) inside.getWidth(),
                                                              MessageTextLabel::roomyLeading))
               + message.getBorderSize().getTopAndBottom();
    };
    auto box = message.getBounds();
    if (needs (box.getWidth()) <= box.getHeight())
        return;
    // The top of the highest button decides; null entries are skipped, and with no button at all
    // the area's bottom edge, 310, is used.
    int buttonsTop = areaHeight;
    for (auto* button : buttons)
        if (button != nullptr)
            buttonsTop = juce::jmin (buttonsTop, button->getY());
    // For the box of KestruneMessageWindow, 510 by 180 at (50, 60), with buttons at y 270, this
    // gives x 30, width 550, bottom 262 and height 202.
    box = box.withLeft (sideMargin).withRight (contentWidth - sideMargin).withBottom (buttonsTop - gapAboveButtons);
    // Measured again, as the wider box may need fewer lines. With a height of 202, a text needing
    // 260 gives 58, and one needing 400 gives 160 instead of 198.
    const int extra = juce::jlimit (0, mostGrowth, needs (box.getWidth()) - box.getHeight());
    message.setBounds (box.withHeight (box.getHeight() + extra));
    if (extra == 0)
        return;
    // The buttons move by as much as the box grew, which keeps the gap between them.
    for (auto* button : buttons)
        if (button != nullptr)
            button->setTopLeftPosition (button->getX(), button->getY() + extra);
    // The window follows its content's size. The new sizes start from the constants, so this
    // counts on a frame that has not grown yet.
    if (auto* content = getContentComponent())
        content->setSize (contentWidth, contentHeight + extra);
    mContentArea->setSize (contentWidth, areaHeight + extra);
    // With 58 extra the bar starts at 463, just where the area ends: 95 + 310 + 58.
    mBottomBar->setTopLeftPosition (0, contentHeight + extra - bottomBarHeight);
}

void KestruneDialogWindow::setWaitCursor (bool wait)
{
    const juce::MouseCursor shown (wait ? juce::MouseCursor::WaitCursor : juce::MouseCursor::NormalCursor);
    // A std::function, because the lambda has to call itself. Each component has its own cursor,
    // so the whole tree is walked; controls added afterwards are not covered.
    std::function<void (juce::Component&)> apply = [&] (juce::Component& c)
    {
        c.setMouseCursor (shown);
        for (auto* child : c.getChildren())
            apply (*child);
    };
    apply (*this);
}

// Hidden, not deleted: getSocialButton still returns them. The logo button stays in view.
void KestruneDialogWindow::hideSocialButtons()
{
    for (auto* button :
         { mSocialNetworkButton.get(), mShortMessageButton.get(), mAudioSiteButton.get(), mVideoSiteButton.get() })
        button->setVisible (false);
}

// The bar's picture stays, so the layout does not change.
void KestruneDialogWindow::hideHelpBar()
{
    mHelpLabel->setVisible (false);
    mVersionLabel->setVisible (false);
    mSupportTicketButton->setVisible (false);
    mKnowledgeBaseButton->setVisible (false);
}
