// The Lumo simulation page in the states worth looking at, its refusal and
// conversion windows over it, and its cabinet column.

#include "MenuDriver.h"
#include "Screens.h"

#include <functional>

#include "dialogs/CatalogueWindows.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "dialogs/QuestionWindows.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/CabinetTransfer.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/lumo/LumoMessages.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/widgets/MicPositioner.h"
#include "ui/widgets/SubMenuComboBox.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

using screens::pumpFor;
using screens::setMirror;
using screens::withWindow;

namespace
{
// The room fades in over 200 ms; a picture taken at once shows it faded in,
// as the page settles, rather than the bare floor.
void settleRoom (juce::Component& c)
{
    // A positioner is looked for at this level first and its children are walked as well, so one
    // nested at whatever depth below the component passed in is found. Components of other types
    // fail the cast and are only passed through.
    if (auto* positioner = dynamic_cast<MicPositioner*> (&c))
        positioner->finishRoomFade();
    for (auto* child : c.getChildren())
        settleRoom (*child);
}

void savePage (screens::Shot& shot, juce::Component& page, const juce::String& name)
{
    // Settling comes before the picture, so the result does not depend on how long ago the page
    // was built. Pictures of a page that skip this helper need their own call to settleRoom, as in
    // windowsOver and the menu screen.
    settleRoom (page);
    shot.save (page, name);
}
// Every section on, push-pull amplifier, guitar EQ.
void allOn (MainTraitement& c)
{
    // Each pair is a parameter number and its value, written to the shared mirror rather than to a
    // page. Call this first and override afterwards: the bass EQ state sets 1 to 2 and 18 to 1
    // after it, and the all-off state puts 0, 6, 17 and 25 back to 0.
    for (auto [n, v] : std::initializer_list<std::pair<int, int>> {
             { 0, 1 },  { 1, 5 },  { 2, 12 },  { 3, 80 },  { 4, 40 },  { 5, 1 },   { 6, 1 },   { 14, 50 }, { 15, 30 },
             { 16, 0 }, { 17, 1 }, { 18, 0 },  { 19, 24 }, { 20, 18 }, { 21, 20 }, { 22, 26 }, { 23, 14 }, { 24, 80 },
             { 25, 1 }, { 26, 4 }, { 27, 64 }, { 35, 95 }, { 36, 0 },  { 38, 4 },  { 39, 4 },  { 40, 0 } })
        setMirror (n, v);
    // Slots count from 0 and the names from 1, so slot 0 reads "PRESET 1" and slot 127 reads
    // "PRESET 128".
    for (int i = 0; i < 128; ++i)
        c.setPresetName (i, "PRESET " + juce::String (i + 1));
    c.setDevicePresetSelected (true);
}

// A window drawn centred over the page, as the program's plain windows show.
// A message window as the page's windows build it: title, message, buttons.
std::unique_ptr<KestruneMessageWindow> messageWindow (const juce::String& title, const juce::String& message,
                                                      const juce::StringArray& buttons,
                                                      const juce::StringArray& comboItems = {})
{
    // The number of button texts picks the layout: three, two, or a single OK button for every
    // other count. That last branch reads the first text, so callers pass at least one.
    auto w = std::make_unique<KestruneMessageWindow> ("Warning!", title, message, juce::Justification::centred);
    if (buttons.size() == 3)
        w->addThreeButtons (buttons[0], buttons[1], buttons[2]);
    else if (buttons.size() == 2)
        w->addTwoButtons (buttons[0], buttons[1]);
    else
        w->addOkButton (buttons[0]);
    if (! comboItems.isEmpty())
    {
        // The combo box has to be added before mComboBox is used. The selection is made without a
        // notification, so no change handler runs while the window is still being built.
        w->addComboBox ("Combo", comboItems);
        w->mComboBox->setSelectedId (1, juce::dontSendNotification);
    }
    w->hideHelpBar();
    return w;
}

// The page's windows drawn over it: saving refused, the conversion question,
// the store's log-in, wait and upgrade windows, and the cabinet column's
// questions and progress window.
void windowsOver (screens::Shot& shot, juce::Component& page)
{
    // The pictures below go through withWindow and not savePage, so the room is settled here once
    // for all of them.
    settleRoom (page);
    // The result is dereferenced without a check, so the arguments must describe a save that is
    // refused. Changing them to an accepted case would leave nothing to read.
    const auto refusal = *lumo::saveRefusal (1, "Lumo", false);
    // The message window is a temporary that lives until the end of the whole statement, so it is
    // still there while withWindow draws it and the picture is saved.
    shot.save (withWindow (page, *messageWindow (refusal.title, refusal.message, { "OK" })), "lumo-refusal-message");
    const auto question = lumo::conversionQuestion (true);
    auto ask = messageWindow (question.title, question.message, { "Cancel", "Continue" });
    ask->addDontShowAgainToggle();
    shot.save (withWindow (page, *ask), "lumo-conversion-question");

    // The callback only answers 0 and no button is pressed here, so the picture shows the window
    // as it first opens.
    VendoryLoginWindow login ([] (const juce::String&, const juce::String&) { return 0; });
    shot.save (withWindow (page, login), "lumo-store-login");
    // The thread is declared before the window that is given it, so it is destroyed after that
    // window. It is not started here.
    InternetInfosThread thread;
    VendoryWaitWindow wait (thread);
    shot.save (withWindow (page, wait), "lumo-store-wait");
    KestruneYesNoMessageWindow upgrade (
        "La Vendory is evolving!", "La Vendory is evolving!",
        "To give you access to a better user experience and new funtionnalities, we improved La Vendory. This version "
        "requires to update Brevion Remote, please proceed by clicking on the \"Update\" button.",
        "Cancel", "Update");
    shot.save (withWindow (page, upgrade), "lumo-store-upgrade");

    const juce::StringArray cabinets { "Cab 0", "Cab 1", "Cab 2", "Cab 3" };
    shot.save (withWindow (page, *messageWindow ("Your Brevion cabinet memory is full!",
                                                 "Which cabinet do you want to replace in your Brevion Lumo?",
                                                 { "Cancel", "OK" }, cabinets)),
               "lumo-cabinet-replace");
    shot.save (withWindow (page, *messageWindow ("Select your user bank", {}, { "Cancel", "OK" },
                                                 { "Bank 0", "Bank 1", "Bank 2", "Bank 3" })),
               "lumo-cabinet-bank");
    // Three texts take the three-button branch of messageWindow, and the last list fills the combo
    // box with its first entry, "Room", chosen.
    shot.save (withWindow (page, *messageWindow ("This user bank is full!",
                                                 "Select another bank or select a user IR file to replace.",
                                                 { "Cancel", "Change bank", "OK" }, { "Room", "Hall", "Plate" })),
               "lumo-cabinet-bank-full");
    // Both rename windows below get the address of this string, so it is declared ahead of them
    // and outlives them.
    juce::String name;
    RenameWindow rename ("Room", &name, { "Room" }, 58);
    rename.hideSocialButtons();
    rename.hideHelpBar();
    shot.save (withWindow (page, rename), "lumo-cabinet-rename");
    // A file name with no character the device keeps.
    RenameWindow unheld (juce::String::fromUTF8 ("\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0"), &name,
                         { "Room" }, 58, true);
    unheld.hideSocialButtons();
    unheld.hideHelpBar();
    shot.save (withWindow (page, unheld), "lumo-cabinet-rename-unheld");

    // The program's progress window through a transfer, as the runner makes
    // it: the bar while the block goes, then the end without it.
    double progress = 0.4;
    const lumo::cabinet::TransferJob job { 0, 4, {}, "Blue 2x12", false, "Lumo" };
    using lumo::cabinet::CabinetTransfer;
    // Progress and job are captured by reference, so a call builds a window from the values they
    // hold at that moment. Both are declared before the windows made here and outlive them.
    const auto transferWindow = [&]
    {
        auto w = std::make_unique<KestruneMessageWindow> (
            CabinetTransfer::windowTitle (job), CabinetTransfer::windowTitle (job),
            CabinetTransfer::progressMessage (job), juce::Justification::centred);
        w->addProgressBar (progress);
        w->hideHelpBar();
        return w;
    };
    auto transfer = transferWindow();
    shot.save (withWindow (page, *transfer), "lumo-cabinet-progress");
    // One window is carried through the stages by replacing its texts, so the order of these calls
    // is the order of the pictures: progress, reinitialising, success.
    transfer->setMessageText (CabinetTransfer::refreshingText);
    shot.save (withWindow (page, *transfer), "lumo-cabinet-reinitialising");
    // The link's progress is back at 0 once the transfer is stored.
    progress = 0.0;
    transfer->setTitleText (CabinetTransfer::successTitle);
    transfer->setMessageText (CabinetTransfer::successMessage (job));
    transfer->endProgress ("Close");
    shot.save (withWindow (page, *transfer), "lumo-cabinet-success");
    // The success picture left the value at 0, so it is set again before a second window is made.
    // The first one cannot be reused, as its progress has already been ended with a Close button.
    progress = 0.4;
    auto failed = transferWindow();
    failed->setTitleText (CabinetTransfer::failureTitle);
    failed->setMessageText (CabinetTransfer::failureMessage (job));
    failed->endProgress ("Close");
    shot.save (withWindow (page, *failed), "lumo-cabinet-failure");
}

} // namespace

