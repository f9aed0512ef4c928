/*
 * Runs the factory reset as a state machine: cabinets first, then user impulses, presets and
 * setup. setCheckCabinet starts a run; posted texts such as "CheckPreset" or "CommandFinOperation"
 * reach handleMessage and move it on, while timerCallback bounds the waits and watches the link.
 * mCheckState holds the phase, mCheckStep and mPresetStep the step within it, and mWait what the
 * run waits for. The checkplan functions work out erasures, sends and moves from name lists alone,
 * and the report functions turn the phase reached into text for the user.
 */
#include "controller/DeviceCheckSequence.h"

#include "base/BrevionTables.h"
#include "base/FileKinds.h"
#include "base/KSActionBroadcaster.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"
#include "online/CabinetPackage.h"
#include "online/CxrListThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "presets/CurrentPreset.h"
#include "presets/SlotSave.h"

// ---------------------------------------------------------------------------
// Planning

namespace checkplan
{
// Gives slots in ascending order, which eraseNextForeign relies on. A second copy of a factory
// cabinet counts as foreign too: used {A, X, A} with factory {A, B} gives slots 1 and 2.
juce::Array<int> foreignSlots (const juce::StringArray& used, const juce::StringArray& factory)
{
    juce::Array<int> slots;
    juce::StringArray seen;
    for (int s = 0; s < used.size(); ++s)
    {
        if (! factory.contains (used[s]) || seen.contains (used[s]))
            slots.add (s);
        seen.add (used[s]);
    }
    return slots;
}

// Plans the sends as if the erasures were already done and the table had closed up behind them, so
// the first free slot is used.size() - erasures. With 12 cabinets and 2 erasures the first missing
// cabinet goes to slot 10, the next to 11. The order is put right afterwards by orderRepair.
juce::Array<CabinetSend> missingCabinets (const juce::StringArray& used, const juce::StringArray& factory, int erasures)
{
    juce::Array<CabinetSend> sends;
    int target = used.size() - erasures;
    for (const auto& name : factory)
    {
        if (used.contains (name))
            continue;
        // The target only grows, so once it is past the last slot no later name would fit either.
        // A negative start gives an empty plan.
        if (target < 0 || target >= cabinetSlots)
            break;
        sends.add ({ name, target++ });
    }
    return sends;
}

// The remaining sends were planned for consecutive slots. When one is skipped its slot stays free,
// so the later ones close the gap: 10 and 11 become 9 and 10 after slot 9 was not filled.
void moveUpAfterSkip (juce::Array<CabinetSend>& remaining)
{
    for (auto& send : remaining)
        --send.slot;
}

// Finds one move, as a pair of source and target slot; the caller has the table read again before
// asking for the next. Used {A, C, B} with factory {A, B, C} differs first at 1 and finds B at 2,
// so the answer is (2, 1).
std::optional<std::pair<int, int>> orderRepair (const juce::StringArray& used, const juce::StringArray& factory)
{
    for (int p = 0; p < used.size() && p < factory.size(); ++p)
    {
        if (used[p] == factory[p])
            continue;
        // Slots before p already match, so the search starts behind it. If the expected cabinet is
        // not further down, no move can help and the answer is empty.
        for (int q = p + 1; q < used.size() && q < cabinetSlots; ++q)
            if (used[q] == factory[p])
                return std::make_pair (q, p);
        return std::nullopt;
    }
    return std::nullopt;
}

// Quotes up to `shown` names and counts the rest. With shown at 4, five names are all written out,
// the last after "and"; six give four names and "and 2 more".
juce::String quotedNames (const juce::StringArray& names, int shown)
{
    juce::StringArray quoted;
    for (int i = 0; i < names.size() && i < shown; ++i)
        quoted.add ("\"" + names[i] + "\"");
    if (names.size() > shown + 1)
        return quoted.joinIntoString (", ") + " and " + juce::String (names.size() - shown) + " more";
    // One name over the limit is written out, as "1 more" would take the place of the name without
    // saying which it is.
    if (names.size() == shown + 1)
        quoted.add ("\"" + names[shown] + "\"");
    if (quoted.size() < 2)
        return quoted.joinIntoString ({});
    const auto last = quoted[quoted.size() - 1];
    quoted.remove (quoted.size() - 1);
    return quoted.joinIntoString (", ") + " and " + last;
}

// Compares the table with the factory list and returns clauses without capital or full stop, since
// the reports join them with semicolons. Names in alreadyNamed have their own reason elsewhere and
// are not listed as lacking again. An empty result means the table is as it should be.
juce::StringArray tableShortfall (const juce::StringArray& used, const juce::StringArray& factory,
                                  const juce::StringArray& alreadyNamed)
{
    // Out of place: out of factory order among the factory cabinets the device
    // holds, so one it lacks does not count every later one as misplaced.
    juce::StringArray lacking, present, held, misplaced;
    for (const auto& name : factory)
    {
        if (used.contains (name))
            present.add (name);
        else if (! alreadyNamed.contains (name))
            lacking.add (name);
    }
    // The names the device holds, in device order and without second copies. `present` has the
    // same names in factory order, so comparing both by index shows what is out of place: factory
    // {A, B, C, D} and used {A, D, C} give B lacking, C and D misplaced.
    for (const auto& name : used)
        if (factory.contains (name))
            held.addIfNotAlreadyThere (name);
    for (int i = 0; i < present.size(); ++i)
        if (held[i] != present[i])
            misplaced.add (present[i]);
    juce::StringArray lines;
    if (lacking.size() == 1)
        lines.add ("the device lacks the factory cabinet " + quotedNames (lacking));
    else if (! lacking.isEmpty())
        lines.add ("the device lacks the factory cabinets " + quotedNames (lacking));
    if (misplaced.size() == 1)
        lines.add ("the factory cabinet " + quotedNames (misplaced) + " is not in its place");
    else if (! misplaced.isEmpty())
        lines.add ("the factory cabinets " + quotedNames (misplaced) + " are not in their places");
    // Foreign cabinets and second copies alike.
    const int extra = foreignSlots (used, factory).size();
    if (extra == 1)
        lines.add ("the device holds a cabinet besides the factory cabinets");
    else if (extra > 1)
        lines.add ("the device holds " + juce::String (extra) + " cabinets besides the factory cabinets");
    return lines;
}
} // namespace checkplan

// ---------------------------------------------------------------------------

