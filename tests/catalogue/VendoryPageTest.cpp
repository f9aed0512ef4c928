#include "../online/OnlineTestSupport.h"
#include "../online/ServiceKeyPair.h"

#include "catalogue/CabElement.h"
#include "catalogue/CatalogueSelection.h"
#include "catalogue/VendoryPage.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "model/USBProtocol.h"
#include "online/account/AccountSettings.h"
#include "online/account/PasswordEnvelope.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/MicPositioner.h"

#include <atomic>

using namespace catalogue;
using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;

namespace
{
struct RecordingDialogs : CatalogueDialogs
{
    juce::StringArray shown, messages;
    int covers = 0;
    void showMessage (bool, const juce::String& title, const juce::String& message) override
    {
        shown.add (title);
        messages.add (message);
    }
    void coverPage() override { ++covers; }
};

// The catalogue's cabinet pictures: one opaque colour, edge to edge.
const juce::Colour kCabinetPictureColour (0xffd0802a);

// Longer than any description box.
juce::String longDescription()
{
    juce::StringArray lines;
    for (int i = 1; i <= 40; ++i)
        lines.add ("Line " + juce::String (i) + " of the description");
    return lines.joinIntoString ("\n");
}

class VendoryPageTest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ASSERT_TRUE (service.isRunning());
        controller();
        service.useAsServiceRoot();
        folder = rx310test::temporaryHome().getNonexistentChildFile ("cabinets", "", false);
        ASSERT_TRUE (folder.createDirectory());
        gCabinetsFolder = folder;
        rx310test::PackageRecipe recipe;
        recipe.attributes = { { "Version", "2" },    { "InfDate", "2020-01-01" }, { "Size", "5" },
                              { "Instrument", "0" }, { "Date", "2014-03-21" },    { "Studio", "Studio K" } };
        recipe.mics = { "M1", "M2" };
        for (auto name : { "Big Box", "alpha", "Zed" })
        {
            recipe.description = juce::String (name) == "Zed" ? longDescription() : juce::String ("A cabinet");
            const auto package = rx310test::makePackage (recipe);
            folder.getChildFile (juce::String (name) + ".kscab").replaceWithData (package.getData(), package.getSize());
            juce::Image picture (juce::Image::RGB, 300, 200, false);
            picture.clear (picture.getBounds(), kCabinetPictureColour);
            juce::MemoryOutputStream png;
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, png));
            folder.getChildFile (juce::String (name) + "C").replaceWithData (png.getData(), png.getDataSize());
        }
        onlineThreads().internetInfos.reset();
        onlineThreads().internetInfos.applyCategoriesReply (
            "<reply><category catID=\"1\" catName=\"Guitar\" catDescription=\"Closed backs\">"
            "<cabsNotBought a=\"4\" b=\"99\" c=\"2\"/><cabsBought d=\"3\"/></category>"
            "<category catID=\"2\" catName=\"Bass\"><cabsNotBought a=\"3\"/></category></reply>");
        onlineThreads().internetInfos.applyProductsReply (
            "<reply><products><cab id=\"4\" name=\"Big Box\" cabSize=\"4x12\"/>"
            "<cab id=\"2\" name=\"alpha\" cabSize=\"1x12\"/>"
            "<cab id=\"3\" name=\"Zed\" cabSize=\"2x12\"/></products></reply>");
        onlineThreads().internetInfos.mSuccess = true;
        // The Lumo page lists what the filter passes, as after the controller's catalogue read.
        onlineThreads().filter.setOnlineCabinets (onlineThreads().internetInfos.getCatalogueCabinets());
        onlineThreads().filter.startFiltering (0);
        ASSERT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
        gServerReachable = true;
        gUserLoggedIn = true;
    }
    void TearDown() override
    {
        linkthreads::shutdown();
        onlineThreads().filter.setSearchText ({});
        onlineThreads().filter.reset (false);
        onlineThreads().internetInfos.reset();
        onlineThreads().internetInfos.mSuccess = false;
        gUserLoggedIn = false;
        folder.deleteRecursively();
        ControllerFixture::TearDown();
    }

    // The check on a page of each family at each size, once it lists the
    // catalogue; the first fatal failure ends the run.
    void onEachListedPage (const std::function<void (VendoryPage& page, bool rx, float scale)>& check);

    juce::File folder;
    rx310test::LocalService service;
};

// A catalogue page of either family whose online check always answers yes.
std::unique_ptr<VendoryPage> makeVendoryPage (MainTraitement& c, bool rx, float scale)
{
    if (rx)
        return std::make_unique<RXVendoryComponent> (c, scale, [] { return true; });
    return std::make_unique<LumoVendoryComponent> (c, scale, [] { return true; });
}

// Ticks the page until its list shows the catalogue's three cabinets.
bool listsTheCatalogue (VendoryPage& page)
{
    return rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return page.getProducts().size() == 3;
        },
        10000);
}

void VendoryPageTest::onEachListedPage (const std::function<void (VendoryPage& page, bool rx, float scale)>& check)
{
    for (const bool rx : { true, false })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (juce::String (rx ? "rx " : "lumo ") + juce::String (scale));
            controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
            auto page = makeVendoryPage (controller(), rx, scale);
            ASSERT_TRUE (listsTheCatalogue (*page));
            check (*page, rx, scale);
            if (HasFatalFailure())
                return;
        }
}

juce::String names (const juce::Array<CatalogueProduct>& list)
{
    juce::StringArray out;
    for (const auto& p : list)
        out.add (p.name);
    return out.joinIntoString (",");
}
} // namespace

TEST_F (VendoryPageTest, BrowseBothFamiliesWithoutAskingAtConstruction)
{
    for (const bool rx : { true, false })
    {
        int checks = 0;
        std::unique_ptr<VendoryPage> page;
        if (rx)
            page = std::make_unique<RXVendoryComponent> (controller(), 0.75f,
                                                         [&]
                                                         {
                                                             ++checks;
                                                             return true;
                                                         });
        else
            page = std::make_unique<LumoVendoryComponent> (controller(), 0.75f,
                                                           [&]
                                                           {
                                                               ++checks;
                                                               return true;
                                                           });
        EXPECT_EQ (checks, 0) << "construction asks nothing";
        EXPECT_EQ (page->getWidth(), 1425);
        EXPECT_EQ (service.requests().size(), 0);

        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                page->timerTick();
                return page->getProducts().size() == 3;
            },
            10000))
            << rx;
        EXPECT_EQ (names (page->getProducts()), "alpha,Big Box,Zed") << rx;
        if (! rx)
        {
            EXPECT_EQ (page->getSearchLabelText(), "3 available items");
            page->setSearchText ("zed");
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    page->timerTick();
                    return page->getProducts().size() == 1;
                },
                10000));
            EXPECT_EQ (page->getSearchLabelText(), "1 available items");
            page->setSearchText ("no such cabinet");
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    page->timerTick();
                    return page->getProducts().isEmpty();
                },
                10000));
            EXPECT_EQ (page->getSearchLabelText(), "0 available items");
            EXPECT_EQ (page->getSelectedProduct().id, 0);
            page->resetSearchFilters();
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    page->timerTick();
                    return page->getProducts().size() == 3;
                },
                10000));
        }
        EXPECT_EQ (page->getSelectedRow(), -1);

        page->showCabinet (1, false);
        EXPECT_EQ (page->getSelectedProduct().name, "Big Box");
        EXPECT_EQ (checks, rx ? 1 : 0);
        page->showCabinet (nextRow (page->getSelectedRow(), 3), false);
        page->showCabinet (nextRow (page->getSelectedRow(), 3), false);
        EXPECT_EQ (page->getSelectedProduct().name, "alpha") << "wrapped to the first";
        page->showCabinet (-1, true);
        EXPECT_EQ (page->getSelectedRow(), -1);
    }

    // The ticks do nothing for a device of the other family or while quitting.
    controller().setDeviceType (DeviceTypeLumo);
    RXVendoryComponent other (controller(), 0.5f, [] { return true; });
    other.timerTick();
    EXPECT_TRUE (other.getProducts().isEmpty());
    controller().setDeviceType (DeviceTypeNone);
    gApplicationQuitting = true;
    other.timerTick();
    EXPECT_TRUE (other.getProducts().isEmpty());
    gApplicationQuitting = false;

    // Without the account service the RX page stays in list mode.
    RXVendoryComponent refused (controller(), 0.5f, [] { return false; });
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            refused.timerTick();
            return refused.getProducts().size() == 3;
        },
        10000));
    refused.showCabinet (0, false);
    EXPECT_EQ (refused.getSelectedRow(), -1);
}

