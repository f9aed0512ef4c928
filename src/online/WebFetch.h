#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace online
{
// Connection (and stalled-transfer) time-out of every request to the service.
constexpr int kConnectionTimeoutMs = 15000;
constexpr int kTransferStep = 32768;

// One GET request with at most 5 redirects and a time-out. The stream is
// cancelled as soon as the owning thread is asked to exit, so no read blocks
// a stop. Only a 2xx reply opens.
class WebFetch : private juce::Thread::Listener
{
public:
    explicit WebFetch (juce::Thread* owner);
    ~WebFetch() override;

    bool open (const juce::URL& url);
    int getStatusCode() const { return mStatusCode; }
    // -1 when the server announced no length.
    juce::int64 getTotalLength() const { return mTotalLength; }
    juce::InputStream& stream() { return *mStream; }

    // True when the body ended by itself: no transport error, no cancel.
    bool endedNormally() const;

private:
    void exitSignalSent() override;

    juce::Thread* mOwner;
    juce::CriticalSection mLock;
    std::unique_ptr<juce::InputStream> mStream;
    juce::WebInputStream* mWeb = nullptr;
    bool mCancelled = false;
    int mStatusCode = 0;
    juce::int64 mTotalLength = -1;
};

struct TransferResult
{
    juce::int64 received = 0;
    bool complete = false; // ended normally, no stop, and the length matches when announced
};

// Copies the body into out in steps of kTransferStep, at most maxBytes.
// progress gets received / announced length after each step when a length was announced.
TransferResult copyBody (WebFetch& fetch, juce::OutputStream& out, juce::Thread* owner,
                         const std::function<void (double)>& progress,
                         juce::int64 maxBytes = std::numeric_limits<juce::int64>::max());

// The whole reply as text (empty after a failure, a non-2xx status or a body
// larger than the document cap). ok tells an empty reply from a failure.
juce::String fetchText (const juce::URL& url, juce::Thread* owner, bool* ok = nullptr);

// A URL whose path has its blanks as %20; parameters are kept as they are.
juce::URL withEncodedBlanks (const juce::URL& url);
} // namespace online
