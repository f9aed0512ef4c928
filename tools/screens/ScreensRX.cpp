// The RX editor in the states worth looking at (sounds set straight in the
// controller's mirror, the refresh ticks driven by hand) and the microphone
// positioner of a Lumo type with its room.

#include "Screens.h"

#include "dialogs/CatalogueWindows.h"
#include "dialogs/QuestionWindows.h"
#include "editors/rx310/RXComponent.h"
#include "online/OnlineText.h"
#include "support/MemoryTableScenes.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/widgets/MicPositioner.h"

using screens::pumpFor;
using screens::setMirror;
using screens::withWindow;

namespace
{
// Depth first: a knob is handed to act before its own children are searched. The component passed
// in is not tested itself, only what lies below it.
void forEachKnob (juce::Component& c, const std::function<void (BrevionSlider&)>& act)
{
    for (auto* child : c.getChildren())
    {
        if (auto* knob = dynamic_cast<BrevionSlider*> (child))
            act (*knob);
        forEachKnob (*child, act);
    }
}

void write (screens::Shot& shot, juce::Component& view, const juce::String& name)
{
    // Only the position changes, so the size the caller laid out is the size of the picture.
    view.setBounds (view.getBounds().withPosition (0, 0));
    shot.save (view, name);
}

// A sound with every section on, guitar cabinet in slot 0.
void baseSound (MainTraitement& c)
{
    // Clearing first matters because the mirror is shared by all the states. Whatever an earlier
    // state wrote is gone, and the numbers missing from the list below (6, 9, 14, 15 and 38) read
    // 0 on both channels.
    gParameterMirror.fill (0, false);
    for (int ch = 0; ch < 2; ++ch)
    {
        // The two channels lie one after the other, 39 values apart: number 18 is index 18 for the
        // first channel and 57 for the second.
        const int o = ch * 39;
        for (auto [n, v] : std::initializer_list<std::pair<int, int>> {
                 { 0, 1 },   { 1, 1 },   { 2, 6 },   { 3, 12 },  { 4, 64 },  { 5, 80 },   { 7, 1 },
                 { 8, 0 },   { 10, 1 },  { 11, 40 }, { 12, 30 }, { 13, 1 },  { 16, 127 }, { 17, 1 },
                 { 18, 1 },  { 19, 66 }, { 20, 1 },  { 21, 24 }, { 22, 16 }, { 23, 20 },  { 24, 28 },
                 { 25, 12 }, { 26, 1 },  { 27, 13 }, { 28, 10 }, { 29, 1 },  { 30, 43 },  { 31, 10 },
                 { 32, 37 }, { 33, 73 }, { 34, 3 },  { 35, 95 }, { 36, 95 }, { 37, 64 } })
            setMirror (o + n, v);
    }
    for (int i = 0; i < 100; ++i)
        c.setPresetName (i, "Preset " + juce::String (i + 1));
    // Index 93 lies past both channel blocks, which end at 77, so it is written once, outside the
    // channel loop.
    setMirror (93, 3);
}

juce::Image cabinetPicture (int w, int h, juce::Colour colour)
{
    // The image starts fully transparent, so the corners outside the rounded rectangle stay
    // see-through in the PNG.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 12.0f);
    g.setColour (juce::Colours::black);
    // The four speakers are placed by fractions of the size. At 300 by 300 they start at 30 and
    // 165 and are 105 across, which leaves a margin of 30 on every side; at 144 by 136 they become
    // slightly flattened ellipses.
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col)
            g.fillEllipse (w * (0.1f + 0.45f * col), h * (0.1f + 0.45f * r), w * 0.35f, h * 0.35f);
    return image;
}

void writePicture (const juce::File& file, const juce::Image& image)
{
    // The picture is encoded in memory first, so a failed encoding leaves the file as it was. The
    // data is PNG even though the names used below carry no extension.
    juce::MemoryOutputStream stream;
    if (juce::PNGImageFormat().writeImageToStream (image, stream))
        file.replaceWithData (stream.getData(), stream.getDataSize());
}
} // namespace

