/*
 * Passes the memory managers' requests to the link's send thread and gathers the state their pages
 * poll. The sender and receiver are fetched anew in each call and tested, so a request made
 * without them is dropped. A write takes three calls in order: buildImage(), sendImage() with the
 * result, then transferEnd() with the identity that came back.
 */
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

// The values are read one after another, not as one moment's state. Without a receiver the five
// table times stay 0.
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

// A failed build gives a null pointer, not an empty block.
std::shared_ptr<const juce::MemoryBlock> buildImage (bool rx, const juce::File& file, int table,
                                                     const juce::String& name)
{
    auto* c = MainTraitement::getInstance();
    auto image = std::make_shared<juce::MemoryBlock>();
    if (c == nullptr || ! c->buildSlotImage (rx, file, table, name, *image))
        return {};
    return image;
}

int sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name)
{
    auto* s = sender();
    if (s == nullptr || image.isEmpty())
        return 0;
    // The done flag is cleared before the send, or the end of an earlier operation could be taken
    // for the end of this one.
    MainTraitement::clearOperationDone();
    return s->sendMemoryBlock (table == 0 ? cabinetKind : userImpulseKind, image, table, slot, name);
}

// Identity 0 stands for a transfer that was not started and counts as not reached.
TransferEnd transferEnd (int transfer)
{
    auto* s = sender();
    if (s == nullptr || transfer == 0)
        return TransferEnd::notReached;
    const auto outcome = s->transfer().outcome (transfer);
    if (outcome.end == TransferState::Outcome::End::running)
        return TransferEnd::running;
    // An answered last frame counts as reached even when the transfer did not end as delivered.
    return outcome.end == TransferState::Outcome::End::delivered || outcome.lastFrameAnswered ? TransferEnd::reached
                                                                                              : TransferEnd::notReached;
}
} // namespace memlink
