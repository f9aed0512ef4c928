#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPlanners.h"
#include "managers/memory/MemoryPrompts.h"

#include "ui/lookandfeel/BrevionAlertWindow.h"

namespace
{
inline const char* const welcomeTitle = "Welcome to the Memory Manager!";
inline const char* const welcomeMessage =
    "The local list (on the left) shows the Kestrune cabinets and user files on your computer.\n\n\t\t\t\tThe "
    "Brevion list (on the right) shows the Kestrune cabinets and user files on your Brevion device. \n\n\t\t\t\tTo "
    "load your cabinets or user files into your Brevion device, drag them from the local list and drop them on the "
    "Brevion list. \t\t\t\tIf no slot is available, you need to first remove some cabinets or user files from your "
    "device. \n\n\t\t\t\tThe removed cabinets will remain available on your hard drive and online.";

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

// The program's windows. The rename and welcome windows are plain ones of
// this file until the program's dialog windows take their place.
class WindowMemoryPrompts final : public MemoryPrompts, public std::enable_shared_from_this<WindowMemoryPrompts>
{
public:
    ~WindowMemoryPrompts() override { closeWelcome(); }

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        return runAlert (title, message, 1) == 0;
    }
    void refuse (const juce::String& title, const juce::String& message) override { runAlert (title, message, 0); }
    void tell (const juce::String& title, const juce::String& message) override { runAlert (title, message, 0); }

    RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, bool forAll) override
    {
        juce::AlertWindow window ("Rename", "To proceed, the file \"" + fileName + "\" needs to be renamed.",
                                  juce::MessageBoxIconType::NoIcon);
        window.addTextEditor ("name", memmgr::makeUniqueName (fileName, inUse), "New name:");
        if (forAll)
        {
            window.addButton ("Yes", 10);
            window.addButton ("Yes for all", 11);
            window.addButton ("No", 12, juce::KeyPress (juce::KeyPress::escapeKey));
            window.addButton ("No for all", 13);
        }
        else
        {
            window.addButton ("Yes", 1);
            window.addButton ("No", 2, juce::KeyPress (juce::KeyPress::escapeKey));
        }
        const int result = window.runModalLoop();
        RenameAnswer answer;
        answer.newName = memmgr::getDeviceSafeName (window.getTextEditorContents ("name")).trimEnd();
        const bool nameTaken = answer.newName.isEmpty() || inUse.contains (answer.newName);
        if (forAll)
            answer.result = result >= 10 ? result - 10 : -1;
        else
            answer.result = result == 1 ? 1 : 0;
        // A name still in use (or none) is not a "Yes".
        if (nameTaken && (forAll ? answer.result <= 1 : answer.result == 1))
            answer.result = forAll ? 2 : 0;
        return answer;
    }

    void showWelcome (std::function<void (bool)> onClosed) override
    {
        closeWelcome();
        auto window =
            std::make_unique<juce::AlertWindow> (welcomeTitle, welcomeMessage, juce::MessageBoxIconType::NoIcon);
        mToggle = std::make_unique<juce::ToggleButton> ("Don't Show again");
        mToggle->setSize (200, 24);
        mToggle->setName ({});
        window->addCustomComponent (mToggle.get());
        window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
        window->centreAroundComponent (nullptr, window->getWidth(), window->getHeight());
        window->setVisible (true);
        juce::Component::SafePointer<juce::Component> shown (window.get());
        juce::Component::SafePointer<juce::ToggleButton> toggle (mToggle.get());
        // The callback comes later from the message loop; this object may be gone.
        std::weak_ptr<WindowMemoryPrompts> self = weak_from_this();
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [shown, toggle, onClosed, self] (int)
                                     {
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

std::shared_ptr<MemoryPrompts> createWindowMemoryPrompts()
{
    return std::make_shared<WindowMemoryPrompts>();
}
