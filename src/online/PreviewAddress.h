#pragma once

#include <juce_core/juce_core.h>

namespace online
{
// Folder of the catalogue's preview packages under the service's cabinet data root.
inline constexpr const char* previewCabinetsFolder = "qrl_preview_cabinets/";

// Address of a catalogue cabinet's preview package: the name as one escaped
// path segment ("Big Box" gives "Big%20Box.kscab"). Empty when the name could
// not be a file name of the catalogue ("", ".", "..", "a/b", control
// characters): nothing is asked for such a name.
juce::String previewCabinetAddress (const juce::String& cabinetDataRoot, const juce::String& cabinetName);
} // namespace online
