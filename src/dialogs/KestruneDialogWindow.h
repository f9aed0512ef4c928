#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The branded frame of every dialog window: a top bar with the logo and four
// link buttons, a white 610 x 310 area for the window's own controls, and a
// dark help bar with two support links and the version. Fixed size, opened
// and deleted by its opener on the message thread.
class KestruneDialogWindow : public juce::ResizableWindow,
                             public juce::Button::Listener,
                             public juce::TextEditor::Listener,
                             public juce::ComboBox::Listener
{
public:
    static constexpr int contentWidth = 610, contentHeight = 453;
    static constexpr int topBarHeight = 95, bottomBarHeight = 48;
    static constexpr int areaHeight = contentHeight - topBarHeight - bottomBarHeight;

    explicit KestruneDialogWindow (const juce::String& windowName);
    ~KestruneDialogWindow() override;

    virtual void focusDefaultControl() {}
    // Placed inside a parent too small to show it whole (the main window at
    // its smallest size), the window moves onto the desktop over that parent.
    void parentHierarchyChanged() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    // Centres the window over the parent (kept 12 pixels inside the screen's
    // usable area) and shows it.
    void showCentredOver (juce::Component* parent);
    void setWaitCursor (bool wait);
    void hideSocialButtons();
    void hideHelpBar();

    // Where each frame button leads; empty for other buttons.
    juce::URL linkFor (const juce::Button* button) const;

    // The frame's parts, for tests and subclasses.
    juce::ImageButton* getWebsiteButton() const noexcept { return mWebsiteButton.get(); }
    juce::ImageButton* getSocialButton (int index) const noexcept;
    juce::TextButton* getSupportTicketButton() const noexcept { return mSupportTicketButton.get(); }
    juce::TextButton* getKnowledgeBaseButton() const noexcept { return mKnowledgeBaseButton.get(); }
    juce::Label* getHelpLabel() const noexcept { return mHelpLabel.get(); }
    juce::Label* getVersionLabel() const noexcept { return mVersionLabel.get(); }
    juce::Component* getContentArea() const noexcept { return mContentArea.get(); }
    juce::Component* getTopBar() const noexcept { return mTopBar.get(); }

    // The closing button colour of the program's dialogs.
    static juce::Colour buttonColour() { return juce::Colour (65, 19, 133); }
    static void colourButton (juce::Button& button);

protected:
    // A message longer than its box at the windows' text font, lines apart:
    // the box takes the area's width and the room down to the buttons (a gap
    // above them), then, if that is not enough, the white area grows (to a
    // bound) and the buttons move down with it, rather than the text shrink.
    void giveMessageRoom (juce::Label& message, std::initializer_list<juce::Component*> buttons);

    juce::Image mHelpIcon;
    juce::Font mTitleFont, mTextFont, mHelpBarFont;

private:
    // The windows' purple buttons live in a skin of their own: written into
    // the shared skin, they coloured every other page's buttons and check
    // boxes once a window had been opened.
    std::unique_ptr<juce::LookAndFeel> mOwnLook;
    std::unique_ptr<juce::ImageButton> mWebsiteButton, mSocialNetworkButton, mAudioSiteButton, mShortMessageButton,
        mVideoSiteButton;
    std::unique_ptr<juce::TextButton> mSupportTicketButton, mKnowledgeBaseButton;
    std::unique_ptr<juce::Label> mHelpLabel, mVersionLabel;

protected:
    std::unique_ptr<juce::ImageComponent> mContentArea;

private:
    juce::Image mBottomImage, mTopImage, mLogoImage, mSocialImage, mShortMessageImage, mAudioImage, mVideoImage,
        mWhiteImage;
    juce::Component* mContent = nullptr; // owned by the window as its content
    std::unique_ptr<juce::ImageComponent> mTopBar, mBottomBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestruneDialogWindow)
};

// Helpers the windows share to build their controls.
namespace dialogparts
{
std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& name, const juce::String& text,
                                        const juce::Font& font, juce::Justification justification,
                                        juce::Rectangle<int> bounds, juce::Colour colour = juce::Colours::black);
// A window's message: fits its box or scrolls (MessageTextLabel), never
// squeezed sideways.
std::unique_ptr<juce::Label> makeMessageLabel (juce::Component& parent, const juce::String& name,
                                               const juce::String& text, const juce::Font& font,
                                               juce::Justification justification, juce::Rectangle<int> bounds);
// Black text on white with a black outline, as on the white area.
void lightEditor (juce::TextEditor& editor);
// A light field that selects all on focus; passwordCharacter 0 shows the text.
std::unique_ptr<juce::TextEditor> makeEditor (juce::Component& parent, const juce::String& name,
                                              juce::Rectangle<int> bounds, juce::juce_wchar passwordCharacter,
                                              const juce::Font& font, juce::TextEditor::Listener* listener);
std::unique_ptr<juce::TextButton> makeButton (juce::Component& parent, const juce::String& text,
                                              juce::Rectangle<int> bounds, juce::Button::Listener* listener,
                                              bool ownColours);
// A focused button or toggle would take Return itself (a toggle flipping as
// the window closes): Return belongs to each window's shortcut.
void leaveReturnToShortcut (juce::Button& button);
// The "Don't Show again" toggle, below a window's message.
std::unique_ptr<juce::ToggleButton> makeDontShowAgainToggle (juce::Component& parent);
} // namespace dialogparts
