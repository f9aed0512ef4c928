/*
 * Replaces the link's send thread with one that only idles, so messages left in its mailbox stay
 * there until a test takes them. Install it before decoding and remove it afterwards, since the
 * factory is shared by the whole program.
 */
#include "support/DecoderTestSupport.h"

#include "devicelink/LinkThreads.h"

namespace rx310test
{
RecordingSendThread::~RecordingSendThread()
{
    // The thread must end here, before the base destructor runs, because run() belongs to this
    // class; -1 waits without a time limit.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void RecordingSendThread::run()
{
    while (! threadShouldExit() && ! mStopRequested)
        wait (5);
}

bool RecordingSendThread::takeAcknowledgement()
{
    beginParameters();
    return takeParameter (126) == 6;
}

std::vector<std::vector<uint8_t>> RecordingSendThread::takeQueuedMessages()
{
    std::array<Message, numSlots> taken {};
    const int n = takeMessages (taken);
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back (taken[(size_t) i].bytes.begin(), taken[(size_t) i].bytes.begin() + taken[(size_t) i].length);
    return out;
}

RecordingSendThread* installRecordingSendThread()
{
    linkthreads::setSendFactory ([] { return std::make_unique<RecordingSendThread>(); });
    return static_cast<RecordingSendThread*> (linkthreads::getSendThread (true));
}

void removeRecordingSendThread()
{
    linkthreads::shutdown();
    linkthreads::setSendFactory (nullptr);
}
} // namespace rx310test
