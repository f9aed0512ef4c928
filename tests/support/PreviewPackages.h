#pragma once

#include "support/LocalService.h"

namespace rx310test
{
// A catalogue cabinet's preview package, made by our package writer, served by
// the local service where the program asks for it. Returns the package.
juce::MemoryBlock putPreviewPackage (LocalService& service, const juce::String& cabinetName, int seed = 1);

// Names the catalogue may hold: blanks and characters reserved in addresses.
juce::StringArray previewNamesWithReservedCharacters();
} // namespace rx310test
