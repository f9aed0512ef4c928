#include <gtest/gtest.h>

#include "base/DeviceWaits.h"
#include "controller/FirmwareFiles.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "setup/BrevionUpdateComponent.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <atomic>

using Phase = BrevionUpdateComponent::Phase;
using rx310test::SimulatedDevice;

namespace
{
// A link that records what the page hands over; a test says how the last
// transfer stands.
struct RecordingLink : FirmwareLink
{
    using End = Outcome::End;
    bool up = true, accept = true;
    Outcome last { End::running, false };
    int started = 0;
    double progress = 0.0;
    juce::StringArray calls;
    std::vector<juce::MemoryBlock> blocks;

    bool linkUp() override { return up; }
    int startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name,
                       const std::vector<uint8_t>& lead) override
    {
        juce::String call;
        for (auto b : lead)
            call << "{" << (int) b << "} ";
        calls.add (call + "transfer " + juce::String (kind) + " " + name);
        if (! accept)
            return 0;
        blocks.push_back (data);
        last = { End::running, false };
        return ++started;
    }
    Outcome outcome (int transfer) override { return transfer == started ? last : Outcome {}; }
    double sendProgress() override { return progress; }
    double deviceProgress() override { return 0.0; }
    void resetProgress() override { progress = 0.0; }
    void noteActivity() override {}
};

class FirmwareFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("firmware");
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeBfu (const juce::String& name, int type, int major, int minor, int size = 64)
    {
        juce::MemoryBlock data ((size_t) size, true);
        auto* b = static_cast<juce::uint8*> (data.getData());
        for (int i = 0; i < size; ++i)
            b[i] = (juce::uint8) (i * 7);
        if (size >= 6)
        {
            b[1] = (juce::uint8) (type ^ FirmwareFiles::headerKey);
            b[4] = (juce::uint8) (major ^ FirmwareFiles::headerKey);
            b[5] = (juce::uint8) (minor ^ FirmwareFiles::headerKey);
        }
        const auto file = folder.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }
    juce::File writeFile (const juce::String& name, int size, int seed)
    {
        juce::MemoryBlock data ((size_t) size);
        for (int i = 0; i < size; ++i)
            static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) (i * 13 + seed);
        const auto file = folder.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }
    void writePair (const juce::String& stem, int size = 300)
    {
        writeFile (stem + ".bfa", size, 1);
        writeFile (stem + ".bfb", size + 17, 2);
    }

    BrevionUpdateComponent::DeviceFacts facts (int type, int major = 3, int minor = 20) const
    {
        return { type, "0001A2B3", major, minor, folder };
    }

    juce::File folder;
};
} // namespace

