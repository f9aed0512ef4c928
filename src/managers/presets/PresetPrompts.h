#pragma once

#include "managers/ManagerPrompts.h"

// Every window the preset managers open: those of every manager page and the
// name-clash dialog for a preset file that exists.
class PresetPrompts : public ManagerPrompts
{
public:
    // The replace dialog for a file that already exists. result: 1 replace,
    // 2 rename (newName holds the typed name), 3 do nothing, each plus 10 with
    // "Apply to all"; anything else means the dialog was dismissed.
    struct ReplaceAnswer
    {
        int result = 0;
        juce::String newName;
    };
    virtual ReplaceAnswer askReplace (const juce::File& existingFile) = 0;
    // The rename dialog for a file whose name leaves nothing a slot can hold
    // (fileName without extension): the name typed for the slot, empty for No.
    virtual juce::String askSlotName (const juce::String& fileName, int maximumLength) = 0;
};
