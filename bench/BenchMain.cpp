#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "support/TestEnvironment.h"

// The main of every benchmark program: private folders, JUCE's message
// thread and graphics, then the benchmarks.
int main (int argc, char** argv)
{
    rx310test::useTemporaryHome();
    // Benchmarks that open the main window need what a bare X server lacks.
    rx310test::prepareDisplayWithoutWindowManager();
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainTraitement::deleteInstance();
    return 0;
}
