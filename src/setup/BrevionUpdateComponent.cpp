#include "setup/BrevionUpdateComponent.h"

#include "controller/MainTraitement.h"
#include "model/USBProtocol.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <sys/stat.h>

#include <chrono>

namespace
{
const char* const warningText =
    "This manual firmware update procedure is not the standard update procedure. \t\t\t\t\t\tIt may be used to "
    "manually install a firmware into the Brevion, but may skip some verifications and back-up procedures. "
    "\t\t\t\t\t\tPlease use it only if requested.\t\t\t\t\t\tIf in doubt, just restart your Brevion normally.";
const char* const finalMessage = "Firmware updated. Please restart your Brevion";
const char* const nothingFound = "No new firmware found";
const char* const connectionLost = "the connection to the Brevion was lost during the transfer";

// The tab runs of the warning would show as wide gaps: each run shows as one space.
juce::String shownWarning()
{
    // Runs of tabs and spaces give empty tokens, which would join as runs of spaces.
    auto words = juce::StringArray::fromTokens (warningText, " \t", {});
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

bool noVersion (int major, int minor)
{
    return major == 255 && minor == 255;
}

juce::int64 wallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// File systems stamp with a coarse clock (a few ms): a folder stamped this
// close to a search may have changed after the search read it.
constexpr juce::int64 stampGrainNs = 100'000'000;
} // namespace

BrevionUpdateComponent::DeviceFacts BrevionUpdateComponent::DeviceFacts::fromController()
{
    DeviceFacts f;
    if (auto* c = MainTraitement::getInstance())
    {
        f.deviceType = c->deviceType();
        f.serial = c->serialNumber();
        f.firmwareMajor = c->firmwareVersionMajor();
        f.firmwareMinor = c->firmwareVersionMinor();
        f.binariesFolder = c->binariesFolder();
        f.lastUpdateUnfinished = c->firmwareUpdateUnfinished (f.serial);
    }
    return f;
}

juce::String BrevionUpdateComponent::versionText (int major, int minor)
{
    return juce::String ((float) major + (float) minor / 100.0f, 2);
}

dialogs::MessageRequest BrevionUpdateComponent::unfinishedRequest (const juce::String& why,
                                                                   const juce::String& whatToDo)
{
    dialogs::MessageRequest request;
    request.windowName = request.title = "Firmware update";
    request.message = "Firmware update failed: " + why + ".\nThe update did not finish: " + whatToDo + ".";
    return request;
}

static bool takeUpdateRequest()
{
    auto* c = MainTraitement::getInstance();
    return c != nullptr && c->takeFirmwareUpdateRequested();
}

BrevionUpdateComponent::BrevionUpdateComponent()
    : BrevionUpdateComponent (FirmwareLink::program(), &DeviceFacts::fromController, takeUpdateRequest())
{
}

BrevionUpdateComponent::BrevionUpdateComponent (FirmwareLink& link, std::function<DeviceFacts()> facts,
                                                bool updateRequested)
    : juce::Component ("BrevionUpdateComponent"),
      FrameTimer (static_cast<juce::Component&> (*this)),
      mLink (link),
      mFacts (std::move (facts))
{
    using namespace EmbeddedResources;
    const auto font = BrevionAssets::font (BrevionAssets::Face::sansBold, 24.0f);
    auto label = [&] (const juce::String& text, juce::Justification justification)
    {
        auto l = std::make_unique<juce::Label> ("mUpdateLabel", text);
        l->setFont (font);
        l->setJustificationType (justification);
        l->setEditable (false, false, false);
        l->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        l->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        addAndMakeVisible (*l);
        return l;
    };
    mUpdateLabel = label ({}, juce::Justification::topLeft);

    mUpdateButton = std::make_unique<juce::ImageButton> ("mUpdateButton");
    mUpdateButton->setButtonText ("Update");
    mUpdateButton->addListener (this);
    const auto normal = BrevionAssets::image (button_firmware_update_png, button_firmware_update_pngSize);
    const auto down = BrevionAssets::image (button_firmware_update_pressed_png, button_firmware_update_pressed_pngSize);
    mUpdateButton->setImages (true, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {}, 0.0f);
    addChildComponent (*mUpdateButton);

    mWarningTitleLabel = label ("WARNING!", juce::Justification::centredTop);
    // Centred lines: justified ones opened gaps of several spaces in the short lines.
    mWarningTextLabel = label (shownWarning(), juce::Justification::centredTop);
    // Above the serial line, in a colour of its own: it is about the device, not the file.
    mNoteLabel = label (unfinishedNote, juce::Justification::centredTop);
    mNoteLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffc04d));
    mNoteLabel->setVisible (false);

    mLink.resetProgress();
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    addChildComponent (*mProgressBar);

    startTimer (tickMs);
    searchFirmwareFiles();
    mBackgroundImage = BrevionAssets::image (background_idle_m_png, background_idle_m_pngSize);
    setSize (mBackgroundImage.getWidth(), mBackgroundImage.getHeight());

    if (updateRequested)
    {
        juce::Component::SafePointer<BrevionUpdateComponent> self (this);
        juce::MessageManager::callAsync (
            [self]
            {
                if (self != nullptr)
                    self->clickUpdate();
            });
    }
}

