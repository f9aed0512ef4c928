#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "base/BrevionTables.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/SignInWindow.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPlanners.h"
#include "managers/memory/MemoryQueue.h"
#include "managers/presets/PresetManagerPage.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "online/OnlineThreads.h"
#include "setup/SetupComponent.h"
#include "ShellTestSupport.h"
#include "support/ControllerFixture.h"
#include "support/HeldWrite.h"
#include "support/ImpulseFixtures.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"

#include <atomic>

// Closing the program while it writes into the device, or while the store's
// sound plays: the program's own window, controller and link threads against
// a simulated device, closed as the user closes it.
namespace
{
using rx310test::pumpUntil;
using rx310test::SimulatedDevice;

class CloseDuringWrite : public shelltest::ProgramRun
{
protected:
    // An RX-310 whose ten cabinets are "KS Cabinet 1" to "KS Cabinet 10",
    // "Blue 2x12" on the computer, and the program's memory manager showing both.
    MemoryManagerPage* showRXMemoryManager (rx310test::SimulatedHidPlatform& platform,
                                            const std::shared_ptr<SimulatedDevice>& device);
    // A close during that manager's replace of the tenth entry with "Blue
    // 2x12", whose upload's end the device keeps back (as while it writes
    // its memory); the question it asks (null: none).
    KestruneYesNoMessageWindow* closeDuringAHeldReplace (rx310test::SimulatedHidPlatform& platform,
                                                         const std::shared_ptr<SimulatedDevice>& device,
                                                         MemoryManagerPage*& page);
    // A Lumo answering preset choices, and the program's preset manager
    // showing at least rows of its presets.
    PresetManagerPage* showLumoPresetManager (rx310test::SimulatedHidPlatform& platform,
                                              const std::shared_ptr<SimulatedDevice>& device, int rows);
    // A close while a message is up; true when it asked ("Close anyway" then
    // answered).
    bool closeAsks();
};

// The question a close asks while it is up.
KestruneYesNoMessageWindow* closeQuestion()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int k = 0; k < modal.getNumModalComponents(); ++k)
        if (auto* question = dynamic_cast<KestruneYesNoMessageWindow*> (modal.getModalComponent (k)))
            return question;
    return nullptr;
}

// Waits for the question a close asks, or for the program to have quit without one.
KestruneYesNoMessageWindow* awaitCloseQuestion (const bool& quit)
{
    KestruneYesNoMessageWindow* question = nullptr;
    pumpUntil ([&] { return (question = closeQuestion()) != nullptr || quit; }, 5000);
    return quit ? nullptr : question;
}

// From the first report that matches on (its own answer already sent), the
// device keeps every answer back until the test lets them go.
void holdRepliesFrom (const std::shared_ptr<SimulatedDevice>& device, std::function<bool (const USBReport&)> match)
{
    std::weak_ptr<SimulatedDevice> weak = device;
    device->setReportObserver (
        [weak, match = std::move (match)] (const USBReport& r)
        {
            if (match (r))
                if (auto d = weak.lock())
                    d->holdReplies (true);
        });
}

// A Lumo's page shown with everything a manager or the factory reset reads first.
bool showsLumoReady (MainTraitement& c, MainComponent& m)
{
    return pumpUntil (
        [&]
        {
            auto* page = m.getCurrentPage();
            return page != nullptr && page->getName().startsWith ("Lumo") && c.presetNamesComplete()
                   && c.memoryTableReceived (0) && c.factoryPresetsType() == DeviceTypeLumo;
        },
        20000);
}

// Runs check every 20 ms from whatever loop is running, nested ones included.
struct WhileModal : private juce::Timer
{
    explicit WhileModal (std::function<void()> c) : check (std::move (c)) { startTimer (20); }
    ~WhileModal() override { stopTimer(); }
    void timerCallback() override { check(); }
    std::function<void()> check;
};

// Answers "Yes" to the managers' questions from whatever loop runs them.
struct AnswerManagerQuestions : WhileModal
{
    AnswerManagerQuestions()
        : WhileModal (
            []
            {
                auto& modal = *juce::ModalComponentManager::getInstance();
                for (int k = 0; k < modal.getNumModalComponents(); ++k)
                    if (auto* alert = dynamic_cast<BrevionAlertWindow*> (modal.getModalComponent (k)))
                        alert->exitModalState (0);
            })
    {
    }
};

template <typename Page> Page* showManager (MainComponent& m, int item, std::function<bool (Page&)> ready)
{
    m.menuItemSelected (item, MenuManagers);
    Page* page = nullptr;
    pumpUntil (
        [&]
        {
            page = dynamic_cast<Page*> (m.getCurrentPage());
            return page != nullptr && ready (*page);
        },
        20000);
    return page;
}

void dropOnDeviceList (BrevionListBox& list, int row, bool fromSelf)
{
    list.mTargetRow = row;
    list.mMovedWithin = fromSelf;
    list.mInsertMode = false;
    list.mDropped = true;
}

bool showsPage (MainComponent& m, const juce::String& name)
{
    return pumpUntil ([&] { return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == name; }, 20000);
}

MemoryManagerPage* CloseDuringWrite::showRXMemoryManager (rx310test::SimulatedHidPlatform& platform,
                                                          const std::shared_ptr<SimulatedDevice>& device)
{
    for (int slot = 0; slot < 10; ++slot)
        device->setCabinetName (slot, "KS Cabinet " + juce::String (slot + 1));
    platform.add (device);
    controller(); // the data folders the package goes to
    rx310test::writeComputerCabinet ("Blue 2x12");
    startController();
    onlineThreads().cxrList.startListing();
    auto& m = open();
    if (! showsPage (m, "RXComponent"))
        return nullptr;
    return showManager<MemoryManagerPage> (m, ManagersMemory,
                                           [] (MemoryManagerPage& p)
                                           {
                                               const auto& rows = p.getDeviceList()->mItems;
                                               const auto& local = p.getLocalList()->mItems;
                                               return rows.size() >= 10 && rows[9].mName == "KS Cabinet 10"
                                                      && local.size() == 1 && local[0].mName == "Blue 2x12";
                                           });
}