namespace
{
// Indexes into mProgressStarts and mProgressWeights. The weights table in cabinetStepWithTable is
// written in this order, so the two must change together.
enum ProgressPart
{
    partCabinetErase = 0,
    partCabinetSend = 1,
    partCabinetOrder = 2,
    partUserImpulses = 3,
    partPresets = 4,
    partSetup = 5
};

// Lumo-family setup parameters and the factory values the reset gives them.
enum SetupParameter
{
    setupLevel = 35,
    setupMute = 36,
    setupOutputMode = 37,
    setupPreset = 38,
    setupKvdA = 41,
    setupKvdB = 42,
    setupKvdC = 43,
    setupKvdD = 44,
    setupSpdifFreq = 45,
    setupMidiCC = 46,
    setupMidiPC = 47,
    setupMidiChannel = 48,
    setupSpdifMode = 49
};

struct SetupItem
{
    // A pause of 0 lets the next item follow at once; another value ends the batch in
    // sendSetupDefaults, and the timer starts the next one after that many milliseconds.
    int index, value, pauseAfterMs;
};

// Sent before the Lumo list when the device is a K.V.D. The pauses cut it into two batches: ten
// values up to setupKvdD, then setupPreset on its own.
const SetupItem kvdSetupDefaults[] = {
    { setupMute, 0, 0 },   { setupOutputMode, 1, 0 },   { setupLevel, 95, 0 }, { setupMidiCC, 1, 0 },
    { setupMidiPC, 1, 0 }, { setupMidiChannel, 16, 0 }, { setupKvdA, 1, 0 },   { setupKvdB, 3, 0 },
    { setupKvdC, 2, 0 },   { setupKvdD, 7, 100 },       { setupPreset, 0, 3 },
};

// Sent to both kinds of device. Its pauses make two batches as well: eight values, then
// setupPreset.
const SetupItem lumoSetupDefaults[] = {
    { setupMute, 0, 0 },      { setupOutputMode, 1, 0 },  { setupLevel, 95, 0 },
    { setupMidiCC, 1, 0 },    { setupMidiPC, 1, 0 },      { setupMidiChannel, 16, 0 },
    { setupSpdifFreq, 1, 0 }, { setupSpdifMode, 3, 100 }, { setupPreset, 0, 3 },
};

juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

// Asked for afresh at each use, because the send thread can be replaced during a run. It may be
// null, which callers have to check.
USBThread* sender()
{
    return linkthreads::currentSendThread();
}

// Distance from one record to the next in the device's cabinet table; slotNameOffset and
// slotNameBytes say where the name lies within a record.
constexpr int cabinetRecordBytes = 217;
constexpr int impulseRecordBytes = 96;
constexpr int slotNameOffset = 3;
constexpr int slotNameBytes = 58;
// Memory area 0 holds the cabinets. The user impulse banks follow as areas 1 and up, which is why
// the bank number is raised by one wherever it goes to the device.
constexpr int memoryAreaCabinets = 0;
constexpr int pollMs = 10;
constexpr int refinementPeriodMs = 500;
constexpr int linkDropToleratedMs = 2000;
// A preset write that did not go out, and the one after the link took deposits again.
constexpr int presetWriteTries = 2;
} // namespace

DeviceCheckSequence::DeviceCheckSequence (MainTraitement& controller) : mController (controller)
{
    setState (stateNeverRun);
}

// Stops the timer while the members its callback reads still exist.
DeviceCheckSequence::~DeviceCheckSequence()
{
    stopTimer();
}

// Returns a copy made under mFailureLock. The same lock covers the failure and the cancel, stop
// and end reports, so a reader never gets a string while it is being replaced.
juce::String DeviceCheckSequence::getFailure() const
{
    const juce::ScopedLock lock (mFailureLock);
    return mFailure;
}

juce::String DeviceCheckSequence::getCancelReport() const
{
    const juce::ScopedLock lock (mFailureLock);
    return mCancelReport;
}

namespace
{
// Where a run that ended early was, and what the device holds from it.
struct PhaseReport
{
    juce::String during, holds;
};

// Turns the slot index, counted from 0, into the number shown to the user: slot 0 reads "01", slot
// 11 reads "12".
juce::String presetNumber (int slot)
{
    return juce::String (slot + 1).paddedLeft ('0', 2);
}

// Words the phase a run was in and what the device holds after it. States without such a phase,
// like finished and failed, give empty texts, which callers take as "no report". A presetSlot of
// -1 means the preset is not known or none is being written.
PhaseReport phaseReport (int stateReached, bool cabinetsRestored, int presetSlot)
{
    using S = DeviceCheckSequence;
    const juce::String cabinets =
        cabinetsRestored ? "the factory cabinets are back" : "not every factory cabinet is back";
    switch (stateReached)
    {
    // A new run keeps stateNeverRun while it waits for the listing or the table, so that state
    // counts as the cabinet phase. Likewise a "done" state below is reported with the phase that
    // follows it.
    case S::stateNeverRun:
    case S::stateCabinets:
        return { "while the cabinets were being restored",
                 "the device may lack some of its factory cabinets, and its user impulses, presets and setup are as "
                 "they were" };
    case S::stateCabinetsDone:
    case S::stateUserImpulses:
        return { "while the user impulses were being erased",
                 cabinets + ", some user impulses may remain, and the presets and setup are as they were" };
    case S::stateUserImpulsesDone:
    case S::statePresets:
    {
        // Without a usable slot the text stays general and names no preset.
        if (! juce::isPositiveAndBelow (presetSlot, checkplan::presetSlots))
            return { "while the presets were being written",
                     cabinets
                         + " and the user impulses are erased; only some presets are factory presets again, and the "
                           "setup is as it was" };
        const auto last = presetNumber (checkplan::presetSlots - 1);
        // The preset being written counts as not reset. For slot 4 the text says presets 01 to 04
        // are factory presets again and lists 05 to the last as not reset; for slot 0 the first
        // half is left out.
        const auto notReset = presetSlot == checkplan::presetSlots - 1
                                  ? "preset " + last
                                  : "presets " + presetNumber (presetSlot) + " to " + last;
        juce::String reset;
        if (presetSlot == 1)
            reset = "preset 01 is a factory preset again, and ";
        else if (presetSlot > 1)
            reset = "presets 01 to " + presetNumber (presetSlot - 1) + " are factory presets again, and ";
        return { "while preset " + presetNumber (presetSlot) + " was being written",
                 cabinets + " and the user impulses are erased; " + reset + notReset
                     + " and the setup were not reset" };
    }
    case S::statePresetsDone:
        return { "while the setup was being reset",
                 cabinets
                     + ", the user impulses are erased and the factory presets are back; some setup values may be as "
                       "they were" };
    default: return {};
    }
}
} // namespace

// Passes -1 for the preset, so a run cancelled among the presets gets the general wording. Empty
// when the state has no phase to report.
juce::String DeviceCheckSequence::cancelReportFor (int stateReached, bool cabinetsRestored)
{
    const auto phase = phaseReport (stateReached, cabinetsRestored, -1);
    if (phase.during.isEmpty())
        return {};
    return "The factory reset was cancelled " + phase.during + ": " + phase.holds
           + ". Run the factory reset again to finish it.";
}

