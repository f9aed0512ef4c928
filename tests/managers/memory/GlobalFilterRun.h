#pragma once

#include "controller/MainTraitement.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "online/account/FilterThread.h"
#include "online/OnlineGlobals.h"
#include "support/TestEnvironment.h"

namespace rx310test
{
// One full pass of the global cabinet filter over the controller's Lumo
// cabinet table and the computer's listing, as the controller starts it once
// its sources are in; true when the pass has been published.
inline bool runGlobalCabinetFilter (MainTraitement& c)
{
    gFilterThread.setDeviceCabinets (c.lumoCabinetTable().snapshot()->data(), memmgr::lumoCabinetSlots);
    gFilterThread.setComputerCabinets (gCxrListThread.getCabinets());
    const auto before = gFilterThread.getSnapshot()->mPassNumber;
    gFilterThread.startFiltering (0);
    return pumpUntil (
        [before] { return gFilterThread.mState == 2 && gFilterThread.getSnapshot()->mPassNumber != before; }, 5000);
}
} // namespace rx310test
