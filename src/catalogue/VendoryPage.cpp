/*
 * Runs the store page of the cabinet catalogue in two layouts, Lumo and RX: a category list, a
 * list of its cabinets, and a details view of one cabinet with download and star rating.
 * mSelectedRow is the switch between the views: -1 shows the lists, 0 or more the details, while
 * mSelectedProduct is the cabinet that downloads, votes and painting refer to. Results of
 * background runs arrive as atomic flags that timerTick takes, and the lists are then rebuilt by
 * refreshCatalogueLists and rebuildCabinetList. On Lumo a search, toggle or category choice starts
 * a filter pass and the list waits for its end; on RX the list follows the category at once.
 * Positions are given in the full background picture, so code that uses them subtracts
 * mLayout.left and multiplies by mScale.
 */
#include "catalogue/VendoryPage.h"

#include "catalogue/CabElement.h"
#include "catalogue/CatalogueFacts.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueSelection.h"
#include "catalogue/CatalogueSound.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "online/account/AccountCheck.h"
#include "online/OnlineThreads.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/BrevionAnimImage.h"
#include "ui/widgets/MicPositioner.h"

namespace catalogue
{
// The layout is built on the first call and shared by later ones. Its positions are those of the
// picture at scale 1; the three device label places are the exception, one per scale and used by
// paint without scaling.
const VendoryLayout& lumoLayout()
{
    static const VendoryLayout layout { false,
                                        lumoCatalogueRows(),
                                        { 659, 103, 413, 830 },
                                        5,
                                        10,
                                        { 673, 521 },
                                        { { { 50, 7 }, { 75, 11 }, { 100, 14 } } },
                                        kLumoLeftCut };
    return layout;
}

// The left cut is 0 here, so the subtraction of mLayout.left in the shared code changes nothing
// and the whole picture is shown.
const VendoryLayout& rxLayout()
{
    static const VendoryLayout layout {
        true, rxCatalogueRows(), { 603, 97, 413, 830 }, 5, 10, { 603, 514 }, { { { 76, 6 }, { 114, 9 }, { 152, 12 } } },
        0
    };
    return layout;
}

namespace
{
// One row of the table below: the name to search for and a view of the embedded bytes. The
// pointers are not owned.
struct Picture
{
    const char* name;
    const char* data;
    int size;
};

// Finds a picture by comparing the name with each table row in turn. A picture that the page asks
// for by name must have a row here, spelled exactly as in the call.
juce::Image pictureNamed (const char* name)
{
    using namespace EmbeddedResources;
    static const Picture pictures[] = {
        { "vendory_mode_v1_2_png", vendory_mode_v1_2_png, vendory_mode_v1_2_pngSize },
        { "backgroundrx310_vendory_png", backgroundrx310_vendory_png, backgroundrx310_vendory_pngSize },
        { "backgroundrx310_vendory_75_png", backgroundrx310_vendory_75_png, backgroundrx310_vendory_75_pngSize },
        { "backgroundrx310_vendory_50_png", backgroundrx310_vendory_50_png, backgroundrx310_vendory_50_pngSize },
        { "list_bg_png", list_bg_png, list_bg_pngSize },
        { "preview_bg_png", preview_bg_png, preview_bg_pngSize },
        { "download_button_frames_png", download_button_frames_png, download_button_frames_pngSize },
        { "loupe_png", loupe_png, loupe_pngSize },
        { "rate_it_png", rate_it_png, rate_it_pngSize },
        { "rate_it_v_png", rate_it_v_png, rate_it_v_pngSize },
        { "online1_png", online1_png, online1_pngSize },
        { "online2_png", online2_png, online2_pngSize },
        { "vendory_on_png", vendory_on_png, vendory_on_pngSize },
        { "vendory_on_pushed_png", vendory_on_pushed_png, vendory_on_pushed_pngSize },
        { "separator_simu_png", separator_simu_png, separator_simu_pngSize },
        { "loupe_grey_png", loupe_grey_png, loupe_grey_pngSize },
        { "remove_line4_2_png", remove_line4_2_png, remove_line4_2_pngSize },
        { "loading_circlelist6_png", loading_circlelist6_png, loading_circlelist6_pngSize },
        { "story_png", story_png, story_pngSize },
        { "ecran_selection_wo_lumo_png", ecran_selection_wo_lumo_png, ecran_selection_wo_lumo_pngSize },
    };
    for (const auto& p : pictures)
        if (std::strcmp (p.name, name) == 0)
            return BrevionAssets::image (p.data, p.size);
    // An unknown name gives a null image rather than an error. drawScaled skips such an image, but
    // the RX page takes its size from its background, and a null one would make the page 0 by 0.
    return {};
}

const juce::Colour kDescriptionGrey (144, 144, 144);
const juce::Colour kSelectedCategory (93, 113, 150), kSelectedCabinet (63, 73, 105),
    kDownloadCaptionColour (228, 231, 235);
} // namespace

juce::Image VendoryPage::picture (const char* name) const
{
    return pictureNamed (name);
}

// Draws the category rows and turns a change of selection into a new cabinet list. It works
// directly on the page's members, so it must not be used after the page has gone.
class VendoryPage::CategoryModel final : public juce::ListBoxModel
{
public:
    explicit CategoryModel (VendoryPage& page) : mPage (page) {}
    int getNumRows() override { return mPage.mCategories.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (selected)
            g.fillAll (kSelectedCategory);
        // The list box may ask for a row number past the end of the data, so the row is fetched
        // through rowOrEmpty instead of by plain indexing.
        const auto category = rowOrEmpty (mPage.mCategories, row);
        g.setColour (juce::Colours::white);
        // The text height follows the row height, which already includes the scale: a row of 40
        // pixels gets a font of 28.
        g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, 0.7f * (float) height));
        g.drawText (category.catName, 4, 0, width - 4, height, juce::Justification::centredLeft, false);
        const double s = mPage.mScale;
        // The count column starts at 315 on RX and 360 on Lumo and is 40 wide. On Lumo at scale
        // 0.5 its lines stand at 180 and 200, with the count centred between them.
        const float x = (float) ((mPage.mLayout.rx ? 315 : 360) * s);
        g.drawLine (x, 0.0f, x, (float) height, 1.0f);
        g.drawText (juce::String (category.cabCount), juce::roundToInt (x), 0, catalogue::scaled (40, s), height,
                    juce::Justification::centred, false);
        g.drawLine (x + (float) (40 * s), 0.0f, x + (float) (40 * s), (float) height, 1.0f);
    }
    // On RX the cabinet list is rebuilt here, within the call. On Lumo the filters are reset, a
    // pass is started, and only the category is noted for the rebuild to come.
    void selectedRowsChanged (int lastRowSelected) override
    {
        if (mPage.mLayout.rx)
            mPage.applyCategoryFilter (lastRowSelected);
        else
        {
            // The list is rebuilt when the filter pass this starts has ended.
            mPage.resetSearchFilters();
            mPage.selectCategory (lastRowSelected);
        }
        // Choosing a category also leaves the details view, because row -1 means list mode. It
        // comes last so that the title and description are taken from the category just selected.
        mPage.showCabinet (-1, false);
    }

private:
    VendoryPage& mPage;
};