namespace
{
constexpr const char* runAgain = "Run the factory reset again to finish it.";

juce::String sentences (const juce::StringArray& shortfalls)
{
    return shortfalls.joinIntoString ("; ") + ".";
}

// What the device holds, as a sentence of its own.
juce::String holdsSentence (const juce::String& holds)
{
    return holds.substring (0, 1).toUpperCase() + holds.substring (1) + ".";
}
} // namespace

// `why` must be a clause without a full stop, as the phase follows it directly: "the device did
// not answer" becomes "... the device did not answer while the setup was being reset." Shortfalls
// noted earlier in the run are added, since the run ends before it could report them itself.
juce::String DeviceCheckSequence::stopReportFor (const juce::String& why, int stateReached, bool cabinetsRestored,
                                                 int presetSlot, const juce::StringArray& shortfalls)
{
    const auto phase = phaseReport (stateReached, cabinetsRestored, presetSlot);
    if (phase.during.isEmpty())
        return {};
    auto text =
        "The factory reset did not finish: " + why + " " + phase.during + ". " + holdsSentence (phase.holds) + " ";
    if (! shortfalls.isEmpty())
        text << "It also fell short: " << sentences (shortfalls) << " ";
    return text + runAgain;
}

// For a run that went through to the end but left something out. An empty list gives an empty
// report, so a full success has no text.
juce::String DeviceCheckSequence::shortfallReportFor (const juce::StringArray& shortfalls)
{
    if (shortfalls.isEmpty())
        return {};
    return "The factory reset did all its steps, but the device is not wholly reset: " + sentences (shortfalls) + " "
           + runAgain;
}

namespace
{
// Joins the reasons as clauses without a full stop, for the log, the failure text and the report.
// With only one list filled up to 8 names are shown, with both filled 4 from each.
juce::String notStartedReasons (const juce::StringArray& missing, const juce::StringArray& unreadable)
{
    // Both lists share the room the window has for names.
    const int shown = missing.isEmpty() || unreadable.isEmpty() ? 8 : 4;
    juce::StringArray reasons;
    if (missing.size() >= checkplan::cabinetSlots)
        reasons.add ("none of the " + juce::String (checkplan::cabinetSlots) + " factory cabinets is on this computer");
    else if (missing.size() == 1)
        reasons.add ("the factory cabinet " + checkplan::quotedNames (missing) + " is not on this computer");
    else if (! missing.isEmpty())
        reasons.add ("the factory cabinets " + checkplan::quotedNames (missing, shown) + " are not on this computer");
    if (unreadable.size() == 1)
        reasons.add ("the factory cabinet " + checkplan::quotedNames (unreadable) + " does not read on this computer");
    else if (! unreadable.isEmpty())
        reasons.add ("the factory cabinets " + checkplan::quotedNames (unreadable, shown)
                     + " do not read on this computer");
    return reasons.joinIntoString ("; ");
}

// Begins the report and is also what isNotStartedReport looks for, so a change of wording here
// keeps the two in step.
constexpr const char* notStartedOpening = "The factory reset did not start: ";
} // namespace

juce::String DeviceCheckSequence::notStartedReportFor (const juce::StringArray& missing,
                                                       const juce::StringArray& unreadable)
{
    if (missing.isEmpty() && unreadable.isEmpty())
        return {};
    return notStartedOpening + notStartedReasons (missing, unreadable)
           + ". Nothing was erased: the device holds what it held.\n\n"
             "Install the factory cabinets with the Kestrune cabinet installation, from your Kestrune account "
             "while signed in, then run the factory reset again.";
}

// Tells by the opening words whether a report belongs to a run that ended before it touched the
// device.
bool DeviceCheckSequence::isNotStartedReport (const juce::String& report)
{
    return report.startsWith (notStartedOpening);
}

juce::String DeviceCheckSequence::getStopReport() const
{
    const juce::ScopedLock lock (mFailureLock);
    return mStopReport;
}

// Says what the device would hold if the run were stopped at this moment; empty when no run is
// under way. It reads run state that mFailureLock does not cover, so it belongs on the thread that
// moves the run on.
juce::String DeviceCheckSequence::getStopNowReport() const
{
    if (! mCheckRunning)
        return {};
    const auto holds = phaseReport (mCheckState, mCabinetShortfalls.isEmpty(), presetBeingWritten()).holds;
    if (holds.isEmpty())
        return {};
    return holdsSentence (holds) + " " + runAgain;
}

juce::String DeviceCheckSequence::getEndReport() const
{
    const juce::ScopedLock lock (mFailureLock);
    return mEndReport;
}

void DeviceCheckSequence::setState (int state)
{
    mCheckState = state;
}

void DeviceCheckSequence::post (const juce::String& text)
{
    KSActionBroadcaster::send (text);
}

// Starts a run with true and cancels it with false. A cancel leaves mCheckState where it was, and
// the report is worded from that state.
void DeviceCheckSequence::setCheckCabinet (bool start)
{
    // The old value tells whether there was a run to cancel. A stop without one leaves the earlier
    // cancel report as it is.
    const bool wasRunning = mCheckRunning.exchange (start);
    if (! start)
    {
        mWait = waitNone;
        stopTimer();
        if (wasRunning)
        {
            const juce::ScopedLock lock (mFailureLock);
            mCancelReport = cancelReportFor (mCheckState, mCabinetShortfalls.isEmpty());
        }
        return;
    }
    {
        const juce::ScopedLock lock (mFailureLock);
        mFailure = {};
        mCancelReport = {};
        mStopReport = {};
        mEndReport = {};
    }
    // A fresh run: nothing of the last one's phase may be taken for this one's
    // (a finished phase would close the progress window at once).
    setState (stateNeverRun);
    mWait = waitNone;
    mCheckStep = 0;
    mPresetStep = 0;
    mCabinetEraseList.clear();
    mCabinetSendList.clear();
    mUserEraseList.clear();
    // Bounds the order repairs of a run. Without it a device that accepts moves but does not carry
    // them out would be asked for the same move again and again.
    mMovesLeft = checkplan::cabinetSlots;
    mCabinetShortfalls.clear();
    mCabinetsNotSent.clear();
    mUnreadablePresets.clear();
    mPresetAttempts = 0;
    mTransfer = 0;
    // Starts the tolerance for link drops from now; an old time stamp would end the new run on its
    // first tick if the link were briefly down.
    mLastLinkUp = nowMs();
    startTimer (pollMs);
    // The first step takes the same way through handleMessage as the later ones.
    post ("CheckCabinet");
}

// The preset a write is under way for, which counts as not reset; -1 none.
int DeviceCheckSequence::presetBeingWritten() const
{
    // Step 1 writes the presets of the list and step 3 clears the slots behind them. In step 4 the
    // slots are done, so no preset is at risk any more.
    const bool writing = mCheckState == statePresets && (mPresetStep == 1 || mPresetStep == 3);
    return writing ? mController.factoryPresetIndex() : -1;
}

