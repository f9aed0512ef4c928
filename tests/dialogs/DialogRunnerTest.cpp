#include "DialogTestSupport.h"

#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "support/ScriptedDialogs.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/lookandfeel/ScreenPlacement.h"

#include <unistd.h>
#include <vector>

using rx310test::pumpUntil;

namespace
{
// Acts on whatever window the runner shows once it is modal.
template <class Window> void whenShown (std::function<void (Window&)> act)
{
    struct Poller
    {
        static void go (std::function<void (Window&)> a, std::shared_ptr<int> n)
        {
            if (auto* w = dynamic_cast<Window*> (juce::Component::getCurrentlyModalComponent()))
            {
                a (*w);
                return;
            }
            if (++*n < 200)
                juce::Timer::callAfterDelay (10, [a, n] { go (a, n); });
        }
    };
    Poller::go (act, std::make_shared<int> (0));
}
} // namespace

TEST (DialogRunner, MessageFormAnswersWithItsParts)
{
    auto runner = dialogs::createDialogRunner();
    dialogs::MessageRequest request;
    request.title = "Save preset";
    request.message = "Where?";
    request.buttons = { "Cancel", "Save to computer", "OK" };
    request.dontShowAgainToggle = true;
    request.comboItems = { "Bank 0", "Bank 1" };
    request.comboSelectedId = 1;
    request.textEditor = true;
    request.editorText = "Lead";
    whenShown<KestruneMessageWindow> (
        [] (KestruneMessageWindow& w)
        {
            w.mDontShowAgainToggle->setToggleState (true, juce::dontSendNotification);
            w.mComboBox->setSelectedId (2, juce::dontSendNotification);
            w.mTextEditor->setText ("Lead 2", false);
            w.mMiddleButton->triggerClick();
        });
    const auto answer = runner->showMessage (nullptr, request);
    EXPECT_EQ (answer.result, 2);
    EXPECT_TRUE (answer.dontShowAgain);
    EXPECT_EQ (answer.comboSelectedId, 2);
    EXPECT_EQ (answer.editorText, "Lead 2");
}

// A form whose answer is refused stays on the screen, the same window, saying
// why in place of its message and keeping what was chosen and typed; the
// answer it takes then ends it.
TEST (DialogRunner, AFormThatRefusesAnAnswerStaysOpenSayingWhy)
{
    auto runner = dialogs::createDialogRunner();
    dialogs::MessageRequest request;
    request.title = "Save Preset";
    request.message = "Select preset slot to replace :";
    request.buttons = { "Cancel", "Save to computer", "OK" };
    request.comboItems = { "01 ONE", "02 TWO" };
    request.comboSelectedId = 2;
    request.textEditor = true;
    request.refusalOf = [] (const dialogs::MessageAnswer& a)
    { return a.result == 1 && a.editorText.isEmpty() ? juce::String ("Type a name") : juce::String(); };
    juce::Component::SafePointer<KestruneMessageWindow> first;
    juce::String kept;
    bool stayed = false;
    // Once the window is back for another answer: still shown, saying why.
    std::function<void (int)> again = [&] (int tries)
    {
        auto* shown = dynamic_cast<KestruneMessageWindow*> (juce::Component::getCurrentlyModalComponent());
        if (shown == nullptr || shown->mMessageLabel->getText() != "Type a name")
        {
            if (tries < 500)
                juce::Timer::callAfterDelay (10, [&again, tries] { again (tries + 1); });
            return;
        }
        stayed = shown == first.getComponent() && shown->isShowing();
        kept = juce::String (shown->mComboBox->getSelectedId()) + "|" + shown->mTextEditor->getText();
        shown->mTextEditor->setText ("Lead", false);
        shown->mRightButton->triggerClick();
    };
    whenShown<KestruneMessageWindow> (
        [&] (KestruneMessageWindow& w)
        {
            first = &w;
            w.mRightButton->triggerClick();
            again (0);
        });
    const auto answer = runner->showMessage (nullptr, request);
    EXPECT_TRUE (stayed);
    EXPECT_EQ (kept, "2|");
    EXPECT_EQ (answer.result, 1);
    EXPECT_EQ (answer.comboSelectedId, 2);
    EXPECT_EQ (answer.editorText, "Lead");
}

