#include "DialogTestSupport.h"

#include "controller/MainTraitement.h"
#include "dialogs/AccountService.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/SignInWindow.h"
#include "online/account/AccountSettings.h"
#include "online/account/CredentialStore.h"
#include "online/account/FilterThread.h"
#include "online/account/TestKeyrings.h"
#include "online/account/UserStore.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "online/ServiceKeyPair.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"
#include "support/StateSteps.h"

using namespace dialogtest;

// The account from the sign-in window to the next start, with the program's
// own account service against the local service and the real user store.
namespace
{
const juce::String kEmail = "anna@example.com";

class AccountEndToEnd : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        ASSERT_TRUE (service.isRunning());
        service.useAsServiceRoot();
        service.put ("api/iul", "true"); // the log-in check: accepted
        service.put ("api/clp", "OK");   // the sign-in request
        online::setAccountCheck ({});
        useKeyring (true);
    }
    void TearDown() override
    {
        UserStore::setCredentialFactory (nullptr);
        deleteUserStore();
        ControllerFixture::TearDown();
    }

    void useKeyring (bool available)
    {
        if (available)
            UserStore::setCredentialFactory ([k = keyring] { return std::make_unique<SharedKeyring> (k); });
        else
            UserStore::setCredentialFactory ([] { return std::make_unique<NoKeyring>(); });
    }

    // The window's result; -1 when it stayed open saying why (in error).
    int signIn (const juce::String& password, const juce::String& email = kEmail, bool cancel = false,
                juce::String* error = nullptr)
    {
        SignInWindow window (createAccountService());
        window.mLoginEditor->setText (email, false);
        window.mPasswordEditor->setText (password, false);
        window.mRememberMeToggle->setToggleState (true, juce::dontSendNotification);
        rx310test::StateSteps steps;
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&] { window.exitModalState (-1); });
        const int result = runModalWith (
            window,
            [&]
            {
                window.mSignInButton->triggerClick();
                if (cancel)
                    window.mCancelButton->triggerClick();
            },
            20000);
        if (error != nullptr)
            *error = window.mErrorLabel->getText();
        return result;
    }

    // The store's log-in window: its result, -1 when it stayed open saying why.
    int logInToTheStore (const juce::String& email, const juce::String& password, juce::String& error)
    {
        VendoryLoginWindow window;
        if (! window.mLoginEditor->isReadOnly())
            window.mLoginEditor->setText (email, false);
        window.mPasswordEditor->setText (password, false);
        rx310test::StateSteps steps;
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&] { window.exitModalState (-1); });
        const int result = runModalWith (
            window, [&] { window.mLoginButton->triggerClick(); }, 20000);
        error = window.mErrorLabel->getText();
        return result;
    }

    static void forgetTheSignedInAccount()
    {
        gUserLogin = juce::String();
        gUserPassword = juce::String();
        gEncryptedPassword = juce::String();
        gUserLoggedIn = false;
    }

    // The program's own quit and next start.
    void quitAndStartTheProgram()
    {
        MainTraitement::deleteInstance();
        gApplicationQuitting = false;
        onlineThreads().filter.reset (false);
        controller();
        service.useAsServiceRoot();
    }

    juce::String keyringPassword (const juce::String& email) const
    {
        juce::String p;
        return keyring->lookup (email, p) ? p : juce::String ("<none>");
    }

    // What quitting and starting again do with the account.
    void quitAndStart()
    {
        UserStore::getInstance()->saveUserForm (controller().accountForm());
        deleteUserStore();
        controller().setAccountForm (AccountForm());
        onlineThreads().filter.reset (false);
    }

    static CabinetEntry favourite()
    {
        CabinetEntry e;
        e.name = "Ardent 412";
        e.category = CabinetGuitar;
        e.isMakerCabinet = true;
        e.location = LocationOnline;
        return e;
    }

    static bool hasFavourite()
    {
        for (const auto& f : onlineThreads().filter.getStoredFavourites())
            if (f.name == "Ardent 412")
                return true;
        return false;
    }

    rx310test::LocalService service;
    std::shared_ptr<InMemoryCredentialStore> keyring = std::make_shared<InMemoryCredentialStore>();
};
} // namespace