TEST_F (FirmwareFolder, TheSearchOffersTheNewestFileOfTheModel)
{
    struct Row
    {
        const char* what;
        int type;
        std::function<void()> files;
        bool found;
        int major, minor;
    };
    const Row rows[] = {
        { "RX pair 3.12", DeviceTypeRX310, [&] { writePair ("Brevion_RX310_v3_12"); }, true, 3, 12 },
        { ".bfa without .bfb", DeviceTypeRX310, [&] { writeFile ("Brevion_RX310_v3_12.bfa", 10, 0); }, false, 0, 0 },
        { ".bfb is a folder", DeviceTypeRX310,
          [&] {
              writeFile ("Brevion_RX310_v3_12.bfa", 10, 0),
                  folder.getChildFile ("Brevion_RX310_v3_12.bfb").createDirectory();
          },
          false, 0, 0 },
        { "2.99 never", DeviceTypeRX310, [&] { writePair ("Brevion_RX310_v2_99"); }, false, 0, 0 },
        { "lower-case prefix", DeviceTypeRX310, [&] { writePair ("brevion_RX310_v3_12"); }, false, 0, 0 },
        { "no minor reads major 0", DeviceTypeRX310, [&] { writePair ("Brevion_RX310_v3"); }, false, 0, 0 },
        { "Zendra files on an RX-310", DeviceTypeRX310, [&] { writePair ("Brevion_Zendra_v3_12"); }, false, 0, 0 },
        { "integer pairs", DeviceTypeRX310,
          [&] { writePair ("Brevion_RX310_v3_99"), writePair ("Brevion_RX310_v3_105"); }, true, 3, 105 },
        { "Lumo newest", DeviceTypeLumo, [&] { writeBfu ("a.bfu", 3, 3, 14), writeBfu ("b.bfu", 3, 3, 20); }, true, 3,
          20 },
        { "the other model", DeviceTypeLumo, [&] { writeBfu ("k.bfu", 4, 3, 30); }, false, 0, 0 },
        { "major 1 never", DeviceTypeKVD, [&] { writeBfu ("k.bfu", 4, 1, 90); }, false, 0, 0 },
        { "2.07 and above", DeviceTypeKVD, [&] { writeBfu ("k.bfu", 4, 2, 7), writeBfu ("l.bfu", 4, 2, 6); }, true, 2,
          7 },
        { "short file skipped", DeviceTypeLumo, [&] { writeBfu ("s.bfu", 3, 3, 30, 5); }, false, 0, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        folder.createDirectory();
        row.files();
        RecordingLink link;
        BrevionUpdateComponent page (
            link, [&] { return facts (row.type); }, false);
        EXPECT_EQ (page.offered().found, row.found);
        if (row.found)
        {
            EXPECT_EQ (page.offered().major, row.major);
            EXPECT_EQ (page.offered().minor, row.minor);
            EXPECT_TRUE (page.getText().endsWith ("Firmware to be installed : "
                                                  + BrevionUpdateComponent::versionText (row.major, row.minor)));
        }
        else
            EXPECT_TRUE (page.getText().endsWith ("No new firmware found"));
    }
    EXPECT_EQ (BrevionUpdateComponent::versionText (3, 105), "4.05");
}

TEST_F (FirmwareFolder, TextsFollowTheReportedVersion)
{
    writePair ("Brevion_RX310_v3_12");
    RecordingLink link;
    BrevionUpdateComponent rx (
        link, [&] { return facts (DeviceTypeRX310, 3, 5); }, false);
    EXPECT_EQ (rx.getText(),
               "Brevion Serial : 0001A2B3\nCurrently installed firmware : 3.05\nFirmware to be installed : 3.12");
    BrevionUpdateComponent unknown (
        link, [&] { return facts (DeviceTypeRX310, 255, 255); }, false);
    EXPECT_EQ (unknown.getText(), "Brevion Serial : 0001A2B3\nFirmware to be installed : 3.12");
    // A Lumo that reported no version: no search, no text.
    writeBfu ("a.bfu", 3, 3, 30);
    BrevionUpdateComponent lumo (
        link, [&] { return facts (DeviceTypeLumo, 255, 255); }, false);
    EXPECT_FALSE (lumo.offered().found);
    EXPECT_EQ (lumo.getText(), "");
}

// Both parts are read at the click and kept: the second part, with the part
// change before its header, follows the first part's last frame answered and
// the pause; the final message only once the device ended part two.
TEST_F (FirmwareFolder, TwoPartUpdateWaitsForTheDevice)
{
    writePair ("Brevion_RX310_v3_12");
    const auto first = folder.getChildFile ("Brevion_RX310_v3_12.bfa");
    juce::MemoryBlock firstBytes, secondBytes;
    first.loadFileAsData (firstBytes);
    first.withFileExtension ("bfb").loadFileAsData (secondBytes);

    RecordingLink link;
    BrevionUpdateComponent page (
        link, [&] { return facts (DeviceTypeRX310); }, false);
    page.tick (0);
    EXPECT_TRUE (page.isButtonShown());
    EXPECT_FALSE (page.runningWrite().isRunning());
    page.clickUpdate();
    EXPECT_EQ (page.getPhase(), Phase::sendingFirst);
    EXPECT_TRUE (page.isProgressShown());
    EXPECT_FALSE (page.isButtonShown());
    // A close from the click on names the part and what it leaves.
    const auto firstPart = page.runningWrite();
    EXPECT_EQ (firstPart.what, "The firmware update is sending firmware 3.12 to the device (part 1 of 2).");
    EXPECT_EQ (
        firstPart.leaves,
        "The device stays in update mode with part of the firmware: run the update on it once more to finish it.");

    // Files changed on disk after the click change nothing that is sent.
    first.withFileExtension ("bfb").deleteFile();
    link.progress = 1.0;
    page.tick (100);
    EXPECT_EQ (page.getProgress(), 0.5);
    EXPECT_EQ (page.getPhase(), Phase::sendingFirst); // the device has not answered the last frame
    link.last.lastFrameAnswered = true;
    page.tick (200);
    EXPECT_EQ (page.getPhase(), Phase::pausingBetweenParts);
    EXPECT_EQ (page.runningWrite().what, firstPart.what);
    page.tick (1199);
    EXPECT_EQ (link.calls, juce::StringArray ("transfer 1 Brevion_RX310_v3_12"));
    page.tick (1200);
    EXPECT_EQ (link.calls,
               juce::StringArray ({ "transfer 1 Brevion_RX310_v3_12", "{100} transfer 2 Brevion_RX310_v3_12" }));
    ASSERT_EQ (link.blocks.size(), 2u);
    EXPECT_EQ (link.blocks[0], firstBytes);
    EXPECT_EQ (link.blocks[1], secondBytes);

    link.progress = 0.5;
    page.tick (1250);
    EXPECT_EQ (page.getPhase(), Phase::sendingSecond);
    EXPECT_EQ (page.getProgress(), 0.75);
    EXPECT_EQ (page.runningWrite().what, "The firmware update is sending firmware 3.12 to the device (part 2 of 2).");
    // Part two's last frame answered: the device has the whole firmware, and
    // its end, which it may report later or never, is not waited for.
    link.progress = 1.0;
    link.last.lastFrameAnswered = true;
    page.tick (1300);
    EXPECT_EQ (page.getPhase(), Phase::done);
    EXPECT_FALSE (page.runningWrite().isRunning());
    EXPECT_EQ (page.getText(), "Firmware updated. Please restart your Brevion");
    link.last.end = RecordingLink::End::delivered;
    page.tick (1350);
    EXPECT_EQ (page.getPhase(), Phase::done);
    EXPECT_EQ (link.calls.size(), 2);
}

// Anything but the device's end of the transfer the page started fails the
// update, and nothing more is sent. Once something went to the device the
// failure also leaves a window of its own, which no page change takes away.
TEST_F (FirmwareFolder, FailuresAreReportedAndNothingHalfSent)
{
    rx310test::ScopedScriptedDialogs windows;
    using End = RecordingLink::End;
    const juce::String lost = "Firmware update failed: the connection to the Brevion was lost during the transfer.";
    struct Row
    {
        const char* what;
        std::function<void (RecordingLink&, BrevionUpdateComponent&)> act;
        int transfers;
        juce::String text;
        // The window's last line: the link lost, or the device there and mute.
        juce::String whatToDo = "install the firmware again once the Brevion is connected";
    };
    const auto click = [] (RecordingLink&, BrevionUpdateComponent& page) { page.clickUpdate(); };
    const Row rows[] = {
        { "second part gone before the click",
          [&] (RecordingLink&, BrevionUpdateComponent& page)
          {
              folder.getChildFile ("Brevion_RX310_v3_12.bfb").deleteFile();
              page.clickUpdate();
          },
          0, "Firmware update failed: the two firmware files do not belong together." },
        { "the link refuses",
          [] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              link.accept = false;
              page.clickUpdate();
          },
          1, "Firmware update failed: the device did not take the firmware." },
        { "unplugged mid-transfer",
          [=] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              click (link, page);
              link.up = false;
              page.tick (100);
          },
          1, lost },
        { "the device stopped answering",
          [=] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              click (link, page);
              link.last.end = End::failed;
              page.tick (100);
          },
          1, "Firmware update failed: the device did not complete the transfer.",
          "restart the Brevion, then install the firmware again" },
        // The link restarted (a failed write) and is up again: the transfer is not busy and did not fail.
        { "the link restarted mid part one",
          [=] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              click (link, page);
              link.progress = 0.4;
              link.last.end = End::aborted;
              page.tick (100);
          },
          1, lost },
        { "the link restarted during the pause",
          [=] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              click (link, page);
              link.last.lastFrameAnswered = true;
              page.tick (100);
              link.last.end = End::aborted;
              page.tick (1200);
          },
          1, lost },
        { "the link restarted before part two's last frame was answered",
          [=] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              click (link, page);
              link.last.lastFrameAnswered = true;
              page.tick (100);
              page.tick (1200);
              link.last.end = End::aborted;
              page.tick (1300);
          },
          2, lost },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writePair ("Brevion_RX310_v3_12");
        RecordingLink link;
        windows.calls.clear();
        {
            BrevionUpdateComponent page (
                link, [&] { return facts (DeviceTypeRX310); }, false);
            page.tick (0);
            row.act (link, page);
            EXPECT_EQ (page.getPhase(), Phase::failed);
            EXPECT_EQ (link.calls.size(), row.transfers);
            EXPECT_EQ (page.getText(), row.text);
            EXPECT_FALSE (page.isProgressShown());
        }
        const bool sent = link.started > 0;
        EXPECT_EQ (windows.calls, sent ? juce::StringArray ("notice Firmware update|" + row.text
                                                            + "\nThe update did not finish: " + row.whatToDo + ".|OK")
                                       : juce::StringArray());
    }
}

