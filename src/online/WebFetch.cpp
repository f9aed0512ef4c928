#include "online/WebFetch.h"

#include "online/OnlineText.h"

namespace online
{
WebFetch::WebFetch (juce::Thread* owner) : mOwner (owner)
{
    if (mOwner != nullptr)
        mOwner->addListener (this);
}

WebFetch::~WebFetch()
{
    if (mOwner != nullptr)
        mOwner->removeListener (this);
    const juce::ScopedLock lock (mLock);
    mWeb = nullptr;
    mStream.reset();
}

void WebFetch::exitSignalSent()
{
    const juce::ScopedLock lock (mLock);
    mCancelled = true;
    if (mWeb != nullptr)
        mWeb->cancel();
}

bool WebFetch::open (const juce::URL& url)
{
    if (url.isLocalFile())
    {
        auto in = url.getLocalFile().createInputStream();
        if (in == nullptr)
            return false;
        mStatusCode = 200;
        mTotalLength = in->getTotalLength();
        mStream = std::move (in);
        return true;
    }

    auto web = std::make_unique<juce::WebInputStream> (url, false);
    web->withConnectionTimeout (kConnectionTimeoutMs).withNumRedirectsToFollow (5);
    {
        const juce::ScopedLock lock (mLock);
        if (mCancelled || (mOwner != nullptr && mOwner->threadShouldExit()))
            return false;
        mWeb = web.get();
        mStream = std::move (web);
    }

    const bool connected = mWeb->connect (nullptr);
    mStatusCode = mWeb->getStatusCode();
    if (! connected || mWeb->isError() || mStatusCode < 200 || mStatusCode > 299)
        return false;
    mTotalLength = mWeb->getTotalLength();
    return true;
}

bool WebFetch::endedNormally() const
{
    const juce::ScopedLock lock (mLock);
    if (mCancelled || mStream == nullptr)
        return false;
    return mWeb == nullptr || ! mWeb->isError();
}

TransferResult copyBody (WebFetch& fetch, juce::OutputStream& out, juce::Thread* owner,
                         const std::function<void (double)>& progress, juce::int64 maxBytes)
{
    TransferResult result;
    auto& in = fetch.stream();
    const auto total = fetch.getTotalLength();
    juce::HeapBlock<char> buffer (kTransferStep);
    bool overflow = false;

    while (! in.isExhausted() && ! (owner != nullptr && owner->threadShouldExit()))
    {
        const int got = in.read (buffer, kTransferStep);
        if (got <= 0)
            break;
        if (result.received + got > maxBytes || ! out.write (buffer, (size_t) got))
        {
            overflow = true;
            break;
        }
        result.received += got;
        if (total > 0 && progress)
            progress ((double) result.received / (double) total);
    }
    out.flush();

    const bool stopped = owner != nullptr && owner->threadShouldExit();
    result.complete = ! overflow && ! stopped && fetch.endedNormally() && (total < 0 || result.received == total);
    return result;
}

juce::String fetchText (const juce::URL& url, juce::Thread* owner, bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    WebFetch fetch (owner);
    if (! fetch.open (url))
        return {};
    juce::MemoryOutputStream body;
    const auto result = copyBody (fetch, body, owner, {}, kMaxDocumentBytes);
    if (! result.complete)
        return {};
    if (ok != nullptr)
        *ok = true;
    return juce::String::createStringFromData (body.getData(), (int) body.getDataSize());
}

juce::URL withEncodedBlanks (const juce::URL& url)
{
    juce::URL fixed (url.toString (false).replace (" ", "%20"));
    const auto& names = url.getParameterNames();
    const auto& values = url.getParameterValues();
    for (int i = 0; i < names.size(); ++i)
        fixed = fixed.withParameter (names[i], values[i]);
    return fixed;
}
} // namespace online
