#pragma once

#include "editors/lumo/LumoPageActions.h"

// The arcade page's walk to the store: its button is no toggle, a store page
// already up is asked for again, and an unreachable account server leaves the
// request as it was.
namespace lumo
{
enum class ArcadeStoreResult
{
    opened,    // store mode requested
    abandoned, // the request is dropped
    ignored,   // the account server did not answer: nothing changes
    pageGone   // the page was deleted during a window
};

ArcadeStoreResult openStoreFromArcadeView (StoreHost& host);
} // namespace lumo
