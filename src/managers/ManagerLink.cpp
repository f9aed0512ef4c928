/*
 * Passes the manager pages' requests to the link threads and the controller. The current thread is
 * looked up at each call and not kept, so a request made while there is none is simply dropped.
 */
#include "managers/ManagerLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"

namespace managerlink
{
USBThread* sender()
{
    return linkthreads::currentSendThread();
}

USBThreadR* receiver()
{
    return linkthreads::currentReceiveThread();
}

void clearOperationDone()
{
    MainTraitement::clearOperationDone();
}

void refreshLists()
{
    if (auto* s = sender())
        s->queueMessage ({ (uint8_t) MsgRefreshLists });
}

void markOperationDone()
{
    if (MainTraitement::getInstance() == nullptr)
        return;
    // This raises the flag directly on the receive thread's object.
    if (auto* r = receiver())
        r->mOperationDone = true;
}

void resetProgress (bool receiveSide)
{
    if (receiveSide)
        MainTraitement::resetOperationProgress();
    else
        MainTraitement::resetTransferProgress();
}
} // namespace managerlink
