#pragma once

#include <juce_core/juce_core.h>

// A catalogue page that lists no category. The lists are read at start-up
// and at a sign-in only, so a page opened after the service came back would
// stay empty: it asks for them itself, once, and says how that goes.
namespace catalogue
{
class EmptyStore
{
public:
    enum class State
    {
        listed,
        waiting,     // asked; the catalogue run has not ended yet
        unreachable, // the run ended without reaching the service
        nothingListed
    };

    // What the page's timer sees at one tick.
    struct Seen
    {
        bool listed;     // the page lists a category
        bool runEnded;   // the catalogue thread told the end of a run since the last tick
        bool runRunning; // a run is under way (or asked to start again)
        bool reachable;  // that run's account check reached the service
    };

    // True when the page must ask for the lists now.
    bool tick (const Seen& seen);
    State state() const { return mState; }

private:
    bool mAsked = false;
    State mState = State::listed;
};

// What the page says in each state; nothing once it lists.
juce::String emptyStoreText (EmptyStore::State state);
} // namespace catalogue