// RX rows are painted, their two "buttons" hit areas; Lumo rows are
// components with real buttons.
class VendoryPage::CabModel final : public juce::ListBoxModel
{
public:
    explicit CabModel (VendoryPage& page) : mPage (page) {}
    int getNumRows() override { return mPage.mProducts.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (selected)
            g.fillAll (kSelectedCabinet);
        // On Lumo the row's content is a CabElement lying over this fill, so painting it here too
        // would draw it twice.
        if (! mPage.mLayout.rx)
            return;
        const double s = mPage.mScale;
        const auto product = rowOrEmpty (mPage.mProducts, row);
        const auto geometry = rxRowGeometry (s);
        const auto strip = pictureNamed ("download_button_frames_png");
        const int frame = rxRowFrame (product.name, mPage.mController.previewCabinetName(), mPage.mPort->getProgress());
        // The strip holds its frames one below the other, so the source rectangle starts at frame
        // times the frame height: frame 3 starts three frame heights down.
        g.drawImage (strip, geometry.downloadPicture.getX(), geometry.downloadPicture.getY(),
                     geometry.downloadPicture.getWidth(), geometry.downloadPicture.getHeight(), 0,
                     frame * kDownloadFrameHeight, kDownloadStripWidth, kDownloadFrameHeight);
        g.setColour (kDownloadCaptionColour);
        g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, downloadCaptionFontHeight (s)));
        g.drawText (downloadCaption (frame), downloadCaptionArea (geometry.downloadPicture, s),
                    juce::Justification::centredTop, false);
        g.drawImage (pictureNamed ("loupe_png"), geometry.infoPicture.toFloat());
        g.setColour (rowNameColour (selected));
        g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, (float) (kRowNameFontHeight * s)));
        // The name is drawn from its own top offset downwards and the size text from the bottom
        // upwards, both from the same left edge, so a row shows two lines without a layout of its
        // own.
        const int textX = catalogue::scaled (kRowTextX, s), nameTop = catalogue::scaled (kRowNameTop, s);
        g.drawText (product.name, textX, nameTop, width - textX, height - nameTop, juce::Justification::topLeft, false);
        g.setColour (rowSizeColour (selected));
        g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, (float) (kRowSizeFontHeight * s)));
        g.drawText (product.cabSize, textX, 0, width - textX, height - catalogue::scaled (10, s),
                    juce::Justification::bottomLeft, false);
    }
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override
    {
        if (! mPage.mLayout.rx)
            return;
        // The click position is relative to the row, as are the rectangles of rxRowGeometry, which
        // paintListBoxItem also uses. Drawing and hit test must keep using the same geometry and
        // scale. A click outside both areas only selects the row, which the list box does itself.
        const auto hit = rxRowHit (rxRowGeometry (mPage.mScale), e.getPosition());
        if (hit == RowHit::Download)
            download (row);
        else if (hit == RowHit::Info)
            mPage.showCabinet (row, false);
    }
    // Supplies the Lumo row components. The list box hands over ownership of the existing
    // component: this method must either return it or delete it before returning another one or
    // null.
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override
    {
        auto* element = dynamic_cast<CabElement*> (existing);
        if (mPage.mLayout.rx || row >= getNumRows())
        {
            delete existing;
            return nullptr;
        }
        // An element is made only when there is none to reuse or the old one is of another type.
        // Its callbacks receive the row as an argument instead of capturing it, since the list box
        // reuses one element for different rows while scrolling.
        if (element == nullptr)
        {
            delete existing;
            element = new CabElement (&mPage.mController.previewDownloadThread()->mProgress,
                                      { [this] (int r) { mPage.showCabinet (r, false); },
                                        [model = this] (int r) { model->downloadAndAnimate (r); } });
        }
        const double s = mPage.mScale;
        const auto product = rowOrEmpty (mPage.mProducts, row);
        // Runs for reused elements as well as new ones, because a reused element still shows the
        // row it had before.
        element->show (row, product, lumoRowGeometry (getNumRows(), mPage.mCabList.getRowHeight(), s), s,
                       lumoRowFrame (product.name, mPage.mController.previewCabinet().name, mPage.downloadingName()));
        element->setSelected (selected);
        return element;
    }

private:
    void download (int row)
    {
        // The selection is set first, so that the page's current cabinet and the one being
        // downloaded agree even when the download starts from the list.
        mPage.mSelectedProduct = rowOrEmpty (mPage.mProducts, row);
        mPage.downloadPreview (mPage.mSelectedProduct);
    }
    // The account check may run a nested loop in which the list is rebuilt
    // (its row elements deleted) or the page goes. The rows are shown again
    // afterwards: the one holding the requested cabinet animates, wherever
    // it now stands.
    void downloadAndAnimate (int row)
    {
        juce::Component::SafePointer<juce::Component> page (&mPage);
        download (row);
        // The page owns this model, so once the page is gone both this object and mPage are
        // invalid. The test uses only the local pointer and must stay ahead of any member access.
        if (page == nullptr)
            return;
        mPage.mCabList.updateContent();
    }
    VendoryPage& mPage;
};

