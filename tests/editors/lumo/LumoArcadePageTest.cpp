#include "LumoTestSupport.h"

#include "app/PageFactory.h"
#include "base/BrevionTables.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/CabinetUnit.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "model/CabinetInfo.h"
#include "online/account/FilterThread.h"
#include "online/account/UserStore.h"
#include "online/OnlineThreads.h"
#include "presets/CurrentPreset.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/Navigator.h"
#include "ui/widgets/BackgroundSlider.h"

#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using namespace lumotest;

namespace
{
// Records the arcade's save dialog and file chooser, answering from a script.
struct ArcadeWindows : ScriptedWindows
{
    lumo::ArcadeSaveOffer offer;
    lumo::ArcadeSaveAnswer answer;
    juce::File proposedFile, chosenFile;
    int saveDialogs = 0, onlineChecks = 0;

    bool checkOnlineAccess (juce::Component&) override
    {
        ++onlineChecks;
        return online;
    }

    lumo::ArcadeSaveAnswer runArcadeSave (juce::Component&, const lumo::ArcadeSaveOffer& o) override
    {
        ++saveDialogs;
        offer = o;
        return answer;
    }
    juce::File chooseSaveFile (juce::Component&, const juce::File& initial) override
    {
        proposedFile = initial;
        return chosenFile;
    }
};

class ArcadePage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        auto w = std::make_unique<ArcadeWindows>();
        arcadeWindows = w.get();
        windows = w.get();
        setLumoWindows (std::move (w));
        for (int i = 0; i < 128; ++i)
            c->setPresetName (i, "SLOT " + juce::String (i));
    }

    void TearDown() override
    {
        onlineThreads().filter.setSearchText ({});
        onlineThreads().filter.setCategoryFilter (lumo::cabinet::categoryUser, true);
        onlineThreads().filter.setCategoryHidden (lumo::cabinet::categoryUser, false);
        PageFixture::TearDown();
    }

    std::unique_ptr<LumoArcadeComponent> makeArcade()
    {
        auto page = std::make_unique<LumoArcadeComponent>();
        mailbox().drain();
        return page;
    }

    static constexpr std::array<const char*, 4> cabinetNames { "ALPHA", "BRAVO", "CHARLIE", "DELTA" };

    // `count` (up to 4) device cabinets in the filter's list, a pass finished.
    void deviceCabinets (int count)
    {
        using namespace lumo::cabinet;
        LumoCabinetTable cabinets;
        for (int s = 0; s < count; ++s)
        {
            auto* r = cabinets.data() + cabinetRecordSize * s;
            r[0] = 1;
            const juce::String name = cabinetNames[(size_t) s];
            std::memcpy (r + recordNameOffset, name.toRawUTF8(), (size_t) name.length());
            r[recordLayoutOffset] = 3;
        }
        c->writableLumoCabinetTable().setShown (cabinets);
        c->setLumoCabinetCount (count);
        onlineThreads().filter.setDeviceCabinets (cabinets.data(), count);
        waitForPass (0);
    }

    void waitForPass (int mode)
    {
        const auto before = onlineThreads().filter.getSnapshot()->mPassNumber;
        onlineThreads().filter.startFiltering (mode);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] {
                return onlineThreads().filter.mState == 2
                       && onlineThreads().filter.getSnapshot()->mPassNumber != before;
            },
            5000));
    }

    // Parameter reports to one parameter among what the page deposited.
    static std::vector<Bytes> reportsTo (const std::vector<Bytes>& all, int parameter)
    {
        std::vector<Bytes> out;
        for (const auto& r : all)
            if (r.size() == 3 && r[0] == 1 && r[1] == parameter)
                out.push_back (r);
        return out;
    }

    static juce::String text (LumoArcadeComponent& page, const juce::String& name)
    {
        auto* label = dynamic_cast<juce::Label*> (page.getChild (name));
        return label != nullptr ? label->getText() : "<none>";
    }

    // A cabinet whose 400 x 300 front picture is opaque only inside `opaque`.
    static CabinetInfo cabinetPicture (const juce::String& name, juce::Rectangle<int> opaque)
    {
        CabinetInfo info;
        info.name = name;
        info.frontImage = juce::Image (juce::Image::ARGB, 400, 300, true);
        info.frontImage.clear (opaque, juce::Colours::red);
        info.geometry.hauteur = 208, info.geometry.hauteurCm = 76, info.geometry.offsetY = 265;
        return info;
    }

    // A pointer event on `on` at a point given in the page's coordinates.
    static juce::MouseEvent pointerAt (LumoArcadeComponent& page, juce::Component& on, juce::Point<float> pagePoint)
    {
        const auto local = on.getLocalPoint (&page, pagePoint);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {},
                                 juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &on, &on, now, local, now, 1,
                                 false);
    }

    ArcadeWindows* arcadeWindows = nullptr;
};
} // namespace

TEST_F (ArcadePage, TheShellBuildsItForPageSixOfBothModels)
{
    for (int type : { DeviceTypeLumo, DeviceTypeKVD })
    {
        c->setDeviceType (type);
        auto page = createPage (ViewArcade, type, 1.0f);
        EXPECT_NE (dynamic_cast<LumoArcadeComponent*> (page.get()), nullptr) << type;
    }
}

