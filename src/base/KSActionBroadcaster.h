#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// The one action-message bus: worker threads post short texts that reach the
// controller's actionListenerCallback on the message thread, in posting order.
class KSActionBroadcaster : public juce::ActionBroadcaster
{
public:
    static KSActionBroadcaster* getInstance();
    static void deleteInstance();

    // Ignored once deleteInstance has run.
    static void send (const juce::String& message);

    // Opens the bus again after deleteInstance, for a later controller in the
    // same process (tests build several).
    static void reopen();

private:
    KSActionBroadcaster() = default;
    static std::atomic<KSActionBroadcaster*> sInstance;
    static std::atomic<bool> sDestroyed;
};
