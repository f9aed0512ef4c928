// The Lumo simulation page in the states worth looking at, its refusal and
// conversion windows over it, and its cabinet column.

#include "Screens.h"

#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/lumo/LumoMessages.h"
#include "online/OnlineGlobals.h"
#include "ui/lookandfeel/BrevionSlider.h"

#include <cstring>

namespace
{
void setMirror (int entry, int value)
{
    gParameterMirror.set (entry, value, false);
}

// Every section on, push-pull amplifier, guitar EQ.
void allOn (MainTraitement& c)
{
    for (auto [n, v] : std::initializer_list<std::pair<int, int>> {
             { 0, 1 },  { 1, 5 },  { 2, 12 },  { 3, 80 },  { 4, 40 },  { 5, 1 },   { 6, 1 },   { 14, 50 }, { 15, 30 },
             { 16, 0 }, { 17, 1 }, { 18, 0 },  { 19, 24 }, { 20, 18 }, { 21, 20 }, { 22, 26 }, { 23, 14 }, { 24, 80 },
             { 25, 1 }, { 26, 4 }, { 27, 64 }, { 35, 95 }, { 36, 0 },  { 38, 4 },  { 39, 4 },  { 40, 0 } })
        setMirror (n, v);
    for (int i = 0; i < 128; ++i)
        c.setPresetName (i, "PRESET " + juce::String (i + 1));
    c.mDevicePresetSelected = true;
}

// A window drawn centred over the page, as the program's plain windows show.
juce::Image withWindow (juce::Component& page, juce::Component& window)
{
    auto image = page.createComponentSnapshot (page.getLocalBounds());
    const auto over = window.createComponentSnapshot (window.getLocalBounds());
    juce::Graphics g (image);
    g.drawImageAt (over, (image.getWidth() - over.getWidth()) / 2, (image.getHeight() - over.getHeight()) / 2);
    return image;
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
} // namespace

RX310_SCREEN (lumo)
{
    auto& c = shot.controller();
    struct State
    {
        const char* name;
        std::function<void (MainTraitement&)> setUp;
        std::function<void (LumoComponent&)> after;
    };
    const State states[] = {
        { "nothing-received", [] (MainTraitement&) { gParameterMirror.fill (-1, false); }, nullptr },
        { "all-on-push-pull", [] (MainTraitement& m) { allOn (m); }, nullptr },
        { "all-on-single-ended-bass-eq", [] (MainTraitement& m) { allOn (m), setMirror (1, 2), setMirror (18, 1); },
          nullptr },
        { "kvd", [] (MainTraitement& m) { allOn (m), m.mDeviceType = DeviceTypeKVD; }, nullptr },
        { "all-off",
          [] (MainTraitement& m)
          {
              allOn (m);
              for (int p : { 0, 6, 17, 25 })
                  setMirror (p, 0);
          },
          nullptr },
        { "value-box-mute-silence",
          [] (MainTraitement& m)
          {
              allOn (m);
              setMirror (36, 1);
              m.mCurrentCabinet.location = 2;
              MainTraitement::setSetupValue (5, 1);
              MainTraitement::setSetupValue (0, 200), MainTraitement::setSetupValue (1, 120);
              MainTraitement::setSetupValue (2, 1);
          },
          [] (LumoComponent& page)
          {
              page.timerCallback();
              if (auto* slider = dynamic_cast<BrevionSlider*> (page.getParameterControl (24)))
                  slider->setValueBoxVisible (true);
          } },
        { "save-panel", [] (MainTraitement& m) { allOn (m); },
          [] (LumoComponent& page)
          {
              MainTraitement::getInstance()->mCurrentCabinet.location = 0;
              page.buttonClicked (static_cast<juce::Button*> (page.getChild ("Save Button")));
          } },
    };
    for (const auto& s : states)
    {
        c.mDeviceType = DeviceTypeLumo;
        c.mGUISize = shot.scale();
        gParameterMirror.fill (10, false);
        s.setUp (c);
        auto page = std::make_unique<LumoComponent>();
        if (s.after)
            s.after (*page);
        page->setTopLeftPosition (0, 0);
        shot.save (*page, juce::String ("lumo-") + s.name);
        if (juce::String (s.name) == "all-on-push-pull")
        {
            const auto refusal = *lumo::saveRefusal (1, "Lumo", false);
            juce::AlertWindow message (refusal.title, refusal.message, juce::MessageBoxIconType::NoIcon);
            message.addButton ("OK", 0);
            shot.save (withWindow (*page, message), "lumo-refusal-message");
            const auto question = lumo::conversionQuestion (true);
            juce::AlertWindow ask (question.title, question.message, juce::MessageBoxIconType::NoIcon);
            juce::ToggleButton toggle;
            toggle.setButtonText ("Don't Show again");
            toggle.setSize (200, 24);
            ask.addCustomComponent (&toggle);
            ask.addButton ("Cancel", 0);
            ask.addButton ("Continue", 1);
            shot.save (withWindow (*page, ask), "lumo-conversion-question");
        }
        MainTraitement::setSetupValue (5, -1);
        c.mCurrentCabinet.location = -1;
    }
    gParameterMirror.fill (-1, false);
}

// The column with a device cabinet chosen, then with a search typed.
RX310_SCREEN (lumo - cabinet)
{
    using namespace lumo::cabinet;
    auto& c = shot.controller();
    c.mDeviceType = DeviceTypeLumo;
    c.mGUISize = shot.scale();
    gParameterMirror.fill (10, false);
    LumoCabinetTable cabinets;
    for (int s = 0; s < 4; ++s)
    {
        auto* r = cabinets.data() + cabinetRecordSize * s;
        r[0] = 1;
        const auto name = "Cab " + juce::String (s);
        for (int i = 0; i < name.length(); ++i)
            r[recordNameOffset + i] = (juce::uint8) name[i];
        r[recordLayoutOffset] = 3;
        std::memcpy (r + recordMicNameOffset, "Mic A", 5);
        r[recordMicTypeOffset] = 200;
    }
    c.mLumoCabinetSlots.setShown (cabinets);
    c.mFatCxrLumoSize = 4;
    gFilterThread.setSearchText ({});
    gFilterThread.setDeviceCabinets (cabinets.data(), 4);
    gFilterThread.startFiltering (0);
    for (int i = 0; i < 500 && gFilterThread.mState != 2; ++i)
        pumpFor (10);

    setMirror (6, 1);
    setMirror (parameterSource, 0);
    setMirror (parameterCabinetSlot, 2);
    setMirror (parameterMicrophone, 0);
    auto page = std::make_unique<LumoComponent>();
    auto tick = [&page]
    {
        for (int i = 0; i < 3; ++i)
            page->timerCallback();
    };
    tick();
    shot.save (*page, "lumo-cabinet-device");
    auto& column = *page->getCabinetColumn();
    if (auto* info = dynamic_cast<juce::Button*> (column.getChild ("info Button")))
    {
        c.mCurrentCabinet.description = "A closed back cabinet with two twelve inch speakers, captured with eight "
                                        "microphones.";
        c.mCurrentCabinet.studioName = "Studio Nord";
        column.refresh();
        info->triggerClick();
        pumpFor (20);
        shot.save (*page, "lumo-cabinet-details");
        if (auto* back = dynamic_cast<juce::Button*> (column.getChild ("info back Button")))
            back->triggerClick();
        pumpFor (20);
    }
    {
        CabinetEntry impulse;
        impulse.name = "Room";
        impulse.category = categoryUser;
        impulse.location = AtComputer;
        impulse.file = juce::File ("/tmp/Room.wav");
        c.mCurrentCabinet = impulse;
        column.loadCabinet (impulse);
        pumpFor (sourceSwitchPauseMs + 50);
        shot.save (*page, "lumo-cabinet-impulse");
        CabinetEntry computer;
        computer.name = "Blue 2x12";
        computer.isMakerCabinet = true;
        computer.layoutName = "2x12";
        computer.location = AtComputer;
        c.mCurrentCabinet = computer;
        column.loadCabinet (computer);
        pumpFor (50);
        shot.save (*page, "lumo-cabinet-computer");
    }
    if (auto* search = dynamic_cast<juce::TextEditor*> (page->getCabinetColumn()->getChild ("Search field")))
    {
        search->setText ("Cab", true);
        tick();
        shot.save (*page, "lumo-cabinet-search");
    }
    page.reset();
    gFilterThread.setSearchText ({});
    gParameterMirror.fill (-1, false);
}