TEST (DialogRunner, QuestionNamesAndInternet)
{
    auto runner = dialogs::createDialogRunner();
    whenShown<KestruneYesNoMessageWindowLongButtons> ([] (auto& w) { w.mRightButton->triggerClick(); });
    EXPECT_EQ (
        runner->askQuestion (nullptr, { "w", "t", "m", "Load default cabinets", "Load cabinets manually", true }), 1);

    whenShown<RenameWindow> ([] (RenameWindow& w) { w.mYesButton->triggerClick(); });
    const auto device = runner->askDeviceName (nullptr, { "Cab", { "Cab" }, 58, false });
    EXPECT_EQ (device.result, 1);
    EXPECT_EQ (device.name, "Cab 1");

    whenShown<RenameDialogComponent> ([] (RenameDialogComponent& w) { w.mNoForAllButton->triggerClick(); });
    EXPECT_EQ (runner->askRename (nullptr, { "Cab", { "Cab" }, 58, true }).result, 3);
    // A name the device would hold as blanks: the dialog asks from an empty field.
    juce::String field;
    whenShown<RenameDialogComponent> (
        [&field] (RenameDialogComponent& w)
        {
            field =
                w.mNameEditor->getText() + "|" + w.mMessageLabel->getText().upToFirstOccurrenceOf ("\"", false, false);
            w.mNoButton->triggerClick();
        });
    EXPECT_EQ (runner->askRename (nullptr, { "Cab", {}, 58, false, true }).result, 2);
    EXPECT_EQ (field, "|Your Brevion cannot store any character of ");

    // The watched condition ends the window with 1 on its own.
    bool loaded = false;
    juce::Timer::callAfterDelay (100, [&loaded] { loaded = true; });
    EXPECT_EQ (runner->showCheckInternet (nullptr, 1, [&loaded] { return loaded; }), 1);
}

TEST (DialogRunner, ProgressWindowsWaitTheirTurn)
{
    auto runner = dialogs::createDialogRunner();
    juce::StringArray ended;
    auto first = runner->openProgress (nullptr, "Transfer", "Sending...", false,
                                       [&] (int r) { ended.add ("first " + juce::String (r)); });
    auto second = runner->openProgress (nullptr, "Erase", "Erasing...", true,
                                        [&] (int r) { ended.add ("second " + juce::String (r)); });
    auto* modal = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (dynamic_cast<KestruneMessageWindow*> (modal), nullptr);
    EXPECT_EQ (dynamic_cast<KestruneMessageWindow*> (modal)->mTitleLabel->getText(), "Transfer");

    first->setProgress (0.5);
    first->finish ("Close");
    first->close (0);
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            auto* m = dynamic_cast<KestruneMessageWindow*> (juce::Component::getCurrentlyModalComponent());
            return m != nullptr && m->mTitleLabel->getText() == "Erase";
        }));
    EXPECT_FALSE (first->isOpen());
    auto* erase = dynamic_cast<KestruneMessageWindow*> (juce::Component::getCurrentlyModalComponent());
    erase->mOkButton->triggerClick(); // its Cancel
    EXPECT_TRUE (pumpUntil ([&] { return ! second->isOpen(); }));
    EXPECT_EQ (ended.joinIntoString (","), "first 0,second 0");

    // A handle deleted first: its window goes and its end is not reported.
    auto third = runner->openProgress (nullptr, "Gone", "", false, [&] (int) { ended.add ("third"); });
    third.reset();
    rx310test::pumpFor (50);
    EXPECT_EQ (ended.size(), 2);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// A finished operation's window ("Transfer succeeded!") shows no bar: its
// value, reset or not, says nothing any more.
TEST (DialogRunner, AFinishedProgressWindowShowsNoBar)
{
    auto runner = dialogs::createDialogRunner();
    auto progress = runner->openProgress (nullptr, "Cabinet transfer", "Sending...", false, [] (int) {});
    auto* window = dynamic_cast<KestruneMessageWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (window, nullptr);
    ASSERT_NE (window->mProgressBar, nullptr);
    progress->setProgress (0.4);
    EXPECT_TRUE (window->mProgressBar->isShowing());
    EXPECT_EQ (window->mOkButton, nullptr);

    progress->setTitle ("Transfer succeeded!");
    progress->finish ("Close");
    progress->setProgress (0.0);
    EXPECT_FALSE (window->mProgressBar->isShowing());
    ASSERT_NE (window->mOkButton, nullptr);
    EXPECT_TRUE (window->mOkButton->isShowing());
    EXPECT_EQ (window->mOkButton->getButtonText(), "Close");
    window->mOkButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return ! progress->isOpen(); }));
}

TEST (ScriptedDialogs, RecordsAndAnswersInOrder)
{
    rx310test::ScriptedDialogs scripted;
    scripted.script (1);
    scripted.script (0, "New name");
    dialogs::DialogRunner& runner = scripted;
    EXPECT_EQ (runner.askQuestion (nullptr, { "Log Out", "Log Out", "Sure?", "No", "Yes" }), 1);
    const auto name = runner.askDeviceName (nullptr, { "Cab", {}, 58, false });
    EXPECT_EQ (name.name, "New name");
    EXPECT_EQ (runner.showMessage (nullptr, {}).result, 0); // an empty script answers 0
    EXPECT_EQ (scripted.calls.joinIntoString (";"), "question Log Out|Sure?|No,Yes;device name Cab;message ||OK");

    // Pages reach whichever runner is in place, in order and with its answers.
    scripted.calls.clear();
    scripted.script (2);
    scripted.script (0, "Other");
    dialogs::setRunner (&scripted);
    EXPECT_EQ (dialogs::runner().askQuestion (nullptr, { "Erase", "Erase", "Sure?", "No", "Yes" }), 2);
    EXPECT_EQ (dialogs::runner().askDeviceName (nullptr, { "Cab", {}, 58, false }).name, "Other");
    dialogs::setRunner (nullptr);
    EXPECT_EQ (scripted.calls.joinIntoString (";"), "question Erase|Sure?|No,Yes;device name Cab");
}

