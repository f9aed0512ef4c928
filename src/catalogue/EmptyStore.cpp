#include "catalogue/EmptyStore.h"

namespace catalogue
{
bool EmptyStore::tick (const Seen& seen)
{
    if (seen.listed)
    {
        mState = State::listed;
        return false;
    }
    if (! mAsked)
    {
        mAsked = true;
        mState = State::waiting;
        return true;
    }
    // An end told while the thread runs again is an earlier run's: the one
    // holding the page's request tells its own.
    if (mState == State::waiting && seen.runEnded && ! seen.runRunning)
        mState = seen.reachable ? State::nothingListed : State::unreachable;
    return false;
}

juce::String emptyStoreText (EmptyStore::State state)
{
    switch (state)
    {
    case EmptyStore::State::waiting: return "Loading La Vendory...";
    case EmptyStore::State::unreachable:
        return "The Kestrune service could not be reached. Check your Internet connection, then close La Vendory and "
               "open it again.";
    case EmptyStore::State::nothingListed: return "La Vendory lists no cabinets for this account.";
    case EmptyStore::State::listed: break;
    }
    return {};
}
} // namespace catalogue
