/*
 * Opens the program's dialogs and hands their answers back as plain values. Calls through runner()
 * reach a PageHoldingRunner, which wraps the blocking ones in a PageModalScope and forwards to the
 * scripted runner if one is set, otherwise to the single ProgramDialogRunner. Blocking windows
 * belong to the call that runs their modal loop and are read before they are destroyed; notices
 * and progress windows return at once. Progress windows share a queue whose front is the one on
 * screen or next to appear. Messages and notices are both built by makeMessageWindow.
 */
#include "dialogs/DialogRunner.h"

#include "dialogs/CatalogueWindows.h"
#include "dialogs/ChooserProcess.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/lookandfeel/ScreenPlacement.h"

#include <deque>
#include <optional>

namespace dialogs
{
namespace
{
bool desktopChoosers = true;

// Centres a window that is not one of the framed ones over the parent.
void centreOver (juce::Component& window, juce::Component* parent)
{
    screenplacement::placeOver (window, parent);
    window.setVisible (true);
}

// Ends a running window with 1 once a condition holds, checked on the message thread.
class FinishWatch : private juce::Timer
{
public:
    // With an empty function no timer starts, and the window runs until something else ends it.
    // Otherwise the condition is polled every 50 ms.
    FinishWatch (juce::Component& window, std::function<bool()> finished)
        : mWindow (&window), mFinished (std::move (finished))
    {
        if (mFinished)
            startTimer (50);
    }
    ~FinishWatch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // Returning loses nothing, as the timer goes on and asks again. isCurrentlyModal (false)
        // accepts a window with another modal one above it. The condition is asked last, so never
        // before the window's loop has made it modal.
        if (mWindow == nullptr || ! mWindow->isCurrentlyModal (false) || ! mFinished())
            return;
        stopTimer();
        mWindow->exitModalState (1);
    }

    juce::Component::SafePointer<juce::Component> mWindow;
    std::function<bool()> mFinished;
};

//==============================================================================
// The progress windows of the runner; one shows at a time, the others wait.
class RunnerProgress;
// Holds plain pointers and owns none of the windows: each adds itself on construction and takes
// itself out when it ends or is destroyed, so no entry outlives its object.
std::deque<RunnerProgress*>& progressQueue()
{
    static std::deque<RunnerProgress*> queue;
    return queue;
}

class RunnerProgress : public ProgressWindow
{
public:
    RunnerProgress (juce::Component* parent, const juce::String& title, const juce::String& message, bool cancellable,
                    std::function<void (int)> onEnd)
        : mParent (parent), mOnEnd (std::move (onEnd))
    {
        mWindow = std::make_unique<KestruneMessageWindow> (title, title, message, juce::Justification::centred);
        mWindow->addProgressBar (mProgress);
        mWindow->hideHelpBar();
        if (cancellable)
            mWindow->addOkButton ("Cancel");
        auto& queue = progressQueue();
        queue.push_back (this);
        // Alone in the queue means it is this window's turn; otherwise leaveQueue shows it once
        // those ahead are gone.
        if (queue.size() == 1)
            show();
    }

    // Destroying an open window does not report an end: mAlive is cleared first, so a modal
    // callback still to come finds false and leaves mOnEnd alone. Leaving the queue still gives
    // the next window its turn.
    ~RunnerProgress() override
    {
        *mAlive = false;
        leaveQueue();
        mWindow.reset();
    }

