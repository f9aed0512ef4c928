/*
 * Holds the state of the connected device, the settings and the account login, and owns the online
 * threads that work with them. The constructor prepares folders, log, configuration, user store
 * and server addresses in that order, then registers listeners; start begins the cabinet lists and
 * two supervision ticks. Device values live partly in the controller and partly in process-wide
 * tables, and resetDeviceData empties both together. Settings go through one XML file that
 * loadConfiguration reads and saveConfiguration merges into. Teardown runs the other way:
 * callbacks are cut and threads stopped before the objects they use are destroyed.
 */
#include "controller/MainTraitement.h"

#include "base/FrameTimer.h"
#include "controller/ControllerLinkEvents.h"
#include "controller/ControllerServices.h"
#include "controller/DeviceCheckSequence.h"
#include "devicelink/LinkThreads.h"

#include "base/DataFileNames.h"
#include "base/DebugLog.h"
#include "base/SafeFile.h"
#include "base/UntrustedXml.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "online/account/AccountSettings.h"
#include "online/account/ConnectThread.h"
#include "online/account/FilterThread.h"
#include "online/account/PasswordEnvelope.h"
#include "online/account/UserStore.h"
#include "online/account/UserStoreFile.h"
#include "online/CxrListThread.h"
#include "online/DownloadThread.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineThreads.h"

#include <cstdlib>

// Process-wide state. Strings that worker threads read are guarded.
std::atomic<bool> gApplicationQuitting { false };
Guarded<juce::String> gUserLogin, gUserPassword, gEncryptedPassword;
Guarded<juce::String> serverRootURL, moduleURL, apiURL, cabinetDataURL;
juce::String gAppVersionString;
const juce::String gApiDeviceKey ("remote");
int gAppVersionMajor = 0, gAppVersionMinor = 0, gAppVersionRevision = 0;
juce::File gCabinetsFolder;
std::atomic<bool> gServerReachable { false }, gUserLoggedIn { false };
// Online services and presets read the state above through the controller from
// the start, with or without a controller object.
[[maybe_unused]] static const bool gServicesInstalled = (installControllerServices(), true);

std::atomic<MainTraitement*> MainTraitement::sInstance { nullptr };
std::atomic<MainTraitement::ParameterSender> MainTraitement::sParameterSender { nullptr };

