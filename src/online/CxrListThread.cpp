/*
 * Lists the cabinets folder on a background thread: it unpacks the .kscab files, reads the .qrl
 * files into records, completes these from the descriptions and sorts the list. startListing
 * starts the thread or, while a run is still finishing, asks it for one more pass, which run picks
 * up after its listeners. mRunLock guards that hand-over and mCabinetLock guards the list, which
 * the getters copy from. mListedFolderTime remembers the folder as last listed, so
 * listIfFolderChanged can skip needless work.
 */
#include "online/CxrListThread.h"

#include "base/BrevionTables.h"
#include "base/DebugLog.h"
#include "base/FileKinds.h"
#include "base/FolderTime.h"
#include "online/CabinetCipher.h"
#include "online/CabinetDescription.h"
#include "online/CabinetPackage.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineText.h"


// Sorts by instrument, then by the layout's text before the first x, then by the number after the
// last x, then by name. A layout 4x12 splits into 4 and 12; a layout without an x serves whole as
// both parts.
bool CxrListThread::comesBefore (const CabinetInfo& a, const CabinetInfo& b)
{
    if (a.instrument != b.instrument)
        return a.instrument < b.instrument;

    const auto layoutA = getSpeakerLayoutName (a.sizeCode);
    const auto layoutB = getSpeakerLayoutName (b.sizeCode);
    const auto head = [] (const juce::String& t) { return t.upToFirstOccurrenceOf ("x", false, true); };
    const auto tail = [] (const juce::String& t)
    { return t.containsIgnoreCase ("x") ? t.fromLastOccurrenceOf ("x", false, true) : t; };
    const int byHead = head (layoutA).compare (head (layoutB));
    if (byHead != 0)
        return byHead < 0;
    // Compared as numbers, so 2x8 comes before 2x10; as text, 10 would come first.
    const int numberA = online::leadingInt (tail (layoutA));
    const int numberB = online::leadingInt (tail (layoutB));
    if (numberA != numberB)
        return numberA < numberB;
    return online::compareFoldedAscii (a.name, b.name) < 0;
}

CxrListThread::CxrListThread() : juce::Thread ("cxrListThread")
{
    reset();
}

CxrListThread::~CxrListThread()
{
    stopThread (5000);
}

void CxrListThread::reset()
{
    // The thread stops first, so that run does not change the flags and list again after they are
    // cleared.
    if (isThreadRunning())
        stopThread (5000);
    {
        const juce::ScopedLock lock (mRunLock);
        mRestartPending = false;
        mRunActive = false;
    }
    mStatus = kStatusReset;
    {
        const juce::ScopedLock lock (mCabinetLock);
        mCabinets.clear();
    }
    // -1 stands for not listed and makes the next listIfFolderChanged list again.
    mListedFolderTime = -1;
    mState = ThreadRunIdle;
}

void CxrListThread::clearCabinetList()
{
    mListedFolderTime = -1;
    const juce::ScopedLock lock (mCabinetLock);
    for (auto& cabinet : mCabinets)
        cabinet.header.reset();
    mCabinets.clear();
}

void CxrListThread::listIfFolderChanged()
{
    if (mState == ThreadRunRunning)
        return;
    const auto listed = mListedFolderTime.load();
    if (listed < 0 || folderChangeTime (online::cabinetsFolder()) != listed)
        startListing();
}

void CxrListThread::startListing()
{
    mProgress = 0.0;
    if (mState == ThreadRunRunning)
        return;
    mState = ThreadRunRunning;

    // run decides under this lock whether to end, so a request either reaches it as
    // mRestartPending or finds mRunActive already false.
    const juce::ScopedLock lock (mRunLock);
    if (mRunActive)
    {
        // The last run is still calling its listeners: it lists once more.
        mRestartPending = true;
        return;
    }
    // A run that has just returned may still be leaving its thread.
    waitForThreadToExit (2000);
    mRunActive = true;
    startThread (juce::Thread::Priority::normal);
}

juce::Array<CabinetInfo> CxrListThread::getCabinets() const
{
    const juce::ScopedLock lock (mCabinetLock);
    return mCabinets;
}

int CxrListThread::getNumCabinets() const
{
    const juce::ScopedLock lock (mCabinetLock);
    return mCabinets.size();
}

CabinetInfo CxrListThread::getCabinet (int index) const
{
    const juce::ScopedLock lock (mCabinetLock);
    // An index outside the list, which may shrink between calls, gives a default record.
    return juce::isPositiveAndBelow (index, mCabinets.size()) ? mCabinets.getReference (index) : CabinetInfo();
}