RX310_SCREEN (rx - editor - states)
{
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeRX310);
    c.editMicrophoneTables ([] (auto& tables) { tables[0] = {}, tables[1] = {}; });
    // The cabinets folder is a global. It is kept here and put back at the end, because the
    // screens that follow share it.
    const auto savedFolder = gCabinetsFolder;
    const auto folder = screens::scratchFolder ("RX cabinets");
    gCabinetsFolder = folder;
    // The three pictures and the .kscab file share the stem "Birch 412", which is also the name
    // given to cabinet slot 2 and to the positioner's cabinet further down.
    writePicture (gCabinetsFolder.getChildFile ("Birch 412F"), cabinetPicture (300, 300, juce::Colours::sandybrown));
    writePicture (gCabinetsFolder.getChildFile ("Birch 412B"), cabinetPicture (300, 300, juce::Colours::darkgrey));
    writePicture (gCabinetsFolder.getChildFile ("Birch 412T"), cabinetPicture (144, 136, juce::Colours::sandybrown));
    juce::XmlElement root ("Cab");
    for (auto [a, v] : std::initializer_list<std::pair<const char*, int>> { { "Hauteur", 300 },
                                                                            { "HauteurCm", 70 },
                                                                            { "OffsetY", 280 },
                                                                            { "CrdMicX", 220 },
                                                                            { "CrdMicY", 200 },
                                                                            { "CrdMicX_b", 100 },
                                                                            { "CrdMicY_b", 200 } })
        root.setAttribute (a, v);
    // The .kscab file holds the XML in the compressed form that compressXml returns, not as plain
    // text.
    const auto data = online::compressXml (root);
    gCabinetsFolder.getChildFile ("Birch 412.kscab").replaceWithData (data.getData(), data.getSize());

    struct State
    {
        const char* name;
        std::function<void()> setUp;
    };
    // An entry states only its difference from the base sound. The loop below restores the base
    // before setUp runs, so the order of the entries does not matter and a new one need not undo
    // anything.
    const std::vector<State> states {
        { "a-guitar", [] {} },
        { "b-linked",
          [&c]
          {
              // The indexes with 39 added belong to the second channel: 40, 57 and 59. The first
              // channel keeps the base values.
              c.setDeviceEditChannel (1);
              setMirror (39 + 1, 2);
              setMirror (39 + 18, 2);
              setMirror (39 + 20, 3);
          } },
        { "user-impulse",
          []
          {
              setMirror (7, 2);
              setMirror (9, 1);
          } },
        { "simu-off", [] { setMirror (0, 0); } },
        { "fx-off", [] { setMirror (17, 0); } },
        { "amp-off", [] { setMirror (1, 0); } },
        { "model-3", [] { setMirror (2, 3); } },
        { "bass-cabinet", [] { setMirror (8, 1); } },
        { "own-pictures-back",
          []
          {
              // Value 13 is 0 here and in the next state too. What sets them apart is value 8,
              // which is 2 here and stays at the base's 0 there.
              setMirror (8, 2);
              setMirror (13, 0);
          } },
        { "defaults-back", [] { setMirror (13, 0); } },
        { "zendra",
          [&c]
          {
              c.setDeviceType (DeviceTypeZendra);
              setMirror (35, 12);
          } },
        { "unreported", [] { gParameterMirror.fill (-1, false); } },
        { "knobs-at-zero",
          []
          {
              // The values that the base sound uses as switches or choices, such as 0, 1, 2, 7 and
              // 17, are left out, so the sections stay on while the listed values drop to 0.
              for (int ch = 0; ch < 2; ++ch)
                  for (int n :
                       { 3, 4, 5, 11, 12, 14, 15, 16, 19, 21, 22, 23, 24, 25, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37 })
                      setMirror (ch * 39 + n, 0);
          } },
    };
    const float s = shot.scale();
    for (const auto& state : states)
    {
        // Everything a state may have changed is put back here, the device type and edit channel
        // included, since the controller outlives the page of each state.
        c.setGuiSize (s);
        c.setDeviceType (DeviceTypeRX310);
        c.setDeviceEditChannel (0);
        c.writableRXCabinetTable().setShown (RXCabinetTable {});
        UserImpulseTable noImpulses;
        // The impulse table starts with every byte at 0xFF, then slots 0 and 1 are filled below.
        // Whole tables have to go in before single slots, because setShown puts in a complete
        // table.
        noImpulses.bytes.fill (0xFF);
        c.writableUserImpulseTable().setShown (noImpulses);
        baseSound (c);
        rx310test::setRXCabinetSlot (c, 0, "Alder 212", 5, 0);
        rx310test::setRXCabinetSlot (c, 1, "Cedar 115", 7, 1);
        rx310test::setRXCabinetSlot (c, 2, "Birch 412", 6, 0);
        rx310test::setRXImpulseSlot (c, 0, "Hall IR");
        rx310test::setRXImpulseSlot (c, 1, "Plate IR");
        c.channelPreview (0) = {};
        c.channelPreview (1) = {};
        // This runs after the base is in place, which would otherwise overwrite it, and before the
        // page is built, so the page meets the state from its construction on.
        state.setUp();
        // This state's setUp touches only the mirror, so the cabinet slots filled just above have
        // to be emptied again here.
        if (juce::String (state.name) == "unreported")
            c.writableRXCabinetTable().setShown (RXCabinetTable {});
        auto view = std::make_unique<RXComponent>();
        // The refresh ticks run by hand: one of each, as a settled page has
        // had, whatever the machine's speed.
        view->stopTimer (0);
        view->stopTimer (1);
        view->resized();
        view->timerCallback (0);
        view->timerCallback (1);
        write (shot, *view, "rx-" + juce::String (state.name));
        // The page just saved is used again, so the two pictures differ by the value boxes alone.
        if (juce::String (state.name) == "a-guitar")
        {
            // Right after a preset load: every knob shows its value.
            forEachKnob (*view, [] (BrevionSlider& k) { k.setValueBoxVisible (true); });
            write (shot, *view, "rx-every-value-shown");
        }
    }

    // The positioner alone for a Lumo type with its room.
    c.setDeviceType (DeviceTypeLumo);
    {
        MicPositioner p;
        p.scaleFactor = s;
        p.setBounds (0, 0, juce::roundToInt (521 * s), juce::roundToInt (405 * s));
        CabinetInfo info;
        info.name = "Birch 412";
        p.setCabinet (info);
        p.setDistance (40);
        p.setCenter (30);
        p.setRoomVisible (true);
        // No tick is driven by hand for the positioner, unlike the page above, so it is given some
        // running time before its picture is taken.
        pumpFor (300);
        write (shot, p, "positioner-lumo");
    }
    // The global goes back before the scratch folder is deleted, so it never names a folder that
    // is gone. The positioner has already been destroyed at the end of its block.
    gCabinetsFolder = savedFolder;
    folder.deleteRecursively();
    gParameterMirror.fill (-1, false);
}