namespace
{
// The set of pages built without a controller, once one asked for it.
std::atomic<OnlineThreads*> detachedOnlineThreads { nullptr };

// Root of the maker's service for a normal installation; a "RemoteLocalConfig.txt"
// in the application folder replaces it.
const char* const defaultServerRoot = "https://service.kestrune.example/";

// An XDG_DATA_HOME that is unset, empty or relative is ignored and ".local/share" in the home
// folder is used. With XDG_DATA_HOME=/data the root is /data/Kestrunex.
juce::File dataRootFolder()
{
    juce::File base;
    if (const char* xdg = std::getenv ("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        base = juce::File (juce::String::fromUTF8 (xdg));
    else
        base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Kestrunex");
}

// JUCE's log folder on Linux ignores $XDG_CONFIG_HOME; honour it first.
juce::File logFileFolder()
{
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
        return juce::File (juce::String::fromUTF8 (xdg));
    return juce::FileLogger::getSystemLogFileFolder();
}

// A failure is logged and not returned, so construction goes on without the folder.
void createFolderOrLog (const juce::File& folder, const char* failureLine)
{
    if (createPrivateDirectory (folder).failed())
        gDebugLog.logMessage ("%s", failureLine);
}

// The first match wins when a file holds the same element twice, so reading and writing settle on
// the same one.
juce::XmlElement* findChildIgnoringCase (juce::XmlElement& root, const juce::String& name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

// Reusing the element keeps its place and its other attributes, and repeated saves do not pile up
// copies of a setting.
juce::XmlElement& childForWriting (juce::XmlElement& root, const juce::String& name)
{
    if (auto* existing = findChildIgnoringCase (root, name))
        return *existing;
    return *root.createNewChildElement (name);
}

// A flag element: a present element without "value" reads false.
bool readFlag (juce::XmlElement& root, const char* name, bool current)
{
    if (auto* e = findChildIgnoringCase (root, name))
        return e->getIntAttribute ("value", 0) != 0;
    return current;
}

// The stored path counts only if it is absolute and names a folder that exists now; a missing
// "Path" attribute reads as empty and leaves current in place. The test for an absolute path comes
// first because juce::File expects one.
juce::File readFolder (juce::XmlElement& root, const char* name, const juce::File& current)
{
    if (auto* e = findChildIgnoringCase (root, name))
    {
        const auto path = e->getStringAttribute ("Path");
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }
    return current;
}

// Firmware updates that have not ended, one unit each:
// <UnfinishedFirmware><Unit Serial="..." SentMajor="3" SentMinor="30"/></UnfinishedFirmware>,
// the version only for a unit that took it whole.
const char* const unfinishedFirmwareTag = "UnfinishedFirmware";

// Gives an empty map when the list is absent. Children with another tag or without a serial are
// skipped, and of two entries for one serial the later one stays.
UnfinishedFirmwareUpdates readUnfinishedFirmware (juce::XmlElement& root)
{
    UnfinishedFirmwareUpdates updates;
    auto* list = findChildIgnoringCase (root, unfinishedFirmwareTag);
    if (list == nullptr)
        return updates;
    for (auto* unit : list->getChildIterator())
    {
        const auto serial = unit->getStringAttribute ("Serial").trim();
        if (! unit->getTagName().equalsIgnoreCase ("Unit") || serial.isEmpty())
            continue;
        UnfinishedFirmware update;
        // A missing attribute reads as -1 and fails the 0 to 255 test. Both halves must pass:
        // SentMajor="3" alone leaves the unit in the map, but without a version.
        const int major = unit->getIntAttribute ("SentMajor", -1), minor = unit->getIntAttribute ("SentMinor", -1);
        // A version no unit reports reads as none.
        if (juce::isPositiveAndBelow (major, 256) && juce::isPositiveAndBelow (minor, 256))
            update = { major, minor };
        updates[serial] = update;
    }
    return updates;
}

// True when the unit's entry changed.
bool keepUpdate (UnfinishedFirmwareUpdates& updates, const juce::String& serial, const UnfinishedFirmware& update)
{
    // try_emplace inserts only for a new serial. For a known one, std::exchange stores the new
    // entry and the old one is compared with it, so noting the same thing twice reports no change
    // and spares a save of the configuration.
    const auto [kept, added] = updates.try_emplace (serial, update);
    if (added)
        return true;
    return std::exchange (kept->second, update) != update;
}

void writeUnfinishedFirmware (juce::XmlElement& root, const UnfinishedFirmwareUpdates& updates)
{
    // The old list goes as a whole and is rebuilt from the map, so units forgotten since the last
    // save vanish from the file too. With an empty map no element is left behind.
    if (auto* old = findChildIgnoringCase (root, unfinishedFirmwareTag))
        root.removeChildElement (old, true);
    if (updates.empty())
        return;
    auto* list = root.createNewChildElement (unfinishedFirmwareTag);
    for (const auto& [serial, update] : updates)
    {
        auto* unit = list->createNewChildElement ("Unit");
        unit->setAttribute ("Serial", serial);
        if (update.sent())
        {
            unit->setAttribute ("SentMajor", update.sentMajor);
            unit->setAttribute ("SentMinor", update.sentMinor);
        }
    }
}

// Device maxima of every mirror entry per family, from the parameter facts.
template <typename Maximum> constexpr std::array<int, ParameterTable::size> maximaOf (Maximum maximum)
{
    std::array<int, ParameterTable::size> maxima {};
    for (int i = 0; i < ParameterTable::size; ++i)
        maxima[(size_t) i] = maximum (i);
    return maxima;
}
// Worked out at compile time, so clampParameterValue needs just an array look-up. Both
// deviceMaximum functions must therefore stay usable in constant expressions and accept each index
// from 0 to ParameterTable::size - 1.
constexpr auto lumoMaxima = maximaOf (lumoparam::deviceMaximum);
constexpr auto rxMaxima = maximaOf (rx::deviceMaximum);
} // namespace

//==============================================================================
void MainTraitement::createInstance()
{
    // The pointer is stored after the constructor has returned, so getInstance still gives null to
    // anything called while the controller is being built.
    if (sInstance.load() == nullptr)
        sInstance = new MainTraitement();
}

MainTraitement* MainTraitement::getInstance()
{
    return sInstance.load();
}

OnlineThreads& onlineThreads()
{
    if (auto* controller = MainTraitement::getInstance())
        return controller->onlineThreads();
    // A page built with no controller (the program always has one) still
    // reads and sets its filters somewhere; these threads last until exit.
    static OnlineThreads detached;
    // Noted so that liveOnlineThreads can recognise this set later. The static is built once, so
    // repeated calls store the same address.
    detachedOnlineThreads = &detached;
    return detached;
}

// Tells whether the set a page registered with still exists, by comparing addresses without
// reading through the given pointer. The detached set lasts until exit and is always returned; a
// controller's set only while that controller is the current one. Null means there is nothing left
// to unregister from.
OnlineThreads* liveOnlineThreads (OnlineThreads* registeredWith)
{
    if (registeredWith == nullptr)
        return nullptr;
    if (registeredWith == detachedOnlineThreads.load())
        return registeredWith;
    auto* controller = MainTraitement::getInstance();
    return controller != nullptr && &controller->onlineThreads() == registeredWith ? registeredWith : nullptr;
}

void MainTraitement::deleteInstance()
{
    if (auto* instance = sInstance.load())
    {
        // sInstance is cleared after the destructor has returned, so code that runs during the
        // teardown still finds the controller through getInstance.
        delete instance;
        sInstance = nullptr;
    }
}

// The online threads call these at the end of their run, on their own thread.
// What the controller does with the results (preview uploads, the computer
// cabinet list) comes with the store preview; until then nothing is touched here.
// The online threads call these at the end of a run, on their own thread.
struct MainTraitement::OnlineListeners : public CxrListThread::Listener,
                                         public DownloadThread::Listener,
                                         public InternetInfosThread::Listener
{
    explicit OnlineListeners (MainTraitement& c) : controller (c) {}
    void cxrListThreadFinished() override { controller.cxrListFinished(); }
    void internetInfosThreadFinished() override { controller.catalogueFinished(); }
    void downloadThreadFinished() override { controller.previewDownloadFinished(); }
    MainTraitement& controller;
};

MainTraitement::MainTraitement() : mOnlineThreads (std::make_unique<OnlineThreads>())
{
    // Comes first because the log's opening line and the API address both contain the version
    // string.
    setUpVersion();

    mLinkUpTime = juce::Time::currentTimeMillis() - 5000;
    resetDeviceData();
    // resetDeviceData has just set this to true, so the order of the two statements decides the
    // value a new controller starts with.
    mCabinetCheckPending = false;
    mConnectTime = juce::Time::currentTimeMillis();

    static std::atomic<int> instances { 0 };
    // Numbers count from 1 within the process, so a controller made after another one was deleted
    // has a different id.
    mInstanceId = ++instances;
    mCheckSequence = std::make_unique<DeviceCheckSequence> (*this);
    KSActionBroadcaster::getInstance()->addActionListener (this);

    mFolders.kestrune = dataRootFolder();
    mFolders.appData = mFolders.kestrune.getChildFile ("Brevion Remote RX310");
    createFolderOrLog (mFolders.kestrune, "Erreur d'ecriture du dossier Kestrune!");
    createFolderOrLog (mFolders.appData, "Erreur d'ecriture du dossier Brevion Remote RX310!");

    setUpLogFile();

    mFolders.licenses = mFolders.kestrune.getChildFile ("Licenses310");
    mFolders.commonFiles = mFolders.kestrune.getChildFile ("Common Files");
    createFolderOrLog (mFolders.licenses, "Erreur d'ecriture du dossier Licenses!");
    createFolderOrLog (mFolders.commonFiles, "Erreur d'ecriture du dossier Common Files!");

    mFolders.qrlCabinets = mFolders.kestrune.getChildFile (gQrlCabinetsFolderName);
    // The online threads read it unlocked: a controller made again with the
    // same folders leaves it untouched.
    if (const auto cabinets = mFolders.kestrune.getChildFile (gCabinetsFolderName); cabinets != gCabinetsFolder)
        gCabinetsFolder = cabinets;
    mFolders.userStoreFile = mFolders.licenses.getChildFile (gUserStoreFileName);
    mFolders.configFile = mFolders.appData.getChildFile (gConfigFileName);

    // The maker's cabinet packages live beside their descriptions; the
    // configuration never moves them.
    mFactoryImpulsesFolder = gCabinetsFolder;

    // A filter of the controller's own beside the shared one in mOnlineThreads, set here to guitar
    // and bass cabinets located on the computer.
    mLocalFilterThread = std::make_unique<FilterThread> (-1);
    mLocalFilterThread->setCategoryFilter (CabinetGuitar, true);
    mLocalFilterThread->setCategoryFilter (CabinetBass, true);
    mLocalFilterThread->setCategoryFilter (CabinetUser, false);
    mLocalFilterThread->setLocationFilter (LocationDevice, false);
    mLocalFilterThread->setLocationFilter (LocationComputer, true);
    mLocalFilterThread->setLocationFilter (LocationOnline, false);

    // Needs the configuration path and mFactoryImpulsesFolder set above, because a first start
    // without a file saves the defaults from inside this call.
    loadConfiguration();
    // Has to precede getInstance, since the store is made with the file and the filter named here.
    // setUpServerAddresses below does not depend on either.
    UserStore::setSource (mFolders.userStoreFile, &mOnlineThreads->filter);
    UserStore::getInstance();
    setUpServerAddresses();

    // The listeners are registered after the store and the addresses are set up, because a run
    // that ends calls into this controller from its own thread.
    mOnlineListeners = std::make_unique<OnlineListeners> (*this);
    mOnlineThreads->cxrList.addListener (mOnlineListeners.get());
    resetCabinetInfo (mPreviewCabinet);
    mPreviewDownloadThread = std::make_unique<DownloadThread> ("previewDownloadThread", 5);
    mPreviewDownloadThread->addListener (mOnlineListeners.get());
    mOnlineThreads->internetInfos.addListener (mOnlineListeners.get());
    // Attached as the last step, so link events meet a controller whose members are all built.
    ControllerLinkEvents::attach (*this);
}

MainTraitement::~MainTraitement()
{
    windDown();

    gApplicationQuitting = true;
    // Device link: the link threads end before the controller they read.
    linkthreads::shutdown();
    ControllerLinkEvents::detach (*this);

    KSActionBroadcaster::getInstance()->removeActionListener (this);
    KSActionBroadcaster::deleteInstance();

    deleteUserStore();
    // The store is gone before the filter it was made with.
    UserStore::setSource ({}, nullptr);
    mOnlineThreads.reset();
    mPreviewDownloadThread.reset();
    mLocalFilterThread.reset();
    // Released after the threads above, because they were given its raw pointer as their listener.
    mOnlineListeners.reset();

    // The logger is taken out before the object behind it is destroyed; the other way round, a
    // late log line could reach a deleted FileLogger.
    DebugLog::installLogger (nullptr);
    mFileLogger.reset();
}

void MainTraitement::windDown()
{
    // First of all: the online threads call the controller back and read it
    // through the services until they have ended.
    leaveOnlineThreads();
    // Both ticks, the delay and the pending update are stopped before the settings are saved, so
    // none of them fires on a controller that is being taken apart.
    stopSupervision (0);
    stopSupervision (1);
    mVendoryModeDelay.cancel();
    cancelPendingUpdate();

    saveConfiguration();
    // No filter pass may run while the store reads the favourites it saves.
    mLocalFilterThread->stopThread (5000);
    mOnlineThreads->filter.stopThread (5000);
    saveSignedInAccount();
}

void MainTraitement::leaveOnlineThreads()
{
    // A listener leaves once its call in progress has returned; a run that
    // ends after this tells no one here.
    mOnlineThreads->cxrList.removeListener (mOnlineListeners.get());
    mOnlineThreads->internetInfos.removeListener (mOnlineListeners.get());
    mPreviewDownloadThread->removeListener (mOnlineListeners.get());
    // Signalled ahead of stopAll so the preview download can already wind down while the other
    // threads are being stopped. The wait for it, at most 5000 ms, comes afterwards.
    mPreviewDownloadThread->signalThreadShouldExit();
    mOnlineThreads->stopAll();
    mPreviewDownloadThread->stopThread (5000);
}

void MainTraitement::setUpVersion()
{
    // The build gives the version; there is no bundle property list on this platform.
    gAppVersionMajor = RX310_VERSION_MAJOR;
    gAppVersionMinor = RX310_VERSION_MINOR;
    gAppVersionRevision = RX310_VERSION_PATCH;
    gAppVersionString = RX310_VERSION_STRING;
}

void MainTraitement::setUpLogFile()
{
    auto folder = logFileFolder();
    createPrivateDirectory (folder);
    mLogFile = folder.getChildFile ("BrevionRemoteRX310.log");
    if (! mLogFile.existsAsFile())
        mLogFile.create();

    // A log longer than 131,072 bytes (128 * 1024) is cut down to its most recent part when it is
    // opened. The limit is applied at opening and does not hold back growth during a run.
    mFileLogger = std::make_unique<juce::FileLogger> (mLogFile, "Brevion Remote RX310", 128 * 1024);
    // Trimming rewrites the file: keep it private to the user either way.
    makeFilePrivate (mLogFile);
    DebugLog::installLogger (mFileLogger.get());

    gDebugLog.logMessage ("Brevion Remote RX310 v %s", gAppVersionString.toRawUTF8());
    gDebugLog.logMessage ("Operating System name : %s (%s)", juce::SystemStats::getOperatingSystemName().toRawUTF8(),
                          juce::SystemStats::isOperatingSystem64Bit() ? "64-bit" : "32-bit");
}

void MainTraitement::setUpServerAddresses()
{
    const auto localFile = mFolders.appData.getChildFile (gLocalConfigFileName);
    juce::String root;
    if (localFile.existsAsFile())
    {
        mUseLocalServer = true;
        // A trailing line break would end up inside every address.
        root = localFile.loadFileAsString().trim();
    }
    else
    {
        mUseLocalServer = false;
        root = defaultServerRoot;
    }
    // The parts are joined as they stand, so root has to end with a slash; without one, "modules/"
    // would run into the host name. The same holds for the text of a local configuration file, of
    // which only surrounding white space is removed.
    serverRootURL = root;
    moduleURL = root + "modules/ksLicenses/";
    apiURL = root + "modules/ksLicenses/api.php?device=" + gApiDeviceKey + "&ver=" + gAppVersionString;
    cabinetDataURL = root + "kestrune_data/qrl/";
}

//==============================================================================
void MainTraitement::start()
{
    // The result is not needed here: without a usable login the cabinet lists and both supervision
    // ticks start all the same.
    if (hasUserStoreFile())
        loadStoredLogin();
    startCabinetLists();
    startSupervision (0, 500);
    startSupervision (1, 1000);
}

// Runs the controller's timerCallback from a window's frames. It keeps references to the window
// and the controller, so mWindowFrames must be replaced through followFramesOf before the window
// goes.
struct MainTraitement::WindowFrames : MultiFrameTimer
{
    WindowFrames (juce::Component& window, MainTraitement& c) : MultiFrameTimer (window), controller (c) {}
    void timerCallback (int timerId) override { controller.timerCallback (timerId); }
    MainTraitement& controller;
};

// An id runs on the window's timer while a window is followed and on the controller's own timer
// otherwise. followFramesOf stops both ids before it switches, so that no id ticks on two timers.
void MainTraitement::startSupervision (int timerId, int periodMs)
{
    if (mWindowFrames != nullptr)
        mWindowFrames->startTimer (timerId, periodMs);
    else
        startTimer (timerId, periodMs);
}

void MainTraitement::stopSupervision (int timerId)
{
    if (mWindowFrames != nullptr)
        mWindowFrames->stopTimer (timerId);
    // Stopped as well when a window is followed, which also ends a tick that was started on the
    // controller's own timer.
    stopTimer (timerId);
}

// Moves the running ticks to another timer source and keeps their periods. The periods are read
// and the ids stopped before mWindowFrames changes, because afterwards the old source can no
// longer be asked. After start the periods are 500 and 1000 and both restart on the new source;
// before start they are 0 and nothing is started. A null window returns the ticks to the
// controller's own timer.
void MainTraitement::followFramesOf (juce::Component* window)
{
    constexpr int ticks = 2;
    std::array<int, ticks> periods {};
    for (int id = 0; id < ticks; ++id)
    {
        periods[(size_t) id] = mWindowFrames != nullptr ? mWindowFrames->getTimerInterval (id) : getTimerInterval (id);
        stopSupervision (id);
    }
    mWindowFrames = window != nullptr ? std::make_unique<WindowFrames> (*window, *this) : nullptr;
    for (int id = 0; id < ticks; ++id)
        if (periods[(size_t) id] > 0)
            startSupervision (id, periods[(size_t) id]);
}

bool MainTraitement::hasUserStoreFile() const
{
    return mFolders.userStoreFile.existsAsFile();
}

// Takes the remembered user into the account form and the global login, and returns true only
// then. When just an e-mail is remembered, that e-mail alone goes into the form and the result is
// false; any other result leaves form and login untouched.
bool MainTraitement::loadStoredLogin()
{
    UserInfos infos;
    auto* store = UserStore::getInstance();
    const int result = store->getCurrentUser (infos);
    if (result == StoreRememberedEmailOnly)
    {
        // Without its password the account is not signed in; the sign-in
        // window still offers the e-mail.
        mAccountForm.Email = store->getDefaultEmail();
        return false;
    }
    if (result != StoreUserCopied && result != StoreRememberedUserSelected)
        return false;

    const auto password = userstorefile::decodePassword (infos.Password, UserStore::getPasswordKey());
    mAccountForm.FirstName = infos.FirstName;
    mAccountForm.LastName = infos.LastName;
    mAccountForm.Email = infos.Email;
    mAccountForm.BirthDay = infos.BirthDay;
    mAccountForm.BirthMonth = infos.BirthMonth;
    mAccountForm.BirthYear = infos.BirthYear;
    mAccountForm.Country = infos.Country;
    mAccountForm.Password = password;
    mAccountUserId = juce::String (infos.ID);

    // The same login again for the worker threads, which read these guarded strings.
    gUserLogin = infos.Email;
    gUserPassword = password;
    gEncryptedPassword = encryptPassword (password);
    return true;
}

//==============================================================================
void MainTraitement::addListener (Listener* listener)
{
    // A null listener is ignored, and one that is already listed is not added again, so a
    // notification does not reach it twice.
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl (mListenerLock);
    mListeners.addIfNotAlreadyThere (listener);
}

void MainTraitement::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (mListenerLock);
    mListeners.removeFirstMatchingValue (listener);
}

MainTraitement::Listener* MainTraitement::getListener (int index) const
{
    const juce::ScopedLock sl (mListenerLock);
    // The list can shrink between getNumListeners and this call, as the lock is released in
    // between; an index that has become too large gives null, which notifyListeners skips.
    return juce::isPositiveAndBelow (index, mListeners.size()) ? mListeners.getUnchecked (index) : nullptr;
}

int MainTraitement::getNumListeners() const
{
    const juce::ScopedLock sl (mListenerLock);
    return mListeners.size();
}

void MainTraitement::notifyListeners()
{
    // Last registered first, without the lock, so a listener may leave from inside.
    for (int i = getNumListeners() - 1; i >= 0; --i)
        if (auto* l = getListener (i))
            l->deviceLinkReset();
}

//==============================================================================
juce::String MainTraitement::getDeviceModelName (int deviceType)
{
    // An empty name marks a type without a model: getDeviceTitle then leaves out the separator,
    // and rememberIdentifiedType refuses to store the type.
    switch (deviceType)
    {
    case DeviceTypeRX310: return "RX-310";
    case DeviceTypePX606: return "PX-606";
    case DeviceTypeLumo: return "Lumo";
    case DeviceTypeKVD: return "K.V.D.";
    case DeviceTypeZendra: return "Zendra";
    default: return {};
    }
}

juce::String MainTraitement::getDeviceModelName() const
{
    return getDeviceModelName (mDeviceType);
}

// An RX-310 called "Stage" gives "Brevion RX-310 - Stage", the same name without a known model
// "Brevion Stage", and with neither part the title is just "Brevion".
juce::String MainTraitement::getDeviceTitle (int deviceType, const juce::String& deviceName)
{
    // A part not known leaves no separator behind.
    juce::String title ("Brevion");
    const auto model = getDeviceModelName (deviceType);
    if (model.isNotEmpty())
        title << " " << model;
    if (deviceName.isNotEmpty())
        title << (model.isNotEmpty() ? " - " : " ") << deviceName;
    return title;
}

juce::String MainTraitement::getDeviceTitle() const
{
    return getDeviceTitle (shownDeviceType(), mDeviceName.get());
}

int MainTraitement::identifiedType (const juce::String& serial) const
{
    const std::lock_guard<std::mutex> lock (mIdentifiedTypesLock);
    const auto found = mIdentifiedTypes.find (serial);
    return found != mIdentifiedTypes.end() ? found->second : DeviceTypeNone;
}

void MainTraitement::rememberIdentifiedType (const juce::String& serial, int deviceType)
{
    if (serial.isEmpty() || getDeviceModelName (deviceType).isEmpty())
        return;
    const std::lock_guard<std::mutex> lock (mIdentifiedTypesLock);
    mIdentifiedTypes[serial] = deviceType;
}

// A type remembered for the current serial outranks mDeviceType. resetDeviceData empties the
// serial but leaves the remembered types, so the entry applies again as soon as the same unit
// gives its serial.
int MainTraitement::shownDeviceType() const
{
    const int identified = identifiedType (mSerialNumber.get());
    return identified != DeviceTypeNone ? identified : mDeviceType.load();
}

void MainTraitement::setLastCabinetListText (int kind, const juce::String& text)
{
    // Filled up to three entries first, because set appends when the index lies past the end: on
    // an empty list, kind 2 would land at position 0.
    while (mLastCabinetListTexts.size() < 3)
        mLastCabinetListTexts.add ({});
    mLastCabinetListTexts.set (kind, text);
}

void MainTraitement::clearLastCabinetListTexts()
{
    mLastCabinetListTexts.clearQuick();
    for (int i = 0; i < 3; ++i)
        mLastCabinetListTexts.add ({});
}

void MainTraitement::setFactoryCabinetList (int deviceType, const juce::StringArray& names)
{
    if (juce::isPositiveAndBelow (deviceType, (int) mFactoryCabinetLists.size()))
        mFactoryCabinetLists[(size_t) deviceType] = names;
}

// Returns the per-device state to unknown while keeping what belongs to the computer or is still
// owed to a unit. The store visit is settled near the start, and type, serial and name are cleared
// at the end, so the steps in between still run with the old identity in place. The constructor
// calls it too, before any folder is set.
void MainTraitement::resetDeviceData()
{
    // First: from now on the running link's reports no longer reach the data.
    ++mDeviceDataGeneration;
    // What was kept for the device's store visit and its channels' previews
    // stays with it (see keepFor). The store page goes: what its visit has
    // not paid (a cabinet on its way included) is owed to the unit once its
    // link is back; a cabinet that could not be read is not.
    followStoreCabinet();
    judgeHandedLeave (true);
    auto& visit = mKept.visit;
    using Step = StoreVisit::Step;
    if (visit.cabinet == Step::underWay || (visit.cabinet == Step::failed && visit.cabinetRetry))
    {
        visit.cabinet = Step::owed;
        visit.cabinetTransfer = 0;
    }
    else if (visit.cabinet == Step::failed)
        visit.cabinet = Step::none;
    forgetPaidVisit();
    mVendoryModeDelay.cancel();
    mStoreLeaveWaitSince = 0;
    mVendoryMode = false;
    mVendoryActive = false;
    mStoreSourceReturn = {};
    mCabinetCheckPending = true;
    mFoldersChanged = false;
    mUpdateCheckRequested = false;
    mDeviceValue119 = 0;
    // Open views go back to the device's own presets.
    mDeviceStateReset = true;

    // The computer's cabinets do not change with the device: the table keeps
    // what the last listing found (a listing still running refills it).
    restoreComputerCabinetTable();
    mNumUserImpulseFiles = 0;
    mUserImpulseFiles.clear();

    mLumoParameterReceived = false;
    // With these flags down, a table kept from the previous unit does not count as received from
    // the next one.
    for (auto& received : mMemoryTableReceived)
        received = false;
    mPresetNamesComplete = false;

    onlineThreads().filter.reset (true);

    for (auto& name : mPresetNames)
        name = juce::String();

    // -1 marks a value not received yet. setParameterMirror clamps to 0 or more, so a value stored
    // that way cannot be mistaken for it.
    gSetupValues.fill (-1);
    gParameterMirror.fill (-1, false);

    // Shown cabinet tables empty; their receive records read as not sent.
    // Shown impulse banks erased; their receive buffer empty.
    auto resetCabinetTable = [] (auto& table)
    {
        using Table = std::remove_cvref_t<decltype (*table.snapshot())>;
        // One lambda serves both families: the slot count and the record layout come from the type
        // of the table's own snapshot.
        Table incoming;
        for (int s = 0; s < Table::slots; ++s)
            incoming.record (s)[MemoryTables::layoutByte] = MemoryTables::layoutNotSent;
        table.reset (Table(), incoming);
    };
    resetCabinetTable (mRXCabinetSlots);
    resetCabinetTable (mLumoCabinetSlots);

    UserImpulseTable erased;
    erased.bytes.fill (MemoryTables::stateErased);
    mUserImpulseSlots.reset (erased, UserImpulseTable());

    mPresetNamesChanged = false;
    mParametersChanged = false;
    // presetRules ignores preset numbers while this is false, so it has to be true for the next
    // unit's current preset to be taken up.
    mDevicePresetSelected = true;
    mPresetListChanged = true;

    mDeviceType = DeviceTypeNone;
    mSerialNumber = juce::String();
    mFirmwareVersionMajor = DeviceIdentity::unknown;
    mFirmwareVersionMinor = DeviceIdentity::unknown;
    mDeviceIdByte2 = DeviceIdentity::unknown;
    mDeviceIdByte3 = DeviceIdentity::unknown;
    mDeviceName = juce::String();
    mDeviceSeen = false;
    mDeviceMode = 0;
    mDeviceIdByte15 = 0;
    mMigrationStep = 0;
}

//==============================================================================
void MainTraitement::loadConfiguration()
{
    // Built-in values come first and the file then replaces just those it holds, so an absent or
    // unusable entry needs no handling of its own.
    mUpdateAlert = true;
    mFactoryPresetsFolder = mFolders.kestrune.getChildFile ("Factory Brevion Lumo");
    mPresetFolder = mFolders.kestrune.getChildFile ("Presets");
    mUserImpulsesFolder = mFolders.kestrune.getChildFile ("Impulses");
    onlineThreads().filter.setUserFolder (mUserImpulsesFolder.getFullPathName());
    mBinariesFolder = mFolders.kestrune.getChildFile ("Binaries");

    // Settings of the older edition move over (replacing the file in one step).
    const auto olderFile = mFolders.kestrune.getChildFile ("Brevion Remote").getChildFile ("Remote.cfg");
    // After a successful move the older file no longer exists, so later starts skip this block.
    // When the move fails the file stays and is tried again at the next start.
    if (olderFile.existsAsFile())
    {
        if (std::rename (olderFile.getFullPathName().toRawUTF8(), mFolders.configFile.getFullPathName().toRawUTF8())
            == 0)
            makeFilePrivate (mFolders.configFile);
        else
            gDebugLog.logMessage ("Error moving %s", olderFile.getFullPathName().toRawUTF8());
    }

    mGUISize = 0.75f;

    if (mFolders.configFile.existsAsFile())
    {
        // A file that does not parse leaves the defaults in place and is not written to here;
        // saveConfiguration deals with it at the next save.
        if (auto root = parseUntrustedXml (mFolders.configFile.loadFileAsString()))
        {
            mPresetFolder = readFolder (*root, "PresetFolder", mPresetFolder);
            const auto userFolder = readFolder (*root, "UserImpulses", mUserImpulsesFolder);
            // The filter was given the default folder above and is told again only when the file
            // names a different one.
            if (userFolder != mUserImpulsesFolder)
            {
                mUserImpulsesFolder = userFolder;
                onlineThreads().filter.setUserFolder (mUserImpulsesFolder.getFullPathName());
            }
            if (findChildIgnoringCase (*root, "Advanced") != nullptr)
                mAdvancedMode = true;
            if (auto* e = findChildIgnoringCase (*root, "UpdateAlert"))
                mUpdateAlert = e->getIntAttribute ("value", 0) != 0;
            if (auto* e = findChildIgnoringCase (*root, "GUISize"))
            {
                const auto size = (float) untrustedDoubleAttribute (*e, "value");
                // The exact comparison works because 0.5, 0.75 and 1 have exact binary forms. Any
                // other number, 0.8 for example, gives 0.5, whereas a file without the element
                // keeps 0.75.
                mGUISize = (size == 0.5f || size == 0.75f || size == 1.0f) ? size : 0.5f;
            }
            mShowWelcomeMemoryManager = readFlag (*root, "ShowWelcomeMemoryManagerWindow", mShowWelcomeMemoryManager);
            mShowWelcomePresetManager = readFlag (*root, "ShowWelcomePresetManagerWindow", mShowWelcomePresetManager);
            mShowWelcomeVendory = readFlag (*root, "ShowWelcomeVendoryWindow", mShowWelcomeVendory);
            mShowConvertPreset = readFlag (*root, "ShowConvertPreset", mShowConvertPreset);
            // Account keys are settings: absent, the built-in values stay.
            if (auto* e = findChildIgnoringCase (*root, "StorePasswordKey"))
                account::setPasswordKey (e->getStringAttribute ("value"));
            if (auto* e = findChildIgnoringCase (*root, "AccountPublicKey"))
                account::setEnvelopePublicKey (e->getAllSubText());
            mUnfinishedFirmware = readUnfinishedFirmware (*root);
        }
    }
    else
    {
        // Runs before the folders below are created. A folder that does not exist yet is left out
        // of the file, and the next start falls back to the same default for it.
        saveConfiguration();
    }

    for (const auto& folder : { mBinariesFolder, mUserImpulsesFolder, mPresetFolder })
    {
        if (folder.isDirectory())
            continue;
        const auto result = createPrivateDirectory (folder);
        if (result.failed())
            gDebugLog.logMessage ("Error creating %s %s", folder.getFullPathName().toRawUTF8(),
                                  result.getErrorMessage().toRawUTF8());
    }

    mCurrentPresetFolder = mPresetFolder;
}

// Parses the present file and changes only the elements named here, so others survive a save.
// StorePasswordKey and AccountPublicKey depend on this: loadConfiguration reads them, but nothing
// here writes them.
void MainTraitement::saveConfiguration()
{
    std::unique_ptr<juce::XmlElement> root;
    if (mFolders.configFile.existsAsFile())
    {
        root = parseUntrustedXml (mFolders.configFile.loadFileAsString());
        if (root == nullptr)
        {
            // Keep the unreadable file for the user instead of writing over it unseen.
            const auto aside = mFolders.configFile.getSiblingFile (mFolders.configFile.getFileName() + ".bad");
            // The name is fixed, so a later unreadable file takes the place of an earlier copy.
            mFolders.configFile.copyFileTo (aside);
            gDebugLog.logMessage ("Unreadable configuration kept as %s", aside.getFullPathName().toRawUTF8());
        }
    }
    // Reached both without a file and with one that could not be parsed; either way the settings
    // in memory fill a fresh root.
    if (root == nullptr)
    {
        root = std::make_unique<juce::XmlElement> ("Remote");
        root->setAttribute ("Version", 2);
    }

    if (mAdvancedMode)
        childForWriting (*root, "Advanced");
    childForWriting (*root, "UpdateAlert").setAttribute ("value", mUpdateAlert ? 1 : 0);
    childForWriting (*root, "GUISize").setAttribute ("value", (double) mGUISize);
    // A folder that is missing at this moment is not written, and the file keeps its earlier entry
    // for it.
    if (mPresetFolder.isDirectory())
        childForWriting (*root, "PresetFolder").setAttribute ("Path", mPresetFolder.getFullPathName());
    // Written but not read back: loadConfiguration leaves this folder where the constructor put
    // it.
    if (mFactoryImpulsesFolder.isDirectory())
        childForWriting (*root, "FactoryImpulses").setAttribute ("Path", mFactoryImpulsesFolder.getFullPathName());
    if (mUserImpulsesFolder.isDirectory())
        childForWriting (*root, "UserImpulses").setAttribute ("Path", mUserImpulsesFolder.getFullPathName());
    childForWriting (*root, "ShowWelcomeMemoryManagerWindow").setAttribute ("value", mShowWelcomeMemoryManager ? 1 : 0);
    childForWriting (*root, "ShowWelcomePresetManagerWindow").setAttribute ("value", mShowWelcomePresetManager ? 1 : 0);
    childForWriting (*root, "ShowWelcomeVendoryWindow").setAttribute ("value", mShowWelcomeVendory ? 1 : 0);
    childForWriting (*root, "ShowConvertPreset").setAttribute ("value", mShowConvertPreset ? 1 : 0);
    writeUnfinishedFirmware (*root, mUnfinishedFirmware.get());

    const auto text = root->toString (juce::XmlElement::TextFormat());
    if (! replaceFileContent (mFolders.configFile, text))
        gDebugLog.logMessage ("Error saving %s", mFolders.configFile.getFullPathName().toRawUTF8());
}

bool MainTraitement::firmwareUpdateUnfinished (const juce::String& serial) const
{
    return serial.isNotEmpty() && mUnfinishedFirmware.get().count (serial) > 0;
}

// Stores an entry without a version, also over one that has a version: a unit noted as having
// taken 3.30 whole goes back to plain unfinished. An empty serial is ignored, since it could not
// be matched to a unit later.
void MainTraitement::noteFirmwareUnfinished (const juce::String& serial)
{
    if (serial.isNotEmpty())
        editUnfinishedFirmware ([&serial] (UnfinishedFirmwareUpdates& updates)
                                { return keepUpdate (updates, serial, {}); });
}

// Adds the version to the unit's entry, or creates the entry if there is none.
// firmwareRunsNormally later compares this version with the one the unit reports.
void MainTraitement::noteFirmwareSent (const juce::String& serial, int major, int minor)
{
    const UnfinishedFirmware sent { major, minor };
    if (serial.isNotEmpty())
        editUnfinishedFirmware ([&] (UnfinishedFirmwareUpdates& updates)
                                { return keepUpdate (updates, serial, sent); });
}

void MainTraitement::forgetUnfinishedFirmware (const juce::String& serial)
{
    editUnfinishedFirmware ([&serial] (UnfinishedFirmwareUpdates& updates) { return updates.erase (serial) > 0; });
}

void MainTraitement::firmwareRunsNormally (const juce::String& serial, int major, int minor)
{
    editUnfinishedFirmware (
        [&] (UnfinishedFirmwareUpdates& updates)
        {
            const auto kept = updates.find (serial);
            if (kept == updates.end())
                return false;
            const auto& update = kept->second;
            // With 3.30 noted as sent, a unit that reports 3.20 keeps its entry, and one that
            // reports 3.30 loses it. An entry without a sent version is removed whatever version
            // the unit runs.
            if (update.sent() && (update.sentMajor != major || update.sentMinor != minor))
                return false;
            updates.erase (kept);
            return true;
        });
}

// Applies edit to the guarded map and saves the configuration only if edit reports a change, so
// edit must return true exactly when it altered something. The save waits until update has
// returned, because saveConfiguration reads the same guarded map through get. Off the message
// thread the save is posted there, which keeps these saves from rewriting the file on two threads
// at once.
void MainTraitement::editUnfinishedFirmware (const std::function<bool (UnfinishedFirmwareUpdates&)>& edit)
{
    bool changed = false;
    mUnfinishedFirmware.update ([&] (UnfinishedFirmwareUpdates& updates) { changed = edit (updates); });
    if (! changed)
        return;
    // The receive thread forgets an update when its unit runs normally.
    if (juce::MessageManager::existsAndIsCurrentThread())
        saveConfiguration();
    else
        postToMessageThread ([] (MainTraitement& c) { c.saveConfiguration(); });
}

//==============================================================================
ParameterValue MainTraitement::getParameterMirror (int parameter, int channel)
{
    // entryOf turns parameter and channel into one mirror index; getParameterMirrorAt takes such
    // an index directly.
    return gParameterMirror.get (rx::entryOf (parameter, channel));
}

ParameterValue MainTraitement::getParameterMirrorAt (int index)
{
    return gParameterMirror.get (index);
}

void MainTraitement::clearParameterChanged (int index, const ParameterValue& seen)
{
    gParameterMirror.clearChanged (index, seen);
}

int MainTraitement::clampParameterValue (int index, int value)
{
    const auto* self = getInstance();
    // Without a controller the type counts as none, so the default maximum limits the value.
    const int type = self != nullptr ? self->mDeviceType.load() : DeviceTypeNone;

    // Indexes outside the mirror (and other device types) keep the device's default maximum.
    int maximum = lumoparam::defaultDeviceMaximum;
    if (juce::isPositiveAndBelow (index, ParameterTable::size))
    {
        if (isLumoFamily (type))
            maximum = lumoMaxima[(size_t) index];
        else if (isRXFamily (type))
            maximum = rxMaxima[(size_t) index];
    }

    // The lower bound is applied last, so the result is never negative: -5 becomes 0, and a value
    // above the maximum becomes the maximum.
    return juce::jmax (0, juce::jmin (value, maximum));
}

void MainTraitement::setParameterMirror (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, ParameterTable::size))
        return;

