#include <gtest/gtest.h>

#include "app/MainMenus.h"
#include "ShellTestSupport.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"

namespace
{
using namespace shelltest;

// A page's question or menu: given to the scope, or only entering the modal
// state after the scope began (as a popup menu does).
TEST_F (Shell, PageLoopDefersPageChangesAndEndsAsCancelWhenTheDeviceGoes)
{
    auto& m = make();
    auto& c = controller();
    c.mDeviceType = DeviceTypeLumo;
    c.mNumDevices = 1;
    m.setView (ViewEditor);
    auto* page = m.getCurrentPage();

    for (bool windowGiven : { true, false })
    {
        SCOPED_TRACE (windowGiven ? "window given" : "popup");
        c.mNumDevices = 1;
        juce::Component question;
        question.setSize (100, 50);
        page->addAndMakeVisible (question);
        bool stillModalAfterTick = false;

        juce::MessageManager::callAsync ([&]
        {
            m.menuItemSelected (2, MenuManagers);
            m.timerCallback(); // device still there: the loop goes on
            stillModalAfterTick = question.isCurrentlyModal();
            c.mNumDevices = 0;
            m.timerCallback();
        });
        int result = -5;
        bool cancelled = false;
        {
            PageModalScope scope (windowGiven ? &question : nullptr);
            result = question.runModalLoop();
            cancelled = scope.wasCancelled();
        }
        EXPECT_TRUE (stillModalAfterTick);
        EXPECT_EQ (result, PageModalScope::cancelResult);
        EXPECT_TRUE (cancelled);
        EXPECT_FALSE (PageModalScope::isActive());
        // The page the loop ran on is still there; the change waits for the next tick.
        EXPECT_EQ (m.getCurrentPage(), page);
        EXPECT_EQ (m.mDeferredView, ViewMemoryManager);
    }

    m.setView (ViewMemoryManager); // outside any loop: at once
    EXPECT_EQ (pageClass(), "LumoImpulseManager");
    m.mDeferredView = ViewEditor;
    m.timerCallback();
    EXPECT_EQ (m.mDeferredView, -1);
}
} // namespace
