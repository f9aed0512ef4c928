/*
 * Supplies the shell's dialogs in a bare form, all drawn by one window class with a heading, a
 * message and a row of buttons. The index of the pressed button becomes the modal result, which
 * runModal returns to the shell. The dialogs make no online request: the access check answers no
 * and the connect request does nothing. Web pages and files go to the operating system through a
 * separate launcher.
 */
#include "app/ShellCodes.h"
#include "app/ShellDialogs.h"

#include "app/ControllerAccess.h"
#include "controller/MainTraitement.h"

namespace
{
// A window with a title, a message and a row of buttons; each button ends the
// modal state with its result.
class PlainDialogWindow : public juce::Component
{
public:
    PlainDialogWindow (const juce::String& title, const juce::String& message, const juce::StringArray& buttons)
        : juce::Component (title)
    {
        mTitle.setText (title, juce::dontSendNotification);
        mTitle.setFont (juce::Font (20.0f, juce::Font::bold));
        mTitle.setJustificationType (juce::Justification::centred);
        mMessage.setText (message, juce::dontSendNotification);
        mMessage.setJustificationType (juce::Justification::centred);
        for (auto* label : { &mTitle, &mMessage })
        {
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            addAndMakeVisible (*label);
        }
        // Results count from the left: of two buttons, the left one ends with 0 and the right one
        // with 1, and a lone button ends with 0.
        for (int i = 0; i < buttons.size(); ++i)
        {
            auto* button = mButtons.add (new juce::TextButton (buttons[i]));
            // The window owns its buttons, so this stays valid for as long as a button can be
            // clicked.
            button->onClick = [this, i] { exitModalState (i); };
            addAndMakeVisible (button);
        }
        // Last, because setSize runs resized at once, which lays out the labels and buttons added
        // above.
        setSize (520, 240);
    }

    void setMessage (const juce::String& text) { mMessage.setText (text, juce::dontSendNotification); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff24262b));
        g.setColour (juce::Colour (0xff411385));
        g.drawRect (getLocalBounds(), 2);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (16);
        mTitle.setBounds (area.removeFromTop (32));
        auto row = area.removeFromBottom (32);
        mMessage.setBounds (area.reduced (0, 8));
        const int width = 150;
        // Each button has a slot of 160 pixels, 150 for itself and 5 of gap on either side. Two
        // buttons take 320 of the 488 left by the margins and start at x = 100; three still fit,
        // four would run past the edges.
        row = row.withSizeKeepingCentre (mButtons.size() * (width + 10), 32);
        for (auto* button : mButtons)
            button->setBounds (row.removeFromLeft (width + 10).reduced (5, 0));
    }

private:
    juce::Label mTitle, mMessage;
    juce::OwnedArray<juce::TextButton> mButtons;
};

// Wording for an update kind; an unlisted kind reads as no update.
const char* updateWindowText (int kind)
{
    switch (kind)
    {
    case UpdateAppToDownload: return "An application update is available.";
    case UpdateAppDownloaded: return "An application update has been downloaded.";
    case UpdateFirmwareToDownload: return "A firmware update is available.";
    case UpdateFirmwareOnComputer: return "A firmware file for your device is on this computer.";
    case UpdateFirmwareRequired: return "This version of the application needs a newer firmware.";
    default: return "No update available.";
    }
}

class PlainDialogs : public ShellDialogs
{
public:
    std::unique_ptr<juce::Component> createUpdateWindow (int kind, bool) override
    {
        // The startup toggle flag is ignored: this window has no toggle.
        return std::make_unique<PlainDialogWindow> ("Update", updateWindowText (kind), juce::StringArray ("Close"));
    }

    std::unique_ptr<juce::Component> createCheckInternetWindow (int mode) override
    {
        // Any mode but contacting shows the no-connection text. The lone Cancel button ends with 0
        // in both.
        return std::make_unique<PlainDialogWindow> (
            "Check Internet Settings",
            mode == CheckInternetContacting ? "Contacting Internet server..." : "No connection to the Internet server.",
            juce::StringArray ("Cancel"));
    }

    std::unique_ptr<juce::Component> createNumberedWindow (MainComponent&, int windowNumber) override
    {
        switch (windowNumber)
        {
        case WindowNoConnection: return createCheckInternetWindow (CheckInternetNoConnection);
        case WindowConnectionError:
            return std::make_unique<PlainDialogWindow> (
                "Internet Connection Error", "The Kestrune website is not available now.", juce::StringArray ("Close"));
        case WindowFactoryResetIntro:
            return std::make_unique<PlainDialogWindow> ("Factory Reset", "", juce::StringArray ("Cancel"));
        case WindowAbout:
            return std::make_unique<PlainDialogWindow> ("About", "Brevion Remote RX310 v" + gAppVersionString,
                                                        juce::StringArray ("OK"));
        case WindowHotkeys: return std::make_unique<PlainDialogWindow> ("HotKeys", "", juce::StringArray ("OK"));
        // Numbers without a window here give null, so a caller has to test the result.
        default: return nullptr;
        }
    }

    std::unique_ptr<juce::Component> createQuestionWindow (const QuestionText& text, bool) override
    {
        // Only the title, the message and the two button texts are used; windowTitle and
        // messageDownToButtons have no effect in this form.
        return std::make_unique<PlainDialogWindow> (text.title, text.message,
                                                    juce::StringArray (text.leftButton, text.rightButton));
    }

    std::unique_ptr<juce::Component> createMigrationWindow() override
    {
        return std::make_unique<PlainDialogWindow> ("Firmware update",
                                                    "You need to update your firmware to use this Remote version...",
                                                    juce::StringArray ("Close"));
    }

    std::unique_ptr<juce::Component> createSignInWindow() override
    {
        return std::make_unique<PlainDialogWindow> ("Sign In", "", juce::StringArray ("Close"));
    }

    // Blocks in a nested message loop until the window's modal state ends.
    int runModal (juce::Component& window) override { return window.runModalLoop(); }

    void setMessageText (juce::Component& window, const juce::String& text) override
    {
        // A window of another class is left unchanged.
        if (auto* plain = dynamic_cast<PlainDialogWindow*> (&window))
            plain->setMessage (text);
    }

    // The result is not read: an offer counts as declined however its window was closed.
    void windowEnded (MainComponent&, int windowNumber, int) override
    {
        // The offer was seen: it is not made again in this run.
        if (windowNumber == WindowAppToDownload || windowNumber == WindowAppDownloaded)
            ControllerAccess::declineApplicationItem();
        else if (windowNumber == WindowFirmwareToDownload || windowNumber == WindowFirmwareOnComputer)
            ControllerAccess::declineFirmwareItem();
    }

    bool checkOnlineAccess (MainComponent&) override { return false; }
    void startConnectThread (MainComponent&, int) override {}
};

class SystemLauncher : public ShellLauncher
{
public:
    bool openURL (const juce::URL& url) override { return url.launchInDefaultBrowser(); }
    // A missing path or a folder is refused before anything is started.
    bool openFile (const juce::File& file) override { return file.existsAsFile() && file.startAsProcess(); }
};
} // namespace

std::unique_ptr<ShellDialogs> createPlainDialogs()
{
    return std::make_unique<PlainDialogs>();
}

std::unique_ptr<ShellLauncher> createSystemLauncher()
{
    return std::make_unique<SystemLauncher>();
}
