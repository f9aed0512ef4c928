#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's skin. Its one piece of state is the interface scale, which
// every user writes (from the GUISize setting) before anything is drawn.
// Colours live in the inherited colour table; the shared instance's table is
// shared by all views, so the last writer wins.
class BrevionLookAndFeel : public juce::LookAndFeel_V3
{
public:
    BrevionLookAndFeel() = default;
    ~BrevionLookAndFeel() override = default;

    // The shared instance, built on first use and kept for the whole run.
    static BrevionLookAndFeel* getInstance();

    // 0.5, 0.75 or 1.0.
    float mScaleFactor = 0.0f;

    // Scrollbars
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    // A thumb as long as the bar is thick: a box of three lines at the
    // smallest size still shows that its text goes on.
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;

    // Buttons and text fields
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    // A disabled picture button (a bank or QUIT button during a transfer)
    // reads as out of use, its colours gone and its light under half, yet
    // its caption stays legible.
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
    static constexpr float disabledPictureOpacity = 0.45f;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    // Text buttons in the program's own face, like every other text.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    // The least height of a caption a user must read, in pixels.
    static constexpr float leastCaptionHeight = 11.0f;

    // File browser
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    // Popup menus
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    // A combo box's menu rows follow its height, but never shrink below
    // readable rows at the smallest GUI size.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    static constexpr int minimumComboMenuRowHeight = 16;

    // Combo boxes and labels
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // What a box says while nothing is chosen: fainter than a choice, yet
    // as readable as any text on its box.
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Sliders
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Text set in the toolkit's default sans face (a label or field whose
    // font nobody chose) comes out in the program's own face.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // Button and combo-box colour from a base colour and the control's state.
    static juce::Colour stateColour (juce::Colour base, bool hasFocus, bool isOver, bool isDown);

    // Height of tooltip text: fixed while a modal dialog runs, else scaled.
    float tooltipFontHeight() const;

private:
    int scaled (float designPixels) const;
    float toggleFontHeight (const juce::ToggleButton&) const;

    JUCE_DECLARE_NON_COPYABLE (BrevionLookAndFeel)
};
