#pragma once

#include "controller/MainTraitement.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "online/account/FilterThread.h"
#include "online/OnlineThreads.h"
#include "support/TestEnvironment.h"

namespace rx310test
{
// One full pass of the global cabinet filter over the controller's Lumo
// cabinet table and the computer's listing, as the controller starts it once
// its sources are in; true when the pass has been published.
inline bool runGlobalCabinetFilter (MainTraitement& c)
{
    onlineThreads().filter.setDeviceCabinets (c.lumoCabinetTable().snapshot()->data(), memmgr::lumoCabinetSlots);
    onlineThreads().filter.setComputerCabinets (onlineThreads().cxrList.getCabinets());
    const auto before = onlineThreads().filter.getSnapshot()->mPassNumber;
    onlineThreads().filter.startFiltering (0);
    return pumpUntil (
        [before]
        { return onlineThreads().filter.mState == 2 && onlineThreads().filter.getSnapshot()->mPassNumber != before; },
        5000);
}
} // namespace rx310test
