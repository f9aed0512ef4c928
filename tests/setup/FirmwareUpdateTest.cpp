#include <gtest/gtest.h>

#include "controller/FirmwareFiles.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "setup/BrevionUpdateComponent.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

using Phase = BrevionUpdateComponent::Phase;
using rx310test::SimulatedDevice;

namespace
{
// A link that records what the page hands over and ends transfers on demand.
struct RecordingLink : FirmwareLink
{
    bool up = true, running = false, failed = false, accept = true;
    double progress = 0.0;
    juce::StringArray calls;
    std::vector<juce::MemoryBlock> blocks;

    bool linkUp() override { return up; }
    bool startTransfer (int kind, const juce::MemoryBlock& data, const juce::String& name) override
    {
        calls.add ("transfer " + juce::String (kind) + " " + name);
        if (! accept)
            return false;
        blocks.push_back (data);
        running = true;
        failed = false;
        return true;
    }
    bool transferRunning() override { return running; }
    bool transferFailed() override { return failed; }
    double sendProgress() override { return progress; }
    double deviceProgress() override { return 0.0; }
    void resetProgress() override { progress = 0.0; }
    void queuePartChange() override { calls.add ("part change"); }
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

// Both parts are read at the click and kept: one part change between them,
// after the pause, and the final message only once the device ended part two.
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
    page.clickUpdate();
    EXPECT_EQ (page.getPhase(), Phase::sendingFirst);
    EXPECT_TRUE (page.isProgressShown());
    EXPECT_FALSE (page.isButtonShown());

    // Files changed on disk after the click change nothing that is sent.
    first.withFileExtension ("bfb").deleteFile();
    link.progress = 1.0;
    page.tick (100);
    EXPECT_EQ (page.getProgress(), 0.5);
    EXPECT_EQ (page.getPhase(), Phase::sendingFirst); // the device has not ended part one
    link.running = false;
    page.tick (200);
    EXPECT_EQ (page.getPhase(), Phase::pausingBetweenParts);
    page.tick (1199);
    EXPECT_EQ (link.calls, juce::StringArray ("transfer 1 Brevion_RX310_v3_12"));
    page.tick (1200);
    EXPECT_EQ (link.calls, juce::StringArray (
                               { "transfer 1 Brevion_RX310_v3_12", "part change", "transfer 2 Brevion_RX310_v3_12" }));
    ASSERT_EQ (link.blocks.size(), 2u);
    EXPECT_EQ (link.blocks[0], firstBytes);
    EXPECT_EQ (link.blocks[1], secondBytes);

    link.progress = 1.0;
    page.tick (1300);
    EXPECT_NE (page.getText(), "Firmware updated. Please restart your Brevion");
    link.running = false;
    page.tick (1350);
    EXPECT_EQ (page.getPhase(), Phase::done);
    EXPECT_EQ (page.getText(), "Firmware updated. Please restart your Brevion");
}

TEST_F (FirmwareFolder, FailuresAreReportedAndNothingHalfSent)
{
    struct Row
    {
        const char* what;
        std::function<void (RecordingLink&, BrevionUpdateComponent&)> act;
        int transfers;
        const char* text;
    };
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
          [] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              page.clickUpdate();
              link.up = false;
              page.tick (100);
          },
          1, "Firmware update failed: the Brevion was disconnected during the transfer." },
        { "the device stopped answering",
          [] (RecordingLink& link, BrevionUpdateComponent& page)
          {
              page.clickUpdate();
              link.running = false;
              link.failed = true;
              page.tick (100);
          },
          1, "Firmware update failed: the device did not complete the transfer." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writePair ("Brevion_RX310_v3_12");
        RecordingLink link;
        BrevionUpdateComponent page (
            link, [&] { return facts (DeviceTypeRX310); }, false);
        page.tick (0);
        row.act (link, page);
        EXPECT_EQ (page.getPhase(), Phase::failed);
        EXPECT_EQ (link.calls.size(), row.transfers);
        EXPECT_EQ (page.getText(), row.text);
        EXPECT_FALSE (page.isProgressShown());
    }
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
};

