#include "editors/rx310/RXComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "dialogs/SavePresetComp.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXLayout.h"
#include "editors/rx310/RXOutside.h"
#include "editors/rx310/RXSlotAccess.h"
#include "model/CabinetGeometry.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/GuiScale.h"

RXComponent::RXComponent() : juce::Component ("RXComponent"), MultiFrameTimer (static_cast<juce::Component&> (*this))
{
    using BrevionAssets::Face;
    mRowComponents.assign ((size_t) rxlayout::numRows(), nullptr);
    mBoldFont = BrevionAssets::font (Face::sansBold, 40.0f);
    mRegularFont = BrevionAssets::font (Face::sans, 18.0f);
    mSmallFont = BrevionAssets::font (Face::sans, 15.0f);
    mItalicFont = BrevionAssets::font (Face::sansItalic, 18.0f);

    mController = MainTraitement::getInstance();
    jassert (mController != nullptr);
    mStoreModeShown = mController->vendoryMode();
    // Leaving the store has just put channel A's source back: until the device
    // answers after it, the store's source it may still report is from before.
    if (const auto back = mController->takeStoreSourceReturn(); back.entry >= 0)
    {
        auto* sender = MainTraitement::getUSBThread();
        const bool pending = sender != nullptr && sender->isParameterPending (back.entry);
        mPreviewLeftAt = back.at;
        mPreviewLeftEntry = back.entry;
        mPreviewLeftStores = back.ownStores;
        const auto mirror = MainTraitement::getParameterMirrorAt (back.entry);
        const bool stale = mirror.value == rxparam::SourceComputerCabinet || mirror.value == rxparam::SourceImpulseFile;
        if (stale && juce::Time::currentTimeMillis() - back.at < rxparam::kPreviewAnswerWaitMs)
        {
            // Such an answer came in already: the page is built on the source
            // sent, which the mirror holds again until the device answers.
            MainTraitement::setParameterMirror (back.entry, back.source);
            mPreviewLeftStores =
                ParameterTable::storesOf (MainTraitement::getParameterMirrorAt (back.entry)) + (pending ? 1 : 0);
        }
        if (pending)
        {
            // The requests below may go out first: asked again once it has.
            mRequestsAfterSourceEntry = back.entry;
            mRequestsAfterSourceSince = back.at;
        }
    }
    mScaleFactor = currentGuiScale();
    BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;

    if (! mController->fileToInstall().existsAsFile())
        mController->clearLastCabinetListTexts();

    // The channel strips name cabinets and microphones in the program face:
    // the display face reads as a dot matrix at this size.
    mLabelTypeface = BrevionAssets::typeface (Face::sans);
    updateMicrophoneNames (-1);

    buildFirstHalf();
    buildSecondHalf();

    setOpaque (true);
    addKeyListener (this);

    mStoreDataReady = false;
    mListeningTo = &onlineThreads();
    mListeningTo->internetInfos.addListener (this);
    mListeningTo->cxrList.addListener (this);
    if (onlineThreads().internetInfos.mState == ThreadRunFinished)
        handleInternetInfosFinished();

    startTimer (0, 50);
    startTimer (1, 300);

    if (auto* sender = MainTraitement::getUSBThread())
    {
        // One pass sends the requests in id order.
        USBThread::DepositGroup together (sender);
        for (uint8_t id : usb::rxViewOpenRequests)
            sender->queueMessage ({ id });
    }
}

RXComponent::~RXComponent()
{
    // The online lists do not return while a callback of theirs is running,
    // so after this no thread is inside one of ours.
    if (auto* threads = liveOnlineThreads (mListeningTo))
    {
        threads->internetInfos.removeListener (this);
        threads->cxrList.removeListener (this);
    }
    stopTimer (0);
    stopTimer (1);
    stopTimer (kChannelWaitTimer);
    // A channel change still waiting leaves no cover over the next page.
    if (! mChannelChanges.empty())
        navigator().uncoverPage();
    endStoreWindows();
    // The store flag went on but the entry never ended: the unit is not left in it.
    if (mStoreEntryDue != 0 && mController != nullptr)
        mController->abandonStoreEntry();
    removeKeyListener (this);
    if (mPositioner != nullptr)
        mPositioner->removeListener (this);
}

// Worker threads only post; the work runs on the message thread while the view lives.
void RXComponent::internetInfosThreadFinished()
{
    juce::Component::SafePointer<RXComponent> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* view = self.getComponent())
                view->handleInternetInfosFinished();
        });
}

void RXComponent::cxrListThreadFinished()
{
    juce::Component::SafePointer<RXComponent> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* view = self.getComponent())
                view->handleCabinetListFinished();
        });
}

void RXComponent::handleInternetInfosFinished()
{
    if (! gServerReachable)
        return;
    if (gUserLoggedIn)
    {
        if (onlineThreads().internetInfos.mState != ThreadRunFinished)
            return;
        if (mOutside != nullptr)
        {
            mOutside->endWindow (RXOutside::Window::checkInternet, 1);
            mOutside->endWindow (RXOutside::Window::login, 1);
        }
        mStoreDataReady = true;
        onlineThreads().internetInfos.clearActions();
    }
    else if (mOutside != nullptr)
    {
        mOutside->endWindow (RXOutside::Window::checkInternet, 1);
        mOutside->showLoginRefused();
    }
}

void RXComponent::handleCabinetListFinished()
{
    mPreviewListShown = {};
    updatePositionerCabinet();
    updateCabinetPicture();
}

void RXComponent::updateMicrophoneNames (int refresh)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const int slot = (int) getParameter (rxparam::Cabinet, nullptr, false, channel + 1);
        rxslots::CabinetRecord record;
        // A slot not yet known, or outside the table, leaves the table as it is.
        if (! rxslots::copyCabinet (*mController, rxslots::Table::deviceCabinets, slot, record))
            continue;
        const auto mics = microphonesOfRecord (record);
        for (size_t k = 0; k < mics.size(); ++k)
            mController->setMicrophone (channel, (int) k, mics[k].name, mics[k].type);
    }
    if (refresh != -1 && mMicBox != nullptr)
        updateMicrophoneList (false);
}

void RXComponent::showLoginState()
{
    if (mOnlineComponent != nullptr)
        mOnlineComponent->setImage (gUserLoggedIn ? mOnlineImage : mOfflineImage);
}

bool RXComponent::checkOnlineAccess()
{
    return navigator().checkOnlineAccess();
}

juce::Component* RXComponent::getRowComponent (const char* key) const
{
    for (int i = 0; i < rxlayout::numRows(); ++i)
        if (std::strcmp (rxlayout::rows()[i].key, key) == 0)
            return mRowComponents[(size_t) i];
    return nullptr;
}

void RXComponent::place (const char* key, juce::Component* component)
{
    for (int i = 0; i < rxlayout::numRows(); ++i)
        if (std::strcmp (rxlayout::rows()[i].key, key) == 0)
            mRowComponents[(size_t) i] = component;
}