// The list boxes of both Lumo pages read at every size: a choice stands at
// least seven pixels of ink tall and reads to its last letter, clear of the
// controls above and below it; a name far longer than its box keeps a
// readable size and ends in an ellipsis.
TEST_F (ArcadePage, ListBoxesReadAtEverySize)
{
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    for (float s : { 1.0f, 0.75f, 0.5f })
    {
        c->setGuiSize (s);
        auto editor = makePage();
        editor->resized();
        auto arcade = makeArcade();
        arcade->resized();
        auto& column = *editor->getCabinetColumn();
        struct Row
        {
            juce::Component* box;
            const char* text;
            std::vector<juce::Component*> neighbours;
        };
        const Row rows[] = {
            { editor->getChild ("Preset Combo Box"), "S05 PRESET 1", { editor->getChild ("Convert") } },
            { editor->getChild ("Power Amp Models"), "PP EL34 1", {} },
            { editor->getChild ("Reverb type ComboBox"), "Cathedral", {} },
            { column.getChild ("Cab Box"), "Blue 2x12 1", { column.getChild ("cabMenuComponent") } },
            { column.getChild ("Mic Box"), "Ribbon 121", { column.getChild ("micMenuComponent") } },
            { arcade->getChild ("Preset Combo Box"), "A05 PRESET 1", { arcade->getChild ("Convert") } },
            { arcade->getChild ("Cab Box"), "Cab 1", { arcade->getChild ("Mic Box") } },
            { arcade->getChild ("Mic Box"), "Ribbon 121", { arcade->getChild ("Cab Box") } },
        };
        for (const auto& r : rows)
        {
            auto* box = dynamic_cast<juce::ComboBox*> (r.box);
            ASSERT_NE (box, nullptr);
            SCOPED_TRACE (box->getParentComponent()->getName() + " " + box->getName() + " at " + juce::String (s));
            const auto runs = rx310test::inkRuns (
                *box, [box] (const juce::String& t) { box->setText (t, juce::dontSendNotification); }, r.text,
                box->getHeight());
            ASSERT_EQ (runs.size(), 1u);
            EXPECT_GE (runs.front().height(), 7);
            // The stroke of the last "1", not a dot of an ellipsis.
            EXPECT_GE (rx310test::lastColumnInk (*box, r.text), 4);
            for (auto* other : r.neighbours)
            {
                ASSERT_NE (other, nullptr);
                EXPECT_FALSE (box->getBounds().intersects (other->getBounds())) << other->getName();
            }
        }
        // The amplifier box, grown at the small sizes, keeps a blank row from
        // the valve's name above it and from its caption below it.
        {
            auto* amplifiers = editor->getChild ("Power Amp Models");
            ASSERT_NE (amplifiers, nullptr);
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto inkOnRow = [&] (int y)
            {
                int ink = 0;
                for (int x = amplifiers->getX(); x < amplifiers->getRight(); ++x)
                    ink += picture.getPixelAt (x, y).getBrightness() > 0.45f ? 1 : 0;
                return ink;
            };
            EXPECT_EQ (inkOnRow (amplifiers->getY() - 1), 0) << s;
            EXPECT_EQ (inkOnRow (amplifiers->getBottom()), 0) << s;
        }
        // A file name as long as they run: as tall as a short name of the
        // same letters in the same box, then the dot of an ellipsis rather
        // than the last "1".
        auto* cabinets = dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box"));
        ASSERT_NE (cabinets, nullptr);
        const auto inkOf = [cabinets] (const juce::String& text)
        {
            return rx310test::inkRuns (
                *cabinets, [cabinets] (const juce::String& t) { cabinets->setText (t, juce::dontSendNotification); },
                text, cabinets->getHeight());
        };
        const juce::String longName ("Big studio room, far pair of ribbons behind an open back 4x12 1");
        const auto runs = inkOf (longName), shortRuns = inkOf ("Big studio");
        ASSERT_EQ (runs.size(), 1u) << s;
        ASSERT_EQ (shortRuns.size(), 1u) << s;
        EXPECT_GE (runs.front().height(), 7) << s;
        EXPECT_EQ (runs.front().height(), shortRuns.front().height()) << s;
        EXPECT_LE (rx310test::lastColumnInk (*cabinets, longName), 2) << s;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// Every digit of the preset box ("A05 PRESET 5") keeps its openings at every
// size: a 5 does not close into a 6, nor a 3 into an 8. Six copies of each
// digit land on six different fractions of a pixel.
TEST_F (ArcadePage, PresetBoxDigitsKeepTheirOpeningsAtEverySize)
{
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    auto arcade = makeArcade();
    auto* box = dynamic_cast<juce::ComboBox*> (arcade->getChild ("Preset Combo Box"));
    ASSERT_NE (box, nullptr);
    for (float s : { 0.5f, 0.75f, 1.0f })
    {
        c->setGuiSize (s);
        arcade->resized();
        const auto font = BrevionLookAndFeel::getInstance()->getComboBoxFont (*box);
        for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
        {
            const auto text = juce::String::repeatedString (juce::String::charToString (digit) + " ", 6).trimEnd();
            EXPECT_EQ (rx310test::countersShown (*box, text), 6 * rx310test::countersOf (font, digit))
                << text << " at " << s << ", font " << font.getHeight();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// The cabinet counts of both Lumo pages ("165 available items") draw every
// figure open at every size.
TEST_F (ArcadePage, CabinetCountsKeepTheirFiguresOpenAtEverySize)
{
    for (float s : { 0.5f, 0.75f, 1.0f })
    {
        c->setGuiSize (s);
        auto editor = makePage();
        editor->resized();
        auto arcade = makeArcade();
        arcade->resized();
        for (auto* count : { editor->getCabinetColumn()->getChild ("Search label"), arcade->getChild ("Search Label") })
        {
            auto* label = dynamic_cast<juce::Label*> (count);
            ASSERT_NE (label, nullptr);
            EXPECT_TRUE (rx310test::digitsStayOpen (label->getFont())) << s;
        }
    }
}

TEST_F (ArcadePage, ControlsCarryTheirNumbersAndSendTheirValues)
{
    auto page = makeArcade();
    for (int p = 0; p < 50; ++p)
    {
        const bool carries = p == 8 || p == 13 || p == 26 || (p >= 29 && p <= 33) || p == 35 || p == 36 || p == 38;
        auto* control = page->getParameterControl (p);
        EXPECT_EQ (control != nullptr, carries) << p;
        if (control != nullptr)
        {
            EXPECT_EQ ((int) control->getProperties()["NumParam"], p);
        }
    }
    struct Row
    {
        int parameter;
        double value;
        int sent;
    };
    const Row rows[] = { { 29, 0, 0 },     { 29, 30, 30 },   { 30, 44, 44 }, { 30, 0, 0 },
                         { 31, 44, 44 },   { 32, 40, 40 },   { 32, 0, 0 },   { 33, 95.0, 95 },
                         { 33, 47.6, 47 }, { 35, 107, 107 }, { 35, 0, 0 } };
    for (const auto& r : rows)
    {
        auto* s = dynamic_cast<juce::Slider*> (page->getParameterControl (r.parameter));
        s->setValue (r.value, juce::sendNotificationSync);
        EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, r.parameter, r.sent } })) << r.parameter;
    }
    // Mute answers the mirror, not the button.
    auto* mute = dynamic_cast<juce::Button*> (page->getParameterControl (36));
    for (int mirror : { 0, 1 })
    {
        setMirror (36, mirror);
        page->buttonClicked (mute);
        EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, 36, mirror == 0 ? 1 : 0 } }));
    }
}

TEST_F (ArcadePage, SetParameterRefreshesTheCarouselEvenWithoutAChange)
{
    setMirror (26, 2);
    auto page = makeArcade();
    auto* rooms = dynamic_cast<juce::ComboBox*> (page->getParameterControl (26));
    rooms->setSelectedId (8, juce::dontSendNotification);
    EXPECT_EQ (text (*page, "Flycase Room Label 2"), "Basement");
    page->setParameter (26, 5);
    EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, 26, 5 } }));
    EXPECT_EQ (text (*page, "Flycase Room Label 2"), "Cathedral");
}

TEST_F (ArcadePage, UserImpulseSourcesAreAnsweredAtConstructionAndInTheTick)
{
    for (int source = 0; source <= 7; ++source)
    {
        setMirror (7, source);
        auto page = std::make_unique<LumoArcadeComponent>();
        const auto sent = reportsTo (mailbox().drain(), 7);
        if (source >= 1 && source <= 5)
            EXPECT_EQ (sent, std::vector<Bytes> ({ { 1, 7, 0 } })) << source;
        else
            EXPECT_TRUE (sent.empty()) << source;
    }
    setMirror (7, 0);
    auto page = makeArcade();
    deviceSets (7, 3);
    page->timerCallback();
    page->timerCallback();
    EXPECT_EQ (reportsTo (mailbox().drain(), 7), std::vector<Bytes> ({ { 1, 7, 0 } }));
}