// Before the filter's first pass the Lumo list shows what the filter passes
// (nothing yet), not the whole category.
TEST_F (VendoryPageTest, LumoListWaitsForTheFirstFilterPass)
{
    onlineThreads().filter.reset (false);
    onlineThreads().filter.clearAllLists();
    ASSERT_NE (onlineThreads().filter.getSnapshot(), nullptr);
    ASSERT_NE (onlineThreads().filter.getSnapshot()->mState, 2);
    LumoVendoryComponent page (controller(), 0.5f, [] { return true; });
    page.applyCategoryFilter (0);
    EXPECT_TRUE (page.getProducts().isEmpty()) << names (page.getProducts());
    EXPECT_EQ (page.getSearchLabelText(), "0 available items");

    onlineThreads().filter.setOnlineCabinets (onlineThreads().internetInfos.getCatalogueCabinets());
    onlineThreads().filter.startFiltering (0);
    ASSERT_TRUE (listsTheCatalogue (page));

    // The search spinner turns only while a pass runs; the thread itself stays
    // between passes.
    const auto spinnerShown = [] (LumoVendoryComponent& p)
    {
        for (auto* child : p.getChildren())
            if (child->getName() == "Wait Icon")
                return child->isVisible();
        ADD_FAILURE() << "no spinner";
        return true;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mState != 1; }, 10000));
    ASSERT_TRUE (onlineThreads().filter.isThreadRunning());
    page.timerTick();
    EXPECT_FALSE (spinnerShown (page));
    // A pass as the page sees one running (the idle thread never reads the flag).
    onlineThreads().filter.mState = 1;
    page.timerTick();
    EXPECT_TRUE (spinnerShown (page));
    onlineThreads().filter.mState = 2;
    page.timerTick();
    EXPECT_FALSE (spinnerShown (page));
}

// Lumo cabinet rows are components with real buttons, placed by the row
// rule; the magnifier shows the row's cabinet, and only the loaded preview's
// row shows the finished download frame: a name asked for is not loaded yet.
TEST_F (VendoryPageTest, LumoRowsAreComponentsWithRealButtons)
{
    LumoVendoryComponent page (controller(), 1.0f, [] { return true; });
    ASSERT_TRUE (listsTheCatalogue (page));
    auto* list = dynamic_cast<juce::ListBox*> (page.sound().find ("Cab List Box"));
    ASSERT_NE (list, nullptr);
    const auto frames = [&]
    {
        juce::StringArray shown;
        for (int row = 0; row < 3; ++row)
            if (auto* element = dynamic_cast<CabElement*> (list->getComponentForRowNumber (row)))
                shown.add (element->getNameText() + " " + juce::String (element->downloadButton().getCurrentFrame()));
        return shown.joinIntoString (",");
    };
    controller().setPreviewCabinetName ("Big Box");
    page.timerTick();
    EXPECT_EQ (frames(), "alpha 0,Big Box 0,Zed 0") << "asked for, never loaded";

    controller().previewPackage() = rx310test::putPreviewPackage (service, "Big Box", 1);
    ASSERT_TRUE (controller().loadPreviewCabinet ("Big Box"));
    page.timerTick();
    EXPECT_EQ (frames(), "alpha 0,Big Box 30,Zed 0");
    for (int row = 0; row < 3; ++row)
    {
        auto* element = dynamic_cast<CabElement*> (list->getComponentForRowNumber (row));
        ASSERT_NE (element, nullptr) << row;
        EXPECT_EQ (element->getNameText(), page.getProducts()[row].name);
        EXPECT_EQ (element->getSizeText(), page.getProducts()[row].cabSize);
        // Three rows leave no scroll bar: the buttons sit at 245 and 305.
        EXPECT_EQ (element->infoButton().getX(), 245);
        EXPECT_EQ (element->downloadButton().getX(), 305);
    }
    auto* zed = dynamic_cast<CabElement*> (list->getComponentForRowNumber (2));
    zed->infoButton().triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.getSelectedRow() == 2; }, 5000));
    EXPECT_EQ (page.getSelectedProduct().name, "Zed");
    controller().setPreviewCabinetName ({});
}

// The download animation goes with the cabinet being fetched: the row that
// showed one cabinet's download stops when another is asked for, and READY
// stays on the loaded preview's row.
TEST_F (VendoryPageTest, LumoRowAnimationFollowsTheCabinetBeingFetched)
{
    controller().previewPackage() = rx310test::putPreviewPackage (service, "Big Box", 1);
    ASSERT_TRUE (controller().loadPreviewCabinet ("Big Box"));
    LumoVendoryComponent page (controller(), 1.0f, [] { return true; });
    ASSERT_TRUE (listsTheCatalogue (page));
    auto* list = dynamic_cast<juce::ListBox*> (page.sound().find ("Cab List Box"));
    ASSERT_NE (list, nullptr);
    const auto element = [&] (int row) { return dynamic_cast<CabElement*> (list->getComponentForRowNumber (row)); };
    ASSERT_NE (element (2), nullptr);
    ASSERT_EQ (element (2)->getNameText(), "Zed");

    // Packages sent slowly: each download still runs when the test looks.
    for (auto name : { "Zed", "alpha" })
        service.put ("kestrune_data/qrl/qrl_preview_cabinets/" + juce::String (name) + ".kscab",
                     juce::MemoryBlock (400 * 1024, true));
    cabinetDataURL = cabinetDataURL.get().replace ("kestrune_data/", "~slow/kestrune_data/");
    element (2)->downloadButton().triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return element (2) != nullptr && element (2)->downloadButton().isTimerRunning();
        },
        5000));
    EXPECT_FALSE (element (0)->downloadButton().isTimerRunning());
    EXPECT_EQ (element (1)->downloadButton().getCurrentFrame(), 30) << "Big Box is still the one loaded";

    // Another cabinet asked for while Zed still comes.
    element (0)->downloadButton().triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return controller().previewCabinetName() == "alpha";
        },
        5000));
    page.timerTick();
    ASSERT_EQ (element (2)->getNameText(), "Zed");
    EXPECT_FALSE (element (2)->downloadButton().isTimerRunning()) << "Zed's row no longer animates";
    EXPECT_EQ (element (2)->downloadButton().getCurrentFrame(), 0);
    EXPECT_TRUE (element (0)->downloadButton().isTimerRunning());
    EXPECT_EQ (element (1)->downloadButton().getCurrentFrame(), 30);

    controller().previewDownloadThread()->signalThreadShouldExit();
    controller().setPreviewCabinetName ({});
}

namespace
{
// Hears the end of each filter pass after the page (listeners are called in
// order), so once it has, the page has its flag too.
struct FilterPassEnds : FilterThread::Listener
{
    FilterPassEnds() { onlineThreads().filter.addListener (this); }
    ~FilterPassEnds() override { onlineThreads().filter.removeListener (this); }
    void filterThreadFinished (FilterThread*) override { ++count; }
    std::atomic<int> count { 0 };
};

// A catalogue run the page did not ask for ends: its listener hears it (the
// page registers its ear last).
void catalogueRunEndsFor (VendoryPage& page)
{
    InternetInfosThread::Listener* last = nullptr;
    for (int i = 0; auto* l = onlineThreads().internetInfos.getListener (i); ++i)
        last = l;
    ASSERT_NE (last, nullptr);
    last->internetInfosThreadFinished();
    page.timerTick();
}
} // namespace

