/*
 * Stands in for the device link so preset transfers can be checked without a device. Outgoing
 * sends and waits are appended to one call list, which a test reads entry by entry or as a joined
 * string, while dump requests are answered from arrays the test fills beforehand. The fixture
 * installs this link and a log capture after the controller exists, and takes both away before the
 * base fixture tears down.
 */
#pragma once

#include "base/DebugLog.h"
#include "presets/PresetDeviceLink.h"
#include "support/ControllerFixture.h"

#include <string>
#include <vector>

namespace presettest
{
// Records what the transfers hand to the device link, in order.
struct RecordingPresetLink : PresetDeviceLink
{
    struct Call
    {
        std::string what;
        int index = 0;
        juce::String text;
        int count = 0;
        std::vector<uint8_t> bytes;
        std::vector<int> values, valuesB;
    };

    void sendName (int index, const juce::String& name, int count) override
    {
        calls.push_back ({ "name", index, name, count, {}, {}, {} });
    }
    void queueMessage (int length, const uint8_t* bytes) override
    {
        // The first byte goes into index, so length must be at least 1: bytes {100, 2} give index
        // 100 and count 2. The bytes are copied, so the caller's buffer may go afterwards.
        calls.push_back ({ "message", bytes[0], {}, length, { bytes, bytes + length }, {}, {} });
    }
    // A wait records its bound in count; a stuck mailbox never takes anything.
    bool waitUntilMessageSent (int messageId, int timeoutMs) override
    {
        calls.push_back ({ "wait", messageId, {}, timeoutMs, {}, {}, {} });
        return ! mailboxStuck;
    }
    bool waitUntilNameSent (int timeoutMs) override
    {
        calls.push_back ({ "name sent", 0, {}, timeoutMs, {}, {}, {} });
        return ! mailboxStuck;
    }
    void sendPresetValues (int slot, const int* values) override
    {
        calls.push_back ({ "values", slot, {}, 35, {}, { values, values + 35 }, {} });
    }
    void sendDualPresetValues (int slot, const int* a, const int* b) override
    {
        calls.push_back ({ "dual", slot, {}, 39, {}, { a, a + 39 }, { b, b + 39 } });
    }
    void getLumoPresetDump (int* values, juce::String& cabinetName) override
    {
        // Leaves no entry in calls, so reading a dump doesn't show in sequence(). The caller's
        // array needs room for 35 ints.
        std::copy (lumoDump, lumoDump + 35, values);
        cabinetName = lumoDumpName;
    }
    void getDualPresetDump (int* block, juce::String* cabinetNames) override
    {
        std::copy (dualDump, dualDump + 256, block);
        cabinetNames[0] = dualDumpNames[0];
        cabinetNames[1] = dualDumpNames[1];
    }

    std::string sequence() const
    {
        // Entries are joined by single spaces, and "name sent" has one of its own: a name followed
        // by its wait reads "name name sent".
        std::string s;
        for (auto& c : calls)
            s += (s.empty() ? "" : " ") + c.what;
        return s;
    }

    std::vector<Call> calls;
    bool mailboxStuck = false;
    int lumoDump[35] {};
    juce::String lumoDumpName;
    int dualDump[256] {};
    juce::String dualDumpNames[2];
};

// Keeps the log lines written during a test.
struct LogCapture : juce::Logger
{
    LogCapture() { previous = DebugLog::installLogger (this); }
    ~LogCapture() override { DebugLog::installLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
    juce::Logger* previous = nullptr;
};

// A controller, the recording link in place of the device link, and a
// capture of the log.
class TransferFixture : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        setPresetDeviceLink (&link);
        log = std::make_unique<LogCapture>();
        folder = mHome.getChildFile ("presets");
        folder.createDirectory();
    }
    void TearDown() override
    {
        // Puts the previous logger back before the capture it replaces is gone.
        log.reset();
        setPresetDeviceLink (nullptr);
        ControllerFixture::TearDown();
    }

    RecordingPresetLink link;
    std::unique_ptr<LogCapture> log;
    juce::File folder;
};
} // namespace presettest
