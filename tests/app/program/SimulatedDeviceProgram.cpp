// The program as it ships, with one simulated device plugged in where the USB
// layer would find a real one, for tests that drive the whole process through
// the X server. RX310_SIMULATED_DEVICE names the device: "rx310" (the
// default), "emptyrx310" (an RX-310 with no cabinet in its memory, so the
// program offers the default cabinets), "rx310fewmics" (an RX-310 playing on
// channel A the seventh microphone of a cabinet that names four), "lumo" (a
// Lumo of the current firmware, answering preset choices), "unnamedlumo" (the
// same Lumo with no name on its preset 01, which it plays), "oldlumo" (a Lumo
// whose firmware asks for the preset migration), "oldlumoslow" (the same,
// answering slowly once the presets are asked for, so their backup lasts a
// while), "rx310slowtables" (an RX-310 whose memory tables come in seconds
// after it has identified itself, as over a slow link), "rx310+lumo" (that
// RX-310 and a Lumo "5C000001" plugged in together), "rx310+rx310" (that
// RX-310 and a second one, "5A000002", whose memory holds the same) or
// "lumo+lumo" (the Lumo and a second one, "5C000002", likewise).
// RX310_SIMULATED_CATALOGUE_RUNS, a number of seconds, starts a catalogue run
// that often (categories and products read again), as the program's own
// start-up refresh does, so a page sees runs it did not ask for.
// Every device starts as a unit does: each channel on a named cabinet slot of
// its memory with a microphone that slot names, the rest at the device's own
// defaults; its stored presets likewise, each on other slots, and quiet
// levels without clipping.
// RX310_SIMULATED_FAULT=storefails makes every write fail from the first
// store of a preset into a slot on, for five seconds: the save cannot
// complete, the device is lost for a while and comes back.
// RX310_SIMULATED_FAULT=presetwritefails does the same from the first write of
// the values of preset 06 into its slot on (a factory reset's sixth preset),
// and soundwritefails from the second load of values into the sound being
// edited on (a preset file chosen in an editor: the first one plays).
// RX310_SIMULATED_FAULT=slowmemory makes the device take three seconds to
// store each transfer into its memory: its end comes that much after the last
// frame, as a real unit's does for a cabinet.
// RX310_SIMULATED_CABINETS, names separated by commas, puts those computer
// cabinets (as the tests' fixtures make them) into the data folder before the
// program starts. RX310_SIMULATED_IMPULSES, names separated by commas and
// taken as they stand (a blank at the end included), puts user impulses of
// those names into the first free slots of the device's first user bank.
// RX310_SIMULATED_TRANSFERS=1 prints, on standard output, each
// block transfer the device has taken whole or refused (a cabinet's or
// impulse's with the name its image carries), and each report it refused.
// RX310_SIMULATED_FAULT=firmwarecut unplugs the device at the tenth data frame
// of a firmware's second part and plugs it back four seconds later, still in
// its update mode. The signal USR1 restarts the device as its user does by
// holding PROGRAM: it comes back in its update mode.
// RX310_SIMULATED_KEEP, a file, keeps the device's current sound and its mode
// between runs (as a unit keeps them while the program is closed, in its
// update mode too): written when the program ends, read back at the next start.
// RX310_SIMULATED_REPORTS=1 prints each parameter and command report the device
// takes ("simulated device: received {4, 25, 0}"), as it takes it, and each
// preset name ("simulated device: name of slot 6 "LEAD 2""); with two units,
// each line names the unit ("simulated device 5C000001: received ...").
// RX310_SIMULATED_REPLY_MS, a number of milliseconds, makes the device answer
// every report that much later, as over a slow link (at 6 a Lumo cabinet's
// transfer lasts about 20 seconds).
// The signal USR2 unplugs the unit the program has selected and plugs it back
// RX310_SIMULATED_AWAY_MS later (2000 by default), as a cable pulled for a
// moment. With two units, each one's transfers are told with its serial, and
// at the end of the program each one's store flag, sources and current
// cabinet and impulse (with RX310_SIMULATED_REPORTS=1).
#include "app/BrevionRemoteApplication.h"
#include "controller/MainTraitement.h"
#include "model/DeviceTypes.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "online/CatalogueTypes.h"
#include "online/OnlineThreads.h"
#include "support/ImpulseFixtures.h"
#include "support/SimulatedDevice.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Long enough for a whole backup to last many seconds.
constexpr int backupReplyDelayMs = 150;
// Past the two seconds after which an RX-310 counts as identified.
constexpr int slowTablesDelayMs = 4000;
// The firmware cut: the frame of the second part that does not arrive, and
// how long the device stays away.
constexpr int firmwareCutFrame = 10;
constexpr juce::uint32 firmwareCutAwayMs = 4000;
// The current values a device keeps between runs: both RX channels and the
// Lumo's sound and setup.
constexpr int keptValues = 100;
// How long a "slowmemory" device takes to store a transfer.
constexpr juce::uint32 slowMemoryMs = 3000;