// Cabinet shortfalls are clauses already. Unreadable presets are kept as names during the run and
// become one clause here, in the singular or the plural.
juce::StringArray DeviceCheckSequence::shortfalls() const
{
    auto all = mCabinetShortfalls;
    if (mUnreadablePresets.size() == 1)
        all.add ("the factory preset " + checkplan::quotedNames (mUnreadablePresets) + " could not be read");
    else if (! mUnreadablePresets.isEmpty())
        all.add ("the factory presets " + checkplan::quotedNames (mUnreadablePresets) + " could not be read");
    return all;
}

// With onTheWay false the run did its steps and merely fell short, so the stop report is cleared
// and the end report lists the shortfalls. The stop text has to be built before end() is called,
// because end() sets stateFailed, for which phaseReport has no words.
void DeviceCheckSequence::fail (const juce::String& why, bool onTheWay)
{
    // A run stopped on the way leaves the device half reset: the report
    // says what it holds.
    const auto stop =
        onTheWay ? stopReportFor (why, mCheckState, mCabinetShortfalls.isEmpty(), presetBeingWritten(), shortfalls())
                 : juce::String();
    {
        const juce::ScopedLock lock (mFailureLock);
        mStopReport = stop;
    }
    end (why, onTheWay ? stop : shortfallReportFor (shortfalls()));
}

// Stores the reason and the report before the running flag falls, so whoever sees the run over
// finds its texts in place.
void DeviceCheckSequence::end (const juce::String& why, const juce::String& report)
{
    {
        const juce::ScopedLock lock (mFailureLock);
        mFailure = why;
        mEndReport = report;
    }
    gDebugLog.logText ("Factory reset stopped: " + why);
    mWait = waitNone;
    mCheckRunning = false;
    setState (stateFailed);
    stopTimer();
}

// There is one wait at a time: a new one replaces the old together with its deadline. With
// operationMs as the bound, the timer fails the run once that much time has passed without
// settled() or another expect().
void DeviceCheckSequence::expect (Wait wait, int boundMs)
{
    mWait = wait;
    mDeadline = nowMs() + boundMs;
}

// Ends the wait but not the run; the timer goes on watching the link and refining the progress.
void DeviceCheckSequence::settled()
{
    mWait = waitNone;
}

// The one timer: flag waits, operation bounds, the setup pauses, the device's
// presence and the progress of a running transfer.
void DeviceCheckSequence::timerCallback()
{
    // Covers a tick that comes after the run has ended.
    if (! mCheckRunning)
    {
        stopTimer();
        return;
    }
    const auto now = nowMs();
    if (MainTraitement::isLinkUp())
        mLastLinkUp = now;
    // The supervision tolerates short drops; a longer one ends the run.
    if (mController.deviceLost() || gApplicationQuitting || now - mLastLinkUp > linkDropToleratedMs)
    {
        fail (connectionBroke);
        return;
    }

    // Progress is refined twice a second, although the timer ticks every 10 ms for the waits.
    if (now - mLastRefinement >= refinementPeriodMs)
    {
        mLastRefinement = now;
        refineProgress();
    }

    // Operations and transfers that end well are not seen here: their end arrives as
    // "CommandFinOperation" in handleMessage. For those waits the timer looks after the bound and
    // the failures.
    switch (mWait)
    {
    case waitListing:
        // A listing that does not end leaves the folder as it is.
        if (! cabinetListingRuns() || now > mDeadline)
            cabinetStepWithListing();
        break;
    case waitCabinetTable:
        if (mController.memoryTableReceived (0))
            cabinetStepWithTable();
        else if (now > mDeadline)
        {
            // The rest of the reset goes on; the cabinets cannot be vouched for.
            mCabinetShortfalls.add ("the device did not send its cabinet table");
            // Goes on as if the cabinets had needed no work; the shortfall noted above makes the
            // run end as failed after the setup.
            cabinetsInOrder();
        }
        break;
    case waitPresetNames:
        // The writes do not need the names: a device that never completes
        // them (one whose first preset has no name) gets its presets all the same.
        if (mController.presetNamesComplete())
            presetStepWithNames();
        else if (now > mDeadline)
        {
            gDebugLog.logText ("Factory reset: the preset names did not complete; the presets are written");
            presetStepWithNames();
        }
        break;
    case waitOperation:
        if (now > mDeadline)
            fail ("the device did not answer");
        break;
    case waitTransfer:
        // The link gives up on a transfer long before this bound would.
        if (now > mDeadline || transferEndedWithoutDelivery())
            fail ("a factory cabinet could not be written into the device");
        break;
    case waitSetupPause:
        // Here reaching the deadline is the good outcome: the pause is over and the batch starting
        // at mSetupIndex goes out.
        if (now >= mDeadline)
            sendSetupDefaults (mSetupIndex);
        break;
    case waitLinkForPreset:
        // A link down for long ends the run above; one that takes deposits gets the write again.
        if (auto* out = sender(); out != nullptr && out->waitUntilLinked (0))
            writeFactoryPreset (mController.factoryPresetIndex());
        else if (now > mDeadline)
            fail (connectionBroke);
        break;
    case waitNone: break;
    }
}

// Steps start with the "Check..." and "Erase..." texts, and the "CommandFin..." texts report that
// the device side has ended something. Such an end does not say which operation it belongs to, so
// the phase and step decide who takes it.
void DeviceCheckSequence::handleMessage (const juce::String& message)
{
    // A text may still arrive after a cancel or a failure; it must not set a stopped run going
    // again.
    if (! mCheckRunning)
        return;

    if (message == "CheckSetup")
        setupStep();
    else if (message == "CheckPreset")
        presetStep();
    else if (message == "EraseUserCabinets")
        userImpulseStep();
    else if (message == "CheckCabinet")
        cabinetStep();
    else if (message == "CommandFinFat")
    {
        // A table matters only while step 4 waits for the one it asked for. A table read for
        // another reason is ignored.
        if (mCheckState == stateCabinets && mCheckStep == 4)
            onCabinetTable();
        else if (mCheckState == stateUserImpulses && mCheckStep == 4)
            onUserTable();
    }
    else if (message == "CommandFinOperation")
    {
        if (mCheckState == stateCabinets)
            onCabinetOperation();
        else if (mCheckState == stateUserImpulses)
            onUserOperation();
        else if (mCheckState == statePresets)
            onPresetOperation();
    }
}

bool DeviceCheckSequence::cabinetListingRuns() const
{
    return mController.onlineThreads().cxrList.mState.load() == ThreadRunRunning;
}

// Lists the cabinets from slot 0 on without gaps, so an index in the result is also the slot
// number; the checkplan functions depend on that. Without a table the list is empty.
juce::StringArray DeviceCheckSequence::usedCabinetNames() const
{
    juce::StringArray names;
    int slots = 0;
    // The snapshot is held for the whole walk, as `table` points into it.
    const auto snapshot = mController.cabinetTableOf (mController.deviceType(), slots);
    const juce::uint8* table = snapshot.get();
    if (table == nullptr)
        return names;
    for (int s = 0; s < juce::jmin (slots, checkplan::cabinetSlots); ++s)
    {
        const auto* record = table + s * cabinetRecordBytes;
        // A first byte of 0 or above 128 marks the end of the used slots. The walk stops there
        // instead of skipping the record, which would shift the later names against their slots.
        if (record[0] == 0 || record[0] > 128)
            break;
        names.add (devicetext::fromLatin1 (record + slotNameOffset, slotNameBytes));
    }
    return names;
}

