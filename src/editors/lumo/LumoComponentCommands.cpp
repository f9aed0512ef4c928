#include "editors/lumo/LumoComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "editors/lumo/CabinetDevice.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/lumo/LumoParameters.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBox.h"
#include "editors/lumo/LumoWindows.h"
#include "online/OnlineGlobals.h"
#include "presets/CurrentPreset.h"
#include "ui/lookandfeel/PageModalScope.h"

using namespace lumo;

void LumoComponent::sendFromControl (int parameter, int value)
{
    MainTraitement::sendLumoParameter (parameter, value);
}

void LumoComponent::sliderValueChanged (juce::Slider* slider)
{
    if (! slider->getProperties().contains ("NumParam"))
        return;
    const int p = slider->getProperties()["NumParam"];
    const int value = controlToDeviceValue (slider->getValue(), slider->getMinimum());
    if (p == Distance)
        mMicPositioner->setDistance ((int) (slider->getValue() + 0.5));
    else if (p == Center)
        mMicPositioner->setCenter ((int) (slider->getValue() + 0.5));
    sendFromControl (p, value);
    if (auto* s = dynamic_cast<BrevionSlider*> (slider))
        s->setValueBoxVisible (true);
}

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
        const int next = button == mArrowButtons[0].get() ? (id < 2 ? numIndexItems : id - 1)
                                                          : (id > numIndexItems - 1 ? 1 : id + 1);
        box->setSelectedId (next, juce::sendNotificationAsync);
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
    sendFromControl (p, on ? 1 : 0);
    switch (p)
    {
    case PowerAmpOn:
        mPowerAmpCover->setVisible (! on);
        applyPresenceRule (MainTraitement::getParameterMirror (AmpModel, 0).value);
        break;
    case SimulationOn:
        mCabinetCover->setVisible (! on);
        mMikingCover->setVisible (! on || mController == nullptr || ! mController->mCurrentCabinet.isMakerCabinet);
        break;
    case FrontBack:
        // A computer cabinet carries its position: send it again, its package
        // found where every computer cabinet's is.
        if (mController != nullptr && mController->mCurrentCabinet.location == 1
            && mController->mCurrentCabinet.isMakerCabinet)
            mController->sendLumoCurrentCabinet (lumo::cabinet::qrlFileFor (mController->mCurrentCabinet.name),
                                                 MainTraitement::getParameterMirror (Microphone, 0).value,
                                                 MainTraitement::getParameterMirror (FrontBack, 0).value);
        mMicPositioner->setFrontBack (on ? 0 : 1);
        break;
    case EqOn: mEqCover->setVisible (! on); break;
    case EqMode: repaint(); break;
    case ReverbOn:
        mMicPositioner->setRoomVisible (on);
        mReverbCover->setVisible (! on);
        mReverbRoomComboBox->setVisible (on);
        break;
    default: break;
    }
}

void LumoComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == mPowerAmpModelComboBox.get())
    {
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
        const int id = box->getSelectedIdAsValue().getValue();
        if (! mPresetComboBox->mChoiceFromPathList)
            choosePreset (id);
        else if (id == selectDirectoryItemId)
        {
            // The box has no item for this id: put the shown text back first.
            box->setText (box->getTooltip(), juce::dontSendNotification);
            if (mController != nullptr)
            {
                // The chooser runs a nested loop: the shell keeps this page meanwhile.
                PageModalScope scope;
                mController->chooseFolder (1);
            }
        }
        else
            choosePresetFile (juce::File (mPresetComboBox->mSelectedPath));
    }
}

void LumoComponent::choosePreset (int id)
{
    const auto slot = deviceValueForItemId (id, editedPresetItemId);
    if (! slot || mController == nullptr)
        return;
    mController->mDevicePresetSelected = true;
    sendFromControl (SetupPreset, *slot);
    const int source = MainTraitement::getParameterMirror (SetupPresetSource, 0).value;
    if (const auto arcade = arcadeFlagOfSlot (slotOfPresetItem (id, source), mController->mPresetArcade,
                                              mController->mEditorArcadeMode))
        mController->mArcadePreset = *arcade;
    refreshPresetComboBox();
}