// Builds the children first, then sizes the page, then registers with the threads, and starts the
// timer last, so that nothing calls into a half-built page. Null dialogs are replaced by the
// default ones.
VendoryPage::VendoryPage (const juce::String& name, const VendoryLayout& layout, MainTraitement& controller,
                          float scale, AccessCheck checkAccess, std::shared_ptr<CatalogueDialogs> dialogs)
    : juce::Component (name),
      FrameTimer (static_cast<juce::Component&> (*this)),
      mLayout (layout),
      mController (controller),
      mScale (scale),
      mCheckAccess (std::move (checkAccess)),
      mDialogs (dialogs != nullptr ? std::move (dialogs) : defaultCatalogueDialogs (*this))
{
    // Without a check from the caller, the navigator's online check is used. The port below gets a
    // lambda that reads mCheckAccess when it is called, so both ask the same function.
    if (mCheckAccess == nullptr)
        mCheckAccess = [this] { return navigator().checkOnlineAccess(); };
    mScaleFactor = scale;
    mPort = std::make_unique<ControllerPreviewPort> (mController, [this] { return mCheckAccess(); });
    mVote = std::make_unique<VoteRunner>();

    // This is the interface's scale, not the page's. A page built at 0.5 while the interface
    // stands at 1.0 keeps 0.5, because resized acts only when the interface scale differs from the
    // value noted here.
    mGuiScaleSeen = currentGuiScale();
    mPanelBackground = picture ("list_bg_png");
    mRateIt = picture ("rate_it_png");
    mRateItHover = picture ("rate_it_v_png");
    mOnlineImage = picture ("online2_png");
    mOfflineImage = picture ("online1_png");

    mSound = std::make_unique<SoundStrip> (*this, mController, mLayout.rx, mScale);
    // Faces here; the layout gives the heights.
    using Face = BrevionAssets::Face;
    for (auto [label, face] :
         { std::pair { &mTitle, Face::sansBold }, std::pair { &mWaitLabel, Face::sansBold },
           std::pair { &mStudioName, Face::sans }, std::pair { &mSearchLabel, Face::sans },
           std::pair { &mFilterTypeLabel, Face::sans }, std::pair { &mFilterLocationLabel, Face::sans },
           std::pair { &mPreviewLabel, Face::sans } })
        label->setFont (BrevionAssets::font (face, 18.0f));
    mSearchField.setFont (BrevionAssets::font (Face::sans, 18.0f));
    mCategoryModel = std::make_unique<CategoryModel> (*this);
    mCabModel = std::make_unique<CabModel> (*this);
    for (auto* list : { &mCategoryList, &mCabList })
    {
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
        list->setColour (juce::ListBox::textColourId, juce::Colours::white);
        list->setOutlineThickness (0);
        auto& bar = list->getVerticalScrollBar();
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (38, 38, 38));
        bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::grey);
        // Lumo scroll bars hide while everything fits; the RX ones stay.
        bar.setAutoHide (! mLayout.rx);
        addAndMakeVisible (list);
    }
    mCategoryList.setModel (mCategoryModel.get());
    mCabList.setModel (mCabModel.get());

    for (auto* label : { &mTitle, &mWaitLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        // Clicks and pointer moves pass through these labels to whatever lies beneath them.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
    mTitle.setJustificationType (juce::Justification::centred);
    // Its box is its letters' room: a cabinet's name fills the band above the picture.
    mTitle.setBorderSize ({});
    mWaitLabel.setColour (juce::Label::textColourId, juce::Colours::whitesmoke);
    mWaitLabel.setJustificationType (juce::Justification::centred);
    // Hidden again after addAndMakeVisible; timerTick shows it while there is a wait text.
    mWaitLabel.setVisible (false);
    // The label keeps only a pointer to its effect, so the effect is a member and not a local of
    // this constructor.
    mWaitLabelGlow.setShadowProperties (juce::DropShadow (juce::Colours::black, 3, {}));
    mWaitLabel.setComponentEffect (&mWaitLabelGlow);
    // In the empty cabinet list, in the list's own colour.
    mEmptyStoreLabel.setFont (BrevionAssets::font (Face::sans, 18.0f));
    mEmptyStoreLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    mEmptyStoreLabel.setJustificationType (juce::Justification::centredTop);
    mEmptyStoreLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (mEmptyStoreLabel);
    // Both text boxes are added hidden. From then on showCabinet decides on them: the category's
    // text goes with the lists, the cabinet's with the details.
    for (auto* box : { &mDescription, &mCabDescription })
    {
        box->setFont (BrevionAssets::font (Face::sansBold, 18.0f));
        box->setColour (juce::TextEditor::textColourId, kDescriptionGrey);
        box->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
        box->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentWhite);
        addChildComponent (box);
    }
    // Three whole lines in its box: no indent above the first.
    mDescription.setIndents (mDescription.getLeftIndent(), 0);
    mDescription.setJustification (juce::Justification::centredTop);
    mDescription.setVisible (true);
    mStudioName.setColour (juce::Label::textColourId, juce::Colours::white);
    mStudioName.setJustificationType (juce::Justification::centred);
    mStudioName.setInterceptsMouseClicks (false, false);
    // On RX the studio name is never added to the page, and showCabinet leaves it invisible there.
    if (! mLayout.rx)
        addChildComponent (mStudioName);

    // These stay hidden until showCabinet opens the details. The casts are needed because an
    // initialiser list must have one element type.
    for (juce::Button* button :
         { (juce::Button*) &mBackButton, (juce::Button*) &mPreviousButton, (juce::Button*) &mNextButton })
    {
        button->addListener (this);
        addChildComponent (button);
    }
    mBackButton.setButtonText ("Back");
    mBackButton.setTooltip ("Go back to the cabinet list");
    mPreviousButton.setTooltip ("See previous cabinet description");
    mNextButton.setTooltip ("See next cabinet description");
    for (juce::Button* button :
         { (juce::Button*) &mBackButton, (juce::Button*) &mPreviousButton, (juce::Button*) &mNextButton })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The button is given the address of the download thread's progress, so the controller must
    // already have that thread when the page is built.
    mDownloadButton =
        std::make_unique<BrevionAnimButton> ("Download", &mController.previewDownloadThread()->mProgress, false);
    mDownloadButton->setFilmStrip (picture ("download_button_frames_png"), kDownloadFrames);
    mDownloadButton->setScale (mScale);
    mDownloadButton->captionForFrame = downloadCaption;
    mDownloadButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mDownloadButton->setTooltip ("Download and listen to this cabinet");
    mDownloadButton->addListener (this);
    addChildComponent (mDownloadButton.get());

    const auto on = picture ("vendory_on_png"), pushed = picture ("vendory_on_pushed_png");
    // The button keeps the bounds the layout gives it and fits the picture into them with its
    // proportions kept. Normal and hover share one picture; only a press changes it.
    mVendoryButton.setImages (false, true, true, on, 1.0f, {}, on, 1.0f, {}, pushed, 1.0f, {});
    mVendoryButton.setTooltip ("Close 'La Vendory' store");
    mVendoryButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mVendoryButton.addListener (this);
    addAndMakeVisible (mVendoryButton);
    mOnlineComponent.setImage (gUserLoggedIn ? mOnlineImage : mOfflineImage);
    addAndMakeVisible (mOnlineComponent);

    // The order of creation matters: the star at index k stands for the rating k + 1, and
    // starIndexOf finds it again by its place in mRateStars.
    for (int k = 0; k < kStars; ++k)
    {
        auto* star = mRateStars.add (new juce::ImageComponent());
        star->setImage (mRateItHover);
        // The Lumo stars say what a click does; the RX ones are plain.
        if (! mLayout.rx)
        {
            star->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            star->setTooltip ("Rate this cabinet " + juce::String (k + 1) + "/5");
        }
        // A star's mouse events would otherwise stay with the star. Through this the page's
        // mouseMove and mouseUp receive them, with originalComponent naming the star.
        star->addMouseListener (this, false);
        addChildComponent (star);
    }

    mPreviewLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    mPreviewLabel.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    mPreviewLabel.setColour (juce::Label::outlineColourId, findColour (juce::ComboBox::outlineColourId, false));
    mPreviewLabel.setJustificationType (juce::Justification::centredLeft);
    // A long cabinet name is squeezed to at most 90 percent of its width before it is cut short.
    mPreviewLabel.setMinimumHorizontalScale (0.9f);
    addChildComponent (mPreviewLabel);

    // The search field, toggles and spinner are set up for Lumo only. On RX mSearchWaitIcon stays
    // null, which timerTick tests for.
    if (! mLayout.rx)
    {
        mSearchField.addListener (this);
        addAndMakeVisible (mSearchField);
        mSearchField.setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colours::grey);
        // The filter is shared and keeps its text from one page to the next. The field is filled
        // without a notification, since that would run setSearchText and start a filter pass.
        mSearchField.setText (onlineThreads().filter.getSearchText(), juce::dontSendNotification);
        mSearchLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (mSearchLabel);
        // The lines between the filters, under their captions: the picture's top 80 rows.
        const auto separation = picture ("separator_simu_png");
        // The bottom 25 rows are cut off: a picture 105 rows high keeps 80. The lower bound of 0
        // covers a picture that did not load, whose height of 0 would otherwise give -25.
        mFilterSeparation.setImage (
            separation.getClippedImage ({ 0, 0, separation.getWidth(), juce::jmax (0, separation.getHeight() - 25) }),
            juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop);
        mFilterSeparation.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (mFilterSeparation);
        for (auto* label : { &mFilterTypeLabel, &mFilterLocationLabel })
        {
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            label->setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (label);
        }
        mClearButton.addListener (this);
        addAndMakeVisible (mClearButton);
        // Chooses between cross and magnifier by the field's content, so it has to follow the
        // setText above.
        showClearPicture();
        mSearchWaitIcon = std::make_unique<BrevionAnimImage> ("Wait Icon", false);
        mSearchWaitIcon->setImageStrip (picture ("loading_circlelist6_png"), kDownloadFrames);
        // The animation timer runs from the start; whether the spinner is seen depends only on its
        // visibility, which timerTick sets.
        mSearchWaitIcon->startTimer (kSearchWaitFrameMs);
        addChildComponent (mSearchWaitIcon.get());
        // The toggles show the filter as the last page left it; "Online" needs the service.
        mGuitarToggle.setToggleState (onlineThreads().filter.getCategoryFilter (CabinetGuitar),
                                      juce::dontSendNotification);
        mBassToggle.setToggleState (onlineThreads().filter.getCategoryFilter (CabinetBass), juce::dontSendNotification);
        mLocalToggle.setToggleState (onlineThreads().filter.getLocationFilter (LocationComputer),
                                     juce::dontSendNotification);
        mOnlineToggle.setToggleState (gServerReachable && onlineThreads().filter.getLocationFilter (LocationOnline),
                                      juce::dontSendNotification);
        // With the service unreachable the toggle is off and cannot be clicked, but the filter's
        // own setting is left as it was.
        mOnlineToggle.setEnabled (gServerReachable);
        for (auto* toggle : { &mGuitarToggle, &mBassToggle, &mLocalToggle, &mOnlineToggle })
        {
            toggle->setButtonText (toggle->getName());
            toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
            toggle->addListener (this);
            addAndMakeVisible (toggle);
        }
    }

    // Opaque but not cached: a cache of the page showed list selections late.
    setOpaque (true);
    // Needs mSound and mDownloadButton, whose scale it sets, as well as the list models and stars
    // that the layout goes on to use.
    setSizeFromBackground();

    // The callback touches the button, the cabinet list and the dialogs, so the watcher is made
    // only after they exist.
    mWatcher = std::make_unique<PreviewWatcher> (mController.previewDownloadThread(),
                                                 [this] (bool ok) { previewFinished (ok); });
    mEars = std::make_unique<ThreadEars> (mCatalogueAnswerArrived, mFilterFinished, ! mLayout.rx);
    // The last catalogue run's result is taken now; nothing is asked.
    if (onlineThreads().internetInfos.mSuccess)
        takeCategories();
    // Starts in list mode. A negative row does not go through the account check, so opening the
    // page by itself asks for no login.
    showCabinet (-1, false);
    startTimer (kTimerIntervalMs);
}

