// The memory and preset managers of both families, idle and with a queue
// running, and the preset manager's welcome window.

#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/NameWindows.h"
#include "Screens.h"

#include "app/MainComponent.h"

#include "managers/ManagerWindows.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPlanners.h"
#include "managers/presets/PresetPrompts.h"
#include "managers/presets/PresetQueue.h"
#include "online/account/FilterThread.h"
#include "support/MemoryTableScenes.h"

using screens::fixDates;
using screens::pumpFor;
using screens::scratchFolder;
using screens::setMirror;
using screens::withWindow;

namespace
{
// The pointer over the first row's info button: its cabinet's description.
void showFirstRowInfo (BrevionListBox& list, screens::Shot& shot, juce::Component& page, const juce::String& name)
{
    // Brings the rows in line with the list's model first, because a JUCE list box makes row
    // components only for rows it currently shows and returns null for the others.
    list.updateContent();
    // The row's own component holds the button.
    auto* line = list.getComponentForRowNumber (0);
    // Stays null when the row has no component or no child of that name. The empty array in the
    // loop lets a missing row pass through without a separate branch.
    juce::Component* info = nullptr;
    for (auto* child : line != nullptr ? line->getChildren() : juce::Array<juce::Component*>())
        if (child->getName() == "info button")
            info = child;
    // A list without such a button gives no picture at all, and the screen goes on with its next
    // shot.
    if (info == nullptr)
        return;
    const auto now = juce::Time::getCurrentTime();
    // The event is made by hand, so no real pointer is moved. Both its event component and its
    // originator are the button, which is how the list can tell that the pointer is over the
    // button and not merely over the row. It carries no click and no drag.
    list.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, info, info, now, {}, now, 0, false));
    shot.save (page, name);
    // The same event as a leave, so the description does not stay up in the later shots of this
    // page.
    list.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, info, info, now, {}, now, 0, false));
}
} // namespace

namespace
{
// The managers name the connected device in their titles.
void connectFamily (MainTraitement& c, bool lumo)
{
    // Both callers run this before they construct a page, so the page finds its device's type and
    // name already set in the controller.
    c.setDeviceType (lumo ? DeviceTypeLumo : DeviceTypeRX310);
    c.setDeviceName (lumo ? "Stage" : "Unit");
}

// The preset manager of a family once its browser has listed at least
// files entries of the preset folder (it lists them on its own thread).
std::unique_ptr<PresetManagerPage> listedPresetManager (screens::Shot& shot, bool lumo, int files)
{
    auto& c = shot.controller();
    // Size and device are controller state shared by every page, so they are set again for each
    // family before its page is built.
    c.setGuiSize (shot.scale());
    connectFamily (c, lumo);
    std::unique_ptr<PresetManagerPage> page;
    if (lumo)
        page = std::make_unique<LumoPresetManager>();
    else
        page = std::make_unique<RXPresetManager>();
    // Up to 200 rounds of pumpFor, ending early once the root has enough children. Only direct
    // children count: a subfolder is one entry however many files it holds. If the listing never
    // gets that far, the page is returned as it stands.
    if (auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent()))
        for (int i = 0; i < 200 && (tree->getRootItem() == nullptr || tree->getRootItem()->getNumSubItems() < files);
             ++i)
            pumpFor (10);
    pumpFor (150);
    return page;
}
} // namespace

