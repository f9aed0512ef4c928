#pragma once

#include "base/FrameTimer.h"
#include "editors/lumo/ArcadeCarousel.h"
#include "online/account/FilterThread.h"
#include "online/InternetInfosThread.h"
#include "ui/DeviceWrite.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BackgroundSlider.h"
#include "ui/widgets/BrevionAnimImage.h"
#include "ui/widgets/BrevionRotaryVuMeter.h"
#include "ui/widgets/PowerAmpSlider.h"
#include "ui/widgets/SubMenuComboBox.h"

#include "ui/Navigator.h"
#include <array>
#include <atomic>
#include <memory>

class MainTraitement;
struct OnlineThreads;
struct CabinetInfo;
namespace lumo::cabinet
{
class CabinetColumn;
}

// The arcade editor of the Lumo and the K.V.D. (page 6): a rack with the
// power amp and its tubes, distance, tone, contour, output and setup level,
// mute and the two meters over the picture of the reverb room, the current
// cabinet drawn to its real height with the microphone on its stand, and the
// fly case that browses rooms, cabinets and microphones in five-row
// carousels. Cabinet choice, loading and transfers go through the simulation
// page's cabinet column, kept hidden as this page's cabinet engine.
class LumoArcadeComponent : public juce::Component,
                            public NavigatedPage,
                            public FrameTimer,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public ResizableEditor,
                            public juce::TextEditor::Listener,
                            public FilterThread::Listener,
                            public InternetInfosThread::Listener,
                            public juce::KeyListener,
                            public juce::ChangeListener,
                            public DeviceWritingPage
{
public:
    LumoArcadeComponent();
    ~LumoArcadeComponent() override;
    // The cabinet column reaches the window through the page's navigator.
    void setNavigator (Navigator& navigator) override;
    // A transfer of the cabinet column.
    DeviceWrite runningWrite() const override;

    // The page is opaque: until a room picture covers it (the room may not be
    // known yet) its own area must be painted.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1d21)); }
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Worker threads: only raise a flag for the tick.
    void internetInfosThreadFinished() override { mInternetInfosFinished = true; }
    void filterThreadFinished (FilterThread*) override { mFilterThreadFinished = true; }

    // Sends a control's device value and refreshes the carousel showing it.
    void setParameter (int parameter, int value);
    void setFlyCasePage (int page, bool force);
    // 1 rooms, 2 cabinets (and the information page), 3 information, 4 microphones.
    void refreshFlyCase (int content);
    void refreshPresetComboBox();
    void savePreset();

    // For the shell, the screens and the tests.
    juce::Component* getParameterControl (int parameter) const;
    juce::Component* getChild (const juce::String& name) const;
    int getFlyCasePage() const noexcept { return mFlyCasePage; }
    int getSelectedCabinetIndex() const noexcept { return mSelectedCabinetIndex; }
    int getRow1CabinetIndex() const noexcept { return mRow1CabinetIndex; }
    int getRow3CabinetIndex() const noexcept { return mRow3CabinetIndex; }
    juce::Rectangle<float> getCabinetHitArea() const noexcept { return mCabinetHitArea; }
    bool isSilenceShown() const noexcept { return mSilenceVisible; }
    juce::ComponentAnimator& getAnimator() noexcept { return mAnimator; }
    BrevionLookAndFeel* getOwnLookAndFeel() const noexcept { return mLookAndFeel.get(); }
    lumo::cabinet::CabinetColumn* getCabinetColumn() const noexcept { return mCabinetColumn.get(); }
    // Shows a cabinet description as the front picture (also the tests' way in).
    void showCabinetInfo (const CabinetInfo& info);
    // Ends every running fade and slide at its final place.
    void finishAnimations();

    // The five components of one carousel row kind, indexed by row.
    using RowArray = std::array<juce::Component*, lumo::arcade::numRows>;

private:
    struct Row
    {
        std::unique_ptr<juce::ImageComponent> image;
        std::unique_ptr<juce::Label> name, instrument, type;
        std::unique_ptr<BrevionDrawableButton> info, favourite;
    };

    void buildInterface();
    void buildRack();
    void buildFlyCase();
    void buildSearch();
    BrevionDrawableButton* addButton (std::unique_ptr<BrevionDrawableButton>& member, const char* name,
                                      juce::Component& parent, bool visible);
    juce::ImageComponent* addImage (std::unique_ptr<juce::ImageComponent>& member, const char* name,
                                    const char* picture, juce::Component& parent, bool visible);
    juce::Label* addLabel (std::unique_ptr<juce::Label>& member, const char* name, const juce::String& text,
                           juce::Component& parent, bool visible);
    void answerSimuMode();
    void switchUserCategoryOff();
    void placeAll();
    void placeRows();
    static juce::Font sansFontOf (juce::Component& label, float height);
    void updateSize();
    void crossFadeRoomImage();
    void updateVendoryButton();
    void showRoom (int id);
    void updateMeters();
    void updateSliders();
    void showMute (bool muted);
    void showSilence();
    void refreshCabinets();
    static juce::String cabinetKey (const CabinetEntry& e);
    void showMicrophones();
    void showMicrophone (int type);
    void fade (juce::Component* c, bool in);
    void fadeGroup (const std::vector<juce::Component*>& group, bool in);
    std::vector<juce::Component*> groupOf (int page);
    void endAnimations (const std::vector<juce::Component*>& group);
    void slideRows (const std::vector<RowArray*>& rows, int direction);
    void slideRoomCarousel (int steps);
    void slideMicrophoneCarousel (int steps);
    void slideFlyCases (int direction);
    void stepBox (juce::ComboBox& box, bool forward);
    void stepMicrophone (bool forward);
    void stepCabinet (int delta);
    void selectCabinetAt (int position);
    void showInfoOf (int position);
    void toggleFavouriteAt (int position, juce::Button& button);
    void fadeOverlay (juce::Label& overlay, bool& fadingIn, bool& fadingOut, bool in);
    void convertPreset();
    void openStore();
    void startTransfer();
    lumo::arcade::ClickOn clickTarget (juce::Component* c) const;
    int rowOf (juce::Component* c) const;

    // Declared first, destroyed last: every child has gone before it.
    std::unique_ptr<BrevionLookAndFeel> mLookAndFeel;
    MainTraitement* mController = nullptr;
    juce::ComponentAnimator mAnimator;
    juce::DropShadowEffect mLabelGlow;
    juce::Font mWaitFont, mSearchFont;
    juce::Image mCurrentRoomImage;
    std::array<juce::Image, lumo::arcade::numRooms> mRoomImages;
    std::array<juce::Image, 4> mMicTypeImages;
    std::array<juce::Component*, 50> mParameterControls {};

    std::unique_ptr<juce::ImageComponent> mRoomImageA, mRoomImageB;
    juce::ImageComponent* mRoomImageFront = nullptr;
    juce::ImageComponent* mRoomImageBack = nullptr;
    std::unique_ptr<BrevionDrawableButton> mVendoryButton, mConvertButton, mSaveButton, mCloseRackButton,
        mChangeRoomButton, mLoadButton;
    std::unique_ptr<juce::ImageComponent> mPresetBlockImage;
    std::unique_ptr<juce::Label> mPresetBlockLabel, mRoomLabel;
    std::unique_ptr<SubMenuComboBox> mPresetComboBox;
    std::unique_ptr<juce::BrevPopupMenu> mPresetMenu;
    PresetPopupParam mPresetPopupParam;
    std::unique_ptr<BrevionComboBox> mReverbRoomComboBox, mMicrophoneComboBox;
    std::unique_ptr<juce::ComboBox> mCabinetComboBox;

    // Fly case.
    std::unique_ptr<juce::ImageComponent> mFlyCaseImage, mFlyCaseContent, mInfoPanel, mFlyCaseMask;
    std::unique_ptr<juce::Label> mInfoTitleLabel, mInfoStudioLabel, mInfoDescription;
    std::unique_ptr<BrevionDrawableButton> mInfoBackButton, mFlyCaseUpButton, mFlyCaseDownButton;

    // Cabinet and microphone zones.
    std::unique_ptr<juce::ImageComponent> mCabinetPictureA, mCabinetPictureB, mBoxCaptionsImage, mMicStandImage;
    juce::ImageComponent* mCabinetPicture = nullptr;
    juce::ImageComponent* mSpareCabinetPicture = nullptr;
    std::unique_ptr<juce::Component> mCabZoneButton, mMicZoneButton;
    std::array<std::unique_ptr<BrevionDrawableButton>, 6> mArrowButtons;
    std::unique_ptr<juce::Label> mCabinetNameOverlay, mMicNameOverlay, mWaitLabel, mSilenceLabel;

    // Rack.
    std::unique_ptr<PowerAmpSlider> mPowerAmpSlider;
    std::unique_ptr<BackgroundSlider> mDistanceSlider, mToneSlider, mContourSlider, mOutputVolumeSlider,
        mSetupLevelSlider;
    std::unique_ptr<juce::ImageComponent> mScrewImage, mInputVuImage, mOutputLevelImage, mOutputVuImage;
    std::unique_ptr<BrevionVUMeter> mInputVuMeter;
    std::unique_ptr<BrevionRotaryVuMeter> mOutputVuMeter;
    std::unique_ptr<BrevionDrawableButton> mMuteButton;

    // Carousel rows, children of the fly case content.
    std::array<std::unique_ptr<juce::ImageComponent>, lumo::arcade::numRows> mMicRowImages, mRoomRowImages,
        mCabRowImages;
    std::array<std::unique_ptr<juce::Label>, lumo::arcade::numRows> mMicRowLabels, mRoomRowLabels, mCabRowNames,
        mCabRowInstruments, mCabRowTypes;
    std::array<std::unique_ptr<BrevionDrawableButton>, lumo::arcade::numRows> mCabRowInfoButtons,
        mCabRowFavouriteButtons;
    // The rows as the carousels see them now: index k is the component at row k.
    RowArray mFlyCaseMicImages {}, mFlyCaseMicLabels {}, mFlyCaseRoomImages {}, mFlyCaseRoomLabels {},
        mFlyCaseCabImages {}, mFlyCaseCabNameLabels {}, mFlyCaseCabInstrumentLabels {}, mFlyCaseCabTypeLabels {},
        mFlyCaseInfoButtons {}, mFlyCaseFavouriteButtons {};

    // Search and filters.
    std::unique_ptr<juce::ImageComponent> mSearchImage, mFilterSeparator;
    std::unique_ptr<juce::Label> mSearchLabel, mFilterTypeLabel, mFilterLocationLabel;
    std::unique_ptr<juce::TextEditor> mSearchField;
    std::unique_ptr<BrevionDrawableButton> mClearSearchButton;
    std::unique_ptr<BrevionAnimImage> mWaitIcon;
    std::unique_ptr<juce::ToggleButton> mGuitarFilterButton, mBassFilterButton, mDeviceFilterButton,
        mComputerFilterButton, mOnlineFilterButton;

    std::vector<juce::Component*> mRackGroup, mMicZoneGroup, mRoomZoneGroup, mSearchGroup, mCabZoneGroup;

    std::unique_ptr<lumo::cabinet::CabinetColumn> mCabinetColumn;

    int mFlyCasePage = lumo::arcade::PageRack;
    int mSelectedCabinetIndex = -1, mRow1CabinetIndex = -1, mRow3CabinetIndex = -1;
    // Where the arrows' next step starts when a refused cabinet left it past
    // what plays; -1: from the selected cabinet.
    int mStepFromCabinetIndex = -1;
    int mAnsweredSimuMode = -1;
    juce::Rectangle<float> mCabinetHitArea, mNewCabinetHitArea;
    juce::Rectangle<int> mCabinetOpaqueArea;
    float mCabinetPictureScale = 0;
    int mCabinetPictureX = 0, mCabinetPictureY = 0, mCabinetPictureW = 0, mCabinetPictureH = 0;
    bool mHitAreaPending = false;
    bool mCabinetNameFadingOut = false, mCabinetNameFadingIn = false, mMicNameFadingOut = false,
         mMicNameFadingIn = false;
    bool mSilenceVisible = false;
    bool mMuteShown = false;
    int mShownInput = -2, mShownOutput = -2, mShownInputClip = -1, mShownOutputClip = -1;
    juce::uint32 mShownPass = 0;
    juce::String mShownCabinet; // the current cabinet the carousel shows
    bool mHaveShownPass = false;
    std::atomic<bool> mFilterThreadFinished { false }, mInternetInfosFinished { false };
    OnlineThreads* mListeningTo = nullptr; // the online threads this page listens to
    int mMicrophoneStep = 0;               // the slide of a microphone step under way, 0 none

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumoArcadeComponent)
};
