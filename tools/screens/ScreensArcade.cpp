// The Lumo arcade page: the rack over its room, each fly case page, the
// cabinet carousel with and without results, the meters and the windows.

#include "Screens.h"

#include "controller/MainTraitement.h"
#include "dialogs/KestruneMessageWindow.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoArcadeSave.h"
#include "editors/lumo/LumoMessages.h"
#include "editors/lumo/LumoWindows.h"
#include "model/CabinetInfo.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"
#include "resources/EmbeddedResources.h"

#include <cstring>

using screens::pumpFor;
using screens::setMirror;
using screens::withWindow;

namespace
{
// Six device cabinets with microphones, filtered once.
void deviceCabinets (MainTraitement& c, int count)
{
    using namespace lumo::cabinet;
    LumoCabinetTable cabinets;
    for (int s = 0; s < count; ++s)
    {
        // Each cabinet owns one fixed-size record in the flat table, so the offsets below count
        // from the start of its own record.
        auto* r = cabinets.data() + cabinetRecordSize * s;
        r[0] = 1;
        const auto name = "Cab " + juce::String (s + 1);
        for (int i = 0; i < name.length(); ++i)
            r[recordNameOffset + i] = (juce::uint8) name[i];
        // Layouts run through 0 to 4 and start over, instruments alternate: the sixth cabinet (s =
        // 5) gets layout 0 and instrument 1.
        r[recordLayoutOffset] = (juce::uint8) (s % 5);
        r[recordInstrumentOffset] = (juce::uint8) (s % 2);
        for (int m = 0; m < 4; ++m)
        {
            const auto mic = "Mic " + juce::String::charToString ((juce::juce_wchar) ('A' + m));
            std::memcpy (r + recordMicNameOffset + m * micNameLength, mic.toRawUTF8(), (size_t) mic.length());
            r[recordMicTypeOffset + m] = (juce::uint8) m;
        }
    }
    screens::showDeviceCabinets (c, cabinets, count);
}

// Puts the mirror and the preset names into the state the rack picture shows. Entry 13 is
// zero-based, so its 1 means microphone B, where stepMicrophones starts counting. Entries 26 and
// 36 are changed by some states and put back after each one.
void rackValues (MainTraitement& c)
{
    for (auto [n, v] : std::initializer_list<std::pair<int, int>> { { 7, 0 },
                                                                    { 8, 2 },
                                                                    { 13, 1 },
                                                                    { 26, 3 },
                                                                    { 29, 18 },
                                                                    { 30, 30 },
                                                                    { 31, 12 },
                                                                    { 32, 28 },
                                                                    { 33, 70 },
                                                                    { 35, 90 },
                                                                    { 36, 0 },
                                                                    { 38, 4 },
                                                                    { 39, 4 },
                                                                    { 40, 0 } })
        setMirror (n, v);
    for (int i = 0; i < 128; ++i)
        c.setPresetName (i, "PRESET " + juce::String (i + 1));
    c.setDevicePresetSelected (true);
    c.setPresetArcade (4, 1);
}

// Brings a page to rest before it is drawn. The filter pass gets at most 300 turns of 10 ms, about
// three seconds; then the ticks are run by hand and the animations are ended. States that change
// the mirror or the setup values after the page has opened call it again, since the ticks are what
// make the page read them.
void settle (LumoArcadeComponent& page)
{
    // The pass the page starts when it opens ends before its ticks: its wait
    // icon and list would otherwise show whichever the race left.
    for (int i = 0; i < 300 && onlineThreads().filter.mState == 1; ++i)
        pumpFor (10);
    pumpFor (20); // the pass's news reaches the page
    // No device here: the page's tick runs as if one were connected.
    MainTraitement::getInstance()->setDeviceLost (false);
    gApplicationQuitting = false;
    for (int i = 0; i < 4; ++i)
        page.timerCallback();
    page.finishAnimations();
}

// The microphones' fly case after `steps` steps down from microphone B of
// four; the mirror takes each choice as the link would send it.
void stepMicrophones (LumoArcadeComponent& page, int steps)
{
    page.setFlyCasePage (4, false);
    page.finishAnimations();
    auto* box = static_cast<juce::ComboBox*> (page.getParameterControl (13));
    for (int i = 0; i < steps; ++i)
    {
        page.buttonClicked (static_cast<juce::Button*> (page.getChild ("Fly case down button")));
        // The box's ids start at 1 and the mirror's values at 0, so id 3 is written as 2. Without
        // this write the next step would start from the old microphone. From B of four, three
        // steps go to C, to D and then past the last.
        setMirror (13, box->getSelectedId() - 1);
        pumpFor (30);
        page.finishAnimations();
    }
}
} // namespace

