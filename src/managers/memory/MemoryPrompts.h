#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Every window the memory managers open: questions, refusals, the rename
// dialog for a name in use, the message after a queue and the welcome window.
// The program runs real windows; tests script the answers.
class MemoryPrompts
{
public:
    virtual ~MemoryPrompts() = default;

    // "Yes" / "No"; true for "Yes". Runs modally.
    virtual bool askYesNo (const juce::String& title, const juce::String& message) = 0;
    // One "Ok" button. Runs modally.
    virtual void refuse (const juce::String& title, const juce::String& message) = 0;

    // The rename dialog for fileName, whose name is in use. With the for-all
    // buttons the result is 0 yes, 1 yes for all, 2 no, 3 no for all; without
    // them 1 yes, 0 no. Both yes answers carry the typed name. Anything else:
    // the dialog was dismissed.
    struct RenameAnswer
    {
        int result = -1;
        juce::String newName;
    };
    virtual RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& namesInUse,
                                    bool withForAllButtons) = 0;

    // A message that needs no answer.
    virtual void tell (const juce::String& title, const juce::String& message) = 0;

    // The welcome window, modal without blocking; onClosed gets the state of
    // its "Don't Show again" toggle. closeWelcome takes it down unanswered.
    virtual void showWelcome (std::function<void (bool dontShowAgain)> onClosed) = 0;
    virtual void closeWelcome() = 0;
};