// Puts a table of cabinets in front of both readers: the controller, and the filter that builds
// the list. The count must not exceed the records in the table, because the filter gets only a
// bare pointer and that number. On return the filter's pass is normally over, so a page built next
// finds its list ready.
void screens::showDeviceCabinets (MainTraitement& c, const LumoCabinetTable& cabinets, int count)
{
    c.writableLumoCabinetTable().setShown (cabinets);
    c.setLumoCabinetCount (count);
    // The filter is shared by all the screens, so a search left in it would narrow this list.
    // Everything the pass depends on is set before startFiltering.
    onlineThreads().filter.setSearchText ({});
    onlineThreads().filter.setDeviceCabinets (cabinets.data(), count);
    onlineThreads().filter.startFiltering (0);
    // The pass ends while the message loop runs, so the wait pumps the loop. It gives up after 500
    // turns of 10 ms, about 5 seconds, and then carries on without an error.
    for (int i = 0; i < 500 && onlineThreads().filter.mState != 2; ++i)
        pumpFor (10);
}

namespace
{
// The Lumo page with count cabinets on the device, the filter's pass over
// them done and the third one chosen.
std::unique_ptr<LumoComponent> pageWithDeviceCabinets (screens::Shot& shot, int count,
                                                       std::function<juce::String (int)> nameOf)
{
    using namespace lumo::cabinet;
    // The order matters here: device type and size first, then the mirror and the cabinets, and
    // the page last, so that it is built on values already in place.
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setGuiSize (shot.scale());
    // Filling the whole mirror wipes what an earlier screen left. The single parameters set
    // further down must come after this or they would be overwritten.
    gParameterMirror.fill (10, false);
    LumoCabinetTable cabinets;
    for (int s = 0; s < count; ++s)
    {
        // Records lie end to end, so record 2 starts at twice cabinetRecordSize. Nothing here
        // checks the count against the size of the table; the callers ask for 4 and 32.
        auto* r = cabinets.data() + cabinetRecordSize * s;
        r[0] = 1;
        const auto name = nameOf (s);
        // Each character is cut down to one byte, so nameOf must return plain ASCII, as both
        // callers do. The length is not checked against the room for the name in the record.
        for (int i = 0; i < name.length(); ++i)
            r[recordNameOffset + i] = (juce::uint8) name[i];
        r[recordLayoutOffset] = 3;
        std::memcpy (r + recordMicNameOffset, "Mic A", 5);
        r[recordMicTypeOffset] = 200;
    }
    screens::showDeviceCabinets (c, cabinets, count);

    setMirror (6, 1);
    setMirror (parameterSource, 0);
    // Slots count from 0, so 2 is the third cabinet: "Cab 2" in the screen with four cabinets,
    // "Vintage 412 C" in the one with 32.
    setMirror (parameterCabinetSlot, 2);
    setMirror (parameterMicrophone, 0);
    auto page = std::make_unique<LumoComponent>();
    // The page's timer is ticked by hand, so the page catches up with the mirror without waiting
    // for real timer intervals.
    for (int i = 0; i < 3; ++i)
        page->timerCallback();
    return page;
}
} // namespace

