/*
 * Builds the list of cabinets a category shows and answers what happens to the selection in it. A
 * list is made in one pass: the category's ids are turned into products, optionally narrowed by
 * the filter result, then sorted by name. Row numbers used by the stepping and reselecting
 * functions refer to that finished list, so they have to be worked out again when it is rebuilt.
 * The functions keep no state and work only on their arguments.
 */
#include "catalogue/CatalogueSelection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace catalogue
{
juce::Array<CatalogueProduct> productsOfCategory (const CatalogueCategory& category,
                                                  const juce::Array<CatalogueProduct>& catalogue)
{
    // First product of each id, so large catalogues are not scanned per id.
    std::unordered_map<int, int> firstOfId;
    firstOfId.reserve ((size_t) catalogue.size());
    // emplace leaves an existing key alone, so with product ids 7, 9, 7 the map holds 7 at index 0
    // and 9 at index 1.
    for (int i = 0; i < catalogue.size(); ++i)
        firstOfId.emplace (catalogue.getReference (i).id, i);

    juce::Array<CatalogueProduct> found;
    found.ensureStorageAllocated (category.cabIDs.size());
    for (const auto id : category.cabIDs)
        if (const auto it = firstOfId.find (id); it != firstOfId.end())
            found.add (catalogue.getReference (it->second));
    return found;
}

// The filter entries serve only as a set of ids; the order and any repeats come from products. An
// empty filter result therefore keeps nothing.
juce::Array<CatalogueProduct> keepFiltered (const juce::Array<CatalogueProduct>& products,
                                            const juce::Array<CabinetEntry>& filteredMakerCabinets)
{
    std::unordered_set<int> passing;
    passing.reserve ((size_t) filteredMakerCabinets.size());
    for (const auto& entry : filteredMakerCabinets)
        passing.insert (entry.catalogueId);

    juce::Array<CatalogueProduct> kept;
    for (const auto& product : products)
        if (passing.count (product.id) != 0)
            kept.add (product);
    return kept;
}

// The rows are sorted in a vector and moved back. Names that differ only in letter case compare
// equal and keep the order they came in, which is the category's order when called from
// cabinetList.
void sortByName (juce::Array<CatalogueProduct>& products)
{
    std::vector<CatalogueProduct> rows (products.begin(), products.end());
    std::stable_sort (rows.begin(), rows.end(),
                      [] (const CatalogueProduct& a, const CatalogueProduct& b)
                      { return a.name.compareIgnoreCase (b.name) < 0; });
    products.clearQuick();
    products.ensureStorageAllocated ((int) rows.size());
    for (auto& row : rows)
        products.add (std::move (row));
}

juce::String availableItemsText (int count)
{
    return juce::String (count) + " available items";
}

juce::Array<CatalogueProduct> cabinetList (const CatalogueCategory& category,
                                           const juce::Array<CatalogueProduct>& catalogue,
                                           const juce::Array<CabinetEntry>* filteredMakerCabinets)
{
    auto list = productsOfCategory (category, catalogue);
    // A null pointer means no filter at all, whereas a pointer to an empty array empties the list.
    if (filteredMakerCabinets != nullptr)
        list = keepFiltered (list, *filteredMakerCabinets);
    sortByName (list);
    return list;
}

bool sameCategoryRows (const juce::Array<CatalogueCategory>& a, const juce::Array<CatalogueCategory>& b)
{
    // The form with both end iterators also compares lengths, so lists of different size are
    // unequal and neither is read past its end.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const CatalogueCategory& x, const CatalogueCategory& y)
                       { return x.catID == y.catID && x.catName == y.catName; });
}

// With 5 rows, row 4 goes to 0, and so does -1 (nothing selected).
int nextRow (int selectedRow, int numRows)
{
    if (numRows <= 0)
        return -1;
    return selectedRow + 1 < numRows ? selectedRow + 1 : 0;
}

int previousRow (int selectedRow, int numRows)
{
    if (numRows <= 0)
        return -1;
    // A selection before row 1 or beyond the end counts as numRows before 1 is taken off: with 5
    // rows, 0, -1 and 9 all give 4, while 3 gives 2.
    return (selectedRow < 1 || selectedRow > numRows ? numRows : selectedRow) - 1;
}

int reselectRow (const juce::Array<CatalogueProduct>& products, int productId)
{
    // No product shown yet: the list starts at its top, as a fresh list does.
    if (productId <= 0)
        return 0;
    // Ids can repeat in the list, and the first match wins.
    for (int i = 0; i < products.size(); ++i)
        if (products.getReference (i).id == productId)
            return i;
    return -1;
}

// An empty description becomes a single line break, and one already ending in a break gets no
// second.
juce::String descriptionText (const juce::String& description)
{
    return description.endsWith ("\n") ? description : description + "\n";
}

CabinetEntry previewEntryFor (const CatalogueProduct& product, const juce::Array<CabinetEntry>& mergedList,
                              int numMakerEntries)
{
    // Only the first numMakerEntries rows are searched, so an entry after them is not returned
    // even if its id matches. The limit keeps a count larger than the list from reading past its
    // end.
    const int makers = juce::jlimit (0, mergedList.size(), numMakerEntries);
    for (int i = 0; i < makers; ++i)
        if (mergedList.getReference (i).catalogueId == product.id)
            return mergedList.getReference (i);

    // No entry was found, so one is built from the product and marked as an online maker cabinet.
    // Fields not set here keep the defaults of CabinetEntry.
    CabinetEntry entry;
    entry.name = product.name;
    entry.catalogueId = product.id;
    entry.isMakerCabinet = true;
    entry.location = LocationOnline;
    entry.description = product.description;
    entry.studioName = product.studio;
    return entry;
}
} // namespace catalogue
