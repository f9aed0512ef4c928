/*
 * Runs the account store on a real file in a temporary folder, with a machine identity, log and
 * keyring that the tests control. The file has a UserForm for an account and, if one is
 * remembered, a DefaultUser with its e-mail; the password goes to the keyring. A test writes a
 * file or saves through the store, then decodes the result or builds a second UserStore on the
 * same file and keyring, as after a restart. Favourites and filter settings live in a
 * FilterThread: saving reads them from it, selecting an account puts them back. The last two tests
 * cover the desktop keyring and the time limit on calls.
 */
#include "AccountTestSupport.h"
#include "TestKeyrings.h"

#include "online/account/AccountSettings.h"
#include "online/account/BoundedCall.h"
#include "online/account/FilterThread.h"
#include "online/account/UserStore.h"
#include "online/account/UserStoreFile.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>

namespace
{
const juce::String kLogin = "anna@example.com";
const juce::String kPassword = juce::String::fromUTF8 ("p\xc3\xa4ss #1");
} // namespace

class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of its own for the test; no store file exists in it until a test writes or
        // saves one.
        folder = rx310test::makeUniqueTemporaryFolder ("store");
        file = folder.getChildFile ("Activation Infos.xfg");
        store = makeStore();
    }

    void TearDown() override
    {
        // The store goes before its folder, so nothing still works on the file while it is
        // deleted.
        store.reset();
        folder.deleteRecursively();
    }

    std::unique_ptr<UserStore> makeStore()
    {
        // A store owns its credential store, so it gets a new wrapper; the passwords stay in the
        // shared keyring behind it and outlive the store.
        return std::make_unique<UserStore> (file, std::make_unique<SharedKeyring> (keyring), filter);
    }

    // Writes a store file from XML text, scrambled with the given key variant.
    void writeFile (const juce::String& xml, int variant = 0)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        auto doc = juce::parseXML (xml);
        ASSERT_NE (doc, nullptr);
        ASSERT_TRUE (file.replaceWithText (userstorefile::encodeDocument (*doc, buildUserStoreKey (variant))));
    }

    std::unique_ptr<juce::XmlElement> readFile() const
    {
        // Decodes with the current key only, so a file still in another variant gives null here.
        return userstorefile::decodeDocument (file.loadFileAsString(), getUserStoreKey());
    }

    int save (UserStore& s, const juce::String& login = kLogin)
    {
        return s.saveCurrentUser (login, kPassword, "Anna", "Berg", "07", "03", "1990", "");
    }

    static juce::String keyringPassword (InMemoryCredentialStore& k, const juce::String& login)
    {
        juce::String p;
        // The marker tells a log-in without an entry from one with an empty password.
        return k.lookup (login, p) ? p : juce::String ("<none>");
    }

    // The order matters: members are destroyed from the last to the first, so the store goes
    // before the filter it works on, and the fake machine goes last.
    FakeMachine machine;
    rx310test::LogCapture log;
    juce::File folder, file;
    FilterThread filter;
    std::shared_ptr<InMemoryCredentialStore> keyring = std::make_shared<InMemoryCredentialStore>();
    std::unique_ptr<UserStore> store;
};

