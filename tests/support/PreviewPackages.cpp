/*
 * Builds a cabinet package from fixed attributes, microphones and a seeded cabinet file, and
 * stores it with the local service under the preview folder, returning the same bytes.
 */
#include "support/PreviewPackages.h"

#include "online/PreviewAddress.h"
#include "support/CabinetFixtures.h"
#include "support/ImpulseFixtures.h"

namespace rx310test
{
juce::MemoryBlock putPreviewPackage (LocalService& service, const juce::String& cabinetName, int seed)
{
    PackageRecipe recipe;
    recipe.attributes = { { "Date", "2021-05-01" }, { "Size", "5" } };
    recipe.qrl = makeCabinetQrl (cabinetName, seed);
    recipe.description = "Preview of " + cabinetName;
    recipe.mics = { "Dyn57", "Ribbon", "Cond87", "Dyn421" };
    const auto package = makePackage (recipe);
    // The name goes in as it stands: "Box #1" becomes "Box #1.kscab", with no percent encoding.
    service.put (juce::String ("kestrune_data/qrl/") + online::previewCabinetsFolder + cabinetName + ".kscab", package);
    return package;
}

juce::StringArray previewNamesWithReservedCharacters()
{
    return { "Big Box", "Box #1", "100% Tone", "Why? Not", "A&B+C", juce::String::fromUTF8 ("Caf\xc3\xa9 412") };
}
} // namespace rx310test