// The start-up refresh (a catalogue run the page did not ask for) that
// answers the same categories leaves the user's category, search, filters,
// details and title; new categories start the page again at the first, and
// details keep their cabinet's title whatever the categories do.
TEST_F (VendoryPageTest, ACatalogueRunItDidNotAskForKeepsTheUsersPlace)
{
    const juce::String sameCategories =
        "<reply><category catID=\"1\" catName=\"Guitar\" catDescription=\"Closed backs\">"
        "<cabsNotBought a=\"4\" b=\"99\" c=\"2\"/><cabsBought d=\"3\"/></category>"
        "<category catID=\"2\" catName=\"Bass\"><cabsNotBought a=\"3\"/></category></reply>";
    const juce::String moreCategories = sameCategories.replace (
        "</reply>", "<category catID=\"7\" catName=\"Studio\"><cabsNotBought a=\"2\"/></category></reply>");
    for (const bool rx : { false, true })
    {
        SCOPED_TRACE (rx ? "rx" : "lumo");
        controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        onlineThreads().internetInfos.applyCategoriesReply (sameCategories);
        auto page = makeVendoryPage (controller(), rx, 1.0f);
        FilterPassEnds passes;
        // Runs what starts a filter pass on the Lumo page and works its end there.
        const auto afterPass = [&] (auto&& action)
        {
            const int before = passes.count;
            action();
            if (! rx)
            {
                ASSERT_TRUE (rx310test::pumpUntil ([&] { return passes.count > before; }, 10000));
            }
            page->timerTick();
        };
        ASSERT_TRUE (listsTheCatalogue (*page));
        auto* categories = dynamic_cast<juce::ListBox*> (page->sound().find ("Category List Box"));
        auto* title = dynamic_cast<juce::Label*> (page->sound().find ("Preview Title"));
        auto* search = dynamic_cast<juce::TextEditor*> (page->sound().find ("Search Field"));
        auto* bass = dynamic_cast<juce::Button*> (page->sound().find ("Bass"));
        ASSERT_TRUE (categories != nullptr && title != nullptr);
        ASSERT_EQ (search != nullptr && bass != nullptr, ! rx) << "the search and filters are the Lumo page's";

        afterPass ([&] { categories->selectRow (1); });
        if (! rx)
        {
            afterPass ([&] { page->setSearchText ("ze"); });
            afterPass ([&] { bass->setToggleState (false, juce::sendNotificationSync); });
            ASSERT_FALSE (onlineThreads().filter.getCategoryFilter (CabinetBass));
        }
        ASSERT_EQ (names (page->getProducts()), "Zed");
        page->showCabinet (0, false);
        ASSERT_EQ (title->getText(), "Zed");

        // The same categories again, and the filter pass the controller starts after a run.
        catalogueRunEndsFor (*page);
        afterPass ([&] { onlineThreads().filter.startFiltering (0); });
        EXPECT_EQ (categories->getSelectedRow(), 1);
        EXPECT_EQ (page->getSelectedRow(), 0) << "still the details";
        EXPECT_EQ (page->getSelectedProduct().name, "Zed");
        EXPECT_EQ (title->getText(), "Zed");
        if (! rx)
        {
            EXPECT_EQ (search->getText(), "ze");
            EXPECT_EQ (onlineThreads().filter.getSearchText(), "ze");
            EXPECT_FALSE (bass->getToggleState());
            EXPECT_FALSE (onlineThreads().filter.getCategoryFilter (CabinetBass));
        }

        // New categories: the page starts again at the first, in its list.
        onlineThreads().internetInfos.applyCategoriesReply (moreCategories);
        afterPass ([&] { catalogueRunEndsFor (*page); });
        EXPECT_EQ (categories->getSelectedRow(), 0);
        EXPECT_EQ (page->getSelectedRow(), -1);
        EXPECT_EQ (title->getText(), "Guitar");

        // Details up on the first category when the categories change: the title stays the cabinet's.
        page->showCabinet (0, false);
        const auto shown = page->getSelectedProduct().name;
        onlineThreads().internetInfos.applyCategoriesReply (sameCategories);
        catalogueRunEndsFor (*page);
        EXPECT_EQ (categories->getSelectedRow(), 0);
        EXPECT_EQ (page->getSelectedRow(), 0);
        EXPECT_EQ (title->getText(), shown);

        onlineThreads().filter.setSearchText ({});
        onlineThreads().filter.setCategoryFilter (CabinetBass, true);
    }
}

// A filter pass that ends while a cabinet's details are up leaves that
// cabinet selected: "Download", the picture and the stars act on it.
TEST_F (VendoryPageTest, AFilterPassKeepsTheShownCabinetSelected)
{
    LumoVendoryComponent page (controller(), 1.0f, [] { return true; });
    ASSERT_TRUE (listsTheCatalogue (page));
    page.showCabinet (2, false);
    const auto shown = page.getSelectedProduct();
    ASSERT_NE (shown.name, page.getProducts()[0].name);

    onlineThreads().filter.startFiltering (1);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000));
    page.applyCategoryFilter (0);
    EXPECT_EQ (page.getSelectedProduct().name, shown.name);
    EXPECT_EQ (page.getSelectedRow(), 2);

    // Back in the list, a pass starts it at its top again.
    page.showCabinet (-1, false);
    page.applyCategoryFilter (0);
    EXPECT_EQ (page.getSelectedProduct().name, page.getProducts()[0].name);
}

// The account check's nested loop may rebuild the list under the clicked row
// (a search that ends meanwhile): the row's element goes, and the request
// still goes out for its cabinet, whose row animates wherever it now stands.
// The old element is touched no more (the address sanitizer's pass shows it).
TEST_F (VendoryPageTest, ARowDownloadOutlivesItsRowDuringTheAccountCheck)
{
    LumoVendoryComponent* shown = nullptr;
    juce::String clicked;
    LumoVendoryComponent page (controller(), 1.0f,
                               [&]
                               {
                                   onlineThreads().filter.setSearchText (clicked);
                                   onlineThreads().filter.startFiltering (1);
                                   rx310test::pumpUntil ([] { return onlineThreads().filter.mState == 2; }, 10000);
                                   shown->applyCategoryFilter (0);
                                   return true;
                               });
    shown = &page;
    ASSERT_TRUE (listsTheCatalogue (page));
    auto* list = dynamic_cast<juce::ListBox*> (page.sound().find ("Cab List Box"));
    ASSERT_NE (list, nullptr);
    list->updateContent();
    auto* element = dynamic_cast<CabElement*> (list->getComponentForRowNumber (2));
    ASSERT_NE (element, nullptr);
    clicked = page.getProducts()[2].name;
    // A package sent slowly: the download still runs when the test looks
    // (one that failed at once would hand the name back before that).
    service.put ("kestrune_data/qrl/qrl_preview_cabinets/" + clicked + ".kscab", juce::MemoryBlock (400 * 1024, true));
    cabinetDataURL = cabinetDataURL.get().replace ("kestrune_data/", "~slow/kestrune_data/");

    element->downloadButton().triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return controller().previewCabinetName() == clicked; }, 5000));
    ASSERT_EQ (page.getProducts().size(), 1);
    auto* now = dynamic_cast<CabElement*> (list->getComponentForRowNumber (0));
    ASSERT_NE (now, nullptr);
    EXPECT_EQ (now->getNameText(), clicked);
    EXPECT_TRUE (now->downloadButton().isTimerRunning());
    controller().setPreviewCabinetName ({});
}

// A long description is read whole in a read-only box that scrolls, on both
// pages and at every scale.
TEST_F (VendoryPageTest, ALongDescriptionScrollsInItsBox)
{
    onEachListedPage (
        [&] (VendoryPage& page, bool, float)
        {
            page.showCabinet (2, false);
            ASSERT_EQ (page.getSelectedProduct().name, "Zed");
            auto* box = dynamic_cast<juce::TextEditor*> (page.sound().find ("Cab Description"));
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (box->isVisible());
            EXPECT_TRUE (box->isReadOnly());
            EXPECT_EQ (box->getText(), longDescription());
            EXPECT_GT (box->getTextHeight(), box->getHeight()) << "longer than its box: it scrolls";
            EXPECT_TRUE (rx310test::showsWholeLinesApart (*box));
        });
}

