#pragma once

// Stand-in for the account request thread: it sends no request yet.

#include <juce_core/juce_core.h>

class ConnectThread : public juce::Thread
{
public:
    ConnectThread();
    ~ConnectThread() override;

private:
    void run() override {}
};

extern ConnectThread gConnectThread;
