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

    bool transferRunning() override
    {
        auto* out = linkthreads::currentSendThread();
        return out != nullptr && out->mTransferBusy;
    }

    bool transferFailed() override
    {
        auto* out = linkthreads::currentSendThread();
        return out == nullptr || out->mTransferFailed;
    }

    double sendProgress() override
    {
        auto* out = linkthreads::currentSendThread();
        return out != nullptr ? (double) out->mSendProgress.load() : 0.0;
    }

    double deviceProgress() override
    {
        auto* in = linkthreads::currentReceiveThread();
        return in != nullptr ? in->mProgress.load() : 0.0;
    }

    void resetProgress() override
    {
        if (auto* out = linkthreads::currentSendThread())
            out->setSendProgress (0.0f);
        if (auto* in = linkthreads::currentReceiveThread())
            in->setReceiveProgress (0.0f);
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
