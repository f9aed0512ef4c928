#include <gtest/gtest.h>

#include "app/MainMenus.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "managers/ManagerWindows.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"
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
          [] (MainComponent&, juce::Component&)
          { return managerwindows::runAlert (nullptr, "Erase", "Erase the slot?", 1); },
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

// The message a manager page leaves when a lost device closes it holds no
// page: it is a window of its own, whole on the screen, the shell follows the
// returning device at once, and the message stays up until the user closes it.
TEST_F (Shell, MessageLeftByAClosedPageStaysWholeWhileTheDeviceComesBack)
{
    auto& m = make();
    auto& c = controller();
    c.setNumDevices (0);
    c.setDeviceType (DeviceTypeNone);
    m.setView (ViewIdle);
    m.addToDesktop (0);
    const auto prompts = createWindowMemoryPrompts();

    juce::Component::SafePointer<juce::Component> notice;
    bool checked = false;
    juce::MessageManager::callAsync (
        [&]
        {
            // Runs once the message is up, whether or not it blocks its caller.
            juce::MessageManager::callAsync (
                [&]
                {
                    auto& modal = *juce::ModalComponentManager::getInstance();
                    notice = dynamic_cast<KestruneMessageWindow*> (modal.getModalComponent (0));
                    ASSERT_NE (notice, nullptr);
                    EXPECT_EQ (notice->getParentComponent(), nullptr);
                    EXPECT_TRUE (notice->isOnDesktop());
                    EXPECT_TRUE (notice->isShowing());
                    const auto* display =
                        juce::Desktop::getInstance().getDisplays().getDisplayForRect (notice->getScreenBounds());
                    ASSERT_NE (display, nullptr);
                    EXPECT_TRUE (display->userArea.contains (notice->getScreenBounds()));
                    for (auto* part : notice->getChildren())
                        EXPECT_TRUE (notice->getLocalBounds().contains (part->getBounds())) << part->getName();

                    c.setDeviceType (DeviceTypeLumo);
                    c.setNumDevices (1);
                    m.timerCallback();
                    m.setView (ViewEditor);
                    EXPECT_EQ (m.mDeferredView, -1);
                    EXPECT_NE (pageClass(), "IdleComponent");
                    EXPECT_NE (notice, nullptr);
                    EXPECT_TRUE (notice != nullptr && notice->isShowing() && notice->isCurrentlyModal (false));
                    checked = true;
                    if (notice != nullptr)
                        notice->exitModalState (0);
                });
            prompts->leaveMessage ("Warning", "These files were not written into your Brevion device:\nKick.wav");
        });
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return checked; }));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return notice == nullptr; }));
    m.removeFromDesktop();
}