TEST_F (ArcadePage, RoomFromTheMirror)
{
    struct Row
    {
        int mirror, id;
        const char* label;
    };
    const Row rows[] = { { -1, 0, "" }, { 0, 1, "Studio A" }, { 7, 8, "Cathedral" }, { 9, 8, "Cathedral" } };
    for (const auto& r : rows)
    {
        setMirror (26, r.mirror);
        auto page = makeArcade();
        EXPECT_EQ (dynamic_cast<juce::ComboBox*> (page->getParameterControl (26))->getSelectedId(), r.id) << r.mirror;
        EXPECT_EQ (text (*page, "Reverb type label"), r.label) << r.mirror;
    }
}

TEST_F (ArcadePage, OwnLookAndFeelWhileItLivesAndTheSharedOneAfter)
{
    {
        auto page = makeArcade();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), page->getOwnLookAndFeel());
        EXPECT_EQ (&page->getLookAndFeel(), page->getOwnLookAndFeel());
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), BrevionLookAndFeel::getInstance());
}

TEST_F (ArcadePage, ConstructionSwitchesUserImpulsesOffAndAsksOnePassWhateverTheFilterDoes)
{
    deviceCabinets (3);
    for (const char* state : { "finished", "running" })
    {
        onlineThreads().filter.setCategoryFilter (lumo::cabinet::categoryUser, true);
        const auto before = onlineThreads().filter.getSnapshot()->mPassNumber;
        if (juce::String (state) == "running")
            onlineThreads().filter.startFiltering (0);
        auto page = makeArcade();
        EXPECT_TRUE (onlineThreads().filter.isCategoryHidden (lumo::cabinet::categoryUser)) << state;
        EXPECT_TRUE (onlineThreads().filter.getCategoryFilter (lumo::cabinet::categoryUser)) << state;
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const auto s = onlineThreads().filter.getSnapshot();
                return onlineThreads().filter.mState == 2 && s->mPassNumber != before && s->mMode == 0;
            },
            5000))
            << state;
        // Never killed: the thread still serves the next request.
        EXPECT_TRUE (onlineThreads().filter.isThreadRunning()) << state;
    }
}

// The arcade lists no user impulses while it is shown; the next page lists
// them again as the user had chosen, and leaves them out when they were out.
TEST_F (ArcadePage, TheUserFilterComesBackAsTheUserLeftIt)
{
    deviceCabinets (3);
    for (const bool shown : { true, false })
    {
        SCOPED_TRACE (shown ? "user impulses shown" : "user impulses left out");
        onlineThreads().filter.setCategoryFilter (lumo::cabinet::categoryUser, shown);
        auto page = makeArcade();
        EXPECT_TRUE (onlineThreads().filter.isCategoryHidden (lumo::cabinet::categoryUser));
        EXPECT_EQ (onlineThreads().filter.getCategoryFilter (lumo::cabinet::categoryUser), shown);
        ASSERT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 5000));
        const auto before = onlineThreads().filter.getSnapshot()->mPassNumber;
        page.reset();
        EXPECT_FALSE (onlineThreads().filter.isCategoryHidden (lumo::cabinet::categoryUser));
        EXPECT_EQ (onlineThreads().filter.getCategoryFilter (lumo::cabinet::categoryUser), shown);
        if (shown)
        {
            ASSERT_TRUE (rx310test::pumpUntil (
                [&] {
                    return onlineThreads().filter.mState == 2
                           && onlineThreads().filter.getSnapshot()->mPassNumber != before;
                },
                5000));
        }
    }
}

// The account keeps the user's own "User" choice, not the arcade's hiding:
// quitting or logging out with the arcade shown saves it, and the next
// session lists user impulses as the user had it. A log-out leaves the
// arcade's list without them.
TEST_F (ArcadePage, TheAccountSavesTheUsersUserFilterNotTheArcades)
{
    deviceCabinets (3);
    const juce::String login = "anna@example.com", password = "pass 1";
    UserStore::setCredentialFactory ([] { return std::make_unique<InMemoryCredentialStore>(); });
    deleteUserStore();
    for (const char* how : { "quit", "log-out" })
    {
        SCOPED_TRACE (how);
        c->setAccountForm (AccountForm { "Anna", "Berg", login, password, "07", "03", "1990", "SE" });
        auto* store = UserStore::getInstance();
        ASSERT_NE (store, nullptr);
        ASSERT_EQ (store->saveUserForm (c->accountForm()), StoreWritten);
        ASSERT_EQ (store->selectUser (login, password, false), StoreUserSelected);
        onlineThreads().filter.setCategoryFilter (lumo::cabinet::categoryUser, true);
        auto page = makeArcade();
        waitForPass (0);
        if (juce::String (how) == "quit")
        {
            gApplicationQuitting = true;
            c->saveSignedInAccount();
            page.reset();
            gApplicationQuitting = false;
        }
        else
        {
            c->logOut();
            EXPECT_TRUE (onlineThreads().filter.isCategoryHidden (lumo::cabinet::categoryUser));
            page.reset();
        }

        // The next session reads the account back.
        FilterThread next;
        UserStore nextStore (store->getFile(), std::make_unique<InMemoryCredentialStore>(), next);
        next.setCategoryFilter (lumo::cabinet::categoryUser, false);
        ASSERT_EQ (nextStore.selectUser (login, password, false), StoreUserSelected);
        EXPECT_TRUE (next.getCategoryFilter (lumo::cabinet::categoryUser));
        deleteUserStore();
    }
    UserStore::setCredentialFactory ({});
    c->setAccountForm (AccountForm());
}

TEST_F (ArcadePage, CabinetRowsAndNeighbourFavourites)
{
    deviceCabinets (4);
    setMirror (7, 0);
    setMirror (8, 0);
    auto page = makeArcade();
    waitForPass (0);
    page->timerCallback();
    ASSERT_EQ (page->getSelectedCabinetIndex(), 0);
    // Position 0 of 4: the rows wrap.
    EXPECT_EQ (page->getRow1CabinetIndex(), 3);
    EXPECT_EQ (page->getRow3CabinetIndex(), 1);
    EXPECT_EQ (text (*page, "Flycase Cab Label 1"), "DELTA");
    EXPECT_EQ (text (*page, "Flycase Cab Label 2"), "ALPHA");

    // Row 1 at the wrap toggles the entry it shows, never an empty one.
    page->setFlyCasePage (2, false);
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Flycase Add Remove Fav Button 1")));
    auto favourites = onlineThreads().filter.getFavourites();
    ASSERT_EQ (favourites.size(), 1);
    EXPECT_EQ (favourites[0].name, "DELTA");

    // The current cabinet filtered out: the message in row 2, row 3 shows the first result.
    onlineThreads().filter.setSearchText ("BRAVO");
    waitForPass (1);
    page->timerCallback();
    EXPECT_EQ (page->getSelectedCabinetIndex(), -1);
    EXPECT_EQ (text (*page, "Flycase Cab Label 2"), lumo::arcade::notInResultsText);
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Flycase Add Remove Fav Button 3")));
    favourites = onlineThreads().filter.getFavourites();
    for (const auto& f : favourites)
        EXPECT_TRUE (f.name.isNotEmpty());

    // No result at all: five empty rows, the favourite rows do nothing.
    onlineThreads().filter.setSearchText ("nothing matches");
    waitForPass (1);
    page->timerCallback();
    EXPECT_EQ (text (*page, "Flycase Cab Label 2"), lumo::arcade::notInResultsText);
    for (int k : { 0, 1, 3, 4 })
        EXPECT_EQ (text (*page, "Flycase Cab Label " + juce::String (k)), "") << k;
    const auto count = onlineThreads().filter.getFavourites().size();
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Flycase Add Remove Fav Button 1")));
    EXPECT_EQ (onlineThreads().filter.getFavourites().size(), count);
}

