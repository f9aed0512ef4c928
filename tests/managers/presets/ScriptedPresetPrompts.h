#pragma once

#include "managers/presets/PresetPrompts.h"
#include "support/ScriptedManagerPrompts.h"

namespace rx310test
{
// The preset managers' windows scripted, with the replace dialog ("replace").
class ScriptedPresetPrompts : public ScriptedManagerPrompts<PresetPrompts>
{
public:
    ReplaceAnswer askReplace (const juce::File& existing) override
    {
        shown.push_back ({ "replace", existing.getFileName(), existing.getFullPathName() });
        return next (replace);
    }

    std::deque<ReplaceAnswer> replace;
};
} // namespace rx310test