// One scratch folder, one controller and one filtered cabinet list serve both families; a fresh
// page is built for each. The order inside a pass matters, since each shot changes the table or
// the queue that the next one starts from. The welcome window comes last, with no page left.
RX310_SCREEN (memory - manager)
{
    using namespace memmgr;
    auto& c = shot.controller();
    const auto folder = scratchFolder ("User files");
    c.setUserImpulsesFolder (folder);
    // The welcome is switched off and also marked as shown, so the page shots are taken without
    // it.
    c.setShowWelcomeMemoryManager (false);
    c.setMemoryManagerWelcomeShown (true);
    c.setLaunchMode (0);
    rx310test::showSampleMemoryTables (c);
    for (const char* f : { "Room.wav", "Hall.wav", "Plate.aiff", "Spring.bru", "Rooms/Small.wav", "Rooms/Large.wav" })
    {
        // "Rooms/Small.wav" needs its folder before it can be written; for "Room.wav" the parent
        // is the scratch folder itself.
        folder.getChildFile (f).getParentDirectory().createDirectory();
        folder.getChildFile (f).replaceWithText ("x");
    }
    // Comes after the last write, since writing a file renews its modification time.
    fixDates (folder);

    // The Lumo list is the local filter's pass over a merged list.
    // A drawn stand-in for a catalogue picture: a front with two speakers.
    juce::Image picture (juce::Image::RGB, 160, 120, true);
    {
        // The block ends the drawing context before the image is handed to the entries.
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff2b2b2b));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.fillEllipse (20.0f, 30.0f, 56.0f, 56.0f);
        g.fillEllipse (84.0f, 30.0f, 56.0f, 56.0f);
    }
    juce::Array<CabinetEntry> merged;
    const char* names[] = { "Studio 4x12", "Vintage 2x12", "Open 1x12", "Bass 8x10", "Jazz 1x15", "Lumo cab 0" };
    for (int i = 0; i < 6; ++i)
    {
        // The index picks the variety: entry 3 is "Bass 8x10", a bass cabinet on the computer with
        // layout "2x12", while entry 5, "Lumo cab 0", is the only one located on the device.
        CabinetEntry e;
        e.name = names[i];
        e.category = i == 3 || i == 4 ? CabinetBass : CabinetGuitar;
        e.location = i == 5 ? LocationDevice : LocationComputer;
        e.layoutName = i % 2 == 0 ? "4x12" : "2x12";
        e.isMakerCabinet = true;
        e.description = juce::String (names[i]) + ": a closed back cabinet with two speakers, recorded in a warm room.";
        // A JUCE image shares its pixels when copied, so the six entries all refer to one drawing.
        e.picture = picture;
        merged.add (e);
    }
    c.localFilterThread()->setMergedList (merged, merged.size());
    // Read before the filter starts. Read afterwards, it could already be the new pass's number,
    // and the wait below would run its full length.
    const auto pass = c.localFilterThread()->getSnapshot()->mPassNumber;
    c.localFilterThread()->startFiltering (1);
    // The filter publishes its result as a snapshot with another pass number. After 200 rounds the
    // screen goes on with whatever snapshot there is.
    for (int i = 0; i < 200 && c.localFilterThread()->getSnapshot()->mPassNumber == pass; ++i)
        pumpFor (10);

    for (bool lumo : { true, false })
    {
        c.setGuiSize (shot.scale());
        connectFamily (c, lumo);
        std::unique_ptr<MemoryManagerPage> page;
        if (lumo)
            page = std::make_unique<LumoImpulseManager>();
        else
            page = std::make_unique<RXImpulseManager>();
        const auto name = juce::String (lumo ? "memory-manager-lumo" : "memory-manager-rx");
        // Called by hand so that the page takes up the current state now and the shot does not
        // depend on when its timer fires.
        page->timerCallback();
        shot.save (*page, name + "-cabinets");
        if (lumo)
            showFirstRowInfo (*page->getLocalList(), shot, *page, name + "-cabinet-info");
        page->showTable (1);
        // The tree reads the folder on its own thread; "Rooms" shown open.
        if (auto* tree = dynamic_cast<juce::FileTreeComponent*> (page->getFileBrowser()->getDisplayComponent()))
        {
            // Five entries are expected at the top level: four files and "Rooms", whose two files
            // are not counted. The root is fetched once, so without one both loops are skipped.
            auto* root = tree->getRootItem();
            for (int i = 0; i < 200 && root != nullptr && root->getNumSubItems() < 5; ++i)
                pumpFor (10);
            // A file tree item's unique name is its full path, hence the test on the ending.
            // "Room.wav" does not match it.
            for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
                if (root->getSubItem (i)->getUniqueName().endsWith ("Rooms"))
                    root->getSubItem (i)->setOpen (true);
            // Opening the folder starts a listing of its own, which needs time to arrive before
            // the shot.
            pumpFor (100);
        }
        // A dropped file of whose name the device keeps no character.
        {
            // Declared before the dialog, which keeps a pointer to it, so it is destroyed after
            // the dialog. The block also takes the dialog away before the queue shots.
            juce::String typed;
            RenameDialogComponent unheld (juce::String::fromUTF8 ("Комната"), &typed, { "Room", "Hall" },
                                          deviceNameLength, false, shot.scale(), true);
            shot.save (withWindow (*page, unheld), name + "-rename-unheld");
        }
        // A reference to the page's own queue: what is written here is what the page draws.
        auto& q = page->queueState();
        MemoryOperation op;
        op.mKind = OpWriteSlot;
        op.mState = OpTransferSent;
        op.mSourceFile = folder.getChildFile ("Room.wav");
        // A copy of the first write, differing only in state and file: one transfer is under way
        // and one waits behind it.
        MemoryOperation second = op;
        second.mState = OpPending;
        second.mSourceFile = folder.getChildFile ("Hall.wav");
        q.operations = { op, second };
        // Makes the queue look eight seconds old. The cast comes before the subtraction, so a
        // counter below 8000 gives a negative start and does not wrap round to a huge unsigned
        // value.
        q.queueStart = (juce::int64) juce::Time::getMillisecondCounter() - 8000;
        q.dragged.resize (2);
        page->timerCallback();
        // Both labels are set after the timer callback, so it cannot replace them, and the picture
        // shows the same words on every run.
        page->getActionLabel()->setText ("WRITING...", juce::dontSendNotification);
        page->getRemainingTimeLabel()->setText ("Remaining time : 0min 7s", juce::dontSendNotification);
        shot.save (*page, name + "-user-queue");
        // A close while a replacement writes the cabinet table: the question over the page.
        page->showTable (0);
        MemoryOperation erased;
        erased.mKind = OpEraseSlot;
        erased.mState = OpDone;
        // Slots count from zero and names from one, so slot 9 goes with "KS Cabinet 10".
        erased.mDeviceSlot = erased.mSourceSlot = 9;
        erased.mName = "KS Cabinet 10";
        // Copied from the write above, so it is also in the sent state. Its source file is only a
        // path: no file of that name is created in the folder.
        MemoryOperation replace = op;
        replace.mKind = OpReplaceSlot;
        replace.mDeviceSlot = 9;
        replace.mSourceFile = folder.getChildFile ("Blue 2x12.qrl");
        q.operations = { erased, replace };
        // Index 1 is the replacement; the erase before it is already done. This has to be set
        // before the question is built, because its text is made from the page's runningWrite.
        q.current = 1;
        const auto question = createProgramDialogs()->createQuestionWindow (
            MainComponent::closeQuestionText ({ page->runningWrite() }), true);
        shot.save (screens::withWindow (*page, *question), name + "-close-question");
        // The queue is emptied before the page is destroyed at the end of the pass.
        q.operations.clear();
        q.current = 0;
    }
    // By now both pages are gone, and with them the browsers that read this folder.
    folder.deleteRecursively();

    auto windows = createWindowMemoryPrompts();
    windows->showWelcome ([] (bool) {});
    // The welcome is found as the topmost modal component; if none is up, no picture is saved.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        shot.save (*modal, "memory-manager-welcome");
    windows->closeWelcome();
    // Gives the closing window time to go before the next screen starts.
    pumpFor (20);
}