PresetManagerPage* CloseDuringWrite::showLumoPresetManager (rx310test::SimulatedHidPlatform& platform,
                                                            const std::shared_ptr<SimulatedDevice>& device, int rows)
{
    device->setLumoPresetAnswers (true);
    platform.add (device);
    auto& c = startController();
    auto& m = open();
    if (! showsLumoReady (c, m))
        return nullptr;
    return showManager<PresetManagerPage> (
        m, ManagersPreset, [rows] (PresetManagerPage& p) { return p.getDeviceList()->mItems.size() >= rows; });
}

// The rows first to last of the preset list dragged onto the row onto: the
// presets copied over those from there on, the last first.
void copyPresets (PresetManagerPage& page, int first, int last, int onto)
{
    auto* list = page.getDeviceList();
    list->deselectAllRows();
    for (int row = first; row <= last; ++row)
        list->selectRow (row, false, false);
    dropOnDeviceList (*list, onto, true);
}

// The device keeps its answers back from the copy numbered holdAt on (the
// step it holds may be that one or the next); copies counts those it took.
struct CopyHold
{
    std::shared_ptr<std::atomic<int>> copies, holdAt;
};

CopyHold holdRepliesFromCopy (const std::shared_ptr<SimulatedDevice>& device, int holdAt)
{
    CopyHold hold { std::make_shared<std::atomic<int>> (0), std::make_shared<std::atomic<int>> (holdAt) };
    holdRepliesFrom (device, [copies = hold.copies, at = hold.holdAt] (const USBReport& r)
                     { return r[0] == ReportCommand && r[1] == MsgCopyPresetOver && ++*copies == at->load(); });
    return hold;
}

// "Blue 2x12" dropped onto the tenth entry (the managers' questions answered
// "Yes"); true once its upload has gone to the link.
bool replaceTheTenthEntry (MemoryManagerPage& page)
{
    page.getLocalList()->selectRow (0, false, false);
    dropOnDeviceList (*page.getDeviceList(), 9, false);
    return pumpUntil (
        [&]
        {
            const auto& q = page.queueState();
            const auto& op = q.operations[q.current];
            return op.mKind == OpReplaceSlot && op.mState == OpTransferSent;
        },
        20000);
}

KestruneYesNoMessageWindow* CloseDuringWrite::closeDuringAHeldReplace (rx310test::SimulatedHidPlatform& platform,
                                                                       const std::shared_ptr<SimulatedDevice>& device,
                                                                       MemoryManagerPage*& page)
{
    page = showRXMemoryManager (platform, device);
    if (page == nullptr)
        return nullptr;
    AnswerManagerQuestions yes;
    device->holdTransferEnd (true);
    if (! replaceTheTenthEntry (*page))
        return nullptr;
    closeByWindowManager();
    return awaitCloseQuestion (quit);
}

// A message the program shows from its nested loop, found by its text.
KestruneMessageWindow* messageSaying (const juce::String& text)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int k = 0; k < modal.getNumModalComponents(); ++k)
        if (auto* message = dynamic_cast<KestruneMessageWindow*> (modal.getModalComponent (k)))
            if (message->mMessageLabel->getText().contains (text))
                return message;
    return nullptr;
}

bool CloseDuringWrite::closeAsks()
{
    closeByWindowManager();
    auto* question = closeQuestion();
    if (question != nullptr)
        question->mRightButton->triggerClick();
    return question != nullptr;
}

// A manager's refusal, shown from its page's tick, found by its text.
BrevionAlertWindow* alertSaying (const juce::String& text)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int k = 0; k < modal.getNumModalComponents(); ++k)
        if (auto* alert = dynamic_cast<BrevionAlertWindow*> (modal.getModalComponent (k)))
            if (alert->getMessageLabel()->getText() == text)
                return alert;
    return nullptr;
}
} // namespace

// A close in the middle of a memory manager's replace asks first, naming the
// entry the replace has erased. "Keep open" lets the upload finish; once
// nothing is written any more a close asks nothing and quits.
TEST_F (CloseDuringWrite, AReplaceAsksAndKeepOpenLetsItFinish)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2ECLOS1"));
    MemoryManagerPage* page = nullptr;
    auto* question = closeDuringAHeldReplace (*platform, device, page);
    ASSERT_NE (question, nullptr) << "closed without asking";
    auto& m = *window->mMainComponent;
    const auto message = question->mMessageLabel->getText();
    EXPECT_TRUE (message.contains ("replacing cabinet 10 (KS Cabinet 10) with Blue 2x12.qrl")) << message;
    EXPECT_TRUE (message.contains ("If you close now:\nNot written: Blue 2x12.qrl\nErased and not replaced: 10 (KS "
                                   "Cabinet 10)"))
        << message;
    EXPECT_EQ (question->mLeftButton->getButtonText(), "Keep open");
    EXPECT_EQ (question->mRightButton->getButtonText(), "Close anyway");
    EXPECT_TRUE (shelltest::isSeenWholeOver (*question, m));
    // A second request while it is up changes nothing.
    closeByWindowManager();
    EXPECT_EQ (closeQuestion(), question);

    question->mLeftButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([] { return closeQuestion() == nullptr; }, 5000));
    device->holdTransferEnd (false);
    ASSERT_TRUE (pumpUntil (
        [&] { return ! page->queueState().isRunning() && page->getDeviceList()->mItems[9].mName == "Blue 2x12"; },
        30000));
    EXPECT_EQ (device->cabinetName (9), "Blue 2x12");
    EXPECT_FALSE (quit);
    ASSERT_NE (window->mMainComponent, nullptr);

    closeByWindowManager();
    EXPECT_TRUE (pumpUntil ([&] { return quit; }, 5000));
    EXPECT_EQ (closeQuestion(), nullptr);
    EXPECT_EQ (window->mMainComponent, nullptr);
}

