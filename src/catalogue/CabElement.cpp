/*
 * Builds and refills one reusable list row. The constructor does the set-up that does not depend
 * on the row: mouse handling, images, tooltips and listeners. Each call of show then puts in a
 * row's texts, fonts, bounds and download state, and remembers the row number, which buttonClicked
 * passes to the actions. The caption under the download button follows the frame that button
 * shows, both through a callback and directly at the end of show.
 */
#include "catalogue/CabElement.h"

#include "catalogue/CatalogueFacts.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace catalogue
{
namespace
{
const juce::Colour kRowCaptionColour (228, 231, 235);
} // namespace

// The progress pointer is only handed on to the download button; this element does not own the
// value.
CabElement::CabElement (const std::atomic<double>* progress, Actions actions) : mActions (std::move (actions))
{
    using namespace EmbeddedResources;
    // A click beside the buttons selects the list row.
    setInterceptsMouseClicks (false, true);
    for (auto* label : { &mNameLabel, &mSizeLabel })
    {
        // The labels let clicks through, so a click on the text acts like one beside it.
        label->setInterceptsMouseClicks (false, false);
        label->setBorderSize ({});
        addAndMakeVisible (label);
    }
    // Gives both labels their unselected colours from the start, as show sets none.
    setSelected (false);
    mNameLabel.setJustificationType (juce::Justification::topLeft);
    mSizeLabel.setJustificationType (juce::Justification::bottomLeft);

    const auto loupe = BrevionAssets::image (loupe_png, loupe_pngSize);
    mInfoButton.setImagesNormalOverDown (loupe, loupe, loupe);
    mInfoButton.setClickingTogglesState (false);
    mInfoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mInfoButton.setTooltip ("More cab info");
    mInfoButton.addListener (this);
    addAndMakeVisible (mInfoButton);

    mDownloadButton = std::make_unique<BrevionAnimButton> ("Download", progress, false);
    mDownloadButton->setFilmStrip (BrevionAssets::image (download_button_frames_png, download_button_frames_pngSize),
                                   kDownloadFrames);
    mDownloadButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mDownloadButton->setTooltip ("Download and listen to this cabinet");
    mDownloadButton->addListener (this);
    addAndMakeVisible (*mDownloadButton);

    mDownloadCaption.setInterceptsMouseClicks (false, false);
    mDownloadCaption.setColour (juce::Label::textColourId, kRowCaptionColour);
    mDownloadCaption.setJustificationType (juce::Justification::centredTop);
    mDownloadCaption.setBorderSize ({});
    addAndMakeVisible (mDownloadCaption);
    // The callback captures this and writes to the caption. The button is declared after the
    // caption and so destroyed before it, which keeps the caption alive as long as the button can
    // call.
    mDownloadButton->onFrameShown = [this] (int shown)
    { mDownloadCaption.setText (downloadCaption (shown), juce::dontSendNotification); };
}

CabElement::~CabElement() = default;

void CabElement::show (int row, const CatalogueProduct& product, const LumoRowGeometry& geometry, double scale,
                       std::optional<int> frame)
{
    // Must be updated on every reuse, or a click would name the row shown before.
    mRow = row;
    mNameLabel.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, (float) (kRowNameFontHeight * scale)));
    mSizeLabel.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, (float) (kRowSizeFontHeight * scale)));
    mNameLabel.setText (product.name, juce::dontSendNotification);
    mSizeLabel.setText (product.cabSize, juce::dontSendNotification);
    mNameLabel.setBounds (geometry.nameLabel);
    mSizeLabel.setBounds (geometry.sizeLabel);
    mInfoButton.setBounds (geometry.infoButton);
    mDownloadButton->setScale ((float) (kRowDownloadScale * scale));
    mDownloadButton->setBounds (geometry.downloadButton);
    // The animation belongs to the cabinet being fetched: an element handed
    // to another row stops it, the element that shows that cabinet runs it.
    if (frame.has_value())
    {
        // Stopped before the fixed frame is set, so that a later tick cannot replace it.
        mDownloadButton->stopTimer();
        mDownloadButton->showFrame (*frame);
    }
    else
    {
        // A running timer is left alone, because startTimer would begin its interval again and
        // frequent calls of show could keep putting off the tick.
        if (! mDownloadButton->isTimerRunning())
            mDownloadButton->startTimer (kTimerIntervalMs);
        mDownloadButton->updateFrame();
    }
    mDownloadCaption.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, downloadCaptionFontHeight (scale)));
    mDownloadCaption.setBounds (downloadCaptionArea (geometry.downloadButton, scale));
    // Set here as well as in the callback, so the caption fits the current frame even when no
    // frame change was reported.
    mDownloadCaption.setText (downloadCaption (mDownloadButton->getCurrentFrame()), juce::dontSendNotification);
}

// Separate from show, which leaves colours alone: an element reused for another row keeps its old
// selection colours until this is called.
void CabElement::setSelected (bool selected)
{
    mNameLabel.setColour (juce::Label::textColourId, rowNameColour (selected));
    mSizeLabel.setColour (juce::Label::textColourId, rowSizeColour (selected));
}

void CabElement::buttonClicked (juce::Button* button)
{
    // An action left empty makes its button do nothing, as calling an empty std::function would
    // throw.
    if (button == &mInfoButton && mActions.moreInfo)
        mActions.moreInfo (mRow);
    else if (button == mDownloadButton.get() && mActions.download)
    {
        // A copy: the action may delete this element.
        const auto download = mActions.download;
        // Nothing may touch a member after this call. The row number is passed by value, so it
        // stays valid even if the element is deleted meanwhile.
        download (mRow);
    }
}
} // namespace catalogue