// Set by the signals, taken on the message thread.
std::atomic<bool> programButtonPressed { false };
std::atomic<bool> cablePulled { false };
constexpr int defaultAwayMs = 2000;

namespace
{
// Slots of the device's memory that hold a cabinet until told otherwise
// (SimulatedDevice names the first five), and the microphones each names.
constexpr int namedCabinetSlots = 5, namedMicrophones = 8;
constexpr int numPresets = 128;

// One channel's sound: the device's defaults on a cabinet slot and a microphone.
std::vector<int> rxChannelSound (int cabinet, int microphone)
{
    std::vector<int> values;
    for (int p = 0; p < rx::numChannelParameters; ++p)
        values.push_back (rx::parameterFacts[(size_t) p].rawDefault);
    values[rx::SimuOnOff] = 1;
    values[rx::PwAmpOnOff] = 1;
    values[rx::SimuMode] = rx::SimulationCabinet;
    values[rx::Cabinet] = cabinet;
    values[rx::Microphone] = microphone;
    return values;
}

std::vector<int> lumoSound (int cabinet, int microphone)
{
    std::vector<int> values;
    for (int p = 0; p < lumoparam::numPresetParameters; ++p)
        values.push_back (lumoparam::parameterFacts[(size_t) p].presetDefault);
    values[lumoparam::PwAmpOnOff] = 1;
    values[lumoparam::SimuOnOff] = 1;
    values[lumoparam::SimuMode] = 0; // a maker cabinet in a device slot
    values[lumoparam::Cabinet] = cabinet;
    values[lumoparam::Microphone] = microphone;
    values[lumoparam::ArcadeMode] = 0;
    return values;
}

// Preset n: slot n of the named ones with its microphone n (channel B two
// slots and one microphone on).
std::vector<int> presetSound (bool rxFamily, int n, int channel)
{
    const int cabinet = n % namedCabinetSlots, microphone = n % namedMicrophones;
    if (rxFamily)
        return rxChannelSound ((cabinet + 2 * channel) % namedCabinetSlots, (microphone + channel) % namedMicrophones);
    return lumoSound (cabinet, microphone);
}

// The current sound is preset 0, unchanged.
void giveStartSound (rx310test::SimulatedDevice& device)
{
    const bool rxFamily = isRXFamily (device.config().type);
    const int channels = rxFamily ? rx::numChannels : 1;
    for (int channel = 0; channel < channels; ++channel)
    {
        for (int n = 0; n < numPresets; ++n)
            device.setPresetValues (n, channel, presetSound (rxFamily, n, channel));
        device.setCurrentSound (channel, presetSound (rxFamily, 0, channel));
    }
    if (rxFamily)
    {
        for (const auto entry : { rx::CurrentPreset, rx::CurrentPresetSource, rx::CurrentPresetModified, rx::Compare })
            device.setCurrentValue (entry, 0);
        // Levels in dB below full scale; no clip, no compression.
        const std::vector<int> levels { 18, 18, 20, 20, 24, 24, 26, 26, 0, 0, 0, 0, 0, 0 };
        device.setLevels (levels);
        return;
    }
    device.setCurrentValue (lumoparam::SetupLevel, 95); // 0 dB
    device.setCurrentValue (lumoparam::SetupMute, 0);
    for (const auto entry : { lumoparam::SetupPreset, lumoparam::SetupPresetSource, lumoparam::SetupFlagModifPreset })
        device.setCurrentValue (entry, 0);
    // Input and output levels (of 255), no clip, no silence.
    for (const auto& [index, value] :
         { std::pair { 0, 110 }, std::pair { 1, 90 }, std::pair { 2, 0 }, std::pair { 3, 0 }, std::pair { 5, 0 } })
        device.setSetupValue (index, value);
}
} // namespace