// A question left up follows its write: the device stores the upload while
// it is up (as a unit that takes seconds to write its memory), the write is
// judged by what the device took, and the question goes by itself the moment
// nothing is written any more; the program stays, and a close asks nothing.
TEST_F (CloseDuringWrite, AQuestionLeftUpGoesWhenItsWriteEnds)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2ECLOS4"));
    MemoryManagerPage* page = nullptr;
    auto* question = closeDuringAHeldReplace (*platform, device, page);
    ASSERT_NE (question, nullptr) << "closed without asking";
    juce::Component::SafePointer<juce::Component> asked (question);

    device->holdTransferEnd (false);
    ASSERT_TRUE (pumpUntil ([&] { return asked == nullptr; }, 20000)) << "the question stayed after its write";
    EXPECT_EQ (device->cabinetName (9), "Blue 2x12");
    ASSERT_TRUE (pumpUntil (
        [&] { return ! page->queueState().isRunning() && page->getDeviceList()->mItems[9].mName == "Blue 2x12"; },
        20000));
    EXPECT_EQ (messageSaying ("failed"), nullptr);
    EXPECT_FALSE (quit);

    closeByWindowManager();
    EXPECT_TRUE (pumpUntil ([&] { return quit; }, 5000));
    EXPECT_EQ (closeQuestion(), nullptr);
}

// While it is up the question names the step the write has reached and what
// closing then leaves, and goes once the copies are done.
TEST_F (CloseDuringWrite, AQuestionFollowsTheStepsOfItsWrite)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2ECLOS5"));
    const auto hold = holdRepliesFromCopy (device, 2);
    auto* page = showLumoPresetManager (*platform, device, 20);
    ASSERT_NE (page, nullptr);

    // Presets 2 to 7 copied over presets 11 to 16: six steps.
    AnswerManagerQuestions yes;
    copyPresets (*page, 1, 6, 10);
    const auto heldAfter = [&] (int step)
    {
        return pumpUntil (
            [&]
            {
                const auto& q = page->queueState();
                return q.current > step && q.current < q.operations.size()
                       && q.operations[q.current].mState == OpCommandSent;
            },
            20000);
    };
    ASSERT_TRUE (heldAfter (0));
    closeByWindowManager();
    auto* question = awaitCloseQuestion (quit);
    ASSERT_NE (question, nullptr) << "closed without asking";
    juce::Component::SafePointer<KestruneYesNoMessageWindow> asked (question);
    const auto followsTheCopy = [&]
    {
        return asked != nullptr
               && asked->mMessageLabel->getText()
                      == MainComponent::closeQuestionText ({ page->runningWrite() }).message;
    };
    EXPECT_TRUE (followsTheCopy()) << question->mMessageLabel->getText();
    const auto firstText = question->mMessageLabel->getText();

    // Let go up to the next copy: a later step, fewer presets left uncopied.
    const int firstStep = page->queueState().current;
    hold.holdAt->store (hold.copies->load() + 1);
    device->holdReplies (false);
    ASSERT_TRUE (heldAfter (firstStep));
    EXPECT_TRUE (pumpUntil (followsTheCopy, 5000))
        << (asked != nullptr ? asked->mMessageLabel->getText() : juce::String ("the question went"));
    EXPECT_NE (firstText, MainComponent::closeQuestionText ({ page->runningWrite() }).message);

    hold.holdAt->store (0);
    device->holdReplies (false);
    ASSERT_TRUE (pumpUntil ([&] { return asked == nullptr; }, 20000)) << "the question stayed after its write";
    EXPECT_FALSE (quit);
    EXPECT_TRUE (pumpUntil ([&] { return ! page->queueState().isRunning(); }, 20000));
}

// A write that failed is over: a close while its message is up asks nothing.
TEST_F (CloseDuringWrite, AFailedWriteIsNotAskedAbout)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2ECLOS6"));
    auto* page = showRXMemoryManager (*platform, device);
    ASSERT_NE (page, nullptr);
    // The upload's first further header report arrives naming another kind:
    // the link gives the transfer up.
    linkthreads::currentSendThread()->transfer().setReadyBound (3000);
    device->corruptTransferHeader (1);
    AnswerManagerQuestions yes;
    // The message runs its loop inside the page's tick: the close comes from it.
    bool messageShown = false, asked = false;
    WhileModal closeOverTheMessage (
        [&]
        {
            if (messageShown || messageSaying ("The transfer of Blue 2x12.qrl failed.") == nullptr)
                return;
            messageShown = true;
            asked = closeAsks();
        });
    ASSERT_TRUE (replaceTheTenthEntry (*page));
    ASSERT_TRUE (pumpUntil ([&] { return quit; }, 40000)) << (messageShown ? "kept open" : "no failure shown");
    EXPECT_FALSE (asked) << "asked about a write that had failed";
}

