#pragma once

#include "base/Guarded.h"

#include <juce_core/juce_core.h>

// The last downloaded preview package: the download thread writes it, the
// message thread reads it, each through the lock (readers get a copy).
extern Guarded<juce::MemoryBlock> gPreviewPackage;