class SimulatedDeviceProgram : public BrevionRemoteApplication
{
public:
    void initialise (const juce::String& commandLine) override
    {
        using rx310test::SimulatedDevice;
        const char* named = std::getenv ("RX310_SIMULATED_DEVICE");
        const juce::String kind (named != nullptr ? named : "rx310");
        const bool oldLumo = kind.startsWith ("oldlumo");
        const bool lumo = oldLumo || kind == "lumo" || kind == "unnamedlumo" || kind == "lumo+lumo";
        auto config = lumo ? SimulatedDevice::lumo ("5B000001") : SimulatedDevice::rx310 ("5A000001");
        if (oldLumo)
        {
            config.firmwareMajor = 2;
            config.firmwareMinor = 10;
        }
        juce::StringArray kept;
        if (const char* keep = std::getenv ("RX310_SIMULATED_KEEP"); keep != nullptr && *keep == '/')
        {
            mKeptSound = juce::File (juce::String::fromUTF8 (keep));
            kept = juce::StringArray::fromTokens (mKeptSound.loadFileAsString(), " ", "");
            // The mode follows the values.
            if (kept.size() > keptValues && kept[keptValues].getIntValue() == DeviceModeUpdate)
                config.mode = DeviceModeUpdate;
        }
        mPlatform = std::make_unique<rx310test::ScopedSimulatedPlatform>();
        mDevice = std::make_shared<SimulatedDevice> (config);
        giveStartSound (*mDevice);
        if (kind == "emptyrx310")
            for (int slot = 0; slot < mDevice->cabinetSlots(); ++slot)
                mDevice->setCabinetSlot (slot, {}, {});
        if (kind == "lumo" || kind == "unnamedlumo" || kind == "lumo+lumo")
            mDevice->setLumoPresetAnswers (true);
        if (kind == "unnamedlumo")
            mDevice->setPresetName (0, {});
        if (kind == "rx310fewmics")
        {
            auto fields = SimulatedDevice::defaultCabinetFields (0);
            for (size_t k = 4; k < fields.micNames.size(); ++k)
                fields.micNames[k] = {};
            mDevice->setCabinetSlot (0, mDevice->cabinetName (0), fields);
            // Channel A: device cabinet slot 0, microphone 7; channel B: slot 2.
            for (auto [index, value] :
                 { std::pair { 0, 1 }, std::pair { 7, 1 }, std::pair { 8, 0 }, std::pair { 10, 6 }, std::pair { 39, 1 },
                   std::pair { 46, 1 }, std::pair { 47, 2 }, std::pair { 49, 1 } })
                mDevice->setCurrentValue (index, value);
        }
        const char* faultNamed = std::getenv ("RX310_SIMULATED_FAULT");
        const juce::String fault (faultNamed != nullptr ? faultNamed : "");
        if (fault == "storefails")
            mDevice->failWriteOf ([] (const USBReport& r) { return r[0] == ReportCommand && r[1] == MsgSavePreset; },
                                  true);
        else if (fault == "presetwritefails")
            mDevice->failWriteOf ([] (const USBReport& r) { return r[0] == ReportPresetValues && r[1] == 5; }, true);
        else if (fault == "soundwritefails")
            mDevice->failWriteOf (
                // Taken under the device's lock, one report at a time.
                [loads = 0] (const USBReport& r) mutable
                { return r[0] == ReportPresetValues && r[1] == usb::rxCurrentSoundCode && r[2] == 0 && ++loads == 2; },
                true);
        if (fault == "storefails" || fault == "presetwritefails" || fault == "soundwritefails")
        {
            mFaultEnd.device = mDevice;
            mFaultEnd.startTimer (100);
        }
        if (fault == "slowmemory")
        {
            mDevice->holdTransferEnd (true);
            mSlowMemory.device = mDevice;
            mSlowMemory.startTimer (100);
        }
        if (const char* replyMs = std::getenv ("RX310_SIMULATED_REPLY_MS"))
            mDevice->setReplyDelay (juce::String (replyMs).getIntValue());
        if (fault == "firmwarecut")
        {
            std::weak_ptr<SimulatedDevice> device = mDevice;
            auto armed = std::make_shared<std::atomic<bool>> (false);
            observe (
                [device, armed] (const USBReport& report)
                {
                    if (report[0] != ReportTransferHeader || report[1] != usb::BlockFirmwarePart2
                        || armed->exchange (true))
                        return;
                    if (auto d = device.lock())
                        d->unplugAtTransferFrame (firmwareCutFrame);
                });
            mFirmwareCut.device = mDevice;
            mFirmwareCut.armed = armed;
            mFirmwareCut.startTimer (100);
        }
        std::signal (SIGUSR1, [] (int) { programButtonPressed = true; });
        mProgramButton.device = mDevice;
        mProgramButton.startTimer (100);
        if (kind == "rx310slowtables")
        {
            // The rest of the first table's answer, and every answer after it,
            // waits a while once the first table is asked for.
            std::weak_ptr<SimulatedDevice> device = mDevice;
            auto asked = std::make_shared<std::atomic<bool>> (false);
            observe (
                [device, asked] (const USBReport& report)
                {
                    if (report[0] != ReportCommand || report[1] != MsgReadMemory || asked->exchange (true))
                        return;
                    if (auto d = device.lock())
                        d->holdReplies (true);
                    juce::MessageManager::callAsync (
                        [device]
                        {
                            juce::Timer::callAfterDelay (slowTablesDelayMs,
                                                         [device]
                                                         {
                                                             if (auto d = device.lock())
                                                                 d->holdReplies (false);
                                                         });
                        });
                });
        }
        if (kind == "oldlumoslow")
        {
            std::weak_ptr<SimulatedDevice> device = mDevice;
            observe (
                [device] (const USBReport& report)
                {
                    if (report[0] == MsgRequestPreset)
                        if (auto d = device.lock())
                            d->setReplyDelay (backupReplyDelayMs);
                });
        }
        for (int i = 0; i < keptValues && i < kept.size(); ++i)
            mDevice->setCurrentValue (i, kept[i].getIntValue());
        const bool twoUnits = kind == "rx310+lumo" || kind == "rx310+rx310" || kind == "lumo+lumo";
        const char* reportsNamed = std::getenv ("RX310_SIMULATED_REPORTS");
        const bool printReports = reportsNamed != nullptr && juce::String (reportsNamed) == "1";
        // With two units each line names the one that took the report.
        const auto unitLabel = twoUnits ? " " + config.serial : juce::String();
        if (printReports)
            observe ([unitLabel] (const USBReport& report) { printReport (report, unitLabel); });
        if (! mObservers.empty())
            mDevice->setReportObserver (
                [observers = mObservers] (const USBReport& report)
                {
                    for (const auto& observer : observers)
                        observer (report);
                });
        if (const char* impulses = std::getenv ("RX310_SIMULATED_IMPULSES"))
            addUserImpulses (*mDevice, juce::StringArray::fromTokens (juce::String::fromUTF8 (impulses), ",", ""));
        (*mPlatform)->add (mDevice);
        if (const char* cabinets = std::getenv ("RX310_SIMULATED_CABINETS"))
            writeComputerCabinets (juce::StringArray::fromTokens (cabinets, ",", ""));
        const char* transfers = std::getenv ("RX310_SIMULATED_TRANSFERS");
        const bool printTransfers = transfers != nullptr && juce::String (transfers) == "1";
        if (printTransfers)
        {
            mTransferReport.device = mDevice;
            mTransferReport.label = unitLabel;
            mTransferReport.startTimer (200);
        }
        if (twoUnits)
        {
            mSecond = std::make_shared<SimulatedDevice> (kind == "rx310+rx310" ? SimulatedDevice::rx310 ("5A000002")
                                                         : kind == "lumo+lumo" ? SimulatedDevice::lumo ("5C000002")
                                                                               : SimulatedDevice::lumo ("5C000001"));
            giveStartSound (*mSecond);
            if (kind == "lumo+lumo")
                mSecond->setLumoPresetAnswers (true);
            if (printReports)
                mSecond->setReportObserver ([label = " " + mSecond->config().serial] (const USBReport& report)
                                            { printReport (report, label); });
            (*mPlatform)->add (mSecond);
            if (printTransfers)
            {
                mSecondTransferReport.device = mSecond;
                mSecondTransferReport.label = " " + mSecond->config().serial;
                mSecondTransferReport.startTimer (200);
            }
        }
        mPrintEnd = printReports && twoUnits;
        std::signal (SIGUSR2, [] (int) { cablePulled = true; });
        const char* awayMs = std::getenv ("RX310_SIMULATED_AWAY_MS");
        mCable.awayMs = awayMs != nullptr ? juce::String (awayMs).getIntValue() : defaultAwayMs;
        mCable.units = { mDevice, mSecond };
        mCable.startTimer (100);
        BrevionRemoteApplication::initialise (commandLine);
        if (const char* every = std::getenv ("RX310_SIMULATED_CATALOGUE_RUNS"))
            mCatalogueRuns.startTimer (juce::jmax (1, juce::String (every).getIntValue()) * 1000);
    }

