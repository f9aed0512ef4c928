/*
 * Drives a fresh EmptyStore through each row's sequence of ticks, checking after every tick both
 * what tick() returned and the state it left. The ticks of a row build on each other, so their
 * order is part of the case. The wording is checked apart from the sequences, for the listed and
 * waiting states.
 */
#include "catalogue/EmptyStore.h"

#include <gtest/gtest.h>

using catalogue::EmptyStore;

// Each row a page's ticks: what it sees, whether it asks, what it then says.
TEST (EmptyStore, TicksTable)
{
    using S = EmptyStore::State;
    struct Tick
    {
        EmptyStore::Seen seen;
        bool asks;
        S state;
    };
    struct Row
    {
        const char* name;
        std::vector<Tick> ticks;
    };
    // listed, run ended, run running, reachable
    const Row rows[] = {
        { "listed from the start", { { { true, false, false, true }, false, S::listed } } },
        { "asks once, then lists",
          { { { false, false, false, true }, true, S::waiting },
            { { false, false, true, true }, false, S::waiting },
            { { true, true, false, true }, false, S::listed } } },
        { "an end told while a run works the request is not its answer",
          { { { false, false, false, false }, true, S::waiting },
            { { false, true, true, false }, false, S::waiting },
            { { false, true, false, false }, false, S::unreachable },
            { { false, false, false, false }, false, S::unreachable } } },
        { "reached, but nothing listed",
          { { { false, false, true, false }, true, S::waiting },
            { { false, true, false, true }, false, S::nothingListed } } },
        { "a later run that lists ends the word",
          { { { false, false, false, false }, true, S::waiting },
            { { false, true, false, false }, false, S::unreachable },
            { { true, true, false, true }, false, S::listed } } },
    };
    for (const auto& row : rows)
    {
        // Made per row so that a request in one row does not silence the next. Within a row it
        // must live on: in the third, the first and fourth ticks see the same four false values,
        // yet the first asks and waits while the fourth asks nothing and stays unreachable.
        EmptyStore store;
        int k = 0;
        for (const auto& t : row.ticks)
        {
            SCOPED_TRACE (juce::String (row.name) + ", tick " + juce::String (k++));
            // tick() moves the state on, so it has to run before state() is read.
            EXPECT_EQ (store.tick (t.seen), t.asks);
            EXPECT_EQ (store.state(), t.state);
        }
    }
    EXPECT_EQ (catalogue::emptyStoreText (S::listed), "");
    EXPECT_EQ (catalogue::emptyStoreText (S::waiting), "Loading La Vendory...");
}
