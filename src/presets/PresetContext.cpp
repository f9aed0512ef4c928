#include "presets/PresetContext.h"

#include "controller/MainTraitement.h"

PresetContext currentPresetContext()
{
    PresetContext context;
    context.appMajor = gAppVersionMajor;
    context.appMinor = gAppVersionMinor;
    context.appRevision = gAppVersionRevision;

    if (auto* controller = MainTraitement::getInstance())
    {
        context.deviceType = controller->mDeviceType.load();
        context.firmwareMajor = controller->mFirmwareVersionMajor.load();
        context.firmwareMinor = controller->mFirmwareVersionMinor.load();
    }
    return context;
}
