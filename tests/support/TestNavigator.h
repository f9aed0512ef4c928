/*
 * Stands in for the window behind Navigator, answering from public members that a test sets
 * beforehand or reads afterwards. Manager requests and queries share one lookup from view to flag,
 * so a query sees the last request for its view. Connect requests are only listed in order; no
 * thread starts.
 */
#pragma once

#include "ui/Navigator.h"

namespace rx310test
{
// The window's side for a page made without one: the cover is a component the
// test looks at, the manager requests are plain flags.
class TestNavigator final : public Navigator
{
public:
    explicit TestNavigator (juce::Component* coverComponent = nullptr) : cover (coverComponent) {}

    int currentPage() const override { return page; }
    void requestManager (int view, bool shown) override
    {
        if (auto* request = requestOf (view))
            *request = shown;
    }
    bool isManagerRequested (int view) const override
    {
        // The lookup returns a writable pointer, so constness is cast away here; the flag is only
        // read.
        auto* request = const_cast<TestNavigator*> (this)->requestOf (view);
        return request != nullptr && *request;
    }
    void coverPage() override
    {
        if (cover != nullptr)
            cover->setVisible (true);
    }
    void uncoverPage() override
    {
        if (cover != nullptr)
            cover->setVisible (false);
    }
    float guiSize() const override { return size; }
    bool checkOnlineAccess() override { return online; }
    int showStoreUpgradeNotice() override { return upgradeAnswer; }
    void startConnectThread (int requestId) override { connectRequests.add (requestId); }

    // Turns null when the component is deleted, so covering does nothing from then on.
    juce::Component::SafePointer<juce::Component> cover;
    int page = -1;
    bool memoryManager = false, presetManager = false, setupManager = false;
    float size = 1.0f;
    bool online = false;
    int upgradeAnswer = 0;
    juce::Array<int> connectRequests;

private:
    bool* requestOf (int view)
    {
        switch (view)
        {
        case ViewMemoryManager: return &memoryManager;
        case ViewPresetManager: return &presetManager;
        case ViewSetupManager: return &setupManager;
        // No flag: requests are dropped and queries answer false.
        default: return nullptr;
        }
    }
};
} // namespace rx310test
