#include <gtest/gtest.h>

#include "dialogs/AccountService.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/SignInWindow.h"
#include "dialogs/UpdateWindow.h"
#include "DialogTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/XEvents.h"

#include <optional>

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
        const auto name = b->getButtonText().isNotEmpty() ? b->getButtonText() : b->getName();
        clicked.add (name.isNotEmpty() ? name : "(a picture button)");
    }
};

// Return pressed and let go on the window's own X window, as a keyboard
// does: a button's shortcut reads the key's state, so a key press made up
// inside the program would never reach it. False when the program did not
// see it in a focused window.
bool pressReturn (juce::ComponentPeer& peer)
{
    constexpr unsigned long returnKeysym = 0xff0d;
    const auto window = (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle();
    const auto returnDown = [] { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey); };
    xevents::key (window, returnKeysym, true);
    // The window still has the keyboard as the key goes down.
    const bool wentDown = rx310test::pumpUntil (returnDown, 3000) && peer.isFocused();
    xevents::key (window, returnKeysym, false);
    return rx310test::pumpUntil ([&] { return ! returnDown(); }, 3000) && wentDown;
}

// Lets everything already queued on the message thread run.
bool runQueued()
{
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    return rx310test::pumpUntil ([&reached] { return reached; });
}

// One window made and put on screen with the keyboard as the user's window has
// it, the focus on its focusIndex-th control (0: as opened), then Return: the
// buttons it clicked, or nothing when the window lost the display's focus on
// the way (test programs share the display, and another may take it).
std::optional<juce::String> returnClicksIn (const std::function<std::unique_ptr<juce::Component>()>& make,
                                            size_t focusIndex, bool& pastLastPart, juce::String& focused)
{
    ClickRecorder recorder;
    auto window = make();
    if (! window->isOnDesktop())
        window->addToDesktop (0);
    window->setVisible (true);
    window->enterModalState (true);
    window->toFront (true);
    const auto parts = focusableParts (*window);
    pastLastPart = focusIndex > parts.size();
    focused = "as opened";
    std::optional<juce::String> clicked;
    auto* peer = window->getPeer();
    if (peer != nullptr && ! pastLastPart && rx310test::pumpUntil ([peer] { return peer->isFocused(); }, 3000))
    {
        bool partFocused = true;
        if (focusIndex > 0)
        {
            auto* part = parts[focusIndex - 1];
            part->grabKeyboardFocus();
            focused = part->getName() + " " + typeid (*part).name();
            partFocused = part->hasKeyboardFocus (true);
        }
        if (partFocused)
        {
            recorder.listenTo (*window);
            if (pressReturn (*peer) && runQueued())
                clicked = recorder.clicked.joinIntoString (",");
        }
    }
    window->exitModalState (0);
    window.reset();
    rx310test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    return clicked;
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
        // Its fields are empty: the click only asks for them.
        { "sign-in", [] { return std::make_unique<SignInWindow> (createAccountService()); }, "Sign In" },
        { "update with its startup toggle",
          []
          {
              return std::make_unique<UpdateWindow> (UpdateWindow::applicationToDownload, true,
                                                     std::make_unique<dialogtest::FakeUpdates>());
          },
          nullptr },
        { "catalogue log-in",
          [] {
              return std::make_unique<VendoryLoginWindow> ([] (const juce::String&, const juce::String&) { return 0; });
          },
          "Login" },
        // Its OK is a picture.
        { "replace",
          []
          {
              static juce::String answer;
              return std::make_unique<ReplaceDialogComponent> ("/tmp/Taken.brp", &answer, 1.0f);
          },
          "(a picture button)" },
    };
    ASSERT_TRUE (xevents::available());
    // The frame's links open nothing here.
    dialogs::setLinkOpener ([] (const juce::URL&) {});
    for (const auto& c : cases)
    {
        // As opened (the framework's own focus), then each control focused in turn.
        for (size_t focusIndex = 0;; ++focusIndex)
        {
            std::optional<juce::String> clicked;
            bool pastLastPart = false;
            juce::String focused;
            for (int attempt = 0; attempt < 20 && ! clicked && ! pastLastPart; ++attempt)
                clicked = returnClicksIn (c.make, focusIndex, pastLastPart, focused);
            if (pastLastPart)
                break;
            SCOPED_TRACE (juce::String (c.family) + ", focus: " + focused);
            ASSERT_TRUE (clicked.has_value()) << "the window never kept the keyboard";
            EXPECT_EQ (*clicked, c.returnButton == nullptr ? "" : c.returnButton);
            ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        }
    }
    dialogs::setLinkOpener ({});
}