RX310_SCREEN (lumo)
{
    auto& c = shot.controller();
    // A state has two hooks because some things must be in place before the page is built and
    // others need the page itself. setUp fills the mirror and the controller first; after works on
    // the finished page and may be null.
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
        { "kvd", [] (MainTraitement& m) { allOn (m), m.setDeviceType (DeviceTypeKVD); }, nullptr },
        { "all-off",
          [] (MainTraitement& m)
          {
              // Everything is switched on first and only the four switches are then cleared, so
              // the other values stay as in the all-on picture.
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
              m.editCurrentCabinet ([&] (auto& edited) { edited.location = 2; });
              MainTraitement::setSetupValue (5, 1);
              MainTraitement::setSetupValue (0, 200), MainTraitement::setSetupValue (1, 120);
              MainTraitement::setSetupValue (2, 1);
          },
          [] (LumoComponent& page)
          {
              // The tick comes before the value box is shown. The cast gives null if control 24 is
              // not a slider, and the picture is then taken without the box.
              page.timerCallback();
              if (auto* slider = dynamic_cast<BrevionSlider*> (page.getParameterControl (24)))
                  slider->setValueBoxVisible (true);
          } },
        { "save-panel", [] (MainTraitement& m) { allOn (m); },
          [] (LumoComponent& page)
          {
              // The cabinet's location is changed after the page is built but before the click, so
              // the save handler meets the new value. The handler is called directly and has run
              // by the time the picture is taken, with no message loop in between.
              MainTraitement::getInstance()->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
              page.buttonClicked (static_cast<juce::Button*> (page.getChild ("Save Button")));
          } },
    };
    for (const auto& s : states)
    {
        // The device type is set again on every turn because a setUp may change it, as the "kvd"
        // state does. The mirror is filled before setUp, so a state can replace all of it, as
        // "nothing-received" does with -1.
        c.setDeviceType (DeviceTypeLumo);
        c.setGuiSize (shot.scale());
        gParameterMirror.fill (10, false);
        s.setUp (c);
        auto page = std::make_unique<LumoComponent>();
        if (s.after)
            s.after (*page);
        page->setTopLeftPosition (0, 0);
        savePage (shot, *page, juce::String ("lumo-") + s.name);
        // The windows are drawn over this one state only, so their pictures are taken once per
        // run. They come before the value boxes are switched on, which would otherwise show on the
        // page behind them.
        if (juce::String (s.name) == "all-on-push-pull")
        {
            windowsOver (shot, *page);
            // Right after a preset load: every knob shows its value.
            for (auto* child : page->getChildren())
                if (auto* knob = dynamic_cast<BrevionSlider*> (child))
                    knob->setValueBoxVisible (true);
            savePage (shot, *page, "lumo-every-value-shown");
        }
        // Setup values and the current cabinet belong to the controller and outlive the page.
        // Without this, the value 1 and location 2 set by the mute state would still be there when
        // the next state is built.
        MainTraitement::setSetupValue (5, -1);
        c.editCurrentCabinet ([&] (auto& edited) { edited.location = -1; });
    }
    gParameterMirror.fill (-1, false);
}

