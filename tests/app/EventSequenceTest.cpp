#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/KestruneMessageWindow.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryQueue.h"
#include "managers/presets/PresetManagerPage.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"
#include "ShellTestSupport.h"
#include "support/ImpulseFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>

// Random sequences of what a musician does with two units (two of a family, or
// one of each): plugs, device and page changes, the store, cabinets, knobs,
// slow writes, questions answered either way, and the close. The program's own
// window, controller and link threads run against simulated units; after each
// event the harness checks what each unit received against its own model of
// what each unit was meant to get.
//
// A seed replays: RX310_SEQUENCE_SEED=n runs that seed alone,
// RX310_SEQUENCE_SEEDS=a-b (or a count n: 1..n) runs those; tools/sequences.sh
// runs many.
namespace sequencetest
{
using rx310test::pumpUntil;
using rx310test::SimulatedDevice;

// Each seed is this many events and then the close: bounded by count, not time.
constexpr int eventsPerSeed = 8;
// The seeds CI runs.
constexpr int ciSeeds = 3;

std::vector<int> seedsToRun()
{
    if (const char* one = std::getenv ("RX310_SEQUENCE_SEED"))
        return { juce::String (one).getIntValue() };
    std::vector<int> seeds;
    if (const char* many = std::getenv ("RX310_SEQUENCE_SEEDS"))
    {
        const juce::String range (many);
        const int from = range.contains ("-") ? range.upToFirstOccurrenceOf ("-", false, false).getIntValue() : 1;
        const int to =
            range.contains ("-") ? range.fromFirstOccurrenceOf ("-", false, false).getIntValue() : range.getIntValue();
        for (int s = from; s <= to; ++s)
            seeds.push_back (s);
        return seeds;
    }
    for (int s = 1; s <= ciSeeds; ++s)
        seeds.push_back (s);
    return seeds;
}

// The knob each family's events turn: its power amp volume (0..30 on both).
int knobOf (bool lumo)
{
    return lumo ? (int) lumoparam::PwAmpVolume : rx::entryOf (rx::PwAmpVolume, 0);
}

int channelASource()
{
    return rx::entryOf (rx::SimuMode, 0);
}

// The name an image sent to a unit carries.
juce::String imageName (const std::vector<uint8_t>& image)
{
    if (image.size() < 60)
        return {};
    const auto* text = reinterpret_cast<const char*> (image.data() + 2);
    return juce::String::fromUTF8 (text, (int) strnlen (text, 58));
}

// What the harness knows each unit is owed, kept apart from the program.
struct Unit
{
    std::shared_ptr<SimulatedDevice> device;
    bool lumo = false;
    juce::String tag;     // "A" or "B": the prefix of what is meant for it
    int knobLow = 0;      // its knob values are knobLow..knobLow+5, no other unit's
    int knob = -1;        // the last value the musician set on it (-1: none)
    juce::String cabinet; // Lumo: the computer cabinet or user impulse picked for it last
    bool impulse = false; // that pick was a user impulse file
    bool everInStore = false;
    bool pluggedIn = true;
    int cabinetPicks = 0;
    juce::String serial() const { return device->config().serial; }
};

// A write the device is slowed in: a memory-manager replace (its end held) or
// a preset-manager copy (the device's answers held from its second copy).
struct Write
{
    int unit = -1;
    bool replace = true;
    int slot = 9;               // replace: the slot; copy: the first preset copied over
    juce::StringArray expected; // what the slots hold once it ended whole
    bool anyway = false;        // the musician answered "anyway" to a question about it
    bool cut = false;           // and the program cut it: its page or link went
    juce::Component::SafePointer<juce::Component> page;
};

// Answers the shell's questions as the harness says: the blocking ones from
// runModal, the others (entered modal) by the harness's own look.
struct SequenceDialogs : shelltest::RecordingDialogs
{
    std::function<int (const QuestionText&)> answerBlocking;
    int runModal (juce::Component& w) override
    {
        if (w.getName() == "question" && answerBlocking)
            return answerBlocking (lastQuestion);
        return answer;
    }
};

bool isWriteQuestion (const QuestionText& q)
{
    return q.rightButton.contains ("anyway");
}

void dropOnDeviceList (BrevionListBox& list, int row, bool fromSelf)
{
    list.mTargetRow = row;
    list.mMovedWithin = fromSelf;
    list.mInsertMode = false;
    list.mDropped = true;
}

class EventSequence : public shelltest::ProgramRun, public ::testing::WithParamInterface<int>
{
protected:
    enum class Pair
    {
        twoRX,
        twoLumos,
        oneOfEach
    };

    struct Event
    {
        const char* name;
        int weight;
        std::function<bool()> can;
        std::function<void()> act;
    };

    // Runs one seed: its pair of units, eventsPerSeed events, the close; the
    // first broken invariant ends it and prints the seed and its events.
    void runSeed (int seed, const std::vector<juce::String>& scripted = {})
    {
        rng.seed ((unsigned) seed);
        started = juce::Time::getMillisecondCounter();
        mSeed = seed;
        const auto pair = (Pair) (seed % 3);
        startUnits (pair);
        if (HasFatalFailure() || ! broken.isEmpty())
            return report();
        const auto events = eventTable();
        const int count = scripted.empty() ? eventsPerSeed : (int) scripted.size();
        for (int e = 0; e < count && broken.isEmpty(); ++e)
        {
            const Event* chosen = nullptr;
            if (! scripted.empty())
            {
                for (const auto& ev : events)
                    if (scripted[(size_t) e] == ev.name)
                        chosen = &ev;
                if (chosen == nullptr || ! chosen->can())
                {
                    breaks ("the script runs", scripted[(size_t) e] + " cannot happen now, on " + pageName());
                    break;
                }
            }
            else
                chosen = pick (events);
            note (juce::String (chosen->name) + "  (at "
                  + juce::String ((int) (juce::Time::getMillisecondCounter() - started)) + " ms)");
            chosen->act();
            if (broken.isEmpty())
                afterEvent();
        }
        if (broken.isEmpty())
            closeAndCheck();
        report();
    }

