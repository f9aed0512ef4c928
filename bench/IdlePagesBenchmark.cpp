// Idle cost of each page of the program's window, and of the floor the toolkit
// sets: an empty JUCE window of the same size with no timer of its own (JUCE
// repaints every window from a display-rate timer). One case per process;
// bench/idle_ratio.py alternates the page and the empty window in one run and
// reports each page as a ratio, since figures on a shared machine move with
// its load.
// Run one case: xvfb-run -a build/bench_idle_pages --benchmark_filter=BM_IdlePage/1/
//               IDLE_WINDOW=1200x800 xvfb-run -a build/bench_idle_pages --benchmark_filter=BM_EmptyWindow

#include "IdleCost.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "catalogue/VendoryPage.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/rx310/RXComponent.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/presets/PresetManagerPage.h"
#include "setup/BrevionUpdateComponent.h"
#include "setup/SetupComponent.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"
#include "ui/widgets/IdleComponent.h"

#include <cstdlib>

namespace
{
constexpr double settleSeconds = 3.0;

double measuredSeconds()
{
    const char* text = std::getenv ("IDLE_SECONDS");
    return text != nullptr ? juce::jmax (1.0, std::atof (text)) : 20.0;
}

enum Family
{
    noDevice,
    rxFamily,
    lumoFamily
};

struct PageCase
{
    const char* name;
    Family family;
    std::function<void (MainComponent&, MainTraitement&)> ask; // what a user does to open the page
    std::function<bool (juce::Component*)> shown;
    bool arcadePreset = false; // the Lumo's current preset chooses its page
};

template <class Page> bool is (juce::Component* page)
{
    return dynamic_cast<Page*> (page) != nullptr;
}

const std::vector<PageCase>& pageCases()
{
    static const std::vector<PageCase> cases {
        { "waiting, no device", noDevice, {}, is<IdleComponent> },
        { "RX-310 editor", rxFamily, {}, is<RXComponent> },
        { "setup", rxFamily, [] (MainComponent& m, MainTraitement&) { m.requestManager (ViewSetupManager, true); },
          is<SetupComponent> },
        // As the menu does: the device restarts in update mode and the shell shows the page.
        { "firmware", rxFamily,
          [] (MainComponent& m, MainTraitement&) { m.menuItemSelected (UpdateMenuFirmware, MenuUpdate); },
          is<BrevionUpdateComponent> },
        // The managers as a user who has turned their welcome window off finds them.
        { "memory manager", rxFamily,
          [] (MainComponent& m, MainTraitement& c)
          {
              c.setShowWelcomeMemoryManager (false);
              m.requestManager (ViewMemoryManager, true);
          },
          is<MemoryManagerPage> },
        { "preset manager", rxFamily,
          [] (MainComponent& m, MainTraitement& c)
          {
              c.setShowWelcomePresetManager (false);
              m.requestManager (ViewPresetManager, true);
          },
          is<PresetManagerPage> },
        { "catalogue", rxFamily, [] (MainComponent&, MainTraitement& c) { c.setVendoryActive (true); },
          is<catalogue::VendoryPage> },
        { "Lumo simulation", lumoFamily, {}, is<LumoComponent> },
        { "arcade", lumoFamily, {}, is<LumoArcadeComponent>, true },
    };
    return cases;
}

// The pointer rests away from the windows, as while the user plays or works
// in another program.
void parkPointer()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
}

// Counts what the window paints: a see-through layer over the whole content
// is painted whenever any part of the window is.
class PaintCounter : public juce::Component
{
public:
    explicit PaintCounter (juce::Component& window) : mWindow (window)
    {
        setInterceptsMouseClicks (false, false);
        mWindow.addAndMakeVisible (this);
        setBounds (mWindow.getLocalBounds());
    }
    ~PaintCounter() override { mWindow.removeChildComponent (this); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        pixels += (double) g.getClipBounds().getWidth() * g.getClipBounds().getHeight();
    }

    int paints = 0;
    double pixels = 0.0;

private:
    juce::Component& mWindow;
};

