// Built apart from the shared precompiled header and the unity batches: it
// needs JUCE's X declarations, whose macros must not reach other files.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own entry to the loop's descriptor handlers, after the module it belongs to.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "app/MessageLoopWake.h"

#include <fcntl.h>
#include <unistd.h>

namespace messageloop
{
namespace
{
class Wake : private juce::Timer
{
public:
    Wake()
    {
        if (::pipe2 (mPipe, O_CLOEXEC | O_NONBLOCK) == 0)
            juce::LinuxEventLoop::registerFdCallback (mPipe[0],
                                                      [] (int fd)
                                                      {
                                                          char bytes[16];
                                                          while (::read (fd, bytes, sizeof bytes) > 0)
                                                          {
                                                          }
                                                      });
        else
            mPipe[0] = mPipe[1] = -1;
        startTimer (xQueueCheckMs);
    }

    ~Wake() override
    {
        stopTimer();
        if (mPipe[0] >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (mPipe[0]);
            ::close (mPipe[0]);
            ::close (mPipe[1]);
        }
    }

    void wakeLoop()
    {
        if (mPipe[1] >= 0)
        {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write (mPipe[1], &byte, 1);
        }
    }

private:
    void timerCallback() override { handQueuedXEvents (false); }

    int mPipe[2] { -1, -1 };
};

std::unique_ptr<Wake>& wake()
{
    static std::unique_ptr<Wake> instance;
    return instance;
}
} // namespace

void handQueuedXEvents (bool askServer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // The round trip reads in every event the server made so far.
        if (askServer)
            x->xSync (display, False);
        // Counts what the client holds already: no request, no read.
        queued = x->xEventsQueued (display, QueuedAlready);
    }
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}

void start()
{
    if (wake() == nullptr)
        wake() = std::make_unique<Wake>();
}

void stop()
{
    wake().reset();
}

void quitProgram()
{
    juce::JUCEApplicationBase::quit();
    if (wake() != nullptr)
        wake()->wakeLoop();
}
} // namespace messageloop
