#pragma once

#include "managers/ManagerPrompts.h"

#include <deque>
#include <functional>
#include <vector>

namespace rx310test
{
// Answers a manager page's windows from a script and records what they said
// (kind "question", "refusal", "message", "welcome"; the name dialogs of each
// kind add theirs). An empty script answers "No". whileShown runs inside
// every window that waits for the user, as the program's modal loop runs
// whatever happens meanwhile (a lost device deleting the page, a close).
template <typename Prompts> class ScriptedManagerPrompts : public Prompts
{
public:
    struct Shown
    {
        juce::String kind, title, message;
    };

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "question", title, message });
        const bool answer = next (yesNo);
        opened();
        return answer;
    }
    void refuse (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "refusal", title, message });
        opened();
    }
    void tell (const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "message", title, message });
        opened();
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

    // The next scripted answer of a name dialog, or the default one.
    template <typename Answer> static Answer next (std::deque<Answer>& script)
    {
        if (script.empty())
            return {};
        auto answer = script.front();
        script.pop_front();
        return answer;
    }

    std::deque<bool> yesNo;
    std::vector<Shown> shown;
    std::function<void (bool)> welcomeClosed;
    std::function<void()> whileShown;

protected:
    void opened()
    {
        if (whileShown)
            whileShown();
    }
};
} // namespace rx310test
