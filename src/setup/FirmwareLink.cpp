#include "setup/FirmwareLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBProtocol.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"

namespace
{
class ProgramFirmwareLink : public FirmwareLink
{
public:
    bool linkUp() override
    {
        auto* out = linkthreads::currentSendThread();
        auto* in = linkthreads::currentReceiveThread();
        return out != nullptr && in != nullptr && out->mConnected && in->mConnected;
    }

    bool startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name) override
    {
        auto* out = linkthreads::currentSendThread();
        return out != nullptr && out->sendMemoryBlock (kind, data, 0, 0, name);
    }

    bool transferRunning() override { return MainTraitement::isTransferBusy(); }
    bool transferFailed() override { return MainTraitement::hasTransferFailed(); }
    double sendProgress() override { return MainTraitement::getTransferProgress(); }
    double deviceProgress() override { return MainTraitement::getOperationProgress(); }

    void resetProgress() override
    {
        MainTraitement::resetTransferProgress();
        MainTraitement::resetOperationProgress();
    }

    void queuePartChange() override
    {
        if (auto* out = linkthreads::currentSendThread())
            out->queueMessage ({ Msg100 });
    }

    void noteActivity() override
    {
        if (auto* c = MainTraitement::getInstance())
            c->mConnectTime = juce::Time::currentTimeMillis();
    }
};
} // namespace

FirmwareLink& FirmwareLink::program()
{
    static ProgramFirmwareLink link;
    return link;
}
