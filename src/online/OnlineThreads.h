#pragma once

#include "online/account/ConnectThread.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/DownloadUpdateThread.h"
#include "online/InternetInfosThread.h"

// The online worker threads of one controller; none is started here. The
// destructor stops every one (bounded wait) before any of them goes, so no
// thread still reads a sibling that is already gone.
struct OnlineThreads
{
    OnlineThreads() = default;
    ~OnlineThreads();

    // Asks every thread to end, then waits for each (bounded): they end side by side.
    void stopAll();

    CxrListThread cxrList;
    InternetInfosThread internetInfos { &cxrList };
    DownloadUpdateThread downloadUpdate;
    FilterThread filter { -1 };
    ConnectThread connect;

    JUCE_DECLARE_NON_COPYABLE (OnlineThreads)
};
