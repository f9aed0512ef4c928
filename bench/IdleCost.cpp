/*
 * Brings the program into an idle state, lets its message loop run and works out how much CPU time
 * the process used meanwhile. A setup function returns a guard that owns the state: runScenario
 * holds it during the measurement and releases it afterwards, and a null guard means the state was
 * not reached. The controller is a single global instance, so only one guard may live at a time.
 */
#include "IdleCost.h"

#include "app/RemoteWindow.h"
#include "base/KSActionBroadcaster.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include <thread>

namespace juce
{
// The step of JUCE's own message loop: with false it blocks until a message or
// an event arrives, as the application's loop does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace idlecost
{
void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // The loop below blocks until a message comes, so in a silent program it would never look at
    // the clock again. This thread posts an empty message once the time is up to wake it. If other
    // traffic ends the loop first, join still waits, and the empty message stays queued for the
    // next run.
    std::thread waker (
        [seconds]
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
            juce::MessageManager::callAsync ([] {});
        });
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
    waker.join();
}

double processCpuSeconds()
{
    // RUSAGE_SELF sums all threads, ended ones included; 2 s and 500,000 us read as 2.5.
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

namespace
{
double voluntarySwitches (const juce::File& status)
{
    std::ifstream in (status.getFullPathName().toStdString());
    std::string line;
    // The match must be at the line's start, because "nonvoluntary_ctxt_switches:" contains the
    // same text. A file that cannot be opened, as when its thread has just ended, counts as 0.
    while (std::getline (in, line))
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::atof (line.c_str() + line.find (':') + 1);
    return 0.0;
}
} // namespace

Wakes wakesSoFar()
{
    Wakes w;
    const juce::File tasks ("/proc/self/task");
    w.thread =
        voluntarySwitches (tasks.getChildFile (juce::String ((int) syscall (SYS_gettid))).getChildFile ("status"));
    // One folder per live thread. The counts are running totals, so a rate needs the difference of
    // two calls.
    for (const auto& entry : juce::RangedDirectoryIterator (tasks, false, "*", juce::File::findDirectories))
        w.process += voluntarySwitches (entry.getFile().getChildFile ("status"));
    return w;
}

double idleCpuPercent (double seconds)
{
    const double before = processCpuSeconds();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    runMessageLoopFor (seconds);
    // Divides by the time really spent, since the loop can overrun: 0.05 s of CPU over 10 s gives
    // 0.5 percent. Several busy threads can exceed 100.
    const double wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    return 100.0 * (processCpuSeconds() - before) / wall;
}

void runScenario (benchmark::State& state, const Setup& setup)
{
    auto guard = setup();
    if (guard == nullptr)
    {
        state.SkipWithError ("the scenario did not reach its idle state");
        return;
    }
    double percent = 0.0;
    for (auto _ : state)
        percent = idleCpuPercent (measuredSeconds);
    state.counters["cpu_percent"] = percent;
    guard.reset();
}

namespace
{
// The controller as the program runs it: its two timers supervise the link.
class RunningController
{
public:
    RunningController()
    {
        gApplicationQuitting = false;
        MainTraitement::createInstance();
        MainTraitement::getInstance()->start();
    }
    ~RunningController()
    {
        MainTraitement::deleteInstance();
        gApplicationQuitting = false;
    }
};

// Members are destroyed in reverse order: the controller goes first, while the simulated platform
// and device it uses still exist.
struct DeviceScenario
{
    rx310test::ScopedSimulatedPlatform platform;
    std::shared_ptr<rx310test::SimulatedDevice> device;
    std::unique_ptr<RunningController> controller;
};
} // namespace

std::shared_ptr<void> linkedRXDevice()
{
    auto s = std::make_shared<DeviceScenario>();
    s->device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310());
    s->platform->add (s->device);
    s->controller = std::make_unique<RunningController>();
    auto* c = MainTraitement::getInstance();
    // Selected, linked, identified and its names read: then the link is quiet.
    if (! rx310test::pumpUntil ([c] { return MainTraitement::isLinkUp() && c->presetNamesComplete(); }, 20000))
        return nullptr;
    // Two more seconds let the traffic of linking die down before the measurement starts.
    rx310test::pumpFor (2000);
    return s;
}

std::shared_ptr<void> noDevice()
{
    auto s = std::make_shared<DeviceScenario>();
    s->controller = std::make_unique<RunningController>();
    // The first scans have run.
    rx310test::pumpFor (3000);
    return s;
}

std::shared_ptr<juce::Component> programWindow()
{
    KSActionBroadcaster::reopen();
    gApplicationQuitting = false;
    MainTraitement::createInstance();
    auto& c = *MainTraitement::getInstance();
    c.setUpdateAlert (false);
    c.start();
    return std::shared_ptr<juce::Component> (new RemoteWindow(),
                                             [] (juce::Component* window)
                                             {
                                                 // The window goes before the controller it was
                                                 // opened over, and the link threads stop last.
                                                 delete window;
                                                 MainTraitement::deleteInstance();
                                                 linkthreads::shutdown();
                                                 // Closing the window marks the program as quitting.
                                                 gApplicationQuitting = false;
                                             });
}

// No simulated platform is installed here, so the controller scans the real one.
std::shared_ptr<void> noDeviceOnSystemHid()
{
    auto controller = std::make_shared<RunningController>();
    rx310test::pumpFor (3000);
    // A device of the family plugged into this machine would not be "no device".
    if (MainTraitement::getInstance()->numDevices() != 0)
        return nullptr;
    return controller;
}
} // namespace idlecost
