#pragma once

// Placeholder of the account request thread: the account issue replaces it.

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
