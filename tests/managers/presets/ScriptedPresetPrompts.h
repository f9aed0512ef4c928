#pragma once

#include "managers/presets/PresetPrompts.h"
#include "support/ScriptedManagerPrompts.h"

namespace rx310test
{
// The preset managers' windows scripted, with the replace dialog ("replace")
// and the rename dialog for a file's name the slot keeps nothing of ("rename
// unheld": its title is the file's name, its message the longest name).
class ScriptedPresetPrompts : public ScriptedManagerPrompts<PresetPrompts>
{
public:
    ReplaceAnswer askReplace (const juce::File& existing) override
    {
        shown.push_back ({ "replace", existing.getFileName(), existing.getFullPathName() });
        return next (replace);
    }

    juce::String askSlotName (const juce::String& fileName, int maximumLength) override
    {
        shown.push_back ({ "rename unheld", fileName, juce::String (maximumLength) });
        auto name = next (slotNames);
        opened();
        return name;
    }

    std::deque<ReplaceAnswer> replace;
    std::deque<juce::String> slotNames; // empty: No
};
} // namespace rx310test
