/*
 * Asks the update service for newer application and firmware files, turns an accepted offer into
 * DownloadItems and fetches them on request. run works the requested steps with checks before
 * downloads, so one run can fetch what its own check has just found. Items are built in full
 * outside mItemLock and stored under it, and downloads work from a copy, so the lock is never held
 * across a network request. A downloaded file reaches its final name only after its checksum pair
 * matches the offer.
 */
#include "online/DownloadUpdateThread.h"

#include "base/DebugLog.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineText.h"
#include "online/WebFetch.h"

namespace
{
// The text of a required child; missing tells the caller to drop the offer.
juce::String childText (const juce::XmlElement& parent, const char* name, bool& missing)
{
    if (auto* child = online::findChild (parent, name))
        return child->getAllSubText();
    // missing is only ever set, never cleared, so one flag can gather the result of several calls
    // and be tested once after the last. A child that is present but empty does not count as
    // missing.
    missing = true;
    return {};
}

juce::String optionalText (const juce::XmlElement& parent, const char* name)
{
    auto* child = online::findChild (parent, name);
    return child != nullptr ? child->getAllSubText() : juce::String();
}

// "17;204" gives 17 and 204. A missing part reads as 0, since StringArray returns an empty string
// outside its range: "17" alone gives 17 and 0.
void readChecksumPair (const juce::String& text, int& sum1, int& sum2)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ";", "");
    sum1 = tokens[0].getIntValue();
    sum2 = tokens[1].getIntValue();
}

// The local file an offered URL is stored as: the last segment of its path,
// refused when it could leave the folder.
bool targetFileFor (const juce::URL& url, const juce::File& folder, juce::File& target)
{
    // getSubPath leaves out the query, so a path such as "fw/a/unit.bin" yields "unit.bin"
    // whatever parameters follow it.
    const auto path = url.getSubPath();
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    if (! online::isSafeFileName (name) || folder == juce::File())
    {
        gDebugLog.logMessage ("Update file name refused: %s", name.toRawUTF8());
        return false;
    }
    target = folder.getChildFile (name);
    return true;
}

// Decides whether the offered file is already on the computer. The cheap tests, existence and
// size, come first, so the whole file is read for its checksum only when the size agrees.
int localStatus (const DownloadItem& item)
{
    if (! item.file.existsAsFile() || item.file.getSize() != (juce::int64) item.fileSize)
        return DownloadItemToFetch;
    int sum1 = 0, sum2 = 0;
    if (computeFileChecksum (item.file, sum1, sum2) != 0 || sum1 != item.checksum1 || sum2 != item.checksum2)
        return DownloadItemToFetch;
    return DownloadItemReady;
}

// One file of an offer, from the reply's texts; false when something required is missing.
bool buildItem (const juce::XmlElement& entry, int kind, const char* urlTag, const char* sizeTag, const char* sumTag,
                const juce::String& description, const juce::String& name, const juce::String& version,
                const juce::File& folder, DownloadItem& item)
{
    bool missing = false;
    const auto urlText = childText (entry, urlTag, missing);
    const auto sizeText = childText (entry, sizeTag, missing);
    const auto sumText = childText (entry, sumTag, missing);
    if (missing)
        return false;

    // Only the last segment names the local file; the path itself must not
    // lead the request out of the service's data folder.
    if (! online::staysUnderServiceRoot (urlText))
    {
        gDebugLog.logText ("Update address refused: " + urlText);
        return false;
    }
    // From here item is overwritten, also when the file name is then refused, so callers drop it
    // on a false return.
    item = {};
    item.kind = kind;
    item.url = juce::URL (online::serviceAddresses().cabinetData + urlText);
    if (! targetFileFor (item.url, folder, item.file))
        return false;
    item.name = name;
    item.version = version;
    item.description = description;
    item.fileSize = online::leadingInt (sizeText);
    readChecksumPair (sumText, item.checksum1, item.checksum2);
    // Needs the file, size and checksums filled in above. A file fetched earlier that still
    // matches starts out as DownloadItemReady and is not downloaded again.
    item.status = localStatus (item);
    return true;
}

