/*
 * Hands out the HID back end: a set factory runs on every call, otherwise one shared
 * LinuxHidPlatform is built on first use.
 */
#include "devicelink/HidAccess.h"

#include "devicelink/linux/LinuxHidPlatform.h"

#include <mutex>

namespace
{
std::mutex& factoryLock()
{
    static std::mutex lock;
    return lock;
}

std::function<std::shared_ptr<HidPlatform>()>& factory()
{
    static std::function<std::shared_ptr<HidPlatform>()> f;
    return f;
}

std::shared_ptr<HidPlatform>& systemPlatform()
{
    static std::shared_ptr<HidPlatform> p;
    return p;
}
} // namespace

std::shared_ptr<HidPlatform> HidPlatform::get()
{
    std::lock_guard<std::mutex> lock (factoryLock());
    // The factory runs under the lock, so it must not call get or setFactory: the mutex is not
    // recursive.
    if (factory())
        return factory()();
    if (systemPlatform() == nullptr)
        systemPlatform() = std::make_shared<LinuxHidPlatform>();
    return systemPlatform();
}

void HidPlatform::setFactory (std::function<std::shared_ptr<HidPlatform>()> f)
{
    std::lock_guard<std::mutex> lock (factoryLock());
    factory() = std::move (f);
}

juce::String hidtext::narrow (const wchar_t* text)
{
    juce::String result;
    if (text == nullptr)
        return result;
    for (; *text != 0; ++text)
    {
        auto c = (juce::juce_wchar) ((uint32_t) *text & 0xffu);
        // U+0100 narrows to 0, so it ends the text here although the loop's own test let it
        // through.
        if (c == 0)
            break;
        result += juce::String::charToString (c);
    }
    return result;
}
