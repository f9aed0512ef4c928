// Device link: the controller's getters of the link threads.
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"

USBThread* MainTraitement::getUSBThread (bool recreate) { return linkthreads::getSendThread (recreate); }

USBThreadR* MainTraitement::getUSBThreadR (bool recreate) { return linkthreads::getReceiveThread (recreate); }

USBList* MainTraitement::getUSBList() { return linkthreads::getListThread(); }