// The page at work: states reached through the refresh ticks.
RX310_SCREEN (rx - editor - at - work)
{
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeRX310);
    struct State
    {
        const char* name;
        // Runs on a page that is already built and has had one tick of each timer, so what it
        // alters arrives as a change to a settled page.
        std::function<void (RXComponent&)> act;
        // What holds before the page is built (a page built during a preview).
        std::function<void()> before = {};
    };
    // The page reads these two through its time source, so a state moves time by assigning to
    // them. They are not reset between states: once compare-mid-blink has run, the clock stays at
    // 100300 for the later ones.
    juce::int64 now = 100000;
    int held = -1;
    auto tick = [] (RXComponent& v, int id, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            v.timerCallback (id);
    };
    const std::vector<State> states {
        { "value-box-after-device-change",
          [&] (RXComponent& v)
          {
              // The base sound holds 20 at index 23, so 26 is a real change for a page that was
              // built and ticked on the old value.
              gParameterMirror.set (23, 26, true);
              tick (v, 0);
          } },
        { "meters-with-clips",
          [&] (RXComponent& v)
          {
              // Values 0 to 7 become 3 to 10, values 8 to 11 become 1, and the last two become 6.
              // The loop below starts them at 40, with 8 to 11 at 0, so all fourteen differ from
              // what the page has seen.
              for (int i = 0; i < 14; ++i)
                  MainTraitement::setSetupValue (i, i < 8 ? 3 + i : (i < 12 ? 1 : 6));
              tick (v, 0);
          } },
        { "compare-on",
          [&] (RXComponent& v)
          {
              gParameterMirror.set (96, 1, true);
              tick (v, 0);
          } },
        { "compare-mid-blink",
          [&] (RXComponent& v)
          {
              // The order is the point: 1200 is in force during the tick of timer 0 alone. By the
              // tick of timer 1 it is back at -1 and the clock has gone on by 300.
              held = 1200;
              tick (v, 0);
              held = -1;
              now += 300;
              tick (v, 1);
          } },
        { "long-name-mid-scroll",
          [&] (RXComponent& v)
          {
              // The slot is renamed under a page that was built with the shorter "Alder 212", and
              // five ticks of timer 1 then follow instead of one.
              rx310test::setRXCabinetSlot (c, 0, "Alder Wood Cabinet 212", 5, 0);
              tick (v, 1, 5);
          } },
        { "channel-b-from-device",
          [&] (RXComponent& v)
          {
              c.setDeviceEditChannel (1);
              tick (v, 0);
              tick (v, 1);
          } },
        { "quick-preview-cabinet",
          [&] (RXComponent& v)
          {
              v.setPreviewFile (0, "/tmp/Oak 212.qrl", 0);
              // Previewed on an earlier page, which the device still plays.
              c.channelPreview (0).on = true;
              gParameterMirror.set (7, 4, true);
              tick (v, 0);
              tick (v, 1);
          } },
        { "quick-preview-cabinet-later",
          [&] (RXComponent& v)
          {
              // Seconds on: the caption the label holds stays whole.
              v.setPreviewFile (0, "/tmp/Studio 1x12.qrl", 0);
              // Previewed on an earlier page, which the device still plays.
              c.channelPreview (0).on = true;
              gParameterMirror.set (7, 4, true);
              tick (v, 0);
              // Twelve ticks of timer 1, where the state before has one, with the rest of the
              // preview set up in the same way.
              tick (v, 1, 12);
          } },
        { "save-panel",
          [&] (RXComponent& v)
          {
              // The selection holds just for the click and is taken back at once, because the
              // controller is shared with the states that follow and the loop does not reset it.
              c.setDevicePresetSelected (true);
              v.buttonClicked (dynamic_cast<juce::Button*> (v.getRowComponent ("Save Button")));
              c.setDevicePresetSelected (false);
          } },
        { "eq-switched-off",
          [&] (RXComponent& v)
          {
              // triggerClick posts a message instead of clicking at once, so the message loop has
              // to run before the picture can show the result.
              dynamic_cast<juce::Button*> (v.getRowComponent ("EQ A"))->triggerClick();
              pumpFor (20);
          } },
        { "eq-switched-off-then-on",
          [&] (RXComponent& v)
          {
              auto* strip = dynamic_cast<juce::Button*> (v.getRowComponent ("EQ A"));
              strip->triggerClick();
              // The first click has to be delivered before the second is posted, so that the page
              // really goes through the off state.
              pumpFor (20);
              strip->triggerClick();
              pumpFor (20);
          } },
        { "microphone-not-named",
          [&] (RXComponent& v)
          {
              // A cabinet naming four microphones while the device plays the seventh.
              auto table = *c.rxCabinetTable().snapshot();
              // Names are 12 bytes each from offset 84. Clearing 48 bytes from 132 keeps the first
              // four names and blanks the next four; the microphone set below, 6 counted from
              // zero, has its name at 156, inside the blank part. The work is done on a copy of
              // the snapshot, which setShown then puts in place.
              std::fill_n (table.data() + 84 + 12 * 4, 12 * 4, (juce::uint8) 0);
              c.writableRXCabinetTable().setShown (table);
              gParameterMirror.set (10, 6, true);
              v.updateMicrophoneNames (0);
              tick (v, 0);
          } },
        { "quick-preview-impulse",
          [&] (RXComponent& v)
          {
              // An impulse goes with kind 2 and value 5 at index 7, where the cabinet previews use
              // kind 0 or 1 and value 4.
              v.setPreviewFile (0, "/tmp/Room.wav", 2);
              // Previewed on an earlier page, which the device still plays.
              c.channelPreview (0).on = true;
              gParameterMirror.set (7, 5, true);
              tick (v, 0);
              tick (v, 1);
          } },
        { "quick-preview-bass-page-built-during",
          [&] (RXComponent& v)
          {
              tick (v, 0);
              tick (v, 1);
          },
          [&]
          {
              // Back from another page while A previews a bass cabinet of the computer.
              auto& kept = c.channelPreview (0);
              // These fields are filled by hand because no page exists yet to take a
              // setPreviewFile call. They survive because the loop clears both previews before it
              // calls before, not after.
              kept.on = true;
              kept.sourceBefore = kept.lastSource = 2;
              kept.file = "/tmp/Deep 410.qrl";
              kept.fileKind = 1;
              gParameterMirror.set (7, 4, true);
          } },
    };
    const float s = shot.scale();
    for (const auto& state : states)
    {
        c.setGuiSize (s);
        c.setDeviceEditChannel (0);
        for (int i = 0; i < 14; ++i)
            MainTraitement::setSetupValue (i, i >= 8 && i < 12 ? 0 : 40);
        baseSound (c);
        rx310test::setRXCabinetSlot (c, 0, "Alder 212", 5, 0);
        rx310test::setRXImpulseSlot (c, 0, "Hall IR");
        c.channelPreview (0) = {};
        c.channelPreview (1) = {};
        // Most states leave before empty, and calling an empty std::function would throw.
        if (state.before)
            state.before();
        auto view = std::make_unique<RXComponent>();
        view->stopTimer (0);
        view->stopTimer (1);
        // The lambdas refer to the locals now and held, which outlive the page since it is
        // destroyed at the end of each round. They are installed before the first tick, so no tick
        // here runs on another clock.
        view->setTimeSource ({ [&] { return now; }, [&] { return held; } });
        view->resized();
        // One tick of each timer settles the page on the base sound; without them the state's
        // change would be mixed with the page's first refresh.
        tick (*view, 0);
        tick (*view, 1);
        state.act (*view);
        write (shot, *view, "rx-work-" + juce::String (state.name));
    }
    gParameterMirror.fill (-1, false);
}

