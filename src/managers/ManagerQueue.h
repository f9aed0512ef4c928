#pragma once

#include <juce_core/juce_core.h>

// What the queues of both kinds of manager page read and do alike.
namespace managerqueue
{
// Timer periods: idle, and while a queue runs.
constexpr int idleTickMs = 100;
constexpr int busyTickMs = 5;

// The page's LCD line: the step of the running queue, then what a drop on the
// device list would do.
namespace texts
{
inline const char* const erasing = "ERASING...";
inline const char* const moving = "MOVING...";
inline const char* const writing = "WRITING...";
inline const char* const busy = "BUSY";
inline const char* const move = "MOVE";
inline const char* const insert = "INSERT";
inline const char* const replace = "REPLACE";
inline const char* const erase = "ERASE";
} // namespace texts
} // namespace managerqueue

// What every tick reads, copied at its start: the clock, the receive side's
// end of operation, the device list's drop record and drag state, and the
// page's label.
struct ManagerTickSnapshot
{
    juce::int64 now = 0;
    bool operationDone = false;
    bool dropPending = false, dropFromSelf = false, insertMode = false;
    int dropRow = -1;
    bool dragOver = false, dragFromSelf = false;
    bool dragActive = false; // a drag runs anywhere on the page
    juce::String label;
};

// What every tick does to the device and the page. Each kind of manager adds
// its own; the page carries them out, tests record them.
class ManagerQueueEffects
{
public:
    virtual ~ManagerQueueEffects() = default;

    // Device link
    virtual void clearOperationDone() = 0;
    virtual void refreshLists() = 0; // {14}
    virtual void resetProgress() = 0;

    // Page
    virtual void showCover() = 0;
    virtual void hideCover() = 0;
    virtual void setLabel (const juce::String& text) = 0;
    virtual void selectRow (int row) = 0;
    virtual void deselectAllRows() = 0;
    virtual void clearDropRecord() = 0; // the device list's pending drop, insert mode and highlight
    virtual void setTimerPeriod (int ms) = 0;
    virtual void log (const juce::String& line) = 0;
};

namespace managerqueue
{
// The page's timer runs at ms from now on; asked again for the period it
// has, nothing changes.
inline void setPeriod (int& tickMs, ManagerQueueEffects& fx, int ms)
{
    if (tickMs != ms)
        fx.setTimerPeriod (tickMs = ms);
}
} // namespace managerqueue
