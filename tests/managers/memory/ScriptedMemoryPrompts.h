#pragma once

#include "managers/memory/MemoryPrompts.h"
#include "support/ScriptedManagerPrompts.h"

namespace rx310test
{
// The memory managers' windows scripted, with the rename dialog ("rename",
// or "rename all" with its for-all buttons).
class ScriptedMemoryPrompts : public ScriptedManagerPrompts<MemoryPrompts>
{
public:
    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, bool forAll) override
    {
        shown.push_back ({ forAll ? "rename all" : "rename", fileName, inUse.joinIntoString ("|") });
        return next (rename);
    }

    std::deque<RenameAnswer> rename;
};
} // namespace rx310test
