#include "dialogs/ChooserProcess.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace chooserprocess
{
namespace
{
constexpr int laterLooks = 20;
constexpr int laterLookMs = 100;

// Whether the child ended and was waited for now (or is no child of ours any more).
bool taken (int pid)
{
    const auto result = waitpid ((pid_t) pid, nullptr, WNOHANG);
    return result == (pid_t) pid || (result < 0 && errno == ECHILD);
}

void lookAgain (int pid, int looksLeft)
{
    if (taken (pid) || looksLeft <= 0)
        return;
    juce::Timer::callAfterDelay (laterLookMs, [pid, looksLeft] { lookAgain (pid, looksLeft - 1); });
}
} // namespace

std::vector<int> list()
{
    std::vector<int> found;
    const auto self = (int) getpid();
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "[0-9]*", juce::File::findDirectories))
    {
        // "pid (command) state ppid ...": the command may hold blanks and brackets.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto command = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if ((command == "zenity" || command == "kdialog") && fields[1].getIntValue() == self)
            found.push_back (entry.getFile().getFileName().getIntValue());
    }
    return found;
}

int startedSince (const std::vector<int>& before)
{
    for (const int pid : list())
        if (std::find (before.begin(), before.end(), pid) == before.end())
            return pid;
    return 0;
}

void reap (int pid, int boundMs)
{
    if (pid <= 0 || taken (pid))
        return;
    // A process descriptor becomes readable when the process ends: the wait
    // ends with it, not after a fixed time.
    const auto descriptor = (int) syscall (SYS_pidfd_open, (pid_t) pid, 0);
    if (descriptor >= 0)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
        for (auto now = juce::Time::getMillisecondCounter(); now < end; now = juce::Time::getMillisecondCounter())
        {
            pollfd ended { descriptor, POLLIN, 0 };
            if (poll (&ended, 1, (int) (end - now)) != -1 || errno != EINTR)
                break;
        }
        close (descriptor);
    }
    // A kernel without process descriptors, or a chooser slow to end.
    lookAgain (pid, laterLooks);
}
} // namespace chooserprocess
