/*
 * Builds the address of a preview package from a checked and escaped cabinet name.
 */
#include "online/PreviewAddress.h"

#include "online/OnlineText.h"

namespace online
{
juce::String previewCabinetAddress (const juce::String& cabinetDataRoot, const juce::String& cabinetName)
{
    if (! isSafeFileName (cabinetName))
        return {};
    for (auto c : cabinetName)
        if (c < 0x20 || c == 0x7f)
            return {};
    // The parts are joined without a separator, so cabinetDataRoot must already end with "/".
    return cabinetDataRoot + previewCabinetsFolder + escapePathSegment (cabinetName + ".kscab");
}
} // namespace online