// A category's description longer than its box is read whole: it scrolls, its
// bar shows that it goes on, and the lines shown stand apart, none cut.
TEST_F (VendoryPageTest, ALongCategoryDescriptionScrollsWholeInItsBox)
{
    const juce::String description = "Closed backs from the small studio combos of the sixties to the four by "
                                     "twelve stacks of the arenas, each recorded in the room it was built for, "
                                     "with every microphone of the session.";
    // The program's own skin, whose bars are as wide as its arrows.
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    onlineThreads().internetInfos.applyCategoriesReply (
        "<reply><category catID=\"1\" catName=\"Guitar\" catDescription=\"" + description
        + "\">"
          "<cabsNotBought a=\"4\" b=\"99\" c=\"2\"/><cabsBought d=\"3\"/></category></reply>");
    onEachListedPage (
        [&] (VendoryPage& page, bool, float)
        {
            auto* box = dynamic_cast<juce::TextEditor*> (page.sound().find ("Preview Description"));
            ASSERT_NE (box, nullptr) << "a box that scrolls";
            ASSERT_TRUE (box->isVisible());
            EXPECT_TRUE (box->isReadOnly());
            EXPECT_EQ (box->getText().trimEnd(), description);
            EXPECT_GT (box->getTextHeight(), box->getHeight()) << "longer than its box: it scrolls";
            EXPECT_TRUE (rx310test::showsWholeLinesApart (*box));

            // The bar paints a thumb: its pixels change with the place scrolled to.
            auto* view = dynamic_cast<juce::Viewport*> (box->getChildComponent (0));
            ASSERT_NE (view, nullptr);
            ASSERT_TRUE (view->isVerticalScrollBarShown());
            auto& bar = view->getVerticalScrollBar();
            const auto top = bar.createComponentSnapshot (bar.getLocalBounds());
            view->setViewPosition (0, box->getTextHeight());
            const auto end = bar.createComponentSnapshot (bar.getLocalBounds());
            view->setViewPosition (0, 0);
            int changed = 0;
            for (int y = 0; y < top.getHeight(); ++y)
                changed += top.getPixelAt (top.getWidth() / 2, y) != end.getPixelAt (end.getWidth() / 2, y) ? 1 : 0;
            EXPECT_GT (changed, 0) << "a bar without a thumb";
        });
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

namespace
{
int colourChange (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// The page's rows that the title's letters take, from the pixels its text
// changes, and the snapshot of the page around it without them.
struct TitleInk
{
    juce::Rectangle<int> area;
    int top = -1, bottom = -1; // page rows
    juce::Image without;
};

TitleInk titleInk (VendoryPage& page)
{
    TitleInk ink;
    auto* title = dynamic_cast<juce::Label*> (page.sound().find ("Preview Title"));
    if (title == nullptr || title->getText().isEmpty())
        return ink;
    ink.area = title->getBounds().expanded (0, 12).getIntersection (page.getLocalBounds());
    const auto own = title->getText();
    const auto with = page.createComponentSnapshot (ink.area, false, 1.0f);
    title->setText ({}, juce::dontSendNotification);
    ink.without = page.createComponentSnapshot (ink.area, false, 1.0f);
    title->setText (own, juce::dontSendNotification);
    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
            if (colourChange (with.getPixelAt (x, y), ink.without.getPixelAt (x, y)) > 40)
            {
                ink.top = ink.top < 0 ? ink.area.getY() + y : ink.top;
                ink.bottom = ink.area.getY() + y;
                break;
            }
    return ink;
}

// No line of the page (a row that differs from the rows two above and two
// below along nearly the whole width, as a frame's edge does) runs through
// or touches the title's letters.
void expectTitleClearOfLines (VendoryPage& page)
{
    const auto ink = titleInk (page);
    ASSERT_GE (ink.top, 0) << "no title";
    const auto& without = ink.without;
    for (int y = 2; y < without.getHeight() - 2; ++y)
    {
        int along = 0;
        for (int x = 0; x < without.getWidth(); ++x)
        {
            const auto here = without.getPixelAt (x, y);
            along += colourChange (here, without.getPixelAt (x, y - 2)) > 24
                             && colourChange (here, without.getPixelAt (x, y + 2)) > 24
                         ? 1
                         : 0;
        }
        const int row = ink.area.getY() + y;
        if (along * 10 >= without.getWidth() * 9)
        {
            EXPECT_TRUE (row < ink.top - 1 || row > ink.bottom + 1)
                << "a line at row " << row << " of the letters' " << ink.top << " to " << ink.bottom;
        }
    }
}
} // namespace

// The title of the list stands clear under its panel's top line, in both
// families at every size: no line of the page runs through or touches its
// letters.
TEST_F (VendoryPageTest, TheTitleStandsClearOfItsPanelsTopLine)
{
    onEachListedPage ([&] (VendoryPage& page, bool, float) { expectTitleClearOfLines (page); });
}

// The Lumo store column's count, three figures long, reads whole at every
// size: at its own font, not narrowed, inside the label's margins, and the
// label inside the column's right line (652 in the table); no figure of its
// font closes (a 5 into a 6) wherever it lands on the pixel grid.
TEST_F (VendoryPageTest, TheColumnsCountReadsWholeAtEverySize)
{
    onEachListedPage (
        [&] (VendoryPage& page, bool rx, float scale)
        {
            if (rx)
                return;
            juce::Label* count = nullptr;
            for (auto* child : page.getChildren())
                if (child->getName() == "Search Label")
                    count = dynamic_cast<juce::Label*> (child);
            ASSERT_NE (count, nullptr);
            const auto text = availableItemsText (165);
            const auto shown = count->getBorderSize().subtractedFrom (count->getLocalBounds());
            EXPECT_LE (count->getFont().getStringWidthFloat (text), (float) shown.getWidth());
            EXPECT_LE (count->getRight(), ResizableEditor::scaleValue (652 - 56, scale));
            EXPECT_TRUE (rx310test::digitsStayOpen (count->getFont()));
        });
}

// Both pages fit a screen 1920 pixels wide with room for the window's frame,
// and every child lies whole inside its page, at every size.
TEST_F (VendoryPageTest, PagesFitAWideScreenWithEveryChildInside)
{
    onEachListedPage (
        [&] (VendoryPage& page, bool, float scale)
        {
            EXPECT_LE (page.getWidth(), juce::roundToInt (1900 * scale));
            for (const int row : { -1, 0 })
            {
                page.showCabinet (row, false);
                for (auto* child : page.getChildren())
                    if (! child->getBounds().isEmpty())
                        EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds()))
                            << child->getName() << " at " << child->getBounds().toString();
            }
        });
}

// A cabinet's details: its name stands between the panel's top line and its
// picture, touching neither, in both families at every size.
TEST_F (VendoryPageTest, TheDetailsTitleStandsClearOfTheCabinetPicture)
{
    onEachListedPage (
        [&] (VendoryPage& page, bool, float)
        {
            page.showCabinet (0, false);
            page.timerTick();
            ASSERT_TRUE (page.getSelectedProduct().picture.isValid());
            expectTitleClearOfLines (page);
            const auto ink = titleInk (page);
            ASSERT_GE (ink.top, 0);
            // The picture's first row, found by its colour under the title's middle.
            auto* title = page.sound().find ("Preview Title");
            auto* label = dynamic_cast<juce::Label*> (title);
            const auto own = label->getText();
            label->setText ({}, juce::dontSendNotification);
            const auto column =
                page.createComponentSnapshot ({ title->getBounds().getCentreX(), 0, 1, page.getHeight() }, false, 1.0f);
            label->setText (own, juce::dontSendNotification);
            int pictureTop = -1;
            for (int y = 0; y < column.getHeight() && pictureTop < 0; ++y)
                if (colourChange (column.getPixelAt (0, y), kCabinetPictureColour) < 8)
                    pictureTop = y;
            ASSERT_GE (pictureTop, 0) << "no picture";
            EXPECT_LT (ink.bottom + 1, pictureTop)
                << "letters " << ink.top << " to " << ink.bottom << ", picture from " << pictureTop;
        });
}

// A cabinet row's DOWNLOAD words stand under their picture with a blank band
// between the two, inside the row, in both families at every size.
TEST_F (VendoryPageTest, DownloadWordsStandApartFromTheirPicture)
{
    onEachListedPage (
        [&] (VendoryPage& page, bool rx, float scale)
        {
            auto* list = dynamic_cast<juce::ListBox*> (page.sound().find ("Cab List Box"));
            ASSERT_NE (list, nullptr);
            // The first row, selected, as the list draws it: RX rows are painted,
            // Lumo rows carry their element over the painted selection.
            juce::Image image (juce::Image::RGB, list->getVisibleRowWidth(), list->getRowHeight(), true);
            {
                juce::Graphics g (image);
                list->getModel()->paintListBoxItem (0, g, image.getWidth(), image.getHeight(), true);
                if (auto* element = list->getComponentForRowNumber (0))
                    element->paintEntireComponent (g, false);
            }
            // The columns of the picture; its rows and its words' are found by their pixels.
            const auto picture =
                rx ? rxRowGeometry (scale).downloadPicture
                   : lumoRowGeometry (list->getModel()->getNumRows(), image.getHeight(), scale).downloadButton;
            const auto fill = image.getPixelAt (1, 1);
            std::vector<rx310test::InkRun> runs;
            bool inRun = false;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                bool ink = false;
                for (int x = picture.getX(); x < picture.getRight() && ! ink; ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    ink = std::max ({ std::abs (p.getRed() - fill.getRed()), std::abs (p.getGreen() - fill.getGreen()),
                                      std::abs (p.getBlue() - fill.getBlue()) })
                          > 24;
                }
                if (ink && ! inRun)
                    runs.push_back ({ y, y + 1 });
                else if (ink)
                    runs.back().bottom = y + 1;
                inRun = ink;
            }
            ASSERT_EQ (runs.size(), 2u) << "the picture, then its words";
            EXPECT_GE (runs[1].top - runs[0].bottom, 2) << "blank rows between the picture and its words";
            EXPECT_LT (runs[1].bottom, image.getHeight()) << "the words end inside the row";
        });
}

