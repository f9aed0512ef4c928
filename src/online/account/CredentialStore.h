#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>

// Where account passwords are kept: the desktop keyring, never the store
// file. Every operation may block (the keyring talks over the session bus),
// so callers on the message thread go through the bounded helpers of the
// keyring implementation.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Whether passwords can be kept at all; when not, why (for the log).
    virtual bool isAvailable (juce::String& whyNot) = 0;
    virtual bool store (const juce::String& login, const juce::String& password) = 0;
    // False when none is stored (or the keyring cannot be reached).
    virtual bool lookup (const juce::String& login, juce::String& password) = 0;
    virtual bool remove (const juce::String& login) = 0;
};

// Keeps passwords in memory for the run (tests; never a fallback for the keyring).
class InMemoryCredentialStore final : public CredentialStore
{
public:
    bool isAvailable (juce::String&) override { return true; }
    bool store (const juce::String& login, const juce::String& password) override;
    bool lookup (const juce::String& login, juce::String& password) override;
    bool remove (const juce::String& login) override;

private:
    std::mutex mMutex;
    std::map<juce::String, juce::String> mPasswords;
};

// The desktop keyring through the Secret Service. Each call runs on a
// worker thread and is given up (cancelled) after timeoutMs, so the
// caller never waits longer than that.
std::unique_ptr<CredentialStore> makeKeyringCredentialStore (int timeoutMs = 3000);

// True when two texts are equal, in a time that depends only on their lengths.
bool constantTimeEquals (const juce::String& a, const juce::String& b);
