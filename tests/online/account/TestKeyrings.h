#pragma once

#include "online/account/CredentialStore.h"

#include <memory>

// Keyrings for the account tests: one in memory shared by every store of a
// test (it outlives a restart), and none at all.
class SharedKeyring : public CredentialStore
{
public:
    explicit SharedKeyring (std::shared_ptr<InMemoryCredentialStore> inner) : mInner (std::move (inner)) {}
    bool isAvailable (juce::String& why) override { return mInner->isAvailable (why); }
    bool store (const juce::String& l, const juce::String& p) override { return mInner->store (l, p); }
    bool lookup (const juce::String& l, juce::String& p) override { return mInner->lookup (l, p); }
    bool remove (const juce::String& l) override { return mInner->remove (l); }

private:
    std::shared_ptr<InMemoryCredentialStore> mInner;
};

class NoKeyring : public CredentialStore
{
public:
    bool isAvailable (juce::String& why) override
    {
        why = "no session bus";
        return false;
    }
    bool store (const juce::String&, const juce::String&) override { return false; }
    bool lookup (const juce::String&, juce::String&) override { return false; }
    bool remove (const juce::String&) override { return false; }
};