TEST_F (UserStoreTest, FirstSaveMakesAPrivateFileWithoutThePassword)
{
    UserInfos user;
    // A file that does not exist yet is no error, just nothing to select.
    EXPECT_EQ (store->getCurrentUser (user), StoreNothingToDo);
    EXPECT_FALSE (store->hasCurrentUser());

    // Has to be set before the save, which then writes DefaultUser and puts the password into the
    // keyring.
    store->setRememberUser (true);
    EXPECT_EQ (save (*store), StoreWritten);

    struct stat st
    {
    };
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &st), 0);
    // The mask leaves the permission bits without the file type: read and write for the owner,
    // nothing for others.
    EXPECT_EQ (st.st_mode & 0777, 0600u);

    auto doc = readFile();
    ASSERT_NE (doc, nullptr);
    const auto text = doc->toString();
    // The password must be in the document neither as plain text nor in its stored form, which the
    // next line looks for.
    EXPECT_FALSE (text.contains (kPassword));
    EXPECT_FALSE (text.contains (userstorefile::encodePassword (kPassword, UserStore::getPasswordKey())));
    auto* defaultUser = doc->getChildByName ("DefaultUser");
    ASSERT_NE (defaultUser, nullptr);
    EXPECT_EQ (defaultUser->getStringAttribute ("Email"), kLogin);
    // The fallback "missing" tells an absent attribute from an empty one: Password is written, but
    // empty.
    EXPECT_EQ (defaultUser->getStringAttribute ("Password", "missing"), "");
    EXPECT_EQ (doc->getChildElement (0), defaultUser); // before the forms in a new file
    auto* form = doc->getChildByName ("UsersForm")->getChildElement (0);
    EXPECT_EQ (form->getIntAttribute ("ID", -1), 0);
    ASSERT_NE (form->getChildByName ("FavList"), nullptr);
    EXPECT_EQ (form->getChildByName ("FavList")->getNumChildElements(), 0); // none chosen yet
    EXPECT_EQ (keyringPassword (*keyring, kLogin), kPassword);

    // The next start signs the remembered account in again.
    auto restarted = makeStore();
    // The first call on a new store reads the file and selects the remembered account; the second,
    // below, finds it selected and just copies it.
    EXPECT_EQ (restarted->getCurrentUser (user), StoreRememberedUserSelected);
    EXPECT_EQ (user.Email, kLogin);
    EXPECT_EQ (user.FirstName, "Anna");
    // UserInfos carries the password in its stored form, so it is decoded before comparing.
    EXPECT_EQ (userstorefile::decodePassword (user.Password, UserStore::getPasswordKey()), kPassword);
    EXPECT_EQ (restarted->getCurrentUser (user), StoreUserCopied);
}