// One row ties a device type to the reply's element name, the id that element must carry, and
// whether its firmware comes as two files. twoFiles has to agree with getNumFirmwareFiles, which
// decides how many items are downloaded.
struct FirmwareModel
{
    int deviceType;
    const char* element;
    const char* id;
    bool twoFiles;
};

const FirmwareModel* firmwareModelFor (int deviceType)
{
    static const FirmwareModel models[] = { { 1, "RX310V3", "RX310", true },
                                            { 2, "PX606V3", "PX606", true },
                                            { 3, "LumoV3", "Lumo", false },
                                            { 4, "KVDV3", "KVD", false },
                                            { 6, "ZENDRA", "ZENDRA", true } };
    for (const auto& model : models)
        if (model.deviceType == deviceType)
            return &model;
    return nullptr;
}
} // namespace

// Two running sums kept to one byte each; the second adds up the first, so it depends on the order
// of the bytes. The bytes 200, 100 give a = 200, b = 200, then a = 300 & 255 = 44 and b = 244.
// Swapped to 100, 200 they end in a = 44 again but b = 144. On a return of 1, sum1 and sum2 are
// left untouched.
int computeFileChecksum (const juce::File& file, int& sum1, int& sum2)
{
    const auto size = file.getSize();
    if (size <= 0)
        return 1;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return 1;

    unsigned int a = 0, b = 0;
    juce::HeapBlock<unsigned char> buffer (online::kTransferStep);
    for (;;)
    {
        const int got = in.read (buffer, online::kTransferStep);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i)
        {
            a = (a + buffer[i]) & 0xff;
            b = (b + a) & 0xff;
        }
    }
    sum1 = (int) a;
    sum2 = (int) b;
    return 0;
}

int getNumFirmwareFiles()
{
    // Types 1, 2 and 6 are the rows marked twoFiles in firmwareModelFor; an unknown type gets 1.
    switch (online::currentDeviceFacts().deviceType)
    {
    case 1:
    case 2:
    case 6: return 2;
    default: return 1;
    }
}

DownloadUpdateThread::DownloadUpdateThread() : juce::Thread ("DownloadUpdate") {}

DownloadUpdateThread::~DownloadUpdateThread()
{
    stopThread (5000);
}

DownloadItem DownloadUpdateThread::getApplicationItem() const
{
    const juce::ScopedLock lock (mItemLock);
    return mApplicationItem;
}

DownloadItem DownloadUpdateThread::getFirmwareItem (int index) const
{
    const juce::ScopedLock lock (mItemLock);
    return juce::isPositiveAndBelow (index, 2) ? mFirmwareItems[index] : DownloadItem();
}

void DownloadUpdateThread::setApplicationItemStatus (int status)
{
    const juce::ScopedLock lock (mItemLock);
    mApplicationItem.status = status;
}

void DownloadUpdateThread::setFirmwareItemStatus (int index, int status)
{
    const juce::ScopedLock lock (mItemLock);
    if (juce::isPositiveAndBelow (index, 2))
        mFirmwareItems[index].status = status;
}

void DownloadUpdateThread::setFirmwareItemVersion (int index, const juce::String& version)
{
    const juce::ScopedLock lock (mItemLock);
    if (juce::isPositiveAndBelow (index, 2))
        mFirmwareItems[index].version = version;
}

void DownloadUpdateThread::run()
{
    if (mApplicationCheckRequested)
        checkApplicationUpdate();
    if (mFirmwareCheckRequested)
        checkFirmwareUpdate();
    if (mApplicationDownloadRequested)
        downloadApplicationUpdate();
    if (mFirmwareDownloadRequested)
        for (int i = 0; i < getNumFirmwareFiles() && ! threadShouldExit(); ++i)
            downloadFirmwareFile (i);
    if (mUserCabinetListCheckRequested)
    {
        static std::atomic<bool> logged { false };
        // exchange returns the old value, so the message is logged once per program run, however
        // many requests there are.
        if (! logged.exchange (true))
            gDebugLog.logMessage ("User cabinet list check requested: nothing to check yet");
    }

    mListeners.callLastFirst ([] (Listener& l) { l.downloadUpdateThreadFinished(); });

    mApplicationCheckRequested = false;
    mFirmwareCheckRequested = false;
    mApplicationDownloadRequested = false;
    mFirmwareDownloadRequested = false;
    mUserCabinetListCheckRequested = false;
}

// The application and firmware checks read different branches of the same reply, but each sends
// its own request. A null result is ignored by both apply methods.
std::unique_ptr<juce::XmlElement> DownloadUpdateThread::fetchUpdateReply()
{
    const auto url = juce::URL (online::serviceAddresses().module + "update.php")
                         .withParameter ("device", "remote310")
                         .withParameter ("ver", online::appVersion().text)
                         .withParameter ("login", online::accountCredentials().login);
    return online::parseXmlText (online::fetchText (url, this));
}

void DownloadUpdateThread::checkApplicationUpdate()
{
    mProgress = 0.0f;
    applyApplicationReply (fetchUpdateReply().get());
}

// Stores an offer only when it is complete and newer than the running version; on every other path
// mApplicationItem stays as it was.
void DownloadUpdateThread::applyApplicationReply (const juce::XmlElement* root)
{
    if (root == nullptr || root->getTagName() != "kestrune")
        return;
    auto* products = online::findChild (*root, "products");
    auto* entry = products != nullptr ? online::findChild (*products, "RemoteV3") : nullptr;
    if (entry == nullptr)
        return;

    bool missing = false;
    const auto id = childText (*entry, "id", missing);
    const auto major = childText (*entry, "vermaj", missing);
    const auto minor = childText (*entry, "verint", missing);
    const auto revision = childText (*entry, "vermin", missing);
    const auto name = childText (*entry, "name", missing);
    if (missing || id != "RemoteV3")
        return;

    const int offered[] = { online::leadingInt (major), online::leadingInt (minor), online::leadingInt (revision) };
    const auto version = online::appVersion();
    const int running[] = { version.major, version.minor, version.revision };
    bool newer = false;
    // The first part that differs decides, and equal versions are not newer. Offered 3.2.0 against
    // running 3.1.9: 3 equals 3, then 2 is above 1, so it is newer and the last part is never
    // looked at.
    for (int i = 0; i < 3; ++i)
    {
        if (offered[i] != running[i])
        {
            newer = offered[i] > running[i];
            break;
        }
    }
    if (! newer)
        return;

    DownloadItem item;
    if (! buildItem (*entry, DownloadItemApplication, "macfileurl", "macfilesize", "macfilechecksum",
                     optionalText (*entry, "description"), name, major + "." + minor + "." + revision,
                     online::currentDeviceFacts().binariesFolder, item))
        return;

    const juce::ScopedLock lock (mItemLock);
    mApplicationItem = item;
}

bool DownloadUpdateThread::fetchVerified (const DownloadItem& item, bool& connected)
{
    online::FileFetch fetch (item.file);
    const auto result = fetch.run (item.url, this, [this] (double p) { mProgress = (float) p; });
    // connected lets the caller tell a request that was not accepted from a file that failed
    // afterwards, since both return false.
    connected = result.accepted();
    if (! result.complete)
        return false;

    int sum1 = 0, sum2 = 0;
    // The temporary file is checked before commit, so a damaged download never replaces the file
    // already in place.
    if (computeFileChecksum (fetch.getTemporaryFile(), sum1, sum2) != 0 || sum1 != item.checksum1
        || sum2 != item.checksum2)
        return false;
    return fetch.commit();
}

