#include "online/account/FilterThread.h"
#include "online/account/TestKeyrings.h"
#include "online/account/UserStore.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "support/CabinetFixtures.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

// The catalogue on a computer that has never held it: an empty cabinets
// folder and the controller started as the program starts it, with an account
// remembered from the last session or not. Beyond what a page or the store
// entry does, nothing here queues a catalogue action itself.
namespace
{
const juce::String kEmail = "anna@example.com", kPassword = "pw 1";
const juce::StringArray kProducts { "Alpha 412", "Beta 210" };

class CatalogueOnANewComputer : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ASSERT_TRUE (service.isRunning());
        appFolder().createDirectory();
        appFolder().getChildFile ("RemoteLocalConfig.txt").replaceWithText (service.root() + "\n");
        online::setAccountCheck ({});
        UserStore::setCredentialFactory ([k = keyring] { return std::make_unique<SharedKeyring> (k); });

        service.put ("api/iul", "true");
        service.put ("api/gbv", "0.0.1");
        service.put ("api/gcv", "1");
        service.put ("api/gmv", "1");
        juce::String items, ids;
        for (int i = 0; i < kProducts.size(); ++i)
        {
            items += "<cab id=\"" + juce::String (i + 1) + "\" name=\"" + kProducts[i]
                     + "\" cabSize=\"4x12\" infDate=\"2024-02-02\"/>";
            ids += " c" + juce::String (i) + "=\"" + juce::String (i + 1) + "\"";
            service.put ("kestrune_data/cabinets_info/" + kProducts[i] + ".infocab",
                         rx310test::makePackage (description (i)));
        }
        service.put ("api/lic", "<reply><products>" + items + "</products></reply>");
        service.put ("api/glct", "<r><category catID=\"1\" catName=\"All\"><cabsNotBought" + ids + "/></category></r>");
        ASSERT_FALSE (cabinetsFolder().getChildFile (kProducts[0] + ".kscab").exists());
    }

    // The last session signed in and asked to be remembered.
    void rememberAccount()
    {
        controller();
        auto* store = UserStore::getInstance();
        store->setRememberUser (true);
        ASSERT_EQ (store->saveCurrentUser (kEmail, kPassword, "", "", "", "", "", ""), StoreWritten);
        MainTraitement::deleteInstance();
        gApplicationQuitting = false;
    }

    // A catalogue page's load, as the editors ask for it.
    static void loadCatalogue()
    {
        auto& infos = onlineThreads().internetInfos;
        infos.addAction (InternetInfosReadProducts);
        infos.addAction (InternetInfosReadCategories);
        infos.startActions();
    }

    static bool catalogueRunEnded()
    {
        auto& infos = onlineThreads().internetInfos;
        return infos.mState == ThreadRunFinished && ! infos.isThreadRunning();
    }

    void TearDown() override
    {
        MainTraitement::deleteInstance();
        UserStore::setCredentialFactory (nullptr);
        gUserLogin = juce::String();
        gUserPassword = juce::String();
        gEncryptedPassword = juce::String();
        gServerReachable = false;
        gUserLoggedIn = false;
        ControllerFixture::TearDown();
    }

    static rx310test::PackageRecipe description (int i)
    {
        rx310test::PackageRecipe contents;
        contents.attributes = { { "Version", "2" },
                                { "InfDate", "2024-02-02" },
                                { "Size", "5" },
                                { "Instrument", juce::String (i % 2) },
                                { "Date", "2014-03-21" } };
        contents.description = "A cabinet";
        contents.mics = { "M1", "M2" };
        // The service's information packages carry the pictures.
        contents.images = { { "Image", rx310test::makePng (juce::Colours::red) },
                            { "Image_c", rx310test::makePng (juce::Colours::blue) } };
        return contents;
    }

    juce::File cabinetsFolder() const { return kestruneFolder().getChildFile ("Cabinets"); }

    static juce::StringArray catalogueNames()
    {
        juce::StringArray names;
        for (const auto& p : onlineThreads().internetInfos.getCatalogueProducts())
            names.add (p.name);
        return names;
    }

    rx310test::LocalService service;
    std::shared_ptr<InMemoryCredentialStore> keyring = std::make_shared<InMemoryCredentialStore>();
};
} // namespace