void CxrListThread::run()
{
    for (;;)
    {
        listCabinets();
        mProgress = 1.0;
        mState = ThreadRunFinished;

        // The state already reads finished, so a listener may call startListing; that sets
        // mRestartPending and the loop lists again.
        mListeners.callInOrder ([] (Listener& l) { l.cxrListThreadFinished(); }, [] { return false; });

        const juce::ScopedLock lock (mRunLock);
        // On a request to exit, a pending restart is dropped.
        if (! mRestartPending || threadShouldExit())
        {
            mRunActive = false;
            return;
        }
        mRestartPending = false;
    }
}

void CxrListThread::listCabinets()
{
    if (threadShouldExit())
        return;
    {
        // Emptied first and refilled one by one, so getters see a partial list during a run.
        const juce::ScopedLock lock (mCabinetLock);
        mCabinets.clear();
    }

    const auto folder = online::cabinetsFolder();
    auto packages = folder.isDirectory() ? folder.findChildFiles (juce::File::findFiles, false, "*.kscab")
                                         : juce::Array<juce::File>();
    packages.sort();
    for (const auto& package : packages)
    {
        // An exact, case-sensitive check: the wildcard may also let through N.KSCAB.
        if (package.getFileExtension() != ".kscab")
            continue;
        // The result is not tested: a cabinet whose .qrl lies there from an earlier unpacking is
        // still listed.
        extractCabinetPackage (package, false);

        const auto name = package.getFileNameWithoutExtension();
        const auto qrl = filekinds::qrlFileIn (folder, name);
        if (qrl.existsAsFile())
        {
            if (auto record = readCabinetRecord (qrl))
            {
                {
                    const juce::ScopedLock lock (mCabinetLock);
                    mCabinets.add (*record);
                }
                // Has to follow the add, since it looks the record up by name to complete it.
                parseCabinetInfo (qrl);
            }
            else
                gDebugLog.logMessage ("Err 208");
        }
        if (threadShouldExit())
            break;
    }

    {
        const juce::ScopedLock lock (mCabinetLock);
        std::sort (mCabinets.begin(), mCabinets.end(), comesBefore);
    }
    // Taken once the listing's own unpacking is over, so that it counts as
    // no change; a listing stopped early keeps the folder unlisted.
    if (! threadShouldExit())
        mListedFolderTime = folderChangeTime (folder);
    mStatus = kStatusListed;
}

std::optional<CabinetInfo> CxrListThread::readCabinetRecord (const juce::File& qrl)
{
    const auto opened = CabinetCipher::openPackageFile (qrl);
    if (! opened || ! CabinetCipher::isValidHeader (opened->block.header))
        return std::nullopt;
    CabinetInfo record;
    // The file name, not the header's name text, because parseCabinetInfo searches by it.
    record.name = qrl.getFileNameWithoutExtension();
    record.packageFile = qrl;
    CabinetCipher::readHeaderLayout (opened->block.header, record);
    record.header = std::make_shared<const CabinetHeaderBlock> (opened->block.header);
    record.decipherData = opened->block.material;
    record.online = false;
    return record;
}

void CxrListThread::parseCabinetInfo (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto name = file.getFileNameWithoutExtension();
    auto root = online::parseZlibXmlFile (folder.getChildFile (name + ".kscab"));
    if (root == nullptr)
        return;

    int index = -1;
    CabinetInfo record;
    {
        // The record is copied out, so the pictures are read and decoded without holding the lock.
        const juce::ScopedLock lock (mCabinetLock);
        for (int i = 0; i < mCabinets.size(); ++i)
        {
            if (mCabinets.getReference (i).name == name)
            {
                index = i;
                record = mCabinets.getReference (i);
                break;
            }
        }
    }
    if (index < 0)
        record.name = name;

    CabinetDescription::loadPictureIfPresent (folder, name, "F", record.frontImage);
    CabinetDescription::loadPictureIfPresent (folder, name, "T", record.topImage);
    CabinetDescription::loadPictureIfPresent (folder, name, "B", record.backImage);
    CabinetDescription::readBasics (*root, record);
    if (CabinetDescription::version (*root) >= 2)
        CabinetDescription::readDetails (*root, folder, name, record);
    record.online = false;

    const juce::ScopedLock lock (mCabinetLock);
    // The list may have been emptied by clearCabinetList meanwhile, so the index is checked again
    // and the record added instead.
    if (index >= 0 && index < mCabinets.size())
        mCabinets.set (index, record);
    else
        mCabinets.add (record);
}