    void shutdown() override
    {
        mProgramButton.stopTimer();
        mProgramButton.device.reset();
        mFirmwareCut.stopTimer();
        mFirmwareCut.device.reset();
        mCatalogueRuns.stopTimer();
        mFaultEnd.stopTimer();
        mFaultEnd.device.reset();
        mSlowMemory.stopTimer();
        mSlowMemory.device.reset();
        mCable.stopTimer();
        mCable.units.clear();
        for (auto* report : { &mTransferReport, &mSecondTransferReport })
        {
            if (report->device != nullptr)
                report->timerCallback();
            report->stopTimer();
            report->device.reset();
        }
        BrevionRemoteApplication::shutdown();
        if (mKeptSound != juce::File())
        {
            juce::StringArray values;
            for (int i = 0; i < keptValues; ++i)
                values.add (juce::String (mDevice->parameter (i)));
            values.add (juce::String (mDevice->mode()));
            mKeptSound.replaceWithText (values.joinIntoString (" "));
        }
        if (mPrintEnd)
            for (const auto& unit : { mDevice, mSecond })
                printEndState (*unit);
        mDevice.reset();
        mSecond.reset();
        mPlatform.reset();
    }

private:
    void observe (std::function<void (const USBReport&)> observer) { mObservers.push_back (std::move (observer)); }

