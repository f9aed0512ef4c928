/*
 * Builds the main window's fixed information windows and runs the window that follows a factory
 * reset. The make functions return a finished window that the caller owns; longer texts get their
 * own box through placeMessage. FactoryResetProgressWindow polls its callbacks from a timer: each
 * tick updates the bar, then lookAtTheRun turns a stop report or a lost device into a closing text
 * through showEnded. Its button takes the same look before it closes the window, so both paths
 * share mStopped and mDeviceLost and announce each kind of end only once.
 */
#include "dialogs/ShellWindows.h"

#include "controller/DeviceCheckSequence.h"
#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"

namespace shellwindows
{
namespace
{
std::unique_ptr<KestruneMessageWindow> makeWindow (const juce::String& windowName, const juce::String& title,
                                                   const juce::String& message = {})
{
    return std::make_unique<KestruneMessageWindow> (windowName, title, message, juce::Justification::centred);
}

void placeMessage (KestruneMessageWindow& window, const juce::String& text, juce::Justification justification,
                   juce::Rectangle<int> bounds)
{
    window.mMessageLabel->setText (text, juce::dontSendNotification);
    window.mMessageLabel->setJustificationType (justification);
    window.mMessageLabel->setBounds (bounds);
}

// The boxes below are centred by using the left margin as x and w minus twice that margin as
// width: x 50 goes with w - 100, x 80 with w - 160. Change both numbers together.
constexpr int w = KestruneDialogWindow::contentWidth;
} // namespace

// Shared by the cancelled window and the progress window, so a report looks the same in both. The
// box runs from y 56 to y 260 (56 + 204).
void placeReport (KestruneMessageWindow& window, const juce::String& report)
{
    // The reports name cabinets and presets: they take the whole room between
    // the title and the button, and stay clear of the button.
    placeMessage (window, report, juce::Justification::horizontallyJustified | juce::Justification::verticallyCentred,
                  { 50, 56, w - 100, 204 });
}

std::unique_ptr<KestruneMessageWindow> makeConnectionErrorWindow()
{
    auto window = makeWindow ("Internet Connection Error", "Internet Connection Error",
                              juce::String ("The Kestrune website is not available now.\nPlease try later or contact "
                                            "support at ")
                                  + dialoglinks::supportSite);
    window->addOkButton ("Close");
    return window;
}

// deviceTitle lands in the middle of a sentence, between "from your" and "will be reset", so pass
// a bare name without an article or punctuation.
std::unique_ptr<KestruneMessageWindow> makeResetIntroductionWindow (const juce::String& deviceTitle)
{
    auto window = makeWindow ("Factory Reset", "Factory Reset");
    placeMessage (*window,
                  "By performing a factory reset, all presets, Kestrune cabinets and setup parameters from your "
                      + deviceTitle
                      + " will be reset to their default values. All user impulses will also be erased from your "
                        "device.\n\nClick on \"Next\" to continue or \"Cancel\" to exit.",
                  juce::Justification::horizontallyJustified, { 80, 90, w - 160, 180 });
    window->hideHelpBar();
    window->addTwoButtons ("Cancel", "Next >");
    return window;
}

std::unique_ptr<KestruneMessageWindow> makeResetSucceededWindow()
{
    auto window = makeWindow ("Factory Reset", "Factory Reset Succeeded!");
    window->mMessageLabel->setText ("Your Brevion device has been successfully reset.", juce::dontSendNotification);
    window->addOkButton ("Close");
    window->hideHelpBar();
    window->setWaitCursor (false);
    return window;
}

std::unique_ptr<KestruneMessageWindow> makeResetCancelledWindow (const juce::String& report)
{
    auto window = makeWindow ("Factory Reset", "Factory Reset Cancelled");
    placeReport (*window, report);
    window->addOkButton ("Close");
    window->hideHelpBar();
    window->setWaitCursor (false);
    return window;
}

std::unique_ptr<KestruneMessageWindow> makeAboutWindow (int year)
{
    auto window = makeWindow ("About", "About");
    window->addOkButton ("OK");
    placeMessage (*window,
                  "Brevion Remote RX310 v" + gAppVersionString + "\n\nCopyright " + juce::String (year)
                      + " Kestrune, all rights reserved.\n\t\t\t\tMade for the Brevion family of devices.",
                  juce::Justification::centredLeft, { 160, 60, w - 320, 180 });
    window->hideHelpBar();
    return window;
}

// Types 3 and 4 get the four-line list; every other value, an unknown one included, falls through
// to the six-line list.
juce::String hotkeysText (int deviceType)
{
    const juce::StringArray lumo { "Page Up: Select previous device", "Page Down: Select next device",
                                   "Ctrl + F: Open the Kestrune cabinet search mode",
                                   "Alt + click on a parameter: Set default value" };
    const juce::StringArray other {
        "Page Up: Select previous device",          "Page Down: Select next device",
        "Direction arrows: Change channel focus",   "Shift + C: Copy the selected channel",
        "Shift + V: Paste to the selected channel", "Alt + click on a parameter: Set default value"
    };
    const bool lumoFamily = deviceType == 3 || deviceType == 4;
    // The separator goes between entries only, so the first line gets no tabs: four entries have
    // three separators, and each later line starts with 14 tabs.
    return (lumoFamily ? lumo : other).joinIntoString ("\n" + juce::String::repeatedString ("\t", 14));
}

std::unique_ptr<KestruneMessageWindow> makeHotkeysWindow (int deviceType)
{
    auto window = makeWindow ("HotKeys", "Hotkeys");
    window->addOkButton ("OK");
    // Wider than first drawn: each key on one line in our typeface.
    placeMessage (*window, hotkeysText (deviceType), juce::Justification::centredLeft, { 90, 60, w - 180, 180 });
    window->hideHelpBar();
    return window;
}
} // namespace shellwindows

