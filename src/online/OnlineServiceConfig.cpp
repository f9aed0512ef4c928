/*
 * Answers each request from whatever source is installed at that moment. The replaceable functions
 * share one mutex and are copied out before being called, while the environment is a single atomic
 * pointer. Device facts and the account check try the function first, then the environment, then a
 * built-in fallback. Messages and file reveals bypass the environment and fall back to JUCE on the
 * message thread.
 */
#include "online/OnlineServiceConfig.h"

#include "online/account/AccountCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace online
{
namespace
{
// A function-local static is built on first use, so a setter also works during another file's
// static initialisation.
std::mutex& seamMutex()
{
    static std::mutex m;
    return m;
}

std::function<DeviceFacts()>& deviceSource()
{
    static std::function<DeviceFacts()> source;
    return source;
}

AccountCheck& accountCheck()
{
    static AccountCheck check;
    return check;
}

MessagePrompt& messagePrompt()
{
    static MessagePrompt prompt;
    return prompt;
}

FileRevealer& fileRevealer()
{
    static FileRevealer revealer;
    return revealer;
}

// Not owned: the object must outlive every call made through it. Each reader loads the pointer
// once, so the null test and the call see the same object.
std::atomic<const ServiceEnvironment*> gEnvironment { nullptr };

// The lock ends with the copy, so the caller runs the function unlocked: a slow one holds up no
// setter, and one that calls a setter cannot deadlock on this non-recursive mutex.
template <typename T> T copyOf (T& value)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    return value;
}
} // namespace

void setDeviceFactsSource (std::function<DeviceFacts()> source)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    deviceSource() = std::move (source);
}

DeviceFacts currentDeviceFacts()
{
    // An empty function tests false, so setting one brings the environment back into use.
    if (auto source = copyOf (deviceSource()))
        return source();
    if (auto* environment = gEnvironment.load())
        return environment->deviceFacts();
    return {};
}

void setServiceEnvironment (const ServiceEnvironment* environment)
{
    gEnvironment = environment;
}

ServiceAddresses serviceAddresses()
{
    auto* environment = gEnvironment.load();
    return environment != nullptr ? environment->addresses() : ServiceAddresses {};
}

AccountCredentials accountCredentials()
{
    auto* environment = gEnvironment.load();
    return environment != nullptr ? environment->credentials() : AccountCredentials {};
}

juce::File cabinetsFolder()
{
    auto* environment = gEnvironment.load();
    return environment != nullptr ? environment->cabinetsFolder() : juce::File();
}

AppVersion appVersion()
{
    auto* environment = gEnvironment.load();
    return environment != nullptr ? environment->appVersion() : AppVersion {};
}

void setAccountCheck (AccountCheck check)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    accountCheck() = std::move (check);
}

int checkAccount (const juce::String& login, const juce::String& password)
{
    if (auto check = copyOf (accountCheck()))
        return check (login, password);
    if (auto* environment = gEnvironment.load())
        return environment->checkAccount (login, password);
    return account::checkLogin (login, password, "verifyPrestashopInfos Connection Error : ");
}

void setMessagePrompt (MessagePrompt prompt)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    messagePrompt() = std::move (prompt);
}

void showMessageAndWait (const juce::String& title, const juce::String& text)
{
    if (auto prompt = copyOf (messagePrompt()))
    {
        prompt (title, text);
        return;
    }

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    // The box lives on the message thread; this thread waits until it closes,
    // and stops waiting when it is asked to end.
    auto closed = std::make_shared<juce::WaitableEvent> (true);
    // The captures are copies because the caller may be gone before this runs; the shared event
    // likewise outlives an abandoned wait.
    juce::MessageManager::callAsync (
        [title, text, closed]
        {
            juce::AlertWindow::showMessageBoxAsync (
                juce::MessageBoxIconType::NoIcon, title, text, "OK", nullptr,
                juce::ModalCallbackFunction::create ([closed] (int) { closed->signal(); }));
        });
    // Waiting here would block the loop that has to show the box.
    if (mm->isThisTheMessageThread())
        return;
    auto* thread = juce::Thread::getCurrentThread();
    // Each 100 ms timeout rechecks the exit request. On a thread JUCE did not start, the pointer
    // is null and the first timeout ends the wait.
    while (! closed->wait (100))
        if (thread == nullptr || thread->threadShouldExit())
            return;
}

void setFileRevealer (FileRevealer revealer)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    fileRevealer() = std::move (revealer);
}

void revealFile (const juce::File& file)
{
    if (auto revealer = copyOf (fileRevealer()))
    {
        revealer (file);
        return;
    }
    juce::MessageManager::callAsync ([file] { file.revealToUser(); });
}

} // namespace online
