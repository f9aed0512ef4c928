#pragma once

#include "base/FrameTimer.h"
#include "controller/ControllerState.h"
#include "online/CxrListThread.h"
#include "online/InternetInfosThread.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/ComboFolderMenu.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionImagesButton.h"
#include "ui/widgets/MicPositioner.h"
#include "ui/widgets/popupmenu/BrevPopupMenu.h"

#include "ui/Navigator.h"
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class MainTraitement;
struct OnlineThreads;
class RXOutside;
class SavePresetComp;

// The editor page of the RX-310 and the Zendra: the shown channel's sound,
// both channel strips, the stereo mixer, the preset bar, the cabinet and
// microphone choice with the positioner, and the meters.
class RXComponent : public juce::Component,
                    public NavigatedPage,
                    public MultiFrameTimer,
                    public juce::Slider::Listener,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener,
                    public juce::KeyListener,
                    public MicPositioner::Listener,
                    public ResizableEditor,
                    public InternetInfosThread::Listener,
                    public CxrListThread::Listener
{
public:
    RXComponent();
    ~RXComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void micPositionChanged (MicPositioner* positioner) override;
    void internetInfosThreadFinished() override;
    void cxrListThreadFinished() override;
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyStateChanged (bool, juce::Component*) override { return false; }
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void timerCallback (int timerId) override;

    // Parameter access and channels.
    float getParameter (int number, bool* changed, bool markRead, int channelSelector);
    void setParameter (int number, float value, int channelSelector);
    // A device value as it is, to the channel of the selector.
    void sendDeviceValue (int number, int deviceValue, int channelSelector);
    void selectChannel (int channel);

    // View state.
    bool isTemporaryCabinet();
    void fillCabinetList (int kind, juce::NotificationType notification, int selection);
    void updatePositionerCabinet();
    void updateCabinetPicture();
    void updateMicrophoneList (bool refill);
    void updatePresetList (juce::NotificationType notification);
    void setControlImages (juce::Component* button);
    void refreshView();
    void updateBackground();
    void updateMicrophoneNames (int refresh);
    void showLoginState();
    bool checkOnlineAccess();

    // The two label texts of a channel (0 A, 1 B) as timer 1 shows them.
    void getChannelNames (juce::String& cabinetText, juce::String& microphoneText, int channel);

    // Where the timers take the time from: the clock in milliseconds and how
    // long "Compare" has been held down (-1 while it is up). Tests replace them.
    struct TimeSource
    {
        std::function<juce::int64()> now;
        std::function<int()> compareHeldMs;
    };
    void setTimeSource (TimeSource source);
    // The windows and controller calls of the store entry and the save panel.
    void setOutside (std::unique_ptr<RXOutside> outside);
    SavePresetComp* getSavePanel() const { return mSavePresetComponent.get(); }
    // The package file of the computer cabinet chosen in "Cab Box" (none when
    // nothing is chosen or the listing changed under it).
    juce::File chosenComputerCabinet() const;
    juce::File computerCabinetFile (int itemId) const;
    bool isStoreModeShown() const noexcept { return mStoreModeShown; }
    const juce::String& getPreviewFile (int channel) const { return kept (channel).file; }
    // A file the channel previews, as a choice in quick preview leaves it.
    void setPreviewFile (int channel, const juce::String& path, int kind)
    {
        kept (channel).file = path;
        kept (channel).fileKind = kind;
    }
    juce::int64 getCompareBlinkStart() const noexcept { return mCompareBlinkStart; }

    // What the view shows, for its owner and its tests.
    bool isChannelBShown() const noexcept { return mChannelB; }
    int getCabinetListKind() const noexcept { return mCabinetListKind; }
    int getCabinetPictureKind() const noexcept { return mCabinetPictureKind; }
    int getCabinetSource() const noexcept { return mCabinetSource; }
    // How often the computer's cabinets or impulse files were listed in "Cab Box".
    int getComputerListFills() const noexcept { return mComputerListFills; }
    bool isStoreDataReady() const noexcept { return mStoreDataReady; }
    bool hasCopy() const noexcept { return mCopyBufferFull; }
    MicPositioner* getPositioner() const noexcept { return mPositioner.get(); }
    // The child of a layout row (see RXLayout), null for none.
    juce::Component* getRowComponent (const char* key) const;

private:
    // Construction halves and their recipes.
    void buildFirstHalf();
    void buildSecondHalf();
    void closingSetUp();
    BrevionSlider* addKnob (std::unique_ptr<BrevionSlider>& member, const char* name, int number, bool numParam);
    BrevionImagesButton* addSwitch (std::unique_ptr<BrevionImagesButton>& member, const char* name, int numStates,
                                    const juce::Array<int>& allowed, const std::vector<const char*>& pictures,
                                    float state);
    BrevionDrawableButton* addButton (std::unique_ptr<BrevionDrawableButton>& member, const char* name);
    void place (const char* key, juce::Component* component);
    void layoutRow (int row);
    void showMicrophonePicture (int type);
    // "Mic Box" shows the device's microphone: true when the cabinet names it.
    bool showMicrophoneChoice (int mic);
    void handleInternetInfosFinished();
    void handleCabinetListFinished();
    BrevionComboBox* comboForPicture (juce::Component* picture) const;
    // Refresh: the timers' ticks and the parameter refresh they run.
    bool tickAllowed() const;
    void fastTick();
    void slowTick();
    void refreshParameters();
    void refreshMeters();
    void refreshCompareHold();
    void refreshMikingCovers();
    void refreshChannelLabels (int channel);
    bool devicePlaysPreview();
    bool devicePlaysPreviewOn (int channel) const;
    void followDevicePreviews();
    void showShownChannelPreview();
    void showChannelPreview();
    void leavePreviewView();
    void showPreviewList();
    juce::String previewListKey() const;
    bool fillComputerList (int kind, juce::NotificationType choice);
    int firstReadableImpulse() const;
    bool resendSavedSource (int channel, int entry);
    void applyAmplifierPicture (int model);
    BrevionSlider* knobFor (int number) const;
    void storeEntryTick();
    void enterStore();
    void finishStoreEntry();
    int ownSource (int channel) const;
    void endStoreWindows();
    juce::int64 now() const;
    RXOutside& outside();
    void placeSavePanel (juce::Component& panel);
    // A file from the preset list into the sound being edited; a write that
    // did not complete says what the device now plays, and unless the file's
    // values went out the box shows what it played before (the device's
    // preset when that was the target before).
    void loadPresetFile (const juce::File& file, bool devicePresetBefore);
    // Commands.
    void applySectionCovers();
    void applyAmplifierRule();
    void applyCabinetRule (int source, bool firstCover);
    bool sendPreviewCabinet (const juce::File& file);
    void stepArrow (int arrow);
    void listButtonClicked (int kind);
    void quickPreviewClicked (bool on);
    void allowSaving (bool allowed);
    void requestChannelState();
    void requestChannelStateOnceSourceSent (juce::int64 now);
    void cabinetChosen();
    void showImpulseFilePlaying();
    void finishNewSlot();
    bool previewTransferOver() const;
    void showMicrophoneGroup (bool microphones);
    int shownChannelSelector() const;
    // Channel changes wait, in order, for the device to end the step it is in
    // (bounded); the page stays covered and a timer looks again, so the
    // message thread never blocks on the device.
    void startChannelChange();
    bool deviceStepOver() const;
    void finishChannelChange();
    void applyChannel (int channel);
    float shown (int number) { return getParameter (number, nullptr, false, 0); }

    juce::Image mBackground;
    juce::Font mBoldFont, mRegularFont, mSmallFont, mItalicFont;
    juce::Array<int> mOnOffStatesA { 1, 0 }, mOnOffStatesB { 1, 2, 0 }, mMikingStatesA { 0, 1 },
        mMikingStatesB { 0, 1, 3 }, mEqStatesA { 0, 1 }, mEqStatesB { 0, 1, 3 }, mEqTypeStates { 1, 2 };
    bool mChannelB = false;
    static constexpr int kChannelWaitTimer = 2;
    std::deque<int> mChannelChanges; // the front one waits
    juce::uint32 mChannelWaitStart = 0;
    std::array<juce::String, 3> mLastCabinetTexts;
    int mCabinetPictureKind = -1;
    OnlineThreads* mListeningTo = nullptr; // the online threads this page listens to
    std::unique_ptr<juce::Label> mQuickPreviewLabel, mUserNameLabel, mLinkLabel;
    std::unique_ptr<BrevionSlider> mInputVolume, mOutputVolume;
    // The newest save panel; it hides itself when done and a click on "Save"
    // while it is open brings it to the front.
    std::unique_ptr<SavePresetComp> mSavePresetComponent;
    std::unique_ptr<BrevionComboBox> mPresetComboBox;
    std::unique_ptr<BrevionDrawableButton> mPresetTargetButton, mSaveButton;
    std::unique_ptr<BrevionImagesButton> mPowerAmpOnOff;
    std::unique_ptr<juce::ImageComponent> mPwAmpMenuComponent;
    std::unique_ptr<BrevionComboBox> mPowerAmpModels;
    std::unique_ptr<BrevionSlider> mPowerAmpVolume, mPowerAmpPresence, mPowerAmpDepth;
    std::unique_ptr<BrevionDrawableButton> mPentodeSwitch;
    std::array<int, 2> mRememberedSources { 1, 1 };
    std::unique_ptr<BrevionImagesButton> mMikingOnOff;
    std::unique_ptr<juce::ImageComponent> mCabMenuComponent, mMicMenuComponent;
    std::unique_ptr<BrevionComboBox> mCabBox, mMicBox;
    std::unique_ptr<MicPositioner> mPositioner;
    std::unique_ptr<BrevionSlider> mDistanceSlider, mCenterSlider;
    std::unique_ptr<BrevionDrawableButton> mFrontBackSwitch;
    std::unique_ptr<BrevionSlider> mVariphiSlider, mOverloadSlider, mDryWetSlider;
    std::unique_ptr<BrevionImagesButton> mLowCutOnOff;
    std::unique_ptr<BrevionSlider> mLowCutFreq;
    std::array<int, 2> mRememberedEqModes { -1, -1 };
    std::unique_ptr<BrevionImagesButton> mEqOnOff, mEqTypeSwitch;
    std::array<std::unique_ptr<BrevionSlider>, 5> mEqGains;
    std::unique_ptr<BrevionImagesButton> mExciterOnOff;
    std::unique_ptr<BrevionSlider> mExciterGain, mExciterFreq;
    std::unique_ptr<BrevionImagesButton> mCompOnOff;
    std::unique_ptr<BrevionSlider> mCompThreshold, mCompRatio, mCompAttack, mCompRelease, mCompMakeUp;
    std::unique_ptr<BrevionDrawableButton> mCompareButton, mPostFxOnOff, mSpkrMicOnOff;
    std::array<std::unique_ptr<BrevionDrawableButton>, 3> mListButtons; // guitar, bass, user
    std::array<std::unique_ptr<BrevionDrawableButton>, 6> mArrows;
    // Covers: amplifier 1, 2; miking 1, 2, 3; low cut; EQ; exciter; compressor.
    enum Cover
    {
        AmpCover1,
        AmpCover2,
        MikingCover1,
        MikingCover2,
        MikingCover3,
        LowCutCover,
        EqCover,
        ExciterCover,
        CompCover,
        NumCovers
    };
    std::array<std::unique_ptr<BrevionHideComponent>, NumCovers> mCovers;
    // Meters: input 1, 2; output 1, 2; compressor.
    std::array<std::unique_ptr<BrevionVUMeter>, 5> mMeters;
    std::unique_ptr<BrevionSlider> mOutputVolumeR, mPanR, mOutputVolumeL, mPanL;
    // Per channel: mute, solo, amp, miking, low cut, EQ, exciter, compressor.
    std::array<std::unique_ptr<BrevionDrawableButton>, 2> mMuteButtons, mSoloButtons;
    std::array<std::unique_ptr<BrevionImagesButton>, 2> mAmpStrip, mMikingStrip, mLowCutStrip, mEqStrip, mExcStrip,
        mCompStrip;
    std::unique_ptr<juce::Label> mCabLabelA, mMicLabelA, mCabLabelB, mMicLabelB;
    std::unique_ptr<juce::Label> mCabPreviewLabel;
    juce::Typeface::Ptr mLabelTypeface;
    juce::int64 mCompareBlinkStart = 0;
    TimeSource mTime;
    std::unique_ptr<RXOutside> mOutside;
    bool mPreviewCoverShown = false;
    int mNewSlot = 0, mNewSlotKind = 0;
    juce::int64 mNewSlotDue = 0, mStoreEntryDue = 0;
    int mCabinetListKind = 0;
    int mPreviewListKind = 0;
    int mSavedListKind = 0;
    int mCabinetSource = 1;
    // Per channel: whether the device has played the channel's preview since
    // its switch went on. What the channel had before it, and its file, are
    // kept with the controller (a page built during the preview shows it).
    std::array<bool, 2> mPreviewPlayed { false, false };
    ChannelPreview& kept (int channel) const;
    void setQuickPreviewOn (int channel, bool on);
    juce::String mPresetText;
    PresetPopupParam mPresetPopupParam;
    UserImpulsePopupParam mUserImpulsePopupParam;
    std::array<bool, 2> mQuickPreviewOn { false, false };
    // Quick preview switched off: the channel is asked for again once the
    // source has left for the device (a parameter goes after the messages of
    // its pass, so asking at once brings back the preview's source). 0: none.
    juce::int64 mRequestsAfterSourceSince = 0;
    int mRequestsAfterSourceEntry = -1;
    // Quick preview switched off: the mirror's store count of the source once
    // the page's own stores are in. Until a later store holds another source,
    // a preview source is taken as an answer from before the click, not the
    // device choosing a preview.
    juce::int64 mPreviewLeftAt = 0;
    int mPreviewLeftEntry = -1;
    uint64_t mPreviewLeftStores = 0;
    // The preview list last shown (channel, kind, file; empty once the lists
    // may have changed): a file the list does not hold is listed again only
    // when something changed, not on every tick.
    juce::String mPreviewListShown;
    int mComputerListFills = 0;
    // What "Cab Box" lists, so a choice is read as what the box names.
    enum class Listing
    {
        nothing,
        deviceCabinets,
        deviceImpulses,
        computerCabinets,
        impulseFiles
    };
    Listing mCabBoxListing = Listing::nothing;
    std::unique_ptr<BrevionDrawableButton> mPreviewSwitch, mPreviewSendButton, mVendoryButton;
    bool mStoreDataReady = false;
    bool mStoreModeShown = false;
    MainTraitement* mController = nullptr;
    std::array<int, 39> mCopyBuffer {};
    bool mCopyBufferFull = false;
    std::unique_ptr<juce::ImageComponent> mOnlineComponent;
    juce::Image mOfflineImage, mOnlineImage;

    std::vector<juce::Component*> mRowComponents; // by layout row, not owned

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RXComponent)
};