// A cabinet row shows a name as long as the device keeps, and its type,
// whole at every size.
TEST_F (ArcadePage, RowNamesAndTypesShowWholeAtEverySize)
{
    deviceCabinets (4);
    auto page = makeArcade();
    waitForPass (0);
    page->timerCallback();
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        c->setGuiSize (scale);
        page->resized();
        auto& name = dynamic_cast<juce::Label&> (*page->getChild ("Flycase Cab Label 2"));
        auto& instrument = dynamic_cast<juce::Label&> (*page->getChild ("Flycase Cab Instrument Label 2"));
        name.setText ("Vintage 412 C", juce::dontSendNotification);
        instrument.setText ("Guitar", juce::dontSendNotification);
        EXPECT_TRUE (showsWhole (name));
        EXPECT_TRUE (showsWhole (instrument));
    }
}

// The room's name under CHANGE ROOM reads whole at every size, the longest
// of the eight names too, without being narrowed.
TEST_F (ArcadePage, TheRoomNameShowsWholeAtEverySize)
{
    auto page = makeArcade();
    auto& room = dynamic_cast<juce::Label&> (*page->getChild ("Reverb type label"));
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        c->setGuiSize (scale);
        page->resized();
        const auto shown = room.getBorderSize().subtractedFrom (room.getLocalBounds());
        for (const auto& name : gReverbRoomNames)
        {
            room.setText (name, juce::dontSendNotification);
            EXPECT_LE (room.getFont().getStringWidthFloat (name), (float) shown.getWidth()) << name;
        }
    }
}

TEST_F (ArcadePage, CabinetStepsSendTheSlotAndSlideOnlyOnTheCabinetPage)
{
    deviceCabinets (4);
    setMirror (7, 0);
    setMirror (8, 0);
    auto page = makeArcade();
    waitForPass (0);
    page->timerCallback();
    mailbox().drain();
    page->setFlyCasePage (2, false);
    page->finishAnimations();
    auto* row2 = page->getChild ("Flycase Cab Label 2");
    const auto rowY = row2->getY();
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Fly case down button")));
    page->finishAnimations();
    EXPECT_EQ (reportsTo (mailbox().drain(), 8), std::vector<Bytes> ({ { 1, 8, 1 } }));
    EXPECT_EQ (page->getSelectedCabinetIndex(), 1);
    // The row that showed ALPHA moved up one row; the middle row now shows BRAVO.
    EXPECT_EQ (row2->getY(), rowY - 200);
    std::vector<juce::String> middle;
    for (int k = 0; k < 5; ++k)
        for (auto* child : page->getChild ("Fly case empty Image Component")->getChildren())
            if (child->getName().startsWith ("Flycase Cab Label ") && child->getY() == rowY)
                middle.push_back (static_cast<juce::Label*> (child)->getText());
    ASSERT_FALSE (middle.empty());
    EXPECT_EQ (middle.front(), "BRAVO");
}

TEST_F (ArcadePage, ZeroHeightDescriptionStandsWithTheDefaultGeometry)
{
    auto page = makeArcade();
    CabinetInfo info;
    info.name = "FLAT";
    info.frontImage = juce::Image (juce::Image::ARGB, 400, 300, true);
    info.frontImage.clear ({ 10, 10, 100, 100 }, juce::Colours::red);
    info.geometry.hauteur = 0;
    info.geometry.hauteurCm = 76;
    info.geometry.offsetY = 10;
    page->showCabinetInfo (info);
    juce::Component* shown = nullptr;
    for (auto* child : page->getChildren())
        if (child->getName() == "cabMenuComponent" && child->isVisible())
            shown = child;
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (290, 402, 438, 329));
    EXPECT_FALSE (page->getCabinetHitArea().isEmpty());
}

TEST_F (ArcadePage, SaveDialogOffersTheSlotAndStoresOnlyIntoOne)
{
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    c->setDevicePresetSelected (true);
    setMirror (38, 128);
    setMirror (39, 5);
    ScopedScriptedDialogs programWindows;
    auto page = makeArcade();
    auto* save = dynamic_cast<juce::Button*> (page->getChild ("Save Button"));

    arcadeWindows->answer = { lumo::ArcadeSaveAnswer::device, 12, "my sound" };
    page->buttonClicked (save);
    EXPECT_EQ (arcadeWindows->offer.selectedId, 6);
    EXPECT_EQ (arcadeWindows->offer.proposedName, "SLOT 5");
    // No link here: nothing goes out, the slot keeps its name and the save
    // panel's window says so (what reaches a linked device is shown end to end).
    EXPECT_EQ (c->getPresetName (11), "SLOT 11");
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_EQ (arcadeWindows->log.joinIntoString ("\n"), "");
    ASSERT_EQ (programWindows.calls.size(), 1);
    EXPECT_TRUE (
        programWindows.calls[0].startsWith ("notice Save preset|The preset \"MY SOUND\" could not be saved into "
                                            "slot 12: the device did not take it in time.\nNone of it went out"))
        << programWindows.calls[0];

    // No name: refused in the arcade's own words; nothing is written or sent.
    for (const char* typed : { "", "   " })
    {
        arcadeWindows->answer = { lumo::ArcadeSaveAnswer::device, 12, typed };
        page->buttonClicked (save);
        ASSERT_FALSE (windows->messages.isEmpty());
        EXPECT_EQ (windows->messages[windows->messages.size() - 1],
                   "A preset stored in the device needs a name: type one under \"Rename:\".\nNothing was saved.");
        EXPECT_EQ (c->getPresetName (11), "SLOT 11");
        EXPECT_TRUE (mailbox().drain().empty());
        EXPECT_EQ (programWindows.calls.size(), 1);
    }

    // No slot: nothing is written or sent.
    arcadeWindows->answer = { lumo::ArcadeSaveAnswer::device, 0, "lost" };
    page->buttonClicked (save);
    EXPECT_TRUE (mailbox().drain().empty());
    for (int i = 0; i < 128; ++i)
        EXPECT_NE (c->getPresetName (i), "LOST");

    // To the computer: the typed name in the preset folder; a cancelled chooser saves nothing.
    c->setCurrentPresetFolder (mHome.getChildFile ("presets"));
    arcadeWindows->answer = { lumo::ArcadeSaveAnswer::computer, 6, "../Typed" };
    page->buttonClicked (save);
    EXPECT_EQ (arcadeWindows->proposedFile, c->currentPresetFolder().getChildFile ("..Typed.brp"));
    EXPECT_TRUE (c->devicePresetSelected());

    const auto chosen = mHome.getChildFile ("presets/Chosen.brp");
    chosen.getParentDirectory().createDirectory();
    arcadeWindows->chosenFile = chosen;
    page->buttonClicked (save);
    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_FALSE (c->devicePresetSelected());
    EXPECT_EQ (c->currentPresetFile(), chosen);

    // From a file now: the file itself is proposed.
    page->buttonClicked (save);
    EXPECT_EQ (arcadeWindows->offer.proposedName, "Chosen");
    EXPECT_EQ (arcadeWindows->proposedFile, chosen);

    // A cabinet on the computer: refused with the arcade's title.
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 1; });
    const int dialogs = arcadeWindows->saveDialogs;
    page->buttonClicked (save);
    EXPECT_EQ (arcadeWindows->saveDialogs, dialogs);
    EXPECT_TRUE (windows->log.contains ("message  You can't save this preset"));
}

