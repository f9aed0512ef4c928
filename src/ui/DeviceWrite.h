#pragma once

#include <juce_core/juce_core.h>

// A write into the device under way, as a close of the program names it: what
// goes into the device, and what the device is left with when the program
// closes before the write has ended. An empty `what`: nothing is being written.
struct DeviceWrite
{
    juce::String what, leaves;
    bool isRunning() const { return what.isNotEmpty(); }
};

// A page whose work writes into the device: the main window asks it before it
// closes (message thread).
class DeviceWritingPage
{
public:
    virtual ~DeviceWritingPage() = default;
    virtual DeviceWrite runningWrite() const = 0;
};
