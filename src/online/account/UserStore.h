#pragma once

// Stand-in for the user store: it has no store file yet and keeps no
// account, so start-up restores none.

#include <juce_core/juce_core.h>

struct UserInfos
{
    juce::String FirstName, LastName, Country, BirthDay, BirthMonth, BirthYear, Email, Password;
};

struct AccountForm
{
    juce::String FirstName, LastName, Email, Password, BirthDay, BirthMonth, BirthYear, Country;
};

class UserStore
{
public:
    static UserStore* getInstance();

    // 0 or 5: out holds an account; anything else: none.
    int getCurrentUser (UserInfos& out);
    int saveUserForm (const AccountForm& form);
    void setRememberUser (bool remember);
    void clearCurrentUser();

    // The 12-character key a stored password is XORed with.
    static juce::String getPasswordKey();

private:
    UserStore() = default;
    friend void deleteUserStore();
    bool mRememberUser = true;
};

void deleteUserStore();
