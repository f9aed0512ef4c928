/*
 * Builds each window directly in a fixed state, with no dialog runner or modal loop, and hands it
 * to one fixture method that renders it, replaces the PNG of the same name and counts it. Windows
 * that talk to an updater or a migration get stub environments with canned answers, so no download
 * or backup runs. The shared controller carries the device type, name and interface size, and
 * these are set before the windows of a pass are constructed.
 */
#include "DialogTestSupport.h"

#include "dialogs/CatalogueWindows.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/ShellWindows.h"
#include "dialogs/SignInWindow.h"
#include "dialogs/UpdateWindow.h"
#include "online/InternetInfosThread.h"
#include "presets/SavePresetComp.h"
#include "support/ControllerFixture.h"

// Writes every dialog window as a PNG into the build's screenshot folder at
// each interface size, for the eye; the assertions only check the pictures
// were made. The framed windows keep their size at every interface size.
namespace
{
class DialogScreens : public rx310test::ControllerFixture
{
protected:
    // Scale only goes into the file name here: "question" at 0.75 becomes dialogs/question-75.png.
    // A failed ASSERT returns from this method alone, so the test is marked failed but carries on
    // with the next window, and the failed one is not counted.
    void write (juce::Component& window, const juce::String& name, float scale)
    {
        // The factor stays 1.0 so that the picture has the window's own pixel size; the interface
        // size can show only through what the window itself makes of it.
        const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE (image.isValid()) << name;
        const auto out = juce::File (RX310_SCREENSHOT_DIR)
                             .getChildFile ("dialogs")
                             .getChildFile (name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
        out.getParentDirectory().createDirectory();
        // A JUCE FileOutputStream appends to a file that exists, so without the delete a second
        // run would leave the new picture behind the old bytes.
        out.deleteFile();
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << name;
        ++written;
    }
    int written = 0;
};

// Answers with constants and discards whatever is set, so what the window shows depends on its
// constructor arguments and these values. The firmware offered, 3.12, differs from the one
// reported as found, 3.7.
struct StillUpdates : UpdateWindow::Environment
{
    DownloadItem applicationItem() override
    {
        DownloadItem item;
        item.version = "2.4.0";
        item.description = "- Faster preset transfers\n- Clearer messages when a device is unplugged";
        return item;
    }
    DownloadItem firmwareItem (int) override
    {
        DownloadItem item;
        item.kind = DownloadItemFirmware;
        item.version = "3.12";
        item.description = "- New reverb rooms";
        return item;
    }
    void setApplicationStatus (int) override {}
    void setFirmwareStatus (int) override {}
    void startDownload (bool) override {}
    bool isDownloading() override { return false; }
    float downloadProgress() override { return 0; }
    int numFirmwareFiles() override { return 1; }
    int deviceType() override { return 3; }
    void enterUpdateMode() override {}
    bool deviceBackInUpdateMode() override { return false; }
    void setFirmwareUpdateRequested() override {}
    bool updateAlert() override { return true; }
    void setUpdateAlert (bool) override {}
    int foundFirmwareMajor() override { return 3; }
    int foundFirmwareMinor() override { return 7; }
    void showFile (const juce::File&) override {}
};

// Only the step is live: the window reads it and may move it on through the setter. Everything
// else is constant, and a backup never starts.
struct StillMigration : BackupAndMigrateStep1Window::Environment
{
    explicit StillMigration (int s) : step (s) {}
    int step;
    int migrationStep() override { return step; }
    void setMigrationStep (int s) override { step = s; }
    int deviceType() override { return 3; }
    int deviceMode() override { return 2; }
    bool deviceGone() override { return false; }
    bool startBackup() override { return false; }
    int backupIndex() override { return -1; }
    bool verifyBackup (int, int) override { return true; }
    void enterUpdateMode() override {}
    void setFirmwareUpdateRequested() override {}
};
} // namespace

// Each block destroys its windows before the next block builds its own, so they do not pile up
// over the three passes.
TEST_F (DialogScreens, EveryWindowAtEachSize)
{
    auto& c = controller();
    c.mDeviceType = 3;
    c.mDeviceName = "Stage";
    gUserLogin = "me@example.org";
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        // Must come before the windows of this pass are built. The three values give the suffixes
        // 50, 75 and 100, so no pass overwrites another's pictures.
        c.mGUISize = scale;
        {
            KestruneMessageWindow w ("Notice", "Transfer succeeded!", "All presets are in the device.",
                                     juce::Justification::centred);
            w.addOkButton ("Close");
            write (w, "message-ok", scale);
        }
        {
            KestruneMessageWindow w ("Save", "Save preset", "Choose where the preset goes.", juce::Justification::centred);
            w.addThreeButtons ("Cancel", "Save to computer", "OK");
            w.addDontShowAgainToggle();
            w.addComboBox ("combo", { "Bank 0", "Bank 1" });
            // JUCE reserves item id 0 for "nothing selected", so ids count from 1.
            w.mComboBox->setSelectedId (1);
            write (w, "message-three", scale);
        }
        {
            KestruneYesNoMessageWindow w ("Log Out", "Log Out", "Are you sure you want to log out?", "No", "Yes");
            write (w, "question", scale);
            KestruneYesNoMessageWindowLongButtons l ("Cabinet installation window", "Kestrune virtual cabinet installation",
                                                     "Your Brevion Lumo does not have any Kestrune virtual cabinet installed.",
                                                     "Load default cabinets", "Load cabinets manually");
            write (l, "question-long", scale);
        }
        for (int form : { 0, 1 })
        {
            CheckInternetWindow w (form);
            write (w, "check-internet-" + juce::String (form), scale);
        }
        {
            FactoryResetConfirmationWindow w;
            write (w, "factory-reset-confirmation", scale);
            auto intro = shellwindows::makeResetIntroductionWindow (c.getDeviceTitle());
            write (*intro, "factory-reset-introduction", scale);
            // Constant callbacks take the place of a running reset: the first stays false and the
            // second holds at 0.4.
            FactoryResetProgressWindow progress ([] { return false; }, [] { return 0.4; });
            write (progress, "factory-reset-progress", scale);
            write (*shellwindows::makeResetSucceededWindow(), "factory-reset-succeeded", scale);
            write (*shellwindows::makeAboutWindow (2026), "about", scale);
            write (*shellwindows::makeHotkeysWindow (1), "hotkeys", scale);
            write (*shellwindows::makeConnectionErrorWindow(), "connection-error", scale);
        }
        {
            // The windows below keep being handed this address, so the string is declared first
            // and outlives them all.
            juce::String name;
            RenameWindow w ("Marsh", &name, { "Marsh" }, 58);
            w.hideSocialButtons();
            w.hideHelpBar();
            write (w, "rename-window", scale);
            // This dialog and the next differ only in the last argument, which gives the long and
            // the short form.
            RenameDialogComponent d ("Marsh", &name, { "Marsh" }, 58, true);
            write (d, "rename-dialog", scale);
            RenameDialogComponent s ("Marsh", &name, { "Marsh" }, 58, false);
            write (s, "rename-dialog-short", scale);
            ReplaceDialogComponent r ("/tmp/Lead.brp", &name);
            write (r, "replace-dialog", scale);
        }
        {
            SignInWindow w;
            // Puts the error text in directly, so the picture shows it without a sign-in being
            // attempted.
            w.mErrorLabel->setText ("Please enter your password", juce::dontSendNotification);
            write (w, "sign-in", scale);
        }
        for (int kind = 0; kind <= 5; ++kind)
        {
            // The second argument is false for kind 4 alone. The window takes ownership of its
            // environment, hence a new one for each kind.
            UpdateWindow w (kind, kind != 4, std::make_unique<StillUpdates>());
            write (w, "update-" + juce::String (kind), scale);
        }
        for (int step : { 0, 4, 9, 10 })
        {
            // The step is in the environment before the window is constructed, so the window can
            // open on it. A fresh environment each time keeps a step changed by one window from
            // reaching the next.
            BackupAndMigrateStep1Window w (std::make_unique<StillMigration> (step));
            write (w, "migration-" + juce::String (step), scale);
        }
        for (const int type : { 1, 3 })
        {
            // Set before the panel is constructed, so that it is built for this device type.
            c.mDeviceType = type;
            c.mPresetSourceDevice = true;
            SavePresetComp panel;
            // Nothing here gives the panel a size, so its layout is run by hand before the
            // snapshot.
            panel.resized();
            write (panel, "save-preset-" + juce::String (type == 1 ? "rx" : "lumo"), scale);
            // Back to the type set ahead of the scale loop, which the other windows are pictured
            // with.
            c.mDeviceType = 3;
        }
        {
            VendoryLoginWindow login ([] (const juce::String&, const juce::String&) { return 0; });
            write (login, "catalogue-login", scale);
            InternetInfosThread thread;
            // The thread is never started; its state is set by hand so that the wait window finds
            // a run that has already ended. The thread is declared before the window that refers
            // to it and so outlives it.
            thread.mState = ThreadRunFinished;
            VendoryWaitWindow wait (thread);
            write (wait, "catalogue-wait-failed", scale);
        }
    }
    // Guards only against a run that wrote nothing; a single picture that fails is reported by the
    // assertions in write.
    EXPECT_GT (written, 0);
}
