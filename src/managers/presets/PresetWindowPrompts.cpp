#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"

namespace
{
inline const char* const welcomeTitle = "Welcome to the Preset Manager!";
inline const char* const welcomeMessage =
    "The local list (on the left) shows the Brevion preset files on your computer.\n\n\t\t\tThe Brevion list (on "
    "the right) shows the presets on your Brevion device. \n\n\t\t\tTo load computer presets into your Brevion "
    "device, drag them from the local list and drop them on the Brevion list. \t\t\tThis will replace the selected "
    "presets on the Brevion. \n\n\t\t\tYou can also drag your device presets to your computer for back up or to use "
    "them on other Brevion devices.";

int runAlert (const juce::String& title, const juce::String& message, int buttonSet)
{
    BrevionAlertWindow window (title, message, buttonSet);
    if (auto* top = juce::TopLevelWindow::getActiveTopLevelWindow())
        window.setCentrePosition (top->getScreenBounds().getCentre());
    else
        window.centreWithSize (window.getWidth(), window.getHeight());
    window.setVisible (true);
    return window.runModalLoop();
}

// The program's windows: its replace dialog and message window.
class WindowPresetPrompts final : public PresetPrompts, public std::enable_shared_from_this<WindowPresetPrompts>
{
public:
    ~WindowPresetPrompts() override { closeWelcome(); }

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        return runAlert (title, message, 1) == 0;
    }

    void refuse (const juce::String& title, const juce::String& message) override { runAlert (title, message, 0); }

    void tell (const juce::String& title, const juce::String& message) override { runAlert (title, message, 0); }

    ReplaceAnswer askReplace (const juce::File& existing) override
    {
        const auto answer = dialogs::runner().askReplace (nullptr, existing);
        return { answer.result, answer.name };
    }

    void showWelcome (std::function<void (bool)> onClosed) override
    {
        closeWelcome();
        auto window = std::make_unique<KestruneMessageWindow> ("Preset Manager", welcomeTitle, welcomeMessage,
                                                               juce::Justification::topLeft);
        window->addOkButton ("OK");
        window->addDontShowAgainToggle();
        window->centreAroundComponent (nullptr, window->getWidth(), window->getHeight());
        window->setVisible (true);
        juce::Component::SafePointer<KestruneMessageWindow> shown (window.get());
        // Modal callbacks arrive later, from the message loop: the window
        // (and with it this object) may be gone by then.
        std::weak_ptr<WindowPresetPrompts> self = weak_from_this();
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [shown, onClosed, self] (int)
                                     {
                                         const bool ticked = shown != nullptr && shown->mDontShowAgainToggle != nullptr
                                                             && shown->mDontShowAgainToggle->getToggleState();
                                         if (shown != nullptr)
                                             shown->setVisible (false);
                                         if (onClosed)
                                             onClosed (ticked);
                                         if (auto owner = self.lock(); owner != nullptr && shown != nullptr)
                                             owner->closeWelcome();
                                     }),
                                 false);
        mWelcome = std::move (window);
    }

    void closeWelcome() override { mWelcome.reset(); }

private:
    std::unique_ptr<KestruneMessageWindow> mWelcome;
};
} // namespace

std::shared_ptr<PresetPrompts> createWindowPresetPrompts()
{
    return std::make_shared<WindowPresetPrompts>();
}
