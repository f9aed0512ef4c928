// Every dialog window: message and question windows, the shell's windows,
// naming, sign-in, updates, migration steps, the save panel and the catalogue's
// login and wait windows. The framed windows keep their size at every GUI size.

#include "Screens.h"

#include "app/MainComponent.h"
#include "base/BrevionTables.h"
#include "controller/DeviceCheckSequence.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/MigrationWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/SavePresetComp.h"
#include "dialogs/ShellWindows.h"
#include "dialogs/SignInWindow.h"
#include "dialogs/UnreadableFiles.h"
#include "dialogs/UpdateWindow.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"
#include "managers/presets/PresetQueue.h"
#include "online/InternetInfosThread.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"

namespace
{
struct StillUpdates : UpdateWindow::Environment
{
    int type = 3;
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
    int deviceType() override { return type; }
    void enterUpdateMode() override {}
    bool deviceBackInUpdateMode() override { return false; }
    void setFirmwareUpdateRequested() override {}
    bool updateAlert() override { return true; }
    void setUpdateAlert (bool) override {}
    int foundFirmwareMajor() override { return 3; }
    int foundFirmwareMinor() override { return 7; }
    void showFile (const juce::File&) override {}
};

struct StillMigration : BackupAndMigrateStep1Window::Environment
{
    explicit StillMigration (int s) : step (s) {}
    int step;
    static inline int lastStep = -1;
    int migrationStep() override { return step; }
    void setMigrationStep (int s) override { step = lastStep = s; }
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

RX310_SCREEN (dialogs)
{
    auto& c = shot.controller();
    c.setDeviceType (3);
    c.setDeviceName ("Stage");
    gUserLogin = "me@example.org";
    c.setGuiSize (shot.scale());
    {
        KestruneMessageWindow w ("Notice", "Transfer succeeded!", "All presets are in the device.",
                                 juce::Justification::centred);
        w.addOkButton ("Close");
        shot.save (w, "dialog-message-ok");
    }
    {
        KestruneMessageWindow w ("Save", "Save preset", "Choose where the preset goes.", juce::Justification::centred);
        w.addThreeButtons ("Cancel", "Save to computer", "OK");
        w.addDontShowAgainToggle();
        w.addComboBox ("combo", { "Bank 0", "Bank 1" });
        w.mComboBox->setSelectedId (1);
        shot.save (w, "dialog-message-three");
    }
    {
        KestruneYesNoMessageWindow w ("Log Out", "Log Out", "Are you sure you want to log out?", "No", "Yes");
        shot.save (w, "dialog-question");
        KestruneYesNoMessageWindowLongButtons l (
            "Cabinet installation window", "Kestrune virtual cabinet installation",
            "Your Brevion Lumo does not have any Kestrune virtual cabinet installed.", "Load default cabinets",
            "Load cabinets manually");
        shot.save (l, "dialog-question-long");
    }
    for (int form : { 0, 1 })
    {
        CheckInternetWindow w (form);
        shot.save (w, "dialog-check-internet-" + juce::String (form));
    }
    {
        FactoryResetConfirmationWindow w;
        shot.save (w, "dialog-factory-reset-confirmation");
        auto intro = shellwindows::makeResetIntroductionWindow (c.getDeviceTitle());
        shot.save (*intro, "dialog-factory-reset-introduction");
        FactoryResetProgressWindow progress ([] { return false; }, [] { return 0.4; });
        shot.save (progress, "dialog-factory-reset-progress");
        // A run stopped on the way by a preset write: the window says what the device holds.
        const auto report = DeviceCheckSequence::stopReportFor (DeviceCheckSequence::connectionBroke,
                                                                DeviceCheckSequence::statePresets, true, 5);
        FactoryResetProgressWindow stopped ([] { return false; }, [] { return 0.6; }, [report] { return report; });
        for (int i = 0; i < 300 && ! stopped.hasStopped(); ++i)
            screens::pumpFor (10);
        shot.save (stopped, "dialog-factory-reset-stopped");
        // A run that did all its steps and fell short: the window says it is over, and each shortfall.
        const auto shortfall = DeviceCheckSequence::shortfallReportFor (
            { "the factory cabinet \"Yarrow 212\" does not read on this computer",
              "the factory presets \"Clean Room\" and \"Hot Stack\" could not be read" });
        FactoryResetProgressWindow fellShort ([] { return false; }, [] { return 0.99; },
                                              [shortfall] { return shortfall; });
        for (int i = 0; i < 300 && ! fellShort.hasStopped(); ++i)
            screens::pumpFor (10);
        shot.save (fellShort, "dialog-factory-reset-fell-short");
        // Stopped on the way after falling short before: the stop, then each shortfall.
        const auto stoppedAfterShortfall = DeviceCheckSequence::stopReportFor (
            "the device did not take the setup values", DeviceCheckSequence::statePresetsDone, true, -1,
            { "the factory preset \"Clean Room\" could not be read" });
        FactoryResetProgressWindow stoppedShort ([] { return false; }, [] { return 0.99; },
                                                 [stoppedAfterShortfall] { return stoppedAfterShortfall; });
        for (int i = 0; i < 300 && ! stoppedShort.hasStopped(); ++i)
            screens::pumpFor (10);
        shot.save (stoppedShort, "dialog-factory-reset-stopped-short");
        // Not started: factory cabinets missing or not readable on this computer, nothing erased.
        juce::StringArray factory;
        for (const auto& name : gLumoFactoryCabinetNames)
            factory.add (name);
        const std::pair<const char*, juce::String> notStarted[] = {
            { "dialog-factory-reset-not-started", DeviceCheckSequence::notStartedReportFor (factory, {}) },
            { "dialog-factory-reset-not-started-some",
              DeviceCheckSequence::notStartedReportFor (juce::StringArray (factory.begin() + 10, 12),
                                                        { factory[3], factory[5] }) },
            // The longest: both lists too long to name whole.
            { "dialog-factory-reset-not-started-many",
              DeviceCheckSequence::notStartedReportFor (juce::StringArray (factory.begin(), 20),
                                                        juce::StringArray (factory.begin() + 20, 12)) },
        };
        for (const auto& [name, text] : notStarted)
        {
            FactoryResetProgressWindow window ([] { return false; }, [] { return 0.0; }, [text] { return text; });
            for (int i = 0; i < 300 && ! window.hasStopped(); ++i)
                screens::pumpFor (10);
            shot.save (window, name);
        }
        shot.save (*shellwindows::makeResetSucceededWindow(), "dialog-factory-reset-succeeded");
        // Cancelled while the cabinets were being restored: what the device holds.
        shot.save (*shellwindows::makeResetCancelledWindow (
                       DeviceCheckSequence::cancelReportFor (DeviceCheckSequence::stateCabinets, false)),
                   "dialog-factory-reset-cancelled");
        shot.save (*shellwindows::makeAboutWindow (2026), "dialog-about");
        shot.save (*shellwindows::makeHotkeysWindow (1), "dialog-hotkeys");
        shot.save (*shellwindows::makeConnectionErrorWindow(), "dialog-connection-error");
    }
    {
        juce::String name;
        RenameWindow w ("Marsh", &name, { "Marsh" }, 58);
        w.hideSocialButtons();
        w.hideHelpBar();
        shot.save (w, "dialog-rename-window");
        RenameDialogComponent d ("Marsh", &name, { "Marsh" }, 58, true);
        shot.save (d, "dialog-rename-dialog");
        RenameDialogComponent s ("Marsh", &name, { "Marsh" }, 58, false);
        shot.save (s, "dialog-rename-dialog-short");
        ReplaceDialogComponent r ("/tmp/Lead.brp", &name);
        shot.save (r, "dialog-replace-dialog");
    }
    {
        SignInWindow w;
        w.mErrorLabel->setText ("Please enter your password", juce::dontSendNotification);
        shot.save (w, "dialog-sign-in");
        // The service out of reach and no account remembered: the window stays and says so.
        w.mErrorLabel->setText (AccountSignIn::unreachableText ("Sign In"), juce::dontSendNotification);
        shot.save (w, "dialog-sign-in-unreachable");
        // A request under way: the window says it waits, and how to stop.
        AccountSignIn::showWaiting (*w.mErrorLabel, true);
        shot.save (w, "dialog-sign-in-waiting");
    }
    for (int kind = 0; kind <= 5; ++kind)
    {
        UpdateWindow w (kind, kind != 4, std::make_unique<StillUpdates>());
        shot.save (w, "dialog-update-" + juce::String (kind));
    }
    {
        // Install on an RX-310: the instructions to restart it holding PROGRAM.
        auto env = std::make_unique<StillUpdates>();
        env->type = DeviceTypeRX310;
        UpdateWindow w (UpdateWindow::firmwareOnComputer, true, std::move (env));
        w.buttonClicked (w.mDownloadButton.get());
        shot.save (w, "dialog-update-restart");
    }
    for (int step : { 0, 4, 9, 10 })
    {
        // The failure as a user meets it: Update pressed, the backup refused.
        BackupAndMigrateStep1Window w (std::make_unique<StillMigration> (step == 4 ? 0 : step));
        if (step == 4)
        {
            StillMigration::lastStep = -1; // kept from the previous scale's picture
            w.buttonClicked (w.mStartButton.get());
            // The backup starts from the message loop and fails at once.
            for (int i = 0; i < 100 && StillMigration::lastStep != 4; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        shot.save (w, "dialog-migration-" + juce::String (step));
    }
    for (const int type : { 1, 3 })
    {
        c.setDeviceType (type);
        c.setDevicePresetSelected (true);
        SavePresetComp panel;
        panel.resized();
        const juce::String family (type == 1 ? "rx" : "lumo");
        shot.save (panel, "dialog-save-preset-" + family);
        // OK with a slot chosen and no name: the panel asks for one.
        panel.mPresetComboBox->setSelectedId (3, juce::dontSendNotification);
        panel.mRenameEditor->setText ({}, false);
        panel.buttonClicked (panel.mOkButton.get());
        shot.save (panel, "dialog-save-preset-" + family + "-noname");
        // Names kept from a file's name: characters no slot holds, too long a name.
        for (const auto& [name, scene] : { std::pair { "Lead_2 (live)", "-refused" },
                                           std::pair { "Clean lead for the big room and hall", "-toolong" } })
        {
            panel.mRenameEditor->setText (name, false);
            panel.buttonClicked (panel.mOkButton.get());
            shot.save (panel, "dialog-save-preset-" + family + scene);
        }
        c.setDeviceType (3);
    }
    {
        // A slot save the device did not take whole.
        SlotSaveResult failed;
        failed.outcome = SlotSaveResult::Outcome::linkLost;
        failed.slot = SlotSaveResult::Slot::mixed;
        auto window =
            dialogs::makeMessageWindow (SavePresetComp::slotSaveFailedRequest (failed, "06", "NEW LEAD", "CLEAN TONE"));
        shot.save (*window, "dialog-save-preset-failed");
        shot.save (*dialogs::makeMessageWindow (SavePresetComp::soundLoadFailedRequest (failed, "Warm Lead")),
                   "dialog-load-preset-failed");
        // Files of a page's lists that cannot be read.
        shot.save (*dialogs::makeMessageWindow (dialogs::unreadablePresetNotice (juce::File ("/x/Warm Lead.brp"))),
                   "dialog-preset-unreadable");
        shot.save (*dialogs::makeMessageWindow (dialogs::plainPresetNameNotice (juce::File (
                       juce::String::fromUTF8 ("/x/\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82.brp")))),
                   "dialog-preset-name-plain");
        shot.save (*dialogs::makeMessageWindow (dialogs::unreadableImpulseNotice (juce::File ("/x/NotWav.wav"))),
                   "dialog-impulse-unreadable");
        shot.save (*dialogs::makeMessageWindow (dialogs::unreadableCabinetNotice (juce::File ("/x/Studio 2x12.qrl"))),
                   "dialog-cabinet-unreadable");
        // A slot save before the device has reported the sound being edited.
        shot.save (*dialogs::makeMessageWindow (SavePresetComp::notReportedRequest ("06", "NEW LEAD", "CLEAN TONE")),
                   "dialog-save-preset-not-reported");
        // A slot save while a channel plays a preview's file.
        shot.save (*dialogs::makeMessageWindow (SavePresetComp::previewRequest ("A", "06", "NEW LEAD", "CLEAN TONE")),
                   "dialog-save-preset-preview");
    }
    {
        // The save-as chooser the panel opens where no system dialog is installed.
        const auto folder = screens::scratchFolder ("Saved presets");
        folder.getChildFile ("Clean Lead.brp").replaceWithText ("<BRP/>");
        screens::fixDates (folder);
        juce::WildcardFileFilter filter ("*.brp", "*", "preset files");
        juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode
                                                | juce::FileBrowserComponent::canSelectFiles,
                                            folder.getChildFile ("LEAD TONE.brp"), &filter, nullptr);
        juce::FileChooserDialogBox box ("save the preset as", {}, browser, true, juce::Colours::lightgrey);
        box.setSize (juce::roundToInt (600 * shot.scale()), juce::roundToInt (400 * shot.scale()));
        for (int i = 0; i < 20; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // the list fills on its own thread
        shot.save (box, "dialog-save-preset-as");
        folder.deleteRecursively();
    }
    {
        VendoryLoginWindow login ([] (const juce::String&, const juce::String&) { return 0; });
        shot.save (login, "dialog-catalogue-login");
        login.mPasswordEditor->setText ("secret", false);
        login.mErrorLabel->setText (VendoryLoginWindow::refusedText, juce::dontSendNotification);
        shot.save (login, "dialog-catalogue-login-refused");
        // The service out of reach: said so, never the password's fault.
        login.mErrorLabel->setText (AccountSignIn::unreachableText (VendoryLoginWindow::retryButton),
                                    juce::dontSendNotification);
        shot.save (login, "dialog-catalogue-login-unreachable");
        login.mErrorLabel->setText (VendoryLoginWindow::signedInOfflineText(), juce::dontSendNotification);
        shot.save (login, "dialog-catalogue-login-signed-in-offline");
        AccountSignIn::showWaiting (*login.mErrorLabel, true);
        shot.save (login, "dialog-catalogue-login-waiting");
        // Nobody signed in: the window signs the account typed in, with the sign-in's texts.
        const auto signedIn = gUserLogin.get();
        gUserLogin = juce::String();
        for (const auto& [text, scene] :
             { std::pair { "Please enter your email address and your password", "-empty" },
               std::pair { "Internet connection error! Please contact support at https://support.kestrune.example/",
                           "-no-connection" } })
        {
            VendoryLoginWindow nobody ([] (const juce::String&, const juce::String&) { return 0; });
            nobody.mErrorLabel->setText (text, juce::dontSendNotification);
            shot.save (nobody, juce::String ("dialog-catalogue-login-nobody") + scene);
        }
        gUserLogin = signedIn;
        InternetInfosThread thread;
        thread.mState = ThreadRunFinished;
        VendoryWaitWindow wait (thread);
        shot.save (wait, "dialog-catalogue-wait-failed");
    }
    {
        // The preset manager's welcome, as the manager opens it.
        auto prompts = createWindowPresetPrompts();
        prompts->showWelcome ({});
        if (auto* welcome = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            shot.save (*welcome, "dialog-preset-manager-welcome");
        prompts->closeWelcome();
    }
    gUserLogin = juce::String();
}

// The question a close asks while the device is written: one kind of write
// each, and the longest a close can meet (the factory reset over a running
// preset manager).
RX310_SCREEN (close - question)
{
    MemoryOperationQueue copies;
    for (const auto& [from, to] : { std::pair { 4, 9 }, std::pair { 3, 8 }, std::pair { 2, 7 }, std::pair { 1, 6 } })
    {
        MemoryOperation op;
        op.mKind = OpCopyPreset;
        op.mSourceSlot = from;
        op.mDeviceSlot = to;
        op.mState = copies.isEmpty() ? OpDone : OpPending;
        copies.add (op);
    }
    PresetQueueState presets;
    presets.operations = copies;
    presets.current = 1;
    const DeviceWrite copy = presetmgr::describeRunningWrite (presets);
    const DeviceWrite firmware { "The firmware update is sending firmware 3.12 to the device (part 1 of 2).",
                                 "The device stays in update mode with part of the firmware: run the update on it once "
                                 "more to finish it." };
    const DeviceWrite reset { "The factory reset is writing to the device.",
                              "The factory cabinets are back and the user impulses are erased; presets 01 to 06 are "
                              "factory presets again, and presets 07 to 128 and the setup were not reset. Run the "
                              "factory reset again to finish it." };
    const std::pair<const char*, std::vector<DeviceWrite>> scenes[] = {
        { "copy", { copy } },
        { "firmware", { firmware } },
        { "reset", { reset } },
        { "reset-and-copy", { copy, reset } },
    };
    // As the program makes it.
    const auto dialogs = createProgramDialogs();
    for (const auto& [name, writes] : scenes)
        if (auto w = dialogs->createQuestionWindow (MainComponent::closeQuestionText (writes), true))
            shot.save (*w, "dialog-close-question-" + juce::String (name));
    // A device change asks the same about the writes, with its own answers.
    for (const auto& [name, writes] : { scenes[1], scenes[3] })
        if (auto w = dialogs->createQuestionWindow (MainComponent::changeQuestionText (writes), true))
            shot.save (*w, "dialog-change-question-" + juce::String (name));
}

// The question when a Lumo's own cabinet did not get back as it left the
// store, at a close and at a device change.
RX310_SCREEN (store - cabinet - question)
{
    const auto dialogs = createProgramDialogs();
    for (const bool closing : { true, false })
        if (auto w = dialogs->createQuestionWindow (
                MainComponent::storeCabinetQuestionText ("Brevion Lumo - Studio A", "Ardent's 412 Vintage", closing),
                true))
            shot.save (*w, juce::String ("dialog-store-cabinet-question-") + (closing ? "close" : "change"));
}