// The order of this list is the order the cabinets should have on the device: orderRepair and
// tableShortfall both measure against it.
static juce::StringArray factoryCabinetNames()
{
    juce::StringArray names;
    for (const auto& name : gLumoFactoryCabinetNames)
        names.add (name);
    return names;
}

// --- Cabinets ---------------------------------------------------------------

void DeviceCheckSequence::cabinetStep()
{
    mCheckProgress = 0.0;
    // A listing under way (the one at start-up) unpacks packages in the
    // cabinets folder: the check reads the folder once it is done.
    if (cabinetListingRuns())
        expect (waitListing, mBounds.listingMs);
    else
        cabinetStepWithListing();
}

void DeviceCheckSequence::cabinetStepWithListing()
{
    settled();
    if (mController.memoryTableReceived (0))
        cabinetStepWithTable();
    else
        expect (waitCabinetTable, mBounds.flagWaitMs);
}

// Chooses the work from one reading of the table. With the factory cabinets all present only moves
// are needed; otherwise foreign cabinets are erased, then the missing ones sent. The first
// operation is started here, and onCabinetOperation carries on from its end.
void DeviceCheckSequence::cabinetStepWithTable()
{
    settled();
    mCheckStep = 0;
    const auto used = usedCabinetNames();
    const auto factory = factoryCabinetNames();

    bool allPresent = true;
    for (const auto& name : factory)
        allPresent = allPresent && used.contains (name);

    bool workStarted = false;
    if (allPresent)
    {
        // No move to make means the order is right or cannot be repaired; checkCabinetTable finds
        // out which.
        if (! queueOrderRepair())
        {
            checkCabinetTable (false);
            return;
        }
        mCheckStep = 5;
        workStarted = true;
    }
    else
    {
        // Both lists come from the same table, before the first erasure, so the send slots already
        // allow for the slots that will be freed.
        mCabinetEraseList = checkplan::foreignSlots (used, factory);
        mEraseTotal = mCabinetEraseList.size();
        mCabinetSendList = checkplan::missingCabinets (used, factory, mEraseTotal);
        // Must stay ahead of the first erasure. On false the run has already been ended with its
        // report, so there is nothing left to do here.
        if (! factoryCabinetsAtHand())
            return;
        if (mEraseTotal > 0)
        {
            setState (stateCabinets);
            mCheckStep = 1;
            eraseNextForeign();
            workStarted = true;
        }
        if (! mCabinetSendList.isEmpty())
        {
            setState (stateCabinets);
            if (mCheckStep == 0)
                mCheckStep = 2;
            // With erasures pending the first send has to wait for them; onCabinetOperation starts
            // it once the erase list is empty.
            if (mEraseTotal == 0)
            {
                const auto first = mCabinetSendList.removeAndReturn (0);
                sendFactoryCabinet (first);
            }
            workStarted = true;
        }
    }

    // Reached when there is nothing to erase and no free slot for what is missing. The check then
    // records the missing cabinets as a shortfall.
    if (! workStarted)
    {
        checkCabinetTable (false);
        return;
    }

    // Layout A: every part has work.
    const float weights[6] = { 0.05f, 0.55f, 0.1f, 0.1f, 0.19f, 0.01f };
    // The starts are the running sum of the weights: 0, 0.05, 0.60, 0.70, 0.80 and 0.99, so the
    // setup takes the last hundredth of the bar.
    float start = 0.0f;
    for (int p = 0; p < 6; ++p)
    {
        mProgressWeights[p] = weights[p];
        mProgressStarts[p] = start;
        start += weights[p];
    }
    // The number of free slots once the erasures are done: 3 free slots and 2 erasures make 5. It
    // is the divisor for the send progress.
    mSendTotal = checkplan::cabinetSlots - mController.lumoCabinetCount() + mEraseTotal;
    mEraseFraction = mSendFraction = 0.0;
}

// For a run without cabinet work, or without a cabinet table: the user impulses take the bar up to
// 0.3, the presets up to 0.99 and the setup the rest.
void DeviceCheckSequence::cabinetsInOrder()
{
    settled();
    // Layout B.
    mProgressStarts[partUserImpulses] = 0.0f;
    mProgressWeights[partUserImpulses] = 0.3f;
    mProgressStarts[partPresets] = 0.3f;
    mProgressWeights[partPresets] = 0.69f;
    mProgressStarts[partSetup] = 0.99f;
    mProgressWeights[partSetup] = 0.01f;
    mCheckStep = 0;
    setState (stateCabinetsDone);
    post ("EraseUserCabinets");
}

// Takes the highest slot first, as erasing it leaves the numbers of the lower ones valid: of slots
// 3 and 7, 7 goes first. The other way round 7 would have become 6. The list must not be empty.
void DeviceCheckSequence::eraseNextForeign()
{
    const int slot = mCabinetEraseList.removeAndReturn (mCabinetEraseList.size() - 1);
    if (auto* out = sender())
        out->eraseMemorySlot (slot, memoryAreaCabinets);
    // The wait is set even when there is no send thread; its bound then ends the run instead of
    // leaving it hanging. The other operations here do the same.
    expect (waitOperation, mBounds.operationMs);
}

namespace
{
// Decodes the package and builds the slot image, then drops both. A file that exists but would
// fail on the way to the device is found out this way before anything is erased.
bool packageReads (const CabinetInfo& cabinet)
{
    juce::MemoryBlock decoded, image;
    return MainTraitement::readCabinetPackage (cabinet, decoded)
           && MainTraitement::buildLumoCabinetSlotImage (decoded, image);
}

// A factory cabinet as the cabinets folder holds it now: files are copied in
// and cut short while the program runs, so the last listing may not know it.
struct FolderCabinet
{
    bool onComputer = false;
    std::optional<CabinetInfo> readable;
};

// Tells three cases apart: no file, a file that does not read, and a usable record. The reports
// word the first two differently, so onComputer is set even when reading fails.
FolderCabinet folderCabinet (const juce::String& name)
{
    const auto folder = online::cabinetsFolder();
    const auto package = folder.getChildFile (name + ".kscab");
    const auto data = filekinds::qrlFileIn (folder, name);
    FolderCabinet found;
    found.onComputer = package.existsAsFile() || data.existsAsFile();
    // A package not unpacked yet carries its data, as the listing finds it.
    if (package.existsAsFile() && ! data.existsAsFile())
        extractCabinetPackage (package, false);
    if (auto record = CxrListThread::readCabinetRecord (data); record && packageReads (*record))
        found.readable = std::move (record);
    return found;
}
} // namespace

