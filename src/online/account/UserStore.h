#pragma once

#include "model/AccountForm.h"

#include <juce_core/juce_core.h>

#include "model/CabinetEntry.h"
#include "online/account/CredentialStore.h"

#include <functional>
#include <memory>

class FilterThread;

// The selected account's record; Password is the stored form of the password.
struct UserInfos
{
    int ID = 0;
    juce::String FirstName, LastName, Country, BirthDay, BirthMonth, BirthYear, Email, Password;
};


// What the store's operations answer.
enum UserStoreResult
{
    StoreUserCopied = 0,
    StoreNoRememberedLogin = 1,
    StoreNoFile = 2,
    StoreFileDamaged = 3,
    StoreRememberedLoginRead = 4,
    StoreRememberedUserSelected = 5,
    StoreRememberedUserHasNoForm = 6,
    StoreUserSelected = 8,
    StoreNoSuchForm = 9,
    StoreFormIncomplete = 10,
    StoreNothingToDo = 12,
    StoreWritten = 13,
    StoreWriteFailed = 14,
    // Offline sign-in: the password is not the one the keyring keeps for this e-mail.
    StorePasswordRefused = 15,
    // A remembered e-mail whose password is not available (no keyring, or none kept).
    StoreRememberedEmailOnly = 16
};

// The accounts that have signed in on this computer: their forms, favourites
// and browser filters in the scrambled store file, the remembered log-in's
// e-mail beside them and its password in the desktop keyring. Message thread
// only; the keyring calls are bounded.
class UserStore
{
public:
    // The store of file, with passwords kept in credentials and favourites and
    // filters exchanged with filter.
    UserStore (const juce::File& file, std::unique_ptr<CredentialStore> credentials, FilterThread& filter);
    ~UserStore();

    // The process's store (on the file and filter set below and the desktop
    // keyring); null while no filter is set.
    static UserStore* getInstance();
    // What the process's store is made with; the filter's owner sets them and
    // clears them (after deleteUserStore) before the filter goes.
    static void setSource (const juce::File& file, FilterThread* filter);
    // What keeps the passwords of the process's store made next (tests give
    // an in-memory one); null puts the desktop keyring back.
    using CredentialFactory = std::function<std::unique_ptr<CredentialStore>()>;
    static void setCredentialFactory (CredentialFactory factory);

    int openXfgs();
    int selectUser (const juce::String& login, const juce::String& password, bool passwordIsScrambled);
    // Signing in without the service: only the password the keyring keeps for
    // this e-mail is accepted, then the account is selected as selectUser does.
    int selectUserOffline (const juce::String& login, const juce::String& password);
    int getCurrentUser (UserInfos& out);
    int saveCurrentUser (const juce::String& login, const juce::String& password, const juce::String& firstName,
                         const juce::String& lastName, const juce::String& birthDay, const juce::String& birthMonth,
                         const juce::String& birthYear, const juce::String& country);
    int saveUserForm (const AccountForm& form);
    void setRememberUser (bool remember);
    UserStore* clearCurrentUser();
    bool hasCurrentUser() const { return mCurrentUser != nullptr; }
    // The selected account's e-mail; empty while none is selected.
    juce::String getCurrentUserEmail() const { return mCurrentUser != nullptr ? mCurrentUser->Email : juce::String(); }

    // 0 unset, 1 forget, 2 remember.
    int getRememberState() const { return mRememberState; }
    // The remembered e-mail as last read (empty when none).
    juce::String getDefaultEmail() const { return mDefaultEmail; }
    const juce::File& getFile() const { return mFile; }

    // The 12-character key of the stored password form (a setting).
    static juce::String getPasswordKey();

private:
    struct Decoded;
    Decoded readDocument (bool allVariants, const char* perVariantError);
    void setAside (const char* reason);
    bool writeDocument (const juce::XmlElement& document);
    bool keyringUsable();
    void migrateStoredPassword (juce::XmlElement& document, juce::XmlElement& defaultUser);

    juce::File mFile;
    std::unique_ptr<CredentialStore> mCredentials;
    FilterThread& mFilter;
    std::unique_ptr<UserInfos> mCurrentUser;
    juce::String mDefaultEmail, mDefaultPassword;
    int mRememberState = 0;
    int mKeyringState = -1; // -1 not asked yet, 0 unusable, 1 usable

    JUCE_DECLARE_NON_COPYABLE (UserStore)
};

void deleteUserStore();
