#pragma once

#include <juce_core/juce_core.h>

#include "devicelink/ReopenBackoff.h"

#include <atomic>
#include <functional>
#include <memory>

class LinkEvents;
class USBList;
class USBThread;
class USBThreadR;

// The one send thread and the one receive thread of the program, created on
// first use and started. Replacing one (recreate true) asks the old object to
// stop, waits up to 1000 ms and retires it; a retired object is deleted at the
// next replacement, so a thread that still holds its pointer never touches
// freed memory. Replacement runs on the message thread only.
namespace linkthreads
{
USBThread* getSendThread (bool recreate = false);
USBThreadR* getReceiveThread (bool recreate = false);
// The current objects, without creating one (null when there is none).
USBThread* currentSendThread();
USBThreadR* currentReceiveThread();
// Where the link threads report: set by the program while it is there to hear
// (null: no one is, and what the threads decode is left alone).
void setEvents (LinkEvents* events);
LinkEvents* events();
// The program's quitting flag, read by every loop; it outlives whoever sets it.
void setQuittingFlag (const std::atomic<bool>* flag);
bool quitting();
// Diagnostics of the link threads go to standard output, at once.
void diagnostic (const char* text);

// The device the program has selected; false when none is (no serial or no type).
bool selectedDevice (juce::String& serial, int& type);

// The idle step both link threads take before a link: true with the selected
// device when the link may start; otherwise it has waited on thread until woken
// (enableLink) or for at most a quarter of a second.
bool waitForSelectedDevice (juce::Thread& thread, bool linkEnabled, juce::String& serial, int& type);

// A link thread's connection changed, or the device answered a dump request;
// waiters on the link state wake.
void linkStateChanged();
// How many changes there have been, and a wait (up to timeoutMs) for one after since.
int linkStateGeneration();
void waitForLinkStateChange (int since, int timeoutMs);

// Enables (or disables) the link on the current threads; enabling wakes them.
void enableLink (bool enabled);

// The controller's enumeration thread: created on first use (not while the
// program quits), never started here. Null while quitting.
USBList* getListThread();

// What a new thread is made of; an empty factory restores the program's own.
void setSendFactory (std::function<std::unique_ptr<USBThread>()> factory);
void setReceiveFactory (std::function<std::unique_ptr<USBThreadR>()> factory);

// Asks the current link threads to end and waits for each (up to timeoutMs);
// the objects stay until shutdown, so a pointer held elsewhere stays valid.
void stopLinks (int timeoutMs);

// Stops and deletes every link thread, current and retired.
void shutdown();

// The reopen pause of the selected device, shared by every link thread object
// (the supervision replaces them while writes fail).
DeviceReopenBackoff& reopenBackoff();
// A run of links that failed on a write has ended: one log line with its count
// (nothing for 0).
void noteWriteFailures (int failures);
} // namespace linkthreads
