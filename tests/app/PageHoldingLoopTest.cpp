#include <gtest/gtest.h>

#include "app/MainMenus.h"
#include "dialogs/DialogRunner.h"
#include "managers/ManagerWindows.h"
#include "ShellTestSupport.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/widgets/popupmenu/BrevPopupMenu.h"

namespace
{
using namespace shelltest;

// Every place that runs a nested loop holds the page itself: a page change
// asked for during the loop waits, a device lost meanwhile ends the loop with
// the answer that does nothing, and the caller returns into a live page
// (AddressSanitizer sees any use of a page deleted under its window).
TEST_F (Shell, EveryNestedLoopHoldsThePageAndEndsAsCancelWhenTheDeviceGoes)
{
    struct Case
    {
        const char* name;
        std::function<int (MainComponent&, juce::Component& page)> run;
        int cancelAnswer;
    };
    const Case cases[] = {
        { "message window",
          [] (MainComponent&, juce::Component& page)
          {
              dialogs::MessageRequest request;
              request.title = "Erase";
              request.buttons = { "Cancel", "Erase" };
              return dialogs::runner().showMessage (&page, request).result;
          },
          PageModalScope::cancelResult },
        { "rename window",
          [] (MainComponent&, juce::Component& page) {
              return dialogs::runner().askRename (&page, { "Cab", { "Cab" }, 58, true }).result;
          },
          3 },
        { "stored dialog",
          [] (MainComponent& m, juce::Component&) { return m.runStoredDialog (RecordingDialogs::window ("question")); },
          PageModalScope::cancelResult },
        { "manager question",
          [] (MainComponent&, juce::Component&) { return managerwindows::runAlert ("Erase", "Erase the slot?", 1); },
          1 },
        { "popup menu",
          [] (MainComponent&, juce::Component&)
          {
              juce::BrevPopupMenu menu;
              menu.addItem (1, "Erase");
              return menu.show();
          },
          0 },
    };

    auto& m = make();
    auto& c = controller();
    dialogs->onRunModal = [] (juce::Component& w) { return w.runModalLoop(); };
    constexpr int endedByTest = 99;
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        c.setDeviceType (DeviceTypeLumo);
        c.setNumDevices (1);
        m.mDeferredView = -1;
        m.setView (ViewEditor);
        juce::Component::SafePointer<juce::Component> page (m.getCurrentPage());
        ASSERT_NE (page, nullptr);

        juce::MessageManager::callAsync (
            [&]
            {
                m.menuItemSelected (2, MenuManagers); // the page is asked to change
                m.timerCallback();                    // device still there
                c.setNumDevices (0);
                m.timerCallback(); // device lost
                // A loop nobody holds goes on: end it so the test can tell.
                juce::MessageManager::callAsync (
                    []
                    {
                        auto& modal = *juce::ModalComponentManager::getInstance();
                        for (int i = modal.getNumModalComponents(); --i >= 0;)
                            if (auto* w = modal.getModalComponent (i))
                                w->exitModalState (endedByTest);
                    });
            });
        const int answer = row.run (m, *page);
        EXPECT_NE (page, nullptr);
        EXPECT_EQ (answer, row.cancelAnswer);
        EXPECT_FALSE (PageModalScope::isActive());
        EXPECT_EQ (m.mDeferredView, ViewMemoryManager);
        rx310test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }
}
} // namespace
