#pragma once

#include "managers/ManagerPrompts.h"

// Every window the memory managers open: those of every manager page and the
// rename dialog for a name in use or one the device would hold as blanks.
class MemoryPrompts : public ManagerPrompts
{
public:
    // Why the rename dialog asks: fileName's name is in use (with or without
    // the for-all buttons), or the device keeps no character of it.
    enum class RenameCase
    {
        inUse,
        inUseForAll,
        nothingHeld
    };
    // The rename dialog's answer: 0 yes, 1 yes for all, 2 no, 3 no for all
    // (the for-all answers only with those buttons). Both yes answers carry a
    // free device-safe name. Anything else: the dialog was dismissed.
    struct RenameAnswer
    {
        int result = -1;
        juce::String newName;
    };
    virtual RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& namesInUse,
                                    RenameCase why) = 0;
};

// A rename dialog's answer as the managers take it: the typed name made
// device-safe, and a yes whose name is empty or still in use read as no.
MemoryPrompts::RenameAnswer checkedRenameAnswer (int result, const juce::String& typed,
                                                 const juce::StringArray& namesInUse);