    // ---- the units and the program -------------------------------------

    void startUnits (Pair pair)
    {
        const bool lumoA = pair == Pair::twoLumos, lumoB = pair != Pair::twoRX;
        for (int u = 0; u < 2; ++u)
        {
            Unit unit;
            unit.lumo = u == 0 ? lumoA : lumoB;
            unit.tag = u == 0 ? "A" : "B";
            unit.knobLow = u == 0 ? 11 : 21;
            const auto serial = (unit.lumo ? "5CSEQ" : "5ASEQ") + unit.tag + juce::String (mSeed);
            unit.device = std::make_shared<SimulatedDevice> (unit.lumo ? SimulatedDevice::lumo (serial)
                                                                       : SimulatedDevice::rx310 (serial));
            auto& d = *unit.device;
            if (unit.lumo)
            {
                d.setLumoPresetAnswers (true);
                d.useDistinctPresets();
                // The editor's sound, not an arcade preset's.
                for (int slot = 0; slot < 128; ++slot)
                    d.setPresetArcade (slot, false);
                d.setCurrentValue (lumoparam::ArcadeMode, 0);
                d.setCurrentValue (lumoparam::SimuMode, 0);
                d.setCurrentValue (lumoparam::ReverbOnOff, 1);
                d.setCurrentValue (lumoparam::EQOnOff, 1);
            }
            else
            {
                d.setCurrentValue (channelASource(), rx::SimulationUserImpulse);
                for (int slot = 0; slot < 10; ++slot)
                    d.setCabinetName (slot, "KS Cabinet " + juce::String (slot + 1));
            }
            units.push_back (unit);
            (*platform)->add (unit.device);
        }
        controller(); // the data folders
        rx310test::writeComputerCabinet ("Blue 2x12");
        auto d = std::make_unique<SequenceDialogs>();
        dialogs = d.get();
        dialogs->answerBlocking = [this] (const QuestionText& q) { return answerQuestion (q); };
        auto& c = startController();
        onlineThreads().cxrList.startListing();
        main = &open (std::move (d));
        answerAlerts = std::make_unique<WhileModal> ([this] { answerManagerAlerts(); });
        if (! settle())
            breaks ("every wait ends within its bound", "the first page did not come");
        juce::ignoreUnused (c);
    }

    // ---- the event table -------------------------------------------------

    std::vector<Event> eventTable()
    {
        return {
            { "unplug short", 2, [this] { return unpluggable (true) >= 0; }, [this] { unplugShort (true); } },
            { "unplug other short", 1, [this] { return unpluggable (false) >= 0; }, [this] { unplugShort (false); } },
            { "unplug long", 1, [this] { return unpluggable (true) >= 0; }, [this] { unplugLong (true); } },
            { "unplug other long", 1, [this] { return unpluggable (false) >= 0; }, [this] { unplugLong (false); } },
            { "plug in", 6, [this] { return unpluggedUnit() >= 0; }, [this] { plugBack(); } },
            { "Device menu: the other unit", 4, [] { return true; }, [this] { deviceMenu (false); } },
            { "Device menu: the same unit", 1, [] { return true; }, [this] { deviceMenu (true); } },
            // For scripted sequences only.
            { "Device menu: the RX-310", 0, [] { return true; }, [this] { deviceMenuOf (false); } },
            { "Device menu: the Lumo", 0, [] { return true; }, [this] { deviceMenuOf (true); } },
            { "Page Up", 2, [] { return true; }, [this] { pageKey (true); } },
            { "Page Down", 2, [] { return true; }, [this] { pageKey (false); } },
            { "Managers > Edit window", 2, [] { return true; }, [this] { menuPage (ManagersEditWindow); } },
            { "Managers > Memory manager", 1, [] { return true; }, [this] { menuPage (ManagersMemory); } },
            { "Managers > Preset manager", 1, [] { return true; }, [this] { menuPage (ManagersPreset); } },
            { "Managers > Setup manager", 1, [] { return true; }, [this] { menuPage (ManagersSetup); } },
            { "log in", 1, [] { return true; }, [this] { logIn(); } },
            { "log out", 2, [] { return true; }, [this] { logOut(); } },
            { "store entry", 4, [this] { return onEditor() >= 0 && write == std::nullopt; }, [this] { enterStore(); } },
            { "store leave", 3, [this] { return onStore() >= 0 && storeLeaveButton() != nullptr; },
              [this] { leaveStore(); } },
            { "cabinet pick", 4, [this] { return onLumoEditor() >= 0 && write == std::nullopt; },
              [this] { pickCabinet (false); } },
            { "impulse pick", 2, [this] { return onLumoEditor() >= 0 && write == std::nullopt; },
              [this] { pickCabinet (true); } },
            { "knob", 4, [this] { return onEditor() >= 0; }, [this] { turnKnob(); } },
            { "replace (slow)", 3, [this] { return linkedRX() >= 0 && write == std::nullopt; },
              [this] { startReplace(); } },
            { "preset copy (slow)", 3, [this] { return linkedLumo() >= 0 && write == std::nullopt; },
              [this] { startCopy(); } },
            { "files changed", 3, [this] { return write.has_value(); }, [this] { changeFiles(); } },
            { "Update > Update firmware", 1, [this] { return write.has_value() && ! write->cut; },
              [this] { updateFirmware(); } },
            { "write ends", 6, [this] { return write.has_value(); }, [this] { endWrite(); } },
        };
    }