    // A parameter or command report as its bytes up to the last one that is not zero.
    static void printReport (const USBReport& report, const juce::String& unitLabel)
    {
        if (report[0] == ReportName)
        {
            // The name as the slot keeps it, between quotes so blanks show.
            juce::String name;
            for (size_t i = 2; i < report.size() && report[i] != 0; ++i)
                name += (juce::juce_wchar) report[i];
            std::printf ("simulated device%s: name of slot %d \"%s\"\n", unitLabel.toRawUTF8(), (int) report[1],
                         name.toRawUTF8());
            std::fflush (stdout);
            return;
        }
        if (report[0] != ReportParameter && report[0] != ReportCommand && report[0] != ReportParameter126)
            return;
        size_t length = report.size();
        while (length > 3 && report[length - 1] == 0)
            --length;
        juce::StringArray bytes;
        for (size_t i = 0; i < length; ++i)
            bytes.add (juce::String (report[i]));
        std::printf ("simulated device%s: received {%s}\n", unitLabel.toRawUTF8(),
                     bytes.joinIntoString (", ").toRawUTF8());
        std::fflush (stdout);
    }

    // What a unit plays as the program ends.
    static void printEndState (const rx310test::SimulatedDevice& unit)
    {
        const auto nameOf = [] (const std::vector<uint8_t>& image)
        {
            constexpr size_t nameAt = 2, nameBytes = 58;
            juce::String name;
            for (size_t i = nameAt; i < juce::jmin (image.size(), nameAt + nameBytes) && image[i] != 0; ++i)
                name += juce::String::charToString ((juce::juce_wchar) image[i]);
            return name;
        };
        const bool rxFamily = isRXFamily (unit.config().type);
        juce::String sources = rxFamily ? "channel A source " + juce::String (unit.parameter (rx::SimuMode))
                                              + ", channel B source "
                                              + juce::String (unit.parameter (rx::entryOf (rx::SimuMode, 1)))
                                        : "source " + juce::String (unit.parameter (lumoparam::SimuMode));
        std::printf ("simulated device %s: at the end: store flag %d, %s, current cabinet \"%s\", current impulse "
                     "\"%s\"\n",
                     unit.config().serial.toRawUTF8(), unit.inStoreMode() ? 1 : 0, sources.toRawUTF8(),
                     nameOf (unit.currentCabinetImage()).toRawUTF8(), nameOf (unit.currentImpulseImage()).toRawUTF8());
        std::fflush (stdout);
    }

