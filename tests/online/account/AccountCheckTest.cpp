/*
 * Checks how an account's login and password reach the service and what becomes of the answer. The
 * password is enciphered with a public key made for the run, and the local service holds the
 * private numbers, so it can decipher the query and answer from its own user list. The first
 * fixture drives the envelope, the direct check and the check threads; the second drives the
 * controller with its stored logins. The account globals outlive a test, so the tests that set
 * them put them back.
 */
#include "../ServiceKeyPair.h"
#include "AccountTestSupport.h"

#include "online/account/AccountCheck.h"
#include "online/account/AccountSettings.h"
#include "online/account/ConnectThread.h"
#include "online/account/PasswordEnvelope.h"
#include "online/account/UserStore.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/WebFetch.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>


namespace
{
juce::MemoryBlock hexBlock (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// The letters beyond ASCII, the plus, the space and the hash would be changed or cut off in an
// address without proper escaping. fromUTF8 is needed because the plain string constructor expects
// ASCII.
const juce::String kLogin = juce::String::fromUTF8 ("j\xc3\xb6rg+rx 1#@example.com");
const juce::String kPassword = juce::String::fromUTF8 ("p+ss w#rd \xc3\xa9&x=1");

// Notes its tag together with the request number, so "B7" means that B heard request 7. The call
// arrives on the check's thread, hence the lock, which the test must also take before it reads the
// list.
struct Recorder : ConnectThread::Listener
{
    Recorder (juce::StringArray& into, juce::CriticalSection& guard, const char* name)
        : calls (into), lock (guard), tag (name)
    {
    }
    void connectThreadFinished (int requestId) override
    {
        const juce::ScopedLock sl (lock);
        calls.add (tag + juce::String (requestId));
    }
    juce::StringArray& calls;
    juce::CriticalSection& lock;
    juce::String tag;
};
} // namespace

class AccountCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The keys come first, since the service is given their private numbers. Making them once
        // for the suite saves a key generation per test.
        keys = std::make_unique<TestKeyPair>();
        service = std::make_unique<rx310test::LocalService>();
        service->put ("account/key", keys->privateNumbers());
        // The JSON is joined by hand, which works as long as the login and password contain no
        // quote or backslash.
        service->put ("account/users.json", "{\"" + kLogin + "\": \"" + kPassword + "\"}");
        service->put ("account/black.json", "[\"banned@example.com\"]");
    }
    static void TearDownTestSuite()
    {
        service.reset();
        keys.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (service->isRunning());
        service->useAsServiceRoot();
        service->clearRequests();
        // TearDown takes the key away again, so it has to be set for each test.
        account::setEnvelopePublicKey (keys->publicPem());
    }

    void TearDown() override
    {
        service->remove ("api/iul");
        // The service is shared by the suite, so a delay left behind would slow down or hang the
        // tests that follow.
        service->remove ("api/iul.delay");
        account::setEnvelopePublicKey ({});
    }

    // Replaces the service's computed answer by a fixed reply (removed by TearDown).
    static void fixedReply (const juce::String& reply) { service->put ("api/iul", reply); }

    // Undoes encryptPassword with the private key: 128 hex digits are one 64-byte block of the
    // 512-bit key, and the plain pieces are joined in order. A block that cannot be deciphered
    // adds nothing, so the comparison with the password then fails.
    juce::String decipher (const juce::String& hex) const
    {
        juce::MemoryBlock plain;
        for (int i = 0; i < hex.length(); i += 128)
            plain.append (keys->decipherBlock (hexBlock (hex.substring (i, i + 128))).getData(),
                          keys->decipherBlock (hexBlock (hex.substring (i, i + 128))).getSize());
        return plain.toString();
    }

    static inline std::unique_ptr<TestKeyPair> keys;
    static inline std::unique_ptr<rx310test::LocalService> service;
    rx310test::LogCapture log;
};

