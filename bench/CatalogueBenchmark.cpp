// The Lumo catalogue page's work per search keystroke on the message thread:
// a copy of the catalogue's products, then the category filter (category
// ids, catalogue products and the filter thread's maker cabinets) and the
// sort, over 2,000 products, 200 categories and 2,000 filter entries.
// Goal: under 16 ms a keystroke.
// Also the page's 50 ms tick with the device at rest (the refresh pass of the
// sound controls, the meters, the waits), per family: it should stay far below
// a millisecond, and it touches no control.
// Run: xvfb-run -a build/bench_catalogue

#include <benchmark/benchmark.h>

#include "catalogue/CatalogueSelection.h"
#include "catalogue/VendoryPage.h"
#include "controller/MainTraitement.h"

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

void tickAtRest (benchmark::State& state)
{
    const bool rx = state.range (0) != 0;
    if (MainTraitement::getInstance() == nullptr)
        MainTraitement::createInstance();
    auto& c = *MainTraitement::getInstance();
    c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
    c.setDeviceLost (false);
    // A device's sound, already shown: values without their changed flags.
    for (int i = 0; i < 128; ++i)
        gParameterMirror.set (i, i % 8, false);
    std::unique_ptr<catalogue::VendoryPage> page;
    if (rx)
        page = std::make_unique<RXVendoryComponent> (c, 1.0f, [] { return true; });
    else
        page = std::make_unique<LumoVendoryComponent> (c, 1.0f, [] { return true; });
    for (auto _ : state)
        page->timerTick();
    page.reset();
    gParameterMirror.fill (-1, false);
}
} // namespace

// Category 0 lists all 2,000 products; category 1 lists ten.
BENCHMARK (keystroke)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
// Argument 0: the Lumo page, 1: the RX page.
BENCHMARK (tickAtRest)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