BrevionUpdateComponent::~BrevionUpdateComponent()
{
    stopTimer();
    // Taken away mid-transfer: the device left before the page saw the end.
    const bool transferring = mPhase != Phase::offering && mPhase != Phase::done && mPhase != Phase::failed;
    if (! transferring)
        return;
    const auto outcome = mLink.outcome (mTransfer);
    if (lastPartEnded (outcome))
        forgetUnfinished();
    else if (deviceTookItAll (outcome))
        awaitConfirmation();
    else
        leaveUnfinished (connectionLost, installOnceConnected);
}

void BrevionUpdateComponent::resized()
{
    const int w = getWidth();
    mUpdateLabel->setFont (mUpdateLabel->getFont().withHeight (24.0f));
    mWarningTitleLabel->setFont (mUpdateLabel->getFont().withHeight (21.0f));
    mWarningTextLabel->setFont (mUpdateLabel->getFont().withHeight (21.0f));
    mNoteLabel->setFont (mUpdateLabel->getFont().withHeight (21.0f));
    mNoteLabel->setBounds (90, 50, w - 180, 30);
    mUpdateLabel->setBounds (93, 90, w - 186, 126);
    mWarningTitleLabel->setBounds (90, 189, w - 180, 30);
    // Five lines: the last word must not give way to an ellipsis.
    mWarningTextLabel->setBounds (90, 219, w - 180, 125);
    mUpdateButton->setBounds ((int) (w / 2 - 71.25), 372, 142, 19);
    mProgressBar->setBounds (120, 277, 498, 36);
}

void BrevionUpdateComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffc4c5ca));
    g.drawImageAt (mBackgroundImage, 0, 0);
}

void BrevionUpdateComponent::showOffer()
{
    const auto& f = mSearched;
    const bool reported = ! noVersion (f.firmwareMajor, f.firmwareMinor);
    juce::String text = "Brevion Serial : " + f.serial + "\n";
    if (reported)
        text << "Currently installed firmware : " << versionText (f.firmwareMajor, f.firmwareMinor) << "\n";
    text << (mOffer.found ? "Firmware to be installed : " + versionText (mOffer.major, mOffer.minor)
                          : juce::String (nothingFound));
    mUpdateLabel->setText (text, juce::dontSendNotification);
    const bool warnings = mOffer.found && reported;
    mWarningTitleLabel->setVisible (warnings);
    mWarningTextLabel->setVisible (warnings);
    mUpdateButton->setEnabled (mOffer.found);
}

BrevionUpdateComponent::FolderStamp BrevionUpdateComponent::stampOf (const juce::File& folder)
{
    struct stat st = {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &st) != 0)
        return {};
    return { true, (juce::int64) st.st_ino,
             (juce::int64) st.st_mtim.tv_sec * 1'000'000'000 + (juce::int64) st.st_mtim.tv_nsec };
}

// A file added, removed or renamed in the folder changes the folder's stamp.
bool BrevionUpdateComponent::folderMayHaveChanged (const DeviceFacts& facts) const
{
    const auto now = stampOf (facts.binariesFolder);
    return ! (now == mSearchedStamp) || now.modified > mSearchStart - stampGrainNs
           || facts.binariesFolder != mSearched.binariesFolder;
}

void BrevionUpdateComponent::searchFirmwareFiles()
{
    mSearched = mFacts();
    mSearchedOnce = true;
    mTicksSinceSearch = 0;
    mSearchStart = wallClockNs();
    mSearchedStamp = stampOf (mSearched.binariesFolder);
    mNoteLabel->setVisible (mSearched.lastUpdateUnfinished && mPhase == Phase::offering);
    mOffer = {};
    const int type = mSearched.deviceType;
    if (! isRXFamily (type) && ! isLumoFamily (type))
        return;
    // A Lumo-family device that reported no version gets no offer and no text.
    if (isLumoFamily (type) && noVersion (mSearched.firmwareMajor, mSearched.firmwareMinor))
        return;
    mOffer = FirmwareFiles::findNewest (mSearched.binariesFolder, type,
                                        [type] (int major, int minor)
                                        { return FirmwareFiles::isOfferedVersion (type, major, minor); });
    showOffer();
}

