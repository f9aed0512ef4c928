/*
 * Turns what the user does on a knob, button or list into a device value and hands it to the
 * current send thread. Apart from the RX volume knobs, which build their own list of sends, the
 * handlers go through send(), where the device family's conversion is chosen. An arrow click only
 * selects a list item; the notification that follows does the sending in comboBoxChanged. Handlers
 * then bring the pictures, covers and positioner into line, and a microphone or front/back change
 * also refreshes the preview cabinet.
 */
#include "catalogue/SoundStrip.h"

#include "catalogue/CatalogueFacts.h"
#include "catalogue/CatalogueSound.h"
#include "catalogue/SoundStripFacts.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/widgets/BrevionImagesButton.h"

// What a user's action on a control sends to the device.
namespace catalogue
{
using namespace strip;

// Takes a value counted from 0. A negative one, or a moment when there is no send thread, is
// dropped silently, so callers need no check of their own.
void SoundStrip::send (int parameter, double deviceValue)
{
    auto* sender = linkthreads::currentSendThread();
    if (sender == nullptr || deviceValue < 0)
        return;
    // The conversion decides the route: a message goes out as two bytes, index and value, while a
    // parameter is first clamped to the range of its converted index, not of the number passed in.
    const auto s =
        mRX ? rxSend (parameter, (float) deviceValue, 0, mEditsB) : lumoSend (parameter, (float) deviceValue);
    if (s.isMessage)
        sender->queueMessage ({ (uint8_t) s.index, (uint8_t) s.value });
    else
        sender->sendParameter (s.index, MainTraitement::clampParameterValue (s.index, s.value));
}

void SoundStrip::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<BrevionSlider*> (slider);
    const int n = parameterOf (*slider);
    if (knob == nullptr || n == kNoParameter)
        return;
    const double v = slider->getValue();
    // One movement of an RX volume knob can yield several sends, depending on Shift and the edited
    // channel, so it can't use the single send below.
    if (mRX && (n == rx::InputVol || n == rx::OutputVol))
    {
        const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
        for (const auto& s : rxSliderSends (n, v, slider->getMinimum(), mEditsB, shift))
            if (auto* sender = linkthreads::currentSendThread())
                sender->sendParameter (s.index, MainTraitement::clampParameterValue (s.index, s.value));
        return;
    }
    if (knob == mDistance)
        mPositioner->setDistance ((int) (v + 0.5));
    else if (knob == mCenter)
        mPositioner->setCenter ((int) (v + 0.5));
    // The device counts from 0 whatever the knob's scale: with a minimum of -10, a knob at -4
    // sends 6. refreshSlider adds the minimum back.
    send (n, v - slider->getMinimum());
    knob->setValueBoxVisible (true);
}

void SoundStrip::buttonClicked (juce::Button* button)
{
    if (button == mPowerAmpOnOff)
    {
        const int state =
            mRX ? (int) static_cast<BrevionImagesButton*> (button)->getValue() : (button->getToggleState() ? 1 : 0);
        send (pick (rx::PwAmpOnOff, lumoparam::PwAmpOnOff), state);
        showPowerAmpSection();
    }
    else if (button == mMikingOnOff)
    {
        const int state =
            mRX ? (int) static_cast<BrevionImagesButton*> (button)->getValue() : (button->getToggleState() ? 1 : 0);
        send (pick (rx::SimuMode, lumoparam::SimuOnOff), state);
        showPowerAmpSection();
        mPage.repaint();
    }
    else if (button == mMute)
    {
        // What the device holds decides, not what the button showed.
        const int muted = MainTraitement::getParameterMirrorAt (lumoparam::SetupMute).value;
        // Only a mirrored 0 sends 1; a held mute, or a negative value, sends 0.
        send (lumoparam::SetupMute, muted == 0 ? 1 : 0);
    }
    else if (button->getProperties().contains (kArrow))
    {
        // Arrows 0 and 1 step the models, 2 and 3 the microphones; even numbers go back, odd ones
        // forward. Ids start at 1 and wrap: with 8 items, back from 1 gives 8 and forward from 8
        // gives 1. With nothing selected (id 0), back gives the last item and forward the first.
        const int a = button->getProperties()[kArrow];
        auto* target = a < 2 ? mModels : mMicBox;
        if (! target->isEnabled() || ! target->isVisible() || target->getNumItems() == 0)
            return;
        const int id = target->getSelectedId(), last = target->getNumItems();
        const int next = a % 2 == 0 ? (id < 2 ? last : id - 1) : (id >= last ? 1 : id + 1);
        // Sent at once: a tick before a later notification would put the
        // device's old value back in the box, and the click would send that.
        target->setSelectedId (next, juce::sendNotificationSync);
    }
    else if (const int n = parameterOf (*button); n != kNoParameter)
    {
        const bool on = button->getToggleState();
        send (n, on ? 1 : 0);
        if (n == pick (rx::FrontBack, lumoparam::FrontBack))
        {
            mController.refreshPreviewCabinet();
            mPositioner->setFrontBack (on ? 0 : 1);
        }
    }
}

void SoundStrip::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    // Id 0 means no item is selected; passing it on would give -1.
    if (id == 0)
        return;
    if (box == mModels)
    {
        send (pick (rx::PwAmpModel, lumoparam::PwAmpModel), id - 1);
        showModel (id);
        showPowerAmpSection();
    }
    else if (box == mMicBox)
        sendMicrophone (id - 1);
}

void SoundStrip::sendMicrophone (int microphone)
{
    const int n = pick (rx::Microphone, lumoparam::Microphone);
    // Choosing the microphone the mirror already holds sends nothing and spares a refresh of the
    // preview cabinet.
    if (MainTraitement::getParameterMirrorAt (entryOf (n)).value == microphone)
        return;
    send (n, microphone);
    showMicrophonePicture (microphone);
    // The device hears the preview again through the new microphone.
    mController.refreshPreviewCabinet();
}

void SoundStrip::micPositionChanged (MicPositioner* positioner)
{
    positioner->moveKnobs (*mDistance, *mCenter);
}

void SoundStrip::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* target = e.eventComponent == mModelPicture ? mModels : e.eventComponent == mMicPicture ? mMicBox : nullptr;
    if (target != nullptr && target->isVisible() && target->isEnabled())
        target->stepSelection (wheel.deltaY);
}
} // namespace catalogue