// Both families show the same 128 names and the same folder. Each pass takes the idle page, then
// the list scrolled down, then a made-up running queue, and the welcome window follows once the
// folder is deleted.
RX310_SCREEN (preset - manager)
{
    auto& c = shot.controller();
    const auto folder = scratchFolder ("Presets");
    c.setPresetFolder (folder);
    c.setShowWelcomePresetManager (false);
    c.setPresetManagerWelcomeShown (true);
    for (int i = 0; i < 128; ++i)
        c.setPresetName (i, "Preset " + juce::String (i + 1));
    // Every third slot from 0 to 126, 43 in all, so rows with and without the mode stand side by
    // side.
    for (int i = 0; i < 128; i += 3)
        c.setPresetArcade (i, 1);
    for (const char* f :
         { "Clean.brp", "Crunch.brp", "Lead.ppx", "Bass/Round.brp", "Bass/Slap.preset", "Live/Set 1.brp" })
    {
        folder.getChildFile (f).getParentDirectory().createDirectory();
        folder.getChildFile (f).replaceWithText ("<BRP/>");
    }
    fixDates (folder);
    for (const bool lumo : { true, false })
    {
        // Five top-level entries: three preset files and the folders "Bass" and "Live". The three
        // files inside those folders do not count.
        auto page = listedPresetManager (shot, lumo, 5);
        const auto name = juce::String (lumo ? "preset-manager-lumo" : "preset-manager-rx");
        shot.save (*page, name + "-idle");
        // Past slot 99: the numbers of three digits.
        auto* slots = page->getDeviceList();
        // Row 103 holds "Preset 104", far enough down that the list has to scroll.
        slots->scrollToEnsureRowIsOnscreen (103);
        shot.save (*page, name + "-past-99");
        // Back to the top, so the queue shot below shows the first rows again.
        slots->getViewport()->setViewPosition (0, 0);

        auto& q = page->queueState();
        // A real reset plan for four blank items, so the queue has the form the planner gives it.
        q.operations =
            presetmgr::planReset ({ BrevionListItem {}, BrevionListItem {}, BrevionListItem {}, BrevionListItem {} });
        q.current = 1;
        // Replaces the first planned step with a finished one. With current at 1, the page shows a
        // queue that has one step behind it and is working on the second.
        q.operations.set (0,
                          []
                          {
                              MemoryOperation done;
                              done.mState = OpDone;
                              return done;
                          }());
        q.pending = true;
        // The first flag tells the list not to scroll to the row, the second to keep any other
        // selection.
        page->getDeviceList()->selectRow (5, true, false);
        page->timerCallback();
        pumpFor (120); // the progress bar takes its value on its own timer
        shot.save (*page, name + "-queue");
        q.operations.clear();
        q.pending = false;
    }
    folder.deleteRecursively();

    auto prompts = createWindowPresetPrompts();
    prompts->showWelcome ([] (bool) {});
    // Looks through all desktop windows by type, without asking which one is modal. Each window of
    // this type is saved under the same name.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* w = dynamic_cast<KestruneMessageWindow*> (juce::Desktop::getInstance().getComponent (i)))
            shot.save (*w, "preset-manager-welcome");
    prompts->closeWelcome();
    pumpFor (20);
}