TEST_F (VendoryPageTest, DownloadShowsWaitTextsAndFailureClearsThem)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeRX310);
    c.setVendoryMode (true);
    rx310test::putPreviewPackage (service, "Big Box", 1);
    rx310test::putPreviewPackage (service, "Zed", 2);
    auto dialogs = std::make_shared<RecordingDialogs>();
    RXVendoryComponent page (
        c, 1.0f, [] { return true; }, dialogs);
    page.timerTick();
    page.showCabinet (1, false);

    cabinetDataURL = service.root() + "~slow/kestrune_data/qrl/";
    page.downloadPreview (page.getSelectedProduct());
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return page.getWaitText() == kConnectingText;
        },
        5000));

    // Another cabinet while that one still comes: only the second is heard.
    cabinetDataURL = service.root() + "kestrune_data/qrl/";
    page.showCabinet (2, false);
    ASSERT_EQ (page.getSelectedProduct().name, "Zed");
    page.downloadPreview (page.getSelectedProduct());
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return c.previewCabinet().name == "Zed";
        },
        15000));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return ! page.isWaitVisible();
        },
        15000));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return page.getPreviewLabelText().endsWith (" : Zed");
        },
        5000));
    EXPECT_TRUE (page.getPositioner()->isVisible());
    // The first may have been stopped before it reached the service.
    const auto requests = service.requests();
    ASSERT_GE (requests.size(), 1);
    EXPECT_TRUE (requests.getLast()["rawPath"].toString().endsWith ("qrl_preview_cabinets/Zed.kscab"));
    EXPECT_EQ (c.previewCabinetName(), "Zed");

    // A missing package: the page is ready again, with no wait text.
    cabinetDataURL = service.root() + "kestrune_data/qrl/";
    service.remove ("kestrune_data/qrl/qrl_preview_cabinets/Big Box.kscab");
    page.showCabinet (1, false);
    page.downloadPreview (page.getSelectedProduct());
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            page.timerTick();
            return ! c.previewDownloadThread()->isThreadRunning();
        },
        10000));
    rx310test::pumpFor (100);
    page.timerTick();
    EXPECT_FALSE (page.isWaitVisible());
    EXPECT_EQ (c.previewCabinetName(), "Zed") << "the loaded preview stays the one named";
    EXPECT_EQ (dialogs->shown.joinIntoString ("|"), kDownloadFailedTitle) << "only the failure is told";
}

// A download that fails (a file cut short, a package the service lacks)
// turns its row back to DOWNLOAD and says so, naming what to do.
TEST_F (VendoryPageTest, AFailedDownloadSaysSoAndWhatToDo)
{
    auto& c = controller();
    rx310test::putPreviewPackage (service, "Zed", 2);
    struct Case
    {
        bool rx;
        const char* root;
    };
    const Case cases[] = { { true, "~cut/kestrune_data/qrl/" },
                           { false, "~cut/kestrune_data/qrl/" },
                           { true, "missing/kestrune_data/qrl/" } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.rx ? "rx " : "lumo ") + k.root);
        c.setDeviceType (k.rx ? DeviceTypeRX310 : DeviceTypeLumo);
        c.setPreviewCabinetName ({});
        auto dialogs = std::make_shared<RecordingDialogs>();
        std::unique_ptr<VendoryPage> page;
        if (k.rx)
            page = std::make_unique<RXVendoryComponent> (
                c, 0.75f, [] { return true; }, dialogs);
        else
            page = std::make_unique<LumoVendoryComponent> (
                c, 0.75f, [] { return true; }, dialogs);
        ASSERT_TRUE (listsTheCatalogue (*page));
        cabinetDataURL = service.root() + k.root;
        page->downloadPreview (rowOrEmpty (page->getProducts(), 2));
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                page->timerTick();
                return ! dialogs->shown.isEmpty();
            },
            15000));
        EXPECT_EQ (dialogs->shown.joinIntoString ("|"), kDownloadFailedTitle);
        EXPECT_EQ (dialogs->messages[0],
                   "\"Zed\" could not be downloaded. Check your Internet connection, then press DOWNLOAD again.");
        page->timerTick();
        EXPECT_FALSE (page->isWaitVisible());
        EXPECT_EQ (c.previewDownloadThread()->mProgress.load(), 0.0) << "the row shows DOWNLOAD again";
    }
}

// A page opened with nothing listed (the lists are read at start-up and at a
// sign-in only; a run that refreshed the descriptions alone still counts as
// a success) asks for them itself once, and says while it waits and when the
// service cannot be reached.
TEST_F (VendoryPageTest, AStoreThatListsNothingAsksForItsListsAndSaysHowThatGoes)
{
    auto& c = controller();
    auto listNothing = []
    {
        auto& infos = onlineThreads().internetInfos;
        infos.reset();
        infos.clearProducts();
        infos.mSuccess = true;
    };
    service.put ("api/iul", "true");
    service.put ("api/glct", "<reply><category catID=\"1\" catName=\"Guitar\"><cabsNotBought a=\"4\" b=\"2\" "
                             "c=\"3\"/></category></reply>");
    service.put ("api/lic", "<reply><products><cab id=\"4\" name=\"Big Box\" cabSize=\"4x12\"/>"
                            "<cab id=\"2\" name=\"alpha\" cabSize=\"1x12\"/>"
                            "<cab id=\"3\" name=\"Zed\" cabSize=\"2x12\"/></products></reply>");
    for (const bool rx : { true, false })
    {
        SCOPED_TRACE (rx ? "rx" : "lumo");
        c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        listNothing();
        service.clearRequests();
        auto page = makeVendoryPage (c, rx, 0.5f);
        EXPECT_EQ (service.requests().size(), 0) << "construction asks nothing";
        page->timerTick();
        EXPECT_EQ (page->getEmptyStoreText(), "Loading La Vendory...");
        ASSERT_TRUE (listsTheCatalogue (*page));
        EXPECT_EQ (page->getCategories().size(), 1);
        EXPECT_EQ (page->getEmptyStoreText(), "");
        juce::StringArray asked;
        for (const auto& r : service.requests())
            asked.add (r["query"]["opt"].toString());
        EXPECT_TRUE (asked.contains ("glct")) << asked.joinIntoString (",");
    }

    // The service gone: the page says so once the run it asked for has ended.
    rx310test::UnreachableService gone;
    ASSERT_TRUE (gone.isHeld());
    gone.useAsServiceRoot();
    for (const bool rx : { true, false })
    {
        SCOPED_TRACE (rx ? "rx gone" : "lumo gone");
        c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        listNothing();
        auto page = makeVendoryPage (c, rx, 1.0f);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                page->timerTick();
                return page->getEmptyStoreText().startsWith ("The Kestrune service could not be reached.");
            },
            15000))
            << page->getEmptyStoreText();
        EXPECT_TRUE (page->getCategories().isEmpty());
        EXPECT_EQ (page->getEmptyStoreText(),
                   "The Kestrune service could not be reached. Check your Internet connection, then close La Vendory "
                   "and open it again.");
    }
}

TEST_F (VendoryPageTest, ADeletedPageHearsNothing)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    rx310test::putPreviewPackage (service, "Zed", 2);
    cabinetDataURL = service.root() + "~slow/kestrune_data/qrl/";
    for (int i = 0; i < 20; ++i)
    {
        auto page = std::make_unique<LumoVendoryComponent> (c, 0.5f, [] { return true; });
        page->timerTick();
        if (i == 0)
            page->downloadPreview (rowOrEmpty (page->getProducts(), 2));
        onlineThreads().filter.startFiltering (1);
        onlineThreads().internetInfos.startActions();
        rx310test::pumpFor (i % 3);
        page.reset();
    }
    rx310test::pumpFor (50);
    c.previewDownloadThread()->signalThreadShouldExit();
}

