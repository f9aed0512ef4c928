/*
 * Holds one process-wide atomic pointer to the installed device access; the context query reads
 * through it, giving the struct's defaults while none is set.
 */
#include "presets/PresetContext.h"

#include "presets/PresetDeviceAccess.h"

#include <atomic>

namespace
{
std::atomic<const PresetDeviceAccess*> gAccess { nullptr };
} // namespace

const PresetDeviceAccess* presetDeviceAccess()
{
    return gAccess.load();
}

void setPresetDeviceAccess (const PresetDeviceAccess* access)
{
    gAccess = access;
}

PresetContext currentPresetContext()
{
    if (auto* access = presetDeviceAccess())
        return access->presetContext();
    return {};
}
