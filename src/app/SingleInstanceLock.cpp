/*
 * Holds the lock through one open descriptor: acquire opens the file and takes flock on it,
 * release unlocks and closes it, and the destructor releases. mFd at -1 means nothing is held.
 */
#include "app/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock (const juce::File& folder)
    : mFile (folder.getChildFile ("BrevionRemoteRX310.lock"))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

juce::File SingleInstanceLock::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

bool SingleInstanceLock::acquire()
{
    if (mFd >= 0)
        return true;
    mFile.getParentDirectory().createDirectory();
    const int fd = ::open (mFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock file possible: run rather than refuse to start
    // LOCK_NB makes a lock held elsewhere fail at once instead of stalling the start until the
    // other copy ends.
    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return false;
    }
    mFd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (mFd < 0)
        return;
    ::flock (mFd, LOCK_UN);
    ::close (mFd);
    // Back to -1, so the destructor after an explicit release does not close a descriptor number
    // reused since.
    mFd = -1;
}
