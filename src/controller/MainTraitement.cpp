// TEMPORARY stand-in, see the header.
#include "controller/MainTraitement.h"

std::atomic<bool> gApplicationQuitting { false };

namespace
{
std::array<std::atomic<int>, 256> mirrorValues {};
std::array<std::atomic<bool>, 256> mirrorChanged {};
std::array<std::atomic<int>, 256> setupValues {};
} // namespace

MainTraitement* MainTraitement::getInstance()
{
    static MainTraitement instance;
    return &instance;
}

ParameterValue MainTraitement::getParameterMirrorAt (int index)
{
    return { mirrorValues[(size_t) index].load(), mirrorChanged[(size_t) index].load() };
}

void MainTraitement::setParameterMirror (int index, int value)
{
    setParameterMirrorUnclamped (index, juce::jlimit (0, 127, value), true);
}

void MainTraitement::setParameterMirrorUnclamped (int index, int value, bool changed)
{
    mirrorValues[(size_t) index].store (value);
    mirrorChanged[(size_t) index].store (changed);
}

int MainTraitement::getSetupValue (int index) { return setupValues[(size_t) index].load(); }
void MainTraitement::setSetupValue (int index, int value) { setupValues[(size_t) index].store (value); }