    // The cable of the unit the program has selected pulled for a moment,
    // asked for by the signal.
    struct Cable : juce::Timer
    {
        std::vector<std::shared_ptr<rx310test::SimulatedDevice>> units;
        int awayMs = defaultAwayMs;
        std::shared_ptr<rx310test::SimulatedDevice> away;
        juce::uint32 pulledAt = 0;
        void timerCallback() override
        {
            if (away != nullptr && juce::Time::getMillisecondCounter() - pulledAt >= (juce::uint32) awayMs)
            {
                away->replug();
                std::printf ("simulated device %s: plugged back\n", away->config().serial.toRawUTF8());
                std::fflush (stdout);
                away.reset();
            }
            auto* controller = MainTraitement::getInstance();
            if (away != nullptr || ! cablePulled.exchange (false) || controller == nullptr)
                return;
            for (const auto& unit : units)
                if (unit != nullptr && unit->config().serial == controller->serialNumber())
                    away = unit;
            if (away == nullptr)
                return;
            away->unplug();
            pulledAt = juce::Time::getMillisecondCounter();
            std::printf ("simulated device %s: unplugged\n", away->config().serial.toRawUTF8());
            std::fflush (stdout);
        }
    };

    struct CatalogueRuns : juce::Timer
    {
        void timerCallback() override
        {
            auto& infos = onlineThreads().internetInfos;
            if (gApplicationQuitting || infos.isThreadRunning())
                return;
            infos.addAction (InternetInfosReadProducts);
            infos.addAction (InternetInfosReadCategories);
            infos.startActions();
        }
    };

    // Ends the writes' failure five seconds after the first refused one.
    struct FaultEnd : juce::Timer
    {
        std::shared_ptr<rx310test::SimulatedDevice> device;
        juce::uint32 firstRefused = 0;
        void timerCallback() override
        {
            const auto refused = device->refusedWrites();
            if (refused.empty())
                return;
            if (firstRefused == 0)
                firstRefused = refused.front();
            if (juce::Time::getMillisecondCounter() - firstRefused < 5000)
                return;
            device->setWriteFailure (false);
            stopTimer();
        }
    };

    // Lets the end of each transfer the device took go slowMemoryMs after it.
    struct SlowMemory : juce::Timer
    {
        std::shared_ptr<rx310test::SimulatedDevice> device;
        size_t stored = 0;
        juce::uint32 completeAt = 0;
        void timerCallback() override
        {
            size_t complete = 0;
            for (const auto& record : device->transfers())
                complete += record.complete ? 1 : 0;
            const auto now = juce::Time::getMillisecondCounter();
            if (complete > stored && completeAt == 0)
                completeAt = now;
            if (completeAt == 0 || now - completeAt < slowMemoryMs)
                return;
            stored = complete;
            completeAt = 0;
            device->holdTransferEnd (false);
            device->holdTransferEnd (true);
        }
    };