// The erasures come first and cannot be undone: a cabinet the run could not
// send afterwards would leave the device emptier than it was.
bool DeviceCheckSequence::factoryCabinetsAtHand()
{
    // Looks at the cabinets due to be sent, not the whole factory list: one the device already
    // holds need not be on the computer.
    juce::StringArray missing, unreadable;
    for (const auto& send : mCabinetSendList)
    {
        const auto cabinet = folderCabinet (send.cabinetName);
        if (! cabinet.onComputer)
            missing.add (send.cabinetName);
        else if (! cabinet.readable)
            unreadable.add (send.cabinetName);
    }
    if (missing.isEmpty() && unreadable.isEmpty())
        return true;
    gDebugLog.logText ("Factory reset: not started: " + notStartedReasons (missing, unreadable) + " ("
                       + missing.joinIntoString (", ") + (unreadable.isEmpty() ? "" : "; unreadable: ")
                       + unreadable.joinIntoString (", ") + ")");
    mCabinetEraseList.clear();
    mCabinetSendList.clear();
    // Calls end() directly instead of fail(): the device was not touched, so neither the stop text
    // nor the shortfall text would be true.
    end (notStartedReasons (missing, unreadable), notStartedReportFor (missing, unreadable));
    return false;
}

// Starts the transfer and waits for it, or notes why it could not start and lets the run go on
// with the next cabinet. By this time foreign cabinets may be gone already, so giving up the
// remaining sends would leave the device emptier.
void DeviceCheckSequence::sendFactoryCabinet (const checkplan::CabinetSend& send)
{
    setState (stateCabinets);
    const auto quoted = "the factory cabinet \"" + send.cabinetName + "\"";
    // Read again: the file may have gone since the run looked.
    const auto cabinet = folderCabinet (send.cabinetName);
    auto why = quoted + (cabinet.onComputer ? " does not read on this computer" : " is not on this computer");
    if (cabinet.readable)
    {
        MainTraitement::clearOperationDone();
        mTransfer =
            mController.sendLumoCabinetToSlot (*cabinet.readable, memoryAreaCabinets, send.slot, send.cabinetName);
        // 0 means the link did not start the transfer. Another value is the handle by which
        // transferEndedWithoutDelivery asks for its outcome.
        if (mTransfer != 0)
        {
            expect (waitTransfer, mBounds.transferMs);
            return;
        }
        why = "the device link refused to start the transfer of " + quoted;
    }
    // The later cabinets take its slot, and the run ends failed once the rest is done.
    gDebugLog.logText ("Factory reset: cabinet not sent: " + send.cabinetName + " (" + why + ")");
    mCabinetShortfalls.add (why);
    mCabinetsNotSent.add (send.cabinetName);
    checkplan::moveUpAfterSkip (mCabinetSendList);
    settled();
    // No device operation will end here, so the run sends itself the end it needs to take the next
    // step. It goes out asynchronously so that the caller can finish first: cabinetStepWithTable,
    // for one, has yet to set up the progress values.
    juce::MessageManager::callAsync ([] { KSActionBroadcaster::send ("CommandFinOperation"); });
}

// Sends a single move and returns true, or false when the order is right, cannot be repaired, or
// the moves are used up. One at a time, because the next move is worked out from the table as the
// device reports it after this one.
bool DeviceCheckSequence::queueOrderRepair()
{
    if (mMovesLeft <= 0)
        return false;
    const auto move = checkplan::orderRepair (usedCabinetNames(), factoryCabinetNames());
    if (! move)
        return false;
    --mMovesLeft;
    setState (stateCabinets);
    if (auto* out = sender())
        out->moveMemorySlot (move->first, move->second, memoryAreaCabinets);
    expect (waitOperation, mBounds.operationMs);
    return true;
}

// Takes the next piece of work when one has ended: the erasures, then the sends, then a refresh of
// the lists and a fresh read of the table. The answer to that read comes to onCabinetTable.
void DeviceCheckSequence::onCabinetOperation()
{
    // Waiting for the table (4) or for nothing: an operation's end is not the
    // answer, and the wait keeps its bound.
    if (mCheckStep == 0 || mCheckStep == 4)
        return;
    settled();
    if (! mCabinetEraseList.isEmpty())
    {
        // Counts the erasures done: of 4 with 3 still listed the fraction is 0.25, which with the
        // weight 0.05 puts the bar at 0.0125.
        if (mEraseTotal != 0)
            mEraseFraction = (double) (mEraseTotal - mCabinetEraseList.size()) / mEraseTotal;
        mCheckProgress = mProgressWeights[partCabinetErase] * mEraseFraction;
        eraseNextForeign();
        return;
    }
    if (! mCabinetSendList.isEmpty())
    {
        mCheckStep = 2;
        mEraseFraction = 1.0;
        // Right after the erasures, with 5 to send and 5 still listed, this is 0. With 4 listed it
        // is 0.2, which puts the bar at 0.05 + 0.55 * 0.2 = 0.16.
        if (mSendTotal != 0)
            mSendFraction = (double) (mSendTotal - mCabinetSendList.size()) / mSendTotal;
        mCheckProgress = mProgressStarts[partCabinetSend] + mProgressWeights[partCabinetSend] * mSendFraction;
        const auto next = mCabinetSendList.removeAndReturn (0);
        sendFactoryCabinet (next);
        return;
    }
    // Steps 1 (erase), 2 (send) and 5 (move) all lead to 3, the refresh of the lists, and from
    // there to 4, the table read.
    switch (mCheckStep)
    {
    case 1:
    case 2:
    case 5:
        mCheckStep = 3;
        if (auto* out = sender())
            out->queueMessage ({ MsgRefreshLists });
        expect (waitOperation, mBounds.operationMs);
        break;
    case 3:
        mCheckStep = 4;
        if (auto* out = sender())
            out->queueMessage ({ MsgReadMemory, (uint8_t) memoryAreaCabinets });
        expect (waitOperation, mBounds.operationMs);
        break;
    default: break;
    }
}

void DeviceCheckSequence::onCabinetTable()
{
    settled();
    // A further move sends the run through steps 5, 3 and 4 and back here, until no move is left
    // to make or mMovesLeft reaches 0.
    if (queueOrderRepair())
    {
        mCheckStep = 5;
        return;
    }
    checkCabinetTable (true);
}

// The table as read back decides: the factory cabinets in order, or the
// reason the run will end failed. The rest of the reset goes on either way.
void DeviceCheckSequence::checkCabinetTable (bool afterWork)
{
    // Cabinets in mCabinetsNotSent already have a shortfall that gives the reason, so they are
    // passed along to keep them from being named twice.
    mCabinetShortfalls.addArray (
        checkplan::tableShortfall (usedCabinetNames(), factoryCabinetNames(), mCabinetsNotSent));
    // After device work the progress keeps the layout it started with.
    if (afterWork)
    {
        mCheckStep = 0;
        setState (stateCabinetsDone);
        post ("EraseUserCabinets");
        return;
    }
    cabinetsInOrder();
}

