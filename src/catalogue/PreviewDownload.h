#pragma once

#include "online/CatalogueTypes.h"

#include <optional>

// The preview download of the catalogue pages. The controller's one preview
// thread serves both pages; its job (address, tag, target) is never changed
// while it runs: a new request asks the running download to stop, is kept,
// and starts from the page's timer once the thread has ended. Nothing here
// waits, so the message thread never blocks on the network.
namespace catalogue
{
// What the page's preview side reaches, so the rules run headless in tests.
class PreviewDownloadPort
{
public:
    virtual ~PreviewDownloadPort() = default;
    virtual bool isRunning() const = 0;
    virtual void askToStop() = 0;
    virtual double getProgress() const = 0;
    virtual void setProgress (double progress) = 0;
    virtual juce::String getRequestedName() const = 0; // the controller's last requested preview
    // The preview the controller has loaded (empty before the first one).
    virtual juce::String getLoadedName() const = 0;
    virtual void setRequestedName (const juce::String& name) = 0;
    virtual juce::String cabinetDataRoot() const = 0;
    // Records the cabinet the controller must load for this name; called
    // before the download starts, so its completion sees it whole.
    virtual void recordPreviewEntry (const CatalogueProduct& product) = 0;
    // Sets the job (into memory, the name as tag) and starts the thread.
    virtual void start (const juce::String& address, const juce::String& tag) = 0;
    virtual bool checkOnlineAccess() = 0;
    virtual void logFailure (const juce::String& name) = 0;
};

class PreviewDownloadState
{
public:
    enum class Outcome
    {
        Ignored,        // id 0 or less, or a name no address can be made of
        AlreadyPresent, // the loaded preview again: progress 1.0, no request
        AlreadyRunning, // that preview is being fetched right now
        NoAccess,       // the account check failed
        Started,
        Waiting // kept until the running download has ended
    };

    // On the message thread, from a row or the "Download" button. The product
    // is a copy: the account check may run a nested loop that changes the page.
    Outcome request (CatalogueProduct product, PreviewDownloadPort& port);

    // From the page's timer: starts a kept request once the thread is idle.
    // True when it started one.
    bool tick (PreviewDownloadPort& port);

    // The end of a download, posted to the message thread. A failure leaves
    // the page ready to retry: progress 0, the name before the request. The
    // cabinet whose download failed when the page must say so (it asked for
    // it and asked for no other since), else empty.
    // tag: the ended download's; one the page did not start (the leave's own
    // cabinet, say) changes and says nothing here.
    juce::String finished (bool succeeded, const juce::String& tag, PreviewDownloadPort& port);

    bool hasWaitingRequest() const { return mWaiting.has_value(); }
    juce::String waitingName() const { return mWaiting ? mWaiting->tag : juce::String(); }

private:
    struct Job
    {
        juce::String address, tag;
    };
    std::optional<Job> mWaiting;
    juce::String mNameBeforeRequest;
    juce::String mRunningTag;
};

// The wait label of the pages' timer; an empty text hides it. A download
// that ended, failed or not, shows nothing, so no text outlives it.
inline constexpr const char* kConnectingText = "Connecting to server...";
inline constexpr const char* kLoadingText = "Loading cabinet...";
inline constexpr const char* kDownloadFailedTitle = "Download failed";
juce::String downloadFailedText (const juce::String& cabinet);
juce::String waitText (bool downloadRunning, double progress, bool waitingRequest, bool transferBusy);
} // namespace catalogue
