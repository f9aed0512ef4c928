#pragma once

#include "catalogue/PreviewDownload.h"
#include "online/DownloadThread.h"

#include <functional>
#include <memory>

class MainTraitement;

namespace catalogue
{
// The preview side of a catalogue page against the controller: its preview
// thread, its last requested name and the cabinet it must load.
class ControllerPreviewPort final : public PreviewDownloadPort
{
public:
    ControllerPreviewPort (MainTraitement& controller, std::function<bool()> checkAccess);

    bool isRunning() const override;
    void askToStop() override;
    double getProgress() const override;
    void setProgress (double progress) override;
    juce::String getRequestedName() const override;
    juce::String getLoadedName() const override;
    void setRequestedName (const juce::String& name) override;
    juce::String cabinetDataRoot() const override;
    void recordPreviewEntry (const CatalogueProduct& product) override;
    void start (const juce::String& address, const juce::String& tag) override;
    bool checkOnlineAccess() override;
    void logFailure (const juce::String& name) override;

private:
    MainTraitement& mController;
    std::function<bool()> mCheckAccess;
};

// Hears the end of each preview download on the download thread and only
// posts it; the page hears it on the message thread while the watcher
// exists. The destructor unregisters, waiting for a callback in progress.
class PreviewWatcher final : private DownloadThread::Listener
{
public:
    using Finished = std::function<void (bool succeeded)>;
    PreviewWatcher (DownloadThread* thread, Finished onFinished);
    ~PreviewWatcher() override;

private:
    void downloadThreadFinished() override;

    struct Token
    {
        PreviewWatcher* owner;
    };
    DownloadThread* mThread;
    Finished mFinished;
    std::shared_ptr<Token> mToken;
};
} // namespace catalogue
