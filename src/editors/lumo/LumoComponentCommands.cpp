/*
 * Turns what the user does on the Lumo page into parameter sends and page changes. Knobs, switches
 * and boxes reach their handlers through JUCE listeners, find their parameter by the NumParam
 * property or by identity, and send through sendFromControl. The handlers then update the covers,
 * pictures and positioner that depend on the new value. Preset choice, saving, conversion and the
 * store are handed to helpers, and these actions do nothing without a controller.
 */
#include "editors/lumo/LumoComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/lumo/CabinetDevice.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/lumo/LumoPageHosts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBox.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "editors/lumo/LumoWindows.h"
#include "online/OnlineThreads.h"
#include "presets/CurrentPreset.h"
#include "ui/lookandfeel/PageModalScope.h"

using namespace lumo;

void LumoComponent::sendFromControl (int parameter, int value)
{
    MainTraitement::sendLumoParameter (parameter, value);
}

// Handles turns of a knob and also drags on the microphone picture, which arrive as knob
// movements. Sliders without a number are ignored.
void LumoComponent::sliderValueChanged (juce::Slider* slider)
{
    if (! slider->getProperties().contains ("NumParam"))
        return;
    const int p = slider->getProperties()["NumParam"];
    // The minimum goes along because the device value counts from it, as in createChildren, where
    // the minimum is added back for display.
    const int value = controlToDeviceValue (slider->getValue(), slider->getMinimum());
    if (p == Distance)
        mMicPositioner->setDistance ((int) (slider->getValue() + 0.5));
    else if (p == Center)
        mMicPositioner->setCenter ((int) (slider->getValue() + 0.5));
    sendFromControl (p, value);
    if (auto* s = dynamic_cast<BrevionSlider*> (slider))
        s->setValueBoxVisible (true);
}

// The knobs' own listener sends the two parameters, so a drag and a turn of
// the knob reach the device the same way.
void LumoComponent::micPositionChanged (MicPositioner* moved)
{
    moved->moveKnobs (*mDistanceSlider, *mCenterSlider);
}

// Buttons with an action of their own are told apart by identity first. What remains is treated as
// a parameter switch whose new toggle state is the value to send, so a button without a number
// ends there.
void LumoComponent::buttonClicked (juce::Button* button)
{
    if (button == mSaveButton.get())
        return savePreset();
    if (button == mConvertButton.get())
        return convertPreset();
    if (button == mVendoryButton.get())
        return openStore();
    if (button == mArrowButtons[0].get() || button == mArrowButtons[1].get())
    {
        auto* box = mPowerAmpModelComboBox.get();
        if (! box->isVisible() || ! box->isEnabled())
            return;
        const int id = box->getSelectedId();
        // The steps wrap around. Left from item 1, or from 0 when nothing is selected, goes to the
        // last item; right from the last goes to item 1. With four items, left runs 2, 1, 4 and
        // right runs 3, 4, 1.
        const int next = button == mArrowButtons[0].get() ? (id < 2 ? numIndexItems : id - 1)
                                                          : (id > numIndexItems - 1 ? 1 : id + 1);
        // At once, as the microphone steps: a refresh landing before a later notification would lose the step.
        box->setSelectedId (next, juce::sendNotificationSync);
        return;
    }
    if (button == mMuteButton.get())
        sendFromControl (SetupMute, MainTraitement::getParameterMirror (SetupMute, 0).value == 0 ? 1 : 0);

    if (! button->getProperties().contains ("NumParam"))
        return;
    const int p = button->getProperties()["NumParam"];
    if (p == SimuMode)
        return;
    const bool on = button->getToggleState();
    // The send comes before the switch because the FrontBack case reads its position from the
    // mirror rather than from the button.
    sendFromControl (p, on ? 1 : 0);
    switch (p)
    {
    case PowerAmpOn:
        mPowerAmpCover->setVisible (! on);
        applyPresenceRule (MainTraitement::getParameterMirror (AmpModel, 0).value);
        break;
    case SimulationOn:
        mCabinetCover->setVisible (! on);
        // The same rule as in applyVisibility: the miking section opens only with the simulation
        // on and a maker cabinet, and a missing controller keeps it covered.
        mMikingCover->setVisible (! on || mController == nullptr || ! mController->currentCabinet().isMakerCabinet);
        break;
    case FrontBack:
        // A computer cabinet carries its position: send it again, its package
        // found where every computer cabinet's is.
        if (mController != nullptr && mController->currentCabinet().location == 1
            && mController->currentCabinet().isMakerCabinet)
            mController->sendLumoCurrentCabinet (lumo::cabinet::qrlFileFor (mController->currentCabinet().name),
                                                 MainTraitement::getParameterMirror (Microphone, 0).value,
                                                 MainTraitement::getParameterMirror (FrontBack, 0).value);
        mMicPositioner->setFrontBack (on ? 0 : 1);
        break;
    case EqOn: mEqCover->setVisible (! on); break;
    case EqMode: repaint(); break;
    // Room, cover and room box change together, as in applyVisibility: the box shows only while
    // the reverb is on.
    case ReverbOn:
        mMicPositioner->setRoomVisible (on);
        mReverbCover->setVisible (! on);
        mReverbRoomComboBox->setVisible (on);
        break;
    default: break;
    }
}

