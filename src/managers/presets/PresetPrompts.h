#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Every window the preset managers open: the questions and refusals before a
// queue, the name-clash dialog, the message at the end of a queue and the
// welcome window. The program runs real windows; tests script the answers.
class PresetPrompts
{
public:
    virtual ~PresetPrompts() = default;

    // "Yes" / "No"; true for "Yes". Runs modally.
    virtual bool askYesNo (const juce::String& title, const juce::String& message) = 0;
    // One "Ok" button. Runs modally.
    virtual void refuse (const juce::String& title, const juce::String& message) = 0;

    // The replace dialog for a file that already exists. result: 1 replace,
    // 2 rename (newName holds the typed name), 3 do nothing, each plus 10 with
    // "Apply to all"; anything else means the dialog was dismissed.
    struct ReplaceAnswer
    {
        int result = 0;
        juce::String newName;
    };
    virtual ReplaceAnswer askReplace (const juce::File& existingFile) = 0;

    // A message that needs no answer (the end of a queue with failures).
    virtual void tell (const juce::String& title, const juce::String& message) = 0;

    // The welcome window, modal without blocking; onClosed gets the state of
    // its "Don't Show again" toggle. closeWelcome takes it down unanswered.
    virtual void showWelcome (std::function<void (bool dontShowAgain)> onClosed) = 0;
    virtual void closeWelcome() = 0;
};