    const int v = clampParameterValue (index, value);
    // Runs before the new value is stored, so inside presetRules the mirror still has the earlier
    // value at this index and v is the only source of the new one. v is already clamped, as is
    // what the mirror then receives.
    if (auto* self = getInstance())
        self->presetRules (index, v);
    gParameterMirror.set (index, v, true);
}

bool MainTraitement::presetNameKnown (int slot) const
{
    // A slot without a name is known as such once the whole dump is in: a
    // device playing one is opened all the same.
    return getPresetName (slot).isNotEmpty() || mPresetNamesComplete;
}

// Handles the two ways a Lumo unit tells which preset it plays. An edited sound has SetupPreset
// equal to currentSoundSlot and its origin in SetupPresetSource; its arcade state comes from the
// live ArcadeMode value. An unedited preset arrives as SetupPreset itself, and its arcade state
// comes from mPresetArcade for that slot. Other families, and any time mDevicePresetSelected is
// false, change nothing.
void MainTraitement::presetRules (int index, int v)
{
    if (! isLumoFamily (mDeviceType) || ! mDevicePresetSelected)
        return;
    constexpr int storedPresets = lumoparam::currentSoundSlot;
    // SetupPreset must already be in the mirror as currentSoundSlot when the source arrives; a
    // source that comes while the mirror still holds a stored slot has no effect. The range test
    // keeps out currentSoundSlot itself, which is one past the last stored preset.
    if (index == lumoparam::SetupPresetSource && juce::isPositiveAndBelow (v, storedPresets) && presetNameKnown (v)
        && gParameterMirror.get (lumoparam::SetupPreset).value == lumoparam::currentSoundSlot)
    {
        mPresetListChanged = true;
        mPresetModeKnown = true;
        mParametersChanged = true;
        const bool arcade = gParameterMirror.get (lumoparam::ArcadeMode).value != 0;
        mEditorArcadeMode = arcade;
        mArcadePreset = arcade;
    }
    else if (index == lumoparam::SetupPreset && juce::isPositiveAndBelow (v, storedPresets) && presetNameKnown (v))
    {
        mPresetListChanged = true;
        mPresetModeKnown = true;
        mArcadePreset = mPresetArcade[(size_t) v].load() != 0;
    }
}