VendoryPage::~VendoryPage()
{
    // The timer stops first, because a tick uses the members released below. The list boxes hold
    // plain pointers to their models, so these are cleared before the members are destroyed.
    stopTimer();
    // The threads are global: unregister whatever became of the controller.
    mEars.reset();
    mWatcher.reset();
    mVote.reset();
    mCategoryList.setModel (nullptr);
    mCabList.setModel (nullptr);
}

// Registers for the catalogue run and, if asked, for the filter pass. The threads object is
// remembered, so that the destructor looks up the one registered with rather than the one current
// by then.
VendoryPage::ThreadEars::ThreadEars (std::atomic<bool>& catalogue, std::atomic<bool>& filter, bool hearFilter)
    : mCatalogue (catalogue), mFilter (filter), mListeningTo (&onlineThreads())
{
    mListeningTo->internetInfos.addListener (this);
    if (hearFilter)
        mListeningTo->filter.addListener (this);
}

VendoryPage::ThreadEars::~ThreadEars()
{
    // The threads go with their owner, and their lists with them.
    if (auto* threads = liveOnlineThreads (mListeningTo))
    {
        threads->internetInfos.removeListener (this);
        threads->filter.removeListener (this);
    }
}

// An index outside the array gives null, not an error.
juce::Component* VendoryPage::getStar (int index) const
{
    return mRateStars[index];
}

// Places the children from mScale alone, so it can be run again after a scale change. The general
// placement comes first; the lines after it correct fonts, row heights and widths that depend on
// it.
void VendoryPage::layoutChildren()
{
    const double s = mScale;
    placeRows (*this, mLayout.rows, *this, mLayout.left);
    scaleLabelMargins (mSearchLabel);
    // The count's figures at a height where none closes: at 0.5 "165" read "166".
    mSearchLabel.setFont (
        mSearchLabel.getFont().withHeight (BrevionAssets::openDigitsHeight (mSearchLabel.getFont().getHeight())));
    // Its font is set after its bounds: the text is fitted again to both.
    mEmptyStoreLabel.refit();
    placeTitle();
    mSound->layout (mLayout.left);
    // The scroll bars are as wide as their arrow pictures less their margin.
    constexpr int scrollBarThickness = 24;
    for (auto [list, rows] :
         { std::pair { &mCategoryList, mLayout.categoryRows }, std::pair { &mCabList, mLayout.cabRows } })
    {
        // The layout row is looked up by the list's component name and used without a null test.
        // Renaming a list therefore means renaming its row in the layout tables too.
        const auto* row = findRow (mLayout.rows, list->getName().toRawUTF8());
        // The row height is the scaled list height divided by the rows that should fit: a list 560
        // high with 10 rows gives 56, or 28 at scale 0.5.
        list->setRowHeight (juce::roundToInt (row->h * s / rows));
        // A wheel step: one row on the RX page, a fixed part of one on the Lumo page.
        const int lumoStep = list == &mCabList ? kLumoCabScrollStep : kLumoCategoryScrollStep;
        list->getViewport()->setSingleStepSizes (0, mLayout.rx ? list->getRowHeight() : (int) (lumoStep * s));
        list->getViewport()->setScrollBarThickness (catalogue::scaled (scrollBarThickness, s));
        list->updateContent();
    }
    if (! mLayout.rx)
    {
        // Each toggle fits its text, within its place (a longer text is set smaller).
        for (auto* toggle : { &mGuitarToggle, &mBassToggle, &mLocalToggle, &mOnlineToggle })
        {
            // The width from the layout is read before changeWidthToFitText replaces it, and then
            // serves as the upper limit.
            const int room = toggle->getWidth();
            toggle->changeWidthToFitText();
            toggle->setSize (juce::jmin (toggle->getWidth(), room), toggle->getHeight());
        }
        // The clear button's bounds are computed there and not taken from the layout rows, so they
        // have to be renewed at each new scale.
        showClearPicture();
    }
    // The x tables are in full picture places and lose the left cut; y has no cut. With a cut of
    // 100, a star at 700 stands at 600 before scaling.
    const auto* xs = mLayout.rx ? kRXStarX : kLumoStarX;
    const int y = mLayout.rx ? kRXStarY : kLumoStarY;
    for (int k = 0; k < kStars; ++k)
        mRateStars[k]->setBounds (catalogue::scaled (xs[k] - mLayout.left, s), catalogue::scaled (y, s),
                                  catalogue::scaled (kStarWidth, s), catalogue::scaled (kStarHeight, s));
}

// A cabinet's name stands between the panel's top line and its picture,
// smaller than a category's.
void VendoryPage::placeTitle()
{
    // Reads mSelectedRow to choose between the two places, so callers must set that first. If the
    // layout has no such row, the title stays where it is.
    if (const auto* row = findRow (mLayout.rows, mSelectedRow >= 0 ? "Details Title" : "Preview Title"))
        setLabelBoundsScaled (&mTitle, row->x - mLayout.left, row->y, row->w, row->h, row->font);
}

// The background of the scale (the RX page has one picture per scale) gives
// the page its size; the children follow.
void VendoryPage::setSizeFromBackground()
{
    // The comparison is exact, which holds because 1.0 and 0.75 have exact float values; any other
    // scale takes the 50 picture. Lumo has a single picture, which paint scales.
    if (mLayout.rx)
        mBackground = picture (mScale == 1.0f    ? "backgroundrx310_vendory_png"
                               : mScale == 0.75f ? "backgroundrx310_vendory_75_png"
                                                 : "backgroundrx310_vendory_50_png");
    else
        mBackground = picture ("vendory_mode_v1_2_png");
    mDownloadButton->setScale (mScale);
    mDownloadButton->captionFont =
        BrevionAssets::font (BrevionAssets::Face::sansBold, kDetailsDownloadCaptionHeight * mScale);
    mSound->mScaleFactor = mScale;
    // RX takes the picture's pixel size as it is, since the picture already belongs to the scale.
    // Lumo computes the size from the full width less the left cut. The resized call this causes
    // returns early, because the interface scale is already noted.
    setSize (mLayout.rx ? mBackground.getWidth() : juce::roundToInt ((kLumoWidth - mLayout.left) * mScale),
             mLayout.rx ? mBackground.getHeight() : juce::roundToInt (kLumoHeight * mScale));
    // Called explicitly, because setSize does not call resized when the size stays the same, and
    // resized lays out nothing itself unless the interface scale changed.
    layoutChildren();
    repaint();
}

