#pragma once

#include "base/FrameTimer.h"
#include "editors/lumo/LumoPageActions.h"
#include "online/account/FilterThread.h"
#include "online/InternetInfosThread.h"
#include "ui/DeviceWrite.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/MicPositioner.h"
#include "ui/widgets/SubMenuComboBox.h"

#include "ui/Navigator.h"
#include <array>
#include <atomic>
#include <memory>

class MainTraitement;
struct OnlineThreads;
namespace lumo::cabinet
{
class CabinetColumn;
}

// The simulation editor of the Lumo and the K.V.D. (page 1): power amp,
// microphone position, EQ, reverb, output and setup level and mute of the
// sound the device plays, the preset box, the meters, saving, conversion and
// the store button. The cabinet column's contents come separately.
class LumoComponent : public juce::Component,
                      public NavigatedPage,
                      public FrameTimer,
                      public juce::Slider::Listener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public ResizableEditor,
                      public MicPositioner::Listener,
                      public InternetInfosThread::Listener,
                      public FilterThread::Listener,
                      public juce::KeyListener,
                      public DeviceWritingPage
{
public:
    LumoComponent();
    ~LumoComponent() override;
    // The cabinet column reaches the window through the page's navigator.
    void setNavigator (Navigator& navigator) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void micPositionChanged (MicPositioner* positioner) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    // Worker threads: only raise a flag for the tick.
    void internetInfosThreadFinished() override { mInternetInfosFinished = true; }
    void filterThreadFinished (FilterThread*) override { mFilterThreadFinished = true; }

    // The value the page shows for a parameter (percent for the five percent
    // parameters); -1 before the device sent one.
    int readParameter (int parameter, bool& changed, bool clearChanged);
    void refreshPresetComboBox();
    // A preset file chosen in the preset box: loaded and sent into the edit
    // buffer, or the "Error" message; a vanished file does nothing.
    void choosePresetFile (const juce::File& file);
    void showLoginState();
    // The account check has answered (catalogue thread finished).
    void showLoginAnswer();

    // For the shell and the tests.
    juce::Component* getParameterControl (int parameter) const;
    juce::Component* getChild (const char* name) const;
    bool isSilenceShown() const noexcept { return mSilenceVisible; }
    bool hasFilterResult() const noexcept { return mFilterThreadFinished; }
    MicPositioner* getPositioner() const noexcept { return mMicPositioner.get(); }
    lumo::cabinet::CabinetColumn* getCabinetColumn() const noexcept { return mCabinetColumn.get(); }
    // A transfer of the cabinet column.
    DeviceWrite runningWrite() const override;

private:
    void createChildren();
    BrevionSlider* addKnob (std::unique_ptr<BrevionSlider>& member, const char* name, int parameter);
    BrevionDrawableButton* addSwitch (std::unique_ptr<BrevionDrawableButton>& member, const char* name, int parameter);
    std::unique_ptr<BrevionHideComponent> makeCover (const char* name);
    void setParameterButtonImages (BrevionDrawableButton& button);
    void applyVisibility();
    void applyPresenceRule (int model);
    void updateSlider (int parameter);
    void updateMeters();
    void sendFromControl (int parameter, int value);
    void savePreset();
    void convertPreset();
    void openStore();
    void placeAll();
    void placeCabinetColumn();

    MainTraitement* mController = nullptr;
    juce::Image mBackgroundImage, mLoggedOutImage, mLoggedInImage;
    std::array<juce::Component*, 50> mParameterControls {};

    std::unique_ptr<SubMenuComboBox> mPresetComboBox;
    std::unique_ptr<juce::BrevPopupMenu> mPresetMenu; // the "Computer" listing, kept for the page's life
    PresetPopupParam mPresetPopupParam;
    std::unique_ptr<BrevionComboBox> mPowerAmpModelComboBox, mReverbRoomComboBox;
    std::unique_ptr<BrevionDrawableButton> mConvertButton, mSaveButton, mVendoryButton, mMuteButton;
    std::unique_ptr<juce::ImageComponent> mAccountImage, mPowerAmpImage;
    std::array<std::unique_ptr<BrevionDrawableButton>, 2> mArrowButtons; // previous, next power-amp model
    std::array<std::unique_ptr<BrevionVUMeter>, 4> mMeters;              // input L, R, output L, R
    std::unique_ptr<BrevionSlider> mPowerAmpVolumeSlider, mPowerAmpPresenceSlider, mPowerAmpDepthSlider;
    std::unique_ptr<BrevionSlider> mDistanceSlider, mCenterSlider, mReverbDryWetSlider, mOutputVolumeSlider,
        mSetupLevelSlider;
    std::array<std::unique_ptr<BrevionSlider>, 5> mEqGainSliders;
    std::unique_ptr<BrevionDrawableButton> mPentodeSwitch, mPowerAmpOnOffButton, mMikingOnOffButton, mFrontBackSwitch,
        mEqOnOffButton, mEqModeSwitch, mReverbOnOffButton;
    std::unique_ptr<BrevionHideComponent> mPowerAmpCover, mPresenceCover, mMikingCover, mCabinetCover, mReverbCover,
        mEqCover;
    std::unique_ptr<MicPositioner> mMicPositioner;
    // The picture strip over the positioner's top edge.
    class HeaderComponent : public juce::Component
    {
    public:
        explicit HeaderComponent (const juce::String& name);
        void paint (juce::Graphics& g) override;

    private:
        juce::Image mImage;
    };
    std::unique_ptr<HeaderComponent> mHeader;
    // Shown in place of the positioner while a user impulse plays.
    std::unique_ptr<juce::ImageComponent> mRoomImage;
    std::unique_ptr<juce::Label> mSilenceLabel, mWaitLabel;
    // A black halo around the wait and silence texts. JUCE's GlowEffect blurs
    // with pointer arithmetic the undefined-behaviour checks reject; a
    // centred drop shadow draws the same halo.
    juce::DropShadowEffect mLabelGlow;
    std::unique_ptr<juce::Component> mSavePresetPanel;
    std::unique_ptr<lumo::cabinet::CabinetColumn> mCabinetColumn;

    bool mSilenceVisible = false;
    bool mMuteShown = false;
    std::array<int, 4> mShownLevels { -2, -2, -2, -2 };
    std::array<int, 2> mShownClips { -1, -1 };
    std::atomic<bool> mFilterThreadFinished { false }, mInternetInfosFinished { false };
    OnlineThreads* mListeningTo = nullptr; // the online threads this page listens to

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumoComponent)
};
