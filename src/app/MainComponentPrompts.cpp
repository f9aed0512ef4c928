/*
 * Builds the window title and runs the blocking questions put to the user: installing default
 * cabinets, migration, the store upgrade and logging out. The questions return the dialog's result
 * to the caller, which decides what follows. Two of them stop this component's timer while their
 * window is open and restart it afterwards unless a close was requested meanwhile.
 */
#include "app/MainComponent.h"

namespace
{
// What the cabinet question says for one device type. The two numbers only fill in the text: the
// RX-310 row reads "the 50 default" cabinets and "about 30 minutes".
struct CabinetQuestion
{
    int deviceType;
    const char* modelName;
    int cabinets, minutes;
};

// A device type without a row here is not asked at all. Types must not repeat, because the search
// keeps the last match.
const CabinetQuestion cabinetQuestions[] = {
    { DeviceTypeRX310, "RX-310", 50, 30 },
    { DeviceTypeLumo, "Lumo", 32, 10 },
    { DeviceTypeKVD, "Kvd", 32, 10 },
    { DeviceTypeZendra, "Zendra", 50, 30 },
};
} // namespace

juce::String MainComponent::getWindowTitle() const
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return buildWindowTitle (DeviceTypeNone, {}, gUserLogin.get());
    return buildWindowTitle (controller->deviceType(), controller->deviceName(), gUserLogin.get());
}

// Does nothing while the component is not inside a DocumentWindow, and skips the call when the
// title is unchanged.
void MainComponent::setWindowTitle (const juce::String& title)
{
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        if (window->getName() != title)
            window->setName (title);
}

// Returns -1 when no question was shown: no controller, a device without a row, or no window
// created. Otherwise it returns the result of the dialog.
int MainComponent::askDefaultCabinets()
{
    auto* controller = MainTraitement::getInstance();
    const int deviceType = controller != nullptr ? controller->deviceType() : DeviceTypeNone;
    const CabinetQuestion* question = nullptr;
    for (const auto& q : cabinetQuestions)
        if (q.deviceType == deviceType)
            question = &q;
    if (question == nullptr)
        return -1;

    QuestionText text;
    text.windowTitle = "Cabinet installation window";
    text.title = "Kestrune virtual cabinet installation";
    text.leftButton = "Load default cabinets";
    text.rightButton = "Load cabinets manually";
    text.message << "Your Brevion " << question->modelName
                 << " does not have any Kestrune virtual cabinet installed.\nDo you want to automatically load the "
                 << question->cabinets << " default Kestrune virtual cabinets ?\nIt will take about "
                 << question->minutes
                 << " minutes.\n\nYou can also install virtual cabinets manually. Choose this option if you want to "
                    "install virtual cabinets other than the default ones, or if you want to to it later.";

    // A local window: it does not occupy the stored dialog.
    auto window = mDialogs->createQuestionWindow (text, true);
    if (window == nullptr)
        return -1;
    placeDialog (*window);
    // runBlocking() does not return until the window is answered, so the timer is stopped to keep
    // its ticks from running meanwhile.
    stopTimer();
    const int result = runBlocking (*window);
    // A close may have been requested while the window was open; restarting the timer would then
    // set a closing component ticking again.
    if (! mCloseRequested)
        startTimer (50);
    return result;
}

int MainComponent::runMigrationWindow()
{
    return runStoredDialog (mDialogs->createMigrationWindow());
}

// Unlike the cabinet question, this one goes through the stored dialog, and the timer restarts at
// 100 ms instead of 50.
int MainComponent::showStoreUpgradeNotice()
{
    QuestionText text;
    text.windowTitle = text.title = "La Vendory is evolving!";
    text.message = "To give you access to a better user experience and new funtionnalities, we improved La Vendory. "
                   "This version requires to update Brevion Remote, please proceed by clicking on the \"Update\" "
                   "button.";
    text.leftButton = "Cancel";
    text.rightButton = "Update";
    stopTimer();
    const int result = runStoredDialog (mDialogs->createQuestionWindow (text, false));
    if (! mCloseRequested)
        startTimer (100);
    return result;
}

// The page gets the cursor as well, since a child with a cursor of its own does not show its
// parent's. The idle view is left out.
void MainComponent::setPageMouseCursor (const juce::MouseCursor& pageCursor)
{
    setMouseCursor (pageCursor);
    if (mCurrentView != ViewIdle && mCurrentPage != nullptr)
        mCurrentPage->setMouseCursor (pageCursor);
}

// Callers compare the result with AnswerRight, so "Yes" has to stay the right button.
int MainComponent::confirmLogOut()
{
    QuestionText text;
    text.windowTitle = text.title = "Log Out";
    text.message = "Are you sure you want to log out?";
    text.leftButton = "No";
    text.rightButton = "Yes";
    return runStoredDialog (mDialogs->createQuestionWindow (text, false));
}