    void setTitle (const juce::String& text) override { mWindow->setTitleText (text); }
    void setMessage (const juce::String& text) override { mWindow->setMessageText (text); }
    void setProgress (double value) override
    {
        mProgress = juce::jlimit (0.0, 1.0, value);
        mWindow->repaint();
    }
    void finish (const juce::String& buttonText) override { mWindow->endProgress (buttonText); }
    // A window on screen is ended through its modal state, and ended() follows from the callback.
    // One still in the queue has no modal state to leave, so ended() is called directly and mOnEnd
    // runs inside this call. After the end, closing does nothing.
    void close (int result) override
    {
        if (mWindow->isCurrentlyModal (false))
            mWindow->exitModalState (result);
        else if (! mEnded)
            ended (result); // still waiting for its turn
    }
    bool isOpen() const override { return ! mEnded; }

private:
    void show()
    {
        mWindow->showCentredOver (mParent.getComponent());
        // The callback holds its own share of the flag, which therefore outlives this object and
        // can be read before "this" is touched. The last argument of enterModalState is false
        // because mWindow, not JUCE, owns the window.
        auto alive = mAlive;
        mWindow->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [this, alive] (int result)
                                      {
                                          if (*alive)
                                              ended (result);
                                      }),
                                  false);
    }

    // mOnEnd comes last, when isOpen() already answers false and the queue has been left, so
    // whatever it calls meets a finished window.
    void ended (int result)
    {
        mEnded = true;
        mWindow->setVisible (false);
        leaveQueue();
        if (mOnEnd)
            mOnEnd (result);
    }

    // Only the departure of the front window brings up another. With A, B and C queued, closing B
    // leaves A on screen; when A then ends, C is shown. The second call, from the destructor after
    // an end, finds this window gone from the queue and changes nothing.
    void leaveQueue()
    {
        auto& queue = progressQueue();
        const bool wasFirst = ! queue.empty() && queue.front() == this;
        queue.erase (std::remove (queue.begin(), queue.end(), this), queue.end());
        if (wasFirst && ! queue.empty())
        {
            // The next waiting window shows once this one's end has unwound.
            auto* next = queue.front();
            auto nextAlive = next->mAlive;
            // By the time this runs the next window may be destroyed, closed or already showing.
            // The flag is read first, as the pointer may no longer be valid. If that window has
            // left meanwhile, its own leaveQueue, called at the front, has arranged for the one
            // behind it.
            juce::MessageManager::callAsync (
                [next, nextAlive]
                {
                    if (*nextAlive && ! next->mEnded && ! next->mWindow->isCurrentlyModal (false))
                        next->show();
                });
        }
    }

    // The wait in the queue can last longer than the parent; this pointer then reads null instead
    // of dangling.
    juce::Component::SafePointer<juce::Component> mParent;
    std::function<void (int)> mOnEnd;
    std::unique_ptr<KestruneMessageWindow> mWindow;
    double mProgress = 0.0;
    bool mEnded = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool> (true);
};

//==============================================================================
class ProgramDialogRunner : public DialogRunner
{
public:
    // Runs the same window again and again until its answer is not refused. Parts the request did
    // not ask for are null, and their fields in the answer keep their defaults.
    MessageAnswer showMessage (juce::Component* parent, const MessageRequest& request) override
    {
        auto built = makeMessageWindow (request);
        auto& window = *built;
        window.showCentredOver (parent);
        for (;;)
        {
            MessageAnswer answer;
            answer.result = window.runModalLoop();
            if (window.mDontShowAgainToggle != nullptr)
                answer.dontShowAgain = window.mDontShowAgainToggle->getToggleState();
            if (window.mComboBox != nullptr)
                answer.comboSelectedId = window.mComboBox->getSelectedId();
            if (window.mTextEditor != nullptr)
                answer.editorText = window.mTextEditor->getText();
            // refusalOf sees each answer, a cancelling one included, so it must return an empty
            // string for whatever may close the window.
            const auto refusal = request.refusalOf ? request.refusalOf (answer) : juce::String();
            if (refusal.isEmpty())
                return answer;
            // Refused: the window stays, saying why, with what was chosen and typed.
            window.setMessageText (refusal);
            window.setVisible (true);
        }
    }

    void showNotice (const MessageRequest& request) override { showNoticeOver (nullptr, request); }
    void showNoticeOver (juce::Component* parent, const MessageRequest& request) override
    {
        // Nobody waits for the answer: the window deletes itself once closed.
        auto window = makeMessageWindow (request);
        window->showCentredOver (parent);
        window->toFront (true);
        // release() gives up ownership because the last argument, true, makes JUCE delete the
        // window when its modal state ends. Kept in the unique_ptr, it would be destroyed as this
        // call returns.
        window.release()->enterModalState (true, nullptr, true);
    }

    int askQuestion (juce::Component* parent, const Question& q) override
    {
        std::unique_ptr<KestruneYesNoMessageWindow> window;
        if (q.longButtons)
            window = std::make_unique<KestruneYesNoMessageWindowLongButtons> (q.windowName, q.title, q.message,
                                                                              q.leftButton, q.rightButton);
        else
            window = std::make_unique<KestruneYesNoMessageWindow> (q.windowName, q.title, q.message, q.leftButton,
                                                                   q.rightButton);
        window->showCentredOver (parent);
        return window->runModalLoop();
    }

