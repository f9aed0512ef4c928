#pragma once

#include "managers/memory/MemoryPrompts.h"
#include "support/ScriptedManagerPrompts.h"

#include <functional>

namespace rx310test
{
// The memory managers' windows scripted, with the rename dialog ("rename",
// "rename all" with its for-all buttons, "rename unheld" for a name the
// device would hold as blanks). whileShown runs inside every
// window that waits for the user, as the program's modal loop runs whatever
// happens meanwhile (a lost device deleting the page).
class ScriptedMemoryPrompts : public ScriptedManagerPrompts<MemoryPrompts>
{
public:
    using Base = ScriptedManagerPrompts<MemoryPrompts>;

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        const bool answer = Base::askYesNo (title, message);
        opened();
        return answer;
    }
    void refuse (const juce::String& title, const juce::String& message) override
    {
        Base::refuse (title, message);
        opened();
    }
    void tell (const juce::String& title, const juce::String& message) override
    {
        Base::tell (title, message);
        opened();
    }
    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, RenameCase why) override
    {
        const char* const kinds[] = { "rename", "rename all", "rename unheld" };
        shown.push_back ({ kinds[(int) why], fileName, inUse.joinIntoString ("|") });
        auto answer = next (rename);
        opened();
        return answer;
    }

    std::deque<RenameAnswer> rename;
    std::function<void()> whileShown;

private:
    void opened()
    {
        if (whileShown)
            whileShown();
    }
};
} // namespace rx310test
