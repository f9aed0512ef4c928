/*
 * Passes the preset managers' requests to the send thread and reads the reports of the receive
 * thread. Each function looks its thread up anew and does nothing when it is null, so a caller
 * learns of a lost request only by its report staying away.
 */
#include "managers/presets/PresetManagerLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "managers/ManagerLink.h"
#include "managers/presets/PresetManagerFacts.h"

namespace presetlink
{
using managerlink::receiver;
using managerlink::sender;

Flags readFlags()
{
    // Without a receiver all three flags stay false. The flags are loaded one after another, not
    // as one snapshot.
    Flags f;
    if (auto* r = receiver())
    {
        f.operationDone = r->mOperationDone.load();
        f.presetReceived = r->mPresetReceived.load();
        f.allNamesReceived = r->mAllNamesReceived.load();
    }
    return f;
}

void clearPresetReceived()
{
    if (auto* r = receiver())
        r->mPresetReceived = false;
}

void clearAllNamesReceived()
{
    if (auto* r = receiver())
        r->mAllNamesReceived = false;
}

void erasePreset (int slot)
{
    if (auto* s = sender())
        s->erasePreset (slot);
}

void movePreset (int from, int to)
{
    if (auto* s = sender())
        s->movePreset (from, to);
}

void copyPreset (int from, int to)
{
    if (auto* s = sender())
        s->copyPresetOver (from, to);
}

void requestPreset (int slot)
{
    // Names reported earlier belong to another sound; a dump that comes
    // without its own leaves them empty, for the file writer to fill.
    if (auto* r = receiver())
    {
        r->mCabinetName = juce::String();
        r->mCabinetNameA = juce::String();
        r->mCabinetNameB = juce::String();
    }
    // Queued after the names are emptied, so that clearing cannot wipe the names of this answer.
    // The slot travels as one byte; the highest, 127, fits.
    if (auto* s = sender())
        s->queueMessage ({ MsgRequestPreset, (uint8_t) slot });
}

void requestNames()
{
    if (auto* s = sender())
        s->queueMessage ({ MsgRequestPresetNames });
}

void noteDeviceBusy()
{
    if (auto* c = MainTraitement::getInstance())
        c->setConnectTime (juce::Time::currentTimeMillis());
}
} // namespace presetlink
