#pragma once

// Device model numbers, as the device reports them in its identification.
enum DeviceType
{
    DeviceTypeNone = 0,
    DeviceTypeRX310 = 1,
    DeviceTypePX606 = 2,
    DeviceTypeLumo = 3,
    DeviceTypeKVD = 4,
    DeviceTypeFandor = 5,
    DeviceTypeZendra = 6,
    DeviceTypePedalA = 7,
    DeviceTypePedalB = 8,
    DeviceTypePedalC = 9,
    DeviceTypePedalD = 10
};

// Number of device type codes, none included (tables indexed by type).
constexpr int kNumDeviceTypes = DeviceTypePedalD + 1;

// The two families the program edits: the dual-channel RX family and the Lumo family.
constexpr bool isRXFamily (int type)
{
    return type == DeviceTypeRX310 || type == DeviceTypeZendra;
}
constexpr bool isLumoFamily (int type)
{
    return type == DeviceTypeLumo || type == DeviceTypeKVD;
}
