// The setup page of each model, the firmware page in its steps and the
// serial writer.

#include "Screens.h"

#include "dialogs/KestruneMessageWindow.h"
#include "setup/BrevionUpdateComponent.h"
#include "setup/FirmwareLink.h"
#include "setup/SetupComponent.h"
#include "setup/SetupRows.h"
#include "setup/UpdateSerialComponent.h"
#include "support/ScriptedDialogs.h"

namespace
{
// A link that takes every transfer and reports what the picture needs.
struct StillLink : FirmwareLink
{
    Outcome last { Outcome::End::running, false };
    int started = 0;
    double progress = 0.0;

    bool linkUp() override { return true; }
    int startTransfer (int, const juce::MemoryBlock&, const juce::String&, const std::vector<uint8_t>&) override
    {
        last = { Outcome::End::running, false };
        return ++started;
    }
    Outcome outcome (int transfer) override { return transfer == started ? last : Outcome {}; }
    double sendProgress() override { return progress; }
    double deviceProgress() override { return 0.0; }
    void resetProgress() override { progress = 0.0; }
    void noteActivity() override {}
};

void writeFirmwareFile (const juce::File& file, int size, int seed)
{
    juce::MemoryBlock data ((size_t) size);
    for (int i = 0; i < size; ++i)
        static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) (i * 13 + seed);
    file.replaceWithData (data.getData(), data.getSize());
}
} // namespace

RX310_SCREEN (setup)
{
    using namespace setuprows;
    for (int type : { (int) DeviceTypeRX310, (int) DeviceTypeZendra, (int) DeviceTypeLumo, (int) DeviceTypeKVD })
    {
        SetupSnapshot s;
        s.deviceType = type;
        s.guiSize = shot.scale();
        s.serial = "0001A2B3";
        s.deviceName = MainTraitement::getDeviceModelName (type);
        s.firmwareMajor = 3;
        s.firmwareMinor = 20;
        s.temperature = 41;
        for (int r = 0; r < numRows; ++r)
            s.values[(size_t) r] = shownOn ((Row) r, type) ? 1 : -1;
        s.values[rowBrightness] = 60;
        SetupComponent page (s);
        page.refresh (s);
        shot.save (page, "setup-" + juce::String (type));
    }
}

RX310_SCREEN (firmware)
{
    const auto folder = screens::scratchFolder ("Firmware");
    writeFirmwareFile (folder.getChildFile ("Brevion_RX310_v3_12.bfa"), 300, 1);
    writeFirmwareFile (folder.getChildFile ("Brevion_RX310_v3_12.bfb"), 317, 2);
    screens::fixDates (folder);
    {
        StillLink link;
        const BrevionUpdateComponent::DeviceFacts facts { DeviceTypeRX310, "0001A2B3", 3, 5, folder };
        BrevionUpdateComponent page (
            link, [facts] { return facts; }, false);
        page.tick (0);
        shot.save (page, "firmware-offer");
        page.clickUpdate();
        link.progress = 0.6;
        page.tick (50);
        shot.save (page, "firmware-progress");
        link.last.lastFrameAnswered = true;
        page.tick (100);
        page.tick (1100);
        link.last.end = FirmwareLink::Outcome::End::delivered;
        page.tick (1150);
        shot.save (page, "firmware-done");
    }
    {
        // The device lost during the second part: the page's failure, the
        // window it leaves (recorded here, drawn below), and the page once
        // the device is back.
        rx310test::ScopedScriptedDialogs windows;
        StillLink link;
        auto facts = BrevionUpdateComponent::DeviceFacts { DeviceTypeRX310, "0001A2B3", 3, 5, folder };
        BrevionUpdateComponent page (
            link, [&facts] { return facts; }, false);
        page.tick (0);
        page.clickUpdate();
        link.progress = 1.0;
        link.last.lastFrameAnswered = true;
        page.tick (50);
        page.tick (1050);
        link.progress = 0.3;
        link.last = { FirmwareLink::Outcome::End::aborted, false };
        page.tick (1100);
        shot.save (page, "firmware-failed");
        facts.lastUpdateUnfinished = true;
        BrevionUpdateComponent back (
            link, [&facts] { return facts; }, false);
        back.tick (0);
        shot.save (back, "firmware-unfinished");
    }
    shot.save (*dialogs::makeMessageWindow (BrevionUpdateComponent::unfinishedRequest (
                   "the connection to the Brevion was lost during the transfer")),
               "firmware-unfinished-window");
    // The device still there and mute: restart it first.
    shot.save (*dialogs::makeMessageWindow (BrevionUpdateComponent::unfinishedRequest (
                   "the device did not complete the transfer", BrevionUpdateComponent::restartAndInstall)),
               "firmware-unfinished-window-restart");
    folder.deleteRecursively();
}

RX310_SCREEN (serial - writer)
{
    const UpdateSerialComponent::Facts facts { serialnumber::blank, DeviceTypeRX310, true, true, 0 };
    // Today is the pictures' fixed date: two days' runs draw the same window.
    UpdateSerialComponent window (
        0, [facts] { return facts; }, [] (const juce::String&) {},
        [] { return screens::fixedDate().toMilliseconds(); });
    shot.save (window, "serial-writer");
    // By hand: a serial begun (every box asks for its field), then one whose
    // month and index are the longest texts of their boxes.
    window.manualButton().setToggleState (true, juce::sendNotificationSync);
    for (const auto& [serial, name] :
         { std::pair { "011E9FF", "serial-writer-manual-begun" }, std::pair { "011E9FFF", "serial-writer-manual" } })
    {
        window.serialEditor().setText (serial, false);
        window.textEditorTextChanged (window.serialEditor());
        shot.save (window, name);
    }
}
