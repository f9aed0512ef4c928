#pragma once

#include "dialogs/DialogRunner.h"

#include <deque>

namespace rx310test
{
// A dialog runner that shows nothing: each window is recorded as one line
// ("message <title>|<message>|<buttons>", "question ...", "internet <form>",
// "login", "wait", "device name <file>[|nothing held]", "rename <file>[|for all][|nothing held]", "replace <path>",
// "progress <title>|<message>", "chooser <title>|<start>") and answered from
// the script, in order (a chooser's answer is the text as a path, none when
// empty). An empty script answers 0 with no name.
class ScriptedDialogs : public dialogs::DialogRunner
{
public:
    struct Answer
    {
        int result = 0;
        juce::String text; // a name, or a form's editor text
        bool dontShowAgain = false;
        int comboSelectedId = 0;
    };

    void script (int result, const juce::String& text = {}) { answers.push_back ({ result, text, false, 0 }); }
    void script (const Answer& answer) { answers.push_back (answer); }

    juce::StringArray calls;
    std::deque<Answer> answers;

    // The progress windows opened, newest last; the test ends them.
    struct Progress : dialogs::ProgressWindow
    {
        juce::String title, message, finishedWith;
        double progress = 0.0;
        bool open = true;
        std::function<void (int)> onEnd;

        void setTitle (const juce::String& t) override { title = t; }
        void setMessage (const juce::String& m) override { message = m; }
        void setProgress (double v) override { progress = v; }
        void finish (const juce::String& button) override { finishedWith = button; }
        void close (int result) override
        {
            if (! open)
                return;
            open = false;
            if (onEnd)
                onEnd (result);
        }
        bool isOpen() const override { return open; }
    };
    std::vector<Progress*> progressWindows; // not owned: the caller owns each

    // A refused answer is recorded as "refused <text>" and the next one taken,
    // as the window stays for it; with the script used up the window is
    // closed (0).
    dialogs::MessageAnswer showMessage (juce::Component*, const dialogs::MessageRequest& r) override
    {
        calls.add ("message " + r.title + "|" + r.message + "|" + r.buttons.joinIntoString (","));
        for (;;)
        {
            const auto a = next();
            const dialogs::MessageAnswer answer { a.result, a.dontShowAgain, a.comboSelectedId, a.text };
            const auto refusal = r.refusalOf ? r.refusalOf (answer) : juce::String();
            if (refusal.isEmpty())
                return answer;
            calls.add ("refused " + refusal);
            if (answers.empty())
                return {};
        }
    }
    void showNotice (const dialogs::MessageRequest& r) override
    {
        calls.add ("notice " + r.title + "|" + r.message + "|" + r.buttons.joinIntoString (","));
    }
    int askQuestion (juce::Component*, const dialogs::Question& q) override
    {
        calls.add ("question " + q.title + "|" + q.message + "|" + q.leftButton + "," + q.rightButton
                   + (q.longButtons ? "|long" : ""));
        return next().result;
    }
    int showCheckInternet (juce::Component*, int form, std::function<bool()>) override
    {
        calls.add ("internet " + juce::String (form));
        return next().result;
    }
    int runCatalogueLogin (juce::Component*) override { return calls.add ("login"), next().result; }
    int runCatalogueWait (juce::Component*) override { return calls.add ("wait"), next().result; }
    dialogs::NameAnswer askDeviceName (juce::Component*, const dialogs::NameClash& c) override
    {
        calls.add ("device name " + c.fileName + (c.nothingHeld ? "|nothing held" : ""));
        const auto a = next();
        return { a.result, a.text };
    }
    dialogs::NameAnswer askRename (juce::Component*, const dialogs::NameClash& c) override
    {
        calls.add ("rename " + c.fileName + (c.forAllButtons ? "|for all" : "")
                   + (c.nothingHeld ? "|nothing held" : ""));
        const auto a = next();
        return { a.result, a.text };
    }
    dialogs::NameAnswer askReplace (juce::Component*, const juce::File& existing) override
    {
        calls.add ("replace " + existing.getFullPathName());
        const auto a = next();
        return { a.result, a.text };
    }
    juce::File chooseFile (juce::Component*, const dialogs::FileChoice& c) override
    {
        calls.add ("chooser " + c.title + "|" + c.start.getFullPathName());
        const auto a = next();
        return a.text.isNotEmpty() ? juce::File (a.text) : juce::File();
    }
    std::unique_ptr<dialogs::ProgressWindow> openProgress (juce::Component*, const juce::String& title,
                                                           const juce::String& message, bool cancellable,
                                                           std::function<void (int)> onEnd) override
    {
        calls.add ("progress " + title + "|" + message + (cancellable ? "|cancel" : ""));
        auto p = std::make_unique<Progress>();
        p->title = title;
        p->message = message;
        p->onEnd = std::move (onEnd);
        progressWindows.push_back (p.get());
        return p;
    }

private:
    Answer next()
    {
        if (answers.empty())
            return {};
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};
// Scripted dialog windows that are the program's for as long as they live.
struct ScopedScriptedDialogs : ScriptedDialogs
{
    ScopedScriptedDialogs() { dialogs::setRunner (this); }
    ~ScopedScriptedDialogs() override { dialogs::setRunner (nullptr); }
};
} // namespace rx310test