    const Event* pick (const std::vector<Event>& events)
    {
        int total = 0;
        for (const auto& e : events)
            total += e.weight > 0 && e.can() ? e.weight : 0;
        int at = std::uniform_int_distribution<int> (0, total - 1) (rng);
        for (const auto& e : events)
            if (e.weight > 0 && e.can() && (at -= e.weight) < 0)
                return &e;
        return &events.front();
    }

    int roll (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng); }

    // ---- where the program is ------------------------------------------

    int unitOf (const juce::String& serial) const
    {
        for (size_t u = 0; u < units.size(); ++u)
            if (units[u].serial() == serial)
                return (int) u;
        return -1;
    }
    int linked() const
    {
        auto* c = MainTraitement::getInstance();
        if (c == nullptr || ! MainTraitement::isLinkUp())
            return -1;
        const int u = unitOf (c->serialNumber());
        return u >= 0 && units[(size_t) u].pluggedIn ? u : -1;
    }
    int linkedRX() const
    {
        const int u = linked();
        return u >= 0 && ! units[(size_t) u].lumo ? u : -1;
    }
    int linkedLumo() const
    {
        const int u = linked();
        return u >= 0 && units[(size_t) u].lumo ? u : -1;
    }
    juce::String pageName() const
    {
        auto* page = main != nullptr ? main->getCurrentPage() : nullptr;
        return page == nullptr ? juce::String ("none") : page->getName();
    }
    int onEditor() const
    {
        const int u = linked();
        if (u < 0)
            return -1;
        return pageName() == (units[(size_t) u].lumo ? "LumoComponent" : "RXComponent") ? u : -1;
    }
    int onLumoEditor() const
    {
        const int u = onEditor();
        return u >= 0 && units[(size_t) u].lumo ? u : -1;
    }
    int onStore() const
    {
        const int u = linked();
        return u >= 0 && pageName().endsWith ("VendoryComponent") ? u : -1;
    }
    int unpluggedUnit() const
    {
        for (int u = 0; u < (int) units.size(); ++u)
            if (! units[(size_t) u].pluggedIn)
                return u;
        return -1;
    }
    // ---- the events -----------------------------------------------------

    // The linked unit (or the other one), unless the running write is on it.
    int unpluggable (bool linkedOne) const
    {
        const int l = linked();
        for (int u = 0; u < (int) units.size(); ++u)
            if (units[(size_t) u].pluggedIn && (u == l) == linkedOne && (write == std::nullopt || write->unit != u))
                return u;
        return -1;
    }

    void unplugShort (bool linkedOne)
    {
        auto& unit = units[(size_t) unpluggable (linkedOne)];
        const int ms = 1000 + roll (2000);
        note ("  " + unit.serial() + " off for " + juce::String (ms) + " ms");
        unit.device->unplug();
        rx310test::pumpFor (ms);
        unit.device->replug();
    }

    void unplugLong (bool linkedOne)
    {
        auto& unit = units[(size_t) unpluggable (linkedOne)];
        note ("  " + unit.serial() + " unplugged");
        unit.device->unplug();
        unit.pluggedIn = false;
        // Long enough for the program to give the link up.
        rx310test::pumpFor (5000);
    }

    void plugBack()
    {
        auto& unit = units[(size_t) unpluggedUnit()];
        note ("  " + unit.serial() + " back");
        unit.device->replug();
        unit.pluggedIn = true;
        // The program lists it again, at the latest when the Device menu
        // opens (while another unit is linked it scans only then).
        const auto listed = [&]
        {
            ControllerAccess::refreshDeviceList();
            for (const auto& d : ControllerAccess::readDeviceList())
                if (d.serial == unit.serial())
                    return true;
            return false;
        };
        if (! pumpUntil (listed, 10000))
            breaks ("every wait ends within its bound", unit.serial() + " was not listed again");
    }

    void deviceMenu (bool same)
    {
        const auto devices = ControllerAccess::readDeviceList();
        const auto shown = controller().serialNumber();
        for (int item = 0; item < devices.size(); ++item)
            if ((devices.getReference (item).serial == shown) == same)
            {
                note ("  chose " + devices.getReference (item).serial);
                return asRoad ([&] { main->menuItemSelected (item + 1, MenuDevice); });
            }
        note ("  (the menu lists no such unit)");
    }

    void deviceMenuOf (bool lumo)
    {
        const auto devices = ControllerAccess::readDeviceList();
        for (int item = 0; item < devices.size(); ++item)
            if (const int u = unitOf (devices.getReference (item).serial); u >= 0 && units[(size_t) u].lumo == lumo)
            {
                note ("  chose " + devices.getReference (item).serial);
                return asRoad ([&] { main->menuItemSelected (item + 1, MenuDevice); });
            }
        note ("  (the menu lists no such unit)");
    }

    void pageKey (bool up)
    {
        asRoad (
            [&] {
                main->keyPressed (juce::KeyPress (up ? juce::KeyPress::pageUpKey : juce::KeyPress::pageDownKey),
                                  nullptr);
            });
    }

    void menuPage (int item)
    {
        asRoad ([&] { main->menuItemSelected (item, MenuManagers); });
    }

    void logIn()
    {
        const int keptBefore = keptAnswers, callsBefore = dialogs->calls.size();
        asRoad ([&] { main->menuItemSelected (UserLogIn, MenuUser); });
        endSignIn (keptBefore, callsBefore);
    }

    void logOut()
    {
        const int keptBefore = keptAnswers, callsBefore = dialogs->calls.size();
        asRoad ([&] { main->menuItemSelected (UserLogOut, MenuUser); });
        endSignIn (keptBefore, callsBefore);
    }

