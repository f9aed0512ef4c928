/*
 * Connects the firmware pages' link interface to the running program. Each call looks up the
 * current send thread, receive thread or controller again and keeps nothing between calls, so a
 * thread replaced during a transfer is picked up by the next call.
 */
#include "setup/FirmwareLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"

namespace
{
class ProgramFirmwareLink : public FirmwareLink
{
public:
    bool linkUp() override
    {
        // Needs both directions: a send thread alone could not bring back the device's answers.
        auto* out = linkthreads::currentSendThread();
        auto* in = linkthreads::currentReceiveThread();
        return out != nullptr && in != nullptr && out->mConnected && in->mConnected;
    }

    int startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name,
                       const std::vector<uint8_t>& lead) override
    {
        auto* out = linkthreads::currentSendThread();
        // With no send thread the result is 0, the interface's sign that the block was not taken.
        return out != nullptr ? out->sendMemoryBlock (kind, data, 0, 0, name, lead) : 0;
    }

    // A send thread that replaced the one of the start still tells how it ended.
    Outcome outcome (int transfer) override
    {
        auto* out = linkthreads::currentSendThread();
        return out != nullptr ? out->transfer().outcome (transfer) : Outcome {};
    }

    double sendProgress() override { return MainTraitement::getTransferProgress(); }
    double deviceProgress() override { return MainTraitement::getOperationProgress(); }

    void resetProgress() override
    {
        MainTraitement::resetTransferProgress();
        MainTraitement::resetOperationProgress();
    }

    void noteActivity() override
    {
        if (auto* c = MainTraitement::getInstance())
            c->setConnectTime (juce::Time::currentTimeMillis());
    }
};
} // namespace

FirmwareLink& FirmwareLink::program()
{
    // Built on the first call and shared by later ones; it holds no data.
    static ProgramFirmwareLink link;
    return link;
}
