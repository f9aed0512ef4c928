// The Lumo catalogue page's work per search keystroke on the message thread:
// a copy of the catalogue's products, then the category filter (category
// ids, catalogue products and the filter thread's maker cabinets) and the
// sort, over 2,000 products, 200 categories and 2,000 filter entries.
// Goal: under 16 ms a keystroke.
// Run: xvfb-run -a build/bench_catalogue

#include <benchmark/benchmark.h>

#include "online/catalogue/CatalogueSelection.h"

namespace
{
struct Catalogue
{
    Catalogue()
    {
        juce::Random random (7);
        for (int i = 0; i < 2000; ++i)
        {
            CatalogueProduct p;
            p.id = i + 1;
            p.name = (i % 3 == 0 ? "vintage " : "Modern ") + juce::String (random.nextInt (100000));
            p.description = "A cabinet recorded with care, number " + juce::String (i);
            p.cabSize = "4x12";
            products.add (p);

            CabinetEntry e;
            e.catalogueId = (i * 7) % 2000 + 1;
            e.name = p.name;
            filtered.add (e);
        }
        for (int c = 0; c < 200; ++c)
        {
            CatalogueCategory category;
            category.catID = c;
            category.catName = "Category " + juce::String (c);
            // Every tenth category lists every product; the others a few.
            const int count = c % 10 == 0 ? 2000 : 10;
            for (int k = 0; k < count; ++k)
                category.cabIDs.add ((c * 13 + k) % 2000 + 1);
            categories.add (category);
        }
    }

    juce::Array<CatalogueProduct> products;
    juce::Array<CatalogueCategory> categories;
    juce::Array<CabinetEntry> filtered;
};

const Catalogue& catalogue()
{
    static const Catalogue c;
    return c;
}

void keystroke (benchmark::State& state)
{
    const auto& c = catalogue();
    const auto& category = c.categories.getReference ((int) state.range (0));
    for (auto _ : state)
    {
        const auto copy = c.products; // the page takes a copy from the catalogue thread
        auto list = catalogue::cabinetList (category, copy, &c.filtered);
        benchmark::DoNotOptimize (list);
    }
}
} // namespace

// Category 0 lists all 2,000 products; category 1 lists ten.
BENCHMARK (keystroke)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