// --- User impulses ----------------------------------------------------------

void DeviceCheckSequence::userImpulseStep()
{
    settled();
    // The list is collected afresh from the table, bank by bank and slot by slot. It is worked off
    // from the end, so entries of one bank stay together.
    mCheckProgress = mProgressStarts[partUserImpulses];
    mUserEraseList.clear();
    mUserEraseTotal = 0;
    mCurrentUserBank = -1;
    const auto snapshot = mController.userImpulseTable().snapshot();
    const auto* table = snapshot->data();
    for (int bank = 0; bank < checkplan::impulseBanks; ++bank)
        for (int slot = 0; slot < checkplan::impulseSlotsPerBank; ++slot)
        {
            // A first byte of 0 or 255 marks a free slot. The banks lie one after another, so a
            // record is found at (bank * slots per bank + slot) * 96.
            const auto first = table[(bank * checkplan::impulseSlotsPerBank + slot) * impulseRecordBytes];
            if (first != 0 && first != 255)
                mUserEraseList.add ({ bank, slot });
        }

    if (mUserEraseList.isEmpty())
    {
        // Layout C: the presets take the whole bar.
        mProgressStarts[partPresets] = 0.0f;
        mProgressWeights[partPresets] = 0.99f;
        mProgressStarts[partSetup] = 0.99f;
        mProgressWeights[partSetup] = 0.01f;
        setState (stateUserImpulsesDone);
        post ("CheckPreset");
        return;
    }
    setState (stateUserImpulses);
    mUserEraseTotal = mUserEraseList.size();
    mCheckStep = 1;
    eraseLastUserSlot();
}

// Remembers the bank of the erased slot for onUserOperation, which has to know when a bank is
// finished. Bank 0 is memory area 1, as area 0 holds the cabinets. The list must not be empty.
void DeviceCheckSequence::eraseLastUserSlot()
{
    const auto entry = mUserEraseList.removeAndReturn (mUserEraseList.size() - 1);
    mCurrentUserBank = entry.bank;
    if (auto* out = sender())
        out->eraseMemorySlot (entry.slot, entry.bank + 1);
    expect (waitOperation, mBounds.operationMs);
}

void DeviceCheckSequence::onUserOperation()
{
    if (mCheckStep != 1 && mCheckStep != 3)
        return;
    settled();
    // Goes on erasing while the next entry is in the same bank. At a change of bank, or at the end
    // of the list, the lists are refreshed and the finished bank is read back first.
    if (! mUserEraseList.isEmpty() && mUserEraseList.getLast().bank == mCurrentUserBank)
    {
        // With 10 slots in total, 7 still listed and the first layout, the bar stands at 0.7 + 3 *
        // 0.1 / 10 = 0.73.
        mCheckProgress =
            mProgressStarts[partUserImpulses]
            + (double) (mUserEraseTotal - mUserEraseList.size()) * mProgressWeights[partUserImpulses] / mUserEraseTotal;
        eraseLastUserSlot();
        return;
    }
    if (mCheckStep == 1)
    {
        mCheckStep = 3;
        if (auto* out = sender())
            out->queueMessage ({ MsgRefreshLists });
        expect (waitOperation, mBounds.operationMs);
    }
    else if (mCheckStep == 3)
    {
        mCheckStep = 4;
        if (auto* out = sender())
            out->queueMessage ({ MsgReadMemory, (uint8_t) (mCurrentUserBank + 1) });
        // Must come after the read request above, which still needs the number of the finished
        // bank.
        if (! mUserEraseList.isEmpty())
            mCurrentUserBank = mUserEraseList.getLast().bank;
        expect (waitOperation, mBounds.operationMs);
    }
}

void DeviceCheckSequence::onUserTable()
{
    settled();
    // Entries left over belong to another bank, so the erase, refresh and read steps start again
    // for it.
    if (! mUserEraseList.isEmpty())
    {
        mCheckStep = 1;
        eraseLastUserSlot();
        return;
    }
    mCheckStep = 0;
    setState (stateUserImpulsesDone);
    post ("CheckPreset");
}

bool DeviceCheckSequence::transferEndedWithoutDelivery() const
{
    using End = TransferState::Outcome::End;
    // A send thread replaced under the transfer reads it aborted, unless it ended first.
    const auto* out = sender();
    // Without a send thread nothing can deliver the transfer any more, so it counts as aborted.
    const auto end = out != nullptr ? out->transfer().outcome (mTransfer).end : End::aborted;
    // A transfer still running or delivered gives false; its good end reaches the run as
    // "CommandFinOperation".
    return end == End::failed || end == End::aborted;
}

// --- Presets ----------------------------------------------------------------

void DeviceCheckSequence::presetStep()
{
    if (mController.presetNamesComplete())
        presetStepWithNames();
    else
        expect (waitPresetNames, mBounds.flagWaitMs);
}

void DeviceCheckSequence::presetStepWithNames()
{
    settled();
    // The link's watch loads the list of the device's type on its next pass
    // after the identification: a run that comes first loads it itself, or it
    // would write another model's presets, or none and erase the rest.
    const int type = mController.deviceType();
    if (mController.factoryPresetsType() != type)
        mController.loadFactoryPresetList (type);
    mPresetStep = 1;
    writeFactoryPreset (0);
}

// Loads one factory preset and writes it into the slot of the same number. A preset that does not
// load is noted and passed over; a write the link did not take is tried once more.
void DeviceCheckSequence::writeFactoryPreset (int index)
{
    if (index >= checkplan::presetSlots)
        return;
    setState (statePresets);
    // Set before anything is sent: onPresetOperation goes on from this index, a retry writes it
    // again, and a stop report names it.
    mController.setFactoryPresetIndex (index);
    const auto& presets = mController.factoryPresets();
    // An index behind the end of the list gives an empty preset instead of a read outside the
    // array.
    const auto preset = index < presets.size() ? presets.getReference (index) : FactoryPreset();
    CurrentPreset loaded;
    if (! loadLumoPresetFromXml (preset.name, preset.xmlText, loaded))
    {
        gDebugLog.logMessage ("Factory reset: preset %d not written", index);
        mUnreadablePresets.add (preset.name);
        settled();
        // Nothing was sent, so the run reports the end to itself and goes on to the next preset.
        // Being asynchronous, several unreadable presets in a row do not nest their calls.
        juce::MessageManager::callAsync ([] { KSActionBroadcaster::send ("CommandFinOperation"); });
        return;
    }
    const auto written = sendCurrentPresetToDevice (loaded, index);
    if (written.saved())
    {
        // Misses are counted for one preset at a time, so a write that went out clears the count
        // for the next.
        mPresetAttempts = 0;
        expect (waitOperation, mBounds.operationMs);
        return;
    }
    const auto outcome = slotWriteOutcome (written, presetNumber (index));
    gDebugLog.logText ("Factory reset: preset " + presetNumber (index) + " not written whole: " + outcome);
    // The write waited for the link to come back, in vain: the rest
    // cannot go out either.
    if (written.outcome == SlotSaveResult::Outcome::linkLost)
    {
        fail (connectionBroke);
        return;
    }
    // No link, or a mailbox that did not take it: the preset goes out again
    // once the link takes deposits (the timer's watch ends a link that stays
    // down); a second miss stops the run, which never counts a preset that
    // did not go out as written.
    if (++mPresetAttempts < presetWriteTries)
    {
        // The first miss makes the count 1, which is below 2, and leads here; a second for the
        // same preset makes it 2 and ends the run.
        expect (waitLinkForPreset, mBounds.operationMs);
        return;
    }
    fail ("the device link did not take a write");
}

