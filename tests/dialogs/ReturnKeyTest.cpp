#include <gtest/gtest.h>

#include "dialogs/CatalogueWindows.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/QuestionWindows.h"
#include "support/TestEnvironment.h"
#include "support/XEvents.h"

// Return pressed in each family of dialog window, as opened and with each
// control focused in turn, does what the window's Return shortcut does and
// nothing where the window gives Return no shortcut.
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

// Every control of a window a user can put the keyboard focus on.
std::vector<juce::Component*> focusableParts (juce::Component& window)
{
    std::vector<juce::Component*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (child->getWantsKeyboardFocus() && child->isShowing() && child->isEnabled())
                found.push_back (child);
            visit (*child);
        }
    };
    visit (window);
    return found;
}

// Writes down every button of a window that gets clicked.
struct ClickRecorder : juce::Button::Listener
{
    juce::StringArray clicked;
    void listenTo (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::Button*> (child))
                b->addListener (this);
            listenTo (*child);
        }
    }
    void buttonClicked (juce::Button* b) override
    {
        clicked.add (b->getButtonText().isNotEmpty() ? b->getButtonText() : b->getName());
    }
};

// Return pressed and let go on the window's own X window, as a keyboard
// does: a button's shortcut reads the key's state, so a key press made up
// inside the program would never reach it.
void pressReturn (juce::ComponentPeer& peer)
{
    constexpr unsigned long returnKeysym = 0xff0d;
    const auto window = (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle();
    const auto returnDown = [] { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey); };
    xevents::key (window, returnKeysym, true);
    ASSERT_TRUE (rx310test::pumpUntil (returnDown));
    xevents::key (window, returnKeysym, false);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! returnDown(); }));
}

// Lets everything already queued on the message thread run.
void runQueued()
{
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    ASSERT_TRUE (rx310test::pumpUntil ([&reached] { return reached; }));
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
        { "welcome with Don't Show again",
          []
          {
              auto w = std::make_unique<KestruneMessageWindow> ("W", "Welcome", "Text", juce::Justification::topLeft);
              w->addOkButton ("OK");
              w->addDontShowAgainToggle();
              return w;
          },
          "OK" },
        { "yes/no question",
          [] { return std::make_unique<KestruneYesNoMessageWindow> ("Q", "Title", "Text", "No", "Yes"); }, nullptr },
        { "check-internet", [] { return std::make_unique<CheckInternetWindow> (1); }, nullptr },
        { "catalogue wait", [] { return std::make_unique<VendoryWaitWindow>(); }, "Cancel" },
        { "factory-reset confirmation", [] { return std::make_unique<FactoryResetConfirmationWindow> ("Lumo"); },
          "< Back" },
        // The critical update's first step: Return starts it, never declines it.
        { "migration",
          [] { return std::make_unique<BackupAndMigrateStep1Window> (std::make_unique<ReturnKeyMigration>()); },
          "Update" },
    };
    ASSERT_TRUE (xevents::available());
    // The frame's links open nothing here.
    dialogs::setLinkOpener ([] (const juce::URL&) {});
    for (const auto& c : cases)
    {
        // As opened (the framework's own focus), then each control focused in turn.
        for (size_t focusIndex = 0;; ++focusIndex)
        {
            ClickRecorder recorder;
            auto window = c.make();
            if (! window->isOnDesktop())
                window->addToDesktop (0);
            window->setVisible (true);
            window->enterModalState (true);
            window->toFront (true);
            const auto parts = focusableParts (*window);
            juce::String focused = "as opened";
            if (focusIndex > 0)
            {
                if (focusIndex > parts.size())
                {
                    window->exitModalState (0);
                    break;
                }
                auto* part = parts[focusIndex - 1];
                part->grabKeyboardFocus();
                focused = part->getName() + " " + typeid (*part).name();
                ASSERT_TRUE (part->hasKeyboardFocus (true)) << c.family << ", " << focused;
            }
            SCOPED_TRACE (juce::String (c.family) + ", focus: " + focused);
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);
            // The window has the keyboard, as the user's window has it.
            ASSERT_TRUE (rx310test::pumpUntil ([peer] { return peer->isFocused(); }));
            recorder.listenTo (*window);
            pressReturn (*peer);
            runQueued();
            EXPECT_EQ (recorder.clicked.joinIntoString (","), c.returnButton == nullptr ? "" : c.returnButton);

            window->exitModalState (0);
            window.reset();
            ASSERT_TRUE (rx310test::pumpUntil (
                [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        }
    }
    dialogs::setLinkOpener ({});
}