bool BrevionUpdateComponent::readWhole (const juce::File& file, juce::MemoryBlock& data, int minimumBytes) const
{
    data.reset();
    if (! file.existsAsFile() || file.getSize() < minimumBytes)
        return false;
    return file.loadFileAsData (data) && (juce::int64) data.getSize() == file.getSize();
}

void BrevionUpdateComponent::buttonClicked (juce::Button* button)
{
    if (button == mUpdateButton.get())
        clickUpdate();
}

// Both parts of a pair are read and checked now and kept: nothing between the
// parts can change what the device receives.
void BrevionUpdateComponent::clickUpdate()
{
    if (mUpdateStarted || ! mOffer.found)
        return;
    const int type = mSearched.deviceType;
    const bool rx = isRXFamily (type);
    if (! readWhole (mOffer.file, mFirstPart, rx ? 1 : FirmwareFiles::bfuHeaderBytes))
        return fail ("the firmware file could not be read", {});
    if (rx)
    {
        const bool pairMatches =
            mOffer.secondPart.getFileNameWithoutExtension() == mOffer.file.getFileNameWithoutExtension()
            && mOffer.secondPart.getParentDirectory() == mOffer.file.getParentDirectory();
        if (! pairMatches || ! readWhole (mOffer.secondPart, mSecondPart, 1))
            return fail ("the two firmware files do not belong together", {});
    }
    mPartName = mOffer.file.getFileNameWithoutExtension();
    mLink.resetProgress();
    mTransfer = mLink.startTransfer (rx ? usb::BlockFirmwarePart1 : usb::BlockFirmwareFile, mFirstPart, mPartName);
    if (mTransfer == 0)
        return fail ("the device did not take the firmware", {});
    // Kept from now on: a close or a crash before the end leaves it said.
    keepUnfinished();

    mUpdateStarted = true;
    mPhase = Phase::sendingFirst;
    mProgress = 0.0;
    mUpdateButton->setVisible (false);
    mWarningTitleLabel->setVisible (false);
    mWarningTextLabel->setVisible (false);
    mNoteLabel->setVisible (false);
    mProgressBar->setVisible (true);
}

DeviceWrite BrevionUpdateComponent::runningWrite() const
{
    if (mPhase != Phase::sendingFirst && mPhase != Phase::pausingBetweenParts && mPhase != Phase::sendingSecond)
        return {};
    juce::String what =
        "The firmware update is sending firmware " + versionText (mOffer.major, mOffer.minor) + " to the device";
    if (isRXFamily (mSearched.deviceType))
        what << (mPhase == Phase::sendingSecond ? " (part 2 of 2)." : " (part 1 of 2).");
    else
        what << ".";
    // What a close or a device change leaves.
    return { what, "The device stays in update mode with part of the firmware: run the update on it once more to "
                   "finish it." };
}

void BrevionUpdateComponent::fail (const juce::String& why, const juce::String& whatToDo)
{
    gDebugLog.logText ("Firmware update failed: " + why);
    mPhase = Phase::failed;
    mProgressBar->setVisible (false);
    mUpdateButton->setVisible (false);
    mWarningTitleLabel->setVisible (false);
    mWarningTextLabel->setVisible (false);
    mNoteLabel->setVisible (false);
    mUpdateLabel->setJustificationType (juce::Justification::centred);
    mUpdateLabel->setText ("Firmware update failed: " + why + ".", juce::dontSendNotification);
    stopTimer();
    // Something went to the device: what it holds now is not the new firmware whole.
    if (mUpdateStarted)
        leaveUnfinished (why, whatToDo);
}

// A program closing (its link stopped under the transfer) leaves no window behind.
void BrevionUpdateComponent::leaveUnfinished (const juce::String& why, const juce::String& whatToDo)
{
    keepUnfinished();
    if (gApplicationQuitting.load())
        return;
    dialogs::runner().showNotice (unfinishedRequest (why, whatToDo));
}

void BrevionUpdateComponent::keepUnfinished()
{
    if (auto* c = MainTraitement::getInstance())
        c->noteFirmwareUnfinished (mSearched.serial);
}

void BrevionUpdateComponent::awaitConfirmation()
{
    if (auto* c = MainTraitement::getInstance())
        c->noteFirmwareSent (mSearched.serial, mOffer.major, mOffer.minor);
}

void BrevionUpdateComponent::forgetUnfinished()
{
    if (auto* c = MainTraitement::getInstance())
        c->forgetUnfinishedFirmware (mSearched.serial);
}

bool BrevionUpdateComponent::lastPartEnded (const FirmwareLink::Outcome& outcome) const
{
    const bool lastPart = ! isRXFamily (mSearched.deviceType) || mPhase == Phase::sendingSecond;
    return lastPart && outcome.end == FirmwareLink::Outcome::End::delivered;
}

