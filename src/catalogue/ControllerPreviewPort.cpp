/*
 * Connects the catalogue's preview download to the controller that owns the work, and reports the
 * end of a download back to the message thread. The port forwards each request to the controller
 * and asks it for the download thread anew each time, so a thread that does not exist reads as
 * idle with progress 0. The watcher listens to a download thread and posts the outcome, guarded by
 * a token that dies with the watcher.
 */
#include "catalogue/ControllerPreviewPort.h"

#include "base/DebugLog.h"
#include "catalogue/CatalogueSelection.h"
#include "controller/MainTraitement.h"
#include "online/OnlineThreads.h"

namespace catalogue
{
ControllerPreviewPort::ControllerPreviewPort (MainTraitement& controller, std::function<bool()> checkAccess)
    : mController (controller), mCheckAccess (std::move (checkAccess))
{
}

bool ControllerPreviewPort::isRunning() const
{
    return mController.previewDownloadThread() != nullptr && mController.previewDownloadThread()->isThreadRunning();
}

// Only raises the thread's exit flag and returns at once, so isRunning can stay true for a while
// afterwards.
void ControllerPreviewPort::askToStop()
{
    if (mController.previewDownloadThread() != nullptr)
        mController.previewDownloadThread()->signalThreadShouldExit();
}

double ControllerPreviewPort::getProgress() const
{
    return mController.previewDownloadThread() != nullptr ? mController.previewDownloadThread()->mProgress.load() : 0.0;
}

void ControllerPreviewPort::setProgress (double progress)
{
    if (mController.previewDownloadThread() != nullptr)
        mController.previewDownloadThread()->mProgress = progress;
}

juce::String ControllerPreviewPort::getRequestedName() const
{
    return mController.previewCabinetName();
}

juce::String ControllerPreviewPort::getLoadedName() const
{
    return mController.previewCabinet().name;
}

void ControllerPreviewPort::setRequestedName (const juce::String& name)
{
    mController.setPreviewCabinetName (name);
}

juce::String ControllerPreviewPort::cabinetDataRoot() const
{
    return cabinetDataURL.get();
}

void ControllerPreviewPort::recordPreviewEntry (const CatalogueProduct& product)
{
    const auto snapshot = onlineThreads().filter.getSnapshot();
    const juce::Array<CabinetEntry> none;
    // Without a snapshot, the empty list and count 0 make previewEntryFor build the entry from the
    // product alone.
    mController.setStoreSelectedCabinet (
        snapshot != nullptr ? previewEntryFor (product, snapshot->mMergedList, snapshot->mNumMakerEntries)
                            : previewEntryFor (product, none, 0));
}

void ControllerPreviewPort::start (const juce::String& address, const juce::String& tag)
{
    auto* thread = mController.previewDownloadThread();
    // A start during a running download is dropped, not queued, and the caller is not told.
    if (thread == nullptr || thread->isThreadRunning())
        return;
    mController.startPreviewDownload (juce::URL (address), tag);
}

bool ControllerPreviewPort::checkOnlineAccess()
{
    // With no callback set, access counts as granted.
    return mCheckAccess == nullptr || mCheckAccess();
}

void ControllerPreviewPort::logFailure (const juce::String& name)
{
    gDebugLog.logMessage ("Catalogue preview download failed: %s", name.toRawUTF8());
}

// The token is set up before the body registers the listener, so a callback arriving right after
// addListener already finds it. The thread has to outlive the watcher, whose destructor calls it
// again.
PreviewWatcher::PreviewWatcher (DownloadThread* thread, Finished onFinished)
    : mThread (thread), mFinished (std::move (onFinished)), mToken (std::make_shared<Token> (Token { this }))
{
    if (mThread != nullptr)
        mThread->addListener (this);
}

// Belongs on the message thread, where the posted results run: destroyed elsewhere, the watcher
// could vanish between a result's token check and its call.
PreviewWatcher::~PreviewWatcher()
{
    // Removing waits for a callback in progress; the token then drops the
    // posts not yet delivered.
    if (mThread != nullptr)
        mThread->removeListener (this);
    mToken.reset();
}

void PreviewWatcher::downloadThreadFinished()
{
    // The outcome is read now and carried by value, so the posted call does not have to touch the
    // thread again.
    const bool succeeded = mThread->hasSucceeded();
    juce::MessageManager::callAsync (
        [alive = std::weak_ptr<Token> (mToken), succeeded]
        {
            if (const auto token = alive.lock())
                if (token->owner->mFinished)
                    token->owner->mFinished (succeeded);
        });
}
} // namespace catalogue