//==============================================================================
FactoryResetProgressWindow::FactoryResetProgressWindow (std::function<bool()> deviceGone,
                                                        std::function<double()> progress,
                                                        std::function<juce::String()> stopReport)
    : KestruneMessageWindow ("Factory Reset", "Running Factory Reset. Please wait", "Processing...",
                             juce::Justification::centred),
      mDeviceGone (std::move (deviceGone)),
      mReadProgress (std::move (progress)),
      mStopReport (std::move (stopReport))
{
    // The bar is given the member that timerCallback writes on each tick; without a progress
    // callback it stays at 0.
    addProgressBar (mProgress);
    // Cancel stays usable: a reset that never reports its end must not trap the user.
    addOkButton ("Cancel");
    hideHelpBar();
    setWaitCursor (true);
    // Needs the button that addOkButton has just made. Its own normal cursor shows that it can be
    // pressed while the rest of the window waits.
    mOkButton->setMouseCursor (juce::MouseCursor::NormalCursor);
    // Started last, so the first look, 100 ms later, finds the bar and the button in place.
    startTimer (100);
}

FactoryResetProgressWindow::~FactoryResetProgressWindow()
{
    // Ends the polling while the callbacks still exist: the Timer base is destroyed only after
    // this class's members.
    stopTimer();
}

// Changes only what is shown. The caller sets the flags and decides whether the timer goes on.
void FactoryResetProgressWindow::showEnded (const juce::String& title, const juce::String& message)
{
    setTitleText (title);
    setMessageText (message);
    setWaitCursor (false);
    // The same button: this may run inside its own click.
    mOkButton->setButtonText ("Close");
    if (mProgressBar != nullptr)
        mProgressBar->setVisible (false);
}

void FactoryResetProgressWindow::showPhase (const juce::String& text)
{
    if (! mStopped && ! mDeviceLost)
        setMessageText (text);
}

void FactoryResetProgressWindow::timerCallback()
{
    // Kept within 0 to 1 (1.2 becomes 1.0), since a JUCE progress bar shows values outside that
    // range as a busy animation without a length.
    if (mReadProgress)
        mProgress = juce::jlimit (0.0, 1.0, mReadProgress());
    lookAtTheRun();
}

// Returns true only for the call that puts up a new ending. A run can go from running to lost and
// then to stopped, but stopped is final: if the device leaves, one call shows that and returns
// true, the next ones return false, and a report arriving later replaces the text and returns true
// once more.
bool FactoryResetProgressWindow::lookAtTheRun()
{
    if (mStopped)
        return false;
    // The report says more than a lost device: it wins, also after the device left.
    if (const auto report = mStopReport ? mStopReport() : juce::String(); report.isNotEmpty())
    {
        mStopped = true;
        // Nothing can follow a report, so polling ends here. The lost-device branch below leaves
        // the timer running, because a report may still come.
        stopTimer();
        showEnded (DeviceCheckSequence::isNotStartedReport (report) ? notStartedTitle : stoppedTitle, report);
        // Comes after showEnded, which sets the text only; this gives the report its larger box
        // and justification.
        shellwindows::placeReport (*this, report);
        return true;
    }
    if (! mDeviceLost && mDeviceGone && mDeviceGone())
    {
        // Also keeps the lost-device text from being put up again on every later tick.
        mDeviceLost = true;
        showEnded ("Factory Reset", lostDeviceText);
        return true;
    }
    return false;
}

void FactoryResetProgressWindow::buttonClicked (juce::Button* button)
{
    // A press that uncovers a new ending only shows it, and the next press closes the window. With
    // nothing new to tell, the base class handles the press at once.
    if (button == mOkButton.get() && lookAtTheRun())
        return;
    KestruneMessageWindow::buttonClicked (button);
}
