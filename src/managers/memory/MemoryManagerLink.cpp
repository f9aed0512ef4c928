#include "managers/memory/MemoryManagerLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "managers/ManagerLink.h"
#include "model/USBProtocol.h"

namespace memlink
{
using managerlink::receiver;
using managerlink::sender;

namespace
{
// Transfer kinds of the controller's uploads.
constexpr int userImpulseKind = 6;
constexpr int cabinetKind = 5;
} // namespace

Flags readFlags()
{
    Flags f;
    if (auto* r = receiver())
        for (int t = 0; t < 5; ++t)
            f.tableTime[t] = r->mTableReceivedTime[(size_t) t].load();
    f.operationDone = MainTraitement::isOperationDone();
    f.receiveProgress = MainTraitement::getOperationProgress();
    f.transferBusy = MainTraitement::isTransferBusy();
    f.transferFailed = MainTraitement::hasTransferFailed();
    f.sendProgress = MainTraitement::getTransferProgress();
    if (auto* s = sender())
        f.writeFailures = s->writeFailures();
    return f;
}

void eraseSlot (int slot, int table)
{
    if (auto* s = sender())
        s->eraseMemorySlot (slot, table);
}

void moveSlot (int from, int to, int table)
{
    if (auto* s = sender())
        s->moveMemorySlot (from, to, table);
}

void requestTable (int table)
{
    if (auto* s = sender())
        s->queueMessage ({ (uint8_t) MsgReadMemory, (uint8_t) table });
}

bool sendFile (bool rx, const juce::File& file, int table, int slot, const juce::String& name)
{
    auto* c = MainTraitement::getInstance();
    if (c == nullptr)
        return false;
    if (table != 0)
        return rx ? c->sendRXUserImpulse (userImpulseKind, file.getFullPathName(), table, slot, name, false)
                  : c->sendLumoUserImpulse (userImpulseKind, file.getFullPathName(), table, slot, name, false);
    return rx ? c->sendRXCabinetToSlot (cabinetKind, file, table, slot, name, false)
              : c->sendLumoCabinetToSlot (file, table, slot, name);
}

bool fileReads (bool rx, const juce::File& file, int table, const juce::String& name)
{
    auto* c = MainTraitement::getInstance();
    juce::MemoryBlock image;
    return c != nullptr && c->buildSlotImage (rx, file, table, name, image);
}
} // namespace memlink