    // The sign-in window a log in or out opens (unless a question it asked
    // was answered "keep" or "no"), closed with its Cancel; one run blocking
    // has been answered already.
    void endSignIn (int keptBefore, int callsBefore)
    {
        juce::Component* signIn = nullptr;
        pumpUntil (
            [&]
            {
                answerOpenQuestions();
                signIn = modalNamed ("sign in");
                bool made = false;
                for (int k = callsBefore; k < dialogs->calls.size(); ++k)
                    made = made || dialogs->calls[k] == "sign in";
                return signIn != nullptr || made || keptAnswers != keptBefore;
            },
            10000);
        if (signIn != nullptr)
        {
            note ("  Sign In cancelled");
            signIn->exitModalState (0);
        }
    }

    void enterStore()
    {
        const int u = onEditor();
        auto& unit = units[(size_t) u];
        auto& c = controller();
        unit.everInStore = true;
        note ("  " + unit.serial() + " enters the store");
        if (! unit.lumo)
        {
            if (! shelltest::enterTheStoreFromTheRXEditor (*main))
                breaks ("every wait ends within its bound", "the store page did not come");
            return;
        }
        c.setVendoryMode (true);
        if (! pumpUntil ([&] { return pageName().endsWith ("VendoryComponent"); }, 20000))
            breaks ("every wait ends within its bound", "the store page did not come");
    }

    // The store page's own leave button, while the musician can reach it
    // (nothing covers it, as the shell's wait for a leave does).
    juce::Button* storeLeaveButton() const
    {
        auto* page = main->getCurrentPage();
        if (page == nullptr || ! page->getName().endsWith ("VendoryComponent"))
            return nullptr;
        for (auto* child : page->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getName() == "Vendory Button" && button->isShowing())
            {
                const auto* at =
                    main->getComponentAt (main->getLocalPoint (button, button->getLocalBounds().getCentre()));
                return at == button || button->isParentOf (at) ? button : nullptr;
            }
        return nullptr;
    }

    void leaveStore()
    {
        note ("  the store page's button");
        storeLeaveButton()->triggerClick();
        if (! pumpUntil ([&] { return ! pageName().endsWith ("VendoryComponent"); }, 20000))
            breaks ("every wait ends within its bound", "the store page stayed");
    }

