#pragma once

#include "managers/memory/MemoryPrompts.h"

#include <deque>
#include <vector>

namespace rx310test
{
// Answers the memory managers' windows from a script and records what they said.
class ScriptedMemoryPrompts : public MemoryPrompts
{
public:
    struct Shown
    {
        juce::String kind, title, message;
    };

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "question", title, message });
        if (yesNo.empty())
            return false;
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    void refuse (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "refusal", title, message });
    }
    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, bool forAll) override
    {
        shown.push_back ({ forAll ? "rename all" : "rename", fileName, inUse.joinIntoString ("|") });
        if (rename.empty())
            return {};
        auto answer = rename.front();
        rename.pop_front();
        return answer;
    }
    void tell (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "message", title, message });
    }
    void showWelcome (std::function<void (bool)> onClosed) override
    {
        shown.push_back ({ "welcome", {}, {} });
        welcomeClosed = std::move (onClosed);
    }
    void closeWelcome() override { welcomeClosed = nullptr; }

    int count (const juce::String& kind) const
    {
        int n = 0;
        for (const auto& s : shown)
            n += s.kind == kind ? 1 : 0;
        return n;
    }

    std::deque<bool> yesNo;
    std::deque<RenameAnswer> rename;
    std::vector<Shown> shown;
    std::function<void (bool)> welcomeClosed;
};
} // namespace rx310test
