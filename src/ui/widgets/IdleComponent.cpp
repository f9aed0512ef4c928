/*
 * Shows a status text centred over a background picture while the window is busy. The constructor
 * builds the label, loads the picture and takes its size from it; after that only the text
 * changes, through setText(). paint() draws the background, and the label paints itself on top.
 */
#include "ui/widgets/IdleComponent.h"

#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
juce::Image loadIdlePicture()
{
    return BrevionAssets::image (EmbeddedResources::background_idle_m_png,
                                 EmbeddedResources::background_idle_m_pngSize);
}

// The typeface is parsed once for the run and shared by every overlay.
juce::Font loadIdleFont()
{
    return BrevionAssets::font (BrevionAssets::Face::sansBold, 27.0f);
}
} // namespace

IdleComponent::IdleComponent (const juce::String& name) : juce::Component (name)
{
    // The label must exist before setSize() below: a size change calls resized(), which uses it
    // without a null check.
    mInfoLabel = std::make_unique<juce::Label> ("Info label", "Initializing ...");
    addAndMakeVisible (*mInfoLabel);
    mInfoLabel->setFont (loadIdleFont());
    mInfoLabel->setJustificationType (juce::Justification::centred);
    mInfoLabel->setEditable (false, false, false);
    mInfoLabel->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    // Fully transparent, so the picture shows behind the text.
    mInfoLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));

    mBackgroundImage = loadIdlePicture();
    if (mBackgroundImage.isValid())
        setSize (mBackgroundImage.getWidth(), mBackgroundImage.getHeight());
    else
        setSize (designWidth, designHeight);
}

IdleComponent::~IdleComponent()
{
    mInfoLabel.reset();
    mBackgroundImage = {};
}

void IdleComponent::setText (const juce::String& text)
{
    mInfoLabel->setText (text, juce::dontSendNotification);
}

juce::String IdleComponent::getText() const
{
    return mInfoLabel->getText();
}

void IdleComponent::paint (juce::Graphics& g)
{
    // The picture is drawn at its own size from the top left corner; this colour fills whatever it
    // leaves uncovered, or everything when it failed to load.
    g.fillAll (juce::Colour (0xffc4c5ca));
    if (mBackgroundImage.isValid())
        g.drawImage (mBackgroundImage, 0, 0, mBackgroundImage.getWidth(), mBackgroundImage.getHeight(), 0, 0,
                     mBackgroundImage.getWidth(), mBackgroundImage.getHeight(), false);
}

void IdleComponent::resized()
{
    // The overlay is not scaled: the text keeps its height at every size.
    auto font = mInfoLabel->getFont();
    font.setHeight (27.0f);
    mInfoLabel->setFont (font);
    mInfoLabel->setBounds (0, 0, getWidth(), getHeight());
}