// The column with a device cabinet chosen, then with a search typed.
RX310_SCREEN (lumo - cabinet)
{
    using namespace lumo::cabinet;
    auto& c = shot.controller();
    auto page = pageWithDeviceCabinets (shot, 4, [] (int s) { return "Cab " + juce::String (s); });
    // The page is captured by reference, so this must not be called once the page has been reset
    // near the end of the screen.
    auto tick = [&page]
    {
        for (int i = 0; i < 3; ++i)
            page->timerCallback();
    };
    savePage (shot, *page, "lumo-cabinet-device");
    // The column belongs to the page, so this reference is good only until the page is reset.
    auto& column = *page->getCabinetColumn();
    // The details panel opened with its info button, drawn, and closed again.
    const auto detailsShot = [&] (const char* name)
    {
        auto* info = dynamic_cast<juce::Button*> (column.getChild ("info Button"));
        // Without the button the picture is left out and the screen goes on with the rest.
        if (info == nullptr)
            return;
        // triggerClick only posts the click, so the message loop has to run before the panel is
        // open and can be drawn. The click that closes it needs the same.
        info->triggerClick();
        pumpFor (20);
        savePage (shot, *page, name);
        if (auto* back = dynamic_cast<juce::Button*> (column.getChild ("info back Button")))
            back->triggerClick();
        pumpFor (20);
    };
    c.editCurrentCabinet (
        [&] (auto& edited)
        {
            edited.description = "A closed back cabinet with two twelve inch speakers, captured with eight "
                                 "microphones.";
        });
    c.editCurrentCabinet ([&] (auto& edited) { edited.studioName = "Studio Nord"; });
    // The edits above went to the controller's current cabinet, not to the column, so the column
    // is told to read it again before its details are pictured.
    column.refresh();
    detailsShot ("lumo-cabinet-details");
    {
        CabinetEntry impulse;
        impulse.name = "Room";
        impulse.category = categoryUser;
        impulse.location = AtComputer;
        impulse.file = juce::File ("/tmp/Room.wav");
        // The entry goes to the controller and then to the column, so both hold the same cabinet.
        // The two entries after it follow the same order.
        c.setCurrentCabinet (impulse);
        column.loadCabinet (impulse);
        // The loop runs for the whole source switch pause plus a margin of 50 ms, so the picture
        // is taken after the pause and not during it.
        pumpFor (sourceSwitchPauseMs + 50);
        savePage (shot, *page, "lumo-cabinet-impulse");
        // A file name as long as names run: the cabinet box ends it with an ellipsis.
        impulse.name = "Big studio room, far pair of ribbons behind an open back 4x12 1";
        // Only the name and the path change; category and location stay from the first impulse.
        // The path is built from the name, and no file is written there.
        impulse.file = juce::File ("/tmp/" + impulse.name + ".wav");
        c.setCurrentCabinet (impulse);
        column.loadCabinet (impulse);
        pumpFor (sourceSwitchPauseMs + 50);
        savePage (shot, *page, "lumo-cabinet-impulse-long");
        CabinetEntry computer;
        computer.name = "Blue 2x12";
        computer.isMakerCabinet = true;
        computer.layoutName = "2x12";
        computer.location = AtComputer;
        computer.studioName = "Studio Nord";
        // A cabinet listed from the computer carries its picture, as the search gives it.
        computer.picture = BrevionAssets::picture ("cabimgdefault_png");
        // Longer than the details box, so the picture shows how it scrolls.
        computer.description =
            "A closed back cabinet with two twelve inch speakers, captured with eight microphones.\n\n"
            "The cabinet was built in the late seventies from birch plywood and has been reloaded twice since. "
            "It sits on a wooden riser in a live room of about forty square metres, two metres from the back wall, "
            "with the amplifier on the floor beside it so that the speakers hear nothing from the head.\n\n"
            "Close microphones sit one finger from the grille, on the dust cap and at the edge of the cone; the "
            "ribbon and the condenser stand half a metre back at the height of the speakers' centre. The room pair "
            "hangs three metres away, and the last microphone records from behind the open back panel so it can "
            "be blended for more low end.\n\n"
            "Every capture was made at the same loudness, so switching microphones changes the colour and not the "
            "level of the sound. Start with the dynamic on the cap for a bright rhythm part, move towards the edge "
            "for a darker lead, and blend the room pair in a mix for width.";
        c.setCurrentCabinet (computer);
        column.loadCabinet (computer);
        pumpFor (50);
        savePage (shot, *page, "lumo-cabinet-computer");
        // The same helper works a second time because its first call closed the panel again. It
        // now shows the computer cabinet, the last one loaded.
        detailsShot ("lumo-cabinet-details-long");
    }
    if (auto* search = dynamic_cast<juce::TextEditor*> (page->getCabinetColumn()->getChild ("Search field")))
    {
        // Passing true makes the field notify its listeners, as typing does. All four device
        // cabinets have "Cab" in their names, so all of them match the text.
        search->setText ("Cab", true);
        tick();
        savePage (shot, *page, "lumo-cabinet-search");
    }
    // The page goes first, so it is no longer there when the search and the mirror it shows are
    // cleared. Both are shared, and the search would otherwise stay in the filter for later
    // screens.
    page.reset();
    onlineThreads().filter.setSearchText ({});
    gParameterMirror.fill (-1, false);
}

