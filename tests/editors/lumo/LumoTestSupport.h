#pragma once

#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/lumo/LumoWindows.h"
#include "support/ControllerFixture.h"
#include "support/MenuScenes.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"

#include <functional>
#include <vector>

namespace lumotest
{
using Bytes = std::vector<int>;

// Whether a label draws its text whole: on one line, condensed at most as
// far as it allows (the toolkit's 0.7 when it names none), never cut short.
inline bool showsWhole (const juce::Label& label)
{
    const auto room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    const auto least = label.getMinimumHorizontalScale() > 0.0f ? label.getMinimumHorizontalScale()
                                                                : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    return label.getFont().getStringWidthFloat (label.getText()) * least < room;
}

// The program's dialogs scripted, with something done while a message is up
// (the page deleted, say), noting whether the page's modal scope was open.
struct ActDuringMessage : rx310test::ScriptedDialogs
{
    std::function<void()> during;
    bool scopeOpen = false;
    dialogs::MessageAnswer showMessage (juce::Component* parent, const dialogs::MessageRequest& r) override
    {
        scopeOpen = PageModalScope::isActive();
        if (during)
            during();
        return ScriptedDialogs::showMessage (parent, r);
    }
};

// Parameter reports {1, p, v} the device received since its last clear.
inline std::vector<Bytes> sentParameters (const rx310test::SimulatedDevice& device)
{
    std::vector<Bytes> out;
    for (const auto& r : device.received())
        if (r[0] == 1)
            out.push_back ({ 1, r[1], r[2] });
    return out;
}

// Waits (bounded) until the device has received the report.
inline bool waitSent (const rx310test::SimulatedDevice& device, const Bytes& report)
{
    return rx310test::pumpUntil (
        [&]
        {
            for (const auto& r : sentParameters (device))
                if (r == report)
                    return true;
            return false;
        },
        5000);
}

// A preset or cabinet box's popup driven as a user would: the box opened, the
// pointer on top row `topRow` until its sub-menu opens, then row by row
// through `rows` (each one's sub-menu opened), and a click on the last.
// False when a window or row is missing.
bool chooseInPopup (menuscene::ScriptedEnvironment& env, juce::ComboBox& box, std::vector<int> rows);
// The same with the keys alone: Down to top row `topRow`, Right into its
// sub-menu (its first row lit), Down `downs` times, then Return.
bool chooseInPopupWithKeys (juce::ComboBox& box, int topRow, int downs);

// A simulation preset file made from the golden one, naming `cabinet` with
// cabinet source `source`, written into folder as name + ".brp".
juce::File writeSimulationPreset (const juce::File& folder, const juce::String& name, const juce::String& cabinet,
                                  int source);

// A send thread that never sends: the test takes what the page deposited.
class Mailbox : public USBThread
{
public:
    ~Mailbox() override { stopThread (1000); }
    void run() override
    {
        while (! threadShouldExit())
            wait (20);
    }
    // Each message as its bytes, then each parameter as {1, index, value}.
    std::vector<Bytes> drain();
};

class IdleReceiver : public USBThreadR
{
public:
    ~IdleReceiver() override { stopThread (1000); }
    void run() override
    {
        while (! threadShouldExit())
            wait (20);
    }
};

// Windows that answer from a script and record what they were asked.
class ScriptedWindows : public LumoWindows
{
public:
    juce::StringArray log;
    juce::StringArray messages; // the texts of the messages shown, in order
    int conversionAnswer = 1, loginAnswer = 0, waitAnswer = 0, upgradeAnswer = 0;
    bool tickDontShowAgain = false, online = true;
    std::function<void()> duringQuestion; // runs inside a window, as a nested loop would

    void showMessage (juce::Component&, const lumo::PageMessage& t) override
    {
        log.add ("message " + t.title);
        messages.add (t.message);
    }
    int askConversion (juce::Component&, const lumo::PageMessage& t, bool& dontShowAgain) override
    {
        log.add ("question " + t.title);
        if (duringQuestion)
            duringQuestion();
        dontShowAgain = tickDontShowAgain;
        return conversionAnswer;
    }
    int runStoreLogin (juce::Component&) override
    {
        log.add ("login");
        if (duringQuestion)
            duringQuestion();
        return loginAnswer;
    }
    void closeStoreLogin() override {}
    int runCatalogueWait (juce::Component&) override
    {
        log.add ("wait");
        return waitAnswer;
    }
    int showStoreUpgradeNotice (juce::Component&) override
    {
        log.add ("upgrade");
        return upgradeAnswer;
    }
    bool checkOnlineAccess (juce::Component&) override { return online; }
    void startConnectThread (juce::Component&, int id) override { log.add ("connect " + juce::String (id)); }
    void setVendoryMode (bool on) override { log.add (on ? "store on" : "store off"); }
    void showTransparentTopComponent (juce::Component&) override { log.add ("cover"); }
    std::unique_ptr<juce::Component> createSavePanel() override
    {
        log.add ("save panel");
        return std::make_unique<juce::Component> ("SavePresetComp");
    }
};

// A controller with a Lumo selected, every parameter at 10 unless set, link
// threads that hold what the page deposits and scripted windows.
class PageFixture : public rx310test::ControllerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void setMirror (int entry, int value) { gParameterMirror.set (entry, value, false); }
    // A value the device reports: written with its changed flag.
    void deviceSets (int entry, int value) { gParameterMirror.set (entry, value, true); }
    std::unique_ptr<LumoComponent> makePage();
    Mailbox& mailbox();

    MainTraitement* c = nullptr;
    ScriptedWindows* windows = nullptr;
};

using rx310test::ScopedScriptedDialogs;
} // namespace lumotest
