/*
 * Checks the path from a category to the cabinet on show. cabinetList resolves the category's ids
 * against the catalogue, optionally narrows them by a filtered entry list, and sorts the result by
 * name. nextRow, previousRow and reselectRow then move through that list by row number, with -1
 * for no row, and rowOrEmpty turns a row back into a product. previewEntryFor finally makes the
 * entry to preview from a merged list or from the product itself. The helpers at the top build
 * small records, and namesOf flattens a list to one string for comparison.
 */
#include "catalogue/CatalogueSelection.h"
#include "ProductItems.h"

#include <gtest/gtest.h>

using namespace catalogue;
using rx310test::product;

namespace
{
CatalogueCategory category (std::initializer_list<int> ids)
{
    CatalogueCategory c;
    c.catName = "Guitar";
    for (auto id : ids)
        c.cabIDs.add (id);
    // Taken from the array so that the count and the ids cannot disagree.
    c.cabCount = c.cabIDs.size();
    return c;
}

CabinetEntry entry (int catalogueId)
{
    CabinetEntry e;
    e.catalogueId = catalogueId;
    e.name = "entry " + juce::String (catalogueId);
    return e;
}

// The id is part of the text because some products differ only in the case of their name;
// "alpha#3,Alpha#2" shows which came first.
juce::String namesOf (const juce::Array<CatalogueProduct>& list)
{
    juce::StringArray names;
    for (const auto& p : list)
        names.add (p.name + "#" + juce::String (p.id));
    return names.joinIntoString (",");
}

// The table tests depend on these exact entries: names out of order, ids 2 and 3 whose names are
// equal when case is ignored, and id 5 twice, where "bravo" must win because it stands first.
const juce::Array<CatalogueProduct> kCatalogue { product (1, "delta"),   product (2, "Alpha"), product (3, "alpha"),
                                                 product (4, "Charlie"), product (5, "bravo"), product (5, "shadow") };
} // namespace

TEST (CatalogueSelection, CategoryFilterTable)
{
    struct Row
    {
        const char* what;
        CatalogueCategory category;
        bool lumo;
        juce::Array<CabinetEntry> filtered;
        const char* expected;
    };
    // The sort is stable, so equal names keep the order of the category's ids: 3, 2, 1 gives
    // alpha#3 before Alpha#2, and 2, 3 gives the reverse. In the Lumo rows a product needs its id
    // in both the category and the filtered list; entry -1 matches nothing, and the order of the
    // filtered list has no effect.
    const Row rows[] = {
        { "ids without a product are skipped", category ({ 9, 4, 77 }), false, {}, "Charlie#4" },
        { "an id twice is listed twice", category ({ 4, 1, 4 }), false, {}, "Charlie#4,Charlie#4,delta#1" },
        { "first product of a repeated catalogue id", category ({ 5 }), false, {}, "bravo#5" },
        { "stable case-insensitive sort keeps category order",
          category ({ 3, 2, 1 }),
          false,
          {},
          "alpha#3,Alpha#2,delta#1" },
        { "same names the other way round", category ({ 2, 3 }), false, {}, "Alpha#2,alpha#3" },
        { "Lumo keeps what the filter passed",
          category ({ 1, 2, 3, 4 }),
          true,
          { entry (4), entry (2), entry (-1) },
          "Alpha#2,Charlie#4" },
        { "Lumo with everything filtered out", category ({ 1, 2 }), true, { entry (7) }, "" },
        { "an empty category", category ({}), false, {}, "" },
    };
    for (const auto& row : rows)
    {
        // A null pointer means no filtering, which is why the RX rows list their products although
        // their filtered array is empty.
        const auto list = cabinetList (row.category, kCatalogue, row.lumo ? &row.filtered : nullptr);
        EXPECT_EQ (namesOf (list), juce::String (row.expected)) << row.what;
    }
    EXPECT_EQ (availableItemsText (0), "0 available items");
    EXPECT_EQ (availableItemsText (12), "12 available items");
    // An all-filtered list selects the empty record.
    EXPECT_EQ (rowOrEmpty (juce::Array<CatalogueProduct>(), 0).id, 0);
    EXPECT_EQ (rowOrEmpty (kCatalogue, -1).name, juce::String());
    // The catalogue holds six products, so row 6 is the first one past the end.
    EXPECT_EQ (rowOrEmpty (kCatalogue, 6).id, 0);
}

TEST (CatalogueSelection, NavigationTable)
{
    struct Row
    {
        int selected, rows, next, previous;
    };
    const Row table[] = {
        { 4, 5, 0, 3 },   // next on the last wraps to the first
        { 0, 5, 1, 4 },   // previous on the first wraps to the last
        { 0, 1, 0, 0 },   // one cabinet shows itself again
        { 0, 0, -1, -1 }, // an empty list goes to list mode
        { 7, 3, 0, 2 },   // a row left over from a longer list
    };
    for (const auto& r : table)
    {
        EXPECT_EQ (nextRow (r.selected, r.rows), r.next) << r.selected << "/" << r.rows;
        // For the leftover row 7 of 3, stepping back once would give 6, still off the list, so the
        // last row, 2, is expected.
        EXPECT_EQ (previousRow (r.selected, r.rows), r.previous) << r.selected << "/" << r.rows;
    }
}

TEST (CatalogueSelection, BackToListReselectsTheShownCabinet)
{
    const juce::Array<CatalogueProduct> list { product (8, "a"), product (3, "b"), product (3, "c") };
    // Id 3 stands at rows 1 and 2; the first match is taken.
    EXPECT_EQ (reselectRow (list, 3), 1);
    EXPECT_EQ (reselectRow (list, 8), 0);
    EXPECT_EQ (reselectRow (list, 99), -1) << "filtered out: selection unchanged";
    EXPECT_EQ (reselectRow (list, 0), 0) << "no product shown: the top row";
    // With no rows there is nothing to select, so the result is -1.
    EXPECT_EQ (reselectRow ({}, 3), -1);
    // The text ends in one line break, added only where it is missing.
    EXPECT_EQ (descriptionText ("text"), "text\n");
    EXPECT_EQ (descriptionText ("text\n"), "text\n");
}

TEST (CatalogueSelection, PreviewEntryComesFromMakerCabinetsOrTheProduct)
{
    // Two entries share id 17 and differ in name, so the name tells which one was found.
    juce::Array<CabinetEntry> merged { entry (5), entry (17), entry (17) };
    merged.getReference (1).name = "Maker 17";
    merged.getReference (2).name = "User copy";
    // The last argument is the number of maker entries at the front of the list. With 2 the search
    // covers rows 0 and 1 and leaves out the user copy at row 2.
    const auto found = previewEntryFor (product (17, "Big Box"), merged, 2);
    EXPECT_EQ (found.name, "Maker 17");

    // Only the maker part counts; past it the product makes its own entry.
    const auto made = previewEntryFor (product (17, "Big Box"), merged, 1);
    EXPECT_EQ (made.name, "Big Box");
    EXPECT_EQ (made.catalogueId, 17);
    EXPECT_EQ (made.location, (int) LocationOnline);
    // A count of 99 for three entries must not lead the search past the end. None of them has id
    // 3, so the entry comes from the product.
    EXPECT_EQ (previewEntryFor (product (3, "x"), merged, 99).name, "x") << "count past the list";
}
