#include "editors/lumo/LumoWindows.h"

#include "controller/MainTraitement.h"
#include "online/OnlineGlobals.h"

// The arcade page's windows as plain JUCE windows, for any seam that does not
// bring its own.
namespace
{
// Ends the window's loop with 0 (Cancel) once the device is lost or the
// program quits, so the page never waits on a window for a device that is gone.
struct EndOnLoss : juce::Timer
{
    explicit EndOnLoss (juce::Component& w) : window (w) { startTimer (100); }
    ~EndOnLoss() override { stopTimer(); }
    void timerCallback() override
    {
        auto* c = MainTraitement::getInstance();
        if (gApplicationQuitting || c == nullptr || c->mDeviceLost)
            window.exitModalState (0);
    }
    juce::Component& window;
};
} // namespace

lumo::ArcadeSaveAnswer LumoWindows::runArcadeSave (juce::Component& page, const lumo::ArcadeSaveOffer& offer)
{
    juce::AlertWindow window ("Save Preset", "Select preset slot to replace :", juce::MessageBoxIconType::NoIcon,
                              &page);
    window.addComboBox ("device preset list", offer.slotTexts);
    auto* box = window.getComboBoxComponent ("device preset list");
    box->setSelectedId (offer.selectedId, juce::dontSendNotification);
    window.addTextEditor ("new preset name", offer.proposedName, "Rename:");
    window.addButton ("Cancel", 0);
    window.addButton ("Save to computer", 2);
    window.addButton ("OK", 1);
    juce::Button* ok = nullptr;
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "OK")
            ok = b;
    const auto enableOk = [box, ok]
    {
        if (ok != nullptr)
            ok->setEnabled (lumo::arcadeSaveSlotValid (box->getSelectedId()));
    };
    box->onChange = enableOk;
    enableOk();
    EndOnLoss watch (window);
    lumo::ArcadeSaveAnswer answer;
    answer.result = window.runModalLoop();
    answer.selectedId = box->getSelectedId();
    answer.name = window.getTextEditorContents ("new preset name");
    return answer;
}

juce::File LumoWindows::chooseSaveFile (juce::Component&, const juce::File& initial)
{
    juce::FileChooser chooser ("save the preset as", initial, "*.brp", true);
    if (! chooser.browseForFileToSave (true))
        return {};
    return chooser.getResult();
}