RX310_SCREEN (arcade)
{
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setDeviceLost (false);
    c.setGuiSize (shot.scale());
    // The common value goes in first, as rackValues overwrites only its own entries; the other way
    // round its values would be lost.
    gParameterMirror.fill (10, false);
    rackValues (c);
    deviceCabinets (c, 6);
    struct State
    {
        const char* name;
        std::function<void (LumoArcadeComponent&)> show;
    };
    // Each state runs on a fresh page that has already settled, and its name ends the picture's
    // file name. What a state changes outside the page outlives it, so the loop below puts shared
    // values back before the next one. The order matters for the last state, whose table edit is
    // not undone.
    const State states[] = {
        { "rack", [] (LumoArcadeComponent&) {} },
        { "names",
          [] (LumoArcadeComponent& page)
          {
              for (auto* child : page.getChildren())
                  if (child->getName().isEmpty() && dynamic_cast<juce::Label*> (child) != nullptr)
                      child->setVisible (true);
          } },
        { "rooms", [] (LumoArcadeComponent& page) { page.setFlyCasePage (1, false); } },
        // The longest room names under CHANGE ROOM.
        { "room-basement",
          [] (LumoArcadeComponent& page)
          {
              gParameterMirror.set (26, 2, true);
              settle (page);
          } },
        { "room-cathedral",
          [] (LumoArcadeComponent& page)
          {
              gParameterMirror.set (26, 7, true);
              settle (page);
          } },
        { "cabinets", [] (LumoArcadeComponent& page) { page.setFlyCasePage (2, false); } },
        { "information",
          [] (LumoArcadeComponent& page)
          {
              // The cabinet page is opened first, as the information button pressed next belongs
              // to it.
              page.setFlyCasePage (2, false);
              page.buttonClicked (static_cast<juce::Button*> (page.getChild ("Flycase Info Button 2")));
          } },
        { "microphones", [] (LumoArcadeComponent& page) { page.setFlyCasePage (4, false); } },
        { "microphone-past-last", [] (LumoArcadeComponent& page) { stepMicrophones (page, 3); } },
        { "muted-clip",
          [] (LumoArcadeComponent& page)
          {
              gParameterMirror.set (36, 1, true);
              MainTraitement::setSetupValue (0, 230), MainTraitement::setSetupValue (1, 250);
              MainTraitement::setSetupValue (2, 1), MainTraitement::setSetupValue (3, 1);
              settle (page);
          } },
        { "computer-cabinet",
          [] (LumoArcadeComponent& page)
          {
              MainTraitement::getInstance()->editCurrentCabinet (
                  [] (CabinetEntry& cur)
                  {
                      cur.name = "Blue 2x12";
                      cur.location = 1;
                      cur.isMakerCabinet = true;
                  });
              settle (page);
          } },
        { "preview-loading",
          [] (LumoArcadeComponent& page)
          {
              // A catalogue cabinet chosen: the wait shows while its package is fetched.
              CabinetEntry e;
              e.name = "Vintage 4x12";
              e.location = 2;
              e.isMakerCabinet = true;
              MainTraitement::getInstance()->setCurrentCabinet (e);
              // Not settled afterwards, unlike its neighbours: settling pumps messages and runs
              // ticks, which would give the fetch time to end and the wait sign time to go.
              page.getCabinetColumn()->loadCabinet (e);
          } },
        { "silence",
          [] (LumoArcadeComponent& page)
          {
              MainTraitement::getInstance()->editCurrentCabinet ([&] (auto& edited) { edited.location = 2; });
              MainTraitement::setSetupValue (5, 1);
              settle (page);
          } },
        { "microphones-of-two",
          [] (LumoArcadeComponent& page)
          {
              // A cabinet naming two microphones: the rows wrap over the two (last:
              // the tables keep the two names).
              MainTraitement::getInstance()->editMicrophoneTables (
                  [] (auto& tables)
                  {
                      // Clearing names 2 to 7 leaves only microphones 0 and 1 named.
                      for (int m = 2; m < 8; ++m)
                          tables[0][(size_t) m].name = {};
                  });
              // Starts from the first microphone, and one tick lets the page take up the shorter
              // table and this choice before the step down to the second.
              gParameterMirror.set (13, 0, true);
              page.timerCallback();
              stepMicrophones (page, 1);
          } },
    };
    // Previews are asked of no real server here.
    const auto dataURL = cabinetDataURL.get();
    // A global shared with the other writers: the address before it is kept and put back once the
    // loop is done.
    cabinetDataURL = juce::String ("http://127.0.0.1:9/kestrune_data/qrl/");
    // Read before any state runs, because the two room states overwrite this entry.
    const int rackRoom = gParameterMirror.get (26).value;
    for (const auto& s : states)
    {
        auto page = std::make_unique<LumoArcadeComponent>();
        page->setTopLeftPosition (0, 0);
        settle (*page);
        s.show (*page);
        page->finishAnimations();
        shot.save (*page, juce::String ("arcade-") + s.name);
        // The windows are drawn once only, over the rack page while it is still alive.
        if (juce::String (s.name) == "rack")
        {
            std::array<juce::String, 128> names;
            for (int i = 0; i < 128; ++i)
                names[(size_t) i] = c.getPresetName (i);
            auto offer = lumo::arcadeSaveOffer (4, 4, names, true, {});
            offer.deviceType = 3;
            const auto request = lumo::arcadeSaveRequest (offer);
            // One window serves the plain picture and both refusals, so the slot chosen in its
            // combo box carries over from one to the next.
            auto save = dialogs::makeMessageWindow (request);
            shot.save (withWindow (*page, *save), "arcade-save-dialog");
            // OK with a slot chosen and no name, or a name the device cannot
            // hold: refused in the window, which stays with what was typed.
            for (const auto& [typed, scene] :
                 { std::pair { "", "arcade-save-noname" },
                   std::pair { "Clean lead for the big room and hall", "arcade-save-toolong" } })
            {
                save->mTextEditor->setText (typed, false);
                // The text comes from the request's own check, given the slot and the name as the
                // window holds them, so the picture shows the wording a user would get.
                save->setMessageText (request.refusalOf (
                    { lumo::ArcadeSaveAnswer::device, false, save->mComboBox->getSelectedId(), typed }));
                shot.save (withWindow (*page, *save), scene);
            }
            // A refusal said after the window has closed (a window that returned it).
            dialogs::MessageRequest refusal;
            refusal.windowName = refusal.title = "Save preset";
            refusal.message =
                lumo::arcadeSaveRefusalMessage (lumo::arcadeSaveRefusal ({ lumo::ArcadeSaveAnswer::device, 5, {} }, 3));
            refusal.buttons = { "OK" };
            shot.save (withWindow (*page, *dialogs::makeMessageWindow (refusal)), "arcade-save-noname-message");
            const auto question = lumo::conversionQuestion (false);
            dialogs::MessageRequest asking;
            asking.title = question.title;
            asking.message = question.message;
            asking.buttons = { "Cancel", "Continue" };
            auto ask = dialogs::makeMessageWindow (asking);
            shot.save (withWindow (*page, *ask), "arcade-conversion-question");
        }
        // Undoes what the states left in the setup values, the current cabinet and the mirror;
        // otherwise the muted or silent look would carry into the next picture.
        MainTraitement::setSetupValue (5, -1);
        for (int v = 0; v < 4; ++v)
            MainTraitement::setSetupValue (v, 0);
        c.setCurrentCabinet (CabinetEntry());
        setMirror (36, 0);
        setMirror (26, rackRoom);
        // The page goes before the wait, so it can ask for no further preview while the running
        // download ends. The wait, three seconds at most, keeps a late preview out of the next
        // state's page.
        page.reset();
        if (auto* preview = c.previewDownloadThread())
            for (int i = 0; i < 300 && preview->isThreadRunning(); ++i)
                pumpFor (10);
    }
    cabinetDataURL = dataURL;

    // No results: a search nothing matches.
    onlineThreads().filter.setSearchText ("zzz");
    onlineThreads().filter.startFiltering (1);
    // The search has ended (no turning wait sign) before and after the page's own ticks.
    const auto searchEnded = []
    {
        auto& filter = onlineThreads().filter;
        // Both conditions are needed: right after startFiltering the state may not be 1 yet while
        // the old results are still listed, and an empty list alone does not say that the pass is
        // over. It gives up after about two seconds.
        for (int i = 0; i < 200 && (filter.mState == 1 || filter.getSnapshot()->mFilteredList.size() != 0); ++i)
            pumpFor (10);
    };
    searchEnded();
    {
        auto page = std::make_unique<LumoArcadeComponent>();
        settle (*page);
        // Opening the page can start a pass of its own, so the search is waited for again, and the
        // second settle runs the ticks that show the empty list.
        searchEnded();
        settle (*page);
        page->setFlyCasePage (2, false);
        page->finishAnimations();
        shot.save (*page, "arcade-no-results");
    }
    // The search text and the mirror are shared with the writers that run later, so neither the
    // unmatched search nor the rack's values may stay behind.
    onlineThreads().filter.setSearchText ({});
    gParameterMirror.fill (-1, false);
}
