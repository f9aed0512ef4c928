// CPU use of the program while idle, from the process's own CPU time.
// Run: xvfb-run -a build/bench_idle

#include "IdleCost.h"

#include "setup/SetupComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

IDLE_COST_SCENARIO (NoDevice, idlecost::noDevice);
IDLE_COST_SCENARIO (RXLinked, idlecost::linkedRXDevice);
IDLE_COST_SCENARIO (NoDeviceSystemHid, idlecost::noDeviceOnSystemHid);

// The setup page open over a linked, idle RX-310 (its 50 ms refresh running).
namespace
{
struct SetupPageScenario
{
    std::shared_ptr<void> link = idlecost::linkedRXDevice();
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

IDLE_COST_SCENARIO (RXLinkedSetupPage,
                    []() -> std::shared_ptr<void>
                    {
                        auto s = std::make_shared<SetupPageScenario>();
                        if (s->link == nullptr)
                            return nullptr;
                        s->window = std::make_unique<juce::DocumentWindow> ("setup", juce::Colours::black,
                                                                            juce::DocumentWindow::closeButton);
                        s->window->setContentOwned (new SetupComponent(), true);
                        s->window->setVisible (true);
                        return s;
                    });