    int showCheckInternet (juce::Component* parent, int form, std::function<bool()> finished) override
    {
        CheckInternetWindow window (form);
        window.showCentredOver (parent);
        // Declared after the window, so it is destroyed, and its timer stopped, before the window
        // goes. When the condition holds, the loop returns 1.
        FinishWatch watch (window, std::move (finished));
        return window.runModalLoop();
    }

    int runCatalogueLogin (juce::Component* parent) override
    {
        VendoryLoginWindow window;
        window.showCentredOver (parent);
        return window.runModalLoop();
    }

    int runCatalogueWait (juce::Component* parent) override
    {
        VendoryWaitWindow window;
        window.showCentredOver (parent);
        return window.runModalLoop();
    }

    NameAnswer askDeviceName (juce::Component* parent, const NameClash& clash) override
    {
        NameAnswer answer;
        // The window writes the name straight into the answer, which is declared first so that it
        // outlives the window. After No the name stays empty.
        RenameWindow window (clash.fileName, &answer.name, clash.namesInUse, clash.maximumLength, clash.nothingHeld);
        window.hideSocialButtons();
        window.hideHelpBar();
        window.showCentredOver (parent);
        answer.result = window.runModalLoop();
        return answer;
    }

    NameAnswer askRename (juce::Component* parent, const NameClash& clash) override
    {
        NameAnswer answer;
        RenameDialogComponent window (clash.fileName, &answer.name, clash.namesInUse, clash.maximumLength,
                                      clash.forAllButtons, RenameDialogComponent::currentScale(), clash.nothingHeld,
                                      clash.characters);
        centreOver (window, parent);
        answer.result = window.runModalLoop();
        window.setVisible (false);
        return answer;
    }

    NameAnswer askReplace (juce::Component* parent, const juce::File& existingFile) override
    {
        NameAnswer answer;
        // The name is filled in on OK even for Replace or Do Nothing, so it is to be read only
        // with a rename result.
        ReplaceDialogComponent window (existingFile.getFullPathName(), &answer.name);
        centreOver (window, parent);
        answer.result = window.runModalLoop();
        window.setVisible (false);
        return answer;
    }

    // JUCE's blocking chooser waits for its outside program and ends for
    // nothing else, so a close would wait for the user to answer it. Here the
    // chooser is launched without a loop of its own, and a modal stand-in that
    // is never drawn holds this loop: a close, an Exit or a lost device ends
    // it like any window, and the chooser, deleted with the call, ends its
    // outside program.
    juce::File chooseFile (juce::Component*, const FileChoice& choice) override
    {
        using Browser = juce::FileBrowserComponent;
        const int flags = choice.kind == FileChoice::Kind::folder
                              ? Browser::openMode | Browser::canSelectDirectories
                              : Browser::saveMode | Browser::canSelectFiles
                                    | (choice.warnAboutOverwriting ? Browser::warnAboutOverwriting : 0);
        // Tells a chooser that was cancelled, which answers with an empty file, from one that
        // never answered; only the second needs its program reaped.
        std::optional<juce::File> answer;
        int outsideProgram = 0;
        {
            juce::Component standIn ("chooser");
            // Visible before it goes modal: a modal component that becomes
            // visible off the screen is dismissed at once.
            standIn.setVisible (true);
            standIn.enterModalState (false);
            // Entered after the stand-in, so JUCE's own chooser window lies above it.
            juce::FileChooser chooser (choice.title, choice.start, choice.patterns, desktopChoosers);
            // Taken before the launch, so that startedSince can tell the chooser's program from
            // those already running.
            const auto before = chooserprocess::list();
            chooser.launchAsync (flags, [&answer] (const juce::FileChooser& done) { answer = done.getResult(); });
            while (! answer.has_value() && standIn.isCurrentlyModal (false))
                if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (chooserSliceMs))
                    break; // the program quits
            // Looked for only now: right after the launch its program may not
            // have replaced the forked copy of this one yet, and has its name.
            outsideProgram = chooserprocess::startedSince (before);
            if (standIn.isCurrentlyModal (false))
                standIn.exitModalState (0);
        }
        // An answered chooser's program was waited for; one killed with the
        // chooser above was not.
        if (! answer.has_value())
            chooserprocess::reap (outsideProgram, chooserReapMs);
        return answer.value_or (juce::File());
    }

    std::unique_ptr<ProgressWindow> openProgress (juce::Component* parent, const juce::String& title,
                                                  const juce::String& message, bool cancellable,
                                                  std::function<void (int)> onEnd) override
    {
        return std::make_unique<RunnerProgress> (parent, title, message, cancellable, std::move (onEnd));
    }

