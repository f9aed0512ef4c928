#include <gtest/gtest.h>

#include "dialogs/CatalogueWindows.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/QuestionWindows.h"
#include "support/TestEnvironment.h"

// Return in each family of dialog window does what the window's Return
// shortcut does whatever control has the focus, and nothing where the window
// gives Return no shortcut: no button takes the focus (a focused button
// would take Return itself), and only the shortcut's button answers it.
struct ReturnKeyMigration : BackupAndMigrateStep1Window::Environment
{
    int step = BackupAndMigrateStep1Window::offered;
    bool backupStarted = false;
    int migrationStep() override { return step; }
    void setMigrationStep (int s) override { step = s; }
    int deviceType() override { return 3; }
    int deviceMode() override { return 2; }
    bool deviceGone() override { return false; }
    bool startBackup() override { return backupStarted = true; }
    int backupIndex() override { return -1; }
    bool verifyBackup (int, int) override { return true; }
    void enterUpdateMode() override {}
    void setFirmwareUpdateRequested() override {}
};

// The buttons of a window that Return would click: a focused button takes
// Return itself, the others answer it through their shortcut.
std::vector<juce::Button*> buttonsTakingReturn (juce::Component& window)
{
    std::vector<juce::Button*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->isShowing() && b->isEnabled())
                if (b->hasKeyboardFocus (false)
                    || b->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
                    found.push_back (b);
            visit (*child);
        }
    };
    visit (window);
    return found;
}

// A message window with these buttons.
std::unique_ptr<juce::Component> messageWith (const juce::StringArray& buttons)
{
    dialogs::MessageRequest r;
    r.windowName = r.title = "Title";
    r.message = "Text";
    r.buttons = buttons;
    return dialogs::makeMessageWindow (r);
}

TEST (ReturnKey, AnswersOnlyTheShortcutButtonWhateverHasTheFocus)
{
    struct Case
    {
        const char* family;
        std::function<std::unique_ptr<juce::Component>()> make;
        const char* returnButton; // the one button Return clicks; null: none
    };
    auto* migration = new ReturnKeyMigration();
    const Case cases[] = {
        { "message with OK", [] { return messageWith ({ "OK" }); }, "OK" },
        { "message with two buttons",
          [] {
              return messageWith ({ "No", "Yes" });
          },
          "Yes" },
        { "message with three buttons",
          [] {
              return messageWith ({ "Cancel", "Keep", "Replace" });
          },
          "Replace" },
        { "yes/no question",
          [] { return std::make_unique<KestruneYesNoMessageWindow> ("Q", "Title", "Text", "No", "Yes"); }, nullptr },
        { "check-internet", [] { return std::make_unique<CheckInternetWindow> (1); }, nullptr },
        { "catalogue wait", [] { return std::make_unique<VendoryWaitWindow>(); }, "Cancel" },
        { "factory-reset confirmation", [] { return std::make_unique<FactoryResetConfirmationWindow> ("Lumo"); },
          "< Back" },
        // The critical update's first step: Return starts it, never declines it.
        { "migration",
          [migration]
          {
              return std::make_unique<BackupAndMigrateStep1Window> (
                  std::unique_ptr<BackupAndMigrateStep1Window::Environment> (migration));
          },
          "Update" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        auto window = c.make();
        if (! window->isOnDesktop())
            window->addToDesktop (0);
        window->setVisible (true);
        // Entering the modal state gives the window the keyboard focus, which
        // the framework hands to the first control that takes it.
        window->enterModalState (true);
        window->toFront (true);
        const auto taking = buttonsTakingReturn (*window);
        if (c.returnButton == nullptr)
            EXPECT_TRUE (taking.empty()) << taking.front()->getButtonText();
        else
        {
            ASSERT_EQ (taking.size(), 1u) << taking.size() << " buttons";
            EXPECT_EQ (taking.front()->getButtonText(), c.returnButton);
        }
        window->exitModalState (0);
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }
}