TEST_F (UserStoreTest, Scenarios)
{
    struct Case
    {
        const char* what;
        const char* xml;
        int expected;
        // 1 when the file names no remembered log-in, 2 when it does, even if the form of that
        // log-in is absent or incomplete.
        int rememberState;
    };
    const Case cases[] = {
        { "no remembered log-in", "<UsersInfo><UsersForm/></UsersInfo>", StoreNothingToDo, 1 },
        { "remembered log-in without a form",
          "<UsersInfo><DefaultUser Email='anna@example.com'/><UsersForm/></UsersInfo>", StoreRememberedUserHasNoForm,
          2 },
        { "form without BirthYear",
          "<UsersInfo><DefaultUser Email='anna@example.com'/><UsersForm><UserForm Login='anna@example.com' "
          "FirstName='A' LastName='B' BirthDay='01' BirthMonth='02'/></UsersForm></UsersInfo>",
          StoreFormIncomplete, 2 },
        { "the first of two forms with one log-in",
          "<UsersInfo><DefaultUser Email='anna@example.com'/><UsersForm>"
          "<UserForm ID='4' Login='anna@example.com' FirstName='First' LastName='B' BirthDay='01' BirthMonth='02' "
          "BirthYear='1990'/>"
          "<UserForm ID='5' Login='anna@example.com' FirstName='Second' LastName='B' BirthDay='01' BirthMonth='02' "
          "BirthYear='1990'/>"
          "</UsersForm></UsersInfo>",
          StoreRememberedUserSelected, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The password is in the keyring in each case, so the results differ through the file
        // alone.
        keyring->store (kLogin, kPassword);
        writeFile (c.xml);
        // Needs a new store: one that has already selected an account would copy it and not look
        // at the file of this case.
        auto s = makeStore();
        UserInfos user;
        EXPECT_EQ (s->getCurrentUser (user), c.expected);
        EXPECT_EQ (s->getRememberState(), c.rememberState);
        EXPECT_EQ (s->hasCurrentUser(), c.expected == StoreRememberedUserSelected);
        if (c.expected == StoreRememberedUserSelected)
        {
            EXPECT_EQ (user.FirstName, "First");
            // The ID comes from the form's attribute; its position in the list would be 0.
            EXPECT_EQ (user.ID, 4);
        }
    }
    // Also catches a failed ASSERT in writeFile, which does not end the test by itself.
    if (HasFailure())
        return;

    // With state 1 a save adds no remembered log-in.
    writeFile ("<UsersInfo><UsersForm/></UsersInfo>");
    auto s = makeStore();
    UserInfos user;
    // This call reads the file and thereby sets the state to 1; the save after it goes by that
    // state.
    s->getCurrentUser (user);
    EXPECT_EQ (save (*s), StoreWritten);
    EXPECT_EQ (readFile()->getChildByName ("DefaultUser"), nullptr);
}

TEST_F (UserStoreTest, SecondSaveKeepsFavouritesAndFiltersForTheNextSignIn)
{
    store->setRememberUser (true);
    ASSERT_EQ (save (*store), StoreWritten);

    CabinetEntry maker, bankImpulse, userFile;
    maker.name = "Ardent 412";
    maker.category = CabinetGuitar;
    maker.isMakerCabinet = true;
    maker.location = LocationOnline;
    bankImpulse.name = juce::String::fromUTF8 ("Mon IR \xc3\xa9t\xc3\xa9");
    bankImpulse.category = CabinetUser;
    bankImpulse.location = LocationDevice;
    bankImpulse.userBank = 3;
    userFile.name = "room.wav";
    userFile.category = CabinetUser;
    userFile.location = LocationComputer;
    userFile.file = folder.getChildFile ("irs/room.wav");
    for (auto* e : { &maker, &bankImpulse, &userFile })
        EXPECT_FALSE (filter.toggleFavourite (*e));
    filter.setSearchText ("2x12 bass");
    filter.setCategoryFilter (CabinetUser, false);
    filter.setLocationFilter (LocationOnline, false);
    // Saves the same log-in again, so the form from the first save is updated, now with favourites
    // and a Search element.
    ASSERT_EQ (save (*store), StoreWritten);

    const auto doc = readFile();
    auto* form = doc->getChildByName ("UsersForm")->getChildElement (0);
    auto* favs = form->getChildByName ("FavList");
    ASSERT_NE (favs, nullptr);
    // Favourites keep the order in which they were added. An entry carries just what is needed to
    // find it again: the bank for an impulse in the device, the path for a file on the computer,
    // neither for a maker cabinet.
    ASSERT_EQ (favs->getNumChildElements(), 3);
    EXPECT_FALSE (favs->getChildElement (0)->hasAttribute ("user_bank"));
    EXPECT_FALSE (favs->getChildElement (0)->hasAttribute ("user_path"));
    EXPECT_EQ (favs->getChildElement (1)->getStringAttribute ("user_bank"), "3");
    EXPECT_EQ (favs->getChildElement (2)->getStringAttribute ("user_path"), userFile.file.getFullPathName());
    auto* search = form->getChildByName ("Search");
    ASSERT_NE (search, nullptr);
    // The switches are written as 0 or 1, and those nobody touched are written too, as
    // Filter_Guitar shows.
    EXPECT_EQ (search->getStringAttribute ("Filter_User"), "0");
    EXPECT_EQ (search->getStringAttribute ("Filter_Online"), "0");
    EXPECT_EQ (search->getStringAttribute ("Filter_Guitar"), "1");

    // Another run: the account's favourites and filters come back with it.
    FilterThread otherFilter;
    // The new FilterThread knows nothing of the first one, so what it holds after the selection
    // came from the file.
    UserStore other (file, std::make_unique<SharedKeyring> (keyring), otherFilter);
    EXPECT_EQ (other.selectUser (kLogin, kPassword, false), StoreUserSelected);
    const auto stored = otherFilter.getStoredFavourites();
    ASSERT_EQ (stored.size(), 3);
    EXPECT_EQ (stored[0].name, "Ardent 412");
    // -1 stands for no bank; it is what an entry without a user_bank attribute reads back as.
    EXPECT_EQ (stored[0].userBank, -1);
    EXPECT_EQ (stored[1].name, bankImpulse.name);
    EXPECT_EQ (stored[1].userBank, 3);
    EXPECT_EQ (stored[2].file, userFile.file);
    EXPECT_EQ (stored[2].category, CabinetUser);
    EXPECT_EQ (otherFilter.getSearchText(), "2x12 bass");
    EXPECT_FALSE (otherFilter.getCategoryFilter (CabinetUser));
    EXPECT_TRUE (otherFilter.getCategoryFilter (CabinetBass));
    EXPECT_FALSE (otherFilter.getLocationFilter (LocationOnline));
}

// Without a filter pass (no device, or before the catalogue is read) the
// account's favourites are only the stored ones: every save keeps them.
TEST_F (UserStoreTest, SavesWithoutAFilterPassKeepTheStoredFavourites)
{
    writeFile ("<UsersInfo><UsersForm><UserForm Login='anna@example.com' FirstName='A' LastName='B' BirthDay='01' "
               "BirthMonth='02' BirthYear='1990'><FavList>"
               "<Fav name='Ardent 412' type='0'/>"
               "<Fav name='Bank IR' type='2' user_bank='3'/>"
               "<Fav name='room.wav' type='2' user_path='/irs/room.wav'/>"
               "</FavList></UserForm></UsersForm></UsersInfo>");
    // Selecting hands the three stored favourites to the filter, which has no catalogue to match
    // them with.
    ASSERT_EQ (store->selectUser (kLogin, kPassword, false), StoreUserSelected);
    CabinetEntry added;
    added.name = "Added";
    added.category = CabinetBass;
    added.isMakerCabinet = true;
    filter.toggleFavourite (added);

    // The second round catches a save that writes the stored favourites once but loses them from
    // memory.
    for (int save = 0; save < 2; ++save)
    {
        SCOPED_TRACE (save);
        // The loop variable hides the helper of the same name, hence this->.
        ASSERT_EQ (this->save (*store), StoreWritten);
        const auto doc = readFile();
        auto* favs = doc->getChildByName ("UsersForm")->getChildElement (0)->getChildByName ("FavList");
        ASSERT_NE (favs, nullptr);
        // The three from the file in their old order, then the added one. The absent bank and path
        // must stay absent, not turn into -1 or an empty path.
        ASSERT_EQ (favs->getNumChildElements(), 4);
        EXPECT_EQ (favs->getChildElement (0)->getStringAttribute ("name"), "Ardent 412");
        EXPECT_FALSE (favs->getChildElement (0)->hasAttribute ("user_bank"));
        EXPECT_FALSE (favs->getChildElement (0)->hasAttribute ("user_path"));
        EXPECT_EQ (favs->getChildElement (1)->getStringAttribute ("user_bank"), "3");
        EXPECT_FALSE (favs->getChildElement (1)->hasAttribute ("user_path"));
        EXPECT_EQ (favs->getChildElement (2)->getStringAttribute ("user_path"), "/irs/room.wav");
        EXPECT_FALSE (favs->getChildElement (2)->hasAttribute ("user_bank"));
        EXPECT_EQ (favs->getChildElement (3)->getStringAttribute ("name"), "Added");
        EXPECT_EQ (favs->getChildElement (3)->getStringAttribute ("type"), "1");
    }
}

// Unticking "Remember me" drops the remembered account, whoever it was: its
// password leaves the keyring with it.
TEST_F (UserStoreTest, ForgettingAnotherRememberedAccountDropsItsKeyringPassword)
{
    // Ben is the remembered account while Anna is the one being saved, so the entry to remove is
    // not under the log-in given to the save.
    keyring->store ("ben@example.com", "ben's pw");
    writeFile ("<UsersInfo><DefaultUser Email='ben@example.com'/><UsersForm/></UsersInfo>");
    store->setRememberUser (false);
    ASSERT_EQ (save (*store), StoreWritten);
    EXPECT_EQ (readFile()->getChildByName ("DefaultUser"), nullptr);
    EXPECT_EQ (keyringPassword (*keyring, "ben@example.com"), "<none>");
    // Nor is Anna's password stored, as the save ran with remembering off.
    EXPECT_EQ (keyringPassword (*keyring, kLogin), "<none>");
}

TEST_F (UserStoreTest, LogOutForgetsTheLogInButKeepsTheAccount)
{
    store->setRememberUser (true);
    save (*store);
    CabinetEntry maker;
    maker.name = "Ardent 412";
    maker.category = CabinetGuitar;
    maker.isMakerCabinet = true;
    filter.toggleFavourite (maker);
    save (*store);

    store->setRememberUser (false);
    // This save drops DefaultUser and the keyring password but writes the form again with its
    // favourite. Clearing the current user comes after it and must leave the file alone, so the
    // count of 1 below still holds.
    EXPECT_EQ (save (*store), StoreWritten);
    store->clearCurrentUser();
    auto doc = readFile();
    EXPECT_EQ (doc->getChildByName ("DefaultUser"), nullptr);
    EXPECT_EQ (
        doc->getChildByName ("UsersForm")->getChildElement (0)->getChildByName ("FavList")->getNumChildElements(), 1);
    EXPECT_EQ (keyringPassword (*keyring, kLogin), "<none>");

    FilterThread otherFilter;
    UserStore other (file, std::make_unique<SharedKeyring> (keyring), otherFilter);
    // The account can still be selected with its log-in and password, and its favourite comes
    // back.
    EXPECT_EQ (other.selectUser (kLogin, kPassword, false), StoreUserSelected);
    EXPECT_EQ (otherFilter.getStoredFavourites().size(), 1);
}

TEST_F (UserStoreTest, SelectingKeepsTheFilterStateAFormDoesNotHave)
{
    writeFile ("<UsersInfo><UsersForm><UserForm Login='anna@example.com' FirstName='A' LastName='B' BirthDay='01' "
               "BirthMonth='02' BirthYear='1990'/></UsersForm></UsersInfo>");
    CabinetEntry kept;
    kept.name = "Kept";
    // The form has neither FavList nor Search. Selecting it must leave the filter as it is;
    // treating the absent elements as empty ones would wipe both values.
    filter.setStoredFavourites ({ kept });
    filter.setSearchText ("kept text");

    // With true the password is taken as already in its stored form and kept unchanged; with
    // false, further down, it is plain text and gets encoded. Mixing them up would encode it twice
    // or not at all.
    EXPECT_EQ (store->selectUser (kLogin, "already-scrambled", true), StoreUserSelected);
    EXPECT_EQ (filter.getStoredFavourites().size(), 1);
    EXPECT_EQ (filter.getSearchText(), "kept text");
    UserInfos user;
    EXPECT_EQ (store->getCurrentUser (user), StoreUserCopied);
    EXPECT_EQ (user.Password, "already-scrambled");
    // An absent Country reads as empty and, unlike an absent BirthYear, does not make the form
    // incomplete.
    EXPECT_EQ (user.Country, "");

    EXPECT_EQ (store->selectUser (kLogin, kPassword, false), StoreUserSelected);
    store->getCurrentUser (user);
    EXPECT_EQ (user.Password, userstorefile::encodePassword (kPassword, UserStore::getPasswordKey()));
    // Log-ins are compared with their case: ANNA is not anna.
    EXPECT_EQ (store->selectUser ("ANNA@example.com", kPassword, false), StoreNoSuchForm);
}

TEST_F (UserStoreTest, OlderKeyVariantIsReadAndSavingKeepsEveryAccount)
{
    writeFile ("<UsersInfo><UsersForm>"
               "<UserForm ID='0' Login='other@example.com' FirstName='O' LastName='P' BirthDay='01' BirthMonth='02' "
               "BirthYear='1980'/>"
               "<UserForm ID='1' Login='anna@example.com' FirstName='A' LastName='B' BirthDay='01' BirthMonth='02' "
               "BirthYear='1990'/>"
               "</UsersForm></UsersInfo>",
               1);
    // The file is in variant 1, so variant 0 alone would not decode it; the store has to try the
    // older keys as well.
    EXPECT_EQ (store->selectUser (kLogin, kPassword, false), StoreUserSelected);
    EXPECT_EQ (save (*store), StoreWritten);

    auto doc = readFile(); // now in variant 0
    ASSERT_NE (doc, nullptr);
    auto* forms = doc->getChildByName ("UsersForm");
    // The save replaces Anna's form in its place, second in the list, and carries the other
    // account over; her first name changes from A to Anna.
    ASSERT_EQ (forms->getNumChildElements(), 2);
    EXPECT_EQ (forms->getChildElement (0)->getStringAttribute ("Login"), "other@example.com");
    EXPECT_EQ (forms->getChildElement (1)->getStringAttribute ("FirstName"), "Anna");
}

TEST_F (UserStoreTest, DamagedFileIsSetAsideNotDeleted)
{
    // No text at all, half a hexadecimal pair, and four bytes that give no XML under the keys.
    for (const char* content : { "", "a", "00112233" })
    {
        SCOPED_TRACE (content);
        ASSERT_TRUE (file.replaceWithText (content));
        log.clear();
        auto s = makeStore();
        EXPECT_EQ (s->openXfgs(), StoreFileDamaged);
        // The file is renamed, so its old name is free and the content is still there to look at.
        EXPECT_FALSE (file.existsAsFile());
        const auto aside = folder.findChildFiles (juce::File::findFiles, false, "*.damaged*");
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (aside[0].loadFileAsString(), content);
        EXPECT_TRUE (log.contains ("openXfgs Error: File Corrupted; kept as " + aside[0].getFileName()));
        // Variant 2 is the highest that has a key; the failure is reported once, not once per key
        // tried.
        EXPECT_EQ (log.count ("openXfgs Error. Invalid uidcase = 2"), 1);
        // Must go before the next round, which expects to find exactly one file set aside.
        aside[0].deleteFile();
    }
    const char binary[] = { '\xff', '\xfe', 0, '3', '\xc3' };
    ASSERT_TRUE (file.replaceWithData (binary, sizeof (binary)));
    // This store was made in SetUp, before the file existed: the file is read when an account is
    // selected, not when the store is built. The log line starts with the name of the call that
    // met the damage.
    EXPECT_EQ (store->selectUser (kLogin, kPassword, false), StoreFileDamaged);
    EXPECT_TRUE (log.contains ("selectUser Error: File Corrupted; kept as Activation Infos.xfg.damaged"));
}

TEST_F (UserStoreTest, OlderFilePasswordMovesToTheKeyringOnce)
{
    // The password in the form an older file keeps in DefaultUser itself.
    const auto stored = userstorefile::encodePassword ("old secret", UserStore::getPasswordKey());
    writeFile ("<UsersInfo><DefaultUser Email='anna@example.com' Password='" + stored
               + "'/><UsersForm><UserForm Login='anna@example.com' FirstName='A' LastName='B' BirthDay='01' "
                 "BirthMonth='02' BirthYear='1990'/></UsersForm></UsersInfo>");
    UserInfos user;
    // The move happens in this call, without a save: it stores the decoded password in the keyring
    // and writes the file again with Password empty and Email kept.
    EXPECT_EQ (store->getCurrentUser (user), StoreRememberedUserSelected);
    EXPECT_EQ (userstorefile::decodePassword (user.Password, UserStore::getPasswordKey()), "old secret");
    EXPECT_EQ (keyringPassword (*keyring, kLogin), "old secret");
    EXPECT_EQ (readFile()->getChildByName ("DefaultUser")->getStringAttribute ("Password", "missing"), "");
    EXPECT_EQ (readFile()->getChildByName ("DefaultUser")->getStringAttribute ("Email"), kLogin);
}

TEST_F (UserStoreTest, WithoutAKeyringOnlyTheEmailIsRemembered)
{
    UserStore noKeyring (file, std::make_unique<NoKeyring>(), filter);
    noKeyring.setRememberUser (true);
    // An unreachable keyring does not fail the save; the account is written, and the log gives the
    // reason that the keyring reported.
    EXPECT_EQ (save (noKeyring), StoreWritten);
    EXPECT_TRUE (
        log.contains ("Account password not remembered (the desktop keyring is not reachable: no session bus); "
                      "only the e-mail is kept"));
    EXPECT_FALSE (file.loadFileAsString().isEmpty());

    UserStore restarted (file, std::make_unique<NoKeyring>(), filter);
    UserInfos user;
    EXPECT_EQ (restarted.getCurrentUser (user), StoreRememberedEmailOnly);
    EXPECT_EQ (restarted.getDefaultEmail(), kLogin);
    EXPECT_FALSE (restarted.hasCurrentUser());
    // Even the right password is refused, since none was kept to compare it with.
    EXPECT_EQ (restarted.selectUserOffline (kLogin, kPassword), StorePasswordRefused);
}

TEST_F (UserStoreTest, OfflineSignInAcceptsOnlyTheKeptPassword)
{
    store->setRememberUser (true);
    save (*store);
    const std::pair<juce::String, int> cases[] = {
        { kPassword, StoreUserSelected },
        { kPassword + " ", StorePasswordRefused },
        { "", StorePasswordRefused },
        { "p\xc3\xa4ss", StorePasswordRefused },
    };
    for (const auto& [typed, expected] : cases)
    {
        // A new store for each attempt, so an earlier success can't leave an account selected for
        // a refused one.
        auto s = makeStore();
        EXPECT_EQ (s->selectUserOffline (kLogin, typed), expected) << typed;
        EXPECT_EQ (s->hasCurrentUser(), expected == StoreUserSelected);
    }
    // An unknown log-in gives the same result as a wrong password.
    EXPECT_EQ (store->selectUserOffline ("nobody@example.com", kPassword), StorePasswordRefused);
    EXPECT_TRUE (log.contains ("selectUser: offline sign-in refused"));
    EXPECT_TRUE (constantTimeEquals ("abc", "abc"));
    EXPECT_FALSE (constantTimeEquals ("abc", "abd"));
    // A common beginning is not enough; texts of different length are unequal.
    EXPECT_FALSE (constantTimeEquals ("abc", "abcd"));
}

// No window asks for the names or the birth date: a signed-in account is
// saved without them, and selected again from what was saved.
TEST_F (UserStoreTest, SaveNeedsOnlyTheLogInAndWritesEmptyFieldsEmpty)
{
    // Without a password or a log-in nothing is saved, and no file comes into being.
    EXPECT_EQ (store->saveCurrentUser (kLogin, "", "A", "B", "01", "02", "1990", "FR"), StoreNothingToDo);
    EXPECT_EQ (store->saveCurrentUser ("", kPassword, "A", "B", "01", "02", "1990", "FR"), StoreNothingToDo);
    EXPECT_FALSE (file.exists());

    store->setRememberUser (true);
    AccountForm fresh;
    fresh.Email = kLogin;
    fresh.Password = kPassword;
    ASSERT_EQ (store->saveUserForm (fresh), StoreWritten);
    auto doc = readFile();
    auto* saved = doc->getChildByName ("UsersForm")->getChildElement (0);
    // The attributes must exist even when empty: a form without BirthYear counts as incomplete in
    // the Scenarios test, while one with an empty BirthYear can be selected, as the restart below
    // shows.
    for (auto* field : { "FirstName", "LastName", "BirthDay", "BirthMonth", "BirthYear", "Country" })
    {
        EXPECT_TRUE (saved->hasAttribute (field)) << field;
        EXPECT_EQ (saved->getStringAttribute (field, "missing"), "") << field;
    }
    UserInfos user;
    EXPECT_EQ (makeStore()->getCurrentUser (user), StoreRememberedUserSelected);
    EXPECT_EQ (user.Email, kLogin);

    AccountForm form { "A", "B", kLogin, kPassword, "7", "", "1990", "" };
    EXPECT_EQ (store->saveUserForm (form), StoreWritten);
    doc = readFile();
    // Assigning the new document freed the old tree, so the pointer into it has to be fetched
    // again.
    saved = doc->getChildByName ("UsersForm")->getChildElement (0);
    EXPECT_EQ (saved->getStringAttribute ("BirthDay"), "07");
    // The day 7 is padded to 07, but an empty month stays empty; passing it through twoDigits
    // would give 00.
    EXPECT_EQ (saved->getStringAttribute ("BirthMonth"), "");
}

TEST (KeyringTest, RoundTripWhenASessionBusOffersOne)
{
    auto keyring = makeKeyringCredentialStore (2000);
    juce::String why;
    // Without a reachable keyring the test is skipped with the reason, not failed.
    if (! keyring->isAvailable (why))
        GTEST_SKIP() << "no Secret Service: " << why;
    // A random name keeps the test off real entries and away from another run at the same time;
    // the entry is removed at the end.
    const juce::String login = "rx310-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    ASSERT_TRUE (keyring->store (login, "secret #1"));
    juce::String back;
    EXPECT_TRUE (keyring->lookup (login, back));
    EXPECT_EQ (back, "secret #1");
    EXPECT_TRUE (keyring->remove (login));
    EXPECT_FALSE (keyring->lookup (login, back));
}

// A locked keyring may wait on its unlock prompt and ignore the cancel: the
// caller is still back at the bound, and the call ends on its own later.
TEST (KeyringTest, ACallThatIgnoresTheCancelNeverHoldsTheCallerPastTheBound)
{
    std::promise<void> unlock;
    // A shared future can be copied into the call. The copy keeps its state alive, which matters
    // because the call goes on after runBounded has returned.
    auto unlocked = unlock.get_future().share();
    bool askedToStop = false;
    const auto before = juce::Time::getMillisecondCounter();
    const auto answer = account::runBounded<int> (
        [unlocked]
        {
            // Bounded too, so a caller that waits for the call fails the
            // check below instead of hanging.
            unlocked.wait_for (std::chrono::seconds (20));
            return 1;
        },
        200, [&askedToStop] { askedToStop = true; });
    // After 200 ms the stop callback has run and there is no answer; the 1 that the call returns
    // later reaches nobody.
    EXPECT_FALSE (answer.has_value());
    EXPECT_TRUE (askedToStop);
    // A caller that waited for the call would need 20 s, so 5 s tells the two apart and leaves a
    // slow machine room above the 200 ms. The unsigned difference stays right when the counter
    // wraps.
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 5000u); // the bound, not the unlock
    // Lets the call that was left behind end now instead of after its 20 s.
    unlock.set_value();

    // A call that ends in time hands over its value; a missed bound would show as 0.
    EXPECT_EQ (account::runBounded<int> ([] { return 7; }, 5000).value_or (0), 7);
}