// A full device of cabinets with names as long as the device keeps: the
// count and the chosen one's name whole at every size.
RX310_SCREEN (lumo - cabinet - long - names)
{
    // The letter wraps after 26 cabinets, so slots 26 to 31 repeat A to F and six names occur
    // twice. Each name is 13 characters long.
    auto page = pageWithDeviceCabinets (
        shot, 32, [] (int s) { return "Vintage 412 " + juce::String::charToString ('A' + s % 26); });
    savePage (shot, *page, "lumo-cabinet-long-names");
    page.reset();
    gParameterMirror.fill (-1, false);
}

// The cabinet box's menu with only user files shown: the user folder's files
// by sub-folder, one folder opened, the playing file ticked.
RX310_SCREEN (lumo - user - files)
{
    using namespace lumo::cabinet;
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setGuiSize (shot.scale());
    gParameterMirror.fill (10, false);
    const auto folder = screens::scratchFolder ("Lumo user files");
    for (auto name : { "Direct.wav", "Mono.aif", "Live/Stage left.wav", "Live/Stage right.wav",
                       "Live/Club/Small room.wav", "Studio/Big room.wav", "Studio/Booth.aiff" })
    {
        const auto file = folder.getChildFile (name);
        // Some names carry sub-folders, down to "Live/Club", so the parent is created before the
        // file. The content is a single letter and not audio: the menu picture needs names and
        // places only.
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
    }
    // Dates are fixed only once all the files exist, since writing to the folder afterwards would
    // change them again.
    screens::fixDates (folder);
    // The controller and the filter each keep their own user folder, so the same one is given to
    // both, here and below. Both are cleared again at the end.
    c.setUserImpulsesFolder (folder);
    // An empty device: its table still names the speaker layouts the menu needs.
    LumoCabinetTable noCabinets {};
    onlineThreads().filter.setDeviceCabinets (noCabinets.data(), 0);
    onlineThreads().filter.setUserFolder (folder);
    // Guitar and bass are switched off so that the pass leaves the user files. The filter is
    // shared, so both are switched on again at the end of the screen.
    onlineThreads().filter.setCategoryFilter (categoryGuitar, false);
    onlineThreads().filter.setCategoryFilter (categoryBass, false);
    onlineThreads().filter.setSearchText ({});
    onlineThreads().filter.startFiltering (0);
    // The same wait as in showDeviceCabinets: up to about 5 seconds, then on without an error.
    for (int i = 0; i < 500 && onlineThreads().filter.mState != 2; ++i)
        pumpFor (10);

    CabinetEntry playing;
    playing.name = "Stage left.wav";
    playing.category = categoryUser;
    playing.location = AtComputer;
    // This has to be one of the files created above, as the entry stands for the file being played
    // that the menu ticks.
    playing.file = folder.getChildFile ("Live/Stage left.wav");
    c.setCurrentCabinet (playing);
    setMirror (6, 1);
    setMirror (parameterSource, SourceUserFile);
    auto page = std::make_unique<LumoComponent>();
    page->setTopLeftPosition (0, 0);
    // The box opens its menu only while it is on screen, as a user sees it.
    page->addToDesktop (0);
    page->setVisible (true);
    for (int i = 0; i < 3; ++i)
        page->timerCallback();
    auto& column = *page->getCabinetColumn();
    column.refresh();

    // JUCE's own menu windows: found on the desktop, pasted where they show.
    const auto menuWindows = []
    {
        // JUCE keeps its menu window class private, so it cannot be reached with a cast. The
        // window is known by its run-time type name instead, which contains the class name even
        // where the compiler decorates it. The list is built afresh on every call because menus
        // open and close between calls.
        juce::Array<juce::Component*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = desktop.getComponent (i);
                w->isVisible() && juce::String (typeid (*w).name()).contains ("MenuWindow"))
                found.add (w);
        return found;
    };
    if (auto* box = dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box")))
    {
        box->showPopup();
        // The menu waits for the column's look at the user folder, which its tick answers.
        for (int i = 0; i < 300 && menuWindows().isEmpty(); ++i)
        {
            // Both steps are needed on each turn: pumping lets waiting messages run, and the tick
            // lets the page take up the answer. The wait ends with the first menu window or after
            // 300 turns, about 3 seconds.
            pumpFor (10);
            page->timerCallback();
        }
        if (auto windows = menuWindows(); ! windows.isEmpty())
        {
            // As the keyboard walks it: past "Select directory..." to the
            // first folder, which opens.
            for (auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey })
                windows[0]->keyPressed (juce::KeyPress (key));
            // The opened folder is a second menu window, so two windows mean it is showing. After
            // about a second the picture is taken with whatever is open.
            for (int i = 0; i < 100 && menuWindows().size() < 2; ++i)
                pumpFor (10);
            // The page was placed at 0, 0, so the menus' screen positions serve directly as
            // positions on this canvas. The canvas is as large as the page, and a menu reaching
            // past its edge is cut off there.
            juce::Image canvas (juce::Image::RGB, page->getWidth(), page->getHeight(), true);
            juce::Graphics g (canvas);
            g.drawImageAt (page->createComponentSnapshot (page->getLocalBounds()), 0, 0);
            for (auto* w : menuWindows())
                g.drawImageAt (w->createComponentSnapshot (w->getLocalBounds()), w->getScreenX(), w->getScreenY());
            shot.save (canvas, "lumo-user-files-menu");
        }
        // The menus are dismissed and given up to 2 seconds to go while the page and its combo box
        // still exist, since the page is destroyed right after.
        juce::PopupMenu::dismissAllActiveMenus();
        for (int i = 0; i < 200 && ! menuWindows().isEmpty(); ++i)
            pumpFor (10);
    }
    // The page is destroyed before the shared state is put back, and the folder is deleted last,
    // once the filter, the controller and the current cabinet no longer point into it.
    page.reset();
    onlineThreads().filter.setCategoryFilter (categoryGuitar, true);
    onlineThreads().filter.setCategoryFilter (categoryBass, true);
    onlineThreads().filter.setUserFolder (juce::File());
    c.setUserImpulsesFolder (juce::File());
    c.setCurrentCabinet ({});
    gParameterMirror.fill (-1, false);
    folder.deleteRecursively();
}