TEST_F (AccountEndToEnd, RememberedAccountComesBackWithItsFavourites)
{
    // A fresh computer: no store file yet, and no window asks for names.
    deleteUserStore();
    ASSERT_FALSE (controller().folders().userStoreFile.exists());
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
    auto entry = favourite();
    onlineThreads().filter.toggleFavourite (entry);

    quitAndStart();
    EXPECT_TRUE (controller().folders().userStoreFile.existsAsFile());
    ASSERT_TRUE (controller().loadStoredLogin());
    EXPECT_EQ (controller().accountForm().Email, kEmail);
    EXPECT_TRUE (UserStore::getInstance()->hasCurrentUser());
    EXPECT_TRUE (hasFavourite());
}

// After the service said "OK" the account is selected by its e-mail: the
// keyring's password decides only when the service cannot be reached.
TEST_F (AccountEndToEnd, SignInAfterALogOutOrWithoutAKeyringSelectsTheAccount)
{
    deleteUserStore();
    // Another account saved first: this one's form is number 1.
    ASSERT_EQ (UserStore::getInstance()->saveCurrentUser ("ben@example.com", "pw 2", "", "", "", "", "", ""),
               StoreWritten);
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
    auto entry = favourite();
    onlineThreads().filter.toggleFavourite (entry);
    quitAndStart();
    ASSERT_TRUE (controller().loadStoredLogin());

    struct Case
    {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        { "after a log-out", [this] { controller().logOut(); } },
        { "no keyring",
          [this]
          {
              controller().logOut();
              useKeyring (false);
              deleteUserStore();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.before();
        ASSERT_FALSE (UserStore::getInstance()->hasCurrentUser());
        EXPECT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
        EXPECT_TRUE (UserStore::getInstance()->hasCurrentUser());
        EXPECT_TRUE (hasFavourite());
        EXPECT_EQ (controller().accountForm().Email, kEmail);
        // The id is the store's form number, not a constant.
        EXPECT_EQ (controller().accountUserId(), "1");
    }

    // With the service out of reach only the keyring's password signs in.
    useKeyring (true);
    controller().logOut();
    deleteUserStore();
    service.put ("api/iul", "");
    EXPECT_EQ (signIn ("pw 1"), -1);
    EXPECT_FALSE (UserStore::getInstance()->hasCurrentUser());
}

// The service stopped (every connection refused): both windows say that it
// could not be reached and what to do, never that the password is wrong; an
// account this computer remembers is signed in and called so.
TEST_F (AccountEndToEnd, WithTheServiceStoppedTheWindowsSayItAndBlameNoPassword)
{
    deleteUserStore();
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn); // remembered, with its password
    rx310test::UnreachableService stopped;
    ASSERT_TRUE (stopped.isHeld());
    stopped.useAsServiceRoot();
    const auto unreachable = [] (const char* button)
    {
        return "The Kestrune service could not be reached. Check your Internet connection, then press "
               + juce::String (button) + " again.";
    };
    struct Row
    {
        const char* what;
        bool store;          // the store's log-in window, else the sign-in window
        bool signedInBefore; // the store's window opens for the signed-in account
        const char* email;   // the remembered account, or one never signed in here
        int result;          // -1: the window stays
        juce::String error;
        bool signedInAfter;
    };
    const juce::String stranger = "ben@example.com";
    const Row rows[] = {
        { "Log In, remembered", false, false, kEmail.toRawUTF8(), SignInWindow::signedInFromStore, {}, true },
        { "Log In, nothing remembered", false, false, stranger.toRawUTF8(), -1, unreachable ("Sign In"), false },
        { "store, nobody signed in, remembered", true, false, kEmail.toRawUTF8(), -1,
          "You are signed in from this computer, but La Vendory needs the Kestrune service, which could "
          "not be reached. Check your Internet connection, then press Login again.",
          true },
        { "store, nobody signed in, nothing remembered", true, false, stranger.toRawUTF8(), -1, unreachable ("Login"),
          false },
        { "store, signed in", true, true, kEmail.toRawUTF8(), -1, unreachable ("Login"), true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Nobody signed in; the remembered account and its password stay on this computer.
        forgetTheSignedInAccount();
        UserStore::getInstance()->clearCurrentUser();
        controller().setAccountForm (AccountForm());
        if (row.signedInBefore)
            gUserLogin = row.email;
        juce::String error;
        const int result =
            row.store ? logInToTheStore (row.email, "pw 1", error) : signIn ("pw 1", row.email, false, &error);
        if (! row.store && result == SignInWindow::signedInFromStore)
            AccountSignIn::publish (*createAccountService()); // as the shell does with the result
        EXPECT_EQ (result, row.result);
        EXPECT_EQ (error, row.error);
        EXPECT_EQ (gUserLogin.get(), row.signedInAfter ? juce::String (row.email) : juce::String());
        EXPECT_EQ (UserStore::getInstance()->hasCurrentUser(), row.signedInAfter && ! row.signedInBefore);
        EXPECT_FALSE (gUserLoggedIn.load());
    }
    forgetTheSignedInAccount();
}

// The catalogue's log-in after a password change: the catalogue and vote
// requests carry the new password's enciphered form, not the old one.
TEST_F (AccountEndToEnd, CatalogueLogInTakesTheNewPasswordEverywhere)
{
    gUserLogin = kEmail;
    gUserPassword = "old";
    gEncryptedPassword = "enciphered old";
    VendoryLoginWindow window ([] (const juce::String&, const juce::String& password)
                               { return password == "new" ? 3 : 2; });
    window.mLoginEditor->setText (kEmail, false);
    window.mPasswordEditor->setText ("new", false);
    EXPECT_EQ (runModalWith (window, [&] { window.mLoginButton->triggerClick(); }), 1);
    EXPECT_EQ (gUserPassword.get(), "new");
    EXPECT_EQ (controller().accountForm().Password, "new");
    EXPECT_NE (gEncryptedPassword.get(), "enciphered old");
    EXPECT_TRUE (gEncryptedPassword.get().isNotEmpty());
    EXPECT_FALSE (gEncryptedPassword.get().contains ("new"));
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
}

// "OK" for an e-mail this computer has never seen: the account is the current
// user at once (the menus offer "Log Out" and "Go to my account" now).
TEST_F (AccountEndToEnd, FirstSignInOnANewComputerIsTheCurrentUserAtOnce)
{
    deleteUserStore();
    ASSERT_FALSE (controller().folders().userStoreFile.exists());
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
    EXPECT_TRUE (UserStore::getInstance()->hasCurrentUser());
    EXPECT_EQ (controller().accountUserId(), "0");
    EXPECT_EQ (keyringPassword (kEmail), "pw 1");
}

// A sign-in the service refused, or one the user cancelled, leaves the
// signed-in account as it was: the next start brings that one back.
TEST_F (AccountEndToEnd, RefusedOrCancelledSignInIsNotRemembered)
{
    const juce::String other = "ben@example.com";
    struct Case
    {
        const char* name;
        const char* reply;
        bool cancel;
        int result;
    };
    const Case cases[] = { { "refused", "black", false, SignInWindow::refused },
                           { "cancelled", "OK", true, SignInWindow::cancelled } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        deleteUserStore();
        controller().folders().userStoreFile.deleteFile();
        keyring->remove (kEmail);
        keyring->remove (other);
        service.put ("api/clp", "OK");
        ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
        auto entry = favourite();
        onlineThreads().filter.toggleFavourite (entry);

        service.put ("api/clp", c.reply);
        EXPECT_EQ (signIn ("wrong", other, c.cancel), c.result);
        quitAndStartTheProgram();

        ASSERT_TRUE (controller().loadStoredLogin());
        EXPECT_EQ (controller().accountForm().Email, kEmail);
        EXPECT_EQ (controller().accountForm().Password, "pw 1");
        EXPECT_TRUE (hasFavourite());
        EXPECT_EQ (keyringPassword (other), "<none>");
        EXPECT_EQ (keyringPassword (kEmail), "pw 1");
    }
}

// Log-out: the leaving account's favourites, filters and search go with it;
// the next account to sign in starts with none of them.
TEST_F (AccountEndToEnd, LogOutLeavesNothingOfTheAccountToTheNext)
{
    deleteUserStore();
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
    auto entry = favourite();
    auto& filter = onlineThreads().filter;
    filter.toggleFavourite (entry);
    filter.setSearchText ("2x12");
    filter.setCategoryFilter (CabinetBass, false);
    filter.setLocationFilter (LocationOnline, false);

    controller().logOut();
    EXPECT_TRUE (filter.getStoredFavourites().isEmpty());
    EXPECT_TRUE (filter.getFavourites().isEmpty());
    EXPECT_EQ (filter.getSearchText(), "");
    EXPECT_TRUE (filter.getCategoryFilter (CabinetBass));
    EXPECT_TRUE (filter.getLocationFilter (LocationOnline));

    const juce::String other = "ben@example.com";
    ASSERT_EQ (signIn ("pw 2", other), SignInWindow::signedIn);
    quitAndStartTheProgram();
    ASSERT_TRUE (controller().loadStoredLogin());
    EXPECT_EQ (controller().accountForm().Email, other);
    EXPECT_FALSE (hasFavourite());
    EXPECT_EQ (onlineThreads().filter.getSearchText(), "");

    // The first account kept what it chose.
    controller().logOut();
    ASSERT_EQ (signIn ("pw 1"), SignInWindow::signedIn);
    EXPECT_TRUE (hasFavourite());
    EXPECT_EQ (onlineThreads().filter.getSearchText(), "2x12");
}

// Nobody signed in, the store's own log-in window against the service that
// checks the password itself: the e-mail typed is what each request carries
// (the password only enciphered), a wrong password signs nobody in, and the
// right one signs the account in as the sign-in window does: the account
// texts follow, and the store selects and remembers the account.
TEST_F (AccountEndToEnd, TheStoresLogInSignsInTheAccountTyped)
{
    TestKeyPair keys;
    service.remove ("api/iul");
    service.remove ("api/clp");
    service.put ("account/key", keys.privateNumbers());
    service.put ("account/users.json", "{\"" + kEmail + "\": \"pw 1\"}");
    account::setEnvelopePublicKey (keys.publicPem());
    deleteUserStore();
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
    gUserLoggedIn = false;

    for (const juce::String password : { "pw 2", "pw 1" })
    {
        SCOPED_TRACE (password);
        service.clearRequests();
        VendoryLoginWindow window;
        ASSERT_FALSE (window.mLoginEditor->isReadOnly());
        window.mLoginEditor->setText (" " + kEmail, false);
        window.mPasswordEditor->setText (password, false);
        rx310test::StateSteps steps;
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&] { window.exitModalState (-1); });
        const bool right = password == "pw 1";
        EXPECT_EQ (runModalWith (
                       window, [&] { window.mLoginButton->triggerClick(); }, 20000),
                   right ? 1 : -1);

        juce::StringArray asked;
        for (const auto& request : service.requests())
        {
            const auto query = request["query"];
            asked.add (query["opt"].toString());
            EXPECT_EQ (query["login"].toString(), kEmail);
            EXPECT_TRUE (query["pwdR"].toString().isNotEmpty());
            EXPECT_FALSE (query["pwdR"].toString().contains (password));
        }
        EXPECT_EQ (asked, juce::StringArray ({ "iul", "clp" }));
        EXPECT_EQ (window.mErrorLabel->getText(), right ? "" : "Wrong password"); // the service's own word
        EXPECT_EQ (gUserLogin.get(), right ? kEmail : juce::String());
        EXPECT_EQ (gUserPassword.get(), right ? password : juce::String());
        EXPECT_EQ (gEncryptedPassword.get().isNotEmpty(), right);
        EXPECT_EQ (gUserLoggedIn.load(), right);
        EXPECT_EQ (UserStore::getInstance()->getCurrentUserEmail(), right ? kEmail : juce::String());
        EXPECT_EQ (keyringPassword (kEmail), right ? "pw 1" : "<none>");
    }

    // The next start finds the account remembered.
    quitAndStart();
    ASSERT_TRUE (controller().loadStoredLogin());
    EXPECT_EQ (controller().accountForm().Email, kEmail);
    account::setEnvelopePublicKey ({});
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
    gUserLoggedIn = false;
}