// A cabinet handed over to the memory manager that the device already holds
// is refused before anything goes out: a close while either message of the
// refusal is up asks nothing and quits.
TEST_F (CloseDuringWrite, AWriteRefusedBeforeItBeganIsNotAskedAbout)
{
    int run = 0;
    for (const juce::String refusal : { memmgr::texts::cabinetInDeviceCheck, memmgr::texts::transferAborted })
    {
        SCOPED_TRACE (refusal);
        rx310test::ScopedSimulatedPlatform platform;
        auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2EREFU" + juce::String (++run)));
        device->setCabinetName (0, "Blue 2x12");
        platform->add (device);
        auto& c = controller();
        rx310test::writeComputerCabinet ("Blue 2x12");
        startController();
        onlineThreads().cxrList.startListing();
        auto& m = open();
        ASSERT_TRUE (showsPage (m, "RXComponent"));
        // As the editor's preview hands its cabinet over.
        c.setFileToInstall (MainTraitement::getQrlFile ("Blue 2x12"));
        ASSERT_TRUE (c.fileToInstall().existsAsFile());
        // The message runs its loop inside the page's tick: the close comes from it.
        bool messageShown = false, asked = false, shownAfterClose = false;
        WhileModal closeOverTheMessage (
            [&]
            {
                if (messageShown)
                {
                    if (auto* later = alertSaying (memmgr::texts::transferAborted))
                    {
                        shownAfterClose = true;
                        later->exitModalState (0);
                    }
                    return;
                }
                if (alertSaying (refusal) == nullptr)
                {
                    // The first message read, the second one awaited.
                    if (auto* first = alertSaying (memmgr::texts::cabinetInDeviceCheck))
                        first->exitModalState (0);
                    return;
                }
                messageShown = true;
                asked = closeAsks();
            });
        m.menuItemSelected (ManagersMemory, MenuManagers);
        ASSERT_TRUE (pumpUntil ([&] { return quit; }, 40000)) << (messageShown ? "kept open" : "no refusal shown");
        EXPECT_FALSE (asked) << "asked about a write that was refused";
        EXPECT_FALSE (shownAfterClose) << "a message opened after the close";
        endRun();
    }
}

// A close during a preset manager's copy names the presets not copied yet;
// "Close anyway" closes as a close always did.
TEST_F (CloseDuringWrite, ACopyAsksAndCloseAnywayCloses)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2ECLOS2"));
    // The device keeps its answers back from the second copy on.
    holdRepliesFromCopy (device, 2);
    auto* page = showLumoPresetManager (*platform, device, 10);
    ASSERT_NE (page, nullptr);

    // Presets 2 to 5 copied over presets 7 to 10 (the last first).
    AnswerManagerQuestions yes;
    copyPresets (*page, 1, 4, 6);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto& q = page->queueState();
            return q.current == 1 && q.operations[1].mState == OpCommandSent;
        },
        20000));

    closeByWindowManager();
    auto* question = awaitCloseQuestion (quit);
    ASSERT_NE (question, nullptr) << "closed without asking";
    const auto message = question->mMessageLabel->getText();
    EXPECT_TRUE (message.contains ("The Preset Manager is copying preset 4 over preset 9 (step 2 of 4).")) << message;
    // The copy under way went out: the device carries it out whatever comes.
    EXPECT_TRUE (message.contains (
        "If you close now:\nNot copied: 8, 7\nSent whole, not confirmed by the device: copy of preset 4 over preset 9"))
        << message;

    question->mRightButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return quit; }, 10000));
    EXPECT_TRUE (gApplicationQuitting);
    EXPECT_EQ (window->mMainComponent, nullptr);
    // Nothing opens on the way out: by the time a message posted now runs,
    // the page's own end has run too.
    bool passed = false;
    juce::MessageManager::callAsync ([&passed] { passed = true; });
    ASSERT_TRUE (pumpUntil ([&] { return passed; }, 5000));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    device->holdReplies (false);
}

// File > Exit during a factory reset asks what the device holds if it stops
// there; "Keep open" lets the reset go on, "Close anyway" quits by the Exit road.
TEST_F (CloseDuringWrite, ExitDuringAFactoryResetAsksWhatTheDeviceHolds)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2ECLOS3"));
    device->setLumoPresetAnswers (true);
    for (int slot = 0; slot < 32; ++slot)
        device->setCabinetName (slot, gLumoFactoryCabinetNames[(size_t) slot]);
    // From the write of preset 06 on (its own answer already sent), the
    // device answers nothing until the test lets it: the run waits at preset 07.
    holdRepliesFrom (device, [] (const USBReport& r) { return r[0] == ReportPresetValues && r[1] == 5; });
    platform->add (device);
    auto& c = startController();
    auto& m = open();
    ASSERT_TRUE (showsLumoReady (c, m));
    m.openModalWindow (WindowFactoryResetConfirm);
    auto* confirmation = dynamic_cast<FactoryResetConfirmationWindow*> (m.mDialogWindow.get());
    ASSERT_NE (confirmation, nullptr);
    confirmation->mYesToggle->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return confirmation->mOkButton->isEnabled(); }, 5000));
    confirmation->mOkButton->triggerClick();
    // The reset runs on the message thread: waited for with the loop running.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto reports = device->received();
            return std::any_of (reports.begin(), reports.end(),
                                [] (const USBReport& r) { return r[0] == ReportPresetValues && r[1] == 6; });
        },
        60000));

    m.menuItemSelected (FileExit, MenuFile);
    auto* question = awaitCloseQuestion (quit);
    ASSERT_NE (question, nullptr) << "quit without asking";
    const auto message = question->mMessageLabel->getText();
    EXPECT_TRUE (message.startsWith ("The factory reset is writing to the device.")) << message;
    EXPECT_TRUE (message.contains ("If you close now:\nThe factory cabinets are back and the user impulses are "
                                   "erased; presets 01 to 06 are factory presets again, and presets 07 to 128 and "
                                   "the setup were not reset. Run the factory reset again to finish it."))
        << message;
    question->mLeftButton->triggerClick();
    device->holdReplies (false);
    ASSERT_TRUE (pumpUntil ([&] { return c.factoryPresetIndex() > 7; }, 20000));
    EXPECT_TRUE (c.isCheckRunning());
    EXPECT_FALSE (quit);

    m.menuItemSelected (FileExit, MenuFile);
    question = awaitCloseQuestion (quit);
    ASSERT_NE (question, nullptr);
    question->mRightButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return quit; }, 10000));
    // The Exit road: the link let go, the main component left for after the controller.
    EXPECT_TRUE (gApplicationQuitting);
    EXPECT_NE (window->mMainComponent, nullptr);
}