TEST_F (CatalogueOnANewComputer, DescriptionsArriveAndTheCatalogueListsTheProducts)
{
    rememberAccount();
    controller().start();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().internetInfos.mSuccess && ! onlineThreads().internetInfos.isThreadRunning(); },
        30000));
    ASSERT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mOnlineCabinetsLoaded.load(); }, 10000));

    for (const auto& name : kProducts)
        EXPECT_TRUE (cabinetsFolder().getChildFile (name + ".kscab").existsAsFile()) << name;
    EXPECT_EQ (catalogueNames(), kProducts);
    EXPECT_EQ (onlineThreads().internetInfos.getCatalogueCabinets().size(), kProducts.size());
    EXPECT_EQ (onlineThreads().internetInfos.getCatalogueCategories().size(), 1);
}

// A connected device has given the browsers its tables; the online cabinets
// join them without any catalogue page ever opening.
TEST_F (CatalogueOnANewComputer, TheBrowsersListTheOnlineCabinetsBeforeAnyCataloguePage)
{
    rememberAccount();
    controller();
    auto& filter = onlineThreads().filter;
    const std::vector<juce::uint8> noCabinets (217, 0), noImpulses (4 * 128 * 96, 0);
    ASSERT_TRUE (filter.setDeviceCabinets (noCabinets.data(), 1));
    for (int bank = 0; bank < 4; ++bank)
        ASSERT_TRUE (filter.setDeviceUserImpulses (noImpulses.data(), bank));

    controller().start();
    const auto onlineNames = [&filter]
    {
        juce::StringArray names;
        // Held for the loop: the filter thread may drop its own reference meanwhile.
        const auto snapshot = filter.getSnapshot();
        for (const auto& e : snapshot->mMergedList)
            if (e.location == LocationOnline)
                names.add (e.name);
        names.sort (false);
        return names;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return onlineNames().size() == kProducts.size(); }, 30000))
        << onlineNames().joinIntoString (", ");
    EXPECT_EQ (onlineNames(), kProducts);
}

// The usual first session of an RX-310 owner: no remembered sign-in, the
// store entry's run (before the sign-in) refused, then the sign-in and the
// store's load. The description refresh the start-up listing queued survives
// the refused run and comes before the load.
TEST_F (CatalogueOnANewComputer, TheStoreEntryBeforeTheSignInStillBringsTheDescriptions)
{
    service.put ("api/iul", "false");
    auto& c = controller();
    // After the controller's own log file is in place.
    rx310test::LogCapture log;
    c.start();
    auto& infos = onlineThreads().internetInfos;
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return infos.getActions().contains (InternetInfosUpdateCabinetInfo); }, 20000));

    // The store entry starts a run while the service's answer is not known yet.
    infos.startActions();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return catalogueRunEnded() && gServerReachable.load(); }, 30000));
    ASSERT_TRUE (rx310test::runPosted());
    EXPECT_TRUE (log.contains ("warning 603"));

    // The sign-in, then the store's load.
    service.put ("api/iul", "true");
    gUserLogin = kEmail;
    gUserPassword = kPassword;
    gEncryptedPassword = kPassword;
    ASSERT_EQ (c.verifyPrestashopInfos (kEmail, kPassword), 3);
    ASSERT_FALSE (infos.mSuccess);
    loadCatalogue();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return catalogueRunEnded() && infos.mSuccess; }, 30000));

    for (const auto& name : kProducts)
        EXPECT_TRUE (cabinetsFolder().getChildFile (name + ".kscab").existsAsFile()) << name;
    EXPECT_EQ (catalogueNames(), kProducts);
    EXPECT_FALSE (log.contains ("Err 612 cabName = " + kProducts[0]));
}

// A remembered account whose first load at start finds no service: the
// thread goes back to never started, the refresh stays queued, and the first
// catalogue page's load brings the descriptions before the products.
TEST_F (CatalogueOnANewComputer, AFailedFirstLoadStillBringsTheDescriptions)
{
    rememberAccount();
    service.put ("api/iul", "");
    auto& c = controller();
    rx310test::LogCapture log;
    c.start();
    auto& infos = onlineThreads().internetInfos;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return log.contains ("warning 602") && infos.mState == ThreadRunIdle && ! infos.isThreadRunning(); },
        30000));
    ASSERT_TRUE (rx310test::runPosted());

    service.put ("api/iul", "true");
    loadCatalogue();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return catalogueRunEnded() && infos.mSuccess; }, 30000));

    for (const auto& name : kProducts)
        EXPECT_TRUE (cabinetsFolder().getChildFile (name + ".kscab").existsAsFile()) << name;
    EXPECT_EQ (catalogueNames(), kProducts);
}