// Both pages at the three sizes list the catalogue, and the details view
// names the loaded preview.
TEST_F (VendoryPageTest, PagesListAndNameTheLoadedPreview)
{
    // A preview loaded as the controller loads one (no device here to hear it).
    controller().previewPackage() = rx310test::putPreviewPackage (service, "Big Box", 1);
    controller().setPreviewCabinetName ("Big Box");
    controller().loadPreviewCabinet ("Big Box");
    for (const bool rx : { true, false })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            auto page = makeVendoryPage (controller(), rx, scale);
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    page->timerTick();
                    return page->getProducts().size() == 3;
                },
                10000));
            page->showCabinet (1, false);
            page->timerTick();
            EXPECT_TRUE (page->getPreviewLabelText().endsWith (" : Big Box"));
        }
}

TEST_F (VendoryPageTest, VoteFromTheStarsAndLeaveTheStore)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeRX310);
    c.setVendoryMode (true);

    TestKeyPair keys;
    service.put ("account/key", keys.privateNumbers());
    service.put ("account/users.json", "{\"a+b@x.org\": \"pw\"}");
    service.put ("account/vote_ids.json", "[4]");
    account::setEnvelopePublicKey (keys.publicPem());
    gUserLogin = juce::String ("a+b@x.org");
    gEncryptedPassword = encryptPassword ("pw");

    auto dialogs = std::make_shared<RecordingDialogs>();
    link.device().clearReceived();
    RXVendoryComponent page (
        c, 1.0f, [] { return true; }, dialogs);
    // The page asks for the device state once, in its order.
    juce::Array<int> asked;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            asked.clear();
            for (const auto& r : link.device().received())
                if (r[0] == ReportCommand && juce::Array<int> ({ 10, 11, 22, 23, 24, 26 }).contains (r[1]))
                    asked.add (r[1]);
            juce::SortedSet<int> unique;
            for (auto n : asked)
                unique.add (n);
            return unique.size() >= 6;
        },
        5000));
    // Queued as 10, 11, 26, 22, 23, 24; the send pass empties its mailbox by
    // slot, so the wire order depends on when its passes run. The link's own
    // start may still be asking for some of them too, so each counts once.
    juce::SortedSet<int> each;
    for (auto n : asked)
        each.add (n);
    juce::StringArray text;
    for (auto n : each)
        text.add (juce::String (n));
    EXPECT_EQ (text.joinIntoString (","), "10,11,22,23,24,26");
    page.timerTick();
    page.showCabinet (1, false);
    ASSERT_EQ (page.getSelectedProduct().id, 4);
    page.vote (2);
    page.vote (4); // ignored while the first runs
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return dialogs->shown.size() > 0; }, 20000));
    EXPECT_EQ (dialogs->shown.joinIntoString ("|"), "Thank you");
    EXPECT_TRUE (page.getSelectedProduct().rated);
    EXPECT_EQ (page.getSelectedProduct().rating, 3);
    EXPECT_EQ (service.requests().size(), 1);
    page.vote (1);
    rx310test::pumpFor (50);
    EXPECT_EQ (service.requests().size(), 1) << "a rated cabinet takes no vote";

    page.showCabinet (2, false); // id 3: unknown to the service
    page.vote (0);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return dialogs->shown.size() > 1; }, 20000));
    EXPECT_EQ (dialogs->shown[1], "Error!");
    account::setEnvelopePublicKey ({});
    gEncryptedPassword = juce::String();

    // Leaving the store: the device hears {25, 0}, handed to the link once
    // (twice, it may go out in two passes).
    link.device().clearReceived();
    std::atomic<int> leavesHanded { 0 };
    linkthreads::currentSendThread()->setDepositObserver (
        [&] (const std::vector<int>& deposit)
        {
            if (deposit.size() >= 2 && deposit[0] == MsgStoreMode && deposit[1] == 0)
                ++leavesHanded;
        });
    auto* leave = dynamic_cast<juce::Button*> (
        [&]() -> juce::Component*
        {
            for (auto* child : page.getChildren())
                if (child->getName() == "Vendory Button")
                    return child;
            return nullptr;
        }());
    ASSERT_NE (leave, nullptr);
    leave->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            for (const auto& r : link.device().received())
                if (r[0] == ReportCommand && r[1] == MsgStoreMode && r[2] == 0)
                    return true;
            return false;
        },
        5000));
    linkthreads::currentSendThread()->setDepositObserver (nullptr);
    EXPECT_EQ (leavesHanded.load(), 1);
    EXPECT_FALSE (c.vendoryActive());
    EXPECT_FALSE (c.vendoryRequested());
    EXPECT_EQ (dialogs->covers, 1) << "the page is covered until the editor is back";
}

// The sound controls beside the catalogue talk to the device: a user's
// change reaches it through the percent table and the edited channel, and
// a knob turned on the device moves the control without sending it back.
TEST_F (VendoryPageTest, SoundControlsSendAndFollowTheDevice)
{
    struct Case
    {
        bool rx;
        int channelByte;                                    // the device's edited channel (RX)
        int presence, distance, center, output, microphone; // mirror entries of those controls
        double outputShown;                                 // "output volume" set to this...
        int outputSent;                                     // ...sends this
    };
    const Case cases[] = {
        { false, 0, 3, 14, 15, 24, 13, -10.0, 85 },
        { true, 0, 4, 11, 12, 36, 10, -10.0, 85 },
        { true, 1, 43, 50, 51, 75, 49, 12.0, 107 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.rx ? "rx channel " : "lumo ") + juce::String (k.channelByte));
        auto& c = controller();
        SimulatedLink link (k.rx ? SimulatedDevice::rx310() : SimulatedDevice::lumo());
        link.start();
        ASSERT_TRUE (link.waitLinked());
        c.setDeviceType (k.rx ? DeviceTypeRX310 : DeviceTypeLumo);
        c.setDeviceEditChannel (k.channelByte);
        // The device's sound has arrived before the page reads it.
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (k.distance).value >= 0; }, 5000));
        c.setVendoryMode (true);
        auto page = makeVendoryPage (c, k.rx, 0.5f);
        auto slider = [&] (const char* name) { return dynamic_cast<juce::Slider*> (page->sound().find (name)); };
        ASSERT_NE (slider ("Power Amp Presence"), nullptr);
        ASSERT_NE (slider ("output volume"), nullptr);

        slider ("Power Amp Presence")->setValue (50.0, juce::sendNotificationSync);
        slider ("output volume")->setValue (k.outputShown, juce::sendNotificationSync);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] {
                return link.device().parameter (k.presence) == 64 && link.device().parameter (k.output) == k.outputSent;
            },
            5000))
            << link.device().parameter (k.presence) << " " << link.device().parameter (k.output);

        // The device moves the distance: raw 42 shows 33 and nothing is sent back.
        link.device().clearReceived();
        link.device().turnKnob (k.distance, 42);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                page->timerTick();
                return slider ("Distance Slider")->getValue() == 33.0;
            },
            5000));
        rx310test::pumpFor (100);
        for (const auto& r : link.device().received())
            EXPECT_FALSE (r[0] == ReportParameter && r[1] == k.distance) << "echoed to the device";
        EXPECT_EQ (juce::roundToInt (page->getPositioner()->distance * 100.0f), 33);

        // The microphones of a loaded preview; the "next" arrow wraps from the eighth to the first.
        c.editMicrophoneTables (
            [] (auto& tables)
            {
                for (int i = 0; i < 8; ++i)
                    tables[2][(size_t) i] = { i, "Mic " + juce::String (i + 1), {}, {}, i % 4 };
            });
        page->sound().showPreview (true);
        auto* mics = dynamic_cast<juce::ComboBox*> (page->sound().find ("Mic Box"));
        ASSERT_EQ (mics->getNumItems(), 8);
        mics->setSelectedId (8, juce::sendNotificationSync);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return link.device().parameter (k.microphone) == 7; }, 5000));
        juce::Array<juce::Button*> arrows;
        for (auto* child : page->getChildren())
            if (child->getName() == "Arrows")
                arrows.add (dynamic_cast<juce::Button*> (child));
        ASSERT_EQ (arrows.size(), 4);
        arrows[3]->triggerClick();
        // A tick that lands right after the click (the mirror still holds the old choice) keeps the click.
        juce::MessageManager::callAsync ([p = page.get()] { p->timerTick(); });
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return link.device().parameter (k.microphone) == 0; }, 5000));
        EXPECT_EQ (mics->getSelectedId(), 1);

        if (! k.rx)
        {
            // Mute sends the opposite of what the device holds, whatever the button shows.
            const int muted = MainTraitement::getParameterMirrorAt (36).value;
            dynamic_cast<juce::Button*> (page->sound().find ("Mute"))->triggerClick();
            ASSERT_TRUE (
                rx310test::pumpUntil ([&] { return link.device().parameter (36) == (muted == 0 ? 1 : 0); }, 5000));
        }
        // Dragging the microphone to the far corner sets both knobs to 100, which the device hears.
        auto& positioner = page->sound().positioner();
        CabinetInfo cabinet;
        cabinet.name = "Alder 212";
        cabinet.geometry = { 208, 76, 265, 120, 200, 220, 150 };
        positioner.setCabinetInfo (cabinet);
        auto mouse = [&] (juce::Point<int> at, juce::ModifierKeys mods)
        {
            const auto pos = at.toFloat();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &positioner, &positioner, juce::Time(), pos, juce::Time(), 1, false);
        };
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        positioner.mouseDown (mouse (positioner.getHandle(), left));
        positioner.mouseDrag (mouse ({ -500, 2000 }, left));
        positioner.mouseUp (mouse ({ -500, 2000 }, {}));
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return link.device().parameter (k.distance) == 127 && link.device().parameter (k.center) == 127; },
            5000));
        EXPECT_EQ (slider ("Distance Slider")->getValue(), 100.0);
        EXPECT_EQ (slider ("Center Slider")->getValue(), 100.0);

        c.editMicrophoneTables ([] (auto& tables) { tables[2] = {}; });
        page.reset();
        c.setVendoryMode (false);
        linkthreads::shutdown();
        rx310test::resetControllerDeviceState();
    }
}