// The View menu changes the interface scale and asks the page to lay itself
// out again; a page built for a given scale keeps it until then.
void VendoryPage::resized()
{
    const float scale = currentGuiScale();
    if (mSound == nullptr || scale == mGuiScaleSeen)
        return;
    // Noted before the page is resized: setSizeFromBackground triggers resized again, and the
    // inner call must find the scale already seen or it would recurse.
    mGuiScaleSeen = scale;
    mScale = scale;
    mScaleFactor = scale;
    setSizeFromBackground();
}

void VendoryPage::takeCategories()
{
    // Without a reachable server or a login the categories shown so far are kept, not emptied.
    if (! gServerReachable || ! gUserLoggedIn)
        return;
    auto categories = onlineThreads().internetInfos.getCatalogueCategories();
    // Compared before the move below replaces the old rows. The flag is only raised here, so a
    // change followed by an unchanged run before the next tick is still noticed;
    // refreshCatalogueLists clears it.
    if (! sameCategoryRows (mCategories, categories))
        mCategoryRowsChanged = true;
    mCategories = std::move (categories);
    // Tells the next timer tick to refresh the lists. It is separate from the thread's flag
    // because the constructor also takes categories without a new answer.
    mCategoriesArrived = true;
}

void VendoryPage::refreshCatalogueLists()
{
    // A catalogue run the page did not ask for (the start-up refresh) that
    // leaves the categories as they were leaves the user where they are:
    // category, search, filters, list or details, title. Only new rows start
    // the page again at its first category.
    const int shownCategory = mCategoryList.getSelectedRow();
    // The exchange stands first, so the flag is cleared even when no category is selected. The
    // user's place is kept only if the rows are unchanged and a category was selected.
    const bool keepPlace = ! std::exchange (mCategoryRowsChanged, false) && shownCategory >= 0;
    mCategoryList.updateContent();
    if (keepPlace)
    {
        // The category is taken over separately because rebuildCabinetList returns early on Lumo
        // while a pass runs; showCategoryText below would then still use the old entry.
        selectCategory (shownCategory);
        rebuildCabinetList (shownCategory, true);
        mCategoryList.repaint();
    }
    else
    {
        // Selecting row 0 calls the model only if that row was not selected before, so the filter
        // is applied explicitly as well. On Lumo, if a pass was started by this, that call returns
        // and the list follows when the pass ends.
        mCategoryList.selectRow (0);
        applyCategoryFilter (mCategoryList.getSelectedRow());
    }
    mCabList.updateContent();
    // The details keep their cabinet's name as the title.
    if (mSelectedRow < 0)
        showCategoryText();
}

void VendoryPage::showCategoryText()
{
    mTitle.setText (mSelectedCategory.catName, juce::dontSendNotification);
    // A text box that was given the same text keeps the place it was scrolled to.
    if (const auto text = descriptionText (mSelectedCategory.catDescription); text != mDescription.getText())
    {
        mDescription.setText (text, false);
        mDescription.moveCaretToTop (false);
    }
}

void VendoryPage::applyCategoryFilter (int categoryRow)
{
    rebuildCabinetList (categoryRow, false);
}

// Replaces mProducts with the cabinets of a category, then finds the user's cabinet again by id,
// since row numbers may have shifted. On Lumo a negative row leaves the old list untouched.
// keepListPlace keeps the listed cabinet selected; otherwise the list starts at row 0.
void VendoryPage::rebuildCabinetList (int categoryRow, bool keepListPlace)
{
    // A running filter pass reports when it ends; the list is rebuilt then.
    if (! mLayout.rx && (categoryRow < 0 || onlineThreads().filter.mState == 1))
        return;
    // Has to be read before mProducts is replaced. An id of 0 stands for no cabinet to look for.
    const int listedId = keepListPlace ? rowOrEmpty (mProducts, mCabList.getSelectedRow()).id : 0;
    mSelectedCategory = rowOrEmpty (mCategories, categoryRow);
    // The Lumo list is what the filter passes; before its first pass that is nothing.
    const juce::Array<CabinetEntry> nothingPassed;
    // The shared pointer is held to the end of the method, because cabinetList below is given the
    // address of a list inside the snapshot.
    std::shared_ptr<const FilterSnapshot> snapshot;
    if (! mLayout.rx)
        snapshot = onlineThreads().filter.getSnapshot();
    // Only state 2 counts as a result to list. On Lumo any other state passes the empty array, so
    // the list is empty; RX passes null instead, which means no filter at all.
    const bool filtered = snapshot != nullptr && snapshot->mState == 2;
    mProducts = cabinetList (mSelectedCategory, onlineThreads().internetInfos.getCatalogueProducts(),
                             mLayout.rx ? nullptr
                             : filtered ? &snapshot->mFilteredMakerList
                                        : &nothingPassed);
    // While a cabinet's details are up, "Download", the picture and the stars
    // stay on that cabinet; the list alone starts again at its top, unless
    // the rebuild keeps the user's place: then the listed cabinet stays selected.
    const int shownRow = mSelectedRow >= 0 ? reselectRow (mProducts, mSelectedProduct.id) : -1;
    // If the listed cabinet was at row 4 and now stands at row 2, row 2 is selected. If it is no
    // longer in the list, the lower bound makes it row 0.
    const int listedRow = listedId > 0 ? juce::jmax (0, reselectRow (mProducts, listedId)) : 0;
    if (mSelectedRow < 0)
        mSelectedProduct = rowOrEmpty (mProducts, listedRow);
    else if (shownRow >= 0)
    {
        // The open cabinet is refreshed from its new entry and row. If it is missing from the new
        // list, neither branch runs, and the details keep the old copy and row number.
        mSelectedProduct = mProducts.getReference (shownRow);
        mSelectedRow = shownRow;
    }
    if (! mLayout.rx)
    {
        mSearchLabel.setText (availableItemsText (mProducts.size()), juce::dontSendNotification);
        mCabList.selectRow (shownRow >= 0 ? shownRow : listedRow);
    }
    else if (keepListPlace && mSelectedRow < 0)
        mCabList.selectRow (listedRow);
    // updateContent renews the Lumo row components; the repaint is for the rows that RX paints
    // itself.
    mCabList.updateContent();
    mCabList.repaint();
}

void VendoryPage::startOwnFilterPass()
{
    // Marks the pass as the page's own. timerTick takes the mark when a pass ends and then lists
    // from the top instead of keeping the user's place.
    mOwnFilterPass = true;
    onlineThreads().filter.startFiltering (1);
}

// Only notes the category; the cabinet list is not touched, so on Lumo it still shows the old
// category until the pass ends.
void VendoryPage::selectCategory (int categoryRow)
{
    mSelectedCategory = rowOrEmpty (mCategories, categoryRow);
}

void VendoryPage::resetSearchFilters()
{
    // The toggles are set silently and the filter values directly, so that the whole reset costs
    // one pass at the end and not one per control.
    for (auto* toggle : { &mGuitarToggle, &mBassToggle, &mLocalToggle, &mOnlineToggle })
        toggle->setToggleState (true, juce::dontSendNotification);
    onlineThreads().filter.setCategoryFilter (CabinetGuitar, true);
    onlineThreads().filter.setCategoryFilter (CabinetBass, true);
    onlineThreads().filter.setLocationFilter (LocationDevice, true);
    onlineThreads().filter.setLocationFilter (LocationComputer, true);
    onlineThreads().filter.setLocationFilter (LocationOnline, true);
    mSearchField.setText ({}, juce::dontSendNotification);
    // The emptied field shows its magnifier again.
    showClearPicture();
    onlineThreads().filter.setSearchText ({});
    startOwnFilterPass();
}

