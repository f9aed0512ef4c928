/*
 * Checks a firmware lookup from end to end: the service root comes from a text file in the app
 * folder, the device type and version from the controller, and the offer from a local service.
 */
#include "online/DownloadUpdateThread.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"

// The online services with the real controller: the service root read from
// the local server file, and the connected device's firmware.
class OnlineWithController : public rx310test::ControllerFixture
{
};

TEST_F (OnlineWithController, FirmwareCheckUsesTheLocalServerFileAndTheDevice)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    appFolder().createDirectory();
    // Written before the check so that the root is found. The trailing newline must not end up in
    // the item's URL.
    appFolder().getChildFile ("RemoteLocalConfig.txt").replaceWithText (service.root() + "\n");
    service.put ("update.php", "<kestrune><firmware><LumoV3><id>Lumo</id><vermaj>1</vermaj><vermin>6</vermin>"
                               "<name>Lumo</name><fileurl>fw/Lumo_v1_6.bfu</fileurl><filesize>3</filesize>"
                               "<filechecksum>1;2</filechecksum></LumoV3></firmware></kestrune>");

    auto& c = controller();
    // The device is at 1.5 and the offer is 1.6, so the item is to be fetched. Its local file
    // keeps just the last part of fw/Lumo_v1_6.bfu.
    c.setDeviceType (DeviceTypeLumo);
    c.setFirmwareVersionMajor (1);
    c.setFirmwareVersionMinor (5);

    DownloadUpdateThread thread;
    thread.checkFirmwareUpdate();
    const auto item = thread.getFirmwareItem (0);
    EXPECT_EQ (item.status, DownloadItemToFetch);
    EXPECT_EQ (item.version, "1.6");
    EXPECT_EQ (item.file, c.binariesFolder().getChildFile ("Lumo_v1_6.bfu"));
    EXPECT_EQ (item.url.toString (false), service.root() + "kestrune_data/qrl/fw/Lumo_v1_6.bfu");
    ASSERT_EQ (service.requests().size(), 1);
    EXPECT_EQ (service.requests()[0]["query"]["ver"].toString(), gAppVersionString);
}