// The power-amp column by the device's on/off and model: a cover over the
// whole column while off, a cover over presence for single-ended models.
// Only a changed value moves a control.
TEST_F (VendoryPageTest, PowerAmpColumnFollowsTheMirror)
{
    struct Case
    {
        bool rx;
        int on, model;
        bool columnCovered, presenceCovered;
    };
    const Case cases[] = {
        { false, 0, 2, true, false }, { false, 1, 2, false, true }, { false, 1, 5, false, false },
        { true, 0, 2, true, false },  { true, 2, 5, true, false },  { true, 1, 2, false, true },
        { true, 1, 5, false, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.rx ? "rx " : "lumo ") + juce::String (k.on) + " " + juce::String (k.model));
        rx310test::resetControllerDeviceState();
        controller().setDeviceType (k.rx ? DeviceTypeRX310 : DeviceTypeLumo);
        const int onEntry = k.rx ? 1 : 0, modelEntry = k.rx ? 2 : 1;
        // Built from the mirror, then moved by the device from the opposite state.
        for (const bool built : { true, false })
        {
            std::unique_ptr<VendoryPage> page;
            if (! built)
            {
                gParameterMirror.set (onEntry, k.on == 1 ? 0 : 1, false);
                gParameterMirror.set (modelEntry, k.model < 4 ? 6 : 1, false);
            }
            else
            {
                gParameterMirror.set (onEntry, k.on, false);
                gParameterMirror.set (modelEntry, k.model, false);
            }
            page = makeVendoryPage (controller(), k.rx, 0.5f);
            if (! built)
            {
                gParameterMirror.set (onEntry, k.on, true);
                gParameterMirror.set (modelEntry, k.model, true);
                page->timerTick();
            }
            auto& sound = page->sound();
            EXPECT_EQ (sound.find ("power amp cover")->isVisible(), k.columnCovered) << built;
            EXPECT_EQ (sound.find ("presence cover")->isVisible(), k.presenceCovered) << built;
            EXPECT_EQ (sound.find ("Power Amp Models")->isVisible(), ! k.columnCovered) << built;
            EXPECT_EQ (dynamic_cast<juce::ComboBox*> (sound.find ("Power Amp Models"))->getSelectedId(), k.model + 1);

            // A value without its changed flag moves nothing.
            auto* volume = dynamic_cast<juce::Slider*> (sound.find ("output volume"));
            const double shown = volume->getValue();
            gParameterMirror.set (k.rx ? 36 : 24, 40, false);
            page->timerTick();
            EXPECT_EQ (volume->getValue(), shown);

            // The RX page keeps plain arrow keys to itself.
            EXPECT_EQ (page->keyPressed (juce::KeyPress (juce::KeyPress::upKey)), k.rx);
            EXPECT_FALSE (
                page->keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
        }
    }
    rx310test::resetControllerDeviceState();
}

// The knobs are captioned in the page's picture where their value boxes sit:
// a box shows only after the device moved its knob, for a few ticks, and a
// new layout keeps it as it was.
TEST_F (VendoryPageTest, KnobValueBoxesShowOnlyAfterAChange)
{
    for (const bool rx : { true, false })
    {
        SCOPED_TRACE (rx ? "rx" : "lumo");
        rx310test::resetControllerDeviceState();
        controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        const int volumeEntry = rx ? 36 : 24;
        gParameterMirror.set (volumeEntry, 60, false);
        auto page = makeVendoryPage (controller(), rx, 0.75f);
        page->resized();
        auto shownBoxes = [&]
        {
            juce::StringArray shown;
            for (auto* child : page->getChildren())
                if (auto* knob = dynamic_cast<BrevionSlider*> (child))
                {
                    EXPECT_NE (knob->getValueBox(), nullptr) << knob->getName();
                    if (knob->getValueBox() != nullptr && knob->getValueBox()->isVisible())
                        shown.add (knob->getName());
                }
            return shown.joinIntoString (",");
        };
        EXPECT_EQ (shownBoxes(), "") << "built";
        page->timerTick();
        EXPECT_EQ (shownBoxes(), "") << "first tick";

        gParameterMirror.set (volumeEntry, 80, true);
        page->timerTick();
        EXPECT_EQ (shownBoxes(), "output volume") << "moved by the device";
        page->resized();
        EXPECT_EQ (shownBoxes(), "output volume") << "placed again while shown";
        for (int tick = 0; tick < 20 && shownBoxes().isNotEmpty(); ++tick)
            page->timerTick();
        EXPECT_EQ (shownBoxes(), "") << "after the countdown";
        page->resized();
        EXPECT_EQ (shownBoxes(), "") << "placed again when hidden";
    }
    rx310test::resetControllerDeviceState();
}

// Every child of both pages sits at its table position times the scale, and
// the device label follows the family, the device and the scale.
// What an empty store says (the service could not be reached...) runs over
// several lines: they stand apart at every size, none touching the next.
TEST_F (VendoryPageTest, TheEmptyStoreTextsLinesStandApart)
{
    for (const bool rx : { true, false })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (juce::String (rx ? "rx " : "lumo ") + juce::String (scale));
            controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
            auto page = makeVendoryPage (controller(), rx, scale);
            juce::Label* label = nullptr;
            for (auto* c : page->getChildren())
                if (c->getName() == "Empty Store Label")
                    label = dynamic_cast<juce::Label*> (c);
            ASSERT_NE (label, nullptr);
            label->setVisible (true);
            const auto runs = rx310test::inkRuns (
                *label, [label] (const juce::String& t) { label->setText (t, juce::dontSendNotification); },
                rx310test::sameLines (4));
            EXPECT_EQ (runs.size(), 4u);
        }
}

