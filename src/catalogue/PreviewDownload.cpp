/*
 * Decides what a preview request does now and what must wait for the one download thread. A
 * request either starts the thread or is kept until a timer tick finds it idle; the posted end of
 * a run is then matched by tag, so that only the run this page started last can change anything.
 */
#include "catalogue/PreviewDownload.h"

#include "online/PreviewAddress.h"

#include <utility>

namespace catalogue
{
PreviewDownloadState::Outcome PreviewDownloadState::request (CatalogueProduct product, PreviewDownloadPort& port)
{
    if (product.id <= 0 || product.name.isEmpty())
        return Outcome::Ignored;
    if (mWaiting && mWaiting->tag == product.name)
        return Outcome::Waiting;
    if (! mWaiting && product.name == port.getRequestedName())
    {
        if (port.isRunning() && product.name == mRunningTag)
            return Outcome::AlreadyRunning;
        // Requested once is not loaded: a download cut short or a package
        // that did not parse is asked for again.
        if (product.name == port.getLoadedName())
        {
            port.setProgress (1.0);
            return Outcome::AlreadyPresent;
        }
    }
    const auto address = online::previewCabinetAddress (port.cabinetDataRoot(), product.name);
    if (address.isEmpty())
        return Outcome::Ignored;
    // Asked before anything is changed, so a refusal leaves the progress and the requested name as
    // they were.
    if (! port.checkOnlineAccess())
        return Outcome::NoAccess;

    // Kept from the first of a chain: with A requested, asking for B and then C while B waits
    // still goes back to A if C fails.
    if (! mWaiting)
        mNameBeforeRequest = port.getRequestedName();
    port.setProgress (0.0);
    port.setRequestedName (product.name);
    port.recordPreviewEntry (product);

    if (port.isRunning())
    {
        port.askToStop();
        mWaiting = Job { address, product.name };
        return Outcome::Waiting;
    }
    // The thread may have ended with a request still kept; left there, the next tick would start
    // it after this one.
    mWaiting.reset();
    mRunningTag = product.name;
    port.start (address, product.name);
    return Outcome::Started;
}

bool PreviewDownloadState::tick (PreviewDownloadPort& port)
{
    if (! mWaiting || port.isRunning())
        return false;
    const auto job = *mWaiting;
    mWaiting.reset();
    mRunningTag = job.tag;
    port.setProgress (0.0);
    port.start (job.address, job.tag);
    return true;
}

juce::String PreviewDownloadState::finished (bool succeeded, const juce::String& tag, PreviewDownloadPort& port)
{
    // If a tick has already started the next job, the late end of the stopped one no longer
    // matches.
    if (tag != mRunningTag)
        return {};
    if (succeeded)
        mRunningTag.clear();
    if (succeeded || mWaiting)
        return {}; // a waiting request replaces the one that ended
    port.logFailure (mRunningTag);
    port.setProgress (0.0);
    if (port.getRequestedName() == mRunningTag)
        port.setRequestedName (mNameBeforeRequest);
    return std::exchange (mRunningTag, {});
}

juce::String downloadFailedText (const juce::String& cabinet)
{
    return "\"" + cabinet + "\" could not be downloaded. Check your Internet connection, then press DOWNLOAD again.";
}

juce::String waitText (bool downloadRunning, double progress, bool waitingRequest, bool transferBusy)
{
    if ((downloadRunning && progress < 1.0) || waitingRequest)
        return kConnectingText;
    if (transferBusy)
        return kLoadingText;
    return {};
}
} // namespace catalogue
