#pragma once

#include "catalogue/PageLayout.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/MicPositioner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class BrevionComboBox;
class BrevionSlider;
class BrevionVUMeter;
class MainTraitement;

namespace catalogue
{
// The sound controls beside the catalogue: the power amp, the microphone and
// its position, the levels and their meters. They are children of the page
// (stacked below the catalogue), follow the device through the mirror on the
// page's tick and send a user's change through the send thread.
class SoundStrip final : public ResizableEditor,
                         private juce::Slider::Listener,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener,
                         private MicPositioner::Listener,
                         private juce::MouseListener
{
public:
    SoundStrip (juce::Component& page, MainTraitement& controller, bool rx, float scale);
    ~SoundStrip() override;

    // left: the design x at which the page starts.
    void layout (int left);
    // The refresh pass, the value boxes and the meters (one page tick).
    void refresh();
    // The previewed cabinet changed: its microphones fill "Mic Box".
    void refreshMicrophoneList();
    // Whether a preview is loaded: the microphone controls and the cabinet's
    // top picture show only then.
    void showPreview (bool loaded);
    MicPositioner& positioner() { return *mPositioner; }
    // RX: the miking controls show only while the channel's simulation is on.
    bool mikingShown() const;
    juce::Component* find (const juce::String& name) const;
    bool editsChannelB() const { return mEditsB; }
    // RX: each channel's microphone table from the device cabinet slot it
    // plays; a channel whose slot is not known yet keeps its table.
    void updateMicrophoneNames();

private:
    BrevionSlider* addKnob (const char* name, int parameter);
    juce::Button* addSwitch (const char* name, int parameter);
    juce::Button* addStateButton (const char* name, int numStates, const std::vector<const char*>& pictures);
    BrevionComboBox* addCombo (const char* name);
    juce::Component* addCover (const char* name);
    juce::ImageComponent* addPicture (const char* name);
    void addMeters (const char* first, const char* second);
    void addDisabledButtons();
    template <class C> C* adopt (std::unique_ptr<C> c, bool visible);

    // The family's number of a control's parameter.
    int pick (int rxParameter, int lumoParameter) const { return mRX ? rxParameter : lumoParameter; }
    int entryOf (int parameter) const;
    int displayValue (int parameter, int raw) const;
    void send (int parameter, double deviceValue);
    void sendMicrophone (int microphone);

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void micPositionChanged (MicPositioner* positioner) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    bool powerAmpOn() const;
    void showPowerAmpSection();
    void showModel (int id);
    void showMicrophonePicture (int microphone);
    void refreshSlider (BrevionSlider& slider);
    void refreshMeters();
    void refreshPresetText();

    juce::Component& mPage;
    MainTraitement& mController;
    const bool mRX;
    bool mEditsB = false;
    const std::vector<LayoutRow>& mRows;

    std::vector<std::unique_ptr<juce::Component>> mOwned;
    std::vector<BrevionSlider*> mSliders;
    std::vector<juce::Button*> mSwitches; // toggles and state buttons with a parameter
    std::vector<BrevionVUMeter*> mInputMeters, mOutputMeters;
    juce::Button *mPowerAmpOnOff = nullptr, *mMikingOnOff = nullptr, *mMute = nullptr;
    BrevionComboBox *mModels = nullptr, *mMicBox = nullptr, *mPresetBox = nullptr;
    juce::ImageComponent *mModelPicture = nullptr, *mMicPicture = nullptr, *mCabPicture = nullptr;
    bool mPreviewShown = false;
    juce::Component *mPowerAmpHide = nullptr, *mPresenceHide = nullptr, *mMikingHide = nullptr,
                    *mOverloadHide = nullptr;
    BrevionSlider *mPresence = nullptr, *mDistance = nullptr, *mCenter = nullptr;
    std::vector<juce::Button*> mArrows;
    std::unique_ptr<MicPositioner> mPositioner;
    // The preset text's inputs, kept between ticks: only the two names the
    // text can use are filled, and the preset file is looked for on disk
    // when it changes and once a second.
    juce::StringArray mPresetNames;
    std::array<int, 2> mNamedPresets { -1, -1 };
    juce::File mPresetFile;
    bool mPresetFileExists = false;
    juce::uint32 mPresetFileSeenAt = 0;
};
} // namespace catalogue