// The page taken away while its transfer runs (the device left before the
// page saw the end): the failure is left all the same, unless the device
// had taken the last part whole or the program is closing.
TEST_F (FirmwareFolder, APageTakenAwayMidTransferLeavesTheFailure)
{
    rx310test::ScopedScriptedDialogs windows;
    struct Row
    {
        const char* what;
        std::function<void (RecordingLink&, BrevionUpdateComponent&)> act;
        int notices;
    };
    const Row rows[] = {
        { "in part one", [] (RecordingLink&, BrevionUpdateComponent&) {}, 1 },
        { "the program closing", [] (RecordingLink&, BrevionUpdateComponent&) { gApplicationQuitting = true; }, 0 },
        { "between the parts",
          [] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              link.last.lastFrameAnswered = true;
              page.tick (100);
          },
          1 },
        { "part two's last frame taken",
          [] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              link.last.lastFrameAnswered = true;
              page.tick (100);
              page.tick (1200);
              link.last.lastFrameAnswered = true;
          },
          0 },
    };
    writePair ("Brevion_RX310_v3_12");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        windows.calls.clear();
        RecordingLink link;
        {
            BrevionUpdateComponent page (
                link, [&] { return facts (DeviceTypeRX310); }, false);
            page.tick (0);
            page.clickUpdate();
            row.act (link, page);
            ASSERT_NE (page.getPhase(), Phase::failed);
        }
        gApplicationQuitting = false;
        ASSERT_EQ (windows.calls.size(), row.notices);
        if (row.notices > 0)
            EXPECT_TRUE (windows.calls[0].startsWith (
                "notice Firmware update|Firmware update failed: the connection to the Brevion was lost"));
    }
}

