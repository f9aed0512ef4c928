#pragma once

#include "online/CxrListThread.h"
#include "online/DownloadUpdateThread.h"
#include "online/InternetInfosThread.h"

// The process-wide online threads; none is started here. The controller
// stops them before the program ends.
extern CxrListThread gCxrListThread;
extern InternetInfosThread gInternetInfosThread;
extern DownloadUpdateThread gDownloadUpdateThread;
