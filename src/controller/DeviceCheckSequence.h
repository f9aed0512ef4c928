#pragma once

#include <juce_events/juce_events.h>

#include "base/DeviceWaits.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

class MainTraitement;

// The planning steps of the factory reset, apart from the device, so each
// rule can be checked on its own.
namespace checkplan
{
constexpr int cabinetSlots = 32;
constexpr int presetSlots = 128;
constexpr int impulseBanks = 4;
constexpr int impulseSlotsPerBank = 128;

struct CabinetSend
{
    juce::String cabinetName;
    int slot = 0;
};

struct UserSlot
{
    int bank = 0, slot = 0;
};

// Used slots whose cabinet is none of the factory cabinets, or a second copy
// of one (the copy would take the slot a missing cabinet needs), in slot order.
juce::Array<int> foreignSlots (const juce::StringArray& used, const juce::StringArray& factory);
// The factory cabinets no used slot carries, with the slots they go to: from
// the first free slot once the planned erasures have closed their gaps
// (used - erasures) on. Never past the last slot.
juce::Array<CabinetSend> missingCabinets (const juce::StringArray& used, const juce::StringArray& factory,
                                          int erasures);
// A send that did not happen leaves its slot free: the later ones move up by one,
// so none lands past the first free slot (the device refuses those).
void moveUpAfterSkip (juce::Array<CabinetSend>& remaining);
// The first move {from, to} that brings a factory cabinet to its place, or none
// when the packed slots are in factory order as far as they go.
std::optional<std::pair<int, int>> orderRepair (const juce::StringArray& used, const juce::StringArray& factory);
// Why a table read back is not the factory's, one line per kind of fault
// naming every cabinet: those the device lacks (but the ones in alreadyNamed,
// told by the run already), those out of place, and cabinets too many; empty
// when it holds the factory cabinets in order.
juce::StringArray tableShortfall (const juce::StringArray& used, const juce::StringArray& factory,
                                  const juce::StringArray& alreadyNamed = {});
// Names in quotes for a message: "A", "B" and "C"; a list longer than
// shown names its first few and counts the rest, so the window shows it whole.
juce::String quotedNames (const juce::StringArray& names, int shown = 8);
} // namespace checkplan

// The factory reset of a Lumo-family device: cabinets, user impulses, presets,
// setup, one device operation at a time, on the message thread. Every wait for
// the device has a bound; a step that runs out of time, or a device that goes
// away, ends the run with a message the shell shows.
class DeviceCheckSequence : private juce::Timer
{
public:
    // Phase numbers the shell reads; odd values: work on the device.
    enum State
    {
        stateNeverRun = 0,
        stateCabinets = 1,
        stateCabinetsDone = 2,
        stateUserImpulses = 3,
        stateUserImpulsesDone = 4,
        statePresets = 5,
        statePresetsDone = 6,
        stateFinished = 8,
        stateFailed = 9
    };

    // Bounds of the waits: a table or the names before a step starts, one
    // device operation, one cabinet transfer into a slot, the listing of the
    // computer's cabinets under way when the run starts.
    struct Bounds
    {
        int flagWaitMs = 3000;
        int operationMs = devicewaits::deviceStepMs;
        int transferMs = devicewaits::transferMs;
        int listingMs = 120000;
    };

    explicit DeviceCheckSequence (MainTraitement& controller);
    ~DeviceCheckSequence() override;

    void setCheckCabinet (bool start);
    // The bus's texts, in posting order.
    void handleMessage (const juce::String& message);

    int getCheckState() const { return mCheckState.load(); }
    double getCheckProgress() const { return mCheckProgress.load(); }
    bool isRunning() const { return mCheckRunning.load(); }
    // Why the last run ended early; empty after a run that finished.
    juce::String getFailure() const;
    // What the device holds after the user cancelled a run (the phase it
    // reached); empty when the last run was not cancelled while running.
    juce::String getCancelReport() const;
    static juce::String cancelReportFor (int stateReached, bool cabinetsRestored);
    // What the device holds after a run that stopped on the way (why: what
    // stopped it; presetSlot: the preset being written, -1 none), and that
    // running it again finishes it; empty for a run that did all its steps.
    juce::String getStopReport() const;
    // shortfalls: what fell short before it stopped, each named.
    static juce::String stopReportFor (const juce::String& why, int stateReached, bool cabinetsRestored, int presetSlot,
                                       const juce::StringArray& shortfalls = {});
    // A run that did all its steps and fell short: every shortfall, and that
    // running it again finishes it.
    static juce::String shortfallReportFor (const juce::StringArray& shortfalls);
    // A run that did not start because factory cabinets it would have to send
    // are not on this computer or do not read there: which, that nothing was
    // erased, and where to get them.
    static juce::String notStartedReportFor (const juce::StringArray& missing, const juce::StringArray& unreadable);
    // True for a report of notStartedReportFor: the window says the run did not start.
    static bool isNotStartedReport (const juce::String& report);
    // What the device holds when the run under way stops where it is now (the
    // program closing) and that running it again finishes it; empty while none runs.
    juce::String getStopNowReport() const;
    // What the progress window says of a run that ended without finishing:
    // the stop report, why a run that did all its steps fell short, or why
    // it did not start; empty while it runs, after a cancel and after a run
    // that finished.
    juce::String getEndReport() const;
    // Why a run ends whose link went down and stayed down: an unplugged device
    // and a link restarting after failed writes look the same from here.
    static constexpr const char* connectionBroke = "the connection to the device broke";