TEST_F (FirmwareFolder, TheButtonIsShownOnlyWithSomethingToOffer)
{
    struct Row
    {
        const char* what;
        int type, major, minor;
        std::function<void()> files;
        bool shown;
    };
    const Row rows[] = {
        { "RX pair", DeviceTypeRX310, 3, 5, [&] { writePair ("Brevion_RX310_v3_12"); }, true },
        { "RX pair, no version reported", DeviceTypeRX310, 255, 255, [&] { writePair ("Brevion_RX310_v3_12"); }, true },
        { "nothing found", DeviceTypeRX310, 3, 5, [] {}, false },
        { "only an old pair", DeviceTypeRX310, 3, 5, [&] { writePair ("Brevion_RX310_v2_10"); }, false },
        { "Lumo file", DeviceTypeLumo, 3, 5, [&] { writeBfu ("a.bfu", DeviceTypeLumo, 3, 30); }, true },
        { "Lumo without a version", DeviceTypeLumo, 255, 255, [&] { writeBfu ("a.bfu", DeviceTypeLumo, 3, 30); },
          false },
        { "a model without firmware files", 2, 3, 5, [&] { writePair ("Brevion_RX310_v3_12"); }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        folder.createDirectory();
        row.files();
        RecordingLink link;
        BrevionUpdateComponent page (
            link, [&] { return facts (row.type, row.major, row.minor); }, false);
        page.tick (0);
        page.tick (50);
        EXPECT_EQ (page.isButtonShown(), row.shown);
    }

    // A file copied into the folder is offered, button and all, at the next tick.
    folder.deleteRecursively();
    folder.createDirectory();
    RecordingLink link;
    BrevionUpdateComponent page (
        link, [&] { return facts (DeviceTypeRX310); }, false);
    page.tick (0);
    EXPECT_FALSE (page.isButtonShown());
    writePair ("Brevion_RX310_v3_12");
    page.tick (50);
    EXPECT_TRUE (page.isButtonShown());
}

TEST_F (FirmwareFolder, AFileWrittenInPlaceIsOfferedWithinTheSearchCadence)
{
    // A copy that made the file first and filled it later: the folder's own
    // stamp stays as it was when the page looked.
    const auto file = writeBfu ("a.bfu", DeviceTypeLumo, 3, 30, 3);
    folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    RecordingLink link;
    BrevionUpdateComponent page (
        link, [&] { return facts (DeviceTypeLumo); }, false);
    ASSERT_FALSE (page.offered().found);
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        juce::MemoryBlock full (64, true);
        auto* b = static_cast<juce::uint8*> (full.getData());
        b[1] = (juce::uint8) (DeviceTypeLumo ^ FirmwareFiles::headerKey);
        b[4] = (juce::uint8) (3 ^ FirmwareFiles::headerKey);
        b[5] = (juce::uint8) (30 ^ FirmwareFiles::headerKey);
        out.write (full.getData(), full.getSize());
    }
    for (int t = 0; t < BrevionUpdateComponent::searchEveryTicks; ++t)
        page.tick (t * BrevionUpdateComponent::tickMs);
    EXPECT_TRUE (page.offered().found);
    EXPECT_TRUE (page.isButtonShown());
}