    // A computer cabinet, or a user impulse file of the impulse folder, sent
    // as the Lumo's cabinet as its cabinet column sends it.
    void pickCabinet (bool impulse)
    {
        auto& unit = units[(size_t) onLumoEditor()];
        auto& c = controller();
        const auto name = (impulse ? "Imp" : "Cab") + unit.tag + " " + juce::String (++unit.cabinetPicks);
        note ("  " + unit.serial() + " plays " + name);
        CabinetEntry entry;
        entry.name = name;
        entry.isMakerCabinet = ! impulse;
        entry.location = LocationComputer;
        LumoUpload upload;
        if (impulse)
        {
            entry.file = c.userImpulsesFolder().getChildFile (name + ".wav");
            entry.name = entry.file.getFileName();
            c.userImpulsesFolder().createDirectory();
            rx310test::writeAudioFile (entry.file, rx310test::decayingTone (3000, 0.01 * unit.cabinetPicks, 0.002),
                                       48000.0, 16);
            if (! c.buildLumoImpulseUpload (entry.file, name, upload))
                return breaks ("every wait ends within its bound", "no upload made of " + name);
        }
        else
        {
            entry.file = rx310test::writeComputerCabinet (name, unit.cabinetPicks);
            onlineThreads().cxrList.startListing();
            pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000);
            if (! c.buildLumoCabinetUpload (entry.file, 0, 0, upload))
                return breaks ("every wait ends within its bound", "no upload made of " + name);
        }
        c.setCurrentCabinet (entry);
        MainTraitement::sendLumoParameter (lumoparam::SimuMode, impulse ? 5 : 6);
        if (c.sendLumoUpload (upload) <= 0)
            return note ("  (the upload did not start)");
        unit.cabinet = name;
        unit.impulse = impulse;
        if (! pumpUntil ([&] { return imageName (playedImage (unit)) == name; }, 20000))
            breaks ("every wait ends within its bound", name + " did not reach " + unit.serial());
    }

    static std::vector<uint8_t> playedImage (const Unit& unit)
    {
        return unit.impulse ? unit.device->currentImpulseImage() : unit.device->currentCabinetImage();
    }

    // What the harness names for a unit: its cabinets and impulses.
    static bool meantFor (const juce::String& name, const Unit& unit)
    {
        return name.startsWith ("Cab" + unit.tag + " ") || name.startsWith ("Imp" + unit.tag + " ");
    }

    void turnKnob()
    {
        auto& unit = units[(size_t) onEditor()];
        const int value = unit.knobLow + roll (6);
        const int knob = knobOf (unit.lumo);
        note ("  " + unit.serial() + " knob " + juce::String (knob) + " = " + juce::String (value));
        if (unit.lumo)
            MainTraitement::sendLumoParameter (knob, value);
        else
            MainTraitement::getUSBThread()->sendParameter (knob, value);
        unit.knob = value;
    }

    template <typename Page> Page* showManager (int item, const std::function<bool (Page&)>& ready)
    {
        if (dynamic_cast<Page*> (main->getCurrentPage()) == nullptr)
            main->menuItemSelected (item, MenuManagers);
        Page* page = nullptr;
        pumpUntil (
            [&]
            {
                page = dynamic_cast<Page*> (main->getCurrentPage());
                return page != nullptr && ready (*page);
            },
            20000);
        return page;
    }

    // "Blue 2x12" over the RX-310's tenth cabinet, the device slow to take it.
    void startReplace()
    {
        const int u = linkedRX();
        auto& unit = units[(size_t) u];
        // Put back if a change of the folder took it away.
        if (! gCabinetsFolder.getChildFile ("Blue 2x12.qrl").existsAsFile())
            rx310test::writeComputerCabinet ("Blue 2x12");
        auto* page = showManager<MemoryManagerPage> (ManagersMemory,
                                                     [] (MemoryManagerPage& p)
                                                     {
                                                         for (const auto& item : p.getLocalList()->mItems)
                                                             if (item.mName == "Blue 2x12")
                                                                 return p.getDeviceList()->mItems.size() >= 10
                                                                        && ! p.queueState().isRunning();
                                                         return false;
                                                     });
        if (page == nullptr || linked() != u)
            return note ("  (the memory manager did not show)");
        // The page's own reading of the unit's tables answered and read.
        pumpUntil ([&] { return unit.device->everyAnswerRead() && MainTraitement::isLinkUp(); }, 5000);
        auto& local = page->getLocalList()->mItems;
        int row = 0;
        while (row < (int) local.size() && local[(size_t) row].mName != "Blue 2x12")
            ++row;
        const auto replaced = unit.device->cabinetName (9);
        note ("  " + unit.serial() + ": Blue 2x12 over " + replaced);
        unit.device->holdTransferEnd (true);
        page->getLocalList()->deselectAllRows();
        page->getLocalList()->selectRow (row, false, false);
        dropOnDeviceList (*page->getDeviceList(), 9, false);
        Write w;
        w.unit = u;
        w.replace = true;
        w.slot = 9;
        w.expected.add ("Blue 2x12");
        w.page = page;
        write = w;
        wroteTo.insert (unit.serial());
        bool sent = false, began = false;
        if (! pumpUntil (
                [&]
                {
                    const auto& q = page->queueState();
                    began = began || q.isRunning();
                    sent = q.isRunning() && q.operations[q.current].mKind == OpReplaceSlot
                           && q.operations[q.current].mState == OpTransferSent;
                    return sent || (began && ! q.isRunning());
                },
                20000))
        {
            // The page took the drop for nothing (no queue began): nothing was written.
            note ("  (the drop began nothing)");
            return stoppedBeforeItsWrite();
        }
        if (! sent)
            stoppedBeforeItsWrite();
    }

    // The manager stopped the write before it wrote anything (it says why):
    // the slots hold what they held or what was meant for them.
    void stoppedBeforeItsWrite()
    {
        note ("  (the write stopped before it began)");
        releaseTheWrite();
    }

    void releaseTheWrite()
    {
        auto& unit = units[(size_t) write->unit];
        unit.device->holdTransferEnd (false);
        unit.device->setReportObserver ({});
        unit.device->holdReplies (false);
        write.reset();
    }

    // Presets 2 to 4 copied over 11 to 13, the device slow from the second copy.
    void startCopy()
    {
        const int u = linkedLumo();
        auto& unit = units[(size_t) u];
        auto* page = showManager<PresetManagerPage> (ManagersPreset, [] (PresetManagerPage& p)
                                                     { return p.getDeviceList()->mItems.size() >= 20; });
        if (page == nullptr || linked() != u)
            return note ("  (the preset manager did not show)");
        Write w;
        w.unit = u;
        w.replace = false;
        w.slot = 10;
        for (int p = 1; p <= 3; ++p)
            w.expected.add (unit.device->presetName (p));
        w.page = page;
        note ("  " + unit.serial() + ": presets 02-04 over 11-13");
        auto copies = std::make_shared<std::atomic<int>> (0);
        std::weak_ptr<SimulatedDevice> weak = unit.device;
        unit.device->setReportObserver (
            [weak, copies] (const USBReport& r)
            {
                if (r[0] == ReportCommand && r[1] == MsgCopyPresetOver && ++*copies == 2)
                    if (auto d = weak.lock())
                        d->holdReplies (true);
            });
        auto* list = page->getDeviceList();
        list->deselectAllRows();
        for (int row = 1; row <= 3; ++row)
            list->selectRow (row, false, false);
        dropOnDeviceList (*list, 10, true);
        write = w;
        wroteTo.insert (unit.serial());
        bool began = false;
        if (! pumpUntil (
                [&]
                {
                    began = began || page->queueState().isRunning();
                    return *copies >= 2 || (began && ! page->queueState().isRunning());
                },
                20000))
            return breaks ("every wait ends within its bound", "the copy did not start");
        if (*copies < 2)
            stoppedBeforeItsWrite();
    }

    // The folders change while the write runs: the file being written
    // rewritten or removed, another cabinet added, a user impulse file
    // written or removed.
    void changeFiles()
    {
        const auto impulses = controller().userImpulsesFolder();
        const auto impulse = impulses.getChildFile ("Room " + juce::String (roll (3)) + ".wav");
        switch (roll (5))
        {
        case 0:
            note ("  Blue 2x12 rewritten");
            rx310test::writeComputerCabinet ("Blue 2x12");
            break;
        case 1:
            note ("  Blue 2x12 removed");
            gCabinetsFolder.getChildFile ("Blue 2x12.qrl").deleteFile();
            gCabinetsFolder.getChildFile ("Blue 2x12.kscab").deleteFile();
            break;
        case 2:
            note ("  another cabinet added");
            rx310test::writeComputerCabinet ("Extra " + juce::String (roll (1000)), 3);
            break;
        case 3:
            note ("  " + impulse.getFileName() + " written");
            impulses.createDirectory();
            rx310test::writeAudioFile (impulse, rx310test::decayingTone (2000, 0.02, 0.003), 48000.0, 24);
            break;
        default:
            note ("  " + impulse.getFileName() + " removed");
            impulse.deleteFile();
            break;
        }
    }

    // Chosen during a write: asked first; "anyway" sends the unit into its
    // update mode, which the musician then ends by turning it off and on.
    void updateFirmware()
    {
        auto& unit = units[(size_t) write->unit];
        const int before = unit.device->updateModeRequests();
        const int callsBefore = dialogs->calls.size();
        const bool anywayBefore = write->anyway;
        write->anyway = false;
        main->menuItemSelected (UpdateMenuFirmware, MenuUpdate);
        settle();
        bool asked = false;
        for (int k = callsBefore; k < dialogs->calls.size(); ++k)
            asked = asked || dialogs->calls[k].startsWith ("question");
        if (! asked)
            return breaks ("no page or link change during a write without that answer",
                           "Update firmware went on unasked");
        if (! write->anyway)
        {
            write->anyway = anywayBefore;
            if (unit.device->updateModeRequests() != before)
                breaks ("no page or link change during a write without that answer",
                        unit.serial() + " went into its update mode, kept");
            return;
        }
        if (! pumpUntil ([&] { return unit.device->updateModeRequests() > before; }, 10000))
            return breaks ("every wait ends within its bound", unit.serial() + " did not go into its update mode");
        note ("  (the write was cut; " + unit.serial() + " turned off and on)");
        releaseTheWrite();
        unit.device->restart (DeviceModeNormal);
    }

    void endWrite()
    {
        auto& unit = units[(size_t) write->unit];
        note ("  " + unit.serial() + " takes the write");
        if (write->replace)
            unit.device->holdTransferEnd (false);
        else
        {
            unit.device->setReportObserver ({});
            unit.device->holdReplies (false);
        }
        const bool ended = pumpUntil (
            [&]
            {
                answerOpenQuestions();
                if (write->page == nullptr)
                    return ! MainTraitement::isTransferBusy();
                if (auto* m = dynamic_cast<MemoryManagerPage*> (write->page.getComponent()))
                    return ! m->queueState().isRunning();
                if (auto* p = dynamic_cast<PresetManagerPage*> (write->page.getComponent()))
                    return ! p->queueState().isRunning();
                return true;
            },
            30000);
        if (! ended)
            return breaks ("every wait ends within its bound", "the write did not end");
        checkWriteLanded();
        write.reset();
    }

    // A road that ends a page or the link, taken while a write runs: the page
    // and the link stay unless the musician answered "anyway".
    void asRoad (const std::function<void()>& road)
    {
        if (! write.has_value() || write->cut)
            return road();
        const bool anywayBefore = write->anyway;
        write->anyway = false;
        road();
        settle();
        if (writeCut() && ! write->anyway)
            return breaks ("no page or link change during a write without that answer",
                           "now on " + pageName() + " of " + controller().serialNumber());
        if (write.has_value())
            write->anyway = write->anyway || anywayBefore;
    }

    // The write's page or link is gone: the program cut the write.
    bool writeCut()
    {
        return write.has_value() && ! write->cut
               && (write->page == nullptr || controller().serialNumber() != units[(size_t) write->unit].serial());
    }

    // A cut answered "anyway" (the road may go on after the event's own
    // look): nothing of the write is owed any more, and no later road asks
    // about it. Unanswered, it breaks the promise.
    void judgeCut()
    {
        if (! writeCut())
            return;
        if (! write->anyway)
            return breaks ("no page or link change during a write without that answer",
                           "now on " + pageName() + " of " + controller().serialNumber());
        note ("  (the write was cut)");
        write->cut = true;
    }

    // ---- questions ------------------------------------------------------

    int answerQuestion (const QuestionText& q)
    {
        const int a = roll (2) == 0 ? AnswerLeft : AnswerRight;
        note ("  asked \"" + q.title + "\": " + (a == AnswerRight ? q.rightButton : q.leftButton));
        keptAnswers += a == AnswerLeft ? 1 : 0;
        if (a == AnswerRight && isWriteQuestion (q) && write.has_value())
        {
            write->anyway = true;
            note ("    " + q.message.replace ("\n", " / "));
        }
        return a;
    }

    juce::Component* modalNamed (const juce::String& name) const
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
            if (auto* c = modal.getModalComponent (k); c != nullptr && c->getName() == name)
                return c;
        return nullptr;
    }

    // The questions the shell shows without blocking, answered either way;
    // true when one was.
    bool answerOpenQuestions()
    {
        auto* q = modalNamed ("question");
        if (q != nullptr)
            q->exitModalState (answerQuestion (dialogs->lastQuestion));
        return q != nullptr;
    }

    // The managers' own questions "Yes", every other window read and closed
    // (the shell's questions are answered by the harness itself).
    void answerManagerAlerts()
    {
        for (const auto& call : scripted.calls)
            note ("  window: " + call.replace ("\n", " / "));
        scripted.calls.clear();
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
        {
            auto* w = modal.getModalComponent (k);
            if (auto* alert = dynamic_cast<BrevionAlertWindow*> (w))
            {
                note ("  manager says: " + alert->getMessageLabel()->getText().replace ("\n", " / "));
                alert->exitModalState (0);
            }
            else if (auto* message = dynamic_cast<KestruneMessageWindow*> (w))
            {
                note ("  message: " + message->mMessageLabel->getText().replace ("\n", " / "));
                message->exitModalState (0);
            }
        }
    }

    // ---- invariants -----------------------------------------------------

    // The program is at rest: no question up, the page built, the link on a
    // plugged-in unit, nothing under way but the slowed write.
    bool quiet()
    {
        // What the answer leads to comes in a later look.
        if (answerOpenQuestions())
            return false;
        auto& c = controller();
        bool anyPlugged = false;
        for (const auto& unit : units)
            anyPlugged = anyPlugged || unit.pluggedIn;
        if (main->getCurrentPage() == nullptr)
            return false;
        if (! anyPlugged)
            return true;
        if (linked() < 0)
            return false;
        if (write.has_value())
            return true;
        // A covered page takes nothing (a device change waiting for a leave).
        if (auto* cover = main->getCover(); cover != nullptr && cover->isVisible())
            return false;
        return ! MainTraitement::isTransferBusy() && ! c.storeLeaveUnderWay()
               && (! units[(size_t) linked()].lumo || c.presetNamesComplete())
               && dynamic_cast<IdleComponent*> (main->getCurrentPage()) == nullptr;
    }

    bool settle()
    {
        return pumpUntil ([this] { return quiet(); }, 30000);
    }

    void afterEvent()
    {
        if (! settle())
            return breaks ("every wait ends within its bound",
                           "not at rest: page " + pageName() + ", linked " + juce::String (linked()));
        judgeCut();
        if (broken.isNotEmpty())
            return;
        checkUnits();
    }

    void checkUnits()
    {
        for (const auto& unit : units)
        {
            // What each unit received, judged against what was meant for it.
            int flag = -1;
            for (const auto& r : unit.device->received())
            {
                if (r[0] == ReportCommand && (r[1] == MsgEnterStoreMode || (r[1] == MsgStoreMode && r[2] == 1))
                    && ! unit.everInStore)
                    return breaks ("nothing meant for one unit reaches another",
                                   unit.serial() + " was taken into the store");
                if (r[0] == ReportCommand && r[1] == MsgStoreMode)
                {
                    if (r[2] == 0 && flag == 0)
                        return breaks ("no leave sent twice", unit.serial() + " got the store's leave again");
                    flag = r[2];
                }
                const bool written = write.has_value() && &units[(size_t) write->unit] == &unit;
                if (r[0] == ReportCommand && (r[1] == MsgEraseSlot || r[1] == MsgCopyPresetOver) && ! written
                    && wroteTo.count (unit.serial()) == 0)
                    return breaks ("nothing meant for one unit reaches another",
                                   unit.serial() + " got a write it was not given");
                for (const auto& other : units)
                    if (&other != &unit && other.lumo == unit.lumo && r[0] == ReportParameter
                        && r[1] == knobOf (unit.lumo) && r[2] >= other.knobLow && r[2] <= other.knobLow + 5)
                        return breaks ("nothing meant for one unit reaches another",
                                       unit.serial() + " got " + other.serial() + "'s knob value "
                                           + juce::String (r[2]));
            }
            for (const auto& t : unit.device->transfers())
                for (const auto& other : units)
                    if (&other != &unit && meantFor (imageName (t.image), other))
                        return breaks ("nothing meant for one unit reaches another",
                                       unit.serial() + " got " + other.serial() + "'s cabinet " + imageName (t.image));
        }
        // The page shows what its unit holds.
        const int u = linked();
        if (u < 0 || write.has_value())
            return;
        const auto& unit = units[(size_t) u];
        const auto familyPage = [&]
        {
            const auto name = pageName();
            return ! (name.startsWith ("Lumo") || name.startsWith ("RX")) || name.startsWith ("Lumo") == unit.lumo;
        };
        // A page follows its link within the tick's rebuild.
        if (! pumpUntil (familyPage, 5000))
            return breaks ("each page shows what its unit holds", pageName() + " for " + unit.serial());
        const bool editorPage = pageName() == "LumoComponent" || pageName() == "RXComponent";
        const int knob = knobOf (unit.lumo);
        if (editorPage && ! controller().vendoryActive()
            && ! pumpUntil (
                [&] { return MainTraitement::getParameterMirrorAt (knob).value == unit.device->parameter (knob); },
                5000))
            return breaks ("each page shows what its unit holds",
                           "knob " + juce::String (MainTraitement::getParameterMirrorAt (knob).value) + " shown, "
                               + juce::String (unit.device->parameter (knob)) + " in " + unit.serial());
        if (unit.lumo)
            for (const auto& other : units)
                if (&other != &unit && meantFor (controller().currentCabinet().name, other))
                    return breaks ("each page shows what its unit holds",
                                   unit.serial() + "'s page shows " + controller().currentCabinet().name);
    }

    void checkWriteLanded()
    {
        auto& unit = units[(size_t) write->unit];
        for (int k = 0; k < write->expected.size(); ++k)
        {
            const auto now =
                write->replace ? unit.device->cabinetName (write->slot + k) : unit.device->presetName (write->slot + k);
            if (now != write->expected[k] && ! write->anyway)
                return breaks ("no slot ends erased and not replaced unless answered \"anyway\"",
                               unit.serial() + " slot " + juce::String (write->slot + k + 1) + " holds \"" + now
                                   + "\", not \"" + write->expected[k] + "\"");
        }
    }

    // The close, answered either way until it goes; then every plugged-in
    // unit is out of the store with its own values and cabinet.
    void closeAndCheck()
    {
        const bool byExit = roll (2) == 0;
        note (byExit ? "close: File > Exit" : "close: the window manager's");
        for (int tries = 0; tries < 4 && ! quit; ++tries)
        {
            if (byExit)
                main->menuItemSelected (FileExit, MenuFile);
            else
                closeByWindowManager();
            if (pumpUntil (
                    [&]
                    {
                        answerOpenQuestions();
                        return quit;
                    },
                    40000))
                break;
            if (write.has_value())
                endWrite();
        }
        if (! quit)
            return breaks ("every wait ends within its bound", "the close did not end");
        if (write.has_value() && ! write->anyway)
            breaks ("no page or link change during a write without that answer",
                    write->page == nullptr ? "its page went unasked before the close"
                                           : "closed during the write unasked");
        if (write.has_value())
        {
            // Closed anyway while the write ran: the unit takes what had gone out.
            auto& unit = units[(size_t) write->unit];
            unit.device->holdTransferEnd (false);
            unit.device->setReportObserver ({});
            unit.device->holdReplies (false);
        }
        endRun();
        checkUnits();
        for (const auto& unit : units)
        {
            if (! unit.pluggedIn || ! broken.isEmpty())
                continue;
            const auto& d = *unit.device;
            if (d.inStoreMode())
                return breaks ("after the close every unit is out of the store", unit.serial() + " is in the store");
            const int knob = knobOf (unit.lumo);
            if (unit.knob >= 0 && d.parameter (knob) != unit.knob)
                return breaks ("after the close every unit has its own values",
                               unit.serial() + " knob " + juce::String (d.parameter (knob)) + ", set "
                                   + juce::String (unit.knob));
            if (! unit.lumo && d.parameter (channelASource()) != rx::SimulationUserImpulse)
                return breaks ("after the close every unit has its own values",
                               unit.serial() + " channel A source " + juce::String (d.parameter (channelASource())));
            if (unit.lumo && unit.cabinet.isNotEmpty()
                && (d.parameter (lumoparam::SimuMode) != (unit.impulse ? 5 : 6)
                    || imageName (playedImage (unit)) != unit.cabinet))
                return breaks ("after the close every unit has its own cabinet",
                               unit.serial() + " plays source " + juce::String (d.parameter (lumoparam::SimuMode))
                                   + ", " + imageName (playedImage (unit)) + ", not " + unit.cabinet);
            if (unit.lumo && unit.cabinet.isEmpty() && d.parameter (lumoparam::SimuMode) != 0)
                return breaks ("after the close every unit has its own cabinet",
                               unit.serial() + " plays source " + juce::String (d.parameter (lumoparam::SimuMode)));
        }
    }

    // ---- the log --------------------------------------------------------

    void note (const juce::String& line) { mEvents.add (line); }

    void breaks (const juce::String& invariant, const juce::String& what)
    {
        if (broken.isEmpty())
            broken = invariant + ": " + what;
    }

    void report()
    {
        if (broken.isEmpty())
        {
            if (std::getenv ("RX310_SEQUENCE_LOG") != nullptr)
                std::cout << "seed " << mSeed << " held:\n    " << mEvents.joinIntoString ("\n    ") << "\n";
            return;
        }
        ADD_FAILURE() << "seed " << mSeed << " (replay: RX310_SEQUENCE_SEED=" << mSeed << ")\n  broke " << broken
                      << "\n  events:\n    " << mEvents.joinIntoString ("\n    ");
    }

    void TearDown() override
    {
        answerAlerts.reset();
        for (auto& unit : units)
        {
            unit.device->holdTransferEnd (false);
            unit.device->setReportObserver ({});
            unit.device->holdReplies (false);
        }
        endRun();
        platform.reset();
        ProgramRun::TearDown();
    }

    // Runs check every 20 ms from whatever loop is running, nested ones included.
    struct WhileModal : private juce::Timer
    {
        explicit WhileModal (std::function<void()> c) : check (std::move (c)) { startTimer (20); }
        ~WhileModal() override { stopTimer(); }
        void timerCallback() override { check(); }
        std::function<void()> check;
    };

    std::unique_ptr<rx310test::ScopedSimulatedPlatform> platform =
        std::make_unique<rx310test::ScopedSimulatedPlatform>();
    // The program's other windows (the managers' messages) answered at once.
    rx310test::ScopedScriptedDialogs scripted;
    std::mt19937 rng;
    int mSeed = 0;
    juce::uint32 started = 0;
    std::vector<Unit> units;
    std::optional<Write> write;
    std::set<juce::String> wroteTo; // units a write of the harness went to
    int keptAnswers = 0;            // questions answered with their left button ("keep", "no")
    SequenceDialogs* dialogs = nullptr;
    MainComponent* main = nullptr;
    std::unique_ptr<WhileModal> answerAlerts;
    juce::StringArray mEvents;
    juce::String broken;
};
} // namespace sequencetest