namespace
{
// The store's entry as the editors leave it: the RX-310's channel A on the
// store's source (the source it had kept), the Lumo in its store sound.
struct StoreCase
{
    const char* what;
    bool lumo, byExit;
};

int channelASource()
{
    return rx::entryOf (rx::SimuMode, 0);
}

bool receivedStoreModeOff (const SimulatedDevice& device)
{
    for (const auto& r : device.received())
        if (r[0] == ReportCommand && r[1] == MsgStoreMode && r[2] == 0)
            return true;
    return false;
}
} // namespace

// Closing while the store page is shown leaves the store as a page change
// does before the link is let go: the RX-310's channel A gets its source back,
// the Lumo its saved sound, and both are told the store is off.
TEST_F (CloseDuringWrite, ClosingOnTheStorePageLeavesTheStoreFirst)
{
    constexpr int rxStoreSource = 4; // the store preview's source
    const StoreCase cases[] = {
        { "RX-310, the window manager's close", false, false },
        { "Lumo, the window manager's close", true, false },
        { "RX-310, File > Exit", false, true },
        { "Lumo, File > Exit", true, true },
    };
    int run = 0;
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        rx310test::ScopedSimulatedPlatform platform;
        const auto serial = "E2ESTOR" + juce::String (++run);
        auto device = std::make_shared<SimulatedDevice> (row.lumo ? SimulatedDevice::lumo (serial)
                                                                  : SimulatedDevice::rx310 (serial));
        if (row.lumo)
        {
            device->setLumoPresetAnswers (true);
            // A simulation sound: the editor, not the arcade page, is where the store is entered.
            device->setCurrentValue (lumoparam::ArcadeMode, 0);
            device->setCurrentValue (lumoparam::SimuMode, 0);
            device->setCurrentValue (lumoparam::ReverbOnOff, 1);
            device->setCurrentValue (lumoparam::EQOnOff, 1);
        }
        else
            device->setCurrentValue (channelASource(), rx::SimulationCabinet);
        platform->add (device);
        auto& c = startController();
        auto& m = open();
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                auto* page = m.getCurrentPage();
                return page != nullptr && page->getName() == (row.lumo ? "LumoComponent" : "RXComponent")
                       && (! row.lumo || c.presetNamesComplete());
            },
            20000));

        if (row.lumo)
        {
            c.setVendoryMode (true);
            ASSERT_TRUE (pumpUntil ([&] { return device->parameter (lumoparam::SimuMode) == 7; }, 10000));
        }
        else
        {
            c.setStoreSource (rx::SimulationCabinet);
            c.setVendoryMode (true);
            linkthreads::currentSendThread()->sendParameter (channelASource(), rxStoreSource);
            ASSERT_TRUE (pumpUntil ([&] { return device->parameter (channelASource()) == rxStoreSource; }, 10000));
        }
        ASSERT_TRUE (showsPage (m, row.lumo ? "LumoVendoryComponent" : "RXVendoryComponent"));
        device->clearReceived();

        if (row.byExit)
            m.menuItemSelected (FileExit, MenuFile);
        else
            closeByWindowManager();
        ASSERT_TRUE (pumpUntil ([&] { return quit; }, 10000));
        EXPECT_FALSE (MainTraitement::isLinkUp());
        EXPECT_TRUE (receivedStoreModeOff (*device));
        if (row.lumo)
        {
            EXPECT_EQ (device->parameter (lumoparam::SimuMode), 0);
            EXPECT_EQ (device->parameter (lumoparam::ReverbOnOff), 1);
            EXPECT_EQ (device->parameter (lumoparam::EQOnOff), 1);
        }
        else
            EXPECT_EQ (device->parameter (channelASource()), rx::SimulationCabinet);
        endRun();
    }
}

// A device that has stopped answering does not hold the close: the store's
// leave waits for nothing the device says.
TEST_F (CloseDuringWrite, ADeviceThatAnswersNothingDoesNotHoldTheStoresLeave)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2ESTOR9"));
    device->setLumoPresetAnswers (true);
    device->setCurrentValue (lumoparam::ArcadeMode, 0);
    platform->add (device);
    auto& c = startController();
    auto& m = open();
    ASSERT_TRUE (showsPage (m, "LumoComponent"));
    ASSERT_TRUE (pumpUntil ([&] { return c.presetNamesComplete(); }, 20000));
    c.setVendoryMode (true);
    ASSERT_TRUE (pumpUntil ([&] { return device->parameter (lumoparam::SimuMode) == 7; }, 10000));
    ASSERT_TRUE (showsPage (m, "LumoVendoryComponent"));
    device->setSilent (true);

    const auto start = juce::Time::getMillisecondCounter();
    m.menuItemSelected (FileExit, MenuFile);
    ASSERT_TRUE (pumpUntil ([&] { return quit; }, 10000));
    RecordProperty ("closeMs", (int) (juce::Time::getMillisecondCounter() - start));
    EXPECT_TRUE (receivedStoreModeOff (*device));
    EXPECT_FALSE (MainTraitement::isLinkUp());
}

namespace
{
// A device change asked for as the user asks for it.
enum class Way
{
    anotherInTheMenu,
    sameInTheMenu,
    pageDown,
    pageUp
};

// What the user does with the question a change asks.
enum class Answer
{
    keep,
    leaveItUp,
    changeAnyway
};

void askForChange (MainComponent& m, Way way, const juce::String& other, const juce::String& linked)
{
    if (way == Way::pageDown || way == Way::pageUp)
    {
        m.keyPressed (juce::KeyPress (way == Way::pageUp ? juce::KeyPress::pageUpKey : juce::KeyPress::pageDownKey),
                      nullptr);
        return;
    }
    const auto devices = ControllerAccess::readDeviceList();
    const auto serial = way == Way::sameInTheMenu ? linked : other;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).serial == serial)
            m.menuItemSelected (i + 1, MenuDevice);
}

int erasuresReceived (const SimulatedDevice& device)
{
    int n = 0;
    for (const auto& r : device.received())
        n += r[0] == ReportCommand && r[1] == MsgEraseSlot ? 1 : 0;
    return n;
}
} // namespace

