#pragma once

#include <juce_core/juce_core.h>

#include "online/ListenerList.h"

#include <atomic>

enum DownloadItemKind
{
    DownloadItemApplication = 0,
    DownloadItemCabinetFile = 1, // reserved: nothing offers it yet
    DownloadItemFirmware = 2
};

enum DownloadItemStatus
{
    DownloadItemNone = 0,
    DownloadItemToFetch = 1,
    DownloadItemReady = 3,
    DownloadItemFailed = 4,
    DownloadItemDeclined = 5
};

// One downloadable file offered by the update service.
struct DownloadItem
{
    int kind = DownloadItemApplication;
    juce::URL url;
    juce::File file;
    juce::String name;
    juce::String version;
    juce::String description;
    int fileSize = 0;
    int checksum1 = 0;
    int checksum2 = 0;
    int status = DownloadItemNone;
};

// The pair of running byte sums of a file: 0 when computed, 1 when the file
// is empty, missing or unreadable.
int computeFileChecksum (const juce::File& file, int& sum1, int& sum2);

// Number of firmware files of the connected model.
int getNumFirmwareFiles();

// Checks the update service for a newer application and newer firmware for
// the connected model, and downloads them; each step only when requested.
class DownloadUpdateThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void downloadUpdateThreadFinished() = 0;
    };

    DownloadUpdateThread();
    ~DownloadUpdateThread() override;

    void requestApplicationUpdateCheck() { mApplicationCheckRequested = true; }
    void requestFirmwareUpdateCheck() { mFirmwareCheckRequested = true; }
    void requestApplicationDownload() { mApplicationDownloadRequested = true; }
    void requestFirmwareDownload() { mFirmwareDownloadRequested = true; }
    // Has no network step of its own yet; cleared with the others.
    void requestUserCabinetListCheck() { mUserCabinetListCheckRequested = true; }

    DownloadItem getApplicationItem() const;
    DownloadItem getFirmwareItem (int index) const;
    // The update window marks an offer declined (status 5).
    void setApplicationItemStatus (int status);
    void setFirmwareItemStatus (int index, int status);
    // The main window names the newer firmware file it found on the computer.
    void setFirmwareItemVersion (int index, const juce::String& version);

    Listener* getListener (int index) const { return mListeners.get (index); }
    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    void run() override;

    void checkApplicationUpdate();
    void downloadApplicationUpdate();
    void checkFirmwareUpdate();
    void downloadFirmwareFile (int index);
    // The parts of the checks that read the service's reply.
    void applyApplicationReply (const juce::XmlElement* reply);
    void applyFirmwareReply (const juce::XmlElement* reply);

    std::atomic<float> mProgress { 0.0f };

private:
    std::unique_ptr<juce::XmlElement> fetchUpdateReply();
    // Fetches item's file, verified by its checksum pair, into place. True when verified.
    bool fetchVerified (const DownloadItem& item, bool& connected);

    mutable juce::CriticalSection mItemLock;
    DownloadItem mApplicationItem;
    DownloadItem mFirmwareItems[2];
    std::atomic<bool> mApplicationCheckRequested { false };
    std::atomic<bool> mFirmwareCheckRequested { false };
    std::atomic<bool> mApplicationDownloadRequested { false };
    std::atomic<bool> mFirmwareDownloadRequested { false };
    std::atomic<bool> mUserCabinetListCheckRequested { false };
    ListenerList<Listener> mListeners;

    JUCE_DECLARE_NON_COPYABLE (DownloadUpdateThread)
};