void DownloadUpdateThread::downloadApplicationUpdate()
{
    mProgress = 0.0f;
    const auto item = getApplicationItem();
    if (item.status == DownloadItemReady || item.url.isEmpty())
        return;

    bool connected = false;
    const bool verified = fetchVerified (item, connected);
    mProgress = 1.0f;
    if (! connected)
        return;

    {
        const juce::ScopedLock lock (mItemLock);
        mApplicationItem.status = verified ? DownloadItemReady : DownloadItemFailed;
    }
    if (verified)
    {
        // Downloaded code is never started from here: the user is shown the file.
        gDebugLog.logMessage ("Application update downloaded to %s", item.file.getFullPathName().toRawUTF8());
        online::revealFile (item.file);
    }
}

void DownloadUpdateThread::checkFirmwareUpdate()
{
    mProgress = 0.0f;
    applyFirmwareReply (fetchUpdateReply().get());
}

// For a two-file model both files must build before either is stored, so an incomplete offer
// leaves the earlier pair in place. A one-file model writes only the first item.
void DownloadUpdateThread::applyFirmwareReply (const juce::XmlElement* root)
{
    if (root == nullptr || root->getTagName() != "kestrune")
        return;

    const auto facts = online::currentDeviceFacts();
    const auto* model = firmwareModelFor (facts.deviceType);
    if (model == nullptr)
        return;
    auto* firmware = online::findChild (*root, "firmware");
    auto* entry = firmware != nullptr ? online::findChild (*firmware, model->element) : nullptr;
    if (entry == nullptr)
        return;

    bool missing = false;
    const auto id = childText (*entry, "id", missing);
    const auto majorText = childText (*entry, "vermaj", missing);
    const auto minorText = childText (*entry, "vermin", missing);
    const auto name = childText (*entry, "name", missing);
    if (missing || id != model->id)
        return;

    const int offeredMajor = online::leadingInt (majorText);
    const int offeredMinor = online::leadingInt (minorText);
    const int deviceMajor = facts.firmwareMajor & 0xff;
    const int deviceMinor = facts.firmwareMinor & 0xff;
    bool newer = deviceMajor < offeredMajor || (deviceMajor == offeredMajor && deviceMinor < offeredMinor);
    // A device major of 255 takes whatever is offered, on all types but 2. There 255 is compared
    // like any other number.
    if (facts.deviceType != 2 && deviceMajor == 255)
        newer = true;
    if (! newer)
        return;

    // Type 4 gets its minor number with at least two digits: offered 2 and 5 become "2.05", 2 and
    // 12 become "2.12". The comparison above uses the plain numbers.
    const auto version = majorText + "." + (facts.deviceType == 4 && offeredMinor < 10 ? "0" : "") + minorText;
    DownloadItem first, second;
    if (model->twoFiles)
    {
        if (! buildItem (*entry, DownloadItemFirmware, "fileurl_bfa", "filesize_a", "filechecksum_a",
                         optionalText (*entry, "description"), name, version, facts.binariesFolder, first)
            || ! buildItem (*entry, DownloadItemFirmware, "fileurl_bfb", "filesize_b", "filechecksum_b",
                            optionalText (*entry, "description_b"), name, version, facts.binariesFolder, second))
            return;
    }
    else if (! buildItem (*entry, DownloadItemFirmware, "fileurl", "filesize", "filechecksum",
                          optionalText (*entry, "description"), name, version, facts.binariesFolder, first))
        return;

    const juce::ScopedLock lock (mItemLock);
    mFirmwareItems[0] = first;
    if (model->twoFiles)
        mFirmwareItems[1] = second;
}

void DownloadUpdateThread::downloadFirmwareFile (int index)
{
    mProgress = 0.0f;
    const auto item = getFirmwareItem (index);
    if (item.status == DownloadItemReady)
        return;

    bool connected = false;
    // An item without an address is not fetched and counts as unverified, so the user gets the
    // message but the status does not change.
    const bool verified = ! item.url.isEmpty() && fetchVerified (item, connected);
    mProgress = 1.0f;
    if (connected)
        setFirmwareItemStatus (index, verified ? DownloadItemReady : DownloadItemFailed);
    // A download cut short by a stop request is not reported as an error.
    if (! verified && ! threadShouldExit())
        online::showMessageAndWait ("Download error", "An error occured, restart download later.");
}
