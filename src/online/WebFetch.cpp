/*
 * Runs blocking HTTP downloads through libcurl, and checks or encodes the paths used for them.
 * fetchInto is the core: during the transfer curl calls writeBody for each piece of the body and
 * checkStop at intervals, both on the calling thread and both sharing one Transfer on its stack.
 * The output is opened by a callback only after the status is accepted, so an error page never
 * reaches it. fetchText collects the body in memory, while FileFetch writes a temporary file that
 * the caller must commit after checking the result.
 */
#include "online/WebFetch.h"

#include "online/OnlineText.h"

#include <curl/curl.h>

namespace online
{
namespace
{
// The pointers borrow fetchInto's arguments. That holds because the callbacks run only inside
// curl_easy_perform, while those arguments are alive.
struct Transfer
{
    CURL* curl = nullptr;
    juce::Thread* owner = nullptr;
    const SinkOpener* openSink = nullptr;
    const std::function<void (double)>* progress = nullptr;
    juce::int64 maxBytes = 0;
    juce::OutputStream* sink = nullptr;
    bool sinkOpened = false;
    bool refused = false; // not 2xx, over the cap, or the sink failed
    FetchResult result;

    // Called for each piece of body and once more after the transfer, because a reply without a
    // body never reaches writeBody. Without an announced length curl reports -1, which announced
    // keeps.
    void readHeaders()
    {
        long code = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &code);
        result.status = (int) code;
        result.responded = code > 0;
        curl_off_t length = -1;
        if (curl_easy_getinfo (curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            result.announced = length;
    }

    bool openOnce()
    {
        if (! sinkOpened)
        {
            // Set before the attempt, so a failed opening is not tried again and later calls just
            // return false.
            sinkOpened = true;
            sink = (*openSink)();
            result.sinkFailed = (sink == nullptr);
        }
        return sink != nullptr;
    }
};

size_t writeBody (char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*> (user);
    const auto bytes = size * count;
    t.readHeaders();
    // The order matters: the status is tested before the output is opened, and the cap before
    // anything is written. With a cap of 100 and 90 received, a piece of 20 is refused whole.
    bool take = t.result.accepted() && t.openOnce() && t.result.received + (juce::int64) bytes <= t.maxBytes;
    if (take && ! t.sink->write (data, bytes))
    {
        t.result.sinkFailed = true;
        take = false;
    }
    if (! take)
    {
        t.refused = true;
        return 0; // ends the transfer
    }
    t.result.received += (juce::int64) bytes;
    // Without an announced length there is no fraction to report, and the test also rules out a
    // division by zero. 250 of 1000 bytes reports 0.25.
    if (t.result.announced > 0 && *t.progress)
        (*t.progress) ((double) t.result.received / (double) t.result.announced);
    return bytes;
}

int checkStop (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*> (user);
    // A nonzero return makes curl abort. It calls this about once a second even when no data
    // flows, which is what lets a silent transfer be stopped. Without an owner nothing can stop it
    // early.
    return (t.owner != nullptr && t.owner->threadShouldExit()) ? 1 : 0;
}
} // namespace

FetchResult fetchInto (const juce::URL& url, juce::Thread* owner, const SinkOpener& openSink,
                       const std::function<void (double)>& progress, juce::int64 maxBytes)
{
    Transfer t;
    t.owner = owner;
    t.openSink = &openSink;
    t.progress = &progress;
    t.maxBytes = maxBytes;
    // The untouched result says no reply and not complete, so a stop before the start reads as a
    // failure.
    if (owner != nullptr && owner->threadShouldExit())
        return t.result;

    t.curl = curl_easy_init();
    if (t.curl == nullptr)
        return t.result;

    const auto address = url.toString (true);
    curl_easy_setopt (t.curl, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (t.curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (t.curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (t.curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (t.curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt (t.curl, CURLOPT_CONNECTTIMEOUT_MS, (long) kConnectionTimeoutMs);
    // Ends the transfer when it stays below 1 byte per second for the whole stall time. There is
    // no limit on the total time, so a slow but steady download can finish.
    curl_easy_setopt (t.curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt (t.curl, CURLOPT_LOW_SPEED_TIME, (long) kStalledTransferSeconds);
    // Keeps curl from using signals for its time-outs, which is needed as transfers run on several
    // threads.
    curl_easy_setopt (t.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (t.curl, CURLOPT_USERAGENT, "BrevionRemoteRX310");
    curl_easy_setopt (t.curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt (t.curl, CURLOPT_WRITEDATA, &t);
    // Despite its name this switches progress calls on; without it curl would never call
    // checkStop.
    curl_easy_setopt (t.curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (t.curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt (t.curl, CURLOPT_XFERINFODATA, &t);

    const auto code = curl_easy_perform (t.curl);
    t.readHeaders();

    // A body that ends empty without an announced length still gets its (empty) output.
    if (code == CURLE_OK && t.result.accepted() && t.result.received == 0 && t.result.announced < 0)
        t.openOnce();

    // Read again after the transfer, so a stop that arrives with the last bytes still counts as a
    // stop.
    const bool stopped = owner != nullptr && owner->threadShouldExit();
    // A clean end is not enough: 600 bytes of an announced 1000 are not complete.
    t.result.complete = code == CURLE_OK && ! t.refused && ! stopped && t.result.accepted() && ! t.result.sinkFailed
                        && (t.result.announced < 0 || t.result.received == t.result.announced);
    if (t.sink != nullptr)
        t.sink->flush();
    curl_easy_cleanup (t.curl);
    return t.result;
}

FileFetch::FileFetch (const juce::File& target) : mTarget (target), mTemp (target) {}

FetchResult FileFetch::run (const juce::URL& url, juce::Thread* owner, const std::function<void (double)>& progress)
{
    std::unique_ptr<juce::FileOutputStream> out;
    auto result = fetchInto (
        url, owner,
        [&]() -> juce::OutputStream*
        {
            if (mTarget.getParentDirectory().createDirectory())
                out = std::make_unique<juce::FileOutputStream> (mTemp.getFile(), kTransferStep);
            // out is still null when the folder could not be made, so both kinds of failure end up
            // in the same flag.
            mOpenFailed = out == nullptr || ! out->openedOk();
            if (mOpenFailed)
                return nullptr;
            if (progress)
                progress (0.0); // the transfer starts from here
            return out.get();
        },
        progress);
    // Closes the file so that commit() can move it over the target.
    out.reset();
    return result;
}

juce::String fetchText (const juce::URL& url, juce::Thread* owner, bool* ok)
{
    juce::MemoryOutputStream body;
    const auto result = fetchInto (
        url, owner, [&body]() -> juce::OutputStream* { return &body; }, {}, kMaxDocumentBytes);
    if (ok != nullptr)
        *ok = result.complete;
    // Part of a body may have arrived by now; it is dropped so that no caller takes it for the
    // whole reply.
    if (! result.complete)
        return {};
    return textFromBytes (body.getData(), body.getDataSize());
}

juce::URL withEncodedBlanks (const juce::URL& url)
{
    // Taken without the parameters, so the replacement touches only the part before them. They are
    // added back one at a time below.
    juce::URL fixed (url.toString (false).replace (" ", "%20"));
    const auto& names = url.getParameterNames();
    const auto& values = url.getParameterValues();
    for (int i = 0; i < names.size(); ++i)
        fixed = fixed.withParameter (names[i], values[i]);
    return fixed;
}

namespace
{
// Looks at the path as a server sees it once decoded: a "%00" would otherwise
// end the checked text early and hide what follows it.
bool holdsControlCharacterOnceDecoded (const juce::String& path)
{
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c == '%')
        {
            // Reads ahead on a copy, and p follows only when both hex digits are there: "%41" is
            // taken as one 'A', while in "%4G" the '%' stands for itself. The second digit is read
            // only after a valid first one, so a text ending in "%" is not read past its end.
            auto q = p;
            const int high = juce::CharacterFunctions::getHexDigitValue (q.getAndAdvance());
            const int low = high >= 0 ? juce::CharacterFunctions::getHexDigitValue (q.getAndAdvance()) : -1;
            if (low >= 0)
            {
                c = (juce::juce_wchar) (high * 16 + low);
                p = q;
            }
        }
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}
} // namespace

bool staysUnderServiceRoot (const juce::String& relativePath)
{
    // The query is cut off before decoding, so an encoded "%3F" stays part of the path and is
    // checked with it.
    auto path = relativePath.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    if (holdsControlCharacterOnceDecoded (path))
        return false;
    // Servers decode these before they resolve the path.
    path = juce::URL::removeEscapeChars (path).replaceCharacter ('\\', '/');
    if (path.startsWithChar ('/') || path.contains ("://"))
        return false;

    // A file the service offers has one plain path; a dot segment only hides
    // where the request really goes, even when it would stay inside.
    juce::StringArray segments;
    segments.addTokens (path, "/", "");
    for (const auto& segment : segments)
        if (segment == ".." || segment == ".")
            return false;
    return true;
}
} // namespace online
