#include <gtest/gtest.h>

#include "app/PresetAlerts.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "presets/PresetImport.h"
#include "support/ControllerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"

// Records whether each message ran inside a page's hold, where the shell
// changes no page and a lost device ends the window.
struct PresetAlertsHoldWatch : rx310test::ScriptedDialogs
{
    dialogs::MessageAnswer showMessage (juce::Component* parent, const dialogs::MessageRequest& r) override
    {
        heldPage.push_back (PageModalScope::isActive());
        return ScriptedDialogs::showMessage (parent, r);
    }
    std::vector<bool> heldPage;
};

struct PresetAlerts : rx310test::ControllerFixture
{
    void SetUp() override
    {
        ControllerFixture::SetUp();
        dialogs::setRunner (&dialogs_);
        routePresetAlertsThroughRunner();
    }
    void TearDown() override
    {
        setPresetAlertHandler ({});
        dialogs::setRunner (nullptr);
        ControllerFixture::TearDown();
    }

    // Runs the message loop until everything posted so far has run.
    static void settle()
    {
        bool done = false;
        juce::MessageManager::callAsync ([&done] { done = true; });
        ASSERT_TRUE (rx310test::pumpUntil ([&done] { return done; }));
    }

    PresetAlertsHoldWatch dialogs_;
};
// A damaged ".brp" chosen in the Lumo preset box: one message, through the
// page's runner (inside the hold), once the caller has returned.
TEST_F (PresetAlerts, AnUnreadableBinaryPresetGivesOneMessageInsideThePageHold)
{
    const auto file = mHome.getChildFile ("Damaged.brp");
    const uint8_t versionTwoCut[] = { 0, 2, 0, 0, 0, 0, 0, 0 }; // version 2, cut short
    ASSERT_TRUE (file.replaceWithData (versionTwoCut, sizeof versionTwoCut));
    juce::Component page;

    EXPECT_FALSE (lumo::presetbox::choosePresetFile (controller(), file, page, false, nullptr));
    EXPECT_TRUE (dialogs_.calls.isEmpty()) << "no window may run under the caller";
    settle();
    settle();

    ASSERT_EQ (dialogs_.calls.size(), 1) << dialogs_.calls.joinIntoString ("\n");
    EXPECT_EQ (dialogs_.calls[0], "message Preset|Cannot read file: " + file.getFullPathName() + "|OK");
    ASSERT_EQ (dialogs_.heldPage.size(), 1u);
    EXPECT_TRUE (dialogs_.heldPage[0]);
}
