#include <gtest/gtest.h>

#include "online/ListenerList.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
struct Finished
{
    virtual ~Finished() = default;
    virtual void finished() = 0;
};

// A view whose callback takes a while: long enough for a remove() that does
// not wait to return and let the view be deleted under it.
struct SlowView : Finished
{
    juce::WaitableEvent entered;
    std::atomic<bool> done { false };
    int calls = 0;

    void finished() override
    {
        entered.signal();
        juce::Thread::sleep (50);
        ++calls;
        done = true;
    }
};

using Walk = std::function<void (const ListenerList<Finished>&)>;

TEST (ListenerList, RemoveWaitsForTheCallbackRunning)
{
    const std::pair<const char*, Walk> walks[] = {
        { "in order",
          [] (const auto& l) { l.callInOrder ([] (Finished& f) { f.finished(); }, [] { return false; }); } },
        { "last first", [] (const auto& l) { l.callLastFirst ([] (Finished& f) { f.finished(); }); } },
    };
    for (const auto& [name, walk] : walks)
    {
        SCOPED_TRACE (name);
        ListenerList<Finished> list;
        auto view = std::make_unique<SlowView>();
        list.add (view.get());
        std::thread worker ([&list, &walk = walk] { walk (list); });

        ASSERT_TRUE (view->entered.wait (5000));
        list.remove (view.get());
        EXPECT_TRUE (view->done) << "remove returned while the callback ran";
        view.reset(); // the owner deletes its view right after removing it
        worker.join();
        EXPECT_EQ (list.size(), 0);
    }
}

// A listener may leave the list from its own callback (same thread, no deadlock);
// the walk goes on with the next one.
struct SelfRemoving : Finished
{
    ListenerList<Finished>* list = nullptr;
    int calls = 0;
    void finished() override
    {
        ++calls;
        list->remove (this);
    }
};

TEST (ListenerList, ListenerRemovesItselfDuringTheWalk)
{
    ListenerList<Finished> list;
    SelfRemoving a, b;
    a.list = b.list = &list;
    list.add (&a);
    list.add (&b);
    list.callLastFirst ([] (Finished& f) { f.finished(); });
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (list.size(), 0);
}
} // namespace