// The preset box's menu open over the page, its device presets shown.
RX310_SCREEN (lumo - menus)
{
    using namespace screens::menus;
    ScriptedEnvironment env;
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setGuiSize (shot.scale());
    gParameterMirror.fill (10, false);
    // The mirror must be filled before this call, which then sets its own values over it. It also
    // supplies the 128 preset names.
    allOn (c);
    auto page = std::make_unique<LumoComponent>();
    page->setTopLeftPosition (0, 0);
    // The menu opens on a settled page, as a musician's click comes after the room's fade.
    settleRoom (*page);
    // The area given to the scripted environment is the same rectangle that the picture is
    // composed from further down.
    env.userArea = page->getBounds();
    if (auto* box = dynamic_cast<SubMenuComboBox*> (page->getParameterControl (38)))
    {
        box->showPopup();
        if (auto* top = topWindow())
        {
            // The pointer goes to the first row twice before the sub-menu is looked for. If none
            // has opened, the picture shows the top menu alone.
            hover (env, centreOfRow (*top, 0));
            hover (env, centreOfRow (*top, 0), 150);
            if (top->getSubWindow() != nullptr)
                hover (env, centreOfRow (*top->getSubWindow(), 4));
            shot.save (compose (page.get(), page->getBounds()), "lumo-preset-menus");
        }
        // The menus are closed while the page that owns the box is still alive. This runs even if
        // no menu window was found.
        closeMenus();
    }
    page.reset();
    gParameterMirror.fill (-1, false);
}