// Names in other alphabets and with typographic marks, on the device and in
// the folder.
RX310_SCREEN (preset - manager - names)
{
    auto& c = shot.controller();
    const auto folder = scratchFolder ("Presets");
    c.setPresetFolder (folder);
    c.setShowWelcomePresetManager (false);
    c.setPresetManagerWelcomeShown (true);
    const char* const names[] = { "Sunday’s lead", "V30 – SM57", "Кабинет 1", "Ελληνικά", "Łódź €" };
    // The first five slots take the special names, which need fromUTF8 because JUCE reads a plain
    // char literal as ASCII. The rest are numbered from one, so slot 6 is "Preset 7".
    for (int i = 0; i < 128; ++i)
        c.setPresetName (i, i < 5 ? juce::String::fromUTF8 (names[i]) : "Preset " + juce::String (i + 1));
    // As long as a Lumo preset's name may be, beside an arcade slot's mode.
    c.setPresetName (5, "Wide stage lead with long delays");
    // Slot 5 now has both a name of 32 characters and an arcade mode, which must share one row.
    c.setPresetArcade (5, 1);
    // The same five names again as files, which gives the five entries the page below waits for.
    for (auto* name : names)
        folder.getChildFile (juce::String::fromUTF8 (name) + ".brp").replaceWithText ("<BRP/>");
    fixDates (folder);
    // The page is a temporary that lives until the end of this statement, so it is gone before its
    // folder is deleted.
    shot.save (*listedPresetManager (shot, true, 5), "preset-manager-names");
    folder.deleteRecursively();
}

// These two screens need no page or queue: the window is built straight from a text whose newlines
// set the rows. Neighbouring literals join, so "Snare " and "room.wav" are one file name.
RX310_SCREEN_COMPONENT (manager - left - message,
                        dialogs::makeMessageWindow (managerwindows::messageRequest (
                            "Warning", "These files were not written into your Brevion device:\nKick 412.wav\nSnare "
                                       "room.wav\nV30 close.wav\nGreenback edge.wav")))
RX310_SCREEN_COMPONENT (factory - install - message,
                        dialogs::makeMessageWindow (managerwindows::messageRequest (
                            "Warning", "These factory cabinets are not on this computer: Wren 112\nThe transfer of "
                                       "Delta 410.qrl failed.\nNot written: Delta 410.qrl")))

// Files copied into RX-310 slots whose names leave nothing readable for the
// slots: a short name, and one of two words.
RX310_SCREEN (preset - manager - name - refused)
{
    // A queue filled by hand with two failed loads; nothing is sent and no page is involved.
    MemoryOperationQueue queue;
    const char* names[] = { "\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82",
                            "\xd0\xa7\xd0\xb8\xd1\x81\xd1\x82\xd1\x8b\xd0\xb9\x20\xd0\xbf\xd0\xb5\xd1\x80\xd0\xb5"
                            "\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7" };
    for (int i = 0; i < 2; ++i)
    {
        MemoryOperation op;
        op.mKind = OpLoadPresetFile;
        op.mState = OpFailed;
        // Slots 6 and 7. The slot is set before the outcome below, which is worked out from it.
        op.mDeviceSlot = 6 + i;
        const auto name = juce::String::fromUTF8 (names[i]);
        // Only the path is used; the preset file itself is not written.
        op.mSourceFile = screens::scratchFolder ("refused").getChildFile (name + ".brp");
        op.mOutcome = presetmgr::refusedNameOutcome (op.mDeviceSlot);
        queue.add (op);
    }
    // The planner turns the failed operations into lines of text. The heading is then put in front
    // and everything joined into one message, a line each.
    auto lines = presetmgr::describeUnfinished (queue, 0);
    lines.insert (0, "Some presets could not be transferred.");
    auto window = dialogs::makeMessageWindow (
        managerwindows::messageRequest (presetmgr::texts::notFinishedTitle, lines.joinIntoString ("\n")));
    shot.save (*window, "preset-manager-name-refused");
}