// Step 1 writes the presets of the list, step 3 erases the slots behind it, and step 4 waits for
// the last refresh before the setup starts. An end that arrives in another step is not the run's
// and is ignored.
void DeviceCheckSequence::onPresetOperation()
{
    if (mPresetStep != 1 && mPresetStep != 3 && mPresetStep != 4)
        return;
    settled();
    const int i = mController.factoryPresetIndex();
    switch (mPresetStep)
    {
    case 1:
    case 3:
    {
        mPresetFraction = (double) i / checkplan::presetSlots;
        mCheckProgress = mProgressStarts[partPresets] + mProgressWeights[partPresets] * mPresetFraction;
        // With 3 presets in the list and 5 slots: 0, 1 and 2 are written, the lists are refreshed,
        // slots 3 and 4 are erased, and then i + 1 = 5 leads to step 4.
        if (mPresetStep == 1 && i + 1 < mController.factoryPresets().size())
        {
            writeFactoryPreset (i + 1);
        }
        else if (i + 1 > checkplan::presetSlots - 1)
        {
            mPresetStep = 4;
            if (auto* out = sender())
                out->queueMessage ({ MsgRefreshLists });
            expect (waitOperation, mBounds.operationMs);
        }
        else if (mPresetStep == 1)
        {
            // The refresh goes out once between the writes and the erasures. The index stays at
            // the last written preset, so the next end erases the slot behind it.
            mPresetStep = 3;
            if (auto* out = sender())
                out->queueMessage ({ MsgRefreshLists });
            expect (waitOperation, mBounds.operationMs);
        }
        else
        {
            setState (statePresets);
            if (auto* out = sender())
                out->erasePreset (i + 1);
            // Moves the index to the slot being erased, so that the next end carries on behind it
            // and the reports name the right one.
            mController.setFactoryPresetIndex (i + 1);
            expect (waitOperation, mBounds.operationMs);
        }
        break;
    }
    case 4:
        mPresetStep = 0;
        // The names are asked for but not waited for; the setup does not need them.
        if (auto* out = sender())
            out->queueMessage ({ MsgRequestPresetNames });
        setState (statePresetsDone);
        post ("CheckSetup");
        break;
    default: break;
    }
}

// --- Setup ------------------------------------------------------------------

void DeviceCheckSequence::setupStep()
{
    settled();
    mCheckProgress = mProgressStarts[partSetup];
    sendSetupDefaults (0);
}

// Sends the setup defaults from item `from` on (K.V.D. list, then the Lumo
// list), pausing through the timer where the device needs time. Each part
// before a pause is seen out before the run goes on: a failed write ends the
// link with its mailbox, and the device answers none of these values.
void DeviceCheckSequence::sendSetupDefaults (int from)
{
    settled();
    const bool kvd = mController.deviceType() == DeviceTypeKVD;
    const int kvdCount = kvd ? (int) std::size (kvdSetupDefaults) : 0;
    // A K.V.D. gets 11 + 9 = 20 items, another device the 9 of the Lumo list.
    const int total = kvdCount + (int) std::size (lumoSetupDefaults);
    // After the pause that follows the last item, `from` equals the total: nothing is left to send
    // and the run is closed below.
    if (from < total)
    {
        auto* out = sender();
        const bool linked = out != nullptr && out->waitUntilLinked (0);
        // Counted before the batch and compared after it, so failures from earlier writes are not
        // blamed on these values.
        const int failuresBefore = linked ? out->writeFailures() : 0;
        int pauseMs = 0;
        // Sends up to and including the first item with a pause. For a K.V.D. the batches are
        // items 0 to 9, 10, 11 to 18 and 19.
        for (int k = from; k < total && pauseMs == 0; ++k)
        {
            const auto& item = k < kvdCount ? kvdSetupDefaults[k] : lumoSetupDefaults[k - kvdCount];
            // Whatever the mirror says: a value an earlier run left undelivered
            // would read there as the device's.
            if (linked)
                out->resendParameter (item.index, item.value);
            pauseMs = item.pauseAfterMs;
            mSetupIndex = k + 1;
        }
        // The order of the tests matters: `out` may be null when not linked, and the failure count
        // is final only once the pass has ended.
        if (! linked || ! out->waitForPassEnd (slotSaveMailboxWaitMs) || out->writeFailures() != failuresBefore)
        {
            fail ("the device did not take the setup values");
            return;
        }
        if (pauseMs > 0)
        {
            expect (waitSetupPause, pauseMs);
            return;
        }
    }
    // Cabinets or presets left out on the way did not stop the run, but they keep it from counting
    // as finished. Passing false gives the report for a run that did its steps.
    const auto fellShort = shortfalls();
    if (! fellShort.isEmpty())
    {
        fail (fellShort.joinIntoString ("; "), false);
        return;
    }
    // The state is set before the running flag falls, so a reader who sees the run over does not
    // find it in an earlier phase.
    setState (stateFinished);
    mCheckRunning = false;
    stopTimer();
}

// A transfer in progress moves the bar between its start and end.
void DeviceCheckSequence::refineProgress()
{
    if (mCheckState != stateCabinets)
        return;
    // Runs from 0 to 1 within the current operation. From 1 on the operation is over, and
    // onCabinetOperation sets the next fixed point of the bar.
    const double p = MainTraitement::getOperationProgress();
    if (p >= 1.0)
        return;
    // Adds the part of the running transfer to the cabinets already done. With 5 to send, a
    // fraction of 0.2 and the transfer half through, the bar stands at 0.05 + 0.55 * (0.2 + 0.5 /
    // 5) = 0.215.
    if (mCheckStep == 2 && mSendTotal != 0)
        mCheckProgress =
            mProgressStarts[partCabinetSend] + mProgressWeights[partCabinetSend] * (mSendFraction + p / mSendTotal);
    else if (mCheckStep == 1 && mEraseTotal != 0)
        mCheckProgress = mProgressWeights[partCabinetErase] * (mEraseFraction + p / mEraseTotal);
}
