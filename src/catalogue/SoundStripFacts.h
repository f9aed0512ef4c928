#pragma once

#include "base/BrevionTables.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the sound strip's files share: its pictures, property names and the
// numbers of its controls.
namespace catalogue::strip
{
inline juce::Image picture (const char* name)
{
    return BrevionAssets::picture (name);
}

constexpr int kNoParameter = -1;
constexpr int kMeterLeds = 10;
constexpr int kMeterLedPitch = 20;
constexpr int kModelIds = kNumPowerAmpModels;
constexpr int kFirstPushPullModel = 4;
constexpr int kLowLatency = 1;
inline const juce::Identifier kNumParam ("NumParam"), kArrow ("Arrow"), kMuteProperty ("Mute");

// The parameter a control carries, or kNoParameter.
inline int parameterOf (const juce::Component& c)
{
    const auto* v = c.getProperties().getVarPointer (kNumParam);
    return v != nullptr ? (int) *v : kNoParameter;
}
} // namespace catalogue::strip