// On the simulated device in update mode, through the real link threads.
class FirmwareOnDevice : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }

    // The firmware of the family in the binaries folder: an RX pair of 5000 and
    // 3333 bytes, or a Lumo file of 4019 bytes.
    void writeFirmware (bool rx)
    {
        auto& c = controller();
        c.setBinariesFolder (dataHome().getChildFile ("Binaries"));
        c.binariesFolder().deleteRecursively();
        c.binariesFolder().createDirectory();
        firstPart.setSize (rx ? 5000 : 4019);
        secondPart.setSize (3333);
        for (size_t i = 0; i < firstPart.getSize(); ++i)
            firstPart[i] = (char) (i * 3);
        for (size_t i = 0; i < secondPart.getSize(); ++i)
            secondPart[i] = (char) (i * 5 + 1);
        const auto put = [&] (const char* name, const juce::MemoryBlock& data)
        { c.binariesFolder().getChildFile (name).replaceWithData (data.getData(), data.getSize()); };
        if (rx)
        {
            put ("Brevion_RX310_v3_30.bfa", firstPart);
            put ("Brevion_RX310_v3_30.bfb", secondPart);
            return;
        }
        firstPart[1] = (char) (DeviceTypeLumo ^ FirmwareFiles::headerKey);
        firstPart[4] = (char) (3 ^ FirmwareFiles::headerKey);
        firstPart[5] = (char) (30 ^ FirmwareFiles::headerKey);
        put ("lumo.bfu", firstPart);
    }

    void selectDevice (const SimulatedDevice::Config& config)
    {
        auto& c = controller();
        c.setDeviceType (config.type);
        c.setSerialNumber (config.serial);
        c.setFirmwareVersionMajor (3);
        c.setFirmwareVersionMinor (1);
    }

    // Starts the link; once it is up, the device is the program's device.
    bool linkAndSelect (rx310test::SimulatedLink& link, const SimulatedDevice::Config& config)
    {
        link.start();
        if (! link.waitLinked())
            return false;
        selectDevice (config);
        return true;
    }

    // Clicks the page's update button once it is shown; false if it never is.
    static bool clickUpdateOnceOffered (BrevionUpdateComponent& page)
    {
        if (! rx310test::pumpUntil ([&] { return page.isButtonShown(); }, 3000))
            return false;
        page.clickUpdate();
        return true;
    }

    static bool ended (const BrevionUpdateComponent& page)
    {
        return page.getPhase() == Phase::done || page.getPhase() == Phase::failed;
    }

    // Where the parts and the part change went on the wire (indexes into what
    // the device received; -1 when absent). The link's own {100, 100} at each
    // start is not the part change.
    struct Wire
    {
        int lastFirstPartFrame = -1, partChange = -1, secondHeader = -1;
        int partChanges = 0, secondHeaders = 0;
    };
    static Wire readWire (const std::vector<USBReport>& reports)
    {
        Wire w;
        for (int i = 0; i < (int) reports.size(); ++i)
        {
            const auto& r = reports[(size_t) i];
            if (r[0] == ReportTransferHeader && r[1] == usb::BlockFirmwarePart2)
            {
                w.secondHeader = w.secondHeader < 0 ? i : w.secondHeader;
                ++w.secondHeaders;
            }
            else if (r[0] == ReportTransferData && w.secondHeader < 0)
                w.lastFirstPartFrame = i;
            else if (r[0] == ReportCommand && r[1] == MsgRXLinkStart && r[2] == 0)
            {
                w.partChange = w.partChange < 0 ? i : w.partChange;
                ++w.partChanges;
            }
        }
        return w;
    }

    juce::MemoryBlock firstPart, secondPart;
};

