#include "online/OnlineThreads.h"

OnlineThreads::~OnlineThreads()
{
    juce::Thread* threads[] = { &connect, &filter, &downloadUpdate, &internetInfos, &cxrList };
    for (auto* thread : threads)
        thread->stopThread (5000);
}
