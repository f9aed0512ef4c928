/*
 * Turns a folder's inotify events into one yes-or-no answer: the constructor opens the queue and
 * adds the watch, and each look drains what has gathered since the one before. If either set-up
 * step fails, mFd stays at -1 and every look reports a change.
 */
#include "devicelink/linux/DeviceNodeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

DeviceNodeWatch::DeviceNodeWatch (const juce::File& folder, const juce::String& prefix) : mPrefix (prefix)
{
    mFd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    if (mFd < 0)
        return;
    constexpr uint32_t events = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    if (inotify_add_watch (mFd, folder.getFullPathName().toRawUTF8(), events) < 0)
    {
        ::close (mFd);
        mFd = -1;
    }
}

DeviceNodeWatch::~DeviceNodeWatch()
{
    if (mFd >= 0)
        ::close (mFd);
}

bool DeviceNodeWatch::changedSinceLastLook()
{
    if (mFd < 0)
        return true;
    bool changed = false;
    alignas (inotify_event) char buffer[4096];
    for (;;)
    {
        const auto n = ::read (mFd, buffer, sizeof (buffer));
        // The descriptor is non-blocking, so an empty queue ends the drain here instead of
        // stalling the caller.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + (ssize_t) sizeof (inotify_event) <= n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            // A lost event (queue overflow) may have been ours.
            if ((event->mask & IN_Q_OVERFLOW) != 0
                || (event->len > 0 && juce::String (event->name).startsWith (mPrefix)))
                changed = true;
            // A record is the header plus len bytes of name, padding included.
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }
    return changed;
}
