#pragma once

#include "catalogue/CatalogueRows.h"
#include "online/CatalogueTypes.h"
#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <optional>

namespace catalogue
{
// One row of the Lumo cabinet list: the cabinet's name and size, a magnifier
// button ("More cab info") and its "Download" button. The list box owns the
// element and hands it back for another row; the actions name the row.
class CabElement final : public juce::Component, private juce::Button::Listener
{
public:
    struct Actions
    {
        std::function<void (int row)> moreInfo;
        // The element may be gone when it returns (the list rebuilt).
        std::function<void (int row)> download;
    };
    // progress: the preview download's share done, written by its thread.
    CabElement (const std::atomic<double>* progress, Actions actions);
    ~CabElement() override;

    // Shows a row: texts, the places of the row geometry, the scale s, and the
    // download frame (none: the button follows the download's progress).
    void show (int row, const CatalogueProduct& product, const LumoRowGeometry& geometry, double scale,
               std::optional<int> frame);

    // Colours the texts for the selection bar behind them, or for the list.
    void setSelected (bool selected);

    int getRow() const { return mRow; }
    juce::Button& infoButton() { return mInfoButton; }
    BrevionAnimButton& downloadButton() { return *mDownloadButton; }
    juce::String getNameText() const { return mNameLabel.getText(); }
    juce::String getSizeText() const { return mSizeLabel.getText(); }

private:
    void buttonClicked (juce::Button* button) override;

    juce::Label mNameLabel { "name" }, mSizeLabel { "size" }, mDownloadCaption { "download caption" };
    BrevionDrawableButton mInfoButton { "More cab info" };
    std::unique_ptr<BrevionAnimButton> mDownloadButton;
    int mRow = -1;
    Actions mActions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabElement)
};
} // namespace catalogue