// Two RX-310s, the memory manager replacing the tenth entry of the one shown
// while the device keeps its upload's end back (as while it writes its
// memory). A device change, whichever way it is asked for, asks first as a
// close does: "Keep the device" (or the question left up until the write
// ends) lets the replace finish whole on that unit, and the other unit hears
// nothing of it; "Change anyway" changes as a change always did. Once nothing
// is written, a change asks nothing.
TEST_F (CloseDuringWrite, ADeviceChangeDuringAReplaceAsksFirst)
{
    struct Row
    {
        const char* what;
        Way way;
        Answer answer;
    };
    const Row rows[] = {
        { "another unit in the Device menu, kept", Way::anotherInTheMenu, Answer::keep },
        { "Page Down, kept", Way::pageDown, Answer::keep },
        { "the same unit in the Device menu, kept", Way::sameInTheMenu, Answer::keep },
        { "Page Up, the question left up", Way::pageUp, Answer::leaveItUp },
        { "another unit in the Device menu, changed anyway", Way::anotherInTheMenu, Answer::changeAnyway },
    };
    int run = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        rx310test::ScopedSimulatedPlatform platform;
        ++run;
        auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2ECHGA" + juce::String (run)));
        auto twin = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2ECHGB" + juce::String (run)));
        for (int slot = 0; slot < 10; ++slot)
            twin->setCabinetName (slot, "KS Cabinet " + juce::String (slot + 1));
        platform->add (twin);
        auto* page = showRXMemoryManager (*platform, device);
        ASSERT_NE (page, nullptr);
        auto& c = controller();
        auto& m = *window->mMainComponent;
        // The program links the unit the enumeration lists first.
        const auto linked = c.serialNumber() == device->config().serial ? device : twin;
        const auto other = linked == device ? twin : device;
        const auto linkedSerial = linked->config().serial, otherSerial = other->config().serial;
        // The replace on the unit shown, its upload's end held.
        AnswerManagerQuestions yes;
        linked->holdTransferEnd (true);
        ASSERT_TRUE (replaceTheTenthEntry (*page));
        juce::Component::SafePointer<MemoryManagerPage> shown (page);

        askForChange (m, row.way, otherSerial, linkedSerial);
        auto* question = awaitCloseQuestion (quit);
        if (question == nullptr)
        {
            ADD_FAILURE() << "changed without asking";
            linked->holdTransferEnd (false);
            endRun();
            continue;
        }
        const auto message = question->mMessageLabel->getText();
        EXPECT_TRUE (message.contains ("replacing cabinet 10 (KS Cabinet 10) with Blue 2x12.qrl")) << message;
        EXPECT_TRUE (message.contains ("If you change the device now:\nNot written: Blue 2x12.qrl\nErased and not "
                                       "replaced: 10 (KS Cabinet 10)"))
            << message;
        EXPECT_EQ (question->mLeftButton->getButtonText(), "Keep the device");
        EXPECT_EQ (question->mRightButton->getButtonText(), "Change anyway");
        EXPECT_TRUE (shelltest::isSeenWholeOver (*question, m));
        EXPECT_EQ (c.serialNumber(), linkedSerial);
        juce::Component::SafePointer<juce::Component> asked (question);

        if (row.answer == Answer::changeAnyway)
        {
            question->mRightButton->triggerClick();
            EXPECT_TRUE (
                pumpUntil ([&] { return c.serialNumber() == otherSerial && MainTraitement::isLinkUp(); }, 20000));
            EXPECT_EQ (shown, nullptr) << "the page of the unit left stayed";
            // The page says what the change cut.
            KestruneMessageWindow* cut = nullptr;
            EXPECT_TRUE (pumpUntil ([&] { return (cut = messageSaying ("Blue 2x12.qrl")) != nullptr; }, 5000));
            if (cut != nullptr)
                cut->exitModalState (0);
            EXPECT_EQ (erasuresReceived (*other), 0);
            EXPECT_EQ (other->cabinetName (9), "KS Cabinet 10");
            linked->holdTransferEnd (false);
            endRun();
            continue;
        }
        if (row.answer == Answer::keep)
        {
            question->mLeftButton->triggerClick();
            EXPECT_TRUE (pumpUntil ([&] { return asked == nullptr; }, 5000));
        }
        // The write goes on to its end on the unit it began on.
        linked->holdTransferEnd (false);
        ASSERT_TRUE (pumpUntil ([&] { return shown != nullptr && ! shown->queueState().isRunning(); }, 30000))
            << "the page went or its queue did not end";
        EXPECT_TRUE (pumpUntil ([&] { return asked == nullptr; }, 5000)) << "the question stayed after its write";
        EXPECT_EQ (linked->cabinetName (9), "Blue 2x12");
        ASSERT_FALSE (linked->transfers().empty());
        EXPECT_TRUE (linked->transfers().back().complete);
        EXPECT_TRUE (linked->transfers().back().error.isEmpty()) << linked->transfers().back().error;
        EXPECT_EQ (c.serialNumber(), linkedSerial);
        EXPECT_EQ (messageSaying ("not written"), nullptr);
        EXPECT_EQ (erasuresReceived (*other), 0);
        EXPECT_EQ (other->cabinetName (9), "KS Cabinet 10");

        // Nothing written any more: another unit is chosen without a word.
        if (row.way != Way::sameInTheMenu)
        {
            askForChange (m, row.way, otherSerial, linkedSerial);
            EXPECT_TRUE (pumpUntil ([&] { return c.serialNumber() == otherSerial; }, 20000));
            EXPECT_EQ (closeQuestion(), nullptr);
        }
        endRun();
    }
}