void MainTraitement::presetNamesCompleted()
{
    // Set before presetRules is called below, because presetNameKnown accepts a slot without a
    // name only from here on.
    mPresetNamesComplete = true;
    // A current preset without a name came before it counted as known: take it
    // now. A named one was taken when it came.
    const int preset = gParameterMirror.get (lumoparam::SetupPreset).value;
    // For an edited sound the slot is taken from SetupPresetSource and the rules are replayed
    // under that index, otherwise both come from SetupPreset. If the unit has not sent them yet,
    // the mirror still holds -1, the range test fails and nothing is replayed.
    const bool edited = preset == lumoparam::currentSoundSlot;
    const int slot = edited ? gParameterMirror.get (lumoparam::SetupPresetSource).value : preset;
    if (juce::isPositiveAndBelow (slot, lumoparam::currentSoundSlot) && getPresetName (slot).isEmpty())
        presetRules (edited ? lumoparam::SetupPresetSource : lumoparam::SetupPreset, slot);
}

// Stores the value as it comes, without the clamp and the preset rules that setParameterMirror
// applies; an index outside the table is ignored.
void MainTraitement::setStoredPresetValue (int index, int value)
{
    if (juce::isPositiveAndBelow (index, ParameterTable::size))
        gStoredPresetValues.set (index, value, true);
}

