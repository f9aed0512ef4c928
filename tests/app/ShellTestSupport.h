#pragma once

#include "app/MainComponent.h"

#include <map>

namespace shelltest
{
// Records what the main component asks of its dialogs; blocking windows
// return the scripted answer without running.
struct RecordingDialogs : ShellDialogs
{
    juce::StringArray calls;
    int answer = 0;
    bool onlineAccess = false;

    static std::unique_ptr<juce::Component> window (const juce::String& name)
    {
        auto w = std::make_unique<juce::Component> (name);
        w->setSize (200, 100);
        return w;
    }

    std::unique_ptr<juce::Component> createUpdateWindow (int kind, bool toggle) override
    {
        calls.add ("update " + juce::String (kind) + (toggle ? " toggle" : ""));
        return window ("update");
    }
    std::unique_ptr<juce::Component> createCheckInternetWindow (int mode) override
    {
        calls.add ("internet " + juce::String (mode));
        return window ("internet");
    }
    std::unique_ptr<juce::Component> createNumberedWindow (MainComponent&, int n) override
    {
        calls.add ("window " + juce::String (n));
        return window ("window " + juce::String (n));
    }
    std::unique_ptr<juce::Component> createQuestionWindow (const QuestionText& text, bool longButtons) override
    {
        calls.add ("question " + text.title + (longButtons ? " long" : ""));
        lastQuestion = text;
        return window ("question");
    }
    std::unique_ptr<juce::Component> createMigrationWindow() override
    {
        calls.add ("migration");
        return window ("migration");
    }
    std::unique_ptr<juce::Component> createSignInWindow() override
    {
        calls.add ("sign in");
        return window ("sign in");
    }
    int runModal (juce::Component&) override { return answer; }
    void setMessageText (juce::Component&, const juce::String& text) override { calls.add ("message " + text); }
    void windowEnded (MainComponent&, int n, int result) override
    {
        calls.add ("ended " + juce::String (n) + " " + juce::String (result));
    }
    bool checkOnlineAccess (MainComponent&) override
    {
        calls.add ("checkOnlineAccess");
        return onlineAccess;
    }
    void startConnectThread (MainComponent&, int requestId) override
    {
        calls.add ("connect " + juce::String (requestId));
    }

    QuestionText lastQuestion;
};

struct RecordingLauncher : ShellLauncher
{
    juce::StringArray opened;
    bool openURL (const juce::URL& url) override { return opened.add (url.toString (true)), true; }
    bool openFile (const juce::File& file) override { return opened.add (file.getFullPathName()), true; }
};
} // namespace shelltest