// A 512-bit key with this padding could take 53 bytes a block, but the envelope uses 48. So 49
// bytes need two blocks, 256 hex digits, and an empty password still fills one.
TEST_F (AccountCheckTest, EnvelopeHoldsFortyEightBytesABlock)
{
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 1 }, { 48, 1 }, { 49, 2 }, { 96, 2 }, { 97, 3 } };
    for (const auto& [bytes, blocks] : cases)
    {
        // One byte per letter, so the number of letters is also the number of bytes.
        const auto password = juce::String::repeatedString ("a", bytes);
        const auto enciphered = encryptPassword (password);
        EXPECT_EQ (enciphered.length(), 128 * blocks) << bytes;
        EXPECT_TRUE (enciphered.containsOnly ("0123456789abcdef"));
        EXPECT_EQ (decipher (enciphered), password) << bytes;
    }
    // Random padding: the same password never enciphers alike.
    EXPECT_NE (encryptPassword (kPassword), encryptPassword (kPassword));
    EXPECT_EQ (decipher (encryptPassword (kPassword)), kPassword);

    account::setEnvelopePublicKey ("not a key");
    // A key that cannot be read gives an empty text, never the password itself, and the log tells
    // of it.
    EXPECT_EQ (encryptPassword ("x"), "");
    EXPECT_TRUE (log.contains ("Err 508"));
}

// The result is 3 for "true", 2 for "false", 1 for other text and 0 for no text at all. Blanks
// around the reply do not matter, but case does: "True" gives 1. The unexpected replies are logged
// after the prefix the caller passed in.
TEST_F (AccountCheckTest, RepliesMapToResults)
{
    struct Case
    {
        const char* reply;
        int result;
        bool logged;
    };
    const Case cases[] = { { "true", 3, false }, { " true\n", 3, false },   { "false", 2, false },
                           { "True", 1, true },  { "error page", 1, true }, { "", 0, false } };
    for (const auto& c : cases)
    {
        // Lines from the case before would otherwise satisfy the search below.
        log.clear();
        fixedReply (c.reply);
        EXPECT_EQ (account::checkLogin (kLogin, kPassword, "verifyPrestashopInfos Connection Error : "), c.result)
            << c.reply;
        // For the empty reply this looks for the bare prefix, so it proves that nothing was logged
        // under it.
        EXPECT_EQ (log.contains ("verifyPrestashopInfos Connection Error : " + juce::String (c.reply).trim()),
                   c.logged);
    }

    // Nothing listens: no reply.
    apiURL = "http://127.0.0.1:9/modules/ksLicenses/api.php?device=remote&ver=1";
    // A failed connection and an empty reply give the same result, 0.
    EXPECT_EQ (account::checkLogin (kLogin, kPassword, "x"), 0);
}

TEST_F (AccountCheckTest, ServiceDeciphersThePasswordAndEveryCharacterArrives)
{
    ConnectThread thread;
    thread.setCredentials (kLogin, kPassword);
    thread.startCheck (5);
    // State 2 means that the check is over; the result is read only after that.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return thread.mRunState == 2; }, 20000));
    EXPECT_EQ (thread.mResult.load(), 3);

    thread.setCredentials (kLogin, kPassword + "x");
    thread.startCheck (6);
    // This wait relies on startCheck having moved the state away from 2; otherwise it would end at
    // once with the 3 of the first check.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return thread.mRunState == 2; }, 20000));
    EXPECT_EQ (thread.mResult.load(), 2);

    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 2);
    const auto& query = requests[0]["query"];
    EXPECT_EQ (query["opt"].toString(), "iul");
    EXPECT_EQ (query["device"].toString(), "remote");
    EXPECT_EQ (query["login"].toString(), kLogin);
    EXPECT_EQ (decipher (query["pwdR"].toString()), kPassword);
    // The start of the plain password must not show up in the address as it was sent.
    EXPECT_FALSE (requests[0]["rawPath"].toString().contains ("p+ss"));
    // Neither the password nor its enciphered form may reach the log, since the log can be read
    // long after the check.
    for (const auto& line : log.lines())
    {
        EXPECT_FALSE (line.contains (kPassword)) << line;
        EXPECT_FALSE (line.contains (query["pwdR"].toString())) << line;
    }
}

// This request, with opt set to clp, answers in words instead of true or false. The banned address
// is answered with "black" although it is not in the user list.
TEST_F (AccountCheckTest, SignInAnswersOfTheLocalService)
{
    const std::tuple<juce::String, juce::String, const char*> cases[] = { { kLogin, kPassword, "OK" },
                                                                          { kLogin, "wrong", "Wrong password" },
                                                                          { "banned@example.com", "x", "black" } };
    for (const auto& [login, password, answer] : cases)
    {
        const auto url = juce::URL (apiURL.get())
                             .withParameter ("opt", "clp")
                             .withParameter ("login", login)
                             .withParameter ("pwdR", encryptPassword (password));
        // withParameter escapes the values, so the login can be passed as it is.
        EXPECT_EQ (online::fetchText (url, nullptr), answer);
    }
}

