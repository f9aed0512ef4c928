#pragma once

#include "model/CabinetEntry.h"
#include "online/CatalogueTypes.h"

// What both catalogue pages list and select, kept apart from the views so
// the rules run headless. All of it runs on the message thread.
namespace catalogue
{
// A row by index, or an empty record for -1 and rows past the end.
template <typename Record> Record rowOrEmpty (const juce::Array<Record>& rows, int row)
{
    return juce::isPositiveAndBelow (row, rows.size()) ? rows.getReference (row) : Record {};
}

// The catalogue products of a category, in the category's order: ids without
// a product are skipped, an id listed twice gives the product twice.
juce::Array<CatalogueProduct> productsOfCategory (const CatalogueCategory& category,
                                                  const juce::Array<CatalogueProduct>& catalogue);

// Keeps the products that have an entry of that catalogue id in the filter
// thread's filtered maker cabinets (the Lumo search and toggles).
juce::Array<CatalogueProduct> keepFiltered (const juce::Array<CatalogueProduct>& products,
                                            const juce::Array<CabinetEntry>& filteredMakerCabinets);

// Stable sort by name, letter case ignored.
void sortByName (juce::Array<CatalogueProduct>& products);

// The Lumo count label.
juce::String availableItemsText (int count);

// The cabinet list of a category: Lumo passes the filter result, RX none.
juce::Array<CatalogueProduct> cabinetList (const CatalogueCategory& category,
                                           const juce::Array<CatalogueProduct>& catalogue,
                                           const juce::Array<CabinetEntry>* filteredMakerCabinets);

// Both lists name the same categories in the same order (their counts,
// descriptions and cabinets may differ).
bool sameCategoryRows (const juce::Array<CatalogueCategory>& a, const juce::Array<CatalogueCategory>& b);

// "Next Cab" and "Previous Cab" wrap around; an empty list gives -1 (list mode).
int nextRow (int selectedRow, int numRows);
int previousRow (int selectedRow, int numRows);

// "Back To List": the first row holding productId, row 0 for id 0 (no real
// product), or -1 to leave the selection as it is (no such row, empty list).
int reselectRow (const juce::Array<CatalogueProduct>& products, int productId);

// The category description as the title labels show it: ends with "\n".
juce::String descriptionText (const juce::String& description);

// A product id the merged cabinet list does not hold still names the preview
// the user asked for: its entry, or one made from the product.
CabinetEntry previewEntryFor (const CatalogueProduct& product, const juce::Array<CabinetEntry>& mergedList,
                              int numMakerEntries);
} // namespace catalogue