// Every way a firmware transfer can end, on both families: only the device's
// end (or an RX device restarting once it took the last frame of part two)
// is a finished update, and nothing follows a part that did not arrive whole.
TEST_F (FirmwareOnDevice, EveryEndOfTheUpdate)
{
    const juce::String updated = "Firmware updated. Please restart your Brevion";
    const juce::String lost = "Firmware update failed: the connection to the Brevion was lost during the transfer.";
    const juce::String incomplete = "Firmware update failed: the device did not complete the transfer.";
    // Armed before the click; the 20th data frame is well inside part one.
    using Fault = std::function<void (SimulatedDevice&)>;
    const Fault none = [] (SimulatedDevice&) {};
    const Fault writeFails = [] (SimulatedDevice& d)
    {
        auto frames = std::make_shared<int> (0);
        d.setReportObserver (
            [&d, frames] (const USBReport& r)
            {
                if (r[0] == ReportTransferData && ++*frames == 20)
                    d.failNextWrites (1);
            });
    };
    const Fault unplugs = [] (SimulatedDevice& d) { d.unplugAtTransferFrame (20); };
    const auto silentAfterLastFrameOf = [] (int kind) -> Fault
    { return [kind] (SimulatedDevice& d) { d.silenceAfterLastFrameOf (kind); }; };

    struct Row
    {
        const char* what;
        bool rx;
        bool restartsAfterFirmware;
        Fault fault;
        Phase phase;
        juce::String text;
        int partsComplete; // transfers the device took whole
    };
    const Row rows[] = {
        { "RX delivered, end status after part two", true, false, none, Phase::done, updated, 2 },
        { "RX restart right after part two's last frame", true, true, none, Phase::done, updated, 2 },
        { "RX write failure mid part one", true, false, writeFails, Phase::failed, lost, 0 },
        { "RX unplug mid part one", true, false, unplugs, Phase::failed, lost, 0 },
        { "RX silent after part one's last frame", true, false, silentAfterLastFrameOf (usb::BlockFirmwarePart1),
          Phase::failed, incomplete, 0 },
        { "RX silent after part two's last frame", true, false, silentAfterLastFrameOf (usb::BlockFirmwarePart2),
          Phase::failed, incomplete, 1 },
        { "Lumo delivered, then the restart", false, true, none, Phase::done, updated, 1 },
        { "Lumo write failure mid-file", false, false, writeFails, Phase::failed, lost, 0 },
        { "Lumo unplug mid-file", false, false, unplugs, Phase::failed, lost, 0 },
        { "Lumo silent after the last frame", false, false, silentAfterLastFrameOf (usb::BlockFirmwareFile),
          Phase::failed, incomplete, 0 },
    };
    rx310test::ScopedScriptedDialogs windows;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        windows.calls.clear();
        writeFirmware (row.rx);
        auto config = row.rx ? SimulatedDevice::rx310() : SimulatedDevice::lumo ("00054321", DeviceTypeLumo);
        config.mode = DeviceModeUpdate;
        config.restartsAfterFirmware = row.restartsAfterFirmware;
        controller().forgetUnfinishedFirmware (config.serial);
        rx310test::SimulatedLink link (config);
        ASSERT_TRUE (linkAndSelect (link, config));
        // A device that stays silent is given up on within seconds here.
        linkthreads::currentSendThread()->transfer().setBounds (3000, 2000);
        linkthreads::currentSendThread()->transfer().setReadyBound (3000);
        BrevionUpdateComponent page;
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.isButtonShown(); }, 3000));
        row.fault (link.device());
        page.clickUpdate();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ended (page); }, 30000)) << page.getText();
        // A device that restarted without reporting the end has not confirmed the update yet.
        const bool confirmed = row.phase == Phase::done && ! (row.rx && row.restartsAfterFirmware);

        EXPECT_EQ (page.getPhase(), row.phase);
        EXPECT_EQ (page.getText(), row.text);
        EXPECT_FALSE (page.isProgressShown());
        EXPECT_FALSE (page.isButtonShown());
        EXPECT_EQ (windows.calls.size(), row.phase == Phase::failed ? 1 : 0);
        // The device's end may come a tick after the page asked for the restart.
        if (confirmed)
            EXPECT_TRUE (
                rx310test::pumpUntil ([&] { return ! controller().firmwareUpdateUnfinished (config.serial); }, 10000));
        else
            EXPECT_TRUE (controller().firmwareUpdateUnfinished (config.serial));
        link.device().setReportObserver (nullptr);

        const auto transfers = link.device().transfers();
        int complete = 0;
        for (const auto& t : transfers)
        {
            complete += t.complete ? 1 : 0;
            // A part the unplug cut short is the device's record of the cut.
            if (! t.error.startsWith ("cut short"))
            {
                EXPECT_TRUE (t.error.isEmpty()) << t.error;
            }
        }
        EXPECT_EQ (complete, row.partsComplete);
        if (! transfers.empty() && transfers[0].complete)
        {
            EXPECT_EQ (juce::MemoryBlock (transfers[0].image.data(), transfers[0].image.size()), firstPart);
        }

        const auto wire = readWire (link.device().received());
        if (! row.rx)
            EXPECT_EQ (wire.partChanges + wire.secondHeaders, 0);
        else if (row.partsComplete == 0)
        {
            // Part one did not arrive whole: no part change, no part two.
            EXPECT_EQ (wire.partChanges, 0);
            EXPECT_EQ (wire.secondHeaders, 0);
        }
        else
        {
            EXPECT_EQ (wire.partChanges, 1);
            EXPECT_EQ (wire.secondHeaders, 1);
            EXPECT_LT (wire.lastFirstPartFrame, wire.partChange);
            EXPECT_LT (wire.partChange, wire.secondHeader);
            ASSERT_GE (transfers.size(), 2u);
            EXPECT_EQ (juce::MemoryBlock (transfers[1].image.data(), transfers[1].image.size()), secondPart);
        }
        if (row.restartsAfterFirmware)
        {
            EXPECT_TRUE (rx310test::pumpUntil (
                [&] { return link.device().mode() == DeviceModeNormal && link.device().isPlugged(); }, 5000));
        }
        linkthreads::shutdown();
    }
}