// B is added twice but kept and called once, and C has left before the check starts. That leaves A
// at index 0, B at index 1 and a null pointer beyond them.
TEST_F (AccountCheckTest, ListenersHearLastRegisteredFirst)
{
    juce::StringArray calls;
    juce::CriticalSection lock;
    Recorder a (calls, lock, "A"), b (calls, lock, "B"), c (calls, lock, "C");
    fixedReply ("true");
    ConnectThread thread;
    thread.addListener (&a);
    thread.addListener (&b);
    thread.addListener (&b);
    thread.addListener (&c);
    thread.removeListener (&c);
    EXPECT_EQ (thread.getListener (1), &b);
    EXPECT_EQ (thread.getListener (2), nullptr);
    thread.startCheck (7);
    // Waits for the calls rather than for the run state, which says finished slightly before the
    // listeners are called.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const juce::ScopedLock sl (lock);
            return calls.size() == 2;
        },
        20000));
    const juce::ScopedLock sl (lock);
    EXPECT_EQ (calls, juce::StringArray ({ "B7", "A7" }));
}

// The second check is asked for while the first is still waiting for its reply, and brings other
// credentials with it.
TEST_F (AccountCheckTest, CheckAskedForDuringACheckIsNotLost)
{
    juce::StringArray calls;
    juce::CriticalSection lock;
    Recorder a (calls, lock, "A");
    // Holds the reply back long enough for the second call to fall inside the first check.
    service->put ("api/iul.delay", "0.4");
    ConnectThread thread;
    thread.addListener (&a);
    thread.setCredentials (kLogin, "wrong");
    thread.startCheck (1);
    // Once the service has seen the request, the wrong password has been sent for certain, so the
    // new credentials cannot slip into the first check.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return service->requests().size() == 1; }, 20000));
    thread.setCredentials (kLogin, kPassword);
    thread.startCheck (2);
    // The listeners hear the end on the check's thread just after its state says so.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const juce::ScopedLock sl (lock);
            return thread.mRunState == 2 && ! calls.isEmpty();
        },
        20000));
    // The newest request was answered with the newest credentials, and heard once.
    EXPECT_EQ (thread.mResult.load(), 3);
    const juce::ScopedLock sl (lock);
    // Request 1 is never announced; its result would belong to credentials that have been
    // replaced.
    EXPECT_EQ (calls, juce::StringArray ({ "A2" }));
}

// The reply is held back far longer than the limit, so the destructor has to break off the request
// instead of waiting for it.
TEST_F (AccountCheckTest, ThreadEndsSoonWhileARequestHangs)
{
    service->put ("api/iul.delay", "30");
    auto thread = std::make_unique<ConnectThread>();
    thread->startCheck (1);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return service->requests().size() == 1; }, 20000));
    const auto started = juce::Time::getMillisecondCounter();
    thread.reset();
    // The unsigned difference stays right even if the millisecond counter wraps around in between.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
}

// Only gUserPassword changes between the rounds while the enciphered global stays right, so the
// failure shows that the check goes by the plain one. The good round has to come first: the log is
// not cleared, and a 603 from the bad round would stay in it.
TEST_F (AccountCheckTest, CataloguePassesTheCheckForASignedInAccount)
{
    online::setAccountCheck ({});
    gUserLogin = kLogin;
    gUserPassword = kPassword;
    gEncryptedPassword = encryptPassword (kPassword);
    for (const bool right : { true, false })
    {
        if (! right)
            gUserPassword = "wrong";
        InternetInfosThread thread;
        thread.startActions();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return thread.mState == ThreadRunFinished && ! thread.isThreadRunning(); }, 30000));
        EXPECT_EQ (thread.mSuccess.load(), right);
        EXPECT_EQ (log.contains ("warning 603"), ! right);
        EXPECT_FALSE (log.contains ("warning 602"));
    }
    // These globals are not part of the fixture, so a login left here would sign in later tests.
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
}

