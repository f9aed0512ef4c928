/*
 * Keeps the accounts of this computer in one encoded XML file and passes the chosen account's
 * favourites and filters to and from the filter thread. Reading tries the key variants until one
 * decodes the file; writing uses the variant 0 key, so an older file changes over at its next
 * write. The file holds a DefaultUser element for the remembered e-mail and a UsersForm element
 * with one form per login, while passwords go to the keyring. The source must be set before
 * getInstance can create the store, and getCurrentUser reads the file only while no user is
 * selected in memory.
 */
#include "online/account/UserStore.h"

#include "base/DebugLog.h"
#include "base/SafeFile.h"
#include "online/account/AccountSettings.h"
#include "online/account/FilterThread.h"
#include "online/account/MachineKey.h"
#include "online/account/UserStoreFile.h"

namespace
{
UserStore* gUserStoreInstance = nullptr;

// A static inside the function is built at first use, so the factory can be set during start-up
// whatever the order of other static objects.
UserStore::CredentialFactory& credentialFactory()
{
    static UserStore::CredentialFactory factory;
    return factory;
}

// Message thread only, like the store itself.
struct StoreSource
{
    juce::File file;
    FilterThread* filter = nullptr;
};
StoreSource& storeSource()
{
    static StoreSource source;
    return source;
}

// The first child with the name wins, upper and lower case alike; null when there is none.
juce::XmlElement* findChild (juce::XmlElement& parent, const char* name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

juce::XmlElement& childForWriting (juce::XmlElement& parent, const char* name)
{
    if (auto* existing = findChild (parent, name))
        return *existing;
    return *parent.createNewChildElement (name);
}

// Logins are compared exactly, case included. The attribute must be present too, otherwise an
// empty login would match a form that has none.
juce::XmlElement* findForm (juce::XmlElement& forms, const juce::String& login)
{
    for (auto* form : forms.getChildIterator())
        if (form->hasAttribute ("Login") && form->getStringAttribute ("Login") == login)
            return form;
    return nullptr;
}

// Row 0 names the category flags and row 1 the location flags; the column is the index given to
// the filter thread. Both selectUser and saveCurrentUser use this table, so changing a name or the
// order makes saved files read differently.
const char* const searchFlagNames[2][3] = { { "Filter_Guitar", "Filter_Bass", "Filter_User" },
                                            { "Filter_Brevion", "Filter_Computer", "Filter_Online" } };
} // namespace

// Tells two failures apart: fileExists false means there is nothing to read, while fileExists true
// with a null document means no key decoded the file. Callers set the file aside only in the
// second case.
struct UserStore::Decoded
{
    std::unique_ptr<juce::XmlElement> document;
    bool fileExists = false;
};

// The filter is kept by reference and must outlive the store.
UserStore::UserStore (const juce::File& file, std::unique_ptr<CredentialStore> credentials, FilterThread& filter)
    : mFile (file), mCredentials (std::move (credentials)), mFilter (filter)
{
}

UserStore::~UserStore() = default;

// Null until setSource has given a filter thread. The store is made once with the file and filter
// of that moment; a later setSource matters only after deleteUserStore, when the next call makes a
// new store.
UserStore* UserStore::getInstance()
{
    const auto& source = storeSource();
    if (gUserStoreInstance == nullptr && source.filter != nullptr)
    {
        auto factory = credentialFactory();
        gUserStoreInstance =
            new UserStore (source.file, factory ? factory() : makeKeyringCredentialStore(), *source.filter);
    }
    return gUserStoreInstance;
}

void UserStore::setSource (const juce::File& file, FilterThread* filter)
{
    storeSource() = { file, filter };
}

void UserStore::setCredentialFactory (CredentialFactory factory)
{
    credentialFactory() = std::move (factory);
}

juce::String UserStore::getPasswordKey()
{
    return account::passwordKey();
}

void UserStore::setRememberUser (bool remember)
{
    // saveCurrentUser acts on this: 1 drops the remembered login, 2 writes it, and with another
    // value an existing DefaultUser is updated but none is created.
    mRememberState = remember ? 2 : 1;
}

UserStore* UserStore::clearCurrentUser()
{
    // With no user in memory, the next getCurrentUser goes back to the file and the remembered
    // login.
    mCurrentUser.reset();
    return this;
}

//==============================================================================
UserStore::Decoded UserStore::readDocument (bool allVariants, const char* perVariantError)
{
    Decoded result;
    result.fileExists = mFile.existsAsFile();
    if (! result.fileExists)
        return result;
    juce::MemoryBlock text;
    mFile.loadFileAsData (text);
    // The host name variants come after variant 0, so a file written under one of them still
    // opens. A failed variant leaves the document null and the loop goes on.
    for (int variant = 0; variant < (allVariants ? 3 : 1); ++variant)
    {
        const auto key = buildUserStoreKey (variant);
        if (key.isEmpty())
            continue;
        if ((result.document = userstorefile::decodeDocument (text, key)) != nullptr)
            return result;
        if (perVariantError != nullptr)
            gDebugLog.logMessage (perVariantError, variant);
    }
    return result;
}

void UserStore::setAside (const char* reason)
{
    // Kept for the user (other accounts' favourites are in it), never deleted.
    const auto aside = mFile.getParentDirectory().getNonexistentChildFile (mFile.getFileName() + ".damaged", "", false);
    // After the move the store's own path is free, so the next save starts a new file instead of
    // replacing the damaged one.
    if (mFile.moveFileTo (aside))
        gDebugLog.logMessage ("%s; kept as %s", reason, aside.getFileName().toRawUTF8());
    else
        gDebugLog.logMessage ("%s; could not be set aside", reason);
}

bool UserStore::writeDocument (const juce::XmlElement& document)
{
    // The directory comes first, because on a new computer the file's parent may not exist yet.
    createPrivateDirectory (mFile.getParentDirectory());
    return replaceFileContent (mFile, userstorefile::encodeDocument (document, getUserStoreKey()));
}

bool UserStore::keyringUsable()
{
    // A negative state means the keyring has not been asked yet. The answer is kept, so later
    // calls neither ask again nor repeat the log line.
    if (mKeyringState < 0)
    {
        juce::String whyNot = "none configured";
        const bool usable = mCredentials != nullptr && mCredentials->isAvailable (whyNot);
        mKeyringState = usable ? 1 : 0;
        if (! usable)
            gDebugLog.logMessage ("Account password not remembered (the desktop keyring is not reachable: %s); "
                                  "only the e-mail is kept",
                                  whyNot.toRawUTF8());
    }
    return mKeyringState == 1;
}

void UserStore::migrateStoredPassword (juce::XmlElement& document, juce::XmlElement& defaultUser)
{
    // An older file kept the password beside the e-mail: it moves to the
    // keyring once and is blanked in the file either way.
    const auto plain = userstorefile::decodePassword (defaultUser.getStringAttribute ("Password"), getPasswordKey());
    if (keyringUsable() && ! mCredentials->store (mDefaultEmail, plain))
        gDebugLog.logMessage ("Account password could not be moved to the desktop keyring");
    defaultUser.setAttribute ("Password", juce::String());
    if (! writeDocument (document))
        gDebugLog.logMessage ("saveCurrentUser Error: eFileWriteError");
}

//==============================================================================
int UserStore::openXfgs()
{
    // A file that no key opens logs this line three times, for variants 0, 1 and 2, before it is
    // set aside.
    auto decoded = readDocument (true, "openXfgs Error. Invalid uidcase = %i");
    if (! decoded.fileExists)
        return StoreNoFile;
    if (decoded.document == nullptr)
    {
        setAside ("openXfgs Error: File Corrupted");
        return StoreFileDamaged;
    }

    auto* defaultUser = findChild (*decoded.document, "DefaultUser");
    if (defaultUser == nullptr)
    {
        // Without a remembered login in the file, the next save must not create one unless
        // setRememberUser asks for it first.
        mRememberState = 1;
        return StoreNoRememberedLogin;
    }

    mDefaultEmail = defaultUser->getStringAttribute ("Email");
    // Copied before migrateStoredPassword blanks the attribute, so this session can still use the
    // password after it has left the file.
    mDefaultPassword = defaultUser->getStringAttribute ("Password");
    if (mDefaultPassword.isNotEmpty())
        migrateStoredPassword (*decoded.document, *defaultUser);
    else
    {
        juce::String plain;
        // The keyring is asked only when there is an e-mail to look up. Its plain answer is
        // encoded here because mDefaultPassword holds the scrambled form, as getCurrentUser
        // expects.
        if (mDefaultEmail.isNotEmpty() && keyringUsable() && mCredentials->lookup (mDefaultEmail, plain))
            mDefaultPassword = userstorefile::encodePassword (plain, getPasswordKey());
    }
    mRememberState = 2;
    return StoreRememberedLoginRead;
}

// Makes the form with this login the current user and loads its favourites and filters into the
// filter thread. The password is recorded, not compared with anything; selectUserOffline does that
// before it calls here. Nothing in memory changes until the form has been found and found
// complete, so a failure leaves the former user selected.
int UserStore::selectUser (const juce::String& login, const juce::String& password, bool passwordIsScrambled)
{
    auto decoded = readDocument (true, nullptr);
    if (! decoded.fileExists)
        return StoreNoFile;
    if (decoded.document == nullptr)
    {
        setAside ("selectUser Error: File Corrupted");
        return StoreFileDamaged;
    }

    auto* forms = findChild (*decoded.document, "UsersForm");
    auto* form = forms != nullptr ? findForm (*forms, login) : nullptr;
    if (form == nullptr)
        return StoreNoSuchForm;
    // Only the presence of the attributes counts, since saveCurrentUser may write them empty.
    // Country is not required and reads as empty when absent.
    for (auto* required : { "FirstName", "LastName", "BirthDay", "BirthMonth", "BirthYear" })
    {
        if (! form->hasAttribute (required))
        {
            gDebugLog.logMessage ("selectUser Error: UserCfgError");
            return StoreFormIncomplete;
        }
    }

    if (mCurrentUser == nullptr)
        mCurrentUser = std::make_unique<UserInfos>();
    auto& user = *mCurrentUser;
    user.Email = login;
    user.Password = passwordIsScrambled ? password : userstorefile::encodePassword (password, getPasswordKey());
    user.ID = form->getIntAttribute ("ID", 0);
    user.FirstName = form->getStringAttribute ("FirstName");
    user.LastName = form->getStringAttribute ("LastName");
    user.BirthDay = form->getStringAttribute ("BirthDay");
    user.BirthMonth = form->getStringAttribute ("BirthMonth");
    user.BirthYear = form->getStringAttribute ("BirthYear");
    user.Country = form->getStringAttribute ("Country");

    // A form without a FavList leaves the filter's favourites as they are, while an empty FavList
    // replaces them with none.
    if (auto* favList = findChild (*form, "FavList"))
    {
        juce::Array<CabinetEntry> stored;
        for (auto* fav : favList->getChildIterator())
        {
            CabinetEntry e;
            e.name = fav->getStringAttribute ("name");
            e.category = fav->getIntAttribute ("type", -1);
            // The -1 stands for "no bank", matching the save, which writes user_bank only for
            // values from 0 up.
            e.userBank = fav->getIntAttribute ("user_bank", -1);
            const auto path = fav->getStringAttribute ("user_path");
            // A juce::File must be built from an absolute path; other text leaves the entry
            // without a file.
            if (juce::File::isAbsolutePath (path))
                e.file = juce::File (path);
            stored.add (e);
        }
        mFilter.setStoredFavourites (stored);
    }

    // A missing flag reads as false, so a Search element without flags turns all six filters off.
    // The values take effect at the next filter pass; none is started here.
    if (auto* search = findChild (*form, "Search"))
    {
        mFilter.setSearchText (search->getStringAttribute ("searchText"));
        for (int i = 0; i < 3; ++i)
        {
            mFilter.setCategoryFilter (i, search->getBoolAttribute (searchFlagNames[0][i], false));
            mFilter.setLocationFilter (i, search->getBoolAttribute (searchFlagNames[1][i], false));
        }
    }
    return StoreUserSelected;
}

int UserStore::selectUserOffline (const juce::String& login, const juce::String& password)
{
    juce::String kept;
    // The order matters: the passwords are compared only after a successful lookup, so an account
    // the keyring does not know is refused before the store file is read.
    if (! keyringUsable() || ! mCredentials->lookup (login, kept) || ! constantTimeEquals (kept, password))
    {
        gDebugLog.logMessage ("selectUser: offline sign-in refused");
        return StorePasswordRefused;
    }
    return selectUser (login, password, false);
}

// A user in memory is copied without touching the file. Otherwise the remembered login is read and
// selected, and the result tells the caller how far that came: no login, e-mail only, no form, or
// selected. The output is written only in the two successful cases.
int UserStore::getCurrentUser (UserInfos& out)
{
    if (mCurrentUser != nullptr)
    {
        out = *mCurrentUser;
        return StoreUserCopied;
    }
    if (openXfgs() != StoreRememberedLoginRead)
        return StoreNothingToDo;
    if (mDefaultPassword.isEmpty())
        return StoreRememberedEmailOnly;

    // The password is already scrambled here; passing true keeps selectUser from encoding it a
    // second time.
    const int result = selectUser (mDefaultEmail, mDefaultPassword, true);
    if (result == StoreNoSuchForm)
        return StoreRememberedUserHasNoForm;
    // Other failures of the second read, such as an incomplete form, go to the caller unchanged.
    if (result != StoreUserSelected)
        return result;
    out = *mCurrentUser;
    return StoreRememberedUserSelected;
}

// Updates the account's part of the document and writes the whole file again, so forms of other
// logins are carried over. The remembered login is settled first, then the form, its favourites
// and its filters.
int UserStore::saveCurrentUser (const juce::String& login, const juce::String& password, const juce::String& firstName,
                                const juce::String& lastName, const juce::String& birthDay,
                                const juce::String& birthMonth, const juce::String& birthYear,
                                const juce::String& country)
{
    // No window asks for the names or the birth date: a signed-in account is
    // saved with them empty, so "Remember me" works on a new computer too.
    if (login.isEmpty() || password.isEmpty())
        return StoreNothingToDo;

    // Every key variant is tried, so an older file keeps all its accounts.
    auto decoded = readDocument (true, nullptr);
    // An unreadable file is moved away before a fresh document takes its place; otherwise the
    // write below would replace it and the accounts in it would be lost.
    if (decoded.fileExists && decoded.document == nullptr)
        setAside ("saveCurrentUser: store file unreadable");
    auto document = std::move (decoded.document);
    if (document == nullptr)
        document = std::make_unique<juce::XmlElement> ("UsersInfo");

    // The password never goes into the file: the keyring keeps it.
    auto* defaultUser = findChild (*document, "DefaultUser");
    bool keepPassword = false;
    if (mRememberState == 1)
    {
        juce::String dropped;
        if (defaultUser != nullptr)
        {
            // The e-mail is copied first because removeChildElement deletes the element.
            dropped = defaultUser->getStringAttribute ("Email");
            document->removeChildElement (defaultUser, true);
        }
        // The keyring keeps no password for an account nobody remembers.
        if (keyringUsable())
        {
            mCredentials->remove (login);
            // Example: if the file remembers account A and B is saved without being remembered,
            // the passwords of both leave the keyring.
            if (dropped.isNotEmpty() && dropped != login)
                mCredentials->remove (dropped);
        }
    }
    else if (mRememberState == 2 || defaultUser != nullptr)
    {
        if (defaultUser == nullptr)
            defaultUser = document->createNewChildElement ("DefaultUser");
        defaultUser->setAttribute ("Email", login);
        defaultUser->setAttribute ("Password", juce::String());
        keepPassword = true;
    }
    if (keepPassword && keyringUsable() && ! mCredentials->store (login, password))
        gDebugLog.logMessage ("Account password could not be kept in the desktop keyring");

    auto& forms = childForWriting (*document, "UsersForm");
    auto* form = findForm (forms, login);
    if (form == nullptr)
    {
        form = forms.createNewChildElement ("UserForm");
        // The new form is already counted, so the first gets ID 0 and the third ID 2.
        form->setAttribute ("ID", forms.getNumChildElements() - 1);
    }
    form->setAttribute ("Login", login);
    form->setAttribute ("FirstName", firstName);
    form->setAttribute ("LastName", lastName);
    form->setAttribute ("BirthDay", birthDay);
    form->setAttribute ("BirthMonth", birthMonth);
    form->setAttribute ("BirthYear", birthYear);
    form->setAttribute ("Country", country);

    // A new form takes the favourites and filters chosen before its first
    // save too: they would be lost otherwise. The stored list is the whole
    // one: a filter pass resolves only the favourites its sources hold.
    auto& favList = childForWriting (*form, "FavList");
    // The list is written anew each time, so favourites removed since the last save do not stay in
    // the file.
    favList.deleteAllChildElements();
    for (const auto& f : mFilter.getStoredFavourites())
    {
        auto* fav = favList.createNewChildElement ("Fav");
        fav->setAttribute ("name", f.name);
        fav->setAttribute ("type", f.category);
        // A maker cabinet is stored by name and type alone; bank and path are for the user's own
        // impulses.
        if (f.isMakerCabinet)
            continue;
        // A favourite read back from the file has no location: it keeps
        // whichever of the two it was saved with.
        if (f.location != LocationComputer && f.userBank >= 0)
            fav->setAttribute ("user_bank", f.userBank);
        if (f.location != LocationDevice && f.file != juce::File())
            fav->setAttribute ("user_path", f.file.getFullPathName());
    }

    auto& search = childForWriting (*form, "Search");
    search.setAttribute ("searchText", mFilter.getSearchText());
    for (int i = 0; i < 3; ++i)
        search.setAttribute (searchFlagNames[0][i], mFilter.getCategoryFilter (i) ? "1" : "0");
    // Written as "1" or "0", which getBoolAttribute reads back as true or false in selectUser.
    for (int i = 0; i < 3; ++i)
        search.setAttribute (searchFlagNames[1][i], mFilter.getLocationFilter (i) ? "1" : "0");

    if (! writeDocument (*document))
    {
        gDebugLog.logMessage ("saveCurrentUser Error: eFileWriteError");
        return StoreWriteFailed;
    }
    return StoreWritten;
}

int UserStore::saveUserForm (const AccountForm& form)
{
    // An empty day or month stays empty rather than becoming "00".
    const auto digits = [] (const juce::String& t) { return t.isEmpty() ? t : userstorefile::twoDigits (t); };
    return saveCurrentUser (form.Email, form.Password, form.FirstName, form.LastName, digits (form.BirthDay),
                            digits (form.BirthMonth), form.BirthYear, form.Country);
}

// Pointers from getInstance are invalid after this. Clearing the variable lets a later getInstance
// build a new store from the source still set, and calling this with no store does nothing.
void deleteUserStore()
{
    delete gUserStoreInstance;
    gUserStoreInstance = nullptr;
}