    void setBounds (Bounds bounds) { mBounds = bounds; }

private:
    enum Wait
    {
        waitNone,
        waitListing,
        waitCabinetTable,
        waitPresetNames,
        waitOperation,
        waitTransfer,
        waitSetupPause,
        waitLinkForPreset
    };

    void timerCallback() override;
    void setState (int state);
    void post (const juce::String& text);
    // onTheWay: steps were left undone (the run leaves a stop report).
    void fail (const juce::String& why, bool onTheWay = true);
    void end (const juce::String& why, const juce::String& report);
    juce::StringArray shortfalls() const;
    int presetBeingWritten() const;
    void expect (Wait wait, int boundMs);
    void settled();

    void cabinetStep();
    void cabinetStepWithListing();
    void cabinetStepWithTable();
    void cabinetsInOrder();
    void onCabinetOperation();
    void onCabinetTable();
    // False, and the run ends before its first erase, when a cabinet the plan
    // sends is not on this computer or does not read there.
    bool factoryCabinetsAtHand();
    void sendFactoryCabinet (const checkplan::CabinetSend& send);
    void sendNextCabinetOrContinue();
    void eraseNextForeign();
    bool queueOrderRepair();
    void checkCabinetTable (bool afterWork);
    void userImpulseStep();
    void onUserOperation();
    void onUserTable();
    void eraseLastUserSlot();
    bool transferEndedWithoutDelivery() const;
    void presetStep();
    void presetStepWithNames();
    void onPresetOperation();
    void writeFactoryPreset (int index);
    void setupStep();
    void sendSetupDefaults (int from);
    void refineProgress();

    juce::StringArray usedCabinetNames() const;
    bool cabinetListingRuns() const;

    MainTraitement& mController;
    Bounds mBounds;

    std::atomic<bool> mCheckRunning { false };
    std::atomic<int> mCheckState { stateNeverRun };
    std::atomic<double> mCheckProgress { 0.0 };
    int mCheckStep = 0;
    juce::Array<int> mCabinetEraseList;
    juce::Array<checkplan::CabinetSend> mCabinetSendList;
    juce::Array<checkplan::UserSlot> mUserEraseList;
    int mCurrentUserBank = -1;
    int mPresetStep = 0;
    double mEraseFraction = 0, mSendFraction = 0, mPresetFraction = 0;
    int mEraseTotal = 0, mSendTotal = 0, mUserEraseTotal = 0;
    float mProgressWeights[6] {}, mProgressStarts[6] {};

    Wait mWait = waitNone;
    juce::int64 mDeadline = 0;
    int mSetupIndex = 0;
    juce::int64 mLastRefinement = 0;
    juce::int64 mLastLinkUp = 0;
    // Moves left to the order repair of this run: a device that answers a
    // move without making it must not keep the run going round.
    int mMovesLeft = 0;
    // Why the cabinets are not the factory's after their part, each named; the
    // run goes on with the rest and then ends failed with them.
    juce::StringArray mCabinetShortfalls;
    // The factory cabinets whose send did not happen (named in the list above).
    juce::StringArray mCabinetsNotSent;
    // The factory presets that do not read: the setup still goes back, then
    // the run ends failed naming them.
    juce::StringArray mUnreadablePresets;
    // Writes of the current preset that did not go out: one more once the link
    // takes deposits again, then the run stops.
    int mPresetAttempts = 0;
    // The cabinet transfer the run waits for (its identity on the send thread).
    int mTransfer = 0;
    juce::CriticalSection mFailureLock;
    juce::String mFailure, mCancelReport, mStopReport, mEndReport;
};
