#pragma once

// What a preset header records about the program and the connected device.
struct PresetContext
{
    int deviceType = 0;
    int firmwareMajor = 255;
    int firmwareMinor = 255;
    int appMajor = 0;
    int appMinor = 0;
    int appRevision = 0;
};

// The context of the selected device and this build, as the program gives it.
PresetContext currentPresetContext();