// A cross clears a search; a magnifier marks an empty field.
void VendoryPage::showClearPicture()
{
    const bool empty = mSearchField.isEmpty();
    const auto image = picture (empty ? "loupe_grey_png" : "remove_line4_2_png");
    mClearButton.setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
    const double s = mScale;
    // Both pictures share one centre: 589 + 9.5 and 591 + 7.5 are 598.5 across, 177 + 9.5 and 179
    // + 7.5 are 186.5 down. The icon does not jump when the field is filled or emptied.
    const auto r = empty ? juce::Rectangle<int> (589, 177, 19, 19) : juce::Rectangle<int> (591, 179, 15, 15);
    mClearButton.setBounds (catalogue::scaled (r.getX() - mLayout.left, s), catalogue::scaled (r.getY(), s),
                            catalogue::scaled (r.getWidth(), s), catalogue::scaled (r.getHeight(), s));
}

void VendoryPage::setSearchText (const juce::String& text)
{
    // Set without a notification, which would call textEditorTextChanged and lead back here. The
    // call matters when the text comes from elsewhere, such as the clear button with its empty
    // text.
    mSearchField.setText (text, juce::dontSendNotification);
    showClearPicture();
    onlineThreads().filter.setSearchText (text);
    startOwnFilterPass();
}

void VendoryPage::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &mSearchField)
        setSearchText (editor.getText());
}

// Switches between lists (row below 0) and the details of a row. reselect matters only for the
// lists: true returns to the cabinet last shown, false goes to the first row. If the RX account
// check refuses, the page stays exactly as it was.
void VendoryPage::showCabinet (int row, bool reselect)
{
    // Only details ask the account service; list mode needs nothing.
    if (row >= 0 && mLayout.rx && ! mCheckAccess())
        return;
    const bool details = row >= 0;
    if (! details)
    {
        showCategoryText();
        mPanelBackground = picture ("list_bg_png");
        // Next and Previous may have moved on since the details were opened, so the row is found
        // by the id of the cabinet shown last. If it is no longer listed, the list's selection is
        // left alone.
        const int again = reselect ? reselectRow (mProducts, mSelectedProduct.id) : -1;
        if (! reselect)
            mCabList.selectRow (0);
        else if (again >= 0)
            mCabList.selectRow (again);
        mCabList.updateContent();
        mSelectedRow = -1;
    }
    else
    {
        mSelectedProduct = rowOrEmpty (mProducts, row);
        mTitle.setText (mSelectedProduct.name, juce::dontSendNotification);
        mCabDescription.setText (mSelectedProduct.description, false);
        mCabDescription.moveCaretToTop (false);
        // Without a studio the label is emptied, so that no lone "by" is shown and the previous
        // cabinet's studio does not remain.
        mStudioName.setText (mSelectedProduct.studio.isNotEmpty() ? "by " + mSelectedProduct.studio : juce::String(),
                             juce::dontSendNotification);
        mPanelBackground = picture ("preview_bg_png");
        // The thread's progress is not touched while it runs: it is its own.
        if (! mPort->isRunning() && ! mPreview.hasWaitingRequest())
            mPort->setProgress (
                mSelectedProduct.name == mController.previewCabinet().name && mSelectedProduct.name.isNotEmpty() ? 1.0
                                                                                                                 : 0.0);
        // Follows the progress update, so that the frame agrees with it. An unnamed cabinet does
        // not count as loaded: without the isNotEmpty test, two empty names would match and give
        // progress 1.0.
        mDownloadButton->updateFrame();
        mSelectedRow = row;
    }
    // Reads mSelectedRow, which both branches above have just set.
    placeTitle();
    mDescription.setVisible (! details);
    mCabList.setVisible (! details);
    mStudioName.setVisible (details && ! mLayout.rx);
    for (juce::Component* c :
         { (juce::Component*) &mCabDescription, (juce::Component*) mDownloadButton.get(),
           (juce::Component*) &mBackButton, (juce::Component*) &mPreviousButton, (juce::Component*) &mNextButton })
        c->setVisible (details);
    // The stars of the previous view are hidden whichever way the page switches; the next pointer
    // move in the details decides on them again.
    for (auto* star : mRateStars)
        star->setVisible (false);
    repaint();
}

// Hands the cabinet to mPreview, which may keep it waiting, and starts the button's animation. A
// timer already running is left alone, so a second request does not restart it.
void VendoryPage::downloadPreview (const CatalogueProduct& product)
{
    mPreview.request (product, *mPort);
    if (! mDownloadButton->isTimerRunning())
        mDownloadButton->startTimer (kTimerIntervalMs);
    mCabList.repaint();
}

// The loaded preview in the positioner and the label, once the controller names it.
void VendoryPage::refreshPreviewState()
{
    mShownPreview = mController.previewCabinetName();
    // The preview counts as loaded only when the controller's name and its cabinet agree. Between
    // the two changes the old cabinet could otherwise be shown under the new name.
    const bool loaded = mShownPreview.isNotEmpty() && mController.previewCabinet().name == mShownPreview;
    mSound->positioner().setVisible (loaded && mSound->mikingShown());
    mPreviewLabel.setVisible (loaded && mSound->mikingShown());
    if (! loaded)
    {
        // Left empty so that timerTick finds a difference from the controller's name again and
        // retries on the next tick, until name and cabinet agree.
        mShownPreview = {};
        mPreviewLabel.setText ({}, juce::dontSendNotification);
        mSound->showPreview (false);
        return;
    }
    mSound->positioner().setCatalogueCabinet (mController.previewCabinet());
    mSound->showPreview (true);
    mPreviewLabel.setText (previewCabinetLabel (mController.previewCabinet().sizeCode, mShownPreview),
                           juce::dontSendNotification);
    mCabList.repaint();
}

// Gives the requested cabinet's name while its download runs or waits, and otherwise an empty
// string, so a finished request no longer marks a row.
juce::String VendoryPage::downloadingName() const
{
    return mPort->isRunning() || mPreview.hasWaitingRequest() ? mPort->getRequestedName() : juce::String();
}

void VendoryPage::previewFinished (bool succeeded)
{
    auto* thread = mController.previewDownloadThread();
    // The thread's tag tells which request has ended. The answer is the name of the cabinet to
    // report as failed, or empty when there is nothing to tell the user.
    const auto failed = mPreview.finished (succeeded, thread != nullptr ? thread->getTag() : juce::String(), *mPort);
    if (! succeeded && failed.isNotEmpty())
    {
        // The animation ends here only for a failure. updateFrame then draws the button once more,
        // as no timer does it any longer.
        mDownloadButton->stopTimer();
        mDownloadButton->updateFrame();
    }
    mCabList.repaint();
    // The row turns back to DOWNLOAD: the user is told why, and what to do.
    if (failed.isNotEmpty())
        mDialogs->showMessage (true, kDownloadFailedTitle, downloadFailedText (failed));
}

void VendoryPage::refreshEmptyStore (bool runEnded)
{
    auto& infos = onlineThreads().internetInfos;
    const EmptyStore::Seen seen { ! mCategories.isEmpty(), runEnded, infos.mState == ThreadRunRunning,
                                  infos.mServerAccessResult >= account::ConnectRefused };
    // mEmptyStore decides from what was seen whether to ask again; the page only carries it out.
    // Both reads are added before startActions, so that one run fetches products and categories
    // together.
    if (mEmptyStore.tick (seen))
    {
        infos.addAction (InternetInfosReadProducts);
        infos.addAction (InternetInfosReadCategories);
        infos.startActions();
    }
    const auto text = emptyStoreText (mEmptyStore.state());
    // This runs on each tick, so the label is touched only when its text differs.
    if (text != mEmptyStoreLabel.getText())
        mEmptyStoreLabel.setText (text, juce::dontSendNotification);
    // The text belongs to the empty cabinet list and is hidden with it in the details, though the
    // state is still followed.
    mEmptyStoreLabel.setVisible (text.isNotEmpty() && mSelectedRow < 0);
}