TEST_F (FirmwareOnDevice, LumoAndRXFirmwareReachTheDevice)
{
    auto& c = controller();
    const auto folder = dataHome().getChildFile ("Binaries");
    folder.createDirectory();
    c.mBinariesFolder = folder;

    for (auto config : { SimulatedDevice::lumo ("00054321", DeviceTypeLumo), SimulatedDevice::rx310() })
    {
        SCOPED_TRACE (config.type);
        config.mode = DeviceModeUpdate;
        config.restartsAfterFirmware = true;
        const bool rx = isRXFamily (config.type);
        folder.deleteRecursively();
        folder.createDirectory();
        juce::MemoryBlock part1 (rx ? 5000 : 4019), part2 (3333);
        for (size_t i = 0; i < part1.getSize(); ++i)
            part1[i] = (char) (i * 3);
        for (size_t i = 0; i < part2.getSize(); ++i)
            part2[i] = (char) (i * 5 + 1);
        if (rx)
        {
            folder.getChildFile ("Brevion_RX310_v3_30.bfa").replaceWithData (part1.getData(), part1.getSize());
            folder.getChildFile ("Brevion_RX310_v3_30.bfb").replaceWithData (part2.getData(), part2.getSize());
        }
        else
        {
            part1[1] = (char) (DeviceTypeLumo ^ FirmwareFiles::headerKey);
            part1[4] = (char) (3 ^ FirmwareFiles::headerKey);
            part1[5] = (char) (30 ^ FirmwareFiles::headerKey);
            folder.getChildFile ("lumo.bfu").replaceWithData (part1.getData(), part1.getSize());
        }

        rx310test::SimulatedLink link (config);
        link.start();
        ASSERT_TRUE (link.waitLinked());
        c.mDeviceType = config.type;
        c.mSerialNumber = config.serial;
        c.mFirmwareVersionMajor = 3;
        c.mFirmwareVersionMinor = 1;
        BrevionUpdateComponent page;
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.isButtonShown(); }, 3000));
        page.clickUpdate();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return page.getPhase() == Phase::done || page.getPhase() == Phase::failed; }, 30000));
        EXPECT_EQ (page.getPhase(), Phase::done) << page.getText();

        const auto transfers = link.device().transfers();
        ASSERT_EQ (transfers.size(), rx ? 2u : 1u);
        for (const auto& t : transfers)
        {
            EXPECT_TRUE (t.complete);
            EXPECT_TRUE (t.error.isEmpty()) << t.error;
        }
        // The device restarts in normal mode and is found again.
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] { return link.device().config().mode == DeviceModeNormal && link.device().isPlugged(); }, 5000));
        if (rx)
        {
            EXPECT_EQ (juce::MemoryBlock (transfers[0].image.data(), transfers[0].image.size()), part1);
            EXPECT_EQ (juce::MemoryBlock (transfers[1].image.data(), transfers[1].image.size()), part2);
            // The link's own {100, 100} at its start is not the part change.
            int partChanges = 0;
            for (const auto& r : link.device().received())
                partChanges += r[0] == ReportCommand && r[1] == Msg100 && r[2] == 0 ? 1 : 0;
            EXPECT_EQ (partChanges, 1);
        }
        linkthreads::shutdown();
    }
}

TEST_F (FirmwareOnDevice, UnplugMidTransferIsAFailure)
{
    auto& c = controller();
    const auto folder = dataHome().getChildFile ("Binaries");
    folder.createDirectory();
    c.mBinariesFolder = folder;
    juce::MemoryBlock image (200000);
    image[1] = (char) (DeviceTypeLumo ^ FirmwareFiles::headerKey);
    image[4] = (char) (3 ^ FirmwareFiles::headerKey);
    image[5] = (char) (30 ^ FirmwareFiles::headerKey);
    folder.getChildFile ("lumo.bfu").replaceWithData (image.getData(), image.getSize());

    auto config = SimulatedDevice::lumo ("00054321", DeviceTypeLumo);
    config.mode = DeviceModeUpdate;
    rx310test::SimulatedLink link (config);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.mDeviceType = config.type;
    c.mSerialNumber = config.serial;
    c.mFirmwareVersionMajor = 3;
    c.mFirmwareVersionMinor = 1;
    // Each ready comes a little late, so the transfer is still running when it is cut.
    link.device().setReplyDelay (2);
    BrevionUpdateComponent page;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.isButtonShown(); }, 3000));
    page.clickUpdate();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.getProgress() > 0.05; }, 10000));
    ASSERT_EQ (page.getPhase(), Phase::sendingFirst);
    link.device().unplug();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.getPhase() == Phase::failed; }, 10000));
    EXPECT_EQ (page.getText(), "Firmware update failed: the Brevion was disconnected during the transfer.");
}
