#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The one way a page opens the program's dialog windows. Each call creates
// the window, centres it over the parent (null: the active window), runs it
// and deletes it; the answer comes back as a value. The program uses
// createDialogRunner(); tests use a scripted runner that records the texts
// and answers without showing anything (tests/support/ScriptedDialogs.h).

class KestruneMessageWindow;

namespace dialogs
{
struct MessageAnswer
{
    int result = 0;
    bool dontShowAgain = false;
    int comboSelectedId = 0;
    juce::String editorText;
};

// A message window: a notice, a confirmation, a three-way choice or a small form.
struct MessageRequest
{
    juce::String windowName, title, message;
    juce::Justification justification { juce::Justification::centred };
    // One text: a single button giving 0. Two: left 0, right 1.
    // Three: left 0, middle 2, right 1.
    juce::StringArray buttons { "OK" };
    bool dontShowAgainToggle = false;
    bool hideHelpBar = false;
    // The small form's parts; each is shown only when asked for.
    juce::StringArray comboItems; // ids from 1
    int comboSelectedId = 0;
    bool textEditor = false;
    juce::String editorText;
    juce::String extraLabel;
    // Where the opener places the message and the form's parts (content
    // pixels); empty keeps the window's own place. A form of several parts
    // needs them, as the parts otherwise share one place.
    juce::Rectangle<int> messageBounds, comboBounds, labelBounds, editorBounds, toggleBounds;
    // With a combo box and three buttons: the right button is enabled only
    // while this answers true for the selected id.
    std::function<bool (int comboSelectedId)> rightEnabledFor;
    // Looks at an answer before the window closes with it: a text it returns
    // takes the message's place and the window stays for another answer.
    std::function<juce::String (const MessageAnswer&)> refusalOf;
};

// The message window a request describes, built but not shown (the runner
// shows it; the screens tool draws it).
std::unique_ptr<KestruneMessageWindow> makeMessageWindow (const MessageRequest& request);

// A two-button question: left gives 0, right 1.
struct Question
{
    juce::String windowName, title, message, leftButton, rightButton;
    bool longButtons = false;
};

// A device name that is already in use, or one the device cannot hold.
struct NameClash
{
    juce::String fileName;        // without extension
    juce::StringArray namesInUse; // as the device lists them
    int maximumLength = 58;
    bool forAllButtons = false; // the rename dialog's "for all" answers
    bool nothingHeld = false;   // no character of the file's name would reach the device
    juce::String characters;    // what the name may hold; empty: a memory entry's characters
};

struct NameAnswer
{
    int result = 0;
    juce::String name; // the name typed or accepted
};

// What a chooser of the desktop asks for: a folder, or a file to save into.
struct FileChoice
{
    enum class Kind
    {
        folder,
        fileToSave
    };
    Kind kind = Kind::folder;
    juce::String title;
    juce::File start;
    juce::String patterns; // the files shown, as "*.brp"
    bool warnAboutOverwriting = false;
};

// A window that follows a device operation without blocking its caller.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    virtual void setTitle (const juce::String& text) = 0;
    virtual void setMessage (const juce::String& text) = 0;
    // 0 to 1; the bar shows it at its next repaint.
    virtual void setProgress (double value) = 0;
    // The operation is over: the bar goes, and a button with this text closes
    // the window with 0.
    virtual void finish (const juce::String& buttonText) = 0;
    // Closes the window now with the result (for instance when the device left).
    virtual void close (int result) = 0;
    virtual bool isOpen() const = 0;
};

class DialogRunner
{
public:
    virtual ~DialogRunner() = default;

    // Blocking windows: they return when the user has answered.
    virtual MessageAnswer showMessage (juce::Component* parent, const MessageRequest& request) = 0;
    virtual int askQuestion (juce::Component* parent, const Question& question) = 0;

    // A message whose opener has gone (a page closed by a lost device): a
    // window of its own, whole on the screen and blocking nobody, that stays
    // up whatever page follows until the user closes it.
    virtual void showNotice (const MessageRequest& request) = 0;
    // The same, standing over parent (none: the active window).
    virtual void showNoticeOver (juce::Component* parent, const MessageRequest& request)
    {
        juce::ignoreUnused (parent);
        showNotice (request);
    }

    // Check-internet window, form 0 "contacting" or 1 "no connection".
    // Cancel gives 0; with `finished`, polled on the message thread, the
    // window ends with 1 as soon as it answers true.
    virtual int showCheckInternet (juce::Component* parent, int form, std::function<bool()> finished = {}) = 0;

    // The catalogue's log-in (1 logged in, 0 cancelled) and its wait window
    // (1 catalogue loaded, 0 cancelled).
    virtual int runCatalogueLogin (juce::Component* parent) = 0;
    virtual int runCatalogueWait (juce::Component* parent) = 0;

    // Device names: the rename window (1 yes with the name, 0 no); the rename
    // dialog (0 yes, 1 yes for all, 2 no, 3 no for all; name for 0 and 1);
    // the replace dialog for an existing preset file (1 replace, 2 rename to
    // the name, 3 nothing; plus 10 with "Apply to all").
    virtual NameAnswer askDeviceName (juce::Component* parent, const NameClash& clash) = 0;
    virtual NameAnswer askRename (juce::Component* parent, const NameClash& clash) = 0;
    virtual NameAnswer askReplace (juce::Component* parent, const juce::File& existingFile) = 0;

    // The desktop's own chooser (an outside program such as zenity or kdialog
    // where one is installed, JUCE's own window otherwise): the folder or file
    // chosen, none when cancelled. A close, an Exit or a lost device ends it
    // as cancelled, and the outside program ends with it.
    virtual juce::File chooseFile (juce::Component* parent, const FileChoice& choice) = 0;

    // A progress window shown without blocking. `cancellable` adds a Cancel
    // button giving 0. onEnd runs on the message thread once the window has
    // ended, unless the returned handle was deleted first. A window asked for
    // while another progress window is open waits until that one has ended.
    virtual std::unique_ptr<ProgressWindow> openProgress (juce::Component* parent, const juce::String& title,
                                                          const juce::String& message, bool cancellable,
                                                          std::function<void (int)> onEnd) = 0;
};

// The program's windows.
std::unique_ptr<DialogRunner> createDialogRunner();

// The runner every page uses (message thread only). A test puts its scripted
// runner in with setRunner and takes it out again with nullptr.
DialogRunner& runner();
void setRunner (DialogRunner* scripted);

// Whether choosers may be the desktop's own (the default); off, JUCE's own
// window is shown wherever the desktop has one (tests that look at it).
void setDesktopChoosers (bool allowed);

// Where the frame's links go: the shell hands its launcher over; until then
// they open in the default browser.
using LinkOpener = std::function<void (const juce::URL&)>;
void setLinkOpener (LinkOpener opener);
void openLink (const juce::URL& url);
} // namespace dialogs
