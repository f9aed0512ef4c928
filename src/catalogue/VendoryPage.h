#pragma once

#include "catalogue/CatalogueDialogs.h"
#include "catalogue/ControllerPreviewPort.h"
#include "catalogue/EmptyStore.h"
#include "catalogue/PageLayout.h"
#include "catalogue/PreviewDownload.h"
#include "catalogue/SoundStrip.h"
#include "catalogue/VoteRunner.h"
#include "dialogs/MessageTextLabel.h"
#include "online/account/FilterThread.h"
#include "online/InternetInfosThread.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionTextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/FrameTimer.h"
#include "ui/Navigator.h"
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class BrevionAnimButton;
class BrevionAnimImage;
class MicPositioner;
class MainTraitement;
struct OnlineThreads;

namespace catalogue
{
// What differs between the families' pages besides their controls: the
// layout table of the catalogue's children, the panel the page paints, the
// rows the lists show, the story strip of the details and the device label
// at scale 0.5, 0.75 and 1.0 (drawn at its own size). Positions are the
// page picture's; the page starts at its design x left.
struct VendoryLayout
{
    bool rx;
    const std::vector<LayoutRow>& rows;
    juce::Rectangle<int> panel;
    int categoryRows, cabRows;
    juce::Point<int> story;
    std::array<juce::Point<int>, 3> deviceLabel;
    int left;
};
const VendoryLayout& lumoLayout();
const VendoryLayout& rxLayout();

// The online catalogue page (page 7) of either family: categories, the
// cabinets of one, a cabinet's details with its rating, and its preview on
// the device. Worker threads only set flags or post; the 50 ms timer works
// them on the message thread. Construction asks nothing of the network.
class VendoryPage : public juce::Component,
                    public NavigatedPage,
                    public ResizableEditor,
                    private FrameTimer,
                    private juce::Button::Listener,
                    private juce::TextEditor::Listener
{
public:
    using AccessCheck = std::function<bool()>;

    VendoryPage (const juce::String& name, const VendoryLayout& layout, MainTraitement& controller, float scale,
                 AccessCheck checkAccess = {}, std::shared_ptr<CatalogueDialogs> dialogs = {});
    ~VendoryPage() override;

    // Headless access for tests and the screens tool.
    void showCabinet (int row, bool reselect);
    void applyCategoryFilter (int categoryRow);
    void refreshCatalogueLists();
    void downloadPreview (const CatalogueProduct& product);
    void timerTick();
    int getSelectedRow() const { return mSelectedRow; }
    const CatalogueProduct& getSelectedProduct() const { return mSelectedProduct; }
    const juce::Array<CatalogueProduct>& getProducts() const { return mProducts; }
    const juce::Array<CatalogueCategory>& getCategories() const { return mCategories; }
    juce::String getWaitText() const;
    bool isWaitVisible() const;
    // What the page says while it lists nothing; empty once it lists.
    juce::String getEmptyStoreText() const;
    PreviewDownloadState& previewState() { return mPreview; }
    juce::Component* getStar (int index) const;
    void vote (int starIndex);
    // Lumo: every filter toggle on, no search text, a filter pass started.
    void resetSearchFilters();
    void setSearchText (const juce::String& text);
    juce::String getSearchLabelText() const { return mSearchLabel.getText(); }
    juce::String getPreviewLabelText() const { return mPreviewLabel.getText(); }
    const MicPositioner* getPositioner() const { return &mSound->positioner(); }
    SoundStrip& sound() { return *mSound; }
    void selectCategory (int categoryRow);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    class CategoryModel;
    class CabModel;

    void timerCallback() override { timerTick(); }
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void takeCategories();
    // A page that lists nothing asks for the lists once and says how that goes.
    void refreshEmptyStore (bool runEnded);
    // keepListPlace: the cabinet selected in the list stays selected.
    void rebuildCabinetList (int categoryRow, bool keepListPlace);
    void startOwnFilterPass();
    // The cabinet whose preview is being fetched (or waits to be); empty when none.
    juce::String downloadingName() const;
    void previewFinished (bool succeeded);
    void refreshPreviewState();
    void layoutChildren();
    void placeTitle();
    void setSizeFromBackground();
    void showClearPicture();
    // List mode's title and description: the selected category's.
    void showCategoryText();
    int starIndexOf (const juce::Component* c) const;
    juce::Image picture (const char* name) const;

    const VendoryLayout& mLayout;
    MainTraitement& mController;
    float mScale, mGuiScaleSeen = 0.0f;
    AccessCheck mCheckAccess;
    std::shared_ptr<CatalogueDialogs> mDialogs;

    // A black halo around the wait text: a centred drop shadow, as JUCE's
    // GlowEffect blurs with pointer arithmetic the undefined-behaviour checks reject.
    juce::DropShadowEffect mWaitLabelGlow;
    juce::Array<CatalogueCategory> mCategories;
    juce::Array<CatalogueProduct> mProducts;
    CatalogueProduct mSelectedProduct;
    CatalogueCategory mSelectedCategory;
    int mSelectedRow = -1;
    juce::Image mBackground, mPanelBackground, mRateIt, mRateItHover, mOnlineImage, mOfflineImage;

    std::atomic<bool> mCatalogueAnswerArrived { false }, mFilterFinished { false };

    // Hears the global catalogue and filter threads; only sets the flags
    // above. A final member of its own, so a callback never meets the page
    // half destroyed: it unregisters (waiting for a callback in progress)
    // before the flags go.
    class ThreadEars final : private InternetInfosThread::Listener, private FilterThread::Listener
    {
    public:
        ThreadEars (std::atomic<bool>& catalogue, std::atomic<bool>& filter, bool hearFilter);
        ~ThreadEars() override;

    private:
        void internetInfosThreadFinished() override { mCatalogue = true; }
        void filterThreadFinished (FilterThread*) override { mFilter = true; }
        std::atomic<bool>& mCatalogue;
        std::atomic<bool>& mFilter;
        OnlineThreads* mListeningTo;
    };
    std::unique_ptr<ThreadEars> mEars;
    bool mCategoriesArrived = false;
    // The last categories taken name other rows than the list shows.
    bool mCategoryRowsChanged = false;
    bool mOwnFilterPass = false;
    EmptyStore mEmptyStore;
    // What the Lumo rows' download pictures were last shown for: the loaded
    // preview and the cabinet being fetched.
    std::pair<juce::String, juce::String> mRowPreviews;

    // First, so that the sound controls lie below the catalogue.
    std::unique_ptr<SoundStrip> mSound;
    std::unique_ptr<CategoryModel> mCategoryModel;
    std::unique_ptr<CabModel> mCabModel;
    juce::ListBox mCategoryList { "Category List Box" }, mCabList { "Cab List Box" };
    juce::Label mTitle { "Preview Title" }, mWaitLabel { "Wait label" };
    // A text of several lines: its lines stay apart at every size.
    MessageTextLabel mEmptyStoreLabel { "Empty Store Label" };
    // Read-only and scrolling: a description may be longer than its box.
    BrevionTextLabel mDescription { "Preview Description" }, mCabDescription { "Cab Description" };
    juce::TextButton mBackButton { "Back To List" };
    // Arrows: the panel picture has none of its own.
    juce::ArrowButton mPreviousButton { "Previous Cab", 0.5f, juce::Colours::white.withAlpha (0.7f) },
        mNextButton { "Next Cab", 0.0f, juce::Colours::white.withAlpha (0.7f) };
    juce::ImageButton mVendoryButton { "Vendory Button" };
    juce::ImageComponent mOnlineComponent { "Online Component" };
    std::unique_ptr<BrevionAnimButton> mDownloadButton;
    juce::Label mPreviewLabel { "Cab Preview Label" };
    juce::String mShownPreview;
    juce::TextEditor mSearchField { "Search Field" };
    juce::Label mSearchLabel { "Search Label" }, mFilterTypeLabel { "filter type Label", "Type" },
        mFilterLocationLabel { "filter location Label", "Location" }, mStudioName { "Studio Name" };
    juce::ImageButton mClearButton { "clear Button" };
    juce::ImageComponent mFilterSeparation { "filter separation image" };
    std::unique_ptr<BrevionAnimImage> mSearchWaitIcon;
    juce::ToggleButton mGuitarToggle { "Guitar" }, mBassToggle { "Bass" }, mLocalToggle { "Brev/Comp" },
        mOnlineToggle { "Online" };
    juce::OwnedArray<juce::ImageComponent> mRateStars;

    PreviewDownloadState mPreview;
    std::unique_ptr<ControllerPreviewPort> mPort;
    std::unique_ptr<PreviewWatcher> mWatcher;
    std::unique_ptr<VoteRunner> mVote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VendoryPage)
};
} // namespace catalogue

// The two pages by their family's names.
class LumoVendoryComponent final : public catalogue::VendoryPage
{
public:
    LumoVendoryComponent (MainTraitement& controller, float scale, AccessCheck checkAccess = {},
                          std::shared_ptr<catalogue::CatalogueDialogs> dialogs = {});
};

class RXVendoryComponent final : public catalogue::VendoryPage
{
public:
    RXVendoryComponent (MainTraitement& controller, float scale, AccessCheck checkAccess = {},
                        std::shared_ptr<catalogue::CatalogueDialogs> dialogs = {});
};
