#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"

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

// The program's windows. The name-clash and welcome windows are plain ones
// of this file until the program's dialog windows take their place.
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
        juce::AlertWindow window ("Preset file exists",
                                  "There is already a file named \"" + existing.getFileName()
                                      + "\" in your folder. What do you want to do?",
                                  juce::MessageBoxIconType::NoIcon);
        window.addTextEditor ("name", existing.getFileNameWithoutExtension(), "New name:");
        juce::ToggleButton applyToAll ("Apply to all");
        applyToAll.setSize (200, 24);
        applyToAll.setName ({}); // the window would caption it with its name
        window.addCustomComponent (&applyToAll);
        window.addButton ("Replace it", 1);
        window.addButton ("Rename it", 2);
        window.addButton ("Do Nothing", 3, juce::KeyPress (juce::KeyPress::escapeKey));
        const int result = window.runModalLoop();
        ReplaceAnswer answer;
        if (result >= 1 && result <= 3)
            answer.result = result + (applyToAll.getToggleState() ? 10 : 0);
        answer.newName = window.getTextEditorContents ("name");
        window.removeCustomComponent (0);
        return answer;
    }

    void showWelcome (std::function<void (bool)> onClosed) override
    {
        closeWelcome();
        auto window = std::make_unique<juce::AlertWindow> (welcomeTitle, welcomeMessage,
                                                           juce::MessageBoxIconType::NoIcon);
        mToggle = std::make_unique<juce::ToggleButton> ("Don't Show again");
        mToggle->setSize (200, 24);
        mToggle->setName ({});
        window->addCustomComponent (mToggle.get());
        window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
        window->centreAroundComponent (nullptr, window->getWidth(), window->getHeight());
        window->setVisible (true);
        juce::Component::SafePointer<juce::Component> shown (window.get());
        juce::Component::SafePointer<juce::ToggleButton> toggle (mToggle.get());
        // Modal callbacks arrive later, from the message loop: the window
        // (and with it this object) may be gone by then.
        std::weak_ptr<WindowPresetPrompts> self = weak_from_this();
        window->enterModalState (true, juce::ModalCallbackFunction::create ([shown, toggle, onClosed, self] (int) {
                                     const bool ticked = toggle != nullptr && toggle->getToggleState();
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

    void closeWelcome() override
    {
        if (mWelcome != nullptr)
            mWelcome->removeCustomComponent (0);
        mWelcome.reset();
        mToggle.reset();
    }

private:
    std::unique_ptr<juce::AlertWindow> mWelcome;
    std::unique_ptr<juce::ToggleButton> mToggle;
};
} // namespace

std::shared_ptr<PresetPrompts> createWindowPresetPrompts() { return std::make_shared<WindowPresetPrompts>(); }
