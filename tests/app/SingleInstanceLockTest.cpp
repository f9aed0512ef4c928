#include <gtest/gtest.h>

#include "app/SingleInstanceLock.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>

namespace
{
// flock locks belong to the open file, so two objects in one process stand
// for two copies of the program.
TEST (SingleInstanceLock, OneCopyPerUserFolder)
{
    const auto base = rx310test::temporaryHome().getNonexistentChildFile ("runtime", "", false);
    const auto userA = base.getChildFile ("1000"), userB = base.getChildFile ("1001");

    SingleInstanceLock first (userA), second (userA), otherUser (userB);
    EXPECT_TRUE (first.acquire());
    EXPECT_FALSE (second.acquire());
    EXPECT_TRUE (otherUser.acquire()); // another user's copy is never blocked
    EXPECT_EQ (first.getLockFile().getParentDirectory(), userA);
    struct stat info
    {
    };
    ASSERT_EQ (stat (first.getLockFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    first.release();
    EXPECT_TRUE (second.acquire()); // free again once the first copy ends
    EXPECT_TRUE (second.acquire());
    base.deleteRecursively();
}

TEST (SingleInstanceLock, DefaultFolderIsTheUsersRuntimeFolder)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto runtime = rx310test::temporaryHome().getChildFile ("run-user");
    runtime.createDirectory();
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (SingleInstanceLock::defaultFolder(), runtime);
    unsetenv ("XDG_RUNTIME_DIR");
    EXPECT_EQ (SingleInstanceLock::defaultFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    if (previous.isNotEmpty())
        setenv ("XDG_RUNTIME_DIR", previous.toRawUTF8(), 1);
}
} // namespace
