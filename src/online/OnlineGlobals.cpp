/*
 * Constructs the online threads in this order and destroys them reversed.
 */
#include "online/OnlineGlobals.h"

CxrListThread gCxrListThread;
InternetInfosThread gInternetInfosThread;
DownloadUpdateThread gDownloadUpdateThread;