// "Save to computer" as the save panel does it: a name typed without ".brp"
// gets it (so the file is listed and read back), and a file that name meets
// is replaced only when the musician says so.
TEST_F (ArcadePage, SaveToComputerAddsTheExtensionAndAsksBeforeReplacing)
{
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    auto page = makeArcade();
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    struct RunnerBack
    {
        ~RunnerBack() { dialogs::setRunner (nullptr); }
    } runnerBack;
    const auto folder = mHome.getChildFile ("saved");
    folder.createDirectory();
    const auto typed = folder.getChildFile ("Crunch live");
    const auto written = folder.getChildFile ("Crunch live.brp");
    struct Row
    {
        const char* what;
        juce::File chosen;
        int answer; // to the replace question, when asked
        bool asked, replaced;
    };
    const Row rows[] = {
        { "a new name without the extension", typed, 0, false, true },
        { "the same name, kept", typed, 0, true, false },
        { "the same name, replaced", typed, 1, true, true },
        { "a name with the extension: the chooser asked", written, 0, false, true },
        // Written with the extension the lists read, asked about as the chooser did not.
        { "a name with the extension in capitals, kept", folder.getChildFile ("Crunch live.BRP"), 0, true, false },
        { "a name with the extension in capitals, replaced", folder.getChildFile ("Crunch live.BRP"), 1, true, true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        if (written.existsAsFile())
            ASSERT_TRUE (written.replaceWithText ("before"));
        c->setDevicePresetSelected (true);
        c->setCurrentPresetFile (juce::File());
        dialogs.calls.clear();
        dialogs.script (r.answer);
        arcadeWindows->answer = { lumo::ArcadeSaveAnswer::computer, 6, "Crunch live" };
        arcadeWindows->chosenFile = r.chosen;
        page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Save Button")));
        EXPECT_EQ (dialogs.calls.joinIntoString ("|"),
                   r.asked ? "question Save preset|A file named \"Crunch live.brp\" already exists.\nDo you want to "
                             "replace it?|Cancel,Replace"
                           : "");
        dialogs.answers.clear();
        EXPECT_FALSE (typed.exists());
        EXPECT_FALSE (folder.getChildFile ("Crunch live.BRP").exists());
        CurrentPreset preset;
        EXPECT_EQ (loadLumoPresetFile (written, preset), r.replaced);
        EXPECT_EQ (c->currentPresetFile(), r.replaced ? written : juce::File());
        EXPECT_EQ (c->devicePresetSelected(), ! r.replaced);
    }
}

// A preset file the arcade could not write says so, and the sound stays
// where it came from.
TEST_F (ArcadePage, AFailedFileSaveSaysSoAndChangesNothing)
{
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    c->setDevicePresetSelected (true);
    const auto before = c->currentPresetFile();
    auto page = makeArcade();
    // A folder that is a file: nothing can be written under it.
    const auto blocker = mHome.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    arcadeWindows->answer = { lumo::ArcadeSaveAnswer::computer, 6, "Lost" };
    arcadeWindows->chosenFile = blocker.getChildFile ("Lost.brp");
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Save Button")));
    EXPECT_FALSE (arcadeWindows->chosenFile.existsAsFile());
    EXPECT_TRUE (windows->log.contains ("message Save preset")) << windows->log.joinIntoString ("|");
    EXPECT_TRUE (c->devicePresetSelected());
    EXPECT_EQ (c->currentPresetFile(), before);
}

TEST_F (ArcadePage, ConvertAndStore)
{
    auto page = makeArcade();
    c->setShowConvertPreset (false);
    c->setArcadePreset (true);
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Convert")));
    EXPECT_EQ (reportsTo (mailbox().drain(), 34), std::vector<Bytes> ({ { 1, 34, 0 } }));
    EXPECT_FALSE (c->arcadePreset());

    c->setVendoryActive (true);
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Vendory Button")));
    EXPECT_TRUE (windows->log.contains ("store on"));
}

TEST_F (ArcadePage, CtrlFOpensTheSearchWithItsTextSelected)
{
    onlineThreads().filter.setSearchText ("green");
    auto page = makeArcade();
    using M = juce::ModifierKeys;
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('F', M::ctrlModifier | M::shiftModifier, 0), page.get()));
    EXPECT_EQ (page->getFlyCasePage(), 0);
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('F', M::ctrlModifier, 0), page.get()));
    EXPECT_EQ (page->getFlyCasePage(), 2);
    auto* search = dynamic_cast<juce::TextEditor*> (page->getChild ("Search Field"));
    EXPECT_EQ (search->getHighlightedText(), "green");
    page->setFlyCasePage (4, false);
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('f', M::ctrlModifier, 0), page.get()));
    EXPECT_EQ (page->getFlyCasePage(), 2);
}

TEST_F (ArcadePage, MetersTubesNeedleAndMuteScreen)
{
    c->setDeviceLost (false);
    auto page = makeArcade();
    auto* input = dynamic_cast<BrevionVUMeter*> (page->getChild ("Input Vu Meter"));
    auto* needle = dynamic_cast<BrevionRotaryVuMeter*> (page->getChild ("Output Vu Meter"));
    auto* amp = dynamic_cast<PowerAmpSlider*> (page->getParameterControl (29));
    ASSERT_TRUE (input != nullptr && needle != nullptr && amp != nullptr);
    MainTraitement::setSetupValue (0, 255);
    MainTraitement::setSetupValue (1, 255);
    MainTraitement::setSetupValue (3, 1);
    page->timerCallback();
    EXPECT_TRUE (input->isLedLit (5));
    EXPECT_GT (amp->getLevelIndex(), 0);
    EXPECT_GT (needle->getShownFrame(), 0);
    // The clip LED follows one tick later.
    EXPECT_FALSE (needle->getClipLed().isVisible());
    page->timerCallback();
    EXPECT_TRUE (needle->getClipLed().isVisible());

    deviceSets (36, 1);
    page->timerCallback();
    EXPECT_TRUE (dynamic_cast<juce::Button*> (page->getParameterControl (36))->getToggleState());
    for (int v = 0; v < 4; ++v)
        MainTraitement::setSetupValue (v, 0);
}

namespace
{
// The LEVEL panel's header ends here on the page's design (scale 1.0).
constexpr int levelHeaderBottomAtOne = 758;

// The page laid out at each size in turn; the size it had is given back after.
void atEverySize (LumoArcadeComponent& page, const std::function<void (float)>& check)
{
    const float before = currentGuiScale();
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        setGuiScale (scale);
        page.resized();
        check (scale);
    }
    setGuiScale (before);
}

} // namespace