namespace
{
// The outside choosers (zenity, kdialog) this process started that still
// run, by process id; a zombie has ended.
std::vector<int> runningOutsideChoosers()
{
    std::vector<int> found;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto command = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if ((command == "zenity" || command == "kdialog") && fields[1].getIntValue() == (int) getpid()
            && fields[0] != "Z")
            found.push_back (entry.getFile().getFileName().getIntValue());
    }
    return found;
}

// Whether the process is still in the table as a child of this one (running,
// or ended and never waited for: a defunct entry).
bool isChildOfThisProcess (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
    return stat.isNotEmpty() && fields[1].getIntValue() == (int) getpid();
}

// Does, once the desktop's chooser is up, what the window's close does to
// the loops (every page loop and modal window ends), or what the shell does
// when the device goes (every page loop ends).
class CloseWhenTheChooserShows : private juce::Timer
{
public:
    explicit CloseWhenTheChooserShows (bool deviceGone = false) : mDeviceGone (deviceGone) { startTimer (20); }
    ~CloseWhenTheChooserShows() override { stopTimer(); }

    std::vector<int> outside;
    bool shown = false;

private:
    void timerCallback() override
    {
        outside = runningOutsideChoosers();
        shown = ! outside.empty()
                || dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()) != nullptr;
        if (! shown && ++mTicks < 1000)
            return;
        stopTimer();
        PageModalScope::cancelAll();
        if (! mDeviceGone)
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }
    bool mDeviceGone;
    int mTicks = 0;
};
} // namespace

// A close or a lost device while the desktop's chooser is up ends it as
// cancelled, and the outside chooser program with it (zenity or kdialog where
// installed), waited for so that it leaves no defunct entry in the process
// table; JUCE's own window goes the same way.
TEST (DialogRunner, AChooserEndsWithACloseAndItsProgramWithIt)
{
    const auto start = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const bool deviceGone : { false, true })
        for (const bool desktop : { true, false })
            for (const auto kind : { dialogs::FileChoice::Kind::folder, dialogs::FileChoice::Kind::fileToSave })
            {
                SCOPED_TRACE (deviceGone ? "the device goes" : "the window closes");
                SCOPED_TRACE (desktop ? "the desktop's chooser where there is one" : "JUCE's own window");
                dialogs::setDesktopChoosers (desktop);
                CloseWhenTheChooserShows closer (deviceGone);
                const auto chosen = dialogs::runner().chooseFile (
                    nullptr, { kind, "Pick nothing", start.getChildFile ("preset.brp"), "*.brp", true });
                EXPECT_TRUE (closer.shown) << "the chooser never showed";
                EXPECT_EQ (chosen, juce::File());
                EXPECT_FALSE (PageModalScope::isActive());
                EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
                EXPECT_EQ (! closer.outside.empty(), desktop && juce::FileChooser::isPlatformDialogAvailable());
                for (const int pid : closer.outside)
                    EXPECT_TRUE (pumpUntil ([&] { return ! isChildOfThisProcess (pid); }, 5000))
                        << "the outside chooser " << pid << " is still in the process table";
            }
    dialogs::setDesktopChoosers (true);
}

// A message whose page has gone (or hides) stands centred over the program's
// window and in front of it, as does one asked without a parent.
TEST (DialogRunner, AMessageWhosePageWentStandsOverTheProgramsWindow)
{
    juce::DocumentWindow program ("program", juce::Colours::black, 0);
    program.setUsingNativeTitleBar (true);
    program.setBounds (500, 300, 500, 360);
    program.setVisible (true);
    screenplacement::setProgramWindow (&program);
    juce::Component gonePage; // never shown
    auto runner = dialogs::createDialogRunner();
    for (juce::Component* parent : { &gonePage, static_cast<juce::Component*> (nullptr) })
    {
        SCOPED_TRACE (parent == nullptr ? "no parent" : "a page not shown");
        dialogs::MessageRequest request;
        request.title = "Warning";
        request.message = "These files were not written into your Brevion device.";
        bool checked = false;
        whenShown<KestruneMessageWindow> (
            [&] (KestruneMessageWindow& w)
            {
                EXPECT_EQ (w.getScreenBounds().getCentre(), program.getScreenBounds().getCentre());
                // The desktop's components run from back to front.
                auto& desktop = juce::Desktop::getInstance();
                int windowPlace = -1, programPlace = -1;
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                {
                    windowPlace = desktop.getComponent (i) == &w ? i : windowPlace;
                    programPlace = desktop.getComponent (i) == &program ? i : programPlace;
                }
                EXPECT_GT (windowPlace, programPlace);
                checked = true;
                w.exitModalState (0);
            });
        runner->showMessage (parent, request);
        EXPECT_TRUE (checked);
    }
    screenplacement::setProgramWindow (nullptr);
}
