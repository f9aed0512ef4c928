// CPU use of the program while idle, from the process's own CPU time.
// Run: xvfb-run -a build/bench_idle

#include "IdleCost.h"

IDLE_COST_SCENARIO (NoDevice, idlecost::noDevice);
IDLE_COST_SCENARIO (RXLinked, idlecost::linkedRXDevice);
IDLE_COST_SCENARIO (NoDeviceSystemHid, idlecost::noDeviceOnSystemHid);
