#pragma once

// The update service's answer as the main window meets it: a newer program,
// and a newer firmware for the connected Lumo, which runs 2.9. Shared by the
// tests and the screens tool, so both look at the same offer.

#include "controller/MainTraitement.h"
#include "model/DeviceTypes.h"
#include "online/OnlineThreads.h"

namespace updatescene
{
inline const char* const programVersion = "99.1.0";
inline const char* const programNotes = "- Faster preset transfers";
inline const char* const firmwareVersion = "3.2";
inline const char* const firmwareNotes = "- New reverb rooms";

inline void offerUpdates (MainTraitement& c)
{
    c.setDeviceType (DeviceTypeLumo);
    c.setFirmwareVersionMajor (2);
    c.setFirmwareVersionMinor (9);
    const auto reply = juce::parseXML (
        "<kestrune><products><RemoteV3><id>RemoteV3</id><vermaj>99</vermaj><verint>1</verint><vermin>0</vermin>"
        "<name>Remote</name><macfileurl>app/Remote-Setup.bin</macfileurl><macfilesize>11</macfilesize>"
        "<macfilechecksum>1;2</macfilechecksum><description>- Faster preset transfers</description></RemoteV3>"
        "</products><firmware><LumoV3><id>Lumo</id><vermaj>3</vermaj><vermin>2</vermin><name>Firmware</name>"
        "<description>- New reverb rooms</description><fileurl>fw/Lumo_v3_2.bfu</fileurl><filesize>3</filesize>"
        "<filechecksum>1;2</filechecksum></LumoV3></firmware></kestrune>");
    onlineThreads().downloadUpdate.applyApplicationReply (reply.get());
    onlineThreads().downloadUpdate.applyFirmwareReply (reply.get());
}
} // namespace updatescene