void LumoComponent::choosePresetFile (const juce::File& file)
{
    if (mController == nullptr || ! file.existsAsFile())
        return;
    if (! loadLumoPresetFile (file))
    {
        gDebugLog.logMessage ("LumoComponent::comboBoxChanged() Error reading preset");
        getLumoWindows().showMessage (*this, presetReadError());
        return;
    }
    mController->mDevicePresetSelected = false;
    mController->mCurrentPresetFile = file;
    mController->mCurrentPresetFolder = file.getParentDirectory();
    sendCurrentPresetToDevice (editedPresetSlot);
    mController->mArcadePreset = gCurrentPreset.mIsArcade;
    refreshPresetComboBox();
}

void LumoComponent::refreshPresetComboBox()
{
    auto* c = mController;
    if (c == nullptr)
        return;
    PresetBoxState state;
    state.slot = MainTraitement::getParameterMirror (SetupPreset, 0).value;
    state.sourceSlot = MainTraitement::getParameterMirror (SetupPresetSource, 0).value;
    state.modified = MainTraitement::getParameterMirror (SetupPresetModified, 0).value > 0 ? 1 : 0;
    state.fromDevice = c->mDevicePresetSelected;
    for (int i = 0; i < numPresetSlots; ++i)
    {
        state.names[(size_t) i] = c->getPresetName (i);
        state.slotArcade[(size_t) i] = c->mPresetArcade[(size_t) i].load() != 0;
    }
    state.editedArcade = c->mEditorArcadeMode;
    const auto rows = buildPresetBoxRows (state);

    auto* box = mPresetComboBox.get();
    juce::BrevPopupMenu root, deviceMenu;
    box->clear (juce::dontSendNotification);
    for (const auto& item : rows.items)
    {
        deviceMenu.addItem (item.id, item.text, true, item.ticked);
        box->addItem (item.text, item.id);
    }
    deviceMenu.setOwnerComboBox (box);
    box->mListedFolder = c->mPresetFolder;
    if (mPresetMenu == nullptr)
    {
        mPresetMenu = std::make_unique<juce::BrevPopupMenu>();
        mPresetMenu->setOwnerComboBox (box);
        mPresetMenu->mPopupParam = &mPresetPopupParam;
        mPresetMenu->createFileLists();
    }
    box->setExtraItem (selectDirectoryItemId, "Select directory...");
    const auto current = state.fromDevice ? juce::File() : c->mCurrentPresetFile;
    mPresetMenu->addItemsFromFolder (c->mPresetFolder, current, true, juce::File(), "Select directory...",
                                     selectDirectoryItemId);
    root.addSubMenu ("Brevion", deviceMenu, true, juce::Image(), state.fromDevice, 0);
    root.addSubMenu ("Computer", *mPresetMenu, true, juce::Image(), ! state.fromDevice, 0);
    root.setOwnerComboBox (box);
    box->setMenu (root);
    box->setFolderMenu (mPresetMenu.get());
    if (! box->mHasPathList)
    {
        if (current.existsAsFile())
        {
            juce::Array<juce::String> paths;
            for (const auto& f : current.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.brp"))
                paths.add (f.getFullPathName());
            box->setPathList (paths, paths.indexOf (current.getFullPathName()));
        }
        else if (mPresetMenu->mFiles != nullptr)
            box->setPathList (*mPresetMenu->mFiles, mPresetMenu->mTickedIndex);
    }
    if (state.fromDevice)
    {
        box->selectItemId (rows.selectedId, juce::dontSendNotification);
        mPresetComboBox->setTooltip (mPresetComboBox->getText().trim());
    }
    else
    {
        const auto text =
            c->mCurrentPresetFile.existsAsFile() ? c->mCurrentPresetFile.getFileNameWithoutExtension() : juce::String();
        mPresetComboBox->setText (text, juce::dontSendNotification);
        mPresetComboBox->setTooltip (text);
    }
}

void LumoComponent::savePreset()
{
    if (mController == nullptr)
        return;
    if (const auto refusal =
            saveRefusal (mController->mCurrentCabinet.location, mController->getDeviceModelName(), false))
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
    if (const auto* row = lumolayout::find ("Save Preset Panel"))
        setBoundsScaled (mSavePresetPanel.get(), row->x, row->y, row->w, row->h);
}

namespace
{
struct PageConversion : ConversionHost
{
    PageConversion (LumoComponent& p, MainTraitement& c) : page (&p), controller (c) {}
    juce::Component::SafePointer<LumoComponent> page;
    MainTraitement& controller;

    bool askBeforeConverting() override { return controller.mShowConvertPreset; }
    int askConversion (const PageMessage& question, bool& dontShowAgain) override
    {
        PageModalScope scope;
        const int r = getLumoWindows().askConversion (*page, question, dontShowAgain);
        // A lost device ends the question as Cancel.
        return scope.wasCancelled() || controller.mDeviceLost ? PageModalScope::cancelResult : r;
    }
    void stopAskingBeforeConverting() override
    {
        controller.mShowConvertPreset = false;
        controller.saveConfiguration();
    }
    bool pageAlive() override { return page != nullptr; }
    void sendParameter (int parameter, int value) override { MainTraitement::sendLumoParameter (parameter, value); }
    void setPresetArcade (bool arcade) override
    {
        controller.mArcadePreset = arcade;
        controller.mEditorArcadeMode = arcade;
    }
    void showWaitCover() override { getLumoWindows().showTransparentTopComponent(); }
};

struct PageStore : StoreHost
{
    PageStore (LumoComponent& p, MainTraitement& c) : page (&p), controller (c) {}
    juce::Component::SafePointer<LumoComponent> page;
    MainTraitement& controller;

    bool storePageShown() override { return controller.mVendoryActive; }
    bool storeModeOn() override { return controller.mVendoryMode; }
    bool checkOnlineAccess() override { return getLumoWindows().checkOnlineAccess (*page); }
    bool loggedIn() override { return gUserLoggedIn; }
    int runLoginWindow() override
    {
        PageModalScope scope;
        const int r = getLumoWindows().runStoreLogin (*page);
        return scope.wasCancelled() || controller.mDeviceLost ? PageModalScope::cancelResult : r;
    }
    void closeLoginWindow() override { getLumoWindows().closeStoreLogin(); }
    void loginWindowDone() override {}
    void notifyLogin() override { controller.notifyLogin (gUserLogin.get()); }
    void showLoggedIn() override { page->showLoginState(); }
    bool catalogueLoginRefused() override { return controller.mCatalogueLoginRefused; }
    bool catalogueListsRead() override { return gInternetInfosThread.mSuccess; }
    bool catalogueNeverStarted() override { return gInternetInfosThread.mState == 0; }
    void startCatalogueReading() override
    {
        gInternetInfosThread.addAction (2);
        gInternetInfosThread.addAction (1);
        gInternetInfosThread.startActions();
    }
    int runWaitWindow() override
    {
        PageModalScope scope;
        const int r = getLumoWindows().runCatalogueWait (*page);
        return scope.wasCancelled() || controller.mDeviceLost ? PageModalScope::cancelResult : r;
    }
    juce::String requiredAppVersion() override { return gInternetInfosThread.getVersionGbv(); }
    Version appVersion() override { return { gAppVersionMajor, gAppVersionMinor, gAppVersionRevision }; }
    int showUpgradeNotice() override { return getLumoWindows().showStoreUpgradeNotice (*page); }
    void startUpdate() override { getLumoWindows().startConnectThread (*page, 1); }
    void enterStoreMode() override { getLumoWindows().setVendoryMode (true); }
    bool pageAlive() override { return page != nullptr; }
};
} // namespace

void LumoComponent::convertPreset()
{
    if (mController == nullptr)
        return;
    PageConversion host (*this, *mController);
    lumo::convertPreset (host, true);
}

void LumoComponent::openStore()
{
    if (mController == nullptr)
        return;
    juce::Component::SafePointer<LumoComponent> self (this);
    mController->mVendoryRequested = true;
    PageStore host (*this, *mController);
    const auto result = openStoreFromMainView (host);
    if (result == StoreResult::abandoned && self != nullptr)
    {
        mVendoryButton->setToggleState (false, juce::dontSendNotification);
        mController->mVendoryRequested = false;
    }
    else if (result == StoreResult::pageGone)
        mController->mVendoryRequested = false;
}