// Each box is told apart by identity. The model and room boxes send a device value and swap their
// picture, while the preset box goes through the shared preset code.
void LumoComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == mPowerAmpModelComboBox.get())
    {
        // The item ID is one above the device value, so item 3 sends 2. An ID that gives no value,
        // such as with nothing selected, ends here without a send.
        const auto model = deviceValueForItemId (box->getSelectedId(), numIndexItems);
        if (! model)
            return;
        sendFromControl (AmpModel, *model);
        mPowerAmpImage->setImage (powerAmpPicture (*model));
        applyPresenceRule (MainTraitement::getParameterMirror (AmpModel, 0).value);
    }
    else if (box == mReverbRoomComboBox.get())
    {
        const auto room = deviceValueForItemId (box->getSelectedId(), numIndexItems);
        if (! room)
            return;
        sendFromControl (ReverbRoom, *room);
        mMicPositioner->setRoomImage (roomPicture (*room));
    }
    else if (box == mPresetComboBox.get())
    {
        // The list is refilled only when the choice reports true; otherwise the box is left as the
        // helper left it.
        if (mController != nullptr
            && presetbox::applyPresetBoxChoice (*mPresetComboBox, *mController, *this, false, mCabinetColumn.get()))
            refreshPresetComboBox();
    }
}

void LumoComponent::choosePresetFile (const juce::File& file)
{
    if (mController != nullptr && presetbox::choosePresetFile (*mController, file, *this, false, mCabinetColumn.get()))
        refreshPresetComboBox();
}

// The menu and its popup parameter are members handed to the filling code, so they last between
// refreshes. The destructor clears the menu's file lists.
void LumoComponent::refreshPresetComboBox()
{
    if (mController != nullptr)
        fillPresetComboBox (*mController, *mPresetComboBox, mPresetMenu, mPresetPopupParam);
}

// Asks for a refusal first, then looks for a panel that is already open, and only then creates a
// new one.
void LumoComponent::savePreset()
{
    if (mController == nullptr)
        return;
    // A filled result is the message for the user and ends the save; an empty one lets it go on.
    if (const auto refusal =
            saveRefusal (mController->currentCabinet().location, mController->getDeviceModelName(), false))
    {
        getLumoWindows().showMessage (*this, *refusal);
        return;
    }
    // A second click brings the open panel forward rather than stacking another.
    if (mSavePresetPanel != nullptr && mSavePresetPanel->getParentComponent() == this && mSavePresetPanel->isVisible())
    {
        mSavePresetPanel->toFront (true);
        return;
    }
    mSavePresetPanel = getLumoWindows().createSavePanel();
    if (mSavePresetPanel == nullptr)
        return;
    addAndMakeVisible (*mSavePresetPanel);
    // The bounds come from the layout table and are scaled with the page. Without a row for the
    // panel, no bounds are set here.
    if (const auto* row = lumolayout::find ("Save Preset Panel"))
        setBoundsScaled (mSavePresetPanel.get(), row->x, row->y, row->w, row->h);
}

void LumoComponent::convertPreset()
{
    if (mController == nullptr)
        return;
    // The host lives on the stack and ends with this call.
    PageConversion host (*this, *mController);
    // The namespace must be spelled out: inside this method the plain name would find the member
    // function and not the free one.
    lumo::convertPreset (host, true);
}

void LumoComponent::openStore()
{
    if (mController == nullptr)
        return;
    // The page may be deleted while the store is being opened. The pointer turns null in that case
    // and is checked before the button is touched.
    juce::Component::SafePointer<LumoComponent> self (this);
    mController->setVendoryRequested (true);
    PageStore host (*this, *mController, [this] { showLoginState(); });
    const auto result = openStoreFromMainView (host);
    if (result == StoreResult::abandoned && self != nullptr)
    {
        // The click had already toggled the button on, so an abandoned opening has to put back
        // both the button and the request made above.
        mVendoryButton->setToggleState (false, juce::dontSendNotification);
        mController->setVendoryRequested (false);
    }
    else if (result == StoreResult::pageGone)
        mController->setVendoryRequested (false);
}
