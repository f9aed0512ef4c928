#pragma once

#include "dialogs/DialogRunner.h"
#include "editors/lumo/LumoArcadeSave.h"
#include "editors/lumo/LumoMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
// The arcade save dialog's window: the offered slots, the name, three buttons.
dialogs::MessageRequest arcadeSaveRequest (const ArcadeSaveOffer& offer);
// The conversion question: "Cancel", "Continue" and the "Don't Show again"
// toggle under the message, clear of the buttons.
dialogs::MessageRequest conversionRequest (const PageMessage& question);
} // namespace lumo

// Every window a Lumo page opens, and the controller's store switch, behind
// one small interface: the program gets its dialog windows (dialogs::runner),
// tests script the results and record the texts. The calls that return a result run a nested
// loop; the runner of each holds the page meanwhile, and the page checks it
// still exists afterwards.
class LumoWindows
{
public:
    virtual ~LumoWindows() = default;

    // A message with one "OK" button, shown without blocking the caller (it
    // opens once the caller has returned, while the page still exists).
    virtual void showMessage (juce::Component& page, const lumo::PageMessage& text) = 0;
    // "Cancel" (0) or "Continue" (1), with a "Don't Show again" toggle.
    virtual int askConversion (juce::Component& page, const lumo::PageMessage& text, bool& dontShowAgain) = 0;
    // The store's log-in window (1 signed in, 0 cancelled) and catalogue wait
    // window (1 lists read, 0 cancelled).
    virtual int runStoreLogin (juce::Component& page) = 0;
    virtual void closeStoreLogin() = 0;
    // The account check's answer while the log-in window may be open: accepted
    // closes it with 1, refused shows "Wrong E-mail or password info".
    virtual void storeLoginAnswered (bool accepted) { juce::ignoreUnused (accepted); }
    virtual int runCatalogueWait (juce::Component& page) = 0;
    // The upgrade notice; 1 when the user asks for the update.
    virtual int showStoreUpgradeNotice (juce::Component& page) = 0;
    virtual bool checkOnlineAccess (juce::Component& page) = 0;
    virtual void startConnectThread (juce::Component& page, int requestId) = 0;
    virtual void setVendoryMode (bool on) = 0;
    // The wait cover over the whole window until the next page.
    virtual void showTransparentTopComponent (juce::Component& page) = 0;
    // The save panel the page places as its child.
    virtual std::unique_ptr<juce::Component> createSavePanel() = 0;
    // The arcade page's save dialog (a nested loop): slot box, "Rename:" field
    // and "Cancel", "Save to computer", "OK"; OK only while a slot is selected.
    virtual lumo::ArcadeSaveAnswer runArcadeSave (juce::Component& page, const lumo::ArcadeSaveOffer& offer);
    // "save the preset as": the chosen file, asking before overwriting; a
    // non-existent file (none) when cancelled.
    virtual juce::File chooseSaveFile (juce::Component& page, const juce::File& initial);
};

// The windows every Lumo page uses; the program's dialog windows unless replaced.
LumoWindows& getLumoWindows();
// Replaces them (tests, the shell); null restores the program's ones.
void setLumoWindows (std::unique_ptr<LumoWindows> windows);