//==============================================================================
class AccountControllerTest : public rx310test::ControllerFixture
{
protected:
    // The base fixture is set up first and torn down last. The credential factory is in place
    // before a test first asks for the user store.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The passwords live in this one shared store, outside the user store, so they survive
        // when the user store is deleted and made again.
        keyring = std::make_shared<InMemoryCredentialStore>();
        UserStore::setCredentialFactory (
            [k = keyring]
            {
                // The factory must hand out an object of its own each time, so this thin wrapper
                // passes the calls on to the shared keyring and keeps it alive.
                struct Shared : CredentialStore
                {
                    std::shared_ptr<InMemoryCredentialStore> k;
                    bool isAvailable (juce::String& w) override { return k->isAvailable (w); }
                    bool store (const juce::String& l, const juce::String& p) override { return k->store (l, p); }
                    bool lookup (const juce::String& l, juce::String& p) override { return k->lookup (l, p); }
                    bool remove (const juce::String& l) override { return k->remove (l); }
                };
                auto s = std::make_unique<Shared>();
                s->k = k;
                return std::unique_ptr<CredentialStore> (std::move (s));
            });
        service = std::make_unique<rx310test::LocalService>();
        service->put ("account/key", keys.privateNumbers());
        service->put ("account/users.json", "{\"" + kLogin + "\": \"" + kPassword + "\"}");
        account::setEnvelopePublicKey (keys.publicPem());
    }

    void TearDown() override
    {
        // The controller goes first, while the credential factory, the key and the service are
        // still in place.
        MainTraitement::deleteInstance();
        UserStore::setCredentialFactory ({});
        account::setEnvelopePublicKey ({});
        service.reset();
        ControllerFixture::TearDown();
    }

    FakeMachine machine;
    TestKeyPair keys;
    std::shared_ptr<InMemoryCredentialStore> keyring;
    std::unique_ptr<rx310test::LocalService> service;
};

// Follows one login through saving, a fresh load, three checks and logging out, with the globals
// checked along the way.
TEST_F (AccountControllerTest, StoredLogInIsRestoredCheckedAndForgotten)
{
    auto& c = controller();
    service->useAsServiceRoot();
    c.setAccountForm (AccountForm { "Anna", "Berg", kLogin, kPassword, "7", "3", "1990", "SE" });
    UserStore::getInstance()->setRememberUser (true);
    ASSERT_EQ (UserStore::getInstance()->saveUserForm (c.accountForm()), StoreWritten);
    // With the form emptied and the user store deleted, what comes back below can only have been
    // loaded from storage.
    c.setAccountForm (AccountForm());
    deleteUserStore();

    ASSERT_TRUE (c.loadStoredLogin());
    EXPECT_EQ (c.accountForm().Email, kLogin);
    // The day was entered as "7" and comes back with two digits.
    EXPECT_EQ (c.accountForm().BirthDay, "07");
    EXPECT_EQ (gUserPassword.get(), kPassword);
    const auto enciphered = gEncryptedPassword.get();
    // The password takes 16 bytes in UTF-8, which fit into one block of 128 hex digits.
    EXPECT_EQ (enciphered.length(), 128);

    EXPECT_EQ (c.verifyPrestashopInfos (gUserLogin, gUserPassword), 3);
    EXPECT_TRUE (gServerReachable);
    EXPECT_TRUE (gUserLoggedIn);
    // A refused password still counts as an answer, so the service stays reachable while the login
    // flag falls.
    EXPECT_EQ (c.verifyPrestashopInfos (gUserLogin, "wrong"), 2);
    EXPECT_TRUE (gServerReachable);
    EXPECT_FALSE (gUserLoggedIn);
    // Sets the login flag again, so that its state after logging out means something.
    c.verifyPrestashopInfos (gUserLogin, gUserPassword);

    c.logOut();
    EXPECT_EQ (gUserLogin.get(), "");
    EXPECT_EQ (gEncryptedPassword.get(), "");
    EXPECT_TRUE (gUserLoggedIn); // until the next check
    EXPECT_FALSE (UserStore::getInstance()->hasCurrentUser());
    juce::String kept;
    // Logging out also removes the password from the keyring, not just from memory.
    EXPECT_FALSE (keyring->lookup (kLogin, kept));
    // logOut leaves the flag set, so the test clears both flags itself for the tests that follow.
    gUserLoggedIn = false;
    gServerReachable = false;
}