// Answers with what the user can see: a text that is set but hidden counts as empty.
juce::String VendoryPage::getEmptyStoreText() const
{
    return mEmptyStoreLabel.isVisible() ? mEmptyStoreLabel.getText() : juce::String();
}

juce::String VendoryPage::getWaitText() const
{
    return mWaitLabel.getText();
}

bool VendoryPage::isWaitVisible() const
{
    return mWaitLabel.isVisible();
}

// Takes the flags, then brings lists, preview, sound strip and wait text up to date. The filter
// flag is cleared even if another pass is already running: that rebuild is skipped, since the
// running pass reports its own end.
void VendoryPage::timerTick()
{
    // Nothing while the program quits or for a device of the other family
    // (the main window replaces the page then).
    const int type = mController.deviceType();
    if (gApplicationQuitting || (type != DeviceTypeNone && isRXFamily (type) != mLayout.rx))
        return;
    // Reading and clearing are one step, so an answer arriving just afterwards stays for the next
    // tick. The early return above leaves the flag set, and the answer is not lost.
    const bool runEnded = mCatalogueAnswerArrived.exchange (false);
    if (runEnded)
        takeCategories();
    if (mCategoriesArrived)
    {
        mCategoriesArrived = false;
        refreshCatalogueLists();
    }
    // Comes after the categories have been taken, so that a run which has just filled the store is
    // not seen as empty.
    refreshEmptyStore (runEnded);
    // A pass the page started (search, toggles, a category) lists from the
    // top; any other (a catalogue run's) keeps the listed cabinet selected.
    if (mFilterFinished.exchange (false) && onlineThreads().filter.mState != 1)
        rebuildCabinetList (mCategoryList.getSelectedRow(), ! std::exchange (mOwnFilterPass, false));
    // The filter thread lives between passes: the spinner shows a pass running.
    if (mSearchWaitIcon != nullptr)
        mSearchWaitIcon->setVisible (onlineThreads().filter.mState == 1);
    mOnlineComponent.setImage (gUserLoggedIn ? mOnlineImage : mOfflineImage);

    if (mShownPreview != mController.previewCabinetName())
        refreshPreviewState();
    // The Lumo controls wait while a block goes to the device.
    if (! mController.deviceLost() && (mLayout.rx || ! MainTraitement::isTransferBusy()))
    {
        // Refreshed before its state is read: the positioner and the label follow mikingShown, and
        // both are hidden while no preview is loaded.
        mSound->refresh();
        const bool shown = mShownPreview.isNotEmpty() && mSound->mikingShown();
        mSound->positioner().setVisible (shown);
        mPreviewLabel.setVisible (shown);
    }
    // Comes before the port's progress and the wait text are read, so that a change made here
    // shows in the same tick.
    mPreview.tick (*mPort);
    if (mPort->isRunning() && mPort->getProgress() < 1.0 && mSelectedRow == -1)
        mCabList.repaint();
    // The Lumo rows show again once the loaded preview or the one coming changes.
    if (! mLayout.rx)
    {
        // The loaded and the coming cabinet's names are compared as a pair with the last tick's.
        // Without that, updateContent would renew the visible row components on every tick.
        auto rows = std::make_pair (mController.previewCabinet().name, downloadingName());
        if (rows != mRowPreviews)
        {
            mRowPreviews = std::move (rows);
            mCabList.updateContent();
        }
    }

    const bool busy = MainTraitement::isTransferBusy();
    const auto text = waitText (mPort->isRunning(), mPort->getProgress(), mPreview.hasWaitingRequest(), busy);
    mWaitLabel.setText (text, juce::dontSendNotification);
    mWaitLabel.setVisible (text.isNotEmpty());
}

// Routes the clicks of the page's buttons. Each filter toggle first writes its new state into the
// shared filter and then starts a pass, since the pass must find the new value.
void VendoryPage::buttonClicked (juce::Button* button)
{
    const int n = mProducts.size();
    if (button == &mBackButton)
        showCabinet (-1, true);
    else if (button == &mNextButton)
        showCabinet (nextRow (mSelectedRow, n), false);
    else if (button == &mPreviousButton)
        showCabinet (previousRow (mSelectedRow, n), false);
    else if (button == &mClearButton)
        setSearchText ({});
    else if (button == mDownloadButton.get())
        downloadPreview (mSelectedProduct);
    else if (button == &mGuitarToggle || button == &mBassToggle)
    {
        onlineThreads().filter.setCategoryFilter (button == &mGuitarToggle ? CabinetGuitar : CabinetBass,
                                                  button->getToggleState());
        startOwnFilterPass();
    }
    else if (button == &mLocalToggle)
    {
        // One toggle stands for two locations, so both are set before the single pass starts.
        onlineThreads().filter.setLocationFilter (LocationDevice, button->getToggleState());
        onlineThreads().filter.setLocationFilter (LocationComputer, button->getToggleState());
        startOwnFilterPass();
    }
    else if (button == &mOnlineToggle)
    {
        onlineThreads().filter.setLocationFilter (LocationOnline, button->getToggleState());
        startOwnFilterPass();
    }
    else if (button == &mVendoryButton)
    {
        // Nothing on the page answers until the shell shows the editor again.
        mDialogs->coverPage();
        // Leaving the store is the handler's last act: nothing of the page is read after these two
        // calls.
        mController.setVendoryRequested (false);
        // Ends the flag itself on every family.
        mController.setVendoryMode (false);
    }
}

// Gives the star's index from 0, or -1 for the page itself and -2 for any other component, so that
// starHover can tell a move over the bare page from one over another child.
int VendoryPage::starIndexOf (const juce::Component* c) const
{
    for (int k = 0; k < mRateStars.size(); ++k)
        if (mRateStars[k] == c)
            return k;
    return c == this ? -1 : -2;
}

void VendoryPage::mouseMove (const juce::MouseEvent& e)
{
    // In the lists there are no stars to show, and mSelectedProduct may be a cabinet that is not
    // on view.
    if (mSelectedRow < 0)
        return;
    // The stars' places are the page picture's.
    const auto pointer =
        e.getEventRelativeTo (this).getPosition() + juce::Point<int> (catalogue::scaled (mLayout.left, mScale), 0);
    // The result has one optional value per star: an empty one leaves that star as it is, the
    // others show or hide it. Both the pointer and the scale are needed, as the star places are
    // those of the scaled picture.
    const auto visibility = starHover (mLayout.rx ? StarPage::RX : StarPage::Lumo, mScale, mSelectedProduct.rated,
                                       starIndexOf (e.originalComponent), pointer);
    for (int k = 0; k < kStars; ++k)
        if (visibility[(size_t) k])
            mRateStars[k]->setVisible (*visibility[(size_t) k]);
}

void VendoryPage::mouseUp (const juce::MouseEvent& e)
{
    vote (starIndexOf (e.originalComponent));
}

bool VendoryPage::keyPressed (const juce::KeyPress& key)
{
    // The RX page keeps the arrow keys from the editor's shortcuts.
    const bool arrow = key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey;
    // Returning true uses up the key. Only a bare up or down arrow is held back: with Ctrl or
    // Shift it passes on, while a pressed mouse button makes no difference.
    return mLayout.rx && arrow && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys();
}