// The LEVEL panel's two knobs draw their whole rings inside their own bounds
// at every size, and stand inside the panel, under its header (which ends at
// y 758 of the page's design), clear of the mute switch and the meter.
TEST_F (ArcadePage, LevelKnobsShowWholeRingsInsideTheirPanel)
{
    auto page = makeArcade();
    atEverySize (*page,
                 [&] (float scale)
                 {
                     const auto panel = page->getChild ("Output level Image")->getBounds();
                     const int headerBottom = juce::roundToInt ((float) levelHeaderBottomAtOne * scale);
                     for (const char* name : { "output volume", "setup output volume" })
                     {
                         auto* knob = dynamic_cast<BackgroundSlider*> (page->getChild (name));
                         ASSERT_NE (knob, nullptr) << name;
                         const auto ring = knob->getKnobArea (scale);
                         EXPECT_TRUE (knob->getLocalBounds().contains (ring)) << name << " draws " << ring.toString();
                         const auto bounds = knob->getBounds();
                         EXPECT_TRUE (panel.contains (bounds)) << name;
                         EXPECT_GE (bounds.getY(), headerBottom) << name;
                         for (const char* other : { "Mute", "Output vu meter Image" })
                             EXPECT_FALSE (bounds.intersects (page->getChild (other)->getBounds()))
                                 << name << " " << other;
                     }
                 });
}

// The LEVEL panel's captions each stand nearer their own control than any
// other caption, at every size: OUTPUT ends closer to its knob's ring than it
// stands above MUTE (so the two never read as one label), MUTE sits closer to
// its switch than to OUTPUT, and SETUP LEVEL closer to its ring than to the
// switch. Measured on the panel's own picture (the captions' bright ink, by
// lines) and on the knobs as they draw themselves.
TEST_F (ArcadePage, LevelCaptionsStandByTheirOwnControls)
{
    auto page = makeArcade();
    atEverySize (
        *page,
        [&] (float scale)
        {
            auto* panel = page->getChild ("Output level Image");
            auto* output = page->getChild ("output volume");
            auto* setup = page->getChild ("setup output volume");
            const auto mute = page->getChild ("Mute")->getBounds();
            const auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), false, 1.0f);
            const int top = juce::roundToInt ((float) levelHeaderBottomAtOne * scale) - panel->getY();
            const int right = output->getBounds().getCentreX() - panel->getX();

            // Lines of bright letters left of the knobs' centres, top to bottom, in page pixels.
            std::vector<juce::Rectangle<int>> lines;
            bool inLine = false;
            for (int y = juce::jmax (0, top); y < picture.getHeight(); ++y)
            {
                std::optional<juce::Rectangle<int>> row;
                for (int x = 0; x < juce::jmin (right, picture.getWidth()); ++x)
                    if (picture.getPixelAt (x, y).getBrightness() > 0.6f)
                        row = row.has_value() ? row->getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                if (row.has_value() && inLine)
                    lines.back() = lines.back().getUnion (*row);
                else if (row.has_value())
                    lines.push_back (*row);
                inLine = row.has_value();
            }
            ASSERT_EQ (lines.size(), 3u) << "OUTPUT, MUTE and SETUP LEVEL";
            for (auto& line : lines)
                line.translate (panel->getX(), panel->getY());
            const auto& [outputLine, muteLine, setupLine] = std::tie (lines[0], lines[1], lines[2]);

            // How far a line's right end stands from a knob's ring, on the line's rows.
            const auto gapToRing = [] (juce::Component* knob, juce::Rectangle<int> line)
            {
                const auto drawn = knob->createComponentSnapshot (knob->getLocalBounds(), false, 1.0f);
                int gap = std::numeric_limits<int>::max();
                for (int y = line.getY(); y < line.getBottom(); ++y)
                    for (int x = 0; x < drawn.getWidth(); ++x)
                        if (drawn.getPixelAt (x, y - knob->getY()).getAlpha() > 128)
                        {
                            gap = juce::jmin (gap, knob->getX() + x - line.getRight());
                            break;
                        }
                return gap;
            };
            const int outputAboveMute = muteLine.getY() - outputLine.getBottom();
            EXPECT_LT (gapToRing (output, outputLine), outputAboveMute);
            EXPECT_LT (mute.getY() - muteLine.getBottom(), outputAboveMute);
            EXPECT_LT (gapToRing (setup, setupLine), setupLine.getY() - mute.getBottom());
        });
}

TEST_F (ArcadePage, AUserImpulseChosenBecomesCurrentAndLoadsNothing)
{
    deviceCabinets (2);
    setMirror (7, 0);
    setMirror (8, 0);
    auto page = makeArcade();
    std::vector<juce::uint8> banks ((size_t) lumo::cabinet::impulseRecordSize * lumo::cabinet::slotsPerBank * 4);
    banks[0] = 1;
    std::memcpy (banks.data() + lumo::cabinet::recordNameOffset, "ECHO", 4);
    onlineThreads().filter.setDeviceUserImpulses (banks.data(), 0);
    // Lifted here, so that a user impulse reaches the list at all.
    onlineThreads().filter.setCategoryHidden (lumo::cabinet::categoryUser, false);
    waitForPass (0);
    page->timerCallback();
    mailbox().drain();
    const lumo::cabinet::CombinedList list (onlineThreads().filter.getSnapshot());
    int impulse = -1;
    for (int p = 0; p < list.size(); ++p)
        if (list.entryAt (p).name == "ECHO")
            impulse = p;
    ASSERT_GE (impulse, 0);
    // The fly case steps onto it: it becomes current, nothing is sent for it.
    page->setFlyCasePage (2, false);
    bool reached = false;
    for (int step = 0; step < list.size() && ! reached; ++step)
    {
        mailbox().drain();
        page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Fly case down button")));
        reached = c->currentCabinet().name == "ECHO";
    }
    ASSERT_TRUE (reached);
    EXPECT_EQ (page->getSelectedCabinetIndex(), impulse);
    rx310test::pumpFor (120); // past the source switch pause a load would take
    for (const auto& r : mailbox().drain())
        EXPECT_FALSE (r[0] == 1 && r[1] >= 7 && r[1] <= 12) << r[1] << "=" << r[2];
    // It has no microphones to offer.
    page->timerCallback();
    EXPECT_FALSE (page->getChild ("Mic Box")->isVisible());
    page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Fly case up button")));
    page->timerCallback();
    EXPECT_NE (c->currentCabinet().name, "ECHO");
    EXPECT_TRUE (page->getChild ("Mic Box")->isVisible());
}

