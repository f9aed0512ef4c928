#pragma once

#include "managers/presets/PresetPrompts.h"

#include <deque>
#include <vector>

namespace rx310test
{
// Answers the preset managers' windows from a script and records what they said.
class ScriptedPresetPrompts : public PresetPrompts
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
    ReplaceAnswer askReplace (const juce::File& existing) override
    {
        shown.push_back ({ "replace", existing.getFileName(), existing.getFullPathName() });
        if (replace.empty())
            return {};
        auto answer = replace.front();
        replace.pop_front();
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
    std::deque<ReplaceAnswer> replace;
    std::vector<Shown> shown;
    std::function<void (bool)> welcomeClosed;
};
} // namespace rx310test