void VendoryPage::vote (int starIndex)
{
    // A value of 0 means the click is no vote. The star, the cabinet's rated state and a vote
    // still under way all go into that decision.
    const int value = voteForClick (starIndex, mSelectedProduct.rated, mVote->isBusy());
    if (value == 0)
        return;
    // Copied, because the user may have moved to another cabinet by the time the answer comes.
    const int id = mSelectedProduct.id;
    const auto request = voteRequest (apiURL.get(), gUserLogin.get(), gEncryptedPassword.get(), value, id);
    // The page may be closed before the answer arrives; the pointer is then null and the callback
    // does nothing.
    juce::Component::SafePointer<VendoryPage> page (this);
    mVote->start (request,
                  [page, id] (const VoteAnswer& answer)
                  {
                      if (page == nullptr)
                          return;
                      auto& p = *page;
                      // The answer belongs to the cabinet voted for, shown or not.
                      CatalogueProduct voted = p.mSelectedProduct.id == id ? p.mSelectedProduct : CatalogueProduct {};
                      // When another cabinet is shown by now, the answer is applied to a blank
                      // entry, which needs the id to belong to the right cabinet.
                      voted.id = id;
                      const auto message = applyVoteAnswer (answer, voted, &onlineThreads().internetInfos);
                      if (p.mSelectedProduct.id == id)
                          p.mSelectedProduct = voted;
                      // The rows are the page's own copies. Without this, reopening the cabinet
                      // would bring back the old rating, because showCabinet copies from
                      // mProducts. Only a recorded vote changes them.
                      for (auto& row : p.mProducts)
                          if (row.id == id && answer.kind == VoteAnswer::Recorded)
                          {
                              row.rated = voted.rated;
                              row.rating = voted.rating;
                          }
                      showVoteMessage (message, *p.mDialogs);
                      p.repaint();
                  });
}

// The device label's picture for the page's scale; null for another scale.
static juce::Image deviceLabel (bool rx, int deviceType, float scale)
{
    return BrevionAssets::picture (deviceLabelName (rx, deviceType, scale).toRawUTF8());
}

void VendoryPage::paint (juce::Graphics& g)
{
    const double s = mScale;
    // Takes places and sizes in unscaled picture pixels and scales both. Images that did not load
    // are skipped.
    auto drawScaled = [&g, s] (const juce::Image& image, int x, int y)
    {
        if (image.isValid())
            g.drawImage (image, juce::Rectangle<int> (catalogue::scaled (x, s), catalogue::scaled (y, s),
                                                      catalogue::scaled (image.getWidth(), s),
                                                      catalogue::scaled (image.getHeight(), s))
                                    .toFloat());
    };
    // Drawn one to one, as the RX picture was chosen for the scale and gave the page its size.
    if (mLayout.rx)
        g.drawImageAt (mBackground, 0, 0);
    else
    {
        // The frame's left edge, then the picture from past the margin left out.
        const int frame = catalogue::scaled (kPictureFrameWidth, s);
        // The Lumo picture is drawn in two parts. Its left frame columns go to the page's edge;
        // the whole picture is then drawn again, shifted left by the cut and clipped so that it
        // does not cover the frame.
        g.drawImage (mBackground, 0, 0, frame, getHeight(), 0, 0, kPictureFrameWidth, mBackground.getHeight());
        // Ends the clipping with this block; the panel and all that follows are drawn unclipped.
        // Inside the block the name hides the member function picture.
        juce::Graphics::ScopedSaveState picture (g);
        g.reduceClipRegion (frame, 0, getWidth() - frame, getHeight());
        g.drawImage (mBackground, juce::Rectangle<int> (-catalogue::scaled (mLayout.left, s), 0,
                                                        catalogue::scaled (kLumoWidth, s), getHeight())
                                      .toFloat());
    }
    // Everything else in the picture's places.
    g.setOrigin (-catalogue::scaled (mLayout.left, s), 0);
    const auto panel = mLayout.panel;
    drawScaled (mPanelBackground, panel.getX(), panel.getY());
    if (mSelectedRow >= 0)
    {
        const auto& cabinet = mSelectedProduct.picture;
        // Centred in the panel: with the RX panel at 603 and 413 wide, a picture 213 wide starts
        // at 603 + 100 = 703, before scaling.
        if (cabinet.isValid())
            g.drawImage (cabinet,
                         juce::Rectangle<int> (
                             juce::roundToInt (s * (panel.getX() + 0.5 * (panel.getWidth() - cabinet.getWidth()))),
                             catalogue::scaled (kCabinetPictureY, s), catalogue::scaled (cabinet.getWidth(), s),
                             catalogue::scaled (cabinet.getHeight(), s))
                             .toFloat());
        drawScaled (picture ("story_png"), mLayout.story.x, mLayout.story.y);
        const auto* xs = mLayout.rx ? kRXStarX : kLumoStarX;
        const int y = mLayout.rx ? kRXStarY : kLumoStarY;
        // An entry without an id is no real cabinet, so no stars are drawn for it, whatever its
        // rating says.
        const int stars = mSelectedProduct.id > 0 ? filledStars (mSelectedProduct.rating) : 0;
        for (int i = 0; i < stars; ++i)
            drawScaled (mRateIt, xs[i], y);
    }
    const int sizeIndex = labelSizeIndex (mScale);
    const auto label = deviceLabel (mLayout.rx, mController.deviceType(), mScale);
    // The label's places are listed per scale and already in pixels, so they are not scaled again;
    // the shift of the origin above still applies. A scale without an index draws no label.
    if (label.isValid() && sizeIndex >= 0)
        g.drawImageAt (label, mLayout.deviceLabel[(size_t) sizeIndex].x, mLayout.deviceLabel[(size_t) sizeIndex].y);
    if (mLayout.rx)
    {
        // The frame of the amplifier and microphone pictures; truncated, as the editor draws it.
        const auto screen = picture ("ecran_selection_wo_lumo_png");
        // The casts cut the fraction off: at scale 0.75 the left edge is 286.5 and becomes 286,
        // the width 142.5 and becomes 142. Rounding instead could move the frame by a pixel.
        g.drawImage (screen, (int) (382 * s), (int) (106 * s), (int) (190 * s), (int) (564 * s), 0, 0,
                     screen.getWidth(), screen.getHeight());
    }
}
} // namespace catalogue

// Ties the shared page to the Lumo layout; its behaviour follows from the layout's rx flag alone.
LumoVendoryComponent::LumoVendoryComponent (MainTraitement& controller, float scale, AccessCheck checkAccess,
                                            std::shared_ptr<catalogue::CatalogueDialogs> dialogs)
    : VendoryPage ("LumoVendoryComponent", catalogue::lumoLayout(), controller, scale, std::move (checkAccess),
                   std::move (dialogs))
{
}

// Ties the shared page to the RX layout and then asks the device for its state. Without a send
// thread nothing is asked, and the page opens all the same.
RXVendoryComponent::RXVendoryComponent (MainTraitement& controller, float scale, AccessCheck checkAccess,
                                        std::shared_ptr<catalogue::CatalogueDialogs> dialogs)
    : VendoryPage ("RXVendoryComponent", catalogue::rxLayout(), controller, scale, std::move (checkAccess),
                   std::move (dialogs))
{
    // The device state the page shows is asked for once.
    if (auto* send = linkthreads::currentSendThread())
    {
        // One pass sends the requests in id order.
        USBThread::DepositGroup together (send);
        // Each request is a message of one byte. The group object outlives the loop, so the
        // messages are deposited as one batch.
        for (const uint8_t request : usb::rxViewOpenRequests)
            send->queueMessage ({ request });
    }
}