// -1 stands for an index outside the table as well as for an entry that resetDeviceData has
// cleared, so callers have to treat it as unknown.
int MainTraitement::getSetupValue (int index)
{
    return juce::isPositiveAndBelow (index, SetupTable::size) ? gSetupValues.get (index) : -1;
}

void MainTraitement::setSetupValue (int index, int value)
{
    if (juce::isPositiveAndBelow (index, SetupTable::size))
        gSetupValues.set (index, value);
}

int MainTraitement::lumoPercentToDevice (int percent)
{
    constexpr int deviceSteps = 127;
    const int p = juce::jlimit (0, 100, percent);
    // Rounds to the nearest step: 50 gives 63.5, plus 0.5 is 64, so 64; 1 gives 1.27 and becomes
    // 1; 100 gives exactly 127. The product is an int of at most 12,700, and dividing by 100.0 is
    // what keeps the fraction.
    return (int) std::floor (deviceSteps * p / 100.0 + 0.5);
}

void MainTraitement::sendLumoParameter (int index, int value)
{
    // Percent parameters are converted here, so callers pass 0 to 100 for them and the device's
    // own value for the rest. Passing an already converted value would scale it twice.
    if (lumoparam::isPercentParameter (index))
        value = lumoPercentToDevice (value);
    // Noted before the value is sent, so the note is in place by the time the device can answer.
    if (auto* controller = getInstance())
        controller->noteOwnChange (index);
    // Loaded once into a local, so the pointer that is tested is also the one called, even if
    // another thread changes it in between. Without a sender the value is dropped.
    if (auto sender = sParameterSender.load())
        sender (index, value);
}

// Empty text can mean a slot without a name, a name not received yet or an index outside the
// table; presetNameKnown tells the first two apart.
juce::String MainTraitement::getPresetName (int index) const
{
    return juce::isPositiveAndBelow (index, (int) mPresetNames.size()) ? mPresetNames[(size_t) index].get()
                                                                       : juce::String();
}

void MainTraitement::setPresetName (int index, const juce::String& name)
{
    if (juce::isPositiveAndBelow (index, (int) mPresetNames.size()))
        mPresetNames[(size_t) index] = name;
}

// Clears the names alone: unlike resetDeviceData, it leaves mPresetNamesComplete as it is.
void MainTraitement::clearPresetNames()
{
    for (auto& name : mPresetNames)
        name = juce::String();
}

//==============================================================================