// The device took the last part whole: it ended the transfer, or an RX-family
// device answered the last frame of its second part, whatever it did next.
bool BrevionUpdateComponent::deviceTookItAll (const FirmwareLink::Outcome& outcome) const
{
    const bool rx = isRXFamily (mSearched.deviceType);
    return lastPartEnded (outcome) || (rx && mPhase == Phase::sendingSecond && outcome.lastFrameAnswered);
}

void BrevionUpdateComponent::finish (bool confirmed)
{
    mPhase = Phase::done;
    mAwaitingEnd = ! confirmed;
    mProgress = 0.0;
    mLink.resetProgress();
    mProgressBar->setVisible (false);
    mUpdateLabel->setJustificationType (juce::Justification::centred);
    mUpdateLabel->setText (finalMessage, juce::dontSendNotification);
    if (auto* c = MainTraitement::getInstance())
        c->setFirmwareUpdateRequested (false);
    if (confirmed)
        forgetUnfinished();
    else
        awaitConfirmation();
    if (! mAwaitingEnd)
        stopTimer();
}

// The device has the whole firmware; the end it may still report confirms it.
void BrevionUpdateComponent::awaitEnd()
{
    using End = FirmwareLink::Outcome::End;
    const auto outcome = mLink.outcome (mTransfer);
    if (outcome.end == End::running && mLink.linkUp())
        return mLink.noteActivity();
    if (outcome.end == End::delivered)
        forgetUnfinished();
    mAwaitingEnd = false;
    stopTimer();
}

void BrevionUpdateComponent::timerCallback()
{
    tick (juce::Time::currentTimeMillis());
}

void BrevionUpdateComponent::tick (juce::int64 now)
{
    if (mPhase == Phase::done && mAwaitingEnd)
        return awaitEnd();
    if (mPhase == Phase::done || mPhase == Phase::failed)
        return;
    if (mPhase != Phase::offering)
        return followTransfer (now);

    if (! mLink.linkUp())
    {
        mUpdateButton->setVisible (false);
        mWarningTitleLabel->setVisible (false);
        mWarningTextLabel->setVisible (false);
        return;
    }
    const auto facts = mFacts();
    // With nothing offered the search runs again only when the folder may
    // have changed, so an idle page does not read the folder every tick.
    const bool lookAgain = ! mOffer.found && (++mTicksSinceSearch >= searchEveryTicks || folderMayHaveChanged (facts));
    if (! mSearchedOnce || lookAgain || facts.deviceType != mSearched.deviceType || facts.serial != mSearched.serial)
        searchFirmwareFiles();
    // Nothing to offer: no button at all, rather than one that does nothing.
    mUpdateButton->setVisible (mOffer.found);
}

// The update ends on what the link says of the transfer this page started,
// never on the busy flag: a link restart or another start ends a transfer
// without the device having taken it.
void BrevionUpdateComponent::followTransfer (juce::int64 now)
{
    using End = FirmwareLink::Outcome::End;
    const bool rx = isRXFamily (mSearched.deviceType);
    const bool lastPart = ! rx || mPhase == Phase::sendingSecond;
    const auto outcome = mLink.outcome (mTransfer);

    if (mPhase != Phase::pausingBetweenParts)
        mProgress = rx ? mLink.sendProgress() * 0.5 + (lastPart ? 0.5 : 0.0)
                       : juce::jmax (mLink.deviceProgress(), mLink.sendProgress());
    // An RX-family device that answered the last frame of its firmware has it
    // whole: it may restart, or write it, before it reports the end, if ever.
    if (deviceTookItAll (outcome))
        return finish (lastPartEnded (outcome));
    if (! mLink.linkUp() || outcome.end == End::aborted)
        return fail (connectionLost, installOnceConnected);
    // The link ended the wait: the device is there and answers no more.
    if (outcome.end == End::failed)
        return fail ("the device did not complete the transfer", restartAndInstall);
    mLink.noteActivity();

    if (mPhase == Phase::sendingFirst && rx && (outcome.lastFrameAnswered || outcome.end == End::delivered))
    {
        mPhase = Phase::pausingBetweenParts;
        mPauseEnd = now + pauseBetweenPartsMs;
        mProgress = 0.5;
        return;
    }
    if (mPhase != Phase::pausingBetweenParts || now < mPauseEnd)
        return;
    mLink.resetProgress();
    // The part change travels with the second part's start, so it is on the
    // wire before that part's header, and never without it.
    mTransfer = mLink.startTransfer (usb::BlockFirmwarePart2, mSecondPart, mPartName, { MsgRXLinkStart });
    if (mTransfer == 0)
        return fail ("the device did not take the second part", restartAndInstall);
    mPhase = Phase::sendingSecond;
}
