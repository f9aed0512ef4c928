#pragma once

#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"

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

// Makes a 64-byte report of the given leading bytes.
USBReport report (std::initializer_list<int> bytes);
} // namespace rx310test