TEST_F (ArcadePage, HoverFadesTheNamesAndClicksKeepOrCloseTheFlyCase)
{
    auto page = makeArcade();
    page->setSize (1233, 980);
    page->showCabinetInfo (cabinetPicture ("TALL", { 100, 100, 200, 150 }));
    const auto area = page->getCabinetHitArea();
    ASSERT_FALSE (area.isEmpty());

    auto* zone = page->getChild ("cab zone button");
    auto* overlay = [&]
    {
        for (auto* child : page->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child); l != nullptr && l->getText() == "TALL")
                return l;
        return static_cast<juce::Label*> (nullptr);
    }();
    ASSERT_NE (overlay, nullptr);
    const auto event = [&] (juce::Component& on, juce::Point<float> pagePoint)
    { return pointerAt (*page, on, pagePoint); };
    const auto inside = area.getCentre();
    const auto outside = juce::Point<float> ((float) zone->getX() + 2, (float) zone->getY() + 2);
    ASSERT_FALSE (area.contains (outside));

    page->mouseMove (event (*zone, outside));
    page->finishAnimations();
    EXPECT_FALSE (overlay->isVisible());
    page->mouseMove (event (*zone, inside));
    page->finishAnimations();
    EXPECT_TRUE (overlay->isVisible());
    page->mouseMove (event (*page, { 5, 5 }));
    page->finishAnimations();
    EXPECT_FALSE (overlay->isVisible());

    // Clicks: inside opens the cabinets, the mask keeps them, outside the picture closes them.
    page->mouseUp (event (*zone, inside));
    EXPECT_EQ (page->getFlyCasePage(), 2);
    page->mouseUp (event (*page->getChild ("Fly case masque Image Component"), { 900, 500 }));
    EXPECT_EQ (page->getFlyCasePage(), 2);
    page->mouseUp (event (*zone, outside));
    EXPECT_EQ (page->getFlyCasePage(), 0);
    page->mouseUp (event (*page->getChild ("mic zone button"), { 450, 700 }));
    EXPECT_EQ (page->getFlyCasePage(), 4);
    page->mouseUp (event (*page, { 5, 500 }));
    EXPECT_EQ (page->getFlyCasePage(), 0);
}

TEST_F (ArcadePage, HoverShowsNoNameWhileSilenceIsShown)
{
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = lumo::cabinet::AtCatalogue; });
    c->setDeviceLost (false);
    MainTraitement::setSetupValue (5, 1);
    auto page = makeArcade();
    page->timerCallback();
    ASSERT_TRUE (page->isSilenceShown());
    auto quiet = cabinetPicture ("QUIET", { 0, 0, 400, 300 });
    quiet.geometry.hauteur = quiet.geometry.hauteurCm = quiet.geometry.offsetY = 0;
    page->showCabinetInfo (quiet);
    page->mouseMove (pointerAt (*page, *page->getChild ("cab zone button"), page->getCabinetHitArea().getCentre()));
    page->finishAnimations();
    EXPECT_TRUE (page->getChild ("Silence Label")->isVisible());
    for (auto* child : page->getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child); l != nullptr && l->getText() == "QUIET")
        {
            EXPECT_FALSE (l->isVisible());
        }
    MainTraitement::setSetupValue (5, -1);
}

TEST_F (ArcadePage, AMessageClosedJustBeforeThePageGoesTouchesNothing)
{
    setLumoWindows (nullptr); // the program's own windows
    windows = nullptr;
    auto page = makeArcade();
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 1; });
    page->addToDesktop (0);
    // The message runs its own loop once the click has returned; it is ended from inside that loop, by a
    // timer that looks until the message is up (a slow build may take longer than one look).
    struct Closer : juce::Timer
    {
        bool closed = false;
        void timerCallback() override
        {
            if (auto* window = juce::Component::getCurrentlyModalComponent())
            {
                window->exitModalState (0);
                closed = true;
                stopTimer();
            }
        }
    } closer;
    closer.startTimer (100);
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Save Button")));
    ASSERT_TRUE (rx310test::pumpUntil ([&closer] { return closer.closed; }, 3000));
    page.reset();
    rx310test::pumpFor (100);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), BrevionLookAndFeel::getInstance());
}

TEST_F (ArcadePage, TheProgramsSaveDialogHasNoOkWithoutASlot)
{
    setLumoWindows (nullptr); // the program's own windows
    windows = nullptr;
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    c->setDevicePresetSelected (true);
    setMirror (38, -1);
    auto page = makeArcade();
    page->addToDesktop (0);
    bool okEnabled = true, seen = false;
    juce::Timer::callAfterDelay (100,
                                 [&]
                                 {
                                     auto* window = juce::Component::getCurrentlyModalComponent();
                                     if (window == nullptr)
                                         return;
                                     seen = true;
                                     // The window's buttons may sit inside its content area.
                                     std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
                                     {
                                         for (auto* child : parent.getChildren())
                                         {
                                             if (auto* b = dynamic_cast<juce::TextButton*> (child);
                                                 b != nullptr && b->getButtonText() == "OK")
                                                 okEnabled = b->isEnabled();
                                             find (*child);
                                         }
                                     };
                                     find (*window);
                                     // Ended as OK all the same: the page still stores nothing.
                                     window->exitModalState (1);
                                 });
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Save Button")));
    EXPECT_TRUE (seen);
    EXPECT_FALSE (okEnabled);
    EXPECT_TRUE (mailbox().drain().empty());
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (c->getPresetName (i), "SLOT " + juce::String (i));
}

TEST_F (ArcadePage, InformationOfEachVisibleRowAndBack)
{
    deviceCabinets (4);
    setMirror (7, 0);
    setMirror (8, 1);
    auto page = makeArcade();
    waitForPass (0);
    page->timerCallback();
    page->setFlyCasePage (2, false);
    const lumo::cabinet::CombinedList list (onlineThreads().filter.getSnapshot());
    const int rows[] = { page->getRow1CabinetIndex(), page->getSelectedCabinetIndex(), page->getRow3CabinetIndex() };
    for (int k = 1; k <= 3; ++k)
    {
        page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Flycase Info Button " + juce::String (k))));
        EXPECT_EQ (page->getFlyCasePage(), 3) << k;
        EXPECT_EQ (text (*page, "Info cab title label"), list.entryAt (rows[k - 1]).name) << k;
        EXPECT_EQ (text (*page, "Info cab studio label"), "") << k;
        page->buttonClicked (dynamic_cast<juce::Button*> (page->getChild ("Info back button")));
        EXPECT_EQ (page->getFlyCasePage(), 2) << k;
    }
}

TEST_F (ArcadePage, ASmallerPictureWaitsForThePointerBeforeItsHitAreaCounts)
{
    auto page = makeArcade();
    page->showCabinetInfo (cabinetPicture ("BIG", { 0, 0, 400, 300 }));
    const auto big = page->getCabinetHitArea();
    page->showCabinetInfo (cabinetPicture ("SMALL", { 150, 150, 100, 100 }));
    EXPECT_EQ (page->getCabinetHitArea(), big); // pending while the pointer may be on the old one

    auto* zone = page->getChild ("cab zone button");
    const auto moveTo = [&] (juce::Component& on, juce::Point<float> pagePoint)
    { page->mouseMove (pointerAt (*page, on, pagePoint)); };
    // On the old picture only: still the old area.
    moveTo (*zone, big.getTopLeft() + juce::Point<float> (3, 3));
    EXPECT_EQ (page->getCabinetHitArea(), big);
    // Leaving the zone hands over to the new one.
    moveTo (*page, { 5, 5 });
    EXPECT_NE (page->getCabinetHitArea(), big);
    EXPECT_TRUE (big.contains (page->getCabinetHitArea()));
}