// A device that takes the firmware's last frame and does not answer it: the
// update fails within the bound of a frame's answer, not the far longer one a
// memory slot's write gets, and the window says what to do.
TEST_F (FirmwareOnDevice, AnUnansweredLastFrameFailsWithinTheBoundOfAFrame)
{
    const juce::String failed = "Firmware update failed: the device did not complete the transfer.";
    rx310test::ScopedScriptedDialogs windows;
    writeFirmware (true);
    auto config = SimulatedDevice::rx310();
    config.mode = DeviceModeUpdate;
    rx310test::SimulatedLink link (config);
    ASSERT_TRUE (linkAndSelect (link, config));
    // A frame's answer is given up on within seconds here; the end bound stays the program's own.
    linkthreads::currentSendThread()->transfer().setReadyBound (3000);
    BrevionUpdateComponent page;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.isButtonShown(); }, 3000));
    link.device().silenceAfterLastFrameOf (usb::BlockFirmwarePart2);
    page.clickUpdate();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ended (page); }, 40000)) << page.getText();

    EXPECT_EQ (page.getText(), failed);
    EXPECT_EQ (windows.calls, juce::StringArray ("notice Firmware update|" + failed
                                                 + "\nThe update did not finish: restart the Brevion, then "
                                                   "install the firmware again.|OK"));
    EXPECT_TRUE (BrevionUpdateComponent::DeviceFacts::fromController().lastUpdateUnfinished);
    EXPECT_EQ (readWire (link.device().received()).secondHeaders, 1);
}

// A unit that answered the last frame of the firmware's second part has the
// whole firmware, and its end is its own to report: whether it then only
// reports its status or falls silent, the page asks for its restart, never
// says the update failed, and keeps it unfinished until the unit confirms it.
// The link waits for the end as long as the unit reports (30 s here, on the
// transfer's clock) and ends the wait once the unit has said nothing for the
// silence bound.
TEST_F (FirmwareOnDevice, APartTwoWhoseLastFrameWasAnsweredIsARestartWhateverFollows)
{
    const juce::String updated = "Firmware updated. Please restart your Brevion";
    struct Row
    {
        const char* what;
        const char* serial;
        bool silent; // from the answer to the last frame on, the unit sends nothing
    };
    const Row rows[] = {
        { "status reports for 30 s and no end", "FWD00001", false },
        { "silent after the answer", "FWD00002", true },
    };
    rx310test::ScopedScriptedDialogs windows;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        rx310test::LogCapture log;
        windows.calls.clear();
        writeFirmware (true);
        auto config = SimulatedDevice::rx310 (row.serial);
        config.mode = DeviceModeUpdate;
        // Its status often, so the transfer's clock can step a second between two reports.
        config.heartbeatMs = 20;
        rx310test::SimulatedLink link (config);
        ASSERT_TRUE (linkAndSelect (link, config));
        auto& device = link.device();
        auto* sender = linkthreads::currentSendThread();
        // The watchdog's clock moves only when the test moves it.
        auto now = std::make_shared<std::atomic<juce::int64>> (1000000);
        sender->transfer().setClock ([now] { return now->load(); });
        // Part two's frames, counted from its header; its last one answered.
        const int partTwoFrames = ((int) secondPart.getSize() + 59) / 60;
        auto frames = std::make_shared<std::atomic<int>> (-1);
        device.setReportObserver (
            [d = &device, silent = row.silent, frames, partTwoFrames] (const USBReport& r)
            {
                if (r[0] == ReportTransferHeader && r[1] == usb::BlockFirmwarePart2)
                {
                    d->holdTransferEnd (true);
                    *frames = 0;
                }
                else if (r[0] == ReportTransferData && *frames >= 0 && ++*frames == partTwoFrames && silent)
                    d->setSilent (true);
            });
        auto readsStarted = std::make_shared<std::atomic<int>> (0);
        device.setBeforeRead ([readsStarted] { ++*readsStarted; });

        BrevionUpdateComponent page;
        ASSERT_TRUE (clickUpdateOnceOffered (page));
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return frames->load() == partTwoFrames && device.everyAnswerRead(); }, 30000));
        // The reader is back for more: what the unit sent has been taken in.
        const int reads = readsStarted->load();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return readsStarted->load() > reads; }, 10000));

        if (row.silent)
        {
            *now += devicewaits::transferSilenceMs + 1;
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return sender->transfer().hasFailed(); }, 10000));
            EXPECT_TRUE (log.contains ("Block transfer ended: the device stopped answering"));
        }
        else
        {
            for (int second = 1; second <= 30; ++second)
            {
                *now += 1000;
                // The second report read after the step: the first has been taken in.
                const int read = device.reportsRead();
                ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.reportsRead() >= read + 2; }, 10000));
            }
            EXPECT_FALSE (sender->transfer().hasFailed());
            EXPECT_TRUE (sender->transfer().isBusy());
        }
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ended (page); }, 10000)) << page.getText();
        EXPECT_EQ (page.getPhase(), Phase::done);
        EXPECT_EQ (page.getText(), updated);
        EXPECT_EQ (windows.calls, juce::StringArray());
        EXPECT_TRUE (BrevionUpdateComponent::DeviceFacts::fromController().lastUpdateUnfinished);

        // The end the unit then reports confirms the update.
        device.holdTransferEnd (false);
        if (! row.silent)
        {
            EXPECT_TRUE (rx310test::pumpUntil (
                [] { return ! BrevionUpdateComponent::DeviceFacts::fromController().lastUpdateUnfinished; }, 10000));
        }
        device.setReportObserver (nullptr);
        device.setBeforeRead (nullptr);
        linkthreads::shutdown();
    }
}