namespace
{
// A road that ends the page or the link, taken as the user takes it, the
// question's words it must ask, and what its "anyway" leads to.
struct RoadRow
{
    const char* what;
    std::function<void (MainComponent&)> take;
    const char *heading, *keep, *anyway;
    // Once the write is let go: the road has gone on.
    std::function<bool (MainComponent&, SimulatedDevice&)> wentOn;
};

bool shows (MainComponent& m, const juce::String& name)
{
    return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == name;
}

template <typename Page> bool showsA (MainComponent& m)
{
    return dynamic_cast<Page*> (m.getCurrentPage()) != nullptr;
}

void chooseLinkedInTheDeviceMenu (MainComponent& m)
{
    const auto devices = ControllerAccess::readDeviceList();
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).serial == MainTraitement::getInstance()->serialNumber())
            m.menuItemSelected (i + 1, MenuDevice);
}

// Ends the sign-in window and answers "Yes" to the log-out's own question,
// from whatever loop runs them; seen tells whether a sign-in window came.
struct SignInWatch : WhileModal
{
    SignInWatch()
        : WhileModal (
            [this]
            {
                auto& modal = *juce::ModalComponentManager::getInstance();
                for (int k = 0; k < modal.getNumModalComponents(); ++k)
                {
                    auto* window = modal.getModalComponent (k);
                    if (dynamic_cast<SignInWindow*> (window) != nullptr)
                    {
                        seen = true;
                        window->exitModalState (0);
                    }
                    else if (auto* q = dynamic_cast<KestruneYesNoMessageWindow*> (window);
                             q != nullptr && q->mMessageLabel->getText() == "Are you sure you want to log out?")
                        q->mRightButton->triggerClick();
                }
            })
    {
    }
    bool seen = false;
};

// The manager's replace of an entry, held after its erase with the upload's
// header on the link and none of the file gone out; true once held.
bool holdAReplace (MemoryManagerPage& page, SimulatedDevice& device, int localRow, int deviceRow,
                   std::unique_ptr<rx310test::HeldWrite>& hold)
{
    // One observer at a time: the last hold goes before the next is set.
    hold.reset();
    hold = std::make_unique<rx310test::HeldWrite> (device,
                                                   [] (const USBReport& r) { return r[0] == ReportTransferHeader; });
    page.getLocalList()->deselectAllRows();
    page.getLocalList()->selectRow (localRow, false, false);
    dropOnDeviceList (*page.getDeviceList(), deviceRow, false);
    return pumpUntil ([&] { return hold->held(); }, 20000);
}
} // namespace