// The three store windows as they open over the page (the windows keep their
// own size at every GUI size).
RX310_SCREEN (rx - store - windows)
{
    auto& c = shot.controller();
    c.setDeviceType (DeviceTypeRX310);
    c.setGuiSize (shot.scale());
    baseSound (c);
    auto view = std::make_unique<RXComponent>();
    view->stopTimer (0);
    view->stopTimer (1);
    view->resized();
    // The page is drawn once and serves as the background of all three pictures.
    const auto page = view->createComponentSnapshot (view->getLocalBounds());
    auto over = [&] (juce::Component& window, const char* name)
    {
        // A juce::Image shares its pixels when copied plainly, so without createCopy each window
        // would be drawn on top of the ones before it.
        auto image = page.createCopy();
        juce::Graphics g (image);
        const auto w = window.createComponentSnapshot (window.getLocalBounds());
        // Centred on the page: a window 400 wide over a page 1000 wide starts at 300. One larger
        // than the page gets a negative offset and is cut at the edges.
        g.drawImageAt (w, (image.getWidth() - w.getWidth()) / 2, (image.getHeight() - w.getHeight()) / 2);
        shot.save (image, juce::String ("rx-store-window-") + name);
    };
    CheckInternetWindow internet (1);
    over (internet, "no-connection");
    // The login is a global, set before the log-in window is built and emptied again at the end so
    // that it does not reach later screens.
    gUserLogin = juce::String ("player@example.com");
    // The callback ignores the name and password and returns 0, so it makes no sign-in attempt of
    // its own.
    VendoryLoginWindow login ([] (const juce::String&, const juce::String&) { return 0; });
    over (login, "log-in");
    // Declared before the window that is given it, so it is destroyed after that window. It is not
    // started here.
    InternetInfosThread thread;
    VendoryWaitWindow wait (thread);
    over (wait, "wait");
    gUserLogin = juce::String();
    gParameterMirror.fill (-1, false);
}
