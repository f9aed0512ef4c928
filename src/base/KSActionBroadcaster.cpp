/*
 * Holds one heap-allocated bus behind an atomic pointer, created on first use without a lock, with
 * a flag that makes sends do nothing after deletion.
 */
#include "base/KSActionBroadcaster.h"

std::atomic<KSActionBroadcaster*> KSActionBroadcaster::sInstance { nullptr };
std::atomic<bool> KSActionBroadcaster::sDestroyed { false };

KSActionBroadcaster* KSActionBroadcaster::getInstance()
{
    if (auto* existing = sInstance.load())
        return existing;

    auto* created = new KSActionBroadcaster();
    KSActionBroadcaster* expected = nullptr;
    // If another thread stored its bus first, expected now holds that one, and ours is discarded.
    if (! sInstance.compare_exchange_strong (expected, created))
    {
        delete created;
        return expected;
    }
    return created;
}

void KSActionBroadcaster::deleteInstance()
{
    sDestroyed = true;
    delete sInstance.exchange (nullptr);
}

void KSActionBroadcaster::send (const juce::String& message)
{
    if (sDestroyed)
        return;
    getInstance()->sendActionMessage (message);
}

void KSActionBroadcaster::reopen()
{
    sDestroyed = false;
}