private:
    // How often the chooser's loop looks whether it was answered or ended.
    static constexpr int chooserSliceMs = 20;
    // How long a killed chooser program may take to end before it is looked at later.
    static constexpr int chooserReapMs = 2000;
};
//==============================================================================
// Every blocking window holds the page that asked for it for the length of
// its loop, so no caller can forget to: the shell defers page changes until
// the loop returns, and a device lost meanwhile ends the window as Cancel.
class PageHoldingRunner : public DialogRunner
{
public:
    // Takes a function instead of a runner, so the target is looked up at each call and can change
    // between calls.
    explicit PageHoldingRunner (std::function<DialogRunner&()> target) : mTarget (std::move (target)) {}

    // Runs one window's call inside the page's hold; cancel turns the answer
    // into the one a lost device gives.
    template <typename Run, typename Cancel> static auto held (Run&& run, Cancel&& cancel)
    {
        // The scope must exist before the window's loop starts and is asked after it has returned.
        // If the device was lost, the window's own answer is overwritten, whatever it was.
        PageModalScope scope;
        auto answer = run();
        if (scope.wasCancelled())
            cancel (answer);
        return answer;
    }


    // What each window answers when a lost device ended it.
    static constexpr int cancelled = PageModalScope::cancelResult;
    // These two windows number their answers differently, so they get values of their own:
    // RenameDialogComponent::noForAll, and Do Nothing without "Apply to all".
    static constexpr int renameNoForAll = 3, replaceNothing = 3;

    MessageAnswer showMessage (juce::Component* parent, const MessageRequest& request) override
    {
        // Only the result is replaced; the toggle, combo and editor values stay as the window left
        // them.
        return held ([&] { return mTarget().showMessage (parent, request); },
                     [] (MessageAnswer& a) { a.result = cancelled; });
    }
    // Holds no page: nothing runs a loop on it.
    void showNotice (const MessageRequest& request) override { mTarget().showNotice (request); }
    void showNoticeOver (juce::Component* parent, const MessageRequest& request) override
    {
        mTarget().showNoticeOver (parent, request);
    }
    int askQuestion (juce::Component* parent, const Question& question) override
    {
        return held ([&] { return mTarget().askQuestion (parent, question); }, [] (int& r) { r = cancelled; });
    }
    int showCheckInternet (juce::Component* parent, int form, std::function<bool()> finished) override
    {
        return held ([&] { return mTarget().showCheckInternet (parent, form, std::move (finished)); },
                     [] (int& r) { r = cancelled; });
    }
    int runCatalogueLogin (juce::Component* parent) override
    {
        return held ([&] { return mTarget().runCatalogueLogin (parent); }, [] (int& r) { r = cancelled; });
    }
    int runCatalogueWait (juce::Component* parent) override
    {
        return held ([&] { return mTarget().runCatalogueWait (parent); }, [] (int& r) { r = cancelled; });
    }
    NameAnswer askDeviceName (juce::Component* parent, const NameClash& clash) override
    {
        return held ([&] { return mTarget().askDeviceName (parent, clash); },
                     [] (NameAnswer& a) {
                         a = { cancelled, {} };
                     });
    }
    NameAnswer askRename (juce::Component* parent, const NameClash& clash) override
    {
        return held ([&] { return mTarget().askRename (parent, clash); },
                     [] (NameAnswer& a) {
                         a = { renameNoForAll, {} };
                     });
    }
    NameAnswer askReplace (juce::Component* parent, const juce::File& existingFile) override
    {
        return held ([&] { return mTarget().askReplace (parent, existingFile); },
                     [] (NameAnswer& a) {
                         a = { replaceNothing, {} };
                     });
    }
    juce::File chooseFile (juce::Component* parent, const FileChoice& choice) override
    {
        return held ([&] { return mTarget().chooseFile (parent, choice); }, [] (juce::File& f) { f = juce::File(); });
    }
    std::unique_ptr<ProgressWindow> openProgress (juce::Component* parent, const juce::String& title,
                                                  const juce::String& message, bool cancellable,
                                                  std::function<void (int)> onEnd) override
    {
        return mTarget().openProgress (parent, title, message, cancellable, std::move (onEnd));
    }

private:
    std::function<DialogRunner&()> mTarget;
};

