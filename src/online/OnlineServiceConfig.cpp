#include "online/OnlineServiceConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

juce::String serverRootURL;
juce::String moduleURL;
juce::String apiURL;
juce::String cabinetDataURL;
juce::String gAppVersionString { RX310_VERSION_STRING };
int gAppVersionMajor = RX310_VERSION_MAJOR;
int gAppVersionMinor = RX310_VERSION_MINOR;
int gAppVersionRevision = RX310_VERSION_PATCH;
juce::String gUserLogin, gUserPassword, gEncryptedPassword;
juce::File gCabinetsFolder;
juce::MemoryBlock gPreviewCabinetData;

namespace online
{
namespace
{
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

template <typename T>
T copyOf (T& value)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    return value;
}
} // namespace

void setServiceRoot (const juce::String& root)
{
    serverRootURL = root;
    moduleURL = serverRootURL + "modules/ksLicenses/";
    apiURL = moduleURL + "api.php?device=remote&ver=" + gAppVersionString;
    cabinetDataURL = serverRootURL + "kestrune_data/qrl/";
}

void setDeviceFactsSource (std::function<DeviceFacts()> source)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    deviceSource() = std::move (source);
}

DeviceFacts currentDeviceFacts()
{
    auto source = copyOf (deviceSource());
    return source ? source() : DeviceFacts {};
}

void setAccountCheck (AccountCheck check)
{
    std::lock_guard<std::mutex> lock (seamMutex());
    accountCheck() = std::move (check);
}

int checkAccount (const juce::String& login, const juce::String& password)
{
    auto check = copyOf (accountCheck());
    return check ? check (login, password) : 0;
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
    juce::MessageManager::callAsync ([title, text, closed]
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, text, "OK", nullptr,
                                                juce::ModalCallbackFunction::create ([closed] (int) { closed->signal(); }));
    });
    if (mm->isThisTheMessageThread())
        return;
    auto* thread = juce::Thread::getCurrentThread();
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

juce::String speakerLayoutText (int sizeCode)
{
    static const char* const names[] = { "2x10", "4x10", "6x10", "8x10", "1x12", "2x12", "4x12", "1x15",
                                         "ERR",  "1x18", "Mixed", "4x6", "2x15", "9x10", "2x18", "1x6",
                                         "2x6",  "1x8",  "2x8",  "4x8",  "1x10", "4x15" };
    if (sizeCode < 0 || sizeCode >= (int) std::size (names))
        return " -- ";
    return names[sizeCode];
}
} // namespace online
