/*
 * Exercises the remote's main window: which page a view number and device type produce, what the
 * menus list and do, how the window, cover and dialogs follow the page, and how hotkeys and
 * firmware files are resolved. Plain cases feed values to free functions, while the Shell cases
 * use a fixture whose make() yields a main component, whose controller() holds the device state
 * and settings, and whose dialogs and launcher record requests. The page is chosen from the device
 * type and the view together, so the type is set before setView() is called. Clicks, modal endings
 * and painting arrive as messages, so checks on them pump the message loop until a condition holds
 * or a time limit passes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/MainMenus.h"
#include "app/PageFactory.h"
#include "app/RemoteWindow.h"
#include "controller/FirmwareFiles.h"
#include "dialogs/KestruneMessageWindow.h"
#include "online/OnlineThreads.h"
#include "setup/SetupComponent.h"
#include "ShellTestSupport.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
using namespace shelltest;

// Sweeps the view number one step past both ends, -1 and 8, so the range check is tested along
// with the eight valid views 0 to 7.
TEST (PageClasses, ByKindAndFamily)
{
    // The position in each table is the view number. The null at index 6 sits where the Lumo table
    // has its arcade editor: the RX family has no class for that view.
    const char* rx[] = { "IdleComponent",   "RXComponent",       "RXImpulseManager",
                         "RXPresetManager", "SetupComponent",    "BrevionUpdateComponent",
                         nullptr,           "RXVendoryComponent" };
    const char* lumo[] = { "IdleComponent",  "LumoComponent",          "LumoImpulseManager",  "LumoPresetManager",
                           "SetupComponent", "BrevionUpdateComponent", "LumoArcadeComponent", "LumoVendoryComponent" };
    for (int view = -1; view <= 8; ++view)
    {
        SCOPED_TRACE (view);
        const bool inRange = view >= 0 && view <= 7;
        // A null pointer means there is no page. Names are compared by their characters, because
        // two equal literals need not share an address.
        const auto expect = [] (const char* got, const char* want)
        {
            if (want == nullptr)
                EXPECT_EQ (got, nullptr);
            else
                EXPECT_STREQ (got, want);
        };
        // The range test comes before the table access, so at -1 and 8 the array is not read and
        // null is expected instead.
        for (int type : { DeviceTypeRX310, DeviceTypeZendra })
            expect (getPageClassName (view, type), inRange ? rx[view] : nullptr);
        for (int type : { DeviceTypeLumo, DeviceTypeKVD })
            expect (getPageClassName (view, type), inRange ? lumo[view] : nullptr);
        // Types outside the two families get a page for view 0, the idle page, and null for the
        // rest of the sweep.
        for (int type : { DeviceTypeNone, DeviceTypePX606, DeviceTypeFandor, DeviceTypePedalA })
            expect (getPageClassName (view, type), view == 0 ? "IdleComponent" : nullptr);
    }
}

// A page that has a class but nothing to serve it is not built: the store
// pages need the controller, and without one there is no page at all.
TEST (PageClasses, StorePagesNeedTheController)
{
    // The rest of the case means something only while no controller exists, so a leftover instance
    // stops it here.
    ASSERT_EQ (MainTraitement::getInstance(), nullptr);
    for (int type : { DeviceTypeRX310, DeviceTypeZendra, DeviceTypeLumo, DeviceTypeKVD })
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (createPage (ViewStore, type, 1.0f), nullptr);
        // The arcade page is built without a controller for the Lumo family and refused for the
        // others. Comparing both sides as booleans checks the two outcomes in one line.
        EXPECT_EQ (createPage (ViewArcade, type, 1.0f) != nullptr, isLumoFamily (type));
    }
}

// One component is walked through a chain of views and device types. Each step starts from the
// page the previous step left, so reordering the steps changes what is tested.
TEST_F (Shell, SetViewBuildsTheFamilysPage)
{
    auto& m = make();
    EXPECT_EQ (m.currentPage(), ViewIdle);
    EXPECT_EQ (pageClass(), "IdleComponent");
    EXPECT_EQ (m.getWidth(), 750);
    EXPECT_EQ (m.getHeight(), 423);

    // A repeat keeps the object (no rebuild, no second cover).
    auto* idle = m.getCurrentPage();
    m.setView (ViewIdle);
    EXPECT_EQ (m.getCurrentPage(), idle);

    // No known device: the page goes and none comes, until a family is selected.
    m.setView (ViewEditor);
    EXPECT_EQ (pageClass(), "none");
    // The separate pointer to the idle page must become null together with the page, or later code
    // holding it would reach a deleted component.
    EXPECT_EQ (m.mIdleComponent, nullptr);
    controller().setDeviceType (DeviceTypeRX310);
    m.setView (ViewEditor);
    EXPECT_EQ (pageClass(), "RXComponent");
    // A device listed as an RX-310 that identified itself as a Lumo while the
    // RX page was up (a switch the tick saw only once it was done): the same
    // view becomes the Lumo's page; the listed type alone changes nothing.
    controller().setSerialNumber ("L1");
    // The identified type is stored under a serial number, so the record counts here because L1
    // was made the selected serial just before.
    controller().rememberIdentifiedType ("L1", DeviceTypeLumo);
    m.setView (ViewEditor);
    EXPECT_EQ (pageClass(), "RXComponent") << "not identified as that type yet";
    // Now the current type and the remembered one agree on Lumo, so asking for the same view
    // replaces the RX page although the view number has not changed.
    controller().setDeviceType (DeviceTypeLumo);
    m.setView (ViewEditor);
    EXPECT_EQ (pageClass(), "LumoComponent");
    // Setting the type back to RX-310 does not bring the RX page back: L1 is remembered as a Lumo,
    // and that outweighs the type it is listed with.
    controller().setDeviceType (DeviceTypeRX310);
    m.setView (ViewEditor);
    EXPECT_EQ (pageClass(), "LumoComponent") << "a link opening again with the listed type";
    // With no serial selected, L1's remembered type no longer applies, and the steps below depend
    // on the device type alone.
    controller().setSerialNumber ({});

    // The arcade editor does not exist for the RX family: no page, no crash.
    m.setView (ViewArcade);
    EXPECT_EQ (pageClass(), "none");
    m.coverPage();
    m.uncoverPage();

    controller().setDeviceType (DeviceTypeKVD);
    m.setView (ViewArcade);
    EXPECT_EQ (pageClass(), "LumoArcadeComponent");
    controller().setDeviceType (DeviceTypeZendra);
    m.setView (ViewSetupManager);
    EXPECT_EQ (pageClass(), "SetupComponent");
    // The window takes its width from the page it has just received.
    EXPECT_EQ (m.getWidth(), m.getCurrentPage()->getWidth());
    // A view number that has no class removes the old page and leaves the shell empty, just as an
    // arcade view does on an RX device.
    m.setView (42);
    EXPECT_EQ (pageClass(), "none");
    EXPECT_EQ (countTopComponents(), 1);
}

TEST_F (Shell, OneCoverThatStartsHiddenOnEveryPage)
{
    auto& m = make();
    controller().setDeviceType (DeviceTypeLumo);
    for (int view : { ViewEditor, ViewMemoryManager, ViewIdle, ViewStore, ViewEditor })
    {
        // The cover is shown before each page change so that the check below can tell a cover
        // hidden by setView() from one that was hidden all along.
        m.coverPage();
        m.setView (view);
        ASSERT_NE (m.getCover(), nullptr);
        auto* top = m.getCover();
        EXPECT_FALSE (top->isVisible()) << view;
        // The last child is the frontmost one in JUCE, so this index means the page cannot be
        // drawn over the cover.
        EXPECT_EQ (m.getIndexOfChildComponent (top), m.getNumChildComponents() - 1);
        EXPECT_EQ (top->getBounds(), m.getLocalBounds());
    }
    EXPECT_EQ (countTopComponents(), 1);

    m.coverPage();
    EXPECT_TRUE (m.getCover()->isVisible());
    // The hit test shows that the raised cover takes the mouse in place of the page. Once it is
    // lowered, the same point belongs to the page again.
    EXPECT_EQ (m.getComponentAt (10, 10), m.getCover());
    m.uncoverPage();
    EXPECT_EQ (m.getComponentAt (10, 10), m.getCurrentPage());

    // The cover goes with the main component.
    juce::Component::SafePointer<juce::Component> cover (m.getCover());
    main.reset();
    EXPECT_EQ (cover.getComponent(), nullptr);
}

TEST_F (Shell, GuiSizeCommandRescalesThePageAndTheWindowFollows)
{
    // The scale is fixed at 1.0 before the component is made, so the width measured below is the
    // full-size reference for the halved one.
    controller().setGuiSize (1.0f);
    auto& m = make();
    controller().setDeviceType (DeviceTypeRX310);
    m.setView (ViewEditor);
    const int fullWidth = m.getWidth();

    m.menuItemSelected (1, MenuView); // "S"
    EXPECT_EQ (controller().guiSize(), 0.5f);
    EXPECT_EQ (m.mGUISize, 0.5f);
    // The scale is also held by the shared look and feel, and the command must change it there as
    // well as in the controller and the component.
    EXPECT_EQ (BrevionLookAndFeel::getInstance()->mScaleFactor, 0.5f);
    EXPECT_EQ (m.getCurrentPage()->getWidth(), fullWidth / 2);
    // The command rescales the page at once but leaves the window alone. The two widths differ
    // until followPageSize() runs, so code between those steps must not assume they match.
    EXPECT_EQ (m.getWidth(), fullWidth);
    m.followPageSize(); // the tick's first step
    EXPECT_EQ (m.getWidth(), fullWidth / 2);

    // Stored in the configuration.
    EXPECT_TRUE (controller().folders().configFile.loadFileAsString().contains ("0.5"));

    // The idle page keeps its size at every scale.
    m.setView (ViewIdle);
    // The scale is still 0.5 here, yet the width is the same 750 that the idle page has in a new
    // component.
    EXPECT_EQ (m.getWidth(), 750);
}

TEST_F (Shell, CoverFollowsThePageAfterAGuiSizeChange)
{
    // Starting small makes the later change a growth, the direction in which a cover left at its
    // old bounds would leave part of the page exposed.
    controller().setGuiSize (0.5f);
    auto& m = make();
    controller().setDeviceType (DeviceTypeRX310);
    m.setView (ViewEditor);
    m.menuItemSelected (3, MenuView); // "XL"
    m.followPageSize();
    ASSERT_EQ (m.getLocalBounds(), m.getCurrentPage()->getBounds());
    m.coverPage();
    EXPECT_EQ (m.getCover()->getBounds(), m.getLocalBounds());
    // Five pixels inside the bottom right corner lies beyond the old half-size area, so the cover
    // is hit here only if it has grown with the page.
    EXPECT_EQ (m.getComponentAt (m.getWidth() - 5, m.getHeight() - 5), m.getCover());
    m.uncoverPage();
}

// The window is never narrower than its menu bar's names, over the smallest
// page too (a setup page at 0.5, 492 pixels): drawn as wide as it likes, the
// bar's last letters end inside the window, the advanced mode's "Update"
// included; a narrower page stands whole in the middle.
TEST_F (Shell, TheMenuBarReadsWholeOverEveryPage)
{
    controller().setGuiSize (0.5f);
    auto& m = make();
    // Starts at the largest integer so that the first page measured replaces it, whatever its
    // width.
    int narrowest = std::numeric_limits<int>::max();
    for (const bool advanced : { false, true })
        for (const int type : { DeviceTypeRX310, DeviceTypeLumo })
            for (int view = ViewIdle; view <= ViewStore; ++view)
            {
                SCOPED_TRACE (juce::String (advanced ? "advanced " : "") + juce::String (type) + " view "
                              + juce::String (view));
                controller().setAdvancedMode (advanced);
                controller().setDeviceType (type);
                m.setView (view);
                // Some combinations have no page, such as the arcade view on an RX-310, and leave
                // nothing to measure.
                if (m.getCurrentPage() == nullptr)
                    continue;
                narrowest = juce::jmin (narrowest, m.getCurrentPage()->getWidth());
                juce::MenuBarComponent bar (&m);
                // At 4000 pixels no name has to be squeezed or cut, so the drawing shows the room
                // the names really need.
                bar.setSize (4000, bar.getLookAndFeel().getDefaultMenuBarHeight());
                // Drawn at scale 1.0, so a column number in the image can be compared directly
                // with the window's width in pixels.
                const auto drawn = bar.createComponentSnapshot (bar.getLocalBounds(), false, 1.0f);
                // The far right edge lies well past the last name, so this pixel gives the bar's
                // plain background.
                const auto background = drawn.getPixelAt (drawn.getWidth() - 1, drawn.getHeight() / 2);
                // Columns are scanned from left to right and each hit overwrites the last, which
                // leaves the rightmost column holding text. The 0.2 brightness threshold keeps
                // slight shading of the background from counting as text. A value still at -1
                // would mean nothing was drawn, and the assertion after the loop stops on it.
                int lastInk = -1;
                for (int x = 0; x < drawn.getWidth(); ++x)
                    for (int y = 0; y < drawn.getHeight(); ++y)
                        if (const auto p = drawn.getPixelAt (x, y);
                            std::abs (p.getBrightness() - background.getBrightness()) > 0.2f)
                            lastInk = x;
                ASSERT_GT (lastInk, 0);
                EXPECT_LT (lastInk, m.getWidth());
                EXPECT_TRUE (m.getLocalBounds().contains (m.getCurrentPage()->getBounds()));
                EXPECT_EQ (m.getCurrentPage()->getBounds().getCentreX(), m.getLocalBounds().getCentreX());
            }
    // Guards the test itself: unless the sweep met a page narrower than the menu names, the checks
    // above would pass without trying the hard case.
    EXPECT_LE (narrowest, 500) << "the smallest page is narrower than the bar";
    controller().setAdvancedMode (false);
}

// Each page that reaches the window gets this one as its navigator; the setup
// page's quit button withdraws its request from the window and covers the page.
TEST_F (Shell, PagesReachTheWindowThroughItsNavigator)
{
    auto& m = make();
    controller().setDeviceType (DeviceTypeLumo);
    for (int view : { ViewEditor, ViewMemoryManager, ViewPresetManager, ViewSetupManager, ViewArcade, ViewStore })
    {
        m.setView (view);
        // The idle page is not in the list, because the cast to NavigatedPage has to succeed for
        // every view tried here.
        auto* page = dynamic_cast<NavigatedPage*> (m.getCurrentPage());
        ASSERT_NE (page, nullptr) << view;
        // Compares addresses, so the page must hold the Navigator part of this very window and not
        // merely an equivalent object.
        EXPECT_EQ (&page->navigator(), static_cast<Navigator*> (&m)) << view;
        EXPECT_EQ (page->navigator().currentPage(), view);
    }

    // The request is made first so that the quit button has something to withdraw; without it the
    // wait below would end at once and prove nothing.
    m.requestManager (ViewSetupManager, true);
    m.setView (ViewSetupManager);
    auto* setup = dynamic_cast<SetupComponent*> (m.getCurrentPage());
    ASSERT_NE (setup, nullptr);
    juce::Button* quit = nullptr;
    // The button is looked up by its component name among the page's direct children, so renaming
    // it or nesting it deeper makes the assertion below fail.
    for (auto* child : setup->getChildren())
        if (child->getName() == "Quit Button")
            quit = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (quit, nullptr);
    // The window's tick would change the page once the request is gone.
    m.stopTimer();
    // triggerClick() posts a message instead of calling the handler directly, so the effect has to
    // be awaited with the message loop running.
    quit->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! m.isManagerRequested (ViewSetupManager); }, 5000));
    EXPECT_TRUE (m.getCover()->isVisible());
    m.uncoverPage();
}

//==============================================================================
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled, ticked;
    // Memberwise equality lets one expectation check id, text, enabled and ticked together.
    // Expected rows are written in that field order.
    bool operator== (const MenuRow&) const = default;
};

// The order of the braces is kept. That matters because menu ids and hotkey targets are positions
// in this list.
juce::Array<ShellDevice> list (std::initializer_list<ShellDevice> devices)
{
    juce::Array<ShellDevice> out;
    for (const auto& d : devices)
        out.add (d);
    return out;
}

// Flattens a menu into plain rows that can be compared. A separator becomes the text "-" and
// carries id 0, which is why checks on real items leave out rows with id 0.
std::vector<MenuRow> rows (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back ({ item.itemID, item.isSeparator ? "-" : item.text, item.isEnabled, item.isTicked });
    }
    return out;
}

TEST (MainMenus, NamesAndItemsFollowTheState)
{
    EXPECT_EQ (getMainMenuBarNames (false),
               juce::StringArray ({ "File", "Device", "Managers", "User", "View", "Folders", "Help" }));
    // Advanced mode adds an eighth name at index 7 and leaves the indices of the other menus as
    // they were.
    EXPECT_EQ (getMainMenuBarNames (true).size(), 8);
    EXPECT_EQ (getMainMenuBarNames (true)[7], "Update");

    MainMenuState s;
    s.currentView = ViewIdle;
    auto managers = rows (buildMainMenu (MenuManagers, s));
    ASSERT_EQ (managers.size(), 5u);
    for (const auto& r : managers)
        EXPECT_FALSE (r.enabled && r.id != 0) << r.text;
    for (const auto& r : rows (buildMainMenu (MenuView, s)))
        EXPECT_FALSE (r.enabled);

    // The firmware update page differs from the idle page: the managers can be chosen again, while
    // the size items stay disabled.
    s.currentView = ViewFirmwareUpdate;
    for (const auto& r : rows (buildMainMenu (MenuManagers, s)))
        EXPECT_TRUE (r.id == 0 || r.enabled);
    for (const auto& r : rows (buildMainMenu (MenuView, s)))
        EXPECT_FALSE (r.enabled);

    for (int view : { ViewEditor, ViewArcade })
    {
        s.currentView = view;
        // Row 0 is the edit window entry. It is ticked for the arcade editor as well, since both
        // views count as the editor.
        EXPECT_TRUE (rows (buildMainMenu (MenuManagers, s))[0].ticked);
    }
    s.currentView = ViewPresetManager;
    const auto m = rows (buildMainMenu (MenuManagers, s));
    EXPECT_EQ (m[3], (MenuRow { 3, "Preset manager", true, true }));
    EXPECT_FALSE (m[0].ticked);

    s.storedGUISize = 0.75f;
    const auto v = rows (buildMainMenu (MenuView, s));
    EXPECT_EQ (v, (std::vector<MenuRow> { { 1, "S", true, false }, { 2, "M", true, true }, { 3, "XL", true, false } }));
    // The stored size is matched exactly: 0.75 ticks "M", while 0.7501 ticks no size at all
    // instead of the nearest one.
    s.storedGUISize = 0.7501f;
    for (const auto& r : rows (buildMainMenu (MenuView, s)))
        EXPECT_FALSE (r.ticked);

    // User: Log In and Log Out never together; Factory Reset for the Lumo family only.
    for (bool signedIn : { false, true })
        for (int type : { DeviceTypeRX310, DeviceTypeLumo, DeviceTypeKVD })
        {
            s.userSignedIn = signedIn;
            s.deviceType = type;
            const auto u = rows (buildMainMenu (MenuUser, s));
            // Exactly one of the two is enabled, and the next line settles which: Log In while
            // nobody is signed in, Log Out otherwise.
            EXPECT_NE (u[0].enabled, u[1].enabled);
            EXPECT_EQ (u[0].enabled, ! signedIn);
            EXPECT_EQ (u[3], (MenuRow { 3, "Go to my Kestrune account...", signedIn, false }));
            const bool reset = type != DeviceTypeRX310;
            // This is an assertion because u[4] is read below. An RX-310 gives four rows, while
            // Lumo and Kvd give five with the reset at the end.
            ASSERT_EQ (u.size(), reset ? 5u : 4u);
            if (reset)
            {
                EXPECT_EQ (u[4], (MenuRow { 8, "Factory Reset", signedIn, false }));
            }
        }

    // Help without the manual starts with id 2; ids stay.
    EXPECT_EQ (rows (buildMainMenu (MenuHelp, s))[0].id, 2);
    s.manualExists = true;
    EXPECT_EQ (rows (buildMainMenu (MenuHelp, s))[0], (MenuRow { 1, "User manual", true, false }));

    // The Update menu holds a single item in normal mode and gains the serial writer once advanced
    // mode is set.
    EXPECT_EQ (rows (buildMainMenu (MenuUpdate, s)).size(), 1u);
    s.advancedMode = true;
    EXPECT_EQ (rows (buildMainMenu (MenuUpdate, s)),
               (std::vector<MenuRow> { { 6, "Update firmware", true, false }, { 12, "Update Serial", true, false } }));
    // Menu numbers on either side of the valid 0 to 7 give an empty menu.
    EXPECT_TRUE (rows (buildMainMenu (8, s)).empty());
    EXPECT_TRUE (rows (buildMainMenu (-1, s)).empty());

    // Devices: name with model suffix, the selected serial ticked (exactly).
    s.deviceType = DeviceTypeNone; // no device identified yet
    s.devices = list ({ { DeviceTypeLumo, "A1", "Left", "" },
                        { DeviceTypeZendra, "B2", "Right", "" },
                        { DeviceTypePedalA, "C3", "Pedal", "" } });
    s.selectedSerial = "B2";
    // Ids count from 1 in list order, so "B2" at index 1 has id 2. The pedal gets no model suffix
    // after its name.
    EXPECT_EQ (rows (buildMainMenu (MenuDevice, s)), (std::vector<MenuRow> { { 1, "Left - Lumo", true, false },
                                                                             { 2, "Right - Zendra", true, true },
                                                                             { 3, "Pedal", true, false } }));
    // Differs from the listed serial by case alone, which is enough to leave the entry unticked.
    s.selectedSerial = "b2";
    EXPECT_FALSE (rows (buildMainMenu (MenuDevice, s))[1].ticked);
    // A Lumo listed with the enumeration's type 1 reads as a Lumo once it has
    // identified itself; the other entries keep their listed type.
    s.devices = list ({ { DeviceTypeRX310, "030F6703", "030F6703", "" }, { DeviceTypeRX310, "B2", "Right", "" } });
    s.selectedSerial = "030F6703";
    s.deviceType = DeviceTypeNone;
    EXPECT_EQ (rows (buildMainMenu (MenuDevice, s))[0].text, "030F6703 - RX-310");
    // The current device type belongs to the selected serial, so it renames the first entry alone;
    // "Right" is listed with the same type and stays an RX-310.
    s.deviceType = DeviceTypeLumo;
    EXPECT_EQ (rows (buildMainMenu (MenuDevice, s)),
               (std::vector<MenuRow> { { 1, "030F6703 - Lumo", true, true }, { 2, "Right - RX-310", true, false } }));
    // Each device that identified itself names its own kind, selected or not.
    s.devices = list ({ { DeviceTypeRX310, "030F6703", "030F6703", "", DeviceTypeLumo },
                        { DeviceTypeRX310, "B2", "Right", "", DeviceTypeRX310 } });
    s.selectedSerial = "B2";
    s.deviceType = DeviceTypeRX310;
    EXPECT_EQ (rows (buildMainMenu (MenuDevice, s)),
               (std::vector<MenuRow> { { 1, "030F6703 - Lumo", true, false }, { 2, "Right - RX-310", true, true } }));
    s.selectedSerial = "030F6703"; // its link opens again with the listed type
    EXPECT_EQ (rows (buildMainMenu (MenuDevice, s))[0].text, "030F6703 - Lumo");
    s.devices.clear();
    EXPECT_TRUE (rows (buildMainMenu (MenuDevice, s)).empty());
}

// Tests the choice of the next device on its own, without a window. The result is an index into
// the list, or -1 when the selection should not move.
TEST (Hotkeys, TargetIndex)
{
    const auto two = list ({ { 1, "A", "a", "" }, { 3, "B", "b", "" } });
    const auto three = list ({ { 1, "A", "a", "" }, { 3, "B", "b", "" }, { 6, "C", "c", "" } });
    struct Case
    {
        const juce::Array<ShellDevice>* devices;
        const char* selected;
        bool previous;
        int expected;
    };
    const juce::Array<ShellDevice> none;
    const auto one = list ({ { 1, "A", "a", "" } });
    // Both directions wrap. With three devices, Page Down from "C" at index 2 gives 0, and Page Up
    // from "A" at index 0 gives 2. With two devices, both keys lead to the other one. An empty
    // list, a single device, and a selected serial that is unknown or empty all give -1.
    const Case cases[] = {
        { &none, "A", true, -1 },  { &one, "A", false, -1 }, { &two, "A", true, 1 },    { &two, "A", false, 1 },
        { &two, "B", false, 0 },   { &two, "B", true, 0 },   { &three, "B", true, 0 },  { &three, "B", false, 2 },
        { &three, "C", false, 0 }, { &three, "A", true, 2 }, { &three, "Z", true, -1 }, { &three, "", false, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findHotkeyTarget (*c.devices, c.selected, c.previous), c.expected)
            << c.selected << (c.previous ? " up" : " down");
}

//==============================================================================
// Each menu item and what it must do, from a fresh main component showing a
// Lumo editor.
TEST_F (Shell, MenuCommands)
{
    using Setup = std::function<void (MainTraitement&, RecordingDialogs&)>;
    using Check = std::function<bool (MainComponent&, MainTraitement&)>;
    // One row is one menu choice: the set-up before it, then the recorded dialog calls, the opened
    // address, the page and a further condition expected after it.
    struct Row
    {
        const char* name;
        int menu, item;
        Setup before;
        juce::StringArray dialogCalls; // what the dialogs were asked, in order
        juce::String opened;           // what the launcher opened; empty: nothing
        juce::String page;             // the page afterwards
        Check effect;                  // anything else that must hold
    };
    const auto none = [] (MainTraitement&, RecordingDialogs&) {};
    // The main component of the row being run, for the set-ups that ask it for a page.
    MainComponent* shell = nullptr;
    const auto any = [] (MainComponent&, MainTraitement&) { return true; };
    controller(); // the folders and the service root come with it
    // Read once the controller exists and the service root is set, because the rows below build
    // their expected addresses from it.
    const juce::String site = serverRootURL.get();

    // The set-ups capture the variable shell by reference, since no component exists while this
    // table is built; the loop fills it in before a set-up runs. The website entry asks for an
    // online check first and opens nothing if that fails, while the account page is opened without
    // one. Signing in and out both end on the idle page, and a log out answered with "no" keeps
    // the login.
    const Row rows[] = {
        { "memory manager",
          MenuManagers,
          ManagersMemory,
          none,
          {},
          {},
          "LumoImpulseManager",
          [] (MainComponent& m, MainTraitement&)
          { return m.isManagerRequested (ViewMemoryManager) && m.mTickState.mRequestedView == ViewMemoryManager; } },
        { "setup manager",
          MenuManagers,
          ManagersSetup,
          [&shell] (MainTraitement&, RecordingDialogs&) { shell->requestManager (ViewMemoryManager, true); },
          {},
          {},
          "SetupComponent",
          [] (MainComponent& m, MainTraitement&)
          { return m.isManagerRequested (ViewSetupManager) && ! m.isManagerRequested (ViewMemoryManager); } },
        { "edit window, arcade preset",
          MenuManagers,
          ManagersEditWindow,
          [&shell] (MainTraitement& c, RecordingDialogs&)
          {
              // The arcade flag makes the edit window command choose the arcade editor. The setup
              // request is left pending so that the row can check that the command withdraws it.
              c.setArcadePreset (true);
              shell->requestManager (ViewSetupManager, true);
          },
          {},
          {},
          "LumoArcadeComponent",
          [] (MainComponent& m, MainTraitement&) { return ! m.isManagerRequested (ViewSetupManager); } },
        { "edit window", MenuManagers, ManagersEditWindow, none, {}, {}, "LumoComponent", any },
        { "update serial",
          MenuUpdate,
          UpdateMenuSerial,
          none,
          {},
          {},
          "LumoComponent",
          [] (MainComponent& m, MainTraitement&) { return m.mTickState.mSerialWriterRequested; } },
        { "update firmware",
          MenuUpdate,
          UpdateMenuFirmware,
          none,
          {},
          {},
          "LumoComponent",
          [] (MainComponent&, MainTraitement& c) { return c.firmwareUpdateRequested(); } },
        { "user manual",
          MenuHelp,
          HelpManual,
          none,
          {},
          MainComponent::getUserManualFile().getFullPathName(),
          "LumoComponent",
          [] (MainComponent&, MainTraitement&)
          {
              // The expected address comes from the same function the command uses, so a wrong
              // path would match itself; this fixes the end of the path independently.
              return MainComponent::getUserManualFile().getFullPathName().endsWith (
                  "Kestrunex/Docs/EN_MANUAL_Brevion_Remote.pdf");
          } },
        { "website, server not reached",
          MenuHelp,
          HelpWebsite,
          none,
          { "checkOnlineAccess" },
          {},
          "LumoComponent",
          any },
        { "website",
          MenuHelp,
          HelpWebsite,
          [] (MainTraitement&, RecordingDialogs& d) { d.onlineAccess = true; },
          { "checkOnlineAccess" },
          site,
          "LumoComponent",
          any },
        { "check for updates", MenuHelp, HelpCheckUpdates, none, { "connect 0" }, {}, "LumoComponent", any },
        { "about",
          MenuHelp,
          HelpAbout,
          none,
          { "window 21" },
          {},
          "LumoComponent",
          [] (MainComponent& m, MainTraitement&)
          { return m.mTickState.mOpenWindowNumber == WindowAbout && m.isDialogOpen(); } },
        { "hotkeys", MenuHelp, HelpHotkeys, none, { "window 22" }, {}, "LumoComponent", any },
        { "factory reset", MenuUser, UserFactoryReset, none, { "window 17" }, {}, "LumoComponent", any },
        { "my account",
          MenuUser,
          UserMyAccount,
          none,
          {},
          site + "index.php?controller=my-account",
          "LumoComponent",
          any },
        { "log in",
          MenuUser,
          UserLogIn,
          [] (MainTraitement& c, RecordingDialogs&)
          { c.editAccountForm ([&] (auto& edited) { edited.Password = "secret"; }); },
          { "sign in" },
          {},
          "IdleComponent",
          [] (MainComponent&, MainTraitement& c) { return c.accountForm().Password.isEmpty(); } },
        { "log out, no",
          MenuUser,
          UserLogOut,
          [] (MainTraitement&, RecordingDialogs& d) { d.answer = 0; },
          { "question Log Out" },
          {},
          "LumoComponent",
          [] (MainComponent&, MainTraitement&) { return gUserLogin.get() == "a@b.c"; } },
        { "log out, yes",
          MenuUser,
          UserLogOut,
          [] (MainTraitement&, RecordingDialogs& d) { d.answer = 1; },
          { "question Log Out", "sign in" },
          {},
          "IdleComponent",
          [] (MainComponent& m, MainTraitement&) { return gUserLogin.get().isEmpty() && m.mDialogWindow == nullptr; } },
        { "size S",
          MenuView,
          ViewSizeSmall,
          none,
          {},
          {},
          "LumoComponent",
          [] (MainComponent& m, MainTraitement& c) { return m.mGUISize == 0.5f && c.guiSize() == 0.5f; } },
        { "unknown file item", MenuFile, 9, none, {}, {}, "LumoComponent", any },
        { "unknown help item", MenuHelp, 7, none, {}, {}, "LumoComponent", any },
        { "unknown menu", 12, 1, none, {}, {}, "LumoComponent", any },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& c = controller();
        // Rows change the controller and the global login, which outlive a single component, so
        // each row puts back the type, flags and login it relies on.
        c.setDeviceType (DeviceTypeLumo);
        c.setArcadePreset (false);
        c.setFirmwareUpdateRequested (false);
        gUserLogin = "a@b.c";
        auto& m = make();
        // Must be set before the row's set-up runs, because some set-ups call through this
        // pointer.
        shell = &m;
        m.setView (ViewEditor);
        row.before (c, *dialogs);

        m.menuItemSelected (row.item, row.menu);
        // Joining the calls compares their number and order as well as their text, and a failure
        // prints the whole sequence.
        EXPECT_EQ (dialogs->calls.joinIntoString ("|"), row.dialogCalls.joinIntoString ("|"));
        EXPECT_EQ (launcher->opened.joinIntoString ("|"), row.opened);
        EXPECT_EQ (pageClass(), row.page);
        EXPECT_TRUE (row.effect (m, c));
    }
}

// One stored window at a time: a second request is dropped, not queued.
TEST_F (Shell, OpenModalWindowDropsASecondRequest)
{
    auto& m = make();
    m.openModalWindow (WindowAbout);
    m.openModalWindow (WindowHotkeys);
    EXPECT_FALSE (dialogs->calls.contains ("window 22"));
    EXPECT_EQ (m.mTickState.mOpenWindowNumber, WindowAbout);
    // The ending is reported through the message loop, so the stored window is cleared a little
    // later and has to be awaited.
    m.mDialogWindow->exitModalState (0);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }));
    // The first number is the window, 21 for About, and the second is the result passed to
    // exitModalState().
    EXPECT_TRUE (dialogs->calls.contains ("ended 21 0"));
    // The same request that was dropped earlier succeeds now, which shows that the first window's
    // end freed the single place.
    m.openModalWindow (WindowHotkeys);
    EXPECT_TRUE (dialogs->calls.contains ("window 22"));
}

TEST_F (Shell, PromptsAndTimer)
{
    auto& m = make();
    auto& c = controller();
    struct Case
    {
        int type;
        const char* model;
        int cabinets, minutes;
    };
    // Numbers are written out for both families: the RX types promise 50 cabinets in about 30
    // minutes, the Lumo types 32 in about 10.
    const Case cases[] = {
        { 1, "RX-310", 50, 30 }, { 3, "Lumo", 32, 10 }, { 4, "Kvd", 32, 10 }, { 6, "Zendra", 50, 30 }
    };
    for (const auto& tc : cases)
    {
        c.setDeviceType (tc.type);
        dialogs->answer = 0;
        // Started at 100 so that the 50 found afterwards can only come from the prompt having
        // restarted the timer.
        m.startTimer (100);
        EXPECT_EQ (m.askDefaultCabinets(), 0);
        const auto& q = dialogs->lastQuestion;
        EXPECT_TRUE (q.message.startsWith (juce::String ("Your Brevion ") + tc.model + " does not have any"));
        EXPECT_TRUE (q.message.contains ("load the " + juce::String (tc.cabinets) + " default Kestrune"));
        EXPECT_TRUE (q.message.contains ("about " + juce::String (tc.minutes) + " minutes."));
        EXPECT_EQ (q.leftButton, "Load default cabinets");
        EXPECT_EQ (m.getTimerInterval(), 50);
        // The question blocks and returns its answer directly, so it does not occupy the place
        // kept for a stored window.
        EXPECT_EQ (m.mDialogWindow, nullptr); // a local window
    }
    dialogs->calls.clear();
    c.setDeviceType (DeviceTypePX606);
    // The -1 means that no question was put, which keeps it apart from 0, a real answer. The call
    // list was emptied just before to prove that nothing was asked.
    EXPECT_EQ (m.askDefaultCabinets(), -1);
    EXPECT_TRUE (dialogs->calls.isEmpty());

    dialogs->answer = 1;
    EXPECT_EQ (m.showStoreUpgradeNotice(), 1);
    EXPECT_EQ (dialogs->lastQuestion.rightButton, "Update");
    // After this notice the timer runs at 100, against 50 after the cabinet question.
    EXPECT_EQ (m.getTimerInterval(), 100);

    // The cursor: the page too, except on the busy page.
    c.setDeviceType (DeviceTypeRX310);
    m.setView (ViewEditor);
    m.setPageMouseCursor (juce::MouseCursor::CrosshairCursor);
    EXPECT_EQ (m.getCurrentPage()->getMouseCursor(), juce::MouseCursor::CrosshairCursor);
    m.setView (ViewIdle);
    m.setPageMouseCursor (juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ (m.getMouseCursor(), juce::MouseCursor::PointingHandCursor);
    // The window has taken the pointing hand while the idle page keeps its own cursor, so a busy
    // sign set there is not overwritten.
    EXPECT_NE (m.getCurrentPage()->getMouseCursor(), juce::MouseCursor::PointingHandCursor);
}

TEST_F (Shell, ClosingWithANonBlockingWindowOpen)
{
    auto& m = make();
    m.openModalWindow (21);
    ASSERT_NE (m.mDialogWindow, nullptr);
    EXPECT_TRUE (m.isDialogOpen());
    // The component is destroyed while its window is still modal. What matters is that the late
    // report of the window's end can run without the component.
    main.reset();
    // The modal manager reports the deleted window with a message posted
    // before this marker: once the marker arrives, that report has run.
    bool flushed = false;
    juce::MessageManager::callAsync ([&flushed] { flushed = true; });
    EXPECT_TRUE (rx310test::pumpUntil ([&flushed] { return flushed; }));
}

// A window shown without blocking stays up while the page under it changes
// (the factory reset's progress while the device's link starts again): over
// the smaller waiting page it is still whole and over the page, still the
// window the user answers, and its one end still reaches the shell.
TEST_F (Shell, AWindowShownWithoutBlockingStaysWholeOverASmallerPage)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setSerialNumber ("S1");
    for (const float size : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (size);
        c.setGuiSize (size);
        // Declared before the window because a hook keeps a reference to it: locals are destroyed
        // in reverse order, so the counter outlives the dialogs that may still call the hook.
        int stops = 0;
        ProgramDialogHooks hooks;
        hooks.startFactoryReset = [] {};
        // A constant 30 percent never reaches the end, so the progress window cannot finish by
        // itself and stays up until the test cancels it.
        hooks.resetProgress = [] { return 0.3; };
        hooks.stopFactoryReset = [&stops] { ++stops; };
        hooks.cancelReport = [] { return juce::String(); };
        hooks.stopReport = [] { return juce::String(); };
        RemoteWindow window (createProgramDialogs ({}, hooks), [] {});
        auto& m = *window.mMainComponent;
        // Without the tick, the page changes only when the test calls setView().
        m.stopTimer();
        m.setView (ViewEditor);
        ASSERT_NE (m.getCurrentPage(), nullptr);
        ASSERT_EQ (m.getCurrentPage()->getName(), "LumoComponent");
        m.openModalWindow (WindowFactoryResetRunning);
        auto* progress = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get());
        ASSERT_NE (progress, nullptr);

        m.setView (ViewIdle);
        ASSERT_EQ (m.getHeight(), IdleComponent::designHeight);
        // The case depends on the window being taller than the page beneath it; if a new layout
        // made it fit, the check below would show nothing.
        ASSERT_GT (progress->getHeight(), m.getHeight());
        // The placement is polled, so it may settle over several messages before the time limit; a
        // failure prints both rectangles.
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return isSeenWholeOver (*progress, m); }, 5000))
            << progress->getScreenBounds().toString() << " over " << m.getScreenBounds().toString();
        EXPECT_EQ (m.mDialogWindow.get(), progress);
        EXPECT_TRUE (m.isDialogOpen());
        EXPECT_EQ (stops, 0);

        progress->mOkButton->triggerClick(); // "Cancel"
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
        // Exactly one stop: the page change must not end the window early, and the cancel must not
        // be reported twice.
        EXPECT_EQ (stops, 1);
    }
}

// A window larger than the page it opens over (About over the setup page at
// 0.5, the main window at its place near the screen's top left corner) stands
// whole on the screen, over the main window: not past the screen's edges.
TEST_F (Shell, AWindowOverASmallPageStaysOnTheScreenOverTheWindow)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setGuiSize (0.5f);
    RemoteWindow window (createProgramDialogs(), [] {});
    auto& m = *window.mMainComponent;
    m.stopTimer();
    m.setView (ViewSetupManager);
    m.openModalWindow (WindowAbout);
    auto* about = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get());
    ASSERT_NE (about, nullptr);
    ASSERT_GT (about->getHeight(), m.getHeight()) << "larger than the page";
    // Screen positions are compared below, so the window has to be really showing first.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return about->isShowing(); }, 5000));
    // Uses the display the main window is on. Its user area leaves out space reserved by the
    // system, such as a task bar.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (m.getScreenBounds());
    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->userArea.contains (about->getScreenBounds()))
        << about->getScreenBounds().toString() << " on " << display->userArea.toString();
    // Being inside the screen is not enough: the window must also cover the middle of the main
    // window, so it cannot simply have been moved aside.
    EXPECT_TRUE (about->getScreenBounds().contains (m.getScreenBounds().getCentre()));
    about->mOkButton->triggerClick();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
}

TEST_F (Shell, HearsTheUpdateThreadWhileItLives)
{
    const auto listening = [] (const DownloadUpdateThread::Listener* who)
    {
        // getListener() gives null past the last entry, which ends the loop.
        for (int i = 0; auto* l = onlineThreads().downloadUpdate.getListener (i); ++i)
            if (l == who)
                return true;
        return false;
    };
    auto& m = make();
    // The conversion to the listener type is done while the component is alive. After the reset
    // the pointer is only compared as an address and not followed.
    const DownloadUpdateThread::Listener* me = &m;
    EXPECT_TRUE (listening (me));
    EXPECT_FALSE (m.mTickState.mUpdateResultsReady);
    // Plays the thread's finish by calling the first registered listener, which must be this
    // component for its flag to change. The flag is left for the tick to pick up.
    onlineThreads().downloadUpdate.getListener (0)->downloadUpdateThreadFinished();
    EXPECT_TRUE (m.mTickState.mUpdateResultsReady);
    main.reset();
    EXPECT_FALSE (listening (me));
}

TEST_F (Shell, TickDrivesTheWindowTitleAndIdleText)
{
    controller();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    // The tick is called directly, so the title and idle text can be checked without waiting for
    // the timer. No device is known here, hence the waiting text.
    m.timerCallback();
    EXPECT_EQ (window.getName(), "Brevion Remote RX310 ");
    ASSERT_NE (m.mIdleComponent, nullptr);
    EXPECT_EQ (m.mIdleComponent->getText(), "Waiting for connection...");
    EXPECT_EQ (window.getMenuBarComponent() != nullptr, true);
}

// A window chosen from a menu opens over a page painted where the menu was:
// the main window paints after the menu's window has gone and before the
// chosen window is up, blocking windows and windows shown without blocking.
TEST_F (Shell, MenuWindowsOpenOverAPagePaintedWhereTheMenuWas)
{
    // Laid over the whole page to report when the main window is repainted.
    struct PaintProbe : juce::Component
    {
        std::function<void()> painted;
        void paint (juce::Graphics&) override { painted(); }
    };
    // Sees the chosen window from inside its loop too, and ends it.
    struct Closer : juce::Timer
    {
        std::function<void()> act;
        void timerCallback() override { act(); }
    };
    // JUCE gives its popup windows the name "menu", so an open menu is found by that name among
    // the visible desktop windows, passing over the main window itself.
    const auto openMenuWindow = [] (const juce::Component& window) -> juce::Component*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i);
                c != &window && c->isVisible() && c->getName() == "menu")
                return c;
        return nullptr;
    };
    controller().setDeviceType (DeviceTypeLumo);
    // The account checks get their answer late, so their windows stay up to be seen.
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.put ("api/iul", "false");
    service.put ("api/iul.delay", "3");
    service.useAsServiceRoot();
    // The first Help item exists only when the manual file does, so the position of the other Help
    // items depends on this computer.
    const bool manual = MainComponent::getUserManualFile().existsAsFile();
    struct Choice
    {
        int menu, row;
        const char* name;
    };
    // The row is the number of Down presses needed to reach the item. With the manual present an
    // item with id 3 takes three presses; without it the menu starts at id 2 and the same item
    // takes two.
    const Choice choices[] = { { MenuHelp, HelpWebsite - (manual ? 0 : 1), "website" },
                               { MenuHelp, HelpCheckUpdates - (manual ? 0 : 1), "check for updates" },
                               { MenuHelp, HelpAbout - (manual ? 0 : 1), "about" },
                               { MenuHelp, HelpHotkeys - (manual ? 0 : 1), "hotkeys" },
                               { MenuUser, UserLogIn, "log in" } };
    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.name);
        RemoteWindow window (createProgramDialogs(), [] {});
        auto& m = *window.mMainComponent;
        m.stopTimer();
        PaintProbe probe;
        // Lets the mouse through to the page, so the probe watches the painting without changing
        // how the window responds.
        probe.setInterceptsMouseClicks (false, false);
        m.addAndMakeVisible (probe);
        probe.setBounds (m.getLocalBounds());
        juce::Component::SafePointer<juce::Component> menu;
        bool menuShown = false, paintedBetween = false, opened = false, menuGoneAtOpen = false;
        // Assigned before any message is pumped, since painting with an empty std::function would
        // throw.
        probe.painted = [&]
        {
            // A null menu pointer also describes the time before the menu opened, so menuShown is
            // needed to tell "gone" from "not there yet". Only a paint after the menu's end and
            // before the chosen window counts.
            if (menuShown && menu == nullptr && ! m.isDialogOpen())
                paintedBetween = true;
        };
        Closer closer;
        closer.act = [&]
        {
            // Acts a single time, on the first tick that finds the chosen window open.
            if (! m.isDialogOpen() || opened)
                return;
            opened = true;
            // Recorded before the windows are cancelled, while the moment of opening can still be
            // observed.
            menuGoneAtOpen = menu == nullptr;
            // Ending the modal windows also lets a blocking one return from its own loop, without
            // which the choice would not come back to the test.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        };
        closer.startTimer (10);

        auto* bar = dynamic_cast<juce::MenuBarComponent*> (window.getMenuBarComponent());
        ASSERT_NE (bar, nullptr);
        bar->showMenu (choice.menu);
        // The condition stores the menu as it searches, so the SafePointer is already set when the
        // wait succeeds.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return (menu = openMenuWindow (window)) != nullptr; }, 5000));
        menuShown = true;
        // The item's row is highlighted from the keyboard, then chosen.
        for (int i = 0; i < choice.row; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return opened; }, 5000));
        EXPECT_TRUE (menuGoneAtOpen);
        EXPECT_TRUE (paintedBetween);

        // The timer stops first, so its callback cannot interfere with the clean-up. Remaining
        // modal windows are then cancelled and awaited, so the next choice starts with none open.
        closer.stopTimer();
        m.removeChildComponent (&probe);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 5000));
    }
}

//==============================================================================
TEST_F (Shell, FirmwareFilesOnTheComputer)
{
    auto& c = controller();
    auto& m = make();
    auto folder = c.binariesFolder();
    folder.createDirectory();
    // Writes a small firmware file with the type in byte 1 and the version in bytes 4 and 5, each
    // combined with the header key by exclusive or. Six bytes, indices 0 to 5, is the shortest
    // length that still holds the minor version.
    const auto bfu = [&folder] (const char* name, int type, int major, int minor, int length = 6)
    {
        juce::MemoryBlock block (64, true);
        auto* b = static_cast<juce::uint8*> (block.getData());
        b[1] = (juce::uint8) (type ^ FirmwareFiles::headerKey);
        b[4] = (juce::uint8) (major ^ FirmwareFiles::headerKey);
        b[5] = (juce::uint8) (minor ^ FirmwareFiles::headerKey);
        // The header is written into the full 64 bytes and cut afterwards, so a length of 5 drops
        // the minor version without writing outside the block.
        block.setSize ((size_t) length);
        folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
    };

    c.setDeviceType (DeviceTypeRX310);
    c.setFirmwareVersionMajor (3);
    c.setFirmwareVersionMinor (3);
    // Version 3.12 is newer than the device's 3.3 only when the parts are compared as numbers;
    // compared as text, "12" would come before "3".
    folder.getChildFile ("Brevion_RX310_v3_12.bfa").replaceWithText ("a");
    EXPECT_FALSE (m.findNewerFirmwareFile()); // no companion
    folder.getChildFile ("Brevion_RX310_v3_12.bfb").replaceWithText ("b");
    // A complete pair with a higher version, but for another model: the 3.12 found below shows
    // that it is passed over.
    folder.getChildFile ("Brevion_Zendra_v9_0.bfa").replaceWithText ("a");
    folder.getChildFile ("Brevion_Zendra_v9_0.bfb").replaceWithText ("b");
    EXPECT_TRUE (m.findNewerFirmwareFile());
    EXPECT_EQ (m.mNewFirmwareMajor, 3);
    EXPECT_EQ (m.mNewFirmwareMinor, 12);
    // The same version as the file does not count as newer.
    c.setFirmwareVersionMinor (12);
    EXPECT_FALSE (m.findNewerFirmwareFile());

    c.setDeviceType (DeviceTypeLumo);
    c.setFirmwareVersionMajor (2);
    c.setFirmwareVersionMinor (10);
    // The device is at 2.10, so 2.30 is newer and 2.9 older, again because 9 and 10 are compared
    // as numbers. The other two files carry higher versions but must lose on model and on length.
    bfu ("a.bfu", DeviceTypeLumo, 2, 30);
    bfu ("b.bfu", DeviceTypeLumo, 2, 9);
    bfu ("c.bfu", DeviceTypeKVD, 7, 0);     // another model
    bfu ("d.bfu", DeviceTypeLumo, 9, 9, 5); // too short to hold a version
    EXPECT_TRUE (m.findNewerFirmwareFile());
    EXPECT_EQ (m.mNewFirmwareMajor, 2);
    EXPECT_EQ (m.mNewFirmwareMinor, 30);

    c.setDeviceType (DeviceTypePX606);
    // The folder still holds all the files above, yet none is offered for this type.
    EXPECT_FALSE (m.findNewerFirmwareFile());
}

//==============================================================================
TEST_F (Shell, DeviceMenuAndHotkeysOnSimulatedDevices)
{
    rx310test::ScopedSimulatedPlatform platform;
    // The test shares ownership of the devices with the platform, so it can unplug one later while
    // still holding it.
    auto a = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("AAA1"));
    auto b = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("BBB2"));
    platform->add (a);
    auto& m = make();
    auto& c = controller();

    // One device: consumed, nothing changes.
    c.setSerialNumber ("AAA1");
    // A true result means the key was consumed, even though there is no other device to move to.
    EXPECT_TRUE (m.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey), &m));
    EXPECT_EQ (c.serialNumber(), "AAA1");
    EXPECT_FALSE (c.deviceLost());

    platform->add (b);
    // The second device was added after the component was made, so the menu has to list the
    // devices present when it is opened.
    const auto menu = rows (m.getMenuForIndex (MenuDevice, {}));
    ASSERT_EQ (menu.size(), 2u);
    EXPECT_TRUE (menu[0].ticked);
    EXPECT_FALSE (menu[1].ticked);

    // Page Up from the first wraps to the last; the selection goes through a reset.
    EXPECT_TRUE (m.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey), &m));
    EXPECT_EQ (c.serialNumber(), "BBB2");
    EXPECT_TRUE (c.deviceLost());
    EXPECT_TRUE (c.cabinetCheckPending());
    c.setDeviceLost (false);
    // From the second of two devices, Page Down wraps back to the first.
    EXPECT_TRUE (m.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey), &m));
    EXPECT_EQ (c.serialNumber(), "AAA1");

    // With a modifier, or another key: passed on.
    EXPECT_FALSE (m.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey, juce::ModifierKeys::shiftModifier, 0), &m));
    EXPECT_FALSE (m.keyPressed (juce::KeyPress ('a'), &m));
    EXPECT_FALSE (m.keyStateChanged (true, &m));

    // The Device menu selects too, unless launched for a given device.
    m.setView (ViewIdle);
    // Menu ids start at 1, so 2 is the second device, BBB2.
    m.menuItemSelected (2, MenuDevice);
    EXPECT_EQ (c.serialNumber(), "BBB2");
    // In launch mode 2 the same menu leaves the selection alone; going back to mode 0 lets the
    // next check test the list's limit and not this lock.
    c.setLaunchMode (2);
    m.menuItemSelected (1, MenuDevice);
    EXPECT_EQ (c.serialNumber(), "BBB2");
    c.setLaunchMode (0);
    m.menuItemSelected (3, MenuDevice); // beyond the list
    EXPECT_EQ (c.serialNumber(), "BBB2");

    // The selected device unplugged: consumed, the selection stays.
    b->unplug();
    platform->remove (b);
    EXPECT_TRUE (m.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey), &m));
    EXPECT_EQ (c.serialNumber(), "BBB2");
}
} // namespace