// Not owned: whoever sets it must keep it alive until it is replaced or reset to null.
DialogRunner* scriptedRunner = nullptr;

DialogRunner& programRunner()
{
    static ProgramDialogRunner program;
    return program;
}
} // namespace

std::unique_ptr<DialogRunner> createDialogRunner()
{
    // Bound to the program's own runner, so a scripted one set through setRunner has no effect on
    // it.
    return std::make_unique<PageHoldingRunner> (&programRunner);
}

DialogRunner& runner()
{
    // The choice is made inside the function, at each call, so setRunner also takes effect for
    // callers that kept this reference.
    static PageHoldingRunner holding ([]() -> DialogRunner&
                                      { return scriptedRunner != nullptr ? *scriptedRunner : programRunner(); });
    return holding;
}

void setRunner (DialogRunner* scripted)
{
    scriptedRunner = scripted;
}

void setDesktopChoosers (bool allowed)
{
    desktopChoosers = allowed;
}
std::unique_ptr<KestruneMessageWindow> makeMessageWindow (const MessageRequest& request)
{
    auto built = std::make_unique<KestruneMessageWindow> (request.windowName, request.title, request.message,
                                                          request.justification);
    auto& window = *built;
    // Names beyond the third are ignored, and an empty list still gives one button, "OK", so the
    // window can be closed.
    if (request.buttons.size() >= 3)
        window.addThreeButtons (request.buttons[0], request.buttons[1], request.buttons[2]);
    else if (request.buttons.size() == 2)
        window.addTwoButtons (request.buttons[0], request.buttons[1]);
    else
        window.addOkButton (request.buttons.isEmpty() ? juce::String ("OK") : request.buttons[0]);
    if (request.dontShowAgainToggle)
        window.addDontShowAgainToggle();
    if (request.hideHelpBar)
        window.hideHelpBar();
    if (! request.comboItems.isEmpty())
    {
        window.addComboBox ("Combo", request.comboItems);
        window.mComboBox->setSelectedId (request.comboSelectedId, juce::dontSendNotification);
    }
    if (request.rightEnabledFor && window.mRightButton != nullptr && window.mComboBox != nullptr)
    {
        auto* right = window.mRightButton.get();
        auto* combo = window.mComboBox.get();
        // The function is copied, since a notice's window outlives the request it was built from.
        // The raw pointers refer to parts of the same window that holds the combo box.
        const auto follow = [right, combo, enabledFor = request.rightEnabledFor]
        { right->setEnabled (enabledFor (combo->getSelectedId())); };
        combo->onChange = follow;
        // Called once by hand, because the selection above was set without a notification and the
        // button would not match it yet.
        follow();
    }
    if (request.textEditor)
        window.addTextEditor ("Editor", request.editorText);
    if (request.extraLabel.isNotEmpty())
        window.addLabel ("Extra", request.extraLabel);
    const auto place = [] (juce::Component* part, juce::Rectangle<int> bounds)
    {
        // Empty bounds mean the part keeps the place the window gave it.
        if (part != nullptr && ! bounds.isEmpty())
            part->setBounds (bounds);
    };
    place (window.mMessageLabel.get(), request.messageBounds);
    place (window.mComboBox.get(), request.comboBounds);
    place (window.mExtraLabel.get(), request.labelBounds);
    place (window.mTextEditor.get(), request.editorBounds);
    place (window.mDontShowAgainToggle.get(), request.toggleBounds);
    // The message may take the free room only if nothing else was added that needs it and the
    // request did not place the message itself.
    const bool onlyButtons = request.comboItems.isEmpty() && ! request.textEditor && request.extraLabel.isEmpty()
                             && ! request.dontShowAgainToggle && request.messageBounds.isEmpty();
    if (onlyButtons)
        window.giveMessageRoomAboveButtons();
    return built;
}

} // namespace dialogs