TEST_F (VendoryPageTest, PagesPlaceEveryRowOfTheirTables)
{
    for (const bool rx : { true, false })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (juce::String (rx ? "rx " : "lumo ") + juce::String (scale));
            controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
            auto page = makeVendoryPage (controller(), rx, scale);
            // The Lumo page leaves out part of its picture's empty margin.
            const int left = rx ? 0 : 56;
            const auto& tables = { rx ? &rxCatalogueRows() : &lumoCatalogueRows(),
                                   rx ? &rxSoundRows() : &lumoSoundRows() };
            for (const auto* rows : tables)
            {
                std::map<juce::String, int> seen;
                for (const auto& row : *rows)
                {
                    // The title's place in details, where the list shows none.
                    if (juce::String (row.name) == "Details Title")
                        continue;
                    const int occurrence = seen[row.name]++;
                    juce::Component* child = nullptr;
                    int k = 0;
                    for (auto* c : page->getChildren())
                        if (c->getName() == row.name && k++ == occurrence)
                            child = c;
                    ASSERT_NE (child, nullptr) << row.name;
                    EXPECT_EQ (child->getX(), ResizableEditor::scaleValue (row.x - left, scale)) << row.name;
                    // A box kept readable grows about its centre, or upwards
                    // from the edge of its frame.
                    if (row.kind == RowKind::box)
                        EXPECT_NEAR (child->getBounds().getCentreY(),
                                     ResizableEditor::scaleValue (row.y, scale)
                                         + ResizableEditor::scaleValue (row.h, scale) / 2,
                                     1)
                            << row.name;
                    else if (row.kind == RowKind::boxOnEdge)
                        EXPECT_EQ (child->getBottom(), ResizableEditor::scaleValue (row.y, scale)
                                                           + ResizableEditor::scaleValue (row.h, scale))
                            << row.name;
                    else
                        EXPECT_EQ (child->getY(), ResizableEditor::scaleValue (row.y, scale)) << row.name;
                    // Pictures take their picture's size, toggles their text's width.
                    if (row.kind != RowKind::picture && dynamic_cast<juce::ToggleButton*> (child) == nullptr)
                    {
                        EXPECT_EQ (child->getWidth(), ResizableEditor::scaleValue (row.w, scale)) << row.name;
                    }
                }
            }
        }

    struct Label
    {
        bool rx;
        int type;
        float scale;
        const char* name;
    };
    const Label labels[] = {
        { false, DeviceTypeKVD, 1.0f, "brevion_kvd_label_xl_png" },
        { false, DeviceTypeLumo, 0.75f, "brevion_lumo_label_m_png" },
        { true, DeviceTypeZendra, 0.5f, "brevion_zendra_label_s_png" },
        { true, DeviceTypeRX310, 1.0f, "brevion_rx310_label_xl_png" },
        { true, DeviceTypeRX310, 0.6f, "" },
    };
    for (const auto& l : labels)
        EXPECT_EQ (deviceLabelName (l.rx, l.type, l.scale), juce::String (l.name)) << l.name;
}

// The RX page names each channel's microphones from the device cabinet slot
// the channel plays; a channel whose slot has not arrived keeps its names.
TEST_F (VendoryPageTest, RXPageNamesMicrophonesFromTheChannelsSlots)
{
    auto& c = controller();
    rx310test::resetControllerDeviceState();
    c.resetDeviceData();
    c.setDeviceType (DeviceTypeRX310);
    const int slot = 7;
    c.writableRXCabinetTable().editIncoming (
        slot,
        [] (juce::uint8* r)
        {
            r[0] = 1;
            for (int i = 0; i < 8; ++i)
            {
                r[76 + i] = (juce::uint8) (i == 2 ? 9 : i % 4); // 9: beyond the types
                juce::String ("Mic" + juce::String (i)).copyToUTF8 ((char*) r + 84 + 12 * i, 12);
            }
        });
    c.applyReceivedFat (0, false);
    gParameterMirror.set (8, slot, false); // channel A plays the slot
    gParameterMirror.set (47, -1, false);  // channel B's slot not reported yet
    c.editMicrophoneTables ([] (auto& tables) { tables[1][0].name = "kept"; });
    RXVendoryComponent page (c, 0.5f, [] { return true; });
    EXPECT_EQ (c.microphoneTables()[0][0].name, "Mic0");
    EXPECT_EQ (c.microphoneTables()[0][7].secondName, "Mic7");
    EXPECT_EQ (c.microphoneTables()[0][2].type, 3);
    EXPECT_EQ (c.microphoneTables()[1][0].name, "kept");
    c.editMicrophoneTables ([] (auto& tables) { tables = {}; });
    c.resetDeviceData();
    rx310test::resetControllerDeviceState();
}

// A previewed cabinet with fewer than eight microphones still gets its box:
// the mirror's microphone selected with its picture, and a change on the
// device followed; a microphone the cabinet does not have moves nothing.
TEST_F (VendoryPageTest, MicrophoneBoxServesCabinetsWithFewerMicrophones)
{
    auto& c = controller();
    for (const bool rx : { false, true })
        for (const int count : { 2, 5, 8 })
        {
            SCOPED_TRACE (juce::String (rx ? "rx " : "lumo ") + juce::String (count));
            rx310test::resetControllerDeviceState();
            c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
            c.setDeviceEditChannel (0);
            const int micEntry = rx ? 10 : 13;
            c.editMicrophoneTables (
                [count] (auto& tables)
                {
                    tables[2] = {};
                    for (int i = 0; i < count; ++i)
                        tables[2][(size_t) i] = { i, "Mic " + juce::String (i + 1), {}, {}, i % 4 };
                });
            gParameterMirror.set (micEntry, 1, false);
            auto page = makeVendoryPage (c, rx, 0.5f);
            page->sound().showPreview (true);
            auto* mics = dynamic_cast<juce::ComboBox*> (page->sound().find ("Mic Box"));
            auto* picture = dynamic_cast<juce::ImageComponent*> (page->sound().find ("micMenuComponent"));
            ASSERT_NE (mics, nullptr);
            ASSERT_NE (picture, nullptr);
            EXPECT_EQ (mics->getNumItems(), count);
            EXPECT_EQ (mics->getItemText (count - 1), "Mic " + juce::String (count));
            EXPECT_EQ (mics->getSelectedId(), 2);
            EXPECT_TRUE (picture->getImage().isValid());

            gParameterMirror.set (micEntry, count - 1, true);
            page->timerTick();
            EXPECT_EQ (mics->getSelectedId(), count);
            if (count < 8)
            {
                gParameterMirror.set (micEntry, count, true);
                page->timerTick();
                EXPECT_EQ (mics->getSelectedId(), count);
            }
        }
    c.editMicrophoneTables ([] (auto& tables) { tables = {}; });
    rx310test::resetControllerDeviceState();
}

// The disabled preset box names the device's preset; an edited RX preset is
// its source with a star, and a value not yet received shows nothing.
TEST_F (VendoryPageTest, PresetBoxNamesTheDevicePreset)
{
    struct Case
    {
        bool rx;
        int preset, source;
        const char* shown;
    };
    const Case cases[] = {
        { false, 5, -1, "Crunch" },  { false, -1, -1, "" },  { true, 5, -1, "5 Crunch" },
        { true, 100, 7, "7* Lead" }, { true, 100, 120, "" },
    };
    auto& c = controller();
    c.setPresetName (5, "Crunch");
    c.setPresetName (7, "Lead");
    c.setDevicePresetSelected (true);
    for (const auto& k : cases)
    {
        rx310test::resetControllerDeviceState();
        c.setDeviceType (k.rx ? DeviceTypeRX310 : DeviceTypeLumo);
        gParameterMirror.set (k.rx ? 93 : 38, k.preset, true);
        gParameterMirror.set (94, k.source, true);
        auto page = makeVendoryPage (c, k.rx, 0.5f);
        auto* box = dynamic_cast<juce::ComboBox*> (page->sound().find ("Preset Combo Box"));
        EXPECT_EQ (box->getText(), juce::String (k.shown)) << k.rx << " " << k.preset;
        EXPECT_FALSE (box->isEnabled());
    }
    c.setPresetName (5, {});
    c.setPresetName (7, {});
    rx310test::resetControllerDeviceState();
}

// A new size from the View menu lays the open page out again at that size.
TEST_F (VendoryPageTest, PagesFollowANewInterfaceScale)
{
    const float before = currentGuiScale();
    for (const bool rx : { true, false })
    {
        setGuiScale (0.75f);
        controller().setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        auto page = makeVendoryPage (controller(), rx, 0.75f);
        page->resized();
        EXPECT_EQ (page->getWidth(), 1425) << "the same scale changes nothing";
        setGuiScale (0.5f);
        page->resized();
        EXPECT_EQ (page->getWidth(), 950);
        const auto* row = findRow (rx ? rxCatalogueRows() : lumoCatalogueRows(), "Preview Title");
        EXPECT_EQ (page->sound().find ("Preview Title")->getX(),
                   ResizableEditor::scaleValue (row->x - (rx ? 0 : 56), 0.5f));
        EXPECT_EQ (dynamic_cast<juce::ListBox*> (page->sound().find ("Cab List Box"))->getRowHeight(), 32);
    }
    setGuiScale (before);
}