// A send pass that has already passed its message step when the second part
// starts still puts the part change on the wire before that part's header.
TEST_F (FirmwareOnDevice, ThePartChangeLeadsTheSecondPartEvenMidPass)
{
    writeFirmware (true);
    auto config = SimulatedDevice::rx310();
    config.mode = DeviceModeUpdate;
    rx310test::SimulatedLink link (config);
    ASSERT_TRUE (linkAndSelect (link, config));
    BrevionUpdateComponent page;
    ASSERT_TRUE (clickUpdateOnceOffered (page));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.getPhase() == Phase::pausingBetweenParts; }, 30000))
        << page.getText();

    // A message sent during the pause holds its pass, past its message step,
    // until the page has started the second part.
    auto* sender = linkthreads::currentSendThread();
    link.device().setReportObserver (
        [sender] (const USBReport& r)
        {
            if (r[0] == ReportCommand && r[1] == MsgRXRefreshSecond)
                rx310test::waitFor ([sender] { return sender->transfer().isStartPending(); }, 10000);
        });
    sender->queueMessage ({ MsgRXRefreshSecond });
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ended (page); }, 30000)) << page.getText();
    link.device().setReportObserver (nullptr);
    EXPECT_EQ (page.getPhase(), Phase::done) << page.getText();

    const auto wire = readWire (link.device().received());
    EXPECT_EQ (wire.partChanges, 1);
    EXPECT_EQ (wire.secondHeaders, 1);
    EXPECT_LT (wire.lastFirstPartFrame, wire.partChange);
    EXPECT_LT (wire.partChange, wire.secondHeader);
}

// An RX-310 started in its program mode does not identify itself, and the
// receive side asks it again every few seconds. Between the parts no transfer
// is busy, yet the device waits for the second part: the update, from the
// first part's header to the second part's end, goes out without an ask in it.
TEST_F (FirmwareOnDevice, ADeviceThatHasNotIdentifiedIsNotAskedDuringTheUpdate)
{
    writeFirmware (true);
    auto config = SimulatedDevice::rx310();
    config.mode = DeviceModeUpdate;
    config.identifiesInUpdateMode = false;
    rx310test::SimulatedLink link (config);
    // Every answer a little late: part one lasts longer than the spacing of the
    // asks, so an ask is due as soon as that part ends.
    link.device().setReplyDelay (40);
    ASSERT_TRUE (linkAndSelect (link, config));
    BrevionUpdateComponent page;
    ASSERT_TRUE (clickUpdateOnceOffered (page));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ended (page); }, 60000)) << page.getText();
    EXPECT_EQ (page.getPhase(), Phase::done) << page.getText();

    const auto isAsk = [] (const USBReport& r) { return r[0] == ReportCommand && r[1] == MsgLinkStart; };
    const auto received = link.device().received();
    const auto firstHeader = std::find_if (received.begin(), received.end(),
                                           [] (const USBReport& r)
                                           { return r[0] == ReportTransferHeader && r[1] == usb::BlockFirmwarePart1; });
    const auto lastPoll = std::find_if (received.rbegin(), received.rend(),
                                        [] (const USBReport& r) { return r[0] == ReportTransferPoll; });
    ASSERT_NE (firstHeader, received.end());
    ASSERT_NE (lastPoll, received.rend());
    ASSERT_LT (firstHeader, lastPoll.base());
    EXPECT_EQ (std::count_if (firstHeader, lastPoll.base(), isAsk), 0);
    EXPECT_EQ (readWire (received).secondHeaders, 1);

    // The ask that fell due meanwhile goes once the update is over.
    const auto updateEnd = (size_t) std::distance (received.begin(), lastPoll.base());
    EXPECT_TRUE (link.device().waitForReports (
        [&] (const std::vector<USBReport>& now)
        { return std::any_of (now.begin() + (long) juce::jmin (updateEnd, now.size()), now.end(), isAsk); },
        10000));
}