using sequencetest::EventSequence;

TEST_P (EventSequence, EachUnitGetsWhatIsMeantForItAndNothingElse)
{
    runSeed (GetParam());
}

// What musicians met, as scripted sequences of the same events (the seed
// chooses the pair: 0 two RX-310s, 1 two Lumos, 2 one of each).

// A page chosen from the Managers menu during a slow replace: the replace is
// asked about, and the slot ends whole unless "anyway" was answered.
TEST_F (EventSequence, APageChosenDuringASlowReplaceAsksFirst)
{
    runSeed (3, { "replace (slow)", "Managers > Edit window", "write ends" });
}

// Two Lumos each on a computer cabinet of its own keep it across changes.
TEST_F (EventSequence, TwoLumosKeepTheirOwnCabinetsAcrossChanges)
{
    runSeed (1, { "cabinet pick", "Device menu: the other unit", "cabinet pick", "Device menu: the other unit", "knob",
                  "Device menu: the other unit", "knob" });
}

// A Lumo's finished store leave is not given again after many cabinet picks
// and an unplug.
TEST_F (EventSequence, AFinishedLeaveIsNotGivenAgain)
{
    std::vector<juce::String> script { "cabinet pick", "knob", "store entry", "store leave", "knob" };
    for (int k = 0; k < 19; ++k)
        script.push_back ("cabinet pick");
    for (const auto* e : { "unplug long", "plug in", "Device menu: the other unit", "Device menu: the other unit" })
        script.push_back (e);
    runSeed (4, script);
}

// An RX-310 unplugged for a moment on the store page, the Lumo linked
// meanwhile and then chosen by hand, is out of the store after the close.
TEST_F (EventSequence, AnRX310LeftInTheStoreByABlinkIsOutOfItAfterTheClose)
{
    runSeed (2, { "Device menu: the RX-310", "store entry", "unplug short", "Device menu: the Lumo" });
}

INSTANTIATE_TEST_SUITE_P (Seeds, EventSequence, ::testing::ValuesIn (sequencetest::seedsToRun()),
                          [] (const ::testing::TestParamInfo<int>& p) { return "seed" + std::to_string (p.param); });