    // Plugs the device back a while after the firmware cut took it away.
    // Only the cut counts: a restart before the second part began (PROGRAM
    // held) is no cut.
    struct FirmwareCut : juce::Timer
    {
        std::shared_ptr<rx310test::SimulatedDevice> device;
        std::shared_ptr<std::atomic<bool>> armed;
        juce::uint32 gone = 0;
        void timerCallback() override
        {
            if (gone == 0)
            {
                if (armed != nullptr && armed->load() && ! device->isPlugged())
                    gone = juce::Time::getMillisecondCounter();
                return;
            }
            if (juce::Time::getMillisecondCounter() - gone < firmwareCutAwayMs)
                return;
            device->replug();
            stopTimer();
        }
    };

    // The user's restart with PROGRAM held, asked for by the signal.
    struct ProgramButton : juce::Timer
    {
        std::shared_ptr<rx310test::SimulatedDevice> device;
        void timerCallback() override
        {
            if (programButtonPressed.exchange (false))
                device->restart (DeviceModeUpdate);
        }
    };

    // Where the program will look for them: the data folder's cabinets.
    static void addUserImpulses (rx310test::SimulatedDevice& device, const juce::StringArray& names)
    {
        int slot = 0;
        for (const auto& name : names)
        {
            while (slot < device.impulseSlots() && device.impulseName (0, slot).isNotEmpty())
                ++slot;
            if (slot < device.impulseSlots())
                device.setImpulseName (0, slot, name);
        }
    }

    static void writeComputerCabinets (const juce::StringArray& names)
    {
        const char* xdg = std::getenv ("XDG_DATA_HOME");
        const auto data =
            xdg != nullptr && *xdg == '/'
                ? juce::File (juce::String::fromUTF8 (xdg))
                : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
        gCabinetsFolder = data.getChildFile ("Kestrunex").getChildFile ("Cabinets");
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trim().isNotEmpty())
                rx310test::writeComputerCabinet (names[i].trim(), i + 1, i % 2);
    }

    // What the device made of each transfer, printed once it is known.
    struct TransferReport : juce::Timer
    {
        std::shared_ptr<rx310test::SimulatedDevice> device;
        juce::String label;
        size_t told = 0;
        int refusalsTold = 0;
        // A cabinet's or impulse's name as its image carries it, byte for
        // byte: a byte outside printable ASCII as \xNN.
        static juce::String imageName (const rx310test::SimulatedTransfer::Record& r)
        {
            constexpr size_t nameAt = 2, nameBytes = 58;
            if ((r.kind != 5 && r.kind != 6) || r.image.size() < nameAt + nameBytes)
                return {};
            juce::String name;
            for (size_t i = nameAt; i < nameAt + nameBytes && r.image[i] != 0; ++i)
                name += r.image[i] >= 0x20 && r.image[i] < 0x7F
                            ? juce::String::charToString ((juce::juce_wchar) r.image[i])
                            : "\\x" + juce::String::toHexString ((int) r.image[i]);
            return " name \"" + name + "\"";
        }
        void timerCallback() override
        {
            const auto records = device->transfers();
            while (told < records.size() && (records[told].complete || records[told].error.isNotEmpty()))
            {
                const auto& r = records[told++];
                std::printf ("simulated device%s: transfer kind %d A %d B %d size %d%s, %s\n", label.toRawUTF8(),
                             r.kind, r.headerA, r.headerB, r.size, imageName (r).toRawUTF8(),
                             r.error.isEmpty() ? "taken whole" : ("not taken: " + r.error).toRawUTF8());
            }
            const auto refused = device->refusedReports();
            for (; refusalsTold < refused.size(); ++refusalsTold)
                std::printf ("simulated device%s: report refused: %s\n", label.toRawUTF8(),
                             refused[refusalsTold].toRawUTF8());
            std::fflush (stdout);
        }
    };

    std::unique_ptr<rx310test::ScopedSimulatedPlatform> mPlatform;
    std::shared_ptr<rx310test::SimulatedDevice> mDevice, mSecond;
    std::vector<std::function<void (const USBReport&)>> mObservers;
    juce::File mKeptSound;
    CatalogueRuns mCatalogueRuns;
    FaultEnd mFaultEnd;
    SlowMemory mSlowMemory;
    FirmwareCut mFirmwareCut;
    ProgramButton mProgramButton;
    TransferReport mTransferReport, mSecondTransferReport;
    Cable mCable;
    bool mPrintEnd = false;
};

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new SimulatedDeviceProgram(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