// A new GUI size moves and scales the cabinet's hit area with its picture:
// a click on the cabinet at the new size opens the cabinets' fly case.
TEST_F (ArcadePage, TheCabinetHitAreaFollowsAChangeOfSize)
{
    auto page = makeArcade();
    page->showCabinetInfo (cabinetPicture ("TALL", { 100, 100, 200, 150 }));
    const auto full = page->getCabinetHitArea();
    ASSERT_FALSE (full.isEmpty());
    for (float scale : { 0.5f, 0.75f })
    {
        SCOPED_TRACE (scale);
        c->setGuiSize (scale);
        page->resized();
        const auto area = page->getCabinetHitArea();
        EXPECT_NEAR (area.getX(), full.getX() * scale, 1.0f);
        EXPECT_NEAR (area.getY(), full.getY() * scale, 1.0f);
        EXPECT_NEAR (area.getWidth(), full.getWidth() * scale, 1.0f);
        EXPECT_NEAR (area.getHeight(), full.getHeight() * scale, 1.0f);

        page->setFlyCasePage (0, false);
        page->mouseUp (pointerAt (*page, *page->getChild ("cab zone button"), area.getCentre()));
        EXPECT_EQ (page->getFlyCasePage(), 2);
    }
}

// The "Online" filter asks for online access on every click; while the
// service cannot be reached it does not flip, and once it can (the page's
// tick sees it) the filter can be switched on.
TEST_F (ArcadePage, TheOnlineFilterAsksForAccessAndWorksOnceTheServiceIsBack)
{
    struct Back
    {
        ~Back()
        {
            gServerReachable = false;
            onlineThreads().filter.setLocationFilter (lumo::cabinet::AtCatalogue, false);
        }
    } back;
    gServerReachable = false;
    onlineThreads().filter.setLocationFilter (lumo::cabinet::AtCatalogue, false);
    auto page = makeArcade();
    auto* online = dynamic_cast<juce::Button*> (page->getChild ("Online"));
    ASSERT_NE (online, nullptr);
    arcadeWindows->online = false;
    online->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return arcadeWindows->onlineChecks == 1; }, 5000));
    EXPECT_FALSE (online->getToggleState());
    EXPECT_FALSE (onlineThreads().filter.getLocationFilter (lumo::cabinet::AtCatalogue));

    gServerReachable = true;
    arcadeWindows->online = true;
    page->timerCallback();
    online->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return arcadeWindows->onlineChecks == 2; }, 5000));
    EXPECT_TRUE (online->getToggleState());
    EXPECT_TRUE (onlineThreads().filter.getLocationFilter (lumo::cabinet::AtCatalogue));
}

TEST_F (ArcadePage, MicrophoneRowsReadTheTableOfTheCabinetsLocation)
{
    c->setDeviceLost (false);
    const auto fill = [&] (int table, const juce::String& prefix)
    {
        c->editMicrophoneTables (
            [&] (auto& tables)
            {
                for (int m = 0; m < 8; ++m)
                {
                    auto& mic = tables[(size_t) table][(size_t) m];
                    mic.name = m == 3 ? juce::String() : prefix + juce::String (m); // a gap at 3
                    mic.type = m == 1 ? 5 : (m == 2 ? -2 : m % 4);
                }
            });
    };
    fill (0, "DEV");
    fill (2, "CAT");
    setMirror (13, 0);
    auto page = makeArcade();
    const auto image = [&] (int k) {
        return dynamic_cast<juce::ImageComponent*> (page->getChild ("Flycase Mic Image " + juce::String (k)))
            ->getImage();
    };
    for (const auto& [location, prefix] : { std::pair { 0, "DEV" }, std::pair { 2, "CAT" } })
    {
        c->editCurrentCabinet ([&, at = location] (auto& edited) { edited.location = at; });
        deviceSets (13, 2);
        page->timerCallback();
        // Rows show the named microphones around 2; the gap at 3 is passed over.
        EXPECT_EQ (text (*page, "Flycase Mic Label 2"), prefix + juce::String (2)) << location;
        EXPECT_EQ (text (*page, "Flycase Mic Label 3"), prefix + juce::String (4)) << location;
        EXPECT_EQ (image (3), arcadeRowMicrophonePicture (0)) << location;
        // Types outside 0..3 are clamped: 5 shows type 3, -2 type 0.
        EXPECT_EQ (image (1), arcadeRowMicrophonePicture (3)) << location;
        EXPECT_EQ (image (2), arcadeRowMicrophonePicture (0)) << location;
    }
    // The rows follow the box when the parameter is set, changed or not.
    auto* box = dynamic_cast<juce::ComboBox*> (page->getParameterControl (13));
    box->setSelectedId (6, juce::dontSendNotification);
    page->setParameter (13, 2);
    EXPECT_EQ (text (*page, "Flycase Mic Label 2"), "CAT5");
}

// A cabinet naming fewer than eight microphones: the row above the middle
// shows the microphone a click on it chooses (above the first, the last),
// and with two microphones each step slides the way it goes.
TEST_F (ArcadePage, MicrophoneCarouselOfACabinetWithFewMicrophones)
{
    c->setDeviceLost (false);
    const auto name = [] (int m) { return "MIC" + juce::String (m); };
    const auto makeNamed = [&] (int count)
    {
        c->editMicrophoneTables (
            [&] (auto& tables)
            {
                for (int m = 0; m < 8; ++m)
                {
                    tables[0][(size_t) m].name = m < count ? name (m) : juce::String();
                    tables[0][(size_t) m].type = 0;
                }
            });
        c->editCurrentCabinet (
            [] (auto& edited)
            {
                edited.isMakerCabinet = true;
                edited.location = lumo::cabinet::AtDevice;
            });
        deviceSets (13, 0);
        auto page = makeArcade();
        page->timerCallback();
        page->setFlyCasePage (4, false);
        return page;
    };
    const auto label = [] (LumoArcadeComponent& page, int k)
    { return dynamic_cast<juce::Label*> (page.getChild ("Flycase Mic Label " + juce::String (k))); };
    const auto box = [] (LumoArcadeComponent& page)
    { return dynamic_cast<juce::ComboBox*> (page.getParameterControl (13)); };

    {
        SCOPED_TRACE ("three microphones, the first chosen");
        auto page = makeNamed (3);
        ASSERT_EQ (box (*page)->getText(), name (0));
        EXPECT_EQ (label (*page, 1)->getText(), name (2));
        EXPECT_EQ (label (*page, 3)->getText(), name (1));
        auto* row = label (*page, 1);
        const juce::Point<float> at (2.0f, 2.0f);
        page->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, row, row, juce::Time(), at, juce::Time(), 1, false));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return box (*page)->getText() != name (0); }, 3000));
        EXPECT_EQ (box (*page)->getText(), name (2));
        EXPECT_EQ (MainTraitement::getParameterMirror (13, 0).value, 2);
    }
    for (const bool forward : { true, false })
    {
        SCOPED_TRACE (forward ? "two microphones, a step forward" : "two microphones, a step back");
        auto page = makeNamed (2);
        page->getAnimator().cancelAllAnimations (true);
        // The row a slide lifts off: the top one going forward, the bottom one back.
        auto* leaving = label (*page, forward ? 0 : 4);
        const int pitch = label (*page, 1)->getY() - label (*page, 0)->getY();
        ASSERT_GT (pitch, 0);
        const int before = leaving->getY();
        page->buttonClicked (
            dynamic_cast<juce::Button*> (page->getChild (forward ? "Fly case down button" : "Fly case up button")));
        EXPECT_EQ (box (*page)->getText(), name (1));
        EXPECT_EQ (leaving->getY() - before, (forward ? 4 : -4) * pitch);
        page->getAnimator().cancelAllAnimations (true);
    }
}
