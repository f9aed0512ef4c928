#pragma once

#include "managers/memory/MemoryPrompts.h"
#include "support/ScriptedManagerPrompts.h"


namespace rx310test
{
// The memory managers' windows scripted, with the rename dialog ("rename",
// "rename all" with its for-all buttons, "rename unheld" for a name the
// device would hold as blanks).
class ScriptedMemoryPrompts : public ScriptedManagerPrompts<MemoryPrompts>
{
public:
    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, RenameCase why) override
    {
        const char* const kinds[] = { "rename", "rename all", "rename unheld" };
        shown.push_back ({ kinds[(int) why], fileName, inUse.joinIntoString ("|") });
        auto answer = next (rename);
        opened();
        return answer;
    }

    std::deque<RenameAnswer> rename;
};
} // namespace rx310test