// Every road that ends the page or the link asks while the memory manager
// replaces a cabinet (erased, its file not sent yet): "Keep" leaves all as it
// was and the slot ends written whole; "... anyway" goes on with the road.
TEST_F (CloseDuringWrite, EveryRoadThatEndsThePageAsksDuringAReplace)
{
    const char* const page = "If you leave this page now:";
    const auto signIn = std::make_shared<SignInWatch*> (nullptr);
    const RoadRow rows[] = {
        { "Managers > Edit window", [] (MainComponent& m) { m.menuItemSelected (ManagersEditWindow, MenuManagers); },
          page, "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return shows (m, "RXComponent"); } },
        { "Managers > Setup manager", [] (MainComponent& m) { m.menuItemSelected (ManagersSetup, MenuManagers); }, page,
          "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return showsA<SetupComponent> (m); } },
        { "Managers > Preset manager", [] (MainComponent& m) { m.menuItemSelected (ManagersPreset, MenuManagers); },
          page, "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return showsA<PresetManagerPage> (m); } },
        { "Update > Update firmware", [] (MainComponent& m) { m.menuItemSelected (UpdateMenuFirmware, MenuUpdate); },
          "If the device goes into its update mode now:", "Keep the device", "Update anyway",
          [] (MainComponent&, SimulatedDevice& d) { return d.updateModeRequests() > 0; } },
        { "Update > Serial writer", [] (MainComponent& m) { m.menuItemSelected (UpdateMenuSerial, MenuUpdate); }, page,
          "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return m.mTickState.mSerialWriterRequested; } },
        { "User > Log In", [] (MainComponent& m) { m.menuItemSelected (UserLogIn, MenuUser); }, page, "Keep the page",
          "Leave anyway",
          [signIn] (MainComponent&, SimulatedDevice&) { return *signIn != nullptr && (*signIn)->seen; } },
        { "User > Log Out", [] (MainComponent& m) { m.menuItemSelected (UserLogOut, MenuUser); }, page, "Keep the page",
          "Leave anyway",
          [signIn] (MainComponent&, SimulatedDevice&) { return *signIn != nullptr && (*signIn)->seen; } },
        { "the Device menu, the unit shown", chooseLinkedInTheDeviceMenu,
          "If you change the device now:", "Keep the device", "Change anyway",
          [] (MainComponent& m, SimulatedDevice&) { return ! showsA<MemoryManagerPage> (m); } },
        { "the manager's own close", [] (MainComponent& m) { m.requestManager (ViewMemoryManager, false); }, page,
          "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return shows (m, "RXComponent"); } },
        { "a page asked of the tick",
          [] (MainComponent& m)
          {
              m.mTickState.mShowMemoryManager = false;
              m.mTickState.mShowSetupManager = true;
          },
          page, "Keep the page", "Leave anyway",
          [] (MainComponent& m, SimulatedDevice&) { return showsA<SetupComponent> (m); } },
        { "a command's page change", [] (MainComponent& m) { m.setView (ViewEditor); }, page, "Keep the page",
          "Leave anyway", [] (MainComponent& m, SimulatedDevice&) { return shows (m, "RXComponent"); } },
    };
    // What a cut page then says of its write is read and closed.
    WhileModal readTheCut (
        []
        {
            if (auto* cut = messageSaying ("Green 4x12"))
                cut->exitModalState (0);
        });
    int run = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        rx310test::ScopedSimulatedPlatform platform;
        auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2EROAD" + juce::String (++run)));
        for (int slot = 0; slot < 10; ++slot)
            device->setCabinetName (slot, "KS Cabinet " + juce::String (slot + 1));
        platform->add (device);
        controller();
        rx310test::writeComputerCabinet ("Blue 2x12");
        rx310test::writeComputerCabinet ("Green 4x12", 2);
        startController();
        onlineThreads().cxrList.startListing();
        auto& m = open();
        ASSERT_TRUE (showsPage (m, "RXComponent"));
        auto* manager =
            showManager<MemoryManagerPage> (m, ManagersMemory,
                                            [] (MemoryManagerPage& p)
                                            {
                                                const auto& rows = p.getDeviceList()->mItems;
                                                return rows.size() >= 10 && p.getLocalList()->mItems.size() == 2;
                                            });
        ASSERT_NE (manager, nullptr);
        juce::Component::SafePointer<MemoryManagerPage> shown (manager);
        AnswerManagerQuestions yes;
        SignInWatch watch;
        *signIn = &watch;

        // Asked; kept: the page and its write stay, and the slot ends whole.
        std::unique_ptr<rx310test::HeldWrite> hold;
        ASSERT_TRUE (holdAReplace (*manager, *device, 0, 9, hold));
        row.take (m);
        auto* question = awaitCloseQuestion (quit);
        ASSERT_NE (question, nullptr) << "went on without asking";
        const auto message = question->mMessageLabel->getText();
        EXPECT_TRUE (message.contains (juce::String (row.heading) + "\n")) << message;
        EXPECT_TRUE (message.contains ("Blue 2x12.qrl")) << message;
        EXPECT_EQ (question->mLeftButton->getButtonText(), row.keep);
        EXPECT_EQ (question->mRightButton->getButtonText(), row.anyway);
        EXPECT_TRUE (shelltest::isSeenWholeOver (*question, m));
        question->mLeftButton->triggerClick();
        EXPECT_TRUE (pumpUntil ([] { return closeQuestion() == nullptr; }, 5000));
        hold->letGo();
        ASSERT_TRUE (pumpUntil ([&] { return shown != nullptr && ! shown->queueState().isRunning(); }, 30000))
            << "the page went or its write did not end";
        EXPECT_EQ (device->cabinetName (9), "Blue 2x12");
        ASSERT_FALSE (device->transfers().empty());
        EXPECT_TRUE (device->transfers().back().complete);
        if (auto* said = messageSaying ("not written"))
            ADD_FAILURE() << said->mMessageLabel->getText();
        EXPECT_EQ (device->updateModeRequests(), 0);
        EXPECT_FALSE (watch.seen);
        EXPECT_FALSE (m.mTickState.mSerialWriterRequested);

        // Asked again during another replace; "anyway": the road goes on.
        ASSERT_TRUE (holdAReplace (*shown, *device, 1, 8, hold));
        row.take (m);
        question = awaitCloseQuestion (quit);
        ASSERT_NE (question, nullptr) << "went on without asking, page "
                                      << (m.getCurrentPage() != nullptr ? m.getCurrentPage()->getName() : "none");
        question->mRightButton->triggerClick();
        hold->letGo();
        EXPECT_TRUE (pumpUntil ([&] { return row.wentOn (m, *device); }, 20000)) << "the road did not go on";
        *signIn = nullptr;
        endRun();
    }
}

// An editor's upload into the sound played ends without its page: a page
// change asks nothing and the upload ends whole. A change of link would cut
// it: the close asks, names it, and "Keep open" lets it end whole.
TEST_F (CloseDuringWrite, AnEditorsUploadIsAskedAboutOnlyByARoadThatEndsTheLink)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310 ("E2EUPLD1"));
    platform->add (device);
    auto& c = controller();
    rx310test::writeComputerCabinet ("Blue 2x12");
    startController();
    onlineThreads().cxrList.startListing();
    auto& m = open();
    ASSERT_TRUE (showsPage (m, "RXComponent"));
    ASSERT_TRUE (pumpUntil ([] { return onlineThreads().cxrList.getCabinets().size() == 1; }, 10000));
    const auto send = [&]
    {
        // As the editor's quick preview sends a computer cabinet.
        return c.sendRXCurrentCabinet (MainTraitement::getQrlFile ("Blue 2x12"), 0, 0);
    };
    auto hold = std::make_unique<rx310test::HeldWrite> (*device, [] (const USBReport& r)
                                                        { return r[0] == ReportTransferHeader; });
    ASSERT_TRUE (send());
    ASSERT_TRUE (pumpUntil ([&] { return hold->held(); }, 10000));

    m.menuItemSelected (ManagersSetup, MenuManagers);
    EXPECT_TRUE (pumpUntil ([&] { return showsA<SetupComponent> (m); }, 10000));
    EXPECT_EQ (closeQuestion(), nullptr);
    hold->letGo();
    ASSERT_TRUE (
        pumpUntil ([&] { return ! device->transfers().empty() && device->transfers().back().complete; }, 20000));

    hold.reset();
    hold = std::make_unique<rx310test::HeldWrite> (*device,
                                                   [] (const USBReport& r) { return r[0] == ReportTransferHeader; });
    const auto before = device->transfers().size();
    ASSERT_TRUE (send());
    ASSERT_TRUE (pumpUntil ([&] { return hold->held(); }, 10000));
    m.menuItemSelected (FileExit, MenuFile);
    auto* question = awaitCloseQuestion (quit);
    ASSERT_NE (question, nullptr) << "closed without asking";
    EXPECT_TRUE (question->mMessageLabel->getText().contains ("Blue 2x12")) << question->mMessageLabel->getText();
    question->mLeftButton->triggerClick();
    hold->letGo();
    ASSERT_TRUE (
        pumpUntil ([&] { return device->transfers().size() > before && device->transfers().back().complete; }, 20000));
    EXPECT_FALSE (quit);
    // Once the link has heard its end, nothing is left to ask about.
    ASSERT_TRUE (pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
    m.menuItemSelected (FileExit, MenuFile);
    EXPECT_TRUE (pumpUntil ([&] { return quit; }, 10000));
    EXPECT_EQ (closeQuestion(), nullptr);
}
