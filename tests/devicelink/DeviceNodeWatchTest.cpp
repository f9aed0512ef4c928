#include <gtest/gtest.h>

#include "devicelink/linux/DeviceNodeWatch.h"
#include "support/TestEnvironment.h"

// The kernel tells of nodes of the kind coming, going and changing rights;
// other entries of the folder do not count, and each change is told once.
TEST (DeviceNodeWatch, TellsOfItsKindOfNodeOnceEach)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("rx310-nodes");
    DeviceNodeWatch watch (folder, "hidraw");
    ASSERT_TRUE (watch.isWatching());
    EXPECT_FALSE (watch.changedSinceLastLook());

    const auto node = folder.getChildFile ("hidraw3");
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool changed;
    };
    const Step steps[] = {
        { "node created", [&] { node.create(); }, true },
        { "nothing more", [] {}, false },
        { "other entry", [&] { folder.getChildFile ("mouse0").create(); }, false },
        { "rights changed", [&] { node.setReadOnly (true); }, true },
        { "renamed into the kind", [&] { folder.getChildFile ("mouse0").moveFileTo (folder.getChildFile ("hidraw5")); },
          true },
        { "node removed",
          [&]
          {
              node.setReadOnly (false);
              node.deleteFile();
          },
          true },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.act();
        EXPECT_EQ (watch.changedSinceLastLook(), s.changed);
    }
    folder.deleteRecursively();

    // A folder that cannot be watched: every look may have changed.
    DeviceNodeWatch blind (folder.getChildFile ("missing"), "hidraw");
    EXPECT_FALSE (blind.isWatching());
    EXPECT_TRUE (blind.changedSinceLastLook());
}

TEST (DeviceNodeWatch, ListingIsReusedWhileNothingChangedAndNotLongerThanItsAge)
{
    constexpr juce::int64 t = 1000000;
    ListingCache cache;
    EXPECT_FALSE (cache.usable (t)); // nothing listed yet

    cache.listed (t);
    EXPECT_TRUE (cache.usable (t + 1000));
    EXPECT_TRUE (cache.usable (t + ListingCache::maxAgeMs - 1));
    EXPECT_FALSE (cache.usable (t + ListingCache::maxAgeMs));

    // After a change, listings taken while it settles are not reused.
    cache.nodesChanged (t + 20000);
    EXPECT_FALSE (cache.usable (t + 20001));
    cache.listed (t + 20000 + ListingCache::settleMs);
    EXPECT_FALSE (cache.usable (t + 20000 + ListingCache::settleMs + 1));
    cache.listed (t + 20000 + ListingCache::settleMs + 1);
    EXPECT_TRUE (cache.usable (t + 20000 + ListingCache::settleMs + 2));
}