// Percent of one core the whole process used while the message loop ran, and
// what the window painted meanwhile (per second).
void measure (benchmark::State& state, juce::Component& window)
{
    PaintCounter counter (window);
    rx310test::pumpFor (200);
    counter.paints = 0;
    counter.pixels = 0.0;
    const auto wakes0 = idlecost::wakesSoFar();
    const double cpu0 = idlecost::processCpuSeconds();
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    idlecost::runMessageLoopFor (measuredSeconds());
    const double wall = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
    state.counters["cpu_percent"] = 100.0 * (idlecost::processCpuSeconds() - cpu0) / wall;
    const auto wakes1 = idlecost::wakesSoFar();
    state.counters["paints_per_s"] = counter.paints / wall;
    // Threads that end during the run take their switches with them: the
    // process figure is a floor.
    state.counters["message_wakes_per_s"] = (wakes1.thread - wakes0.thread) / wall;
    state.counters["process_wakes_per_s"] = (wakes1.process - wakes0.process) / wall;
    state.counters["kpixels_per_s"] = counter.pixels / wall / 1000.0;
    // Each window, shown or not, repaints from its own display-rate timer.
    auto& desktop = juce::Desktop::getInstance();
    state.counters["windows"] = desktop.getNumComponents();
    if (std::getenv ("IDLE_LIST_WINDOWS") != nullptr)
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = desktop.getComponent (i))
                std::fprintf (stderr, "window: %s %dx%d%s\n", w->getName().toRawUTF8(), w->getWidth(), w->getHeight(),
                              w->isVisible() ? "" : " (hidden)");
    state.counters["width"] = window.getWidth();
    state.counters["height"] = window.getHeight();
}

void BM_IdlePage (benchmark::State& state)
{
    const auto& pageCase = pageCases().at ((size_t) state.range (0));
    state.SetLabel (pageCase.name);
    rx310test::prepareDisplayWithoutWindowManager();
    parkPointer();
    for (auto _ : state)
    {
        rx310test::ScopedSimulatedPlatform platform;
        if (pageCase.family != noDevice)
        {
            auto device =
                pageCase.family == rxFamily
                    ? std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("IDLE310"))
                    : std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("IDLE0001", 3));
            if (pageCase.family == lumoFamily)
                device->setCurrentValue (34, pageCase.arcadePreset ? 1 : 0);
            platform->add (device);
        }
        const auto window = idlecost::programWindow();
        auto* main = dynamic_cast<RemoteWindow&> (*window).mMainComponent;
        auto& c = *MainTraitement::getInstance();
        // Linked (or given up looking), then the page asked for.
        const auto settled = [&]
        {
            auto* page = main->getCurrentPage();
            return page != nullptr && ! is<IdleComponent> (page);
        };
        if (pageCase.family != noDevice)
            rx310test::pumpUntil (settled, 20000);
        if (pageCase.ask)
            pageCase.ask (*main, c);
        const bool open = rx310test::pumpUntil ([&] { return pageCase.shown (main->getCurrentPage()); }, 20000);
        rx310test::pumpFor ((int) (settleSeconds * 1000));
        if (! open || ! pageCase.shown (main->getCurrentPage()))
        {
            state.SkipWithError ("the page did not open");
            break;
        }
        measure (state, *window);
    }
}
BENCHMARK (BM_IdlePage)->DenseRange (0, 8)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

// The floor: a window of the size IDLE_WINDOW (WxH) gives, and nothing else.
void BM_EmptyWindow (benchmark::State& state)
{
    const juce::String size (std::getenv ("IDLE_WINDOW") != nullptr ? std::getenv ("IDLE_WINDOW") : "1200x800");
    rx310test::prepareDisplayWithoutWindowManager();
    parkPointer();
    for (auto _ : state)
    {
        juce::DocumentWindow window ("empty", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setSize (size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                        size.fromFirstOccurrenceOf ("x", false, false).getIntValue());
        window.setVisible (true);
        rx310test::pumpFor ((int) (settleSeconds * 1000));
        measure (state, window);
    }
}
BENCHMARK (BM_EmptyWindow)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace
