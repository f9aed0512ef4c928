#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// GET requests to the service: at most 5 redirects, http(s) only, explicit
// time-outs, and a transfer that ends within a second of its thread being
// asked to exit.
namespace online
{
constexpr int kConnectionTimeoutMs = 15000;
// A body that delivers nothing for this long counts as cut off.
constexpr int kStalledTransferSeconds = 30;
constexpr int kTransferStep = 32768;

struct FetchResult
{
    bool responded = false; // a reply with a status line arrived
    int status = 0;
    juce::int64 announced = -1; // announced body length, -1 when none
    juce::int64 received = 0;
    bool sinkFailed = false; // the output could not be opened or written
    bool complete = false;   // ended normally, no stop, no cap, length matches when announced

    bool accepted() const { return responded && status >= 200 && status <= 299; }
};

// Opens the output once the reply is known to be accepted and to carry a
// body (or to end empty without an announced length). Null means it failed.
// The output stays the opener's: fetchInto writes into it and never deletes it.
using SinkOpener = std::function<juce::OutputStream*()>;

FetchResult fetchInto (const juce::URL& url, juce::Thread* owner, const SinkOpener& openSink,
                       const std::function<void (double)>& progress = {},
                       juce::int64 maxBytes = std::numeric_limits<juce::int64>::max());

// A download into a temporary file beside target: the target is replaced
// only by commit(), so a failed or partial download never touches it.
class FileFetch
{
public:
    explicit FileFetch (const juce::File& target);

    // progress hears 0 when the temporary file opens, then received / announced.
    FetchResult run (const juce::URL& url, juce::Thread* owner, const std::function<void (double)>& progress = {});
    // The temporary file could not be created.
    bool couldNotOpen() const { return mOpenFailed; }
    juce::File getTemporaryFile() const { return mTemp.getFile(); }
    bool commit() { return mTemp.overwriteTargetFileWithTemporary(); }

private:
    juce::File mTarget;
    juce::TemporaryFile mTemp;
    bool mOpenFailed = false;
};

// The whole reply as text: empty after a failure, a non-2xx status or a body
// over the document cap. ok tells an empty reply from a failure.
juce::String fetchText (const juce::URL& url, juce::Thread* owner, bool* ok = nullptr);

// True when a path given relative to the service root stays under it: not
// absolute, no "." or ".." segment at all (also percent-encoded or behind
// backslashes) and no control character once decoded. The query and fragment
// are not part of the path.
bool staysUnderServiceRoot (const juce::String& relativePath);

// A URL whose path has its blanks as %20; parameters are kept as they are.
juce::URL withEncodedBlanks (const juce::URL& url);
} // namespace online
