/*
 * Gives tests a private home folder and bounded ways to wait. The XDG variables must be set before
 * anything reads them. The waits differ in whether the message loop runs meanwhile: pumpUntil,
 * pumpFor and runPosted run it, waitOffTheLoop only sleeps.
 */
#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace rx310test
{
namespace
{
juce::File& homeFolder()
{
    // Made on first use, so it is ready whichever function asks first.
    static juce::File folder;
    return folder;
}

void removeHome()
{
    if (homeFolder().isDirectory())
        homeFolder().deleteRecursively();
}
} // namespace

juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    // mkdtemp picks and creates the folder in one step, so parallel test
    // processes never share one.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkdtemp writes the chosen name over the X characters, so the string must be writable and is
    // read again afterwards. On failure the result is an empty File.
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String (pattern));
}

void useTemporaryHome()
{
    auto base = makeUniqueTemporaryFolder ("rx310-test-home");
    homeFolder() = base;
    auto data = base.getChildFile ("data");
    auto config = base.getChildFile ("config");
    data.createDirectory();
    config.createDirectory();
    setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    // Registered after the static folder was made, so at exit the handler runs before that object
    // is destroyed.
    std::atexit (removeHome);
}

juce::File temporaryHome()
{
    return homeFolder();
}

int waitBound (int timeoutMs)
{
#if RX310_SLOW_BUILD
    constexpr int stretch = 4;
#else
    constexpr int stretch = 1;
#endif
    return timeoutMs * stretch;
}

bool pumpUntil (const std::function<bool()>& pred, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitBound (timeoutMs);
    while (! pred())
    {
        // Asked once more at the deadline, since the condition may have come true during the last
        // slice.
        if (juce::Time::getMillisecondCounter() >= end)
            return pred();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool waitOffTheLoop (const std::function<bool()>& pred, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitBound (timeoutMs);
    while (! pred())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return pred();
        juce::Thread::sleep (1);
    }
    return true;
}

void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool runPosted (int timeoutMs)
{
    // Shared: a marker that runs after a timed-out wait must not write to a gone frame.
    auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return *reached; }, timeoutMs);
}

bool clickAndWait (juce::Button& button)
{
    // The click is posted first and runPosted() queues its marker behind it, so once the marker
    // has run, the click has been handled.
    button.triggerClick();
    return runPosted();
}
} // namespace rx310test
