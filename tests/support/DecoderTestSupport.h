#pragma once

#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "support/SimulatedDevice.h"

#include <vector>

namespace rx310test
{
// A send thread that sends nothing: what the receive side deposits stays in
// its mailbox for the test to take.
class RecordingSendThread : public USBThread
{
public:
    ~RecordingSendThread() override;
    void run() override;

    // Whether an acknowledgement is pending (taken with it).
    bool takeAcknowledgement();
    // The queued device messages, in the mailbox's order (taken with them).
    std::vector<std::vector<uint8_t>> takeQueuedMessages();
};

// The receive side's decoding without its thread.
class DecoderUnderTest : public USBThreadR
{
public:
    void run() override {}
};

// Makes new send threads recording ones and returns a fresh current one;
// removeRecordingSendThread stops the link threads and restores the program's own.
RecordingSendThread* installRecordingSendThread();
void removeRecordingSendThread();
} // namespace rx310test
